// Plot Off and Plot Change of the graph screen's free cursor through the headless calculator,
// with and without a background picture under the graph: while a picture lies under the graph
// the axes are drawn into the background plane, and the 3 x 3 mark of both commands clears that
// plane too, so that the point of the axis really goes. Every screen is saved as a PNG.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "base/display.h"
#include "base/system_state.h"
#include "storage/files/fls_folder.h"
#include "storage/files/fls_wpath.h"
#include "storage/files/picture_file.h"
#include "storage/graph/graph_plane_store.h"
#include "storage/graph/graph_work.h"
#include "testsupport/headless_calc.h"
#include "testsupport/launcher_view.h"
#include "testsupport/picture_files.h"
#include "testsupport/test_output.h"

namespace {

// The x axis at x = -4: digit 4 puts the free cursor on it (column 72, row 96 of the INITIAL
// window), far from the graph of X².
constexpr int32_t kColumn = 72;
constexpr int32_t kRow = 96;
constexpr int32_t kContentTop = 24;

class GraphSketchPlanes : public ::testing::Test {
  protected:
    void SetUp() override {
        user = std::filesystem::temp_directory_path() /
               ("qel_graph_sketch_planes_" + std::to_string(::getpid()));
        std::filesystem::remove_all(user);
        calc = std::make_unique<HeadlessCalculator>(user);
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
    }
    void TearDown() override {
        calc.reset();
        std::filesystem::remove_all(user);
    }
    void png(const std::string& name) {
        calc->save_png(test_output_path("graph_sketch_planes_" + name + ".png"));
    }
    // Picture memory 1 as the setup's background picture.
    void picture_under_graph() {
        const FlsWidePath folder("\\\\fls0\\Pict");
        ASSERT_EQ(fls_create(folder.c_str(), nullptr, FLS_CREATE_FOLDER), FLS_OK);
        bool ok = false;
        (void)write_test_picture("Pict\\Pict01.jq3", PICTURE_FORMAT_RGB565, 384, 192, &ok);
        ASSERT_TRUE(ok);
        system_state.background_picture = 1;
    }
    std::filesystem::path user;
    std::unique_ptr<HeadlessCalculator> calc;
};

TEST_F(GraphSketchPlanes, PlotOffAndChangeClearTheAxisInThePlaneThatHoldsIt) {
    struct Case {
        const char* name;
        const char* command;  // from the graph screen: SKETCH, page 2, PLOT, then the command
        bool background;
    };
    const Case cases[] = {
        {"plot_off_on_picture", "SHIFT F4 F6 F1 F3", true},
        {"plot_change_on_picture", "SHIFT F4 F6 F1 F4", true},
        {"plot_off", "SHIFT F4 F6 F1 F3", false},
        {"plot_change", "SHIFT F4 F6 F1 F4", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.background) picture_under_graph();
        ASSERT_TRUE(calc->type("RIGHT RIGHT RIGHT RIGHT EXE"));
        ASSERT_EQ(launcher_app_is("@GRAPH"), 1);
        ASSERT_TRUE(calc->type("XTT X2 EXE F6"));
        ASSERT_EQ((graph_background.flags & GRAPH_BG_PRESENT) != 0, c.background);
        const uint8_t* axis_plane = c.background ? graph_background_plane : graph_planes;
        ASSERT_EQ(graph_plane_get_pixel(kRow, kColumn, axis_plane), 0) << "the x axis";
        const uint16_t before = calc->pixel(kColumn, kContentTop + kRow);
        // The cursor then moves 15 rows up, its cross off the mark.
        ASSERT_TRUE(calc->type(std::string(c.command) + " 4 EXE UP UP UP UP UP"));
        png(c.name);
        const uint8_t* second = graph_planes + GRAPH_PLANE_BYTES;
        for (int32_t dr = -1; dr <= 1; ++dr) {
            for (int32_t dc = -1; dc <= 1; ++dc) {
                const int32_t r = kRow + dr;
                const int32_t col = kColumn + dc;
                EXPECT_EQ(graph_plane_get_pixel(r, col, graph_planes), GRAPH_TRANSPARENT);
                EXPECT_EQ(graph_plane_get_pixel(r, col, second), GRAPH_TRANSPARENT);
                if (c.background) {
                    EXPECT_EQ(graph_plane_get_pixel(r, col, graph_background_plane),
                              GRAPH_TRANSPARENT);
                }
            }
        }
        // The display no longer shows the axis there: the picture or white.
        EXPECT_NE(calc->pixel(kColumn, kContentTop + kRow), before);
        ASSERT_TRUE(calc->type("EXIT"));
    }
}

// A full-colour picture under the graph puts the display into full-colour mode; leaving the graph
// screen for the list puts the plain mode back at the list's first key.
TEST_F(GraphSketchPlanes, LeavingTheGraphOverAPictureGivesThePlainColourModeBack) {
    picture_under_graph();
    ASSERT_TRUE(calc->type("RIGHT RIGHT RIGHT RIGHT EXE"));
    ASSERT_EQ(launcher_app_is("@GRAPH"), 1);
    ASSERT_TRUE(calc->type("XTT X2 EXE F6"));
    png("full_colour_graph");
    EXPECT_EQ(status_full_colour_mode, 1);
    ASSERT_TRUE(calc->type("EXIT"));
    png("plain_list_after_picture");
    EXPECT_EQ(status_full_colour_mode, 0);
}

}  // namespace
