// The periodic table's own texts: 650 numbered messages in each of the calculator's seven
// languages (apps/periodic/texts/elem_texts_<code>.tsv, embedded at build time), separate from
// the system's message tables, and their lookup by the system's current language. Every screen
// of the add-in draws its texts through elem_msg_text. Calculator thread only.
#pragma once

#include <cstdint>

#include "sysui/messages.h"

constexpr int32_t ELEM_MSG_COUNT = 650;

// Message numbers of the add-in (the same in every language).
enum ElemMessage : int32_t {
    ELEM_MSG_STORE_ALPHA = 2,    // "Store Alpha Mem."
    ELEM_MSG_ALPHA_PROMPT = 3,   // " [A~Z]:"
    ELEM_MSG_INIT_CATEGORY = 4,  // "Init All Data", then 5 "     in Category?"
    ELEM_MSG_EXPORT_TITLE = 11,  // "Store In Spread Sheet"
    ELEM_MSG_INIT_WEIGHTS = 12,  // "Init All Atomic", then 13 "     Weight Data?"
    ELEM_MSG_MENU_FIRST = 14,    // the start menu, 14 to 17
    ELEM_MSG_SEARCH = 18,        // "Search"
    ELEM_MSG_ATOMIC_NO = 22,     // "Atomic No.:"
    ELEM_MSG_NOTHING = 23,       // " Nothing"
    ELEM_MSG_EMPTY = 24,         // the empty text
    ELEM_MSG_NAME_BASE = 24,     // name of element n: 24 + n
    ELEM_MSG_NOTE_BASE = 141,    // usage note of element n: 2n + 141 and 2n + 142
    ELEM_MSG_TRANSITION = 379,   // "Metal/Trans Ele"
    ELEM_MSG_HALOGEN = 380,
    ELEM_MSG_ALKALI = 381,
    ELEM_MSG_ALKALINE_EARTH = 382,
    ELEM_MSG_NOBLE_GAS = 383,
    ELEM_MSG_RARE_EARTH = 384,
    ELEM_MSG_NON_METAL = 385,
    ELEM_MSG_METAL = 386,
    ELEM_MSG_CONSTANTS_TITLE = 399,  // "Physical Constants"
    ELEM_MSG_CATEGORY_LINE = 400,    // "1:Universal" ... "0:My Drawer", 400 to 405
    ELEM_MSG_CATEGORY_TITLE = 406,   // "Universal" ... "My Drawer", 406 to 411
    ELEM_MSG_CONSTANT_NAMES = 412,   // three name lines a constant, 412 to 528
    ELEM_MSG_PLAIN_NAME_BASE = 530,  // plain-Latin name of element n: 530 + n
    ELEM_MSG_ADDIN_NAME = 649,       // "Elemora"
};

// Message n of the add-in in the current language into out {code page; text}, answering out's
// text. Outside 0..649, or while no language is selected, the text is empty (code page 0); a text
// of 85 bytes or more becomes "*** message error ***" (code page 0).
uint8_t* elem_msg_text(int32_t n, MessageText* out);
// The text pointer of message n (through *text) and its code page: the table of the current
// language, else English when that table has no text. 0 when n is out of range or no language
// is selected, else 1.
int elem_msg_table(uint32_t* code_page, int32_t n, const uint8_t** text);

// The table of language 0..6 alone, without the English fallback (null when it has no text for
// n or the language has no table); for checks of the tables.
const uint8_t* elem_msg_language_text(int32_t language, int32_t n);
