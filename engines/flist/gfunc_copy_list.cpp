// The function lists of the COPY commands (see gfunc_copy_list.h).
#include "engines/flist/gfunc_copy_list.h"

#include <cstdlib>

#include "base/display.h"
#include "base/key_codes.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "engines/flist/gfunc_edit.h"
#include "engines/flist/gfunc_list.h"
#include "engines/flist/gfunc_list_draw.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_work.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"

namespace {

// Nothing but the cursor keys, EXE, EXIT and QUIT act here.
constexpr KeyMask LIST_KEY_MASK = 231;
constexpr int ERR_EXPRESSION_IN_USE = 55;
// The same value as GFUNC_EDIT_STORED_DOWN, so the list loop takes it as a cursor key.
constexpr KeyCode KEY_STORED_DOWN = 12297;
// Both results must be nonzero, because the list loop runs for as long as its result is 0.
constexpr int RESULT_LEFT = -2;
constexpr int RESULT_QUIT = -1;

// The text of the source into function n: refused while n is drawn in the Graph application.
void copy_into(const GraphProfile& profile, int n, int source) {
    // Checked before anything is read or written, so a refusal leaves function n and the graph
    // table as they were.
    if (profile.copy_refuses_drawn && gfunc_flag_test(n, GFUNC_SELECT_GRAPH) != 0) {
        err_raise(ERR_EXPRESSION_IN_USE);
        return;
    }
    // The sign only marks a parametric source: -5 and 5 both read function 5.
    const int from = std::abs(source);
    uint8_t text[GFUNC_TEXT_MAX] = {};
    // An unreadable or empty source ends the copy without an error box, and the target keeps its
    // text.
    if (gfunc_expr_copy(from, text) != 0 || text[0] == 0) return;
    const uint16_t type = gfunc_type_read(from);
    graph_table_delete();
    // The target keeps its line style (a new item gets the normal one).
    int code = gfunc_expr_write(text, n);
    // The type is written only once the text is stored; a failure of either write ends in the same
    // memory error.
    if (code == 0) code = gfunc_type_write(n, type);
    if (code != 0) err_raise(CALC_ERR_MEMORY);
}

}  // namespace

// The list loop of both COPY commands.
int gfunc_pick_function(const GraphProfile& profile, bool from_type,
                        void (*copy)(const GraphProfile& profile, int n, int arg), int arg) {
    const bool linear = system_state.linear_input == 1;
    // Brings the stored texts into the form the list is about to draw. This rewrites the functions
    // themselves, so it lasts even when the user leaves with EXIT.
    gfunc_convert_all(linear ? 0 : 1);
    const FkeyScreenKeep screen_keep(0, 0);
    key_mask = LIST_KEY_MASK;
    // Static, because the menu is registered by address and must outlive this call.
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
        gfunc_list_show(profile, cursor, page, linear);
        KeyCode key = 0;
        // A result of 1 means a character key; it chooses nothing here, so the list is just drawn
        // again.
        if (key_wait(&key) == 1) continue;
        switch (key) {
            case KEY_CTRL_UP:
            case KEY_CTRL_DOWN:
            case KEY_CTRL_SHIFT_UP:
            case KEY_CTRL_SHIFT_DOWN:
            case KEY_STORED_DOWN:
                gfunc_list_cursor_key(cursor, page, static_cast<int>(key), linear);
                break;
            case KEY_CTRL_EXE:
                // The copy reports no result: a refused or failed one still closes the list with
                // -2, just as EXIT does.
                copy(profile, cursor.function, arg);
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
    // Pairs with fkey_open_level; the loop has no return inside, so each way out passes here.
    fkey_close_level();
    return result;
}

// The source number travels through the loop as arg and reaches copy_into unchanged, sign
// included.
int gfunc_copy_list(const GraphProfile& profile, int source, uint32_t /*flags*/) {
    return gfunc_pick_function(profile, false, copy_into, source);
}
