// Points, circles, lines, segments, vectors, rays and the derived objects: the constructions
// they choose, their geometry, their drawing into display memory and their streams.
#include <gtest/gtest.h>

#include <typeinfo>

#include "apps/geometry/draw/geo_draw.h"
#include "apps/geometry/kernel/geo_xform.h"
#include "apps/geometry/model/constructions.h"
#include "apps/geometry/model/derived.h"
#include "apps/geometry/model/lines.h"
#include "apps/geometry/model/relations.h"
#include "apps/geometry/model/tests/model_test_support.h"
#include "apps/geometry/model/transforms.h"
#include "base/display.h"
#include "base/tests/display_dump.h"
#include "storage/app_folders.h"
#include "storage/mcs_folders.h"
#include "testsupport/test_output.h"

using namespace modeltest;

namespace {

// The construction an object chooses now (its count from its relations and pins).
template <typename C>
bool Chooses(gobject* o) {
    // Recounts first, because make_construction chooses by the constraint count, and relations or
    // style bits may have changed since the last call.
    o->count_constraints();
    construction* made = nullptr;
    const bool ok = o->make_construction(made, true);
    // The null test comes before typeid, which would throw on a null pointer. The comparison is
    // exact: a class derived from C does not match, so a more special construction fails the
    // check.
    const bool right = ok && made != nullptr && typeid(*made) == typeid(C);
    // The caller owns the construction that was made. Starting from null keeps this delete
    // harmless when nothing was made.
    delete made;
    return right;
}

// The same with the count as planning has brought it down (placed relations not counted).
template <typename C>
bool ChoosesAt(gobject* o, int32_t count) {
    o->count_constraints();
    // Set after the recount, which would otherwise overwrite the count passed in.
    o->constraints = count;
    construction* made = nullptr;
    const bool ok = o->make_construction(made, true);
    const bool right = ok && made != nullptr && typeid(*made) == typeid(C);
    delete made;
    return right;
}

// Judges by the return value alone; a construction handed out together with false would still be
// freed.
bool ChoosesNothing(gobject* o) {
    o->count_constraints();
    construction* made = nullptr;
    const bool ok = o->make_construction(made, true);
    delete made;
    return !ok;
}

// Ten pixels a unit over the whole content area, white.
GeoPlane Plane() {
    GeoPlane plane{};
    // The box holds left, right, top and bottom. The width, 19.1 + 19.2 = 38.3 units, is 383 steps
    // of a tenth between 384 columns, which puts x = 0 on a column instead of between two.
    geo_plane_for_content(plane, GeoBox{N("-19.2"), N("19.1"), N("9.6"), N("-9.5"), 1});
    disp_fill_content(COLOR_WHITE);
    return plane;
}

bool Lit(const GeoPlane& plane, double x, double y) {
    // Rounds the world point to one pixel and reads it row first. Lit means any colour but white,
    // so the content has to be cleared before drawing for the answer to mean anything.
    const GeoPixel p = GeoGraph::world_to_screen(plane, P(x, y));
    return disp_get_pixel(p.y, p.x) != RGB565_WHITE;
}

TEST(PointsAndCircles, ConstructionChoices) {
    TestModel doc;
    auto* c1 = doc.add(new TestCircle(0, 0, 5));
    auto* c2 = doc.add(new TestCircle(4, 0, 3));
    auto* p = doc.add(new gpoint(P(3, 4)));
    // A pin would add to the count; without it only the two incidences decide. The choice does not
    // look at where the point is: (3, 4) lies on the first circle, but its squared distance to (4,
    // 0) is 17, not 9.
    p->style &= static_cast<uint16_t>(~GEO_STYLE_PINNED);
    doc.add(new gincidence(p, c1));
    doc.add(new gincidence(p, c2));
    EXPECT_TRUE(Chooses<construct_c_d_d>(p));
    p->style |= GEO_STYLE_FIXED;  // count 4: nothing
    EXPECT_TRUE(ChoosesNothing(p));
    // Count 2 with the fixed mark: kept where it is, whatever its relations.
    EXPECT_TRUE(ChoosesAt<null_construction>(p, 2));

    // A circle has three degrees of freedom. Two points on it leave the radius free, three settle
    // it, and fixing the radius on top of three points asks for more than it can give.
    auto* circle = doc.add(new gbasic_circle(C(0, 0, 1)));
    auto* a = doc.add(new TestPoint(1, 0));
    auto* b = doc.add(new TestPoint(0, 1));
    doc.add(new gincidence(a, circle));
    doc.add(new gincidence(b, circle));
    EXPECT_TRUE(Chooses<construct_c_d_d_free_radius>(circle));
    auto* third = doc.add(new TestPoint(-1, 0));
    doc.add(new gincidence(third, circle));
    EXPECT_TRUE(Chooses<construct_c_d_d_d>(circle));
    circle->flags2 |= GEO_FLAG2_RADIUS_FIXED;
    EXPECT_TRUE(ChoosesNothing(circle));

    auto* curve = doc.add(new TestCircle(0, 0, 2));
    auto* moving = doc.add(new gpoint(P(2, 0)));
    moving->style &= static_cast<uint16_t>(~GEO_STYLE_PINNED);
    doc.add(new ganimation(moving, curve, GEO_ZERO, N(0), N(1)));
    EXPECT_TRUE(Chooses<construct_p_animation>(moving));
    auto* animated_circle = doc.add(new gbasic_circle(C(0, 0, 1)));
    // The same animation that places a point gives a circle no construction.
    doc.add(new ganimation(animated_circle, curve, GEO_ZERO, N(0), N(1)));
    EXPECT_TRUE(ChoosesNothing(animated_circle));
}

TEST(PointsAndCircles, BoxesAnchorsAndHits) {
    gbasic_circle c(C(1, 2, 3));
    GeoBox box;
    ASSERT_TRUE(c.bounding_box(box, 0));
    // Centre (1, 2) and radius 3 give 1 - 3 = -2, 2 - 3 = -1, 1 + 3 = 4 and 2 + 3 = 5.
    EXPECT_TRUE(Near(box.left, -2) && Near(box.bottom, -1));
    EXPECT_TRUE(Near(box.right, 4) && Near(box.top, 5));
    GeoPoint top;
    gbasic_circle unit(C(0, 0, 1));
    // The parameter is a share of the full turn, not an angle in radians: 0.25 reaches the top,
    // while 0.25 radians would end near (0.97, 0.25).
    unit.anchor_point(top, N("0.25"));
    EXPECT_TRUE(NearPoint(top, 0, 1));
    gpoint far(GeoPoint{GEO_INFINITY, N(0)});
    EXPECT_EQ(far.meets_rect(GeoBox{N(-1e6), N(1e6), N(1e6), N(-1e6), 1}), 0);
    // A point 1e-6 off a circle of radius 2 counts as on it (within 1e-5), 1e-4 off does not.
    const GeoCircle r2 = C(0, 0, 2);
    EXPECT_TRUE(geo_num_less(geo_point_circle_distance(P(2.000001, 0), r2), N("1E-5")));
    EXPECT_FALSE(geo_num_less(geo_point_circle_distance(P(2.0001, 0), r2), N("1E-5")));
}

TEST(PointsAndCircles, AFilledCircleOverTheWholeAreaIsFilledAsTheRectangle) {
    GeoPlane plane = Plane();
    // The farthest corner, (-19.2, 9.6), is about 21.5 units from the centre, so a radius of 100
    // covers the whole area and no edge of the circle shows.
    gbasic_circle big(C(0, 0, 100));
    big.style |= GEO_STYLE_FILLED;
    // The fill colour is a three-bit field, cleared before the new colour is set so that bits of
    // the old one do not mix in.
    big.style = static_cast<uint16_t>((big.style & ~(7 << GEO_STYLE_FILL_SHIFT)) |
                                      (COLOR_GREEN << GEO_STYLE_FILL_SHIFT));
    big.style &= static_cast<uint16_t>(~(3 << GEO_STYLE_PATTERN_SHIFT));
    EXPECT_EQ(big.draw_area(plane), 0);
    const uint16_t green = disp_palette_color(COLOR_GREEN);
    for (const GeoPixel& corner : {GeoPixel{0, 0}, GeoPixel{382, 0}, GeoPixel{0, 190}}) {
        EXPECT_EQ(disp_get_pixel(corner.y, corner.x), green) << corner.x << "," << corner.y;
    }
    big.style &= static_cast<uint16_t>(~GEO_STYLE_FILLED);
    EXPECT_EQ(big.draw_area(plane), 0x8000);
}

TEST(LinesAndSegments, ConstructionChoicesAndGeometry) {
    TestModel doc;
    auto* l = doc.add(new TestLine(1, 0, 0));
    auto* c = doc.add(new TestCircle(0, 0, 1));
    doc.add(new gradius(N(1), l));
    EXPECT_TRUE(ChoosesNothing(l));
    auto* m = doc.add(new TestLine(0, 1, 0));
    auto* other = doc.add(new TestLine(1, 1, 0));
    // The lines y = 0 and x + y = 0 stand at 45 degrees, not 90: the relation is enough for the
    // choice, whether or not it holds yet.
    doc.add(new gangle(m, other, GEO_HALF_PI));
    EXPECT_TRUE(Chooses<construct_l_a>(m));
    auto* fixed = doc.add(new TestLine(1, -1, 0));
    doc.add(new gtangency(fixed, c));
    // No tangent of the unit circle passes through its centre, so these two relations contradict
    // each other. The fixed mark still gives the null construction, which leaves the line alone.
    doc.add(new gincidence(doc.add(new TestPoint(0, 0)), fixed));
    fixed->style |= GEO_STYLE_FIXED;
    EXPECT_TRUE(ChoosesAt<null_construction>(fixed, 2));

    gline flat;
    EXPECT_TRUE(NearPoint(flat.direction(), 1, 0));
    TestPoint a(2, 2);
    TestPoint same(2, 2);
    // Coinciding end points give no direction, yet the segment keeps its line kind and counts as
    // defined.
    gsegment degenerate(&a, &same);
    EXPECT_EQ(degenerate.current.kind, GEO_KIND_LINE);
    EXPECT_TRUE(degenerate.is_defined());
    TestPoint o(0, 0);
    TestPoint e(2, 0);
    gsegment s(&o, &e);
    GeoPoint foot;
    GeoNum t;
    // The foot is taken on the carrying line and not held to the segment. The parameter counts
    // segment lengths from the first end: 5 / 2 = 2.5.
    s.nearest_point(foot, P(5, 1), t);
    EXPECT_TRUE(NearPoint(foot, 5, 0));
    EXPECT_TRUE(Near(t, 2.5));
    gsegment back(&e, &o);
    // A segment has no direction, so swapped ends are equal; vectors differ in this.
    EXPECT_TRUE(s.equals(&back));
}

TEST(LinesAndSegments, TicksAtTheMiddleBySpacings) {
    GeoPlane plane = Plane();
    TestPoint a(-5, 0);
    TestPoint b(5, 0);
    gsegment s(&a, &b);
    s.draw_ticks(plane);
    EXPECT_FALSE(Lit(plane, 0, 0.5));  // no ticks
    s.ticks = 3;
    s.draw_ticks(plane);
    // Ticks stand 0.6 units (six pixels) apart, centred on the middle: three fall at -0.6, 0 and
    // 0.6, two at -0.3 and 0.3.
    for (double x : {-0.6, 0.0, 0.6}) EXPECT_TRUE(Lit(plane, x, 0.5)) << x;
    EXPECT_FALSE(Lit(plane, 0.3, 0.5));
    // Without clearing, the middle one of the three ticks would stay at x = 0 and fail the last
    // check.
    disp_fill_content(COLOR_WHITE);
    s.ticks = 2;
    s.draw_ticks(plane);
    for (double x : {-0.3, 0.3}) EXPECT_TRUE(Lit(plane, x, 0.5)) << x;
    EXPECT_FALSE(Lit(plane, 0.0, 0.5));
}

TEST(VectorsAndRays, ArrowHeadsOnlyOnLongVectors) {
    GeoPlane plane = Plane();
    TestPoint tail(0, 0);
    TestPoint head(0.4, 0);  // four pixels
    gvector v(&tail, &head);
    v.set_name("v");
    v.draw(plane, 0);
    EXPECT_FALSE(Lit(plane, 0.2, 0.3));  // no wing
    // At the border: five pixels are still short (shaft only), six make the head and name.
    const auto lit_pixels = [] {
        int n = 0;
        for (int32_t y = 0; y < DISP_CONTENT_HEIGHT; ++y) {
            for (int32_t x = 0; x < DISP_WIDTH; ++x) n += disp_get_pixel(y, x) != RGB565_WHITE;
        }
        return n;
    };
    int shaft_only = 0;
    // The order matters: the short length runs first and leaves its pixel count for the longer
    // one. A tenth of a unit more adds about one pixel of shaft, so over 12 extra pixels must come
    // from the head and name.
    for (double length : {0.5, 0.6}) {
        disp_fill_content(COLOR_WHITE);
        head.move(length, 0);
        v.draw(plane, 0);
        if (length == 0.5) {
            shaft_only = lit_pixels();
            EXPECT_LE(shaft_only, 12);
        } else {
            EXPECT_GT(lit_pixels(), shaft_only + 12);
        }
    }
    head.move(0.4, 0);
    // Zoomed in ten times the same vector is 40 pixels long: head and name come back.
    GeoPlane zoomed{};
    // A tenth of the width over the same pixels gives 100 pixels a unit. The point tested below,
    // (0.34, 0.03), is then six pixels back from the tip and three above the shaft.
    geo_plane_for_content(zoomed, GeoBox{N("-1.92"), N("1.91"), N("0.96"), N("-0.95"), 1});
    disp_fill_content(COLOR_WHITE);
    v.draw(zoomed, 0);
    EXPECT_TRUE(Lit(zoomed, 0.34, 0.03));  // the middle of a wing
    // Width 3 makes the head 1.5 times as large; selection widens the line only.
    EXPECT_TRUE(Same(geo_arrow_factor(3), N("1.5")));
    // The factor does not rise steadily with the width: 2 and 5 both give 2, while 3 gives 1.5.
    EXPECT_TRUE(Same(geo_arrow_factor(5), N(2)));
    EXPECT_TRUE(Same(geo_arrow_factor(2), N(2)));
    EXPECT_TRUE(save_display_picture(test_output_path("geometry_vector_zoomed")));
}

TEST(VectorsAndRays, EqualityAndHits) {
    TestPoint a(0, 0);
    TestPoint b(1, 1);
    gvector ab(&a, &b);
    gvector ba(&b, &a);
    gsemi_infinite_line ray(&a, &b);
    EXPECT_FALSE(ab.equals(&ba));
    EXPECT_FALSE(ab.equals(&ray));
    gvector ab2(&a, &b);
    EXPECT_TRUE(ab.equals(&ab2));
    // Both boxes are 0.2 wide, around (5, 5) and (-5, -5). The ray runs on past its second point
    // (1, 1) but does not extend behind its start.
    const GeoBox ahead{N("4.9"), N("5.1"), N("5.1"), N("4.9"), 1};
    const GeoBox behind{N("-5.1"), N("-4.9"), N("-4.9"), N("-5.1"), 1};
    EXPECT_EQ(ray.meets_rect(ahead), 1);
    EXPECT_EQ(ray.meets_rect(behind), 0);
    GeoBox none;
    // A ray has no end, so it reports that it has no box.
    EXPECT_FALSE(ray.bounding_box(none, 0));
}

TEST(VectorsAndRays, AReflectedVectorKeepsItsOrder) {
    TestModel doc;
    auto* tail = doc.add(new gpoint(P(1, 1)));
    auto* head = doc.add(new gpoint(P(3, 1)));
    auto* v = doc.place(new gvector(tail, head));
    auto* mirror = doc.add(new greflection(GeoLine{N(1), N(0), N(0)}));
    // The mirror is the line x = 0, which negates each x and keeps y. The three different numbers
    // at the end show which one becomes the line colour: the middle one.
    v->create_image(doc, mirror, nullptr, 1, 2, 3);
    auto* image = dynamic_cast<gvector*>(doc.figures.back());
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(At(image->end1, -1, 1));
    EXPECT_TRUE(At(image->end2, -3, 1));
    EXPECT_EQ(image->line_colour(), 2);
}

TEST(DerivedObjects, MidpointsAndBisectors) {
    TestModel doc;
    auto* a = doc.add(new gpoint(P(1, 1)));
    auto* b = doc.add(new gpoint(P(3, 5)));
    auto* m = doc.add(new gpoint(P(0, 0)));
    auto* mid = doc.place(new gmidpoint(a, b, m));
    mid->count_constraints();
    // With the count at 3 the midpoint offers no construction; at 4, with a dependency marked as
    // taken, it does.
    mid->constraints = 3;
    construction* made = nullptr;
    EXPECT_FALSE(mid->make_construction(made, true));
    // The second point's dependency placed: B = 2 M - A.
    m->translate(P(2, 2));
    mid->dependencies[1]->flags |= GEO_FLAG_TAKEN;
    mid->constraints = 4;
    ASSERT_TRUE(mid->make_construction(made, true));
    ASSERT_NE(made, nullptr);
    made->attach();
    // Computing moves b itself, from (3, 5) to 2 * (2, 2) - (1, 1) = (3, 3).
    made->compute();
    delete made;
    EXPECT_TRUE(At(b, 3, 3));

    // A bisector that holds its line makes no second one.
    auto* line = doc.add(new gline);
    gperpendicular_bisector bisector(a, b, line);
    const size_t before = doc.objects.size();
    bisector.create_relations(doc);
    EXPECT_EQ(doc.objects.size(), before + 3);  // the three dependencies only

    auto* l1 = doc.add(new TestLine(0, 1, 0));
    auto* l2 = doc.add(new TestLine(0, 1, -2));
    // Parallel lines whose chosen sides face each other have no bisector.
    auto* parallel = doc.place(new gangle_bisector(l1, l2, -1));
    // The bisector's line exists as an object even when it has no geometry, so the pointer is
    // checked first and the undefined state after it.
    ASSERT_NE(parallel->objects[2], nullptr);
    EXPECT_FALSE(parallel->objects[2]->is_defined());
}

TEST(DerivedObjects, BisectorSignsSurviveBothStreamForms) {
    int index = 0;
    (void)mcs_folder_create(FOLDER_GEOM, &index);
    TestLine l1(1, 0, -1);
    TestLine l2(0, 1, -1);
    gangle_bisector b(&l1, &l2, -1);
    for (bool wide : {false, true}) {
        {
            // The inner block destroys the writer before a reader opens the same item. The second
            // round writes the item again under the same name.
            ZRWriteMCSFile file("SIGNS");
            file.set_wide(wide);
            // The object is written in two passes, with end_pass called once, between them.
            for (int pass = 0; pass < 2; ++pass) {
                file.write_object(&b);
                if (pass == 0) file.end_pass();
            }
            ASSERT_EQ(file.file_system()->error(), 0);
        }
        ZRReadMCSFile file("SIGNS");
        // The reader is told the form by hand, and it has to match the one used for writing.
        file.set_wide(wide);
        file.add_factory(test_factory());
        auto* read = dynamic_cast<gangle_bisector*>(file.read_object());
        ASSERT_NE(read, nullptr) << wide;
        EXPECT_EQ(read->sign1, b.sign1);
        EXPECT_EQ(read->sign2, b.sign2);
        // The objects read are released through the reader, so the signs are compared before this.
        file.destroy_objects();
    }
}

TEST(DerivedObjects, RegularPolygonChoices) {
    TestModel doc;
    auto* c = doc.add(new gpoint(P(0, 0)));
    auto* v = doc.add(new gpoint(P(1, 0)));
    auto* n = doc.add(new gngon(c, v, 5));
    EXPECT_TRUE(Chooses<null_construction>(n));
    n->count_constraints();
    // The count is forced to 3 after the recount; the polygon, which took the null construction at
    // its own count, now refuses.
    n->constraints = 3;
    construction* made = nullptr;
    EXPECT_FALSE(n->make_construction(made, false));
}

}  // namespace
