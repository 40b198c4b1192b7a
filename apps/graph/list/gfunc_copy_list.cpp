// The function lists of the COPY commands (see gfunc_copy_list.h).
#include "apps/graph/list/gfunc_copy_list.h"

#include <cstdlib>

#include "apps/graph/flist/gfunc_edit.h"
#include "apps/graph/flist/gfunc_list.h"
#include "apps/graph/flist/gfunc_list_draw.h"
#include "apps/graph/graph_app.h"
#include "apps/graph/screen/graph_modify.h"
#include "apps/stat/sgraph/sgraph_copy.h"
#include "eval/natural_convert.h"
#include "storage/app_folders.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_work.h"
#include "sysui/base/display.h"
#include "sysui/base/key_queue.h"
#include "sysui/base/system_state.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"

namespace {

// Nothing but the cursor keys, EXE, EXIT and QUIT act here.
constexpr KeyMask LIST_KEY_MASK = 231;
constexpr int ERR_EXPRESSION_IN_USE = 55;
constexpr KeyCode KEY_PAGE_UP = 30052;
constexpr KeyCode KEY_PAGE_DOWN = 30053;
constexpr KeyCode KEY_STORED_DOWN = 12297;
constexpr int RESULT_LEFT = -2;
constexpr int RESULT_QUIT = -1;
// Room of a function's text.
constexpr int TEXT_ROOM = 256;

// The list loop shared by both COPY commands: copy(n) runs on EXE for the cursor's function n.
// With from_type the cursor starts on the first function of the current type and the content
// area is cleared before each draw; else it starts on function 1 over what the screen shows.
template <class Copy>
int pick_function(bool from_type, Copy copy) {
    const bool linear = system_state.linear_input == 1;
    gfunc_convert_all(linear ? 0 : 1);
    const KeyMask saved_mask = key_mask;
    key_mask = LIST_KEY_MASK;
    const FkeyMenu* saved_menus[1] = {};
    fkey_save_app_menus(0, 0, saved_menus);
    static const FkeyMenu kEmpty{};
    fkey_register_menu(0, &kEmpty);
    fkey_open_level(0);
    GfuncListCursor cursor{};
    gfunc_cursor_init(cursor);
    if (from_type) gfunc_cursor_from_type(cursor);
    GfuncLinearPage page{from_type ? cursor.function : 1, 1};
    if (linear) gfunc_list_move_cursor(cursor, page, 0, 1);
    int result = 0;
    while (result == 0) {
        if (from_type) disp_fill_content(COLOR_WHITE);
        gfunc_list_show(cursor, page, linear);
        KeyCode key = 0;
        if (key_wait(&key) == 1) continue;
        switch (key) {
            case KEY_CTRL_UP:
            case KEY_CTRL_DOWN:
            case KEY_PAGE_UP:
            case KEY_PAGE_DOWN:
            case KEY_STORED_DOWN:
                gfunc_list_cursor_key(cursor, page, static_cast<int>(key), linear);
                break;
            case KEY_CTRL_EXE:
                copy(cursor.function);
                result = RESULT_LEFT;
                break;
            case KEY_CTRL_EXIT:
                result = RESULT_LEFT;
                break;
            case KEY_CTRL_QUIT:
                result = RESULT_QUIT;
                break;
            default:
                break;
        }
    }
    fkey_close_level();
    fkey_restore_app_menus(0, 0, saved_menus);
    key_mask = saved_mask;
    return result;
}

// The regression formula stored into function n. 0 or the error for the box.
int store_regression(int calc_type, int n) {
    uint8_t text[TEXT_ROOM] = {};
    if (const int code = sgraph_regression_formula(calc_type, text, sizeof text)) return code;
    if (system_state.linear_input == 0) (void)eval_expr_to_natural(text, 0, 0);
    return gfunc_store_text(text, n, 0, 0, 0) == 0 ? 0 : int{CALC_ERR_DATA_SIZE};
}

// The text of the source into function n: refused while n is drawn in the Graph application.
void copy_into(int n, int source) {
    if (graph_app_is(FOLDER_GRAPH) != 0 && gfunc_flag_test(n, GFUNC_SELECT_GRAPH) != 0) {
        err_raise(ERR_EXPRESSION_IN_USE);
        return;
    }
    const int from = std::abs(source);
    uint8_t text[GFUNC_TEXT_MAX] = {};
    if (gfunc_expr_copy(from, text) != 0 || text[0] == 0) return;
    const uint16_t type = gfunc_type_read(from);
    graph_table_delete();
    // The target keeps its line style (a new item gets the normal one).
    int code = gfunc_expr_write(text, n);
    if (code == 0) code = gfunc_type_write(n, type);
    if (code != 0) err_raise(CALC_ERR_MEMORY);
}

}  // namespace

int32_t gfunc_copy_regression_list(int calc_type) {
    // The regression is a function of X: the list's default type becomes Y=, and the cursor
    // starts on the first function of that type.
    system_state.func_type = 0;
    return pick_function(true, [calc_type](int n) {
        if (const int error = store_regression(calc_type, n)) err_raise(error);
    });
}

int gfunc_copy_list(int source, uint32_t /*flags*/) {
    return pick_function(false, [source](int n) { copy_into(n, source); });
}

void gfunc_copy_list_install() {
    graph_function_list_hook = gfunc_copy_list;
}
