// The object base (names, styles, the selection pass, constraint counts), the factory's class
// ids, and the basic objects' records, setters, undo and transforms.
#include <gtest/gtest.h>

#include <cstring>

#include "apps/geometry/kernel/geo_xform.h"
#include "apps/geometry/model/derived.h"
#include "apps/geometry/model/object_factory.h"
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
