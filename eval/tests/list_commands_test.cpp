// Fill( on lists and matrices: every element set, the storage kind following the value.
#include "eval/calculus/list_commands.h"

#include <gtest/gtest.h>

#include "statlib/tests/statlib_test_support.h"

namespace {

using stattest::list;

// Fills a real list, a complex list and a matrix in place, then reads the elements back to check
// that each one took the value. The list checks also read the storage mark.
class ListCommands : public stattest::StatTest {};

TEST_F(ListCommands, FillSetsEveryElement) {
    CalcValue l = list({"1", "2", "3"});
    ASSERT_EQ(lstat_list_header_a(valuetest::val("7"), l), 1);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(valuetest::same_number(valuetest::element(l, i), valuetest::val("7")));
    }
    // A real fill leaves the complex bit clear.
    EXPECT_EQ(value_ref(l).mark, VALUE_MARK_LIST);

    CalcValue c = list({"1", "2i"});  // complex storage, as the program command prepares it
    // The list already has room for imaginary parts, because 2i made it complex when it was built.
    ASSERT_EQ(lstat_list_header_a(valuetest::val("1+2i"), c), 1);
    EXPECT_EQ(value_ref(c).mark, VALUE_MARK_LIST | VALUE_MARK_COMPLEX);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(valuetest::same_number(valuetest::element(c, i), valuetest::val("1+2i")));
    }

    CalcValue m = valuetest::mat(2, 2, {"1", "2", "3", "4"});
    ASSERT_EQ(lstat_list_header_b(valuetest::val("-5"), m), 1);
    EXPECT_TRUE(valuetest::same_matrix(m, 2, 2, {"-5", "-5", "-5", "-5"}));

    CalcValue e = valuetest::err(CALC_ERR_MATH);
    // An error value has no elements to fill, so the call returns 0 instead of 1.
    EXPECT_EQ(lstat_list_header_a(valuetest::val("1"), e), 0);
}

}  // namespace
