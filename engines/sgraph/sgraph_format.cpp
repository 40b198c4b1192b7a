// FORMAT on the statistical-graph screen (see sgraph_format.h).
#include "engines/sgraph/sgraph_format.h"

#include "base/key_codes.h"
#include "engines/graph/engine/graph_table.h"
#include "engines/graph/screen/graph_colour_edit.h"
#include "engines/graph/screen/graph_screen.h"
#include "engines/graph/screen/graph_select.h"
#include "engines/sgraph/sgraph_draw.h"
#include "engines/sgraph/sgraph_format_link.h"
#include "engines/sgraph/sgraph_format_own.h"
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
// Masks of the disabled colour entries: White never with list data; areas no Clear, borders no
// Auto.
constexpr uint16_t MASK_WHITE = 0x0080;
constexpr uint16_t MASK_AREA = 0x4080;
constexpr uint16_t MASK_BORDER = 0x8080;

uint8_t with_high(uint8_t byte, uint8_t value) {
    return static_cast<uint8_t>((byte & 0x0F) | (value << 4));
}
uint8_t with_low(uint8_t byte, uint8_t value) {
    return static_cast<uint8_t>((byte & 0xF0) | (value & 0x0F));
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

bool sgraph_area_popup(uint8_t& area, int* paint, uint8_t& border, bool sheet) {
    // White is offered only for the Spreadsheet's data.
    const uint16_t white = sheet ? 0 : MASK_WHITE;
    StyleItemRecord items[3] = {
        {MSG_AREA_COLOUR, STYLE_KIND_COLOR_10, area,
         static_cast<uint16_t>((MASK_AREA & ~MASK_WHITE) | white)},
        {MSG_PAINT_STYLE, STYLE_KIND_PAINT, static_cast<uint16_t>(paint != nullptr ? *paint : 0),
         0},
        {MSG_BORDER_COLOUR, STYLE_KIND_COLOR_10, border,
         static_cast<uint16_t>((MASK_BORDER & ~MASK_WHITE) | white)},
    };
    if (paint == nullptr) items[1] = items[2];
    const int count = paint != nullptr ? 3 : 2;
    if (popup_style_settings5(items, count) == 0) return false;
    area = static_cast<uint8_t>(items[0].value);
    if (paint != nullptr) *paint = items[1].value;
    border = static_cast<uint8_t>(items[count - 1].value);
    return true;
}

bool sgraph_area_paint_popup(uint8_t& area, int& paint, bool sheet) {
    const uint16_t white = sheet ? 0 : MASK_WHITE;
    StyleItemRecord items[2] = {
        {MSG_AREA_COLOUR, STYLE_KIND_COLOR_10, area,
         static_cast<uint16_t>((MASK_AREA & ~MASK_WHITE) | white)},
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
    const bool linked = sgraph_link_on(ext[slot]);
    // The data's own colours: a Bar chart's data sets and the linked graphs.
    int outcome = -2;
    if (const int bar = sgraph_slot_find_type(graph, SGRAPH_BAR); bar >= 0) {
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
    } else {
        // The graph's own colours: its style bytes and every element of its colour lists.
        const int32_t r = sgraph_format_own(graph_profile(ctx), ext[slot], g, slot, ctx);
        if (r != 1) return r;
        changed = true;
    }
    if (!changed) return SGRAPH_FORMAT_LEFT;
    if (sgraph_records_store_both(graph, ext) != 0) {
        err_raise(CALC_ERR_MEMORY);
        return CALC_ERR_MEMORY;
    }
    if (const int code = sgraph_redraw_graphs(ctx, graph, ext)) {
        sgraph_temp_clear_all();
        err_raise(code);
        return 0;
    }
    return SGRAPH_FORMAT_DONE;
}
