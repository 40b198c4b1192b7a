// The application's state record: the start values, the capacity of each picture kind, the
// point lists and the counts taken from them, and the time of each point.
#include <gtest/gtest.h>

#include <cstring>

#include "apps/pictplot/pictplot_state.h"
#include "testsupport/calc_state.h"
#include "testsupport/numbers.h"

namespace {

using testnum::num;

bool same(const BcdNumber& a, const BcdNumber& b) {
    return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
}

class PictPlotStateTest : public ::testing::Test {
  protected:
    void SetUp() override { reset_calculator_state(); }
    void TearDown() override { pictplot_state_end(); }
};

TEST_F(PictPlotStateTest, BeginClearsAndPublishes) {
    PictPlotState& s = pictplot_state_storage();
    s.point_count = 7;
    s.cutout_x = 12;
    s.file_path[0] = 'x';
    s.timer_tick = 1;
    PictPlotState& r = pictplot_state_begin();
    EXPECT_EQ(&r, pictplot_state);
    EXPECT_EQ(r.point_count, 0);
    EXPECT_EQ(r.cutout_x, 0);
    EXPECT_EQ(r.file_path[0], 0);
    EXPECT_EQ(r.timer_tick.load(), 0u);
    EXPECT_TRUE(same(r.t_start, num("0")));
    EXPECT_TRUE(same(r.t_step, num("1")));
    pictplot_state_end();
    EXPECT_EQ(pictplot_state, nullptr);
}

TEST_F(PictPlotStateTest, CapacityByKind) {
    struct Case {
        int16_t kind;
        uint16_t frames;
        uint16_t capacity;
    };
    const Case cases[] = {{PICT_KIND_SERIES, 12, 12},
                          {PICT_KIND_SERIES, 40, 30},
                          {PICT_KIND_SERIES, 30, 30},
                          {PICT_KIND_SINGLE, 0, 50},
                          {PICT_KIND_SINGLE, 40, 50}};
    for (const Case& c : cases) {
        EXPECT_EQ(pictplot_capacity_for(c.kind, c.frames), c.capacity) << c.frames;
    }
}

TEST_F(PictPlotStateTest, PointTimesFollowStartAndStep) {
    PictPlotState& s = pictplot_state_begin();
    s.t_step = num("0.5");
    const char* expect[] = {"0", "0.5", "1", "1.5"};
    for (uint32_t n = 1; n <= 4; ++n) {
        EXPECT_TRUE(same(pictplot_point_time(s, n), num(expect[n - 1]))) << n;
    }
    // A step of 0.1 from 0.2: the tenth point is 1.1 exactly after the tail rule.
    s.t_start = num("0.2");
    s.t_step = num("0.1");
    EXPECT_TRUE(same(pictplot_point_time(s, 10), num("1.1")));
}

TEST_F(PictPlotStateTest, ListsAndCounts) {
    PictPlotState& s = pictplot_state_begin();
    for (int i = 1; i <= 3; ++i) {
        ASSERT_EQ(pictplot_list_put(PICT_LIST_X, 0, num(std::to_string(i).c_str())), 0);
        ASSERT_EQ(pictplot_list_put(PICT_LIST_T, 0, num("0")), 0);
    }
    for (int i = 1; i <= 5; ++i) {
        ASSERT_EQ(pictplot_list_put(PICT_LIST_Y, 0, num("7")), 0);
    }
    pictplot_lengths_update(s);
    EXPECT_EQ(s.len_x, 3);
    EXPECT_EQ(s.len_y, 5);
    EXPECT_EQ(s.len_t, 3);
    EXPECT_EQ(s.point_count, 3);
    EXPECT_EQ(s.has_points, 1);

    ASSERT_EQ(pictplot_list_put(PICT_LIST_X, 2, num("9")), 0);
    BcdNumber v{};
    ASSERT_EQ(pictplot_list_get(PICT_LIST_X, 2, v), 0);
    EXPECT_TRUE(same(v, num("9")));
    EXPECT_NE(pictplot_list_get(PICT_LIST_X, 4, v), 0);

    ASSERT_EQ(pictplot_list_remove(PICT_LIST_X, 1), 0);
    ASSERT_EQ(pictplot_list_get(PICT_LIST_X, 1, v), 0);
    EXPECT_TRUE(same(v, num("9")));
    pictplot_list_delete(PICT_LIST_X);
    pictplot_lengths_update(s);
    EXPECT_EQ(s.point_count, 0);
    EXPECT_EQ(s.has_points, 0);
}

}  // namespace
