// The names of the axes under the STAT application's distribution graph through the headless
// calculator: with Label On the normal density of DIST keeps "x" on its horizontal axis and has
// no name on its y axis, while a scatter diagram of the same application names both. The names
// are read from the graph plane the application draws into. Every screen is saved as a PNG.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "base/system_state.h"
#include "storage/graph/graph_plane_store.h"
#include "testsupport/headless_calc.h"
#include "testsupport/launcher_view.h"
#include "testsupport/test_output.h"

namespace {

// The first column whose rows 3..12 are all ink (colour 0): the y axis (lower down a graph may
// be drawn over it).
int32_t y_axis_column() {
    for (int32_t c = 3; c <= 381; ++c) {
        bool axis = true;
        for (int32_t r = 3; r <= 12 && axis; ++r) {
            axis = graph_plane_get_pixel(r, c, graph_planes) == 0;
        }
        if (axis) return c;
    }
    return -1;
}

// Ink of the y axis's name at the top right of the axis.
int vertical_name_ink(int32_t column) {
    int n = 0;
    for (int32_t r = 0; r <= 14; ++r) {
        for (int32_t c = column + 4; c <= column + 16; ++c) {
            n += graph_plane_get_pixel(r, c, graph_planes) == 0 ? 1 : 0;
        }
    }
    return n;
}

TEST(StatDistAxisNames, TheDensityGraphHasNoNameOnItsYAxis) {
    struct Case {
        const char* keys;  // from the list editor
        const char* name;
        bool y_named;
    } cases[] = {
        // DIST, NORM, Npd; Variable; x 0; DRAW on the Execute line.
        {"F5 F1 F1 F2 DOWN 0 EXE DOWN DOWN DOWN DOWN F6", "normal_pd", false},
        // List 1 and List 2 {-2, 1, 2} (the view holds the origin); GRAPH, GRAPH1 (a scatter
        // diagram).
        {"NEG 2 EXE 1 EXE 2 EXE RIGHT UP UP UP NEG 2 EXE 1 EXE 2 EXE F1 F1", "scatter", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto calc = std::make_unique<HeadlessCalculator>();
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
        ASSERT_TRUE(calc->type("RIGHT EXE"));
        ASSERT_EQ(launcher_app_is("@STAT"), 1);
        system_state.label = 0;  // Label On
        system_state.axes = 0;
        ASSERT_TRUE(calc->type(c.keys));
        calc->save_png(test_output_path(std::string("stat_dist_axis_names_") + c.name + ".png"));
        const int32_t column = y_axis_column();
        ASSERT_GT(column, 0);
        EXPECT_EQ(vertical_name_ink(column) > 0, c.y_named);
    }
}

}  // namespace
