// The recursion type, the "Select Type" and "Table Setting" screens and the delete question.
#include "apps/recur/recur_settings.h"

#include <cstring>
#include <span>

#include "base/display.h"
#include "base/key_codes.h"
#include "base/system_state.h"
#include "eval/format_cells.h"
#include "number/number_dispatch.h"
#include "storage/app_folders.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_work.h"
#include "storage/graph/recur_values.h"
#include "sysui/choice_popup.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/setup_screen.h"
#include "sysui/text.h"
#include "sysui/vwin_screen.h"
#include "value/value.h"

namespace {

enum : int32_t {
    MSG_DELETE_FORMULA = 8,
    MSG_BLANK = 9,
    MSG_YES_F1 = 3,
    MSG_NO_F6 = 4,
    MSG_SELECT_TYPE = 181,
    MSG_TABLE_SETTING = 306,
    MSG_START = 1089,
    MSG_END = 1090,
    MSG_TYPE_AN = 3421,    // "F1:an=An+B", then the an+1 and an+2 forms
    MSG_A0 = 3433,         // " a0   :", then a1, a2, anStr; the same for b and c
    MSG_FORM_MARK = 3445,  // "n", "n+1", "n+2"
};
enum : int16_t {
    LABEL_TYPE_AN = 301,  // "an", "an+1", "an+2"
    LABEL_START_A0 = 311,
    LABEL_START_A1 = 312,
};
constexpr KeyMask kTypeScreenMask = 71;
constexpr KeyMask kSettingScreenMask = 231;
constexpr KeyMask kMaskAfterTypeScreen = 8;
constexpr int32_t kShiftFamilyPlain = 2;

// RECRG entries by what they hold.
enum : int {
    VALUE_A0 = 3,
    VALUE_A1 = 6,
    VALUE_A2 = 9,
    VALUE_A_WEB_START = 12,
};

// One line of the Table Setting list: its label message and its RECRG entry.
struct SettingLine {
    int32_t message;
    int entry;
};

// The lines of the list by type (Start, End, then the start values of the type).
int setting_lines(int type, SettingLine* out) {
    out[0] = {MSG_START, RECUR_VALUE_R_START};
    out[1] = {MSG_END, RECUR_VALUE_R_END};
    if (type == 0) return 2;
    int n = 2;
    if (type == 1 || type == 2) {
        // One start value a, b and c each, then the web start points.
        const int first = type == 1 ? VALUE_A0 : VALUE_A1;
        const int32_t first_msg = MSG_A0 + (type == 1 ? 0 : 1);
        for (int s = 0; s < 3; ++s) out[n++] = {first_msg + 4 * s, first + s};
        for (int s = 0; s < 3; ++s) out[n++] = {MSG_A0 + 3 + 4 * s, VALUE_A_WEB_START + s};
        return n;
    }
    // Two start values of each sequence: a0, a1 (type 3) or a1, a2 (type 4).
    const int first = type == 3 ? VALUE_A0 : VALUE_A1;
    const int32_t first_msg = MSG_A0 + (type == 3 ? 0 : 1);
    for (int s = 0; s < 3; ++s) {
        out[n++] = {first_msg + 4 * s, first + s};
        out[n++] = {first_msg + 1 + 4 * s, first + 3 + s};
    }
    return n;
}

// The key mask, menu 0 and the menu families of the screen before, put back on every path.
class SavedScreen {
  public:
    explicit SavedScreen(KeyMask mask) : mask_(key_mask) { key_mask = mask; }
    ~SavedScreen() {
        fkey_close_level();
        key_mask = mask_;
    }
    SavedScreen(const SavedScreen&) = delete;
    SavedScreen& operator=(const SavedScreen&) = delete;

  private:
    KeyMask mask_;
    const FkeyMenusKept kept_{0, 0};
};

void setting_screen_menu(FkeyMenu& menu, int type) {
    menu = FkeyMenu{};
    if (type == 0) return;  // nothing to choose for an explicit formula
    menu.items[0] = {LABEL_START_A0, FKEY_KIND_CONTROL, 1};
    menu.items[1] = {LABEL_START_A1, FKEY_KIND_CONTROL, 2};
}

void setting_screen_draw(int type, const SettingLine* lines, int count, int top, int cursor) {
    disp_fill_content(COLOR_WHITE);
    MessageText title{};
    msg_get_text(MSG_TABLE_SETTING, &title);
    text_draw_msg_record_field(0, 0, 287, &title, 0, COLOR_BLACK, 0);
    const int form = recur_current_form();
    text_draw_msg(-1, MSG_FORM_MARK + form, 288, 0, 0, COLOR_BLACK);
    for (int row = 2; row <= 7; ++row) {
        const int index = top - 1 + row - 2;
        if (index >= count) break;
        const bool on = row == cursor;
        // Text rows count from 1, the title's row: row r stands at y 24 (r - 1).
        const int32_t y = TEXT_CELL_HEIGHT * (row - 1);
        MessageText label{};
        msg_get_text(lines[index].message, &label);
        text_draw_msg_record_field(0, y, 6 * TEXT_CELL_WIDTH - 1, &label, 0, COLOR_BLACK,
                                   on ? 1 : 0);
        BcdNumber number{};
        (void)recur_values_read(lines[index].entry, number);
        CalcValue value{};
        std::memcpy(value.bytes, number.bytes, sizeof number.bytes);
        char text[32] = {':'};
        fmt_value_left10(value, std::span<char>(text + 1, sizeof text - 1));
        text_locate(6, row - 1);
        const auto* shown = reinterpret_cast<const uint8_t*>(text);
        if (on) {
            text_print_padded_reverse(shown, 15, COLOR_BLACK);
        } else {
            text_print_padded(shown, 15, COLOR_BLACK);
        }
    }
    (void)type;
}

// A value accepted on the screen, made plain decimal; Start and End as non-negative integers.
BcdNumber accepted_value(const BcdNumber& typed, int entry) {
    BcdNumber v{};
    number_unop_b(typed, v, NUMOP_TO_DECIMAL);
    if (entry == RECUR_VALUE_R_START || entry == RECUR_VALUE_R_END) {
        number_unop(v, NUMOP_ROUND_INT, v);
        number_unop(v, NUMOP_ABS, v);
    }
    return v;
}

}  // namespace

int recur_current_form() {
    const uint8_t type = system_state.recursion_type;
    if (type == 0) return RECUR_FORM_AN;
    return type == 3 || type == 4 ? RECUR_FORM_AN2 : RECUR_FORM_AN1;
}

void recur_type_screen(int& exit_flag, int& form) {
    SavedScreen saved(kTypeScreenMask);
    fkey_set_family_word(FKEY_FAMILY_SHIFT, kShiftFamilyPlain);
    FkeyMenu menu{};
    for (int i = 0; i < 3; ++i) {
        menu.items[i] = {static_cast<int16_t>(LABEL_TYPE_AN + i), FKEY_KIND_CONTROL, i + 1};
    }
    fkey_register_menu(0, &menu);
    fkey_open_level(0);
    exit_flag = 0;
    for (;;) {
        disp_fill_content(COLOR_WHITE);
        text_draw_msg(-1, MSG_SELECT_TYPE, 0, 0, 0, COLOR_BLACK);
        for (int i = 0; i < 3; ++i) {
            text_draw_msg(-1, MSG_TYPE_AN + i, 0, 72 + TEXT_CELL_HEIGHT * i, 0, COLOR_BLACK);
        }
        fkey_draw_bar();
        KeyCode key = 0;
        if (key_wait(&key) != 0) continue;
        if (key >= 1 && key <= 3) {
            form = static_cast<int>(key) - 1;
            break;
        }
        if (key == KEY_CTRL_EXIT || key == KEY_CTRL_QUIT) {
            exit_flag = 1;
            break;
        }
        if (key == KEY_CTRL_VWINDOW) {
            (void)vwin_screen(0);
        } else if (key == KEY_CTRL_SETUP) {
            const uint8_t input_mode = system_state.linear_input;
            int changed = 0;
            (void)setup_app_screen(FOLDER_RECUR, &changed);
            if (changed != 0) recur_table_delete();
            if (system_state.linear_input != input_mode) {
                exit_flag = 1;
                break;
            }
        }
    }
    // The screen leaves with the application's mask of the moment; the caller's own comes back
    // with the saved state.
    key_mask = kMaskAfterTypeScreen;
}

int recur_table_setting_screen() {
    BcdNumber probe{};
    if (recur_values_read(RECUR_VALUE_R_START, probe) != 0) {
        (void)err_box(CALC_ERR_MEMORY, 1);
        return 1;
    }
    SavedScreen saved(kSettingScreenMask);
    FkeyMenu menu{};
    int changed = 0;
    int cursor = 2;
    int top = 1;
    fkey_open_level(0);
    for (;;) {
        const int type = system_state.recursion_type;
        SettingLine lines[8];
        const int count = setting_lines(type, lines);
        // A change of start choice shortens nothing: every type lists eight lines but type 0.
        if (top - 1 + cursor - 2 >= count) {
            top = 1;
            cursor = 2;
        }
        setting_screen_menu(menu, type);
        fkey_register_menu(0, &menu);
        setting_screen_draw(type, lines, count, top, cursor);
        fkey_draw_bar();
        KeyCode key = 0;
        const int kind = key_wait(&key);
        const int index = top - 1 + cursor - 2;
        if (kind == 1 || key == KEY_CTRL_RIGHT || key == KEY_CTRL_XTT) {
            InputPlace place{kind, key, 7, cursor};  // the ":" in the 7th column
            if (key == KEY_CTRL_XTT) {
                place.key = static_cast<KeyCode>(key_xthetat_char());
                place.first_is_char = 1;
            }
            BcdNumber number{};
            (void)recur_values_read(lines[index].entry, number);
            static const uint8_t kColon[] = ":";
            const int r = input_number_at(&place, kColon, &number);
            if (r == INPUT_QUIT) break;
            if (r != INPUT_ACCEPTED) continue;
            if (recur_values_write(lines[index].entry,
                                   accepted_value(number, lines[index].entry)) != 0) {
                (void)err_box(CALC_ERR_MEMORY, 1);
                continue;
            }
            changed = 1;
            key = KEY_CTRL_DOWN;  // an entry moves the cursor on
        }
        if (key == 1 && (type == 2 || type == 4)) {
            system_state.recursion_type = static_cast<uint8_t>(type - 1);
            changed = 1;
        } else if (key == 2 && (type == 1 || type == 3)) {
            system_state.recursion_type = static_cast<uint8_t>(type + 1);
            changed = 1;
        } else if (key == KEY_CTRL_UP) {
            if (cursor > 2) {
                --cursor;
            } else if (top > 1) {
                --top;
            }
        } else if (key == KEY_CTRL_DOWN) {
            // From the first line to the second always; further only when there is more.
            if (index + 1 < count) {
                if (cursor < 7) {
                    ++cursor;
                } else if (top < 3) {
                    ++top;
                }
            }
        } else if (key == KEY_CTRL_EXIT || key == KEY_CTRL_EXE || key == KEY_CTRL_QUIT) {
            break;
        }
    }
    return changed;
}

int recur_delete_confirm() {
    TextPrintState print{};
    const int opened = popup_open_saving_state(&print, 4, nullptr);
    popup_print_msg(MSG_DELETE_FORMULA, 4, 1, 1);
    popup_print_msg(MSG_BLANK, 4, 1, 2);
    popup_print_msg(MSG_YES_F1, 4, 1, 3);
    popup_print_msg(MSG_NO_F6, 4, 1, 4);
    const int yes = popup_wait_yes_no();
    if (opened != 0) popup_close();
    text_state_restore(&print);
    return yes == 1 ? 0 : -2;
}
