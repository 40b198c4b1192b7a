// FORMAT: style and colour of a graph function.
#include "engines/graph/screen/graph_colour_edit.h"

#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_records.h"
#include "storage/graph/graph_work.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "sysui/color_popup.h"
#include "sysui/error_box.h"
#include "sysui/style_popup.h"

namespace {

// The mask of the functions' colour choice: the eighth entry (white) is not offered.
constexpr uint32_t COLOUR_MASK_FUNCTION = 0x80;

struct StyleAndColour {
    uint8_t style;
    uint8_t colour;
};

// The popup over the two items: true when the user accepted it; the values come back in v.
bool ask(StyleAndColour& v) {
    StyleItem items[2] = {
        {STYLE_ITEM_LINE_STYLE, v.style, 0},
        // The line colour with the mask of the item (the next code of the same item).
        {STYLE_ITEM_LINE_COLOR + 1, v.colour, COLOUR_MASK_FUNCTION},
    };
    if (popup_style_settings(items, 2) != 1) return false;
    v.style = static_cast<uint8_t>(items[0].value & 0xFF);
    v.colour = static_cast<uint8_t>(items[1].value & 0xFF);
    return true;
}

uint8_t style_shown(uint8_t style) {
    return style == GRAPH_STYLE_END ? GRAPH_STYLE_NORMAL : style;
}

// Writes what changed: the style into the item, the colour into "GCOLOR". 0, or the Memory
// ERROR box shown and -6 (with the style put back when the colour failed).
int write(const GraphProfile& profile, int n, const StyleAndColour& before,
          const StyleAndColour& after, int discard) {
    if (after.style != before.style && gfunc_style_write(n, after.style, discard) != 0) {
        err_raise(CALC_ERR_MEMORY);
        return GRAPH_FORMAT_FAILED;
    }
    if (after.colour != before.colour &&
        (graph_colour_record_room(profile, gfunc_type_read(n)) == 0 ||
         graph_func_colour_write(n, after.colour) != 0)) {
        if (after.style != before.style) (void)gfunc_style_write(n, before.style, discard);
        err_raise(CALC_ERR_MEMORY);
        return GRAPH_FORMAT_FAILED;
    }
    return 0;
}

}  // namespace

int graph_colour_record_room(const GraphProfile& profile, uint16_t type) {
    constexpr uint16_t TYPE_COMMAND = 0x04;  // a recorded drawing command
    constexpr uint32_t RECORD_OVERHEAD = 20;
    struct Record {
        const char* name;
        int kind;
        uint32_t entries;
    };
    const GraphColourRecord record = profile.colour_record;
    const Record r =
        record == GraphColourRecord::Recursion ? Record{"GRECUR", MCS_KIND_GRAPH_FUNC, 3}
        : record == GraphColourRecord::Conics  ? Record{"GCONICS", MCS_KIND_GRAPH_FUNC, 48}
        : record == GraphColourRecord::Program || (type & TYPE_COMMAND) != 0
            ? Record{"GPROGCMD", MCS_KIND_APPL_WORK, 30}
            : Record{"GCOLOR", MCS_KIND_GRAPH_FUNC, 20};
    if (graph_record_exists(r.kind, r.name)) return 1;
    return mcs_free_room() >= r.entries + RECORD_OVERHEAD ? 1 : 0;
}

int graph_item_colour_edit(const GraphProfile& profile, int n) {
    const StyleAndColour before{style_shown(gfunc_style_read(n)), graph_func_colour(n)};
    StyleAndColour after = before;
    if (!ask(after)) return GRAPH_FORMAT_CANCELLED;
    if (after.style == before.style && after.colour == before.colour) {
        return GRAPH_FORMAT_UNCHANGED;
    }
    graph_work_reset();
    graph_table_delete();
    return write(profile, n, before, after, 1);
}

int graph_format_edit(int index, GraphContext& ctx) {
    GraphFuncEntry& e = ctx.funcs->entries[index];
    const StyleAndColour before{style_shown(e.style), e.colour};
    StyleAndColour after = before;
    if (!ask(after)) return GRAPH_FORMAT_CANCELLED;
    if (after.style == before.style && after.colour == before.colour) {
        return GRAPH_FORMAT_UNCHANGED;
    }
    e.style = after.style;
    e.colour = after.colour;
    // The drawing is redone by the caller: the style is written with the kind that keeps the
    // graph mode.
    const int r = write(graph_profile(ctx), e.number, before, after, 0);
    if (r != 0) {
        e.style = before.style;
        e.colour = before.colour;
    }
    return r;
}

int gfunc_colour_edit(int n) {
    const uint8_t before = graph_func_colour(n);
    uint8_t colour = before;
    (void)popup_choose_color(0, &colour, COLOR_LIST_8, COLOUR_MASK_FUNCTION, 1);
    if (colour == COLOR_CHOICE_NONE || colour == before) return CALC_ERR_DATA;
    if (graph_func_colour_write(n, colour) != 0) {
        err_raise(CALC_ERR_MEMORY);
        return GRAPH_FORMAT_FAILED;
    }
    return 0;
}

int graph_style_popup(GraphContext& ctx) {
    StyleAndColour v{style_shown(ctx.sketch_style), ctx.sketch_colour};
    if (!ask(v)) return 0;
    ctx.sketch_style = v.style;
    ctx.sketch_colour = v.colour;
    return 1;
}
