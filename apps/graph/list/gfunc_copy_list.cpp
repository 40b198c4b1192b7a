// The function list of a regression's COPY (see gfunc_copy_list.h).
#include "apps/graph/list/gfunc_copy_list.h"

#include "apps/graph/list/gfunc_edit.h"
#include "apps/graph/list/gfunc_list.h"
#include "apps/graph/list/gfunc_list_draw.h"
#include "apps/stat/sgraph/sgraph_copy.h"
#include "eval/natural_convert.h"
#include "storage/graph/graph_funcs.h"
#include "sysui/base/display.h"
#include "sysui/base/key_queue.h"
#include "sysui/base/system_state.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"

namespace {

constexpr KeyMask LIST_KEY_MASK = 231;
constexpr int32_t KEY_SCROLL = 12297;
constexpr int32_t KEY_PAGE_UP = 30052;
constexpr int32_t KEY_PAGE_DOWN = 30053;
// Room of a function's text.
constexpr int TEXT_ROOM = 256;

// The formula stored into function n. 0 or the error for the box.
int store(int calc_type, int n) {
    uint8_t text[TEXT_ROOM] = {};
    if (const int code = sgraph_regression_formula(calc_type, text, sizeof text)) return code;
    if (system_state.linear_input == 0) (void)eval_expr_to_natural(text, 0, 0);
    return gfunc_store_text(text, n, 0, 0, 0) == 0 ? 0 : int{CALC_ERR_DATA_SIZE};
}

}  // namespace

int32_t gfunc_copy_regression_list(int calc_type) {
    const bool linear = system_state.linear_input == 1;
    gfunc_convert_all(linear ? 0 : 1);
    // The regression is a function of X: the list's default type becomes Y=.
    system_state.func_type = 0;
    const KeyMask saved_mask = key_mask;
    key_mask = LIST_KEY_MASK;
    const FkeyMenu* saved_menu[1] = {};
    fkey_save_app_menus(0, 0, saved_menu);
    static const FkeyMenu kEmpty{};
    fkey_register_menu(0, &kEmpty);
    fkey_open_level(0);
    GfuncListCursor cursor{};
    gfunc_cursor_init(cursor);
    gfunc_cursor_from_type(cursor);
    GfuncLinearPage page{cursor.function, 1};
    if (linear) gfunc_list_move_cursor(cursor, page, 0, 1);
    int32_t result = -2;
    for (bool done = false; !done;) {
        disp_fill_content(COLOR_WHITE);
        gfunc_list_show(cursor, page, linear);
        KeyCode code = 0;
        if (key_wait(&code) == 1) continue;
        const auto key = static_cast<int32_t>(code);
        switch (key) {
            case KEY_CTRL_UP:
            case KEY_CTRL_DOWN:
            case KEY_SCROLL:
            case KEY_PAGE_UP:
            case KEY_PAGE_DOWN:
                gfunc_list_cursor_key(cursor, page, key, linear);
                break;
            case KEY_CTRL_EXIT:
                done = true;
                break;
            case KEY_CTRL_QUIT:
                result = -1;
                done = true;
                break;
            case KEY_CTRL_EXE:
                if (const int error = store(calc_type, cursor.function)) err_raise(error);
                done = true;
                break;
            default:
                break;
        }
    }
    fkey_close_level();
    fkey_restore_app_menus(0, 0, saved_menu);
    key_mask = saved_mask;
    return result;
}
