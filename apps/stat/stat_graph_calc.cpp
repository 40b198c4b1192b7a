// The list editor's GRAPH and CALC commands (see stat_graph_calc.h).
#include "apps/stat/stat_graph_calc.h"

#include "apps/stat/stat_profile.h"
#include "base/system_state.h"
#include "engines/sgraph/sgraph_app_screen.h"
#include "engines/sgraph/sgraph_calc_graph.h"
#include "engines/sgraph/sgraph_pages.h"
#include "engines/sgraph/sgraph_records.h"
#include "engines/sgraph/sgraph_settings.h"
#include "engines/sgraph/stat_calc.h"
#include "number/number_forms.h"
#include "storage/stat_conditions.h"
#include "storage/stat_results.h"
#include "storage/stat_temps.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"

namespace {

constexpr int kRegressionSlot = 0;
constexpr int kFunctionsSlot = 4;
// The editor's menu id left empty for the screens that take the F-keys for themselves.
constexpr int32_t kEmptyMenu = 30;

struct CalcCommand {
    int32_t command;
    int type;
};
constexpr CalcCommand stat_calc_type_commands[] = {
    {10, 20}, {11, 19}, {12, 21}, {14, 9},  {15, 10}, {16, 11}, {17, 12}, {18, 13},
    {19, 14}, {20, 15}, {21, 16}, {22, 17}, {23, 18}, {24, 25}, {25, 26},
};

uint8_t* bytes(StatGraphSet& set) {
    return reinterpret_cast<uint8_t*>(set.graph);
}
uint8_t* ext_bytes(StatGraphSet& set) {
    return reinterpret_cast<uint8_t*>(set.ext);
}

// The graph screen and the result pages take EXIT for themselves: a level of their own keeps the
// key wait from spending it on closing one of the editor's submenus.
class OwnMenuLevel {
  public:
    OwnMenuLevel() {
        fkey_register_menu(kEmptyMenu, nullptr);
        fkey_open_level(kEmptyMenu);
    }
    ~OwnMenuLevel() { fkey_close_level(); }
    OwnMenuLevel(const OwnMenuLevel&) = delete;
    OwnMenuLevel& operator=(const OwnMenuLevel&) = delete;
};

// Draws the graphs that are on (or, compute false, shows the kept image again) and runs the
// engine's graph screen over them; its results are the editor's.
int32_t draw_and_show(StatGraphSet& set, bool compute = true) {
    const OwnMenuLevel level;
    return sgraph_draw_all_checked(kStatAppProfile, compute ? 1 : 0, set.ext, set.graph);
}

// Runs the calculation of the type on the lists of "C_CND" and shows its result page.
int32_t calculate(int type) {
    const OwnMenuLevel level;
    const int32_t r = sgraph_stat_calc_run(kStatAppProfile, type, 0);
    return r == SGRAPH_PAGE_QUIT ? STAT_RESULT_QUIT : STAT_RESULT_BACK;
}

}  // namespace

int stat_calc_type_of(int32_t command) {
    for (const CalcCommand& row : stat_calc_type_commands) {
        if (row.command == command) return row.type;
    }
    return 0;
}

int32_t stat_graph_calc_command(int32_t command, int draw) {
    StatGraphSet set{};
    if (item_statgraph_condex_read(bytes(set), ext_bytes(set)) != ITEM_STAT_COND_OK) {
        if (item_statgraph_cond_default() != ITEM_STAT_COND_OK ||
            item_statgraph_condex_read(bytes(set), ext_bytes(set)) != ITEM_STAT_COND_OK) {
            (void)err_raise(CALC_ERR_MEMORY);
            return STAT_RESULT_BACK;
        }
    }
    StatCalcRecord calc{};
    if (sgraph_calc_record_load(calc) != 0) {
        (void)err_raise(CALC_ERR_MEMORY);
        return STAT_RESULT_BACK;
    }
    if (command == STAT_CMD_GRAPHS_AGAIN) return draw_and_show(set, false);
    set.graph[kRegressionSlot].draw = 0;
    set.graph[kFunctionsSlot].draw = 0;
    (void)item_statgraph_cond_write_both(bytes(set), ext_bytes(set));
    switch (command) {
        case STAT_CMD_GRAPH1:
        case STAT_CMD_GRAPH2:
        case STAT_CMD_GRAPH3: {
            for (int slot = 1; slot <= 3; ++slot) {
                set.graph[slot].draw = slot == command - STAT_CMD_GRAPH1 + 1 ? 1 : 0;
            }
            if (item_statgraph_cond_write(bytes(set), nullptr) != ITEM_STAT_COND_OK) {
                (void)err_raise(CALC_ERR_MEMORY);
                return STAT_RESULT_BACK;
            }
            return draw_and_show(set);
        }
        case STAT_CMD_GRAPH_SELECT: {
            if (draw != 0) return draw_and_show(set);
            const int r = sgraph_settings_menu(set.graph);
            if (r == SGRAPH_SETTINGS_DRAW) return draw_and_show(set);
            return r == SGRAPH_SETTINGS_QUIT ? STAT_RESULT_QUIT : STAT_RESULT_BACK;
        }
        case STAT_CMD_GRAPH_SET: {
            const int r = sgraph_settings_screen(set.ext, set.graph);
            return r == SGRAPH_SETTINGS_QUIT ? STAT_RESULT_QUIT : STAT_RESULT_BACK;
        }
        case STAT_CMD_CALC_SET: {
            const int r = sgraph_calc_settings_screen(&calc);
            return r == SGRAPH_SETTINGS_QUIT ? STAT_RESULT_QUIT : STAT_RESULT_BACK;
        }
        default:
            break;
    }
    const int type = stat_calc_type_of(command);
    if (type == 0) return STAT_RESULT_BACK;
    return calculate(type);
}
