// The statistics list editor: the table of lists with its cursor, the cell input and the
// function-key menus of the list operations, the settings keys and the menus that lead to the
// statistical graphs, the calculations, the tests, the intervals and the distributions. The STAT
// application runs it with those screens (StatListEditorScreens); the notebook and the Financial
// application's Cash Flow screen open it hosted, as a sub-screen of lists alone
// (stat_list_editor_hosted). The table, the cursor and the cell input are stat_editor.h; the
// whole-list operations stat_list_ops.h; the CSV commands stat_csv.h. Calculator thread only.
#pragma once

#include <cstdint>

// Editor modes.
constexpr int32_t STAT_MODE_PLAIN = 0;
constexpr int32_t STAT_MODE_GRAPHS_FIRST = 1;  // the selected graphs are drawn before the table
constexpr int32_t STAT_MODE_PAGE2 = 2;         // the bar starts on page 2, without a page key
constexpr int32_t STAT_MODE_HOSTED = 10;       // another application's sub-screen

// Commands of the editor's GRAPH and CALC menus.
enum StatGraphCalcCommand : int32_t {
    STAT_CMD_GRAPHS_AGAIN = 0,  // the graph/text switch: the graphs shown again
    STAT_CMD_GRAPH1 = 5,
    STAT_CMD_GRAPH2 = 6,
    STAT_CMD_GRAPH3 = 7,
    STAT_CMD_GRAPH_SELECT = 8,
    STAT_CMD_GRAPH_SET = 9,
    STAT_CMD_ONE_VARIABLE = 10,
    STAT_CMD_TWO_VARIABLE = 12,
    STAT_CMD_CALC_SET = 13,
    STAT_CMD_LINEAR = 14,  // 14..25: the regressions (stat_calc_type_of)
    STAT_CMD_LAST_CALC = 25,
};

// What the editor does after a graph or calculation command.
enum StatScreenResult : int32_t {
    STAT_RESULT_BACK = -21,            // back to the table
    STAT_RESULT_QUIT = -22,            // QUIT: menus and cursor reset
    STAT_RESULT_GRAPH_SHOWN = -23,     // the graph/text switch may show the graphs again
    STAT_RESULT_WINDOW_CHANGED = -27,  // the view window changed: back to the first menu
};

// The screens the STAT application opens from the editor's menus.
struct StatListEditorScreens {
    // A GRAPH or CALC command (draw: SELECT draws at once): a StatScreenResult.
    int32_t (*graph_calc)(int32_t command, int draw) = nullptr;
    // The test, interval or distribution screen of a menu character: true when it was left with
    // QUIT.
    bool (*test_screen)(int32_t menu_char) = nullptr;
};

// The list editor in a mode. Mode 10 (hosted): EXIT answers -2 and QUIT -1; the other modes
// never return. The screens are the STAT application's; without them (hosted) the menus that
// lead to them cannot be reached, and a command for one does nothing.
int stat_list_editor_run(int32_t mode, const StatListEditorScreens& screens);
// The editor in mode 10, as the notebook and the Financial application's Cash Flow screen open
// it.
int32_t stat_list_editor_hosted();
