// Range commands of the graph analysis.
#include "apps/datalogger/screens/dlog_range_cmds.h"

#include "apps/datalogger/screens/dlog_boxes.h"
#include "apps/datalogger/screens/dlog_speaker.h"
#include "apps/datalogger/screens/dlog_store_lists.h"
#include "apps/datalogger/screens/dlog_trace.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "apps/datalogger/model/dlog_geometry.h"
#include "apps/datalogger/model/dlog_process.h"
#include "apps/datalogger/model/dlog_store.h"
#include "apps/datalogger/screens/dlog_csv.h"
#include "apps/datalogger/screens/dlog_overlay.h"
#include "apps/datalogger/screens/dlog_regression.h"
#include "apps/datalogger/screens/dlog_ui.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_vwin.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/status_bar.h"

namespace {

// Amount that one key press at the area's edge adds to or takes from the X shift in the setup's
// zoom values.
constexpr int32_t kShiftStep = 30;
// The edge margins differ by key: F1 and F6 begin to shift the graph within 45 columns of an edge,
// the arrow keys within 15. Both margins grow by the x scale divided by DLOG_SCALE_UNIT.
constexpr int32_t kEdgeRoom = 45;
constexpr int32_t kNearEdge = 15;
// Divided by the x scale to get the samples one F1 or F6 press jumps: a scale of 300 gives 300
// samples, a scale of 900 gives 100.
constexpr int32_t kPageSamples = 90000;
// Kept as text because the comparison is made on BCD numbers. The test is strictly greater, so an
// interval of exactly 0.00005 passes and 0.0001 is refused.
constexpr char kMaxSoundInterval[] = "5E-5";
constexpr int32_t kMenuRange = 22;
constexpr int32_t kMenuZoomMode = 13;

bool is_csv(int c) {
    return c == DLOG_CMD_CSV_ALL || c == DLOG_CMD_CSV_SELECT;
}

// A current_graph outside 0..DLOG_GRAPHS - 1 counts as graph 0, so the result can index the header
// and source arrays without a further check.
int current(const DlogAnalysisState& state) {
    return state.current_graph >= 0 && state.current_graph < DLOG_GRAPHS ? state.current_graph : 0;
}

// The reference points into work and belongs to the graph that is current at the time of the call;
// fetch it again after current_graph changes.
const DlogSampleHeader& current_header(const DlogAnalysisState& state,
                                       const DlogAnalysisWork& work) {
    return work.headers.graph[current(state)];
}

// A refused command: Invalid Setting, SHIFT as the next key, menu 0.
int refuse(DlogAnalysisState& state, DlogLoopRequest& request) {
    (void)err_box(CALC_ERR_INVALID_SETTING, 1);
    request.key = KEY_CTRL_SHIFT;
    request.menu = 0;
    // Without this the loop would stay in the refused command, and the next confirmation would be
    // taken as part of it.
    state.command = DLOG_CMD_NORMAL;
    return DLOG_LOOP_CURSOR;
}

// The lists of samples first..last - 1: a slot-8 graph's with its entered x values.
int store_lists(DlogSetupRecord& setup, DlogAnalysisState& state, DlogAnalysisWork& work,
                int32_t first, int32_t last) {
    // The slot-8 branch is the one that uses first and last. The other branch hands the state
    // itself to the store function, and asks the user for the two list numbers first.
    if (dlog_is_slot8(current_header(state, work))) {
        (void)dlog_slot8_resample(setup, state, first, last);
        return DLOG_LOOP_BACK;
    }
    // Lists 1 and 2 are the picker's starting values; it takes both by reference, and a nonzero
    // answer leaves without storing anything.
    int32_t time_list = 1;
    int32_t value_list = 2;
    if (dlog_store_list_picker(time_list, value_list, 1) != 0) return DLOG_LOOP_BACK;
    if (dlog_done(dlog_store_range_lists(work.headers, value_list, state, time_list, setup)) == 1) {
        dlog_list_subnames(work.headers, current(state), time_list, value_list);
        dlog_complete_notice();
    }
    return DLOG_LOOP_BACK;
}

// The range choice begins when the sample under the cursor lies in the area.
int begin_range(DlogSetupRecord& setup, DlogAnalysisState& state, DlogAnalysisWork& work,
                DlogLoopRequest& request) {
    // This test precedes the assignments below, so on DLOG_EXIT the submode, the home position and
    // the request are not set up for a range choice.
    if (dlog_cursor_to_index(setup, state, current_header(state, work)) == 0) return DLOG_EXIT;
    state.submode = DLOG_SUB_START;
    state.cursor_x = DLOG_HOME_X;
    state.cursor_y = DLOG_HOME_Y;
    request.depth = DLOG_DEPTH_SCALES;
    request.menu = kMenuZoomMode;
    fkey_set_bar_hidden(1);
    state.bar_hidden = 0;
    // On a slot-8 graph the choice starts at the first sample; other graphs keep the trace_index
    // they have at this point.
    if (dlog_is_slot8(current_header(state, work))) state.trace_index = 0;
    return DLOG_LOOP_CURSOR;
}

}  // namespace

// Derived forms have no samples of their own, so they resolve to the source of graph 0. The test
// is a range of ids and relies on the derived ids lying together between DLOG_ID_SOUND_FORM and
// DLOG_ID_SECOND_DERIVATIVE. A graph number out of range gives 0, the value for no item.
DlogItemId dlog_graph_item(const DlogSetupRecord& setup, int g) {
    if (g < 0 || g >= DLOG_GRAPHS) return 0;
    const DlogItemId s = setup.graph_source[g];
    return (s >= DLOG_ID_SOUND_FORM && s <= DLOG_ID_SECOND_DERIVATIVE) ? setup.graph_source[0] : s;
}

// Reads the headers of the graphs first_graph..last_graph, hides those without usable samples and
// makes the lowest one left the current graph. Setup is changed for good here: hidden flags are
// set, and sources of empty samples are cleared.
void dlog_graph_sources_check(DlogSetupRecord& setup, DlogAnalysisWork& work,
                              DlogAnalysisState& state) {
    for (DlogLayer& l : work.layers) dlog_layer_clear(l);
    int lowest = -1;
    // Counting down leaves the smallest usable index in lowest: with graph 0 hidden and graphs 1
    // and 2 usable, it is 2 first and then 1.
    for (int g = state.last_graph; g >= state.first_graph; --g) {
        if (g < 0 || g >= DLOG_GRAPHS) continue;
        // Clearing sets version to 0, which the second loop below takes as the mark of a header
        // not yet read.
        std::memset(&work.headers.graph[g], 0, sizeof work.headers.graph[g]);
        if (setup.graph_hidden[g] == 1) continue;
        const DlogItemId item = dlog_graph_item(setup, g);
        if (item == 0 || dlog_sample_header_read(work.headers.graph[g], item) == 0) {
            setup.graph_hidden[g] = 1;
            continue;
        }
        // A header that reads well but counts no samples is removed from storage as well, and its
        // source is set to 0 so that the second loop does not try to read it again.
        if (work.headers.graph[g].count == 0) {
            dlog_sample_delete(item);
            setup.graph_source[g] = 0;
            setup.graph_hidden[g] = 1;
            continue;
        }
        lowest = g;
    }
    // The headers of hidden graphs are read too: the modes and the scales look at them.
    for (int g = 0; g < DLOG_GRAPHS; ++g) {
        const DlogItemId item = dlog_graph_item(setup, g);
        if (work.headers.graph[g].version == 0 && item != 0)
            (void)dlog_sample_header_read(work.headers.graph[g], item);
    }
    // When no graph is usable, lowest stays -1 and current_graph keeps its earlier value.
    if (lowest >= 0) state.current_graph = static_cast<int8_t>(lowest);
    if (setup.compare_flag == 1) setup.axes_off = 1;
    state.bar_hidden = 1;
    (void)status_set_shift_state(KEY_STATE_NONE);
}

// Moves the x range of a slot-8 graph so that the column pixel comes to the centre, keeping the
// range's width. With 0.5 per pixel, a range of 0 to 100 and a pixel 10 right of the centre, the
// offset is 5 and the new range 5 to 105. Other graphs are left alone and give 0, the same answer
// as success.
int dlog_slot8_rescale(const DlogSetupRecord& setup, const DlogSampleHeader& header, int graph,
                       int32_t pixel, int apply) {
    if (!dlog_is_slot8(header)) return 0;
    const DlogItemId item = dlog_graph_item(setup, graph);
    BcdNumber per_pixel{};
    BcdNumber lo{};
    BcdNumber hi{};
    if (dlog_pixel_time(per_pixel, header, item, DLOG_SCALE_LEFT, 383) != 0 ||
        dlog_slot8_range(item, header, lo, hi) == 0) {
        (void)err_box(CALC_ERR_MEMORY, 1);
        return CALC_ERR_MEMORY;
    }
    const BcdNumber offset = gnum_mul(gnum_int(pixel - DLOG_SLOT8_CENTRE), per_pixel);
    // apply decides only about the zoom column: in the example above the middle 50 plus 5 is
    // written, so 55. The shifted range is written in either case.
    if (apply != 0) {
        const BcdNumber centre = gnum_add(gnum_div(gnum_add(lo, hi), gnum_int(2)), offset);
        (void)dlog_zoom_column_write(item, centre);
    }
    return dlog_range_write_pair(gnum_add(hi, offset), item, gnum_add(lo, offset)) == 0
               ? 0
               : CALC_ERR_MEMORY;
}

// The scales and the Y shift are cleared before the autoscale, which receives the setup and would
// otherwise start from the old shift. If the redraw fails the result is -1 and trace_index is not
// set back to 0.
int dlog_analysis_reset(DlogSetupRecord& setup, DlogAnalysisState& state, DlogAnalysisWork& work) {
    dlog_scale_reset(setup);
    setup.zoom[DLOG_ZOOM_YSHIFT] = 0;
    dlog_memory_errors(dlog_autoscale(setup, work.headers, DLOG_AUTO, state));
    if (dlog_analysis_redraw(DLOG_DEPTH_ALL, state, work, setup, 1) != 0) return -1;
    state.trace_index = 0;
    return 0;
}

// Entry point of a range command. With several graphs shown it only asks for the graph, and
// dlog_range_command_all then makes the checks for the chosen one; with one graph the checks are
// made here and the choice of the start begins at once.
int dlog_range_command_start(int command, DlogSetupRecord& setup, DlogAnalysisState& state,
                             DlogAnalysisWork& work, DlogLoopRequest& request) {
    state.command = static_cast<uint8_t>(command);
    int shown = dlog_count_drawn_graphs(state.first_graph, setup, state.last_graph);
    // For sound output the function graph is a candidate too: one sampled graph and the function
    // graph count as 2, so the user is asked which one to play.
    if (command == DLOG_CMD_SPEAKER) shown += state.function_graph;
    const DlogSampleHeader& h = current_header(state, work);
    const bool slot8 = dlog_is_slot8(h);
    // CSV commands on a slot-8 graph skip the question, however many graphs are drawn.
    if (!(slot8 && is_csv(command)) && shown > 1) {
        state.submode = DLOG_SUB_GRAPH;
        state.start_index = 1;
        request.menu = kMenuRange;
        request.depth = DLOG_DEPTH_SCALES;
        return DLOG_LOOP_CURSOR;
    }
    if (command == DLOG_CMD_FOURIER && h.channel == DLOG_CHANNEL_FFT) return refuse(state, request);
    if (command == DLOG_CMD_LIST_ALL) {
        (void)store_lists(setup, state, work, 0, static_cast<int32_t>(h.count));
        return DLOG_LOOP_BACK;
    }
    // EDIT ZOOM and EDIT MOVE act on the one graph shown at once, their keys F1 and F6 among
    // them: the bar is hidden, as after the choice of a graph.
    if (command == DLOG_CMD_EDIT_ZOOM_CENTRE || command == DLOG_CMD_MOVE) {
        state.submode = 0;
        state.bar_hidden = 1;
        request.menu = kMenuRange;
        request.depth = DLOG_DEPTH_SCALES;
        return DLOG_LOOP_CONTINUE;
    }
    if (command == DLOG_CMD_SPEAKER) {
        if (slot8) return refuse(state, request);
        // Entered from sound sampling, the command chooses no range: it leaves the analysis with
        // DLOG_ANALYSIS_SPEAKER as the result, before the interval and channel are looked at.
        if (state.entry == DLOG_ENTRY_SOUND_SAMPLING) {
            request.result = DLOG_ANALYSIS_SPEAKER;
            return DLOG_LOOP_SUB;
        }
        if (gnum_gt(h.interval, gnum_text(kMaxSoundInterval)) || h.channel == DLOG_CHANNEL_FFT)
            return refuse(state, request);
    }
    return begin_range(setup, state, work, request);
}

// Carries on with state.command once a graph is chosen. Commands on a whole graph run at once;
// those on a range only move to the choice of the start, and dlog_range_command_run does the work
// later.
int dlog_range_command_all(DlogSetupRecord& setup, DlogAnalysisState& state, DlogAnalysisWork& work,
                           DlogLoopRequest& request) {
    const DlogSampleHeader& h = current_header(state, work);
    switch (state.command) {
        case DLOG_CMD_CSV_ALL:
            fkey_set_bar_hidden(0);
            (void)dlog_csv_save(setup, work.headers, state, 0, static_cast<int32_t>(h.count));
            state.command = DLOG_CMD_NORMAL;
            state.submode = 0;
            request.depth = DLOG_DEPTH_SCALES;
            return DLOG_LOOP_CONTINUE;
        case DLOG_CMD_LIST_ALL:
            (void)store_lists(setup, state, work, 0, static_cast<int32_t>(h.count));
            return DLOG_LOOP_BACK;
        // Sound output passes through three tests by falling through: the interval, then the FFT
        // channel shared with the Fourier series, then the cursor position shared with the
        // remaining range commands. The interval test applies to sampled graphs only.
        case DLOG_CMD_SPEAKER:
            if (state.current_graph != DLOG_FUNCTION_GRAPH &&
                gnum_gt(h.interval, gnum_text(kMaxSoundInterval)))
                return refuse(state, request);
            [[fallthrough]];
        case DLOG_CMD_FOURIER:
            if (h.channel == DLOG_CHANNEL_FFT) return refuse(state, request);
            [[fallthrough]];
        case DLOG_CMD_CSV_SELECT:
        case DLOG_CMD_REGRESSION:
        case DLOG_CMD_LIST_SELECT:
            // Any answer but 1 leaves the submode unchanged, so the loop goes on without starting
            // the range.
            if (dlog_cursor_to_index(setup, state, h) == 1) {
                state.submode = DLOG_SUB_START;
                request.depth = DLOG_DEPTH_SCALES;
            }
            return DLOG_LOOP_CONTINUE;
        default:
            state.submode = 0;
            request.depth = DLOG_DEPTH_SCALES;
            return DLOG_LOOP_CONTINUE;
    }
}

// Near an edge, the keys shift the graph under the cursor; elsewhere they change trace_index.
// While the end is being chosen the graph is not shifted, because start_x holds a screen column
// that would no longer lie on the start sample.
void dlog_range_keys(int32_t key, int fast, DlogSetupRecord& setup, DlogAnalysisState& state,
                     DlogAnalysisWork& work, DlogLoopRequest& request) {
    const int g = current(state);
    const int32_t xs = dlog_xscale(setup, g);
    const auto count = static_cast<int32_t>(work.headers.graph[g].count);
    const bool choosing_end = state.submode == DLOG_SUB_END;
    const bool slot8 = dlog_is_slot8(work.headers.graph[g]);
    int32_t& shift = setup.zoom[DLOG_ZOOM_XSHIFT];
    // The division drops to 0 for scales above 90000; the lower bound of 1 keeps F1 and F6 moving
    // even then. The scale itself must not be 0.
    const int32_t page = std::max<int32_t>(1, kPageSamples / xs);
    if (key == KEY_CTRL_F1) {
        if (state.cursor_x < state.area_left + xs / DLOG_SCALE_UNIT + kEdgeRoom && !choosing_end) {
            shift += kShiftStep;
            request.depth = DLOG_DEPTH_ALL;
        } else {
            state.trace_index = std::max(0, state.trace_index - page);
        }
        return;
    }
    if (key == KEY_CTRL_F6) {
        if (state.area_right - xs / DLOG_SCALE_UNIT - kEdgeRoom < state.cursor_x && !choosing_end) {
            shift -= kShiftStep;
            request.depth = DLOG_DEPTH_ALL;
        } else {
            state.trace_index = std::min(count - 1, state.trace_index + page);
        }
        return;
    }
    if (key == KEY_CTRL_LEFT || key == KEY_CTRL_RIGHT) {
        const int32_t step = fast == 1 ? 4 : 1;
        const int32_t sign = key == KEY_CTRL_LEFT ? -1 : 1;
        // The function graph has no samples to step through, so the cursor moves by columns and
        // stops 6 columns inside either edge of the area.
        if (state.current_graph == DLOG_FUNCTION_GRAPH) {
            state.cursor_x =
                std::clamp(state.cursor_x + sign * step, state.area_left + 6, state.area_right - 6);
            return;
        }
        const int32_t room = kNearEdge + xs / DLOG_SCALE_UNIT;
        if (!slot8 && !choosing_end && sign < 0 && state.cursor_x < state.area_left + room) {
            shift += kShiftStep;
            request.depth = DLOG_DEPTH_ALL;
        } else if (!slot8 && !choosing_end && sign > 0 &&
                   state.cursor_x > state.area_right - room) {
            shift -= kShiftStep;
            request.depth = DLOG_DEPTH_ALL;
        } else {
            // std::clamp needs a lower bound no greater than the upper one; for a graph without
            // samples count - 1 would be -1, so the upper bound is raised to 0.
            state.trace_index =
                std::clamp(state.trace_index + sign * step, 0, std::max(count - 1, 0));
        }
        return;
    }
    if ((key == KEY_CTRL_UP || key == KEY_CTRL_DOWN) && state.command == DLOG_CMD_TRACE) {
        dlog_next_graph(state, key, state.current_graph, setup);
        // An index past the new graph's samples: on to the next graph whose sample at the
        // cursor lies inside the area.
        if (state.trace_index >= static_cast<int32_t>(work.headers.graph[current(state)].count)) {
            // The number of tries is limited to DLOG_GRAPHS, so the search ends even when no graph
            // has a sample inside the area at the cursor.
            for (int tries = 0; tries < DLOG_GRAPHS; ++tries) {
                if (dlog_cursor_to_index(setup, state, work.headers.graph[current(state)]) == 1)
                    break;
                dlog_next_graph(state, key, state.current_graph, setup);
            }
        }
        request.depth = DLOG_DEPTH_SCALES;
    }
}

// Called once for each end of the range: the first call, in DLOG_SUB_START, records the start, and
// the next one orders the two ends and runs state.command.
int dlog_range_command_run(DlogSetupRecord& setup, DlogAnalysisState& state, DlogAnalysisWork& work,
                           DlogLoopRequest& request) {
    if (state.submode == DLOG_SUB_START) {
        state.start_index = state.trace_index;
        state.start_x = state.cursor_x;
        state.submode = DLOG_SUB_END;
        return DLOG_LOOP_CONTINUE;
    }
    const bool function = state.current_graph == DLOG_FUNCTION_GRAPH;
    // On the function graph the ends are compared by column, on sampled graphs by sample index,
    // since neighbouring samples may share a column.
    const bool differ =
        function ? state.start_x != state.cursor_x : state.start_index != state.trace_index;
    const bool single_ok =
        state.command == DLOG_CMD_CSV_SELECT || state.command == DLOG_CMD_LIST_SELECT;
    // CSV export and storing to lists accept a single sample. The other commands need two
    // different ends, so the submode stays at DLOG_SUB_END and the user can move on.
    if (!differ && !single_ok) {
        request.depth = DLOG_DEPTH_SCALES;
        return DLOG_LOOP_CURSOR;
    }
    // The end may be chosen left of the start. Indices and columns are put in order separately, as
    // each pair is used on its own later.
    if (state.trace_index < state.start_index) std::swap(state.trace_index, state.start_index);
    if (state.cursor_x < state.start_x) std::swap(state.cursor_x, state.start_x);
    // From here on trace_index is one past the last sample: a start at 40 and an end at 12 become
    // 12 and 41, which covers the 29 samples 12 to 40.
    state.trace_index += 1;
    state.submode = 0;
    request.depth = DLOG_DEPTH_ALL;
    // Kept in the layout dlog_range_by_points takes: start index, end index past the last sample,
    // start column, end column.
    work.regression_range[0] = state.start_index;
    work.regression_range[1] = state.trace_index;
    work.regression_range[2] = state.start_x;
    work.regression_range[3] = state.cursor_x;
    switch (state.command) {
        case DLOG_CMD_CSV_SELECT:
            fkey_set_bar_hidden(0);
            (void)dlog_csv_save(setup, work.headers, state, state.start_index, state.trace_index);
            state.command = DLOG_CMD_NORMAL;
            return DLOG_LOOP_CONTINUE;
        case DLOG_CMD_TRACE:
            // The trace tool steps through entered x values; a graph sampled in time has none
            // (the tool would answer Range ERROR), and its trace was the cursor mode itself.
            if (dlog_is_slot8(current_header(state, work))) (void)dlog_trace(setup, state, work);
            state.bar_hidden = 1;
            request.menu = 0;
            state.command = DLOG_CMD_NORMAL;
            return DLOG_LOOP_CONTINUE;
        case DLOG_CMD_REGRESSION: {
            // The fit reads its data from these two lists, not from the graph, so a failed store
            // ends the command before the engine is called.
            if (dlog_done(dlog_store_range_lists(work.headers, DLOG_LIST_VALUES, state,
                                                 DLOG_LIST_TIMES, setup)) == 0) {
                state.command = DLOG_CMD_NORMAL;
                return DLOG_LOOP_CONTINUE;
            }
            int32_t page = 0;
            (void)dlog_regression(state, setup, state.counts[3], work.layers[DLOG_LAYER_SKETCH],
                                  work.headers, 0, page);
            // An answer of -28 means the curve now lies in the sketch layer, so the graph is
            // redrawn to show it; any other answer means that a sub-screen was shown.
            return page == -28 ? DLOG_LOOP_BACK : DLOG_LOOP_SUB;
        }
        case DLOG_CMD_FOURIER: {
            if (dlog_done(dlog_store_range_lists(work.headers, DLOG_LIST_VALUES, state,
                                                 DLOG_LIST_TIMES, setup)) == 0) {
                (void)err_box(CALC_ERR_MEMORY, 1);
                return DLOG_LOOP_BACK;
            }
            // The lists hold the thinned range from element 1 on; the series thins it alike.
            if (dlog_fourier_series(state, current_header(state, work)) == 1) {
                const int r = dlog_function_overlay(state, setup, work.headers,
                                                    work.layers[DLOG_LAYER_SKETCH]);
                if (r == -1) return DLOG_LOOP_LEAVE;
                // The function graph is switched on only if the overlay succeeded and the flag
                // test for function 1 holds. The view is read again then, and later sound commands
                // count this graph as one more choice.
                if (r == 0 && gfunc_flag_test(1, GFUNC_SELECT_STAT) != 0) {
                    state.function_graph = 1;
                    (void)graph_vwin_read(state.view);
                }
            }
            return DLOG_LOOP_BACK;
        }
        case DLOG_CMD_LIST_SELECT:
            (void)store_lists(setup, state, work, state.start_index, state.trace_index);
            return DLOG_LOOP_BACK;
        case DLOG_CMD_SPEAKER: {
            // The speaker of the simulated device: its commands go to the device, and nothing
            // is played on the desktop.
            const int r = function ? dlog_speaker_output_function(state, work)
                                   : dlog_speaker_output_range(state, work);
            const bool function_only = state.entry == DLOG_ENTRY_FUNCTION_ONLY;
            if (r == DLOG_QUIT) return DLOG_LOOP_LEAVE;
            // When only the function was opened there is no sampled graph to go back to, so a
            // break closes the menu level instead.
            if (r == DLOG_SPEAKER_BREAK) return function_only ? DLOG_LOOP_CLOSE : DLOG_LOOP_BACK;
            if (function && function_only) {
                // The Y1 sound alone: the stretch of the next output is chosen again.
                state.submode = DLOG_SUB_START;
                state.cursor_x = DLOG_HOME_X;
                state.cursor_y = DLOG_HOME_Y;
                request.depth = DLOG_DEPTH_SCALES;
                return DLOG_LOOP_CURSOR;
            }
            return DLOG_LOOP_BACK;
        }
        default:
            return DLOG_LOOP_BACK;
    }
}

// Works on copies of the setup and the state, arranged so that the wanted sample looks like the
// only graph of the only active sensor. The caller's records stay unchanged.
int dlog_slot8_resample(const DlogSetupRecord& setup, const DlogAnalysisState& state, int32_t first,
                        int32_t last) {
    const int g = current(state);
    const DlogItemId item = dlog_graph_item(setup, g);
    DlogSetupRecord copy = setup;
    DlogAnalysisState view = state;
    DlogSampleHeader header{};
    const int channel = dlog_sample_header_read(header, item) == 1 ? header.channel : 0;
    for (int p = DLOG_POS_CH1; p < DLOG_SENSOR_POSITIONS; ++p) {
        // Channels count from 1 and positions from 0: for channel 2 only position 1 keeps its
        // sensor. An unreadable header gives channel 0, which matches no position, so the loop
        // clears each sensor it visits.
        if (p + 1 != channel) copy.sensor[p] = 0;
    }
    for (auto& source : copy.graph_source) source = 0;
    // The sample moves to graph 0 whatever its number was, so current_graph and last_live_graph in
    // the copy must be 0 to match.
    copy.graph_source[0] = item;
    view.current_graph = 0;
    view.last_live_graph = 0;
    return dlog_store_lists(2, first, copy, view, last, 0);
}

// Repeats a regression on a stored range without the cursor, by setting the state as if the end
// had just been chosen. A range of one sample gives DLOG_LOOP_CURSOR and no fit.
int dlog_range_by_points(const int32_t (&range)[4], int32_t column_offset, DlogSetupRecord& setup,
                         DlogAnalysisState& state, DlogAnalysisWork& work) {
    // The curve of the fit is drawn into this layer, so the earlier drawing is cleared first.
    dlog_layer_clear(work.layers[DLOG_LAYER_SKETCH]);
    state.start_index = range[0];
    // dlog_range_command_run adds 1 to the end again: a stored 12 and 41 are set as 12 and 40 and
    // become 12 and 41 once more.
    state.trace_index = range[1] - 1;
    // The run stores the shifted columns in work.regression_range: column 100 with an offset of 5
    // is kept as 105, so a later offset counts from there.
    state.start_x = range[2] + column_offset;
    state.cursor_x = range[3] + column_offset;
    state.command = DLOG_CMD_REGRESSION;
    state.submode = DLOG_SUB_END;
    // This request is local, so the redraw depth the run asks for is dropped; the caller gets the
    // loop code alone and must redraw on its own account.
    DlogLoopRequest request;
    return dlog_range_command_run(setup, state, work, request);
}
