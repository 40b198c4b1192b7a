// The Bar chart (see sgraph_bar.h).
#include "engines/sgraph/sgraph_bar.h"

#include <cstdio>
#include <cstring>
#include <span>

#include "base/busy.h"
#include "base/display.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_coords.h"
#include "engines/graph/engine/graph_display.h"
#include "engines/graph/engine/graph_plane.h"
#include "engines/graph/screen/graph_texts.h"
#include "engines/sgraph/sgraph_data.h"
#include "engines/sgraph/sgraph_dclist.h"
#include "engines/sgraph/sgraph_draw.h"
#include "engines/sgraph/sgraph_extremes.h"
#include "engines/sgraph/sgraph_format.h"
#include "engines/sgraph/sgraph_hist.h"
#include "engines/sgraph/sgraph_link.h"
#include "engines/sgraph/sgraph_sheet.h"
#include "number/number_dispatch.h"
#include "storage/graph/graph_numbers.h"
#include "sysui/color_popup.h"
#include "sysui/style_popup.h"
#include "sysui/text.h"

namespace {

constexpr uint8_t STICK_HORIZ = 1;
constexpr int32_t MSG_DATA_CAPTION = 1429;
constexpr uint8_t GRAPH_FUNC_OFF = 1;
constexpr uint8_t SET_LIGHTER = 0x01;
// Two sets share a style byte: the low nibble of byte 8 is the Clear flag of set 0 and its high
// nibble the area colour of set 1. Any write to these bytes must therefore keep the other nibble.
constexpr uint8_t SET_AUTO = 0x02;
// Style bytes of data set m (0..2): area colour in the high nibble of 6 + 2m, paint flags and
// border colour in 7 + 2m, the Clear flag in the low nibble of 8 + 2m.
constexpr int STYLE_SET_FIRST = 6;
constexpr int32_t LABEL_ROW = 150;
constexpr int32_t LABEL_COLUMN_HORIZ = 10;
// A lying bar's category gets no label when its span is less than this many rows high.
constexpr int32_t LABEL_MIN_ROWS = 6;
constexpr uint32_t LABEL_STYLE = 0x8021;
// A category text of sheet data: at most 60 pixels beside a horizontal bar, the span and 8
// pixels under a standing one.
constexpr int32_t kHorizLabelPixels = 60;
constexpr int32_t kSheetLabelSlack = 8;
constexpr size_t kCategoryBytes = 49;
constexpr int32_t AXIS_WIDTH = 3;
constexpr int32_t TICK_LENGTH = 3;
// Bounds the tick loop when the scale is tiny against the view: from 0 to 1000 with scale 1, the
// ticks stop at 199.
constexpr int MAX_TICKS = 200;

// Distances in units of the category axis: start[m] is where the first bar of data set m begins,
// width the thickness of a bar, and step the distance from one category to the next.
struct Geometry {
    BcdNumber start[3];
    BcdNumber width;
    BcdNumber step;
};

Geometry geometry(int named) {
    Geometry g{};
    if (named == 1) {
        for (BcdNumber& s : g.start) s = gnum_text("0.4");
        g.width = gnum_text("0.7");
        g.step = gnum_text("1.0");
    } else {
        g.start[0] = gnum_text("0.4");
        g.start[1] = gnum_text("0.9");
        g.start[2] = gnum_text("1.4");
        g.width = gnum_text("0.3");
        g.step = gnum_text("1.6");
    }
    return g;
}

// A point of the chart: x along the category axis, y along the value axis ("Length"), or the
// other way round ("Horiz"), as clamped pixel coordinates.
struct Corner {
    int32_t column, row;
    uint16_t column_clip, row_clip;
};
// Swapping the two coordinates here lets draw_set compute a bar once for both directions. The clip
// codes travel with the clamped pixels, so that the fill routine is told on which side an edge was
// cut off.
Corner corner(const GraphContext& ctx, bool horiz, const BcdNumber& along, const BcdNumber& value) {
    Corner c{};
    const BcdNumber& x = horiz ? value : along;
    const BcdNumber& y = horiz ? along : value;
    c.column_clip = sgraph_x_to_column_clamped(ctx, c.column, x);
    c.row_clip = sgraph_y_to_row_clamped(y, c.row, ctx);
    return c;
}

// The caption "Data" and the set's number while its bars are drawn (not with "Graph Func"
// "Off"), in the set's one colour (sgraph_bar_set_colour).
void caption_draw(const StatGraphListExt& ext, int m) {
    if (system_state.func_label == GRAPH_FUNC_OFF) return;
    uint8_t colour = COLOR_BLACK;
    (void)sgraph_bar_set_colour(ext.bar_data[m], colour, m, ext);
    sgraph_draw_message_number(MSG_DATA_CAPTION, m + 1, colour);
    graph_display_flush();
}

// The bar's own colours from element k of the set's colour lists (those that can be read).
void own_colours(int m, int32_t k, uint8_t& colour, int& paint, uint8_t& border, bool& clear) {
    // The caller sets the arguments to its defaults first. The paint and Clear values are read
    // into a local and assigned only on success, so a list that cannot be read leaves those
    // defaults standing.
    uint8_t value = 0;
    (void)sgraph_dclist_get(sgraph_bar_colour_list(m + 1, SGRAPH_BAR_LIST_AREA), k, colour);
    if (sgraph_dclist_get(sgraph_bar_colour_list(m + 1, SGRAPH_BAR_LIST_PAINT), k, value)) {
        paint = value & SET_LIGHTER;
    }
    (void)sgraph_dclist_get(sgraph_bar_colour_list(m + 1, SGRAPH_BAR_LIST_BORDER), k, border);
    if (sgraph_dclist_get(sgraph_bar_colour_list(m + 1, SGRAPH_BAR_LIST_CLEAR), k, value)) {
        clear = value == 1;
    }
}

// Draws the bars of one set from its first start, moving on by one step per element, and answers 0
// or an error code. Bars drawn before an error or a Break stay on the plane. The colour lists must
// be ready before the loop, because own_colours reads them for each bar.
int draw_set(GraphContext& ctx, const StatGraphListExt& ext, int m, int32_t list,
             const BcdNumber& first, const Geometry& g) {
    const bool horiz = ext.stick_style == STICK_HORIZ;
    const uint8_t area = ext.style[STYLE_SET_FIRST + 2 * m] >> 4;
    const uint8_t flags = ext.style[STYLE_SET_FIRST + 2 * m + 1] & 0x0F;
    const uint8_t border = ext.style[STYLE_SET_FIRST + 2 * m + 1] >> 4;
    const bool clear = (ext.style[STYLE_SET_FIRST + 2 * m + 2] & 0x0F) == 1;
    const int paint = (flags & SET_LIGHTER) != 0 ? 1 : 0;
    const int32_t n = stat_list_size(list);
    // Without Color Link each bar keeps its own colours in the set's colour lists.
    const bool own = !sgraph_link_on(ext);
    if (own && n > 0) {
        if (const int code = sgraph_bar_colour_lists_ready(ext, m + 1, n)) return code;
    }
    BcdNumber start = first;
    for (int32_t k = 1; k <= n; ++k) {
        if (busy_tick_check_break() != 0) return CALC_ERR_BREAK;
        BcdNumber value{};
        const uint16_t code = stat_list_element_read(static_cast<uint32_t>(k), value, list);
        // A complex element keeps its own error code; any other read failure is reported as a
        // memory error.
        if (code == CALC_ERR_COMPLEX_IN_LIST) return code;
        if (code != 0) return CALC_ERR_MEMORY;
        const BcdNumber end = gnum_clean(gnum_add(start, g.width));
        // One corner lies on value 0 and the opposite one on the element's value, so a negative
        // value gives a bar on the other side of the zero line with no special case. For one set,
        // element 2 with value -5 spans 1.4 to 2.1 along the categories and 0 to -5 in value.
        const Corner a = corner(ctx, horiz, start, BcdNumber{});
        const Corner b = corner(ctx, horiz, end, value);
        // The colour is settled in rising priority: the set's area colour or the automatic colour
        // of position k, then the linked datum's colour, or, without Color Link, the entry in the
        // bar's own list.
        uint8_t colour = (flags & SET_AUTO) != 0 ? sgraph_six_colour(k) : area;
        // Linked: the colour of the datum (the set's area colour when it has none).
        if (sgraph_link_on(ext) && sgraph_element_colour(sgraph_bar_linked_list(ext, m + 1, list),
                                                         static_cast<uint32_t>(k), colour) != 0) {
            colour = area;
        }
        int bar_paint = paint;
        uint8_t bar_border = border;
        bool bar_clear = clear;
        if (own) own_colours(m, k, colour, bar_paint, bar_border, bar_clear);
        sgraph_fill_bar_columns(ctx, a.column, a.column_clip, a.row, a.row_clip, b.column,
                                b.column_clip, b.row, b.row_clip, bar_paint, colour, bar_border,
                                bar_clear);
        graph_display_frame();
        start = gnum_clean(gnum_add(start, g.step));
    }
    return 0;
}

// The line of value 0 (along the nearer edge when 0 lies outside), and the value axis three
// pixels wide at the start of the category axis with ticks at the multiples of the scale.
int draw_axes(GraphContext& ctx, bool horiz) {
    const uint32_t area = ctx.screen_flags & 0xFF;
    const auto line = [&](int32_t c1, int32_t r1, int32_t c2, int32_t r2) {
        graph_line_styled(ctx.plane, area, c1, r1, c2, r2, GRAPH_STYLE_THIN, COLOR_BLACK);
    };
    const BcdNumber zero{};
    if (horiz) {
        int32_t column = 0;
        // A zero outside the view gives no usable position, so the clip code picks the edge on the
        // side where 0 lies.
        const uint16_t clip = graph_x_to_column(zero, ctx.view, column, ctx.screen_flags);
        if (clip == GRAPH_RANGE_LEFT) column = GRAPH_FIRST_COLUMN;
        if (clip == GRAPH_RANGE_RIGHT) column = GRAPH_LAST_COLUMN;
        line(column, GRAPH_FIRST_ROW, column, GRAPH_LAST_ROW);
        for (int i = 0; i < AXIS_WIDTH; ++i) {
            line(GRAPH_FIRST_COLUMN, GRAPH_LAST_ROW - i, GRAPH_LAST_COLUMN, GRAPH_LAST_ROW - i);
        }
    } else {
        int32_t row = 0;
        const uint16_t clip = graph_y_to_row(ctx.view, row, zero);
        if (clip == GRAPH_RANGE_ABOVE) row = GRAPH_FIRST_ROW;
        if (clip == GRAPH_RANGE_BELOW) row = GRAPH_LAST_ROW;
        line(GRAPH_FIRST_COLUMN, row, GRAPH_LAST_COLUMN, row);
        for (int i = 0; i < AXIS_WIDTH; ++i) {
            line(GRAPH_FIRST_COLUMN + i, GRAPH_FIRST_ROW, GRAPH_FIRST_COLUMN + i, GRAPH_LAST_ROW);
        }
    }
    const BcdNumber& scale = horiz ? ctx.view.xscl : ctx.view.yscl;
    const BcdNumber& low = horiz ? ctx.view.xmin : ctx.view.ymin;
    const BcdNumber& high = horiz ? ctx.view.xmax : ctx.view.ymax;
    // Without a usable scale the chart has axes but no ticks, and this counts as success. The test
    // must come before the division by the scale.
    if (gnum_is_zero(scale) || number_is_error(scale)) return 0;
    BcdNumber first{};
    // The index of the first multiple to try, which may lie just outside the view. With a minimum
    // of 3 and scale 2, the quotient 1.5 gives 1: the multiple 2 is skipped by the range test
    // below and the first tick stands at 4.
    number_unop(first, NUMOP_INTG, gnum_div(low, scale));
    for (int i = 0; i < MAX_TICKS; ++i) {
        if (busy_poll_break() != 0) return CALC_ERR_BREAK;
        // Each position is computed from its index instead of by repeated addition, so rounding
        // errors do not build up along the axis.
        const BcdNumber at = gnum_clean(gnum_mul(gnum_add(first, gnum_int(i)), scale));
        if (gnum_gt(at, high)) break;
        int32_t p = 0;
        if (horiz) {
            if (graph_x_to_column(at, ctx.view, p, ctx.screen_flags) != GRAPH_RANGE_IN) continue;
            // The tick starts right beside the axis: the axis fills the last row and the two above
            // it, and the tick the next three, GRAPH_LAST_ROW - 3 to GRAPH_LAST_ROW - 5.
            line(p, GRAPH_LAST_ROW - AXIS_WIDTH, p, GRAPH_LAST_ROW - AXIS_WIDTH - TICK_LENGTH + 1);
        } else {
            if (graph_y_to_row(ctx.view, p, at) != GRAPH_RANGE_IN) continue;
            line(GRAPH_FIRST_COLUMN + AXIS_WIDTH, p,
                 GRAPH_FIRST_COLUMN + AXIS_WIDTH + TICK_LENGTH - 1, p);
        }
    }
    return 0;
}

// The label of category k: its number, or with sheet data the text of its category cell cut to
// pixels (empty when it cannot be read).
void category_label(int sheet_slot, int32_t k, int32_t pixels, std::span<char> out) {
    if (sheet_slot < 0) {
        std::snprintf(out.data(), out.size(), "%d", static_cast<int>(k));
        return;
    }
    (void)sgraph_pie_category_text(sheet_slot, static_cast<int>(k), out);
    size_t length = std::strlen(out.data());
    // Bytes are taken off the end one at a time and the rest measured again, until it fits or
    // nothing is left.
    while (length > 0 && text_width_mini(reinterpret_cast<const uint8_t*>(out.data())) > pixels) {
        out[--length] = 0;
    }
}

// The labels of the categories under (beside) their spans 0.25 + (k − 1)·step, one step long,
// from the first span that starts inside the view for as long as the spans start inside it;
// sheet_slot is the sheet's graph slot of a chart of sheet data, else -1.
void draw_labels(GraphContext& ctx, bool horiz, int32_t n, const Geometry& g, int sheet_slot) {
    // Starting at 0.25 centres the label on its bars. With one set the span 0.25 to 1.25 has its
    // middle at 0.75, as has the bar from 0.4 to 1.1; with several, 0.25 to 1.85 has it at 1.05,
    // the middle of the second slot's bar.
    const BcdNumber origin = gnum_text("0.25");
    // Beside a lying bar the text stands 3 rows above the span's middle, 9 on a reversed y axis.
    const int32_t above_middle = sgraph_view_y_reversed(ctx) != 0 ? 9 : 3;
    bool started = false;
    for (int32_t k = 1; k <= n; ++k) {
        const BcdNumber a = gnum_clean(gnum_add(origin, gnum_mul(gnum_int(k - 1), g.step)));
        const BcdNumber b = gnum_clean(gnum_add(a, g.step));
        char label[kCategoryBytes] = {};
        const auto* text = reinterpret_cast<const uint8_t*>(label);
        int32_t p0 = 0;
        int32_t p1 = 0;
        const bool in =
            horiz ? graph_y_to_row(ctx.view, p0, a) == GRAPH_RANGE_IN
                  : graph_x_to_column(a, ctx.view, p0, ctx.screen_flags) == GRAPH_RANGE_IN;
        if (!in) {
            // Spans follow one another along the axis, so after a visible one the first that
            // starts outside ends the labels; those outside before it are just passed over.
            if (started) break;
            continue;
        }
        started = true;
        if (horiz) {
            (void)graph_y_to_row(ctx.view, p1, b);
            const int32_t rows = p0 > p1 ? p0 - p1 : p1 - p0;
            if (rows < LABEL_MIN_ROWS) continue;
            category_label(sheet_slot, k, kHorizLabelPixels, label);
            (void)graph_text_draw_wrapped(text, nullptr, LABEL_COLUMN_HORIZ,
                                          (p0 + p1) / 2 - above_middle, ctx.plane, ctx.screen_flags,
                                          COLOR_BLACK, LABEL_STYLE);
        } else {
            (void)graph_x_to_column(b, ctx.view, p1, ctx.screen_flags);
            const int32_t span = p1 > p0 ? p1 - p0 : p0 - p1;
            category_label(sheet_slot, k, span + kSheetLabelSlack, label);
            const int32_t width = text_width_mini(text);
            // A number is left out when it is wider than its span, so 9 may appear where 10 does
            // not. Sheet text is exempt, having been cut to the span plus the slack already.
            if (sheet_slot < 0 && width > span) continue;
            (void)graph_text_draw_wrapped(text, nullptr, (p0 + p1) / 2 - width / 2, LABEL_ROW,
                                          ctx.plane, ctx.screen_flags, COLOR_BLACK, LABEL_STYLE);
        }
    }
}

}  // namespace

// Finds the one colour that can stand for the whole set, with black as the answer when there is
// none. The sources are tried in order: the linked data, the style bytes while the set has no area
// list, then the bars' own lists. An empty set gives black on the linked and list paths. The
// return value is 0 on each path; the result is in colour.
int sgraph_bar_set_colour(int32_t list, uint8_t& colour, int set_index,
                          const StatGraphListExt& ext) {
    const int m = set_index;
    colour = COLOR_BLACK;
    const int32_t n = stat_list_size(list);
    if (sgraph_link_on(ext)) {
        // The colour every datum shares; black when they differ or have none.
        const int32_t linked = sgraph_bar_linked_list(ext, m + 1, list);
        for (int32_t k = 1; k <= n; ++k) {
            uint8_t c = 0;
            if (sgraph_element_colour(linked, static_cast<uint32_t>(k), c) != 0) {
                colour = COLOR_BLACK;
                return 0;
            }
            // From the second element on, colour holds the value of the elements before, so one
            // comparison each is enough to find a difference.
            if (k > 1 && c != colour) {
                colour = COLOR_BLACK;
                return 0;
            }
            colour = c;
        }
        return 0;
    }
    const uint8_t area = ext.style[STYLE_SET_FIRST + 2 * m] >> 4;
    const uint8_t border = ext.style[STYLE_SET_FIRST + 2 * m + 1] >> 4;
    const bool clear = (ext.style[STYLE_SET_FIRST + 2 * m + 2] & 0x0F) == 1;
    const bool automatic = (ext.style[STYLE_SET_FIRST + 2 * m + 1] & SET_AUTO) != 0;
    if (!sgraph_dclist_exists(sgraph_bar_colour_list(m + 1, SGRAPH_BAR_LIST_AREA))) {
        // Automatic colours differ from bar to bar, and a drawn border of another colour makes the
        // bar two-coloured; both give black. A blue area with a black border gives black, but blue
        // if the border is Clear.
        colour = !automatic && (clear || area == border) ? area : uint8_t{COLOR_BLACK};
        return 0;
    }
    // The area colour all bars share, a drawn border of each bar of that colour too.
    for (int32_t k = 1; k <= n; ++k) {
        uint8_t bar_area = area;
        int paint = 0;
        uint8_t bar_border = border;
        bool bar_clear = clear;
        own_colours(m, k, bar_area, paint, bar_border, bar_clear);
        if ((k > 1 && bar_area != colour) || (!bar_clear && bar_border != bar_area)) {
            colour = COLOR_BLACK;
            return 0;
        }
        colour = bar_area;
    }
    return 0;
}

int sgraph_bar_colour_list(int set, int kind) {
    // Sets count from 1 here, not from 0 as in the style bytes: set 1 uses 12 + kind and set 3
    // uses 36 + kind. The kinds must span fewer than 12 numbers, or the lists of neighbouring sets
    // would collide.
    return 12 * set + kind;
}

// Prepares the four lists of a set for n bars, with the style bytes supplying the starting values.
// Only the area value can depend on the position k, when the colours are automatic. The first
// failure skips the remaining lists and its code is returned.
int sgraph_bar_colour_lists_ready(const StatGraphListExt& ext, int set, int32_t n) {
    const int m = set - 1;
    const uint8_t area = ext.style[STYLE_SET_FIRST + 2 * m] >> 4;
    const uint8_t flags = ext.style[STYLE_SET_FIRST + 2 * m + 1] & 0x0F;
    const uint8_t border = ext.style[STYLE_SET_FIRST + 2 * m + 1] >> 4;
    const uint8_t clear = (ext.style[STYLE_SET_FIRST + 2 * m + 2] & 0x0F) == 1 ? 1 : 0;
    const uint8_t paint = flags & SET_LIGHTER;
    const bool automatic = (flags & SET_AUTO) != 0;
    int code =
        sgraph_dclist_ready(sgraph_bar_colour_list(set, SGRAPH_BAR_LIST_AREA), n,
                            [&](int32_t k) { return automatic ? sgraph_six_colour(k) : area; });
    if (code == 0) {
        code = sgraph_dclist_ready(sgraph_bar_colour_list(set, SGRAPH_BAR_LIST_PAINT), n,
                                   [&](int32_t) { return paint; });
    }
    if (code == 0) {
        code = sgraph_dclist_ready(sgraph_bar_colour_list(set, SGRAPH_BAR_LIST_BORDER), n,
                                   [&](int32_t) { return border; });
    }
    if (code == 0) {
        code = sgraph_dclist_ready(sgraph_bar_colour_list(set, SGRAPH_BAR_LIST_CLEAR), n,
                                   [&](int32_t) { return clear; });
    }
    return code;
}

// Answers 0 when the set or bar does not exist or the popup is not accepted, 1 when the choice was
// stored, otherwise an error code. The style bytes stay as they are, so the choice applies to this
// bar alone.
int sgraph_bar_format_one(const StatGraphListExt& ext, int set, int32_t k) {
    if (set < 1 || set > 3) return 0;
    const int32_t n = stat_list_size(ext.bar_data[set - 1]);
    if (k < 1 || k > n) return 0;
    if (const int code = sgraph_bar_colour_lists_ready(ext, set, n)) return code;
    uint8_t area = COLOR_BLUE;
    int paint = 0;
    uint8_t border = COLOR_BLACK;
    bool clear = false;
    own_colours(set - 1, k, area, paint, border, clear);
    // The popup has no separate Clear switch, so the flag is folded into the border choice here
    // and split off again when storing. Choosing Clear leaves the colour in the border list
    // untouched.
    uint8_t border_choice = clear ? COLOR_CHOICE_CLEAR : border;
    if (!sgraph_area_popup(area, &paint, border_choice, ext.sheet_marker == 1)) return 0;
    // A single bar cannot stay automatic in its list, so the choice is turned into the fixed
    // colour of its position.
    if (area == COLOR_CHOICE_AUTO) area = sgraph_six_colour(k);
    int code = 0;
    const auto set_value = [&](int kind, uint8_t value) {
        // After a failure the later stores do nothing and the first code is kept; values stored
        // before it remain.
        if (code == 0) code = sgraph_dclist_set(sgraph_bar_colour_list(set, kind), k, value);
    };
    if (area <= COLOR_WHITE) set_value(SGRAPH_BAR_LIST_AREA, area);
    if (paint == 0 || paint == 1) set_value(SGRAPH_BAR_LIST_PAINT, static_cast<uint8_t>(paint));
    if (border_choice == COLOR_CHOICE_CLEAR) {
        set_value(SGRAPH_BAR_LIST_CLEAR, 1);
    } else if (border_choice <= COLOR_WHITE) {
        set_value(SGRAPH_BAR_LIST_CLEAR, 0);
        set_value(SGRAPH_BAR_LIST_BORDER, border_choice);
    }
    return code != 0 ? code : 1;
}

namespace {

// The value elements 1..n of the colour list share, or the mixed mark when they differ.
uint8_t shared_value(int number, int32_t n, uint8_t mixed) {
    uint8_t shared = 0;
    bool differ = false;
    // A list that cannot be read counts as mixed, too, so accepting the popup unchanged does not
    // overwrite it.
    if (sgraph_dclist_common_colour(number, n, shared, differ) != 0 || differ) return mixed;
    return shared;
}

}  // namespace

// Applies one popup choice to all bars of a set, with the same answers as sgraph_bar_format_one.
// The lists are written first and the style bytes only after all of them succeeded; an error on
// the way can leave some bars changed, with the style bytes still as before.
int sgraph_bar_format_set(StatGraphListExt& ext, int set) {
    if (set < 1 || set > 3) return 0;
    const int m = set - 1;
    const int32_t n = stat_list_size(ext.bar_data[m]);
    if (n <= 0) return 0;
    if (const int code = sgraph_bar_colour_lists_ready(ext, set, n)) return code;
    uint8_t& area_byte = ext.style[STYLE_SET_FIRST + 2 * m];
    uint8_t& flags_byte = ext.style[STYLE_SET_FIRST + 2 * m + 1];
    uint8_t& clear_byte = ext.style[STYLE_SET_FIRST + 2 * m + 2];
    const auto list = [&](int kind) { return sgraph_bar_colour_list(set, kind); };
    // Bars with colours of their own (Auto, or set one by one) come up mixed, so that accepting
    // the popup keeps each bar's colour.
    uint8_t area = (flags_byte & SET_AUTO) != 0
                       ? uint8_t{COLOR_CHOICE_MIX}
                       : shared_value(list(SGRAPH_BAR_LIST_AREA), n, COLOR_CHOICE_MIX);
    const uint8_t shared_paint =
        shared_value(list(SGRAPH_BAR_LIST_PAINT), n, static_cast<uint8_t>(PAINT_STYLE_MIX));
    int paint = shared_paint == PAINT_STYLE_MIX ? PAINT_STYLE_MIX : (shared_paint & SET_LIGHTER);
    uint8_t border = (clear_byte & 0x01) != 0
                         ? uint8_t{COLOR_CHOICE_CLEAR}
                         : shared_value(list(SGRAPH_BAR_LIST_BORDER), n, COLOR_CHOICE_MIX);
    if (!sgraph_area_popup(area, &paint, border, ext.sheet_marker == 1)) return 0;
    int code = 0;
    const auto set_value = [&](int kind, int32_t k, uint8_t value) {
        if (code == 0) code = sgraph_dclist_set(list(kind), k, value);
    };
    for (int32_t k = 1; k <= n && code == 0; ++k) {
        // A mixed choice matches neither branch, here and for the paint and border below, so each
        // bar keeps what it has.
        if (area == COLOR_CHOICE_AUTO) {
            set_value(SGRAPH_BAR_LIST_AREA, k, sgraph_six_colour(k));
        } else if (area <= COLOR_WHITE) {
            set_value(SGRAPH_BAR_LIST_AREA, k, area);
        }
        if (paint == PAINT_STYLE_NORMAL || paint == PAINT_STYLE_LIGHTER) {
            set_value(SGRAPH_BAR_LIST_PAINT, k, static_cast<uint8_t>(paint));
        }
        if (border == COLOR_CHOICE_CLEAR) {
            set_value(SGRAPH_BAR_LIST_CLEAR, k, 1);
        } else if (border <= COLOR_WHITE) {
            set_value(SGRAPH_BAR_LIST_CLEAR, k, 0);
            set_value(SGRAPH_BAR_LIST_BORDER, k, border);
        }
    }
    if (code != 0) return code;
    // The style bytes: what the bars now share, for the caption and for lists made again.
    if (area == COLOR_CHOICE_AUTO) {
        // The area colour in the style byte is kept while Auto is on; choosing a plain colour must
        // clear the flag, since it takes precedence over the area colour when lists are filled.
        flags_byte = static_cast<uint8_t>(flags_byte | SET_AUTO);
    } else if (area <= COLOR_WHITE) {
        flags_byte = static_cast<uint8_t>(flags_byte & ~SET_AUTO);
        // The low nibble belongs to the Clear flag of the set before and must survive: colour 2
        // turns 0x51 into 0x21.
        area_byte = static_cast<uint8_t>((area_byte & 0x0F) | (area << 4));
    }
    if (paint == PAINT_STYLE_NORMAL || paint == PAINT_STYLE_LIGHTER) {
        flags_byte = static_cast<uint8_t>((flags_byte & ~SET_LIGHTER) | paint);
    }
    if (border == COLOR_CHOICE_CLEAR || border <= COLOR_WHITE) {
        sgraph_border_store(border, flags_byte, clear_byte);
    }
    return 1;
}

int sgraph_view_x_reversed(const GraphContext& ctx) {
    return gnum_lt(ctx.view.xmax, ctx.view.xmin) ? 1 : 0;
}

int sgraph_view_y_reversed(const GraphContext& ctx) {
    return gnum_lt(ctx.view.ymax, ctx.view.ymin) ? 1 : 0;
}

int32_t sgraph_bar_linked_list(const StatGraphListExt& ext, int set, int32_t list) {
    // The sheet's ranges put the category list just below Data1.
    if (ext.sheet_marker == 1 && sgraph_link_mode(ext) == SGRAPH_LINK_X && list != 0) {
        // Subtracting the set number leads from each data range to the same category list: with
        // categories in list 5 and data in 6, 7 and 8, sets 1 to 3 all give 5. An unnamed list
        // stays 0.
        return list - set;
    }
    return list;
}

// Gives the numbers the drawing itself uses, so positions computed from them match the bars. No
// named set counts as one, and a set number outside 1 to 3 gets the first start.
void sgraph_bar_geometry(const StatGraphListExt& ext, int set, BcdNumber& start, BcdNumber& width,
                         BcdNumber& step) {
    uint16_t lists[3] = {};
    const int named = sgraph_bar_sets_count(lists, ext);
    const Geometry g = geometry(named <= 1 ? 1 : named);
    start = g.start[set >= 1 && set <= 3 ? set - 1 : 0];
    width = g.width;
    step = g.step;
}

int sgraph_bar_sets_count(uint16_t lists[3], const StatGraphListExt& ext) {
    int named = 0;
    for (uint16_t list : ext.bar_data) {
        // The named lists are packed to the front, which loses their slots: 0, 4, 7 becomes 4, 7,
        // 0 with the answer 2. Code that needs the slot must read bar_data instead.
        if (list != 0) lists[named++] = list;
    }
    for (int i = named; i < 3; ++i) lists[i] = 0;
    return named;
}

// The four results are of one type and in an unusual order, so the compiler will not notice
// swapped arguments. A list whose extremes cannot be found ends the search with its code before
// any result is written.
int sgraph_bar_chart_extents(BcdNumber& gx1, BcdNumber& gy0, const StatGraphListExt& ext,
                             BcdNumber& gx0, BcdNumber& gy1) {
    BcdNumber lo{};
    BcdNumber hi{};
    bool any = false;
    for (uint16_t list : ext.bar_data) {
        if (list == 0) continue;
        BcdNumber smallest{};
        BcdNumber largest{};
        if (const int code = sgraph_list_max_min(largest, smallest, list)) return code;
        if (!any || gnum_lt(smallest, lo)) lo = smallest;
        if (!any || gnum_gt(largest, hi)) hi = largest;
        any = true;
    }
    // Bars grow from 0, so the value range is widened to contain it even if all data lie on one
    // side.
    if (gnum_gt(lo, BcdNumber{})) lo = BcdNumber{};
    if (gnum_lt(hi, BcdNumber{})) hi = BcdNumber{};
    const BcdNumber range = gnum_sub(hi, lo);
    if (ext.stick_style == STICK_HORIZ) {
        gy0 = gnum_text("0.44");
        gy1 = gnum_text("4.16");
        gx0 = gnum_clean(gnum_sub(lo, gnum_mul(gnum_text("0.12"), range)));
        gx1 = hi;
    } else {
        gx0 = gnum_text("1.475");
        gx1 = gnum_text("10.925");
        // The room below the lowest value is a tenth of the range, and there is none above the
        // highest. Values from 20 to 80 give the range 0 to 80 and limits of -8 and 80; values
        // from -30 to 50 give -38 and 50. The category limits are fixed, whatever the number of
        // bars.
        gy0 = gnum_clean(gnum_sub(lo, gnum_mul(gnum_text("0.1"), range)));
        gy1 = hi;
    }
    return 0;
}

// Draws the axes, each named set with its caption, the axes again and then the labels. Without a
// named set it answers a condition error before drawing; after that each exit flushes the display,
// so a chart cut short still shows what was finished.
int sgraph_bar_chart_draw(GraphContext& ctx, const StatGraphListExt& ext, int category_source) {
    uint16_t lists[3] = {};
    const int named = sgraph_bar_sets_count(lists, ext);
    if (named == 0) return CALC_ERR_CONDITION;
    const bool horiz = ext.stick_style == STICK_HORIZ;
    const Geometry g = geometry(named);
    (void)busy_arm_break();
    // The axes first (they stay when a set fails or Break stops it), again over the bars.
    if (const int code = draw_axes(ctx, horiz)) {
        graph_display_flush();
        return code;
    }
    int32_t categories = 0;
    for (int m = 0; m < 3; ++m) {
        const int32_t list = ext.bar_data[m];
        if (list == 0) continue;
        caption_draw(ext, m);
        // The start is taken by slot, not by a count of the named sets, which keeps a set in its
        // place beside an empty one.
        if (const int code = draw_set(ctx, ext, m, list, g.start[m], g)) {
            graph_display_flush();
            return code;
        }
        // The last named set decides how many categories are labelled.
        categories = stat_list_size(list);
    }
    // The bars begin on the zero line and can paint over it and the value axis, hence the second
    // pass. If Break stops this pass, the labels are left out.
    const int code = draw_axes(ctx, horiz);
    const int sheet_slot = category_source != 0 ? sgraph_sheet_drawn_slot(SGRAPH_BAR) : -1;
    if (code == 0) draw_labels(ctx, horiz, categories, g, sheet_slot);
    graph_display_flush();
    return code;
}
