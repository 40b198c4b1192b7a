// The drawing statements of programs (see prog_draw.h).
#include "apps/program/prog_draw.h"

#include "apps/program/prog_files.h"
#include "apps/program/prog_run.h"
#include "apps/program/prog_setting.h"
#include "apps/program/prog_strings.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "engines/graph/prog/graph_prog.h"
#include "engines/sgraph/sgraph_screen.h"
#include "eval/token_cursor.h"
#include "storage/graph/graph_work.h"
#include "value/value.h"

namespace {

// Outcomes of the statements that run a screen of their own.
constexpr int32_t OUTCOME_CHANGED = -14;
constexpr int32_t OUTCOME_AC = -13;
constexpr int32_t OUTCOME_EXE = -12;
constexpr int32_t OUTCOME_ERROR_SHOWN = -11;
constexpr int32_t OUTCOME_EXIT = -2;
constexpr int32_t OUTCOME_QUIT = -1;

// The colour prefix left its colour in the command-colour record for this statement only.
int take_prefix_colour() {
    uint8_t colour = 0;
    if (graph_comclr_read(colour) == 0) return GRAPH_PROG_NO_COLOUR;
    graph_comclr_delete();
    return colour;
}

// Text's string items: the string expressions of programs.
int text_string(uint8_t* out, const uint8_t*& cursor, uint8_t* token, CalcValue& value) {
    if (prog_is_string_token(token) == 0) return -1;
    return prog_eval_string(out, cursor, token, value) == 0 ? 0 : 1;
}

}  // namespace

int prog_exec_draw_cmd(const uint8_t*& cursor, uint8_t* token, CalcValue& value,
                       ProgTextScreen& screen) {
    screen.overdraw = 1;
    const int colour = take_prefix_colour();
    tok_first(cursor, token);
    int32_t outcome = 0;
    const GraphProgReaders readers = {text_string, prog_picture_file_path, prog_make_fls_path,
                                      &prog_graph_profile(), sgraph_screen};
    if (graph_prog_draw_statement(value, cursor, token, outcome, colour, readers) == 0) {
        disp_fill_content_clipped(0, 0, DISP_WIDTH - 1, DISP_HEIGHT - 1, COLOR_WHITE);
        return 0;
    }
    prog_sync_cursor(cursor);  // the statement may have written items in front of the program
    if (screen.output_kind == OUTPUT_GRAPH) {
        // The graph screen is set up for what was drawn and left at once.
        int32_t key = KEY_CTRL_GRAPH_TABLE;
        const int code = sgraph_prog_draw_command(prog_graph_profile(), key, 1);
        if (code != 0) return prog_set_error(value, static_cast<uint16_t>(code));
    }
    switch (outcome) {
        case OUTCOME_CHANGED:
            prog_graph_invalidate(0);
            break;
        case OUTCOME_AC:
            if (token[0] != 0) return prog_set_error(value, CALC_ERR_BREAK);
            break;
        case OUTCOME_EXE:
            token[0] = TOK_NEWLINE;
            break;
        case OUTCOME_ERROR_SHOWN:
        case OUTCOME_EXIT:
        case OUTCOME_QUIT:
            prog_textscreen_redraw(screen);
            break;
        default:
            break;
    }
    return 1;
}
