// Means and medians of lists, plain and with frequencies, and the list-to-matrix builders: the
// stated results, the integer and the weighted frequency paths, and the failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/heap.h"
#include "base/system_state.h"
#include "statlib/list_build.h"
#include "statlib/list_quartiles.h"
#include "statlib/tests/statlib_test_support.h"
#include "storage/block_slots.h"
#include "testsupport/values.h"
#include "value/list_stats.h"

namespace {

using stattest::list;
using valuetest::mat;
using valuetest::same_matrix;
using valuetest::same_number;
using valuetest::val;

// Each test starts with an empty heap, empty block slots and a reset system state, so block counts
// taken inside a test do not depend on earlier tests. The teardown drops the blocks again for
// whatever runs next.
class ListMedianBuild : public ::testing::Test {
  protected:
    void SetUp() override {
        heap_reset();
        mcs_block_slots_reset();
        system_state_reset();
    }
    void TearDown() override {
        mcs_block_slots_reset();
        heap_reset();
    }
};

// These functions return 1 on success and 0 on failure, with the result or the error value in out.
TEST_F(ListMedianBuild, MeansAndMedians) {
    CalcValue out{};
    EXPECT_EQ(lstat_list_mean(out, list({"1", "2", "3", "4"})), 1);
    EXPECT_TRUE(same_number(out, val("2.5")));
    // The frequencies are the first argument and the data the last, the reverse of the median
    // function: (1 × 1 + 3 × 2) / 4 = 1.75. With the roles swapped the result would be 7/3.
    EXPECT_EQ(lstat_list_mean_freq(list({"1", "3"}), out, list({"1", "2"})), 1);
    EXPECT_TRUE(same_number(out, val("1.75")));
    // With eight elements the median is the mean of the fourth and fifth, (4 + 5) / 2.
    EXPECT_EQ(lstat_list_median(list({"1", "2", "3", "4", "5", "6", "7", "8"}), out), 1);
    EXPECT_TRUE(same_number(out, val("4.5")));
    // The data are not sorted, so the middle must be taken from the order -1, 4, 9.
    EXPECT_EQ(lstat_list_median(list({"9", "-1", "4"}), out), 1);
    EXPECT_TRUE(same_number(out, val("4")));
    // Frequencies 2, 0, 2 count like the list 1, 1, 3, 3.
    EXPECT_EQ(lstat_list_median_freq(list({"1", "2", "3"}), out, list({"2", "0", "2"})), 1);
    EXPECT_TRUE(same_number(out, val("2")));
    EXPECT_EQ(lstat_list_median_freq(list({"1", "2", "3"}), out, list({"1", "1", "1"})), 1);
    EXPECT_TRUE(same_number(out, val("2")));
    // Each frequency must stay with its element when the data are ordered: this is 1 five times,
    // then 3 and 5, and the fourth of seven is 1.
    EXPECT_EQ(lstat_list_median_freq(list({"5", "1", "3"}), out, list({"1", "5", "1"})), 1);
    EXPECT_TRUE(same_number(out, val("1")));
    // Weights: 0.5 and 0.5 halve exactly between the two values.
    EXPECT_EQ(lstat_list_median_freq(list({"1", "2"}), out, list({"0.5", "0.5"})), 1);
    EXPECT_TRUE(same_number(out, val("1.5")));
    // The running weights are 1/3 and 2/3, so half of the total is passed inside the second
    // element and no averaging takes place.
    EXPECT_EQ(lstat_list_median_freq(list({"1", "2", "3"}), out, list({"1/3", "1/3", "1/3"})), 1);
    EXPECT_TRUE(same_number(out, val("2")));
    // A frequency of 100000 is no whole count any more but a valid weight.
    EXPECT_EQ(lstat_list_median_freq(list({"1", "2"}), out, list({"100000", "1"})), 1);
    EXPECT_TRUE(same_number(out, val("1")));
}

TEST_F(ListMedianBuild, Failures) {
    struct Case {
        const char* what;
        // One pointer type serves both functions. The lambdas capture nothing, so they convert to
        // it, and they put data and frequencies into the order each function expects.
        int (*fn)(const CalcValue&, const CalcValue&, CalcValue&);
        CalcValue data;
        CalcValue freq;
        uint16_t error;
    };
    auto median = [](const CalcValue& d, const CalcValue& f, CalcValue& out) {
        return lstat_list_median_freq(d, out, f);
    };
    auto mean = [](const CalcValue& d, const CalcValue& f, CalcValue& out) {
        return lstat_list_mean_freq(f, out, d);
    };
    // The same input may fail differently: frequencies that are all 0 give 79 from the median but
    // a math error from the mean.
    const Case cases[] = {
        {"all frequencies 0", median, list({"1", "2"}), list({"0", "0"}), 79},
        {"a negative frequency", median, list({"1", "2"}), list({"2", "-1"}), CALC_ERR_DOMAIN},
        {"a weight of 1E10", median, list({"1", "2"}), list({"0.5", "1E10"}), CALC_ERR_MATH},
        {"lengths differ", median, list({"1", "2"}), list({"1"}), CALC_ERR_DIMENSION},
        {"complex data", median, list({"1", "i"}), list({"1", "2"}), CALC_ERR_COMPLEX_IN_LIST},
        {"mean: a negative frequency", mean, list({"1", "2"}), list({"1", "-1"}), CALC_ERR_DOMAIN},
        {"mean: lengths differ", mean, list({"1", "2"}), list({"1"}), CALC_ERR_DIMENSION},
        {"mean: frequencies summing to 0", mean, list({"1", "2"}), list({"0", "0"}), CALC_ERR_MATH},
    };
    for (const Case& c : cases) {
        // The lists of the case already hold their blocks here, so an equal count after the call
        // shows that the failing path gave back whatever it had taken.
        const int blocks = mcs_block_count();
        CalcValue out{};
        EXPECT_EQ(c.fn(c.data, c.freq, out), 0) << c.what;
        EXPECT_EQ(value_error_code(out), c.error) << c.what;
        EXPECT_EQ(mcs_block_count(), blocks) << c.what;
    }
    CalcValue out{};
    EXPECT_EQ(lstat_list_median(list({"i"}), out), 0);
    EXPECT_EQ(value_error_code(out), CALC_ERR_COMPLEX_IN_LIST);
    EXPECT_EQ(lstat_list_mean(out, list({"1", "i"})), 0);
    EXPECT_EQ(value_error_code(out), CALC_ERR_COMPLEX_IN_LIST);
}

// A list becomes a column, and the expected entries are written row by row: the columns (1, 2) and
// (3, 4i) read as 1, 3, 2, 4i. A column added to a matrix goes to its right.
TEST_F(ListMedianBuild, ListsBecomeMatrixColumns) {
    CalcValue out{};
    ASSERT_EQ(lstat_list_build_a(out, list({"1", "2i"})), 1);
    EXPECT_TRUE(same_matrix(out, 2, 1, {"1", "2i"}));
    // The first byte tells the kinds apart: 0xB0 for this matrix with a complex entry, 0x30 for
    // the real one below.
    EXPECT_EQ(out.bytes[0], 0xB0);
    ASSERT_EQ(lstat_list_build_b(out, list({"1", "2"}), list({"3", "4i"})), 1);
    EXPECT_TRUE(same_matrix(out, 2, 2, {"1", "3", "2", "4i"}));
    ASSERT_EQ(lstat_list_build_c(mat(2, 2, {"1", "2", "3", "4"}), list({"5", "6"}), out), 1);
    EXPECT_TRUE(same_matrix(out, 2, 3, {"1", "2", "5", "3", "4", "6"}));
    EXPECT_EQ(out.bytes[0], 0x30);
    EXPECT_EQ(lstat_list_build_b(out, list({"1", "2"}), list({"3"})), 0);
    EXPECT_EQ(value_error_code(out), CALC_ERR_DIMENSION);
    // The list must have as many elements as the matrix has rows; one element for two rows is
    // refused.
    EXPECT_EQ(lstat_list_build_c(mat(2, 2, {"1", "2", "3", "4"}), list({"5"}), out), 0);
    EXPECT_EQ(value_error_code(out), CALC_ERR_DIMENSION);
    // 2 rows of 2730 columns: 65,520 bytes, one more than a built matrix may take.
    CalcValue wide{};
    // The starting matrix has 2729 columns and takes 2 × 2729 × 12 = 65,496 bytes. The appended
    // column adds 24 bytes, which brings it to the refused size.
    std::vector<CalcValue> zeros(2 * 2729, val("0"));
    wide = valuetest::make_block(VALUE_MARK_MATRIX, 2, 2729, zeros);
    EXPECT_EQ(lstat_list_build_c(wide, list({"1", "2"}), out), 0);
    EXPECT_EQ(value_error_code(out), CALC_ERR_MEMORY);
}

}  // namespace
