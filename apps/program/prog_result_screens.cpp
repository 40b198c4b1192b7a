// The screens of a program's results that are not text (see prog_result_screens.h).
#include "apps/program/prog_result_screens.h"

#include "apps/program/prog_run.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "engines/graph/prog/graph_prog.h"
#include "engines/linedoc/ansview/ansview.h"
#include "engines/sgraph/sgraph_screen.h"
#include "engines/sgraph/stat_calc_command.h"
#include "storage/matrix_items.h"
#include "storage/stat_results.h"
#include "sysui/key_wait.h"
#include "value/value.h"

namespace {

// The item a matrix result names by its second byte (0 Ans, 1..26, X as its letter).
int32_t matrix_code(const CalcValue& value) {
    const int32_t code = value.bytes[1];
    if (code == ITEM_MATRIX_LETTER_X) return 'X' - 'A' + 1;
    return code <= 26 ? code : 0;
}

// The viewers answer 77 when there is nothing to show; the run then stops with No Data.
int shown(int result, int32_t key) {
    return result == ANSVIEW_SHOWN ? key : -result;
}

int show_matrix(int32_t output_kind, const CalcValue& value) {
    int32_t key = KEY_CTRL_EXIT;
    const int32_t mode = output_kind == OUTPUT_VECTOR ? 2 : 1;
    const int result = mated_show_matrix(mode, matrix_code(value), &key);
    return shown(result, key);
}

int show_list() {
    disp_fill_content(COLOR_WHITE);
    int32_t key = KEY_CTRL_EXIT;
    const int result = mated_show_list_ans(&key);
    return shown(result, key);
}

// The graph screen of what the program drew; its keys until the user leaves it.
int show_graph(int goes_on) {
    int32_t key = 0;
    const int code = sgraph_prog_draw_command(prog_graph_profile(), key, goes_on);
    return code != 0 ? -code : key;
}

// The function table that DispF-Tbl computed, with its keys.
int show_function_table() {
    int32_t key = 0;
    const int code = graph_prog_table_display(prog_graph_profile(), key);
    return code != 0 ? -code : key;
}

// The recursion table that DispR-Tbl computed, with its keys.
int show_recursion_table() {
    int32_t key = 0;
    const int code = recur_prog_table_display(prog_graph_profile(), key);
    return code != 0 ? -code : key;
}

// The result page of the last statistics calculation; its calculation comes from the kept
// results, and without any the run stops with Memory ERROR (the conditions cannot be read).
// The page uses the kept results up: they are deleted once it is left.
int show_stat_results() {
    int32_t kind = 0;
    uint8_t first = 0;
    uint8_t second = 0;
    (void)item_stat_results_kind(kind, first, second);
    if (kind < 0) return -CALC_ERR_MEMORY;  // no calculation is kept
    int32_t key = KEY_CTRL_EXIT;
    const int code = sgraph_prog_calc_command(prog_graph_profile(), kind, -1, 1, -1, -1, key);
    item_stat_temp_delete();
    return code != 0 ? -code : key;
}

}  // namespace

bool prog_result_screen_on(int32_t output_kind) {
    const int left_out = prog_run_state.result_screens_left_out;
    switch (output_kind) {
        case OUTPUT_MATRIX:
        case OUTPUT_VECTOR:
        case OUTPUT_LIST:
            return (left_out & (PROG_RUN_NO_RESULT_SCREENS | PROG_RUN_NO_ITEM_SCREENS)) == 0;
        case OUTPUT_GRAPH:
        case OUTPUT_FUNC_TABLE:
        case OUTPUT_RECUR_TABLE:
        case OUTPUT_STAT_RESULT:
            return (left_out & PROG_RUN_NO_RESULT_SCREENS) == 0;
        default:
            return false;
    }
}

int prog_result_screen_show(int32_t output_kind, const CalcValue& value, int goes_on) {
    switch (output_kind) {
        case OUTPUT_MATRIX:
        case OUTPUT_VECTOR:
            return show_matrix(output_kind, value);
        case OUTPUT_LIST:
            return show_list();
        case OUTPUT_GRAPH:
            return show_graph(goes_on);
        case OUTPUT_FUNC_TABLE:
            return show_function_table();
        case OUTPUT_RECUR_TABLE:
            return show_recursion_table();
        case OUTPUT_STAT_RESULT:
            return show_stat_results();
        default:
            return KEY_CTRL_EXIT;  // no screen: taken as seen
    }
}
