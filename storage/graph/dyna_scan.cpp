// The coefficient letters of the functions selected for Vave Durar (see dyna_scan.h).
#include "storage/graph/dyna_scan.h"

#include "base/calc_string.h"
#include "storage/graph/graph_funcs.h"

namespace {

constexpr int FUNCTIONS = 20;

bool is_coefficient(uint8_t c) {
    return c >= 'A' && c <= 'Z' && c != 'T' && c != 'X' && c != 'Y';
}

void scan_text(const uint8_t* text, int number, DynaLetters& out) {
    bool holds = false;
    for (size_t i = 0; i < GFUNC_TEXT_MAX && text[i] != 0;) {
        if (str_is_lead_byte(text[i]) != 0) {
            if (text[i + 1] == 0) break;
            i += 2;
            continue;
        }
        const uint8_t c = text[i++];
        if (!is_coefficient(c)) continue;
        uint8_t& mark = out.marks[c - 'A'];
        if (mark == DYNA_LETTER_UNUSED)
            mark = out.occurrences == 0 ? DYNA_LETTER_FIRST : DYNA_LETTER_USED;
        ++out.occurrences;
        holds = true;
    }
    if (holds) out.last = number;
}

}  // namespace

int dyna_scan_functions(int& selected, DynaLetters& out) {
    out = DynaLetters{};
    for (int n = 1; n <= FUNCTIONS; ++n) {
        if (gfunc_flag_test(n, GFUNC_SELECT_DYNA) == 0) continue;
        ++out.selected;
        uint8_t text[GFUNC_TEXT_MAX + 1] = {};  // a zero behind the longest text
        // A text that does not fit reads as empty: it holds no letter.
        (void)gfunc_expr_copy(n, text);
        scan_text(text, n, out);
    }
    for (const uint8_t mark : out.marks) out.distinct += mark != DYNA_LETTER_UNUSED ? 1 : 0;
    selected = out.selected;
    return out.occurrences;
}

int dyna_first_letter(const DynaLetters& letters) {
    for (int i = 0; i < DYNA_LETTERS; ++i) {
        if (letters.marks[i] == DYNA_LETTER_FIRST) return i + 1;
    }
    return 0;
}
