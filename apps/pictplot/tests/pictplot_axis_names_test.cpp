// The names of the axes on the graph screen of Zurevoz Azod through the headless
// calculator: the right pane's graph against time names its axes "t" with "y" (T-Y) or "x"
// (T-X), while the picture's pane keeps "x" and "y". The names are read from the plane they are
// drawn into (the second graph plane), compared between the two graphs and with the picture's
// pane. Every screen is saved as a PNG.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "apps/pictplot/tests/pictplot_app_fixture.h"
#include "engines/graph/engine/graph_context.h"
#include "storage/graph/graph_plane_store.h"

namespace {

using namespace pictplot_test;

// The picture pane's x axis lies at the row of Y = 0 of -3.1 .. 3.1, as the right pane's does.
constexpr int32_t kAxisRow = 96;

struct PaneNames {
    std::vector<uint8_t> horizontal, vertical;
};

// The ink (colour 0) of the names of one pane: the horizontal name right-aligned at its pane's
// right edge above the x axis, the vertical name at the top right of the pane's y axis.
PaneNames names_of(const uint8_t* plane, int32_t right_edge, int32_t y_axis_column) {
    PaneNames n;
    for (int32_t r = kAxisRow - 18; r <= kAxisRow - 4; ++r) {
        for (int32_t c = right_edge - 11; c <= right_edge; ++c) {
            n.horizontal.push_back(graph_plane_get_pixel(r, c, plane) == 0);
        }
    }
    for (int32_t r = 0; r <= 14; ++r) {
        for (int32_t c = y_axis_column + 4; c <= y_axis_column + 16; ++c) {
            n.vertical.push_back(graph_plane_get_pixel(r, c, plane) == 0);
        }
    }
    return n;
}

// The first column of the pane (from..to) whose whole run of rows 3..189 is ink: its y axis.
int32_t y_axis_column(const uint8_t* plane, int32_t from, int32_t to) {
    for (int32_t c = from; c <= to; ++c) {
        bool axis = true;
        for (int32_t r = 3; r <= 189 && axis; r += 3) {
            axis = graph_plane_get_pixel(r, c, plane) == 0;
        }
        if (axis) return c;
    }
    return -1;
}

class PictPlotAxisNames : public PictPlotApp {};

TEST_F(PictPlotAxisNames, TheTimeGraphNamesItsAxesTWithYOrX) {
    system_state.label = 0;  // Label On
    open_picture();
    ASSERT_TRUE(calc->type("OPTN F2 1 EXE 5 EXE 9 EXE EXIT"));
    struct Case {
        const char* graph;  // AXTRNS and the graph's key
        const char* name;
        PaneNames left, right;
    } cases[] = {{"OPTN F6 F1 F1", "axis_names_ty", {}, {}},
                 {"OPTN F6 F1 F2", "axis_names_tx", {}, {}}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(calc->type(c.graph));
        png(c.name);
        ASSERT_NE(pictplot_state->gctx, nullptr);
        const uint8_t* plane = pictplot_state->gctx->plane + GRAPH_PLANE_BYTES;
        const int32_t left_axis = y_axis_column(plane, 3, 189);
        const int32_t right_axis = y_axis_column(plane, 195, 381);
        ASSERT_GT(left_axis, 0);
        ASSERT_GT(right_axis, 0);
        c.left = names_of(plane, 191, left_axis);
        c.right = names_of(plane, 383, right_axis);
        for (const auto* region :
             {&c.left.horizontal, &c.left.vertical, &c.right.horizontal, &c.right.vertical}) {
            EXPECT_GT(std::count(region->begin(), region->end(), 1), 0) << "a name is drawn";
        }
        ASSERT_TRUE(calc->type("EXIT EXIT EXIT"));
    }
    const Case& ty = cases[0];
    const Case& tx = cases[1];
    // The picture's pane: "x" and "y" in both.
    EXPECT_EQ(ty.left.horizontal, tx.left.horizontal);
    EXPECT_EQ(ty.left.vertical, tx.left.vertical);
    // The time graph: "t", not the picture's "x", in both; "y" (as the picture's) or "x".
    EXPECT_EQ(ty.right.horizontal, tx.right.horizontal);
    EXPECT_NE(ty.right.horizontal, ty.left.horizontal);
    EXPECT_EQ(ty.right.vertical, ty.left.vertical);
    EXPECT_NE(tx.right.vertical, tx.left.vertical);
}

}  // namespace
