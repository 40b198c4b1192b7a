// The Recursion application's stored values and the term values the evaluator reads.
#include <gtest/gtest.h>

#include "base/system_state.h"
#include "number/number_utils.h"
#include "storage/graph/recur_values.h"
#include "storage/mcs_items.h"
#include "testsupport/calc_state.h"

namespace {

// Reads and writes the stored recursion values and the work record of terms, then compares the
// numbers that come back. Both tests use the global calculator state, so it is reset before and
// after each one and no record carries over. The second test also switches
// system_state.recursion_type, which decides the term codes that get an answer.
class RecurValues : public ::testing::Test {
  protected:
    void SetUp() override { reset_calculator_state(); }
    void TearDown() override { reset_calculator_state(); }
};

TEST_F(RecurValues, MissingRecordsAreMadeWithTheirDefaults) {
    BcdNumber v{};
    ASSERT_EQ(recur_values_read(RECUR_VALUE_R_END, v), 0);
    EXPECT_EQ(number_compare_stored(v, number_stored_small_int(5)), CMP_EQUAL);
    // RECRW: zero-filled, 168 bytes in @APLWORK.
    ASSERT_EQ(recur_work_read(v, RECUR_TERM_FIRST), 0);
    EXPECT_EQ(number_compare_stored(v, number_stored_small_int(0)), CMP_EQUAL);
    uint32_t size = 0;
    ASSERT_EQ(mcs_find_by_kind(MCS_KIND_APPL_WORK, "RECRW", size), MCS_OK);
    EXPECT_EQ(size, 168u);
    // Number 15 and code 286 are out of range and must give a nonzero answer, even though both
    // records exist by now.
    EXPECT_NE(recur_values_read(15, v), 0);
    EXPECT_NE(recur_work_read(v, 286), 0);
}

TEST_F(RecurValues, TermsFollowTheRecursionType) {
    ASSERT_EQ(recur_work_write(number_stored_small_int(7), 273), 0);  // an+1
    ASSERT_EQ(recur_values_write(3, number_stored_small_int(9)), 0);  // a0
    const struct {
        uint8_t type;
        int code;
        int answer;
    } cases[] = {
        {0, 272, 2}, {0, 281, 0}, {0, 285, 0}, {1, 272, 0}, {1, 273, 2}, {2, 278, 0},
        {2, 276, 2}, {3, 273, 0}, {3, 274, 2}, {4, 279, 0}, {4, 280, 2}, {0, 3, 0},
    };
    // Answer 0 delivers a value and 2 refuses the code for that type: 273 is refused under type 1
    // but answered under type 3.
    for (const auto& c : cases) {
        system_state.recursion_type = c.type;
        BcdNumber v{};
        EXPECT_EQ(recur_term_value_get(c.code, v), c.answer)
            << "type " << int{c.type} << " code " << c.code;
    }
    // The loop ends with type 0, so type 3 is set again; the table shows that it answers 273.
    system_state.recursion_type = 3;
    BcdNumber v{};
    ASSERT_EQ(recur_term_value_get(273, v), 0);
    EXPECT_EQ(number_compare_stored(v, number_stored_small_int(7)), CMP_EQUAL);
    ASSERT_EQ(recur_term_value_get(3, v), 0);
    EXPECT_EQ(number_compare_stored(v, number_stored_small_int(9)), CMP_EQUAL);
}

}  // namespace
