// The list editor's GRAPH and CALC commands (see stat_graph_calc.h).
#include "apps/stat/stat_graph_calc.h"

#include "apps/stat/sgraph/sgraph_app_screen.h"
#include "apps/stat/sgraph/sgraph_calc_graph.h"
#include "apps/stat/sgraph/sgraph_pages.h"
#include "apps/stat/sgraph/sgraph_records.h"
#include "apps/stat/sgraph/sgraph_settings.h"
#include "apps/stat/sgraph/stat_calc.h"
#include "apps/stat/sgraph/stat_temps.h"
#include "number/number_forms.h"
#include "storage/stat_conditions.h"
#include "storage/stat_results.h"
#include "sysui/base/system_state.h"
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
    return sgraph_draw_all_checked(compute ? 1 : 0, set.ext, set.graph);
}

bool uses_frequency(int type) {
    return type != SGRAPH_SIN && type != SGRAPH_LOGISTIC;
}

// A calculation would write its residuals over one of its own data lists.
bool residual_list_in_use(const StatCalcRecord& record, int type) {
    const int residual = system_state.resid_list;
    if (residual == 0 || !sgraph_is_regression(type)) return false;
    return record.x2 == residual || record.y2 == residual ||
           (uses_frequency(type) && record.f2 == residual);
}

// Runs the calculation of the type on the lists of "C_CND" and shows its result page.
int32_t calculate(int type) {
    StatCalcRecord record{};
    if (sgraph_calc_record_load(record) != 0) {
        (void)err_raise(CALC_ERR_MEMORY);
        return STAT_RESULT_BACK;
    }
    record.type = static_cast<int16_t>(type);
    if (item_calc_cond_write(reinterpret_cast<const uint8_t*>(&record)) != ITEM_STAT_COND_OK) {
        (void)err_raise(CALC_ERR_MEMORY);
        return STAT_RESULT_BACK;
    }
    if (residual_list_in_use(record, type)) {
        (void)err_raise(CALC_ERR_DATA_IN_USE);
        return STAT_RESULT_BACK;
    }
    sgraph_result_temps_delete();
    int code = 0;
    if (type == STAT_CALC_ONE_VARIABLE) {
        // The modes of STATV1 belong to a one-variable calculation and go with it.
        item_stat_temp_delete();
        code = sgraph_onevar_calc(record);
    } else if (type == STAT_CALC_TWO_VARIABLE) {
        item_statv0_delete();
        code = sgraph_twovar_calc(record);
    } else {
        // A regression leaves the modes of the last one-variable calculation for Mod(.
        code = sgraph_calc_run(record);
    }
    if (code != 0) {
        (void)err_raise(code);
        return STAT_RESULT_BACK;
    }
    int32_t key = 0;
    const OwnMenuLevel level;
    if (sgraph_is_regression(type)) {
        // The regression page offers COPY of its formula into a graph function.
        const int32_t r = sgraph_regression_result_screen(0, type);
        return r == SGRAPH_PAGE_QUIT ? STAT_RESULT_QUIT : STAT_RESULT_BACK;
    }
    if (sgraph_prog_calc_show(key) != 0) return STAT_RESULT_BACK;
    return key == STAT_KEY_QUIT ? STAT_RESULT_QUIT : STAT_RESULT_BACK;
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
