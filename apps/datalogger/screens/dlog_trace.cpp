// Trace over entered x values.
#include "apps/datalogger/screens/dlog_trace.h"

#include "apps/datalogger/model/dlog_geometry.h"
#include "apps/datalogger/model/dlog_store.h"
#include "apps/datalogger/screens/dlog_ui.h"
#include "storage/graph/graph_numbers.h"
#include "sysui/error_box.h"
#include "sysui/key_wait.h"

namespace {

// Moves a cursor through a graph's entries by index and keeps the traced entry in view by
// rewriting the stored x ranges. dlog_trace runs the key loop: a key changes trace_index or the
// current graph, dlog_trace_follow checks the new position through dlog_trace_range_check and
// moves the ranges if needed, and the next pass redraws. The drawing kind carries the needed
// redraw depth from one pass to the next. Positions come from the entered x values, so entries
// need not be evenly spaced.
constexpr int32_t kHalfWidth = 152;

int current(const DlogAnalysisState& view) {
    return view.current_graph >= 0 && view.current_graph < DLOG_GRAPHS ? view.current_graph : 0;
}

// Fails without touching out when the values are not found or n is past the last entry. A negative
// trace index cast to uint32_t fails too: -1 becomes 4294967295, which is not below the count.
bool x_at(DlogItemId item, const DlogSampleHeader& header, uint32_t n, BcdNumber& out) {
    const uint8_t* values = nullptr;
    const uint32_t count = dlog_sample_x_values(item, header, &values);
    if (values == nullptr || n >= count) return false;
    out = dlog_x_value(values, n);
    return true;
}

}  // namespace

int dlog_trace_step(BcdNumber& out, const DlogSampleHeader& header, DlogItemId item, int32_t left,
                    int32_t right) {
    const uint8_t* values = nullptr;
    // One entry spans no distance, so a step needs at least two.
    if (dlog_sample_x_values(item, header, &values) <= 1 || values == nullptr) return 0;
    // dlog_pixel_time reports success as 0; the answer is turned round so that 1 means a step was
    // found.
    return dlog_pixel_time(out, header, item, left, right) == 0 ? 1 : 0;
}

int32_t dlog_trace_pixel_x(uint32_t n, DlogItemId item, const BcdNumber& step,
                           const DlogSampleHeader& header) {
    BcdNumber low{};
    BcdNumber high{};
    BcdNumber x{};
    if (!x_at(item, header, n, x) || dlog_slot8_range(item, header, low, high) == 0) return 0;
    // With a range starting at 0 and a step of 0.5, an entry at x 10 lies 20 steps in, at column
    // 79 + 20 = 99. The result is not clamped, so an entry outside the range gets a column outside
    // the graph.
    return DLOG_SCALE_LEFT + dlog_number_int(gnum_div(gnum_sub(x, low), step));
}

int dlog_trace_range_check(const DlogAnalysisState& view, const DlogSampleHeader& header,
                           const DlogSetupRecord& setup, int& inside) {
    inside = 0;
    const DlogItemId item = setup.graph_source[current(view)];
    BcdNumber low{};
    BcdNumber high{};
    BcdNumber x{};
    if (dlog_slot8_range(item, header, low, high) == 0 ||
        !x_at(item, header, static_cast<uint32_t>(view.trace_index), x))
        return CALC_ERR_MEMORY;
    // Both ends count as inside, so an entry exactly on the edge does not move the range.
    inside = gnum_le(low, x) && gnum_le(x, high) ? 1 : 0;
    return 0;
}

int dlog_trace_follow(DlogAnalysisState& view, const DlogHeaders& headers,
                      const DlogSetupRecord& setup, int32_t& drawing_kind) {
    const int g = current(view);
    const DlogSampleHeader& h = headers.graph[g];
    int inside = 0;
    if (dlog_trace_range_check(view, h, setup, inside) != 0) return CALC_ERR_MEMORY;
    // drawing_kind keeps the caller's value here, so a step inside the range gets only the lighter
    // redraw the caller chose.
    if (inside == 1) return 0;
    const DlogItemId item = setup.graph_source[g];
    BcdNumber x{};
    BcdNumber step{};
    if (!x_at(item, h, static_cast<uint32_t>(view.trace_index), x) ||
        dlog_trace_step(step, h, item, view.area_left, view.area_right) == 0)
        return CALC_ERR_MEMORY;
    // The step comes from the range still in force, so the zoom is kept: the new range is 304
    // steps wide, and at that step the traced entry lands at column 79 + 152 = 231.
    const BcdNumber half = gnum_mul(step, gnum_int(kHalfWidth));
    const BcdNumber pair[2] = {gnum_sub(x, half), gnum_add(x, half)};
    for (int s = view.first_graph; s <= view.last_graph && s < DLOG_GRAPHS; ++s) {
        // Slots without a source are skipped. The others all get the same pair, worked out from
        // the current graph alone, so the shown graphs stay on a common x range.
        if (s < 0 || setup.graph_source[s] == 0) continue;
        if (dlog_range_write(setup.graph_source[s], pair) != 0) return CALC_ERR_MEMORY;
    }
    drawing_kind = DLOG_DEPTH_ALL;
    return 0;
}

int dlog_trace(DlogSetupRecord& setup, DlogAnalysisState& view, DlogAnalysisWork& work) {
    const int g = current(view);
    const DlogSampleHeader& h = work.headers.graph[g];
    // Tested before the view is changed, so a graph without entries leaves command and submode as
    // they were.
    if (h.count < 1) return 0;
    view.command = DLOG_CMD_TRACE;
    view.submode = DLOG_SUB_START;
    view.bar_hidden = 1;
    const DlogItemId item = setup.graph_source[g];
    BcdNumber low{};
    BcdNumber high{};
    if (dlog_slot8_range(item, h, low, high) == 0 || number_is_error(low) ||
        number_is_error(high)) {
        (void)err_box(CALC_ERR_RANGE, 1);
        return DLOG_EXIT;
    }
    BcdNumber step{};
    // A single entry has no step, so both the step test and the first follow are left out for it;
    // otherwise such a graph would be refused with a range error.
    if (h.count > 1 && (dlog_trace_step(step, h, item, view.area_left, view.area_right) == 0 ||
                        number_is_error(step))) {
        (void)err_box(CALC_ERR_RANGE, 1);
        return DLOG_EXIT;
    }
    view.trace_index = 0;
    int32_t kind = DLOG_DEPTH_SCALES;
    // The first entry may lie outside the stored range; following it now lets the first drawing
    // already show it, with kind raised to a full redraw.
    if (h.count > 1 && dlog_trace_follow(view, work.headers, setup, kind) != 0) return DLOG_EXIT;
    for (;;) {
        const int code = dlog_analysis_redraw(kind, view, work, setup, 0);
        if (code != 0) {
            (void)err_raise(code);
            return DLOG_EXIT;
        }
        KeyCode key = 0;
        // Goes back through the redraw, with kind unchanged.
        if (key_wait(&key) != 0) continue;
        if (key == KEY_CTRL_EXIT || key == KEY_CTRL_QUIT) {
            // Takes the view out of trace mode before leaving, for EXIT and QUIT alike.
            view.command = DLOG_CMD_DRAW_ONLY2;
            view.submode = DLOG_SUB_LIVE2;
            return key == KEY_CTRL_EXIT ? DLOG_EXIT : DLOG_QUIT;
        }
        // Looked up after each key, because UP or DOWN may have switched to a graph with another
        // number of entries.
        const DlogSampleHeader& now = work.headers.graph[current(view)];
        int follow = 0;
        if ((key == KEY_CTRL_UP || key == KEY_CTRL_DOWN) && view.command == DLOG_CMD_TRACE &&
            view.submode == DLOG_SUB_START) {
            dlog_next_graph(view, key, view.current_graph, setup);
            kind = DLOG_DEPTH_ALL;
        } else if (key == KEY_CTRL_LEFT) {
            // Set before following, since dlog_trace_follow only ever raises it to a full redraw.
            kind = DLOG_DEPTH_COMPOSE;
            if (view.trace_index >= 1) {
                --view.trace_index;
                follow = dlog_trace_follow(view, work.headers, setup, kind);
            }
        } else if (key == KEY_CTRL_RIGHT) {
            kind = DLOG_DEPTH_COMPOSE;
            // With 50 entries the index stops at 49. The count is made signed before 1 is taken
            // off, so an empty graph gives -1 and the cursor stays put.
            if (view.trace_index < static_cast<int32_t>(now.count) - 1) {
                ++view.trace_index;
                follow = dlog_trace_follow(view, work.headers, setup, kind);
            }
        }
        if (follow != 0) return DLOG_EXIT;
    }
}
