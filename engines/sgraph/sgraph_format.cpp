// FORMAT on the statistical-graph screen (see sgraph_format.h).
#include "engines/sgraph/sgraph_format.h"

#include "base/key_codes.h"
#include "engines/graph/engine/graph_table.h"
#include "engines/graph/screen/graph_colour_edit.h"
#include "engines/graph/screen/graph_screen.h"
#include "engines/graph/screen/graph_select.h"
#include "engines/sgraph/sgraph_draw.h"
#include "engines/sgraph/sgraph_format_link.h"
#include "engines/sgraph/sgraph_link.h"
#include "engines/sgraph/sgraph_link_backup.h"
#include "engines/sgraph/sgraph_select.h"
#include "engines/sgraph/sgraph_sheet.h"
#include "engines/sgraph/sgraph_view_cmds.h"
#include "storage/graph/graph_funcs.h"
#include "storage/list_attrs.h"
#include "storage/stat_conditions.h"
#include "storage/stat_temps.h"
#include "sysui/color_popup.h"
#include "sysui/error_box.h"
#include "sysui/style_popup.h"

namespace {

// Titles of the style items.
constexpr int32_t MSG_AREA_COLOUR = 943;
constexpr int32_t MSG_PAINT_STYLE = 944;
constexpr int32_t MSG_BORDER_COLOUR = 1790;
constexpr int32_t MSG_BOX_COLOUR = 1791;
constexpr int32_t MSG_WHISKER_COLOUR = 1792;
constexpr int32_t MSG_OUTLIER_COLOUR = 1793;
constexpr int32_t MSG_INSIDE_COLOUR = 1794;
// Masks of the disabled colour entries: White never with list data; areas no Clear, borders no
// Auto.
constexpr uint16_t MASK_WHITE = 0x0080;
constexpr uint16_t MASK_AREA = 0x4080;
constexpr uint16_t MASK_BORDER = 0x8080;
// Style bytes.
constexpr int STYLE_BOX = 2;      // box colour, whisker colour
constexpr int STYLE_OUTLIER = 3;  // outlier colour, inside colour
constexpr int STYLE_INSIDE = 4;   // bit 0 Lighter, bit 1 Auto; Pie: the sector colour above
constexpr int STYLE_PIE_FLAGS = 5;
constexpr int STYLE_PIE_CLEAR = 6;
constexpr int STYLE_HIST_AREA = 12;
constexpr int STYLE_HIST_FLAGS = 13;
constexpr int STYLE_HIST_CLEAR = 14;
constexpr uint8_t FLAG_LIGHTER = 0x01;
constexpr uint8_t FLAG_AUTO = 0x02;

uint8_t high(uint8_t byte) {
    return static_cast<uint8_t>(byte >> 4);
}
uint8_t low(uint8_t byte) {
    return static_cast<uint8_t>(byte & 0x0F);
}
uint8_t with_high(uint8_t byte, uint8_t value) {
    return static_cast<uint8_t>((byte & 0x0F) | (value << 4));
}
uint8_t with_low(uint8_t byte, uint8_t value) {
    return static_cast<uint8_t>((byte & 0xF0) | (value & 0x0F));
}
uint8_t with_bit(uint8_t byte, uint8_t bit, bool on) {
    return static_cast<uint8_t>(on ? (byte | bit) : (byte & ~bit));
}

bool single_colour(int type) {
    return type == SGRAPH_SCATTER || type == SGRAPH_XYLINE || type == SGRAPH_NPPLOT ||
           type == SGRAPH_BROKEN || type == SGRAPH_NDIST || sgraph_is_regression(type);
}

// The graph's one colour, or Auto (a colour per point). false when the popup was left.
bool single_colour_edit(uint8_t* style) {
    uint8_t code = (style[SGRAPH_STYLE_COLOUR] & SGRAPH_COLOUR_AUTO) != 0
                       ? COLOR_CHOICE_AUTO
                       : low(style[SGRAPH_STYLE_COLOUR]);
    (void)popup_choose_color(0, &code, COLOR_LIST_10, MASK_AREA, 1);
    if (code == COLOR_CHOICE_NONE) return false;
    const bool automatic = code == COLOR_CHOICE_AUTO;
    uint8_t byte = with_bit(style[SGRAPH_STYLE_COLOUR], SGRAPH_COLOUR_AUTO, automatic);
    if (!automatic) byte = with_low(byte, code);
    style[SGRAPH_STYLE_COLOUR] = byte;
    return true;
}

}  // namespace

bool sgraph_format_area_bytes(uint8_t& area_byte, uint8_t& flags_byte, uint8_t& clear_byte) {
    uint8_t area = (flags_byte & FLAG_AUTO) != 0 ? COLOR_CHOICE_AUTO : high(area_byte);
    int paint = flags_byte & FLAG_LIGHTER;
    uint8_t border = low(clear_byte) == 1 ? COLOR_CHOICE_CLEAR : high(flags_byte);
    if (!sgraph_area_popup(area, &paint, border)) return false;
    const bool automatic = area == COLOR_CHOICE_AUTO;
    if (!automatic && area <= COLOR_WHITE) area_byte = with_high(area_byte, area);
    flags_byte = with_bit(flags_byte, FLAG_AUTO, automatic);
    flags_byte = with_bit(flags_byte, FLAG_LIGHTER, paint == PAINT_STYLE_LIGHTER);
    sgraph_border_store(border, flags_byte, clear_byte);
    return true;
}

namespace {

// Box, whisker, outlier and inside colours (or Auto halves) and the paint of a box plot.
bool box_edit(uint8_t* style) {
    StyleItemRecord items[5] = {
        {MSG_BOX_COLOUR, STYLE_KIND_COLOR_8_MASK, low(style[STYLE_BOX]), MASK_WHITE},
        {MSG_WHISKER_COLOUR, STYLE_KIND_COLOR_8_MASK, high(style[STYLE_BOX]), MASK_WHITE},
        {MSG_OUTLIER_COLOUR, STYLE_KIND_COLOR_8_MASK, low(style[STYLE_OUTLIER]), MASK_WHITE},
        {MSG_INSIDE_COLOUR, STYLE_KIND_COLOR_10,
         static_cast<uint16_t>((style[STYLE_INSIDE] & FLAG_AUTO) != 0 ? COLOR_CHOICE_AUTO
                                                                      : high(style[STYLE_OUTLIER])),
         MASK_AREA},
        {MSG_PAINT_STYLE, STYLE_KIND_PAINT,
         static_cast<uint16_t>(style[STYLE_INSIDE] & FLAG_LIGHTER), 0},
    };
    if (popup_style_settings5(items, 5) == 0) return false;
    auto colour = [](uint16_t v, uint8_t old) {
        return v <= COLOR_WHITE ? static_cast<uint8_t>(v) : old;
    };
    style[STYLE_BOX] = with_low(style[STYLE_BOX], colour(items[0].value, low(style[STYLE_BOX])));
    style[STYLE_BOX] = with_high(style[STYLE_BOX], colour(items[1].value, high(style[STYLE_BOX])));
    style[STYLE_OUTLIER] =
        with_low(style[STYLE_OUTLIER], colour(items[2].value, low(style[STYLE_OUTLIER])));
    const bool automatic = items[3].value == COLOR_CHOICE_AUTO;
    if (!automatic) {
        style[STYLE_OUTLIER] =
            with_high(style[STYLE_OUTLIER], colour(items[3].value, high(style[STYLE_OUTLIER])));
    }
    style[STYLE_INSIDE] = with_bit(style[STYLE_INSIDE], FLAG_AUTO, automatic);
    style[STYLE_INSIDE] =
        with_bit(style[STYLE_INSIDE], FLAG_LIGHTER, items[4].value == PAINT_STYLE_LIGHTER);
    return true;
}

// FORMAT on the graph function chosen among those drawn over the graphs (its entry in the
// context's table, which the choice loaded): its style and colour through the engine's popup,
// then everything drawn again.
int32_t functions_format(StatGraphListExt* ext, GraphContext& ctx, const StatGraphListRecord* graph,
                         const GraphSelection& chosen) {
    const int edited = graph_format_edit(chosen.index1, ctx);
    graph_func_table_clear(*ctx.funcs);
    if (edited != 0) return SGRAPH_FORMAT_LEFT;
    if (const int code = sgraph_redraw_graphs(ctx, graph, ext)) {
        sgraph_temp_clear_all();
        err_raise(code);
        return 0;
    }
    return SGRAPH_FORMAT_DONE;
}

// The graph FORMAT acts on: with a Pie or Bar chart the first of StatGraph1-3 that is on, else
// the choice of sgraph_format_graph_select. 0 (slot 4 with a function chosen), or the pick's
// -1 / -2.
int graph_choose(StatGraphListExt* ext, GraphContext& ctx, const StatGraphListRecord* graph,
                 int& slot, GraphSelection& chosen) {
    if (sgraph_slot_any_pie(graph) || sgraph_slot_any_bar(graph)) {
        slot = 0;
        for (int s = 1; s < SGRAPH_DRAWN_SLOTS && slot == 0; ++s) {
            if (graph[s].draw == 1) slot = s;
        }
        return 0;
    }
    const int r = sgraph_format_graph_select(slot, graph, ext, ctx, &chosen);
    return r > 0 ? 0 : r;
}

}  // namespace

bool sgraph_area_popup(uint8_t& area, int* paint, uint8_t& border) {
    StyleItemRecord items[3] = {
        {MSG_AREA_COLOUR, STYLE_KIND_COLOR_10, area, MASK_AREA},
        {MSG_PAINT_STYLE, STYLE_KIND_PAINT, static_cast<uint16_t>(paint != nullptr ? *paint : 0),
         0},
        {MSG_BORDER_COLOUR, STYLE_KIND_COLOR_10, border, MASK_BORDER},
    };
    if (paint == nullptr) items[1] = items[2];
    const int count = paint != nullptr ? 3 : 2;
    if (popup_style_settings5(items, count) == 0) return false;
    area = static_cast<uint8_t>(items[0].value);
    if (paint != nullptr) *paint = items[1].value;
    border = static_cast<uint8_t>(items[count - 1].value);
    return true;
}

bool sgraph_area_paint_popup(uint8_t& area, int& paint) {
    StyleItemRecord items[2] = {
        {MSG_AREA_COLOUR, STYLE_KIND_COLOR_10, area, MASK_AREA},
        {MSG_PAINT_STYLE, STYLE_KIND_PAINT, static_cast<uint16_t>(paint), 0},
    };
    if (popup_style_settings5(items, 2) == 0) return false;
    area = static_cast<uint8_t>(items[0].value);
    paint = items[1].value;
    return true;
}

void sgraph_border_store(uint8_t border, uint8_t& flags_byte, uint8_t& clear_byte) {
    clear_byte = with_low(clear_byte, border == COLOR_CHOICE_CLEAR ? 1 : 0);
    if (border <= COLOR_WHITE) flags_byte = with_high(flags_byte, border);
}

int32_t sgraph_format_command(StatGraphListExt* ext, GraphContext& ctx,
                              StatGraphListRecord* graph) {
    int slot = 0;
    GraphSelection chosen{-1, 0, -1, 0};
    if (const int r = graph_choose(ext, ctx, graph, slot, chosen)) return r;
    if (slot == SGRAPH_FUNCTIONS_SLOT) {
        // A function chosen (or the functions alone on, with nothing to choose among).
        if (chosen.index1 < 0) return SGRAPH_FORMAT_DONE;
        return functions_format(ext, ctx, graph, chosen);
    }
    // The linked colours as they are, so that an unwanted change can be put back.
    if (sgraph_link_backup(ext, graph) != 0) return SGRAPH_LINK_BACKUP_NO_ROOM;
    const StatGraphListRecord& g = graph[slot];
    uint8_t* style = ext[slot].style;
    const bool linked = sgraph_link_on(ext[slot]);
    // The data's own colours: a Bar chart's data sets and the linked graphs.
    int outcome = -2;
    bool own_bar_lists = false;  // a Bar chart's own colour lists were written bar by bar
    if (const int bar = sgraph_slot_find_type(graph, SGRAPH_BAR); bar >= 0) {
        own_bar_lists = !sgraph_link_on(ext[bar]);
        outcome = sgraph_format_bars(ext, bar, ctx);
        if (outcome == -1) return -1;  // QUIT in the choice of the data set
    } else if (linked &&
               (g.type <= SGRAPH_HIST || g.type == SGRAPH_BROKEN || g.type == SGRAPH_PIE)) {
        if (g.type == SGRAPH_PIE) graph_redraw(ctx);
        outcome = sgraph_format_linked(graph_profile(ctx), ext, graph, slot);
    }
    bool changed = false;
    if (outcome == 1) {
        changed = true;
        // The Spreadsheet's linked data: the cells take the colours their copies were given.
        if (linked && ext[slot].sheet_marker == 1) {
            const int code = sgraph_sheet_cells_recolour(slot, graph, ext);
            if (code == SGRAPH_SHEET_CELLS_KEPT) {
                // No to the conditional formats: the lists take back the colours they had. A
                // pie keeps its new border, which lives in its style, not in the cells.
                sgraph_link_restore_all(graph, ext);
                if (g.type != SGRAPH_PIE) return SGRAPH_FORMAT_LEFT;
            } else if (code != 0) {
                err_raise(code);
                return SGRAPH_FORMAT_SHEET_SAVE_FAILED;
            }
        }
    } else if (outcome == 0) {
        return SGRAPH_FORMAT_LEFT;
    } else if (outcome > 1) {
        return outcome;
    } else if (single_colour(g.type)) {
        changed = single_colour_edit(style);
    } else if (g.type == SGRAPH_HIST) {
        changed = sgraph_format_area_bytes(style[STYLE_HIST_AREA], style[STYLE_HIST_FLAGS],
                                           style[STYLE_HIST_CLEAR]);
    } else if (g.type == SGRAPH_PIE) {
        graph_redraw(ctx);
        changed = sgraph_format_area_bytes(style[STYLE_INSIDE], style[STYLE_PIE_FLAGS],
                                           style[STYLE_PIE_CLEAR]);
    } else if (g.type == SGRAPH_MEDBOX || g.type == SGRAPH_MODBOX) {
        changed = box_edit(style);
    } else {
        return SGRAPH_FORMAT_DONE;
    }
    if (!changed) return SGRAPH_FORMAT_LEFT;
    if (sgraph_records_store_both(graph, ext) != 0) {
        err_raise(CALC_ERR_MEMORY);
        return CALC_ERR_MEMORY;
    }
    // Colour lists made from the old style are made again from the new one.
    if (!own_bar_lists) item_dclist_delete_all();
    if (const int code = sgraph_redraw_graphs(ctx, graph, ext)) {
        sgraph_temp_clear_all();
        err_raise(code);
        return 0;
    }
    return SGRAPH_FORMAT_DONE;
}
