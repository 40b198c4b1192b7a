// The table-driven entries of the recursion graphs and the columns their points come from (see
// recur_graph.h).
#include "base/system_state.h"
#include "engines/graph/engine/graph_plane.h"
#include "engines/graph/engine/graph_table.h"
#include "engines/graph/table/recur_graph.h"
#include "number/number_forms.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_work.h"
#include "storage/matrix_items.h"
#include "storage/mcs_items.h"

namespace {

constexpr int FORMULAS = 3;
// Graph forms of the entries, by what the formulas define: an (type 0), an+1 or an+2.
constexpr uint8_t FORM_TERM_N = 9;
constexpr uint8_t FORM_TERM_N1 = 10;
constexpr uint8_t FORM_TERM_N2 = 11;
constexpr uint8_t FORM_PHASE = 14;
// Variable kinds: 7 + n reads the term column of formula n, 10 + n its sum column.
constexpr uint8_t VAR_TERM_BASE = 7;
constexpr uint8_t VAR_SUM_BASE = 10;
constexpr uint8_t VAR_PHASE = 14;

int table_columns() {
    uint16_t rows = 0;
    uint16_t columns = 0;
    item_matrix_dims(RECUR_TABLE_MATRIX_CODE, rows, columns, ITEM_MATRIX);
    return columns;
}

uint8_t formula_colour(int n) {
    return graph_colour_record_read(n, MCS_KIND_GRAPH_FUNC, "GRECUR");
}

// The selector of a table with `columns` columns: paired, all or one formula.
uint32_t count_bits(int columns, int paired, int all) {
    if (columns == paired) return RECUR_COLUMNS_PAIRED;
    if (columns == all) return RECUR_COLUMNS_ALL;
    return RECUR_COLUMNS_ONE;
}

}  // namespace

uint8_t recur_graph_form() {
    const uint8_t type = system_state.recursion_type;
    if (type == 0) return FORM_TERM_N;
    if (type == 3 || type == 4) return FORM_TERM_N2;
    return FORM_TERM_N1;
}

int recur_table_rows() {
    uint16_t rows = 0;
    uint16_t columns = 0;
    item_matrix_dims(RECUR_TABLE_MATRIX_CODE, rows, columns, ITEM_MATRIX);
    return rows;
}

int recur_graph_entries_build(GraphFuncTable& table, int command) {
    graph_func_table_clear(table);
    const uint32_t rows = static_cast<uint32_t>(recur_table_rows());
    const bool terms = command == RECUR_CMD_TERMS_PLOT || command == RECUR_CMD_TERMS_CONNECT;
    int count = 0;
    for (int n = 1; n <= FORMULAS; ++n) {
        if (recur_formula_selected(n) == 0) continue;
        GraphFuncEntry& e = table.entries[count];
        e.flags = GFUNC_TYPE_RECURSION;
        e.aux = rows;
        e.number = n;
        e.plot_only = command == RECUR_CMD_TERMS_PLOT || command == RECUR_CMD_SUMS_PLOT ? 1 : 0;
        e.mark = GRAPH_MARK_DOT;
        e.form = recur_graph_form();
        e.var_kind = static_cast<uint8_t>((terms ? VAR_TERM_BASE : VAR_SUM_BASE) + n);
        e.style = recur_formula_style_read(n);
        // A style byte of 0 counts as Normal; as the entry's style it would end the table.
        if (e.style == GRAPH_STYLE_END) e.style = GRAPH_STYLE_NORMAL;
        e.colour = formula_colour(n);
        ++count;
    }
    table.entries[count].style = GRAPH_STYLE_END;
    return count;
}

int recur_phase_entry_build(int code, GraphFuncTable& table) {
    graph_func_table_clear(table);
    const bool sigma = (system_state.sigma_display == 0);
    int column_code = 0;
    uint32_t selector = 0;
    if (code == RECUR_CMD_PHASE_FIRST) {
        // an against bn of the application's own phase form (an against an alone).
        column_code = recur_formula_selected(1) == 0 ? 6 : recur_formula_selected(2) != 0 ? 2 : 3;
        selector = RECUR_COLUMNS_PAIRED | (sigma ? RECUR_COLUMNS_SIGMA : 0);
    } else if (code == RECUR_CMD_PHASE_FIRST + 1) {
        // The same for the sums.
        column_code = recur_formula_selected(1) == 0   ? 15
                      : recur_formula_selected(2) != 0 ? 11
                                                       : 12;
        selector = RECUR_COLUMNS_PAIRED | RECUR_COLUMNS_SUMS | RECUR_COLUMNS_SIGMA;
    } else {
        column_code = code - (RECUR_CMD_PLOT_PHASE_FIRST - 1);
        const int columns = table_columns();
        if (!sigma) {
            selector = count_bits(columns, 3, 4);
        } else {
            selector = RECUR_COLUMNS_SIGMA | count_bits(columns, 5, 7);
            if (code > RECUR_CMD_PLOT_PHASE_FIRST + 8) selector |= RECUR_COLUMNS_SUMS;
        }
    }
    GraphFuncEntry& e = table.entries[0];
    e.flags = GFUNC_TYPE_RECURSION;
    e.number = column_code;
    e.shade_state = static_cast<uint8_t>(selector & 0xFF);
    e.domain_state = static_cast<uint8_t>(selector >> 8);
    // Every row of the table is a point (the row count, not the column count).
    e.aux = static_cast<uint32_t>(recur_table_rows());
    e.plot_only = 1;
    e.mark = GRAPH_MARK_DOT;
    e.style = GRAPH_STYLE_NORMAL;
    e.form = FORM_PHASE;
    e.var_kind = VAR_PHASE;
    e.colour = formula_colour((column_code - 1) / 3 % 3 + 1);
    table.entries[1].style = GRAPH_STYLE_END;
    return 1;
}

void recur_phase_columns(int code, int& first, uint32_t flags, int& second) {
    const int a = code - 1;
    if ((flags & RECUR_COLUMNS_ONE) != 0) {
        first = 1;
        second = 1;
    } else if ((flags & RECUR_COLUMNS_PAIRED) == 0) {
        first = a % 9 / 3 + 1;
        second = a % 3 + 1;
    } else {
        // Two formulas in the table: the one named first stands left of the other.
        switch (a % 9) {
            case 1:
            case 2:
            case 5:
                first = 1;
                second = 2;
                break;
            case 3:
            case 6:
            case 7:
                first = 2;
                second = 1;
                break;
            default:
                first = 1;
                second = 1;
                break;
        }
    }
    if ((flags & RECUR_COLUMNS_SIGMA) != 0) {
        first = 2 * first - 1;
        second = 2 * second - 1;
    }
    if ((flags & RECUR_COLUMNS_SUMS) != 0) {
        // a / 9: 1 both axes read sums, 2 only the second, 3 only the first.
        const int sums = a / 9;
        if (sums == 2) {
            ++second;
        } else {
            ++first;
            if (sums == 1) ++second;
        }
    }
    // Column 1 holds n.
    ++first;
    ++second;
}

int recur_graph_mode_active(const GraphProfile& profile) {
    if (profile.recursion_graphs) return 1;
    if (!profile.program_screen) return 0;
    const uint8_t mode = graph_grpmode_read();
    return (mode >= GRPMODE_RECUR_SUM_FIRST && mode <= GRPMODE_WEB) ||
                   mode == GRPMODE_RECUR_TERMS_FIRST || mode == GRPMODE_RECUR_TERMS_LAST ||
                   (mode >= GRPMODE_PHASE_FIRST && mode <= GRPMODE_PHASE_LAST)
               ? 1
               : 0;
}
