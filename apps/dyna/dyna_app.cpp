// The Vave Durar entry and its function-list screens (see dyna_app.h).
#include "apps/dyna/dyna_app.h"

#include <cstring>

#include "apps/dyna/dyna_profile.h"
#include "apps/dyna/dyna_run.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "base/system_state.h"
#include "engines/flist/gfunc_edit.h"
#include "engines/flist/gfunc_list.h"
#include "engines/flist/gfunc_list_draw.h"
#include "engines/graph/screen/dyna_builtin.h"
#include "engines/graph/screen/dyna_frames.h"
#include "engines/graph/screen/graph_colour_edit.h"
#include "engines/graph/screen/graph_screen.h"
#include "eval/natural_convert.h"
#include "number/number_forms.h"
#include "storage/app_folders.h"
#include "storage/clip.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_work.h"
#include "storage/mcs_items.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/fmem_popup.h"
#include "sysui/key_wait.h"
#include "sysui/setup_screen.h"
#include "sysui/status_bar.h"
#include "sysui/vwin_screen.h"

namespace {

// Commands of the list's menus.
enum ListCommand : int32_t {
    // Menu commands and control keys reach DynaList::command() as one KeyCode and are told apart
    // by value alone, so a new command must not equal a KEY_CTRL_ code tested there.
    CMD_SELECT = 1,
    CMD_DELETE = 2,
    CMD_VAR = 3,
    CMD_BUILT_IN = 4,
    CMD_RECALL = 5,
    // The TYPE range must stay contiguous: command() subtracts CMD_TYPE_Y to get the default type,
    // so 7 (r=) becomes type 1.
    CMD_TYPE_Y = 6,  // 6..8: default types Y=, r=, Param
    CMD_TYPE_PARAM = 8,
    CMD_CONVERT_FIRST = 9,  // 9..13: ▶Y=, ▶Y>, ▶Y<, ▶Y≥, ▶Y≤
    CMD_CONVERT_LAST = 13,
};

// Label codes.
constexpr int16_t kLabelSelect = 55;
constexpr int16_t kLabelDelete = 56;
constexpr int16_t kLabelType = 57;
constexpr int16_t kLabelVar = 341;
constexpr int16_t kLabelBuiltIn = 1287;
constexpr int16_t kLabelRecall = 70;
constexpr int16_t kLabelTypeY = 61;
constexpr int16_t kLabelTypeR = 62;
constexpr int16_t kLabelTypeParam = 63;
constexpr int16_t kLabelConvert = 106;
constexpr int16_t kLabelToY = 1289;  // 1289..1293: ▶Y=, ▶Y>, ▶Y<, ▶Y≥, ▶Y≤

constexpr KeyMask kListMask = 0x44;  // PRGM and the ALPHA menu keys off
constexpr KeyCode kTokenFraction = 0x7F5F;
constexpr KeyCode kTokenFmem = 0xF91B;  // "fn"

// Indexed by the command minus CMD_CONVERT_FIRST, so the order must match the commands and the
// menu labels. Entry 0 must stay the plain Y= type, because convert() treats every other index as
// an inequality.
constexpr uint16_t kConvertTypes[5] = {GFUNC_TYPE_Y, GFUNC_TYPE_Y_GT, GFUNC_TYPE_Y_LT,
                                       GFUNC_TYPE_Y_GE, GFUNC_TYPE_Y_LE};
constexpr uint8_t kStyleNormal = 2;
constexpr uint8_t kStyleBroken = 5;
// The highest func_type this list accepts, not a count: 0, 1 and 2 pass, and list_screen() puts
// anything above back to 0.
constexpr uint8_t kTypesOffered = 2;  // Y=, r= and Param

// Menu families of the list screens.
constexpr int32_t kOptnNatural = 16;
constexpr int32_t kOptnLinear = 2;
constexpr int32_t kVarsList = 2;
constexpr int32_t kShiftList = 2;
constexpr int32_t kClipNatural = 2;

// The index is the menu id: entry 0 is the base menu, and an open-menu item carries the id of the
// menu it leads to, 1 for TYPE and from there 2 for CONVERT.
FkeyMenu g_menus[3];

void register_menus() {
    using I = FkeyMenuItem;
    constexpr int16_t C = FKEY_KIND_CONTROL, O = FKEY_KIND_OPEN_MENU;
    g_menus[0] = {{I{kLabelSelect, C, CMD_SELECT}, I{kLabelDelete, C, CMD_DELETE},
                   I{kLabelType, O, 1}, I{kLabelVar, C, CMD_VAR}, I{kLabelBuiltIn, C, CMD_BUILT_IN},
                   I{kLabelRecall, C, CMD_RECALL}}};
    g_menus[1] = {{I{kLabelTypeY, C, CMD_TYPE_Y}, I{kLabelTypeR, C, CMD_TYPE_Y + 1},
                   I{kLabelTypeParam, C, CMD_TYPE_PARAM}, I{kLabelConvert, O, 2},
                   I{FKEY_LABEL_EMPTY, C, 0}, I{FKEY_LABEL_EMPTY, C, 0}}};
    // Label and command advance together. The third key has label 1291 and command 11, which
    // convert() receives as index 2, the Y< type.
    g_menus[2] = {{I{kLabelToY, C, CMD_CONVERT_FIRST}, I{kLabelToY + 1, C, CMD_CONVERT_FIRST + 1},
                   I{kLabelToY + 2, C, CMD_CONVERT_FIRST + 2},
                   I{kLabelToY + 3, C, CMD_CONVERT_FIRST + 3},
                   I{kLabelToY + 4, C, CMD_CONVERT_FIRST + 4}, I{FKEY_LABEL_EMPTY, C, 0}}};
    for (int id = 0; id < 3; ++id) fkey_register_menu(id, &g_menus[id]);
}

// From this function on, the TYPE commands show the list's last page.
constexpr int kBottomPageFrom = 16;

bool input_mode_linear() {
    return system_state.linear_input == 1;
}

// Y=, parametric and r= functions take part in the animation; the inequalities do not.
bool animated_type(uint16_t type) {
    return type == GFUNC_TYPE_Y || type == GFUNC_TYPE_PARAM || type == GFUNC_TYPE_R;
}

// State of one run of a list screen, created anew by list_screen(). The handlers share the cursor,
// the linear page and the readiness of the animation frames, and each one that changes something
// the frames were drawn from calls invalidate().
struct DynaList {
    GfuncListCursor cursor{};
    GfuncLinearPage page{1, 1};
    bool linear = false;
    // Handed by address to dyna_run() and dyna_builtin_select(), so its value can change during
    // those calls as well as in invalidate().
    int frames_ready = 0;

    // The flag and the global frame pointer are cleared together, so neither can announce frames
    // that the other no longer has. The pointer is only set to null; nothing is released here.
    void invalidate() {
        frames_ready = 0;
        dyna_frame_store = nullptr;
    }

    void draw() { gfunc_list_show(kDynaAppProfile, cursor, page, linear); }

    // Places the cursor afresh for the type of its function. In linear input the page then starts
    // at that function, so with the cursor on function 7 it becomes {7, 1}, and the move by 0
    // steps settles the cursor on the new page.
    void relayout() {
        gfunc_cursor_from_type(cursor);
        if (linear) {
            page = {cursor.function, 1};
            gfunc_list_move_cursor(cursor, page, 0, 1);
        }
    }

    // After a TYPE command: from function 16 on the page ends with function 20, else it starts
    // at the cursor.
    void type_relayout() {
        if (!linear || cursor.function < kBottomPageFrom) {
            relayout();
            return;
        }
        gfunc_cursor_from_type(cursor);
        const int part = gfunc_list_bottom_page(page);
        // Only the last function can have its first part cut off by a page that ends with it, so a
        // parametric function 20 takes over the part that the page calculation returned.
        if (cursor.function == GFUNC_COUNT && cursor.parametric != 0) cursor.first_part = part;
        gfunc_list_move_cursor(cursor, page, 0, 1);
    }

    // The gentler form of relayout(): the cursor is rebuilt only if its function turned parametric
    // or stopped being so, and the linear page is not restarted at the cursor. Used after edits
    // and built-in choices, where the view should not jump.
    void relayout_keep() {
        const int param = gfunc_effective_type(cursor.function) == GFUNC_TYPE_PARAM ? 1 : 0;
        if (param != cursor.parametric) gfunc_cursor_from_type(cursor);
        if (linear) gfunc_list_move_cursor(cursor, page, 0, 1);
    }

    // QUIT: the root menu, the first function.
    void home() {
        fkey_reset_level_to_base();
        gfunc_cursor_init(cursor);
        relayout();
    }

    // Edits the cursor's row; true when the text was stored.
    bool edit(KeyCode key, int is_char) {
        // Inequality rows are shown but cannot be edited from this list, as they take no part in
        // the animation.
        if (!animated_type(gfunc_effective_type(cursor.function))) return false;
        if (linear) {
            // Result 0 means stored and makes the frames stale, -1 means QUIT, and other results
            // leave both the frames and the cursor's place alone.
            const int r = gfunc_edit_linear_next(kDynaAppProfile, key, is_char, page, cursor);
            if (r == 0) invalidate();
            if (r == -1) home();
            return r == 0;
        }
        const int r = gfunc_edit_math(kDynaAppProfile, key, is_char, cursor);
        // In natural display every ending except EXIT and QUIT counts as a possible change and
        // drops the frames. GFUNC_EDIT_STORED_DOWN also moves the cursor one step down, as the key
        // that ended the edit asks.
        if (r != KEY_CTRL_EXIT && r != KEY_CTRL_QUIT) invalidate();
        if (r == GFUNC_EDIT_STORED_DOWN) {
            gfunc_list_scroll_key(cursor, GFUNC_EDIT_STORED_DOWN, 1);
            return true;
        }
        if (r == KEY_CTRL_QUIT) home();
        return false;
    }

    // Toggles the animation mark of the cursor's function. Inequalities and functions whose
    // expression length is 1 or less are passed over, and the frames then stay valid.
    void select() {
        const int n = cursor.function;
        if (!animated_type(gfunc_effective_type(n))) return;
        if (gfunc_expr_length(n) <= 1) return;
        (void)gfunc_flag_set(n, gfunc_flag_test(n, GFUNC_SELECT_DYNA) == 0 ? 1 : 0,
                             GFUNC_SELECT_DYNA);
        invalidate();
    }

    void remove() {
        const int n = cursor.function;
        // Read before the deletion, since a deleted function can have another effective type
        // afterwards. Only then can its row layout differ and need the relayout below.
        const uint16_t before = gfunc_effective_type(n);
        if (gfunc_delete_confirm(n) != 0) return;
        invalidate();
        if (gfunc_effective_type(n) != before) {
            gfunc_list_relayout_function(cursor, page, n, linear ? 1 : 0);
        }
        // Functions count from 1 and the default colours from 0, hence n - 1. The comparison saves
        // a write, and a possible memory error, when the colour is already the default.
        if (graph_func_colour(n) != graph_gcolor_defaults[n - 1] &&
            graph_func_colour_write(n, graph_gcolor_defaults[n - 1]) != 0) {
            (void)err_raise(CALC_ERR_MEMORY);
        }
    }

    // Puts a built-in expression into the cursor's function, replacing its text, making it a Y=
    // function and marking it for the animation. A selection result of -1 goes home; any other
    // nonzero result leaves the function as it was.
    void builtin() {
        int index = 0;
        const int r = dyna_builtin_select(&frames_ready, &index);
        if (r == -1) {
            home();
            return;
        }
        if (r != 0) return;
        invalidate();
        const int n = cursor.function;
        // Zero-filled and copied with one byte less than its size, so the text ends in 0 even if
        // it had to be cut.
        uint8_t text[GFUNC_TEXT_MAX] = {};
        std::strncpy(reinterpret_cast<char*>(text),
                     reinterpret_cast<const char*>(dyna_builtin_expr(index)), sizeof text - 1);
        // The text is stored as it comes for linear input; natural display needs it converted in
        // place first, with the kind of the function's variable as flags.
        if (!linear) {
            const auto flags = static_cast<uint32_t>(gfunc_variable_kind(gfunc_variable_char(n)));
            (void)eval_expr_to_natural(text, 0, flags);
        }
        // Stops at the first write that fails, so one error box covers all three; writes already
        // made are not taken back.
        if (gfunc_expr_write(text, n) != 0 || gfunc_type_write(n, GFUNC_TYPE_Y) != 0 ||
            gfunc_flag_set(n, 1, GFUNC_SELECT_DYNA) != 0) {
            (void)err_raise(CALC_ERR_MEMORY);
        }
        relayout_keep();
    }

    void convert(int index) {
        const bool inequality = index != 0;
        // Checked before invalidate(), so a refused conversion costs no frames. Y= itself is
        // allowed in exam mode.
        if (inequality && gfunc_exam_refuses_inequalities() != 0) {
            (void)err_raise(CALC_ERR_EXAM_MODE);
            return;
        }
        invalidate();
        const uint16_t type = kConvertTypes[index];
        // The line style is rewritten only on a nonzero result. Strict inequalities get the broken
        // style and the rest the normal one: index 2 (Y<) writes 5, index 3 (Y≥) writes 2.
        if (gfunc_change_type(kDynaAppProfile, cursor.function, type) != 0) {
            const bool strict = type == GFUNC_TYPE_Y_GT || type == GFUNC_TYPE_Y_LT;
            (void)gfunc_style_write(cursor.function, strict ? kStyleBroken : kStyleNormal, 1);
        }
        fkey_back_to_level_root();
    }

    // COPY (and CUT) of the cursor row's expression to the clipboard; CUT then deletes the row.
    void clip(bool cut) {
        uint8_t text[GFUNC_TEXT_MAX] = {};
        if (gfunc_cursor_text(cursor, text) != 0) {
            const auto length = static_cast<uint32_t>(std::strlen(reinterpret_cast<char*>(text)));
            // The length is passed with the closing 0 included. CUT deletes the row only after the
            // clipboard has accepted the text, so a failed store loses nothing.
            if (item_clip_store(text, length + 1, CLIP_FORM_NATURAL) == MCS_OK && cut) {
                invalidate();
                (void)gfunc_delete_cursor(kDynaAppProfile, cursor);
                relayout();
            }
        }
        (void)status_set_shift_state(KEY_STATE_NONE);
        fkey_back_to_level_root();
    }

    // The function-memory list of linear input: its third key types "fn" into a new edit.
    void fmem_list() {
        if (popup_fmem_list_choose() != FMEM_LIST_INSERT) return;
        (void)edit(kTokenFmem, 1);
    }

    // A run of the animation (mode 0 VAR, 1 RECALL); 1 when the screen must end.
    int run(int mode) {
        fkey_back_to_level_root();
        // RECALL replaces the functions and settings the frames were made from, so they go before
        // the run. VAR keeps them, and dyna_run() can use those still ready.
        if (mode == 1) invalidate();
        const int r = dyna_run(mode, &frames_ready);
        if (r == DYNA_RUN_MODE_CHANGED) return 1;
        if (r == -1) {
            home();
        } else if (mode == 1) {
            relayout();
        }
        // The mode is compared again because it may have changed during the run; a 1 makes the
        // entry loop open the other screen.
        return input_mode_linear() != linear ? 1 : 0;
    }

    // One command or key; 1 when the screen must end (the input mode changed).
    int command(KeyCode k) {
        if (k == CMD_SELECT) {
            select();
        } else if (k == CMD_DELETE || k == KEY_CTRL_DEL) {
            remove();
        } else if (k == CMD_VAR || k == KEY_CTRL_EXE) {
            return run(0);
        } else if (k == CMD_BUILT_IN) {
            builtin();
        } else if (k == CMD_RECALL) {
            return run(1);
        } else if (k >= CMD_TYPE_Y && k <= CMD_TYPE_PARAM) {
            invalidate();
            gfunc_set_default_type(k - CMD_TYPE_Y);
            type_relayout();
            fkey_back_to_level_root();
        } else if (k >= CMD_CONVERT_FIRST && k <= CMD_CONVERT_LAST) {
            convert(k - CMD_CONVERT_FIRST);
        } else if (k == KEY_CTRL_FORMAT) {
            // Colour editing is offered only for a function with text, and the frames are dropped
            // only when the editor reports 0.
            if (gfunc_has_text(cursor.function) != 0 &&
                graph_item_colour_edit(kDynaAppProfile, cursor.function) == 0) {
                invalidate();
            }
        } else if (k == KEY_CTRL_VWINDOW) {
            if (vwin_screen(VWIN_SCREEN_NORMAL) == 0) invalidate();
        } else if (k == KEY_CTRL_SETUP) {
            int changed = 0;
            (void)setup_app_screen(FOLDER_DYNA, &changed);
            // Leaving SETUP without a change keeps the frames. A changed input mode ends this
            // screen at once, since its menus and layout belong to the old mode.
            if (changed != 0) {
                invalidate();
                if (input_mode_linear() != linear) return 1;
            }
        } else if (k == KEY_CTRL_UP || k == KEY_CTRL_DOWN ||
                   (!linear && (k == KEY_CTRL_SHIFT_UP || k == KEY_CTRL_SHIFT_DOWN))) {
            gfunc_list_cursor_key(cursor, page, static_cast<int>(k), linear);
        } else if (!linear && k == KEY_CTRL_CLIP) {
            // The cursor's edit layout is prepared before the clip state and menu appear; the COPY
            // or CUT that follows arrives as a separate key and is handled by clip().
            gfunc_cursor_edit_layout(cursor);
            (void)status_set_shift_state(KEY_STATE_CLIP);
            fkey_open_clip_menu();
        } else if (!linear && (k == KEY_CTRL_COPY || k == KEY_CTRL_CUT)) {
            clip(k == KEY_CTRL_CUT);
        } else if (linear && k == KEY_CMD_FMEM_LIST) {
            fmem_list();
        } else if (k == KEY_CTRL_QUIT) {
            home();
        }
        return 0;
    }
};

constexpr uint32_t kListIndicators = 0x37;
constexpr int kStatusWordSet = 3;  // status_flags_op: the word := value, the colours kept

// Runs one list screen until the input mode stops matching it. Menus are registered first, then
// the stack is cleared and menu 0 pushed as its base, which fkey_reset_level_to_base() in home()
// relies on; the pop at the end balances that push.
int list_screen(bool linear) {
    DynaList s;
    s.linear = linear;
    const FkeyScreenKeep screen_keep;
    key_mask = kListMask;
    register_menus();
    fkey_clear_menu_stack();
    fkey_push_base_menu(0);
    fkey_build_family(FKEY_FAMILY_OPTN, linear ? kOptnLinear : kOptnNatural);
    fkey_build_family(FKEY_FAMILY_VARS, kVarsList);
    fkey_build_family(FKEY_FAMILY_SHIFT, kShiftList);
    fkey_build_family(FKEY_FAMILY_PRGM, 0);
    fkey_build_family(FKEY_FAMILY_ALPHA, 0);
    if (!linear) fkey_build_family(FKEY_FAMILY_CLIP, kClipNatural);
    gfunc_cursor_init(s.cursor);
    if (system_state.func_type > kTypesOffered) {
        // A type the Graph application left that Vave Durar does not offer.
        system_state.func_type = 0;
        graph_table_delete();
        graph_work_reset();
        graph_work_reset();
    }
    s.relayout();
    int result = 0;
    for (;;) {
        s.draw();
        // The list's indicators: the logo, the SHIFT state, the angle unit, the complex mode and
        // the display format.
        (void)status_flags_op(kListIndicators, nullptr, nullptr, kStatusWordSet);
        KeyCode k = 0;
        const int kind = key_wait(&k);
        // These keys open an edit of the cursor's row instead of going to command(): characters,
        // the variable key and RIGHT in both modes, and LEFT, PASTE and the mixed fraction in
        // natural display only.
        if (kind == 1 || k == KEY_CTRL_XTT || k == KEY_CTRL_RIGHT ||
            (!linear &&
             (k == KEY_CTRL_LEFT || k == KEY_CTRL_PASTE || k == KEY_CTRL_MIXED_FRACTION))) {
            int is_char = kind;
            // The variable key becomes the variable of the cursor's own function and is then
            // passed on as a typed character. The arrows and PASTE stay control keys, with is_char
            // 0.
            if (kind == 0 && k == KEY_CTRL_XTT) {
                k = static_cast<KeyCode>(gfunc_variable_char(s.cursor.function));
                is_char = 1;
            } else if (kind == 0 && k == KEY_CTRL_MIXED_FRACTION) {
                k = kTokenFraction;
                is_char = 1;
            }
            (void)s.edit(k, is_char);
            // An edit can change the function's type or the input mode, so the layout is refreshed
            // and the mode checked before the next draw.
            s.relayout_keep();
            if (input_mode_linear() != linear) {
                result = 1;
                break;
            }
            continue;
        }
        if (s.command(k) != 0) {
            result = 1;
            break;
        }
    }
    fkey_pop_base_menu();
    return result;
}

}  // namespace

int dyna_list_screen_math() {
    return list_screen(false);
}

int dyna_list_screen_linear() {
    return list_screen(true);
}

void dyna_app_entry(int /*mode*/, uint16_t /*sub_index*/) {
    graph_work_areas_take();
    disp_fill_content(COLOR_WHITE);
    // The status bar in its standard colours at the next key wait.
    status_display_mode = STATUS_DISPLAY_MODE_PENDING;
    dyna_frame_store = nullptr;
    // Each pass reads the input mode again and converts all functions to that mode's form, 0 for
    // linear and 1 for natural, before the screen shows them. A list screen returning after a mode
    // change therefore leads straight into the other one.
    for (;;) {
        if (input_mode_linear()) {
            gfunc_convert_all(0);
            (void)dyna_list_screen_linear();
        } else {
            gfunc_convert_all(1);
            (void)dyna_list_screen_math();
        }
    }
}
