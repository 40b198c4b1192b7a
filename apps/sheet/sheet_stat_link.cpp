// The sheet editor's STAT/GRAPH link (see sheet_stat_link.h).
#include "apps/sheet/sheet_stat_link.h"

#include "apps/sheet/sheet_menus.h"
#include "apps/sheet/sheet_profile.h"
#include "base/system_state.h"
#include "engines/sgraph/sgraph_app_screen.h"
#include "engines/sgraph/sgraph_calc_graph.h"
#include "engines/sgraph/sgraph_pages.h"
#include "engines/sgraph/sgraph_records.h"
#include "engines/sgraph/sgraph_settings.h"
#include "engines/sgraph/sgraph_sheet.h"
#include "engines/sgraph/stat_calc.h"
#include "eval/sheet/sheet_eval.h"
#include "eval/sheet/sheet_range_link.h"
#include "eval/sheet/sheet_recalc.h"
#include "storage/sheet/sheet_items.h"
#include "storage/stat_temps.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"

namespace {

// Entry codes of the link.
constexpr int32_t kDrawPresent = 0;
constexpr int32_t kGraphFirst = 5;
constexpr int32_t kGraphLast = 7;
constexpr int32_t kGraphSelect = 8;
constexpr int32_t kGraphSettings = 9;
constexpr int32_t kCalcSettings = 13;
constexpr int kFirstShownSlot = 1;
constexpr int kLastShownSlot = 3;
constexpr int kFunctionsSlot = 4;

// The hidden lists of the graphs and of the calculations.
void hidden_lists_delete() {
    sgraph_sheet_graph_lists_delete();
    sgraph_stat_temps_delete();
}

struct Settings {
    StatGraphRecord graphs[SHEET_STAT_GRAPHS];
    StatGraphExt extensions[SHEET_STAT_GRAPHS];
    StatCalcCond calc;
};

// The settings items, written with their defaults first when they cannot be read.
bool settings_read(Settings& s) {
    bool ok = sheet_sg_cnd_read(s.extensions, s.graphs) == 0;
    if (!ok) {
        ok = sheet_sg_cnd_default() == 0 && sheet_sg_cnd_read(s.extensions, s.graphs) == 0;
    }
    if (ok && sheet_sc_cnd_read(s.calc) != 0) {
        ok = sheet_sc_cnd_default() == 0 && sheet_sc_cnd_read(s.calc) == 0;
    }
    return ok;
}

CellRange column_of(const CellRange& block, int offset) {
    const uint16_t c = static_cast<uint16_t>(block.first_column + offset);
    return CellRange{c, block.first_row, c, block.last_row};
}

constexpr int32_t kCalcFirst = 10;
constexpr int32_t kCalcLast = 25;

// The calculation kind of each calculation entry 10..25 (13, the settings screen, has none).
constexpr int16_t kCalcTypes[] = {20, 19, 21, 0, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 25, 26};

// Runs the calculation of the kind over the sheet's ranges (the engine's CALC, which stores the
// kind into "@SC_CND") and shows its result page: -21 back to the cells (also after an error,
// its box shown), -22 QUIT.
int32_t calculate(Settings& s, int16_t kind) {
    s.calc.calc_type = kind;
    if (sheet_sc_cnd_write(s.calc) != 0) {
        (void)err_raise(CALC_ERR_MEMORY);
        return SHEET_STAT_BACK;
    }
    // The page under an empty menu of its own, so that EXIT reaches it and the editor's menus
    // stay as they were.
    const FkeyMenusKept menus_kept(0, 0, FkeyKept::app_menus);
    static const FkeyMenu kEmpty{};
    fkey_register_menu(0, &kEmpty);
    fkey_open_level(0);
    const int32_t r = sgraph_stat_calc_run(kSheetAppProfile, kind, 1);
    fkey_close_level();
    return r == SGRAPH_PAGE_QUIT ? SHEET_STAT_QUIT : SHEET_STAT_BACK;
}

// Draws the graphs of the settings (compute 0: shows the image kept from the last time again)
// and runs the statistical-graph screen of the applications
// (its CALC, DefG and graph commands): -21 back to the cells, -22 QUIT, -23 the graph kept
// behind the cells. A drawn pie chart writes its percentages into its "% Sto Mem" range there.
int32_t draw_and_show(const Settings& s, int compute = 1) {
    StatGraphSet set{};
    const int copied = sgraph_sheet_ranges_to_lists(s.graphs, set.ext, set.graph, s.extensions, 1);
    if (copied != 0) {
        (void)err_raise(copied);
        return SHEET_STAT_BACK;
    }
    // The screen under an empty menu level of its own, so that EXIT reaches it and the
    // editor's menus stay as they were.
    const FkeyMenusKept menus_kept(0, 0, FkeyKept::app_menus);
    static const FkeyMenu kEmpty{};
    fkey_register_menu(0, &kEmpty);
    fkey_open_level(0);
    const int32_t result = sgraph_draw_all_checked(kSheetAppProfile, compute, set.ext, set.graph);
    fkey_close_level();
    if (result == SGRAPH_APP_QUIT) return SHEET_STAT_QUIT;
    if (result == SGRAPH_APP_GRAPH_TEXT) return SHEET_STAT_GRAPH_KEPT;
    return SHEET_STAT_BACK;
}

// A drawn pie chart that stores its percentages into a range.
bool pie_stores(const Settings& s) {
    for (int k = kFirstShownSlot; k <= kLastShownSlot; ++k) {
        if (s.graphs[k].draw == 1 && s.graphs[k].graph_type == SGRAPH_PIE &&
            !cell_range_unset(s.extensions[k].pie_percent_range)) {
            return true;
        }
    }
    return false;
}

}  // namespace

void sheet_stat_fill_from_block(const CellRange& block, StatGraphRecord* graphs,
                                StatGraphExt* extensions) {
    const int width = block.last_column - block.first_column;
    for (int k = kFirstShownSlot; k <= kLastShownSlot; ++k) {
        if (graphs[k].draw != 1) continue;
        StatGraphRecord& g = graphs[k];
        StatGraphExt& e = extensions[k];
        g.x_range = column_of(block, 0);
        e.category_range = column_of(block, 0);
        if (width >= 1) {
            g.y_range = column_of(block, 1);
            e.pie_data_range = column_of(block, 1);
            e.data1_range = column_of(block, 1);
        }
        if (width >= 2) {
            g.freq_range = column_of(block, 2);
            e.pie_percent_range = column_of(block, 2);
            e.data2_range = column_of(block, 2);
        }
        if (width >= 3) e.data3_range = column_of(block, 3);
    }
}

void sheet_stat_calc_fill(const CellRange& block, StatCalcCond& calc) {
    const int width = block.last_column - block.first_column;
    calc.var1_x = column_of(block, 0);
    calc.var2_x = column_of(block, 0);
    if (width >= 1) {
        calc.var1_freq = column_of(block, 1);
        calc.var2_y = column_of(block, 1);
    }
    if (width >= 2) calc.var2_freq = column_of(block, 2);
}

int32_t sheet_stat_graph_menu(int32_t command, const CellRange* block) {
    Settings s{};
    if (!settings_read(s)) {
        (void)err_raise(CALC_ERR_MEMORY);
        hidden_lists_delete();
        return SHEET_STAT_NOT_RUN;
    }
    int32_t result = SHEET_STAT_BACK;
    if (command == kDrawPresent) {
        result = draw_and_show(s);
        if (result != SHEET_STAT_GRAPH_KEPT) hidden_lists_delete();
    } else if (command >= kGraphFirst && command <= kGraphLast) {
        s.graphs[0].draw = 0;
        s.graphs[kFunctionsSlot].draw = 0;
        for (int k = kFirstShownSlot; k <= kLastShownSlot; ++k) s.graphs[k].draw = 0;
        s.graphs[command - kGraphFirst + kFirstShownSlot].draw = 1;
        if (block != nullptr) sheet_stat_fill_from_block(*block, s.graphs, s.extensions);
        if (sheet_sg_cnd_write_all(s.graphs, s.extensions) != 0) {
            (void)err_raise(CALC_ERR_MEMORY);
            return SHEET_STAT_BACK;
        }
        sgraph_temp_clear_all();
        result = draw_and_show(s);
        if (result == SHEET_STAT_BACK) result = SHEET_STAT_CHANGED;
        if (result != SHEET_STAT_GRAPH_KEPT) hidden_lists_delete();
    } else if (command == kGraphSelect || command == kGraphSettings) {
        s.graphs[0].draw = 0;
        s.graphs[kFunctionsSlot].draw = 0;
        if (block != nullptr) sheet_stat_fill_from_block(*block, s.graphs, s.extensions);
        if (sheet_sg_cnd_write_all(s.graphs, s.extensions) != 0) {
            (void)err_raise(CALC_ERR_MEMORY);
            return SHEET_STAT_BACK;
        }
        const int r = command == kGraphSelect
                          ? sgraph_settings_menu(nullptr, s.graphs)
                          : sgraph_settings_screen(nullptr, s.extensions, nullptr, s.graphs);
        if (r == SGRAPH_SETTINGS_DRAW) {
            result = draw_and_show(s);
        } else if (r == SGRAPH_SETTINGS_QUIT) {
            result = SHEET_STAT_QUIT;
        } else if (r == SGRAPH_SETTINGS_DONE) {
            result = SHEET_STAT_CHANGED;
        }
        if (result != SHEET_STAT_GRAPH_KEPT) hidden_lists_delete();
    } else if (command >= kCalcFirst && command <= kCalcLast && command != kCalcSettings) {
        if (block != nullptr) sheet_stat_calc_fill(*block, s.calc);
        result = calculate(s, kCalcTypes[command - kCalcFirst]);
        hidden_lists_delete();
    } else if (command == kCalcSettings) {
        if (block != nullptr) sheet_stat_calc_fill(*block, s.calc);
        if (sheet_sc_cnd_write(s.calc) != 0) {
            (void)err_raise(CALC_ERR_MEMORY);
            return SHEET_STAT_BACK;
        }
        const int r = sgraph_calc_settings_screen(&s.calc, nullptr);
        if (r == SGRAPH_SETTINGS_QUIT) result = SHEET_STAT_QUIT;
        if (r == SGRAPH_SETTINGS_DONE) result = SHEET_STAT_CHANGED;
        hidden_lists_delete();
    }
    if (pie_stores(s) && system_state.sheet_auto_calc == 0) {
        if (const int32_t code = sheet_recalc_forced()) return code;
    }
    return result;
}

namespace {

// The graph kept behind the cells shown again as it was left, its lists made once more for
// the screen's commands.
int32_t show_kept_graph() {
    Settings s{};
    if (!settings_read(s)) {
        (void)err_raise(CALC_ERR_MEMORY);
        hidden_lists_delete();
        return SHEET_STAT_NOT_RUN;
    }
    const int32_t result = draw_and_show(s, 0);
    if (result != SHEET_STAT_GRAPH_KEPT) hidden_lists_delete();
    return result;
}

}  // namespace

int32_t sheet_stat_command(int32_t command, const CellRange* block, int* graph_shown, int header) {
    int32_t entry = kDrawPresent;
    if (command != kDrawPresent && sheet_stat_command_code(command, &entry) == 0) return 0;
    const int32_t result = command == kDrawPresent && *graph_shown != 0
                               ? show_kept_graph()
                               : sheet_stat_graph_menu(entry, block);
    *graph_shown = result == SHEET_STAT_GRAPH_KEPT ? 1 : 0;
    if (result > 0) {
        (void)err_raise(result);
        return result;
    }
    if (result != SHEET_STAT_CHANGED) return result;
    int32_t code = 0;
    if (header != 0 && sheet_current.conds_in_use != 0) {
        sheet_eval_reset();
        code = sheet_recalc_condfmt();
    }
    if (code == 0 && header == 0 && sheet_current.conds_in_use != 0) code = sheet_cond_save();
    if (code == 0 && sheet_current.attrs_in_use != 0) code = sheet_attr_save();
    if (code != 0) (void)err_raise(code);
    return result;
}
