// The template objects of the 3D graph worked out against values computed by hand from their
// geometry: the expression texts and sweep ranges of the template analysis, the relations and
// meeting points of lines and planes, and the cross-section curves of lines, planes, spheres,
// cylinders and cones.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "apps/graph3d/model/graph3d_cross.h"
#include "apps/graph3d/model/graph3d_relation.h"
#include "apps/graph3d/model/graph3d_state.h"
#include "apps/graph3d/model/graph3d_template.h"
#include "apps/graph3d/model/graph3d_vwin.h"
#include "apps/graph3d/tests/graph3d_test_templates.h"
#include "base/system_state.h"
#include "number/number_dispatch.h"
#include "storage/graph/graph_numbers.h"
#include "testsupport/values.h"

namespace {

using valuetest::to_double;

Graph3dTemplate tmpl(int kind, std::initializer_list<const char*> slots) {
    return graph3d_test_template(kind, slots);
}
Graph3dRecord stored_graph(int n, Graph3dTemplate t) {
    return graph3d_test_store(n, t);
}

// A record that holds only the template (for the analyses that read nothing else).
Graph3dRecord bare(Graph3dTemplate t) {
    Graph3dRecord r{};
    r.loaded = 1;
    r.number = 1;
    r.tmpl = t;
    return r;
}

std::string text_of(const uint8_t* t) {
    return std::string(reinterpret_cast<const char*>(t));
}

// The plain text of a number as the builders write it.
std::string num(const char* decimal) {
    uint8_t out[G3D_TEXT_ROOM];
    Graph3dTextOut w(out);
    w.number(gnum_text(decimal));
    return text_of(out);
}

class Graph3dAnalysis : public ::testing::Test {
  protected:
    void SetUp() override {
        graph3d_state_init();
        ASSERT_EQ(graph3d_vwin_load(vwin), 1);
    }
    Graph3dVWindow vwin{};
};

constexpr char kSep[] = "\xF6";
constexpr char kPlus[] = "\x89";
constexpr char kMinus[] = "\x99";

// ---- Template analysis -------------------------------------------------------------------------

TEST_F(Graph3dAnalysis, LineTextsAndRanges) {
    uint8_t text[G3D_TEXT_ROOM] = {};
    // A symmetric line with a zero direction component has no equation.
    Graph3dTemplate sym = tmpl(TEMPLATE_LINE_SYMMETRIC, {"1", "0", "2", "5", "6", "7"});
    EXPECT_EQ(graph3d_line_symmetric_text(text, sym, vwin), CALC_ERR_INVALID_SETTING);
    // The same numbers as point and direction: X0 + (1)T, Y0 alone, Z0 + (2)T.
    Graph3dTemplate pd = tmpl(TEMPLATE_LINE_POINT_DIRECTION, {"5", "6", "7", "1", "0", "2"});
    ASSERT_EQ(graph3d_line_point_dir_text(text, pd, vwin), 0);
    EXPECT_EQ(text_of(text),
              "5" + std::string(kPlus) + "(1)T" + kSep + "6" + kSep + "7" + kPlus + "(2)T");
    // A builder of another kind refuses the record.
    EXPECT_EQ(graph3d_line_vector_text(text, pd, vwin), CALC_ERR_SYNTAX);

    struct Case {
        const char* what;
        int kind;
        std::initializer_list<const char*> slots;
        const char* low;
        const char* high;
    };
    const Case cases[] = {
        // Through (0,0,0) and (1,1,1) in the box -3..3: t from -3 to 3 on every axis.
        {"two points", TEMPLATE_LINE_TWO_POINTS, {"0", "0", "0", "1", "1", "1"}, "-3", "3"},
        // Half the slope: the box cut at X = ±3 gives t ±6, the Y and Z cuts are wider.
        {"vector", TEMPLATE_LINE_VECTOR, {"0", "0", "0", "0.5", "0.25", "0.25"}, "-6", "6"},
        // Touching the box in the corner point (3, -3, 0) only: L = U, so X min .. X max.
        {"touching", TEMPLATE_LINE_POINT_DIRECTION, {"3", "-3", "0", "1", "1", "0"}, "-3", "3"},
    };
    for (const Case& c : cases) {
        Graph3dTemplate t = tmpl(c.kind, c.slots);
        Graph3dVWindow w = vwin;
        ASSERT_EQ(graph3d_template_draw_ranges(w, t), 0) << c.what;
        for (const BcdNumber* v : {&t.s_min, &t.t_min, &w.v[G3D_SMIN], &w.v[G3D_TMIN]})
            EXPECT_TRUE(gnum_eq(*v, gnum_text(c.low))) << c.what;
        for (const BcdNumber* v : {&t.s_max, &t.t_max, &w.v[G3D_SMAX], &w.v[G3D_TMAX]})
            EXPECT_TRUE(gnum_eq(*v, gnum_text(c.high))) << c.what;
    }
    // A line that misses the box keeps L > U.
    Graph3dTemplate miss = tmpl(TEMPLATE_LINE_VECTOR, {"10", "10", "0", "1", "-1", "0"});
    Graph3dVWindow w = vwin;
    ASSERT_EQ(graph3d_template_draw_ranges(w, miss), 0);
    EXPECT_TRUE(gnum_gt(miss.t_min, miss.t_max));
}

TEST_F(Graph3dAnalysis, PlaneTextsAndRanges) {
    struct Case {
        const char* what;
        int kind;
        std::initializer_list<const char*> slots;
        std::string text;
        int s_range, t_range;  // first field of the swept V-Window range
    };
    const Case cases[] = {
        {"0X+0Y+2Z-4=0",
         TEMPLATE_PLANE_EQUATION,
         {"0", "0", "2", "-4"},
         std::string("S") + kSep + "T" + kSep + kMinus + "(" + num("-2") + ")" + kMinus + "(0)S" +
             kMinus + "(0)T",
         G3D_XMIN,
         G3D_YMIN},
        {"X-5=0",
         TEMPLATE_PLANE_EQUATION,
         {"1", "0", "0", "-5"},
         std::string(kMinus) + "(" + num("-5") + ")" + kSep + "S" + kSep + "T",
         G3D_YMIN,
         G3D_ZMIN},
        // Through (0,0,0), (1,0,0), (0,0,1): the normal (0,-1,0), solved for Y.
        {"three points",
         TEMPLATE_PLANE_THREE_POINTS,
         {"0", "0", "0", "1", "0", "0", "0", "0", "1"},
         std::string("S") + kSep + kMinus + "(0)S" + kMinus + "(0)" + kSep + "T",
         G3D_XMIN,
         G3D_ZMIN},
    };
    for (const Case& c : cases) {
        uint8_t text[G3D_TEXT_ROOM] = {};
        Graph3dTemplate t = tmpl(c.kind, c.slots);
        Graph3dVWindow w = vwin;
        w.v[G3D_XMIN] = gnum_int(-1);  // the X range apart from the others
        const int r = c.kind == TEMPLATE_PLANE_EQUATION
                          ? graph3d_plane_equation_text(text, t, w)
                          : graph3d_plane_three_points_text(text, t, w);
        ASSERT_EQ(r, 0) << c.what;
        EXPECT_EQ(text_of(text), c.text) << c.what;
        EXPECT_TRUE(gnum_eq(w.v[G3D_SMIN], w.v[c.s_range])) << c.what;
        EXPECT_TRUE(gnum_eq(w.v[G3D_TMIN], w.v[c.t_range])) << c.what;
        EXPECT_TRUE(gnum_eq(t.s_max, w.v[c.s_range + 1])) << c.what;
    }
    // Three points on one line make no plane.
    uint8_t text[G3D_TEXT_ROOM] = {};
    Graph3dTemplate line =
        tmpl(TEMPLATE_PLANE_THREE_POINTS, {"0", "0", "0", "1", "1", "1", "2", "2", "2"});
    EXPECT_EQ(graph3d_plane_three_points_text(text, line, vwin), CALC_ERR_INVALID_SETTING);
}

TEST_F(Graph3dAnalysis, SpheresCylindersConesAndRevolutions) {
    uint8_t text[G3D_TEXT_ROOM] = {};
    // X²+Y²+Z²-2X-4Y+1=0: centre (1, 2, 0), R 2; no centre term in Z.
    Graph3dTemplate s = tmpl(TEMPLATE_SPHERE_EXPANDED, {"-2", "-4", "0", "1"});
    ASSERT_EQ(graph3d_sphere_expanded_text(s, text), 0);
    EXPECT_EQ(text_of(text), std::string("2\x81S\xA9T") + kPlus + "(1)" + kSep + "2\x81S\xA9T" +
                                 kPlus + "(2)" + kSep + "2\x82S");
    ASSERT_EQ(graph3d_sphere_expanded_trace_text(s, text), 0);
    EXPECT_EQ(text_of(text), std::string("2\x81S\x82T") + kPlus + "(1)" + kSep + "2\x81S\x81T" +
                                 kPlus + "(2)" + kSep + "2\x82S");
    // No radius, no sphere; a negative squared radius neither.
    Graph3dTemplate point = tmpl(TEMPLATE_SPHERE_FACTORED, {"0", "0", "0", "0"});
    EXPECT_EQ(graph3d_sphere_factored_text(point, text), CALC_ERR_INVALID_SETTING);
    Graph3dTemplate imaginary = tmpl(TEMPLATE_SPHERE_EXPANDED, {"0", "0", "0", "1"});
    EXPECT_EQ(graph3d_sphere_expanded_text(imaginary, text), CALC_ERR_INVALID_SETTING);

    // The sphere's angles in degrees: 0, 180, -180, 180 (π exact as the editors keep it).
    {
        const SetupOverride exact(&SystemState::exact_results, 1);
        const SetupOverride degrees(&SystemState::angle_unit, 0);
        Graph3dTemplate f = tmpl(TEMPLATE_SPHERE_FACTORED, {"0", "0", "0", "2"});
        ASSERT_EQ(graph3d_sphere_factored_text(f, text), 0);
        Graph3dVWindow w = vwin;
        ASSERT_EQ(graph3d_template_draw_ranges(w, f), 0);
        const int expected[4] = {0, 180, -180, 180};
        for (int k = 0; k < 4; ++k)
            EXPECT_TRUE(gnum_eq(gnum_clean(w.v[G3D_SMIN + k]), gnum_int(expected[k]))) << k;
        // In radians the ranges are copied as they stand.
        const SetupOverride radians(&SystemState::angle_unit, 1);
        ASSERT_EQ(graph3d_template_draw_ranges(w, f), 0);
        EXPECT_TRUE(gnum_eq(w.v[G3D_SMAX], f.s_max));
    }

    // Cylinder with Zmin 3 and Zmax -1: S runs from -1 to 3; a zero radius is refused.
    Graph3dTemplate cyl = tmpl(TEMPLATE_CYLINDER, {"1", "3", "-1", "0", "0", "0"});
    ASSERT_EQ(graph3d_cylinder_text(cyl, text), 0);
    EXPECT_TRUE(gnum_eq(cyl.s_min, gnum_int(-1)));
    EXPECT_TRUE(gnum_eq(cyl.s_max, gnum_int(3)));
    EXPECT_EQ(text_of(text), std::string("1\x81T") + kSep + "1\x82T" + kSep + "S");
    Graph3dTemplate flat = tmpl(TEMPLATE_CYLINDER, {"1", "2", "2", "0", "0", "0"});
    EXPECT_EQ(graph3d_cylinder_text(flat, text), CALC_ERR_INVALID_SETTING);
    // Cone radius 2, base at 0, apex at 4: k = 2 / (0 - 4), S from -4 to 0, Z = S + (4).
    Graph3dTemplate cone = tmpl(TEMPLATE_CONE, {"2", "0", "4", "0", "1", "-1"});
    ASSERT_EQ(graph3d_cone_text(cone, text), 0);
    EXPECT_EQ(text_of(text), num("-0.5") + "S\x82T" + kPlus + "(1)" + kSep + num("-0.5") +
                                 "S\x81T" + kPlus + "(" + num("-1") + ")" + kSep + "S" + kPlus +
                                 "(4)");
    EXPECT_TRUE(gnum_eq(cone.s_min, gnum_int(-4)));
    EXPECT_TRUE(gnum_is_zero(cone.s_max));

    // About the Y axis, f = X²: the Y part is f with S, the fourth part f as entered.
    const uint8_t f[] = {'X', 0x8B, 0};
    Graph3dTemplate rot{};
    graph3d_rot_y_text(rot, text, vwin, f);
    EXPECT_EQ(text_of(text), std::string("\x82T\xA9(S)") + kSep + "S\x8B" + kSep + "\x81T\xA9(S)" +
                                 kSep + "X\x8B");
    EXPECT_EQ(rot.kind, TEMPLATE_ROT_Y);
    EXPECT_TRUE(gnum_eq(rot.s_min, vwin.v[G3D_XMIN]));

    // The whole record goes into the graph, with type 1; VWIN2 stays as it was.
    Graph3dRecord r{};
    graph3d_record_load(r, 2);
    Graph3dTemplate line = tmpl(TEMPLATE_LINE_TWO_POINTS, {"0", "0", "0", "1", "1", "1"});
    ASSERT_EQ(graph3d_template_apply(line, text, r), 0);
    EXPECT_EQ(r.type, G3D_TYPE_TEMPLATE);
    EXPECT_TRUE(gnum_eq(r.tmpl.t_max, gnum_int(3)));
    Graph3dVWindow after{};
    ASSERT_EQ(graph3d_vwin_load(after), 1);
    EXPECT_EQ(std::memcmp(&after, &vwin, sizeof after), 0);
    EXPECT_EQ(graph3d_template_apply(line, nullptr, r), CALC_ERR_MEMORY);
}

// ---- Relations and meeting points ---------------------------------------------------------------

TEST_F(Graph3dAnalysis, RelationsOfLinesAndPlanes) {
    auto line = [](std::initializer_list<const char*> point_dir) {
        return bare(tmpl(TEMPLATE_LINE_POINT_DIRECTION, point_dir));
    };
    auto plane = [](std::initializer_list<const char*> abcd) {
        return bare(tmpl(TEMPLATE_PLANE_EQUATION, abcd));
    };
    struct Case {
        const char* what;
        Graph3dRecord p, q;
        Graph3dRelation relation;
        double point[3];  // NAN: no meeting point to check
    };
    const double kNone = NAN;
    const Case cases[] = {
        {"skew",
         line({"0", "0", "0", "1", "0", "0"}),
         line({"0", "1", "0", "0", "0", "1"}),
         G3D_REL_SKEW,
         {kNone}},
        {"right angle",
         line({"0", "0", "0", "1", "0", "0"}),
         line({"1", "1", "0", "0", "1", "0"}),
         G3D_REL_LINES_ORTHOGONAL,
         {1, 0, 0}},
        {"meeting",
         line({"0", "0", "0", "1", "0", "0"}),
         line({"0", "1", "0", "1", "1", "0"}),
         G3D_REL_LINES_MEET,
         {-1, 0, 0}},
        {"meeting outside the box",
         line({"0", "0", "0", "1", "0", "0"}),
         line({"10", "5", "0", "0", "1", "0"}),
         G3D_REL_LINES_ORTHOGONAL,
         {10, 0, 0}},
        {"parallel",
         line({"0", "0", "0", "1", "2", "3"}),
         line({"1", "0", "0", "2", "4", "6"}),
         G3D_REL_LINES_PARALLEL,
         {kNone}},
        {"same line, two forms",
         bare(tmpl(TEMPLATE_LINE_TWO_POINTS, {"0", "0", "0", "1", "1", "1"})),
         line({"2", "2", "2", "-1", "-1", "-1"}),
         G3D_REL_SAME_LINE,
         {kNone}},
        {"perpendicular to a plane",
         line({"0", "0", "0", "0", "0", "1"}),
         plane({"0", "0", "1", "-1"}),
         G3D_REL_LINE_PERPENDICULAR,
         {0, 0, 1}},
        {"plane first",
         plane({"0", "0", "1", "-1"}),
         line({"0", "0", "0", "1", "0", "1"}),
         G3D_REL_LINE_MEETS_PLANE,
         {1, 0, 1}},
        {"in the plane",
         line({"0", "0", "1", "1", "0", "0"}),
         plane({"0", "0", "1", "-1"}),
         G3D_REL_LINE_IN_PLANE,
         {kNone}},
        {"beside the plane",
         line({"0", "0", "2", "1", "0", "0"}),
         plane({"0", "0", "1", "-1"}),
         G3D_REL_LINE_PARALLEL,
         {kNone}},
        {"the same plane",
         plane({"1", "0", "0", "-1"}),
         plane({"2", "0", "0", "-2"}),
         G3D_REL_SAME_PLANE,
         {kNone}},
        {"parallel planes",
         plane({"1", "0", "0", "-1"}),
         plane({"1", "0", "0", "-2"}),
         G3D_REL_PLANES_PARALLEL,
         {kNone}},
        {"perpendicular planes",
         plane({"1", "1", "0", "0"}),
         plane({"0", "0", "1", "-1"}),
         G3D_REL_PLANES_PERPENDICULAR,
         {0, 0, 1}},
        {"meeting planes",
         plane({"1", "1", "0", "0"}),
         plane({"0", "1", "1", "-1"}),
         G3D_REL_PLANES_MEET,
         {-1, 1, 0}},
        // Z = 1 through three points and as a vector equation.
        {"three points and a line",
         bare(tmpl(TEMPLATE_PLANE_THREE_POINTS, {"0", "0", "1", "1", "0", "1", "0", "1", "1"})),
         line({"0", "0", "0", "0", "0", "1"}),
         G3D_REL_LINE_PERPENDICULAR,
         {0, 0, 1}},
        {"vector planes",
         bare(tmpl(TEMPLATE_PLANE_VECTOR, {"0", "0", "1", "1", "0", "0", "0", "1", "0"})),
         plane({"0", "0", "2", "-2"}),
         G3D_REL_SAME_PLANE,
         {kNone}},
        {"a sphere takes no part",
         line({"0", "0", "0", "1", "0", "0"}),
         bare(tmpl(TEMPLATE_SPHERE_FACTORED, {"0", "0", "0", "1"})),
         G3D_REL_NONE,
         {kNone}},
    };
    for (const Case& c : cases) {
        uint16_t error = 99;
        EXPECT_EQ(graph3d_relation(c.p, &error, c.q), c.relation) << c.what;
        EXPECT_EQ(error, 0) << c.what;
        if (std::isnan(c.point[0])) continue;
        BcdNumber x{}, y{}, z{}, dir[3];
        int found = 0;
        if (graph3d_kind_is_line(c.p.tmpl.kind) && graph3d_kind_is_line(c.q.tmpl.kind)) {
            found = graph3d_intersect_lines(x, y, z, c.p, c.q, &error);
        } else if (graph3d_kind_is_plane(c.p.tmpl.kind) && graph3d_kind_is_plane(c.q.tmpl.kind)) {
            found = graph3d_intersect_planes(x, y, z, c.p, c.q, dir, &error);
        } else if (graph3d_kind_is_line(c.p.tmpl.kind)) {
            found = graph3d_intersect_line_plane(x, y, z, c.p, c.q, &error);
        } else {
            found = graph3d_intersect_line_plane(x, y, z, c.q, c.p, &error);
        }
        ASSERT_EQ(found, 1) << c.what;
        EXPECT_TRUE(gnum_eq(x, gnum_text(std::to_string(c.point[0])))) << c.what;
        EXPECT_TRUE(gnum_eq(y, gnum_text(std::to_string(c.point[1])))) << c.what;
        EXPECT_TRUE(gnum_eq(z, gnum_text(std::to_string(c.point[2])))) << c.what;
    }
    // X + Y = 0 and Z - 1 = 0 meet along (1, -1, 0).
    uint16_t error = 0;
    BcdNumber x{}, y{}, z{}, dir[3];
    ASSERT_EQ(graph3d_intersect_planes(x, y, z, plane({"1", "1", "0", "0"}),
                                       plane({"0", "0", "1", "-1"}), dir, &error),
              1);
    EXPECT_TRUE(gnum_eq(dir[0], gnum_int(1)));
    EXPECT_TRUE(gnum_eq(dir[1], gnum_int(-1)));
    EXPECT_TRUE(gnum_is_zero(dir[2]));
    // Parallel planes and parallel lines have no meeting point, and no error.
    EXPECT_EQ(graph3d_intersect_planes(x, y, z, plane({"1", "0", "0", "-1"}),
                                       plane({"1", "0", "0", "-2"}), dir, &error),
              0);
    EXPECT_EQ(error, 0);
    // An overflow in a product is an error with its code.
    const Graph3dRecord huge = line({"0", "0", "0", "9E99", "0", "0"});
    const Graph3dRecord huge2 = line({"0", "1", "0", "0", "9E99", "0"});
    EXPECT_EQ(graph3d_relation(huge, &error, huge2), G3D_REL_ERROR);
    EXPECT_NE(error, 0);
}

// ---- Cross sections
// ------------------------------------------------------------------------------

struct Pt {
    double x, y, z;
};

// Points of a section compared with the expected ones to ten digits.
::testing::AssertionResult points_are(const Graph3dSectionPoints& p, int n,
                                      const std::vector<Pt>& expected) {
    if (static_cast<int>(expected.size()) != n)
        return ::testing::AssertionFailure() << n << " points, expected " << expected.size();
    for (int i = 0; i < n; ++i) {
        const double got[3] = {to_double(p.x[i]), to_double(p.y[i]), to_double(p.z[i])};
        const double want[3] = {expected[i].x, expected[i].y, expected[i].z};
        for (int a = 0; a < 3; ++a) {
            if (std::fabs(got[a] - want[a]) > 1e-10)
                return ::testing::AssertionFailure()
                       << "point " << i << " axis " << a << ": " << got[a] << " for " << want[a];
        }
    }
    return ::testing::AssertionSuccess();
}

TEST_F(Graph3dAnalysis, SectionsOfLinesAndPlanes) {
    Graph3dSectionPoints p{};
    int n = 0;
    // The line through the origin along (1,1,1) meets X = 1.5 once.
    const Graph3dRecord diagonal =
        stored_graph(1, tmpl(TEMPLATE_LINE_POINT_DIRECTION, {"0", "0", "0", "1", "1", "1"}));
    ASSERT_EQ(
        graph3d_cross_line_points(p.x, p.y, p.z, diagonal, G3D_AXIS_X, gnum_text("1.5"), &n, vwin),
        0);
    EXPECT_TRUE(points_are(p, n, {{1.5, 1.5, 1.5}}));
    // Along Y through (2,0,0): lies in X = 2 (25 points over the box), misses X = 1.
    const Graph3dRecord upright =
        stored_graph(2, tmpl(TEMPLATE_LINE_POINT_DIRECTION, {"2", "0", "0", "0", "1", "0"}));
    ASSERT_EQ(graph3d_cross_line_points(p.x, p.y, p.z, upright, G3D_AXIS_X, gnum_int(2), &n, vwin),
              0);
    std::vector<Pt> run;
    for (int i = 0; i < 25; ++i) run.push_back({2, -3 + 0.25 * i, 0});
    EXPECT_TRUE(points_are(p, n, run));
    EXPECT_EQ(graph3d_cross_line_points(p.x, p.y, p.z, upright, G3D_AXIS_X, gnum_int(1), &n, vwin),
              G3D_SECTION_NONE);

    struct Case {
        const char* what;
        std::initializer_list<const char*> abcd;
        int axis;
        const char* c;
        int result;
        std::vector<Pt> points;
    };
    const Case cases[] = {
        // Y at X = Xmin and Xmax first, then X at Y = Ymin and Ymax; on one line, not clipped.
        {"X+Y+Z-1, Z=0",
         {"1", "1", "1", "-1"},
         G3D_AXIS_Z,
         "0",
         0,
         {{-3, 4, 0}, {3, -2, 0}, {4, -3, 0}, {-2, 3, 0}}},
        {"X+Y+Z-1, X=1",
         {"1", "1", "1", "-1"},
         G3D_AXIS_X,
         "1",
         0,
         {{1, 3, -3}, {1, -3, 3}, {1, -3, 3}, {1, 3, -3}}},
        {"2X-4, X=2",
         {"2", "0", "0", "-4"},
         G3D_AXIS_X,
         "2",
         G3D_SECTION_COINCIDES,
         {{2, -3, -3}, {2, 3, -3}, {2, 3, 3}, {2, -3, 3}}},
        {"2X-4, X=1", {"2", "0", "0", "-4"}, G3D_AXIS_X, "1", G3D_SECTION_NONE, {}},
        {"Z-1, Y=0", {"0", "0", "1", "-1"}, G3D_AXIS_Y, "0", 0, {{-3, 0, 1}, {3, 0, 1}}},
        {"no coefficients", {"0", "0", "0", "1"}, G3D_AXIS_Y, "0", CALC_ERR_INVALID_SETTING, {}},
    };
    for (const Case& c : cases) {
        const Graph3dRecord r = bare(tmpl(TEMPLATE_PLANE_EQUATION, c.abcd));
        n = 0;
        const int got =
            graph3d_cross_plane_points(p.x, p.y, p.z, r, vwin, c.axis, gnum_text(c.c), &n, p.flags);
        ASSERT_EQ(got, c.result) << c.what;
        if (got == 0 || got == G3D_SECTION_COINCIDES) {
            EXPECT_TRUE(points_are(p, n, c.points)) << c.what;
        }
    }
}

TEST_F(Graph3dAnalysis, SectionsOfSpheres) {
    Graph3dSectionPoints p{};
    int n = 0;
    const Graph3dRecord r4 = bare(tmpl(TEMPLATE_SPHERE_EXPANDED, {"0", "0", "0", "-4"}));
    // Touching at the top, missing above it.
    ASSERT_EQ(graph3d_cross_sphere_points(p.flags, p.y, r4, G3D_AXIS_Z, gnum_int(2), &n, p.x, p.z),
              0);
    EXPECT_TRUE(points_are(p, n, {{0, 0, 2}}));
    EXPECT_EQ(
        graph3d_cross_sphere_points(p.flags, p.y, r4, G3D_AXIS_Z, gnum_text("2.5"), &n, p.x, p.z),
        G3D_SECTION_NONE);
    const Graph3dRecord imaginary = bare(tmpl(TEMPLATE_SPHERE_EXPANDED, {"0", "0", "0", "1"}));
    EXPECT_EQ(
        graph3d_cross_sphere_points(p.flags, p.y, imaginary, G3D_AXIS_Z, gnum_int(0), &n, p.x, p.z),
        CALC_ERR_MATH);
    // The circle of a sphere about (1, 2, 3) of radius 5 at Y = 2 + 3: radius 4 about (1, 3) in
    // X and Z, a full turn in 24 steps of every angle unit.
    const Graph3dRecord r5 = bare(tmpl(TEMPLATE_SPHERE_FACTORED, {"1", "2", "3", "5"}));
    for (int unit = 0; unit <= 2; ++unit) {
        const SetupOverride angle(&SystemState::angle_unit, static_cast<uint8_t>(unit));
        n = 0;
        ASSERT_EQ(
            graph3d_cross_sphere_points(p.flags, p.y, r5, G3D_AXIS_Y, gnum_int(5), &n, p.x, p.z), 0)
            << unit;
        std::vector<Pt> ring;
        for (int i = 0; i < 25; ++i) {
            const double a = 2 * M_PI * i / 24;
            ring.push_back({1 + 4 * std::cos(a), 5, 3 + 4 * std::sin(a)});
        }
        EXPECT_TRUE(points_are(p, n, ring)) << unit;
    }
}

TEST_F(Graph3dAnalysis, SectionsOfCylinders) {
    const Graph3dRecord cyl =
        stored_graph(1, tmpl(TEMPLATE_CYLINDER, {"1", "0", "2", "0", "0", "0"}));
    Graph3dSectionPoints p{};
    int32_t codes[4] = {};
    int n = 0;
    ASSERT_EQ(graph3d_cross_cylinder_points(p.x, p.y, cyl, G3D_AXIS_Y, gnum_int(0), p.z, codes, &n),
              0);
    EXPECT_TRUE(points_are(p, n, {{-1, 0, 2}, {1, 0, 2}, {1, 0, 0}, {-1, 0, 0}}));
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(codes[i], G3D_CORNER_TRUE) << i;
        EXPECT_TRUE(graph3d_cylinder_edge_drawn(i, (i + 1) % 4, codes)) << i;
    }
    // The box's top at 1 cuts the rectangle: corners 0 and 1 at height 1, no top edge.
    Graph3dVWindow low = vwin;
    low.v[G3D_ZMAX] = gnum_int(1);
    ASSERT_EQ(graph3d_vwin_save(low), 1);
    ASSERT_EQ(graph3d_cross_cylinder_points(p.x, p.y, cyl, G3D_AXIS_Y, gnum_int(0), p.z, codes, &n),
              0);
    EXPECT_TRUE(points_are(p, n, {{-1, 0, 1}, {1, 0, 1}, {1, 0, 0}, {-1, 0, 0}}));
    EXPECT_EQ(codes[0], G3D_CORNER_AT_Z_LIMIT);
    EXPECT_EQ(codes[1], G3D_CORNER_AT_Z_LIMIT);
    EXPECT_FALSE(graph3d_cylinder_edge_drawn(0, 1, codes));
    EXPECT_TRUE(graph3d_cylinder_edge_drawn(1, 2, codes));
    EXPECT_TRUE(graph3d_cylinder_edge_drawn(3, 0, codes));
    // X = 0.6 off the axis: walls at ±0.8; X = 2 misses.
    ASSERT_EQ(
        graph3d_cross_cylinder_points(p.x, p.y, cyl, G3D_AXIS_X, gnum_text("0.6"), p.z, codes, &n),
        0);
    EXPECT_TRUE(points_are(p, n, {{0.6, -0.8, 1}, {0.6, 0.8, 1}, {0.6, 0.8, 0}, {0.6, -0.8, 0}}));
    EXPECT_EQ(graph3d_cross_cylinder_points(p.x, p.y, cyl, G3D_AXIS_X, gnum_int(2), p.z, codes, &n),
              G3D_SECTION_NONE);
    // Z = 0.5: the circle of the surface itself; above the top nothing.
    ASSERT_EQ(
        graph3d_cross_cylinder_points(p.x, p.y, cyl, G3D_AXIS_Z, gnum_text("0.5"), p.z, codes, &n),
        0);
    std::vector<Pt> ring;
    for (int i = 0; i < 25; ++i) {
        const double t = -M_PI + 2 * M_PI * i / 24;
        ring.push_back({std::sin(t), std::cos(t), 0.5});
    }
    {
        const SetupOverride radians(&SystemState::angle_unit, 1);
        ASSERT_EQ(graph3d_cross_cylinder_points(p.x, p.y, cyl, G3D_AXIS_Z, gnum_text("0.5"), p.z,
                                                codes, &n),
                  0);
        EXPECT_TRUE(points_are(p, n, ring));
    }
    EXPECT_EQ(graph3d_cross_cylinder_points(p.x, p.y, cyl, G3D_AXIS_Z, gnum_int(3), p.z, codes, &n),
              G3D_SECTION_NONE);
}

TEST_F(Graph3dAnalysis, SectionsOfCones) {
    // Radius 1, base at height 0, apex at 2, axis through (0, 0).
    const Graph3dRecord cone = bare(tmpl(TEMPLATE_CONE, {"1", "0", "2", "0", "0", "0"}));
    Graph3dSectionPoints p{};
    int n = 0;
    // Through the axis: the generators from (0,-1,0) over the apex to (0,1,0).
    ASSERT_EQ(graph3d_cross_cone_points(p.x, p.y, gnum_int(0), cone, G3D_AXIS_X, &n, p.z, p.flags),
              0);
    std::vector<Pt> vee;
    for (int i = 0; i < 25; ++i) {
        const double s = -1 + i / 12.0;
        vee.push_back({0, s, 2 - 2 * std::fabs(s)});
    }
    EXPECT_TRUE(points_are(p, n, vee));
    // Its base chord runs across the whole disc.
    ASSERT_EQ(
        graph3d_cone_base_chord(&n, p.x, gnum_int(0), cone, vwin, G3D_AXIS_X, p.y, p.z, p.flags),
        0);
    EXPECT_TRUE(points_are(p, n, {{0, -1, 0}, {0, 1, 0}}));
    // The apex alone at Z = 2; a circle of radius 0.5 at Z = 1; nothing above the apex.
    ASSERT_EQ(graph3d_cross_cone_points(p.x, p.y, gnum_int(2), cone, G3D_AXIS_Z, &n, p.z, p.flags),
              0);
    EXPECT_TRUE(points_are(p, n, {{0, 0, 2}}));
    ASSERT_EQ(graph3d_cross_cone_points(p.x, p.y, gnum_int(1), cone, G3D_AXIS_Z, &n, p.z, p.flags),
              0);
    EXPECT_EQ(n, 25);
    EXPECT_NEAR(to_double(p.x[0]), 0.5, 1e-12);
    EXPECT_EQ(graph3d_cross_cone_points(p.x, p.y, gnum_int(3), cone, G3D_AXIS_Z, &n, p.z, p.flags),
              G3D_SECTION_NONE);
    // Off the axis at Y = 0.5: a hyperbola on the cone's surface from the base up to height 1.
    ASSERT_EQ(
        graph3d_cross_cone_points(p.x, p.y, gnum_text("0.5"), cone, G3D_AXIS_Y, &n, p.z, p.flags),
        0);
    ASSERT_EQ(n, 25);
    for (int i = 0; i < n; ++i) {
        const double x = to_double(p.x[i]), y = to_double(p.y[i]), z = to_double(p.z[i]);
        EXPECT_NEAR(y, 0.5, 1e-12) << i;
        EXPECT_NEAR(std::hypot(x, y), (2 - z) / 2, 1e-10) << i;
    }
    EXPECT_NEAR(to_double(p.z[0]), 0, 1e-10);
    EXPECT_NEAR(to_double(p.z[12]), 1, 1e-10);
    EXPECT_NEAR(to_double(p.x[24]), std::sqrt(0.75), 1e-10);
    // Beyond the base radius nothing; equal heights are no cone.
    EXPECT_EQ(graph3d_cross_cone_points(p.x, p.y, gnum_int(2), cone, G3D_AXIS_Y, &n, p.z, p.flags),
              G3D_SECTION_NONE);
    const Graph3dRecord flat = bare(tmpl(TEMPLATE_CONE, {"1", "1", "1", "0", "0", "0"}));
    EXPECT_EQ(graph3d_cross_cone_points(p.x, p.y, gnum_int(1), flat, G3D_AXIS_Z, &n, p.z, p.flags),
              CALC_ERR_INVALID_SETTING);
}

}  // namespace
