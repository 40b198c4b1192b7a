// The construct and transform commands over the current selection: what each builds, where it
// lies, and that it follows the figure when the figure moves.
#include <gtest/gtest.h>

#include <cmath>

#include "apps/geometry/document/geo_doc_edit.h"
#include "apps/geometry/document/geo_messages.h"
#include "apps/geometry/model/derived.h"
#include "apps/geometry/model/transforms.h"
#include "apps/geometry/screens/geo_commands.h"
#include "apps/geometry/screens/geo_input_screens.h"
#include "apps/geometry/screens/tests/geo_command_fixture.h"
#include "sysui/status_bar.h"

namespace geocmd {
namespace {

class Construct : public CommandTest {};

TEST_F(Construct, ThePerpendicularBisectorsOfATriangleMeetAtTheCircumcentre) {
    gobject* a = Point(0, 0);
    gobject* b = Point(6, 0);
    gobject* c = Point(2, 4);
    gobject* sides[3] = {Segment(a, b), Segment(b, c), Segment(c, a)};
    Recompute();
    gobject* lines[3] = {};
    for (int i = 0; i < 3; ++i) {
        Select({sides[i]});
        ASSERT_EQ(geo_cmd_perp_bisector(), 1) << i;
        lines[i] = Newest(GEO_CLASS_LINE);
    }
    EXPECT_EQ(CountOf(GEO_CLASS_PERPENDICULAR_BISECTOR), 3);
    // The circumcentre of (0,0), (6,0), (2,4) is (3, 1); it lies on all three.
    for (gobject* l : lines) {
        ASSERT_NE(l, nullptr);
        EXPECT_NEAR(D(geo_line_eval(P(3, 1), l->line())), 0, 1e-12);
    }
    // Two of them meet there.
    Select({lines[0], lines[1]});
    ASSERT_EQ(geo_cmd_intersection(), 1);
    gobject* o = Newest(GEO_CLASS_POINT);
    EXPECT_TRUE(NearPoint(o->point(), 3, 1, 1e-12));
    // Moving a vertex moves the centre with it.
    geo_doc_drag_point(N("0.001"), c, *doc, P(0, 2));
    EXPECT_NEAR(D(geo_point_distance(o->point(), a->point())),
                D(geo_point_distance(o->point(), c->point())), 1e-9);
}

TEST_F(Construct, AngleBisectorsOfSegmentsAndLines) {
    gobject* s = Point(0, 0);
    gobject* ab = Segment(s, Point(4, 0));
    gobject* ac = Segment(s, Point(0, 4));
    Recompute();
    // Segments sharing an end: the one bisector inside their angle.
    Select({ab, ac});
    ASSERT_EQ(geo_cmd_angle_bisector(), 1);
    EXPECT_EQ(CountOf(GEO_CLASS_ANGLE_BISECTOR), 1);
    gobject* bisector = Newest(GEO_CLASS_LINE);
    EXPECT_NEAR(D(geo_line_eval(P(1, 1), bisector->line())), 0, 1e-12);
    // Disjoint segments: both bisectors.
    gobject* d = Segment(Point(10, 0), Point(14, 0));
    gobject* e = Segment(Point(10, 2), Point(12, 6));
    Recompute();
    Select({d, e});
    ASSERT_EQ(geo_cmd_angle_bisector(), 1);
    EXPECT_EQ(CountOf(GEO_CLASS_ANGLE_BISECTOR), 3);
}

// A line and a circle that miss still give their two crossing points, each bound to both and
// the two kept apart; the figure's free points give way so that they exist.
TEST_F(Construct, AMissingCrossingStillGivesTwoPoints) {
    gobject* centre = Point(0, 0);
    gobject* circle = Circle(centre, Point(2, 0));
    gobject* line = LineThrough(Point(-5, 5), Point(5, 5));
    Select({circle, line});
    const int32_t points = CountOf(GEO_CLASS_POINT);
    ASSERT_EQ(geo_cmd_intersection(), 1);
    EXPECT_EQ(CountOf(GEO_CLASS_POINT), points + 2);
    EXPECT_EQ(CountOf(GEO_CLASS_OPPOSITE), 1);
    int on_both = 0;
    for (gobject* o = doc->model.figures.first(); o != nullptr; o = doc->model.figures.next()) {
        if (o->class_id() != GEO_CLASS_POINT || !o->is_defined()) continue;
        const double on_circle = D(geo_point_circle_distance(o->point(), circle->circle()));
        const double on_line = D(geo_line_eval(o->point(), line->line()));
        if (std::fabs(on_circle) < 1e-9 && std::fabs(on_line) < 1e-9) ++on_both;
    }
    EXPECT_GE(on_both, 2);
    // Two circles that do not meet give two points as well.
    gobject* far = Circle(Point(20, 0), Point(21, 0));
    Select({circle, far});
    const int32_t before = CountOf(GEO_CLASS_POINT);
    ASSERT_EQ(geo_cmd_intersection(), 1);
    EXPECT_EQ(CountOf(GEO_CLASS_POINT), before + 2);
    EXPECT_EQ(CountOf(GEO_CLASS_OPPOSITE), 2);
}

TEST_F(Construct, PerpendicularsParallelsAndMidpoints) {
    gobject* a = Point(0, 0);
    gobject* b = Point(4, 2);
    gobject* base = Segment(a, b);
    gobject* p = Point(1, 5);
    Recompute();
    Select({p, base});
    ASSERT_EQ(geo_cmd_line_at_angle(GEO_HALF_PI), 1);
    gobject* perpendicular = Newest(GEO_CLASS_LINE);
    EXPECT_NEAR(
        D(geo_vec_dot(geo_line_normal(perpendicular->line()), geo_line_normal(base->line()))), 0,
        1e-12);
    EXPECT_NEAR(D(geo_line_eval(p->point(), perpendicular->line())), 0, 1e-12);
    Select({p, base});
    ASSERT_EQ(geo_cmd_line_at_angle(GEO_ZERO), 1);
    gobject* parallel = Newest(GEO_CLASS_LINE);
    EXPECT_NEAR(D(geo_vec_cross(geo_line_normal(parallel->line()), geo_line_normal(base->line()))),
                0, 1e-12);
    // The parallel stays parallel when the base turns.
    geo_doc_drag_point(N("0.001"), b, *doc, P(0, 3));
    EXPECT_NEAR(D(geo_vec_cross(geo_line_normal(parallel->line()), geo_line_normal(base->line()))),
                0, 1e-9);
    // Selected alone, the perpendicular is named in the status line; in Chinese the name is
    // the table's GB text as it stands (its byte 0xB9 not marked as a calculator character).
    Select({perpendicular});
    ASSERT_EQ(msg_select_language(MSG_LANG_CHINESE), 1);
    GeoModeState select_mode{};
    select_mode.mode = GEO_MODE_SELECT;
    geo_mode_prompt(select_mode);
    MessageText name{};
    (void)geo_msg_text(108, &name);
    uint8_t shown[STATUS_TEXT_BYTES] = {};
    (void)status_get_text(shown, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(shown), reinterpret_cast<const char*>(name.text));
    (void)msg_select_language(MSG_LANG_ENGLISH);
    // A point alone is no line and point.
    Select({p});
    EXPECT_EQ(geo_cmd_line_at_angle(GEO_ZERO), 0);
    Select({a, p});
    ASSERT_EQ(geo_cmd_midpoint(), 1);
    EXPECT_TRUE(NearPoint(Newest(GEO_CLASS_POINT)->point(), 0.5, 2.5, 1e-12));
    EXPECT_EQ(CountOf(GEO_CLASS_MIDPOINT), 1);
}

TEST_F(Construct, TransformsMakeImagesOfTheSelection) {
    gobject* p = Point(1, 2);
    gobject* centre = Point(0, 0);
    Select({p});
    ASSERT_EQ(geo_cmd_rotate(GEO_HALF_PI, centre, 0), 1);
    ASSERT_EQ(CountOf(GEO_CLASS_ROTATION), 1);
    gobject* image = Newest(GEO_CLASS_POINT);
    EXPECT_TRUE(NearPoint(image->point(), -2, 1, 1e-12));
    // The point symmetry measures as a plain pair of points.
    Select({p});
    ASSERT_EQ(geo_cmd_rotate(GEO_PI, centre, 1), 1);
    gobject* symmetric = Newest(GEO_CLASS_POINT);
    EXPECT_TRUE(NearPoint(symmetric->point(), -1, -2, 1e-12));
    Select({p, symmetric});
    EXPECT_EQ(state->measure_category, GEO_CATEGORY_TWO_POINTS);
    // Dilation.
    Select({p});
    ASSERT_EQ(geo_cmd_dilate(N(3), centre), 1);
    EXPECT_TRUE(NearPoint(Newest(GEO_CLASS_POINT)->point(), 3, 6, 1e-12));
}

TEST_F(Construct, ReflectionInAnAxisOfTheView) {
    gobject* p = Point(2, 1);
    Select({p});
    // On the origin: no axis is chosen.
    EXPECT_EQ(geo_cmd_reflect_in_axis(Pixel(0, 0)), 0);
    // On the y axis away from the origin: the mirror x = 0, made once.
    ASSERT_EQ(geo_cmd_reflect_in_axis(Pixel(0, 2)), 1);
    EXPECT_TRUE(NearPoint(Newest(GEO_CLASS_POINT)->point(), -2, 1, 1e-12));
    const int32_t lines = CountOf(GEO_CLASS_LINE);
    Select({p});
    ASSERT_EQ(geo_cmd_reflect_in_axis(Pixel(0, -2)), 1);
    EXPECT_EQ(CountOf(GEO_CLASS_LINE), lines);
    // Off both axes: nothing.
    EXPECT_EQ(geo_cmd_reflect_in_axis(Pixel(3, 3)), 0);
}

}  // namespace
}  // namespace geocmd
