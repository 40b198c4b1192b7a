// The application's state record: the start values, the capacity of each picture kind, the
// point lists and the counts taken from them, and the time of each point.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "apps/pictplot/pictplot_state.h"
#include "apps/pictplot/pictplot_status.h"
#include "apps/pictplot/pictplot_views.h"
#include "base/display.h"
#include "storage/graph/graph_vwin.h"
#include "sysui/status_bar.h"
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

namespace {

// The time axis of the graph screen: a sixth of the T range on each side.
TEST_F(PictPlotStateTest, TimeAxisFromTheTimes) {
    struct Case {
        std::vector<const char*> times;
        const char* tmin;
        const char* tmax;
    };
    const Case cases[] = {
        // One point at T 4 with step 1: 3 .. 5, margin 1/3.
        {{"4"}, "2.66666666666667", "5.33333333333333"},
        // Every point at the same time: the range taken as 1, margin 1/6.
        {{"2", "2", "2"}, "1.83333333333333", "2.16666666666667"},
        {{"0", "6"}, "-1", "7"},
    };
    for (const Case& c : cases) {
        PictPlotState& s = pictplot_state_begin();
        pictplot_list_delete(PICT_LIST_T);
        for (const char* t : c.times) ASSERT_EQ(pictplot_list_put(PICT_LIST_T, 0, num(t)), 0);
        s.len_t = static_cast<uint16_t>(c.times.size());
        s.point_count = s.len_t;
        pictplot_time_axis_compute(s);
        EXPECT_TRUE(same(s.t_axis.tmin, num(c.tmin))) << c.tmin;
        EXPECT_TRUE(same(s.t_axis.tmax, num(c.tmax))) << c.tmax;
        EXPECT_TRUE(same(s.t_axis.tscale, num("1")));
    }
}

// The left pane's view: the cutout from column cutout_x, and the half-size layout.
TEST_F(PictPlotStateTest, PaneViewsOfTheLayouts) {
    PictPlotState& s = pictplot_state_begin();
    s.pict_view.xmin = num("-6.3");
    s.pict_view.xmax = num("6.3");
    s.pict_view.xdot = num("0.0333333333333333");
    s.pict_view.ymin = num("-3.1");
    s.pict_view.ymax = num("3.1");
    s.pict_view.ydot = num("0.0333333333333333");
    s.split_mode = 1;
    s.cutout_x = 0;
    pictplot_pane_view_compute(s);
    EXPECT_TRUE(same(s.pane_view.xmin, num("-6.3")));
    s.cutout_x = 30;
    pictplot_pane_view_compute(s);
    EXPECT_TRUE(same(s.pane_view.xmin, num("-5.3")));
    EXPECT_TRUE(same(s.range_view.xmin, num("-5.3")));
    s.split_mode = 2;
    pictplot_pane_view_compute(s);
    // Centre 0; 93 columns of twice the dot on each side; 48 rows of twice the dot above and below.
    EXPECT_TRUE(same(s.pane_view.xmax, num("6.2")));
    EXPECT_TRUE(same(s.pane_view.ymin, num("-6.3")));
    EXPECT_TRUE(same(s.pane_view.ymax, num("6.3")));
}

}  // namespace

namespace {

// The mode icons: 36 x 22 4-bit pictures in the first user-icon slot, right-aligned one pixel
// from the edge; every mode but Plot and Edit shows the List screen's.
TEST_F(PictPlotStateTest, StatusIcons) {
    const uint8_t* plot = pictplot_status_icon_picture(PICT_ICON_PLOT);
    const uint8_t* edit = pictplot_status_icon_picture(PICT_ICON_EDIT);
    const uint8_t* list = pictplot_status_icon_picture(PICT_ICON_LIST);
    EXPECT_NE(plot, edit);
    EXPECT_NE(plot, list);
    EXPECT_EQ(pictplot_status_icon_picture(7), list);
    pictplot_status_icon(7);
    EXPECT_EQ(status_user_icons[0].picture, list);
    EXPECT_EQ(status_user_icons[0].width, 36);
    EXPECT_EQ(status_user_icons[0].height, 22);
    EXPECT_EQ(status_user_icons[0].mode, STATUS_ALIGN_RIGHT);
    EXPECT_EQ(status_user_icons[0].x, 1);
    // The badges are black with white letters, their corners transparent.
    int black = 0, white = 0;
    for (int i = 0; i < PICT_ICON_WIDTH / 2 * PICT_ICON_HEIGHT; ++i) {
        for (uint8_t code :
             {static_cast<uint8_t>(plot[i] >> 4), static_cast<uint8_t>(plot[i] & 15)}) {
            black += code == COLOR_BLACK ? 1 : 0;
            white += code == COLOR_WHITE ? 1 : 0;
        }
    }
    EXPECT_GT(black, white);
    EXPECT_GT(white, 10);
    EXPECT_EQ(plot[0] >> 4, 15);
}

}  // namespace

namespace {

// The range view into VWIN keeps the scales and T values; the picture view comes back from it.
TEST_F(PictPlotStateTest, ViewsThroughVWin) {
    PictPlotState& s = pictplot_state_begin();
    GraphContext ctx{};
    s.gctx = &ctx;
    ASSERT_EQ(graph_vwin_reset(1), 0);
    // A pane's window: one dot is a 186th of the range on either width.
    s.range_view.xmin = num("-2");
    s.range_view.xmax = num("16.6");
    s.range_view.xdot = num("0.1");
    s.range_view.xdot_half = num("0.1");
    s.range_view.ymin = num("-4");
    s.range_view.ymax = num("4");
    ASSERT_EQ(pictplot_vwin_store_range(s), 0);
    VWindow w{};
    ASSERT_EQ(graph_vwin_read(w), 0);
    EXPECT_TRUE(same(w.value[VWIN_XMIN], num("-2")));
    EXPECT_TRUE(same(w.value[VWIN_XMAX], num("16.6")));
    EXPECT_TRUE(same(w.value[VWIN_XDOT], num("0.1")));
    EXPECT_TRUE(same(w.value[VWIN_XDOT_HALF], num("0.1")));
    EXPECT_TRUE(same(w.value[VWIN_YMAX], num("4")));
    EXPECT_TRUE(same(w.value[VWIN_XSCL], num("1")));
    // The picture screen takes the window as its view.
    s.axis_mode = PICT_AXIS_PICTURE;
    ASSERT_EQ(pictplot_view_from_vwin(s), 0);
    EXPECT_TRUE(same(s.pict_view.xmin, num("-2")));
    EXPECT_TRUE(same(s.pict_view.ymin, num("-4")));
    s.gctx = nullptr;
}

}  // namespace
