// The recursion graphs over the graph engine: which columns of the recursion table the term,
// sum and phase graphs read (the table's layout is the oracle: n, then each selected formula's
// term column with its sum column right after it when the sums are shown), the web entries and
// their refusals, the web's segments in the planes, and when the planes count as a recursion
// graph. PNGs of the planes go to the build folder for review.
#include "engines/graph/table/recur_graph.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "apps/recur/recur_graph_screen.h"
#include "base/headless_host.h"
#include "base/key_queue.h"
#include "engines/graph/engine/graph_curves.h"
#include "engines/graph/engine/graph_eval.h"
#include "engines/graph/screen/graph_readout.h"
#include "engines/graph/screen/graph_screen.h"
#include "engines/graph/table/gtable_compute.h"
#include "engines/graph/tests/graph_test_support.h"
#include "eval/eval_hooks.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_work.h"
#include "storage/graph/recur_values.h"
#include "storage/matrix_items.h"
#include "sysui/key_wait.h"
#include "sysui/messages.h"
#include "testsupport/app_profiles.h"
#include "testsupport/key_script.h"

namespace {

using Bytes = std::vector<uint8_t>;

const Bytes AN = {0x7F, 0xA0};
const Bytes AN1 = {0x7F, 0xA1};
const Bytes N = {0x7F, 0xA3};
const Bytes BN = {0x7F, 0xA7};
const Bytes CN = {0xF9, 0x12};
const Bytes CN1 = {0xF9, 0x13};
constexpr uint8_t X = 0x90;

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// The token bytes without their ending.
Bytes text(const char* t) {
    Bytes b = tokens(t);
    while (!b.empty() && b.back() == 0) b.pop_back();
    return b;
}

// Formula n with the text, selected or not.
void store_formula(int n, Bytes t, bool selected = true) {
    t.push_back(0);
    t.push_back(0);
    ASSERT_EQ(recur_formula_write(n, t.data()), 0);
    ASSERT_EQ(recur_formula_flag_set(n, selected ? 1 : 0), 0);
}

// RECURTBL of the size with the cell (r, c) holding 100 c + r, so that a read value names its
// column and row.
void fill_table(int rows, int columns) {
    ASSERT_EQ(item_matrix_create(RECUR_TABLE_MATRIX_CODE, static_cast<uint16_t>(rows),
                                 static_cast<uint16_t>(columns), ITEM_MATRIX),
              ITEM_MATRIX_OK);
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= columns; ++c) {
            ASSERT_EQ(
                graph_matrix_element_write(gnum_int(100 * c + r), RECUR_TABLE_MATRIX_CODE, r, c),
                0);
        }
    }
}

// The start values of the web: anStart, bnStart and cnStart of the stored recursion values.
void set_start_values(const BcdNumber& value) {
    for (int n = 12; n <= 14; ++n) ASSERT_EQ(recur_values_write(n, value), 0);
}

const char* running_app = "@PROG";
int current_is(const char* name) {
    return std::strcmp(name, running_app) == 0 ? 1 : 0;
}

class RecurGraph : public GraphDrawTest {
  protected:
    void SetUp() override {
        GraphDrawTest::SetUp();
        ctx = GraphContext{};
        ctx.plane = graph_planes;
        ctx.funcs = &table;
        graph_settings_load(ctx);
        ctx.table_matrix = RECUR_TABLE_MATRIX_CODE;
    }
    void TearDown() override {
        key_queue_set_hooks(nullptr);
        GraphDrawTest::TearDown();
    }
    // The columns entry n reads at row 1 (x and y hold 100 c + 1).
    void columns_read(int n, int& first, int& second) {
        BcdNumber x{}, y{};
        graph_table_point_read(y, n, 1, x, ctx);
        first = column_of(x);
        second = column_of(y);
    }
    static int column_of(const BcdNumber& v) {
        for (int c = 1; c <= 7; ++c) {
            if (gnum_eq(v, gnum_int(100 * c + 1))) return c;
        }
        return 0;
    }
    void sums_shown(bool shown) {
        system_state.sigma_display = shown ? 0 : 1;
        if (shown) {
            ctx.mode |= GRAPH_MODE_DERIV_COLS;
        } else {
            ctx.mode &= static_cast<uint8_t>(~GRAPH_MODE_DERIV_COLS);
        }
    }
};

// The term and sum graphs: one entry per selected formula in the order a, b, c, its column
// in the table, marks or joined, and the formula's colour ("GRECUR": blue, green, red).
TEST_F(RecurGraph, TermAndSumEntriesReadTheirFormulasColumns) {
    struct Case {
        bool b_only;
        bool sums;
        int command;
        int columns;
        int count;
        int first_number;
        int y_column;  // of the first entry
        uint8_t marks;
        uint8_t colour;
    };
    const Case cases[] = {
        {false, false, RECUR_CMD_TERMS_CONNECT, 4, 3, 1, 2, 0, COLOR_BLUE},
        {false, false, RECUR_CMD_TERMS_PLOT, 4, 3, 1, 2, 1, COLOR_BLUE},
        {false, true, RECUR_CMD_TERMS_PLOT, 7, 3, 1, 2, 1, COLOR_BLUE},
        {false, true, RECUR_CMD_SUMS_CONNECT, 7, 3, 1, 3, 0, COLOR_BLUE},
        {false, true, RECUR_CMD_SUMS_PLOT, 7, 3, 1, 3, 1, COLOR_BLUE},
        {true, false, RECUR_CMD_TERMS_CONNECT, 2, 1, 2, 2, 0, COLOR_RED},
        {true, true, RECUR_CMD_SUMS_PLOT, 3, 1, 2, 3, 1, COLOR_RED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        store_formula(1, AN + text("+1"), !c.b_only);
        store_formula(2, BN + text("*2"));
        store_formula(3, CN + text("-1"), !c.b_only);
        fill_table(5, c.columns);
        sums_shown(c.sums);
        ASSERT_EQ(recur_graph_entries_build(table, c.command), c.count);
        const GraphFuncEntry& e = table.entries[0];
        EXPECT_EQ(e.number, c.first_number);
        EXPECT_EQ(e.aux, 5u);
        EXPECT_EQ(e.plot_only, c.marks);
        EXPECT_EQ(e.colour, c.colour);
        EXPECT_EQ(e.style, GRAPH_STYLE_NORMAL);
        EXPECT_EQ(table.entries[c.count].style, GRAPH_STYLE_END);
        int x_column = 0;
        int y_column = 0;
        columns_read(0, x_column, y_column);
        EXPECT_EQ(x_column, 1);  // n
        EXPECT_EQ(y_column, c.y_column);
        if (c.count == 3) {
            // The last formula's term (or sum) column is the table's last but one (or last).
            columns_read(2, x_column, y_column);
            EXPECT_EQ(y_column, c.y_column == 2 ? (c.sums ? 6 : 4) : 7);
        }
    }
}

// The phase plots read one column against another, wherever the table puts the named terms.
TEST_F(RecurGraph, PhaseEntriesReadTheNamedColumns) {
    struct Case {
        int code;
        int formulas;  // 1 an alone, 2 an and bn, 3 all, 13 an and cn
        bool sums;
        int first;
        int second;
    };
    const Case cases[] = {
        {47, 3, false, 2, 3},   // an, bn
        {47, 3, true, 2, 4},    // an, bn with the sum columns
        {49, 2, true, 4, 2},    // bn, an
        {48, 13, false, 2, 3},  // an, cn in a table of an and cn
        {54, 3, false, 4, 4},   // cn, cn
        {74, 3, true, 3, 4},    // Σan, bn
        {65, 3, true, 2, 5},    // an, Σbn
        {56, 3, true, 3, 5},    // Σan, Σbn
        {72, 3, true, 6, 7},    // cn, Σcn
        {46, 1, false, 2, 2},   // an, an
        {73, 1, true, 3, 2},    // Σan, an
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const bool b = c.formulas == 2 || c.formulas == 3;
        const bool cc = c.formulas == 3 || c.formulas == 13;
        store_formula(1, AN + text("+1"));
        store_formula(2, BN + text("*2"), b);
        store_formula(3, CN + text("-1"), cc);
        const int selected = 1 + (b ? 1 : 0) + (cc ? 1 : 0);
        fill_table(6, 1 + selected * (c.sums ? 2 : 1));
        sums_shown(c.sums);
        ASSERT_EQ(recur_phase_entry_build(c.code, table), 1);
        EXPECT_EQ(table.entries[0].aux, 6u);  // every row a point
        EXPECT_EQ(table.entries[0].plot_only, 1);
        EXPECT_EQ(table.entries[1].style, GRAPH_STYLE_END);
        int first = 0;
        int second = 0;
        columns_read(0, first, second);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
    }
}

// A phase plot takes the colour of the sequence on its first axis.
TEST_F(RecurGraph, PhaseColourFollowsTheFirstAxis) {
    store_formula(1, AN + text("+1"));
    store_formula(2, BN + text("*2"));
    store_formula(3, CN + text("-1"));
    fill_table(3, 4);
    sums_shown(false);
    ASSERT_EQ(recur_phase_entry_build(52, table), 1);  // cn, an
    EXPECT_EQ(table.entries[0].colour, COLOR_GREEN);
    ASSERT_EQ(recur_phase_entry_build(50, table), 1);  // bn, bn
    EXPECT_EQ(table.entries[0].colour, COLOR_RED);
}

// The web entries: each selected formula with its own term read as X, then the line Y=X; the
// formulas that cannot be read as a function of their own term refuse the web.
// The Recursion application's graph screens: resuming needs a recursion graph in GRPMODE, and a
// drawing command needs the table's rows; both answer -6 at once otherwise, drawing nothing.
TEST_F(RecurGraph, ScreensWithNothingToShowAnswerNothing) {
    for (const uint8_t mode : {uint8_t{0}, uint8_t{GRPMODE_GRAPH_APP}, uint8_t{GRPMODE_PLAIN}}) {
        if (mode != 0) {
            ASSERT_EQ(graph_grpmode_write(mode), 0);
        }
        EXPECT_EQ(recur_graph_screen(RECUR_CMD_RESUME), GRAPH_NOTHING) << int(mode);
        EXPECT_EQ(graph_grpmode_read(), mode);
    }
    store_formula(1, AN + text("+1"));
    for (const int command : {RECUR_CMD_TERMS_PLOT, RECUR_CMD_TERMS_CONNECT, RECUR_CMD_SUMS_CONNECT,
                              RECUR_CMD_SUMS_PLOT, 44, 81}) {
        EXPECT_EQ(recur_graph_draw_kind(command, ctx, 0), GRAPH_NOTHING) << command;
    }
}

TEST_F(RecurGraph, WebEntriesAndTheirRefusals) {
    struct Case {
        const char* name;
        Bytes a;
        Bytes b;
        Bytes c;
        bool a_on;
        bool b_on;
        bool c_on;
        int required;
        int result;
    };
    const Bytes a_plain = text("0.5") + AN + text("+1");
    const Bytes b_plain = text("2") + BN;
    const Bytes c_plain = CN + text("-1");
    const Case cases[] = {
        {"only bn", a_plain, b_plain, c_plain, false, true, false, 2, 1},
        {"all", a_plain, b_plain, c_plain, true, true, true, 0, 3},
        {"an+1 in an", AN1 + text("+1"), b_plain, c_plain, true, false, false, 1, -2},
        {"n in an", AN + text("+") + N, b_plain, c_plain, true, false, false, 1, -2},
        {"an in bn", a_plain, AN + text("+") + BN, c_plain, false, true, false, 2, -2},
        {"bn in an", AN + text("+") + BN, b_plain, c_plain, true, false, false, 1, -2},
        {"cn+1 in cn", a_plain, b_plain, CN1 + text("+1"), false, false, true, 3, -1},
        {"required not selected", a_plain, b_plain, c_plain, false, true, false, 1, -1},
        {"none selected", a_plain, b_plain, c_plain, false, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store_formula(1, c.a, c.a_on);
        store_formula(2, c.b, c.b_on);
        store_formula(3, c.c, c.c_on);
        EXPECT_EQ(recur_web_entries_build(table, c.required), c.result);
    }
    // Only bn: "2bn" becomes "2X", then Y=X.
    store_formula(1, a_plain, false);
    store_formula(2, b_plain);
    store_formula(3, c_plain, false);
    ASSERT_EQ(recur_web_entries_build(table, 2), 1);
    // The texts stay when a drawing refreshes the table from the graph functions.
    ASSERT_EQ(graph_func_table_refresh(table), 0);
    const uint8_t two_x[] = {'2', X, 0};
    EXPECT_STREQ(reinterpret_cast<const char*>(graph_entry_text(ctx, 0)),
                 reinterpret_cast<const char*>(two_x));
    EXPECT_EQ(table.entries[0].number, 2);
    EXPECT_EQ(table.entries[0].colour, COLOR_RED);
    EXPECT_TRUE(graph_text_is_plain_x(graph_entry_text(ctx, 1)));
    EXPECT_EQ(table.entries[2].style, GRAPH_STYLE_END);
}

// The web of an+1 = an + 1 from 0, one unit ten pixels: up to the curve, across to Y=X, so
// after 2k segments it stands at (k, k). The segment after the last is not drawn.
TEST_F(RecurGraph, WebDrawsTheGivenNumberOfSegments) {
    set_window("0", "37.8", "0", "18.6");
    ASSERT_EQ(graph_view_setup(ctx, 1), 0);
    ASSERT_EQ(graph_screen_setup(ctx), 0);
    set_start_values(gnum_int(0));
    store_formula(1, AN + text("+1"));
    ASSERT_EQ(recur_web_entries_build(table, 1), 1);
    struct Case {
        int steps;
        int last_x;  // the web's last vertical segment stands at x = last_x
    };
    for (const Case c : {Case{30, 14}, Case{5, 2}}) {
        SCOPED_TRACE(c.steps);
        graph_planes_clear();
        ASSERT_EQ(recur_web_draw(ctx, c.steps, 1), 0);
        auto column = [](int x) { return 3 + 10 * x; };
        auto row = [](int y) { return 189 - 10 * y; };
        // The middle of the vertical segment from (k, k) to (k, k + 1) and of the horizontal
        // one from (k, k + 1) to (k + 1, k + 1).
        for (int k = 0; k <= c.last_x; ++k) {
            EXPECT_EQ(shown_pixel(row(k) - 5, column(k)), COLOR_MAGENTA) << k;
            if (2 * k + 2 <= c.steps) {
                EXPECT_EQ(shown_pixel(row(k + 1), column(k) + 5), COLOR_MAGENTA) << k;
            }
        }
        const int next = c.steps / 2;
        if (c.steps % 2 == 0) {
            EXPECT_NE(shown_pixel(row(next) - 5, column(next)), COLOR_MAGENTA);
        } else {
            EXPECT_NE(shown_pixel(row(next + 1), column(next) + 5), COLOR_MAGENTA);
        }
    }
    save_planes_for_review();
    // No segments at all for 0 steps.
    graph_planes_clear();
    ASSERT_EQ(recur_web_draw(ctx, 0, 1), 0);
    EXPECT_NE(shown_pixel(184, 3), COLOR_MAGENTA);
}

// The line Y=X under the web is thin: one pixel on the diagonal, its neighbours in the row left
// as they were; the formula's curve keeps its own (normal, three pixels) line.
TEST_F(RecurGraph, WebLineYEqualsXIsThin) {
    set_window("0", "37.8", "0", "18.6");  // ten pixels a unit, (0, 0) at (3, 189)
    ASSERT_EQ(graph_view_setup(ctx, 1), 0);
    ASSERT_EQ(graph_screen_setup(ctx), 0);
    store_formula(1, text("0.5") + AN + text("+1"));
    ASSERT_EQ(recur_web_entries_build(table, 1), 1);
    EXPECT_EQ(table.entries[1].style, GRAPH_STYLE_THIN);
    ASSERT_EQ(graph_draw_all_funcs(ctx), 0);
    save_planes_for_review();
    // (5.5, 5.5) on Y=X; (5.5, 3.75) on Y = 0.5X + 1, rounded to row 151 or 152.
    EXPECT_EQ(shown_pixel(134, 58), COLOR_BLACK);
    EXPECT_NE(shown_pixel(134, 57), COLOR_BLACK);
    EXPECT_NE(shown_pixel(134, 59), COLOR_BLACK);
    int curve = 0;
    for (int32_t r = 148; r <= 155; ++r) curve += shown_pixel(r, 58) == COLOR_BLUE ? 1 : 0;
    EXPECT_GE(curve, 3);
}

// An undefined point ends the web with its error: the square root of a negative term.
TEST_F(RecurGraph, WebStopsAtAnUndefinedTerm) {
    set_window("-10", "27.8", "-10", "8.6");
    ASSERT_EQ(graph_view_setup(ctx, 1), 0);
    set_start_values(gnum_int(-4));
    store_formula(1, text("√") + AN);
    ASSERT_EQ(recur_web_entries_build(table, 1), 1);
    EXPECT_NE(recur_web_draw(ctx, 30, 1), 0);
}

// The recursion graph modes count in the calculation screen and programs, the Recursion
// application always, elsewhere never.
TEST_F(RecurGraph, ModeActiveByApplicationAndGraphMode) {
    KeyWaitHooks hooks{};
    hooks.current_is = current_is;
    key_queue_set_hooks(&hooks);
    struct Case {
        const char* app;
        uint8_t mode;
        int active;
    };
    const Case cases[] = {
        {"@PROG", 8, 1},    {"@PROG", 10, 1},   {"@PROG", 13, 1}, {"@PROG", 14, 1},
        {"@RUNMAT", 25, 1}, {"@RUNMAT", 62, 1}, {"@PROG", 11, 0}, {"@PROG", 7, 0},
        {"@PROG", 12, 0},   {"@PROG", 63, 0},   {"@RECUR", 0, 1}, {"@GRAPH", 9, 0},
        {"@TABLE", 13, 0},
    };
    for (const Case& c : cases) {
        running_app = c.app;
        ASSERT_EQ(graph_grpmode_write(c.mode), 0);
        EXPECT_EQ(recur_graph_mode_active(test_app_profile(c.app)), c.active)
            << c.app << " " << int{c.mode};
    }
}

// The recursion graphs' screen driven by keys through the headless host on a thread of its own:
// on the web graph of the Recursion application EXE walks the web one segment a press, DOWN
// starts again on the next formula, an undefined point ends the walk after its error box; trace
// reads out the recursion terms.
// Its own host beside the graph-drawing fixture it derives from (a fixture has one base), not
// the screen tests' fixture (testsupport/screen_fixture.h).
class RecurGraphScreen : public RecurGraph {
  protected:
    void SetUp() override {
        RecurGraph::SetUp();
        msg_select_language(MSG_LANG_ENGLISH);
        running_app = "@RECUR";
        KeyWaitHooks hooks{};
        hooks.current_is = current_is;
        key_queue_set_hooks(&hooks);
        host_.set_key_sink(key_queue_host_put);
        host_.attach();
        // Ten pixels a unit, (0, 0) at plane (3, 139) above the function-key bar.
        set_window("0", "37.8", "-5", "13.6");
        graph_planes_reset();
    }
    void TearDown() override {
        if (screen_.joinable()) {
            press({KEY_CTRL_QUIT});
            screen_.join();
        }
        host_.detach();
        RecurGraph::TearDown();
    }
    // The web of the selected formulas drawn as the Recursion application leaves it, then its
    // key loop on the screen thread, waiting for a key.
    void open() {
        ctx = GraphContext{};
        ctx.plane = graph_planes;
        ctx.funcs = &table;
        ctx.profile = &test_app_profile(running_app);
        graph_settings_load(ctx);
        ctx.mode &= static_cast<uint8_t>(~GRAPH_MODE_KIND_MASK);
        ASSERT_EQ(graph_view_setup(ctx, 1), 0);
        ASSERT_GT(recur_web_entries_build(table, 0), 0);
        ASSERT_EQ(graph_screen_setup(ctx), 0);
        ASSERT_EQ(graph_draw_all_funcs(ctx), 0);
        ASSERT_EQ(graph_grpmode_write(GRPMODE_WEB), 0);
        const uint64_t seen = host_.idle_count();
        done_ = false;
        screen_ = std::thread([this] {
            result_ = recur_graph_key_loop(ctx, 1, 0);
            done_ = true;
        });
        ASSERT_TRUE(host_.wait_idle_after(seen, 30000));
    }
    void press(std::initializer_list<int32_t> keys) {
        const std::vector<ScriptedKey> script = key_script(keys);
        const uint64_t seen = host_.idle_count();
        host_.script_keys(std::vector<ScriptedKey>(script.begin() + 1, script.end()));
        EXPECT_EQ(
            key_queue_host_put(script.front().column, script.front().row, script.front().code), 1);
        for (int i = 0; i < 3000 && !done_; ++i) {
            if (host_.wait_idle_after(seen, 10) && host_.scripted_keys_left() == 0) return;
        }
    }
    // Trace on the phase plot of an against bn in a program's graph screen, over the table of
    // fill_table(6, 4) (row r: n = 100 + r, then 200 + r, 300 + r ...), waiting for a key.
    void open_phase_trace() {
        running_app = "@PROG";
        set_window("0", "400", "0", "400");
        store_formula(1, AN + text("+1"));
        store_formula(2, BN + text("*2"));
        store_formula(3, CN + text("-1"));
        fill_table(6, 4);
        sums_shown(false);
        ctx = GraphContext{};
        ctx.plane = graph_planes;
        ctx.funcs = &table;
        ctx.profile = &test_app_profile(running_app);
        graph_settings_load(ctx);
        ctx.mode &= static_cast<uint8_t>(~GRAPH_MODE_KIND_MASK);
        ctx.table_matrix = RECUR_TABLE_MATRIX_CODE;
        ASSERT_EQ(graph_view_setup(ctx, 1), 0);
        ASSERT_EQ(recur_phase_entry_build(47, table), 1);  // an against bn
        ASSERT_EQ(graph_screen_setup(ctx), 0);
        ASSERT_EQ(graph_draw_all_funcs(ctx), 0);
        ASSERT_EQ(graph_grpmode_write(47 - 19), 0);
        const uint64_t seen = host_.idle_count();
        screen_ = std::thread([this] {
            result_ = recur_graph_key_loop(ctx, 0, 30210);
            done_ = true;
        });
        ASSERT_TRUE(host_.wait_idle_after(seen, 30000));
    }
    static uint8_t at(int x10, int y10) {  // the plane pixel of (x10 / 10, y10 / 10)
        return shown_pixel(139 - y10, 3 + x10);
    }

    HeadlessHost host_;
    std::thread screen_;
    std::atomic<bool> done_{false};
    std::atomic<int> result_{0};
};

TEST_F(RecurGraphScreen, ExeWalksTheWebOneSegmentAPress) {
    set_start_values(gnum_int(0));
    store_formula(1, AN + text("+1"));
    store_formula(2, text("0.5") + BN + text("+4"));
    open();
    press({KEY_CTRL_EXE});  // the walk starts
    EXPECT_NE(at(0, 5), COLOR_MAGENTA);
    press({KEY_CTRL_EXE, KEY_CTRL_EXE, KEY_CTRL_EXE});
    save_planes_for_review();
    EXPECT_EQ(at(0, 5), COLOR_MAGENTA);    // (0, 0) up to (0, 1)
    EXPECT_EQ(at(5, 10), COLOR_MAGENTA);   // across to (1, 1)
    EXPECT_EQ(at(10, 15), COLOR_MAGENTA);  // up to (1, 2)
    EXPECT_NE(at(15, 20), COLOR_MAGENTA);  // not yet across to (2, 2)
    // bn+1 = 0.5bn + 4 from 0: up to (0, 4), across to (4, 4).
    press({KEY_CTRL_DOWN, KEY_CTRL_EXE, KEY_CTRL_EXE});
    EXPECT_EQ(at(0, 30), COLOR_MAGENTA);
    EXPECT_EQ(at(20, 40), COLOR_MAGENTA);
    // EXIT leaves the walk and the screen for the table.
    press({KEY_CTRL_EXIT});
    ASSERT_TRUE(done_);
    screen_.join();
    EXPECT_EQ(result_, GRAPH_APP_TABLE);
}

TEST_F(RecurGraphScreen, AnUndefinedPointEndsTheWalk) {
    set_start_values(gnum_int(-4));
    store_formula(1, text("√") + AN);
    open();
    press({KEY_CTRL_EXE, KEY_CTRL_EXE});  // the walk, then the first step: the error box
    EXPECT_FALSE(done_);
    press({KEY_CTRL_EXIT});  // the box goes, the walk ends, then the screen
    press({KEY_CTRL_EXIT});
    screen_.join();
    EXPECT_EQ(graph_grpmode_read(), 0);  // the work records went
}

// The readout of trace at row `row` of the table fill_table(6, 4) makes (n = 100 + row, the two
// terms 200 + row and 300 + row) as the readout drawer draws it over what the display shows.
bool phase_readout_shown(int row) {
    BcdNumber x = gnum_int(200 + row);
    BcdNumber y = gnum_int(300 + row);
    GraphReadout expected{};
    expected.kind = 14;
    expected.d1 = gnum_int(100 + row);
    const int32_t item = 2;
    std::memcpy(expected.d3.bytes, &item, sizeof item);
    expected.px = &x;
    expected.py = &y;
    expected.command = 30210;
    const std::vector<uint8_t> shown(Vram, Vram + VRAM_BYTES);
    graph_coord_readout(1, expected);
    const std::vector<uint8_t> drawn(Vram, Vram + VRAM_BYTES);
    std::memcpy(Vram, shown.data(), shown.size());
    return shown == drawn;
}

// Trace on a phase plot in a program's graph screen reads out n of the row above and the two
// terms the plot sets against each other: the display is exactly what the readout drawer makes
// of n = 101, a = 201 (column 2 of row 1) and b = 301 (column 3).
TEST_F(RecurGraphScreen, TraceOnAPhasePlotReadsOutNAndTheTwoTerms) {
    open_phase_trace();
    if (HasFatalFailure()) return;
    save_planes_for_review();
    EXPECT_TRUE(phase_readout_shown(1));
}

// A number typed during trace on a phase plot is the n of the point to go to ("   n:"): the
// cursor goes to its row. An n the table does not hold, a negative one or one that is not an
// integer shows its error box and asks again; EXIT then keeps the point.
TEST_F(RecurGraphScreen, TypedNOnAPhasePlotGoesToItsRow) {
    open_phase_trace();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(phase_readout_shown(1));
    const struct {
        std::initializer_list<int32_t> keys;
        int row;  // the row the trace stands on afterwards
    } cases[] = {
        {{'1', '0', '3', KEY_CTRL_EXE}, 3},
        {{'1', '0', '6', KEY_CTRL_EXE}, 6},
        {{'1', '0', '2', KEY_CTRL_EXE}, 2},
        {{'1', '0', '9', KEY_CTRL_EXE, KEY_CTRL_EXIT, KEY_CTRL_EXIT}, 2},  // not in the table
        {{'1', '0', '3', '.', '5', KEY_CTRL_EXE, KEY_CTRL_EXIT, KEY_CTRL_EXIT}, 2},  // 64
    };
    for (const auto& c : cases) {
        press(c.keys);
        EXPECT_TRUE(phase_readout_shown(c.row)) << c.row;
        EXPECT_FALSE(done_);
    }
    save_planes_for_review();
}

}  // namespace
