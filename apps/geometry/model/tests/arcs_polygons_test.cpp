// Circles and arcs through points, and polygons: parameters, samples, images, areas,
// perimeters, crossings and the polygons made from a selection.
#include <gtest/gtest.h>

#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/kernel/geo_xform.h"
#include "apps/geometry/model/arcs.h"
#include "apps/geometry/model/derived.h"
#include "apps/geometry/model/lines.h"
#include "apps/geometry/model/polygon.h"
#include "apps/geometry/model/tests/model_test_support.h"
#include "apps/geometry/model/transforms.h"
#include "base/display.h"

using namespace modeltest;

namespace {

TEST(Arcs, SweepsSamplesAndParameters) {
    TestPoint centre(0, 0);
    TestPoint start(2, 0);
    TestPoint end(0, 2);
    garc quarter(&start, &centre, &end, garc::BY_CENTRE, 0);
    EXPECT_TRUE(Near(quarter.sweep(), 1.5707963267949));
    EXPECT_EQ(quarter.sample_count(1), 19);  // one point per 5 degrees
    EXPECT_EQ(quarter.sample_count(0), 10);
    EXPECT_TRUE(Near(quarter.length(), 3.14159265358979));
    EXPECT_TRUE(Near(quarter.segment_area(), 3.14159265358979 - 2));
    EXPECT_TRUE(NearPoint(quarter.middle_point(), 1.4142135623731, 1.4142135623731));
    GeoPoint samples[19];
    quarter.sample_points(samples, 19, false);
    EXPECT_TRUE(NearPoint(samples[18], 0, 2));
    quarter.sample_points(samples, 19, true);
    EXPECT_TRUE(NearPoint(samples[18], 2, 0));

    // Start and end in the same direction: sweep 0, a single sample (nothing drawn).
    TestPoint farther(5, 0);
    garc flat(&start, &centre, &farther, garc::BY_CENTRE, 0);
    EXPECT_TRUE(Near(flat.sweep(), 0));
    EXPECT_EQ(flat.sample_count(1), 1);
    TestPoint again(2, 0);
    garc point_arc(&start, &centre, &again, garc::BY_CENTRE, 0);
    EXPECT_EQ(point_arc.sample_count(1), 2);

    // From 270 to 90 degrees the arc crosses the positive x direction: the start angle is
    // negative, and a circle parameter just below 1 belongs to the start of the arc.
    TestPoint bottom(0, -2);
    garc across(&bottom, &centre, &end, garc::BY_CENTRE, 0);
    GeoNum s;
    GeoNum e;
    across.end_angles(s, e);
    EXPECT_TRUE(geo_num_is_negative(s));
    EXPECT_TRUE(Near(across.to_arc_param(N("0.99")), (0.99 - 1 + 0.25) / 0.5, 1e-12));
}

TEST(Arcs, HitsOnlyWithinTheAngularRange) {
    TestPoint centre(0, 0);
    TestPoint start(2, 0);
    TestPoint end(0, 2);
    garc quarter(&start, &centre, &end, garc::BY_CENTRE, 0);
    const GeoBox on_arc{N("1.3"), N("1.5"), N("1.5"), N("1.3"), 1};
    const GeoBox on_circle_only{N("-1.5"), N("-1.3"), N("-1.3"), N("-1.5"), 1};
    EXPECT_EQ(quarter.meets_rect(on_arc), 1);
    EXPECT_EQ(quarter.meets_rect(on_circle_only), 0);
}

TEST(Arcs, ImagesUnderReflectionsExchangeTheEnds) {
    TestModel doc;
    doc.relations_on_add = true;
    auto* centre = doc.add(new gpoint(P(0, 0)));
    auto* start = doc.add(new gpoint(P(2, 0)));
    auto* end = doc.add(new gpoint(P(0, 2)));
    auto* arc = doc.place(new garc(start, centre, end, garc::BY_CENTRE, 0));
    auto* mirror = doc.add(new greflection(GeoLine{N(0), N(1), N(0)}));  // the x axis
    arc->create_image(doc, mirror, nullptr, 0, 1, 2);
    auto* reflected = dynamic_cast<garc*>(doc.figures.back());
    ASSERT_NE(reflected, nullptr);
    EXPECT_TRUE(At(reflected->point_, 0, -2));  // the image of the end starts it
    EXPECT_TRUE(At(reflected->end, 2, 0));
    EXPECT_TRUE(Near(reflected->sweep(), 1.5707963267949));
    EXPECT_EQ(reflected->end_relation, nullptr);  // withdrawn: the images of its points hold it
    auto* turn = doc.add(new grotation(GEO_HALF_PI, P(0, 0)));
    arc->create_image(doc, turn, nullptr, 0, 1, 2);
    auto* rotated = dynamic_cast<garc*>(doc.figures.back());
    ASSERT_NE(rotated, nullptr);
    EXPECT_TRUE(At(rotated->point_, 0, 2));
    EXPECT_TRUE(At(rotated->end, -2, 0));

    auto* a = doc.add(new gpoint(P(-1, 0)));
    auto* b = doc.add(new gpoint(P(1, 0)));
    auto* mid = doc.add(new gpoint(P(0, 0)));
    auto* semicircle = doc.place(new garc(a, mid, b, garc::SEMICIRCLE, 1));
    EXPECT_NE(semicircle->midpoint_object, nullptr);
    EXPECT_NE(semicircle->chord_, nullptr);
    EXPECT_NE(semicircle->auxiliary_point, nullptr);
    EXPECT_NE(semicircle->auxiliary_point->style & GEO_STYLE_AUXILIARY, 0);
    EXPECT_FALSE(semicircle->auxiliary_point->shown());
    semicircle->create_image(doc, turn, nullptr, 0, 1, 2);
    auto* image = dynamic_cast<garc*>(doc.figures.back());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->midpoint_object, nullptr);
    EXPECT_EQ(image->kind, garc::SEMICIRCLE);
}

TEST(Arcs, ASweepThatIsAnErrorValueDrawsNoCurve) {
    GeoPlane plane{};
    geo_plane_for_content(plane, GeoBox{N(-4), N(4), N(2), N(-2), 1});
    disp_fill_content(COLOR_WHITE);
    TestPoint centre(0, 0);
    TestPoint start(1, 0);
    TestPoint end(0, 1);
    GeoNum error{};
    error.mant[0] = 0xF0;
    error.exp = 3;
    end.current.n[0] = error;
    garc arc(&start, &centre, &end, garc::BY_CENTRE, 0);
    EXPECT_NE(geo_num_note_error(arc.sweep()), 0);
    EXPECT_LT(arc.sample_count(1), 2);
    EXPECT_EQ(arc.draw(plane, 0), 0);
    for (int32_t x = 0; x < 384; ++x) EXPECT_EQ(disp_get_pixel(96, x), RGB565_WHITE) << x;
}

// A polygon over points in order.
gpolygon* Polygon(std::initializer_list<gobject*> vertices) {
    auto* p = new gpolygon;
    for (gobject* v : vertices) p->vertices.append(v);
    return p;
}

TEST(Polygons, AreasPerimetersAndCrossings) {
    TestPoint a(0, 0);
    TestPoint b(1, 0);
    TestPoint c(1, 1);
    TestPoint d(0, 1);
    gpolygon* ccw = Polygon({&a, &b, &c, &d});
    gpolygon* cw = Polygon({&a, &d, &c, &b});
    EXPECT_TRUE(Near(ccw->area(), 1));
    EXPECT_TRUE(Near(cw->area(), 1));
    EXPECT_TRUE(Near(ccw->perimeter(), 4));
    EXPECT_FALSE(ccw->is_self_intersecting());
    TestPoint w(0, 0);
    TestPoint x(1, 1);
    TestPoint y(1, 0);
    TestPoint z(0, 1);
    gpolygon* bow = Polygon({&w, &x, &y, &z});
    EXPECT_TRUE(bow->is_self_intersecting());
    // After a drag the answer is the new outline's, not the one kept from before.
    x.move(1, 0);
    y.move(1, 1);
    EXPECT_FALSE(bow->is_self_intersecting());
    x.move(1, 1);
    y.move(1, 0);
    EXPECT_TRUE(bow->is_self_intersecting());
    // A hidden vertex makes area and perimeter 0.
    d.flags2 &= static_cast<uint16_t>(~GEO_FLAG2_SHOWN);
    EXPECT_TRUE(Same(ccw->area(), GEO_ZERO));
    EXPECT_TRUE(Same(ccw->perimeter(), GEO_ZERO));
    GeoPlane plane{};
    geo_plane_for_content(plane, GeoBox{N(-4), N(4), N(2), N(-2), 1});
    EXPECT_FALSE(ccw->is_drawable());
    gpolygon* two = Polygon({&a, &b});
    EXPECT_EQ(two->outline_count(), 3);  // fewer than 4: no area
    for (gpolygon* p : {ccw, cw, bow, two}) delete p;
}

TEST(Polygons, UndoLeavesThePolygonUnselected) {
    TestPoint a(0, 0);
    TestPoint b(1, 0);
    TestPoint c(0, 1);
    gpolygon* p = Polygon({&a, &b, &c});
    p->flags2 |= GEO_FLAG2_SELECTED;
    p->save_state();
    p->style |= GEO_STYLE_FILLED;
    (void)p->swap_state();
    EXPECT_FALSE(p->is_selected());
    EXPECT_EQ(p->style & GEO_STYLE_FILLED, 0);
    delete p;
}

TEST(Polygons, FromTheSelection) {
    TestModel doc;
    auto* a = doc.add(new gpoint(P(0, 0)));
    auto* b = doc.add(new gpoint(P(4, 0)));
    auto* c = doc.add(new gpoint(P(0, 3)));
    auto* ab = doc.place(new gsegment(a, b));
    auto* bc = doc.place(new gsegment(b, c));
    auto* ca = doc.place(new gsegment(c, a));
    ZRList selection;
    for (gobject* o :
         {static_cast<gobject*>(ab), static_cast<gobject*>(bc), static_cast<gobject*>(ca),
          static_cast<gobject*>(a), static_cast<gobject*>(b), static_cast<gobject*>(c)}) {
        o->flags2 |= GEO_FLAG2_SELECTED;
        selection.append(o);
    }
    gpolygon* triangle = geo_polygon_from_selection(selection);
    ASSERT_NE(triangle, nullptr);
    EXPECT_EQ(triangle->vertices.count(), 3);
    EXPECT_TRUE(Near(triangle->area(), 6));
    delete triangle;
    // The sides give the corners: a corner left out, or all of them, still make the triangle;
    // a selected point that is no corner (with two corners, or in place of the third) makes
    // nothing.
    auto* far = doc.add(new gpoint(P(7, 7)));
    far->flags2 |= GEO_FLAG2_SELECTED;
    struct Case {
        bool c_selected;
        bool far_listed;
        bool triangle;
    };
    const Case cases[] = {{false, false, true}, {false, true, false}, {true, true, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.c_selected << k.far_listed);
        ZRList list;
        for (ZRList::Cell* cell = selection.first_cell(); cell != nullptr;
             cell = selection.next_cell(cell)) {
            list.append(cell->data);
        }
        if (k.far_listed) list.append(far);
        if (k.c_selected) {
            c->flags2 |= GEO_FLAG2_SELECTED;
        } else {
            c->flags2 &= static_cast<uint16_t>(~GEO_FLAG2_SELECTED);
        }
        gpolygon* made = geo_polygon_from_sides(list);
        EXPECT_EQ(made != nullptr, k.triangle);
        if (made != nullptr) {
            EXPECT_EQ(made->vertices.count(), 3);
        }
        delete made;
    }
    for (gobject* o :
         {static_cast<gobject*>(a), static_cast<gobject*>(b), static_cast<gobject*>(c)}) {
        o->flags2 &= static_cast<uint16_t>(~GEO_FLAG2_SELECTED);
    }
    gpolygon* sides_only = geo_polygon_from_sides(selection);
    EXPECT_NE(sides_only, nullptr);
    delete sides_only;

    // Three points: a triangle in selection order; four points that nothing joins: none.
    ZRList points;
    auto* d = doc.add(new gpoint(P(5, 5)));
    for (gobject* o :
         {static_cast<gobject*>(a), static_cast<gobject*>(b), static_cast<gobject*>(c)}) {
        o->flags2 |= GEO_FLAG2_SELECTED;
        points.append(o);
    }
    gpolygon* three = geo_polygon_from_points(points);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->vertices.at(0), a);
    delete three;
    d->flags2 |= GEO_FLAG2_SELECTED;
    points.append(d);
    EXPECT_EQ(geo_polygon_from_points(points), nullptr);
}

// A two-vertex polygon of an arc from A to B and the segment back: its deletion mark comes from
// its vertices, its arc and the segment of its straight side, not from a line through A and B.
TEST(Polygons, ATwoVertexPolygonTakesTheMarkOfItsSidesOnly) {
    TestModel doc;
    auto* a = doc.add(new gpoint(P(0, 1)));
    auto* b = doc.add(new gpoint(P(0, -1)));
    auto* c = doc.add(new gpoint(P(1, 0)));
    auto* arc = doc.place(new garc(a, c, b, garc::BY_CENTRE, 0));
    auto* ab = doc.place(new gsegment(a, b));
    auto* line = doc.add(new gline(geo_line_int(1, 0, 0)));
    (void)doc.add(new gincidence(a, line));
    (void)doc.add(new gincidence(b, line));
    gpolygon* lens = Polygon({a, b});
    lens->sides.append(arc);
    lens->update_arc_polygon();
    ASSERT_EQ(lens->arc_polygon, 0);
    struct Case {
        gobject* marked;
        bool polygon_marked;
    };
    for (const Case& k : {Case{line, false}, Case{ab, true}, Case{arc, true}, Case{a, true}}) {
        k.marked->flags |= GEO_FLAG_MARK;
        lens->flags &= static_cast<uint16_t>(~GEO_FLAG_MARK);
        lens->mark_from_parents();
        EXPECT_EQ((lens->flags & GEO_FLAG_MARK) != 0, k.polygon_marked) << k.marked->class_id();
        k.marked->flags &= static_cast<uint16_t>(~GEO_FLAG_MARK);
    }
    delete lens;
}

TEST(Polygons, ALensOfTwoArcs) {
    TestModel doc;
    auto* a = doc.add(new gpoint(P(0, 1)));
    auto* b = doc.add(new gpoint(P(0, -1)));
    auto* c1 = doc.add(new gpoint(P(1, 0)));
    auto* c2 = doc.add(new gpoint(P(-1, 0)));
    // A quarter of the circle about C1 from A to B, and one about C2 from B to A.
    auto* left = doc.place(new garc(a, c1, b, garc::BY_CENTRE, 0));
    auto* right = doc.place(new garc(b, c2, a, garc::BY_CENTRE, 0));
    ZRList selection;
    for (gobject* o : {static_cast<gobject*>(left), static_cast<gobject*>(right),
                       static_cast<gobject*>(a), static_cast<gobject*>(b)}) {
        o->flags2 |= GEO_FLAG2_SELECTED;
        selection.append(o);
    }
    gpolygon* lens = geo_polygon_from_sides(selection);
    ASSERT_NE(lens, nullptr);
    EXPECT_EQ(lens->vertices.count(), 2);
    EXPECT_EQ(lens->sides.count(), 2);
    // Two half discs of radius sqrt 2 less the triangle parts: pi - 2.
    EXPECT_TRUE(Near(lens->area(), 3.14159265358979 - 2, 1e-9));
    delete lens;
}

}  // namespace
