// The object base (names, styles, the selection pass, constraint counts, copy passes), the
// factory's class ids, and the basic objects' records, setters, undo and transforms.
#include <gtest/gtest.h>

#include <cstring>

#include "apps/geometry/kernel/geo_xform.h"
#include "apps/geometry/model/arcs.h"
#include "apps/geometry/model/derived.h"
#include "apps/geometry/model/lines.h"
#include "apps/geometry/model/object_factory.h"
#include "apps/geometry/model/points_circles.h"
#include "apps/geometry/model/relations.h"
#include "apps/geometry/model/tests/model_test_support.h"

using namespace modeltest;

namespace {

TEST(ObjectBase, NamesAreCutWholeAndPrimed) {
    gpoint p;
    p.set_name("ABCDEFGHIJKLMNOPQRST");
    EXPECT_STREQ(p.name, "ABCDEFGHIJKLMN");
    p.set_name("ABCDE");
    EXPECT_STREQ(p.name, "ABCDE");
    const char ab[] = {'A', 'B', 0, 'C', 0};
    p.set_name(ab);
    EXPECT_STREQ(p.name, "AB");

    gpoint source;
    gpoint image;
    image.set_name("keep");
    image.set_prime_name(&source);  // an unnamed source leaves the name
    EXPECT_STREQ(image.name, "keep");
    source.set_name("A");
    image.set_prime_name(&source);
    EXPECT_STREQ(image.name, "A'");
    source.set_name("ABCDEFGHIJKLMN");
    image.set_prime_name(&source);
    EXPECT_STREQ(image.name, "ABCDEFGHIJKLMN");
}

TEST(ObjectBase, StylesCopyOnlyTheLookOfAnObject) {
    gpoint from;
    from.flags2 = static_cast<uint16_t>(GEO_FLAG2_NAME_SHOWN | 0x3000 | GEO_FLAG2_SELECTED);
    from.style = 0xFFFF;
    gpoint to;
    to.flags2 = 0;
    to.style = 0;
    to.copy_style(&from);
    EXPECT_EQ(to.flags2, GEO_FLAG2_NAME_SHOWN | 0x3000);  // not the selection
    EXPECT_EQ(to.style, 0x7FF8);                          // not fixed, anchored, movable, bit 15
}

TEST(ObjectBase, SelectionPassOfHiddenAndUndefinedObjects) {
    GeoPlane plane{};
    geo_plane_for_content(plane, GeoBox{N(-10), N(10), N(5), N(-5), 1});
    gpoint p(P(0, 0));
    p.flags2 &= static_cast<uint16_t>(~GEO_FLAG2_SHOWN);
    EXPECT_EQ(p.draw_selection(plane), 0x8000);
    p.clear_computed_defined();
    EXPECT_EQ(p.draw_selection(plane), 0);
}

TEST(ObjectBase, ConstraintsCountRelationsAndPins) {
    TestModel doc;
    auto* p = doc.add(new TestPoint(1, 1));
    auto* l = doc.add(new TestLine(1, 0, 0));
    doc.add(new gincidence(p, l));
    p->style = static_cast<uint16_t>((p->style & ~GEO_STYLE_ANCHORED) | GEO_STYLE_FIXED);
    p->count_constraints();
    EXPECT_EQ(p->constraints, 3);
    gpoint q;
    EXPECT_TRUE(q.same_kind(p));
    q.style |= GEO_STYLE_FIXED;
    EXPECT_FALSE(q.same_kind(p));
}

TEST(ObjectFactory, ClassIdsAsTheFormatFixesThem) {
    gobject_factory factory;
    struct Case {
        int32_t id;
        bool made;
    };
    // The plain ellipse (2) and the tangency of a line and a conic (63) are written as image and
    // relation: they are made too, so that they read back.
    const Case cases[] = {{1, true},   {2, true},   {3, true},   {4, true},    {16, false},
                          {58, true},  {59, false}, {63, true},  {206, false}, {0, false},
                          {60, false}, {61, false}, {62, false}, {64, false}};
    for (const Case& c : cases) {
        ZRSequenceableObject* o = factory.create(c.id);
        EXPECT_EQ(o != nullptr, c.made) << c.id;
        if (o != nullptr) {
            EXPECT_EQ(static_cast<gobject*>(o)->class_id(), c.id);
        }
        delete o;
    }
    CompoundObjectFactory chain;
    auto* first = new gobject_factory;
    chain.add_factory(first);
    chain.add_factory(new gobject_factory);  // the same id: destroyed, the first kept
    EXPECT_TRUE(chain.handles(GEO_OBJECT_FACTORY_ID));
}

// A copy pass: a figure is copied over the copies of its parents, each object once, the
// parents first and in their order, every copy with its original's flags; a figure with a
// missing parent has no copy and copies nothing.
TEST(CopyPass, FiguresComeOverTheCopiesOfTheirParents) {
    gpoint a(P(0, 0));
    gpoint b(P(4, 0));
    gpoint m(P(2, 0));
    a.set_name("A");
    a.flags2 |= GEO_FLAG2_NAME_SHOWN;
    b.style |= GEO_STYLE_FIXED;
    gsegment ab(&a, &b);
    gcircle around(&b, &a);
    gmidpoint middle(&a, &b, &m);
    ZRList copies;
    gobject* segment = ab.copy_into(copies);
    ASSERT_NE(segment, nullptr);
    EXPECT_EQ(ab.copy_into(copies), segment);
    std::vector<gobject*> made;
    for (ZRList::Cell* c = copies.first_cell(); c != nullptr; c = copies.next_cell(c)) {
        made.push_back(static_cast<gobject*>(c->data));
    }
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[0], a.copy);
    EXPECT_EQ(made[1], b.copy);
    EXPECT_EQ(made[2], segment);
    EXPECT_STREQ(a.copy->name, "A");
    EXPECT_EQ(a.copy->flags2, a.flags2);
    EXPECT_EQ(b.copy->style, b.style);
    EXPECT_TRUE(At(b.copy, 4, 0));
    gobject* first = nullptr;
    gobject* second = nullptr;
    ASSERT_TRUE(segment->segment_ends(first, second));
    EXPECT_EQ(first, a.copy);
    EXPECT_EQ(second, b.copy);
    // The circle over the same points takes their copies made before.
    auto* circle = static_cast<gcircle*>(around.copy_into(copies));
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->centre, b.copy);
    EXPECT_EQ(circle->point_, a.copy);
    auto* copied_middle = static_cast<gmidpoint*>(middle.copy_into(copies));
    ASSERT_NE(copied_middle, nullptr);
    EXPECT_EQ(copied_middle->objects[0], a.copy);
    EXPECT_EQ(copied_middle->objects[2], m.copy);
    EXPECT_EQ(copies.count(), 6);

    // A missing parent: no copy, and none of the other parents copied.
    gpoint c(P(1, 1));
    gpoint d(P(2, 2));
    gmidpoint open(&c, &d, nullptr);
    gsegment half(&c, &d);
    half.end2 = nullptr;
    EXPECT_EQ(open.copy_into(copies), nullptr);
    EXPECT_EQ(half.copy_into(copies), nullptr);
    EXPECT_EQ(c.copy, nullptr);
    EXPECT_EQ(d.copy, nullptr);
    EXPECT_EQ(copies.count(), 6);
    for (ZRList::Cell* cell = copies.first_cell(); cell != nullptr; cell = copies.next_cell(cell)) {
        delete static_cast<gobject*>(cell->data);
    }
}

TEST(BasicObjects, CircleSettersAndTheDefinedMark) {
    gbasic_circle c;
    EXPECT_FALSE(geo_obj_set_circle(C(0, 0, -1), &c));
    EXPECT_FALSE(c.is_defined());
    EXPECT_FALSE(c.computed());
    geo_obj_set_radius(N(2), &c);
    EXPECT_FALSE(c.is_defined());  // a radius of zero or more leaves the marks
    EXPECT_TRUE(geo_obj_set_circle(C(0, 0, 0), &c));
    EXPECT_TRUE(c.is_defined() && c.computed());
}

TEST(BasicObjects, UndoSwapsTwiceToTheSameState) {
    gpoint p(P(1, 2));
    p.set_name("P");
    p.save_state();
    p.translate(P(3, 3));
    p.style |= GEO_STYLE_FILLED;
    p.set_name("Q");
    EXPECT_EQ(p.swap_state(), 0);
    EXPECT_TRUE(At(&p, 1, 2));
    EXPECT_STREQ(p.name, "P");
    (void)p.swap_state();
    EXPECT_TRUE(At(&p, 4, 5));
    EXPECT_STREQ(p.name, "Q");
    EXPECT_NE(p.style & GEO_STYLE_FILLED, 0);
}

TEST(BasicObjects, TransformsKeepThePreviousRecordAndMoveTargets) {
    gpoint p(P(1, 1));
    p.apply_transform(geo_xform_translation(P(2, 0)));
    EXPECT_TRUE(At(&p, 3, 1));
    EXPECT_TRUE(NearPoint(geo_record_point(p.previous), 1, 1));
    gpoint target;
    p.move_by(&target, geo_xform_translation(P(1, 2)), 1, 1);
    EXPECT_TRUE(At(&target, 2, -1));  // inverted: one left and two down
    gpoint near(P(3 + 5e-11, 1));
    EXPECT_TRUE(p.same_geometry(&near));
    gbasic_circle circle(C(3, 1, 0));
    EXPECT_FALSE(p.same_geometry(&circle));
}

}  // namespace
