// The list numbers of the statistics screens: which list item each number names.
#include <gtest/gtest.h>

#include "number/number_utils.h"
#include "statlib/stat_lists.h"
#include "storage/graph/graph_numbers.h"
#include "storage/list_items.h"
#include "value/calc_numbers.h"
#include "value/value.h"

namespace {

TEST(StatListNumbers, NumbersNameTheUserListsAndTheTemporaryLists) {
    struct Case {
        int32_t number;
        bool names;
        int code;
        int item;
    } cases[] = {
        {1, true, ITEM_LIST_CODE_CURRENT_FILE, 1},
        {26, true, ITEM_LIST_CODE_CURRENT_FILE, 26},
        {0, true, ITEM_LIST_CODE_CURRENT_FILE, 0},  // the answer list "0LIST0"
        {-1, false, 0, 0},
        {27, false, 0, 0},
        {99, false, 0, 0},
        // Slot 0 of the statistical graphs keeps its lists in STAT0 .. STAT9.
        {100, true, ITEM_LIST_CODE_STAT, 0},
        {103, true, ITEM_LIST_CODE_STAT, 3},
        {139, true, ITEM_LIST_CODE_STAT, 39},
    };
    for (const Case& c : cases) {
        int code = -1;
        int item = -1;
        EXPECT_EQ(stat_list_item(c.number, code, item), c.names) << c.number;
        if (!c.names) continue;
        EXPECT_EQ(code, c.code) << c.number;
        EXPECT_EQ(item, c.item) << c.number;
    }
}

BcdNumber element(int code, int number, uint32_t k) {
    CalcValue v{};
    EXPECT_EQ(item_list_read_pair(v, code, number, k), 0) << number << " element " << k;
    return value_real_part(v);
}

TEST(StatListNumbers, NumberZeroReadsAndWritesTheAnswerList) {
    ASSERT_EQ(stat_list_create(0, 2), 0);
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 0), 2);
    ASSERT_EQ(stat_list_element_write(0, 2, gnum_int(7)), 0);
    EXPECT_EQ(stat_list_size(0), 2);
    BcdNumber out{};
    ASSERT_EQ(stat_list_element_read(2, out, 0), 0);
    EXPECT_TRUE(gnum_eq(out, gnum_int(7)));
    char name[16] = {};
    item_list_name(ITEM_LIST_CODE_CURRENT_FILE, 0, name);
    EXPECT_STREQ(name, "0LIST0");
    stat_list_delete(0);
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 0), 0);
}

// A write makes an absent list, and lengthens a shorter one with zeros, so that the element
// stands at its own index.
TEST(StatListNumbers, WritesMakeAndLengthenTheList) {
    ASSERT_EQ(stat_list_element_write(3, 1, gnum_int(5)), 0);
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 3), 1);
    EXPECT_TRUE(gnum_eq(element(ITEM_LIST_CODE_CURRENT_FILE, 3, 1), gnum_int(5)));

    ASSERT_EQ(stat_list_create(4, 3), 0);
    ASSERT_EQ(stat_list_element_write(4, 6, gnum_int(9)), 0);
    ASSERT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, 4), 6);
    EXPECT_TRUE(gnum_eq(element(ITEM_LIST_CODE_CURRENT_FILE, 4, 4), gnum_int(0)));
    EXPECT_TRUE(gnum_eq(element(ITEM_LIST_CODE_CURRENT_FILE, 4, 5), gnum_int(0)));
    EXPECT_TRUE(gnum_eq(element(ITEM_LIST_CODE_CURRENT_FILE, 4, 6), gnum_int(9)));

    // An absent temporary list is made too, at its index.
    ASSERT_EQ(stat_list_element_write(STAT_LIST_TEMP_BASE + 4, 2, gnum_int(1)), 0);
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_STAT, 4), 2);
}

TEST(StatListNumbers, NumbersNamingNoListAndMissingElements) {
    for (const int32_t number : {27, 99}) {
        EXPECT_EQ(stat_list_size(number), 23) << number;
        BcdNumber out{};
        EXPECT_EQ(stat_list_element_read(1, out, number), 23) << number;
        EXPECT_EQ(stat_list_element_write(number, 1, gnum_int(1)), 23) << number;
        EXPECT_EQ(stat_list_create(number, 1), 23) << number;
        stat_list_delete(number);  // nothing to do, nothing reported
    }
    ASSERT_EQ(stat_list_create(1, 3), 0);
    BcdNumber out{};
    EXPECT_EQ(stat_list_element_read(4, out, 1), 77);  // past the end
    EXPECT_EQ(stat_list_element_read(1, out, 2), 77);  // no list
    // An element that holds an error value reads as that value.
    ASSERT_EQ(item_list_write_element(ITEM_LIST_CODE_CURRENT_FILE, 1, 2, cv_of(gnum_error(16))), 0);
    ASSERT_EQ(stat_list_element_read(2, out, 1), 0);
    EXPECT_TRUE(number_is_error(out));
    EXPECT_EQ(out.bytes[1], 16);
}

}  // namespace
