// The Equation application's entry and top menu, and the small shared routines.
#include "apps/equation/equa_app.h"

#include <cstring>

#include "apps/equation/equa_screens.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "base/key_queue.h"
#include "sysui/capture.h"
#include "sysui/choice_popup.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"
#include "sysui/setup_screen.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

enum : int16_t { LABEL_SIMUL = 320, LABEL_POLY = 321, LABEL_SOLVER = 322 };
enum : int32_t {
    MSG_EQUATION = 180,
    MSG_SELECT_TYPE = 181,
    MSG_SIMULTANEOUS = 182,
    MSG_PROMPT_F1 = 3406,
    MSG_DELETE_FORMULA = 8,
    MSG_BLANK = 9,
    MSG_YES = 3,
    MSG_NO = 4,
};
// OPTN, VARS, PRGM, the SHIFT and ALPHA menus and CATALOG off.
constexpr KeyMask kTopMask = 0xE7;
constexpr uint32_t kStandardIndicators = 0x7F;

// These bytes open a two-byte character. equa_replace_char must know them so that a second byte
// equal to the searched code is not taken for a character of its own.
bool is_lead_byte(uint8_t b) {
    return b == 0x7F || b == 0xE5 || b == 0xE6 || b == 0xE7 || b == 0xF7 || b == 0xF9;
}

// Codes 1 and 2 open their modes, and any other value opens the Solver. The call returns when the
// mode's screens are left, and equa_main_loop then draws the top menu again.
void run_mode(int code) {
    // The modes draw on white: the display leaves its full-colour mode at their first key wait.
    status_display_mode = STATUS_DISPLAY_MODE_PENDING;
    if (code == 1) {
        equa_simul_main();
    } else if (code == 2) {
        equa_poly_main();
    } else {
        equa_solver_main();
    }
}

}  // namespace

// Examples: (3, 4) clears y 48 to 95, and (5, 2) clears row 5 alone, y 96 to 119. Only the upper
// end is cut, so first must be at least 1: 0 would start at y -24.
void equa_clear_rows(int first, int last) {
    if (first == 1 && last == 7) {
        disp_fill_content(COLOR_WHITE);
        return;
    }
    first = first > 7 ? 7 : first;
    last = last > 7 ? 7 : last;
    // This comes after both cuts, so (9, 8) has already become (7, 7) and clears row 7.
    if (last < first) last = first;
    // Row r covers content rows 24 (r - 1) .. 24 r - 1.
    disp_fill_content_clipped(0, 24 * (first - 1), 383, 24 * last - 1, COLOR_WHITE);
}

// Example: in the bytes E5 41 41, replacing 0x41 by 0x42 gives E5 41 42. The first 41 belongs to
// the character E541 and is copied with its lead byte.
void equa_replace_char(uint8_t* text, uint16_t character, uint16_t replacement) {
    const size_t length = std::strlen(reinterpret_cast<const char*>(text));
    const bool wide = character > 0xFF;
    size_t out = 0;
    for (size_t i = 0; i < length;) {
        // A lead byte standing last before the zero counts as one byte, so the loop does not take
        // the ending zero for a second byte.
        const bool two = is_lead_byte(text[i]) && i + 1 < length;
        const uint16_t c = two ? static_cast<uint16_t>(text[i] << 8 | text[i + 1]) : text[i];
        const size_t width = two ? 2 : 1;
        if (c == character && (two == wide)) {
            // A one-byte character must not get a two-byte replacement: the second write would
            // land on a byte not read yet.
            if (replacement > 0xFF) text[out++] = static_cast<uint8_t>(replacement >> 8);
            text[out++] = static_cast<uint8_t>(replacement & 0xFF);
        } else {
            // Moving left in place is safe: out never passes i.
            for (size_t k = 0; k < width; ++k) text[out++] = text[i + k];
        }
        i += width;
    }
    // Each two-byte character replaced by one byte shortens the text by one, so the end is written
    // anew.
    text[out] = 0;
}

int equa_confirm_popup(const int32_t* messages, int lines) {
    TextPrintState state{};
    // A 0 here is answered as No, before the cursor is hidden, so there is nothing to restore.
    if (popup_open_saving_state(&state, lines, nullptr) == 0) return 0;
    text_cursor_hide();
    for (int i = 0; i < lines; ++i) popup_print_msg(messages[i], lines, 1, i + 1);
    const int yes = popup_wait_yes_no();
    popup_close();
    text_state_restore(&state);
    return yes;
}

int equa_delete_formula_confirm() {
    const int32_t lines[4] = {MSG_DELETE_FORMULA, MSG_BLANK, MSG_YES, MSG_NO};
    return equa_confirm_popup(lines, 4);
}

void equa_menu_draw() {
    disp_fill_content(COLOR_WHITE);
    // The background picture; a 16-bit one switches the display to its full-colour mode.
    (void)capture_draw_picture_by_index(EQUA_MENU_PICTURE, 1);
    text_draw_msg(-1, MSG_EQUATION, 0, 0, TEXT_TRANSPARENT, COLOR_BLUE);
    text_draw_msg(-1, MSG_SELECT_TYPE, 0, 72, TEXT_TRANSPARENT, COLOR_BLACK);
    // The prompts (3406 to 3408) and the mode names (182 to 184) are consecutive messages, drawn
    // at y 96, 120 and 144. Their numbers must stay in step with the menu codes 1 to 3.
    for (int i = 0; i < 3; ++i) {
        const int32_t y = 96 + 24 * i;
        text_draw_msg(-1, MSG_PROMPT_F1 + i, 0, y, TEXT_TRANSPARENT, COLOR_BLACK);
        text_draw_msg(-1, MSG_SIMULTANEOUS + i, 54, y, TEXT_TRANSPARENT, COLOR_BLACK);
    }
}

void equa_main_loop(int launch, uint16_t sub_mode) {
    // The top menu is a full-colour screen from its first key wait.
    status_display_mode = STATUS_DISPLAY_MODE_PENDING | STATUS_DISPLAY_MODE_FULL_COLOUR;
    key_mask = kTopMask;
    FkeyMenu menu{};
    const int16_t labels[3] = {LABEL_SIMUL, LABEL_POLY, LABEL_SOLVER};
    for (int i = 0; i < 3; ++i) menu.items[i] = {labels[i], FKEY_KIND_CONTROL, i + 1};
    for (int i = 3; i < FKEY_SLOTS; ++i) menu.items[i] = {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0};
    fkey_register_menu(0, &menu);
    fkey_push_base_menu(0);
    status_set_indicators(kStandardIndicators);
    status_dirty = 1;
    for (;;) {
        // The modes set key_mask and register their own menus under number 0, so each pass sets
        // both again before drawing.
        key_mask = kTopMask;
        fkey_register_menu(0, &menu);
        equa_menu_draw();
        fkey_draw_bar();
        // The flag is raised before the mode runs, so this happens once: sub-modes 0, 1 and others
        // become codes 1, 2 and 3, and the next pass waits for a key.
        if (launch == 0) {
            launch = 1;
            run_mode(sub_mode == 0 ? 1 : sub_mode == 1 ? 2 : 3);
            continue;
        }
        KeyCode k = 0;
        if (key_wait(&k) != 0) continue;  // character keys do nothing here
        if (k >= 1 && k <= 3) {
            run_mode(k);
        } else if (k == KEY_CTRL_SETUP) {
            int changed = 0;
            (void)setup_app_screen(EQUA_FOLDER, &changed);
        }
    }
}

void equa_app_entry(int mode, uint16_t sub_mode) {
    equa_main_loop(mode, sub_mode);
}
