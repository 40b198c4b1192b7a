// Which coefficient letters the functions selected for Vave Durar hold: the letters A..S, U..W
// and Z (T, X and Y are variables of the graphs, not coefficients), so that the animation knows
// which letter it may run and which one to take when the chosen letter is not used.
//
// Not here: the conditions item (dyna_cond.h), drawing. Calculator thread only.
#pragma once

#include <cstdint>

#include "storage/graph/dyna_cond.h"

// Marks of DynaLetters::marks.
constexpr uint8_t DYNA_LETTER_UNUSED = 0;
constexpr uint8_t DYNA_LETTER_USED = 1;
constexpr uint8_t DYNA_LETTER_FIRST = 2;  // the first coefficient letter met

struct DynaLetters {
    uint8_t marks[DYNA_LETTERS];  // A..Z
    int32_t occurrences;
    int32_t selected;  // functions selected for Vave Durar
    int32_t distinct;  // letters marked
    int32_t last;      // number 1..20 of the last selected function with a letter, 0 none
};

// Walks the expressions of the functions 1..20 whose Dyna select bit is set, token by token (a
// lead byte and its second byte are one token), and fills out. Answers the number of letter
// occurrences; selected receives the number of selected functions.
int dyna_scan_functions(int& selected, DynaLetters& out);

// The letter (1..26 for A..Z) marked DYNA_LETTER_FIRST, 0 when no letter was met.
int dyna_first_letter(const DynaLetters& letters);
