// The List screen's bookkeeping without its screen: the cursor's moves and jumps over columns of
// given lengths, and the counts, colours and times kept in step when a cell is written.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "apps/pictplot/pictplot_list.h"
#include "apps/pictplot/pictplot_plot.h"
#include "apps/pictplot/pictplot_state.h"
#include "testsupport/calc_state.h"
#include "testsupport/numbers.h"

namespace {

using testnum::num;

bool same(const BcdNumber& a, const BcdNumber& b) {
    return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
}

class PictPlotListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_calculator_state();
        state = &pictplot_state_begin();
        state->capacity = PICT_CAPACITY_SINGLE;
        state->plot_colour = PICT_PLOT_COLOUR_DEFAULT;
    }
    void TearDown() override { pictplot_state_end(); }
    // Lists X, Y and T of the given lengths (values 1, 2, 3, ...).
    void lists(int x, int y, int t) {
        for (int i = 1; i <= x; ++i)
            ASSERT_EQ(pictplot_list_put(PICT_LIST_X, 0, num(std::to_string(i).c_str())), 0);
        for (int i = 1; i <= y; ++i)
            ASSERT_EQ(pictplot_list_put(PICT_LIST_Y, 0, num(std::to_string(i).c_str())), 0);
        for (int i = 1; i <= t; ++i)
            ASSERT_EQ(pictplot_list_put(PICT_LIST_T, 0, num(std::to_string(i).c_str())), 0);
        pictplot_lengths_update(*state);
    }
    PictPlotState* state = nullptr;
};

TEST_F(PictPlotListTest, CursorMoves) {
    struct Case {
        int x, y;             // list lengths
        PictListCursor from;  // top, column, row
        int direction;        // 0 up, 2 left, 3 right, 5 down
        PictListCursor to;
    };
    const Case cases[] = {
        // Up from element 1 of a column of 10: elements 8 to 11 shown, the cursor on row 4.
        {10, 10, {1, 1, 1}, 0, {8, 1, 4}},
        // Up within a page and at its top (the page scrolls).
        {10, 10, {3, 1, 2}, 0, {3, 1, 1}},
        {10, 10, {3, 1, 1}, 0, {2, 1, 1}},
        // Down onto the empty entry row, then from beyond the column back to element 1.
        {3, 3, {1, 1, 3}, 5, {1, 1, 4}},
        {3, 3, {1, 1, 4}, 5, {1, 1, 1}},
        // Down at row 4 scrolls.
        {10, 10, {1, 2, 4}, 5, {2, 2, 4}},
        // Right from X to Y on the same row; from Y to X of the next row.
        {3, 3, {1, 1, 2}, 3, {1, 2, 2}},
        {3, 3, {1, 2, 2}, 3, {1, 1, 3}},
        // Right from X where Y is two short: down in X.
        {4, 1, {1, 1, 4}, 3, {2, 1, 4}},
        // Left from Y to X; left from X to Y of the row above.
        {3, 3, {1, 2, 2}, 2, {1, 1, 2}},
        {3, 3, {1, 1, 2}, 2, {1, 2, 1}},
        // Left from X at element 1 stays.
        {3, 3, {1, 1, 1}, 2, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        pictplot_list_delete(PICT_LIST_X);
        pictplot_list_delete(PICT_LIST_Y);
        pictplot_list_delete(PICT_LIST_T);
        lists(c.x, c.y, 0);
        PictListCursor cursor = c.from;
        pictplot_list_cursor_move(*state, cursor, c.direction);
        EXPECT_EQ(cursor.top, c.to.top) << c.x << "/" << c.y << " dir " << c.direction;
        EXPECT_EQ(cursor.column, c.to.column) << c.x << "/" << c.y << " dir " << c.direction;
        EXPECT_EQ(cursor.row, c.to.row) << c.x << "/" << c.y << " dir " << c.direction;
    }
}

TEST_F(PictPlotListTest, JumpsAndClamp) {
    lists(10, 2, 0);
    PictListCursor c{};
    pictplot_list_jump(*state, c, PICT_CMD_BOTTOM, 1);
    EXPECT_EQ(c.top, 8);  // element 11 on the fourth row
    EXPECT_EQ(c.row, 4);
    pictplot_list_jump(*state, c, PICT_CMD_BOTTOM, 0);
    EXPECT_EQ(c.top + c.row - 1, 10);
    pictplot_list_jump(*state, c, PICT_CMD_TOP, 0);
    EXPECT_EQ(c.top, 1);
    EXPECT_EQ(c.row, 1);
    // Beyond the end of a short column: the row after its last element.
    c = PictListCursor{5, 2, 4};
    pictplot_list_cursor_clamp(*state, c);
    EXPECT_EQ(c.top, 1);
    EXPECT_EQ(c.row, 3);
    // BOTTOM past the end stops at the capacity.
    state->capacity = 10;
    c = PictListCursor{};
    pictplot_list_jump(*state, c, PICT_CMD_BOTTOM, 1);
    EXPECT_EQ(c.top + c.row - 1, 10);
}

TEST_F(PictPlotListTest, CellWriteKeepsCountsColoursAndTimes) {
    state->t_step = num("0.5");
    // X 4 values, Y 3: three points.
    lists(4, 3, 3);
    state->point_count = 3;
    // A fourth Y makes a fourth point, with its T and the colour list as long as the longest.
    ASSERT_EQ(pictplot_list_cell_write(2, 4, *state, num("9")), 0);
    EXPECT_EQ(state->point_count, 4);
    EXPECT_EQ(state->len_y, 4);
    EXPECT_EQ(state->has_points, 1);
    BcdNumber t{};
    ASSERT_EQ(pictplot_list_get(PICT_LIST_T, 4, t), 0);
    EXPECT_TRUE(same(t, num("1.5")));
    EXPECT_EQ(pictplot_list_length(PICT_LIST_COLOUR), 4);
    BcdNumber colour{};
    ASSERT_EQ(pictplot_list_get(PICT_LIST_COLOUR, 4, colour), 0);
    EXPECT_TRUE(same(colour, num("5")));
    // A fifth X alone: no new point, no new T.
    ASSERT_EQ(pictplot_list_cell_write(1, 5, *state, num("1")), 0);
    EXPECT_EQ(state->point_count, 4);
    EXPECT_EQ(pictplot_list_length(PICT_LIST_T), 4);
    EXPECT_EQ(pictplot_list_length(PICT_LIST_COLOUR), 5);
}

TEST_F(PictPlotListTest, TrimAndTimes) {
    state->t_start = num("2");
    state->t_step = num("0.1");
    lists(5, 3, 5);
    state->point_count = 3;
    pictplot_lists_trim(*state);
    EXPECT_EQ(pictplot_list_length(PICT_LIST_X), 3);
    EXPECT_EQ(pictplot_list_length(PICT_LIST_T), 3);
    ASSERT_EQ(pictplot_times_regenerate(*state), 0);
    BcdNumber t{};
    ASSERT_EQ(pictplot_list_get(PICT_LIST_T, 3, t), 0);
    EXPECT_TRUE(same(t, num("2.2")));
    // With no points every list is cleared and made again empty.
    state->point_count = 0;
    pictplot_lists_trim(*state);
    EXPECT_EQ(pictplot_list_length(PICT_LIST_X), 0);
    EXPECT_EQ(state->has_points, 0);
}

}  // namespace
