// The Pie chart's trace and legend switch (see sgraph_pie_trace.h).
#include "engines/sgraph/sgraph_pie_trace.h"

#include "base/key_codes.h"
#include "engines/graph/engine/graph_display.h"
#include "engines/graph/graph_cursor.h"
#include "engines/graph/screen/graph_screen.h"
#include "engines/sgraph/sgraph_draw.h"
#include "engines/sgraph/sgraph_link.h"
#include "engines/sgraph/sgraph_pie.h"
#include "engines/sgraph/sgraph_sheet.h"
#include "engines/sgraph/sgraph_trace.h"
#include "statlib/stat_lists.h"
#include "storage/graph/graph_numbers.h"
#include "storage/stat_conditions.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"

namespace {

// Runs the trace of a drawn Pie chart and switches its legend between percentages and data values.
// The trace holds a sector number, and each turn of its loop redraws the legend around that
// sector, places the cursor by the sector's middle angle, waits for a key and acts on it. It
// relies on the percentages already being in STAT10. Keys that end the trace pass through a helper
// that puts the legend back to its untraced state.
constexpr int32_t PERCENTAGES = STAT_LIST_TEMP_BASE + 10;  // STAT10
// The centre and LEGEND_ROWS repeat the values in sgraph_pie.cpp; if only one side changes, cursor
// and scrolling no longer match the chart.
constexpr int32_t CENTRE_COLUMN = 291;
constexpr int32_t CENTRE_ROW = 102;
// Three pixels outside the disc's radius of 78, so the cursor stands beside the rim.
constexpr int32_t TRACE_RADIUS = 81;
constexpr int LEGEND_ROWS = 9;

// The legend as drawn with the chart again (from sector 1, nothing highlighted) when the trace
// ends with result.
int32_t legend_plain(const StatGraphListExt& ext, int slot, GraphContext& ctx, int32_t result) {
    sgraph_pie_legend_swatches(1, ctx, slot, ext);
    sgraph_pie_legend_list(ext, slot, 1, 0, ctx);
    graph_redraw(ctx);
    return result;
}

}  // namespace

int sgraph_pie_trace_point(int32_t& row, int32_t c, int32_t& column) {
    BcdNumber sum = gnum_int(0);
    BcdNumber last{};
    for (int32_t i = 1; i <= c; ++i) {
        const uint16_t code = stat_list_element_read(static_cast<uint32_t>(i), last, PERCENTAGES);
        if (code == CALC_ERR_COMPLEX_IN_LIST) return code;
        if (code != 0) return CALC_ERR_MEMORY;
        sum = gnum_clean(gnum_add(sum, last));
    }
    // The sum includes the whole of sector c, so half of it is taken off. With 25, 25, 50 and c =
    // 2: 50 - 12.5 = 37.5, times 3.6 is 135 degrees, which gives column 348 and row 159.
    const BcdNumber middle = gnum_sub(sum, gnum_div(last, gnum_int(2)));
    const BcdNumber angle = gnum_mul(middle, gnum_text("3.6"));
    int32_t dx = 0;
    int32_t dy = 0;
    sgraph_pie_point_at_angle(dy, TRACE_RADIUS, dx, angle);
    column = CENTRE_COLUMN + dx;
    row = CENTRE_ROW + dy;
    return 0;
}

int sgraph_pie_display_toggle(StatGraphListRecord* graph, StatGraphListExt* ext) {
    const int slot = sgraph_slot_find_type(graph, SGRAPH_PIE);
    // Without a Pie chart among the graphs there is nothing to switch, and that is no error.
    if (slot < 0) return 0;
    ext[slot].pie_display = ext[slot].pie_display == 0 ? 1 : 0;
    return sgraph_records_store_both(graph, ext);
}

int32_t sgraph_trace_pie(const StatGraphListExt* exts, const StatGraphListRecord* graph, int slot,
                         GraphContext& ctx) {
    const StatGraphListExt& ext = exts[slot];
    const int32_t n = stat_list_size(PERCENTAGES);
    BcdNumber first{};
    if (n <= 0 || stat_list_element_read(1, first, ext.pie_data) != 0) {
        err_raise(CALC_ERR_NO_DATA);
        return SGRAPH_TRACE_QUIT;
    }
    fkey_back_to_level_root();
    if (const int32_t r = sgraph_trace_settings_read(ctx)) return r;
    int32_t k = 1;
    // The drawn chart shows its legend from sector 1, so the swatches need no drawing until the
    // first row changes.
    int shown_first = 1;
    for (;;) {
        // The legend follows the traced sector, nine rows at a time.
        const int first_row = k > LEGEND_ROWS ? k - (LEGEND_ROWS - 1) : 1;
        if (first_row != shown_first) {
            sgraph_pie_legend_swatches(first_row, ctx, slot, ext);
            shown_first = first_row;
        }
        sgraph_pie_legend_list(ext, slot, first_row, k, ctx);
        graph_redraw(ctx);
        int32_t column = -1;
        int32_t row = -1;
        if (const int code = sgraph_pie_trace_point(row, k, column)) {
            err_raise(code);
            return SGRAPH_TRACE_QUIT;
        }
        if (fkey_current_menu() != 0 && fkey_current_menu() != FKEY_STACK_END) fkey_draw_bar();
        graph_cursor_show(column, row, 5, KEY_CMD_TRACE);
        graph_display_flush();
        KeyCode code = 0;
        uint8_t repeat = 0;
        const int kind = key_wait_opt2(&code, 0, &repeat);
        // Hidden before the key is looked at, so no way out of the loop leaves the cursor on the
        // screen.
        graph_cursor_hide(KEY_CMD_TRACE);
        const auto key = static_cast<int32_t>(code);
        if (kind == 1) return legend_plain(ext, slot, ctx, key);
        if (key == KEY_CTRL_LEFT || key == KEY_CTRL_UP) {
            // Stepping wraps round: back from sector 1 goes to n, and on from n goes to 1.
            k = k > 1 ? k - 1 : n;
            continue;
        }
        if (key == KEY_CTRL_RIGHT || key == KEY_CTRL_DOWN) {
            k = k < n ? k + 1 : 1;
            continue;
        }
        // With Color Link the colour belongs to the linked list's element, so this case must come
        // before the sector's own format below.
        if (key == KEY_CTRL_FORMAT && sgraph_link_on(ext)) {
            const int32_t r = sgraph_trace_recolour(
                sgraph_pie_linked_list(ext), static_cast<uint32_t>(k), slot, graph, exts, ctx);
            if (r != 0) return r;
            continue;
        }
        if (key == KEY_CTRL_FORMAT) {
            // The traced sector's own colour and paint; the chart drawn again with them.
            const int32_t r = sgraph_trace_own_format_done(sgraph_pie_sector_format(slot, ext, k),
                                                           graph, exts, ctx);
            if (r != 0) return r;
            continue;
        }
        int32_t result = 0;
        // A key that the common handler does not end the trace with falls through, and the loop
        // draws and waits again.
        if (sgraph_trace_common_key(ctx, key, result)) return legend_plain(ext, slot, ctx, result);
    }
}
