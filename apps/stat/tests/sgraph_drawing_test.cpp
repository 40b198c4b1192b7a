// Drawing services of the statistical graphs: the general bar painter over the graph planes
// (which plane each paint style fills, where the outline goes and what it answers), and the
// caption of a graph slot.
#include <gtest/gtest.h>

#include <vector>

#include "base/display.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_context.h"
#include "engines/graph/engine/graph_coords.h"
#include "engines/graph/engine/graph_planes.h"
#include "engines/sgraph/sgraph_draw.h"
#include "engines/sgraph/sgraph_hist.h"
#include "engines/sgraph/sgraph_link.h"
#include "engines/sgraph/sgraph_points.h"
#include "engines/sgraph/sgraph_view_cmds.h"
#include "statlib/stat_lists.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_plane_store.h"
#include "storage/graph/graph_vwin.h"
#include "testsupport/calc_state.h"

namespace {

class StatGraphDrawing : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_calculator_state();
        graph_planes_clear();
        ctx.plane = graph_planes;
    }
    void TearDown() override { reset_calculator_state(); }
    // Pixels of the colour in the rectangle of the plane (0 first, 1 second).
    int count(int plane, int32_t c1, int32_t r1, int32_t c2, int32_t r2, uint8_t colour) const {
        const uint8_t* p = graph_planes + (plane == 0 ? 0 : GRAPH_PLANE_BYTES);
        int n = 0;
        for (int32_t r = r1; r <= r2; ++r) {
            for (int32_t c = c1; c <= c2; ++c) n += graph_plane_get_pixel(r, c, p) == colour;
        }
        return n;
    }
    GraphContext ctx{};
};

// A bar from (100, 50) to (120, 80): styles 0 and 1 fill the second plane and outline in the
// first; 16 and 17 fill the first plane (17 every other pixel) with no outline and answer their
// style; the others answer the corners' range flags (0 inside).
TEST_F(StatGraphDrawing, PaintStylesAndTheirPlanes) {
    struct Case {
        int style;
        int first_fill;   // red pixels inside the bar, first plane
        int second_fill;  // second plane
        int outline;      // black pixels on the top edge, first plane
        int answer;
    } const cases[] = {
        {0, 0, 19 * 29, 21, 0},
        {1, 0, (19 * 29 + 1) / 2, 21, 0},
        {SGRAPH_PAINT_FIRST_PLANE, 19 * 29, 0, 0, SGRAPH_PAINT_FIRST_PLANE},
        {SGRAPH_PAINT_FIRST_PLANE_LIGHTER, (19 * 29 + 1) / 2, 0, 0,
         SGRAPH_PAINT_FIRST_PLANE_LIGHTER},
    };
    for (const Case& k : cases) {
        graph_planes_clear();
        const int r = sgraph_fill_bar_columns(ctx, 100, 0, 50, 0, 120, 0, 80, 0, k.style, COLOR_RED,
                                              COLOR_BLACK, false);
        EXPECT_EQ(r, k.answer) << k.style;
        EXPECT_EQ(count(0, 101, 51, 119, 79, COLOR_RED), k.first_fill) << k.style;
        EXPECT_EQ(count(1, 101, 51, 119, 79, COLOR_RED), k.second_fill) << k.style;
        EXPECT_EQ(count(0, 100, 50, 120, 50, COLOR_BLACK), k.outline) << k.style;
    }
    // A corner beyond the right edge comes back in the answer; one that did not convert draws
    // nothing.
    graph_planes_clear();
    EXPECT_EQ(sgraph_fill_bar_columns(ctx, 100, 0, 50, 0, 765, GRAPH_RANGE_RIGHT, 80, 0, 0,
                                      COLOR_RED, COLOR_BLACK, false),
              GRAPH_RANGE_RIGHT);
    graph_planes_clear();
    EXPECT_EQ(sgraph_fill_bar_columns(ctx, 100, 0, 50, GRAPH_RANGE_Y_NAN, 120, 0, 80, 0, 0,
                                      COLOR_RED, COLOR_BLACK, false),
              GRAPH_RANGE_Y_NAN);
    EXPECT_EQ(count(1, 100, 50, 120, 80, COLOR_RED), 0);
}

// The caption's pixels: the top left 120 x 12 of the content area after drawing it on white.
template <typename Draw>
std::vector<uint16_t> caption_pixels(Draw draw) {
    disp_vram_fill(0, RGB565_WHITE);
    draw();
    std::vector<uint16_t> out;
    for (int32_t y = DISP_STATUS_ROWS; y < DISP_STATUS_ROWS + 12; ++y) {
        for (int32_t x = 0; x < 120; ++x) out.push_back(disp_vram_get(x, y));
    }
    return out;
}

// The caption of slot 1 reads "StatGraph1" in the applications of the list graphs and "Plot" in
// Zurevoz Azod's point graph; slot 0 is "Regression" in both.
TEST_F(StatGraphDrawing, CaptionsOfTheSlots) {
    system_state.func_label = 0;  // "Graph Func" "On"
    StatGraphListRecord g{};
    g.draw = 1;
    g.type = SGRAPH_SCATTER;
    GraphProfile points{};
    points.stat_records = GraphStatRecords::PointPlot;
    const auto caption = [&](int slot, const GraphProfile& profile) {
        return caption_pixels([&] { sgraph_caption_draw(&g, nullptr, slot, COLOR_BLUE, profile); });
    };
    const auto message = [](int32_t number, int32_t n) {
        return caption_pixels([&] { sgraph_draw_message_number(number, n, COLOR_BLUE); });
    };
    constexpr int32_t kStatGraph = 1467;
    constexpr int32_t kPlot = 1964;
    constexpr int32_t kRegression = 1566;
    EXPECT_EQ(caption(1, kGraphProfileNone), message(kStatGraph, 1));
    EXPECT_EQ(caption(1, points), message(kPlot, -1));
    EXPECT_NE(message(kPlot, -1), message(kStatGraph, 1));
    EXPECT_EQ(caption(0, kGraphProfileNone), message(kRegression, -1));
    EXPECT_EQ(caption(0, points), message(kRegression, -1));
}

// A linked Scatter graph whose plotted copies have no colour companions yet: the marks make
// them (zero attributes, black), so both copies share the colour and every point is a plain
// dot, not the ring of mixed colours.
TEST_F(StatGraphDrawing, LinkedScatterMarksMakeTheCopiesCompanions) {
    ASSERT_EQ(graph_vwin_reset(1), 0);
    StatGraphListRecord graph[SGRAPH_SLOTS] = {};
    graph[1].draw = 1;
    graph[1].type = SGRAPH_SCATTER;
    graph[1].mark = 0;  // dots: filled 7 x 7 squares
    ASSERT_EQ(sgraph_context_ready(graph, ctx, true), 0);
    const int32_t xs = sgraph_slot_list(1, 5);
    const int32_t ys = sgraph_slot_list(1, 6);
    for (const int32_t list : {xs, ys}) {
        ASSERT_EQ(stat_list_create(list, 2), 0);
        ASSERT_EQ(stat_list_element_write(list, 1, gnum_int(1)), 0);
        ASSERT_EQ(stat_list_element_write(list, 2, gnum_int(2)), 0);
    }
    StatGraphListExt ext{};
    ext.style[SGRAPH_STYLE_LINK] = 0x11;  // Color Link On, X&Y
    uint8_t colour = 0;
    ASSERT_NE(sgraph_element_colour(xs, 1, colour), 0) << "no companion yet";
    ASSERT_EQ(sgraph_scatter_marks(1, ext, graph[1], ctx), 0);
    EXPECT_EQ(sgraph_element_colour(xs, 1, colour), 0);
    EXPECT_EQ(sgraph_element_colour(ys, 2, colour), 0);
    for (const int v : {1, 2}) {
        int32_t column = 0;
        int32_t row = 0;
        ASSERT_EQ(graph_x_to_column(gnum_int(v), ctx.view, column, ctx.screen_flags), 0);
        ASSERT_EQ(graph_y_to_row(ctx.view, row, gnum_int(v)), 0);
        EXPECT_EQ(count(0, column - 3, row - 3, column + 3, row + 3, COLOR_BLACK), 49) << v;
    }
}

}  // namespace
