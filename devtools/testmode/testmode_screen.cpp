// TEST MODE's shared drawing and key helpers (see testmode_screen.h).
#include "devtools/testmode/testmode_screen.h"

#include "base/display.h"
#include "sysui/key_wait.h"
#include "sysui/text.h"

// Draws black text on white by text row and column for TEST MODE's screens and reads their keys;
// each printing call sets the text position first, so none relies on where the last one stopped.
void tm_clear_display() {
    constexpr int kAllRows = 2;
    disp_vram_fill(kAllRows, RGB565_WHITE);
}

void tm_print_row(int32_t row, const char* text) {
    text_locate(0, row);
    text_print_padded(tm_text(text), TEXT_COLUMNS, COLOR_BLACK);
}

void tm_print_at(int32_t column, int32_t row, const char* text, int32_t pad) {
    text_locate(column, row);
    // Without padding only the text's own cells are printed, so older characters to its right
    // stay.
    if (pad > 0) {
        text_print_padded(tm_text(text), pad, COLOR_BLACK);
    } else {
        text_print_black(tm_text(text));
    }
}

void tm_print_rows(const char* const* rows, int32_t count) {
    for (int32_t row = 0; row < count; ++row) tm_print_row(row, rows[row]);
}

int tm_key(KeyCode* code) {
    *code = 0;
    return key_wait_ex(code, 0, nullptr, 0, 0);
}

bool tm_leaves(KeyCode code, bool ac) {
    return code == KEY_CTRL_EXIT || code == KEY_CTRL_QUIT || (ac && code == KEY_CTRL_AC);
}
