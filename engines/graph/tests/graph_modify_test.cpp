// MODIFY: the coefficient letters of an expression, the choice of the graph, and the MODIFY
// screen driven by keys through the headless host (stepping, typed values, the step line, the
// yellow trace of the old shape).
#include "engines/graph/screen/graph_modify.h"
#include "base/key_codes.h"

#include "base/calc_string.h"
#include "base/system_state.h"
#include "engines/graph/tests/graph_screen_fixture.h"
#include "storage/alpha.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_work.h"
#include "sysui/fkey_menu.h"
#include "sysui/popup.h"
#include "testsupport/values.h"

namespace {

void set_variable(uint8_t code, const char* text) {
    const BcdNumber n = gnum_text(text);
    CalcValue v{};
    std::memcpy(v.bytes, n.bytes, sizeof n.bytes);
    ASSERT_EQ(mcs_alpha_store(v, code), 0);
}

TEST(GraphModifyLetters, DistinctLettersInOrderAtMostFive) {
    const struct {
        std::vector<uint8_t> text;
        int count;
        const char* letters;
    } cases[] = {
        {tokens("AX+B"), 2, "AB"},
        {tokens("AX^2+BX+C+A"), 3, "ABC"},
        {tokens("TX+Y"), 0, ""},
        {tokens("A+B+C+D+E"), 5, "ABCDE"},
        {tokens("A+B+C+D+E+F"), -1, ""},
        // A two-byte token's second byte is no letter.
        {{0x7F, 'A', '+', 'B', 0}, 1, "B"},
    };
    for (const auto& c : cases) {
        uint8_t letters[GRAPH_MODIFY_LETTERS] = {};
        EXPECT_EQ(graph_modify_letters_scan(c.text.data(), letters), c.count) << c.letters;
        if (c.count > 0) {
            EXPECT_EQ(std::string(letters, letters + c.count), c.letters);
        }
    }
}

using GraphModifyTarget = GraphDrawTest;

TEST_F(GraphModifyTarget, OneGraphWithLettersOfASuitableKind) {
    const struct {
        const char* first;
        uint16_t first_type;
        const char* second;
        int code;
    } cases[] = {
        {"AX+B", GFUNC_TYPE_Y, "x^2", 0},
        {"AX+B", GFUNC_TYPE_Y, "Cx", 83},  // two graphs with letters
        {"x", GFUNC_TYPE_Y, "x^2", 83},    // none
        {"AX+B", GFUNC_TYPE_Y_GT, "x", 85},
        {"A+B+C+D+E+FX", GFUNC_TYPE_Y, "x", 54},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        reset_calculator_state();
        store_selected(1, c.first, c.first_type);
        store_selected(2, c.second, GFUNC_TYPE_Y);
        ASSERT_EQ(build(), 0);
        int index = -1;
        EXPECT_EQ(graph_modify_target_find(ctx, index), c.code);
        if (c.code == 0) {
            EXPECT_EQ(index, 0);
            EXPECT_NE(ctx.funcs->entries[0].flags & GRAPH_F_SINGLE, 0u);
        }
    }
}

class GraphModifyScreen : public GraphScreen {};

// MODIFY brings its own menus and gives the screen's back: in the Graph application the OPTN
// key opens the function-list menu; elsewhere it is masked.
TEST_F(GraphModifyScreen, OwnMenusWhileItRuns) {
    const struct {
        bool in_graph;
        int16_t optn;
        bool optn_masked;
    } cases[] = {{true, 19, false}, {false, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in_graph);
        if (c.in_graph) run_in_graph();
        set_variable('A', "2");
        store_selected(1, "AX", GFUNC_TYPE_Y);
        open(GRAPH_APP_DRAW);
        const int16_t screen_optn = fkey_family_word(FKEY_FAMILY_OPTN);
        const int16_t screen_shift = fkey_family_word(FKEY_FAMILY_SHIFT);
        const KeyMask screen_mask = key_mask;
        press({KEY_CMD_MODIFY});
        if (c.in_graph) {
            EXPECT_EQ(fkey_family_word(FKEY_FAMILY_OPTN), c.optn);
        }
        EXPECT_EQ(fkey_family_word(FKEY_FAMILY_SHIFT), 2);
        EXPECT_EQ((key_mask & KEY_MASK_OPTN) != 0, c.optn_masked);
        press({KEY_CTRL_EXIT});
        EXPECT_FALSE(done_);
        EXPECT_EQ(fkey_family_word(FKEY_FAMILY_OPTN), screen_optn);
        EXPECT_EQ(fkey_family_word(FKEY_FAMILY_SHIFT), screen_shift);
        EXPECT_EQ(key_mask, screen_mask);
        EXPECT_EQ(close(KEY_CTRL_QUIT), GRAPH_QUIT);
        graph_test_app = "";
        key_queue_set_hooks(nullptr);
        reset_calculator_state();
        GraphModifyScreen::SetUp();
    }
}

TEST_F(GraphModifyScreen, StepsAndTypedValuesMoveTheGraph) {
    system_state.axes = 1;
    set_variable('A', "2");
    set_variable('B', "1");
    store_selected(1, "AX+B", GFUNC_TYPE_Y);
    open(GRAPH_APP_DRAW);
    press({KEY_CMD_MODIFY});
    save("modify_start");
    // A on slot 3 (row 145, selected), B on slot 4 (row 160, black), the step 1 below.
    EXPECT_TRUE(shows_text(24, 160, "=1"));
    press({KEY_CTRL_RIGHT});  // A := 2 + 1
    save("modify_stepped");
    EXPECT_TRUE(gnum_eq(graph_variable('A'), gnum_int(3)));
    EXPECT_EQ(disp_get_pixel(row_of("2.5"), 207), disp_palette_color(COLOR_BLUE));  // 3(0.5)+1
    // The old line Y = 2X + 1 stays as the yellow trace.
    EXPECT_EQ(disp_get_pixel(row_of("2"), 207), disp_palette_color(6));
    press({'5', KEY_CTRL_EXE});  // A := 5
    EXPECT_TRUE(gnum_eq(graph_variable('A'), gnum_int(5)));
    // UP from A selects the step; LEFT there asks for a new step.
    press({KEY_CTRL_UP, KEY_CTRL_LEFT, '2', KEY_CTRL_EXE});
    BcdNumber step{};
    ASSERT_EQ(graph_mdfystep_read(step), 1);
    EXPECT_TRUE(gnum_eq(step, gnum_int(2)));
    press({KEY_CTRL_DOWN, KEY_CTRL_DOWN, KEY_CTRL_LEFT});  // B := 1 - 2
    EXPECT_TRUE(gnum_eq(graph_variable('B'), gnum_int(-1)));
    save("modify_b_stepped");
    press({KEY_CTRL_EXIT});  // back to the graph screen, drawn with the new values
    EXPECT_FALSE(done_);
    EXPECT_EQ(disp_get_pixel(row_of("1.5"), 207), disp_palette_color(COLOR_BLUE));  // 5(0.5)-1
    EXPECT_EQ(close(KEY_CTRL_EXIT), GRAPH_EXIT);
}

// A zoom key during MODIFY on the dual screen: the new window's right half shows the left
// half's graphs instead of its own, as after a zoom of the graph screen itself.
TEST_F(GraphModifyScreen, ZoomOnTheDualScreenGivesTheRightHalfTheLeftGraphs) {
    system_state.graph_dual_screen = 0;  // Graph+Graph
    set_variable('A', "2");
    store_selected(1, "AX", GFUNC_TYPE_Y);
    store_selected(2, "-x", GFUNC_TYPE_Y, GFUNC_SELECT_RIGHT);
    const int left_colour = graph_func_colour(1);
    const int right_colour = graph_func_colour(2);
    ASSERT_NE(left_colour, right_colour);
    open(GRAPH_APP_DRAW);
    press({KEY_CMD_MODIFY});
    constexpr int32_t SPLIT = GRAPH_SPLIT_SHIFT;
    EXPECT_GT(colour_pixels(right_colour, SPLIT + 3, GRAPH_LAST_COLUMN), 50);
    press({CALC_PLUS});  // zoom in
    save("modify_dual_zoomed");
    EXPECT_NE(gfunc_flag_test(1, GFUNC_SELECT_RIGHT), 0);
    EXPECT_EQ(gfunc_flag_test(2, GFUNC_SELECT_RIGHT), 0);
    EXPECT_GT(colour_pixels(left_colour, SPLIT + 3, GRAPH_LAST_COLUMN), 50);
    EXPECT_EQ(colour_pixels(right_colour, SPLIT + 3, GRAPH_LAST_COLUMN), 0);
    press({KEY_CTRL_EXIT});
    EXPECT_FALSE(done_);
    EXPECT_EQ(close(KEY_CTRL_EXIT), GRAPH_EXIT);
}

// A step past the number range: the overflow's box, closed with EXIT, and the coefficient keeps
// its value; MODIFY goes on and the next step the other way is taken.
TEST_F(GraphModifyScreen, SteppingPastTheRangeKeepsTheCoefficient) {
    set_variable('A', "9E99");
    ASSERT_EQ(graph_mdfystep_write(gnum_text("9E99")), 0);
    store_selected(1, "AX", GFUNC_TYPE_Y);
    open(GRAPH_APP_DRAW);
    press({KEY_CMD_MODIFY});
    press({KEY_CTRL_RIGHT});  // 9E99 + 9E99 overflows
    save("modify_step_overflow");
    press({KEY_CTRL_EXIT});  // the box closes
    EXPECT_FALSE(done_);
    EXPECT_TRUE(gnum_eq(graph_variable('A'), gnum_text("9E99")));
    press({KEY_CTRL_LEFT});  // 9E99 - 9E99
    EXPECT_TRUE(gnum_eq(graph_variable('A'), gnum_int(0)));
    press({KEY_CTRL_EXIT});  // MODIFY ends, the graph screen stays
    EXPECT_FALSE(done_);
    EXPECT_EQ(close(KEY_CTRL_EXIT), GRAPH_EXIT);
}

// AC ends MODIFY: the graph work records go, except in Zurevoz Azod, which
// settles its screen and records by MODIFY's answer itself.
TEST_F(GraphModifyScreen, AcDiscardsTheWorkRecordsOutsideThePicturePlot) {
    const struct {
        const char* app;
        uint8_t grpmode;
    } cases[] = {{"@GRAPH", 0}, {"@PICTPLT", GRPMODE_GRAPH_APP}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.app);
        graph_test_app = c.app;
        set_variable('A', "2");
        store_selected(1, "AX", GFUNC_TYPE_Y);
        open(GRAPH_APP_DRAW);
        ASSERT_EQ(graph_grpmode_read(), GRPMODE_GRAPH_APP);
        press({KEY_CMD_MODIFY});
        press({KEY_CTRL_AC});
        screen_.join();
        EXPECT_EQ(result_, GRAPH_AC);
        EXPECT_EQ(graph_grpmode_read(), c.grpmode);
        graph_test_app = "";
        key_queue_set_hooks(nullptr);
        reset_calculator_state();
        GraphModifyScreen::SetUp();
    }
}

// A complex value in a coefficient's variable becomes its real part when MODIFY starts, in the
// variable too (a real number, not 2+0i).
TEST_F(GraphModifyScreen, AComplexCoefficientBecomesItsRealPart) {
    ASSERT_EQ(mcs_alpha_store(valuetest::cplx("2", "3"), 'A'), 0);
    store_selected(1, "AX", GFUNC_TYPE_Y);
    open(GRAPH_APP_DRAW);
    press({KEY_CMD_MODIFY});
    save("modify_complex_coefficient");
    CalcValue a{};
    ASSERT_EQ(mcs_alpha_fetch(a, 'A'), 0);
    EXPECT_EQ(value_is_complex(a), 0);
    EXPECT_TRUE(gnum_eq(graph_variable('A'), gnum_int(2)));
    press({KEY_CTRL_RIGHT});  // a real coefficient steps as any other: A := 3
    EXPECT_TRUE(gnum_eq(graph_variable('A'), gnum_int(3)));
    EXPECT_EQ(disp_get_pixel(row_of("1.5"), 207), disp_palette_color(COLOR_BLUE));  // 3(0.5)
    press({KEY_CTRL_EXIT});
    EXPECT_FALSE(done_);
    EXPECT_EQ(close(KEY_CTRL_EXIT), GRAPH_EXIT);
}

TEST_F(GraphModifyScreen, TwoGraphsWithLettersRefuseModify) {
    store_selected(1, "AX", GFUNC_TYPE_Y);
    store_selected(2, "BX", GFUNC_TYPE_Y);
    open(GRAPH_APP_DRAW);
    press({KEY_CMD_MODIFY});
    save("modify_refused");
    EXPECT_EQ(close(KEY_CTRL_EXIT), GRAPH_EXIT);  // the box closes, the screen ends
}

}  // namespace

namespace {

// Only a character that can start a value opens the "Enter Value" popup: the fraction mark
// (0xBB) does nothing, and the next key acts on MODIFY itself.
TEST_F(GraphModifyScreen, OnlyValueCharactersAskForAValue) {
    set_variable('A', "2");
    store_selected(1, "AX", GFUNC_TYPE_Y);
    open(GRAPH_APP_DRAW);
    press({KEY_CMD_MODIFY});
    const int popups = popup_stack.level;
    press({0xBB});
    const bool asked = popup_stack.level != popups;
    EXPECT_FALSE(asked);
    if (asked) press({KEY_CTRL_EXIT});
    press({KEY_CTRL_RIGHT});  // RIGHT steps A
    EXPECT_TRUE(gnum_eq(graph_variable('A'), gnum_int(3)));
    press({'4', KEY_CTRL_EXE});  // a digit asks: A := 4
    EXPECT_TRUE(gnum_eq(graph_variable('A'), gnum_int(4)));
    press({KEY_CTRL_EXIT});
    EXPECT_FALSE(done_);
    EXPECT_EQ(close(KEY_CTRL_EXIT), GRAPH_EXIT);
}

// The coefficient lines are drawn with a white halo over the graph, as the function labels are:
// a graph passing behind "A=0" stays visible between the characters.
TEST_F(GraphModifyScreen, CoefficientLinesLieOverTheGraph) {
    set_variable('A', "0");
    set_variable('B', "-1.8");  // Y = -1.8: row 150, through A's line at row 145
    store_selected(1, "AX+B", GFUNC_TYPE_Y);
    open(GRAPH_APP_DRAW);
    press({KEY_CMD_MODIFY});
    save("modify_coefficients_over_graph");
    // The graph's pixels behind "=0" of the selected line A (x 24 to 44).
    int blue = 0;
    for (int32_t r = 140; r < 160; ++r) {
        for (int32_t c = 24; c < 45; ++c) {
            if (disp_get_pixel(r, c) == disp_palette_color(COLOR_BLUE)) ++blue;
        }
    }
    EXPECT_GT(blue, 10);
    // B's line (not selected) in black.
    EXPECT_EQ(disp_get_pixel(164, 12), RGB565_BLACK);
    press({KEY_CTRL_EXIT});
    EXPECT_EQ(close(KEY_CTRL_EXIT), GRAPH_EXIT);
}

}  // namespace
