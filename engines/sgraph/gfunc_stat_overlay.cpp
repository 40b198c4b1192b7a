// The function list over the statistical graphs (see gfunc_stat_overlay.h).
#include "engines/sgraph/gfunc_stat_overlay.h"

#include "base/display.h"
#include "base/key_codes.h"
#include "base/key_queue.h"
#include "base/running_app.h"
#include "base/system_state.h"
#include "engines/flist/gfunc_edit.h"
#include "engines/flist/gfunc_list.h"
#include "engines/flist/gfunc_list_draw.h"
#include "engines/graph/screen/graph_colour_edit.h"
#include "storage/graph/graph_funcs.h"
#include "sysui/fkey_menu.h"
#include "sysui/fmem_popup.h"
#include "sysui/key_wait.h"
#include "sysui/menu_families.h"
#include "sysui/setup_screen.h"
#include "sysui/status_bar.h"
#include "sysui/vwin_screen.h"

namespace {

constexpr int32_t CODE_SELECT = 1;
constexpr int32_t CODE_DELETE = 2;
constexpr int32_t CODE_DRAW = 4;
// Handled in the key loop beside the cursor keys: it goes to Overlay::move, not to an edit.
constexpr int32_t KEY_SCROLL = 12297;
// The key loop puts this character in place of KEY_CTRL_MIXED_FRACTION, so that key starts an edit
// like a typed character.
constexpr KeyCode TOKEN_FRACTION = 0x7F5F;
constexpr KeyCode TOKEN_FMEM = 0xF91B;  // "fn"

// SETUP is the list editor's, the Spreadsheet's and the point plots' (the data logger has its
// own).
bool setup_offered(const GraphProfile& profile) {
    return !profile.data_logger;
}
// The line styles of the STYLE menu by code.
struct StyleCode {
    int32_t code;
    uint8_t style;
};
// The key loop searches this table before its switch, so a code here must differ from CODE_SELECT,
// CODE_DELETE and CODE_DRAW. Code 32, for example, writes style 5.
constexpr StyleCode kStyles[] = {{30, 2}, {31, 3}, {32, 5}, {35, 8}, {36, 18}};
// The fourth item opens menu 1, so kStyleMenu has to be registered under that number.
constexpr FkeyMenu kRoot = {{{55, FKEY_KIND_CONTROL, CODE_SELECT},
                             {56, FKEY_KIND_CONTROL, CODE_DELETE},
                             {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                             {305, FKEY_KIND_OPEN_MENU, 1},
                             {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                             {19, FKEY_KIND_CONTROL, CODE_DRAW}}};
// For the data logger the root has no STYLE; F3 gives the character 0x7FF0.
constexpr FkeyMenu kLoggerRoot = {{{55, FKEY_KIND_CONTROL, CODE_SELECT},
                                   {56, FKEY_KIND_CONTROL, CODE_DELETE},
                                   {622, FKEY_KIND_CHAR, 0x7FF0},
                                   {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                                   {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                                   {19, FKEY_KIND_CONTROL, CODE_DRAW}}};
// Each code here needs its row in kStyles; without one the key would fall through to the switch
// and do nothing.
constexpr FkeyMenu kStyleMenu = {{{977, FKEY_KIND_CONTROL, 30},
                                  {978, FKEY_KIND_CONTROL, 31},
                                  {979, FKEY_KIND_CONTROL, 32},
                                  {982, FKEY_KIND_CONTROL, 35},
                                  {1105, FKEY_KIND_CONTROL, 36},
                                  {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0}}};

// Functions are numbered from 1 to 20. One counts only when it has a text as well as the mark, so
// a mark on an empty row does not make EXIT draw.
bool any_selected() {
    for (int n = 1; n <= 20; ++n) {
        if (gfunc_has_text(n) != 0 && gfunc_flag_test(n, GFUNC_SELECT_STAT) != 0) return true;
    }
    return false;
}

// The state of one run of the list. Drawing, moving and editing share the cursor and page, so a
// move or an edit shows at the next draw. The profile is held by reference and must outlive the
// object.
struct Overlay {
    const GraphProfile& profile;
    // Read once, when the object is built. The key loop ends after a reported SETUP change, so a
    // new input mode is picked up by the next run.
    bool linear = system_state.linear_input == 1;
    GfuncListCursor cursor{};
    GfuncLinearPage page{};

    void draw() {
        disp_fill_content(COLOR_WHITE);
        gfunc_list_show(profile, cursor, page, linear);
    }
    void move(int32_t key) { gfunc_list_cursor_key(cursor, page, key, linear); }
    // Edits the cursor's row; -1 after QUIT, 1 when a text was stored, else 0.
    int edit(KeyCode key, int is_char) {
        if (linear) {
            // The linear editor answers 0 for a stored text, which becomes 1 here; -1 stays QUIT
            // and other answers become 0.
            const int r = gfunc_edit_linear_next(profile, key, is_char, page, cursor);
            return r == -1 ? -1 : r == 0 ? 1 : 0;
        }
        // With math input, rows of another type than Y= ignore the key.
        if (gfunc_effective_type(cursor.function) != GFUNC_TYPE_Y) return 0;
        const int r = gfunc_edit_math(profile, key, is_char, cursor);
        if (r == KEY_CTRL_QUIT) return -1;
        if (r == GFUNC_EDIT_STORED_DOWN) {
            // The text was stored by moving down, so the cursor still has to take that step to the
            // next row.
            gfunc_list_scroll_key(cursor, GFUNC_EDIT_STORED_DOWN, 1);
            return 1;
        }
        return 0;
    }
};

}  // namespace

const FkeyMenu& gfunc_stat_overlay_root(const GraphProfile& profile) {
    return profile.data_logger ? kLoggerRoot : kRoot;
}

// Sets up the menus and the cursor, then loops: draw, wait for a key, and either edit, set a style
// or run a command. Each way out of the loop sets result and then passes through fkey_close_level.
int32_t gfunc_stat_overlay_list(const GraphProfile& profile, int& changed) {
    changed = 0;
    // Built before the mask, families and menus are changed, so that the caller's come back when
    // the function returns.
    const FkeyScreenKeep screen_keep;
    key_mask = 0;
    // The range covers menus 0 and 1, the two registered below; registering another one means
    // widening it.
    const FkeyMenusKept menus_kept(0, 1);
    fkey_register_menu(0, &gfunc_stat_overlay_root(profile));
    fkey_register_menu(1, &kStyleMenu);
    (void)fkey_set_optn_menus(16);
    (void)fkey_set_vars_menus(2);
    fkey_set_shift_menus(2);
    (void)fkey_set_prgm_menus(0);
    (void)fkey_set_alpha_menu(0);
    // The functions drawn over the statistical graphs are functions of X.
    system_state.func_type = 0;
    Overlay o{profile};
    // The argument follows the input mode: 0 for linear, 1 for math.
    gfunc_convert_all(o.linear ? 0 : 1);
    gfunc_cursor_init(o.cursor);
    gfunc_cursor_from_type(o.cursor);
    // Taken from the cursor, so the cursor has to be placed first.
    o.page = {o.cursor.function, 1};
    if (o.linear) gfunc_list_move_cursor(o.cursor, o.page, 0, 1);
    fkey_open_level(0);
    int32_t result = -2;
    for (bool done = false; !done;) {
        o.draw();
        KeyCode k = 0;
        const int kind = key_wait(&k);
        const auto key = static_cast<int32_t>(k);
        // The function under the cursor before the key acts. A deletion may move the cursor, but n
        // keeps the old number until the next pass.
        const int n = o.cursor.function;
        // Characters start an edit, and so do these control keys. They are taken here, before the
        // style and command codes are looked at.
        if (kind == 1 || key == KEY_CTRL_XTT || key == KEY_CTRL_LEFT || key == KEY_CTRL_RIGHT ||
            key == KEY_CTRL_PASTE || key == KEY_CTRL_MIXED_FRACTION) {
            int is_char = kind;
            if (kind == 0 && key == KEY_CTRL_XTT) {
                k = static_cast<KeyCode>(key_xthetat_char());
                is_char = 1;
            } else if (kind == 0 && key == KEY_CTRL_MIXED_FRACTION) {
                k = TOKEN_FRACTION;
                is_char = 1;
            }
            const int r = o.edit(k, is_char);
            if (r == -1) {
                result = -1;
                // This leaves the loop itself; inside the switch below a break leaves only the
                // switch, so the cases there set done.
                break;
            }
            if (r == 1) changed = 1;
            continue;
        }
        bool styled = false;
        for (const StyleCode& s : kStyles) {
            if (key != s.code) continue;
            styled = true;
            // An empty row gets no style, and changed is set only when the write answers 0.
            if (gfunc_has_text(n) != 0 && gfunc_style_write(n, s.style, 1) == 0) changed = 1;
            fkey_back_to_level_root();
        }
        // The key is used up even when no style was written.
        if (styled) continue;
        switch (key) {
            case CODE_SELECT:
                if (gfunc_has_text(n) != 0 && gfunc_type_read(n) == GFUNC_TYPE_Y) {
                    // A toggle: a clear mark gives on = 1, a set one gives 0.
                    const int on = gfunc_flag_test(n, GFUNC_SELECT_STAT) == 0 ? 1 : 0;
                    if (gfunc_flag_set_keep(n, on, GFUNC_SELECT_STAT) == 0) changed = 1;
                }
                break;
            case CODE_DELETE:
            case KEY_CTRL_DEL:
                if (gfunc_has_text(n) != 0 && gfunc_delete_confirm(n) == 0) {
                    // The cursor's function is gone, so the cursor is placed anew before the next
                    // draw.
                    gfunc_cursor_from_type(o.cursor);
                    changed = 1;
                }
                break;
            case CODE_DRAW:
            case KEY_CTRL_EXE:
                // DRAW and EXE answer 0 even when nothing changed or is marked; only EXIT checks.
                result = 0;
                done = true;
                break;
            case KEY_CTRL_EXIT:
                // Marking a function and then EXIT gives 0. EXIT without a change gives -2 even if
                // one was marked before, and so does unmarking the last one, though changed is
                // then 1.
                result = changed != 0 && any_selected() ? 0 : -2;
                done = true;
                break;
            case KEY_CTRL_QUIT:
                result = -1;
                done = true;
                break;
            case KEY_CTRL_UP:
            case KEY_CTRL_DOWN:
            case KEY_SCROLL:
            case KEY_CTRL_SHIFT_UP:
            case KEY_CTRL_SHIFT_DOWN:
                o.move(key);
                break;
            case KEY_CTRL_VWINDOW:
                // Only an answer of 0 ends the list with -11; after others it is shown again.
                if (vwin_screen(VWIN_SCREEN_NORMAL) == 0) {
                    result = -11;
                    done = true;
                }
                break;
            case KEY_CTRL_FORMAT:
                // The function's colour (the data logger's lists keep theirs).
                if (!profile.data_logger && gfunc_has_text(n) != 0 &&
                    graph_item_colour_edit(profile, n) == 0) {
                    changed = 1;
                }
                break;
            case KEY_CTRL_CLIP:
                gfunc_cursor_edit_layout(o.cursor);
                (void)status_set_shift_state(KEY_STATE_CLIP);
                fkey_open_clip_menu();
                break;
            case KEY_CTRL_COPY:
            case KEY_CTRL_CUT:
                // The copy runs first for both keys, and CUT deletes only when it answers nonzero,
                // so a text that was not copied stays.
                if (gfunc_cursor_copy(o.cursor) != 0 && key == KEY_CTRL_CUT &&
                    gfunc_has_text(n) != 0) {
                    (void)gfunc_delete_cursor(profile, o.cursor);
                    gfunc_cursor_from_type(o.cursor);
                    changed = 1;
                }
                (void)status_set_shift_state(KEY_STATE_NONE);
                fkey_back_to_level_root();
                break;
            case KEY_CMD_FMEM_LIST:
                // Linear input: the function memories' "fn" starts an edit of a Y= function.
                if (!o.linear || popup_fmem_list_choose() != FMEM_LIST_INSERT ||
                    gfunc_effective_type(n) != GFUNC_TYPE_Y) {
                    break;
                }
                // The token takes the same path as a typed character, so its result is read as
                // after any edit: -1 ends the list, 1 marks a change.
                if (const int r = o.edit(TOKEN_FMEM, 1); r == -1) {
                    result = -1;
                    done = true;
                } else if (r == 1) {
                    changed = 1;
                }
                break;
            case KEY_CTRL_SETUP: {
                // SETUP belongs to the list editor's and the Spreadsheet's graphs.
                if (!setup_offered(profile)) break;
                int setup_changed = 0;
                (void)setup_app_screen(running_app_folder, &setup_changed);
                if (setup_changed != 0) {
                    result = -11;
                    done = true;
                }
                break;
            }
            default:
                break;
        }
    }
    // Pairs with fkey_open_level above. A return from inside the loop would skip it and leave the
    // level open.
    fkey_close_level();
    return result;
}
