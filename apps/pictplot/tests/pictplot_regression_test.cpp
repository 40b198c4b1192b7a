// The regression command over the points: the commands' model types, the draw switches stored,
// a linear regression whose coefficients the curve keeps (checked against the exact line), and
// too few points refused with the error box and nothing drawn.
#include <gtest/gtest.h>

#include <cstring>

#include "apps/pictplot/pictplot_regression.h"
#include "apps/pictplot/pictplot_state.h"
#include "engines/graph/engine/graph_context.h"
#include "engines/graph/engine/graph_planes.h"
#include "engines/sgraph/sgraph_records.h"
#include "number/calc_value.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/pictplot_items.h"
#include "storage/list_items.h"
#include "testsupport/screen_fixture.h"
#include "testsupport/test_output.h"

namespace {

class PictPlotRegressionTest : public ScreenKeyTest {
  protected:
    void SetUp() override {
        ScreenKeyTest::SetUp();
        state_ = &pictplot_state_begin();
    }
    void TearDown() override {
        pictplot_state_end();
        ScreenKeyTest::TearDown();
    }
    void points(std::initializer_list<int> xs, std::initializer_list<int> ys) {
        uint32_t i = 1;
        for (int x : xs) ASSERT_EQ(pictplot_list_put(PICT_LIST_X, i++, gnum_int(x)), 0);
        i = 1;
        for (int y : ys) ASSERT_EQ(pictplot_list_put(PICT_LIST_Y, i++, gnum_int(y)), 0);
    }
    PictPlotState* state_ = nullptr;
};

TEST_F(PictPlotRegressionTest, CommandTypes) {
    const int expected[] = {9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 25, 26};
    for (int c = 14; c <= 25; ++c) EXPECT_EQ(pictplot_regression_type(c), expected[c - 14]) << c;
    EXPECT_EQ(pictplot_regression_type(13), -1);
    EXPECT_EQ(pictplot_regression_type(26), -1);
    EXPECT_EQ(pictplot_regression_type(0), -1);
}

TEST_F(PictPlotRegressionTest, LinearRegressionKeptForTheCurve) {
    // Y = 2X + 1 over the default ranges (X and Y of points 1..5).
    points({1, 2, 3, 4, 5}, {3, 5, 7, 9, 11});
    state_->yeq_drawn = 1;
    EXPECT_EQ(pictplot_regression_command(14), PICT_REGRESSION_DRAWN);
    EXPECT_EQ(state_->reg_drawn, 1);
    EXPECT_EQ(state_->sg_draw[2] | state_->sg_draw[3] << 8, 9) << "the first entry's type";
    StatGraphRecord records[PICTPLOT_STAT_GRAPHS];
    ASSERT_EQ(pictplot_sg_cnd_read(records, nullptr), 0);
    EXPECT_EQ(records[0].draw, 0);
    EXPECT_EQ(records[1].draw, 1);
    EXPECT_EQ(records[4].draw, 1) << "graph functions are defined";
    // The coefficients a = 2, b = 1 in the regression slot's list.
    const char* expected[] = {"2", "1"};
    for (uint32_t i = 1; i <= 2; ++i) {
        CalcValue v{};
        ASSERT_EQ(item_list_read_pair(v, ITEM_LIST_CODE_STAT,
                                      sgraph_slot_list(0, 0) - STAT_LIST_TEMP_BASE, i),
                  0);
        BcdNumber n{};
        std::memcpy(n.bytes, v.bytes, sizeof n.bytes);
        EXPECT_TRUE(gnum_eq(gnum_clean(n), gnum_text(expected[i - 1]))) << i;
    }
}

TEST_F(PictPlotRegressionTest, DrawnWithAContext) {
    // Y = X^2 - 1: the quadratic model over points 1..5, drawn with a graph context.
    points({-2, -1, 0, 1, 2}, {3, 0, -1, 0, 3});
    GraphContext ctx{};
    GraphFuncTable table{};
    ctx.plane = graph_planes;
    ctx.funcs = &table;
    state_->gctx = &ctx;
    EXPECT_EQ(pictplot_regression_command(16), PICT_REGRESSION_DRAWN);
    EXPECT_EQ(state_->sg_draw[2], 11);
    state_->gctx = nullptr;
    EXPECT_TRUE(save_display_picture(test_output_path("pictplot_regression_quad")));
}

TEST_F(PictPlotRegressionTest, TooFewPointsShowTheError) {
    points({1, 2, 3}, {3, 5, 7});
    script({KEY_CTRL_EXIT});  // closes the error box
    EXPECT_EQ(pictplot_regression_command(14), PICT_REGRESSION_ERROR_SHOWN);
    EXPECT_EQ(host_.scripted_keys_left(), 0u);
    EXPECT_EQ(state_->reg_drawn, 0);
}

}  // namespace
