// The keys of the 3D graph screen through the headless calculator: the standard views from the
// letter keys and the ZOOM menu, ORIGINAL, the label key, the SHIFT menu, the sketch tools
// Plot and Text with Cls, and MENU to another application. Every screen is saved as a PNG for
// review.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "apps/graph3d/model/graph3d_view_state.h"
#include "apps/graph3d/tests/graph3d_screen_fixture.h"
#include "base/display.h"
#include "base/heap.h"

namespace {

using graph3d_test::Graph3dScreen;

class Graph3dViewKeys : public Graph3dScreen {
  protected:
    // The saddle's graph screen.
    void open_saddle() {
        open();
        type_saddle();
        ASSERT_TRUE(calc->type("F6"));
        ASSERT_GT(coloured(60, 10, 320, 180), 3000);
    }
    // The content area of the display, row by row.
    std::vector<uint16_t> content() const {
        std::vector<uint16_t> pixels;
        for (int y = 24; y < 216; ++y) {
            for (int x = 0; x < 384; ++x) pixels.push_back(calc->pixel(x, y));
        }
        return pixels;
    }
    static int differing(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
        int n = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i] ? 1 : 0;
        return n;
    }
};

// Each row from the first view (θ 20, Φ 70, zoom 18), which ZOOM's ORIGINAL gives back after it;
// the ZOOM menu stays open over ORIGINAL, and SHIFT twice closes it.
TEST_F(Graph3dViewKeys, ViewKeysTurnAndZoomTheView) {
    struct Case {
        const char* keys;
        int32_t theta;
        int32_t phi;
        int32_t zoom;
    };
    const Case cases[] = {
        {"ALPHA +", 0, 90, G3D_ZOOM_DEFAULT},        // X
        {"ALPHA -", 90, 90, G3D_ZOOM_DEFAULT},       // Y
        {"ALPHA 0", -90, 0, G3D_ZOOM_DEFAULT},       // Z
        {"F2 F4", 90, 90, G3D_ZOOM_DEFAULT},         // ZOOM, VIEW-Y
        {"F2 F5", -90, 0, G3D_ZOOM_DEFAULT},         // ZOOM, VIEW-Z
        {"F2 F1 F1", 20, 70, G3D_ZOOM_DEFAULT - 2},  // IN twice: the ZOOM menu stays open
        {"+ F2 F2", 20, 70, G3D_ZOOM_DEFAULT},       // + then OUT
        {"RIGHT UP", 10, 80, G3D_ZOOM_DEFAULT},      // the arrows turn by 10 degrees
    };
    open_saddle();
    for (const Case& c : cases) {
        ASSERT_TRUE(calc->type(c.keys)) << c.keys;
        EXPECT_EQ(graph3d_view.theta, c.theta) << c.keys;
        EXPECT_EQ(graph3d_view.phi, c.phi) << c.keys;
        EXPECT_EQ(graph3d_view.zoom, c.zoom) << c.keys;
        ASSERT_TRUE(calc->type("F2 F6 SHIFT SHIFT"));  // ORIGINAL
        EXPECT_EQ(graph3d_view.theta, G3D_THETA_DEFAULT) << c.keys;
        EXPECT_EQ(graph3d_view.phi, G3D_PHI_DEFAULT) << c.keys;
        EXPECT_EQ(graph3d_view.zoom, G3D_ZOOM_DEFAULT) << c.keys;
    }
    png("views");
    // ',' shows the labels and hides them again; the picture changes with them.
    const std::vector<uint16_t> plain = content();
    const uint8_t label = graph3d_view.setup.label;
    ASSERT_TRUE(calc->type(","));
    EXPECT_NE(graph3d_view.setup.label, label);
    EXPECT_GT(differing(plain, content()), 0);
    png("labels_switched");
    ASSERT_TRUE(calc->type(","));
    EXPECT_EQ(graph3d_view.setup.label, label);
    EXPECT_EQ(differing(plain, content()), 0);
    ASSERT_TRUE(calc->type("EXIT"));
}

// Plot's dot and Text's character go on the picture and stay after EXIT; SKETCH's Cls takes
// them away. SHIFT shows its menu over the picture and SHIFT again takes it away.
TEST_F(Graph3dViewKeys, SketchToolsDrawOnThePictureAndClsClearsIt) {
    open_saddle();
    const std::vector<uint16_t> picture = content();
    ASSERT_TRUE(calc->type("SHIFT"));
    png("shift_menu");
    EXPECT_GT(differing(picture, content()), 0);
    ASSERT_TRUE(calc->type("SHIFT"));
    EXPECT_EQ(differing(picture, content()), 0);
    // SKETCH, Plot: the pointer in the middle, EXE a dot of three by three, EXIT back.
    ASSERT_TRUE(calc->type("F4 F2"));
    png("plot");
    ASSERT_TRUE(calc->type("LEFT LEFT LEFT LEFT LEFT EXE EXIT"));
    png("plot_dot");
    const std::vector<uint16_t> dotted = content();
    const int dot = differing(picture, dotted);
    EXPECT_GT(dot, 0);
    EXPECT_LE(dot, 9);
    // SKETCH, Text: 1 written at the pointer.
    ASSERT_TRUE(calc->type("F4 F3 1 EXIT"));
    png("text");
    EXPECT_GT(differing(dotted, content()), 0);
    // SKETCH, Cls: the picture as it was drawn.
    ASSERT_TRUE(calc->type("F4 F1"));
    png("cls");
    EXPECT_EQ(differing(picture, content()), 0);
    ASSERT_TRUE(calc->type("EXIT"));
}

// MENU on the graph screen and another application started: the screen's frame is unwound only
// after that start has emptied the heap, and its picture's block, gone with the heap, must not
// be given back to the new one (where its address may be another block's).
TEST_F(Graph3dViewKeys, AnotherApplicationStartedFromTheGraphKeepsItsHeap) {
    open_saddle();
    const uint64_t strays = heap_stray_free_count();
    ASSERT_TRUE(calc->type("MENU LEFT EXE"));
    EXPECT_NE(launcher_app_message(), graph3d_test::kMsg3dGraph);
    EXPECT_EQ(heap_stray_free_count(), strays);
    png("other_application");
    ASSERT_TRUE(calc->type("MENU RIGHT EXE F6"));
    ASSERT_EQ(launcher_app_message(), graph3d_test::kMsg3dGraph);
    EXPECT_GT(coloured(60, 10, 320, 180), 3000);
}

}  // namespace
