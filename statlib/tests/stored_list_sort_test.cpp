// The stored-list sort with the statistics library's order installed, as at start-up: the key
// list and the lists sorted with it end up stored in the key's order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/system_state.h"
#include "statlib/stored_list_sort.h"
#include "statlib/tests/statlib_test_support.h"
#include "storage/list_items.h"

namespace {

using stattest::list;

class StoredListSort : public stattest::StatTest {
  protected:
    void SetUp() override {
        StatTest::SetUp();
        system_state.list_file = 1;
    }

    // The elements of List number of file 1, as the values a list of texts would hold.
    static ::testing::AssertionResult holds(int number, const std::vector<std::string>& texts) {
        if (item_list_length(1, number) != texts.size()) {
            return ::testing::AssertionFailure()
                   << "List " << number << " has " << item_list_length(1, number) << " elements";
        }
        for (uint32_t i = 1; i <= texts.size(); ++i) {
            CalcValue element{};
            if (item_list_read_pair(element, 1, number, i) != 0) {
                return ::testing::AssertionFailure() << "element " << i << " unreadable";
            }
            auto same = valuetest::same_number(element, valuetest::val(texts[i - 1]));
            if (!same) return same << " at element " << i << " of List " << number;
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(StoredListSort, KeyAndCarriedListInBothDirections) {
    struct Case {
        int direction;
        std::vector<std::string> key, carried;
    };
    const Case cases[] = {
        {ITEM_SORT_ASCENDING, {"-1", "0", "2.5", "3"}, {"20", "40", "30", "10"}},
        {ITEM_SORT_DESCENDING, {"3", "2.5", "0", "-1"}, {"10", "30", "40", "20"}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(item_list_from_block(list({"3", "-1", "2.5", "0"}), 1, 1), 0);
        ASSERT_EQ(item_list_from_block(list({"10", "20", "30", "40"}), 1, 2), 0);
        // The evaluator hands the lists over as values of their own.
        ItemSortList lists[] = {{list({"3", "-1", "2.5", "0"}), 1},
                                {list({"10", "20", "30", "40"}), 2}};
        ASSERT_EQ(item_list_sort(lists, 2, c.direction), 0) << c.direction;
        EXPECT_TRUE(holds(1, c.key)) << c.direction;
        EXPECT_TRUE(holds(2, c.carried)) << c.direction;
    }
}

TEST_F(StoredListSort, ComplexKeysSortByModulus) {
    ASSERT_EQ(item_list_from_block(list({"3+4i", "-2", "1"}), 1, 1), 0);
    ItemSortList key[] = {{list({"3+4i", "-2", "1"}), 1}};
    ASSERT_EQ(item_list_sort(key, 1, ITEM_SORT_ASCENDING), 0);
    EXPECT_TRUE(holds(1, {"1", "-2", "3+4i"}));
}

}  // namespace
