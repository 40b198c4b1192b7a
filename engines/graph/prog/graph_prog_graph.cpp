// The Graph commands of programs and DrawGraph: the command is recorded in the ring of drawing
// commands and drawn over what the planes hold (see graph_prog.h).
#include <cstring>

#include "base/calc_string.h"
#include "base/display.h"
#include "engines/graph/engine/graph_draw.h"
#include "engines/graph/engine/graph_planes.h"
#include "engines/graph/engine/graph_table.h"
#include "engines/graph/engine/graph_view.h"
#include "engines/graph/prog/graph_prog.h"
#include "engines/graph/prog/graph_prog_internal.h"
#include "engines/graph/screen/graph_screen.h"
#include "engines/graph/table/gtable_compute.h"
#include "engines/graph/table/gtable_screen.h"
#include "eval/token_cursor.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_vwin.h"
#include "storage/graph/graph_work.h"
#include "storage/mcs_items.h"
#include "value/value.h"

namespace {

// Runs the Graph commands of programs and the drawing statements that work from stored tables.
// graph_prog_graph_kind sorts a token for the dispatcher, which then calls the matching executor.
// graph_prog_graph_command passes integral, distribution and probability forms to their own
// executors; for the rest it fills a GraphProgGraph, which graph_prog_graph_draw records in the
// ring and draws as a one-entry function table. The stored graph mode links successive commands:
// the drawing reads it to decide whether the ring is kept, so the executor writes the new mode
// after the drawing has succeeded.
enum : uint16_t {
    TOKEN_GRAPH_Y = 0xEE,
    TOKEN_GRAPH_INTEGRAL = 0xEF,
    TOKEN_GRAPH_Y_GT = 0xF0,
    TOKEN_GRAPH_Y_LT = 0xF1,
    TOKEN_GRAPH_Y_GE = 0xF2,
    TOKEN_GRAPH_Y_LE = 0xF3,
    TOKEN_GRAPH_R = 0xF4,
    TOKEN_GRAPH_XY = 0xF5,
    TOKEN_GRAPH_X = 0xF762,
    TOKEN_GRAPH_X_GT = 0xF92C,
    TOKEN_GRAPH_X_LT = 0xF92D,
    TOKEN_GRAPH_X_GE = 0xF92E,
    TOKEN_GRAPH_X_LE = 0xF92F,
    TOKEN_DRAW_DIST_NORM = 0xF924,
    TOKEN_DRAW_DIST_F = 0xF927,
    TOKEN_DRAW_GRAPH = 0xF720,
    TOKEN_DISP_F_TBL = 0xF72E,
    TOKEN_X = 0x58,
    TOKEN_THETA = 0xCE,
    TOKEN_SQUARE = 0x8B,
    TOKEN_INVERSE = 0x9B,
};

// The recorded type of each Graph command; its entry takes the same flags.
struct GraphCommand {
    uint16_t token;
    uint16_t type;
};
// A type must not be 0, because recorded_type answers 0 for a token that is not listed. Each X=
// type is its Y= counterpart plus 256, for example 268 and 524, or 412 and 668.
constexpr GraphCommand GRAPH_COMMANDS[] = {
    {TOKEN_GRAPH_Y, 268},    {TOKEN_GRAPH_Y_GT, 412}, {TOKEN_GRAPH_Y_LT, 396},
    {TOKEN_GRAPH_Y_GE, 444}, {TOKEN_GRAPH_Y_LE, 428}, {TOKEN_GRAPH_R, 1038},
    {TOKEN_GRAPH_XY, 1037},  {TOKEN_GRAPH_X, 524},    {TOKEN_GRAPH_X_GT, 668},
    {TOKEN_GRAPH_X_LT, 652}, {TOKEN_GRAPH_X_GE, 700}, {TOKEN_GRAPH_X_LE, 684},
};

// A built-in function alone after Graph Y= or Graph r=: the function of X (θ) and the V-Window
// preset that fits it.
struct BareFunction {
    uint8_t token;
    int16_t y_preset;
    int16_t r_preset;
};
// Keyed by one-byte tokens, since bare_function turns lead bytes away before it searches here. Two
// functions may share a preset: 0x81 and 0x82 both use 305 for Y=, but 324 and 325 for r=.
constexpr BareFunction BARE_FUNCTIONS[] = {
    {0x81, 305, 324}, {0x82, 305, 325}, {0x83, 306, 326}, {0x85, 321, 341}, {0x86, 322, 342},
    {0x8B, 319, 339}, {0x91, 307, 327}, {0x92, 308, 328}, {0x93, 309, 329}, {0x95, 316, 336},
    {0x96, 323, 343}, {0x9B, 320, 340}, {0xA1, 310, 330}, {0xA2, 311, 331}, {0xA3, 312, 332},
    {0xA5, 317, 337}, {0xB1, 313, 333}, {0xB2, 314, 334}, {0xB3, 315, 335}, {0xB5, 318, 338},
};

// A failed draw of a Graph command: the records and the recorded commands go.
int fail_records(int code) {
    graph_work_reset();
    graph_comgraph_clear();
    return code;
}

uint16_t recorded_type(uint16_t command) {
    for (const GraphCommand& c : GRAPH_COMMANDS) {
        if (c.token == command) return c.type;
    }
    return 0;
}

// Graph Y=sin (r=sin) alone: the text becomes "sin X" (X² for the postfix ones) and the window
// the function's preset. 0 when the text is not a bare function name.
int bare_function(uint16_t command, const uint8_t* text, uint8_t* out) {
    if (command != TOKEN_GRAPH_Y && command != TOKEN_GRAPH_R) return 0;
    if (text[0] == 0 || str_is_lead_byte(text[0]) != 0) return 0;
    // The byte after the name is tested as a token of its own: unless it ends the statement, the
    // name is part of a longer expression and the ordinary path takes the text.
    uint8_t end[TOKEN_BUFFER_SIZE] = {text[1], 0, 0};
    if (tok_is_statement_end(end) == 0) return 0;
    for (const BareFunction& f : BARE_FUNCTIONS) {
        if (f.token != text[0]) continue;
        const uint8_t variable = command == TOKEN_GRAPH_Y ? TOKEN_X : TOKEN_THETA;
        // Postfix functions follow their variable. After Graph Y=, 0x8B gives 0x58 0x8B with
        // preset 319; after Graph r=, 0x81 gives 0x81 0xCE with preset 324. The two closing zeros
        // mean that out needs four bytes.
        const bool postfix = f.token == TOKEN_SQUARE || f.token == TOKEN_INVERSE;
        out[0] = postfix ? variable : f.token;
        out[1] = postfix ? f.token : variable;
        out[2] = 0;
        out[3] = 0;
        return command == TOKEN_GRAPH_Y ? f.y_preset : f.r_preset;
    }
    return 0;
}

// True for the modes in which the planes hold Graph commands, so that a further one joins the
// ring. Tangent and Normal, modes 23 and 24, lie outside the range, and a Graph command after them
// starts a new ring.
bool keeps_recorded(uint8_t mode) {
    return mode == GRPMODE_PROGRAM ||
           (mode >= GRAPH_PROG_MODE_INTEGRAL && mode <= GRAPH_PROG_MODE_DIST_LAST);
}

// Entries that are functions of neither X nor Y get kind 2, raised by the value of the
// GRAPH_F_PARAM_T bits when they are set.
uint8_t var_kind_of(uint32_t type) {
    if ((type & (GRAPH_F_OF_X | GRAPH_F_OF_Y)) != 0) return GRAPH_VAR_XY;
    return static_cast<uint8_t>((type & GRAPH_F_PARAM_T) + 2);
}

// Draws the planes' graph mode's table once more and restores "GRPMODE" byte 1 around it.
int draw_table(GraphContext& ctx) {
    // The byte is saved before the drawing and written back even when the drawing fails; the
    // answer is the drawing's code alone.
    const uint8_t sub = graph_grpmode_read_sub();
    const int code = graph_draw_all_funcs(ctx);
    (void)graph_grpmode_write_sub(sub);
    return code;
}

}  // namespace

int graph_prog_graph_kind(uint16_t command) {
    // The integral token needs its own test because it has no row in GRAPH_COMMANDS. The
    // distribution tokens are taken as the span 0xF924 to 0xF927.
    if (recorded_type(command) != 0 || command == TOKEN_GRAPH_INTEGRAL ||
        (command >= TOKEN_DRAW_DIST_NORM && command <= TOKEN_DRAW_DIST_F)) {
        return GRAPH_PROG_GRAPH_COMMAND;
    }
    if (command == TOKEN_DRAW_GRAPH || command == TOKEN_DISP_F_TBL ||
        graph_prog_is_table_graph_command(command) || graph_prog_is_recur_command(command)) {
        return GRAPH_PROG_TABLE_COMMAND;
    }
    return GRAPH_PROG_OTHER;
}

void graph_prog_forget_windows() {
    (void)mcs_delete_by_kind(MCS_KIND_LIST, "VWIN");
    (void)mcs_delete_by_kind(MCS_KIND_LIST, "VWINR");
    graph_origvwin_delete();
    graph_prevwin_delete();
}

int graph_prog_apply_preset(int preset) {
    VWindow w{};
    // A window that cannot be read is first reset and read again, so the preset is applied to a
    // loaded window in either case.
    if (graph_vwin_read(w) != 0) {
        const int code = graph_vwin_reset(1);
        if (code != 0) return code;
        if (graph_vwin_read(w) != 0) return CALC_ERR_MEMORY;
    }
    graph_vwin_preset(w, preset);
    const int code = graph_vwin_write(w);
    if (code != 0) return code;
    // Reached after a successful write only: an earlier failure returns with the work records
    // untouched.
    graph_work_reset();
    return 0;
}

int graph_prog_graph_draw(const GraphProgGraph& graph) {
    // The mode still describes the planes as the previous command left them, so this test has to
    // come before the recording and before the caller writes the new mode.
    if (!keeps_recorded(graph_grpmode_read())) graph_comgraph_clear();
    if (graph_comgraph_record(graph.text, graph.type, graph.style, graph.colour) != 0) {
        return CALC_ERR_MEMORY;
    }
    GraphContext ctx{};
    // The table is static and shared by successive calls, so graph_prog_context must clear it
    // before entry 0 is filled.
    static GraphFuncTable table;
    graph_prog_context(ctx, table, graph.profile != nullptr ? *graph.profile : kGraphProfileNone);
    // A density curve's y axis goes without a name.
    ctx.dist_graph = graph.type == GRAPH_PROG_DENSITY_TYPE ? 1 : 0;
    int code = graph_view_setup(ctx, 1);
    if (code == 0) code = graph_prog_screen_ready(ctx);
    if (code != 0) return fail_records(code);
    if (graph.fine) ctx.screen_flags |= GRAPH_SCREEN_FINE;
    GraphFuncEntry& e = table.entries[0];
    e.flags = graph.flags;
    e.style = graph.style;
    e.colour = graph.colour;
    e.form = GRAPH_FORM_COMMAND;
    e.number = 1;
    e.var_kind = var_kind_of(graph.flags);
    // A native curve has no expression text. Its parameters go to numbers 2 and 3, which leaves 0
    // and 1 free for the bounds, so a shaded density can carry both.
    if ((graph.flags & GRAPH_F_NATIVE) != 0) {
        e.expr = 0;
        table.native[0] = graph.native;
        table.numbers[GRAPH_PROG_PARAM_SLOT] = graph.params[0];
        table.numbers[GRAPH_PROG_PARAM_SLOT + 1] = graph.params[1];
    } else {
        // The text is read back from the ring instead of taken from graph.text, which may run on
        // into the following statements; the ring keeps the first statement alone.
        uint8_t recorded[GFUNC_TEXT_MAX] = {};
        graph_record_text_read(recorded, 1);
        (void)graph_func_table_set_text(table, 0, recorded);
    }
    if ((graph.flags & GRAPH_F_INTEGRAL) != 0) {
        e.aux = 0;
        table.numbers[0] = graph.bounds[0];
        table.numbers[1] = graph.bounds[1];
    }
    // Ends the table after entry 0, so the drawing stops at this one graph.
    table.entries[1].style = GRAPH_STYLE_END;
    graph_redraw(ctx);
    code = draw_table(ctx);
    if (code != 0) return fail_records(code);
    return 0;
}

// The cursor stands on the text behind the command token. On success it is moved to the end of the
// statement.
int graph_prog_graph_command(const GraphProfile& profile, uint16_t command, const uint8_t*& cursor,
                             uint8_t* token, uint8_t style, CalcValue& result, int colour) {
    const uint8_t line = style != 0 ? style : GRAPH_STYLE_NORMAL;
    const uint8_t ink =
        colour == GRAPH_PROG_NO_COLOUR ? uint8_t{COLOR_BLUE} : static_cast<uint8_t>(colour);
    if (command == TOKEN_GRAPH_INTEGRAL) {
        return graph_prog_integral_command(profile, cursor, token, line, ink, result);
    }
    if (command >= TOKEN_DRAW_DIST_NORM && command <= TOKEN_DRAW_DIST_F) {
        return graph_prog_dist_command(profile, command - TOKEN_DRAW_DIST_NORM, cursor, token, line,
                                       ink, result);
    }
    if (command == TOKEN_GRAPH_Y) {
        const int done = graph_prog_probability_command(profile, cursor, token, line, ink, result);
        // A negative answer means the text is not a lone probability, so it goes on as an ordinary
        // expression; 0 and 1 are final.
        if (done >= 0) return done;
    }
    const uint16_t type = recorded_type(command);
    uint8_t bare[4] = {};
    const int preset = bare_function(command, cursor, bare);
    const uint8_t* text = preset != 0 ? bare : cursor;
    // The statement's own text is the graph's expression; an empty one is no graph.
    uint8_t first[TOKEN_BUFFER_SIZE] = {text[0], text[1], 0};
    if (tok_is_statement_end(first) != 0) return graph_prog_fail(result, CALC_ERR_SYNTAX);
    // The window is replaced once the text is known not to be empty, so a syntax error leaves it
    // alone.
    if (preset != 0) {
        const int code = graph_prog_apply_preset(preset);
        if (code != 0) return graph_prog_fail(result, code);
    }
    GraphProgGraph graph{};
    graph.text = text;
    graph.type = type;
    // For these commands the recorded type doubles as the entry's flags. The integral differs: it
    // records 269 but draws with 365.
    graph.flags = type;
    graph.style = line;
    graph.colour = ink;
    graph.profile = &profile;
    const int code = graph_prog_graph_draw(graph);
    if (code != 0) return graph_prog_fail(result, code);
    // With the mode stored, the next Graph command keeps this one in the ring. If the write fails,
    // the graph is already drawn and recorded, so both sets of records have to go.
    if (graph_grpmode_write(GRPMODE_PROGRAM) != 0)
        return graph_prog_fail_recorded(result, CALC_ERR_MEMORY);
    // The expression was read by the drawing, not by this cursor.
    tok_skip_to_statement_end(cursor, token);
    return 1;
}

int graph_prog_graph_table_command(const GraphProfile& profile, uint16_t command,
                                   const uint8_t*& cursor, uint8_t* token, CalcValue& result) {
    // The two families are handed on before a token is read, because their executors take the
    // cursor from behind the command themselves.
    if (graph_prog_is_table_graph_command(command)) {
        return graph_prog_table_graph_command(profile, command, cursor, token, result);
    }
    if (graph_prog_is_recur_command(command)) {
        return graph_prog_recur_command(profile, command, cursor, token, result);
    }
    // DrawGraph and DispF-Tbl take no arguments, so the next token has to end the statement.
    tok_next(cursor, token);
    if (tok_is_statement_end(token) == 0) return graph_prog_fail(result, CALC_ERR_SYNTAX);
    GraphContext ctx{};
    static GraphFuncTable table;
    graph_prog_context(ctx, table, profile);
    if (command == TOKEN_DISP_F_TBL) {
        // The table is computed now and shown at the next display wait.
        if (gtable_functions_load(ctx) == 0)
            return graph_prog_fail(result, CALC_ERR_NO_ITEM_SELECTED);
        const int code = gtable_compute(ctx);
        if (code != 0) return graph_prog_fail(result, code);
        // Mode 0 is left as it is and other modes become GRPMODE_PLAIN. A failed write is not
        // reported.
        if (graph_grpmode_read() != 0) (void)graph_grpmode_write(GRPMODE_PLAIN);
        return 1;
    }
    if (graph_grpmode_ensure() != 0) return graph_prog_fail(result, CALC_ERR_MEMORY);
    int code = graph_view_setup(ctx, 1);
    if (code != 0) return graph_prog_fail(result, code);
    if (command == TOKEN_DRAW_GRAPH) {
        // The selected functions are counted before graph_prog_draw_with_mode runs, so an empty
        // selection fails without a drawing and the plain failure answer is enough.
        if (graph_func_table_load(ctx, GFUNC_SELECT_GRAPH) == 0) {
            return graph_prog_fail(result, CALC_ERR_NO_ITEM_SELECTED);
        }
        return graph_prog_draw_with_mode(ctx, GRPMODE_DRAWGRAPH, result);
    }
    return 1;
}
