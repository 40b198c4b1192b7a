// Figures of several classes together: a drawn ellipse dragged by its points through planning
// (the ellipse follows its three points and its axes stay perpendicular), and a document of
// every figure class written, read back and written again byte for byte.
#include <gtest/gtest.h>

#include <vector>

#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/model/arcs.h"
#include "apps/geometry/model/conics.h"
#include "apps/geometry/model/derived.h"
#include "apps/geometry/model/geo_plan.h"
#include "apps/geometry/model/lines.h"
#include "apps/geometry/model/persist/zr_stream.h"
#include "apps/geometry/model/points_circles.h"
#include "apps/geometry/model/polygon.h"
#include "apps/geometry/model/tests/model_test_support.h"
#include "apps/geometry/model/transforms.h"
#include "storage/app_folders.h"
#include "storage/geometry/geom_stream_format.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"

using namespace modeltest;

namespace {

using Bytes = std::vector<uint8_t>;

gpoint* Movable(TestModel& doc, double x, double y) {
    auto* p = doc.place(new gpoint(P(x, y)));
    p->style |= GEO_STYLE_MOVABLE;
    return p;
}

int Drag(TestModel& doc, gpoint* p, double dx, double dy) {
    geo_plan_anchor_moved(doc, p);
    p->translate(P(dx, dy));
    return geo_doc_recompute(doc);
}

// The ellipse's record is its three points, and its two axes are perpendicular. Which axis
// point ends the record's first semi-axis follows the order of the ellipse's relations (the
// newest axis relation first), so either is accepted; the curve is the same.
::testing::AssertionResult OnItsPoints(const gellipse3points& e) {
    const GeoPoint c = e.centre->point();
    const GeoPoint a1 = e.axis1->point();
    const GeoPoint a2 = e.axis2->point();
    const bool ends = (geo_vec_equal(e.current.p2, a1) && geo_vec_equal(e.current.p3, a2)) ||
                      (geo_vec_equal(e.current.p2, a2) && geo_vec_equal(e.current.p3, a1));
    if (!geo_vec_equal(e.current.p1, c) || !ends) {
        return ::testing::AssertionFailure() << "the record is not on the points";
    }
    const GeoNum dot = geo_vec_dot(geo_vec_sub(a1, c), geo_vec_sub(a2, c));
    if (!Near(dot, 0, 1e-9)) {
        return ::testing::AssertionFailure()
               << "axes not perpendicular: C " << geo_num_to_double(c.x) << ","
               << geo_num_to_double(c.y) << " A1 " << geo_num_to_double(a1.x) << ","
               << geo_num_to_double(a1.y) << " A2 " << geo_num_to_double(a2.x) << ","
               << geo_num_to_double(a2.y);
    }
    return ::testing::AssertionSuccess();
}

// A drawn ellipse centred at the origin with its axis points at (a, 0) and (0, b), added as the
// document adds objects: each makes its relations (the ellipse its axis segments, which make
// their incidences), then the figure is planned.
struct DrawnEllipseFigure {
    DrawnEllipseFigure(double a, double b) {
        doc.relations_on_add = true;
        centre = Movable(doc, 0, 0);
        a1 = Movable(doc, a, 0);
        a2 = Movable(doc, 0, b);
        e = doc.place(new gellipse3points(a1, centre, a2));
        planned = geo_doc_recompute(doc);
    }
    TestModel doc;
    gpoint* centre;
    gpoint* a1;
    gpoint* a2;
    gellipse3points* e;
    int planned;
};

TEST(DrawnEllipse, FollowsItsPointsWhenTheyAreDragged) {
    DrawnEllipseFigure f(3, 2);
    TestModel& doc = f.doc;
    gpoint* centre = f.centre;
    gpoint* a1 = f.a1;
    gpoint* a2 = f.a2;
    gellipse3points* e = f.e;
    ASSERT_EQ(f.planned, 0);
    ASSERT_TRUE(OnItsPoints(*e));

    // The centre takes the ellipse along; the axes stay perpendicular.
    ASSERT_EQ(Drag(doc, centre, 1, 1), 0);
    EXPECT_TRUE(At(centre, 1, 1));
    EXPECT_TRUE(OnItsPoints(*e));

    // An axis point goes where it is dragged and turns the first axis; the second axis point
    // follows so that the axes stay perpendicular.
    const GeoPoint first = a1->point();
    ASSERT_EQ(Drag(doc, a1, 0, 3), 0);
    EXPECT_TRUE(NearPoint(a1->point(), geo_num_to_double(first.x), geo_num_to_double(first.y) + 3));
    EXPECT_TRUE(At(centre, 1, 1));
    EXPECT_TRUE(OnItsPoints(*e));
    const GeoNum r1 = geo_vec_length(geo_vec_sub(a1->point(), centre->point()));
    const GeoNum r2 = geo_vec_length(geo_vec_sub(a2->point(), centre->point()));
    EXPECT_TRUE(
        Near(e->area(), 3.14159265358979 * geo_num_to_double(r1) * geo_num_to_double(r2), 1e-9));

    // The second axis point changes only the second semi-axis.
    const GeoPoint first_after = a1->point();
    ASSERT_EQ(Drag(doc, a2, -1, 1), 0);
    EXPECT_TRUE(geo_vec_equal(a1->point(), first_after));
    EXPECT_TRUE(OnItsPoints(*e));
}

// A drawn ellipse that takes over a turned geometry moves each axis point onto its own end of
// the new record: the first axis point onto the end of the first semi-axis, the second onto the
// second, also when the record is turned by 45 degrees and each point is as near to one axis
// as to the other.
TEST(DrawnEllipse, TakesOverATurnedGeometryWithEachAxisPointOnItsOwnEnd) {
    DrawnEllipseFigure f(1, 1);
    ASSERT_EQ(f.planned, 0);
    const GeoNum s = geo_num_sqrt(GEO_HALF);
    const GeoNum minus_s = geo_num_negate(s);
    gellipse turned(GeoConic{P(0, 0), GeoPoint{s, s}, GeoPoint{minus_s, s}, GEO_CONIC_ELLIPSE});
    f.e->copy_geometry(&turned);
    EXPECT_TRUE(geo_vec_equal(f.a1->point(), GeoPoint{s, s}));
    EXPECT_TRUE(geo_vec_equal(f.a2->point(), GeoPoint{minus_s, s}));
    EXPECT_TRUE(OnItsPoints(*f.e));
}

// The item's bytes.
Bytes Item(const char* name) {
    uint32_t size = 0;
    uint32_t data = 0;
    if (mcs_item_find(FOLDER_GEOM, name, &size, nullptr, nullptr, &data) != 0) return {};
    return Bytes(mcs_at(data), mcs_at(data) + size);
}

Bytes Save(const char* name, const std::vector<gobject*>& objects) {
    int index = 0;
    (void)mcs_folder_create(FOLDER_GEOM, &index);
    ZRWriteMCSFile file(name);
    for (int pass = 0; pass < 2; ++pass) {
        for (gobject* o : objects) file.write_object(o);
        file.write_object(nullptr);
        if (pass == 0) file.end_pass();
    }
    EXPECT_EQ(file.file_system()->error(), 0);
    return Item(name);
}

TEST(FigureStreams, EveryFigureClassReadsWhatItWrote) {
    TestModel doc;
    auto* a = doc.place(new gpoint(P(0, 1)));
    auto* b = doc.place(new gpoint(P(0, -1)));
    auto* c1 = doc.place(new gpoint(P(1, 0)));
    auto* c2 = doc.place(new gpoint(P(-1, 0)));
    a->set_name("A");
    doc.place(new gsegment(a, c1));
    doc.place(new gvector(c1, b));
    doc.place(new gsemi_infinite_line(b, c2));
    doc.place(new gcircle(c1, a));
    auto* left = doc.place(new garc(a, c1, b, garc::BY_CENTRE, 0));
    auto* right = doc.place(new garc(b, c2, a, garc::BY_CENTRE, 0));
    auto* triangle = doc.add(new gpolygon);
    for (gobject* v :
         {static_cast<gobject*>(a), static_cast<gobject*>(c1), static_cast<gobject*>(b)}) {
        triangle->vertices.append(v);
    }
    auto* lens = doc.add(new gpolygon);
    lens->vertices.append(a);
    lens->vertices.append(b);
    lens->sides.append(left);
    lens->sides.append(right);
    lens->update_arc_polygon();
    doc.place(new gellipse3points(c1, a, b));
    doc.add(new gellipse(GeoConic{P(0, 0), P(1, 0), P(0, 2), GEO_CONIC_HYPERBOLA}));
    doc.add(new grotation(GEO_HALF_PI, P(1, 1)));
    doc.add(new gdilatation(N(-1), P(0, 1)));
    doc.add(new greflection(L(0, 1, 0)));
    doc.add(new gtranslation(P(3, 4)));
    doc.place(new gngon(c2, a, 5));
    auto* m = doc.add(Measuring(2.5));
    m->set_name("1");
    ASSERT_EQ(geo_doc_recompute(doc), 0);

    const Bytes written = Save("FIGS", doc.objects);
    ASSERT_FALSE(written.empty());
    ZRReadMCSFile reader("FIGS");
    reader.add_factory(test_factory());
    std::vector<gobject*> read;
    while (ZRSequenceableObject* o = reader.read_object()) read.push_back(static_cast<gobject*>(o));
    ASSERT_EQ(reader.file_system()->error(), 0);
    ASSERT_EQ(read.size(), doc.objects.size());
    EXPECT_EQ(Save("AGAIN", read), written);

    for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i]->class_id(), doc.objects[i]->class_id()) << i;
    }
    // The polygons refer to the points read; the lens has its arc-polygon flag back (not stored:
    // the arc from the second vertex to the first makes it a polygon of sides).
    size_t at = 0;
    while (doc.objects[at] != lens) ++at;
    auto* lens_read = dynamic_cast<gpolygon*>(read[at]);
    ASSERT_NE(lens_read, nullptr);
    EXPECT_EQ(lens_read->arc_polygon, lens->arc_polygon);
    EXPECT_EQ(lens_read->vertices.at(0), read[0]);
    EXPECT_TRUE(Near(lens_read->area(), 3.14159265358979 - 2, 1e-9));
    auto* triangle_read = dynamic_cast<gpolygon*>(read[at - 1]);
    ASSERT_NE(triangle_read, nullptr);
    EXPECT_EQ(triangle_read->arc_polygon, 0);
    EXPECT_TRUE(Near(triangle_read->area(), 1));
    for (gobject* o : read) {
        if (auto* e = dynamic_cast<gellipse*>(o); e != nullptr && o->class_id() == 2) {
            EXPECT_EQ(e->current.kind, GEO_CONIC_HYPERBOLA);
        }
    }
    reader.destroy_objects();
}

}  // namespace
