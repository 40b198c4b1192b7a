// FORMAT on a statistical graph's own colours (see sgraph_format_own.h).
#include "engines/sgraph/sgraph_format_own.h"

#include "base/busy.h"
#include "base/display.h"
#include "engines/graph/screen/graph_screen.h"
#include "engines/sgraph/sgraph_dclist.h"
#include "engines/sgraph/sgraph_format.h"
#include "engines/sgraph/sgraph_hist.h"
#include "number/number_forms.h"
#include "statlib/stat_lists.h"
#include "storage/graph/graph_numbers.h"
#include "storage/list_attrs.h"
#include "sysui/color_popup.h"
#include "sysui/error_box.h"
#include "sysui/style_popup.h"

namespace {

constexpr int32_t LEFT_COLOUR = SGRAPH_FORMAT_DONE;  // a colour list left: nothing to do
constexpr int32_t LEFT_STYLE = SGRAPH_FORMAT_LEFT;   // a style popup left
constexpr int32_t STORED = 1;
// Style bytes.
constexpr int STYLE_BOX = 2;
constexpr int STYLE_OUTLIER = 3;
constexpr int STYLE_INSIDE = 4;  // box: bit 0 Lighter, bit 1 Auto; Pie: the sector colour above
constexpr int STYLE_PIE_FLAGS = 5;
constexpr int STYLE_PIE_CLEAR = 6;
constexpr int STYLE_HIST_AREA = 12;
constexpr int STYLE_HIST_FLAGS = 13;
constexpr int STYLE_HIST_CLEAR = 14;
constexpr uint8_t FLAG_LIGHTER = 0x01;
constexpr uint8_t FLAG_OWN = 0x02;  // the elements have colours of their own (Auto or mixed)
// A Pie whose sectors have colours of their own shows 13 as its sector colour.
constexpr uint8_t PIE_OWN_COLOURS = 13;
// Masks of the disabled colour entries: White with list data, Clear for areas.
constexpr uint16_t MASK_WHITE = 0x0080;
constexpr uint16_t MASK_CLEAR = 0x4000;
// Titles of the style items.
constexpr int32_t MSG_PAINT_STYLE = 944;
constexpr int32_t MSG_BOX_COLOUR = 1791;
constexpr int32_t MSG_WHISKER_COLOUR = 1792;
constexpr int32_t MSG_OUTLIER_COLOUR = 1793;
constexpr int32_t MSG_INSIDE_COLOUR = 1794;

uint8_t high(uint8_t byte) {
    return static_cast<uint8_t>(byte >> 4);
}
uint8_t low(uint8_t byte) {
    return static_cast<uint8_t>(byte & 0x0F);
}
uint8_t with_high(uint8_t byte, uint8_t value) {
    return static_cast<uint8_t>((byte & 0x0F) | ((value & 0x0F) << 4));
}
uint8_t with_bit(uint8_t byte, uint8_t bit, bool on) {
    return static_cast<uint8_t>(on ? (byte | bit) : (byte & ~bit));
}

int32_t length(int32_t list) {
    const int32_t n = stat_list_size(list);
    return n > 0 ? n : 0;
}

// The classes of a Hist or Broken graph: their number, 0 when the two lists are missing or
// differ.
int32_t class_count(int slot) {
    const int32_t n = length(sgraph_slot_list(slot, 0));
    return n == length(sgraph_slot_list(slot, 1)) ? n : 0;
}

// DCLIST(number) with elements 1..n set to value(i) (made when missing). 0 or the code.
template <typename Value>
int fill(int number, int32_t n, Value value) {
    if (n <= 0) return 0;
    if (!sgraph_dclist_exists(number)) {
        if (const int code = sgraph_dclist_make(number, n)) return code;
    }
    for (int32_t i = 1; i <= n; ++i) {
        if (const int code = sgraph_dclist_set(number, i, value(i))) return code;
    }
    return 0;
}

// The current colour of a colour list for the popup: its common value, or mixed when the
// elements differ. false after the Memory ERROR box (missing or short list).
bool current_colour(int number, int32_t n, uint8_t& colour, uint8_t mixed_value) {
    bool mixed = false;
    if (sgraph_dclist_common_colour(number, n, colour, mixed) != 0) {
        err_raise(CALC_ERR_MEMORY);
        return false;
    }
    if (mixed) colour = mixed_value;
    return true;
}

// The ten-entry colour popup (Auto offered, White only for the Spreadsheet's data): the choice,
// or 255 when it was left.
uint8_t ten_colours(uint8_t current, bool sheet) {
    uint8_t code = current;
    (void)popup_choose_color(0, &code, COLOR_LIST_10, sheet ? MASK_CLEAR : MASK_CLEAR | MASK_WHITE,
                             1);
    return code;
}

// The graph's single colour with the per-element bit (bit 5) cleared, or set for Auto.
void single_colour_store(uint8_t* style, uint8_t chosen) {
    if (chosen == COLOR_CHOICE_AUTO) {
        style[SGRAPH_STYLE_COLOUR] =
            static_cast<uint8_t>(style[SGRAPH_STYLE_COLOUR] | SGRAPH_COLOUR_AUTO);
        return;
    }
    style[SGRAPH_STYLE_COLOUR] = static_cast<uint8_t>(
        (style[SGRAPH_STYLE_COLOUR] & ~(SGRAPH_COLOUR_AUTO | 0x0F)) | (chosen & 0x0F));
}

// Scatter, xyLine, NPPlot and Broken: one colour a point in the graph's colour list.
int32_t points_edit(const GraphProfile& profile, StatGraphListExt& ext,
                    const StatGraphListRecord& g, int slot) {
    int number = -1;
    int32_t n = 0;
    int segments = -1;  // an xyLine's segments follow its points
    switch (g.type) {
        case SGRAPH_SCATTER:
        case SGRAPH_XYLINE:
            number = slot - 1;
            n = length(sgraph_slot_list(slot, 5));
            if (g.type == SGRAPH_XYLINE) segments = slot + SGRAPH_DCLIST_XYLINE;
            break;
        case SGRAPH_NPPLOT:
            number = slot + SGRAPH_DCLIST_NPPLOT;
            n = length(g.x_list);
            break;
        default:
            number = slot + SGRAPH_DCLIST_BROKEN;
            n = class_count(slot);
            break;
    }
    if (number < 0) return LEFT_COLOUR;
    // Points of different colours (Auto among them) preselect Black.
    uint8_t current = COLOR_BLACK;
    if (!current_colour(number, n, current, COLOR_BLACK)) return CALC_ERR_MEMORY;
    const uint8_t chosen = ten_colours(current, ext.sheet_marker == 1);
    if (chosen == COLOR_CHOICE_NONE) return LEFT_COLOUR;
    single_colour_store(ext.style, chosen);
    int code = 0;
    if (chosen == COLOR_CHOICE_AUTO && g.type == SGRAPH_BROKEN) {
        code = sgraph_broken_auto_colours(profile, g, slot);
        // Without classes or data there is nothing to colour, and nothing to say.
        if (code == CALC_ERR_NO_DATA) return code;
    } else {
        const auto value = [&](int32_t i) {
            return chosen == COLOR_CHOICE_AUTO ? sgraph_five_colour(i) : chosen;
        };
        code = fill(number, n, value);
        if (code == 0 && segments >= 0) code = fill(segments, n, value);
    }
    if (code != 0) {
        err_raise(code);
        return code == CALC_ERR_BREAK ? 0 : code;  // Break's result is 0, not "stored"
    }
    return STORED;
}

// N-Dist and the regression curves: the graph's one colour (White only for the Spreadsheet's).
int32_t curve_edit(StatGraphListExt& ext) {
    const uint8_t current = low(ext.style[SGRAPH_STYLE_COLOUR]);
    const uint8_t chosen = ext.sheet_marker == 1 ? popup_choose_color_8(current)
                                                 : popup_choose_color_masked(MASK_WHITE, current);
    if (chosen == COLOR_CHOICE_NONE) return LEFT_COLOUR;
    single_colour_store(ext.style, chosen);
    return STORED;
}

// The border of element k in the Clear and border colour lists.
int border_element(int clear_list, int colour_list, int32_t k, uint8_t border) {
    if (border == COLOR_CHOICE_CLEAR) return sgraph_dclist_set(clear_list, k, 1);
    if (border > COLOR_WHITE) return 0;
    if (const int code = sgraph_dclist_set(clear_list, k, 0)) return code;
    return sgraph_dclist_set(colour_list, k, border);
}

// Hist: the bars' area colour (Auto: the six colours over the classes that hold data), paint
// style and border, into the four colour lists and the style bytes.
int32_t hist_edit(StatGraphListExt& ext, int slot) {
    uint8_t* style = ext.style;
    const int32_t n = class_count(slot);
    const int areas = slot + SGRAPH_DCLIST_HIST_AREA;
    uint8_t area = COLOR_BLACK;
    if (!current_colour(areas, n, area, COLOR_CHOICE_MIX)) return CALC_ERR_MEMORY;
    int paint = style[STYLE_HIST_FLAGS] & FLAG_LIGHTER;
    uint8_t border =
        (style[STYLE_HIST_CLEAR] & 0x01) != 0 ? COLOR_CHOICE_CLEAR : high(style[STYLE_HIST_FLAGS]);
    if (!sgraph_area_popup(area, &paint, border, ext.sheet_marker == 1)) return LEFT_STYLE;
    const uint8_t paint_value = paint == PAINT_STYLE_LIGHTER ? 1 : 0;
    int automatic_index = 0;  // advances past the classes whose frequency is above zero
    int code = 0;
    for (int32_t k = 1; k <= n && code == 0; ++k) {
        if (area == COLOR_CHOICE_AUTO) {
            code = sgraph_dclist_set(areas, k, sgraph_hist_auto_colour(slot, k, automatic_index));
        } else if (area <= COLOR_WHITE) {
            code = sgraph_dclist_set(areas, k, area);
        }
        if (code == 0) code = sgraph_dclist_set(slot + SGRAPH_DCLIST_HIST_PAINT, k, paint_value);
        if (code == 0) {
            code = border_element(slot + SGRAPH_DCLIST_HIST_CLEAR, slot + SGRAPH_DCLIST_HIST_BORDER,
                                  k, border);
        }
    }
    if (code != 0) {
        err_raise(code);
        return code;
    }
    uint8_t flags = style[STYLE_HIST_FLAGS];
    if (area == COLOR_CHOICE_AUTO) {
        flags = with_bit(flags, FLAG_OWN, true);
    } else {
        style[STYLE_HIST_AREA] = with_high(style[STYLE_HIST_AREA], area);
        flags = static_cast<uint8_t>(flags & 0xF0);
        flags = with_bit(flags, FLAG_OWN, area == COLOR_CHOICE_MIX);
    }
    flags = with_bit(flags, FLAG_LIGHTER, paint_value != 0);
    sgraph_border_store(border, flags, style[STYLE_HIST_CLEAR]);
    style[STYLE_HIST_FLAGS] = flags;
    return STORED;
}

// Pie: the sectors' colour (Auto: the six colours) and paint style, and the border.
int32_t pie_edit(StatGraphListExt& ext, int slot, GraphContext& ctx) {
    uint8_t* style = ext.style;
    const int32_t n = length(ext.pie_data);
    const int areas = slot + SGRAPH_DCLIST_PIE_AREA;
    uint8_t area = COLOR_BLACK;
    if (!current_colour(areas, n, area, COLOR_CHOICE_MIX)) return CALC_ERR_MEMORY;
    int paint = style[STYLE_PIE_FLAGS] & FLAG_LIGHTER;
    uint8_t border =
        (style[STYLE_PIE_CLEAR] & 0x01) != 0 ? COLOR_CHOICE_CLEAR : high(style[STYLE_PIE_FLAGS]);
    graph_redraw(ctx);
    if (!sgraph_area_popup(area, &paint, border, ext.sheet_marker == 1)) return LEFT_STYLE;
    const uint8_t paint_value = paint == PAINT_STYLE_LIGHTER ? 1 : 0;
    const int code = fill(areas, n, [&](int32_t i) {
        uint8_t current = COLOR_BLACK;
        if (area == COLOR_CHOICE_AUTO) return sgraph_six_colour(i);
        if (area <= COLOR_WHITE) return area;
        (void)sgraph_dclist_get(areas, i, current);  // mixed: each keeps its own
        return current;
    });
    const int paints =
        code != 0 ? code
                  : fill(slot + SGRAPH_DCLIST_PIE_PAINT, n, [&](int32_t) { return paint_value; });
    if (paints != 0) {
        err_raise(paints);
        return paints;
    }
    uint8_t flags = style[STYLE_PIE_FLAGS];
    flags = static_cast<uint8_t>((flags & 0xF0) | paint_value);
    if (area == COLOR_CHOICE_AUTO || area == COLOR_CHOICE_MIX) {
        style[STYLE_INSIDE] = with_high(style[STYLE_INSIDE], PIE_OWN_COLOURS);
        flags = with_bit(flags, FLAG_OWN, true);
    } else {
        style[STYLE_INSIDE] = with_high(style[STYLE_INSIDE], area);
    }
    sgraph_border_store(border, flags, style[STYLE_PIE_CLEAR]);
    style[STYLE_PIE_FLAGS] = flags;
    return STORED;
}

// MedBox and ModBox: box, whisker, outlier and inside colours (the inside Auto: Blue and Yellow
// halves) and the inside's paint.
int32_t box_edit(StatGraphListExt& ext) {
    uint8_t* style = ext.style;
    const bool sheet = ext.sheet_marker == 1;
    // The list data's colours never offer White; the Spreadsheet's do.
    const uint16_t kind = sheet ? STYLE_KIND_COLOR_8 : STYLE_KIND_COLOR_8_MASK;
    const uint16_t mask = sheet ? 0 : MASK_WHITE;
    StyleItemRecord items[5] = {
        {MSG_BOX_COLOUR, kind, low(style[STYLE_BOX]), mask},
        {MSG_WHISKER_COLOUR, kind, high(style[STYLE_BOX]), mask},
        {MSG_OUTLIER_COLOUR, kind, low(style[STYLE_OUTLIER]), mask},
        {MSG_INSIDE_COLOUR, STYLE_KIND_COLOR_10,
         static_cast<uint16_t>((style[STYLE_INSIDE] & FLAG_OWN) != 0 ? COLOR_CHOICE_AUTO
                                                                     : high(style[STYLE_OUTLIER])),
         static_cast<uint16_t>(sheet ? MASK_CLEAR : MASK_CLEAR | MASK_WHITE)},
        {MSG_PAINT_STYLE, STYLE_KIND_PAINT,
         static_cast<uint16_t>(style[STYLE_INSIDE] & FLAG_LIGHTER), 0},
    };
    if (popup_style_settings5(items, 5) == 0) return LEFT_STYLE;
    auto colour = [](uint16_t v, uint8_t old) {
        return v <= COLOR_WHITE ? static_cast<uint8_t>(v) : old;
    };
    const uint8_t box = colour(items[0].value, low(style[STYLE_BOX]));
    const uint8_t whisker = colour(items[1].value, high(style[STYLE_BOX]));
    style[STYLE_BOX] = static_cast<uint8_t>(whisker << 4 | box);
    style[STYLE_OUTLIER] = static_cast<uint8_t>((style[STYLE_OUTLIER] & 0xF0) |
                                                colour(items[2].value, low(style[STYLE_OUTLIER])));
    const bool automatic = items[3].value == COLOR_CHOICE_AUTO;
    if (!automatic && items[3].value <= COLOR_WHITE) {
        style[STYLE_OUTLIER] =
            with_high(style[STYLE_OUTLIER], static_cast<uint8_t>(items[3].value));
    }
    style[STYLE_INSIDE] = with_bit(style[STYLE_INSIDE], FLAG_OWN, automatic);
    style[STYLE_INSIDE] =
        with_bit(style[STYLE_INSIDE], FLAG_LIGHTER, items[4].value == PAINT_STYLE_LIGHTER);
    return STORED;
}

}  // namespace

int32_t sgraph_format_own(const GraphProfile& profile, StatGraphListExt& ext,
                          const StatGraphListRecord& graph, int slot, GraphContext& ctx) {
    switch (graph.type) {
        case SGRAPH_SCATTER:
        case SGRAPH_XYLINE:
        case SGRAPH_NPPLOT:
        case SGRAPH_BROKEN:
            return points_edit(profile, ext, graph, slot);
        case SGRAPH_HIST:
            return hist_edit(ext, slot);
        case SGRAPH_PIE:
            return pie_edit(ext, slot, ctx);
        case SGRAPH_MEDBOX:
        case SGRAPH_MODBOX:
            return box_edit(ext);
        default:
            break;
    }
    if (graph.type == SGRAPH_NDIST || sgraph_is_regression(graph.type)) return curve_edit(ext);
    return LEFT_COLOUR;
}
