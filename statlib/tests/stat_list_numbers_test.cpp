// The list numbers of the statistics screens: which list item each number names.
#include <gtest/gtest.h>

#include "statlib/stat_lists.h"
#include "storage/list_items.h"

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
        {0, false, 0, 0},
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

}  // namespace
