// The program interpreter's result screens from the answer viewers (see
// program_result_screens.h).
#include "appmgr/program_result_screens.h"

#include "apps/program/prog_disp.h"
#include "apps/program/prog_run.h"
#include "base/display.h"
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

int show_matrix(int32_t output_kind, const CalcValue& value, ProgTextScreen& /*screen*/) {
    int32_t key = KEY_CTRL_EXIT;
    const int32_t mode = output_kind == OUTPUT_VECTOR ? 2 : 1;
    const int result = mated_show_matrix(mode, matrix_code(value), &key);
    return shown(result, key);
}

int show_list(int32_t /*output_kind*/, const CalcValue& /*value*/, ProgTextScreen& /*screen*/) {
    disp_fill_content(COLOR_WHITE);
    int32_t key = KEY_CTRL_EXIT;
    const int result = mated_show_list_ans(&key);
    return shown(result, key);
}

// The graph screen of what the program drew; its keys until the user leaves it.
int show_graph(int32_t /*output_kind*/, const CalcValue& /*value*/, ProgTextScreen& /*screen*/) {
    int32_t key = 0;
    const int code =
        sgraph_prog_draw_command(prog_graph_profile(), key, prog_result_screen_goes_on);
    return code != 0 ? -code : key;
}

// The function table that DispF-Tbl computed, with its keys.
int show_function_table(int32_t /*output_kind*/, const CalcValue& /*value*/,
                        ProgTextScreen& /*screen*/) {
    int32_t key = 0;
    const int code = graph_prog_table_display(prog_graph_profile(), key);
    return code != 0 ? -code : key;
}

// The recursion table that DispR-Tbl computed, with its keys.
int show_recursion_table(int32_t /*output_kind*/, const CalcValue& /*value*/,
                         ProgTextScreen& /*screen*/) {
    int32_t key = 0;
    const int code = recur_prog_table_display(prog_graph_profile(), key);
    return code != 0 ? -code : key;
}

// The result page of the last statistics calculation; its calculation comes from the kept
// results, and without any the run stops with Memory ERROR (the conditions cannot be read).
// The page uses the kept results up: they are deleted once it is left.
int show_stat_results(int32_t /*output_kind*/, const CalcValue& /*value*/,
                      ProgTextScreen& /*screen*/) {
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

void program_result_screens_install() {
    prog_set_result_screen_hook(OUTPUT_FUNC_TABLE, show_function_table);
    prog_set_result_screen_hook(OUTPUT_RECUR_TABLE, show_recursion_table);
    prog_set_result_screen_hook(OUTPUT_GRAPH, show_graph);
    prog_set_result_screen_hook(OUTPUT_MATRIX, show_matrix);
    prog_set_result_screen_hook(OUTPUT_VECTOR, show_matrix);
    prog_set_result_screen_hook(OUTPUT_LIST, show_list);
    prog_set_result_screen_hook(OUTPUT_STAT_RESULT, show_stat_results);
}
