// Sorting stored lists: the key's order carried to the other lists and to every companion, the
// companion's flag byte kept, and the refusals that leave the lists as they were.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "number/number_dispatch.h"
#include "statlib/stored_list_sort.h"
#include "storage/list_attrs.h"
#include "storage/list_items.h"
#include "storage/tests/item_test_support.h"

using namespace item_test;

namespace {

// A real list value of the numbers, its elements in a block of their own.
CalcValue list_value(const std::vector<uint16_t>& numbers) {
    const auto count = static_cast<uint16_t>(numbers.size());
    const McsHandle block = mcs_block_alloc(12 * count);
    for (uint16_t i = 0; i < count; ++i) {
        std::memcpy(mcs_handle_data(block) + 12 * i, number(numbers[i]).bytes, 12);
    }
    CalcValue v{};
    v.bytes[0] = 0x20;
    std::memcpy(v.bytes + 2, &count, sizeof count);
    std::memcpy(v.bytes + 8, &block, sizeof block);
    return v;
}

// Stores the numbers as list number of file 1 with a companion holding the attributes.
void stored_list(int number, const std::vector<uint16_t>& numbers,
                 const std::vector<uint8_t>& attributes, uint8_t flag) {
    ASSERT_EQ(item_list_from_block(list_value(numbers), 1, number), ITEM_LIST_OK);
    char name[ITEM_NAME_ROOM];
    item_list_name(1, number, name);
    ASSERT_EQ(item_list_attr_create(name, static_cast<uint32_t>(attributes.size())), ITEM_LIST_OK);
    for (size_t k = 0; k < attributes.size(); ++k) {
        ASSERT_EQ(item_list_attr_set(name, static_cast<uint32_t>(k + 1), attributes[k]), 0);
    }
    ASSERT_EQ(item_list_attr_reset(number, flag), 0);
}

std::vector<Bytes> elements_of(const char* name) {
    const Bytes b = item_bytes(name);
    std::vector<Bytes> out;
    for (size_t at = 16; at + 12 <= b.size(); at += 12) out.push_back(slice_of(b, at, 12));
    return out;
}

std::vector<Bytes> numbers_of(const std::vector<uint16_t>& numbers) {
    std::vector<Bytes> out;
    for (const uint16_t n : numbers) out.push_back(bytes_of(number(n)));
    return out;
}

class ListSortTest : public ItemFixture {
  protected:
    void SetUp() override {
        ItemFixture::SetUp();
        system_state.list_file = 1;
    }
    void TearDown() override {
        EXPECT_EQ(mcs_block_count(), 0);  // every list value's block was consumed
        ItemFixture::TearDown();
    }
};

TEST_F(ListSortTest, KeyOrderCarriesTheOtherListAndBothCompanions) {
    stored_list(1, {3, 1, 2}, {1, 2, 3}, 7);
    stored_list(2, {10, 20, 30}, {4, 5, 6}, 9);
    struct Case {
        int direction;
        std::vector<uint16_t> key, other;
        std::vector<uint8_t> key_attrs, other_attrs;
    };
    const Case cases[] = {
        {ITEM_SORT_ASCENDING, {1, 2, 3}, {20, 30, 10}, {2, 3, 1}, {5, 6, 4}},
        {ITEM_SORT_DESCENDING, {3, 2, 1}, {10, 30, 20}, {1, 3, 2}, {4, 6, 5}},
    };
    for (const Case& c : cases) {
        // The evaluator hands the stored lists over as values of their own.
        ItemSortList lists[] = {{list_value({3, 1, 2}), 1}, {list_value({10, 20, 30}), 2}};
        if (c.direction == ITEM_SORT_DESCENDING) {
            // Start again from the stored order of the first case's inputs.
            stored_list(1, {3, 1, 2}, {1, 2, 3}, 7);
            stored_list(2, {10, 20, 30}, {4, 5, 6}, 9);
        }
        ASSERT_EQ(item_list_sort(lists, 2, c.direction), ITEM_LIST_OK) << c.direction;
        EXPECT_EQ(elements_of("1LIST1"), numbers_of(c.key)) << c.direction;
        EXPECT_EQ(elements_of("1LIST2"), numbers_of(c.other)) << c.direction;
        for (uint32_t k = 1; k <= 3; ++k) {
            uint8_t a = 0;
            ASSERT_EQ(item_list_attr_get("1LIST1", k, a), 0);
            EXPECT_EQ(a, c.key_attrs[k - 1]) << c.direction << " element " << k;
            ASSERT_EQ(item_list_attr_get("1LIST2", k, a), 0);
            EXPECT_EQ(a, c.other_attrs[k - 1]) << c.direction << " element " << k;
        }
        EXPECT_EQ(item_bytes("C1LIST1")[0], 7);  // the flag bytes are kept
        EXPECT_EQ(item_bytes("C1LIST2")[0], 9);
    }
}

TEST_F(ListSortTest, AnIndexOutsideTheListRepeatsTheAttributeBeforeIt) {
    char name[ITEM_NAME_ROOM];
    item_list_name(1, 1, name);
    stored_list(1, {1, 2, 3}, {1, 2, 3}, 0);
    ItemSortList list = {list_value({1, 2, 3}), 1};
    const uint16_t index[] = {0, 2, 0, 1000};
    ASSERT_EQ(item_list_sort_store(&list, 1, index, 3), ITEM_LIST_OK);
    for (uint32_t k = 1; k <= 3; ++k) {
        uint8_t a = 0;
        ASSERT_EQ(item_list_attr_get(name, k, a), 0);
        EXPECT_EQ(a, 2) << k;  // from element 2, then repeated
    }
}

TEST_F(ListSortTest, RefusalsLeaveTheListsAsTheyWere) {
    stored_list(1, {3, 1, 2}, {1, 2, 3}, 0);
    const Bytes list_before = item_bytes("1LIST1");
    const Bytes companion_before = item_bytes("C1LIST1");

    // An error value as the key answers its code.
    CalcValue error{};
    error.bytes[0] = 0xF0;
    error.bytes[1] = 0x2B;
    ItemSortList with_error[] = {{error, 1}, {list_value({1, 2, 3}), 2}};
    EXPECT_EQ(item_list_sort(with_error, 2, ITEM_SORT_ASCENDING), 0x2B);

    // Lists of other lengths than the key's cannot be sorted with it.
    ItemSortList uneven[] = {{list_value({3, 1, 2}), 1}, {list_value({1, 2}), 2}};
    EXPECT_EQ(item_list_sort(uneven, 2, ITEM_SORT_ASCENDING), ITEM_LIST_SORT_FAILED);

    EXPECT_EQ(item_bytes("1LIST1"), list_before);
    EXPECT_EQ(item_bytes("C1LIST1"), companion_before);
    EXPECT_FALSE(item_exists("1LIST2"));
}

}  // namespace
