// Shared by the graph engine's tests: a fixture that stores graph functions, builds a context
// the way the graph screens do and draws, reads plane pixels, and saves the planes as PNG
// pictures in the build folder for review.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/display.h"
#include "base/png_write.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_context.h"
#include "engines/graph/engine/graph_draw.h"
#include "engines/graph/engine/graph_plane.h"
#include "engines/graph/engine/graph_planes.h"
#include "engines/graph/engine/graph_points.h"
#include "engines/graph/engine/graph_table.h"
#include "engines/graph/engine/graph_view.h"
#include "eval/tests/token_builder.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_vwin.h"
#include "testsupport/app_profiles.h"
#include "testsupport/calc_state.h"
#include "testsupport/graph_items.h"

#ifndef GRAPH_PNG_DIR
#define GRAPH_PNG_DIR "graph_planes"
#endif

// Stores function n with the type and the Graph select bit.
inline void store_selected(int n, std::string_view text, uint16_t type,
                           uint8_t select = GFUNC_SELECT_GRAPH) {
    const std::vector<uint8_t> bytes = tokens(text);
    ASSERT_EQ(store_graph_function(bytes.data(), type, n), 0) << text;
    ASSERT_EQ(gfunc_flag_set(n, 1, select), 0);
}

// The V-Window from texts: Xmin, Xmax, Ymin, Ymax (scales 1), stored with the dot values.
inline void set_window(const char* xmin, const char* xmax, const char* ymin, const char* ymax) {
    ASSERT_EQ(graph_vwin_reset(1), 0);
    ASSERT_EQ(graph_vwin_set_value(VWIN_XMIN, "VWIN", 1, gnum_text(xmin)), 0);
    ASSERT_EQ(graph_vwin_set_value(VWIN_XMAX, "VWIN", 1, gnum_text(xmax)), 0);
    ASSERT_EQ(graph_vwin_set_value(VWIN_YMIN, "VWIN", 1, gnum_text(ymin)), 0);
    ASSERT_EQ(graph_vwin_set_value(VWIN_YMAX, "VWIN", 1, gnum_text(ymax)), 0);
}

inline void set_t_range(const char* tmin, const char* tmax, const char* pitch) {
    ASSERT_EQ(graph_vwin_set_value(VWIN_TMIN, "VWIN", 1, gnum_text(tmin)), 0);
    ASSERT_EQ(graph_vwin_set_value(VWIN_TMAX, "VWIN", 1, gnum_text(tmax)), 0);
    ASSERT_EQ(graph_vwin_set_value(VWIN_TPITCH, "VWIN", 1, gnum_text(pitch)), 0);
}

// The colour code of plane pixel (row, column): first plane over the second.
inline uint8_t shown_pixel(int32_t row, int32_t column) {
    const uint8_t first = graph_plane_get_pixel(row, column, graph_planes);
    if (first != GRAPH_TRANSPARENT) return first;
    return graph_plane_get_pixel(row, column, graph_planes + GRAPH_PLANE_BYTES);
}

// Saves the planes composed over white as <build>/graph_planes/<suite>_<test>.png.
inline void save_planes_for_review() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (info == nullptr) return;
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    const std::vector<uint8_t> rgb =
        png_rgb_of(GRAPH_PLANE_WIDTH, GRAPH_PLANE_HEIGHT, [](int32_t column, int32_t row) {
            const uint8_t code = shown_pixel(row, column);
            return code == GRAPH_TRANSPARENT ? RGB565_WHITE : disp_palette_color(code);
        });
    const std::filesystem::path dir(GRAPH_PNG_DIR);
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(
        png_save_rgb(dir / (name + ".png"), rgb.data(), GRAPH_PLANE_WIDTH, GRAPH_PLANE_HEIGHT));
}

// A graph screen's context over the planes: settings, the view of "VWIN", the table of the
// selected functions, the cleared planes.
//
// The application the engine works for (testsupport/app_profiles.h): none unless a test names
// one; build() and the graph screen fixture's entry pass its profile.
inline const char* graph_test_app = "";
inline const GraphProfile& graph_test_profile() {
    return test_app_profile(graph_test_app);
}

class GraphDrawTest : public ::testing::Test {
  protected:
    void SetUp() override {
        graph_test_app = "";
        reset_calculator_state();
        system_state.angle_unit = 1;
        // No grid, axes or names in the planes: the drawing tests look at the graphs alone.
        system_state.grid = 1;
        system_state.axes = 1;
        system_state.label = 1;
    }
    void TearDown() override { reset_calculator_state(); }

    // 0, or the error of the view set-up.
    int build(uint8_t select = GFUNC_SELECT_GRAPH) {
        graph_point_store_rewind();
        ctx = GraphContext{};
        ctx.plane = graph_planes;
        ctx.funcs = &table;
        ctx.profile = &graph_test_profile();
        graph_settings_load(ctx);
        const int view = graph_view_setup(ctx, 1);
        if (view != 0) return view;
        graph_func_table_load(ctx, select);
        return graph_screen_setup(ctx);
    }
    int draw() {
        const int built = build();
        if (built != 0) return built;
        return graph_draw_all_funcs(ctx);
    }

    GraphFuncTable table{};
    GraphContext ctx{};
};
