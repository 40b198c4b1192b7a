// The graph analysis: its menus, its redraws and its key loop.
#include "apps/datalogger/screens/dlog_analysis.h"

#include <cstring>

#include "apps/datalogger/model/dlog_geometry.h"
#include "apps/datalogger/model/dlog_store.h"
#include "apps/datalogger/screens/dlog_boxes.h"
#include "apps/datalogger/screens/dlog_csv.h"
#include "apps/datalogger/screens/dlog_menu_items.h"
#include "apps/datalogger/screens/dlog_overlay.h"
#include "apps/datalogger/screens/dlog_pictures.h"
#include "apps/datalogger/screens/dlog_range_cmds.h"
#include "apps/datalogger/screens/dlog_readouts.h"
#include "apps/datalogger/screens/dlog_sketch.h"
#include "apps/datalogger/screens/dlog_trace.h"
#include "apps/datalogger/screens/dlog_ui.h"
#include "base/busy.h"
#include "base/heap.h"
#include "base/host.h"
#include "engines/graph/screen/graph_pictures.h"
#include "engines/sgraph/sgraph_records.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_plane_store.h"
#include "storage/graph/graph_vwin.h"
#include "sysui/busy_indicator.h"
#include "sysui/error_box.h"
#include "sysui/filesel/mated_csv.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/status_bar.h"

namespace {

// The analysis' own menu commands beside the modes of DlogCommand, the sketch commands and the
// automatic scalings. A time unit's command is the unit and a regression's its graph type.
enum AnalysisCommand : int32_t {
    // A command number reaches the handlers as a key code, next to the real keys, and normal_key
    // runs the first row of kNormalCommands that matches. A new number must therefore differ from
    // the other commands and from the KEY_CTRL codes in that table.
    CMD_TWO_VARIABLE = 21,
    CMD_CSV_SETTINGS = 31,
    CMD_NEXT_GRAPH = 95,
    CMD_FUNCTION = 118,
    CMD_STORE_NUMBER = 120,
    CMD_RECALL_NUMBER = 121,
    CMD_STORE_NAME = 129,
    CMD_RECALL_NAME = 130,
    CMD_NEXT_BLOCK = DLOG_ANALYSIS_NEXT_BLOCK,  // also the result the analysis leaves with
};
// The menus, by the number each is registered under.
enum AnalysisMenu : int32_t {
    // The number is also the index into kMenuTable and menus, so a new menu takes the same
    // position in the table. Because the root menu is 0, "no menu" has to be written as a negative
    // number.
    MENU_ROOT = 0,
    MENU_SKETCH = 1,
    MENU_SKETCH_MORE = 2,
    MENU_PLOT = 3,
    MENU_OPTION = 4,
    MENU_PICTURE = 5,
    MENU_STORE = 6,
    MENU_RECALL = 7,
    MENU_LIST_MEMORY = 8,
    MENU_EDIT = 9,
    MENU_CALC = 10,
    MENU_CALC_MORE = 11,
    MENU_CALC_LAST = 12,
    MENU_VWIN = 13,
    MENU_TIME_UNIT = 14,
    MENU_EMPTY = 15,
    MENU_MEMORY = 16,
    MENU_CSV = 17,
    MENU_CSV_SAVE = 18,
    MENU_OPTION_SLOT8 = 19,
    MENU_EDIT_SLOT8 = 20,
    MENU_ROOT_SLOT8 = 21,
    MENU_VWIN_REDUCED = 22,  // also the menu of a cursor mode
};
// Holds only while MENU_VWIN_REDUCED stays the last enumerator: 22 + 1 = 23 menus, numbered 0 to
// 22.
constexpr int kMenus = MENU_VWIN_REDUCED + 1;
// The limit is compared before a step is added, so a value may end less than one step beyond it:
// an x offset of 29999 is still below the limit, and a page of 15 takes it to 30014.
constexpr int32_t kShiftLimit = 30000;
constexpr int32_t kShiftY = 9;
constexpr int32_t kShiftX = 12;
constexpr int32_t kMoveStep = 3;
constexpr int32_t kMovePage = 15;
constexpr int32_t kCentreStep = 6;
// The plain way out. It is the one result that a failed final save of the setup may replace.
constexpr int32_t kResultLeft = 0;
constexpr int16_t kLabelNext = 1393;
constexpr int kFunctionCaution = 13;   // the "=== Caution ===" notice of the Y1 sound
constexpr int32_t kReadoutRows = 174;  // the first layer row of the readouts and the caption

// The value comes back from the key wait as the key, so each command needs a row in
// kNormalCommands or a mode handler that knows it; otherwise pressing it does nothing.
FkeyMenuItem cmd(int16_t label, int32_t value) {
    return {label, FKEY_KIND_CONTROL, value};
}
FkeyMenuItem open(int16_t label, int32_t menu) {
    return {label, FKEY_KIND_OPEN_MENU, menu};
}
// Pages form a ring in the table: MENU_CALC leads to MENU_CALC_MORE, that to MENU_CALC_LAST, and
// that back to MENU_CALC. A page put in between has to keep the ring closed.
FkeyMenuItem page(int32_t menu) {
    return {6, FKEY_KIND_NEXT_PAGE, menu};
}
constexpr FkeyMenuItem kNone = DLOG_KEY_NONE;

// The menus of the analysis (label codes of our label set), in the order of AnalysisMenu.
const FkeyMenu kMenuTable[kMenus] = {
    {{cmd(558, DLOG_CMD_TRACE), cmd(559, DLOG_CMD_ZOOM), open(560, MENU_VWIN),
      open(561, MENU_SKETCH), kNone, kNone}},
    {{cmd(635, DLOG_SKETCH_CLS), open(641, MENU_PLOT), cmd(665, DLOG_SKETCH_FLINE),
      cmd(772, DLOG_SKETCH_TEXT), cmd(704, DLOG_SKETCH_PEN), page(MENU_SKETCH_MORE)}},
    {{cmd(644, DLOG_SKETCH_VERTICAL), cmd(645, DLOG_SKETCH_HORIZONTAL), kNone, kNone, kNone,
      page(MENU_SKETCH)}},
    {{cmd(17, DLOG_SKETCH_PLOT_ON), cmd(18, DLOG_SKETCH_PLOT_OFF),
      cmd(1320, DLOG_SKETCH_PLOT_CHANGE), kNone, kNone, kNone}},
    {{open(183, MENU_PICTURE), open(1279, MENU_MEMORY), open(42, MENU_EDIT), open(2, MENU_CALC),
      cmd(1321, CMD_FUNCTION), cmd(1323, DLOG_CMD_SPEAKER)}},
    {{open(69, MENU_STORE), open(70, MENU_RECALL), kNone, kNone, kNone, kNone}},
    {{cmd(1324, CMD_STORE_NUMBER), cmd(946, CMD_STORE_NAME), kNone, kNone, kNone, kNone}},
    {{cmd(1324, CMD_RECALL_NUMBER), cmd(945, CMD_RECALL_NAME), kNone, kNone, kNone, kNone}},
    {{cmd(920, DLOG_CMD_LIST_ALL), cmd(15, DLOG_CMD_LIST_SELECT), kNone, kNone, kNone, kNone}},
    {{cmd(559, DLOG_CMD_EDIT_ZOOM_CENTRE), cmd(1325, DLOG_CMD_MOVE), kNone, kNone, kNone, kNone}},
    {{cmd(1326, DLOG_CMD_FOURIER), cmd(21, CMD_TWO_VARIABLE), cmd(580, SGRAPH_LINEAR),
      cmd(32, SGRAPH_MEDMED), cmd(33, SGRAPH_QUAD), page(MENU_CALC_MORE)}},
    {{cmd(34, SGRAPH_CUBIC), cmd(35, SGRAPH_QUART), cmd(36, SGRAPH_LOG), cmd(1064, SGRAPH_EXP),
      cmd(1327, SGRAPH_POWER), page(MENU_CALC_LAST)}},
    {{cmd(39, SGRAPH_SIN), cmd(1328, SGRAPH_LOGISTIC), kNone, kNone, kNone, page(MENU_CALC)}},
    {{cmd(53, DLOG_AUTO), cmd(1329, DLOG_AUTO_FULL), cmd(581, DLOG_AUTO_Y),
      open(1330, MENU_TIME_UNIT), cmd(1320, CMD_NEXT_GRAPH), kNone}},
    {{cmd(1331, DLOG_UNIT_USEC), cmd(1332, DLOG_UNIT_MSEC), cmd(1333, DLOG_UNIT_SEC),
      cmd(1334, DLOG_UNIT_DHMS), cmd(53, DLOG_UNIT_AUTO), kNone}},
    {{kNone, kNone, kNone, kNone, kNone, kNone}},
    {{open(1335, MENU_LIST_MEMORY), open(1125, MENU_CSV), kNone, kNone, kNone, kNone}},
    {{open(946, MENU_CSV_SAVE), cmd(16, CMD_CSV_SETTINGS), kNone, kNone, kNone, kNone}},
    {{cmd(920, DLOG_CMD_CSV_ALL), cmd(15, DLOG_CMD_CSV_SELECT), kNone, kNone, kNone, kNone}},
    {{open(183, MENU_PICTURE), open(1279, MENU_MEMORY), kNone, open(2, MENU_CALC),
      cmd(1321, CMD_FUNCTION), cmd(1323, DLOG_CMD_SPEAKER)}},
    {{kNone, cmd(1325, DLOG_CMD_MOVE), kNone, kNone, kNone, kNone}},
    {{cmd(558, DLOG_CMD_TRACE), cmd(559, DLOG_CMD_ZOOM), open(560, MENU_VWIN_REDUCED),
      open(561, MENU_SKETCH), kNone, kNone}},
    {{kNone, cmd(1329, DLOG_AUTO_FULL), cmd(581, DLOG_AUTO_Y), kNone, cmd(1320, CMD_NEXT_GRAPH),
      kNone}},
};

// The registered, changeable copy of kMenuTable. Registration is given the addresses of these
// entries, so they cannot be locals of register_menus.
FkeyMenu menus[kMenus];

// A current_graph outside 0 to DLOG_GRAPHS - 1 answers false instead of indexing the headers with
// it.
bool slot8_current(const DlogAnalysisState& state, const DlogAnalysisWork& work) {
    const int g = state.current_graph;
    return g >= 0 && g < DLOG_GRAPHS && dlog_is_slot8(work.headers.graph[g]);
}

// The menus of the run, with V-WIN opening the reduced menu in manual sampling and NEXT on F6
// while a sound is viewed block by block.
void register_menus(const DlogSetupRecord& setup, const DlogAnalysisState& state) {
    for (int m = 0; m < kMenus; ++m) {
        // Copying afresh undoes the changes an earlier run made: after a sound's run the root
        // menu's sixth item was NEXT, and the copy turns it back into an empty key.
        menus[m] = kMenuTable[m];
        if (m == 0 && state.entry == DLOG_ENTRY_SOUND_SAMPLING)
            menus[m].items[5] = cmd(kLabelNext, CMD_NEXT_BLOCK);
        for (FkeyMenuItem& i : menus[m].items) {
            // The kind has to be tested too, because a command may carry the same number as a
            // menu; only an item that opens menu 13 is to be redirected to menu 22.
            if (setup.slot == DLOG_MANUAL_SLOT && i.kind == FKEY_KIND_OPEN_MENU &&
                i.value == MENU_VWIN)
                i.value = MENU_VWIN_REDUCED;
        }
        fkey_register_menu(m, &menus[m]);
    }
}

void set_menu(int32_t menu, const DlogAnalysisState& state, const DlogAnalysisWork& work) {
    // Callers ask for the general menu and the slot-8 variant is chosen here: 0 becomes 21 and 4
    // becomes 19. Code that asks which menu is open must allow for both numbers.
    if (slot8_current(state, work)) {
        if (menu == MENU_ROOT) menu = MENU_ROOT_SLOT8;
        if (menu == MENU_OPTION) menu = MENU_OPTION_SLOT8;
    }
    // Closing before opening replaces the current level, so the number of open levels stays the
    // same however often the menu changes. It relies on one level being open already.
    fkey_close_level();
    fkey_open_level(menu);
}

// A byte of 0xFF is the empty state of a layer, so the first different byte proves that something
// was drawn. leave_or_return uses this to ask before a sketch is lost.
bool sketch_has_pixels(const DlogLayer& sketch) {
    for (uint8_t b : sketch.bytes) {
        if (b != 0xFF) return true;
    }
    return false;
}

// STORE 1~20 and SAVE-AS: the composed screen as a picture with the V-Window of the graph
// engine.
void store_picture(DlogAnalysisWork& work, bool by_name) {
    // The composite holds what dlog_analysis_redraw last put together. The zoom mark is drawn
    // after the composite has been shown and without being given the layer, so it is not part of
    // the picture.
    const DlogLayer& composite = work.layers[DLOG_LAYER_COMPOSITE];
    int r = 0;
    if (by_name) {
        r = dlog_picture_store_file(composite);
    } else {
        const int n = dlog_ask_picture_number();
        // Number 0 means that no picture was chosen: nothing is stored and no error is raised.
        if (n == 0) return;
        r = dlog_picture_store_number(n, composite);
    }
    if (r != 0) (void)err_raise(r);
}

// One run of the key loop: what the modes' key handlers share between two keys.
struct AnalysisRun {
    DlogSetupRecord& setup;
    DlogAnalysisState& state;
    DlogAnalysisWork& work;
    // How much the next pass of the loop draws. The loop lowers it to DLOG_DEPTH_COMPOSE before
    // each key, so a handler that changes scales or graphs must raise it again or the old layers
    // are shown.
    int32_t depth = DLOG_DEPTH_ALL;
    // The menu to open before the next redraw, or -1 for none. Handlers set this instead of
    // opening a menu themselves, which leaves the slot-8 choice to set_menu.
    int32_t pending_menu = -1;
    // Set when a zoom centre is confirmed. The first cursor key of ZOOM uses it to rescale slot-8
    // graphs around that centre and then clears it.
    bool first_zoom_step = false;
    // What dlog_graph_analysis returns: 0 for a normal end, -1 for an error or QUIT, -2 for a
    // drawing without keys, or the request to play the sound or to view its next block.
    int result = 0;
    // A key that a range command wants handled next. The loop takes it instead of waiting for the
    // user; 0 means there is none.
    KeyCode carried = 0;
    // Kept apart from state.command because handlers overwrite that one and still need to know
    // which command the key was meant for.
    uint8_t command = DLOG_CMD_NORMAL;  // the mode as the key found it
};

// What a key handler leaves the loop to do.
enum class Step : uint8_t { NEXT_KEY, LEAVE, NOT_MINE };

// The graph of Y1 alone (the Y1 sound): the Y= editor runs until Y1 is drawn, then the stretch
// of the function graph is chosen. True when the analysis ends (the editor left otherwise).
bool function_only(AnalysisRun& run) {
    DlogAnalysisState& state = run.state;
    // The editor runs with the analysis' menu level closed. Both ways out of this function open a
    // level again, so the single close at the end of dlog_graph_analysis still matches.
    fkey_close_level();
    for (;;) {
        // The result -11 runs the editor again at once. Another nonzero result ends the analysis
        // with -1, and 0 goes on to the test of function 1.
        int r = 0;
        do {
            r = dlog_function_overlay(state, run.setup, run.work.headers,
                                      run.work.layers[DLOG_LAYER_SKETCH]);
        } while (r == -11);
        if (r != 0) {
            fkey_open_level(MENU_VWIN_REDUCED);  // the level the way out closes
            run.result = -1;
            return true;
        }
        // Leaving the editor normally is not enough: function 1 must also be selected. If it is
        // not, the notice is shown and the editor starts over.
        if (gfunc_flag_test(1, GFUNC_SELECT_STAT) != 0) break;
        (void)dlog_setup_error(kFunctionCaution);
    }
    fkey_open_level(MENU_VWIN_REDUCED);
    // Lets dlog_next_graph include the function graph among the graphs that UP and DOWN walk
    // through while the speaker command is active.
    state.function_graph = 1;
    (void)graph_vwin_read(state.view);
    // With this sub-mode mode_key sends the next keys to range_mark_key, so the stretch is marked
    // with the same code as a range on a sampled graph.
    state.submode = DLOG_SUB_START;
    state.current_graph = DLOG_FUNCTION_GRAPH;
    state.command = DLOG_CMD_SPEAKER;
    state.cursor_x = DLOG_HOME_X;
    state.cursor_y = DLOG_HOME_Y;
    // As at the start of the analysis: the bar hidden and everything drawn again.
    fkey_set_bar_hidden(1);
    state.bar_hidden = 1;
    run.depth = DLOG_DEPTH_ALL;
    return false;
}

// Leave or return: the pending command or mode ends first. True when the analysis ends.
bool leave_or_return(AnalysisRun& run) {
    DlogAnalysisState& state = run.state;
    // Without sampled graphs there is no normal mode to return to, so leaving opens the editor
    // again; the analysis ends only when the editor is left with an error or QUIT.
    if (state.entry == DLOG_ENTRY_FUNCTION_ONLY) return function_only(run);
    // Normal mode works on sampled graphs, so the function graph is given up first. DOWN from it
    // selects the lowest drawable graph.
    if (state.current_graph == DLOG_FUNCTION_GRAPH)
        dlog_next_graph(state, KEY_CTRL_DOWN, DLOG_FUNCTION_GRAPH, run.setup);
    // An active command takes up the first request to leave: it is cancelled and the analysis goes
    // on. Callers must therefore be ready for false, also after a failure.
    if (state.command != DLOG_CMD_NORMAL) {
        state.command = DLOG_CMD_NORMAL;
        state.submode = 0;
        run.depth = DLOG_DEPTH_SCALES;
        return false;
    }
    // An empty sketch layer leaves without a question. With something drawn, DLOG_EXIT from the
    // confirmation means stay. run.result is untouched, so a plain leave returns 0.
    return !(sketch_has_pixels(run.work.layers[DLOG_LAYER_SKETCH]) &&
             dlog_confirm(12) == DLOG_EXIT);
}

// Unlike leave_or_return this never ends the analysis and never asks. It requests a full redraw,
// as the command that ends may have changed scales or graphs.
void back_to_normal(AnalysisRun& run) {
    DlogAnalysisState& state = run.state;
    run.depth = DLOG_DEPTH_ALL;
    state.bar_hidden = 1;
    run.pending_menu = MENU_ROOT;
    if (state.current_graph == DLOG_FUNCTION_GRAPH)
        dlog_next_graph(state, KEY_CTRL_DOWN, DLOG_FUNCTION_GRAPH, run.setup);
    state.command = DLOG_CMD_NORMAL;
    state.submode = 0;
}

Step leave_with_error(AnalysisRun& run) {
    // The value -1 also makes dlog_graph_analysis reset the command and the sub-mode before it
    // returns.
    run.result = -1;
    return Step::LEAVE;
}

// EXIT in a cursor sub-mode: back to the root menu, or out.
Step exit_sub_mode(AnalysisRun& run) {
    run.pending_menu = MENU_ROOT;
    run.state.bar_hidden = 1;
    return leave_or_return(run) ? Step::LEAVE : Step::NEXT_KEY;
}

void redraw_regression(AnalysisRun& run, int32_t shift) {
    // Works from the range remembered in the work area, so the curve can be computed again after a
    // zoom, an offset or a shift without the user marking the range again. Without a shown
    // regression it does nothing.
    if (run.work.regression_shown)
        (void)dlog_range_by_points(run.work.regression_range, shift, run.setup, run.state,
                                   run.work);
}

// The choice of the graph a range command acts on.
Step graph_choice_key(AnalysisRun& run, KeyCode key) {
    if (key == KEY_CTRL_EXIT) return exit_sub_mode(run);
    if (key == KEY_CTRL_EXE || key == KEY_CTRL_F6) {
        DlogLoopRequest request;
        // The command's answer selects the way on: leave with an error, return to the function
        // editor, go back to normal mode, or stay in a cursor mode. DLOG_LOOP_CURSOR leaves the
        // menu and the bar as they are.
        const int r = dlog_range_command_all(run.setup, run.state, run.work, request);
        if (r == DLOG_LOOP_LEAVE) return leave_with_error(run);
        if (r == DLOG_LOOP_CLOSE) return function_only(run) ? Step::LEAVE : Step::NEXT_KEY;
        if (r == DLOG_LOOP_BACK) {
            back_to_normal(run);
        } else if (r != DLOG_LOOP_CURSOR) {
            run.state.bar_hidden = 1;
            run.pending_menu = MENU_VWIN_REDUCED;
        }
        // The wishes in the request come after the defaults above, because back_to_normal sets a
        // menu and a depth of its own that would overwrite them. Menu 0 is a valid wish, so it is
        // tested with >= 0, while depth 0 and key 0 mean no wish.
        if (request.menu >= 0) run.pending_menu = request.menu;
        if (request.depth != 0) run.depth = request.depth;
        if (request.key != 0) run.carried = request.key;
        return Step::NEXT_KEY;
    }
    if (key == KEY_CTRL_UP || key == KEY_CTRL_DOWN) {
        dlog_next_graph(run.state, key, run.state.current_graph, run.setup);
        run.depth = DLOG_DEPTH_SCALES;
        return Step::NEXT_KEY;
    }
    return Step::NOT_MINE;
}

// The start or the end of a range marked with the cursor.
Step range_mark_key(AnalysisRun& run, KeyCode key) {
    if (key == KEY_CTRL_EXIT) return exit_sub_mode(run);
    DlogLoopRequest request;
    if (key == KEY_CTRL_EXE) {
        const int r = dlog_range_command_run(run.setup, run.state, run.work, request);
        if (r == DLOG_LOOP_LEAVE) return leave_with_error(run);
        if (r == DLOG_LOOP_CLOSE) return function_only(run) ? Step::LEAVE : Step::NEXT_KEY;
        // This answer discards the regression: the flag is dropped and the sketch layer emptied
        // together, so that a later zoom or shift does not bring the curve back.
        if (r == DLOG_LOOP_SUB) {
            run.work.regression_shown = false;
            dlog_layer_clear(run.work.layers[DLOG_LAYER_SKETCH]);
            back_to_normal(run);
        } else if (r == DLOG_LOOP_BACK) {
            // run.command is tested because the command just run had access to the state and may
            // have changed state.command. From here on redraw_regression takes effect.
            if (run.command == DLOG_CMD_REGRESSION) run.work.regression_shown = true;
            back_to_normal(run);
        } else if (request.depth != 0) {
            // A depth asked for by the command comes before the default. DLOG_LOOP_CURSOR without
            // a depth keeps the cheap recomposition, and other answers redraw the scales.
            run.depth = request.depth;
        } else if (r != DLOG_LOOP_CURSOR) {
            run.depth = DLOG_DEPTH_SCALES;
        }
        if (request.menu >= 0) run.pending_menu = request.menu;
        return Step::NEXT_KEY;
    }
    if (key == KEY_CTRL_F1 || key == KEY_CTRL_F6 || key == KEY_CTRL_LEFT || key == KEY_CTRL_RIGHT ||
        key == KEY_CTRL_UP || key == KEY_CTRL_DOWN) {
        dlog_range_keys(key, 0, run.setup, run.state, run.work, request);
        if (request.depth != 0) run.depth = request.depth;
    }
    // Other keys are swallowed here and not passed on, so a menu command cannot start while a
    // range is half marked.
    return Step::NEXT_KEY;
}

// The centre of a zoom chosen with the cursor.
Step zoom_centre_key(AnalysisRun& run, KeyCode key) {
    DlogAnalysisState& state = run.state;
    if (key == KEY_CTRL_EXE || key == KEY_CTRL_F6) {
        // Confirming turns the choice of the centre into the zoom that belongs to it; the same
        // cursor keys then scale instead of moving the mark.
        state.command = run.command == DLOG_CMD_ZOOM_CENTRE ? DLOG_CMD_ZOOM : DLOG_CMD_EDIT_ZOOM;
        run.first_zoom_step = true;
    } else if (key == KEY_CTRL_UP && state.cursor_y >= 27) {
        // The row is tested before the step of 6. From 27 the mark can still go up to 21 and from
        // 156 down to 162, so a mark that starts within 21 to 162 stays there.
        state.cursor_y -= kCentreStep;
    } else if (key == KEY_CTRL_DOWN && state.cursor_y <= 156) {
        state.cursor_y += kCentreStep;
    } else if (key == KEY_CTRL_LEFT && state.cursor_x >= 6) {
        // In the same way the column stays within 0 to 383: 6 may step to 0, and 377 may step to
        // 383.
        state.cursor_x -= kCentreStep;
    } else if (key == KEY_CTRL_RIGHT && state.cursor_x <= 377) {
        state.cursor_x += kCentreStep;
    } else if (key == KEY_CTRL_EXIT) {
        back_to_normal(run);
    }
    return Step::NEXT_KEY;
}

// ZOOM steps all drawn graphs, EDIT ZOOM the current one.
Step zoom_key(AnalysisRun& run, KeyCode key) {
    DlogSetupRecord& setup = run.setup;
    DlogAnalysisState& state = run.state;
    if (key == KEY_CTRL_EXE || key == KEY_CTRL_EXIT) {
        back_to_normal(run);
        redraw_regression(run, 12);
        return Step::NEXT_KEY;
    }
    if (key != KEY_CTRL_UP && key != KEY_CTRL_DOWN && key != KEY_CTRL_LEFT && key != KEY_CTRL_RIGHT)
        return Step::NEXT_KEY;
    int32_t step_depth = 0;
    if (run.command == DLOG_CMD_ZOOM) {
        // Read once before the loop, so that the graphs are judged by the same zoom number; it is
        // written back once after the loop, however many graphs were stepped.
        const int32_t zoom = dlog_zoom_number_read();
        for (int g = state.first_graph; g <= state.last_graph && g < DLOG_GRAPHS; ++g) {
            if (g < 0 || setup.graph_hidden[g] == 1 || setup.graph_source[g] == 0) continue;
            // The rescale of slot-8 samples is tied to the first sideways key after the centre was
            // chosen, and to a zoom number that can still move. UP and DOWN do not read samples
            // again.
            const bool slot_step = run.first_zoom_step && ((key == KEY_CTRL_LEFT && zoom >= -7) ||
                                                           (key == KEY_CTRL_RIGHT && zoom < 8));
            // Done before the zoom step and with the column of the chosen centre, which is
            // replaced by the home column further down.
            if (slot_step)
                (void)dlog_slot8_rescale(setup, run.work.headers.graph[g], g, state.cursor_x, 1);
            dlog_zoom_step(step_depth, g, key, run.work.headers, setup, state);
        }
        // The number stays within -8 and 8: LEFT at -7 writes -8 and at -8 writes nothing, RIGHT
        // at 7 writes 8 and at 8 writes nothing.
        if (key == KEY_CTRL_LEFT && zoom >= -7) (void)dlog_zoom_number_write(zoom - 1);
        if (key == KEY_CTRL_RIGHT && zoom < 8) (void)dlog_zoom_number_write(zoom + 1);
        run.first_zoom_step = false;
    } else {
        // Zooming one graph leaves the shared zoom number alone, since that number describes steps
        // made by the drawn graphs together.
        dlog_zoom_step(step_depth, state.current_graph, key, run.work.headers, setup, state);
    }
    // The chosen centre serves one step in its direction; later steps work around the home
    // position. A sideways key resets the column alone, so the chosen row still holds for the
    // first UP or DOWN.
    if (key == KEY_CTRL_LEFT || key == KEY_CTRL_RIGHT) state.cursor_x = DLOG_HOME_X;
    if (key == KEY_CTRL_UP || key == KEY_CTRL_DOWN) state.cursor_y = DLOG_HOME_Y;
    // dlog_zoom_step reports through step_depth whether something changed. If no graph changed,
    // the layers already drawn are composed again without plotting.
    if (step_depth != 0) run.depth = DLOG_DEPTH_ALL;
    return Step::NEXT_KEY;
}

// EDIT MOVE: the current graph's offsets by the cursor keys, a page by F1 and F6.
Step move_key(AnalysisRun& run, KeyCode key) {
    DlogSetupRecord& setup = run.setup;
    // A current graph outside the array, such as a state without a sampled graph selected, falls
    // back to graph 0 so that the indexes below stay valid.
    const int g = run.state.current_graph >= 0 && run.state.current_graph < DLOG_GRAPHS
                      ? run.state.current_graph
                      : 0;
    // The offsets of the graphs lie side by side in the one zoom array, starting at a base index
    // for each axis. The references write straight into the setup, which the loop saves before the
    // next key.
    int32_t& xo = setup.zoom[DLOG_ZOOM_XOFFSET + g];
    int32_t& yo = setup.zoom[DLOG_ZOOM_YOFFSET + g];
    bool moved = true;
    // Stays 0 for UP, DOWN, F1 and F6, and 0 skips the slot-8 rescale below; only the single
    // sideways steps ask for it.
    int32_t centre = 0;
    if (key == KEY_CTRL_F1 && xo > -kShiftLimit) {
        xo -= kMovePage;
    } else if (key == KEY_CTRL_F6 && xo < kShiftLimit) {
        xo += kMovePage;
    } else if (key == KEY_CTRL_UP && yo < kShiftLimit) {
        yo += kMoveStep;
    } else if (key == KEY_CTRL_DOWN && yo > -kShiftLimit) {
        yo -= kMoveStep;
    } else if (key == KEY_CTRL_LEFT && xo > -kShiftLimit) {
        xo -= kMoveStep;
        // 228 and 234 lie one move step of 3 on either side of 231, just as 219 and 243 in
        // horizontal_shift lie one shift of 12 on either side of it. The step sizes and these
        // numbers belong together.
        centre = 228;
    } else if (key == KEY_CTRL_RIGHT && xo < kShiftLimit) {
        xo += kMoveStep;
        centre = 234;
    } else {
        // Reached by keys that do not move and by a move key whose offset is already at the limit;
        // the latter then has no effect at all.
        moved = false;
    }
    if (moved) {
        // If the rescale fails, leave_or_return first cancels the MOVE command and normally
        // answers false, so the analysis goes on in normal mode instead of ending.
        if (centre != 0 &&
            dlog_slot8_rescale(setup, run.work.headers.graph[g], g, centre, 0) != 0 &&
            leave_or_return(run))
            return Step::LEAVE;
        // Set after the call above on purpose: leave_or_return lowers the depth to the scales, but
        // the offset has changed and the graphs need plotting again.
        run.depth = DLOG_DEPTH_ALL;
        return Step::NEXT_KEY;
    }
    if (key == KEY_CTRL_EXE || key == KEY_CTRL_EXIT) {
        back_to_normal(run);
        redraw_regression(run, 12);
    }
    return Step::NEXT_KEY;
}

// ---- Normal mode: one handler per menu command or key ----------------------------------------

// The current graph as the normal mode's handlers see it.
struct CurrentGraph {
    bool slot8;
    bool flat_slot8;  // a slot-8 graph of fewer than two samples or of equal ones
    // Refers into the work area, so it is valid during the handler's call. With a current graph
    // outside the array it is the header of graph 0.
    const DlogSampleHeader& header;
};
using NormalHandler = Step (*)(AnalysisRun&, KeyCode, const CurrentGraph&);

// The menu again, the bar hidden, the scales redrawn.
void root_menu_again(AnalysisRun& run) {
    run.state.bar_hidden = 1;
    run.pending_menu = MENU_ROOT;
    run.depth = DLOG_DEPTH_SCALES;
}

// A cursor mode begins: its menu, the bar hidden, the scales redrawn.
void cursor_menu(AnalysisRun& run) {
    run.state.bar_hidden = 1;
    run.pending_menu = MENU_VWIN_REDUCED;
    run.depth = DLOG_DEPTH_SCALES;
}

Step time_unit(AnalysisRun& run, KeyCode key, const CurrentGraph&) {
    // The menu items carry the unit itself as their command, so the key can be stored without a
    // translation.
    run.state.time_unit = static_cast<uint32_t>(key);
    root_menu_again(run);
    return Step::NEXT_KEY;
}

// A regression or the two-variable calculation: the range is marked first.
Step regression(AnalysisRun& run, KeyCode key, const CurrentGraph& current) {
    DlogAnalysisState& state = run.state;
    // A slot-8 graph gets its samples set up anew, and a failure there ends the analysis. Other
    // graphs need the cursor on a sample; when none can be found the command simply does not
    // start.
    if (current.slot8) {
        if (dlog_analysis_reset(run.setup, state, run.work) != 0) return leave_with_error(run);
    } else if (dlog_cursor_to_index(run.setup, state, current.header) == 0) {
        return Step::NEXT_KEY;
    }
    // The kind of regression has to outlive this key: it is kept in the state, while state.command
    // says only that some regression is under way.
    state.counts[3] = key;
    state.command = DLOG_CMD_REGRESSION;
    // With a single drawn graph there is nothing to choose, so marking begins at once. Otherwise
    // graph_choice_key runs first.
    if (dlog_count_drawn_graphs(state.first_graph, run.setup, state.last_graph) == 1) {
        state.submode = DLOG_SUB_START;
    } else {
        state.submode = DLOG_SUB_GRAPH;
        state.start_index = 1;
    }
    cursor_menu(run);
    return Step::NEXT_KEY;
}

Step csv_settings(AnalysisRun&, KeyCode, const CurrentGraph&) {
    (void)mated_csv_menu();
    // The depth is left at DLOG_DEPTH_COMPOSE, which is enough to put the graphs back on the
    // screen after the settings.
    return Step::NEXT_KEY;
}

// CSV ALL saves a single graph at once and asks for the graph otherwise.
Step csv_all(AnalysisRun& run, KeyCode key, const CurrentGraph& current) {
    DlogAnalysisState& state = run.state;
    // A slot-8 graph is saved at once even if others are drawn. The range handed to the save runs
    // from 0 to the header's count, the whole series.
    if (current.slot8 ||
        dlog_count_drawn_graphs(state.first_graph, run.setup, state.last_graph) == 1) {
        fkey_set_bar_hidden(0);
        (void)dlog_csv_save(run.setup, run.work.headers, state, 0,
                            static_cast<int32_t>(current.header.count));
        root_menu_again(run);
    } else {
        DlogLoopRequest request;
        (void)dlog_range_command_start(key, run.setup, state, run.work, request);
        if (request.menu >= 0) run.pending_menu = request.menu;
        run.depth = DLOG_DEPTH_SCALES;
    }
    return Step::NEXT_KEY;
}

// A command over a range or a graph (lists, CSV, Fourier, the speaker, EDIT MOVE and EDIT
// ZOOM): the graph is chosen first when several are shown.
Step range_command(AnalysisRun& run, KeyCode key, const CurrentGraph&) {
    DlogLoopRequest request;
    const int r = dlog_range_command_start(key, run.setup, run.state, run.work, request);
    // Playing the sound is left to the caller: the analysis ends with this result instead of
    // handling the speaker itself.
    if (r == DLOG_LOOP_SUB && request.result == DLOG_ANALYSIS_SPEAKER) {
        run.result = DLOG_ANALYSIS_SPEAKER;
        return Step::LEAVE;
    }
    if (r == DLOG_LOOP_BACK) back_to_normal(run);
    if (request.menu >= 0) run.pending_menu = request.menu;
    if (request.key != 0) run.carried = request.key;
    // Replaces the full redraw that back_to_normal asked for; a command that changed the graphs
    // must therefore request its depth.
    run.depth = request.depth != 0 ? request.depth : DLOG_DEPTH_SCALES;
    return Step::NEXT_KEY;
}

// The commands that start over a slot-8 graph's samples first.
Step range_command_reset(AnalysisRun& run, KeyCode key, const CurrentGraph& current) {
    if (current.slot8 && dlog_analysis_reset(run.setup, run.state, run.work) != 0)
        return leave_with_error(run);
    return range_command(run, key, current);
}

Step move(AnalysisRun& run, KeyCode key, const CurrentGraph& current) {
    // Moving a slot-8 graph means rescaling its samples, so a graph of one sample or of equal
    // samples ignores the key. The same test guards ZOOM and the sideways shift.
    if (current.flat_slot8) return Step::NEXT_KEY;
    return range_command_reset(run, key, current);
}

Step autoscale(AnalysisRun& run, KeyCode key, const CurrentGraph&) {
    DlogSetupRecord& setup = run.setup;
    // DLOG_AUTO_Y keeps the scale reached so far and fits the y axis to it; the other two start
    // from a reset scale.
    if (key != DLOG_AUTO_Y) dlog_scale_reset(setup);
    // The earlier vertical shift goes before the new scale is computed, otherwise the fitted
    // graphs would be displaced by it. dlog_graph_analysis keeps the same order for a pending
    // autoscale.
    setup.zoom[DLOG_ZOOM_YSHIFT] = 0;
    dlog_memory_errors(dlog_autoscale(setup, run.work.headers, key, run.state));
    redraw_regression(run, 12);
    run.depth = DLOG_DEPTH_ALL;
    return Step::NEXT_KEY;
}

Step next_graph(AnalysisRun& run, KeyCode, const CurrentGraph&) {
    // NEXT acts as the DOWN key, so after the last graph it wraps round to the first.
    dlog_next_graph(run.state, KEY_CTRL_DOWN, run.state.current_graph, run.setup);
    run.depth = DLOG_DEPTH_SCALES;
    return Step::NEXT_KEY;
}

// TRACE: a slot-8 graph is traced by its entered x values in a loop of its own; other graphs
// enter the cursor mode.
Step trace(AnalysisRun& run, KeyCode, const CurrentGraph& current) {
    DlogAnalysisState& state = run.state;
    if (current.slot8) {
        if (dlog_analysis_reset(run.setup, state, run.work) != 0) return leave_with_error(run);
        const int r = dlog_trace(run.setup, state, run.work);
        if (r == DLOG_QUIT) return leave_with_error(run);
        // EXIT from the trace loop is treated like EXIT in the analysis, so it may end the whole
        // analysis, with the question about the sketch. Other results except QUIT just continue.
        if (r == DLOG_EXIT) {
            state.bar_hidden = 1;
            run.pending_menu = MENU_ROOT;
            return leave_or_return(run) ? Step::LEAVE : Step::NEXT_KEY;
        }
        return Step::NEXT_KEY;
    }
    if (dlog_cursor_to_index(run.setup, state, current.header) == 1) {
        state.command = DLOG_CMD_TRACE;
        state.submode = DLOG_SUB_START;
        cursor_menu(run);
    }
    return Step::NEXT_KEY;
}

Step zoom(AnalysisRun& run, KeyCode, const CurrentGraph& current) {
    // A flat slot-8 graph has no extent to zoom into, so the mode is not entered. Otherwise ZOOM
    // starts with the choice of a centre, from the home position, and EXE or F6 moves on to the
    // zoom itself.
    if (current.flat_slot8) return Step::NEXT_KEY;
    DlogAnalysisState& state = run.state;
    state.command = DLOG_CMD_ZOOM_CENTRE;
    state.cursor_x = DLOG_HOME_X;
    state.cursor_y = DLOG_HOME_Y;
    cursor_menu(run);
    return Step::NEXT_KEY;
}

Step sketch(AnalysisRun& run, KeyCode key, const CurrentGraph&) {
    // CLS wipes the drawing, so the regression must be forgotten as well; with the flag left on,
    // the next zoom or shift would compute the curve again.
    if (key == DLOG_SKETCH_CLS) run.work.regression_shown = false;
    // The sketch tools show their readouts on the caption's rows: the caption goes.
    DlogLayer& overlay = run.work.layers[DLOG_LAYER_OVERLAY];
    std::memset(overlay.bytes + kReadoutRows * DLOG_LAYER_WIDTH / 2, 0xFF,
                sizeof overlay.bytes - kReadoutRows * DLOG_LAYER_WIDTH / 2);
    const int r = dlog_sketch(run.setup, run.work.layers, key, run.work.headers, run.state);
    if (r == DLOG_SKETCH_QUIT) return leave_with_error(run);
    // The scales depth draws the overlay layer again, which restores the rows erased above.
    root_menu_again(run);
    return Step::NEXT_KEY;
}

// Y=f(x): a function drawn over the data in the sketch layer.
Step function_overlay(AnalysisRun& run, KeyCode, const CurrentGraph&) {
    DlogAnalysisState& state = run.state;
    const int r = dlog_function_overlay(state, run.setup, run.work.headers,
                                        run.work.layers[DLOG_LAYER_SKETCH]);
    // Only -1 ends the analysis. Other nonzero results return to the root menu without marking the
    // function graph as present.
    if (r == -1) return leave_with_error(run);
    if (r == 0 && gfunc_flag_test(1, GFUNC_SELECT_STAT) != 0) {
        state.function_graph = 1;
        (void)graph_vwin_read(state.view);
    }
    // The flag is dropped even when no function was drawn, so later zooms and shifts no longer
    // redraw an earlier regression.
    run.work.regression_shown = false;
    root_menu_again(run);
    return Step::NEXT_KEY;
}

Step picture_store(AnalysisRun& run, KeyCode key, const CurrentGraph&) {
    store_picture(run.work, key == CMD_STORE_NAME);
    run.pending_menu = MENU_ROOT;
    run.state.bar_hidden = 1;
    return Step::NEXT_KEY;
}

// The picture goes over the graphs in the sketch layer.
Step picture_recall(AnalysisRun& run, KeyCode key, const CurrentGraph&) {
    int done = 0;
    const int r =
        dlog_picture_recall(done, run.work.layers[DLOG_LAYER_SKETCH], static_cast<int>(key));
    if (r != 0) (void)err_raise(r);
    root_menu_again(run);
    return Step::NEXT_KEY;
}

Step shift_key(AnalysisRun& run, KeyCode, const CurrentGraph&) {
    DlogAnalysisState& state = run.state;
    run.pending_menu = MENU_ROOT;
    // The condition covers both comparisons: SHIFT shows the bar if it was hidden or if the option
    // menu was open, and hides it otherwise. From the open option menu the bar therefore stays and
    // changes to the root menu.
    state.bar_hidden = state.bar_hidden == 1 || fkey_current_menu() == MENU_OPTION ? 0 : 1;
    run.depth = DLOG_DEPTH_ALL;
    return Step::NEXT_KEY;
}

Step option_key(AnalysisRun& run, KeyCode, const CurrentGraph&) {
    DlogAnalysisState& state = run.state;
    // Both numbers are needed because set_menu opens menu 19 instead of 4 for a slot-8 graph; with
    // one test missing, a second OPTN would not close the menu there.
    if (fkey_current_menu() == MENU_OPTION || fkey_current_menu() == MENU_OPTION_SLOT8) {
        state.bar_hidden = 1;
        run.pending_menu = MENU_ROOT;
    } else {
        run.pending_menu = MENU_OPTION;
        state.bar_hidden = 0;
    }
    run.depth = DLOG_DEPTH_ALL;
    return Step::NEXT_KEY;
}

// UP and DOWN shift the graphs up and down.
Step vertical_shift(AnalysisRun& run, KeyCode key, const CurrentGraph& current) {
    if (current.slot8 && current.header.count < 2) return Step::NEXT_KEY;
    // One shift is shared by the graphs, unlike the offsets of EDIT MOVE, which belong to one
    // graph. UP lowers the value by 9 and DOWN raises it by 9.
    int32_t& shift = run.setup.zoom[DLOG_ZOOM_YSHIFT];
    if (key == KEY_CTRL_UP && shift > -kShiftLimit) shift -= kShiftY;
    if (key == KEY_CTRL_DOWN && shift < kShiftLimit) shift += kShiftY;
    redraw_regression(run, 0);
    run.depth = DLOG_DEPTH_ALL;
    return Step::NEXT_KEY;
}

// LEFT and RIGHT shift the graphs sideways; a slot-8 graph reads the samples that come into view.
Step horizontal_shift(AnalysisRun& run, KeyCode key, const CurrentGraph& current) {
    if (current.flat_slot8) return Step::NEXT_KEY;
    DlogSetupRecord& setup = run.setup;
    int32_t& shift = setup.zoom[DLOG_ZOOM_XSHIFT];
    const bool left = key == KEY_CTRL_LEFT;
    // LEFT raises the shift and RIGHT lowers it, the opposite signs to EDIT MOVE. For whole
    // numbers the test equals shift < 30000, so 29999 may still grow to 30011.
    if (left && shift <= kShiftLimit - 1) shift += kShiftX;
    if (!left && shift >= -(kShiftLimit - 1)) shift -= kShiftX;
    bool failed = false;
    // Goes through the visible slot-8 graphs and not just the current one, because the shared
    // shift moves them together. The first failure stops the loop.
    for (int g = 0; g < DLOG_GRAPHS && !failed; ++g) {
        const DlogSampleHeader& h = run.work.headers.graph[g];
        if (setup.graph_hidden[g] != 1 && dlog_is_slot8(h))
            failed = dlog_slot8_rescale(setup, h, g, left ? 243 : 219, 0) != 0;
    }
    // Normal mode has no command to cancel, so a failure ends the analysis unless the user chooses
    // to stay because of a sketch; in that case the new shift remains and is drawn.
    if (failed && leave_or_return(run)) return Step::LEAVE;
    redraw_regression(run, left ? 12 : -12);
    run.depth = DLOG_DEPTH_ALL;
    return Step::NEXT_KEY;
}

Step exit_key(AnalysisRun& run, KeyCode, const CurrentGraph&) {
    // The first EXIT only puts the visible bar away and returns to the root menu; a second one,
    // with the bar hidden, leaves.
    if (run.state.bar_hidden == 0) {
        run.state.bar_hidden = 1;
        run.pending_menu = MENU_ROOT;
        return Step::NEXT_KEY;
    }
    return leave_or_return(run) ? Step::LEAVE : Step::NEXT_KEY;
}

// NEXT: the next block of a sound viewed block by block.
Step next_block(AnalysisRun& run, KeyCode, const CurrentGraph&) {
    if (run.state.entry != DLOG_ENTRY_SOUND_SAMPLING) return Step::NEXT_KEY;
    run.result = CMD_NEXT_BLOCK;
    return Step::LEAVE;
}

// EXE ends a sound's view and an Extended sampling's.
Step exe_key(AnalysisRun& run, KeyCode, const CurrentGraph&) {
    // A sound's view ends with the speaker result and without the question about a sketch; an
    // Extended sampling goes through leave_or_return and may stay. For other entries EXE does
    // nothing.
    if (run.state.entry == DLOG_ENTRY_SOUND_SAMPLING) {
        run.result = DLOG_ANALYSIS_SPEAKER;
        return Step::LEAVE;
    }
    if (run.state.entry == DLOG_ENTRY_EXTENDED_SAMPLING && leave_or_return(run)) return Step::LEAVE;
    return Step::NEXT_KEY;
}

struct NormalCommand {
    KeyCode key;
    NormalHandler handler;
};

// The search stops at the first row with the key, so a number entered twice would never reach its
// second handler. A key without a row is ignored.
const NormalCommand kNormalCommands[] = {
    {DLOG_UNIT_USEC, time_unit},
    {DLOG_UNIT_MSEC, time_unit},
    {DLOG_UNIT_SEC, time_unit},
    {DLOG_UNIT_DHMS, time_unit},
    {DLOG_UNIT_AUTO, time_unit},
    {SGRAPH_LINEAR, regression},
    {SGRAPH_MEDMED, regression},
    {SGRAPH_QUAD, regression},
    {SGRAPH_CUBIC, regression},
    {SGRAPH_QUART, regression},
    {SGRAPH_LOG, regression},
    {SGRAPH_EXP, regression},
    {SGRAPH_POWER, regression},
    {SGRAPH_SIN, regression},
    {SGRAPH_LOGISTIC, regression},
    {CMD_TWO_VARIABLE, regression},
    {SGRAPH_LINEAR_A_BX, regression},
    {SGRAPH_EXP_AB, regression},
    {CMD_CSV_SETTINGS, csv_settings},
    {DLOG_CMD_CSV_ALL, csv_all},
    {DLOG_CMD_MOVE, move},
    {DLOG_CMD_CSV_SELECT, range_command_reset},
    {DLOG_CMD_FOURIER, range_command_reset},
    {DLOG_CMD_LIST_SELECT, range_command_reset},
    {DLOG_CMD_LIST_ALL, range_command},
    {DLOG_CMD_EDIT_ZOOM_CENTRE, range_command},
    {DLOG_CMD_SPEAKER, range_command},
    {DLOG_AUTO, autoscale},
    {DLOG_AUTO_FULL, autoscale},
    {DLOG_AUTO_Y, autoscale},
    {CMD_NEXT_GRAPH, next_graph},
    {DLOG_CMD_TRACE, trace},
    {DLOG_CMD_ZOOM, zoom},
    {DLOG_SKETCH_CLS, sketch},
    {DLOG_SKETCH_PLOT_ON, sketch},
    {DLOG_SKETCH_PLOT_OFF, sketch},
    {DLOG_SKETCH_PLOT_CHANGE, sketch},
    {DLOG_SKETCH_FLINE, sketch},
    {DLOG_SKETCH_TEXT, sketch},
    {DLOG_SKETCH_PEN, sketch},
    {DLOG_SKETCH_VERTICAL, sketch},
    {DLOG_SKETCH_HORIZONTAL, sketch},
    {CMD_FUNCTION, function_overlay},
    {CMD_STORE_NUMBER, picture_store},
    {CMD_STORE_NAME, picture_store},
    {CMD_RECALL_NUMBER, picture_recall},
    {CMD_RECALL_NAME, picture_recall},
    {KEY_CTRL_SHIFT, shift_key},
    {KEY_CTRL_OPTN, option_key},
    {KEY_CTRL_UP, vertical_shift},
    {KEY_CTRL_DOWN, vertical_shift},
    {KEY_CTRL_LEFT, horizontal_shift},
    {KEY_CTRL_RIGHT, horizontal_shift},
    {KEY_CTRL_EXIT, exit_key},
    {CMD_NEXT_BLOCK, next_block},
    {KEY_CTRL_EXE, exe_key},
};

Step normal_key(AnalysisRun& run, KeyCode key) {
    const DlogAnalysisState& state = run.state;
    // Only the header needs a valid index, so the fallback to graph 0 is for it alone.
    // slot8_current looks at the unchanged current_graph and answers false when that lies outside
    // the array.
    const int g =
        state.current_graph >= 0 && state.current_graph < DLOG_GRAPHS ? state.current_graph : 0;
    const DlogSampleHeader& h = run.work.headers.graph[g];
    const bool slot8 = slot8_current(state, run.work);
    // The samples themselves are examined only for a slot-8 graph with at least two of them; the
    // count is tested first.
    const CurrentGraph current{
        slot8,
        slot8 && (h.count < 2 ||
                  dlog_samples_flat(dlog_graph_item(run.setup, state.current_graph), h) == 1),
        h};
    for (const NormalCommand& c : kNormalCommands) {
        if (c.key == key) return c.handler(run, key, current);
    }
    return Step::NEXT_KEY;
}

// The handler of the key in the mode the analysis is in. Keys the choice of a graph leaves
// alone go on to the command's mode.
Step mode_key(AnalysisRun& run, KeyCode key) {
    // The sub-mode is tested before the command, since a command that still waits for its graph or
    // range must not receive the keys yet.
    const uint8_t submode = run.state.submode;
    if (submode == DLOG_SUB_GRAPH) {
        const Step step = graph_choice_key(run, key);
        if (step != Step::NOT_MINE) return step;
    } else if (submode == DLOG_SUB_START || submode == DLOG_SUB_END) {
        return range_mark_key(run, key);
    }
    switch (run.command) {
        case DLOG_CMD_ZOOM_CENTRE:
        case DLOG_CMD_EDIT_ZOOM_CENTRE:
            return zoom_centre_key(run, key);
        case DLOG_CMD_ZOOM:
        case DLOG_CMD_EDIT_ZOOM:
            return zoom_key(run, key);
        case DLOG_CMD_MOVE:
            return move_key(run, key);
        default:
            return normal_key(run, key);
    }
}

}  // namespace

DlogAnalysisState dlog_analysis_state_new(int entry) {
    DlogAnalysisState s{};
    s.entry = static_cast<uint8_t>(entry);
    return s;
}

// Counts visible graphs with a source of their own and leaves out sources from DLOG_ID_SOUND_FORM
// to DLOG_ID_SECOND_DERIVATIVE. With a sensor in graph 0, no source in graph 1 and a second
// derivative in graph 2, the answer is 1, and callers then skip the choice of a graph. A last
// below first gives 0.
int dlog_count_drawn_graphs(int first, const DlogSetupRecord& setup, int last) {
    int n = 0;
    for (int g = first; g <= last && g < DLOG_GRAPHS; ++g) {
        const int s = g >= 0 ? setup.graph_source[g] : 0;
        if (g < 0 || setup.graph_hidden[g] == 1 || s == 0) continue;
        if (s >= DLOG_ID_SOUND_FORM && s <= DLOG_ID_SECOND_DERIVATIVE) continue;
        ++n;
    }
    return n;
}

void dlog_next_graph(DlogAnalysisState& state, int32_t key, int current,
                     const DlogSetupRecord& setup) {
    int drawable[DLOG_GRAPHS];
    int n = 0;
    for (int g = state.first_graph; g <= state.last_graph && g < DLOG_GRAPHS; ++g) {
        const int s = g >= 0 ? setup.graph_source[g] : 0;
        if (g >= 0 && setup.graph_hidden[g] != 1 &&
            !(s >= DLOG_ID_SOUND_FORM && s <= DLOG_ID_SECOND_DERIVATIVE))
            drawable[n++] = g;
    }
    // With nothing drawable both ends become the current graph, so the code below never reads the
    // empty array.
    const int low = n > 0 ? drawable[0] : current;
    const int high = n > 0 ? drawable[n - 1] : current;
    const bool function = state.function_graph == 1 && state.command == DLOG_CMD_SPEAKER;
    if (current == DLOG_FUNCTION_GRAPH) {
        state.current_graph = static_cast<int8_t>(key == KEY_CTRL_DOWN ? low : high);
        return;
    }
    // The function graph sits between the last graph and the first: DOWN from the last reaches it,
    // and DOWN again goes to the first. This comes before the test of the number of graphs, so it
    // can be reached with a single sampled graph too.
    if (function &&
        ((key == KEY_CTRL_DOWN && current == high) || (key == KEY_CTRL_UP && current == low))) {
        state.current_graph = DLOG_FUNCTION_GRAPH;
        return;
    }
    if (setup.analysis_mode != 1 || n <= 1) return;
    int i = 0;
    while (i < n && drawable[i] != current) ++i;
    // A current graph that is not in the list, for example one that has been hidden, counts as the
    // first, so DOWN moves on to the second.
    if (i == n) i = 0;
    if (n == 2) {
        state.current_graph = static_cast<int8_t>(drawable[1 - i]);
        return;
    }
    // Wraps at both ends. With graphs 0, 1 and 2 drawable, UP from 0 gives 2 and DOWN from 2 gives
    // 0. A key other than UP counts as DOWN.
    i = key == KEY_CTRL_UP ? (i == 0 ? n - 1 : i - 1) : (i == n - 1 ? 0 : i + 1);
    state.current_graph = static_cast<int8_t>(drawable[i]);
}

int dlog_analysis_redraw(int32_t depth, DlogAnalysisState& state, DlogAnalysisWork& work,
                         DlogSetupRecord& setup, int no_cursor) {
    // While sampling, the new samples are added directly to the composite that is already there;
    // layers, scales and sketch are not touched, and the function returns before the composition
    // below.
    if (depth == DLOG_DEPTH_LIVE) {
        dlog_graph_area_set(state, setup);
        dlog_plot_live_step(work.layers[DLOG_LAYER_COMPOSITE], work.headers, setup, state);
        return dlog_cursor_draw(work.headers, setup, 1, state);
    }
    if (depth == DLOG_DEPTH_ALL || depth == DLOG_DEPTH_ONE_GRAPH) {
        busy_draw_first_frame();
        // The area comes before the plots, which are given the same state and must use the area
        // that fits it.
        dlog_graph_area_set(state, setup);
        for (int g = state.first_graph; g <= state.last_graph && g < DLOG_GRAPHS; ++g) {
            if (g < 0 || (depth == DLOG_DEPTH_ONE_GRAPH && g != state.current_graph)) continue;
            // Cleared even for a hidden graph, so that its old curve does not remain in the layer.
            dlog_layer_clear(work.layers[g]);
            if (setup.graph_hidden[g] != 1)
                (void)dlog_graph_plot(setup, state, work.layers[g], work.headers.graph[g], g);
        }
    }
    if (depth == DLOG_DEPTH_ALL || depth == DLOG_DEPTH_SCALES) {
        const int code =
            dlog_draw_scales(work.layers[DLOG_LAYER_OVERLAY], setup, work.headers, state, 0);
        // An error leaves before the composite is cleared, so the composition keeps its previous
        // content.
        if (code != 0) return code;
    }
    DlogLayer& composite = work.layers[DLOG_LAYER_COMPOSITE];
    dlog_layer_clear(composite);
    // While a graph is being chosen only the current one is shown, under the scales and without
    // the sketch, so the user sees which graph is meant.
    if (state.submode == DLOG_SUB_GRAPH) {
        const int g =
            state.current_graph >= 0 && state.current_graph < DLOG_GRAPHS ? state.current_graph : 0;
        dlog_layer_overlay(composite, work.layers[g]);
        dlog_layer_overlay(composite, work.layers[DLOG_LAYER_OVERLAY]);
    } else {
        // Later layers cover earlier ones: the scales lie at the bottom, the graphs above them,
        // and the sketch on top.
        dlog_layer_overlay(composite, work.layers[DLOG_LAYER_OVERLAY]);
        for (int g = 0; g < DLOG_GRAPHS; ++g) {
            if (setup.graph_hidden[g] != 1) dlog_layer_overlay(composite, work.layers[g]);
        }
        dlog_layer_overlay(composite, work.layers[DLOG_LAYER_SKETCH]);
    }
    dlog_layer_show(composite);
    if (state.command == DLOG_CMD_ZOOM_CENTRE || state.command == DLOG_CMD_EDIT_ZOOM_CENTRE)
        dlog_draw_zoom_mark(state.cursor_x, state.cursor_y);
    // Relies on the marking sub-modes being numbered from DLOG_SUB_START upwards, with the choice
    // of a graph below them.
    if (state.submode >= DLOG_SUB_START && no_cursor == 0) {
        const int code = dlog_cursor_draw(work.headers, setup, 0, state);
        if (code != 0) return code;
    }
    dlog_status_prompt(state);
    lcd_request_full_update();
    return 0;
}

int dlog_graph_analysis(DlogSetupRecord& setup, DlogAnalysisState& state) {
    auto* work = static_cast<DlogAnalysisWork*>(heap_alloc(sizeof(DlogAnalysisWork)));
    if (work == nullptr) {
        (void)err_box(CALC_ERR_MEMORY, 1);
        // Nothing has been opened or kept yet, so this exit needs none of the clean-up at the end.
        return -1;
    }
    // The memory comes raw from the heap and no constructor runs, so the zeros are the starting
    // values; among them, regression_shown begins as false.
    std::memset(work, 0, sizeof(DlogAnalysisWork));
    FkeyScreenKeep screen_keep;
    key_mask = 0xE7;
    // Must come before register_menus, which overwrites the registrations 0 to 22 that are kept
    // here and given back at the end.
    FkeyMenusKept menus_kept(0, kMenus - 1);
    register_menus(setup, state);
    fkey_open_level(MENU_ROOT);
    busy_draw_first_frame();
    // Comes before the first use of the headers: the axes, the autoscale and the choice of the
    // slot-8 menus look at them.
    dlog_graph_sources_check(setup, *work, state);
    for (const DlogSampleHeader& h : work->headers.graph) {
        if (dlog_is_slot8(h)) setup.axes_off = 0;
    }
    AnalysisRun run{setup, state, *work};
    // For a function without samples the editor runs before the loop. If it is left with an error,
    // the loop is skipped and the clean-up returns -1.
    const bool ended = state.entry == DLOG_ENTRY_FUNCTION_ONLY && function_only(run);
    if (setup.pending_autoscale != 0 && !ended) {
        dlog_graph_area_set(state, setup);
        if (setup.pending_autoscale != DLOG_AUTO_Y) dlog_scale_reset(setup);
        setup.zoom[DLOG_ZOOM_YSHIFT] = 0;
        dlog_memory_errors(dlog_autoscale(setup, work->headers, setup.pending_autoscale, state));
        // The request is good for one run; left standing, it would undo the user's own zoom the
        // next time the analysis opens.
        setup.pending_autoscale = 0;
    }
    fkey_set_bar_hidden(1);
    state.bar_hidden = 1;
    for (; !ended;) {
        // The menu changes before the redraw and before the bar is drawn, so the bar shows the new
        // menu's keys.
        if (run.pending_menu >= 0) {
            set_menu(run.pending_menu, state, *work);
            run.pending_menu = -1;
        }
        const int code = dlog_analysis_redraw(run.depth, state, *work, setup, 0);
        if (code != 0) {
            (void)err_raise(code);
            run.result = -1;
            break;
        }
        // These commands want the picture alone: after one complete redraw the analysis ends with
        // -2 without waiting for a key.
        if (state.command == DLOG_CMD_DRAW_ONLY || state.command == DLOG_CMD_DRAW_ONLY2) {
            run.result = -2;
            break;
        }
        // A save result of 0 is the failure. Saving in each pass stores what the previous key
        // changed in the setup, so little is lost if the run breaks off.
        if (dlog_setup_save(setup) == 0) {
            run.result = -1;
            break;
        }
        // Must follow the redraw and precede the handler, which raises the depth again when more
        // than a recomposition is needed.
        run.depth = DLOG_DEPTH_COMPOSE;
        KeyCode key = run.carried;
        bool is_char = false;
        if (key == 0) {
            fkey_set_bar_hidden(state.bar_hidden);
            if (state.bar_hidden == 0) fkey_draw_bar();
            is_char = key_wait_ex(&key, 0, nullptr, 0, 0) != 0;
        }
        // Cleared before the handler runs, since the handler may put the next key there.
        run.carried = 0;
        // Characters have no meaning here; skipping them also keeps a character code from being
        // taken for a command of the same number.
        if (is_char) continue;
        if (key == KEY_CTRL_QUIT) {
            run.result = -1;
            break;
        }
        run.command = state.command;
        if (mode_key(run, key) == Step::LEAVE) break;
    }
    int result = run.result;
    // After an error the caller's state must not keep a half-finished command, or a later analysis
    // with the same state would start in the middle of it.
    if (result == -1) {
        state.command = DLOG_CMD_NORMAL;
        state.submode = 0;
    }
    // A failed save turns a normal end into an error, while -2, the speaker and the next block
    // keep their own result, which the caller acts on.
    if (dlog_setup_save(setup) == 0 && result == kResultLeft) result = -1;
    fkey_set_bar_hidden(0);
    state.bar_hidden = 0;
    // Closes the one level that is open at this point, whichever menu set_menu or function_only
    // last put there.
    fkey_close_level();
    menus_kept.give_back();  // before the work area the screen's menus live in is freed
    screen_keep.give_back();
    heap_free(work);
    return result;
}
