// DrawStat: the statistical graphs of the program, drawn by the screen of the statistical-graph
// engine that the interpreter passes (see graph_prog.h).
#include "engines/graph/engine/graph_display.h"
#include "engines/graph/prog/graph_prog.h"
#include "engines/graph/prog/graph_prog_internal.h"
#include "engines/graph/screen/graph_screen.h"
#include "eval/token_cursor.h"
#include "storage/graph/graph_work.h"
#include "sysui/error_box.h"
#include "sysui/key_wait.h"

namespace {

constexpr int STAT_SCREEN_DRAW = 0;
constexpr int STAT_SCREEN_KEYS = 1;

}  // namespace

int graph_prog_stat_command(const GraphProfile& profile, GraphProgStatScreenFn stat_screen,
                            const uint8_t*& cursor, uint8_t* token, CalcValue& result,
                            int32_t& out) {
    tok_next(cursor, token);
    if (tok_is_statement_end(token) == 0) return graph_prog_fail(result, CALC_ERR_SYNTAX);
    if (stat_screen == nullptr) return graph_prog_fail(result, CALC_ERR_SYSTEM);
    if (graph_grpmode_ensure() != 0) return graph_prog_fail(result, CALC_ERR_MEMORY);
    // A screen left before (a picture shown, a screen that ended) may have asked for another
    // display mode: the statistical graphs are drawn in the mode it asked for.
    key_apply_display_mode_request();
    uint8_t error[2] = {};
    if (stat_screen(profile, STAT_SCREEN_DRAW, error, out) == 0) {
        return graph_prog_fail(result, error[1] != 0 ? error[1] : int{CALC_ERR_SYSTEM});
    }
    if (graph_grpmode_write(GRPMODE_DRAWSTAT) != 0) return graph_prog_fail(result, CALC_ERR_MEMORY);
    graph_display_flush();
    return 1;
}

int graph_prog_stat_screen(const GraphProfile& profile, GraphProgStatScreenFn stat_screen,
                           int32_t first_key) {
    if (stat_screen == nullptr) return GRAPH_EXIT;
    uint8_t error[2] = {};
    int32_t result = first_key;
    if (stat_screen(profile, STAT_SCREEN_KEYS, error, result) == 0) {
        (void)err_raise(error[1] != 0 ? error[1] : int{CALC_ERR_SYSTEM});
        return GRAPH_EXIT;
    }
    return result;
}
