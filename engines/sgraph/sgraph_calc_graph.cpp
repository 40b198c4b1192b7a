// Calculations started from the statistical-graph screen (see sgraph_calc_graph.h).
#include "engines/sgraph/sgraph_calc_graph.h"

#include "base/busy.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "base/key_queue.h"
#include "base/running_app.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_display.h"
#include "engines/graph/screen/graph_screen.h"
#include "engines/sgraph/sgraph_copy.h"
#include "engines/sgraph/sgraph_curve.h"
#include "engines/sgraph/sgraph_data.h"
#include "engines/sgraph/sgraph_draw.h"
#include "engines/sgraph/sgraph_pages.h"
#include "engines/sgraph/sgraph_sheet.h"
#include "engines/sgraph/stat_calc.h"
#include "eval/stest_commands.h"
#include "storage/graph/pictplot_items.h"
#include "storage/sheet/sheet_stat_items.h"
#include "storage/stat_conditions.h"
#include "storage/stat_results.h"
#include "storage/stat_temps.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/menu_families.h"
#include "sysui/setup_screen.h"
#include "sysui/vwin_screen.h"

namespace {

// Slot 0 belongs to the regression calculated from the graph screen. The graphs the user has set
// up are searched from slot 1 on, so a result can be put here, drawn and switched off without
// touching the settings of the graph it came from.
constexpr int REGRESSION_SLOT = 0;
constexpr KeyMask PAGE_KEY_MASK = 199;
constexpr int32_t PAGE_SHIFT_FAMILY = 6;
// The list editor's regression page.
constexpr KeyMask EDITOR_PAGE_KEY_MASK = 135;
constexpr int32_t EDITOR_PAGE_SHIFT_FAMILY = 2;
// The page's menu: F5 COPY (regressions), F6 DRAW.
constexpr int16_t LBL_COPY = 52;
constexpr int16_t LBL_DRAW = 19;
// The page's own key codes, carried in the third field of a menu item. page_run() gets them from
// key_wait() and tells them apart in the same switch as the KEY_CTRL_ codes, so they must differ
// from those.
constexpr int32_t CODE_COPY = 1;
constexpr int32_t CODE_DRAW = 2;
// Text lines shown of a page beside its title.
constexpr int PAGE_LINES = 6;
// The low nibble of the graph-colour style byte: the regression is blue, black in the data
// logger's folders.
constexpr uint8_t REGRESSION_COLOUR = COLOR_BLUE;

// The sine and logistic regressions take no frequency list. The residual checks and the slot 0
// record both ask here, so a list left over in the frequency field neither blocks such a
// calculation nor reaches it.
bool uses_frequency(int type) {
    return type != SGRAPH_SIN && type != SGRAPH_LOGISTIC;
}

// "Resid List" names one of the data lists of a graph that is on: the regression would write
// its residuals over its own data.
bool residual_clash(const StatGraphListRecord* graph, int type) {
    // A residual list of 0 means that none is set, and then nothing can clash. Without this test,
    // a graph whose list field is 0 would match it.
    const int residual = system_state.resid_list;
    if (residual == 0 || !sgraph_is_regression(type)) return false;
    // Every graph that is switched on counts, not just the one being calculated. Slot 0 is left
    // out because it holds only a copy of another slot's lists.
    for (int s = 1; s < SGRAPH_DRAWN_SLOTS; ++s) {
        const StatGraphListRecord& g = graph[s];
        if (g.draw != 1) continue;
        if (g.x_list == residual || g.y_list == residual) return true;
        if (uses_frequency(type) && g.frequency_list == residual) return true;
    }
    return false;
}

// Puts the regression graph of the chosen slot into slot 0 and draws its curve.
int32_t draw_regression(GraphContext& ctx, int slot, int calc_type, StatGraphListRecord* graph,
                        StatGraphListExt* ext) {
    // The screen still shows the result page or an older picture, so the graph is brought back
    // first. One- and two-variable results have no curve and are finished after this.
    graph_redraw(ctx);
    graph_display_flush();
    if (calc_type == STAT_CALC_ONE_VARIABLE || calc_type == STAT_CALC_TWO_VARIABLE) {
        return SGRAPH_CALC_DRAW;
    }
    // From here the chosen slot's lists are copied into slot 0 under the regression's type. The
    // caption and the curve below both work from this record, so it must be complete before either
    // is drawn.
    StatGraphListRecord& r = graph[REGRESSION_SLOT];
    r.draw = 1;
    r.type = static_cast<uint16_t>(calc_type);
    r.x_list = graph[slot].x_list;
    r.y_list = graph[slot].y_list;
    r.frequency_list = graph[slot].frequency_list;
    uint8_t* style = ext[REGRESSION_SLOT].style;
    // Only the high nibble of the link byte is taken over and the low nibble becomes 0: 0x23 in
    // the chosen slot gives 0x20 here.
    style[SGRAPH_STYLE_LINK] = static_cast<uint8_t>(ext[slot].style[SGRAPH_STYLE_LINK] & 0xF0);
    const bool logger = graph_profile(ctx).data_logger;
    // The opposite half is replaced in the colour byte: slot 0 keeps its own high nibble, and the
    // low nibble gets the regression colour.
    style[SGRAPH_STYLE_COLOUR] = static_cast<uint8_t>(
        (style[SGRAPH_STYLE_COLOUR] & 0xF0) | (logger ? uint8_t{COLOR_BLACK} : REGRESSION_COLOUR));
    // The records are stored before anything of the curve is drawn. When that fails, the temporary
    // lists are cleared and the error is raised here, so a caller getting SGRAPH_CALC_FAILED has
    // nothing left to report.
    if (sgraph_records_store_both(graph, ext) != 0) {
        sgraph_temp_clear_all();
        err_raise(CALC_ERR_MEMORY);
        return SGRAPH_CALC_FAILED;
    }
    // Black stands in case sgraph_caption_colour() leaves the colour unset; its result is not
    // looked at.
    uint8_t colour = COLOR_BLACK;
    sgraph_caption_colour(ext[REGRESSION_SLOT], r, REGRESSION_SLOT, colour);
    sgraph_caption_draw(graph, graph, REGRESSION_SLOT, colour, graph_profile(ctx));
    busy_show_first_frame();
    (void)busy_arm_break();
    if (const int code = sgraph_curve_draw(ctx, REGRESSION_SLOT, r, ext[REGRESSION_SLOT])) {
        sgraph_temp_clear_all();
        err_raise(code);
        return SGRAPH_CALC_FAILED;
    }
    // The curve was drawn into the graph's plane, so a second redraw is needed to bring it to the
    // screen.
    graph_redraw(ctx);
    graph_display_flush();
    return SGRAPH_CALC_DRAW;
}

// What the keys of a result page answer (0: the key does nothing there).
struct PageKeys {
    int32_t draw;
    int32_t exe;
    int32_t exit;
    int32_t ac;
    // Answered for the QUIT key and also when QUIT was pressed inside the COPY dialogue.
    int32_t quit;
    int32_t changed;  // V-Window or SETUP changed
    // Answered for KEY_CTRL_GRAPH_TABLE; pages opened without a graph behind them leave it 0.
    int32_t graph_text;
};

// The page of the kept results of calc_type under the menu until a key of keys ends it; COPY
// stores the regression's formula into a graph function (QUIT there ends the page as QUIT). UP
// and DOWN scroll.
int32_t page_run(const GraphProfile& profile, int calc_type, const FkeyMenu& page_menu,
                 KeyMask mask, int32_t shift_family, const PageKeys& keys) {
    // Both objects live until the function returns, that is, past fkey_close_level(). They need
    // names, since an unnamed temporary would be destroyed at the end of its own statement.
    const FkeyMenusKept menus_kept(0, 0);
    const FkeyScreenKeep screen_keep;
    key_mask = mask;
    fkey_set_shift_menus(shift_family);
    // The menu is registered by address, so it is copied into static storage instead of pointing
    // at the caller's local one. There is a single copy: a second page opened from within this one
    // would overwrite it.
    static FkeyMenu menu{};
    menu = page_menu;
    fkey_register_menu(0, &menu);
    fkey_open_level(0);
    int first = 1;
    int32_t result = keys.exit;
    // Each pass repaints the whole page, so scrolling, a cancelled dialogue or an ignored key
    // needs no repair of the screen. The loop ends only when a key has produced an answer other
    // than 0.
    for (bool done = false; !done;) {
        disp_fill_content(COLOR_WHITE);
        // The title call also gives the number of result lines, which sets the limit for scrolling
        // down.
        const int lines = sgraph_result_page_title(calc_type);
        sgraph_result_page_draw(calc_type, first);
        fkey_draw_bar();
        KeyCode code = 0;
        // On an answer of 1 the code is not used as a key; the page is just painted again.
        if (key_wait(&code) == 1) continue;
        int32_t ending = 0;
        switch (static_cast<int32_t>(code)) {
            case CODE_COPY:
                // The type is tested again here although only regressions get the COPY item. A
                // copy that ends in anything but -1 returns to the page.
                if (sgraph_is_regression(calc_type) &&
                    sgraph_regression_copy(profile, calc_type) == -1) {
                    ending = keys.quit;
                }
                break;
            case CODE_DRAW:
                ending = keys.draw;
                break;
            case KEY_CTRL_EXE:
                ending = keys.exe;
                break;
            case KEY_CTRL_EXIT:
                ending = keys.exit;
                break;
            case KEY_CTRL_AC:
                ending = keys.ac;
                break;
            case KEY_CTRL_QUIT:
                ending = keys.quit;
                break;
            case KEY_CTRL_UP:
                if (first > 1) --first;
                break;
            case KEY_CTRL_DOWN:
                if (first < lines - (PAGE_LINES - 1)) ++first;
                break;
            case KEY_CTRL_VWINDOW:
                // An application with its own screen runs its own V-Window and SETUP.
                if (profile.own_screen) {
                    // The key code itself is the answer here, not one of the values in keys, so
                    // callers must pass on answers they don't know.
                    ending = KEY_CTRL_VWINDOW;
                } else if (vwin_screen(VWIN_SCREEN_NORMAL) == 0) {
                    ending = keys.changed;
                }
                break;
            case KEY_CTRL_SETUP: {
                if (profile.own_screen) {
                    ending = KEY_CTRL_SETUP;
                    break;
                }
                // SETUP reports a change through this variable, and only a change ends the page.
                // Leaving SETUP without one shows the same results again.
                int changed = 0;
                (void)setup_app_screen(running_app_folder, &changed);
                if (changed != 0) ending = keys.changed;
                break;
            }
            case KEY_CTRL_GRAPH_TABLE:
                ending = keys.graph_text;
                break;
            default:
                break;
        }
        if (ending != 0) {
            result = ending;
            done = true;
        }
    }
    // The loop has no other way out, so this closes the level opened above on every path. A return
    // added inside the loop would skip it.
    fkey_close_level();
    return result;
}

}  // namespace

// Stores the screen's graph records where the running application keeps them: a point plot or a
// sheet has its own record read, patched in slot 0 and written back, otherwise the whole array
// goes to the statistics item. In that last case graph must point to the full array of slots, not
// to a single record. 0 or CALC_ERR_MEMORY.
int sgraph_records_store_app(GraphStatRecords kept, const StatGraphListRecord* graph) {
    if (kept == GraphStatRecords::PointPlot) {
        // Zurevoz Azod keeps its own records over its point lists: only slot
        // 0's switch and type follow the screen's.
        StatGraphRecord records[PICTPLOT_STAT_GRAPHS] = {};
        if (pictplot_sg_cnd_read(records, nullptr) != 0) return CALC_ERR_MEMORY;
        records[REGRESSION_SLOT].draw = graph[REGRESSION_SLOT].draw;
        records[REGRESSION_SLOT].graph_type = graph[REGRESSION_SLOT].type;
        return pictplot_sg_cnd_write(records, nullptr) == 0 ? 0 : int{CALC_ERR_MEMORY};
    }
    if (kept == GraphStatRecords::Sheet) {
        // The sheet keeps its own records over cell ranges: only slot 0's switch and type
        // follow the screen's.
        StatGraphRecord records[SHEET_STAT_GRAPHS] = {};
        // The extensions come first when reading the sheet's records but last when writing them,
        // so the null pointer changes its place between the two calls.
        if (sheet_sg_cnd_read(nullptr, records) != 0) return CALC_ERR_MEMORY;
        records[REGRESSION_SLOT].draw = graph[REGRESSION_SLOT].draw;
        records[REGRESSION_SLOT].graph_type = graph[REGRESSION_SLOT].type;
        return sheet_sg_cnd_write(records, nullptr) == 0 ? 0 : int{CALC_ERR_MEMORY};
    }
    return item_statgraph_cond_write(reinterpret_cast<const uint8_t*>(graph), nullptr) ==
                   ITEM_STAT_COND_OK
               ? 0
               : int{CALC_ERR_MEMORY};
}

// Saves the settings of a calculation about to start, in the form the application keeps. Only the
// sheet branch uses slot, data_set, kind and bar; the statistics branch stores the record as it
// is, so its type and lists must be filled in before. 0 or CALC_ERR_MEMORY.
int sgraph_calc_cond_from_graph(GraphStatRecords kept, const StatCalcRecord& record, int slot,
                                int data_set, int kind, int bar) {
    if (kept == GraphStatRecords::PointPlot) {
        // Zurevoz Azod's calculation settings name its point lists, which
        // the graph's temporary lists were copied from: they are written back as they are.
        StatGraphRecord records[PICTPLOT_STAT_GRAPHS] = {};
        StatCalcCond cond{};
        if (pictplot_sg_cnd_read(records, nullptr) != 0 || pictplot_sc_cnd_read(cond) != 0) {
            return CALC_ERR_MEMORY;
        }
        return pictplot_sc_cnd_write(cond) == 0 ? 0 : int{CALC_ERR_MEMORY};
    }
    if (kept != GraphStatRecords::Sheet) {
        return item_calc_cond_write(reinterpret_cast<const uint8_t*>(&record)) == ITEM_STAT_COND_OK
                   ? 0
                   : int{CALC_ERR_MEMORY};
    }
    // The sheet's calculation settings take the chosen graph's cell ranges.
    StatGraphRecord records[SHEET_STAT_GRAPHS] = {};
    StatGraphExt extensions[SHEET_STAT_GRAPHS] = {};
    StatCalcCond cond{};
    // The slot is tested before it is used as an index below. The settings are read as well as the
    // graphs, because only the ranges of the calculated kind are replaced and the others must
    // survive the write.
    if (slot < 0 || slot >= SHEET_STAT_GRAPHS || sheet_sg_cnd_read(extensions, records) != 0 ||
        sheet_sc_cnd_read(cond) != 0) {
        return CALC_ERR_MEMORY;
    }
    const StatGraphRecord& g = records[slot];
    const StatGraphExt& e = extensions[slot];
    if (kind == SGRAPH_CALC_KIND_ONE) {
        const CellRange* const data[3] = {&e.data1_range, &e.data2_range, &e.data3_range};
        // A bar chart has a range per data set, so data_set 2 takes data[1], the second range. Any
        // other graph, or a data_set outside 1 to 3, uses the x range.
        cond.var1_x = bar != 0 && data_set >= 1 && data_set <= 3 ? *data[data_set - 1] : g.x_range;
        // The list number in the record decides whether frequencies count: 0 clears the range, so
        // an old frequency range is not used by mistake.
        cond.var1_freq = record.f1 == 0 ? CellRange{} : g.freq_range;
    } else {
        cond.var2_x = g.x_range;
        cond.var2_y = g.y_range;
        cond.var2_freq = record.f2 == 0 ? CellRange{} : g.freq_range;
    }
    cond.calc_type = record.type;
    return sheet_sc_cnd_write(cond) == 0 ? 0 : int{CALC_ERR_MEMORY};
}

// Runs the regression for its results, then again as a graph in slot 0 to prepare its curve. The
// slot's old temporaries go first, and a failed calculation returns before the second step. The
// lists must be in x2, y2 and f2.
int sgraph_calc_run_slot0(const StatCalcRecord& record) {
    sgraph_slot_temps_delete(REGRESSION_SLOT);
    if (const int code = sgraph_calc_run(record)) return code;
    StatGraphListRecord g{};
    g.draw = 1;
    g.type = static_cast<uint16_t>(record.type);
    g.x_list = record.x2;
    g.y_list = record.y2;
    g.frequency_list = uses_frequency(record.type) ? record.f2 : 0;
    return sgraph_slot_regression_run(REGRESSION_SLOT, g);
}

int32_t sgraph_calc_result_page(const GraphProfile& profile, int calc_type) {
    FkeyMenu menu{};
    if (sgraph_is_regression(calc_type)) menu.items[4] = {LBL_COPY, FKEY_KIND_CONTROL, CODE_COPY};
    menu.items[5] = {LBL_DRAW, FKEY_KIND_CONTROL, CODE_DRAW};
    // EXE does the same as F6 here. AC is 0, so it leaves the page standing.
    static constexpr PageKeys kGraphPage = {
        SGRAPH_CALC_DRAW, SGRAPH_CALC_DRAW,    SGRAPH_CALC_EXIT,      0,
        SGRAPH_CALC_QUIT, SGRAPH_CALC_CHANGED, SGRAPH_CALC_GRAPH_TEXT};
    return page_run(profile, calc_type, menu, PAGE_KEY_MASK, PAGE_SHIFT_FAMILY, kGraphPage);
}

int32_t sgraph_regression_result_screen(const GraphProfile& profile, int /*from_sheet*/,
                                        int calc_type) {
    FkeyMenu menu{};
    // COPY sits on F6 here, since this page has no DRAW item to hold that key.
    if (sgraph_is_regression(calc_type)) menu.items[5] = {LBL_COPY, FKEY_KIND_CONTROL, CODE_COPY};
    static constexpr PageKeys kEditorPage = {
        0, SGRAPH_PAGE_EXE, SGRAPH_PAGE_EXIT, SGRAPH_PAGE_AC, SGRAPH_PAGE_QUIT, SGRAPH_PAGE_CHANGED,
        0};
    return page_run(profile, calc_type, menu, EDITOR_PAGE_KEY_MASK, EDITOR_PAGE_SHIFT_FAMILY,
                    kEditorPage);
}

// Calculates from the chosen graph, shows the result page and draws the regression. A redisplay
// other than 0 skips the calculation and uses the results already kept; a draw_now other than 0
// skips the page. Errors are reported here, so the answer only tells the caller where to go next.
int32_t sgraph_calc_from_graph(GraphContext& ctx, int slot, int redisplay, int calc_type,
                               StatGraphListRecord* graph, StatGraphListExt* ext, int data_set,
                               int draw_now) {
    if (redisplay == 0) {
        StatCalcRecord record{};
        if (sgraph_calc_record_load(record) != 0) {
            sgraph_temp_clear_all();
            (void)err_box(CALC_ERR_MEMORY, 1);
            return SGRAPH_CALC_FAILED;
        }
        const GraphStatRecords records = graph_profile(ctx).stat_records;
        // Tested before any earlier result is deleted or setting stored, so a refusal leaves
        // everything as it was. Only the statistics records hold list numbers that can be compared
        // with the residual list.
        if (records == GraphStatRecords::Statistics && residual_clash(graph, calc_type)) {
            (void)err_box(STEST_ERR_DATA_IN_USE, 1);
            return SGRAPH_CALC_REFUSED;
        }
        item_stat_temp_delete();
        busy_show_first_frame();
        (void)busy_arm_break();
        // The type must be set before the settings are saved below, because they are stored with
        // it.
        record.type = static_cast<int16_t>(calc_type);
        const StatGraphListRecord& g = graph[slot];
        int code = 0;
        if (calc_type == STAT_CALC_TWO_VARIABLE || sgraph_is_regression(calc_type)) {
            record.x2 = g.x_list;
            record.y2 = g.y_list;
            record.f2 = g.frequency_list;
            code = sgraph_calc_cond_from_graph(records, record, slot, 0, SGRAPH_CALC_KIND_TWO, 0);
            // The calculation runs only when its settings could be saved; otherwise the storage
            // error is carried down to the common exit.
            if (code == 0) {
                code = calc_type == STAT_CALC_TWO_VARIABLE ? sgraph_twovar_calc(record)
                                                           : sgraph_calc_run_slot0(record);
            }
        } else if (calc_type == STAT_CALC_ONE_VARIABLE) {
            const bool bar = data_set >= 1 && data_set <= 3;
            if (bar) {
                // data_set counts from 1 and the array from 0: data set 2 reads bar_data[1]. Bars
                // have no frequency list, hence the 0.
                record.x1 = ext[slot].bar_data[data_set - 1];
                record.f1 = 0;
            } else {
                record.x1 = g.x_list;
                record.f1 = g.frequency_list;
            }
            code = sgraph_calc_cond_from_graph(records, record, slot, bar ? data_set : 0,
                                               SGRAPH_CALC_KIND_ONE, bar ? 1 : 0);
            if (code == 0) code = sgraph_onevar_calc(record);
        } else {
            return SGRAPH_CALC_EXIT;
        }
        // Slot 0 is switched off and stored even when the calculation failed. draw_regression()
        // switches it on again, so leaving the page without drawing shows no regression.
        graph[REGRESSION_SLOT].draw = 0;
        const int stored = sgraph_records_store_app(records, graph);
        // The first error wins: a calculation error is not replaced by a later one from storing
        // the records.
        if (code == 0) code = stored;
        if (code != 0) {
            sgraph_temp_clear_all();
            item_stat_temp_delete();
            err_raise(code);
            return SGRAPH_CALC_FAILED;
        }
    }
    if (draw_now == 0) {
        const int32_t r = sgraph_calc_result_page(graph_profile(ctx), calc_type);
        // The graph is put back on the screen before the caller takes over, as the result page has
        // painted over it.
        if (r == SGRAPH_CALC_GRAPH_TEXT) {
            graph_redraw(ctx);
            return r;
        }
        // Everything but DRAW goes to the caller unchanged, including the bare V-Window and SETUP
        // key codes of an application with its own screen.
        if (r != SGRAPH_CALC_DRAW) return r;
    }
    return draw_regression(ctx, slot, calc_type, graph, ext);
}

namespace {

// A calculation would write its residuals over one of its own data lists.
bool residual_list_in_use(const StatCalcRecord& record) {
    // The same test as for the graphs, but on one record: regressions read the x2, y2 and f2
    // lists, so x1 and f1 don't matter.
    const int residual = system_state.resid_list;
    if (residual == 0 || !sgraph_is_regression(record.type)) return false;
    return record.x2 == residual || record.y2 == residual ||
           (uses_frequency(record.type) && record.f2 == residual);
}

// The one- or two-variable page of the kept results for the list editor and the Spreadsheet:
// no function keys, UP and DOWN scroll; EXIT, EXE, AC and QUIT end it, and so do a changed
// V-Window or SETUP.
int32_t statistics_page(const GraphProfile& profile, int calc_type) {
    // The draw and graph entries are 0, so those keys do nothing even if their codes arrive.
    static constexpr PageKeys kStatisticsPage = {
        0, SGRAPH_PAGE_EXE, SGRAPH_PAGE_EXIT, SGRAPH_PAGE_AC, SGRAPH_PAGE_QUIT, SGRAPH_PAGE_CHANGED,
        0};
    return page_run(profile, calc_type, FkeyMenu{}, EDITOR_PAGE_KEY_MASK, EDITOR_PAGE_SHIFT_FAMILY,
                    kStatisticsPage);
}

}  // namespace

// Calculates and shows the page that fits the type. A failure answers SGRAPH_PAGE_EXIT, just as
// the EXIT key does, so the caller must look at error first. Nothing is raised here.
int32_t sgraph_calc_run_show(const GraphProfile& profile, int from_sheet,
                             const StatCalcRecord& record, int& error) {
    error = 0;
    const int type = record.type;
    sgraph_result_temps_delete();
    // A sheet calculates from cell ranges, so its list numbers are not compared.
    if (from_sheet == 0 && residual_list_in_use(record)) {
        error = CALC_ERR_DATA_IN_USE;
        return SGRAPH_PAGE_EXIT;
    }
    int code = 0;
    if (type == STAT_CALC_ONE_VARIABLE) {
        // The modes of STATV1 belong to a one-variable calculation and go with it.
        item_stat_temp_delete();
        // The sheet variants get no record: they rely on the settings stored beforehand, and only
        // the type is used from record.
        code = from_sheet != 0 ? sgraph_onevar_run_sheet() : sgraph_onevar_calc(record);
    } else if (type == STAT_CALC_TWO_VARIABLE) {
        item_statv0_delete();
        code = from_sheet != 0 ? sgraph_twovar_run_sheet() : sgraph_twovar_calc(record);
    } else {
        // A regression leaves the modes of the last one-variable calculation for Mod(.
        code = from_sheet != 0 ? sgraph_regression_run_sheet() : sgraph_calc_run(record);
    }
    if (code != 0) {
        error = code;
        return SGRAPH_PAGE_EXIT;
    }
    if (sgraph_is_regression(type)) {
        return sgraph_regression_result_screen(profile, from_sheet, type);
    }
    return statistics_page(profile, type);
}

// Starts a calculation from the list editor or a sheet: loads the settings, stores them with the
// new type, then runs and shows it. The storing must come first because the sheet calculations are
// not handed the record. Errors are raised here and answered as EXIT.
int32_t sgraph_stat_calc_run(const GraphProfile& profile, int calc_type, int from_sheet) {
    busy_show_first_frame();
    (void)busy_arm_break();
    StatCalcRecord record{};
    if (sgraph_calc_record_load(record) != 0) {
        (void)err_raise(CALC_ERR_MEMORY);
        return SGRAPH_PAGE_EXIT;
    }
    record.type = static_cast<int16_t>(calc_type);
    if (from_sheet != 0) {
        // The sheet's own settings take the kind; "C_CND" keeps its own.
        StatCalcCond cond{};
        // When the sheet has no readable settings, defaults are made and read once more. Only a
        // failure of that second attempt is an error.
        if (sheet_sc_cnd_read(cond) != 0 &&
            (sheet_sc_cnd_default() != 0 || sheet_sc_cnd_read(cond) != 0)) {
            item_stat_temp_delete();
            (void)err_raise(CALC_ERR_MEMORY);
            return SGRAPH_PAGE_EXIT;
        }
        cond.calc_type = static_cast<int16_t>(calc_type);
        if (sheet_sc_cnd_write(cond) != 0) {
            item_stat_temp_delete();
            (void)err_raise(CALC_ERR_MEMORY);
            return SGRAPH_PAGE_EXIT;
        }
    } else if (item_calc_cond_write(reinterpret_cast<const uint8_t*>(&record)) !=
               ITEM_STAT_COND_OK) {
        (void)err_raise(CALC_ERR_MEMORY);
        return SGRAPH_PAGE_EXIT;
    }
    int error = 0;
    const int32_t r = sgraph_calc_run_show(profile, from_sheet, record, error);
    // Whatever the failed calculation left in the statistics temporaries is deleted before the
    // error is raised, so no partial result stays behind.
    if (error != 0) {
        item_stat_temp_delete();
        (void)err_raise(error);
        return SGRAPH_PAGE_EXIT;
    }
    return r;
}
