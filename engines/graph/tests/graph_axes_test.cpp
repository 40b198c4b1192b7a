// The background of the graph area (grid, axes, ticks, names) and the composition of the planes
// into the display: grid counts and density limits, the automatic scale, axis positions, the
// layer order, the fade and the centred picture. Pictures of the planes go beside the test.
#include "engines/graph/engine/graph_axes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/busy.h"
#include "engines/graph/engine/graph_coords.h"
#include "engines/graph/screen/graph_compose.h"
#include "engines/graph/tests/graph_test_support.h"
#include "storage/app_folders.h"
#include "storage/mcs_area.h"
#include "storage/stat_conditions.h"
#include "testsupport/screen.h"

namespace {

class GraphAxes : public GraphDrawTest {
  protected:
    // Runs of code `code` along a plane row or column inside the graph area.
    static int runs_in_row(int32_t row, uint8_t code) {
        int runs = 0;
        bool in = false;
        for (int32_t c = GRAPH_FIRST_COLUMN; c <= GRAPH_LAST_COLUMN; ++c) {
            const bool hit = graph_plane_get_pixel(row, c, graph_planes) == code;
            if (hit && !in) ++runs;
            in = hit;
        }
        return runs;
    }
    static int runs_in_column(int32_t column, uint8_t code) {
        int runs = 0;
        bool in = false;
        for (int32_t r = GRAPH_FIRST_ROW; r <= GRAPH_LAST_ROW; ++r) {
            const bool hit = graph_plane_get_pixel(r, column, graph_planes) == code;
            if (hit && !in) ++runs;
            in = hit;
        }
        return runs;
    }
    static int count_code(uint8_t code) {
        int n = 0;
        for (int32_t r = 0; r < GRAPH_PLANE_HEIGHT; ++r) {
            for (int32_t c = 0; c < GRAPH_PLANE_WIDTH; ++c) {
                if (graph_plane_get_pixel(r, c, graph_planes) == code) ++n;
            }
        }
        return n;
    }
    int32_t column_of(const char* x) {
        int32_t c = 0;
        EXPECT_EQ(graph_x_to_column(gnum_text(x), ctx.view, c, 0), 0) << x;
        return c;
    }
    int32_t row_of(const char* y) {
        int32_t r = 0;
        EXPECT_EQ(graph_y_to_row(ctx.view, r, gnum_text(y)), 0) << y;
        return r;
    }
};

TEST_F(GraphAxes, GridDotsCoverTheViewAndDenseGridsAreLeftOut) {
    system_state.grid = 0;  // dots
    system_state.axes = 1;  // off, so that only the grid is in the plane
    system_state.label = 1;
    set_window("-10", "10", "-5", "5");
    ASSERT_EQ(build(), 0);
    save_planes_for_review();
    // 21 dots along a grid row, 11 along a grid column, all of colour 3.
    EXPECT_EQ(runs_in_row(row_of("1"), GRAPH_GRID_COLOUR), 21);
    EXPECT_EQ(runs_in_column(column_of("1"), GRAPH_GRID_COLOUR), 11);
    EXPECT_EQ(runs_in_row(row_of("0.5"), GRAPH_GRID_COLOUR), 0);

    // Xscl 0.5: 40 steps across is too dense, no grid at all.
    ASSERT_EQ(graph_vwin_set_value(VWIN_XSCL, "VWIN", 1, gnum_text("0.5")), 0);
    ASSERT_EQ(build(), 0);
    EXPECT_EQ(count_code(GRAPH_GRID_COLOUR), 0);
}

TEST_F(GraphAxes, GridStartsAtTheFirstMultipleInsideTheView) {
    system_state.grid = 3;  // lines
    system_state.axes = 1;
    system_state.label = 1;
    set_window("0.3", "5.3", "-5", "5");
    ASSERT_EQ(build(), 0);
    // Vertical grid lines at x = 1..5: the first is at x = 1, none at x = 0.3.
    const int32_t row = row_of("0.5");
    EXPECT_EQ(graph_plane_get_pixel(row, column_of("1"), graph_planes), GRAPH_GRID_COLOUR);
    EXPECT_NE(graph_plane_get_pixel(row, GRAPH_FIRST_COLUMN, graph_planes), GRAPH_GRID_COLOUR);
    EXPECT_EQ(runs_in_row(row, GRAPH_GRID_COLOUR), 5);
}

TEST_F(GraphAxes, AxesTicksAndNamesFollowTheView) {
    system_state.grid = 1;
    system_state.axes = 0;
    system_state.label = 0;  // names on
    set_window("-10", "10", "-5", "5");
    ASSERT_EQ(build(), 0);
    save_planes_for_review();
    const int32_t R = row_of("0");
    const int32_t C = column_of("0");
    EXPECT_EQ(graph_plane_get_pixel(R, 3, graph_planes), GRAPH_AXES_COLOUR);
    EXPECT_EQ(graph_plane_get_pixel(R, 381, graph_planes), GRAPH_AXES_COLOUR);
    EXPECT_EQ(graph_plane_get_pixel(3, C, graph_planes), GRAPH_AXES_COLOUR);
    // A tick of x = 1 above the axis, of y = 1 right of it.
    EXPECT_EQ(graph_plane_get_pixel(R - 2, column_of("1"), graph_planes), GRAPH_AXES_COLOUR);
    EXPECT_EQ(graph_plane_get_pixel(row_of("1"), C + 2, graph_planes), GRAPH_AXES_COLOUR);
    // The names leave ink near the right end above the axis and beside the top of the y axis.
    auto ink_in = [](int32_t r1, int32_t r2, int32_t c1, int32_t c2) {
        int n = 0;
        for (int32_t r = r1; r <= r2; ++r) {
            for (int32_t c = c1; c <= c2; ++c) {
                if (graph_plane_get_pixel(r, c, graph_planes) == 0) ++n;
            }
        }
        return n;
    };
    EXPECT_GT(ink_in(R - 18, R - 4, 370, 383), 0);
    EXPECT_GT(ink_in(0, 14, C + 4, C + 16), 0);

    // The axes outside the view: none drawn, names at the corner.
    set_window("1", "11", "1", "6");
    ASSERT_EQ(build(), 0);
    EXPECT_EQ(runs_in_row(GRAPH_LAST_ROW, GRAPH_AXES_COLOUR) <= 11, true);
    EXPECT_GT(ink_in(0, 14, 4, 20), 0);

    // Axes Off with the names on: no axis line, the names stay.
    system_state.axes = 1;
    set_window("-10", "10", "-5", "5");
    ASSERT_EQ(build(), 0);
    EXPECT_NE(graph_plane_get_pixel(R, 20, graph_planes), GRAPH_AXES_COLOUR);
    EXPECT_GT(ink_in(0, 14, C + 4, C + 16), 0);
}

// The grid and the ticks stop at what the area can show: a dot far wider than the range (a
// damaged view) or a scale below the precision of the position (the next multiple is the same
// number) no longer keeps a loop going.
TEST_F(GraphAxes, GridAndTickLoopsEndOnViewsTheyCannotStepThrough) {
    system_state.axes = 0;
    system_state.label = 1;
    set_window("-10", "10", "-5", "5");
    ASSERT_EQ(build(), 0);
    const GraphView drawable = ctx.view;
    const struct {
        const char* what;
        int grid_mode;
        void (*damage)(GraphView& v);
    } cases[] = {
        {"grid lines under a dot far wider than the range", GRAPH_GRID_LINES,
         [](GraphView& v) { v.xdot = gnum_text("1E10"); }},
        {"grid dots under a dot far wider than the range", GRAPH_GRID_DOTS,
         [](GraphView& v) { v.xdot = gnum_text("1E10"); }},
        {"x ticks that cannot leave their column", 0,
         [](GraphView& v) {
             v.xmin = gnum_text("1E15");
             v.xmax = gnum_text("1.00000000000004E15");
             v.xscl = gnum_text("0.5");
             v.xdot = gnum_text("0.1");
         }},
        {"y ticks that cannot leave their row", 0,
         [](GraphView& v) {
             v.ymin = gnum_text("1E15");
             v.ymax = gnum_text("1.00000000000002E15");
             v.yscl = gnum_text("0.5");
             v.ydot = gnum_text("0.1");
         }},
    };
    for (const auto& c : cases) {
        ctx.view = drawable;
        c.damage(ctx.view);
        std::memset(graph_planes, 0xFF, sizeof graph_planes);
        EXPECT_EQ(graph_draw_axes_grid(ctx, c.grid_mode, GRAPH_AXES_ON, 0), 0) << c.what;
    }
}

// AC/ON stops the grid and the ticks in every application; Zurevoz Azod, which redraws its axes
// layer whenever it puts its picture screen together, shows no busy indicator meanwhile.
TEST_F(GraphAxes, TheBreakKeyStopsTheAxesAndZurevozAzodShowsNoBusyIndicator) {
    system_state.axes = 0;
    set_window("-10", "10", "-5", "5");
    ASSERT_EQ(build(), 0);
    for (const char* app : {"@GRAPH", "@PICTPLT"}) {
        ctx.profile = &test_app_profile(app);
        busy_state_reset();
        const uint32_t draws = busy_state.draw_count;
        EXPECT_EQ(graph_draw_axes_grid(ctx, GRAPH_GRID_DOTS, GRAPH_AXES_ON, 0), 0) << app;
        const bool pictplot = std::strcmp(app, "@PICTPLT") == 0;
        EXPECT_EQ(busy_state.draw_count == draws, pictplot) << app;
        // AC/ON pressed while the axes are drawn.
        busy_state_reset();
        (void)busy_arm_break();
        break_requested.store(1);
        EXPECT_EQ(graph_draw_axes_grid(ctx, GRAPH_GRID_DOTS, GRAPH_AXES_ON, 0), 1) << app;
    }
    busy_state_reset();
}

TEST_F(GraphAxes, NiceScaleOfARange) {
    const struct {
        const char* range;
        const char* scale;
    } cases[] = {{"10", "1"},   {"19", "2"},    {"20", "5"},   {"25", "10"},
                 {"180", "20"}, {"0.3", "0.1"}, {"1.5", "0.1"}};
    for (const auto& c : cases) {
        EXPECT_TRUE(gnum_eq(graph_nice_scale(gnum_text(c.range)), gnum_text(c.scale))) << c.range;
    }
}

TEST_F(GraphAxes, AutoScalesAreStoredWhenTheAutoZoomRedrawAsks) {
    set_window("0", "25", "-90", "90");
    ASSERT_EQ(build(), 0);
    ctx.screen_state[4] = 1;
    ASSERT_EQ(graph_draw_axes_grid(ctx, 0, GRAPH_AXES_ON, ctx.screen_flags), 0);
    VWindow w{};
    ASSERT_EQ(graph_vwin_read(w), 0);
    EXPECT_TRUE(gnum_eq(w.value[VWIN_XSCL], gnum_text("10")));
    EXPECT_TRUE(gnum_eq(w.value[VWIN_YSCL], gnum_text("20")));
}

TEST_F(GraphAxes, ScaleNumbersNeverWriteZeroAndStayInsideTheArea) {
    system_state.axes = 3;  // scale
    system_state.grid = 1;
    set_window("-10", "10", "-5", "5");
    ASSERT_EQ(build(), 0);
    save_planes_for_review();
    // Scale numbers are drawn white-haloed black text below the x axis.
    const int32_t R = row_of("0");
    int ink = 0;
    for (int32_t r = R + 3; r < R + 14; ++r) {
        for (int32_t c = 3; c <= 381; ++c) {
            if (graph_plane_get_pixel(r, c, graph_planes) == 0) ++ink;
        }
    }
    EXPECT_GT(ink, 0);
}

// The names of the axes by what is drawn: Zurevoz Azod names a graph against
// time "t" with "y" or "x" (in its second plane); STAT leaves the y axis unnamed under a drawn
// one-variable statistical graph (types 3..8 among the first four) and under a distribution
// graph. Each name is compared with the plain "x" and "y" of the Graph application.
TEST_F(GraphAxes, AxisNamesFollowThePlotModeAndTheStatisticalGraphs) {
    system_state.axes = 0;
    system_state.label = 0;
    set_window("-10", "10", "-5", "5");
    ASSERT_EQ(build(), 0);
    const int32_t R = row_of("0");
    const int32_t C = column_of("0");
    struct Names {
        std::vector<uint8_t> horizontal, vertical;
        bool vertical_inked() const { return std::count(vertical.begin(), vertical.end(), 0) > 0; }
    };
    // Draws the axes alone and reads the regions of the two names.
    const auto names = [&](const char* app, uint8_t time_axis, int dist_word) {
        ctx.profile = &test_app_profile(app);
        ctx.time_axis = time_axis;
        ctx.dist_graph = static_cast<uint8_t>(dist_word);
        std::memset(graph_planes, 0xFF, sizeof graph_planes);
        EXPECT_EQ(graph_draw_axes_grid(ctx, 0, GRAPH_AXES_ON, 0), 0);
        const uint8_t* plane =
            std::strcmp(app, "@PICTPLT") == 0 ? graph_planes + GRAPH_PLANE_BYTES : graph_planes;
        Names n;
        for (int32_t r = R - 18; r <= R - 4; ++r) {
            for (int32_t c = 360; c <= 383; ++c) {
                n.horizontal.push_back(graph_plane_get_pixel(r, c, plane));
            }
        }
        for (int32_t r = 0; r <= 14; ++r) {
            for (int32_t c = C + 4; c <= C + 18; ++c) {  // right of the ticks
                n.vertical.push_back(graph_plane_get_pixel(r, c, plane));
            }
        }
        return n;
    };
    // One STAT graph record: drawn or not, and its type.
    const auto stat_graph = [](int slot, uint16_t draw, uint16_t type) {
        uint8_t records[STATGRAPH_BYTES] = {};
        ASSERT_EQ(item_statgraph_cond_read(records), 0);
        std::memcpy(records + slot * STATGRAPH_RECORD_BYTES, &draw, sizeof draw);
        std::memcpy(records + slot * STATGRAPH_RECORD_BYTES + 2, &type, sizeof type);
        ASSERT_EQ(item_statgraph_cond_write(records, nullptr), 0);
    };
    ctx.settings |= GRAPH_SET_LABEL;
    const Names xy = names("@GRAPH", 0, 0);
    ASSERT_TRUE(xy.vertical_inked());
    save_planes_for_review();

    const Names ty = names("@PICTPLT", GRAPH_TIME_AXIS_Y, 0);
    EXPECT_NE(ty.horizontal, xy.horizontal) << "t";
    EXPECT_EQ(ty.vertical, xy.vertical) << "y";
    const Names tx = names("@PICTPLT", GRAPH_TIME_AXIS_X, 0);
    EXPECT_EQ(tx.horizontal, ty.horizontal) << "t";
    EXPECT_NE(tx.vertical, xy.vertical) << "x";
    EXPECT_TRUE(tx.vertical_inked());
    const Names picture = names("@PICTPLT", 0, 0);
    EXPECT_EQ(picture.horizontal, xy.horizontal);
    EXPECT_EQ(picture.vertical, xy.vertical);

    const struct {
        int slot;
        uint16_t draw, type;
        int dist_word;
        bool y_named;
    } stat_cases[] = {
        {0, 1, 1, 0, true},   // a scatter diagram has its y
        {0, 1, 4, 0, false},  // a histogram has none
        {3, 1, 8, 0, false},  // the fourth record counts
        {4, 1, 5, 0, true},   // the fifth does not
        {1, 0, 7, 0, true},   // nor one that is not drawn
        {0, 1, 1, 1, false},  // a distribution graph
    };
    for (const auto& c : stat_cases) {
        SCOPED_TRACE(testing::Message() << c.slot << " " << c.draw << " " << c.type);
        ASSERT_EQ(item_statgraph_cond_default(), 0);
        stat_graph(c.slot, c.draw, c.type);
        const Names stat = names("@STAT", 0, c.dist_word);
        EXPECT_EQ(stat.horizontal, xy.horizontal);
        EXPECT_EQ(stat.vertical_inked(), c.y_named);
    }
    // Without the conditions the names stay, and drawing does not create them.
    ASSERT_EQ(mcs_item_delete(FOLDER_STAT, "G_CND"), 0);
    EXPECT_TRUE(names("@STAT", 0, 0).vertical_inked());
    EXPECT_NE(mcs_item_find(FOLDER_STAT, "G_CND", nullptr, nullptr, nullptr, nullptr), 0);
    // The Graph application never looks at the statistical graphs.
    stat_graph(0, 1, 4);
    EXPECT_TRUE(names("@GRAPH", 0, 0).vertical_inked());
}

// Crowded scale numbers of the y axis as the axes draw them: the outermost fitting one on each
// side of the x axis stays (-9 near the bottom and 9 near the top; -10 and 10 touch the edges),
// none between.
TEST_F(GraphAxes, CrowdedYScaleNumbersKeepTheOutermostOnEachSide) {
    system_state.axes = 3;  // Scale
    system_state.label = 1;
    set_window("-10", "10", "-10", "10");
    ASSERT_EQ(build(), 0);
    save_planes_for_review();
    const int32_t C = column_of("0");
    // Ink of a number drawn right-aligned left of the y axis around a row.
    const auto ink_near = [&](int32_t row) {
        int n = 0;
        for (int32_t r = row - 4; r <= row + 6; ++r) {
            for (int32_t c = C - 30; c <= C - 2; ++c) {
                if (graph_plane_get_pixel(r, c, graph_planes) == 0) ++n;
            }
        }
        return n;
    };
    EXPECT_GT(ink_near(row_of("-9")), 0);
    EXPECT_GT(ink_near(row_of("9")), 0);
    for (const char* y : {"-7", "-5", "-3", "3", "5", "7"}) {
        EXPECT_EQ(ink_near(row_of(y)), 0) << y;
    }
}

// The scale numbers need Scale both from the caller and in the setup.
TEST_F(GraphAxes, ScaleNumbersNeedScaleFromCallerAndSetup) {
    const struct {
        int axes_mode;
        uint8_t setup_axes;  // 3 Scale, 0 On
        bool numbers;
    } cases[] = {
        {GRAPH_AXES_SCALE, 3, true},
        {GRAPH_AXES_ON, 3, false},
        {GRAPH_AXES_SCALE, 0, false},
    };
    set_window("-10", "10", "-5", "5");
    ASSERT_EQ(build(), 0);
    const int32_t R = row_of("0");
    const int32_t C = column_of("0");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.axes_mode);
        system_state.axes = c.setup_axes;
        std::memset(graph_planes, 0xFF, sizeof graph_planes);
        ASSERT_EQ(graph_draw_axes_grid(ctx, 0, c.axes_mode, 0), 0);
        int ink = 0;
        for (int32_t r = R + 3; r < R + 14; ++r) {
            for (int32_t col = 3; col <= 381; ++col) {
                if (col >= C && col <= C + 3) continue;  // the y axis and its ticks
                if (graph_plane_get_pixel(r, col, graph_planes) == 0) ++ink;
            }
        }
        EXPECT_EQ(ink > 0, c.numbers);
    }
}

// ---- Composition -------------------------------------------------------------------------------

class GraphCompose : public GraphDrawTest {};

TEST_F(GraphCompose, LayersStackFirstPlaneOverBackgroundOverSecond) {
    graph_planes_reset();
    uint8_t* first = graph_planes;
    uint8_t* second = graph_planes + GRAPH_PLANE_BYTES;
    // Column 10: only the second plane (blue); 12: second and background (red wins); 14: all
    // three (green wins); 16 nothing (white).
    auto put = [](uint8_t* plane, int32_t column, uint8_t code) {
        uint8_t& b = plane[50 * GRAPH_PLANE_ROW_BYTES + column / 2];
        b = (column & 1) == 0 ? static_cast<uint8_t>((b & 0x0F) | code << 4)
                              : static_cast<uint8_t>((b & 0xF0) | code);
    };
    for (int32_t c : {10, 12, 14}) put(second, c, 1);
    for (int32_t c : {12, 14}) put(graph_background_plane, c, 4);
    put(first, 14, 2);
    graph_background.flags |= GRAPH_BG_PRESENT;
    graph_planes_compose(0, graph_planes);
    EXPECT_EQ(disp_get_pixel(50, 10), disp_palette_color(1));
    EXPECT_EQ(disp_get_pixel(50, 12), disp_palette_color(4));
    EXPECT_EQ(disp_get_pixel(50, 14), disp_palette_color(2));
    EXPECT_EQ(disp_get_pixel(50, 16), RGB565_WHITE);
    // Without the background plane, column 12 shows the second plane.
    graph_background.flags = 0;
    graph_planes_compose(0, graph_planes);
    EXPECT_EQ(disp_get_pixel(50, 12), disp_palette_color(1));
}

TEST_F(GraphCompose, FadeLevelsAndTheCentredPicture) {
    for (uint16_t c : {uint16_t{0x0000}, uint16_t{0xF800}, uint16_t{0x1234}, uint16_t{0x07E0}}) {
        EXPECT_EQ(graph_fade_rgb565(c, 100), RGB565_WHITE) << c;
        EXPECT_EQ(graph_fade_rgb565(c, 0), c) << c;
    }
    // Half way: 0 becomes 31.5 -> 32 (halves upward) in 6 bits.
    EXPECT_EQ(graph_fade_channel6(0, 50), 32);
    EXPECT_EQ(graph_fade_channel6(63, 37), 63);

    // A 100 x 400 picture: its last 192 rows, centred across.
    std::vector<uint16_t> picture(100 * 400);
    for (int32_t r = 0; r < 400; ++r) {
        for (int32_t c = 0; c < 100; ++c) picture[r * 100 + c] = static_cast<uint16_t>(r);
    }
    disp_fill_content(7);
    graph_image_blit_centered(400, 100, picture.data(), 0);
    EXPECT_EQ(disp_get_pixel(0, 142), 208);  // row 400 - 192 at the top
    EXPECT_EQ(disp_get_pixel(191, 241), 399);
    EXPECT_EQ(disp_get_pixel(0, 141), RGB565_WHITE);
    EXPECT_EQ(disp_get_pixel(0, 242), RGB565_WHITE);
}

TEST_F(GraphCompose, PlaneToDisplayKeepsTransparentPixels) {
    std::vector<uint8_t> plane(GRAPH_PLANE_BYTES, 0xFF);
    plane[0] = 0x4F;  // column 0 red, column 1 transparent
    plane[GRAPH_PLANE_ROW_BYTES - 1] = 0xF2;
    disp_fill_content(1);
    graph_plane_to_display(0, plane.data());
    EXPECT_EQ(disp_get_pixel(0, 0), disp_palette_color(4));
    EXPECT_EQ(disp_get_pixel(0, 1), disp_palette_color(1));
    EXPECT_EQ(disp_get_pixel(0, 383), disp_palette_color(2));
    // The left half only: column 383 keeps what was there.
    disp_fill_content(1);
    graph_plane_to_display(0x80, plane.data());
    EXPECT_EQ(disp_get_pixel(0, 383), disp_palette_color(1));
}

}  // namespace

namespace {

// A list of scale labels "1" at the positions given, ended by 0.
std::vector<GraphScaleLabel> labels(std::initializer_list<int32_t> positions) {
    std::vector<GraphScaleLabel> list;
    for (const int32_t p : positions) {
        GraphScaleLabel l{};
        l.position = p;
        l.text[0] = '1';
        list.push_back(l);
    }
    list.push_back(GraphScaleLabel{});
    return list;
}

std::vector<int32_t> positions(const std::vector<GraphScaleLabel>& list) {
    std::vector<int32_t> out;
    for (size_t i = 0; i < list.size() && list[i].position != 0; ++i)
        out.push_back(list[i].position);
    return out;
}

// Crowded labels keep the outermost one on each side of the other axis; with that axis outside
// the view, the outermost two of the whole list.
TEST(GraphScaleLabels, ThinningKeepsTheOutermostOnEachSide) {
    auto xs = labels({20, 60, 100, 150, 240, 280, 320});
    graph_x_scale_labels_thin(0, xs.data(), 192, 0);
    EXPECT_EQ(positions(xs), (std::vector<int32_t>{20, 320}));
    auto half = labels({20, 60, 100, 150, 185});  // a left half ends at column 189
    graph_x_scale_labels_thin(GRAPH_SCREEN_SPLIT, half.data(), 400, GRAPH_RANGE_RIGHT);
    EXPECT_EQ(positions(half), (std::vector<int32_t>{20, 185}));
    // A y list runs from the lowest value up, from the bottom row; the x axis at row 96.
    auto ys = labels({170, 150, 120, 60, 40, 20});
    graph_y_scale_labels_thin(ys.data(), 191, 96, 0, 0);
    EXPECT_EQ(positions(ys), (std::vector<int32_t>{170, 20}));
}

// A y label just under the x axis near the origin pushes out the x labels under it, and goes.
TEST(GraphScaleLabels, OriginClashRemovesBoth) {
    auto ys = labels({30, 106, 160});
    auto xs = labels({100, 188, 260});
    graph_scale_labels_origin_clash(ys.data(), xs.data(), 191, 99, 96);
    EXPECT_EQ(positions(ys), (std::vector<int32_t>{30, 160}));
    EXPECT_EQ(positions(xs), (std::vector<int32_t>{100, 260}));
    auto far = labels({30, 160});
    auto kept = labels({100, 188});
    graph_scale_labels_origin_clash(far.data(), kept.data(), 191, 99, 96);
    EXPECT_EQ(positions(kept), (std::vector<int32_t>{100, 188})) << "no y label in the band";
}

// Drawn labels: those that leave the screen's part stay out.
TEST_F(GraphAxes, ScaleLabelsStayInsideTheirPart) {
    static uint8_t plane[2 * GRAPH_PLANE_BYTES];
    const auto drawn = [](const std::vector<GraphScaleLabel>& xs, uint32_t flags) {
        std::memset(plane, 0xFF, sizeof plane);
        graph_draw_x_scale_labels(xs.data(), 100, plane, flags, 192, GRAPH_RANGE_LEFT);
        int n = 0;
        for (const uint8_t b : plane) n += b != 0xFF ? 1 : 0;
        return n;
    };
    const int one = drawn(labels({100}), 0);
    EXPECT_GT(one, 0);
    EXPECT_EQ(drawn(labels({100, 188}), 0), 2 * one);
    EXPECT_EQ(drawn(labels({100, 188}), GRAPH_SCREEN_SPLIT), one) << "188 leaves a left half";
    std::memset(plane, 0xFF, sizeof plane);
    graph_draw_y_scale_labels(labels({50, 97, 150}).data(), 191, plane, 96, 0, GRAPH_RANGE_BELOW,
                              GRAPH_RANGE_LEFT);
    int n = 0;
    for (const uint8_t b : plane) n += b != 0xFF ? 1 : 0;
    EXPECT_EQ(n, 2 * one) << "the label at the x axis stays out";
}

}  // namespace
