// Stored points: the record's entries, the marker pattern, the label's place among six candidates
// and its text.
#include "apps/graph/screen/graph_coordval.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "apps/graph/engine/graph_plane.h"
#include "apps/graph/engine/graph_planes.h"
#include "storage/graph/graph_numbers.h"
#include "testsupport/calc_state.h"

namespace {

class GraphCoordVal : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_calculator_state();
        graph_planes_reset();
    }
    void TearDown() override { reset_calculator_state(); }
    static CoordValEntry point(const char* x, const char* y) {
        CoordValEntry e{};
        e.x = gnum_text(x);
        e.y = gnum_text(y);
        e.marker = 1;
        return e;
    }
};

TEST_F(GraphCoordVal, EntriesAreAppendedRemovedAndTheRecordGoesWithTheLast) {
    EXPECT_EQ(graph_coordval_count(), 0);
    ASSERT_EQ(graph_coordval_append(point("1", "2")), 0);
    ASSERT_EQ(graph_coordval_append(point("3", "4")), 0);
    ASSERT_EQ(graph_coordval_append(point("5", "6")), 0);
    EXPECT_EQ(graph_coordval_count(), 3);
    CoordValEntry e{};
    ASSERT_TRUE(graph_coordval_get(2, e));
    EXPECT_TRUE(gnum_eq(e.x, gnum_text("3")));
    EXPECT_EQ(e.area, 1u);
    graph_coordval_remove(1);
    ASSERT_TRUE(graph_coordval_get(1, e));
    EXPECT_TRUE(gnum_eq(e.x, gnum_text("3")));
    graph_coordval_drop_last();
    EXPECT_EQ(graph_coordval_count(), 1);
    graph_coordval_remove(1);
    EXPECT_EQ(graph_coordval_count(), 0);
    EXPECT_FALSE(graph_coordval_get(1, e));
}

TEST_F(GraphCoordVal, MarkersAreADiscOrARingClippedToTheArea) {
    graph_point_marker_draw(graph_planes, 100, 100, 1);
    graph_point_marker_draw(graph_planes, 200, 100, 0);
    graph_point_marker_draw(graph_planes, 4, 4, 1);
    EXPECT_EQ(graph_plane_get_pixel(100, 100, graph_planes), 4);
    EXPECT_EQ(graph_plane_get_pixel(96, 96, graph_planes), GRAPH_TRANSPARENT);  // corner
    EXPECT_EQ(graph_plane_get_pixel(96, 98, graph_planes), 4);
    EXPECT_EQ(graph_plane_get_pixel(100, 200, graph_planes), 7);  // the ring's inside
    EXPECT_EQ(graph_plane_get_pixel(100, 196, graph_planes), 4);
    // Clipped at column and row 3.
    EXPECT_EQ(graph_plane_get_pixel(3, 3, graph_planes), 4);
    EXPECT_EQ(graph_plane_get_pixel(2, 4, graph_planes), GRAPH_TRANSPARENT);
    EXPECT_EQ(graph_plane_get_pixel(4, 2, graph_planes), GRAPH_TRANSPARENT);
}

TEST_F(GraphCoordVal, LabelGoesWhereTheFewestPixelsAre) {
    // Empty planes: candidate 0 (right, a little above).
    EXPECT_EQ(graph_point_label_choose(graph_planes, 100, 100, 30, 0), 0);
    // A point at column 5: the left candidates leave the area; a filled box over candidate 0
    // (rows 95..104) covers 4 rows of candidate 1's box and 3 of candidate 2's: 2 wins.
    for (int32_t r = 95; r < 105; ++r) {
        for (int32_t c = 13; c < 43; ++c) {
            graph_plane_set_pixel(r, c, graph_planes, GRAPH_PIXEL_FIRST, GRAPH_SCREEN_NO_DISPLAY,
                                  1);
        }
    }
    EXPECT_EQ(graph_point_label_choose(graph_planes, 5, 100, 30, 0), 2);
    // Near the right edge the right-hand candidates leave the area.
    EXPECT_EQ(graph_point_label_choose(graph_planes, 370, 100, 30, 0), 3);
    int32_t x = 0;
    int32_t y = 0;
    graph_point_label_corner(5, 200, 100, 30, x, y);
    EXPECT_EQ(x, 162);
    EXPECT_EQ(y, 102);
}

TEST_F(GraphCoordVal, LabelTextAndNoLabelForErrors) {
    char text[40] = {};
    ASSERT_TRUE(graph_point_label_text(gnum_text("0.5"), gnum_text("2"), text));
    EXPECT_STREQ(text, "(0.5,2)");
    EXPECT_FALSE(graph_point_label_text(gnum_error(3), gnum_text("2"), text));
}

}  // namespace
