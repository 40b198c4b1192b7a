// The coordinate-plane view: tick steps, the grid, the trace, the view of a document with its
// window operations and refusals, the layer order of a full redraw and the background picture,
// the view following a transform of the whole figure; function graphs and point plots with their
// plot caches.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "apps/geometry/document/geo_doc_draw.h"
#include "apps/geometry/document/geo_graph_objects.h"
#include "apps/geometry/document/geo_view.h"
#include "apps/geometry/document/tests/document_test_support.h"
#include "apps/geometry/draw/geo_draw.h"
#include "apps/geometry/kernel/geo_xform.h"
#include "apps/geometry/model/lines.h"
#include "base/display.h"
#include "base/tests/display_dump.h"
#include "sysui/key_wait.h"
#include "testsupport/key_script.h"
#include "testsupport/screen.h"
#include "testsupport/test_output.h"

using namespace doctest;

namespace {

constexpr uint16_t kCyan = 0x07FF;
constexpr uint16_t kWhite = 0xFFFF;

uint16_t Pixel(int32_t x, int32_t y) {
    return disp_vram_get(x, y + DISP_STATUS_ROWS);
}

GeoPlane ContentPlane() {
    GeoPlane plane{};
    geo_plane_for_content(plane, geo_doc_initial_window());
    return plane;
}

// --- GeoGraph ----------------------------------------------------------------------------------

TEST(GeoGraph, ANewGraphAndItsTickSteps) {
    GeoGraph g;
    EXPECT_TRUE(Same(g.x_min, N(-10)) && Same(g.x_max, N(10)));
    EXPECT_TRUE(Same(g.y_min, N(-10)) && Same(g.y_max, N(10)));
    EXPECT_TRUE(Near(g.x_tick, 5) && Near(g.y_tick, 5));
    EXPECT_TRUE(Near(g.walk_step, 0.5));
    EXPECT_EQ(g.flags, GEO_GRAPH_AXES);
    EXPECT_TRUE(Same(g.pixel_size, GEO_ZERO));
    struct Case {
        const char* lo;
        const char* hi;
        double step;
    };
    const Case cases[] = {{"-10", "10", 5},        {"0", "1", 0.2},         {"0", "3", 0.5},
                          {"0", "100", 20},        {"-7.64", "7.68", 5},    {"-5", "5", 2},
                          {"0", "0.0004", 0.0001}, {"0", "2000000", 500000}};
    for (const Case& c : cases) {
        EXPECT_TRUE(Near(geo_tick_step(GeoInterval{N(c.lo), N(c.hi)}), c.step, 1e-12))
            << c.lo << " .. " << c.hi;
    }
}

// The grid of a window 0 .. 100: none for spacing 1 (100 columns), dots of size 1 for 5 and of
// size 2 for 20 (5 columns).
TEST(GeoGraph, GridDotsBySpacing) {
    struct Case {
        int spacing;
        int dot;  // 0 none
    };
    for (const Case c : {Case{1, 0}, Case{5, 1}, Case{20, 2}}) {
        GeoGraph g;
        g.set_x_range(GeoInterval{N(0), N(100)});
        g.set_y_range(GeoInterval{N(-25), N(25)});
        g.flags = static_cast<uint16_t>(GEO_GRAPH_COMMON_SCALE);
        g.set_grid_mode(GEO_GRAPH_GRID_DOTS);
        g.grid_spacing = N(c.spacing);
        GeoPlane plane = ContentPlane();
        g.redraw_all(plane);
        int cyan = 0;
        for (int32_t y = 0; y < DISP_CONTENT_HEIGHT; ++y) {
            for (int32_t x = 0; x < DISP_WIDTH; ++x) cyan += Pixel(x, y) == kCyan ? 1 : 0;
        }
        if (c.dot == 0) {
            EXPECT_EQ(cyan, 0);
            continue;
        }
        const GeoPixel at = GeoGraph::world_to_screen(plane, P(40, 0));
        EXPECT_EQ(Pixel(at.x, at.y), kCyan) << c.spacing;
        EXPECT_EQ(Pixel(at.x + 1, at.y + 1), kCyan) << c.spacing;
        EXPECT_EQ(Pixel(at.x + 2, at.y) == kCyan, c.dot == 2) << c.spacing;
    }
}

TEST(GeoGraph, TraceKindsTwoAndThreeDrawNothing) {
    GeoGraph g;
    GeoPlane plane = ContentPlane();
    GeoGraph::fit_plane(plane, g);
    (void)g.set_trace_point(GEO_ONE);
    g.flags |= GEO_GRAPH_TRACING;
    for (int kind : {2, 3}) {
        disp_fill_content(COLOR_WHITE);
        g.flags = static_cast<uint16_t>((g.flags & ~GEO_GRAPH_TRACE_KIND_MASK) |
                                        (kind << GEO_GRAPH_TRACE_KIND_SHIFT));
        g.draw_trace(plane, 3);
        const GeoPixel at = GeoGraph::world_to_screen(plane, P(1, 1));
        EXPECT_EQ(Pixel(at.x, at.y), kWhite) << kind;
    }
    // Kind 0: the marker, a disc about the trace point, and the coordinates.
    g.flags &= static_cast<uint16_t>(~GEO_GRAPH_TRACE_KIND_MASK);
    g.draw_trace(plane, 3);
    const GeoPixel at = GeoGraph::world_to_screen(plane, P(1, 1));
    EXPECT_NE(Pixel(at.x, at.y), kWhite);
    char text[64];
    geo_trace_point_text(P(1.23456, -2), text, sizeof text);
    EXPECT_STREQ(text, "(1.235,\x87\x32)");
}

TEST(GeoGraph, TangentEquationsAndTickTexts) {
    char text[64];
    geo_plane_line_equation_text(N(1), N(-1), N("0.00001"), text, sizeof text);
    EXPECT_STREQ(text, "1X\x87\x31Y0");
    char t1[] = "1.\x0F\x89\x30\x35";
    geo_label_trim(t1);
    EXPECT_STREQ(t1, "1\x0F\x35");
    char t2[] = "2\x0F\x99\x30\x34";
    geo_label_trim(t2);
    EXPECT_STREQ(t2, "2\x0F\x99\x34");
}

// --- Function graphs
// -------------------------------------------------------------------------------

const uint8_t kSquare[] = {'X', 0x8B, 0};  // X squared

TEST(FunctionGraphs, NearestPointsAndTheMarksOfTheSelection) {
    gfunction f;
    f.set_expression(kSquare);
    ASSERT_TRUE(Near(f.renderer->y_at(N(3)), 9));
    // Where the function is defined the trace point goes straight up or down.
    GeoPoint out;
    f.project_point(out, P(1, 5));
    EXPECT_TRUE(NearPoint(out, 1, 1, 1e-9));
    // A point already on the graph at t is answered with t kept.
    GeoNum t = N(2);
    f.nearest_point(out, P(2, 4), t);
    EXPECT_TRUE(NearPoint(out, 2, 4));
    EXPECT_TRUE(Near(t, 2));
    // The tangent at (1, 1) has slope 2.
    GeoLine tangent;
    f.tangent_at(tangent, P(1, 1), N(1));
    EXPECT_NEAR(-D(tangent.a) / D(tangent.b), 2, 1e-6);
    EXPECT_NEAR(D(tangent.a) * D(tangent.a) + D(tangent.b) * D(tangent.b), 1, 1e-9);
    GeoBox box;
    EXPECT_FALSE(f.bounding_box(box, 0));  // fitting the window leaves function graphs out
}

class Graphs : public DocumentTest {};

// Drawn again with the same window the graph replays its cache; a zoom replots.
TEST_F(Graphs, RedrawsReplayTheCachedPlot) {
    gfunction* f = gfunction_new(*doc, kSquare);
    doc->add_object(f);
    GeoPlane plane = ContentPlane();
    disp_fill_content(COLOR_WHITE);
    EXPECT_EQ(f->draw(plane, 0), 1);
    EXPECT_TRUE(geo_plot_cache_usable(f->cache));
    const Screen first = snapshot();
    // A changed expression that is not replotted shows the old pixels: the cache was replayed.
    static const uint8_t kLine[] = {'X', 0};
    auto* function = static_cast<SimpleGraph*>(f->renderer)->function();
    std::memcpy(function->expression, kLine, sizeof kLine);
    disp_fill_content(COLOR_WHITE);
    (void)f->draw(plane, 0);
    EXPECT_TRUE(snapshot() == first);
    // Zoomed, the graph is plotted again (now the line y = x).
    GeoGraph::fit_window(plane, GeoBox{N(-20), N(20), N(10), N(-10), 1});
    disp_fill_content(COLOR_WHITE);
    (void)f->draw(plane, 0);
    const GeoPixel on_line = GeoGraph::world_to_screen(plane, P(5, 5));
    EXPECT_NE(Pixel(on_line.x, on_line.y), kWhite);
}

TEST_F(Graphs, SelectedGraphsAreThickerExceptInPictures) {
    gfunction* f = gfunction_new(*doc, reinterpret_cast<const uint8_t*>("0"));
    doc->add_object(f);
    auto thickness = [&](uint16_t mode) {
        GeoPlane plane = ContentPlane();
        plane.mode = mode;
        disp_fill_content(COLOR_WHITE);
        geo_plot_cache_reset(f->cache);
        (void)f->draw(plane, 0);
        const int32_t column = GeoGraph::world_to_screen(plane, P(1, 0)).x;
        int n = 0;
        for (int32_t y = 0; y < DISP_CONTENT_HEIGHT; ++y) n += Pixel(column, y) != kWhite ? 1 : 0;
        return n;
    };
    EXPECT_EQ(thickness(1), 1);
    f->flags2 |= GEO_FLAG2_SELECTED;
    EXPECT_EQ(thickness(1), 3);
    EXPECT_EQ(thickness(GEO_MODE_PICTURE), 1);
    // Highlighted: colour 0 becomes 6, colour 3 becomes 4.
    f->flags2 &= static_cast<uint16_t>(~GEO_FLAG2_SELECTED);
    GeoPlane plane = ContentPlane();
    disp_fill_content(COLOR_WHITE);
    geo_plot_cache_reset(f->cache);
    (void)f->draw(plane, 1);
    const GeoPixel at = GeoGraph::world_to_screen(plane, P(1, 0));
    EXPECT_EQ(Pixel(at.x, at.y), disp_palette_color(6));
    f->set_colours(0, 3, 0);
    geo_plot_cache_reset(f->cache);
    (void)f->draw(plane, 1);
    EXPECT_EQ(Pixel(at.x, at.y), disp_palette_color(4));
}

TEST(PointPlots, ParametersBetweenThePoints) {
    gpointplot plot(8);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(plot.append_point(P(i * 10, i * i)));
    GeoGraph& r = *plot.renderer;
    EXPECT_TRUE(NearPoint(GeoPoint{r.x_at(N("2.5")), r.y_at(N("2.5"))}, 25, 6.5));
    EXPECT_TRUE(NearPoint(GeoPoint{r.x_at(GEO_ZERO), r.y_at(GEO_ZERO)}, 0, 0));
    for (int k = 1; k <= 4; ++k) {
        EXPECT_TRUE(NearPoint(GeoPoint{r.x_at(N(k)), r.y_at(N(k))}, k * 10, k * k)) << k;
    }
    for (const char* outside : {"4.5", "-0.5", "7"}) {
        EXPECT_EQ(geo_num_class(r.x_at(N(outside))), GEO_UNDEFINED) << outside;
    }
    int32_t index = -1;
    GeoNum fraction;
    ASSERT_TRUE(RangeDataSet::locate(fraction, N(1), *plot.plot()->parameters(), index));
    EXPECT_EQ(index, 0);
    EXPECT_TRUE(Near(fraction, 1));
    // Beyond the capacity nothing is stored.
    gpointplot small(2);
    EXPECT_TRUE(small.append_point(P(0, 0)));
    EXPECT_TRUE(small.append_point(P(1, 1)));
    EXPECT_FALSE(small.append_point(P(2, 2)));
}

TEST(PointPlots, TablesOfValueSets) {
    ZRList table;
    for (int n : {3, 7, 5}) {
        auto* set = new SimpleDataSet(8);
        for (int i = 0; i < n; ++i) ASSERT_TRUE(set->append(N(i)));
        geo_list_add_set(table, set);
    }
    EXPECT_EQ(geo_list_max_value(table), 7);
    static_cast<GeoTableEntry*>(table.at(1))->flags |= GEO_TABLE_REMOVE;
    geo_list_remove_flagged(table);
    EXPECT_EQ(table.count(), 2);
    EXPECT_EQ(geo_list_max_value(table), 5);
    geo_list_delete_all(table);
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(geo_list_max_value(table), 0);
}

TEST(PointPlots, AnEmptyPlotDrawsNothing) {
    gpointplot plot(4);
    GeoPlane plane = ContentPlane();
    disp_fill_content(COLOR_WHITE);
    const Screen blank = snapshot();
    EXPECT_EQ(plot.draw(plane, 0), 1);
    plot.plot()->update(plane);
    EXPECT_TRUE(snapshot() == blank);
    GeoBox box;
    EXPECT_EQ(plot.plot()->visible_extent(box), 0);
}

// --- The document's view -------------------------------------------------------------------------

class View : public DocumentTest {
  protected:
    void SetUp() override {
        DocumentTest::SetUp();
        geo_app_set_item("NOTHERE");
        state = geo_app_state_create(doc, ZRRect{0, 0, 383, 191});
        ASSERT_NE(state, nullptr);
    }
    void TearDown() override {
        geo_app_state_destroy(state);
        DocumentTest::TearDown();
    }
    GeoBox Window() const { return state->holder->plane->window; }
    GeometryAppState* state = nullptr;
};

TEST_F(View, AnEmptyDocumentsExtentAndItsFit) {
    SimpleGeometryView view(&doc->model.figures);
    GeoInterval x;
    GeoInterval y;
    view.extent(x, y);
    EXPECT_TRUE(Near(x.lo, -7.64) && Near(x.hi, 7.68));
    EXPECT_TRUE(Near(y.lo, -3.8) && Near(y.hi, 3.84));
    view.flags |= GEO_GRAPH_COMMON_SCALE;
    GeoGraph::fit_to_extent(view);
    EXPECT_TRUE(Near(view.x_min, 0.02 - 7.66 * 1.3, 1e-9));
    EXPECT_TRUE(Near(view.x_max, 0.02 + 7.66 * 1.3, 1e-9));
    GeoPlane plane = ContentPlane();
    GeoGraph::fit_plane(plane, view);
    // One scale: the height follows the width and the plane's aspect.
    EXPECT_NEAR((D(view.y_max) - D(view.y_min)) / (D(view.x_max) - D(view.x_min)), 191.0 / 383.0,
                1e-9);
    // Objects on one vertical line: the x range is widened by 7.64 and 7.68.
    Point(2, -1);
    Point(2, 3);
    view.extent(x, y);
    EXPECT_TRUE(Near(x.lo, 2 - 7.64) && Near(x.hi, 2 + 7.68));
    EXPECT_TRUE(Near(y.lo, -1) && Near(y.hi, 3));
}

TEST_F(View, ZoomingInAndOutComesBack) {
    const GeoBox before = Window();
    geo_view_zoom_in(*state->holder);
    geo_view_zoom_in(*state->holder);
    EXPECT_NEAR(D(Window().right) - D(Window().left), (D(before.right) - D(before.left)) / 4, 1e-9);
    geo_view_zoom_out(*state->holder);
    geo_view_zoom_out(*state->holder);
    EXPECT_TRUE(Near(Window().left, D(before.left), 1e-9));
    EXPECT_TRUE(Near(Window().right, D(before.right), 1e-9));
    EXPECT_TRUE(Near(Window().top, D(before.top), 1e-9));
}

TEST_F(View, AWindowTooWideIsRefusedWithRangeError) {
    GeoBox wide = Window();
    wide.left = N(-1500000);
    wide.right = N(1500000);
    const GeoBox before = Window();
    ASSERT_TRUE(queue_control_keys({KEY_CTRL_EXIT}));  // closes the error box
    EXPECT_EQ(geo_view_set_box(wide, *state->holder, 1), CALC_ERR_RANGE);
    EXPECT_TRUE(Same(Window().left, before.left));
    EXPECT_TRUE(Same(Window().right, before.right));
    // The settings' limits: 0 .. 2,000,400 is accepted (its width rounds to 2,000,000),
    // 0 .. 2,100,000 and an empty width are not.
    BcdNumber record[3];
    for (const auto& [right, code] : {std::pair{"2000400", 0}, std::pair{"2100000", 28},
                                      std::pair{"0.0001", 0}, std::pair{"0", 28}}) {
        GeoBox box{N(0), N(right), N(1), N(-1), 1};
        geo_view_window_check_record(box, record);
        EXPECT_EQ(geo_vwin_check(record), code) << right;
    }
}

// The first length given to a free figure scales it about the origin; the window scales with
// it, so the figure keeps its place on the screen.
TEST_F(View, TheWindowFollowsAScalingOfTheFigure) {
    gpoint* a = Point(1, 1);
    gpoint* b = Point(2, 1);
    geo_view_redraw_all(*state);
    const GeoPixel before = GeoGraph::world_to_screen(*state->holder->plane, a->point());
    const GeoBox window = Window();
    doc->add_object(new gdistance(a, b, N(3)));
    EXPECT_TRUE(NearPoint(a->point(), 3, 3));
    EXPECT_NEAR(D(Window().left), 3 * D(window.left), 1e-6);
    EXPECT_NEAR(D(Window().top), 3 * D(window.top), 1e-6);
    const GeoPixel after = GeoGraph::world_to_screen(*state->holder->plane, a->point());
    EXPECT_NEAR(after.x, before.x, 1);
    EXPECT_NEAR(after.y, before.y, 1);
}

// The layers of a full redraw: objects over the grid, points over the other objects, the
// selection over everything but not in a stored picture.
TEST_F(View, TheLayersOfAFullRedraw) {
    doc->grid = 2;
    doc->axes = 1;
    geo_view_apply_doc_settings(*state);
    // On a grid line (the points snap to the grid): the segment lies over it.
    gobject* s = geo_doc_draw_segment(P(-2, 1.2), P(2, 0.9), N("0.05"), N("0.01"), *doc);
    ASSERT_NE(s, nullptr);
    geo_view_redraw_all(*state);
    const GeoPlane& plane = *state->holder->plane;
    const GeoPixel on_segment = GeoGraph::world_to_screen(plane, P(1.5, 1));
    EXPECT_EQ(Pixel(on_segment.x, on_segment.y), disp_palette_color(0));
    const GeoPixel grid = GeoGraph::world_to_screen(plane, P(1.5, 2));
    EXPECT_EQ(Pixel(grid.x, grid.y), kCyan);
    EXPECT_TRUE(save_display_picture(test_output_path("geometry_view_layers")));
    // Selected: the handles are inverted over the picture; mode 18 leaves them out.
    s->flags2 |= GEO_FLAG2_SELECTED;
    geo_view_redraw_all(*state);
    const Screen selected = snapshot();
    state->holder->plane->mode = GEO_MODE_PICTURE;
    geo_view_redraw_all(*state);
    EXPECT_FALSE(snapshot() == selected);
    s->flags2 &= static_cast<uint16_t>(~GEO_FLAG2_SELECTED);
    state->holder->plane->mode = 1;
    geo_view_redraw_all(*state);
    const Screen plain = snapshot();
    state->holder->plane->mode = GEO_MODE_PICTURE;
    s->flags2 |= GEO_FLAG2_SELECTED;
    geo_view_redraw_all(*state);
    EXPECT_TRUE(snapshot() == plain);
}

// A captured background shows 14 rows higher while the measurement box is shown, but not in a
// stored picture.
TEST_F(View, ACapturedBackgroundMovesUpUnderTheBox) {
    std::vector<uint16_t> pixels(GEO_CAPTURE_BYTES / 2, kWhite);
    for (int32_t x = 0; x < 384; ++x) pixels[100 * 384 + x] = 0xF800;  // row 100 red
    SimpleGeometryView& view = *state->holder->view;
    GeoImageRecord record{0, 384, 192, GEO_PIXELS_FULL_COLOUR, 0};
    geo_view_set_background_image(record, view, 1, reinterpret_cast<uint8_t*>(pixels.data()));
    view.captured = 1;
    GeoPlane& plane = *state->holder->plane;
    view.draw_background(plane);
    EXPECT_EQ(Pixel(10, 100), 0xF800);
    view.box_shown = 1;
    disp_fill_content(COLOR_WHITE);
    view.draw_background(plane);
    EXPECT_EQ(Pixel(10, 86), 0xF800);
    EXPECT_EQ(Pixel(10, 100), kWhite);
    plane.mode = GEO_MODE_PICTURE;
    disp_fill_content(COLOR_WHITE);
    view.draw_background(plane);
    EXPECT_EQ(Pixel(10, 100), 0xF800);
    view.picture_buffer = nullptr;
}

}  // namespace

namespace {

// A figure as the application draws it, written for review: a triangle with its circle, a
// function graph, a point plot, the grid's dots and the axes with their end values.
TEST_F(View, AFigureForReview) {
    doc->axes = 2;
    geo_view_apply_doc_settings(*state);
    const GeoNum tolerance = geo_pick_tolerance(*state);
    const GeoNum half = geo_half_pixel(*state);
    (void)geo_doc_draw_segment(P(-4, -2), P(3, -2), tolerance, half, *doc);
    (void)geo_doc_draw_segment(P(3, -2), P(0, 2.5), tolerance, half, *doc);
    (void)geo_doc_draw_segment(P(0, 2.5), P(-4, -2), tolerance, half, *doc);
    (void)geo_doc_draw_circle(P(-0.5, -0.5), P(3, -2), tolerance, half, *doc);
    static const uint8_t kParabola[] = {'X', 0x8B, 0xB9, '4', 0};  // X squared / 4
    gfunction* f = gfunction_new(*doc, kParabola);
    f->set_colours(0, 1, 0);
    (void)geo_doc_add_unless_equal(f, *doc);
    auto* plot = new gpointplot(16);
    for (int i = 0; i < 12; ++i) (void)plot->append_point(P(4 + 0.25 * i, 3 - 0.05 * i * i));
    plot->set_colours(0, 4, 0);
    (void)geo_doc_add_unless_equal(plot, *doc);
    ASSERT_EQ(geo_doc_recompute_step(*doc), 0);
    doc->grid = 1;
    geo_view_apply_doc_settings(*state);
    geo_view_redraw_all(*state);
    EXPECT_TRUE(save_display_picture(test_output_path("geometry_figure")));
    // The curve of the graph passes through (2, 1).
    const GeoPixel on_curve = GeoGraph::world_to_screen(*state->holder->plane, P(2, 1));
    int lit = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        lit += Pixel(on_curve.x, on_curve.y + dy) == disp_palette_color(1) ? 1 : 0;
    }
    EXPECT_GT(lit, 0);
}

}  // namespace
