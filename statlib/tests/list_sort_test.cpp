// The heap sorts and the index sort: the stated orders, companions that move with their keys,
// complex keys by modulus, and random lists against std::sort as the oracle.
#include "statlib/list_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "statlib/tests/statlib_test_support.h"

namespace {

using stattest::list;
using stattest::same;

// The heap sorts work on plain arrays of BcdNumber, not on list values, so their inputs are built
// here directly.
std::vector<BcdNumber> numbers_of_integers(const std::vector<int>& xs) {
    std::vector<BcdNumber> out;
    for (int x : xs) out.push_back(cn_from_int(x));
    return out;
}

// Goes through double, which is exact for the small integers used in these tests.
std::vector<int> ints(const std::vector<BcdNumber>& xs) {
    std::vector<int> out;
    for (const BcdNumber& x : xs) out.push_back(static_cast<int>(valuetest::to_double(x)));
    return out;
}

class ListSort : public stattest::StatTest {};

TEST_F(ListSort, HeapSortsCarryTheirCompanions) {
    // Each key starts with a distinct companion: 3 with 10, 1 with 20, 2 with 30. Ascending keys
    // 1, 2, 3 must therefore bring the companions into the order 20, 30, 10.
    auto keys = numbers_of_integers({3, 1, 2});
    auto companions = numbers_of_integers({10, 20, 30});
    ASSERT_EQ(lstat_heap_sort_asc2(3, keys.data(), companions.data()), 0);
    EXPECT_EQ(ints(keys), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ints(companions), (std::vector<int>{20, 30, 10}));

    // The sorts work in place, so both arrays have to be rebuilt before the descending run.
    keys = numbers_of_integers({3, 1, 2});
    companions = numbers_of_integers({10, 20, 30});
    ASSERT_EQ(lstat_heap_sort_desc2(3, keys.data(), companions.data()), 0);
    EXPECT_EQ(ints(keys), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(ints(companions), (std::vector<int>{10, 30, 20}));

    // A single element is the smallest input tried; it must succeed and stay as it is.
    keys = numbers_of_integers({5});
    ASSERT_EQ(lstat_heap_sort_asc(1, keys.data()), 0);
    EXPECT_EQ(ints(keys), (std::vector<int>{5}));
}

TEST_F(ListSort, RandomHeapSortsAgreeWithStdSort) {
    std::mt19937 rng(35);
    for (int trial = 0; trial < 30; ++trial) {
        const int n = 1 + static_cast<int>(rng() % 60);
        std::vector<int> xs;
        // Keys from -10 to 10 in lists of up to 60 give many duplicates. The order of companions
        // among equal keys is not something a heap sort promises, so each companion here equals
        // its key and the check holds for any such order.
        for (int i = 0; i < n; ++i) xs.push_back(static_cast<int>(rng() % 21) - 10);
        auto keys = numbers_of_integers(xs);
        auto first = numbers_of_integers(xs);  // companions equal to their keys stay paired
        auto second = numbers_of_integers(xs);
        ASSERT_EQ(lstat_heap_sort_asc3(n, keys.data(), first.data(), second.data()), 0);
        std::vector<int> sorted = xs;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(ints(keys), sorted);
        EXPECT_EQ(ints(first), sorted);
        EXPECT_EQ(ints(second), sorted);
        auto down = numbers_of_integers(xs);
        auto along = numbers_of_integers(xs);
        ASSERT_EQ(lstat_heap_sort_desc2(n, down.data(), along.data()), 0);
        // The ascending oracle is reversed rather than sorted again; equal integers cannot be told
        // apart, so the result is the same.
        std::reverse(sorted.begin(), sorted.end());
        EXPECT_EQ(ints(down), sorted);
        EXPECT_EQ(ints(along), sorted);
    }
}

// Runs one index sort and returns the resulting order as zero-based positions in the original
// list. The keys are copied first because the sort takes them by non-const reference and can
// replace them with an error value.
std::vector<int> index_order(const CalcValue& keys_in, bool descending, int complex_flag = 0) {
    CalcValue keys = keys_in;
    const int n = static_cast<int>(value_element_count(keys));
    // The index is one-based: slot 0 is unused and the sort fills slots 1 to n, hence n + 1
    // entries.
    std::vector<uint16_t> idx(n + 1, 0);
    const int r = descending ? lstat_sort_descending(idx.data(), n, complex_flag, keys)
                             : lstat_sort_ascending(idx.data(), n, complex_flag, keys);
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_EQ(r, 0);
    std::vector<int> out;
    for (int i = 1; i <= n; ++i) out.push_back(idx[i] - 1);
    return out;
}

TEST_F(ListSort, IndexSortOfShortListsIsTheInsertionOrder) {
    // Equal keys keep their input order here: the 1s at positions 1 and 3 come first, then the 2s
    // at 0 and 2.
    EXPECT_EQ(index_order(list({"2", "1", "2", "1"}), false), (std::vector<int>{1, 3, 0, 2}));
    EXPECT_EQ(index_order(list({"7"}), false), (std::vector<int>{0}));
    EXPECT_EQ(index_order(list({"2", "1", "3"}), true), (std::vector<int>{2, 0, 1}));
}

TEST_F(ListSort, ComplexKeysSortByModulusAndCompanionsFollow) {
    // The moduli are 3, 1 and 2, so the order is -1, 2, 3i. A sort by signed real part would have
    // put -1 first as well, but 3i before 2.
    CalcValue keys = list({"3i", "-1", "2"});
    EXPECT_EQ(index_order(keys, false, 1), (std::vector<int>{1, 2, 0}));
    std::vector<uint16_t> idx(4, 0);
    ASSERT_EQ(lstat_sort_ascending(idx.data(), 3, 1, keys), 0);
    CalcValue companion = list({"10", "20", "30"});
    // One index reorders both lists, so the first call must leave it usable for the second.
    ASSERT_EQ(lstat_sort_apply_index(keys, 3, idx.data()), 0);
    ASSERT_EQ(lstat_sort_apply_index(companion, 3, idx.data()), 0);
    EXPECT_TRUE(valuetest::same_number(valuetest::element(keys, 0), valuetest::val("-1")));
    EXPECT_TRUE(valuetest::same_number(valuetest::element(keys, 1), valuetest::val("2")));
    EXPECT_TRUE(valuetest::same_number(valuetest::element(keys, 2), valuetest::val("3i")));
    EXPECT_TRUE(same(value_elements(companion)[0], "20"));
    EXPECT_TRUE(same(value_elements(companion)[1], "30"));
    EXPECT_TRUE(same(value_elements(companion)[2], "10"));
}

TEST_F(ListSort, RandomIndexSortsOrderTheKeysAndKeepPairs) {
    std::mt19937 rng(36);
    for (int trial = 0; trial < 40; ++trial) {
        const int n = 1 + static_cast<int>(rng() % 200);
        std::vector<std::string> texts;
        std::vector<std::string> partner;
        std::vector<int> xs;
        for (int i = 0; i < n; ++i) {
            xs.push_back(static_cast<int>(rng() % 50));
            texts.push_back(std::to_string(xs.back()));
            // The partner encodes both the key and the start position: key 42 at position 7
            // becomes 42007. With at most 200 elements the position stays below 1000, so dividing
            // by 1000 gives the key back.
            partner.push_back(std::to_string(xs.back() * 1000 + i));
        }
        const bool descending = trial % 2 == 1;
        CalcValue keys = list(texts);
        CalcValue companion = list(partner);
        std::vector<uint16_t> idx(n + 1, 0);
        ASSERT_EQ(descending ? lstat_sort_descending(idx.data(), n, 0, keys)
                             : lstat_sort_ascending(idx.data(), n, 0, keys),
                  0);
        // Checked before the index is applied: sorted, the entries must be exactly 1 to n. A
        // repeated or lost entry would otherwise duplicate one element and drop another.
        std::vector<int> seen(idx.begin() + 1, idx.end());
        std::sort(seen.begin(), seen.end());
        for (int i = 0; i < n; ++i) ASSERT_EQ(seen[i], i + 1) << "not a permutation";
        ASSERT_EQ(lstat_sort_apply_index(keys, n, idx.data()), 0);
        ASSERT_EQ(lstat_sort_apply_index(companion, n, idx.data()), 0);
        std::vector<int> sorted = xs;
        std::sort(sorted.begin(), sorted.end());
        if (descending) std::reverse(sorted.begin(), sorted.end());
        for (int i = 0; i < n; ++i) {
            const int key = static_cast<int>(valuetest::to_double(value_elements(keys)[i]));
            const int pair = static_cast<int>(valuetest::to_double(value_elements(companion)[i]));
            ASSERT_EQ(key, sorted[i]) << "trial " << trial << " position " << i;
            // Compares with the key now at the same place, which catches a companion list
            // reordered differently from its keys.
            ASSERT_EQ(pair / 1000, key) << "companion left its key";
        }
    }
}

TEST_F(ListSort, ErrorKeysFailWithMathError) {
    CalcValue keys = list({"1", "2", "3"});
    // The error is planted in the middle element after the list is built. The sort must then
    // return the error code instead of 0 and turn the whole keys value into that error.
    value_elements(keys)[1] = cn_error(CALC_ERR_MATH);
    std::vector<uint16_t> idx(4, 0);
    EXPECT_EQ(lstat_sort_ascending(idx.data(), 3, 0, keys), 3);
    EXPECT_EQ(value_error_code(keys), 3);
}

}  // namespace
