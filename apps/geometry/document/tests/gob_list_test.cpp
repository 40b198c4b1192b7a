// Object lists: iteration that hides removed objects, the one cursor, insertion orders, undo
// swaps, purging, the whole-list marks and the list's form in an item.
#include <gtest/gtest.h>

#include <vector>

#include "apps/geometry/document/geo_document.h"
#include "apps/geometry/document/gob_list.h"
#include "apps/geometry/document/name_generators.h"
#include "apps/geometry/kernel/geo_box.h"
#include "apps/geometry/kernel/tests/geo_test_support.h"
#include "apps/geometry/model/points_circles.h"
#include "apps/geometry/model/polygon.h"
#include "storage/app_folders.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"

using namespace geotest;

namespace {

// These cases check gob_list and the geo_list functions on points that the fixture owns; the lists
// hold only pointers to them. A list has one cursor, which first and next move, so walking it with
// the helpers here loses any position held before, and a case that depends on the cursor has to
// place it anew. Removed objects stay in the list with their undo state until they are purged,
// which is why one helper walks the visible objects and the other walks them all. The last case
// writes an empty list to a main-memory item and reads it back.
std::vector<gobject*> Visit(gob_list& list) {
    std::vector<gobject*> out;
    for (gobject* o = list.first(); o != nullptr; o = list.next()) out.push_back(o);
    return out;
}

// Walks with first_any and next_any, so the order of the cells can be checked even where objects
// are in the removed state.
std::vector<gobject*> VisitAll(gob_list& list) {
    std::vector<gobject*> out;
    for (gobject* o = list.first_any(); o != nullptr; o = list.next_any()) out.push_back(o);
    return out;
}

// The points are declared before the list, so the list is destroyed first and doesn't outlive
// them. Fill leaves x out, which keeps it free as the newcomer for insertions or as foreign
// content. The x coordinates 1, 2 and 3 follow the list order.
class Points : public ::testing::Test {
  protected:
    gpoint a{P(1, 0)};
    gpoint b{P(2, 0)};
    gpoint c{P(3, 0)};
    gpoint x{P(9, 9)};
    gob_list list;
    void Fill() {
        list.append(&a);
        list.append(&b);
        list.append(&c);
    }
};

TEST_F(Points, RemovedObjectsAreHiddenFromTheIteration) {
    Fill();
    // The removed object is the head, so first itself has to skip ahead, not just next.
    a.set_undo_state(GEO_UNDO_REMOVED);
    EXPECT_EQ(list.first(), &b);
    EXPECT_EQ(list.next(), &c);
    EXPECT_EQ(list.next(), nullptr);
    EXPECT_EQ(Visit(list), (std::vector<gobject*>{&b, &c}));
    EXPECT_EQ(geo_list_count(list), 2);
    EXPECT_EQ(list.first_any(), &a);
    // Placed objects are skipped by next_unmarked only.
    b.flags |= GEO_FLAG_TAKEN;
    EXPECT_EQ(list.first(), &b);
    EXPECT_EQ(list.next_unmarked(), &c);
}

TEST_F(Points, OrdersOfAddingAndInserting) {
    list.append(&a);
    list.append(&b);
    // add puts the object in front of the others, while append puts it behind them.
    list.add(&x);
    EXPECT_EQ(VisitAll(list), (std::vector<gobject*>{&x, &a, &b}));
    // Emptying the list leaves the points themselves alone, so they can be appended again.
    list.remove_all();
    list.append(&a);
    list.append(&b);
    list.append(&x);
    EXPECT_EQ(VisitAll(list), (std::vector<gobject*>{&a, &b, &x}));

    // At the cursor: before the object returned last; at the end once the walk has passed it.
    list.remove_all();
    list.insert_at_cursor(&x);  // no cursor yet: nothing
    EXPECT_TRUE(list.empty());
    Fill();
    // This call places the cursor on the head, so the insertion that follows makes x the new head.
    EXPECT_EQ(list.first(), &a);
    list.insert_at_cursor(&x);
    EXPECT_EQ(VisitAll(list), (std::vector<gobject*>{&x, &a, &b, &c}));
    list.remove(&x);
    (void)list.first();
    (void)list.next();
    EXPECT_EQ(list.next(), &c);
    list.insert_at_cursor(&x);
    EXPECT_EQ(VisitAll(list), (std::vector<gobject*>{&a, &b, &c, &x}));

    // After a cell; the new cell becomes the last after the last one.
    list.remove_all();
    Fill();
    list.insert_after(list.first_cell(), &x);
    EXPECT_EQ(VisitAll(list), (std::vector<gobject*>{&a, &x, &b, &c}));
    list.remove(&x);
    // With x taken out again the tail is c, and inserting behind it must move the tail on to x.
    list.insert_after(list.tail(), &x);
    EXPECT_EQ(VisitAll(list), (std::vector<gobject*>{&a, &b, &c, &x}));
    EXPECT_EQ(list.count(), 4);
}

TEST_F(Points, RemovingTheCursorsObjectKeepsTheWalkGoing) {
    Fill();
    EXPECT_EQ(list.first(), &a);
    EXPECT_EQ(list.next(), &b);
    // The cursor stands on b at this moment. Removing b must not leave it on the cell that is
    // gone: the next step still has to reach c.
    list.remove(&b);
    EXPECT_EQ(list.next(), &c);
    EXPECT_EQ(list.next(), nullptr);
    list.remove(&c);
    EXPECT_EQ(list.first(), &a);
    // This empties the list under its cursor, and next must then report the end.
    list.remove(&a);
    EXPECT_EQ(list.next(), nullptr);
    EXPECT_TRUE(list.empty());
}

TEST_F(Points, AssignCopiesRemovedObjectsToo) {
    Fill();
    b.set_undo_state(GEO_UNDO_REMOVED);
    gob_list other;
    // Starting with x in the target shows that assign replaces the old contents instead of adding
    // to them.
    other.append(&x);
    // Both lists now refer to the same objects, b with its removed state among them.
    other.assign(list);
    EXPECT_EQ(VisitAll(other), (std::vector<gobject*>{&a, &b, &c}));
    EXPECT_TRUE(other.contains(&b));
    EXPECT_FALSE(other.contains(&x));
}

TEST_F(Points, UndoSwapTwiceRestoresStatesAndObjects) {
    Fill();
    // The commit stores the point (3, 0) of c as the state to go back to, so it must come before
    // the change and before the undo states are set.
    geo_list_commit(list);
    geo_obj_set_point(&c, P(5, 5));  // a change of the edit
    a.set_undo_state(GEO_UNDO_ADDED);
    b.set_undo_state(GEO_UNDO_REMOVED);
    // The swap exchanges the current and the stored state, turning added into removed and the
    // reverse. Nothing is lost, so a second swap restores the edit with c at (5, 5).
    EXPECT_TRUE(geo_list_undo_swap(list));
    EXPECT_EQ(a.undo_state(), GEO_UNDO_REMOVED);
    EXPECT_EQ(b.undo_state(), GEO_UNDO_ADDED);
    EXPECT_TRUE(NearPoint(c.point(), 3, 0));
    EXPECT_TRUE(geo_list_undo_swap(list));
    EXPECT_EQ(a.undo_state(), GEO_UNDO_ADDED);
    EXPECT_EQ(b.undo_state(), GEO_UNDO_REMOVED);
    EXPECT_TRUE(NearPoint(c.point(), 5, 5));
    // Without added or removed objects the swap reports none.
    a.set_undo_state(0);
    b.set_undo_state(0);
    EXPECT_FALSE(geo_list_undo_swap(list));
}

TEST_F(Points, PurgingTakesRemovedObjectsOutAndGivesTheirNamesBack) {
    Fill();
    // No object is in the removed state yet, so the purge reports false and leaves all three
    // cells; a null model is accepted for this.
    EXPECT_FALSE(geo_list_purge_removed(nullptr, list));
    EXPECT_EQ(list.count(), 3);
    GeometryDocument document;
    char name[GEO_GENERATED_NAME_SIZE];
    // The names must come from the document's own generator, because that is where the purge gives
    // them back: a takes the first and b the second, B.
    a.set_name(document.names->next_of(GEO_NAMES_POINTS, name));
    b.set_name(document.names->next_of(GEO_NAMES_POINTS, name));
    b.set_undo_state(GEO_UNDO_REMOVED);
    // Passing the model lets the purge free B, which the generator then hands out again as its
    // next name.
    EXPECT_TRUE(geo_list_purge_removed(&document.model, list));
    EXPECT_EQ(VisitAll(list), (std::vector<gobject*>{&a, &c}));
    EXPECT_STREQ(document.names->next_of(GEO_NAMES_POINTS, name), "B");
}

TEST_F(Points, SelectAllLeavesPolygonsAndDeletionMarksBecomeRemovals) {
    gpolygon polygon;
    Fill();
    list.append(&polygon);
    geo_list_select_all(list, true);
    EXPECT_TRUE(a.is_selected() && b.is_selected() && c.is_selected());
    EXPECT_FALSE(polygon.is_selected());
    geo_list_select_all(list, false);
    EXPECT_FALSE(a.is_selected() || b.is_selected() || c.is_selected());

    // Either flag alone is enough for a removal: a carries one, b the other, and c, with neither,
    // stays.
    a.flags |= GEO_FLAG_MARK;
    b.flags |= GEO_FLAG_DEPENDENT;
    geo_list_apply_deletions(list);
    EXPECT_TRUE(a.removed());
    EXPECT_TRUE(b.removed());
    EXPECT_FALSE(c.removed());
}

TEST_F(Points, TheBoxOfTheSelectedObjects) {
    Fill();
    GeoBox box;
    // The starting values lie outside the points, so a box that was merely widened would keep -1
    // as its left side.
    geo_box_init(box, N(-1), N(-1), N(-1), N(-1));
    b.flags2 |= GEO_FLAG2_SELECTED;
    // With true only selected objects count, so the box shrinks to b alone, with 2 on both sides;
    // with false it runs from 1 to 3.
    ASSERT_TRUE(geo_list_bounding_box(list, box, true, nullptr));
    EXPECT_TRUE(Near(box.left, 2) && Near(box.right, 2));
    ASSERT_TRUE(geo_list_bounding_box(list, box, false, nullptr));
    EXPECT_TRUE(Near(box.left, 1) && Near(box.right, 3));
    gob_list none;
    // With nothing to enclose the call returns false, and the left side keeps the 1 of the call
    // before.
    EXPECT_FALSE(geo_list_bounding_box(none, box, false, nullptr));
    EXPECT_TRUE(Near(box.left, 1));  // untouched
}

TEST(GobListItem, AnEmptyListIsItsByteAndANullReference) {
    int index = 0;
    (void)mcs_folder_create(FOLDER_GEOM, &index);
    gob_list empty;
    {
        // The enclosing braces end the writer before the item is looked up and read.
        ZRWriteMCSFile file("LIST");
        // The reader below uses the same setting, as both sides must agree on the layout; without
        // record lengths the item begins directly with the list's format byte.
        file.set_record_lengths(false);
        // The same list is written in both passes, with end_pass called once between them.
        for (int pass = 0; pass < 2; ++pass) {
            geo_list_write(file, empty);
            if (pass == 0) file.end_pass();
        }
        ASSERT_EQ(file.file_system()->error(), 0);
    }
    uint32_t size = 0;
    uint32_t data = 0;
    ASSERT_EQ(mcs_item_find(FOLDER_GEOM, "LIST", &size, nullptr, nullptr, &data), 0);
    EXPECT_EQ(mcs_at(data)[0], GEO_LIST_FORMAT);
    // The null reference takes two zero bytes, directly behind the format byte.
    EXPECT_EQ(mcs_at(data)[1], 0);
    EXPECT_EQ(mcs_at(data)[2], 0);
    ZRReadMCSFile reader("LIST");
    reader.set_record_lengths(false);
    gob_list read;
    geo_list_read(read, reader, true);
    EXPECT_EQ(reader.file_system()->error(), 0);
    EXPECT_TRUE(read.empty());
    EXPECT_EQ(reader.list_version(), 3);
}

}  // namespace
