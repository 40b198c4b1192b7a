// The function table from the items.
#include "engines/graph/engine/graph_table.h"

#include <cstring>

#include "base/system_state.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_work.h"
#include "storage/matrix_items.h"
#include "storage/mcs_items.h"

namespace {

// Fills a context's function table and keeps its texts current. A load clears the table, appends
// the selected functions, then for some contexts the recorded drawing commands, and closes it with
// an end style that the count and the refresh stop at. The flags and form set during the load
// later tell the refresh where each text comes from. The parametric and polar masks share bit 10,
// so a type must match a whole mask: testing for any common bit would take one kind for the other.
constexpr uint16_t TYPE_PARAM_MASK = 1025;
constexpr uint16_t TYPE_POLAR_MASK = 1026;
constexpr uint32_t TYPE_BITS = 0x7FF;
constexpr uint32_t TABLE_GRAPH_BITS = GRAPH_F_TABLE | GRAPH_F_GREATER;

// Joined table graphs, plotted table graphs and the table itself all use the same select flag of
// the items, so the load maps the three to GFUNC_SELECT_TABLE.
bool is_table_selection(uint8_t select) {
    return (select & (GRAPH_LOAD_TABLE_CONNECT | GRAPH_LOAD_TABLE_PLOT | GFUNC_SELECT_TABLE)) != 0;
}

// The graph kind 2 filter by the default function type.
bool type_passes(uint16_t type) {
    // Exactly one kind passes for each setting: 0 takes functions of x without inequalities, 1
    // polar and 2 parametric; another setting lets nothing through.
    switch (system_state.func_type) {
        case 0:
            return (type & GRAPH_F_OF_X) != 0 && (type & GRAPH_F_INEQUALITY) == 0;
        case 1:
            return (type & TYPE_POLAR_MASK) == TYPE_POLAR_MASK;
        case 2:
            return (type & TYPE_PARAM_MASK) == TYPE_PARAM_MASK;
        default:
            return false;
    }
}

// The first match wins. A type that matches none keeps the zero form and variable kind left by the
// clearing of the table.
void set_form(GraphFuncEntry& e, uint16_t type) {
    if ((type & GRAPH_F_OF_X) != 0) {
        e.form = GRAPH_FORM_Y;
        e.var_kind = GRAPH_VAR_XY;
    } else if ((type & GRAPH_F_OF_Y) != 0) {
        e.form = GRAPH_FORM_X;
        e.var_kind = GRAPH_VAR_XY;
    } else if ((type & TYPE_PARAM_MASK) == TYPE_PARAM_MASK) {
        e.form = GRAPH_FORM_PARAM;
        e.var_kind = GRAPH_VAR_T;
    } else if ((type & TYPE_POLAR_MASK) == TYPE_POLAR_MASK) {
        e.form = GRAPH_FORM_POLAR;
        e.var_kind = GRAPH_VAR_THETA;
    }
}

}  // namespace

void graph_func_table_clear(GraphFuncTable& table) {
    std::memset(&table, 0, sizeof table);
    for (int n = 0; n < GRAPH_TABLE_ENTRIES; ++n) {
        // An offset into the table's own text area, not a pointer: entry 3 starts at 3 *
        // GRAPH_TEXT_SLOT.
        table.entries[n].expr = static_cast<uint32_t>(n) * GRAPH_TEXT_SLOT;
        table.entries[n].label = GRAPH_NO_TEXT;
    }
}

int graph_func_table_set_text(GraphFuncTable& table, int n, const uint8_t* text) {
    uint8_t* slot = table.text + static_cast<size_t>(n) * GRAPH_TEXT_SLOT;
    // The zero fill also supplies the terminator, since only the characters are copied below. It
    // comes before the length test, so a refused text leaves the entry empty rather than with its
    // old text.
    std::memset(slot, 0, GRAPH_TEXT_SLOT);
    table.entries[n].expr = static_cast<uint32_t>(n) * GRAPH_TEXT_SLOT;
    const size_t length = std::strlen(reinterpret_cast<const char*>(text));
    if (length > GFUNC_TEXT_MAX - 1) return CALC_ERR_DATA;
    std::memcpy(slot, text, length);
    return 0;
}

int graph_func_table_count(const GraphFuncTable& table) {
    int n = 0;
    while (n < GRAPH_TABLE_ENTRIES && table.entries[n].style != GRAPH_STYLE_END) ++n;
    return n;
}

int graph_func_table_load(GraphContext& ctx, uint8_t select_bits) {
    GraphFuncTable& table = *ctx.funcs;
    graph_func_table_clear(table);
    const bool table_graphs =
        (select_bits & (GRAPH_LOAD_TABLE_CONNECT | GRAPH_LOAD_TABLE_PLOT)) != 0;
    const uint8_t wanted = is_table_selection(select_bits) ? GFUNC_SELECT_TABLE : select_bits;
    // Only a plain graph selection is filtered; table and dynamic selections take every kind of
    // function.
    const bool filter =
        select_bits == GFUNC_SELECT_GRAPH && graph_context_kind(ctx) == GRAPH_KIND_GRAPH_TABLE;
    uint16_t rows = 0;
    uint16_t columns = 0;
    if (table_graphs) item_matrix_dims(ctx.table_matrix, rows, columns, 1);
    const GraphProfile& profile = graph_profile(ctx);
    const bool logger = profile.data_logger;

    int count = 0;
    uint8_t text[GFUNC_TEXT_MAX];
    // Functions are numbered from 1, and the last entry is kept free for the end mark.
    for (int k = 1; k <= GFUNC_COUNT && count < GRAPH_TABLE_ENTRIES - 1; ++k) {
        const uint16_t type = gfunc_type_read(k);
        if (type == 0 || gfunc_flag_test(k, wanted) == 0) continue;
        if (filter && !type_passes(type)) continue;
        // Table graphs draw from the matrix, so their text is neither read nor required; other
        // functions are skipped when the text cannot be read or is empty.
        if (!table_graphs && (gfunc_expr_copy(k, text) != 0 || text[0] == 0)) continue;
        GraphFuncEntry& e = table.entries[count];
        e.flags = type & TYPE_BITS;
        if (table_graphs) {
            // The table flag also makes the refresh pass over this entry, whose text slot stays
            // empty.
            e.flags |= TABLE_GRAPH_BITS;
            e.plot_only = (select_bits & GRAPH_LOAD_TABLE_PLOT) != 0 ? 1 : 0;
            e.mark = 1;
            e.aux = rows;
        } else {
            (void)graph_func_table_set_text(table, count, text);
        }
        e.number = k;
        const uint8_t style = gfunc_style_read(k);
        // The dynamic style goes before the logger's thin one, and both before the function's own.
        // A stored end style becomes normal, because it would cut the table off at this entry.
        e.style = select_bits == GFUNC_SELECT_DYNA ? GRAPH_STYLE_DYNA
                  : logger                         ? GRAPH_STYLE_THIN
                  : style == GRAPH_STYLE_END       ? GRAPH_STYLE_NORMAL
                                                   : style;
        e.colour = graph_func_colour(k);
        set_form(e, type);
        // Added as a bit on top of the form, so code that compares forms has to mask it off first,
        // as the refresh does.
        if (select_bits == GFUNC_SELECT_DYNA) e.form |= GRAPH_FORM_TEMPORARY;
        ++count;
    }
    if (profile.graph_commands && graph_context_kind(ctx) == GRAPH_KIND_SINGLE) {
        const int commands = graph_comgraph_count();
        // The limit applies to the whole count, so functions already entered leave fewer places
        // for commands.
        for (int k = 1; k <= commands && count < GRAPH_COMMAND_SLOTS; ++k) {
            graph_record_text_read(text, k);
            if (text[0] == 0) continue;
            GraphFuncEntry& e = table.entries[count];
            e.flags = graph_comgraph_type(k) & TYPE_BITS;
            (void)graph_func_table_set_text(table, count, text);
            e.style = graph_comgraph_byte(k);
            if (e.style == GRAPH_STYLE_END) e.style = GRAPH_STYLE_NORMAL;
            // This form sends the refresh to the command record; number then holds the command's
            // index k, not a function number.
            e.form = GRAPH_FORM_COMMAND;
            e.number = k;
            e.var_kind = GRAPH_VAR_XY;
            e.colour =
                graph_colour_record_read(graph_comgraph_ordinal(k), MCS_KIND_APPL_WORK, "GPROGCMD");
            ++count;
        }
    }
    // Written at the entry after the last, which is entry 0 when nothing was selected.
    table.entries[count].style = GRAPH_STYLE_END;
    return count;
}

int graph_func_table_refresh(GraphFuncTable& table) {
    uint8_t text[GFUNC_TEXT_MAX];
    for (int n = 0; n < GRAPH_TABLE_ENTRIES && table.entries[n].style != GRAPH_STYLE_END; ++n) {
        GraphFuncEntry& e = table.entries[n];
        // Skipped before the source is chosen, so these entries keep the text they have.
        if ((e.flags & (GRAPH_F_NATIVE | GRAPH_F_TABLE)) != 0) continue;
        // A recorded drawing command reads its text from the command ring, whatever its form
        // byte (the replay gives the commands with a graph function's type form 0).
        if ((e.flags & GRAPH_F_RECORDED) != 0 ||
            (e.form & ~GRAPH_FORM_TEMPORARY) == GRAPH_FORM_COMMAND) {
            graph_record_text_read(text, e.number);
        } else if ((e.flags & GRAPH_F_PLAIN) != 0) {
            const int code = gfunc_expr_copy(e.number, text);
            // An error ends the refresh at once: earlier entries already have their new texts,
            // this one and the later ones keep the old.
            if (code != 0) return code;
        } else {
            continue;
        }
        const int code = graph_func_table_set_text(table, n, text);
        if (code != 0) return code;
    }
    return 0;
}
