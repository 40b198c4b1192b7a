// Drawing the statistical graphs (see sgraph_draw.h).
#include "engines/sgraph/sgraph_draw.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/busy.h"
#include "base/display.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_display.h"
#include "engines/graph/screen/graph_screen.h"
#include "engines/sgraph/sgraph_bar.h"
#include "engines/sgraph/sgraph_box.h"
#include "engines/sgraph/sgraph_curve.h"
#include "engines/sgraph/sgraph_dclist.h"
#include "engines/sgraph/sgraph_hist.h"
#include "engines/sgraph/sgraph_link.h"
#include "engines/sgraph/sgraph_pie.h"
#include "engines/sgraph/sgraph_points.h"
#include "eval/stest_commands.h"
#include "statlib/stat_lists.h"
#include "sysui/messages.h"
#include "sysui/text.h"

namespace {

constexpr int32_t MSG_STATGRAPH = 1467;
constexpr int32_t MSG_REGRESSION = 1566;
constexpr int32_t MSG_PLOT = 1964;
constexpr uint8_t COLOUR_AUTO = 253;
constexpr uint8_t GRAPH_FUNC_OFF = 1;
constexpr uint8_t SETUP_OFF = 1;
constexpr int CLASS_ONE_VARIABLE = 1;
constexpr int CLASS_TWO_VARIABLE = 2;
constexpr int CLASS_CHART = 3;

// The setup bytes kept around a Pie or Bar chart.
struct KeptSetup {
    uint8_t grid, axes, label, func_label;
};
// One copy only, so saves do not nest: a second save before the restore would, with a Pie or Bar
// on, overwrite the user's settings with the "Off" values. A restore without an earlier save
// writes zeros.
KeptSetup kept_setup;

bool on_with(const StatGraphListRecord* graph, int type) {
    return sgraph_slot_find_type(graph, type) >= 0;
}

// Hands the graph to the renderer of its type and passes that renderer's code back, where nonzero
// stops the caller's loop.
int render(GraphContext& ctx, int slot, const StatGraphListRecord& g, const StatGraphListExt& e) {
    switch (g.type) {
        case SGRAPH_SCATTER:
            return sgraph_scatter_draw(ctx, slot, g, e);
        case SGRAPH_XYLINE:
            return sgraph_xyline_draw(ctx, slot, g, e);
        case SGRAPH_NPPLOT:
            return sgraph_npplot_draw(ctx, slot, g, e);
        case SGRAPH_MEDBOX:
            return sgraph_medbox_draw(ctx, slot, e);
        case SGRAPH_NDIST:
            return sgraph_curve_draw(ctx, slot, g, e);
        case SGRAPH_HIST:
            return sgraph_hist_draw(ctx, e, slot, g);
        case SGRAPH_BROKEN:
            return sgraph_broken_draw(ctx, slot, g, e);
        case SGRAPH_MODBOX:
            return sgraph_modbox_draw(ctx, slot, e);
        case SGRAPH_BAR:
            return sgraph_bar_chart_draw(ctx, e, e.sheet_marker);
        case SGRAPH_PIE: {
            // The border depends on the low half of style byte 6 alone and is drawn even after the
            // pie has failed; the legend list needs a pie drawn without error. The code returned
            // is the pie's own.
            const int code = sgraph_pie_draw(ctx, e, slot);
            if ((e.style[6] & 0x0F) == 0) sgraph_pie_border_draw(ctx, e);
            if (code == 0) sgraph_pie_legend_list(e, slot, 1, 0, ctx);
            return code;
        }
        default:
            break;
    }
    // The regression types have no case label and arrive here, sharing the curve renderer with
    // N-Dist. A type that matches nothing draws nothing and answers 0, so the remaining slots
    // still get their turn.
    if (sgraph_is_regression(g.type)) return sgraph_curve_draw(ctx, slot, g, e);
    return 0;
}

}  // namespace

bool sgraph_slot_any_pie(const StatGraphListRecord* graph) {
    return on_with(graph, SGRAPH_PIE);
}

bool sgraph_slot_any_bar(const StatGraphListRecord* graph) {
    return on_with(graph, SGRAPH_BAR);
}

int sgraph_slot_find_type(const StatGraphListRecord* graph, int type) {
    for (int s = 0; s < SGRAPH_DRAWN_SLOTS; ++s) {
        if (graph[s].draw == 1 && graph[s].type == type) return s;
    }
    return -1;
}

// Call with 0 before drawing and with 1 afterwards, on the error paths too, or the settings stay
// off after a chart. With a nonzero restore the graph records are not read.
void sgraph_setup_save_restore(const StatGraphListRecord* graph, int restore) {
    if (restore != 0) {
        system_state.grid = kept_setup.grid;
        system_state.axes = kept_setup.axes;
        system_state.label = kept_setup.label;
        system_state.func_label = kept_setup.func_label;
        return;
    }
    // Kept whether or not a chart is on, so that the later restore can run without asking. This
    // must come before the "Off" values are written below.
    kept_setup = {system_state.grid, system_state.axes, system_state.label,
                  system_state.func_label};
    if (sgraph_slot_any_pie(graph) || sgraph_slot_any_bar(graph)) {
        system_state.grid = SETUP_OFF;
        system_state.axes = SETUP_OFF;
        system_state.label = SETUP_OFF;
        system_state.func_label = SETUP_OFF;
    }
}

namespace {

// List 0 means no list and counts as empty; a negative size also becomes 0, so callers can loop to
// the result or take a minimum with it.
int32_t list_length(int32_t list) {
    const int32_t n = list != 0 ? stat_list_size(list) : 0;
    return n > 0 ? n : 0;
}

// The colour attribute elements 1..n of list share, with the same element of `other` (0: none)
// equal to it each time; -1 when one differs or has none, or n is 0.
int shared_attribute(int32_t list, int32_t other, int32_t n) {
    // -1 stands for "nothing seen yet" and cannot clash with a colour, since those are unsigned
    // bytes. Colours 2, 2, 4 give -1 at the third element; 2, 2, 2 give 2. When other is given,
    // each pair must agree as well.
    int shared = -1;
    for (int32_t i = 1; i <= n; ++i) {
        uint8_t a = 0;
        if (sgraph_element_colour(list, static_cast<uint32_t>(i), a) != 0) return -1;
        if (other != 0) {
            uint8_t b = 0;
            if (sgraph_element_colour(other, static_cast<uint32_t>(i), b) != 0 || b != a) return -1;
        }
        if (shared >= 0 && a != shared) return -1;
        shared = a;
    }
    return shared;
}

// The caption colour of a point graph whose colours are linked to its data: the colour every
// datum the link mode uses shares, black when they differ.
uint8_t linked_caption_colour(const StatGraphListExt& ext, const StatGraphListRecord& graph,
                              int slot) {
    const int mode = sgraph_link_mode(ext);
    int shared = -1;
    if (graph.type == SGRAPH_SCATTER || graph.type == SGRAPH_XYLINE) {
        // Both lists are looked up by slot, not taken from the record. Only complete pairs count:
        // with 5 X values and 3 Y values, elements 1 to 3 decide, even when the link mode looks at
        // one list alone.
        const int32_t xs = sgraph_slot_list(slot, 5);
        const int32_t ys = sgraph_slot_list(slot, 6);
        const int32_t n = std::min(list_length(xs), list_length(ys));
        shared = mode == SGRAPH_LINK_X   ? shared_attribute(xs, 0, n)
                 : mode == SGRAPH_LINK_Y ? shared_attribute(ys, 0, n)
                                         : shared_attribute(xs, ys, n);
    } else {
        // NPPlot, Hist and Broken: the X data (and in X&Freq their frequencies).
        const int32_t f = mode == SGRAPH_LINK_BOTH ? graph.frequency_list : 0;
        int32_t n = list_length(graph.x_list);
        if (f != 0) n = std::min(n, list_length(f));
        shared = shared_attribute(graph.x_list, f, n);
    }
    // Empty lists, unreadable colours and differing colours all come back as -1 and end up black
    // here.
    return shared >= 0 ? static_cast<uint8_t>(shared) : uint8_t{COLOR_BLACK};
}

// The colour list of a point graph's own colours, and the number of its elements.
int own_colour_list(const StatGraphListRecord& graph, int slot, int32_t& n) {
    switch (graph.type) {
        case SGRAPH_SCATTER:
        case SGRAPH_XYLINE:
            n = list_length(sgraph_slot_list(slot, 5));
            return graph.type == SGRAPH_SCATTER ? slot - 1 : slot + SGRAPH_DCLIST_XYLINE;
        case SGRAPH_NPPLOT:
            n = list_length(sgraph_slot_list(slot, 0));
            return slot + SGRAPH_DCLIST_NPPLOT;
        case SGRAPH_BROKEN:
            n = list_length(sgraph_slot_list(slot, 0));
            return slot + SGRAPH_DCLIST_BROKEN;
        default:
            n = 0;
            return -1;
    }
}

}  // namespace

// Tries the sources in a fixed order: linked data colours, then the graph's own colour list, then
// the style bytes. The first that applies decides. Types that match none leave colour alone, so
// the caller must set it beforehand.
void sgraph_caption_colour(const StatGraphListExt& ext, const StatGraphListRecord& graph, int slot,
                           uint8_t& colour) {
    const uint8_t* st = ext.style;
    const uint8_t graph_colour = st[SGRAPH_STYLE_COLOUR] & 0x0F;
    const bool point_graph = graph.type == SGRAPH_SCATTER || graph.type == SGRAPH_XYLINE ||
                             graph.type == SGRAPH_NPPLOT || graph.type == SGRAPH_BROKEN;
    if (sgraph_link_on(ext) && (point_graph || graph.type == SGRAPH_HIST)) {
        colour = linked_caption_colour(ext, graph, slot);
        return;
    }
    int32_t n = 0;
    // The number is tested before the lookup because -1 means no list. A graph whose list has not
    // been made yet falls through to its style bytes.
    if (const int own = own_colour_list(graph, slot, n); own >= 0 && sgraph_dclist_exists(own)) {
        // The points' own colours: the one they share, black when they differ.
        uint8_t shared = COLOR_BLACK;
        bool mixed = false;
        // A nonzero code gives black too, for example when the data list is empty (n is 0) or the
        // colour list is shorter than the data.
        colour = sgraph_dclist_common_colour(own, n, shared, mixed) == 0 && !mixed
                     ? shared
                     : uint8_t{COLOR_BLACK};
        return;
    }
    // Each style byte packs two 4-bit values. The box colour is the low half of byte 2 and must
    // equal its high half and the low half of byte 3: 0x44 and 0x74 agree on 4, which is enough
    // for MedBox, while ModBox also wants the high half of byte 3 and so turns black here.
    const uint8_t box = st[2] & 0x0F;
    const bool box_and_whiskers = box == (st[2] >> 4) && box == (st[3] & 0x0F);
    switch (graph.type) {
        case SGRAPH_MEDBOX:
            colour = box_and_whiskers ? box : uint8_t{COLOR_BLACK};
            return;
        case SGRAPH_MODBOX:
            colour = box_and_whiskers && box == (st[3] >> 4) ? box : uint8_t{COLOR_BLACK};
            return;
        case SGRAPH_HIST: {
            // The area colour, when the border is clear or of the same colour.
            const uint8_t area = st[12] >> 4;
            // With area 3 and border 3 the answer is 3; with border 5 it is black, unless the low
            // half of byte 14 is nonzero, and then the border colour does not matter.
            colour = (st[14] & 0x0F) != 0 || area == (st[13] >> 4) ? area : uint8_t{COLOR_BLACK};
            return;
        }
        default:
            break;
    }
    // The range test relies on the numeric order of the type constants. A type added between the
    // two ends is taken in here without further change.
    if ((graph.type >= SGRAPH_SCATTER && graph.type <= SGRAPH_LOGISTIC) ||
        graph.type == SGRAPH_LINEAR_A_BX || graph.type == SGRAPH_EXP_AB) {
        // The Auto flag wins over the colour in the low bits. 253 lies beyond the palette, and
        // sgraph_draw_message_number turns it into black ink.
        colour = (st[SGRAPH_STYLE_COLOUR] & SGRAPH_COLOUR_AUTO) != 0 ? COLOUR_AUTO : graph_colour;
    }
}

void sgraph_caption_draw(const StatGraphListRecord* graph, const StatGraphListRecord* graphs,
                         int slot, uint8_t colour, const GraphProfile& profile) {
    // A given graphs array takes precedence and graph is then ignored. With graphs null, slot
    // picks only the wording, not the record.
    const StatGraphListRecord* g = graphs != nullptr ? &graphs[slot] : graph;
    if (g == nullptr || g->type == SGRAPH_PIE || g->type == SGRAPH_BAR) return;
    if (system_state.func_label == GRAPH_FUNC_OFF) return;
    if (slot == 0) {
        // -1 suppresses the number, so the name stands alone.
        sgraph_draw_message_number(MSG_REGRESSION, -1, colour);
    } else if (profile.stat_records == GraphStatRecords::PointPlot) {
        // The graph of plotted points names itself "Plot".
        sgraph_draw_message_number(MSG_PLOT, -1, colour);
    } else {
        sgraph_draw_message_number(MSG_STATGRAPH, slot, colour);
    }
}

void sgraph_draw_message_number(int32_t message, int32_t number, uint8_t colour) {
    MessageText text_of{};
    // Longer text is cut to 63 characters; snprintf still ends it with a zero.
    char text[64] = {};
    const auto* name = reinterpret_cast<const char*>(msg_get_text(message, &text_of));
    if (number >= 0) {
        std::snprintf(text, sizeof text, "%s%d", name, static_cast<int>(number));
    } else {
        std::snprintf(text, sizeof text, "%s", name);
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    // Auto and the other codes beyond the palette show black.
    const uint16_t ink = disp_palette_color(colour <= COLOR_WHITE ? int{colour} : int{COLOR_BLACK});
    // The white copy goes first, at (1, 1), so that the coloured one at (0, 0) lies on top and
    // keeps a light edge against the graph.
    int32_t x = 1;
    int32_t y = 1;
    (void)text_draw_mini(&x, &y, bytes, SMALL_TRANSPARENT, -1, RGB565_WHITE, RGB565_WHITE, 1,
                         nullptr);
    // The position is passed by pointer, so it is set afresh rather than derived from what the
    // first call left in it.
    x = 0;
    y = 0;
    (void)text_draw_mini(&x, &y, bytes, SMALL_TRANSPARENT, -1, ink, RGB565_WHITE, 1, nullptr);
    // Text coordinates start below the status bar, whereas the dirty area is given in screen rows,
    // hence the offset.
    disp_dirty_add(0, DISP_STATUS_ROWS, DISP_WIDTH, 20);
}

// Works through the slots in order, so later graphs are drawn over earlier ones in the same
// planes. A slot counts as on only when draw is exactly 1.
int sgraph_draw_graphs(GraphContext& ctx, const StatGraphListRecord* graph,
                       const StatGraphListExt* ext) {
    // Stands in for the style bytes when ext is null, so the other types can still be captioned
    // and drawn.
    static const StatGraphListExt kDefaultExt{};
    for (int s = 0; s < SGRAPH_DRAWN_SLOTS; ++s) {
        const StatGraphListRecord& g = graph[s];
        if (g.draw != 1) continue;
        if ((g.type == SGRAPH_PIE || g.type == SGRAPH_BAR) && ext == nullptr) continue;
        const StatGraphListExt& e = ext != nullptr ? ext[s] : kDefaultExt;
        if (g.type != SGRAPH_PIE) {
            // The screen is composed first, with the graphs finished so far, and the caption is
            // laid over it. The flush makes it visible before the renderer starts its possibly
            // long work. A Pie goes without this step.
            graph_redraw(ctx);
            // Needs a starting value, since sgraph_caption_colour leaves it alone for some types.
            uint8_t colour = COLOR_BLACK;
            sgraph_caption_colour(e, g, s, colour);
            sgraph_caption_draw(&g, nullptr, s, colour, graph_profile(ctx));
            graph_display_flush();
        }
        busy_show_first_frame();
        if (const int code = render(ctx, s, g, e)) {
            // Composes the screen even on an error, so that what was drawn up to then shows.
            graph_redraw(ctx);
            return code;
        }
    }
    graph_redraw(ctx);
    return 0;
}

// Slot 0 is not looked at, so a regression there neither sets a class nor conflicts with one. On
// an error graph_class may already hold the class of an earlier slot, so use it only after 0.
int sgraph_graph_class_check(const StatGraphListRecord* graph, int& graph_class) {
    graph_class = 0;
    bool chart = false;
    for (int s = 1; s < SGRAPH_DRAWN_SLOTS; ++s) {
        if (graph[s].draw != 1) continue;
        const int type = graph[s].type;
        int c = 0;
        // Relies on the one-variable types having consecutive numbers from NPPlot to Broken.
        if (type >= SGRAPH_NPPLOT && type <= SGRAPH_BROKEN) {
            c = CLASS_ONE_VARIABLE;
        } else if (type == SGRAPH_SCATTER || type == SGRAPH_XYLINE || sgraph_is_regression(type)) {
            c = CLASS_TWO_VARIABLE;
        } else if (type == SGRAPH_PIE || type == SGRAPH_BAR) {
            c = CLASS_CHART;
        } else {
            return CALC_ERR_SYNTAX;
        }
        // 0 means no graph met yet, so the first one always passes. Two histograms agree, a
        // histogram followed by a Scatter does not, and a second chart is refused even though its
        // class is the same.
        if (graph_class != 0 && (c != graph_class || (c == CLASS_CHART && chart))) {
            return CALC_ERR_CONDITION;
        }
        chart = chart || c == CLASS_CHART;
        graph_class = c;
    }
    return graph_class == 0 ? int{CALC_ERR_NO_ITEM_SELECTED} : 0;
}

// ext is indexed without a null test, so it must be given whenever a Pie is on.
int sgraph_pie_store_check(const StatGraphListExt* ext, const StatGraphListRecord* graph) {
    int verdict = 0;
    for (int s = 0; s < SGRAPH_DRAWN_SLOTS; ++s) {
        if (graph[s].draw != 1 || graph[s].type != SGRAPH_PIE) continue;
        const StatGraphListExt& e = ext[s];
        // With the sheet marker at 1 the list right after the data list counts as in use as well:
        // data in 27 rules out storing to 27 and 28.
        const bool same =
            e.pie_store == e.pie_data || (e.sheet_marker == 1 && e.pie_store == e.pie_data + 1);
        verdict = same ? int{STEST_ERR_DATA_IN_USE} : 0;
    }
    return verdict;
}
