// Object lists: iteration that hides removed objects, the one cursor, insertion orders, undo
// swaps, purging and the list's form in an item.
#include <gtest/gtest.h>

#include <vector>

#include "apps/geometry/document/gob_list.h"
#include "apps/geometry/kernel/tests/geo_test_support.h"
#include "apps/geometry/model/points_circles.h"

namespace {

std::vector<gobject*> Visit(gob_list& list) {
    std::vector<gobject*> out;
    for (gobject* o = list.first(); o != nullptr; o = list.next()) out.push_back(o);
    return out;
}

TEST(GobList, RemovedObjectsAreHiddenFromTheIteration) {
    gpoint a;
    gpoint b;
    gpoint c;
    gob_list list;
    list.append(&a);
    list.append(&b);
    list.append(&c);
    a.set_undo_state(GEO_UNDO_REMOVED);
    EXPECT_EQ(Visit(list), (std::vector<gobject*>{&b, &c}));
    EXPECT_EQ(geo_list_count(list), 2);
    EXPECT_EQ(list.first_any(), &a);
}

}  // namespace
