// The statistics list editor's key loop and menus (see stat_list_editor.h).
#include "engines/statlist/stat_list_editor.h"

#include "base/key_codes.h"
#include "base/system_state.h"
#include "engines/statlist/stat_csv.h"
#include "engines/statlist/stat_editor.h"
#include "engines/statlist/stat_list_colour.h"
#include "engines/statlist/stat_list_ops.h"
#include "eval/format_reformat.h"
#include "number/number_forms.h"
#include "storage/app_folders.h"
#include "storage/list_items.h"
#include "storage/stat_temps.h"
#include "sysui/error_box.h"
#include "sysui/filesel/mated_csv.h"
#include "sysui/fkey_menu.h"
#include "sysui/fmem_popup.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/menu_families.h"
#include "sysui/pick_pad.h"
#include "sysui/setup_screen.h"
#include "sysui/status_bar.h"
#include "sysui/vwin_screen.h"

namespace {

// Status-bar indicators of the STAT application and of the editor hosted elsewhere.
constexpr uint32_t kIndicators = 123;
constexpr uint32_t kIndicatorsHosted = 3;
// The key loop picks one of the two shift families on each frame, the second while a graph can be
// shown again.
constexpr int16_t kShiftFamily = 2;
constexpr int16_t kShiftFamilyGraph = 6;
// The ids 0 to 31 are kept during a run, which covers the 30 that menus_register overwrites.
constexpr int32_t kMenusSaved = 32;
// Must equal the number of StatMenu ids: M_DIST_HYPER, the last one, is 29.
constexpr int32_t kMenuCount = 30;

// Control codes the editor acts on beside the named ones.
constexpr int kFmemTypeToken = -5;
// Handed to stat_cell_input as the starting character when the function memory popup answers
// kFmemTypeToken.
constexpr KeyCode kTokenFunctionMemory = 0xF91B;

// Menu commands (F-key values) beside the graph and calculation ones (stat_list_editor.h).
enum StatCommand : int32_t {
    CMD_DELETE = 1,
    CMD_DELETE_ALL = 2,
    CMD_INSERT = 3,
    // The four CSV commands must stay consecutive, 26 to 29, because command() tests them as one
    // range.
    CMD_CSV_SAVE = STAT_CMD_CSV_SAVE,
    CMD_CSV_SET = STAT_CMD_CSV_SET,
    CMD_CSV_LOAD_LIST = STAT_CMD_CSV_LOAD_LIST,
    CMD_CSV_LOAD_FILE = STAT_CMD_CSV_LOAD_FILE,
    CMD_EDIT = 30,
    CMD_TOP = 34,
    CMD_BOTTOM = 35,
    CMD_EXAM_REFUSED = 36,
    // These are character codes: '2' is 50 and 'b' is 98, the lowest and highest used in the test,
    // interval and distribution menus.
    CMD_TESTS = 50,  // 50..98: tests, intervals and distributions
    CMD_TESTS_LAST = 98,
};

// Label codes (sysui/label_captions.cpp).
enum StatLabel : int16_t {
    // The order of these entries has no effect. A label chooses the caption, while the command or
    // menu stands in another field of the item, so one label can serve several keys, as LBL_SET
    // does.
    LBL_GRAPH = 1,
    LBL_CALC = 2,
    LBL_TEST = 3,
    LBL_INTR = 4,
    LBL_DIST = 5,
    LBL_PAGE = 6,
    LBL_GRAPH1 = 12,
    LBL_GRAPH2 = 13,
    LBL_DELETE = 9,
    LBL_GRAPH3 = 14,
    LBL_INSERT = 11,
    LBL_ONE_VAR = 20,
    LBL_TWO_VAR = 21,
    LBL_REG = 22,
    LBL_SELECT = 15,
    LBL_SET = 16,
    LBL_SORT_ASC = 7,
    LBL_SORT_DES = 8,
    LBL_SAVE_AS = 102,
    LBL_MED = 32,
    LBL_X2 = 33,
    LBL_X3 = 34,
    LBL_X4 = 35,
    LBL_LOG = 36,
    LBL_SIN = 39,
    LBL_LOGISTIC = 40,
    LBL_AX_B = 1072,
    LBL_A_BX = 1073,
    LBL_AE_BX = 1074,
    LBL_AB_X = 1075,
    LBL_POWER = 38,
    LBL_LIST = 178,
    LBL_DEL_ALL = 260,
    LBL_EDIT = 289,
    LBL_TOP = 393,
    LBL_BOTTOM = 394,
    LBL_X = 580,
    LBL_FILE = 947,
    LBL_LOAD = 951,
    LBL_EXP = 1064,
    LBL_CSV = 1125,
    LBL_TOOL = 1286,
    LBL_ANOVA = 484,
    LBL_Z = 819,
    LBL_T = 820,
    LBL_CHI = 821,
    LBL_NORM = 824,
    LBL_F = 826,
    LBL_BINOMIAL = 827,
    LBL_POISSON = 828,
    LBL_GEO = 829,
    LBL_1_SAMPLE = 835,
    LBL_2_SAMPLE = 836,
    LBL_1_PROP = 837,
    LBL_2_PROP = 838,
    LBL_GOF = 840,
    LBL_2WAY = 841,
    LBL_NPD = 842,
    LBL_NCD = 843,
    LBL_INVN = 844,
    LBL_TPD = 845,
    LBL_TCD = 846,
    LBL_INVT = 847,
    LBL_CPD = 848,
    LBL_CCD = 849,
    LBL_INVC = 854,
    LBL_FPD = 855,
    LBL_FCD = 856,
    LBL_INVF = 858,
    LBL_BPD = 859,
    LBL_BCD = 860,
    LBL_INVB = 876,
    LBL_PPD = 877,
    LBL_PCD = 878,
    LBL_INVP = 879,
    LBL_GPD = 880,
    LBL_GCD = 882,
    LBL_INVG = 885,
    LBL_HYPRGEO = 886,
    LBL_HPD = 887,
    LBL_HCD = 888,
    LBL_INVH = 889,
};

// Menu ids.
enum StatMenu : int32_t {
    // An id is also the index into kMenus, so both must be changed together.
    M_PAGE1 = 0,
    M_PAGE2 = 1,
    M_PAGE3 = 2,
    M_GRAPH = 3,
    M_CALC = 4,
    M_REG1 = 5,
    M_REG2 = 6,
    M_LINEAR = 7,
    M_EXP = 8,
    M_TOOL = 9,
    M_CSV = 10,
    M_LOAD = 11,
    M_PAGE2_ONLY = 12,  // page 2 without its page key (modes 2 and 10)
    M_TEST = 13,
    // From here the ids count on by themselves up to 29; an entry put in between shifts those
    // after it, and their menus in kMenus must shift too.
    M_TEST_Z,
    M_TEST_T,
    M_TEST_CHI,
    M_INTR,
    M_INTR_Z,
    M_INTR_T,
    M_DIST1,
    M_DIST2,
    M_DIST_NORM,
    M_DIST_T,
    M_DIST_CHI,
    M_DIST_F,
    M_DIST_BINOMIAL,
    M_DIST_POISSON,
    M_DIST_GEO,
    M_DIST_HYPER,
};

// The third field depends on the kind: a menu id for opening and paging, a command code for a
// control key.
constexpr FkeyMenuItem open(int16_t label, int32_t menu) {
    return {label, FKEY_KIND_OPEN_MENU, menu};
}
constexpr FkeyMenuItem page(int32_t menu) {
    return {LBL_PAGE, FKEY_KIND_NEXT_PAGE, menu};
}
constexpr FkeyMenuItem cmd(int16_t label, int32_t command) {
    return {label, FKEY_KIND_CONTROL, command};
}
// Command 0 lies below the codes that control() passes on, so an empty key does nothing even if
// its code arrives.
constexpr FkeyMenuItem none() {
    return {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0};
}

// The position of each menu is its StatMenu id. The regression keys carry plain numbers from 14 to
// 25 that do not follow the menu order: LBL_AX_B is 14 but its neighbour LBL_A_BX is 24, and
// LBL_AE_BX is 20 but LBL_AB_X is 25.
constexpr FkeyMenu kMenus[kMenuCount] = {
    {{open(LBL_GRAPH, M_GRAPH), open(LBL_CALC, M_CALC), open(LBL_TEST, M_TEST),
      open(LBL_INTR, M_INTR), open(LBL_DIST, M_DIST1), page(M_PAGE2)}},
    {{open(LBL_TOOL, M_TOOL), cmd(LBL_EDIT, CMD_EDIT), cmd(LBL_DELETE, CMD_DELETE),
      cmd(LBL_DEL_ALL, CMD_DELETE_ALL), cmd(LBL_INSERT, CMD_INSERT), page(M_PAGE3)}},
    {{open(LBL_CSV, M_CSV), none(), none(), none(), none(), page(M_PAGE1)}},
    {{cmd(LBL_GRAPH1, STAT_CMD_GRAPH1), cmd(LBL_GRAPH2, STAT_CMD_GRAPH2),
      cmd(LBL_GRAPH3, STAT_CMD_GRAPH3), cmd(LBL_SELECT, STAT_CMD_GRAPH_SELECT), none(),
      cmd(LBL_SET, STAT_CMD_GRAPH_SET)}},
    {{cmd(LBL_ONE_VAR, STAT_CMD_ONE_VARIABLE), cmd(LBL_TWO_VAR, STAT_CMD_TWO_VARIABLE),
      open(LBL_REG, M_REG1), none(), none(), cmd(LBL_SET, STAT_CMD_CALC_SET)}},
    {{open(LBL_X, M_LINEAR), cmd(LBL_MED, 15), cmd(LBL_X2, 16), cmd(LBL_X3, 17), cmd(LBL_X4, 18),
      page(M_REG2)}},
    {{cmd(LBL_LOG, 19), open(LBL_EXP, M_EXP), cmd(LBL_POWER, 21), cmd(LBL_SIN, 22),
      cmd(LBL_LOGISTIC, 23), page(M_REG1)}},
    {{cmd(LBL_AX_B, 14), cmd(LBL_A_BX, 24), none(), none(), none(), none()}},
    {{cmd(LBL_AE_BX, 20), cmd(LBL_AB_X, 25), none(), none(), none(), none()}},
    {{cmd(LBL_SORT_ASC, STAT_CMD_SORT_ASCENDING), cmd(LBL_SORT_DES, STAT_CMD_SORT_DESCENDING),
      cmd(LBL_TOP, CMD_TOP), cmd(LBL_BOTTOM, CMD_BOTTOM), none(), none()}},
    {{open(LBL_LOAD, M_LOAD), cmd(LBL_SAVE_AS, CMD_CSV_SAVE), cmd(LBL_SET, CMD_CSV_SET), none(),
      none(), none()}},
    {{cmd(LBL_LIST, CMD_CSV_LOAD_LIST), cmd(LBL_FILE, CMD_CSV_LOAD_FILE), none(), none(), none(),
      none()}},
    {{open(LBL_TOOL, M_TOOL), cmd(LBL_EDIT, CMD_EDIT), cmd(LBL_DELETE, CMD_DELETE),
      cmd(LBL_DEL_ALL, CMD_DELETE_ALL), cmd(LBL_INSERT, CMD_INSERT), none()}},
    // The tests, intervals and distributions: the commands are their screens' menu characters.
    {{open(LBL_Z, M_TEST_Z), open(LBL_T, M_TEST_T), open(LBL_CHI, M_TEST_CHI), cmd(LBL_F, '3'),
      cmd(LBL_ANOVA, '4'), none()}},
    {{cmd(LBL_1_SAMPLE, '5'), cmd(LBL_2_SAMPLE, '6'), cmd(LBL_1_PROP, '7'), cmd(LBL_2_PROP, '8'),
      none(), none()}},
    {{cmd(LBL_1_SAMPLE, '9'), cmd(LBL_2_SAMPLE, ':'), cmd(LBL_REG, ';'), none(), none(), none()}},
    {{cmd(LBL_GOF, 'R'), cmd(LBL_2WAY, '2'), none(), none(), none(), none()}},
    {{open(LBL_Z, M_INTR_Z), open(LBL_T, M_INTR_T), none(), none(), none(), none()}},
    {{cmd(LBL_1_SAMPLE, '='), cmd(LBL_2_SAMPLE, '>'), cmd(LBL_1_PROP, '?'), cmd(LBL_2_PROP, '@'),
      none(), none()}},
    {{cmd(LBL_1_SAMPLE, 'A'), cmd(LBL_2_SAMPLE, 'B'), none(), none(), none(), none()}},
    {{open(LBL_NORM, M_DIST_NORM), open(LBL_T, M_DIST_T), open(LBL_CHI, M_DIST_CHI),
      open(LBL_F, M_DIST_F), open(LBL_BINOMIAL, M_DIST_BINOMIAL), page(M_DIST2)}},
    {{open(LBL_POISSON, M_DIST_POISSON), open(LBL_GEO, M_DIST_GEO), open(LBL_HYPRGEO, M_DIST_HYPER),
      none(), none(), page(M_DIST1)}},
    {{cmd(LBL_NPD, 'C'), cmd(LBL_NCD, 'D'), cmd(LBL_INVN, 'E'), none(), none(), none()}},
    {{cmd(LBL_TPD, 'F'), cmd(LBL_TCD, 'G'), cmd(LBL_INVT, 'Z'), none(), none(), none()}},
    {{cmd(LBL_CPD, 'H'), cmd(LBL_CCD, 'I'), cmd(LBL_INVC, '['), none(), none(), none()}},
    {{cmd(LBL_FPD, 'J'), cmd(LBL_FCD, 'K'), cmd(LBL_INVF, '\\'), none(), none(), none()}},
    {{cmd(LBL_BPD, 'L'), cmd(LBL_BCD, 'M'), cmd(LBL_INVB, ']'), none(), none(), none()}},
    {{cmd(LBL_PPD, 'N'), cmd(LBL_PCD, 'O'), cmd(LBL_INVP, '^'), none(), none(), none()}},
    {{cmd(LBL_GPD, 'P'), cmd(LBL_GCD, 'Q'), cmd(LBL_INVG, '_'), none(), none(), none()}},
    {{cmd(LBL_HPD, '`'), cmd(LBL_HCD, 'a'), cmd(LBL_INVH, 'b'), none(), none(), none()}},
};
// Page 3 in the examination mode: the CSV key refuses.
constexpr FkeyMenu kPage3Exam = {
    {cmd(LBL_CSV, CMD_EXAM_REFUSED), none(), none(), none(), none(), page(M_PAGE1)}};

// The state of one editor run, held on the stack of stat_list_editor_run. The screens pointer is
// borrowed from the caller and must be set before run(), because the commands read through it
// without testing it.
struct Editor {
    StatEditor table{};
    int32_t base_menu = M_PAGE1;
    const StatListEditorScreens* screens = nullptr;
};

// A graph or calculation command through the STAT application's screens; without them (hosted)
// nothing opens.
void graph_calc(Editor& ed, int32_t command, int draw);

void menus_register() {
    // The examination menu must be registered after this loop, which would otherwise put the
    // normal page 3 back over it. The mode is read once, when the editor starts.
    for (int32_t id = 0; id < kMenuCount; ++id) fkey_register_menu(id, &kMenus[id]);
    if (exam_state.load() != 0) fkey_register_menu(M_PAGE3, &kPage3Exam);
}

// The bar back to the editor's first menu.
void menus_reset(const Editor& ed) {
    // Both stacks are emptied before the base menu is pushed, so no submenu opened earlier remains
    // beneath it.
    fkey_clear_menu_stack();
    fkey_clear_base_stack();
    fkey_push_menu(ed.base_menu);
}

void reset_menus_and_cursor(Editor& ed) {
    // A hosted editor's bar is a level over the host's menus, and clearing the stacks is left out
    // there; the table is reset in either case.
    if (ed.table.mode != STAT_MODE_HOSTED) menus_reset(ed);
    stat_editor_reset(ed.table);
}

// DEL and DELETE: the sub-name and colours on the sub-name row, the element on an element row.
void delete_cell(StatEditor& e) {
    if (e.row == STAT_ROW_SUBNAME) {
        (void)item_list_clear_header(e.list);
    } else if (e.row >= 1 && e.row <= e.length) {
        // Decided before the removal, while e.length still counts the element. Deleting row 5 of
        // five moves the cursor to row 4; a list of one element keeps it on row 1.
        const bool last = e.row == e.length && e.length > 1;
        if (item_list_remove_element(ITEM_LIST_CODE_CURRENT_FILE, e.list,
                                     static_cast<uint32_t>(e.row)) != 0) {
            (void)err_raise(CALC_ERR_MEMORY);
        }
        if (last) --e.row;
    } else {
        // On the head row and on the append row there is nothing to delete, so the shown text
        // stays as well.
        return;
    }
    e.bottom_current = false;
    stat_editor_refresh(e);
}

void insert_cell(StatEditor& e) {
    // A full list takes no more elements.
    if (e.row < 1 || e.row > e.length || e.length >= ITEM_LIST_MAX_ELEMENTS) return;
    // No value is passed, just the place in the list; an error here shows as lack of memory.
    if (item_list_write_value(nullptr, ITEM_LIST_CODE_CURRENT_FILE, e.list,
                              static_cast<uint32_t>(e.row)) != 0) {
        (void)err_raise(CALC_ERR_MEMORY);
    }
    e.bottom_current = false;
    stat_editor_refresh(e);
}

// What a graph or calculation screen answered.
void after_screen(Editor& ed, int32_t result) {
    // graph_shown decides whether the graph-table key has a graph to go back to and which shift
    // menus the next frame sets, so each answer sets it anew.
    switch (result) {
        case STAT_RESULT_GRAPH_SHOWN:
            ed.table.graph_shown = true;
            break;
        case STAT_RESULT_WINDOW_CHANGED:
            ed.table.graph_shown = false;
            fkey_back_to_level_root();
            break;
        case STAT_RESULT_QUIT:
            ed.table.graph_shown = false;
            // QUIT leaves the screen but not the editor, which goes back to its first menu and to
            // List 1, row 1.
            reset_menus_and_cursor(ed);
            break;
        default:
            ed.table.graph_shown = false;
            break;
    }
    // The screen may have changed the lists, so the text and the length are taken afresh whatever
    // the answer was.
    ed.table.bottom_current = false;
    stat_editor_refresh(ed.table);
}

void graph_calc(Editor& ed, int32_t command, int draw) {
    // A null pointer means there are no such screens; the call then does nothing and the table
    // keeps its state.
    if (ed.screens->graph_calc != nullptr) after_screen(ed, ed.screens->graph_calc(command, draw));
}

// The CSV commands; a load puts its lists in place of the cursor's, so the table is read again.
void csv_command(Editor& ed, int32_t code) {
    StatEditor& e = ed.table;
    if (code == STAT_CMD_CSV_SAVE) {
        stat_csv_save_as(ITEM_LIST_CODE_CURRENT_FILE);
    } else if (code == STAT_CMD_CSV_SET) {
        (void)mated_csv_menu();
    } else {
        // Errors of a load have already been shown in their box, so the answer is used here for
        // the cursor and the menus and is not raised again.
        const int r = stat_csv_load(e.list, ITEM_LIST_CODE_CURRENT_FILE, code);
        if (r == KEY_CTRL_QUIT) reset_menus_and_cursor(ed);
        // A load into the whole list file replaces the lists from List 1 on, so the cursor goes
        // there. After a load from the cursor list it stays where it was.
        if (r == 0 && code == STAT_CMD_CSV_LOAD_FILE) stat_editor_reset(e);
    }
    e.bottom_current = false;
    stat_editor_refresh(e);
}

// A command of the menus: 1 when the editor returns (mode 10), with result set.
bool command(Editor& ed, int32_t code, int& result) {
    // A code that matches no branch is ignored. True is answered solely when a hosted editor has
    // to return to its host.
    StatEditor& e = ed.table;
    if (code == CMD_DELETE) {
        delete_cell(e);
    } else if (code == CMD_DELETE_ALL) {
        const int r = stat_list_delete_confirm(e.list);
        // Three outcomes: QUIT resets the menus and the table, 0 puts the cursor on row 1 of the
        // list, and another answer leaves it in place.
        if (r == INPUT_QUIT) {
            reset_menus_and_cursor(ed);
            // The comma expression stores -1 in result and then returns true, so that run() passes
            // the -1 on to the host.
            if (e.mode == STAT_MODE_HOSTED) return result = -1, true;
        } else if (r == 0) {
            e.row = 1;
            e.top = 1;
        }
        e.bottom_current = false;
        stat_editor_refresh(e);
    } else if (code == CMD_INSERT) {
        insert_cell(e);
    } else if ((code >= STAT_CMD_GRAPH1 && code <= STAT_CMD_LAST_CALC)) {
        // Tested before the temporary data is cleared, so a command without a screen has no effect
        // at all.
        if (ed.screens->graph_calc == nullptr) return false;
        sgraph_temp_clear_all();
        graph_calc(ed, code, 0);
    } else if (code == CMD_EDIT) {
        // EDIT needs something to start from, so the head row and the append row are left out;
        // typing a character is the way in there.
        if (e.row == STAT_ROW_SUBNAME || (e.row >= 1 && e.row <= e.length)) {
            const int r = stat_cell_input(e, 0, 0);
            if (r == STAT_INPUT_QUIT) reset_menus_and_cursor(ed);
        }
    } else if (code == STAT_CMD_SORT_ASCENDING || code == STAT_CMD_SORT_DESCENDING) {
        if (stat_list_sort_dialog(code) == INPUT_QUIT) reset_menus_and_cursor(ed);
        e.bottom_current = false;
        stat_editor_refresh(e);
    } else if (code == CMD_TOP) {
        e.row = 1;
        e.top = 1;
        e.bottom_current = false;
        stat_editor_refresh(e);
    } else if (code == CMD_BOTTOM) {
        // Read again so that the jump rests on the present length: 12 elements lead to row 13, the
        // append row, and 999 stay at row 999. The refresh below then scrolls the window to it.
        e.length = item_list_length(ITEM_LIST_CODE_CURRENT_FILE, e.list);
        e.row = e.length + 1 > STAT_ROW_LAST ? STAT_ROW_LAST : e.length + 1;
        e.bottom_current = false;
        stat_editor_refresh(e);
    } else if (code == CMD_EXAM_REFUSED) {
        (void)err_raise(CALC_ERR_EXAM_MODE);
    } else if (code >= CMD_CSV_SAVE && code <= CMD_CSV_LOAD_FILE) {
        csv_command(ed, code);
    } else if (code >= CMD_TESTS && code <= CMD_TESTS_LAST) {
        // Without test screens this leaves before the menu stack is touched.
        if (ed.screens->test_screen == nullptr) return false;
        // The bar comes back on the menu that offered the screen's menu.
        (void)fkey_pop_submenu();
        // Lowered before the screen runs, so the graph cannot be called back whichever way the
        // screen is left.
        e.graph_shown = false;
        // True from the screen means QUIT: a hosted editor ends with it, and the others go back to
        // their first menu.
        if (ed.screens->test_screen(code)) {
            reset_menus_and_cursor(ed);
            if (e.mode == STAT_MODE_HOSTED) return result = -1, true;
        }
        e.bottom_current = false;
        stat_editor_refresh(e);
    }
    return false;
}

// A control key: 1 when the editor returns (mode 10), with result set.
bool control(Editor& ed, KeyCode code, bool repeated, int& result) {
    // Answers true when run() must return result, which happens just in hosted mode: on EXIT, on
    // QUIT, or through a menu command.
    StatEditor& e = ed.table;
    switch (code) {
        case KEY_CTRL_UP:
        case KEY_CTRL_DOWN:
        case KEY_CTRL_LEFT:
        case KEY_CTRL_RIGHT:
            stat_cursor_move(e, code, repeated);
            return false;
        case KEY_CTRL_DEL:
            delete_cell(e);
            return false;
        case KEY_CTRL_XTT: {
            // The key acts like a typed character: it opens the cell input with the variable
            // character that key_xthetat_char gives.
            const int r = stat_cell_input(e, 1, static_cast<KeyCode>(key_xthetat_char()));
            if (r == STAT_INPUT_QUIT) reset_menus_and_cursor(ed);
            return false;
        }
        case KEY_CTRL_SETUP: {
            int changed = 0;
            (void)setup_app_screen(e.mode == STAT_MODE_HOSTED ? FOLDER_LIST : FOLDER_STAT,
                                   &changed);
            // A changed setting makes the kept graph out of date. The bottom text is dropped even
            // without a change and is made again for the next frame.
            if (changed != 0) e.graph_shown = false;
            e.bottom_current = false;
            stat_editor_refresh(e);
            return false;
        }
        case KEY_CTRL_FORMAT:
            // A cancelled choice answers 0 and shows no box. The bottom text stays current, since
            // a colour does not alter the value.
            if (const int code = stat_list_colour_set(e.list, e.row)) (void)err_raise(code);
            stat_editor_refresh(e);
            return false;
        case KEY_CTRL_SHIFT_FD:
        case KEY_CTRL_FD:
        case KEY_CMD_DMS:
        case KEY_CMD_EXP_STEP_DOWN:
        case KEY_CMD_EXP_STEP_UP:
            // The new form may take two lines and cost the table a row, so the refresh moves the
            // window to keep the cursor visible. It does not drop the new text.
            if (stat_bottom_reformat(e, code)) stat_editor_refresh(e);
            return false;
        case KEY_CTRL_VWINDOW:
            // An answer of 0 from the window screen ends the claim to the old graph; other answers
            // keep it.
            if (vwin_screen(VWIN_SCREEN_NORMAL) == 0) e.graph_shown = false;
            return false;
        case KEY_CTRL_GRAPH_TABLE:
            // Without a graph to show again the key is swallowed.
            if (e.graph_shown) graph_calc(ed, STAT_CMD_GRAPHS_AGAIN, 0);
            return false;
        case KEY_CMD_FMEM_LIST:
            // Other answers of the popup need nothing further here; this one starts the cell input
            // with the function memory token.
            if (popup_fmem_list_choose() == kFmemTypeToken) {
                const int r = stat_cell_input(e, 1, kTokenFunctionMemory);
                if (r == STAT_INPUT_QUIT) reset_menus_and_cursor(ed);
            }
            return false;
        case KEY_CTRL_EXIT:
            // EXIT ends a hosted editor with -2, which the host can tell from the -1 of QUIT. In
            // the other modes the key does nothing here.
            if (e.mode == STAT_MODE_HOSTED) return result = -2, true;
            return false;
        case KEY_CTRL_QUIT:
            reset_menus_and_cursor(ed);
            if (e.mode == STAT_MODE_HOSTED) return result = -1, true;
            return false;
        default:
            // Menu commands arrive from the same key wait as small numbers below the first control
            // key, so this range separates the two.
            if (code >= 1 && code < KEY_CTRL_FIRST) return command(ed, code, result);
            return false;
    }
}

// One turn of the loop draws the table and handles one key. The checks before the drawing come
// first so that the frame already shows their effect.
int run(Editor& ed) {
    StatEditor& e = ed.table;
    bool first_frame = true;
    for (;;) {
        // In this mode the graph selection opens before the table is drawn for the first time;
        // first_frame keeps it from opening again on later turns.
        if (first_frame && e.mode == STAT_MODE_GRAPHS_FIRST) {
            graph_calc(ed, STAT_CMD_GRAPH_SELECT, 1);
        }
        first_frame = false;
        fkey_set_shift_menus(e.graph_shown ? kShiftFamilyGraph : kShiftFamily);
        // The list file can be changed while the editor runs. The table then starts over on List
        // 1, and the reset stores the new file, so this happens once per change.
        if (e.list_file != system_state.list_file) {
            if (e.mode != STAT_MODE_HOSTED) menus_reset(ed);
            e.graph_shown = false;
            stat_editor_reset(e);
        }
        stat_editor_draw(e);
        fkey_draw_bar();
        KeyCode code = 0;
        uint8_t repeat = 0;
        const int kind = key_wait_ex(&code, 0, &repeat, 0, 0);
        // A nonzero kind is a typed character and goes to the cell input; zero is a control key or
        // a menu command.
        if (kind != 0) {
            // Code 0 and the two store-arrow codes go back to waiting without opening the cell
            // input.
            if (code == 0 || !stat_char_starts_input(code)) continue;
            const int r = stat_cell_input(e, 1, code);
            if (r == STAT_INPUT_QUIT) {
                reset_menus_and_cursor(ed);
                if (e.mode == STAT_MODE_HOSTED) return -1;
            }
            continue;
        }
        // A virtual key that key_inject_virtual takes on, with a nonzero answer, sends the loop
        // round for the next key; one it does not take falls through to control().
        if (code >= KEY_CMD_VIRTUAL_FIRST && code <= KEY_CMD_VIRTUAL_LAST &&
            key_inject_virtual(code) != 0)
            continue;
        int result = 0;
        if (control(ed, code, repeat == 1, result)) return result;
    }
}

}  // namespace

int32_t stat_list_editor_hosted() {
    // Passes empty screens, so the graph and test commands find null pointers and open nothing.
    static const StatListEditorScreens kNone{};
    return stat_list_editor_run(STAT_MODE_HOSTED, kNone);
}

int stat_list_editor_run(int32_t mode, const StatListEditorScreens& screens) {
    Editor ed;
    ed.table.mode = mode;
    ed.screens = &screens;
    // Hosted mode and page-2 mode begin on the menu without a page key, which gives no way to the
    // graph, test and CSV pages.
    ed.base_menu = mode == STAT_MODE_PAGE2 || mode == STAT_MODE_HOSTED ? M_PAGE2_ONLY : M_PAGE1;
    // Must stand before menus_register, which writes over ids 0 to 29. As a local object it lasts
    // until the function returns, after the menu stacks have been put in order.
    const FkeyMenusKept menus_kept(0, kMenusSaved - 1);
    menus_register();
    status_clear_text(1);
    status_set_indicators(mode == STAT_MODE_HOSTED ? kIndicatorsHosted : kIndicators);
    status_dirty = 1;
    // Hosted, the editor's menus are a level over the host's, which it finds again on return.
    const bool hosted = mode == STAT_MODE_HOSTED;
    if (hosted) {
        fkey_open_level(ed.base_menu);
    } else {
        menus_reset(ed);
    }
    // Comes after the mode is set and before the loop, which needs a valid cursor, window and list
    // file for its first frame.
    stat_editor_reset(ed.table);
    const int result = run(ed);
    // Undoes the opening by the same path: a hosted editor closes its level, while the other modes
    // empty the stacks they had filled.
    if (hosted) {
        fkey_close_level();
    } else {
        fkey_clear_menu_stack();
        fkey_clear_base_stack();
    }
    return result;
}
