// The small drawing and key helpers that TEST MODE's screens share. Internal to TEST MODE;
// calculator thread.
#pragma once

#include <cstdint>

#include "base/key_queue.h"

// A text of calculator characters.
inline const uint8_t* tm_text(const char* text) {
    return reinterpret_cast<const uint8_t*>(text);
}
// The whole display memory (216 rows) white.
void tm_clear_display();
// A text on text row 0..7 from column 0, padded with blanks to column 21, black on white.
void tm_print_row(int32_t row, const char* text);
// A text at 0-based (column, row), black on white, padded to 1-based column pad (0: no padding).
void tm_print_at(int32_t column, int32_t row, const char* text, int32_t pad = 0);
// Lines of a menu on rows 0.. (count of them), each padded to column 21.
void tm_print_rows(const char* const* rows, int32_t count);
// One key: 1 a character code, 0 a control code, the code in *code.
int tm_key(KeyCode* code);
// True for EXIT and QUIT (and AC when ac is set).
bool tm_leaves(KeyCode code, bool ac = false);
