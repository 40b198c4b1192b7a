// The Recursion application through the headless calculator, opened from the main menu: the
// formula list, the type and Table Setting screens, the table with its sums and the graphs drawn
// from it (terms, sums, web, phase plot). The values are checked against closed forms of the
// sequences typed (an+1 = an + 1 from a0 = 1 is n + 1 with the sums (n + 1)(n + 2) / 2;
// bn+1 = 2bn from b0 = 1 is 2^n). Every screen is saved as a PNG for review.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/display.h"
#include "base/key_codes.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "engines/graph/screen/graph_texts.h"
#include "engines/graph/table/recur_graph.h"
#include "eval/clip_text.h"
#include "storage/clip.h"
#include "storage/fmem.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_vwin.h"
#include "storage/graph/graph_work.h"
#include "storage/graph/recur_values.h"
#include "storage/matrix_items.h"
#include "storage/mcs_items.h"
#include "sysui/fmem_popup.h"
#include "sysui/popup.h"
#include "testsupport/headless_calc.h"
#include "testsupport/headless_pixels.h"
#include "testsupport/launcher_view.h"
#include "testsupport/memory_fill.h"
#include "testsupport/test_output.h"
#include "testsupport/values.h"

namespace {

constexpr int32_t kMsgRecursion = 1677;

class RecurApp : public ::testing::Test {
  protected:
    void SetUp() override {
        calc = std::make_unique<HeadlessCalculator>();
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
        ASSERT_TRUE(calc->type("DOWN RIGHT RIGHT RIGHT EXE"));
        ASSERT_EQ(launcher_app_message(), kMsgRecursion);
    }
    void TearDown() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        calc->save_png(test_output_path(std::string("recur_") + info->name() + ".png"));
        calc.reset();
    }
    void png(const std::string& name) {
        calc->save_png(test_output_path("recur_" + name + ".png"));
    }
    int count(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int code) const {
        return headless_count(*calc, x1, y1, x2, y2, disp_palette_color(code));
    }
    std::unique_ptr<HeadlessCalculator> calc;
};

// The table's size, or 0 x 0 when there is none.
void table_dims(uint16_t& rows, uint16_t& columns) {
    rows = columns = 0;
    if (item_matrix_dims(RECUR_TABLE_MATRIX_CODE, rows, columns, ITEM_MATRIX) != 0) {
        rows = columns = 0;
    }
}

double cell(int row, int column) {
    CalcValue v{};
    EXPECT_EQ(item_matrix_read_element(RECUR_TABLE_MATRIX_CODE, v, static_cast<uint32_t>(row),
                                       static_cast<uint32_t>(column), ITEM_MATRIX),
              0);
    BcdNumber n{};
    std::memcpy(n.bytes, v.bytes, sizeof n.bytes);
    return valuetest::to_double(n);
}

double value_entry(int entry) {
    BcdNumber n{};
    EXPECT_EQ(recur_values_read(entry, n), 0);
    return valuetest::to_double(n);
}

// The way a user comes to the table: type an+1, type the formula, a0 in Table Setting, TABLE.
TEST_F(RecurApp, TypesAFormulaAndShowsTheTableWithSums) {
    system_state.sigma_display = 0;      // Σ columns on
    system_state.table_dual_screen = 1;  // the table alone
    png("list_empty");
    ASSERT_TRUE(calc->type("F3"));
    png("select_type");
    ASSERT_TRUE(calc->type("F2"));  // an+1
    EXPECT_EQ(system_state.recursion_type, 1);
    ASSERT_TRUE(calc->type("F4"));  // the term menu of the form
    png("term_menu");
    ASSERT_TRUE(calc->type("F2 + 1"));  // an + 1
    png("editing");
    ASSERT_TRUE(calc->type("EXE"));
    png("list_formula");
    ASSERT_EQ(recur_formula_selected(1), 1);
    ASSERT_TRUE(calc->type("F5"));
    png("table_setting");
    ASSERT_TRUE(calc->type("DOWN DOWN 1 EXE"));
    png("table_setting_a0");
    EXPECT_EQ(value_entry(3), 1.0);                    // a0
    EXPECT_EQ(value_entry(RECUR_VALUE_R_START), 0.0);  // the defaults stay
    EXPECT_EQ(value_entry(RECUR_VALUE_R_END), 5.0);
    ASSERT_TRUE(calc->type("EXIT F6"));
    png("table");
    uint16_t rows = 0, columns = 0;
    table_dims(rows, columns);
    ASSERT_EQ(rows, 6);
    ASSERT_EQ(columns, 3);  // n, an, Σan
    for (int n = 0; n <= 5; ++n) {
        EXPECT_EQ(cell(n + 1, 1), n) << n;
        EXPECT_EQ(cell(n + 1, 2), n + 1) << n;
        EXPECT_EQ(cell(n + 1, 3), (n + 1) * (n + 2) / 2) << n;
    }
    // The cursor's value line shows the first n; the table is drawn in the formula's blue.
    EXPECT_GT(count(0, 24, 383, 191, COLOR_BLUE), 200);
    // EXIT goes back to the list with its formula.
    ASSERT_TRUE(calc->type("EXIT"));
    png("list_after_table");
}

// Start and End are typed as integers made non-negative; the table follows them; End - Start
// beyond 998 is refused with Invalid Setting and leaves no table.
TEST_F(RecurApp, TableSettingRangeAndTheLimit) {
    system_state.table_dual_screen = 1;
    system_state.sigma_display = 1;
    ASSERT_TRUE(calc->type("F3 F2 F4 F2 + 1 EXE"));
    // Start -1.6 is rounded to -2 and made positive: 2; End 1000: 999 rows.
    ASSERT_TRUE(calc->type("F5 ( - 1 . 6 ) EXE 1 0 0 0 EXE EXIT"));
    EXPECT_EQ(value_entry(RECUR_VALUE_R_START), 2.0);
    EXPECT_EQ(value_entry(RECUR_VALUE_R_END), 1000.0);
    ASSERT_TRUE(calc->type("F6"));
    uint16_t rows = 0, columns = 0;
    table_dims(rows, columns);
    ASSERT_EQ(rows, 999);
    // Type 1 from a0 = 0 at n = 0: an = n, so the last row holds n = 1000 and a1000 = 1000.
    EXPECT_EQ(cell(999, 1), 1000.0);
    EXPECT_EQ(cell(999, 2), 1000.0);
    ASSERT_TRUE(calc->type("EXIT F5 UP 1 EXE EXIT F6"));
    png("table_range_too_wide");
    table_dims(rows, columns);
    EXPECT_EQ(rows, 0);  // 999 rows asked: the error box, no table
    ASSERT_TRUE(calc->type("EXIT"));
}

// The graphs from the table: terms connected, the sums connected, the web and its EXE steps.
TEST_F(RecurApp, GraphsFromTheTable) {
    system_state.sigma_display = 0;
    system_state.table_dual_screen = 1;
    ASSERT_TRUE(calc->type("F3 F2 F4 F2 + 1 EXE F5 DOWN DOWN 1 EXE EXIT F6"));
    // One formula of type 1 with sums: F5 opens the GPH-CON menu (terms, sums).
    ASSERT_TRUE(calc->type("F5"));
    png("table_connect_menu");
    ASSERT_TRUE(calc->type("F1"));
    png("graph_terms_connected");
    EXPECT_EQ(graph_grpmode_read(), GRPMODE_TABLE_CONNECT);
    EXPECT_GT(count(0, 24, 383, 191, COLOR_BLUE), 30);
    // EXIT from the graph alone goes back to the table.
    ASSERT_TRUE(calc->type("EXIT"));
    png("graph_back_to_table");
    ASSERT_TRUE(calc->type("F5 F6"));  // Σan connected
    png("graph_sums_connected");
    EXPECT_EQ(graph_grpmode_read(), GRPMODE_RECUR_SUM_LAST);
    ASSERT_TRUE(calc->type("EXIT F6 F1"));  // GPH-PLT, the terms as points
    png("graph_terms_points");
    EXPECT_EQ(graph_grpmode_read(), GRPMODE_TABLE_PLOT);
    ASSERT_TRUE(calc->type("EXIT F4"));  // WEB
    png("graph_web");
    EXPECT_EQ(graph_grpmode_read(), GRPMODE_WEB);
    const int magenta_before = count(0, 24, 383, 191, COLOR_MAGENTA);
    ASSERT_TRUE(calc->type("EXE EXE EXE"));
    png("graph_web_steps");
    EXPECT_GT(count(0, 24, 383, 191, COLOR_MAGENTA), magenta_before);
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

// The web graph's "Press [EXE]" (the prompt's indicator word) stays with the web graph: the
// table and the formula list after it show the application's own indicators.
TEST_F(RecurApp, TheWebPromptLeavesWithTheWebGraph) {
    system_state.sigma_display = 0;
    system_state.table_dual_screen = 1;
    ASSERT_TRUE(calc->type("F3 F2 F4 F2 + 1 EXE F5 DOWN DOWN 1 EXE EXIT F6"));
    const auto indicators = [] { return status_flags_op(0, nullptr, nullptr, 2); };
    const uint32_t table_word = indicators();
    ASSERT_NE(table_word, static_cast<uint32_t>(GRAPH_INDICATORS_PROMPT));
    struct Step {
        const char* keys;
        bool prompt;
        const char* picture;
    };
    static constexpr Step kSteps[] = {
        {"F4", true, "web_prompt"},          {"EXE EXE", true, "web_prompt_steps"},
        {"EXIT", false, "web_left_table"},   {"EXIT", false, "web_left_list"},
        {"F6 F4", true, "web_prompt_again"}, {"EXIT EXIT F3", false, "web_left_type"},
    };
    for (const Step& step : kSteps) {
        ASSERT_TRUE(calc->type(step.keys)) << step.keys;
        png(step.picture);
        if (step.prompt) {
            EXPECT_EQ(indicators(), static_cast<uint32_t>(GRAPH_INDICATORS_PROMPT)) << step.picture;
        } else {
            EXPECT_EQ(indicators(), table_word) << step.picture;
        }
    }
}

// G<->T (SHIFT F6) on the list does nothing before a graph was drawn; afterwards it shows the
// graph again as it was drawn. It is offered with the table beside the graph only.
TEST_F(RecurApp, GraphTableKeyResumesTheGraph) {
    system_state.sigma_display = 1;
    system_state.table_dual_screen = 0;
    ASSERT_TRUE(calc->type("F3 F2 F4 F2 + 1 EXE F5 DOWN DOWN 1 EXE EXIT"));
    const auto list = headless_snapshot(*calc);
    ASSERT_TRUE(calc->type("SHIFT F6"));
    EXPECT_EQ(graph_grpmode_read(), 0);
    EXPECT_TRUE(headless_snapshot(*calc) == list);
    ASSERT_TRUE(calc->type("F6 F5"));  // the table, then the terms connected beside it
    ASSERT_EQ(graph_grpmode_read(), GRPMODE_TABLE_CONNECT);
    const auto graph = headless_snapshot(*calc);
    ASSERT_TRUE(calc->type("EXIT"));  // beside the table EXIT goes back to the list
    png("list_after_graph");
    ASSERT_TRUE(calc->type("SHIFT F6"));
    png("graph_resumed");
    EXPECT_EQ(graph_grpmode_read(), GRPMODE_TABLE_CONNECT);
    // The graph's half of the screen is as it was drawn.
    const auto resumed = headless_snapshot(*calc);
    int differing = 0;
    for (int y = 24; y < 192; ++y) {
        for (int x = 0; x < 190; ++x) differing += graph[y * 384 + x] != resumed[y * 384 + x];
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(count(0, 24, 190, 191, COLOR_BLUE), 20);  // the line of the terms
    ASSERT_TRUE(calc->type("EXIT"));
}

// The web of bn alone: bn+1 = bn + 1 written in its own term is drawn against Y=X in the
// formula's red, and EXE walks it from bnStart.
TEST_F(RecurApp, WebOfTheSecondFormulaAlone) {
    system_state.sigma_display = 1;
    system_state.table_dual_screen = 1;
    ASSERT_TRUE(calc->type("F3 F2 DOWN F4 F3 + 1 EXE F6"));
    ASSERT_EQ(recur_formula_ptr(1), nullptr);
    ASSERT_EQ(recur_formula_selected(2), 1);
    ASSERT_TRUE(calc->type("F4"));  // WEB
    png("web_bn");
    EXPECT_EQ(graph_grpmode_read(), GRPMODE_WEB);
    EXPECT_GT(count(0, 24, 383, 191, COLOR_RED), 50);
    const int magenta = count(0, 24, 383, 191, COLOR_MAGENTA);
    ASSERT_TRUE(calc->type("EXE EXE"));
    png("web_bn_steps");
    EXPECT_GT(count(0, 24, 383, 191, COLOR_MAGENTA), magenta);
    ASSERT_TRUE(calc->type("EXIT EXIT EXIT"));
}

// A character typed during the walk of the web ends the walk and goes to the graph screen: "+"
// zooms in there by the zoom factor (2), and the web stays the graph shown.
TEST_F(RecurApp, APlusDuringTheWebWalkZoomsIn) {
    system_state.sigma_display = 1;
    system_state.table_dual_screen = 1;
    ASSERT_TRUE(calc->type("F3 F2 DOWN F4 F3 + 1 EXE F6 F4"));  // bn+1 = bn + 1, its web
    ASSERT_EQ(graph_grpmode_read(), GRPMODE_WEB);
    VWindow before{};
    ASSERT_EQ(graph_vwin_read(before), 0);
    ASSERT_TRUE(calc->type("EXE EXE"));  // the walk and its first segment
    ASSERT_TRUE(calc->type("+"));
    png("web_walk_zoomed");
    VWindow after{};
    ASSERT_EQ(graph_vwin_read(after), 0);
    const auto width = [](const VWindow& w) {
        return valuetest::to_double(w.value[VWIN_XMAX]) - valuetest::to_double(w.value[VWIN_XMIN]);
    };
    EXPECT_NEAR(width(after), width(before) / 2, 1e-9);
    EXPECT_EQ(graph_grpmode_read(), GRPMODE_WEB);
    EXPECT_GT(count(0, 24, 383, 191, COLOR_RED), 50);  // bn's curve drawn again
    ASSERT_TRUE(calc->type("EXIT EXIT EXIT"));
}

// The web draws a formula against Y=X only when it uses its own term: an + bn in the first
// formula gives "Invalid Graph Type" and the table comes back.
TEST_F(RecurApp, WebRefusesAFormulaOfAnotherSequence) {
    system_state.sigma_display = 1;
    system_state.table_dual_screen = 1;
    ASSERT_TRUE(calc->type("F3 F2 F4 F2 + F3 EXE F4 F3 EXE F6"));  // an + bn, bn
    png("web_table");
    ASSERT_TRUE(calc->type("F4"));  // WEB
    png("web_refused");
    EXPECT_EQ(graph_grpmode_read(), 0);
    ASSERT_TRUE(calc->type("EXIT"));
    png("web_refused_back");
    // The table screen is there again: its bracket column and the n header, no graph mode.
    EXPECT_EQ(graph_grpmode_read(), 0);
    ASSERT_TRUE(calc->type("EXIT"));
}

// an+2 from a0 and a1: Table Setting lists Start, End, a0, a1, b0, b1, c0, c1 and scrolls to the
// last; the values land in their entries of the stored range (c1 is entry 8).
TEST_F(RecurApp, TableSettingOfTheSecondOrderForm) {
    ASSERT_TRUE(calc->type("F3 F3 F5"));
    EXPECT_EQ(system_state.recursion_type, 3);
    png("setting_an2");
    ASSERT_TRUE(calc->type("DOWN DOWN DOWN DOWN DOWN DOWN DOWN"));
    png("setting_an2_scrolled");
    ASSERT_TRUE(calc->type("5"));
    png("setting_an2_typing");
    ASSERT_TRUE(calc->type("EXE UP UP UP UP 7 EXE"));  // c1, then a1
    EXPECT_EQ(value_entry(8), 5.0);
    EXPECT_EQ(value_entry(6), 7.0);
    // F2 turns a0/a1 into a1/a2: the type starts at a1 now.
    ASSERT_TRUE(calc->type("F2"));
    png("setting_an2_from_a1");
    EXPECT_EQ(system_state.recursion_type, 4);
    ASSERT_TRUE(calc->type("EXIT"));
}

// FORMAT (SHIFT 5) gives the formula a colour of its own in GRECUR, which the list then shows;
// the graph functions' colours stay as they were. Deleting the formula puts its blue back.
TEST_F(RecurApp, FormatColourAndDeleteResetsIt) {
    ASSERT_TRUE(calc->type("F3 F2 F4 F2 + 1 EXE UP"));
    const uint8_t y1 = graph_func_colour(1);
    EXPECT_EQ(graph_colour_record_read(1, MCS_KIND_GRAPH_FUNC, "GRECUR"), COLOR_BLUE);
    ASSERT_TRUE(calc->type("SHIFT 5"));
    png("format_popup");
    ASSERT_TRUE(calc->type("3"));
    png("format_chosen");
    const uint8_t chosen = graph_colour_record_read(1, MCS_KIND_GRAPH_FUNC, "GRECUR");
    EXPECT_NE(chosen, COLOR_BLUE);
    EXPECT_EQ(graph_func_colour(1), y1);
    ASSERT_TRUE(calc->type("DOWN"));               // the row without the highlight shows its colour
    EXPECT_GT(count(0, 48, 383, 71, chosen), 50);  // its row, below the status bar
    ASSERT_TRUE(calc->type("UP F2 F1"));
    EXPECT_EQ(recur_formula_ptr(1), nullptr);
    EXPECT_EQ(graph_colour_record_read(1, MCS_KIND_GRAPH_FUNC, "GRECUR"), COLOR_BLUE);
}

// Two formulas: an+1 = an + 1 from a0 = 0 and bn+1 = 2bn from b0 = 1; the table holds n, an, bn
// and the phase plot of an against bn is drawn from it.
TEST_F(RecurApp, TwoFormulasAndThePhasePlot) {
    system_state.sigma_display = 1;
    system_state.table_dual_screen = 1;
    ASSERT_TRUE(calc->type("F3 F2 F4 F2 + 1 EXE 2 F3 EXE"));  // an + 1, 2bn
    png("list_two");
    ASSERT_TRUE(calc->type("F5 DOWN DOWN DOWN 1 EXE EXIT F6"));
    png("table_two");
    uint16_t rows = 0, columns = 0;
    table_dims(rows, columns);
    ASSERT_EQ(rows, 6);
    ASSERT_EQ(columns, 3);
    for (int n = 0; n <= 5; ++n) {
        EXPECT_EQ(cell(n + 1, 2), n) << n;
        EXPECT_EQ(cell(n + 1, 3), std::pow(2.0, n)) << n;
    }
    ASSERT_TRUE(calc->type("F3"));  // PHASE with two formulas
    png("graph_phase");
    EXPECT_EQ(graph_grpmode_read(), 44 - 19);
    const auto without_sums = headless_snapshot(*calc);
    ASSERT_TRUE(calc->type("EXIT EXIT"));
    // With the sum columns (n, an, Σan, bn, Σbn) the phase plot of the terms reads columns 2
    // and 4 and draws the same points.
    system_state.sigma_display = 0;
    recur_table_delete();
    ASSERT_TRUE(calc->type("F6"));
    table_dims(rows, columns);
    ASSERT_EQ(columns, 5);
    ASSERT_TRUE(calc->type("F3"));
    png("phase_menu_with_sums");
    ASSERT_TRUE(calc->type("F1"));
    png("graph_phase_with_sums");
    EXPECT_EQ(graph_grpmode_read(), 44 - 19);
    const auto with_sums = headless_snapshot(*calc);
    int differing = 0;
    for (size_t i = 384 * 24; i < 384 * 192; ++i) differing += without_sums[i] != with_sums[i];
    EXPECT_EQ(differing, 0);
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

// After a type change nothing is selected: TABLE shows "No item is selected"; the delete
// question takes the formula away on F1 only.
TEST_F(RecurApp, TypeChangeDeselectsAndDeleteAsks) {
    ASSERT_TRUE(calc->type("F3 F2 F4 F2 + 1 EXE"));
    ASSERT_EQ(recur_formula_selected(1), 1);
    ASSERT_TRUE(calc->type("UP F3 F3"));  // an+2
    EXPECT_EQ(system_state.recursion_type, 3);
    EXPECT_EQ(recur_formula_selected(1), 0);
    ASSERT_TRUE(calc->type("F6"));
    png("no_item_selected");
    uint16_t rows = 0, columns = 0;
    table_dims(rows, columns);
    EXPECT_EQ(rows, 0);
    ASSERT_TRUE(calc->type("EXIT F2"));
    png("delete_question");
    ASSERT_TRUE(calc->type("F6"));
    EXPECT_NE(recur_formula_ptr(1), nullptr);
    ASSERT_TRUE(calc->type("F2 F1"));
    EXPECT_EQ(recur_formula_ptr(1), nullptr);
}

// Type 0 defines an by n: F4 gives n at once, and the table holds the explicit values 2n.
TEST_F(RecurApp, ExplicitFormulaOfN) {
    system_state.sigma_display = 1;
    system_state.table_dual_screen = 1;
    ASSERT_TRUE(calc->type("F3 F1"));
    EXPECT_EQ(system_state.recursion_type, 0);
    ASSERT_TRUE(calc->type("F4 * 2 EXE"));
    png("explicit_list");
    ASSERT_TRUE(calc->type("F5"));
    png("explicit_table_setting");  // Start and End only
    ASSERT_TRUE(calc->type("EXIT F6"));
    png("explicit_table");
    uint16_t rows = 0, columns = 0;
    table_dims(rows, columns);
    ASSERT_EQ(rows, 6);
    ASSERT_EQ(columns, 2);
    for (int n = 0; n <= 5; ++n) EXPECT_EQ(cell(n + 1, 2), 2 * n) << n;
    ASSERT_TRUE(calc->type("EXIT"));
}

// In natural display a row is as high as its formula's layout: a fraction pushes the rows below
// it down.
TEST_F(RecurApp, NaturalRowsTakeTheHeightOfTheirFormula) {
    // The first screen row of the second formula's red label, in the label's columns.
    auto label_top = [this]() {
        for (int32_t y = 48; y < 192; ++y) {
            if (count(0, y, 40, y, COLOR_RED) > 0) return y;
        }
        return -1;
    };
    ASSERT_TRUE(calc->type("F3 F2"));
    const int32_t flat = label_top();
    ASSERT_TRUE(calc->type("FRAC F2 DOWN 2 EXE"));  // an over 2
    png("natural_fraction");
    ASSERT_NE(recur_formula_ptr(1), nullptr);
    const int32_t pushed = label_top();
    EXPECT_GE(pushed, flat + 12) << flat;
}

// an+2 = an+1 + an from a0 = a1 = 1 gives the Fibonacci numbers; the term menu of this form has
// an+1 on F3 and cn, cn+1 on its second page.
TEST_F(RecurApp, SecondOrderFibonacci) {
    system_state.sigma_display = 1;
    system_state.table_dual_screen = 1;
    ASSERT_TRUE(calc->type("F3 F3 F4"));
    png("an2_term_menu");
    ASSERT_TRUE(calc->type("F6"));
    png("an2_term_menu_page2");
    ASSERT_TRUE(calc->type("F6 F3 + F2 EXE"));  // back to the first page: an+1 + an
    png("an2_list");
    ASSERT_TRUE(calc->type("F5 DOWN DOWN 1 EXE 1 EXE EXIT F6"));
    png("an2_table");
    uint16_t rows = 0, columns = 0;
    table_dims(rows, columns);
    ASSERT_EQ(rows, 6);
    const double fibonacci[] = {1, 1, 2, 3, 5, 8};
    for (int n = 0; n <= 5; ++n) {
        EXPECT_EQ(cell(n + 1, 1), n);
        EXPECT_EQ(cell(n + 1, 2), fibonacci[n]) << n;
    }
    ASSERT_TRUE(calc->type("EXIT"));
}

// QUIT on the table goes back to the list with the cursor on the first formula again.
TEST_F(RecurApp, QuitFromTheTableReturnsToTheFirstFormula) {
    system_state.table_dual_screen = 1;
    ASSERT_TRUE(calc->type("F3 F2 F4 F2 + 1 EXE DOWN"));   // the cursor on cn
    EXPECT_GT(count(0, 96, 383, 119, COLOR_GREEN), 3000);  // its row highlighted
    ASSERT_TRUE(calc->type("F6 SHIFT EXIT"));
    png("quit_from_table");
    EXPECT_GT(count(0, 48, 383, 71, COLOR_BLUE), 3000);  // the first row highlighted
    EXPECT_LT(count(0, 96, 383, 119, COLOR_GREEN), 1000);
}

// Three tall formulas do not fit the list: the cursor row is kept in sight, the list scrolling
// under the title; UP goes back to the first formula at the top.
TEST_F(RecurApp, NaturalListScrollsTallRows) {
    const char* tall = "FRAC 1 DOWN FRAC 1 DOWN 2 EXE";  // 1 over (1 over 2)
    ASSERT_TRUE(calc->type(tall));
    ASSERT_TRUE(calc->type(tall));
    ASSERT_TRUE(calc->type(tall));
    png("tall_rows_last");
    for (int n = 1; n <= 3; ++n) ASSERT_NE(recur_formula_ptr(n), nullptr) << n;
    // The third formula's row is highlighted in green and stands above the function keys.
    EXPECT_GT(count(0, 24 + 24, 383, 24 + 167, COLOR_GREEN), 3000);
    EXPECT_EQ(count(0, 24 + 168, 383, 24 + 168, COLOR_GREEN), 0);
    ASSERT_TRUE(calc->type("UP UP UP UP UP UP"));
    png("tall_rows_first");
    EXPECT_GT(count(0, 24 + 24, 383, 24 + 47, COLOR_BLUE), 2000);  // the first row on top
}

// The list in linear input: the same formula typed on the one-line editor, its table; RIGHT
// opens the text and EXIT leaves it as it was.
TEST_F(RecurApp, LinearInputList) {
    system_state.sigma_display = 1;
    system_state.table_dual_screen = 1;
    system_state.linear_input = 1;
    // QUIT: the list starts again in the input mode of the moment.
    ASSERT_TRUE(calc->type("SHIFT EXIT"));
    png("linear_list_empty");
    ASSERT_TRUE(calc->type("F3 F2 F4 F2 + 1"));
    png("linear_editing");
    ASSERT_TRUE(calc->type("EXE"));
    png("linear_list_formula");
    ASSERT_EQ(recur_formula_selected(1), 1);
    EXPECT_EQ(recur_formula_style_read(1), 2);
    ASSERT_TRUE(calc->type("F5 DOWN DOWN 1 EXE EXIT F6"));
    png("linear_table");
    uint16_t rows = 0, columns = 0;
    table_dims(rows, columns);
    ASSERT_EQ(rows, 6);
    for (int n = 0; n <= 5; ++n) EXPECT_EQ(cell(n + 1, 2), n + 1) << n;
    ASSERT_TRUE(calc->type("EXIT UP"));
    const std::string before(reinterpret_cast<const char*>(recur_formula_ptr(1)));
    ASSERT_TRUE(calc->type("RIGHT 2 EXIT"));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(recur_formula_ptr(1))), before);
    system_state.linear_input = 0;
}

// CLIP on the list selects the cursor's formula (shown as the editor shows a selection) and
// offers COPY, which puts its text on the
// clipboard; the CUT command also deletes the formula without asking.
TEST_F(RecurApp, ClipCopiesAndCutsTheFormula) {
    ASSERT_TRUE(calc->type("F3 F2 F4 F2 + 1 EXE UP"));
    const std::string formula(reinterpret_cast<const char*>(recur_formula_ptr(1)));
    ASSERT_TRUE(calc->type("SHIFT 8"));
    png("clip_menu");
    // The formula stands in the editor's selection colours (a black ground behind it), not in
    // the cursor row's highlight, which would colour the row to its end.
    constexpr int kRowTop = 48, kRowBottom = 71;
    EXPECT_GT(headless_count(*calc, 80, kRowTop, 180, kRowBottom, disp_palette_color(COLOR_BLACK)),
              200);
    EXPECT_EQ(headless_count(*calc, 200, kRowTop, 300, kRowBottom, disp_palette_color(COLOR_BLUE)),
              0);
    ASSERT_TRUE(calc->type("F1"));  // COPY
    ASSERT_NE(item_clip_text(), nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(item_clip_text()), item_clip_text_length()),
              formula);
    EXPECT_NE(recur_formula_ptr(1), nullptr);
    ASSERT_TRUE(calc->type("EXIT"));  // the CLIP menu closes
    ASSERT_EQ(key_queue_host_put(KEY_INJECT_CODE, KEY_INJECT_CODE, 30051), 1);  // CUT
    ASSERT_TRUE(calc->wait_idle());
    png("clip_cut");
    EXPECT_EQ(recur_formula_ptr(1), nullptr);
    // PASTE on the empty row brings it back as a new formula.
    ASSERT_TRUE(calc->type("SHIFT 9 EXE"));
    ASSERT_NE(recur_formula_ptr(1), nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(recur_formula_ptr(1))), formula);
}

// The function memories in linear input: the edited line stored into memory 1; outside editing
// the memory list's F3 starts the next formula with the memory's token.
TEST_F(RecurApp, LinearFunctionMemories) {
    system_state.linear_input = 1;
    ASSERT_TRUE(calc->type("SHIFT EXIT F3 F2 F4 F2 + 1"));
    ASSERT_EQ(key_queue_host_put(KEY_INJECT_CODE, KEY_INJECT_CODE, KEY_CMD_FMEM_STORE), 1);
    ASSERT_TRUE(calc->wait_idle());
    ASSERT_TRUE(calc->type("1 EXE"));
    png("linear_fmem_stored");
    ASSERT_TRUE(calc->type("EXIT EXE"));
    ASSERT_NE(item_fmem_text(1), nullptr);
    const std::string formula(reinterpret_cast<const char*>(recur_formula_ptr(1)));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(item_fmem_text(1))), formula);
    ASSERT_EQ(key_queue_host_put(KEY_INJECT_CODE, KEY_INJECT_CODE, KEY_CMD_FMEM_LIST), 1);
    ASSERT_TRUE(calc->wait_idle());
    png("linear_fmem_list");
    ASSERT_TRUE(calc->type("F3"));
    png("linear_fmem_token");
    ASSERT_TRUE(calc->type("EXE"));
    ASSERT_NE(recur_formula_ptr(2), nullptr);
    const auto* second = recur_formula_ptr(2);
    EXPECT_EQ(second[0], 0xF9);
    EXPECT_EQ(second[1], 0x1B);
    system_state.linear_input = 0;
}

// The natural editor: EXIT after a change puts the old text, selection and style back; a cleared
// line deletes the formula at once and EXE then leaves it deleted.
TEST_F(RecurApp, NaturalEditorExitAndClear) {
    ASSERT_TRUE(calc->type("F3 F2 F4 F2 + 1 EXE UP"));
    ASSERT_TRUE(calc->type("F1 F3"));  // SEL+S, thick
    EXPECT_EQ(recur_formula_style_read(1), 3);
    const std::string before(reinterpret_cast<const char*>(recur_formula_ptr(1)));
    ASSERT_TRUE(calc->type("EXIT RIGHT 2"));
    png("natural_edit_changed");
    EXPECT_NE(std::string(reinterpret_cast<const char*>(recur_formula_ptr(1))), before);
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(recur_formula_ptr(1))), before);
    EXPECT_EQ(recur_formula_selected(1), 1);
    EXPECT_EQ(recur_formula_style_read(1), 3);
    ASSERT_TRUE(calc->type("RIGHT AC"));
    png("natural_edit_cleared");
    EXPECT_EQ(recur_formula_ptr(1), nullptr);
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(recur_formula_ptr(1), nullptr);
    ASSERT_TRUE(calc->type("EXIT"));
    ASSERT_NE(recur_formula_ptr(1), nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(recur_formula_ptr(1))), before);
}

// The -> key is no part of a formula: inside a natural edit it types nothing and the edit goes
// on.
TEST_F(RecurApp, TheAssignKeyTypesNothingInAFormula) {
    ASSERT_TRUE(calc->type("F3 F2 F4 F2 + -> 1 EXE"));
    png("natural_edit_assign");
    const auto* formula = recur_formula_ptr(1);
    ASSERT_NE(formula, nullptr);
    const std::string text(reinterpret_cast<const char*>(formula));
    EXPECT_EQ(text.find('\x0E'), std::string::npos);
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), std::string({'\x89', '1'}));  // the + token, then 1
}

// A natural edit on a full main memory: the key whose text finds no room is undone and
// Memory ERROR shown, the edit going on after EXIT; EXIT then puts the formula back.
TEST_F(RecurApp, NaturalEditWithoutRoomUndoesTheKey) {
    ASSERT_TRUE(calc->type("F3 F2 F4 F2 + 1 EXE UP"));
    const std::string before(reinterpret_cast<const char*>(recur_formula_ptr(1)));
    leave_main_memory_free(0);
    ASSERT_TRUE(calc->type("RIGHT"));
    std::string typed = before;
    bool refused = false;
    for (int i = 0; i < 8 && !refused; ++i) {
        ASSERT_TRUE(calc->type("2"));
        refused = popup_stack.level >= 0;
        if (!refused) typed = reinterpret_cast<const char*>(recur_formula_ptr(1));
    }
    ASSERT_TRUE(refused) << "a text growing by eight digits found room";
    png("natural_edit_no_room");
    EXPECT_NE(typed, before);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(recur_formula_ptr(1))), typed);
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_LT(popup_stack.level, 0);
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(recur_formula_ptr(1))), before);
}

// With the settings of a fresh calculator the table stands beside the graph: the table on the
// right half, and the graph of the terms on the left half with the table still beside it.
TEST_F(RecurApp, TableBesideTheGraph) {
    system_state.table_dual_screen = 0;
    ASSERT_TRUE(calc->type("F3 F2 F4 F2 + 1 EXE F5 DOWN DOWN 1 EXE EXIT F6"));
    png("dual_table");
    uint16_t rows = 0, columns = 0;
    table_dims(rows, columns);
    ASSERT_EQ(rows, 6);
    // The left half holds no table text; the right half shows the blue term column.
    EXPECT_GT(count(192, 24, 383, 191, COLOR_BLUE), 100);
    const bool sums = system_state.sigma_display == 0;
    ASSERT_TRUE(calc->type(sums ? "F5 F1" : "F5"));
    png("dual_graph");
    EXPECT_EQ(graph_grpmode_read(), GRPMODE_TABLE_CONNECT);
    EXPECT_GT(count(0, 24, 190, 191, COLOR_BLUE), 20);
    ASSERT_TRUE(calc->type("EXIT"));
    png("dual_back");
}

// The function-key bar (the bottom 24 rows) as the host shows it.
std::vector<uint16_t> fkey_bar(const HeadlessCalculator& c) {
    std::vector<uint16_t> bar;
    for (int32_t y = DISP_HEIGHT - 24; y < DISP_HEIGHT; ++y) {
        for (int32_t x = 0; x < DISP_WIDTH; ++x) bar.push_back(c.pixel(x, y));
    }
    return bar;
}

// The Recursion table shows its own menus in place of the table's. Left by MENU for the Table
// application, whose table is opened next, it must leave nothing of them behind: that table's
// bar is the one a calculator that never ran the Recursion table shows.
TEST(RecurTableMenus, MenuToTheTableApplicationLeavesNoneOfThem) {
    constexpr const char* kTableFromMenu = "DOWN RIGHT RIGHT EXE";  // the main menu's Table
    constexpr const char* kTableOfXSquared = "XTT X2 EXE F6";
    std::vector<uint16_t> fresh;
    {
        HeadlessCalculator calc;
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc.start());
        ASSERT_TRUE(calc.type(kTableFromMenu));
        ASSERT_TRUE(calc.type(kTableOfXSquared));
        EXPECT_TRUE(calc.save_png(test_output_path("recur_menus_table_fresh.png")));
        fresh = fkey_bar(calc);
    }
    HeadlessCalculator calc;
    model_region.store(MODEL_GENERAL);
    ASSERT_TRUE(calc.start());
    ASSERT_TRUE(calc.type("DOWN RIGHT RIGHT RIGHT EXE"));
    ASSERT_EQ(launcher_app_message(), kMsgRecursion);
    ASSERT_TRUE(calc.type("F3 F2 F4 F2 + 1 EXE F5 DOWN DOWN 1 EXE EXIT F6"));
    EXPECT_TRUE(calc.save_png(test_output_path("recur_menus_recursion_table.png")));
    ASSERT_NE(fkey_bar(calc), fresh) << "the Recursion table's bar is a bar of its own";
    ASSERT_TRUE(calc.type("MENU LEFT EXE"));  // the Table application, beside it in the menu
    ASSERT_TRUE(calc.type(kTableOfXSquared));
    EXPECT_TRUE(calc.save_png(test_output_path("recur_menus_table_after.png")));
    EXPECT_EQ(fkey_bar(calc), fresh);
}

}  // namespace
