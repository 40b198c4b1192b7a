// The regression line of the LinearReg tTest copied into a graph function (see
// stat_formula_copy.h).
#include "apps/stat/stat_formula_copy.h"

#include <cstring>
#include <span>

#include "apps/stat/stat_profile.h"
#include "base/display.h"
#include "base/system_state.h"
#include "engines/flist/gfunc_edit.h"
#include "engines/flist/gfunc_list.h"
#include "engines/flist/gfunc_list_draw.h"
#include "eval/format_number.h"
#include "eval/natural_convert.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"

namespace {

// Builds an expression text from two numbers and stores it in a graph function that the user picks
// in a key loop. The loop moves a cursor whose function field names the target, and it ends when a
// key sets a nonzero result. The input mode decides both which list page is drawn and scrolled and
// whether the text is converted before it is stored.
constexpr uint8_t kTokenX = 0x90;
constexpr uint8_t kTokenPlus = 0x89;
constexpr uint8_t kLinearInput = 1;

// The number as the display writes it, appended at out.
size_t append_number(const BcdNumber& n, uint8_t* out, size_t at, size_t room) {
    CalcValue v{};
    std::memcpy(v.bytes, n.bytes, sizeof n.bytes);
    char text[64] = {};
    fmt_value_text(v, std::span<char>(text), FMT_OPTION_PLAIN);
    const size_t length = std::strlen(text);
    // A text that would leave no byte for the closing zero is dropped whole and the old position
    // returned, so the caller's offset stays inside the buffer.
    if (at + length >= room) return at;
    std::memcpy(out + at, text, length);
    return at + length;
}

}  // namespace

int stat_copy_formula_store(const BcdNumber& a, int n, const BcdNumber& b) {
    uint8_t text[256] = {};
    // b comes first because it is the factor of X. With b = 2 and a = 3 the buffer holds the text
    // of 2, kTokenX, kTokenPlus, the text of 3 and the zero.
    size_t at = append_number(b, text, 0, sizeof text);
    text[at++] = kTokenX;
    text[at++] = kTokenPlus;
    at = append_number(a, text, at, sizeof text);
    text[at] = 0;
    // In natural display the function holds the natural form of the text.
    if (system_state.linear_input != kLinearInput) {
        (void)eval_expr_to_natural(text, 0, CONVERT_GRAPH_X);
    }
    return gfunc_store_text(kStatAppProfile, text, n, 0, 0, 0);
}

int stat_formula_copy_run(const BcdNumber& a, const BcdNumber& b) {
    // Read once, so that the conversion, the drawing and the cursor keys keep to the same mode for
    // the whole run.
    const bool natural = system_state.linear_input != kLinearInput;
    gfunc_convert_all(natural ? 1 : 0);
    static constexpr FkeyMenu kEmpty{};
    const FkeyMenusKept menus_kept(0, 0, FkeyKept::app_menus);
    fkey_register_menu(0, &kEmpty);
    fkey_open_level(0);
    GfuncListCursor cursor{};
    gfunc_cursor_init(cursor);
    GfuncLinearPage page{1, 0};
    int result = 0;
    while (result == 0) {
        disp_fill_content(COLOR_WHITE);
        (void)gfunc_list_title_draw(kStatAppProfile);
        if (natural) {
            gfunc_list_fit_cursor(cursor);
            gfunc_list_draw_math(kStatAppProfile, cursor, 1);
        } else {
            gfunc_list_draw_linear(kStatAppProfile, page, cursor);
        }
        fkey_draw_bar();
        KeyCode key = 0;
        if (key_wait(&key) != 0) continue;
        switch (key) {
            case KEY_CTRL_UP:
            case KEY_CTRL_DOWN:
                if (natural) {
                    gfunc_list_scroll_key(cursor, key, 0);
                } else {
                    gfunc_list_move_cursor(cursor, page, key, 0);
                }
                break;
            case KEY_CTRL_EXIT:
                result = -2;
                break;
            case KEY_CTRL_QUIT:
                result = -1;
                break;
            case KEY_CTRL_EXE:
                if (const int code = stat_copy_formula_store(a, cursor.function, b)) {
                    (void)err_raise(code);
                }
                result = -2;
                break;
            default:
                break;
        }
    }
    // Runs before menus_kept is destroyed, so the level opened above is closed first.
    fkey_close_level();
    return result;
}
