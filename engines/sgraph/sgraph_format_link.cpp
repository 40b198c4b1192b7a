// FORMAT on linked graphs and Bar charts (see sgraph_format_link.h).
#include "engines/sgraph/sgraph_format_link.h"

#include "engines/sgraph/sgraph_bar.h"
#include "engines/sgraph/sgraph_data.h"
#include "engines/sgraph/sgraph_format.h"
#include "engines/sgraph/sgraph_hist_pair.h"
#include "engines/sgraph/sgraph_link.h"
#include "engines/sgraph/sgraph_pie.h"
#include "engines/sgraph/sgraph_select.h"
#include "statlib/stat_lists.h"
#include "storage/graph/graph_numbers.h"
#include "storage/stat_conditions.h"
#include "sysui/color_popup.h"
#include "sysui/error_box.h"

namespace {

constexpr uint16_t MASK_LIST_DATA = 0x4080;   // no White, no Clear
constexpr uint16_t MASK_SHEET_DATA = 0x4000;  // no Clear
constexpr int STYLE_PIE_FLAGS = 5;
constexpr int STYLE_PIE_CLEAR = 6;

// The five-colour cycle of the graphs other than histograms, pies and bars.
constexpr uint8_t five_colour(int32_t n) {
    constexpr uint8_t cycle[] = {COLOR_BLUE, COLOR_RED, COLOR_GREEN, COLOR_MAGENTA, COLOR_BLACK};
    return cycle[(n - 1) % 5];
}

int32_t length(int32_t list) {
    if (list == 0) return 0;
    const int32_t n = stat_list_size(list);
    return n > 0 ? n : 0;
}

// The common colour of elements 1..n of the list: 252 when they differ, 0 when none has one.
uint8_t common_colour(int32_t list, int32_t n) {
    uint8_t shared = COLOR_CHOICE_MIX;
    for (int32_t i = 1; i <= n; ++i) {
        uint8_t c = COLOR_BLACK;
        if (sgraph_element_colour(list, static_cast<uint32_t>(i), c) != 0) c = COLOR_BLACK;
        if (i == 1) {
            shared = c;
        } else if (c != shared) {
            return COLOR_CHOICE_MIX;
        }
    }
    return shared == COLOR_CHOICE_MIX ? uint8_t{COLOR_BLACK} : shared;
}

// Element i of the list takes the colour. 0 or 4 after its box.
int colour_set(int32_t list, int32_t i, uint8_t colour) {
    if (list == 0) return 0;
    if (sgraph_element_colour_set(list, static_cast<uint32_t>(i), colour,
                                  static_cast<uint32_t>(length(list))) != 0) {
        err_raise(CALC_ERR_MEMORY);
        return CALC_ERR_MEMORY;
    }
    return 0;
}

// The ten-entry colour choice, Auto offered, White only for the Spreadsheet's data. false when
// left.
bool colour_choose(uint8_t& colour, const StatGraphListExt& ext) {
    if (colour == COLOR_CHOICE_MIX) colour = COLOR_CHOICE_NONE;
    (void)popup_choose_color(0, &colour, COLOR_LIST_10,
                             ext.sheet_marker == 1 ? MASK_SHEET_DATA : MASK_LIST_DATA, 1);
    return colour != COLOR_CHOICE_NONE;
}

// Scatter and xyLine: the kept points (frequency not 0) w = 1.. take the colour (Auto: the five
// cycle) on their X and / or Y element by the link mode, and on the plotted copies.
int scatter_colour(const StatGraphListRecord& g, int slot, int mode, uint8_t chosen) {
    int32_t n = length(g.x_list);
    if (g.y_list != 0 && length(g.y_list) < n) n = length(g.y_list);
    const bool x_side = mode != SGRAPH_LINK_Y;
    const bool y_side = mode != SGRAPH_LINK_X;
    int32_t w = 0;
    for (int32_t i = 1; i <= n; ++i) {
        if (g.frequency_list != 0) {
            BcdNumber f{};
            if (stat_list_element_read(static_cast<uint32_t>(i), f, g.frequency_list) == 0 &&
                gnum_is_zero(f)) {
                continue;
            }
        }
        ++w;
        const uint8_t c = chosen == COLOR_CHOICE_AUTO ? five_colour(w) : chosen;
        if (x_side) {
            if (const int code = colour_set(g.x_list, i, c)) return code;
            if (const int code = colour_set(sgraph_slot_list(slot, 5), w, c)) return code;
        }
        if (y_side) {
            if (const int code = colour_set(g.y_list, i, c)) return code;
            if (const int code = colour_set(sgraph_slot_list(slot, 6), w, c)) return code;
        }
    }
    return 0;
}

// NPPlot: every X element (and frequency element) takes the colour, or the five cycle; OnlyY
// changes nothing.
int npplot_colour(const StatGraphListRecord& g, int mode, uint8_t chosen) {
    if (mode == SGRAPH_LINK_Y) return 0;
    const int32_t n = length(g.x_list);
    for (int32_t i = 1; i <= n; ++i) {
        const uint8_t c = chosen == COLOR_CHOICE_AUTO ? five_colour(i) : chosen;
        if (const int code = colour_set(g.x_list, i, c)) return code;
        if (g.frequency_list != 0 && i <= length(g.frequency_list)) {
            if (const int code = colour_set(g.frequency_list, i, c)) return code;
        }
    }
    return 0;
}

// Hist and Broken: the data of class k ([start + (k-1) width, start + k width)) take the class's
// colour; with Auto the cycle (six for Hist, five for Broken) advances past every class whose
// frequency is not 0 or that holds data, so an empty class takes the colour of the next bar.
int class_colour(const GraphProfile& profile, const StatGraphListRecord& g, int slot, int mode,
                 uint8_t chosen) {
    const int32_t classes = length(sgraph_slot_list(slot, 0));
    if (classes == 0 || length(sgraph_slot_list(slot, 1)) < classes || length(g.x_list) == 0) {
        return CALC_ERR_NO_DATA;
    }
    BcdNumber start{};
    BcdNumber width{};
    if (sgraph_hist_pair_read(profile, start, width) != 0) {
        err_raise(CALC_ERR_MEMORY);
        return CALC_ERR_MEMORY;
    }
    const bool with_frequency = mode == SGRAPH_LINK_BOTH && g.frequency_list != 0;
    const int32_t n = length(g.x_list);
    int32_t j = 0;
    for (int32_t k = 1; k <= classes; ++k) {
        const BcdNumber low = gnum_clean(gnum_add(start, gnum_mul(gnum_int(k - 1), width)));
        const BcdNumber high = gnum_clean(gnum_add(start, gnum_mul(gnum_int(k), width)));
        const uint8_t c = chosen != COLOR_CHOICE_AUTO ? chosen
                          : g.type == SGRAPH_HIST     ? sgraph_six_colour(j + 1)
                                                      : five_colour(j + 1);
        bool data = false;
        for (int32_t i = 1; i <= n; ++i) {
            BcdNumber x{};
            if (stat_list_element_read(static_cast<uint32_t>(i), x, g.x_list) != 0) {
                err_raise(CALC_ERR_NO_DATA);
                return CALC_ERR_NO_DATA;
            }
            if (gnum_lt(x, low) || !gnum_lt(x, high)) continue;
            data = true;
            if (const int code = colour_set(g.x_list, i, c)) return code;
            if (with_frequency && i <= length(g.frequency_list)) {
                if (const int code = colour_set(g.frequency_list, i, c)) return code;
            }
        }
        BcdNumber f{};
        const bool counted =
            stat_list_element_read(static_cast<uint32_t>(k), f, sgraph_slot_list(slot, 1)) == 0 &&
            !gnum_is_zero(f);
        if (counted || data) {
            if (const int code = colour_set(sgraph_slot_list(slot, 0), k, c)) return code;
            ++j;
        }
    }
    return 0;
}

}  // namespace

int sgraph_format_linked(const GraphProfile& profile, StatGraphListExt* ext,
                         const StatGraphListRecord* graph, int slot) {
    const StatGraphListRecord& g = graph[slot];
    const int mode = sgraph_link_mode(ext[slot]);
    if (g.type == SGRAPH_PIE) {
        // The colours the sectors are drawn in: the data's, or the categories'.
        const int32_t list = sgraph_pie_linked_list(ext[slot]);
        const int32_t n = length(list);
        uint8_t* style = ext[slot].style;
        uint8_t area = common_colour(list, n);
        uint8_t border = (style[STYLE_PIE_CLEAR] & 0x0F) == 1
                             ? COLOR_CHOICE_CLEAR
                             : static_cast<uint8_t>(style[STYLE_PIE_FLAGS] >> 4);
        if (!sgraph_area_popup(area, nullptr, border, ext[slot].sheet_marker == 1)) return 0;
        if (area != COLOR_CHOICE_MIX) {
            for (int32_t i = 1; i <= n; ++i) {
                const uint8_t c = area == COLOR_CHOICE_AUTO ? sgraph_six_colour(i) : area;
                if (const int code = colour_set(list, i, c)) return code;
            }
        }
        sgraph_border_store(border, style[STYLE_PIE_FLAGS], style[STYLE_PIE_CLEAR]);
        return 1;
    }
    const int32_t first_list = g.x_list;
    uint8_t colour = common_colour(first_list, length(first_list));
    if (g.type == SGRAPH_SCATTER || g.type == SGRAPH_XYLINE) {
        colour = common_colour(
            mode == SGRAPH_LINK_Y ? sgraph_slot_list(slot, 6) : sgraph_slot_list(slot, 5),
            length(sgraph_slot_list(slot, 5)));
    }
    if (!colour_choose(colour, ext[slot])) return 0;
    int code = 0;
    switch (g.type) {
        case SGRAPH_SCATTER:
        case SGRAPH_XYLINE:
            code = scatter_colour(g, slot, mode, colour);
            // The other Scatter and xyLine graphs take the data's new colours: their plotted
            // copies are made again.
            for (int s = 1; code == 0 && s < SGRAPH_DRAWN_SLOTS; ++s) {
                const int type = graph[s].type;
                if (s != slot && graph[s].draw == 1 &&
                    (type == SGRAPH_SCATTER || type == SGRAPH_XYLINE)) {
                    (void)sgraph_plot_copies_make(graph[s], s, ext[s]);
                }
            }
            break;
        case SGRAPH_NPPLOT:
            code = npplot_colour(g, mode, colour);
            break;
        case SGRAPH_HIST:
        case SGRAPH_BROKEN:
            code = class_colour(profile, g, slot, mode, colour);
            break;
        default:
            return 0;
    }
    return code != 0 ? code : 1;
}

int sgraph_format_bars(StatGraphListExt* ext, int slot, GraphContext& ctx) {
    StatGraphListExt& e = ext[slot];
    uint16_t lists[3] = {};
    const int named = sgraph_bar_sets_count(lists, e);
    if (named == 0) return 0;
    int set = 0;
    for (int d = 1; d <= 3 && set == 0; ++d) {
        if (e.bar_data[d - 1] != 0) set = d;
    }
    if (named > 1 && sgraph_link_mode(e) != SGRAPH_LINK_X) {
        const int r = sgraph_calc_graph_select(&e, set, nullptr, ctx);
        if (r == SGRAPH_SELECT_QUIT) return -1;
        if (r != SGRAPH_SELECT_DONE) return 0;
    }
    if (sgraph_link_on(e)) {
        // The colours the bars are drawn in: the data's, or the categories'.
        const int32_t list = sgraph_bar_linked_list(e, set, e.bar_data[set - 1]);
        const int32_t n = length(list);
        uint8_t colour = common_colour(list, n);
        if (!colour_choose(colour, e)) return 0;
        for (int32_t i = 1; i <= n; ++i) {
            const uint8_t c = colour == COLOR_CHOICE_AUTO ? sgraph_six_colour(i) : colour;
            if (const int code = colour_set(list, i, c)) return code;
        }
        return 1;
    }
    return sgraph_bar_format_set(e, set);
}
