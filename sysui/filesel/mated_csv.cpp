// The CSV format setting and its screen (see mated_csv.h).
#include "sysui/filesel/mated_csv.h"

#include "base/display.h"
#include "storage/files/csv_field.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/text.h"

namespace {

constexpr int32_t kMsgTitle = 1584;
constexpr int32_t kMsgSeparator = 1585;
constexpr int32_t kMsgDecimal = 1586;
constexpr int32_t kMsgPeriod = 1587;
constexpr int32_t kMsgComma = 1588;
constexpr int32_t kMsgSemicolon = 1589;
// The screen's commands are the message numbers of the choices.
constexpr int32_t kCmdPeriod = kMsgPeriod;
// Both menus send this same command, so mated_csv_menu has to look at the row to know which symbol
// is meant.
constexpr int32_t kCmdComma = kMsgComma;
constexpr int32_t kCmdSemicolon = kMsgSemicolon;
constexpr int32_t kValueRight = 378;

const FkeyMenu kSeparatorMenu = {
    {{1143, FKEY_KIND_CONTROL, kCmdComma}, {1144, FKEY_KIND_CONTROL, kCmdSemicolon}}};
const FkeyMenu kDecimalMenu = {
    {{1142, FKEY_KIND_CONTROL, kCmdPeriod}, {1143, FKEY_KIND_CONTROL, kCmdComma}}};

// Right-aligned text ends at kValueRight: a text 36 pixels wide starts at x = 342. A highlighted
// line is first filled in black over the full display width, then written in white.
void print_line(int32_t message, int32_t row, bool highlight, bool right) {
    uint8_t text[MSG_TEXT_SIZE];
    (void)msg_copy_text(text, message);
    const int32_t y = TEXT_CELL_HEIGHT * row;
    int32_t x = 0;
    if (right) x = kValueRight - text_width_normal(text);
    if (highlight) {
        disp_fill_content_clipped(0, y, DISP_WIDTH - 1, y + TEXT_CELL_HEIGHT - 1, COLOR_BLACK);
        text_draw_at_colors(x, COLOR_WHITE, COLOR_BLACK, text, y, 0);
    } else {
        (void)text_draw_at(x, text, COLOR_BLACK, y, 0);
    }
}

}  // namespace

void mated_csv_settings_draw(int32_t setting, int32_t row) {
    disp_fill_content(COLOR_WHITE);
    uint8_t title[MSG_TEXT_SIZE];
    (void)msg_copy_text(title, kMsgTitle);
    (void)text_locate(0, 0);
    text_print_padded_reverse(title, TEXT_COLUMNS, COLOR_BLACK);
    print_line(kMsgSeparator, 1, row == 0, false);
    print_line(setting == MATED_CSV_COMMA_POINT ? kMsgComma : kMsgSemicolon, 2, row == 0, true);
    print_line(kMsgDecimal, 3, row == 1, false);
    print_line(setting == MATED_CSV_SEMICOLON_COMMA ? kMsgComma : kMsgPeriod, 4, row == 1, true);
}

// The separator and the decimal symbol are replaced together, so they always form one of three
// pairs. An unknown setting falls back to comma and point.
void mated_csv_apply_setting(int32_t setting) {
    switch (setting) {
        case MATED_CSV_SEMICOLON_POINT:
            csv_settings = CsvSettings{CSV_SEPARATE_SEMICOLON, ';', '.'};
            break;
        case MATED_CSV_SEMICOLON_COMMA:
            csv_settings = CsvSettings{CSV_SEPARATE_SEMICOLON, ';', ','};
            break;
        default:
            csv_settings = CsvSettings{CSV_SEPARATE_COMMA, ',', '.'};
            break;
    }
}

// The separator is tested first: anything but a semicolon counts as comma with point, whatever the
// decimal symbol is.
int32_t mated_csv_setting_code() {
    if (csv_settings.separator_char != ';') return MATED_CSV_COMMA_POINT;
    return csv_settings.decimal_char == ',' ? MATED_CSV_SEMICOLON_COMMA : MATED_CSV_SEMICOLON_POINT;
}

// Returns the key that ended the screen. Changes take effect at once and all three ending keys
// keep them; there is no cancel.
int32_t mated_csv_menu() {
    const FkeyScreenKeep screen_keep;
    const FkeyMenusKept menus_kept(0, 0);
    fkey_register_menu(0, &kSeparatorMenu);
    fkey_open_level(0);
    // The screen is drawn on the normal display whatever the caller's picture asked for.
    status_display_mode = STATUS_DISPLAY_MODE_PENDING;
    int32_t setting = mated_csv_setting_code();
    int32_t row = 0;
    int32_t key = 0;
    for (;;) {
        mated_csv_settings_draw(setting, row);
        fkey_draw_bar();
        KeyCode code = 0;
        // When no key was delivered, the screen is drawn again and the setting stays as it is.
        if (key_wait(&code) != 0) continue;
        key = code;
        if (key == KEY_CTRL_EXIT || key == KEY_CTRL_EXE || key == KEY_CTRL_QUIT) break;
        // The function menu must change together with the row, since it offers the choices of that
        // row. The new bar appears when the loop draws again.
        if (key == KEY_CTRL_DOWN && row == 0) {
            row = 1;
            fkey_register_menu(0, &kDecimalMenu);
        } else if (key == KEY_CTRL_UP && row == 1) {
            row = 0;
            fkey_register_menu(0, &kSeparatorMenu);
        } else if (key == kCmdPeriod) {
            // The other two settings already use the point, so only this one changes.
            if (setting == MATED_CSV_SEMICOLON_COMMA) setting = MATED_CSV_SEMICOLON_POINT;
        } else if (key == kCmdSemicolon) {
            // Only the comma separator has to change; the two semicolon settings keep their
            // decimal symbol.
            if (setting == MATED_CSV_COMMA_POINT) setting = MATED_CSV_SEMICOLON_POINT;
        } else if (key == kCmdComma) {
            // A comma for both the separator and the decimal symbol cannot be read back.
            const int32_t conflicting =
                row == 0 ? MATED_CSV_SEMICOLON_COMMA : MATED_CSV_COMMA_POINT;
            // On row 1 with comma and point, a decimal comma is refused and the setting stays; the
            // user must first choose the semicolon on row 0. From semicolon and point, the same
            // key gives semicolon and comma.
            if (setting == conflicting) {
                (void)err_raise(CALC_ERR_CONDITION);
            } else {
                setting = row == 0 ? MATED_CSV_COMMA_POINT : MATED_CSV_SEMICOLON_COMMA;
            }
        }
        mated_csv_apply_setting(setting);
    }
    // The ending keys leave the loop before the call above, so the setting is applied once more
    // here.
    mated_csv_apply_setting(setting);
    fkey_close_level();
    return key;
}
