// The lists of the measurement box: the choices of each category and the action field's items.
#include <gtest/gtest.h>

#include <vector>

#include "apps/geometry/document/geo_doc_anim.h"
#include "apps/geometry/model/polygon.h"
#include "apps/geometry/select/geo_measure_lists.h"
#include "apps/geometry/select/tests/select_test_support.h"

using namespace seltest;

namespace {

class BoxLists : public SelectionTest {
  protected:
    std::vector<int32_t> Actions(uint16_t code) {
        int32_t items[GEO_ACTIONS_MAX];
        const int32_t n = geo_measure_actions(items, code, category, doc->selection, *doc);
        return std::vector<int32_t>(items, items + n);
    }
};

TEST_F(BoxLists, ChoicesInTheBoxesOrder) {
    const uint16_t* codes = nullptr;
    ASSERT_EQ(geo_measure_choices(GEO_CATEGORY_CIRCLE, &codes), 5);
    EXPECT_EQ(codes[0], GEO_TYPE_RADIUS);
    EXPECT_EQ(codes[3], GEO_TYPE_EQUATION);  // the fourth choice of a circle
    EXPECT_EQ(geo_measure_choice_index(GEO_CATEGORY_TWO_LINES, GEO_TYPE_SUPPLEMENT), 1);
    EXPECT_EQ(geo_measure_choice_index(GEO_CATEGORY_LINE, GEO_TYPE_LENGTH), -1);
    EXPECT_EQ(geo_measure_choices(GEO_CATEGORY_NONE, &codes), 0);
    EXPECT_EQ(geo_measure_choices(GEO_CATEGORY_POLYGON, &codes), 2);
    EXPECT_EQ(codes[0], GEO_TYPE_PERIMETER);
}

TEST_F(BoxLists, ActionsByMeasurement) {
    using V = std::vector<int32_t>;
    gobject* a = Point(0, 0);
    gobject* b = Point(3, 4);
    Select({Segment(a, b)});
    EXPECT_EQ(Actions(GEO_TYPE_LENGTH), (V{GEO_ACTION_LOCK, GEO_ACTION_UNLOCK, GEO_ACTION_PASTE}));
    // A line's equation is only pasted; a vector's components are locked too.
    EXPECT_EQ(Actions(GEO_TYPE_EQUATION), (V{GEO_ACTION_PASTE}));
    Select({Vector(b, Point(5, 5))});
    EXPECT_EQ(Actions(GEO_TYPE_EQUATION),
              (V{GEO_ACTION_LOCK, GEO_ACTION_UNLOCK, GEO_ACTION_PASTE}));
    EXPECT_EQ(Actions(GEO_TYPE_NAME), V{});
    // A polygon offers no lock.
    auto* polygon = gpolygon_create_empty(*doc);
    for (gobject* v : {a, b, Point(0, 4)}) polygon->vertices.append(v);
    polygon->flags2 |= GEO_FLAG2_SHOWN | GEO_FLAG2_DEFINED;
    (void)geo_doc_add_unless_equal(polygon, *doc);
    Select({polygon});
    EXPECT_EQ(Actions(GEO_TYPE_AREA), (V{GEO_ACTION_PASTE}));
    // With an animation in the document the values can be tabled.
    gobject* s = Segment(Point(10, 0), Point(11, 0));
    gobject* p = Point(10.5, 0);
    ASSERT_EQ(geo_doc_anim_add(*doc, geo_doc_new_animation(p, s)), 1);
    EXPECT_EQ(Actions(GEO_TYPE_AREA), (V{GEO_ACTION_PASTE, GEO_ACTION_ADD_TABLE}));
    // A failing test offers "YES" alone, a passing one the lock.
    gobject* o = Point(20, 0);
    gobject* c = Circle(o, Point(22, 0));
    Select({c, Line(17, 3, 23, 3)});
    EXPECT_EQ(Actions(GEO_TYPE_TANGENCY), V{GEO_ACTION_YES});
    Select({c, Line(17, 2, 23, 2)});
    EXPECT_EQ(Actions(GEO_TYPE_TANGENCY), (V{GEO_ACTION_LOCK, GEO_ACTION_UNLOCK}));
}

}  // namespace
