// The circular list and the construction list.
#include <gtest/gtest.h>

#include <vector>

#include "base/heap.h"

#include "apps/geometry/model/constructions.h"
#include "apps/geometry/model/persist/zr_stream.h"
#include "apps/geometry/model/tests/model_test_support.h"
#include "apps/geometry/model/zr_list.h"

using namespace modeltest;

namespace {

std::vector<int> Order(const ZRList& list) {
    std::vector<int> out;
    for (ZRList::Cell* c = list.first_cell(); c != nullptr; c = list.next_cell(c)) {
        out.push_back(*static_cast<int*>(c->data));
    }
    return out;
}

TEST(ZRList, FrontAndBack) {
    int a = 1, b = 2, c = 3, x = 9;
    ZRList front;
    for (int* p : {&a, &b, &c}) front.add_front(p);
    EXPECT_EQ(Order(front), (std::vector<int>{3, 2, 1}));
    ZRList back;
    for (int* p : {&a, &b, &c}) back.append(p);
    EXPECT_EQ(Order(back), (std::vector<int>{1, 2, 3}));
    back.insert_before(&b, &x);
    EXPECT_EQ(Order(back), (std::vector<int>{1, 9, 2, 3}));
    ZRList again;
    for (int* p : {&a, &b, &c}) again.append(p);
    again.insert_before(&a, &x);
    EXPECT_EQ(Order(again), (std::vector<int>{9, 1, 2, 3}));
    EXPECT_EQ(again.tail()->data, &c);
    again.insert_before(nullptr, &x);
    EXPECT_EQ(again.tail()->data, &x);
}

TEST(ZRList, RemovingCellsAndNullData) {
    int a = 1, b = 2, c = 3;
    ZRList list;
    for (int* p : {&a, &b, &c}) list.append(p);
    list.remove_cell(&c);
    EXPECT_EQ(list.tail()->data, &b);
    EXPECT_EQ(list.count(), 2);
    list.remove_cell(&c);
    EXPECT_EQ(list.count(), 2);
    ZRList single;
    single.append(&a);
    single.remove_cell(&a);
    EXPECT_TRUE(single.empty());
    EXPECT_EQ(single.count(), 0);
    single.add_front(nullptr);
    single.append(nullptr);
    single.insert_before(&a, nullptr);
    EXPECT_TRUE(single.empty());
    int k = 5;
    single.insert_before(&b, &k);  // a key not in the list: at the front
    EXPECT_EQ(Order(single), (std::vector<int>{5}));
}

// A list that outlives its heap (its frame unwound after an application start emptied the heap)
// leaves the cells alone: the sanitizer build sees any read of them. Emptied, it takes cells
// of the new heap and gives those back.
TEST(ZRList, AListOutlivingItsHeapForgetsItsCells) {
    int a = 1, b = 2;
    const uint64_t strays = heap_stray_free_count();
    {
        ZRList list;
        list.append(&a);
        list.append(&b);
        heap_free_all();
        list.destruct();
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(list.count(), 0);
        const size_t blocks = heap_block_count();
        list.append(&b);
        EXPECT_EQ(Order(list), (std::vector<int>{2}));
        EXPECT_EQ(heap_block_count(), blocks + 1);
        list.destruct();
        EXPECT_EQ(heap_block_count(), blocks);
        list.append(&a);
        heap_free_all();
    }
    EXPECT_EQ(heap_stray_free_count(), strays);
}

// A construction that records the order in which the passes reach it.
class Probe : public construction {
  public:
    Probe(int id, std::vector<int>& log, bool valid = true) : id_(id), log_(log), valid_(valid) {}
    bool inputs_valid() override { return valid_; }
    void compute() override { log_.push_back(id_); }
    void invalidate() override { log_.push_back(-id_); }
    void attach() override { log_.push_back(100 + id_); }
    void set_freedom() override { log_.push_back(200 + id_); }

  private:
    int id_;
    std::vector<int>& log_;
    bool valid_;
};

TEST(ConstructionList, InsertedFirstRunsFirst) {
    std::vector<int> log;
    construction_list list;
    list.recompute();
    list.attach_all();
    list.set_freedom_all();
    EXPECT_TRUE(log.empty());
    list.add_front(new Probe(1, log));
    list.add_front(new Probe(2, log, false));
    list.add_front(new Probe(3, log));
    list.recompute();
    EXPECT_EQ(log, (std::vector<int>{3, -2, 1}));
    log.clear();
    list.set_freedom_all();
    list.attach_all();
    EXPECT_EQ(log, (std::vector<int>{203, 202, 201, 103, 102, 101}));
    list.clear();
    EXPECT_TRUE(list.empty());
}

TEST(ConstructionList, InvalidInputsSpreadInOnePass) {
    TestModel doc;
    auto* a = doc.add(new TestPoint(0, 0));
    auto* c = doc.add(new TestCircle(5, 0, 2));
    auto* p = doc.add(new TestPoint(9, 9));
    auto* on = doc.add(new gincidence(p, c));
    construction_list list;
    list.add_front(new construct_c_d(on, p));
    list.add_front(new construct_c_concentric(doc.add(new gconcentric(c, a)), c));
    list.add_front(new null_construction(a));
    list.set_freedom_all();
    list.attach_all();
    list.recompute();
    EXPECT_TRUE(p->computed());
    EXPECT_TRUE(At(c, 0, 0));
    a->clear_computed_defined();
    list.recompute();
    // The null construction computes nothing, so the free point stays invalid here, and with it
    // the circle and the point on it.
    EXPECT_FALSE(c->computed());
    EXPECT_FALSE(p->computed());
}

TEST(ConstructionList, AFreeObjectKeepsItsGeometry) {
    TestModel doc;
    auto* a = doc.add(new TestPoint(2, 3));
    construction_list list;
    list.add_front(new null_construction(a));
    list.set_freedom_all();
    list.attach_all();
    for (int i = 0; i < 5; ++i) list.recompute();
    EXPECT_TRUE(At(a, 2, 3));
    EXPECT_TRUE(a->computed());
    EXPECT_TRUE(a->is_defined());
    EXPECT_EQ(a->freedom(), 2);
}

// A relation list hides removed objects: of A (removed), B and C it answers B, then C, then
// nothing.
TEST(RelationList, RemovedObjectsAreSkipped) {
    TestPoint a(0, 0);
    TestPoint b(1, 0);
    TestPoint c(2, 0);
    a.set_undo_state(GEO_UNDO_REMOVED);
    sorted_by_ce_type_gob_list list;
    for (gobject* o :
         {static_cast<gobject*>(&a), static_cast<gobject*>(&b), static_cast<gobject*>(&c)}) {
        list.append(o);
    }
    EXPECT_EQ(list.first(), &b);
    EXPECT_EQ(list.next(&b), &c);
    EXPECT_EQ(list.next(&c), nullptr);
}

// A relation list keeps its objects in ascending construction-element kind, and a new object
// goes before the first one of its own kind or a greater one: a circle (10) put into lines,
// circles and points (9, 10, 12) lands between the line and the first circle, and a second point
// goes before the first.
TEST(RelationList, ANewObjectGoesBeforeTheFirstOfItsKindOrAGreaterOne) {
    TestLine line(1, 0, 0);
    TestCircle older_circle(0, 0, 1);
    TestPoint older_point(1, 0);
    TestCircle circle(0, 0, 2);
    TestPoint point(2, 0);
    sorted_by_ce_type_gob_list list;
    list.insert_sorted(&older_point);
    list.insert_sorted(&line);
    list.insert_sorted(&older_circle);
    list.insert_sorted(nullptr);
    list.insert_sorted(&circle);
    list.insert_sorted(&point);
    const gobject* expected[] = {&line, &circle, &older_circle, &point, &older_point};
    ASSERT_EQ(list.count(), 5);
    const gobject* o = list.first();
    for (const gobject* e : expected) {
        EXPECT_EQ(o, e);
        o = list.next(o);
    }
    EXPECT_EQ(o, nullptr);
}

// An index table that cannot grow stays as it was: its size and its slots, and nothing is
// stored beyond them.
TEST(ZRArray, AFailedGrowLeavesTheArrayAsItWas) {
    ZRArray array;
    ASSERT_TRUE(array.set_size(3));
    int a = 1;
    array.set(2, &a);
    // The calculator heap taken up to its last byte.
    std::vector<void*> taken;
    for (size_t size = HEAP_LIMIT / 2; size > 0;) {
        void* block = heap_alloc(size);
        if (block != nullptr) {
            taken.push_back(block);
        } else {
            size /= 2;
        }
    }
    EXPECT_FALSE(array.set_size(1000));
    EXPECT_EQ(array.size(), 3);
    EXPECT_EQ(array.get(2), &a);
    array.set(500, &a);
    EXPECT_EQ(array.get(500), nullptr);
    for (void* block : taken) heap_free(block);
    ASSERT_TRUE(array.set_size(1000));
    EXPECT_EQ(array.get(2), &a);
    EXPECT_EQ(array.get(999), nullptr);
}

}  // namespace
