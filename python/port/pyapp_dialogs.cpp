// The editor's dialogs: popups over the editor and the full-screen search line.
#include "python/port/pyapp_dialogs.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/display.h"
#include "base/system_state.h"
#include "eval/clip_text.h"
#include "number/number_forms.h"
#include "python/port/pyapp_catalog.h"
#include "python/port/pyport_items.h"
#include "python/port/pyport_shell.h"
#include "python/port/pyport_storage.h"
#include "storage/clip.h"
#include "sysui/catalog.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

enum : int32_t {
    MSG_PRESS_EXIT = 2,
    // First of five consecutive messages, 465 to 469, shown in the popup of pyapp_space_check.
    MSG_SPACE_POPUP_FIRST = 465,
    // First of seven consecutive messages, 537 to 543, one for each text row of the full-screen
    // warning.
    MSG_SPACE_SCREEN_FIRST = 537,
    MSG_YES_F1 = 3,
    MSG_NO_F6 = 4,
    MSG_SEARCH_TITLE = 247,
    MSG_ALREADY_EXISTS = 514,
    MSG_OVERWRITE_OK = 515,
    MSG_GO_TO = 630,
    MSG_LINE_NUMBER = 3138,
};

// Counted in bytes without the terminating zero; the line buffer is one byte larger, and the line
// editor gets the same limit.
constexpr size_t kSearchWordMax = 255;
// The F6 label of the space warning, "No" (the label code 41 reads "MedBox" in this system).
constexpr int16_t kLabelNo = 23;
constexpr size_t kSearchColumns = 21;

// One line of a popup whose frame starts at y: 8 pixels below the frame, a text row a line.
void popup_line(int32_t frame_y, int32_t line, int32_t message) {
    (void)text_draw_msg(-1, message, 36, frame_y + 8 + TEXT_CELL_HEIGHT * line, 0, COLOR_BLACK);
}

void print_at(int32_t column, int32_t row, const std::string& text) {
    (void)text_locate(column, row);
    // Prints at the position set by text_locate, so the two calls have to stay in this order.
    text_print_black(reinterpret_cast<const uint8_t*>(text.c_str()));
}

}  // namespace

// Answers KEY_CTRL_EXE for yes (F1), KEY_CTRL_EXIT for no (F6) and KEY_CTRL_AC for leaving with
// EXIT or QUIT, so a caller can tell a refusal from a cancellation.
int32_t pyapp_overwrite_question(const std::string& name) {
    text_cursor_hide();
    constexpr int32_t kTop = 9;
    constexpr int32_t kBottom = kTop + 8 + TEXT_CELL_HEIGHT * 5;
    // Without the popup the question cannot be put, so the answer is the cancelling one and never
    // a yes.
    if (popup_push(27, kTop, 357, kBottom) == 0) return KEY_CTRL_AC;
    popup_frame_draw(27, kTop, 357, kBottom);
    // A name without a dot makes find return npos, and substr then takes the whole name.
    std::string stem = name.substr(0, name.find('.'));
    std::string field = "[        ]";
    // Replaces as many blanks as characters are put in, which keeps the closing bracket in its
    // column: "ab.py" gives "[ab      ]". A stem longer than eight characters is cut to eight.
    field.replace(1, std::min<size_t>(stem.size(), 8), stem.substr(0, 8));
    (void)text_draw(36 + 2 * TEXT_CELL_WIDTH, kTop + 8,
                    reinterpret_cast<const uint8_t*>(field.c_str()), 0, -1, 0x0000, 0xFFFF, 1);
    const int32_t lines[] = {MSG_ALREADY_EXISTS, MSG_OVERWRITE_OK, MSG_YES_F1, MSG_NO_F6};
    for (int32_t i = 0; i < 4; ++i) popup_line(kTop, i + 1, lines[i]);
    const int32_t answer = pyapp_yes_no_keys(true, false);
    (void)popup_close();
    return answer;
}

// Waits until a key gives an answer and ignores the others; with both flags false only F1 and F6
// end the loop. Cancelling returns KEY_CTRL_AC even for the EXIT key, since KEY_CTRL_EXIT already
// means no.
int32_t pyapp_yes_no_keys(bool exit_cancels, bool ac_cancels) {
    for (;;) {
        KeyCode k = 0;
        if (key_wait(&k) != 0) continue;
        if (k == KEY_CTRL_F1) return KEY_CTRL_EXE;
        if (k == KEY_CTRL_F6) return KEY_CTRL_EXIT;
        if (exit_cancels && (k == KEY_CTRL_EXIT || k == KEY_CTRL_QUIT)) return KEY_CTRL_AC;
        if (ac_cancels && k == KEY_CTRL_AC) return KEY_CTRL_AC;
    }
}

// Shows four messages and waits for a key that closes the box. The result is always 0 and carries
// no choice. It uses neither popup_push nor popup_close, and nothing is redrawn after the key.
int32_t pyapp_message_box(int32_t first, int32_t second, int32_t third, int32_t fourth) {
    text_cursor_hide();
    constexpr int32_t kTop = 9;
    popup_frame_draw(27, kTop, 357, 129);
    const int32_t lines[] = {first, second, third, fourth};
    for (int32_t i = 0; i < 4; ++i) popup_line(kTop, i, lines[i]);
    for (;;) {
        KeyCode k = 0;
        if (key_wait(&k) != 0) continue;
        if (k == KEY_CTRL_EXIT || k == KEY_CTRL_AC || k == KEY_CTRL_LEFT || k == KEY_CTRL_RIGHT ||
            k == KEY_CTRL_QUIT) {
            return 0;
        }
    }
}

int32_t pyapp_jump_to_line() {
    const uint8_t saved_state = system_state.shift_state;
    (void)status_set_shift_state(KEY_STATE_NONE);
    constexpr int32_t kTop = 33;
    constexpr int32_t kBottom = 129;
    if (popup_push(27, kTop, 357, kBottom) == 0) return -1;
    popup_frame_draw(27, kTop, 357, kBottom);
    // The popup's lines are the text rows 3 to 5; the number is typed on the third.
    (void)text_draw_msg(-1, MSG_GO_TO, 36, TEXT_CELL_HEIGHT * 2, 0, COLOR_BLACK);
    (void)text_draw_msg(-1, MSG_LINE_NUMBER, 36, TEXT_CELL_HEIGHT * 4, 0, COLOR_BLACK);
    uint8_t digits[8] = {};
    // The result is kept until the popup is closed and the shift state is set back, so accepting
    // and leaving share the same clean-up.
    const int r = input_digits_line(5, digits, 16, 5, 0);
    (void)popup_close();
    text_cursor_hide();
    (void)status_set_shift_state(saved_state);
    if (r != INPUT_ACCEPTED) return -1;
    return static_cast<int32_t>(std::strtol(reinterpret_cast<const char*>(digits), nullptr, 10));
}

// Edits a local copy of the word and writes it back at the end. Each turn of the loop redraws the
// screen, waits for one key and either handles it and continues, or fills before and after and
// falls through to the common insertion at the bottom.
int32_t pyapp_search_dialog(std::string* word) {
    // These codes arrive from key_wait in the same variable as the ordinary key codes and are
    // compared in the same chain, so they must differ from every key handled there.
    enum : int32_t { CMD_CASE = 1, CMD_CHAR = 2 };
    static constexpr FkeyMenu kMenu{{{FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                                     {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                                     {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                                     {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                                     {775, FKEY_KIND_CONTROL, CMD_CASE},
                                     {673, FKEY_KIND_CONTROL, CMD_CHAR}}};
    FkeyMenusKept menus_kept(0, 0, FkeyKept::app_menus);
    fkey_register_menu(0, &kMenu);
    fkey_open_level(0);
    text_cursor_hide();
    TextPrintState print{};
    text_state_save_full(&print);
    const uint8_t saved_state = system_state.shift_state;
    // The word is a line of the system's line editor: its keys, PASTE and the CLIP selection.
    uint8_t line[kSearchWordMax + 1] = {};
    // Copies at most 255 bytes into the zeroed 256, so the last byte always ends the text; a
    // longer word is cut.
    std::memcpy(line, word->data(), std::min(word->size(), kSearchWordMax));
    // Measured on the copy rather than on the word, so the cursor starts at the end of what was
    // really taken over: 255 for a word of 300 bytes.
    int32_t cursor = static_cast<int32_t>(std::strlen(reinterpret_cast<const char*>(line)));
    int32_t scroll = 0;
    constexpr int32_t kWordY = TEXT_CELL_HEIGHT * 3;
    int32_t answer = 0;
    const std::string dashes(kSearchColumns, '-');
    while (answer == 0) {
        // The whole screen is drawn anew each turn, because the character selection and the
        // catalogue may have covered it.
        disp_fill_content(COLOR_WHITE);
        (void)text_print_msg_field_hl(MSG_SEARCH_TITLE, static_cast<int32_t>(kSearchColumns) + 1, 1,
                                      1, COLOR_BLACK, 1);
        print_at(0, 2, dashes);
        print_at(0, 4, dashes);
        scroll = input_line_draw(0, line, scroll, cursor, 0, 1, kWordY,
                                 static_cast<int32_t>(kSearchColumns), 0, 4, 0);
        fkey_draw_bar();
        key_set_cursor_for_state();
        // Declared inside the loop so that both pieces start empty for each key; a piece left from
        // the previous key would be inserted again.
        std::string before;
        std::string after;
        KeyCode k = 0;
        if (key_wait(&k) == 1) {
            if (!pyapp_key_to_text(k, &before, &after)) continue;
        } else if (k == KEY_CTRL_EXE) {
            // Accepts the line as it stands, even when empty, so the caller has to deal with an
            // empty word.
            answer = KEY_CTRL_EXE;
            continue;
        } else if (k == KEY_CTRL_EXIT || k == KEY_CTRL_QUIT) {
            // Leaving empties the line, and the caller's previous word is replaced by an empty one
            // after the loop.
            line[0] = 0;
            answer = k;
            continue;
        } else if (k == CMD_CASE) {
            pyapp_toggle_case();
            continue;
        } else if (k == CMD_CHAR) {
            const uint16_t c = catalog_char_select(CATALOG_CHAR_PYTHON);
            if (!pyapp_key_to_text(c, &before, &after)) continue;
        } else if (k == KEY_CTRL_XTT) {
            before = "x";
        } else if (k == KEY_CTRL_CATALOG) {
            // With multi_line false a template ends before its first line break: "if:else" gives
            // only "if " and ":". Leaving the catalogue, even with AC, returns to the search line
            // and does not end the dialog.
            if (pyapp_catalog(&before, &after, false) != 1) continue;
        } else if (k == KEY_CTRL_AC || k == KEY_CTRL_LEFT || k == KEY_CTRL_RIGHT ||
                   k == KEY_CTRL_DEL || k == KEY_CTRL_PASTE || k == KEY_CTRL_CLIP_LEFT ||
                   k == KEY_CTRL_CLIP_RIGHT) {
            (void)input_edit_key(line, &k, &cursor, &scroll, static_cast<int32_t>(kSearchWordMax),
                                 1, kWordY, 0, static_cast<int32_t>(kSearchColumns), 4, 0);
            continue;
        } else {
            continue;
        }
        pyapp_insert_pieces(before, line, after, &cursor);
    }
    *word = reinterpret_cast<const char*>(line);
    text_cursor_hide();
    text_state_restore(&print);
    (void)status_set_shift_state(saved_state);
    // Undoes the setup in reverse: the level is closed before the kept menus are given back.
    fkey_close_level();
    menus_kept.give_back();
    disp_fill_content(COLOR_WHITE);
    return answer;
}

// Answers KEY_CTRL_EXE when work may go on and KEY_CTRL_EXIT when it should stop. With enough
// space it returns at once and shows nothing.
int32_t pyapp_space_check(int32_t mode) {
    const bool items = pyport_items_in_use();
    // The limit depends on the storage in use: 1200 with items, otherwise 0x10000 = 65536. A free
    // space of 5000 therefore passes with items and leads to the warning without them.
    if (pyport_file_free_space() >= (items ? 1200u : 0x10000u)) return KEY_CTRL_EXE;
    if (items) {
        // With items there is no dialog; only the check before opening raises the memory error,
        // and the answer is to stop in either mode.
        if (mode == PYAPP_SPACE_BEFORE_OPEN) (void)err_raise(CALC_ERR_MEMORY);
        return KEY_CTRL_EXIT;
    }
    TextPrintState print{};
    text_state_save_full(&print);
    const uint8_t saved_state = system_state.shift_state;
    text_cursor_hide();
    // Stopping is the default, and only the yes key of the full-screen warning changes it. The
    // popup merely informs, so its mode stops even if the popup could not be opened.
    int32_t answer = KEY_CTRL_EXIT;
    if (mode == PYAPP_SPACE_BEFORE_OPEN) {
        enum : int32_t { CMD_YES = 1, CMD_NO = 2 };
        static constexpr FkeyMenu kMenu{{{10, FKEY_KIND_CONTROL, CMD_YES},
                                         {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                                         {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                                         {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                                         {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                                         {kLabelNo, FKEY_KIND_CONTROL, CMD_NO}}};
        FkeyMenusKept menus_kept(0, 0, FkeyKept::app_menus);
        fkey_register_menu(0, &kMenu);
        fkey_open_level(0);
        (void)status_set_shift_state(KEY_STATE_ALPHA_LOWER_LOCK);
        disp_fill_content(COLOR_WHITE);
        for (int32_t row = 1; row <= 7; ++row) {
            (void)text_print_msg(row, COLOR_BLACK, 1, MSG_SPACE_SCREEN_FIRST + row - 1);
        }
        fkey_draw_bar();
        for (;;) {
            KeyCode k = 0;
            if (key_wait(&k) != 0) continue;
            if (k == CMD_YES) {
                answer = KEY_CTRL_EXE;
                break;
            }
            // No, EXIT and QUIT all leave the answer at KEY_CTRL_EXIT; other keys, AC among them,
            // keep the screen waiting.
            if (k == CMD_NO || k == KEY_CTRL_EXIT || k == KEY_CTRL_QUIT) break;
        }
        fkey_close_level();
        menus_kept.give_back();
        disp_fill_content(COLOR_WHITE);
    } else {
        constexpr int32_t kTop = 9;
        constexpr int32_t kBottom = kTop + 8 + TEXT_CELL_HEIGHT * 6;
        if (popup_push(27, kTop, 357, kBottom) != 0) {
            popup_frame_draw(27, kTop, 357, kBottom);
            const int32_t lines[] = {MSG_SPACE_POPUP_FIRST,     MSG_SPACE_POPUP_FIRST + 1,
                                     MSG_SPACE_POPUP_FIRST + 2, MSG_SPACE_POPUP_FIRST + 3,
                                     MSG_SPACE_POPUP_FIRST + 4, MSG_PRESS_EXIT};
            for (int32_t i = 0; i < 6; ++i) popup_line(kTop, i, lines[i]);
            for (;;) {
                KeyCode k = 0;
                if (key_wait(&k) == 0 && (k == KEY_CTRL_EXIT || k == KEY_CTRL_QUIT)) break;
            }
            (void)popup_close();
        }
    }
    // Both kinds of warning meet here, so the print state and shift state saved above are put back
    // whichever was shown.
    text_state_restore(&print);
    (void)status_set_shift_state(saved_state);
    return answer;
}
