// The 3D graph's render, projection and raster primitives, against values worked out by hand
// from the rules they implement: model coordinates of a 2 x 2 grid, undefined and out-of-box
// points, the Q15 view of θ 20 and Φ 70, box corners on the screen, the blend, the drawable
// window, lines, the fill and the sort.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "apps/graph3d/model/graph3d_numbers.h"
#include "apps/graph3d/model/graph3d_picture.h"
#include "apps/graph3d/model/graph3d_raster.h"
#include "apps/graph3d/model/graph3d_render.h"
#include "apps/graph3d/model/graph3d_state.h"
#include "apps/graph3d/model/graph3d_vwin.h"
#include "base/heap.h"
#include "storage/alpha.h"
#include "storage/graph/graph_numbers.h"
#include "testsupport/values.h"

namespace {

const uint8_t* u8(const char* s) {
    return reinterpret_cast<const uint8_t*>(s);
}

class Graph3dRender : public ::testing::Test {
  protected:
    void SetUp() override {
        graph3d_state_init();
        graph3d_vwin_defaults(vwin);
    }
    void grids(int x, int y) {
        vwin.v[G3D_XGRID] = gnum_int(x);
        vwin.v[G3D_YGRID] = gnum_int(y);
        graph3d_view.x_grid = x;
        graph3d_view.y_grid = y;
    }
    std::vector<Graph3dVertex> run(const char* text, int32_t* code) {
        std::vector<Graph3dVertex> out(graph3d_view.x_grid * graph3d_view.y_grid);
        *code = graph3d_eval_function(u8(text), vwin, out.data(), -1, 0);
        return out;
    }
    Graph3dVWindow vwin{};
};

TEST_F(Graph3dRender, TwoByTwoGridLiesOnTheBoxCorners) {
    grids(2, 2);
    int32_t code = -1;
    // Z = X: z follows x.
    const std::vector<Graph3dVertex> v = run("X", &code);
    ASSERT_EQ(code, 0);
    const int16_t expected[4][3] = {
        {-2048, -2048, -2048}, {-2048, 2048, -2048}, {2048, -2048, 2048}, {2048, 2048, 2048}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(v[k].x, expected[k][0]) << k;
        EXPECT_EQ(v[k].y, expected[k][1]) << k;
        EXPECT_EQ(v[k].z, expected[k][2]) << k;
        EXPECT_EQ(v[k].flags, 0) << k;
    }
    EXPECT_EQ(graph3d_view.x0, -2048);
    EXPECT_EQ(graph3d_view.z1, 2048);
}

TEST_F(Graph3dRender, VariablesComeBackAfterTheGrid) {
    grids(3, 3);
    ASSERT_EQ(mcs_alpha_store(valuetest::val("7"), 'X'), 0);
    ASSERT_EQ(mcs_alpha_store(valuetest::val("-2"), 'Y'), 0);
    int32_t code = -1;
    run("X\x89Y", &code);  // X + Y
    ASSERT_EQ(code, 0);
    CalcValue x{}, y{};
    ASSERT_EQ(mcs_alpha_fetch(x, 'X'), 0);
    ASSERT_EQ(mcs_alpha_fetch(y, 'Y'), 0);
    EXPECT_TRUE(valuetest::same_number(x, valuetest::val("7")));
    EXPECT_TRUE(valuetest::same_number(y, valuetest::val("-2")));
}

TEST_F(Graph3dRender, UndefinedAndOutsidePointsAreFlagged) {
    grids(3, 3);
    int32_t code = -1;
    // √X: the column X = -3 has no real value; X = 0 is 0, X = 3 is √3.
    std::vector<Graph3dVertex> v = run("\x86X", &code);
    ASSERT_EQ(code, 0);
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(v[j].flags, VERTEX_Z_UNDEFINED) << j;
        EXPECT_EQ(v[3 + j].flags, 0) << j;
    }
    // 1 ÷ X at X = 0: a Math ERROR leaves a gap; the other rows are drawn.
    v = run("1\xB9X", &code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(v[4].flags, VERTEX_Z_UNDEFINED);
    EXPECT_EQ(v[0].flags, 0);
    // Z beyond Zmax: outside the box.
    v = run("9", &code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(v[0].flags, VERTEX_OUTSIDE);
    // A list stops with Invalid Type; the graph's own Z with Syntax ERROR.
    run("{1,2}", &code);
    EXPECT_EQ(code, CALC_ERR_INVALID_TYPE);
    run("X\x89Z", &code);
    EXPECT_EQ(code, CALC_ERR_SYNTAX);
}

TEST_F(Graph3dRender, SurfaceSweepsFromTheSmallerLimit) {
    // Parametric: S and T sweep from the smaller to the larger limit.
    vwin.v[G3D_SMIN] = gnum_int(2);
    vwin.v[G3D_SMAX] = gnum_int(-2);
    vwin.v[G3D_TMIN] = gnum_int(-1);
    vwin.v[G3D_TMAX] = gnum_int(1);
    std::vector<Graph3dVertex> v(9);
    const uint8_t text[] = {'S', 0xF6, 'T', 0xF6, '0', 0};
    ASSERT_EQ(graph3d_eval_surface(text, v.data(), vwin, 3, 3, -1, 0), 0);
    // S = -2 on the first row: x = -2 / (6 / 4096) = -1365.33 -> -1365.
    EXPECT_EQ(v[0].x, -1365);
    EXPECT_EQ(v[8].x, 1365);
    EXPECT_EQ(v[0].y, -682);
    // A text without both separators answers 4.
    const uint8_t one[] = {'S', 0xF6, 'T', 0};
    EXPECT_EQ(graph3d_eval_surface(one, v.data(), vwin, 3, 3, -1, 0), CALC_ERR_MEMORY);
}

// Spheres and cylinders have no undefined points: a Math or Non-Real error stops their render
// with that error, where the surfaces of expressions leave the point out.
TEST_F(Graph3dRender, MathErrorOfASphereOrCylinderStopsTheRender) {
    grids(3, 3);
    vwin.v[G3D_SMIN] = gnum_int(0);
    vwin.v[G3D_SMAX] = gnum_int(2);
    // X = 1 ÷ (S - 1): S = 1 on the middle row has no value.
    const uint8_t text[] = {'1', 0xB9, '(', 'S', 0x99, '1', ')', 0xF6, 'T', 0xF6, 'S', 0};
    std::vector<Graph3dVertex> v(9);
    EXPECT_EQ(graph3d_eval_trig_surface(text, vwin, v.data(), -1, 0), CALC_ERR_MATH);
    // The cylinder's walls: Z = 1 ÷ (S - 1) on the middle row.
    const uint8_t walls[] = {'S', 0xF6, 'T', 0xF6, '1', 0xB9, '(', 'S', 0x99, '1', ')', 0};
    EXPECT_EQ(graph3d_eval_prism_surface(walls, vwin, v.data(), -1, 0), CALC_ERR_MATH);
    // √(-1) is Non-Real in real mode.
    const uint8_t root[] = {0x86, '(', 0x99, '1', ')', 0xF6, 'T', 0xF6, 'S', 0};
    EXPECT_EQ(graph3d_eval_trig_surface(root, vwin, v.data(), -1, 0), CALC_ERR_NON_REAL);
    // The same texts as a parametric surface leave the points out.
    ASSERT_EQ(graph3d_eval_surface(text, v.data(), vwin, 3, 3, -1, 0), 0);
    EXPECT_EQ(v[3].flags & VERTEX_X_UNDEFINED, VERTEX_X_UNDEFINED);
    EXPECT_EQ(v[0].flags & VERTEX_X_UNDEFINED, 0);
}

// θ 20, Φ 70: A = 110°, B = -110°.
TEST(Graph3dProjection, DefaultView) {
    graph3d_view.theta = 20;
    graph3d_view.phi = 70;
    graph3d_view.zoom = 18;
    Graph3dRotation r{};
    graph3d_rotation_setup(r);
    EXPECT_EQ(r.sin_a, 30791);
    EXPECT_EQ(r.cos_a, -11207);
    EXPECT_EQ(r.sin_b, -30791);
    EXPECT_EQ(r.cos_b, -11207);
    EXPECT_EQ(r.cos_a_cos_b, 3832);
    EXPECT_EQ(r.cos_a_sin_b, 10530);
    r.x = r.y = r.z = -2048;
    graph3d_project_point(r);
    EXPECT_EQ(r.sx, 158);
    EXPECT_EQ(r.sy, 125);
    r.x = r.y = r.z = 2048;
    graph3d_project_point(r);
    EXPECT_EQ(r.sx, 226);
    EXPECT_EQ(r.sy, 68);
}

// VIEW-X: cosB truncates to 0 and sinB is -32768, so X has no effect.
TEST(Graph3dProjection, ViewXAndTheWrapOfLargeCoordinates) {
    graph3d_view.theta = 0;
    graph3d_view.phi = 90;
    graph3d_view.zoom = 18;
    Graph3dRotation r{};
    graph3d_rotation_setup(r);
    EXPECT_EQ(r.cos_b, 0);
    EXPECT_EQ(r.sin_b, -32768);
    r.x = 1000;
    r.y = 500;
    r.z = 0;
    graph3d_project_point(r);
    const int32_t sx = r.sx;
    r.x = -1000;
    graph3d_project_point(r);
    EXPECT_EQ(r.sx, sx);
    EXPECT_GT(sx, 192);  // Y to the right

    // Coordinates far past the box: the 32-bit sums wrap as two's complement words do.
    graph3d_view.theta = 20;
    graph3d_view.phi = 70;
    graph3d_view.zoom = 1;
    graph3d_rotation_setup(r);
    r.x = r.y = r.z = 2147483647;
    graph3d_project_point(r);
    auto wrap = [](int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); };
    const int32_t across = wrap(int64_t{r.x} * r.cos_b - int64_t{r.y} * r.sin_b);
    EXPECT_EQ(r.sx, static_cast<int16_t>(192 + (across >> 16)));
}

TEST(Graph3dNumbers, SixteenAndThirtyTwoBitConversions) {
    uint16_t e = 0;
    EXPECT_EQ(graph3d_num_to_i16(&e, gnum_int(40000)), 32767);
    EXPECT_EQ(e, 16);
    EXPECT_EQ(graph3d_num_to_i16(&e, gnum_int(-40000)), -32768);
    EXPECT_EQ(e, 16);
    EXPECT_EQ(graph3d_num_to_i16(&e, gnum_text("-12.9")), -12);
    EXPECT_EQ(e, 0);
    EXPECT_EQ(graph3d_num_to_i32(&e, gnum_text("5E9")), 2147483647);
    EXPECT_EQ(e, 16);
}

TEST(Graph3dRaster, BlendLinesAndTheDrawableWindow) {
    std::vector<uint8_t> frame(G3D_FRAME_BYTES, 0);
    graph3d_pixel_blend(10, 10, frame.data(), 0xF800);
    EXPECT_EQ(graph3d_frame_get(frame.data(), 10, 10), 0xB800);

    // A line of length 0 sets one pixel.
    std::fill(frame.begin(), frame.end(), 0xFF);
    graph3d_line_blend(50, 60, 50, 60, frame.data(), 0x0000);
    int changed = 0;
    for (int y = 0; y < G3D_FRAME_HEIGHT; ++y) {
        for (int x = 0; x < G3D_FRAME_WIDTH; ++x)
            changed += graph3d_frame_get(frame.data(), x, y) != 0xFFFF;
    }
    EXPECT_EQ(changed, 1);
    // 25 % of white kept per channel: 31 * 25 / 100 = 7, 63 * 25 / 100 = 15.
    EXPECT_EQ(graph3d_frame_get(frame.data(), 50, 60), (7 << 11) | (15 << 5) | 7);

    // A line from P to Q sets P and leaves Q out.
    std::fill(frame.begin(), frame.end(), 0xFF);
    graph3d_line_blend(20, 20, 30, 25, frame.data(), 0x0000);
    EXPECT_NE(graph3d_frame_get(frame.data(), 20, 20), 0xFFFF);
    EXPECT_EQ(graph3d_frame_get(frame.data(), 30, 25), 0xFFFF);

    // A fill over the whole frame leaves x 382 and y 190 (and everything outside 3..381,
    // 3..189) as they were.
    std::fill(frame.begin(), frame.end(), 0xFF);
    const int32_t all[8] = {-50, -50, 500, -50, 500, 400, -50, 400};
    ASSERT_EQ(graph3d_fill_quad(all, 0x0000, frame.data()), 0);
    for (int y = 0; y < G3D_FRAME_HEIGHT; ++y) {
        for (int x = 0; x < G3D_FRAME_WIDTH; ++x) {
            const bool inside = graph3d_drawable(x, y);
            EXPECT_EQ(graph3d_frame_get(frame.data(), x, y) != 0xFFFF, inside) << x << "," << y;
            if (::testing::Test::HasFailure()) return;
        }
    }
}

// A triangle with a horizontal edge; the rows it covers are its top to one above its bottom.
TEST(Graph3dRaster, TriangleFill) {
    std::vector<uint8_t> frame(G3D_FRAME_BYTES, 0xFF);
    const int32_t tri[6] = {10, 10, 30, 10, 10, 30};
    ASSERT_EQ(graph3d_fill_triangle(tri, 0x0000, frame.data()), 0);
    auto row_count = [&](int y) {
        int n = 0;
        for (int x = 0; x < G3D_FRAME_WIDTH; ++x)
            n += graph3d_frame_get(frame.data(), x, y) != 0xFFFF;
        return n;
    };
    EXPECT_EQ(row_count(9), 0);
    EXPECT_EQ(row_count(10), 21);  // 10..30 inclusive
    EXPECT_EQ(row_count(20), 11);
    EXPECT_EQ(row_count(30), 0);
    EXPECT_EQ(heap_block_count(), 0u);  // the edges are given back
}

TEST(Graph3dRaster, DotAtTheEdgesStaysInItsRow) {
    std::vector<uint8_t> frame(G3D_FRAME_BYTES, 0xFF);
    graph3d_plot_dot3(0x0000, 50, 0, frame.data());
    EXPECT_EQ(graph3d_frame_get(frame.data(), 0, 50), 0x0000);
    EXPECT_EQ(graph3d_frame_get(frame.data(), 1, 51), 0x0000);
    // Nothing at the end of the rows above: the dot does not run over.
    EXPECT_EQ(graph3d_frame_get(frame.data(), 383, 49), 0xFFFF);
    EXPECT_EQ(graph3d_frame_get(frame.data(), 383, 50), 0xFFFF);
    graph3d_plot_dot3(0x0000, 191, 383, frame.data());
    EXPECT_EQ(graph3d_frame_get(frame.data(), 382, 190), 0x0000);
    EXPECT_EQ(graph3d_frame_get(frame.data(), 0, 191), 0xFFFF);
}

TEST(Graph3dRaster, DepthSortFarthestFirst) {
    std::vector<Graph3dPolygon> list(200);
    for (size_t i = 0; i < list.size(); ++i) {
        list[i].depth = static_cast<double>((i * 7919) % 101);
        list[i].line_colour = static_cast<uint16_t>(i);
    }
    graph3d_depth_sort(list.data(), 0, static_cast<int32_t>(list.size()) - 1);
    for (size_t i = 1; i < list.size(); ++i) EXPECT_LE(list[i - 1].depth, list[i].depth);
}

TEST(Graph3dMesh, AnUndefinedVertexTurnsItsNeighboursIntoTriangles) {
    graph3d_view.theta = 20;
    graph3d_view.phi = 70;
    graph3d_view.zoom = 18;
    std::vector<Graph3dVertex> grid(9);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            grid[i * 3 + j] = Graph3dVertex{static_cast<int16_t>(-2048 + 2048 * i),
                                            static_cast<int16_t>(-2048 + 2048 * j),
                                            0,
                                            0,
                                            0,
                                            0};
        }
    }
    grid[4].flags = VERTEX_Z_UNDEFINED;
    Graph3dRotation r{};
    graph3d_rotation_setup(r);
    std::vector<Graph3dPolygon> list(9);
    int32_t count = 0;
    graph3d_mesh_polygons(grid.data(), list.data(), r, 0, 0x001F, G3D_POLY_SURFACE, &count, 3, 3);
    ASSERT_EQ(count, 9);
    auto present = [](const Graph3dPolygon& p) {
        int n = 0;
        for (const Graph3dCorner& c : p.c)
            n += !(c.x == G3D_CORNER_ABSENT && c.y == G3D_CORNER_ABSENT);
        return n;
    };
    // Records (1,1), (1,2), (2,1), (2,2) would be the quads: each touches the middle vertex.
    EXPECT_EQ(present(list[4]), 0 + 3);  // its own corner absent: a triangle of the other three
    EXPECT_EQ(present(list[5]), 3);
    EXPECT_EQ(present(list[7]), 3);
    EXPECT_EQ(present(list[8]), 3);
    EXPECT_EQ(present(list[0]), 1);  // the first row and column have absent corners
    // Row shades: row 0 the area colour itself, later rows lighter.
    EXPECT_EQ(list[0].area_colour, 0x001F);
    EXPECT_NE(list[8].area_colour, 0x001F);
    EXPECT_GT(list[8].depth, 0.0);
}

}  // namespace
