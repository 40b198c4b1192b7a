// The recursion statements of programs: DrawR-Con, DrawR-Plt, DrawRΣ-Con, DrawRΣ-Plt and
// PlotPhase draw the recursion table's points, DrawWeb the web of one formula, DispR-Tbl computes
// the table that the next display wait shows (see graph_prog.h).
#include "base/system_state.h"
#include "engines/graph/engine/graph_draw.h"
#include "engines/graph/engine/graph_view.h"
#include "engines/graph/prog/graph_prog.h"
#include "engines/graph/prog/graph_prog_internal.h"
#include "engines/graph/screen/graph_screen.h"
#include "engines/graph/table/recur_graph.h"
#include "engines/graph/table/recur_table.h"
#include "eval/eval_literals.h"
#include "eval/token_cursor.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_work.h"
#include "storage/matrix_items.h"
#include "storage/mcs_items.h"
#include "value/value.h"

namespace {

enum : uint16_t {
    TOKEN_PLOT_PHASE = 0xF721,
    TOKEN_DRAW_WEB = 0xF72A,
    TOKEN_DISP_R_TBL = 0xF72F,
};

// The commands that draw the table's points: their recursion graph code and graph mode.
struct DrawCommand {
    uint16_t token;
    int code;
    uint8_t mode;
};
constexpr DrawCommand DRAW_COMMANDS[] = {
    {0xF726, RECUR_CMD_TERMS_CONNECT, GRPMODE_RECUR_TERMS_LAST},  // DrawR-Con
    {0xF727, RECUR_CMD_TERMS_PLOT, GRPMODE_RECUR_TERMS_FIRST},    // DrawR-Plt
    {0xF728, RECUR_CMD_SUMS_CONNECT, GRPMODE_RECUR_SUM_LAST},     // DrawRΣ-Con
    {0xF729, RECUR_CMD_SUMS_PLOT, GRPMODE_RECUR_SUM_FIRST},       // DrawRΣ-Plt
};

// A phase plot's graph mode is its code less this.
constexpr int PHASE_MODE_OFFSET = 19;
// PlotPhase codes above this read a sum column.
constexpr int PHASE_LAST_TERMS_ONLY = RECUR_CMD_PLOT_PHASE_FIRST + 8;
constexpr int WEB_DEFAULT_STEPS = 30;
constexpr int32_t WEB_MOST_STEPS = 255;

// The term tokens of PlotPhase: sequence (0 a, 1 b, 2 c), term (0 n, 1 n+1, 2 n+2), sum form.
struct PhaseTerm {
    uint16_t token;
    uint8_t sequence;
    uint8_t term;
    bool sum;
};
constexpr PhaseTerm PHASE_TERMS[] = {
    {0x7FA0, 0, 0, false}, {0x7FA1, 0, 1, false}, {0x7FA2, 0, 2, false}, {0x7FA7, 1, 0, false},
    {0x7FA8, 1, 1, false}, {0x7FA9, 1, 2, false}, {0xF912, 2, 0, false}, {0xF913, 2, 1, false},
    {0xF914, 2, 2, false}, {0x7F8C, 0, 0, true},  {0x7F8D, 1, 0, true},  {0x7F8E, 2, 0, true},
    {0x7FB5, 0, 1, true},  {0x7FB6, 1, 1, true},  {0x7FB7, 2, 1, true},  {0x7FB9, 0, 2, true},
    {0x7FBA, 1, 2, true},  {0x7FBB, 2, 2, true},
};

// The argument of DrawWeb: an+1, bn+1 or cn+1.
struct WebTerm {
    uint16_t token;
    int sequence;
};
constexpr WebTerm WEB_TERMS[] = {{0x7FA1, 1}, {0x7FA8, 2}, {0xF913, 3}};

const PhaseTerm* phase_term(const uint8_t* token) {
    const uint16_t code = tok_code(token);
    for (const PhaseTerm& t : PHASE_TERMS) {
        if (t.token == code) return &t;
    }
    return nullptr;
}

// The term that the recursion type's formulas define: n (type 0), n+1 (1, 2), n+2 (3, 4).
bool term_fits_type(int term) {
    const uint8_t type = system_state.recursion_type;
    if (type == 0) return term == 0;
    if (type == 1 || type == 2) return term == 1;
    if (type == 3 || type == 4) return term == 2;
    return true;
}

// PlotPhase first,second behind the command (the first argument in the buffer): the phase code.
// 0, 2 (Syntax ERROR) or 69 (terms of different indexes, or not of the recursion type).
int phase_args(const uint8_t*& cursor, uint8_t* token, int& code) {
    const PhaseTerm* first = phase_term(token);
    if (first == nullptr) return CALC_ERR_SYNTAX;
    tok_next(cursor, token);
    if (token[0] != TOK_COMMA) return CALC_ERR_SYNTAX;
    tok_next(cursor, token);
    const PhaseTerm* second = phase_term(token);
    if (second == nullptr) return CALC_ERR_SYNTAX;
    tok_next(cursor, token);
    if (tok_is_statement_end(token) == 0) return CALC_ERR_SYNTAX;
    if (first->term != second->term || !term_fits_type(first->term)) {
        return CALC_ERR_INVALID_SETTING;
    }
    code = RECUR_CMD_PLOT_PHASE_FIRST + 3 * first->sequence + second->sequence;
    if (first->sum && second->sum) {
        code += 9;
    } else if (second->sum) {
        code += 18;
    } else if (first->sum) {
        code += 27;
    }
    return 0;
}

// DrawWeb sequence[,count] behind the command (the sequence in the buffer). 0 or the error.
int web_args(const uint8_t*& cursor, uint8_t* token, int& sequence, int& steps) {
    const uint16_t code = tok_code(token);
    sequence = 0;
    for (const WebTerm& t : WEB_TERMS) {
        if (t.token == code) sequence = t.sequence;
    }
    if (sequence == 0) return CALC_ERR_SYNTAX;
    tok_next(cursor, token);
    steps = WEB_DEFAULT_STEPS;
    if (token[0] == TOK_COMMA) {
        tok_next(cursor, token);
        CalcValue count{};
        int failure = graph_prog_value_arg(cursor, token, count);
        if (failure == 0) failure = graph_prog_count_arg(count, steps);
        if (failure != 0) return failure;
    }
    return tok_is_statement_end(token) != 0 ? 0 : CALC_ERR_SYNTAX;
}

// A phase plot reads the formulas it names: they must be selected.
bool phase_formulas_selected(int code) {
    const int f = code - RECUR_CMD_PLOT_PHASE_FIRST;
    return recur_formula_selected(f / 3 % 3 + 1) != 0 && recur_formula_selected(f % 3 + 1) != 0;
}

bool sum_form(int code) {
    return code == RECUR_CMD_SUMS_CONNECT || code == RECUR_CMD_SUMS_PLOT ||
           code > PHASE_LAST_TERMS_ONLY;
}

// The table's points for the code, drawn with the graph mode. 1, or 0 with the error in result.
int draw_points(GraphContext& ctx, int code, uint8_t mode, CalcValue& result) {
    if (system_state.sigma_display != 0 && sum_form(code)) {
        return graph_prog_fail(result, CALC_ERR_INVALID_SETTING);
    }
    if (recur_table_rows() == 0) return graph_prog_fail(result, CALC_ERR_NO_DATA);
    if (code >= RECUR_CMD_PHASE_FIRST && !phase_formulas_selected(code)) {
        return graph_prog_fail(result, CALC_ERR_INVALID_SETTING);
    }
    (void)graph_prog_recur_entries(ctx, code);
    return graph_prog_draw_with_mode(ctx, mode, result);
}

// The formulas against Y=X and the web of one of them; the planes then hold a plain graph.
int draw_web(GraphContext& ctx, int sequence, int steps, CalcValue& result) {
    if (recur_web_entries_build(*ctx.funcs, sequence) <= 0) {
        return graph_prog_fail(result, CALC_ERR_NO_ITEM_SELECTED);
    }
    int code = graph_prog_screen_ready(ctx);
    if (code != 0) return graph_prog_fail_drawn(result, code);
    graph_redraw(ctx);
    const uint8_t sub = graph_grpmode_read_sub();
    code = graph_draw_all_funcs(ctx);
    (void)graph_grpmode_write_sub(sub);
    if (code == 0) code = recur_web_draw(ctx, steps, sequence);
    if (code != 0) return graph_prog_fail_drawn(result, code);
    if (graph_grpmode_write_sub(0) != 0 || graph_grpmode_write(GRPMODE_PLAIN) != 0) {
        return graph_prog_fail(result, CALC_ERR_MEMORY);
    }
    return 1;
}

// DispR-Tbl: the table computed now, shown at the next display wait.
int compute_table(CalcValue& result) {
    const int code = recur_table_compute();
    if (code != 0) {
        char name[9];
        item_matrix_name(RECUR_TABLE_MATRIX_CODE, name);
        (void)mcs_delete_by_kind(MCS_KIND_MATRIX, name);
        return graph_prog_fail(result, code);
    }
    if (graph_grpmode_read() != 0) (void)graph_grpmode_write(GRPMODE_PLAIN);
    return 1;
}

}  // namespace

void graph_prog_recur_context(GraphContext& ctx) {
    ctx.table_matrix = RECUR_TABLE_MATRIX_CODE;
    if (system_state.sigma_display == 0) {
        ctx.mode |= GRAPH_MODE_DERIV_COLS;
    } else {
        ctx.mode &= static_cast<uint8_t>(~GRAPH_MODE_DERIV_COLS);
    }
}

int graph_prog_recur_code(uint8_t mode) {
    for (const DrawCommand& c : DRAW_COMMANDS) {
        if (c.mode == mode) return c.code;
    }
    if (mode >= GRPMODE_PHASE_FIRST && mode <= GRPMODE_PHASE_LAST) return mode + PHASE_MODE_OFFSET;
    return 0;
}

int graph_prog_recur_entries(GraphContext& ctx, int code) {
    if (code >= RECUR_CMD_PHASE_FIRST) return recur_phase_entry_build(code, *ctx.funcs);
    return recur_graph_entries_build(*ctx.funcs, code);
}

bool graph_prog_is_recur_command(uint16_t command) {
    for (const DrawCommand& c : DRAW_COMMANDS) {
        if (c.token == command) return true;
    }
    return command == TOKEN_PLOT_PHASE || command == TOKEN_DRAW_WEB || command == TOKEN_DISP_R_TBL;
}

int graph_prog_count_arg(CalcValue& value, int& count) {
    const bool real =
        value_kind(value) == VALUE_KIND_NUMBER && (value.bytes[0] & VALUE_MARK_COMPLEX) == 0;
    if (real && gnum_is_zero(value_real_part(value))) {
        count = 0;
        return 0;
    }
    int32_t n = 0;
    if (eval_arg_small_int(n, value, WEB_MOST_STEPS) == 0) return value_error_code(value);
    count = n;
    return 0;
}

int graph_prog_recur_command(const GraphProfile& profile, uint16_t command, const uint8_t*& cursor,
                             uint8_t* token, CalcValue& result) {
    tok_next(cursor, token);
    int code = 0;
    uint8_t mode = 0;
    int sequence = 0;
    int steps = 0;
    int failure = 0;
    if (command == TOKEN_DRAW_WEB) {
        failure = web_args(cursor, token, sequence, steps);
    } else if (command == TOKEN_PLOT_PHASE) {
        failure = phase_args(cursor, token, code);
        mode = static_cast<uint8_t>(code - PHASE_MODE_OFFSET);
    } else {
        failure = tok_is_statement_end(token) != 0 ? 0 : CALC_ERR_SYNTAX;
        for (const DrawCommand& c : DRAW_COMMANDS) {
            if (c.token == command) {
                code = c.code;
                mode = c.mode;
            }
        }
    }
    if (failure != 0) return graph_prog_fail(result, failure);
    GraphContext ctx{};
    static GraphFuncTable table;
    graph_prog_context(ctx, table, profile);
    graph_prog_recur_context(ctx);
    if (command == TOKEN_DISP_R_TBL) return compute_table(result);
    // The recursion graphs are drawn without the axis labels.
    ctx.settings &= static_cast<uint8_t>(~GRAPH_SET_LABEL);
    if (graph_grpmode_ensure() != 0) return graph_prog_fail(result, CALC_ERR_MEMORY);
    failure = graph_view_setup(ctx, 1);
    if (failure != 0) return graph_prog_fail(result, failure);
    if (command == TOKEN_DRAW_WEB) return draw_web(ctx, sequence, steps, result);
    return draw_points(ctx, code, mode, result);
}
