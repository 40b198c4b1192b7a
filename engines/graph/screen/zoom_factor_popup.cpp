// The zoom-factor popup over the stored factors.
#include "engines/graph/screen/zoom_factor_popup.h"

#include <array>
#include <cstring>

#include "base/display.h"
#include "base/system_state.h"
#include "eval/format_cells.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_vwin.h"
#include "storage/graph_items.h"
#include "sysui/error_box.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/text.h"

namespace {

constexpr int32_t MSG_FACTOR = 437;
constexpr int32_t MSG_XFACT = 2221;
constexpr int32_t MSG_YFACT = 2222;
constexpr PopupSize POPUP_LINES = 3;
// The values stand at grid column 7 of rows 3 (x) and 4 (y), padded to column 19.
constexpr int32_t VALUE_COLUMN = 7;
constexpr int32_t VALUE_CELLS = 19 - VALUE_COLUMN;
constexpr int32_t FIRST_VALUE_ROW = 3;
// The input line of a factor: grid line 4 (x) or 5 (y), from column 8.
constexpr int32_t INPUT_COLUMN = 8;
constexpr int32_t FIRST_INPUT_LINE = 4;
constexpr int32_t NAME_X = 36;
constexpr int32_t FIRST_NAME_Y = 72;

// The characters X,θ,T types: θ for polar graphs, T for parametric ones, else X.
constexpr KeyCode CHAR_X = 0x90;
constexpr KeyCode CHAR_THETA = 0xCE;
constexpr KeyCode CHAR_T = 'T';
// The setup's graph-function types in order (func_type 0..11); the first three are Y=, r=
// and parametric.
constexpr uint8_t FUNC_TYPE_POLAR = 1;
constexpr uint8_t FUNC_TYPE_PARAM = 2;

KeyCode variable_char() {
    switch (system_state.func_type) {
        case FUNC_TYPE_POLAR:
            return CHAR_THETA;
        case FUNC_TYPE_PARAM:
            return CHAR_T;
        default:
            return CHAR_X;
    }
}

void draw_line(int which, const BcdNumber& factor, bool selected) {
    MessageText name{};
    msg_get_text(which == 0 ? MSG_XFACT : MSG_YFACT, &name);
    text_draw_msg_record(&name, NAME_X, FIRST_NAME_Y + TEXT_CELL_HEIGHT * which);
    CalcValue value{};
    std::memcpy(value.bytes, factor.bytes, sizeof factor.bytes);
    std::array<char, FMT_CELL_SIZE> text{};
    fmt_value_left10(value, text);
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    text_locate(VALUE_COLUMN, FIRST_VALUE_ROW + which);
    if (selected) {
        text_print_padded_reverse(bytes, VALUE_CELLS, COLOR_BLACK);
    } else {
        text_print_padded(bytes, VALUE_CELLS, COLOR_BLACK);
    }
}

void draw(const BcdNumber factors[2], int selected) {
    popup_clear_text_area(POPUP_LINES);
    popup_print_msg(MSG_FACTOR, POPUP_LINES, 1, 1);
    for (int which = 0; which < 2; ++which) draw_line(which, factors[which], which == selected);
}

// Edits factor `which`, starting with the character key (first_is_char) or from its value
// (RIGHT). Answers ZOOM_FACTOR_EXE when a value was stored, ZOOM_FACTOR_EXIT when the input was
// cancelled, ZOOM_FACTOR_QUIT on QUIT.
int edit(int which, BcdNumber& factor, int first_is_char, KeyCode key) {
    MessageText prompt{};
    msg_get_text(which == 0 ? MSG_XFACT : MSG_YFACT, &prompt);
    for (;;) {
        InputPlace place{first_is_char, key, INPUT_COLUMN, FIRST_INPUT_LINE + which};
        BcdNumber typed = factor;
        const int r = input_number_at(&place, prompt.text, &typed);
        if (r == INPUT_QUIT) return ZOOM_FACTOR_QUIT;
        if (r != INPUT_ACCEPTED) return ZOOM_FACTOR_EXIT;
        typed = gnum_decimal(typed);
        const int code = graph_factor_write(typed, which);
        if (code == 0) {
            factor = typed;
            return ZOOM_FACTOR_EXE;
        }
        err_box(code, 1);
        // Again from the value as it stands, as for RIGHT.
        first_is_char = 0;
        key = KEY_CTRL_RIGHT;
    }
}

}  // namespace

int popup_zoom_factor() {
    system_state.manual_simplify = 0;
    BcdNumber factors[2];
    for (int which = 0; which < 2; ++which) {
        graph_factor_read(which, factors[which]);
        const uint16_t code = gnum_error_code(factors[which]);
        if (code != 0) {
            err_box(code, 1);
            return ZOOM_FACTOR_EXIT;
        }
    }
    TextPrintState print{};
    const int opened = popup_open_saving_state(&print, POPUP_LINES, nullptr);
    int selected = 0;
    int result = ZOOM_FACTOR_EXIT;
    for (;;) {
        draw(factors, selected);
        KeyCode key = 0;
        const bool is_char = key_wait(&key) == 1;
        if (is_char || key == KEY_CTRL_XTT || key == KEY_CTRL_RIGHT) {
            const int first_is_char = key == KEY_CTRL_RIGHT ? 0 : 1;
            if (key == KEY_CTRL_XTT) key = variable_char();
            const int r = edit(selected, factors[selected], first_is_char, key);
            if (r == ZOOM_FACTOR_QUIT) {
                result = ZOOM_FACTOR_QUIT;
                break;
            }
            if (r == ZOOM_FACTOR_EXE && selected == 0) selected = 1;
        } else if (key == KEY_CTRL_DOWN) {
            selected = 1;
        } else if (key == KEY_CTRL_UP) {
            selected = 0;
        } else if (key == KEY_CTRL_EXE) {
            result = ZOOM_FACTOR_EXE;
            break;
        } else if (key == KEY_CTRL_EXIT) {
            result = ZOOM_FACTOR_EXIT;
            break;
        } else if (key == KEY_CTRL_QUIT) {
            result = ZOOM_FACTOR_QUIT;
            break;
        }
    }
    if (opened > 0) popup_close();
    text_state_restore(&print);
    return result;
}
