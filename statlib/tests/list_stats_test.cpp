// Sum, Prod, Cuml, Percent and the element count on list values, with an integer oracle for the
// folds and the stated results for complex lists, empty lists and the failures.
#include "value/list_stats.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/heap.h"
#include "base/system_state.h"
#include "number/number_dispatch.h"
#include "number/number_utils.h"
#include "storage/block_slots.h"
#include "testsupport/values.h"

namespace {

using valuetest::cplx;
using valuetest::element;
using valuetest::err;
using valuetest::num;
using valuetest::same_number;

// Builds a list value by hand in a fresh block. The real parts come first, 12 bytes each, followed
// by all imaginary parts if the list is complex. Nothing here frees the block; the reset in
// TearDown does.
CalcValue list_of_elements(const std::vector<CalcValue>& elements) {
    const size_t n = elements.size();
    bool complex = false;
    // One complex element makes the whole list complex, so real elements then need an imaginary
    // slot too.
    for (const CalcValue& e : elements) complex = complex || (e.bytes[0] & 0x80) != 0;
    const McsHandle h = mcs_block_alloc(n * 12 * (complex ? 2 : 1));
    uint8_t* data = mcs_handle_data(h);
    for (size_t i = 0; i < n; ++i) {
        std::memcpy(data + i * 12, elements[i].bytes, 12);
        // With n = 2 the real parts lie at bytes 0 and 12 and the imaginary parts at 24 and 36.
        if (complex) std::memcpy(data + (n + i) * 12, elements[i].bytes + 12, 12);
    }
    ValueRef ref{};
    // The mark carries the same 0x80 bit as a complex element, and it must agree with the block
    // size chosen above.
    ref.mark = static_cast<uint8_t>(VALUE_MARK_LIST | (complex ? 0x80 : 0));
    ref.count = static_cast<uint16_t>(n);
    ref.handle = h;
    CalcValue v{};
    value_set_ref(v, ref);
    return v;
}

::testing::AssertionResult same_list(const CalcValue& actual,
                                     const std::vector<CalcValue>& expected, uint8_t mark) {
    // The kind is tested first, because the reference read below has a meaning only for a list; an
    // error value is reported by its code instead.
    if (value_kind(actual) != VALUE_KIND_LIST) {
        return ::testing::AssertionFailure()
               << "not a list: error " << int(value_error_code(actual));
    }
    const ValueRef ref = value_ref(actual);
    // The mark is compared exactly, so a real list wrongly flagged as complex fails even if its
    // numbers match.
    if (ref.mark != mark) return ::testing::AssertionFailure() << "mark " << int(ref.mark);
    if (ref.count != expected.size()) return ::testing::AssertionFailure() << "count " << ref.count;
    for (size_t i = 0; i < expected.size(); ++i) {
        auto r = same_number(element(actual, i), expected[i]);
        if (!r) return r << " at element " << i;
    }
    return ::testing::AssertionSuccess();
}

std::vector<CalcValue> values_of_integers(const std::vector<int64_t>& values) {
    std::vector<CalcValue> out;
    for (int64_t v : values) out.push_back(num(std::to_string(v)));
    return out;
}

class ListStats : public ::testing::Test {
  protected:
    // Each test starts with empty block slots and default settings. The tests that count or use up
    // blocks depend on this.
    void SetUp() override {
        heap_reset();
        mcs_block_slots_reset();
        system_state_reset();
    }
    void TearDown() override { mcs_block_slots_reset(); }
};

// Integer lists against 64-bit integer arithmetic: every sum, product and running sum below
// 10^15 is exact in 15 digits, so the results must match to the last digit.
TEST_F(ListStats, FoldsMatchIntegerArithmetic) {
    // The second list covers a zero and a sum that returns to 0: its running sums are -7, 0, 0, 12
    // and its product is 0.
    const std::vector<std::vector<int64_t>> lists = {
        {1, 2, 3},
        {-7, 7, 0, 12},
        {999999, 1000001, -3},
        {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37},
        {-1, -1, -1, -1, -1},
        {123456789, 987654, -42},
    };
    for (const auto& values : lists) {
        int64_t sum = 0;
        int64_t product = 1;
        std::vector<int64_t> running;
        for (int64_t v : values) {
            sum += v;
            product *= v;
            running.push_back(sum);
        }
        const CalcValue l = list_of_elements(values_of_integers(values));
        // One out serves all three folds, so each call must replace the previous result. The
        // argument order varies: the sum takes the list first, the product and the running sum
        // take the output first.
        CalcValue out{};
        EXPECT_EQ(lstat_list_sum(l, out), 1);
        EXPECT_TRUE(same_number(out, num(std::to_string(sum)))) << "sum " << sum;
        EXPECT_EQ(lstat_list_prod(out, l), 1);
        EXPECT_TRUE(same_number(out, num(std::to_string(product)))) << "product " << product;
        EXPECT_EQ(lstat_list_cuml(out, l), 1);
        EXPECT_TRUE(same_list(out, values_of_integers(running), VALUE_MARK_LIST));
    }
}

TEST_F(ListStats, StatedResults) {
    CalcValue out{};
    // An empty list gives the neutral element of each fold, 0 and 1, and an empty list for the
    // running sum. Percent and the count treat the same input as an error instead.
    EXPECT_EQ(lstat_list_sum(list_of_elements({}), out), 1);
    EXPECT_TRUE(same_number(out, num("0")));
    EXPECT_EQ(lstat_list_prod(out, list_of_elements({})), 1);
    EXPECT_TRUE(same_number(out, num("1")));
    EXPECT_EQ(lstat_list_cuml(out, list_of_elements({})), 1);
    EXPECT_TRUE(same_list(out, {}, VALUE_MARK_LIST));

    // Worked by hand: (1 + i) + 2 = 3 + i and (1 + i) · 2 = 2 + 2i. The real 2 counts as having a
    // zero imaginary part, and the running list stays complex.
    const CalcValue complex = list_of_elements({cplx("1", "1"), num("2")});
    EXPECT_EQ(lstat_list_sum(complex, out), 1);
    EXPECT_TRUE(same_number(out, cplx("3", "1")));
    EXPECT_EQ(lstat_list_prod(out, complex), 1);
    EXPECT_TRUE(same_number(out, cplx("2", "2")));
    EXPECT_EQ(lstat_list_cuml(out, complex), 1);
    EXPECT_TRUE(same_list(out, {cplx("1", "1"), cplx("3", "1")}, VALUE_MARK_LIST | 0x80));

    CalcValue sum{};
    // The total is 4, so the shares are 1/4, 1/4 and 2/4 in percent. The total comes back in its
    // own slot.
    EXPECT_EQ(lstat_list_percent(list_of_elements(values_of_integers({1, 1, 2})), sum, out), 1);
    EXPECT_TRUE(same_list(out, values_of_integers({25, 25, 50}), VALUE_MARK_LIST));
    EXPECT_TRUE(same_number(sum, num("4")));
}

// The running value loses its round-off tail after every step: three thirds make exactly 1.
TEST_F(ListStats, TailRemovedAfterEachStep) {
    // Plain addition would give 0.999999999999999, one unit short in the last of the 15 digits.
    const CalcValue third = num("0.333333333333333");
    CalcValue out{};
    EXPECT_EQ(lstat_list_sum(list_of_elements({third, third, third}), out), 1);
    EXPECT_TRUE(same_number(out, num("1")));
    EXPECT_EQ(lstat_list_cuml(out, list_of_elements({third, third, third})), 1);
    EXPECT_TRUE(same_number(element(out, 2), num("1")));
}

TEST_F(ListStats, Failures) {
    CalcValue out{};
    CalcValue sum{};
    // An error passed in as the list comes out with its own code unchanged.
    EXPECT_EQ(lstat_list_sum(err(16), out), 0);
    EXPECT_EQ(value_error_code(out), 16);
    // 1E99 · 10 would be 1E100 and 9E99 + 9E99 would be 1.8E100; both are beyond the largest
    // exponent and must fail, not wrap or saturate.
    EXPECT_EQ(lstat_list_prod(out, list_of_elements({num("1E99"), num("10")})), 0);
    EXPECT_EQ(value_error_code(out), 3);
    EXPECT_EQ(lstat_list_cuml(out, list_of_elements({num("9E99"), num("9E99")})), 0);
    EXPECT_EQ(value_error_code(out), 3);

    struct Case {
        const char* what;
        CalcValue list;
        uint16_t out_error;
        uint16_t sum_error;  // 0: the sum slot holds a number
    };
    // In the {0, 0} case the sum succeeds and only the division by it fails, so sum holds 0 while
    // out holds the error. In the other cases both slots carry the same error.
    const Case cases[] = {
        {"{0, 0} fails at the division", list_of_elements(values_of_integers({0, 0})), 3, 0},
        {"{-1, 2} has a negative element", list_of_elements(values_of_integers({-1, 2})), 16, 16},
        {"complex list", list_of_elements({cplx("1", "1")}), 25, 25},
        {"empty list", list_of_elements({}), 9, 9},
        {"error value", err(17), 17, 17},
    };
    for (const Case& c : cases) {
        // Taken after the case lists have been built, so it already includes their blocks. A
        // failed call has to return to this count.
        const int blocks = mcs_block_count();
        EXPECT_EQ(lstat_list_percent(c.list, sum, out), 0) << c.what;
        EXPECT_EQ(value_error_code(out), c.out_error) << c.what;
        EXPECT_EQ(value_error_code(sum), c.sum_error) << c.what;
        EXPECT_EQ(mcs_block_count(), blocks) << c.what << ": a block was left behind";
    }
}

TEST_F(ListStats, CountValue) {
    CalcValue count{};
    EXPECT_EQ(lstat_list_count_value(count, list_of_elements(values_of_integers({4, 5, 6}))), 1);
    EXPECT_TRUE(same_number(count, num("3")));
    EXPECT_EQ(lstat_list_count_value(count, list_of_elements({cplx("1", "1")})), 0);
    EXPECT_EQ(value_error_code(count), 25);
    EXPECT_EQ(lstat_list_count_value(count, list_of_elements({})), 0);
    EXPECT_EQ(value_error_code(count), 9);
}

// The result lists take new blocks; the argument list is never written, and Cuml without a free
// block is a Memory error.
TEST_F(ListStats, ResultBlocks) {
    const CalcValue l = list_of_elements(values_of_integers({1, 2}));
    // A byte copy of the argument's data: two real elements of 12 bytes make 24.
    const std::vector<uint8_t> before(mcs_handle_data(value_ref(l).handle),
                                      mcs_handle_data(value_ref(l).handle) + 24);
    CalcValue out{};
    CalcValue sum{};
    lstat_list_cuml(out, l);
    // Equal handles would mean that the result shares the argument's block, and a later write to
    // one would change the other.
    EXPECT_NE(value_ref(out).handle, value_ref(l).handle);
    lstat_list_percent(l, sum, out);
    EXPECT_NE(value_ref(out).handle, value_ref(l).handle);
    EXPECT_EQ(std::vector<uint8_t>(mcs_handle_data(value_ref(l).handle),
                                   mcs_handle_data(value_ref(l).handle) + 24),
              before);

    // Takes blocks until none is left, with requests the size of one real element. The list l was
    // built earlier and stays readable.
    while (mcs_block_alloc(12) != MCS_HANDLE_NONE) {
    }
    EXPECT_EQ(lstat_list_cuml(out, l), 0);
    EXPECT_EQ(value_error_code(out), 4);
    EXPECT_EQ(lstat_list_percent(l, sum, out), 0);
    EXPECT_EQ(value_error_code(out), 4);
    // The sum 1 + 2 needs no list block, yet its slot must also report the error when the result
    // list cannot be made.
    EXPECT_EQ(value_error_code(sum), 4);
}

}  // namespace
