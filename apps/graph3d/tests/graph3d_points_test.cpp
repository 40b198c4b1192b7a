// Single points of a 3D graph: an expression at given X and Y (or S and T) with the variables
// put back, the results of undefined points, lists and syntax errors, and whether a located
// point lies in the box.
#include <gtest/gtest.h>

#include "apps/graph3d/model/graph3d_points.h"
#include "apps/graph3d/model/graph3d_state.h"
#include "apps/graph3d/model/graph3d_view_state.h"
#include "apps/graph3d/model/graph3d_vwin.h"
#include "storage/alpha.h"
#include "storage/graph/graph_numbers.h"
#include "testsupport/values.h"

namespace {

const uint8_t* u8(const char* s) {
    return reinterpret_cast<const uint8_t*>(s);
}

TEST(Graph3dPoints, EvaluationAtGivenValues) {
    ASSERT_EQ(mcs_alpha_store(valuetest::val("11"), 'X'), 0);
    ASSERT_EQ(mcs_alpha_store(valuetest::val("-4"), 'Y'), 0);
    BcdNumber r{};
    ASSERT_EQ(graph3d_eval_at_xy(u8("X\x89Y"), gnum_int(3), gnum_int(2), r), 0);
    EXPECT_TRUE(gnum_eq(r, gnum_int(5)));
    CalcValue x{}, y{};
    ASSERT_EQ(mcs_alpha_fetch(x, 'X'), 0);
    ASSERT_EQ(mcs_alpha_fetch(y, 'Y'), 0);
    EXPECT_TRUE(valuetest::same_number(x, valuetest::val("11")));
    EXPECT_TRUE(valuetest::same_number(y, valuetest::val("-4")));
    // S and T.
    ASSERT_EQ(graph3d_eval_at_st(u8("S\xA9T"), gnum_int(4), gnum_int(3), r), 0);
    EXPECT_TRUE(gnum_eq(r, gnum_int(12)));
    // √(-1) in real mode: the Non-Real error value with result code 0.
    ASSERT_EQ(graph3d_eval_at_xy(u8("\x86X"), gnum_int(0), gnum_int(-1), r), 0);
    EXPECT_EQ(gnum_error_code(r), CALC_ERR_NON_REAL);
    // A syntax error gives its code; a list Invalid Type.
    EXPECT_EQ(graph3d_eval_at_xy(u8("X\x89"), gnum_int(0), gnum_int(0), r), CALC_ERR_SYNTAX);
    EXPECT_EQ(graph3d_eval_at_xy(u8("{1,2}"), gnum_int(0), gnum_int(0), r), CALC_ERR_INVALID_TYPE);
}

TEST(Graph3dPoints, LocatedPointsInAndOutOfTheBox) {
    graph3d_state_init();
    Graph3dVWindow w{};
    graph3d_vwin_defaults(w);
    graph3d_view.theta = 20;
    graph3d_view.phi = 70;
    graph3d_view.zoom = 18;
    Graph3dPoint p{};
    // The box corner (3, 3, 3) is shown, where (2048, 2048, 2048) projects: (226, 68).
    EXPECT_EQ(graph3d_locate_point(gnum_int(3), gnum_int(3), p, w, gnum_int(3)), 0);
    EXPECT_EQ(p.sx, 226);
    EXPECT_EQ(p.sy, 68);
    // Just above Xmax: hidden, but placed all the same.
    EXPECT_EQ(graph3d_locate_point(gnum_text("3.001"), gnum_int(0), p, w, gnum_int(0)), 1);
    EXPECT_NE(p.sx, 0);
    // An error value hides the point; with the _xy form only an error in Z does.
    EXPECT_EQ(graph3d_locate_point(gnum_error(3), gnum_int(0), p, w, gnum_int(0)), 1);
    EXPECT_EQ(graph3d_locate_point_xy(gnum_int(0), gnum_int(0), p, w, gnum_error(3)), 0);
    EXPECT_EQ(graph3d_locate_point_xy(gnum_int(0), gnum_error(3), p, w, gnum_int(0)), 1);
    // The model point of a cap's centre.
    Graph3dRotation r{};
    ASSERT_EQ(graph3d_point_normalize(r, w, gnum_int(-3), gnum_int(0), gnum_text("1.5")), 0);
    EXPECT_EQ(r.x, -2048);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.z, 1024);
    EXPECT_EQ(r.sin_a, 30791);
}

}  // namespace
