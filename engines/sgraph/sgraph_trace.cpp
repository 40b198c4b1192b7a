// Trace over the statistical graphs (see sgraph_trace.h).
#include "engines/sgraph/sgraph_trace.h"

#include <cstring>
#include <memory>

#include "base/key_codes.h"
#include "engines/graph/engine/graph_coords.h"
#include "engines/graph/engine/graph_display.h"
#include "engines/graph/graph_cursor.h"
#include "engines/graph/screen/graph_overlay.h"
#include "engines/graph/screen/graph_pictures.h"
#include "engines/graph/screen/graph_readout.h"
#include "engines/graph/screen/graph_screen.h"
#include "engines/graph/screen/graph_trace.h"
#include "engines/sgraph/sgraph_curve.h"
#include "engines/sgraph/sgraph_data.h"
#include "engines/sgraph/sgraph_dclist.h"
#include "engines/sgraph/sgraph_draw.h"
#include "engines/sgraph/sgraph_format.h"
#include "engines/sgraph/sgraph_hist.h"
#include "engines/sgraph/sgraph_hist_pair.h"
#include "engines/sgraph/sgraph_link.h"
#include "engines/sgraph/sgraph_link_backup.h"
#include "engines/sgraph/sgraph_pie_trace.h"
#include "engines/sgraph/sgraph_points.h"
#include "engines/sgraph/sgraph_select.h"
#include "engines/sgraph/sgraph_sheet.h"
#include "engines/sgraph/sgraph_trace_bar.h"
#include "engines/sgraph/sgraph_view_cmds.h"
#include "number/calc_value.h"
#include "number/number_utils.h"
#include "statlib/stat_lists.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_work.h"
#include "storage/graph/pictplot_items.h"
#include "storage/list_attrs.h"
#include "storage/list_items.h"
#include "storage/sheet/sheet_stat_items.h"
#include "storage/stat_conditions.h"
#include "storage/stat_temps.h"
#include "sysui/color_popup.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/messages.h"
#include "sysui/text.h"

namespace {

constexpr uint32_t FORMAT_MASK_WHITE = 0x80;
constexpr int32_t TRACE_PREVIOUS = -24;
constexpr int32_t TRACE_NEXT = -25;
// Box plots: the row of slot s is BOX_ROW_STEP × s.
constexpr int32_t BOX_ROW_STEP = 45;
// The curves: the cursor starts on the middle column and moves three columns a press between
// the first and last columns of the area.
constexpr int32_t CURVE_START_COLUMN = 192;
constexpr int32_t CURVE_STEP = 3;
constexpr int32_t CURVE_FIRST_COLUMN = 3;
constexpr int32_t CURVE_LAST_COLUMN = 381;
constexpr int32_t LAST_VISIBLE_ROW = 189;
// On a half-width pane (the split screen of Zurevoz Azod's graph screen) the curves' cursor
// starts on the pane's middle column and stops at its last column.
constexpr int32_t HALF_START_COLUMN = 96;
constexpr int32_t HALF_LAST_COLUMN = 189;

bool half_pane(const GraphContext& ctx) {
    return (ctx.screen_flags & GRAPH_SCREEN_SPLIT) != 0;
}
int32_t start_column(const GraphContext& ctx) {
    return half_pane(ctx) ? HALF_START_COLUMN : CURVE_START_COLUMN;
}
int32_t last_column(const GraphContext& ctx) {
    return half_pane(ctx) ? HALF_LAST_COLUMN : CURVE_LAST_COLUMN;
}
// Columns of the right half lie this far right on the display.
int32_t display_shift(const GraphContext& ctx) {
    return half_pane(ctx) && (ctx.screen_flags & GRAPH_SCREEN_RIGHT_HALF) != 0 ? GRAPH_SPLIT_SHIFT
                                                                               : 0;
}
constexpr int MAX_COEFFICIENTS = 5;
// The box plots' readout: the label (messages 1469 minX, 1470 Q1, 1471 Med, 1472 Q3, 1473 maxX,
// 1474 X), "=" at x 60 and the value from x 72.
constexpr int32_t MSG_BOX_LABEL_FIRST = 1469;
constexpr int32_t MSG_BOX_LABEL_X = 1474;
constexpr int32_t BOX_EQUALS_X = 60;
constexpr int32_t BOX_VALUE_X = 72;

bool is_curve(int type) {
    return type == SGRAPH_NDIST || sgraph_is_regression(type);
}
bool is_box(int type) {
    return type == SGRAPH_MEDBOX || type == SGRAPH_MODBOX;
}

int32_t size_of(int slot, int k) {
    const int32_t n = stat_list_size(sgraph_slot_list(slot, k));
    return n > 0 ? n : 0;
}

// Where stop k of a box plot comes from: the list (0 the summary, 1 the low outliers, 2 the high
// ones) and the element; the label of the readout (sgraph_box_label_line: 1 minX .. 5 maxX, 0
// "X").
struct BoxStop {
    int list;
    int32_t element;
    int label;
};
constexpr int BOX_LABEL_X = 0;
constexpr int BOX_LABEL_MIN = 1;
constexpr int BOX_LABEL_Q1 = 2;
constexpr int BOX_LABEL_MED = 3;
constexpr int BOX_LABEL_Q3 = 4;
constexpr int BOX_LABEL_MAX = 5;

// MedBox: minX, Q1, Med, Q3, maxX in STAT(10s). ModBox (STAT(10s) holds minX, the lower whisker
// end, Q1, Med, Q3, the upper whisker end, maxX): from the left minX, the low outliers, the
// lower whisker end when minX lies beyond its fence, Q1, Med, Q3, the upper whisker end when maxX
// lies beyond its fence, the high outliers, maxX.
int32_t box_stops(const StatGraphListRecord& graph, int slot, BoxStop* stops, int32_t room) {
    int32_t n = 0;
    auto add = [&](int list, int32_t element, int label) {
        if (n < room) stops[n] = BoxStop{list, element, label};
        ++n;
    };
    if (graph.type == SGRAPH_MEDBOX) {
        add(0, 1, BOX_LABEL_MIN);
        add(0, 2, BOX_LABEL_Q1);
        add(0, 3, BOX_LABEL_MED);
        add(0, 4, BOX_LABEL_Q3);
        add(0, 5, BOX_LABEL_MAX);
        return n;
    }
    const bool low = sgraph_modbox_has_outliers(slot, 0) != 0;
    const bool high = sgraph_modbox_has_outliers(slot, 1) != 0;
    add(0, 1, BOX_LABEL_MIN);
    if (low) {
        for (int32_t i = 1; i <= size_of(slot, 1); ++i) add(1, i, BOX_LABEL_X);
        add(0, 2, BOX_LABEL_X);
    }
    add(0, 3, BOX_LABEL_Q1);
    add(0, 4, BOX_LABEL_MED);
    add(0, 5, BOX_LABEL_Q3);
    if (high) {
        add(0, 6, BOX_LABEL_X);
        for (int32_t i = 1; i <= size_of(slot, 2); ++i) add(2, i, BOX_LABEL_X);
    }
    add(0, 7, BOX_LABEL_MAX);
    return n;
}

// Room for the stops of a box plot with its outliers.
constexpr int32_t BOX_ROOM = 1024;

int box_stop(const StatGraphListRecord& graph, int slot, int32_t k, BoxStop& stop) {
    auto stops = std::make_unique<BoxStop[]>(BOX_ROOM);
    const int32_t n = box_stops(graph, slot, stops.get(), BOX_ROOM);
    if (k < 1 || k > n || k > BOX_ROOM) return CALC_ERR_NO_DATA;
    stop = stops[k - 1];
    return 0;
}

int read_coefficients(int slot, int type, BcdNumber* k) {
    const int count = sgraph_model_coefficient_count(type);
    for (int i = 0; i < count && i < MAX_COEFFICIENTS; ++i) {
        if (const uint16_t code = stat_list_element_read(static_cast<uint32_t>(i + 1), k[i],
                                                         sgraph_slot_list(slot, 0))) {
            return code;
        }
    }
    return 0;
}

// The x of stop k (the stop's point without its pixels).
int stop_x(const StatGraphListRecord& graph, int slot, int32_t k, const GraphContext& ctx,
           BcdNumber& x) {
    BcdNumber y{};
    int32_t column = 0;
    int32_t row = 0;
    return sgraph_trace_stop_point(graph, slot, k, ctx, x, y, column, row);
}

}  // namespace

int sgraph_trace_stop_count(const StatGraphListRecord& graph, int slot, int32_t& count) {
    count = 0;
    switch (graph.type) {
        case SGRAPH_SCATTER:
        case SGRAPH_XYLINE: {
            const int32_t xs = size_of(slot, 5);
            const int32_t ys = size_of(slot, 6);
            count = xs < ys ? xs : ys;
            return 0;
        }
        case SGRAPH_NPPLOT:
        case SGRAPH_HIST:
        case SGRAPH_BROKEN:
            count = size_of(slot, 0);
            return 0;
        case SGRAPH_MEDBOX:
        case SGRAPH_MODBOX:
            count = box_stops(graph, slot, nullptr, 0);
            return 0;
        default:
            return 0;
    }
}

int sgraph_trace_stop_point(const StatGraphListRecord& graph, int slot, int32_t k,
                            const GraphContext& ctx, BcdNumber& x, BcdNumber& y, int32_t& column,
                            int32_t& row) {
    const uint32_t index = static_cast<uint32_t>(k);
    column = -1;
    row = -1;
    switch (graph.type) {
        case SGRAPH_SCATTER:
        case SGRAPH_XYLINE:
        case SGRAPH_NPPLOT: {
            const int first = graph.type == SGRAPH_NPPLOT ? 0 : 5;
            if (const uint16_t code =
                    stat_list_element_read(index, x, sgraph_slot_list(slot, first)))
                return code;
            if (const uint16_t code =
                    stat_list_element_read(index, y, sgraph_slot_list(slot, first + 1)))
                return code;
            break;
        }
        case SGRAPH_HIST:
        case SGRAPH_BROKEN: {
            BcdNumber start{};
            BcdNumber width{};
            if (sgraph_hist_pair_read(graph_profile(ctx), start, width) != 0) {
                return CALC_ERR_MEMORY;
            }
            BcdNumber low{};
            if (const uint16_t code = stat_list_element_read(index, low, sgraph_slot_list(slot, 0)))
                return code;
            if (const uint16_t code = stat_list_element_read(index, y, sgraph_slot_list(slot, 1)))
                return code;
            x = gnum_clean(gnum_add(low, gnum_div(width, gnum_int(2))));
            break;
        }
        case SGRAPH_MEDBOX:
        case SGRAPH_MODBOX: {
            BoxStop stop{};
            if (const int code = box_stop(graph, slot, k, stop)) return code;
            if (const uint16_t code = stat_list_element_read(static_cast<uint32_t>(stop.element), x,
                                                             sgraph_slot_list(slot, stop.list)))
                return code;
            y = gnum_int(0);
            if (graph_x_to_column(x, ctx.view, column, ctx.screen_flags) != GRAPH_RANGE_IN) {
                column = -1;
                return 0;
            }
            row = BOX_ROW_STEP * slot;
            return 0;
        }
        default:
            return CALC_ERR_NO_DATA;
    }
    sgraph_point_pixels(ctx, x, y, column, row);
    return 0;
}

int sgraph_trace_nearest_stop(const StatGraphListRecord& graph, const GraphContext& ctx, int slot,
                              const BcdNumber& target, int32_t& stop) {
    int32_t count = 0;
    if (const int code = sgraph_trace_stop_count(graph, slot, count)) return code;
    stop = 1;
    BcdNumber best{};
    for (int32_t k = 1; k <= count; ++k) {
        BcdNumber x{};
        if (const int code = stop_x(graph, slot, k, ctx, x)) return code;
        const BcdNumber distance = gnum_abs(gnum_sub(x, target));
        if (k == 1 || gnum_lt(distance, best)) {
            best = distance;
            stop = k;
        }
    }
    return 0;
}

namespace {

struct Trace {
    GraphContext& ctx;
    const StatGraphListRecord* graph;
    const StatGraphListExt* ext;
    int slot = 1;
    int32_t stop = 1;
    int32_t count = 0;
    int32_t column = CURVE_START_COLUMN;  // the curves
    BcdNumber x{};                        // the x the trace carries from graph to graph
};

// Draws the screen of one pass: the graphs, the caption, the readout and the cursor. 0 or the
// read error of the stop.
int show(Trace& t, GraphReadoutBand& band, int32_t& bar_menu) {
    const StatGraphListRecord& g = t.graph[t.slot];
    graph_redraw(t.ctx);
    BcdNumber x{};
    BcdNumber y{};
    int32_t column = -1;
    int32_t row = -1;
    int label = BOX_LABEL_X;
    if (is_curve(g.type)) {
        BcdNumber k[MAX_COEFFICIENTS] = {};
        if (const int code = read_coefficients(t.slot, g.type, k)) return code;
        graph_column_to_x(x, t.column, t.ctx.view, t.ctx.screen_flags);
        row = sgraph_model_row_at_column(t.ctx, y, t.column, g.type, k);
        column = t.column;
        if (row < 0 || row > LAST_VISIBLE_ROW) row = -1;
    } else {
        if (const int code = sgraph_trace_stop_point(g, t.slot, t.stop, t.ctx, x, y, column, row))
            return code;
        if (is_box(g.type)) {
            BoxStop stop{};
            if (box_stop(g, t.slot, t.stop, stop) == 0) label = stop.label;
        }
    }
    t.x = x;
    uint8_t colour = COLOR_BLACK;
    if (t.ext != nullptr) sgraph_caption_colour(t.ext[t.slot], g, t.slot, colour);
    sgraph_caption_draw(nullptr, t.graph, t.slot, colour, graph_profile(t.ctx));
    // The bar first (when the menu changed): the readouts stand over its band.
    const int32_t menu = fkey_current_menu();
    if (menu != bar_menu && menu != FKEY_STACK_END) fkey_draw_bar();
    bar_menu = menu;
    graph_band_save(band, graph_profile(t.ctx));
    if (is_box(g.type)) {
        sgraph_box_label_line(label, x, COLOR_BLACK);
    } else {
        graph_coord_readout_axes(t.ctx, x, y);
    }
    if (column >= 0 && row >= 0 && row <= LAST_VISIBLE_ROW) {
        graph_cursor_show(column + display_shift(t.ctx), row, 5, KEY_CMD_TRACE);
    }
    graph_display_flush();
    return 0;
}

// FORMAT on the traced point of a Scatter or xyLine graph: its own colour (Color Link off, in the
// slot's colour list), or the colour of its data (on: the X and / or Y element by the link mode
// and the plotted copy). The graphs are drawn again. 0 to go on, or 102 after a failed redraw.
// The eight-colour choice from colour (White not offered): false when it was left.
// White only for the Spreadsheet's data (sheet).
bool colour_pick(uint8_t& colour, bool sheet = false) {
    (void)popup_choose_color(0, &colour, COLOR_LIST_8, sheet ? 0 : FORMAT_MASK_WHITE, 1);
    return colour != COLOR_CHOICE_NONE;
}

// The graphs drawn again after FORMAT: 0, or SGRAPH_TRACE_REDRAW_FAILED after the error box (the
// temporaries deleted).
int32_t redrawn(GraphContext& ctx, const StatGraphListRecord* graph, const StatGraphListExt* ext) {
    if (const int error = sgraph_redraw_graphs(ctx, graph, ext)) {
        sgraph_temp_clear_all();
        err_raise(error);
        return SGRAPH_TRACE_REDRAW_FAILED;
    }
    return 0;
}

// The colour of the traced class of a linked Hist or Broken graph: every data value in it (and its
// frequency element in link mode 1). 0 or 4.
int class_recolour(const GraphProfile& profile, const StatGraphListRecord& g,
                   const StatGraphListExt& e, uint32_t k, uint8_t colour) {
    BcdNumber start{};
    BcdNumber width{};
    if (sgraph_hist_pair_read(profile, start, width) != 0) return CALC_ERR_MEMORY;
    const BcdNumber low =
        gnum_clean(gnum_add(start, gnum_mul(gnum_int(static_cast<int32_t>(k) - 1), width)));
    const BcdNumber high =
        gnum_clean(gnum_add(start, gnum_mul(gnum_int(static_cast<int32_t>(k)), width)));
    const bool with_frequency = sgraph_link_mode(e) == SGRAPH_LINK_BOTH && g.frequency_list != 0;
    const int32_t n = stat_list_size(g.x_list);
    for (int32_t i = 1; i <= n; ++i) {
        const auto index = static_cast<uint32_t>(i);
        BcdNumber x{};
        if (stat_list_element_read(index, x, g.x_list) != 0) continue;
        if (gnum_lt(x, low) || !gnum_lt(x, high)) continue;
        if (sgraph_element_colour_set(g.x_list, index, colour, static_cast<uint32_t>(n)) != 0) {
            return CALC_ERR_MEMORY;
        }
        if (with_frequency && sgraph_element_colour_set(
                                  g.frequency_list, index, colour,
                                  static_cast<uint32_t>(stat_list_size(g.frequency_list))) != 0) {
            return CALC_ERR_MEMORY;
        }
    }
    return 0;
}

// FORMAT on the traced class of a histogram without Color Link: its area colour, paint and
// border (or Clear) into the class's elements of the colour lists, then the graphs drawn again.
int32_t hist_class_format(Trace& t) {
    const int s = t.slot;
    const auto k = static_cast<int32_t>(t.stop);
    const int32_t n = stat_list_size(sgraph_slot_list(s, 0));
    if (k < 1 || k > n) return 0;
    if (sgraph_hist_colour_lists_ready(s, t.ext[s], n) != 0) {
        err_raise(CALC_ERR_MEMORY);
        return 0;
    }
    uint8_t area = COLOR_BLUE;
    uint8_t paint = 0;
    uint8_t border = COLOR_BLACK;
    uint8_t clear = 0;
    (void)sgraph_dclist_get(s + SGRAPH_DCLIST_HIST_AREA, k, area);
    (void)sgraph_dclist_get(s + SGRAPH_DCLIST_HIST_PAINT, k, paint);
    (void)sgraph_dclist_get(s + SGRAPH_DCLIST_HIST_BORDER, k, border);
    (void)sgraph_dclist_get(s + SGRAPH_DCLIST_HIST_CLEAR, k, clear);
    int paint_choice = paint & 1;
    uint8_t border_choice = clear == 1 ? COLOR_CHOICE_CLEAR : border;
    if (!sgraph_area_popup(area, &paint_choice, border_choice, t.ext[s].sheet_marker == 1))
        return 0;
    if (area == COLOR_CHOICE_AUTO) area = sgraph_six_colour(k);
    int code = 0;
    auto set = [&](int list, uint8_t value) {
        if (code == 0) code = sgraph_dclist_set(s + list, k, value);
    };
    if (area <= COLOR_WHITE) set(SGRAPH_DCLIST_HIST_AREA, area);
    if (paint_choice == 0 || paint_choice == 1) {
        set(SGRAPH_DCLIST_HIST_PAINT, static_cast<uint8_t>(paint_choice));
    }
    if (border_choice == COLOR_CHOICE_CLEAR) {
        set(SGRAPH_DCLIST_HIST_CLEAR, 1);
    } else if (border_choice <= COLOR_WHITE) {
        set(SGRAPH_DCLIST_HIST_CLEAR, 0);
        set(SGRAPH_DCLIST_HIST_BORDER, border_choice);
    }
    if (code != 0) {
        err_raise(code);
        return 0;
    }
    return redrawn(t.ctx, t.graph, t.ext);
}

// FORMAT on the traced point of an NPPlot or Broken graph without Color Link: its colour into
// the point's element of the slot's colour list, then the graphs drawn again.
int32_t own_point_format(Trace& t) {
    const int s = t.slot;
    const StatGraphListExt& e = t.ext[s];
    const auto k = static_cast<int32_t>(t.stop);
    const int32_t n = stat_list_size(sgraph_slot_list(s, 0));
    if (k < 1 || k > n) return 0;
    const int number =
        s + (t.graph[s].type == SGRAPH_NPPLOT ? SGRAPH_DCLIST_NPPLOT : SGRAPH_DCLIST_BROKEN);
    if (sgraph_point_list_ready(number, e, n) != 0) {
        err_raise(CALC_ERR_MEMORY);
        return 0;
    }
    uint8_t colour = sgraph_point_colour(e, k);
    (void)sgraph_dclist_get(number, k, colour);
    if (!colour_pick(colour, e.sheet_marker == 1)) return 0;
    if (const int code = sgraph_dclist_set(number, k, colour)) {
        err_raise(code);
        return 0;
    }
    return redrawn(t.ctx, t.graph, t.ext);
}

// After a linked element was recoloured: the Spreadsheet's cells take the colours given to
// their copies (nothing for list data), then the graphs are drawn again. 0, or
// SGRAPH_TRACE_REDRAW_FAILED when the sheet could not be saved or the redraw failed.
int32_t linked_done(int slot, GraphContext& ctx, const StatGraphListRecord* graph,
                    const StatGraphListExt* ext) {
    if (ext[slot].sheet_marker == 1) {
        const int code = sgraph_sheet_cells_recolour(slot, graph, ext);
        if (code == SGRAPH_SHEET_CELLS_KEPT) {
            // No to the conditional formats: the lists take back the colours they had.
            sgraph_link_restore_all(graph, ext);
        } else if (code != 0) {
            err_raise(code);
            return SGRAPH_TRACE_REDRAW_FAILED;
        }
    }
    return redrawn(ctx, graph, ext);
}

// Zurevoz Azod: its points keep their colours in the list "PGRAPH3".
constexpr int PLOTTED_COLOUR_LIST = 3;
constexpr uint8_t PLOTTED_DEFAULT_COLOUR = COLOR_MAGENTA;

bool in_point_plotting(const GraphContext& ctx) {
    return graph_profile(ctx).stat_records == GraphStatRecords::PointPlot;
}

// FORMAT on point k of Zurevoz Azod's Scatter graph: the point's own colour,
// which the application's points layer (redrawn with the screen) shows. 0 to go on.
int32_t plotted_point_format(Trace& t) {
    const auto k = static_cast<uint32_t>(t.stop);
    int32_t code = PLOTTED_DEFAULT_COLOUR;
    CalcValue v{};
    BcdNumber stored{};
    if (item_list_read_pair(v, ITEM_LIST_CODE_PGRAPH, PLOTTED_COLOUR_LIST, k) == 0) {
        std::memcpy(stored.bytes, v.bytes, sizeof stored.bytes);
        if (graph_number_to_int(stored, code) != 0) code = PLOTTED_DEFAULT_COLOUR;
    }
    uint8_t colour = static_cast<uint8_t>(code);
    if (!colour_pick(colour)) return 0;
    CalcValue written{};
    const BcdNumber number = number_stored_small_int(colour);
    std::memcpy(written.bytes, number.bytes, sizeof number.bytes);
    if (item_list_write_element(ITEM_LIST_CODE_PGRAPH, PLOTTED_COLOUR_LIST, k, written) != 0) {
        err_raise(CALC_ERR_MEMORY);
    }
    return 0;
}

int32_t format_stop(Trace& t) {
    const StatGraphListRecord& g = t.graph[t.slot];
    if (in_point_plotting(t.ctx) && g.type == SGRAPH_SCATTER) return plotted_point_format(t);
    if (t.ext == nullptr) return 0;
    // The linked colours as they are, so that the answer No can put them back.
    if (sgraph_link_backup(t.ext, t.graph) != 0) return 0;
    if ((g.type == SGRAPH_HIST || g.type == SGRAPH_BROKEN) && sgraph_link_on(t.ext[t.slot])) {
        uint8_t colour = COLOR_BLACK;
        if (!colour_pick(colour, t.ext[t.slot].sheet_marker == 1)) return 0;
        if (const int code = class_recolour(graph_profile(t.ctx), g, t.ext[t.slot],
                                            static_cast<uint32_t>(t.stop), colour)) {
            err_raise(code);
            return 0;
        }
        return linked_done(t.slot, t.ctx, t.graph, t.ext);
    }
    if (g.type == SGRAPH_NPPLOT && sgraph_link_on(t.ext[t.slot])) {
        // The traced point is a value of the sorted data: the X elements of that value.
        BcdNumber value{};
        if (stat_list_element_read(static_cast<uint32_t>(t.stop), value,
                                   sgraph_slot_list(t.slot, 0)) != 0) {
            return 0;
        }
        uint8_t colour = COLOR_BLACK;
        if (!colour_pick(colour, t.ext[t.slot].sheet_marker == 1)) return 0;
        const int32_t n = stat_list_size(g.x_list);
        for (int32_t i = 1; i <= n; ++i) {
            BcdNumber x{};
            const auto index = static_cast<uint32_t>(i);
            if (stat_list_element_read(index, x, g.x_list) != 0 || !gnum_eq(x, value)) continue;
            if (sgraph_element_colour_set(g.x_list, index, colour, static_cast<uint32_t>(n)) != 0) {
                err_raise(CALC_ERR_MEMORY);
                return 0;
            }
        }
        return linked_done(t.slot, t.ctx, t.graph, t.ext);
    }
    if (g.type == SGRAPH_HIST) return hist_class_format(t);
    if (g.type == SGRAPH_NPPLOT || g.type == SGRAPH_BROKEN) return own_point_format(t);
    if (g.type != SGRAPH_SCATTER && g.type != SGRAPH_XYLINE) return 0;
    const StatGraphListExt& e = t.ext[t.slot];
    const auto k = static_cast<uint32_t>(t.stop);
    uint8_t colour = COLOR_BLACK;
    int code = 0;
    if (!sgraph_link_on(e)) {
        const int number = sgraph_point_colour_list(t.slot);
        if (number < 0 || sgraph_point_colours_ready(t.slot, e, t.count) != 0) return 0;
        (void)item_dclist_attr_get(number, k, colour);
        if (!colour_pick(colour, e.sheet_marker == 1)) return 0;
        if (item_dclist_attr_set(number, k, colour) != 0) code = CALC_ERR_MEMORY;
        // An xyLine's segment into the point follows it.
        if (code == 0 && g.type == SGRAPH_XYLINE) {
            const int segments = t.slot + SGRAPH_DCLIST_XYLINE;
            code = sgraph_point_list_ready(segments, e, t.count);
            if (code == 0) code = sgraph_dclist_set(segments, static_cast<int32_t>(k), colour);
        }
    } else {
        const int mode = sgraph_link_mode(e);
        const int32_t xs = sgraph_slot_list(t.slot, 5);
        const int32_t ys = sgraph_slot_list(t.slot, 6);
        (void)sgraph_element_colour(mode == SGRAPH_LINK_Y ? ys : xs, k, colour);
        if (!colour_pick(colour, e.sheet_marker == 1)) return 0;
        // The data element of the kept point k (points of frequency 0 are not plotted).
        uint32_t index = 0;
        for (uint32_t i = 1, kept = 0; kept < k; ++i) {
            BcdNumber f{};
            if (g.frequency_list != 0 && stat_list_element_read(i, f, g.frequency_list) == 0 &&
                gnum_is_zero(f)) {
                continue;
            }
            ++kept;
            index = i;
        }
        const auto count = static_cast<uint32_t>(t.count);
        auto set = [&](int32_t list, uint32_t element) {
            if (code == 0 && list != 0 && sgraph_element_colour_set(list, element, colour, count)) {
                code = CALC_ERR_MEMORY;
            }
        };
        if (mode != SGRAPH_LINK_Y) {
            set(g.x_list, index);
            set(xs, k);
        }
        if (mode != SGRAPH_LINK_X) {
            set(g.y_list, index);
            set(ys, k);
        }
    }
    if (code != 0) {
        err_raise(code);
        return 0;
    }
    return sgraph_link_on(e) ? linked_done(t.slot, t.ctx, t.graph, t.ext)
                             : redrawn(t.ctx, t.graph, t.ext);
}

// The keys on one graph until one leaves it: a result of sgraph_trace_run, or TRACE_PREVIOUS /
// TRACE_NEXT.
int32_t trace_loop(Trace& t) {
    const int type = t.graph[t.slot].type;
    if (const int32_t r = sgraph_trace_settings_read(t.ctx)) return r;
    auto band = std::make_unique<GraphReadoutBand>();
    int32_t bar_menu = FKEY_STACK_END;
    for (;;) {
        if (const int code = show(t, *band, bar_menu)) {
            graph_cursor_hide(KEY_CMD_TRACE);
            err_raise(code);
            return SGRAPH_TRACE_QUIT;
        }
        text_cursor_hide();
        KeyCode code = 0;
        uint8_t repeat = 0;
        const int kind = key_wait_opt2(&code, 0, &repeat);
        graph_cursor_hide(KEY_CMD_TRACE);
        graph_band_restore(*band);
        const int32_t key = static_cast<int32_t>(code);
        if (kind == 1) return key;  // a character goes to the screen
        switch (key) {
            case KEY_CTRL_LEFT:
                if (is_curve(type)) {
                    t.column = t.column - CURVE_STEP < CURVE_FIRST_COLUMN ? CURVE_FIRST_COLUMN
                                                                          : t.column - CURVE_STEP;
                } else if (t.stop > 1) {
                    --t.stop;
                }
                break;
            case KEY_CTRL_RIGHT:
                if (is_curve(type)) {
                    const int32_t last = last_column(t.ctx);
                    t.column = t.column + CURVE_STEP > last ? last : t.column + CURVE_STEP;
                } else if (t.stop < t.count) {
                    ++t.stop;
                }
                break;
            case KEY_CTRL_UP:
                return TRACE_PREVIOUS;
            case KEY_CTRL_DOWN:
                return TRACE_NEXT;
            case KEY_CTRL_FORMAT:
                if (const int32_t r = format_stop(t)) return r;
                break;
            default: {
                // Zurevoz Azod runs F1, V-Window, SETUP and G<->T itself.
                if (in_point_plotting(t.ctx)) {
                    if (key == KEY_CTRL_F1) return SGRAPH_TRACE_AGAIN;
                    if (key == KEY_CTRL_VWINDOW || key == KEY_CTRL_SETUP ||
                        key == KEY_CTRL_GRAPH_TABLE)
                        return key;
                }
                int32_t result = 0;
                if (sgraph_trace_common_key(t.ctx, key, result)) return result;
                break;
            }
        }
    }
}

// Graphs the trace walks: those of slots 0 to 3 that are on, Pie and Bar aside.
bool traced(const StatGraphListRecord& g) {
    return g.draw != 0 && g.type != SGRAPH_PIE && g.type != SGRAPH_BAR;
}

// The first (or, lowest false, the last) of slots 0 to 3 that the trace walks; slot 0 when none.
int first_traced(const StatGraphListRecord* graph, bool lowest) {
    for (int i = 0; i < SGRAPH_DRAWN_SLOTS; ++i) {
        const int s = lowest ? i : SGRAPH_DRAWN_SLOTS - 1 - i;
        if (traced(graph[s])) return s;
    }
    return 0;
}

}  // namespace

void sgraph_box_label_line(int index, const BcdNumber& value, uint8_t colour) {
    const int32_t message = index >= BOX_LABEL_MIN && index <= BOX_LABEL_MAX
                                ? MSG_BOX_LABEL_FIRST + index - BOX_LABEL_MIN
                                : MSG_BOX_LABEL_X;
    char label[MSG_TEXT_SIZE] = {};
    if (msg_copy_text(reinterpret_cast<uint8_t*>(label), message) == nullptr) label[0] = 0;
    graph_readout_text_coloured(0, GRAPH_READOUT_LOWER_ROW, label, colour);
    graph_readout_text_coloured(BOX_EQUALS_X, GRAPH_READOUT_LOWER_ROW, "=", colour);
    // The six-character cell (a longer text keeps five and ends in ">").
    char text[48] = {};
    graph_readout_short_text(value, text);
    graph_readout_text_coloured(BOX_VALUE_X, GRAPH_READOUT_LOWER_ROW, text, colour);
}

int32_t sgraph_trace_settings_read(const GraphContext& ctx) {
    const GraphStatRecords kept = graph_profile(ctx).stat_records;
    int code = 0;
    if (kept == GraphStatRecords::Sheet) {
        StatGraphRecord records[SHEET_STAT_GRAPHS] = {};
        StatGraphExt extensions[SHEET_STAT_GRAPHS] = {};
        if (sheet_sg_cnd_read(extensions, records) != 0) code = CALC_ERR_MEMORY;
    } else if (kept == GraphStatRecords::PointPlot) {
        StatGraphRecord records[PICTPLOT_STAT_GRAPHS] = {};
        if (pictplot_sg_cnd_read(records, nullptr) != 0) code = CALC_ERR_MEMORY;
    }
    if (code == 0) return 0;
    err_raise(code);
    return SGRAPH_TRACE_EXIT;
}

bool sgraph_trace_common_key(GraphContext& ctx, int32_t key, int32_t& result) {
    switch (key) {
        case KEY_CTRL_EXIT:
            result = SGRAPH_TRACE_EXIT;
            return true;
        case KEY_CTRL_QUIT:
            result = SGRAPH_TRACE_QUIT;
            return true;
        case KEY_CTRL_AC:
        case KEY_CMD_AC_PATH:
            result = KEY_CMD_AC_PATH;
            return true;
        case KEY_CTRL_EXE:
            if (!graph_profile(ctx).program_screen) return false;
            result = SGRAPH_TRACE_EXE;
            return true;
        case KEY_CMD_TRACE:
            result = SGRAPH_TRACE_AGAIN;
            return true;
        case KEY_CTRL_VWINDOW:
            if (graph_vwindow_screen(ctx) == 0) return false;
            graph_work_reset();
            result = SGRAPH_TRACE_CHANGED;
            return true;
        case KEY_CTRL_SETUP:
            if (graph_setup_screen(ctx) == 0) return false;
            result = SGRAPH_TRACE_CHANGED;
            return true;
        case KEY_CTRL_GRAPH_TABLE:
            result = SGRAPH_TRACE_GRAPH_TEXT;
            return true;
        case KEY_CMD_PICTURE_STORE:
        case KEY_CMD_PICTURE_RECALL:
            (void)graph_picture_memory_popup(key, ctx);
            return false;
        default:
            // The picture keys and the examination box as on every cursor of the graph screen;
            // the other control codes do nothing, the rest go to the screen.
            if (key == KEY_CMD_PICTURE_OPEN || key == KEY_CMD_PICTURE_OPEN_FOLDER ||
                key == KEY_CMD_PICTURE_STORE_MEMORY || key == KEY_CMD_PICTURE_SAVE_AS ||
                key == KEY_CMD_EXAM_REFUSED) {
                (void)graph_cursor_common_key(ctx, key);
                return false;
            }
            if (key == 0 || (key >= KEY_CTRL_FIRST && key < KEY_CMD_FIRST)) return false;
            result = key;
            return true;
    }
}

int32_t sgraph_trace_recolour(int32_t list, uint32_t element, int slot,
                              const StatGraphListRecord* graph, const StatGraphListExt* ext,
                              GraphContext& ctx) {
    uint8_t colour = COLOR_BLACK;
    (void)sgraph_element_colour(list, element, colour);
    if (!colour_pick(colour, ext != nullptr && ext[slot].sheet_marker == 1)) return 0;
    if (sgraph_link_backup(ext, graph) != 0) return 0;
    const int32_t n = stat_list_size(list);
    if (sgraph_element_colour_set(list, element, colour, static_cast<uint32_t>(n > 0 ? n : 0)) !=
        0) {
        err_raise(CALC_ERR_MEMORY);
        return 0;
    }
    return linked_done(slot, ctx, graph, ext);
}

int32_t sgraph_trace_own_format_done(int stored, const StatGraphListRecord* graph,
                                     const StatGraphListExt* ext, GraphContext& ctx) {
    if (stored > 1) err_raise(stored);
    return stored == 1 ? redrawn(ctx, graph, ext) : 0;
}

int32_t sgraph_trace_run(const StatGraphListExt* ext, const StatGraphListRecord* graph,
                         GraphContext& ctx) {
    if (const int pie = sgraph_slot_find_type(graph, SGRAPH_PIE); pie >= 0) {
        return ext != nullptr ? sgraph_trace_pie(ext, graph, pie, ctx) : 0;
    }
    if (const int bar = sgraph_slot_find_type(graph, SGRAPH_BAR); bar >= 0) {
        return ext != nullptr ? sgraph_trace_bar(ext, graph, bar, ctx) : 0;
    }
    int first = -1;
    for (int s = 0; s < SGRAPH_DRAWN_SLOTS && first < 0; ++s) {
        if (traced(graph[s])) first = s;
    }
    const bool functions = graph[SGRAPH_FUNCTIONS_SLOT].draw == 1;
    if (first < 0) return functions ? sgraph_functions_command(ctx, KEY_CMD_TRACE) : 0;
    fkey_back_to_level_root();
    Trace t{ctx, graph, ext};
    t.slot = first;
    // The starting x: the first datum of the graph, or the middle column of a curve.
    const StatGraphListRecord& g = graph[first];
    if (is_curve(g.type)) {
        graph_column_to_x(t.x, start_column(ctx), ctx.view, ctx.screen_flags);
    } else {
        const int list = g.type == SGRAPH_SCATTER || g.type == SGRAPH_XYLINE ? 5 : 0;
        if (stat_list_element_read(1, t.x, sgraph_slot_list(first, list)) != 0) {
            err_raise(CALC_ERR_NO_DATA);
            return SGRAPH_TRACE_QUIT;
        }
    }
    for (;;) {
        const StatGraphListRecord& current = graph[t.slot];
        if (is_curve(current.type)) {
            BcdNumber x = t.x;
            if (gnum_lt(x, ctx.view.xmin)) x = ctx.view.xmin;
            if (gnum_gt(x, ctx.view.xmax)) x = ctx.view.xmax;
            int32_t column = start_column(ctx);
            if (graph_x_to_column(x, ctx.view, column, ctx.screen_flags) == GRAPH_RANGE_IN) {
                t.column = column < CURVE_FIRST_COLUMN ? CURVE_FIRST_COLUMN
                           : column > last_column(ctx) ? last_column(ctx)
                                                       : column;
            }
        } else {
            if (sgraph_trace_stop_count(current, t.slot, t.count) != 0 || t.count == 0 ||
                sgraph_trace_nearest_stop(current, ctx, t.slot, t.x, t.stop) != 0) {
                err_raise(CALC_ERR_NO_DATA);
                return SGRAPH_TRACE_QUIT;
            }
            if (t.stop > t.count) t.stop = t.count;
        }
        const int32_t r = trace_loop(t);
        if (r != TRACE_PREVIOUS && r != TRACE_NEXT) return r;
        // The previous or next graph that is on, round from slot 3 to slot 0; with graph functions
        // drawn over the graphs their trace lies between the two ends.
        int s = t.slot;
        bool passed_end = false;
        for (int tries = 0; tries < SGRAPH_DRAWN_SLOTS; ++tries) {
            const int next =
                (s + (r == TRACE_NEXT ? 1 : SGRAPH_DRAWN_SLOTS - 1)) % SGRAPH_DRAWN_SLOTS;
            passed_end = passed_end || (r == TRACE_NEXT ? next < s : next > s);
            s = next;
            if (traced(graph[s])) break;
        }
        if (functions && passed_end) {
            // The graph functions' trace, from the x the cursor stood at: leaving it downwards
            // comes back to the first graph that is on, upwards to the last.
            BcdNumber x = t.x;
            if (gnum_lt(x, ctx.view.xmin)) x = ctx.view.xmin;
            if (gnum_gt(x, ctx.view.xmax)) x = ctx.view.xmax;
            const int32_t f = graph_temp_func_loop(r == TRACE_NEXT ? r : KEY_CTRL_UP, ctx, x);
            if (f != TRACE_NEXT && f != TRACE_PREVIOUS) return f;
            t.x = x;
            s = f == TRACE_NEXT ? first_traced(graph, true) : first_traced(graph, false);
        }
        t.slot = s;
    }
}
