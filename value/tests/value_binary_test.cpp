// The generic binary operations: the choice by kind pair, scalar and complex arithmetic, the
// power of a negative base, the relations, and the block handling of list results.
#include "value/value_binary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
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
using valuetest::frac;
using valuetest::num;
using valuetest::same_number;
using valuetest::to_double;

// The element count comes from the vector and is narrowed to 16 bits, the width of the count in a
// value reference. The third argument, the number of columns, is 0 for a list.
CalcValue list(std::vector<CalcValue> elements) {
    return valuetest::make_block(VALUE_MARK_LIST, static_cast<uint16_t>(elements.size()), 0,
                                 elements);
}

// The caller supplies rows * columns elements, as in matrix(2, 2, ...) with four. The two sizes
// are passed on as given and are not compared with the vector here.
CalcValue matrix(uint16_t rows, uint16_t columns, std::vector<CalcValue> elements) {
    return valuetest::make_block(VALUE_MARK_MATRIX, rows, columns, elements);
}

// A real list whose data lies in main memory, as a stored list item's does.
CalcValue main_list(std::initializer_list<CalcValue> elements) {
    // The data goes to a fixed place, so a second call overwrites the elements of the first and a
    // test can hold one such list at a time. Two elements take bytes 1000 to 1023, the range
    // ListResultBlocks copies and compares.
    uint8_t* area = mcs_main_area();
    constexpr uint32_t offset = 1000;
    size_t i = 0;
    // Only the first 12 bytes of each value are copied, which hold the real part. An imaginary
    // part would be lost, so the elements must be real.
    for (const CalcValue& e : elements) std::memcpy(area + offset + 12 * i++, e.bytes, 12);
    ValueRef ref{};
    ref.mark = VALUE_MARK_LIST;
    ref.count = static_cast<uint16_t>(elements.size());
    // The handle is made from the offset and the byte length, with no block allocated. That is
    // what lets the result's handle be told apart later by mcs_pointer_where.
    ref.handle = mcs_main_ref_make(offset, elements.size() * 12);
    CalcValue v{};
    value_set_ref(v, ref);
    return v;
}

::testing::AssertionResult same_list(const CalcValue& actual,
                                     std::initializer_list<CalcValue> expected) {
    // The kind is tested before the reference is read, because an error value has no list to look
    // at. Its error code goes into the message, so a failure tells which refusal came back in
    // place of the list.
    if (value_kind(actual) != VALUE_KIND_LIST) {
        return ::testing::AssertionFailure() << "not a list: kind " << value_kind(actual)
                                             << " error " << int(value_error_code(actual));
    }
    // The lengths must agree before the loop, which is bounded by the expected elements and would
    // otherwise index past the end of a shorter result.
    if (value_ref(actual).count != expected.size()) {
        return ::testing::AssertionFailure() << "count " << value_ref(actual).count;
    }
    size_t i = 0;
    for (const CalcValue& e : expected) {
        auto r = same_number(element(actual, i), e);
        if (!r) return r << " at element " << i;
        ++i;
    }
    return ::testing::AssertionSuccess();
}

// The tests never free the lists they make or receive. Resetting the block slots on both sides of
// a test releases them, so handles and block counts do not depend on what ran before, and no value
// may be kept from one test to the next.
class ValueBinary : public ::testing::Test {
  protected:
    void SetUp() override {
        heap_reset();
        mcs_block_slots_reset();
        system_state_reset();
    }
    void TearDown() override { mcs_block_slots_reset(); }
};

using ArithFn = CalcValue& (*)(const CalcValue&, const CalcValue&, CalcValue&, uint8_t);

// Pairs an operation with its name, since a function pointer alone would tell nothing in a failure
// message.
struct NamedArith {
    const char* name;
    ArithFn fn;
};

// The eight operations share one signature, (left, right, out, mode), so a single table of operand
// pairs can be run through them. An operation added here also needs its matrix rule in
// matrix_pair_error.
const NamedArith kArith[] = {
    {"add", value_add},           {"add_alt", value_add_alt}, {"sub", value_sub},
    {"sub_alt", value_sub_alt},   {"mul", value_mul},         {"div", value_div},
    {"fraction", value_fraction}, {"pow", value_pow},
};

// The error of a matrix pair by the kind-pair table: 0 when the pair has a result.
uint16_t matrix_pair_error(ArithFn fn, bool left_matrix, bool right_matrix) {
    // The function pointer itself selects the rule. At least one side must be a matrix: with two
    // scalars the add and subtract branch would answer 62, though such a pair has a result. For a
    // matrix and a number, value_sub gives 62 and value_div gives 0; with the sides swapped both
    // give 62.
    const bool add_sub =
        fn == value_add || fn == value_add_alt || fn == value_sub || fn == value_sub_alt;
    if (add_sub) return left_matrix && right_matrix ? 0 : 62;
    if (fn == value_mul) return 0;
    return left_matrix && !right_matrix ? 0 : 62;  // ÷, ⌟ and ^ by a number
}

}  // namespace

// Every kind pair of every arithmetic operation: errors pass through (left first), list-matrix
// mixes are Invalid Type, the matrix pairs follow the kind-pair table (two matrices add,
// subtract and multiply; a number scales a matrix either way; a matrix is divided by a number
// and raised to one; every other matrix pair is Invalid Type), two lists of different lengths
// are a Dimension error.
TEST_F(ValueBinary, KindPairsOfEveryArithmeticOperation) {
    // When error is not 0 the kind is not looked at, and those rows simply hold 0 there. The
    // matrix rows name a kind even though some operations refuse them, because their error is
    // worked out per operation.
    struct Case {
        const char* what;
        CalcValue left;
        CalcValue right;
        uint16_t error;  // 0: a result of the expected kind
        int kind;
    };
    for (const NamedArith& op : kArith) {
        // The operands are built anew for each operation, since the slot reset at the end of the
        // pass ends the life of their blocks. The matrix is square so that m with m fits both the
        // element-wise sum and the matrix product.
        const CalcValue m = matrix(2, 2, {num("1"), num("2"), num("3"), num("4")});
        const CalcValue l2 = list({num("1"), num("2")});
        const CalcValue l3 = list({num("1"), num("2"), num("3")});
        // In the first row the two codes differ, so 16 in the result proves that the left error
        // won over the right one. The rows with one error put it on either side of a matrix or
        // number, to show that an error outranks the check of types.
        const Case cases[] = {
            {"error, error", err(16), err(9), 16, 0},
            {"number, error", num("2"), err(9), 9, 0},
            {"matrix, error", m, err(3), 3, 0},
            {"error, matrix", err(17), m, 17, 0},
            {"list, matrix", l2, m, 62, 0},
            {"matrix, list", m, l2, 62, 0},
            {"matrix, matrix", m, m, matrix_pair_error(op.fn, true, true), VALUE_KIND_MATRIX},
            {"matrix, number", m, num("3"), matrix_pair_error(op.fn, true, false),
             VALUE_KIND_MATRIX},
            {"number, matrix", num("3"), m, matrix_pair_error(op.fn, false, true),
             VALUE_KIND_MATRIX},
            {"complex, matrix", cplx("1", "1"), m, matrix_pair_error(op.fn, false, true),
             VALUE_KIND_MATRIX},
            {"list, list of other length", l2, l3, 9, 0},
            {"list, list", l2, l2, 0, VALUE_KIND_LIST},
            {"number, list", num("3"), l2, 0, VALUE_KIND_LIST},
            {"list, complex", l2, cplx("1", "1"), 0, VALUE_KIND_LIST},
            {"number, number", num("3"), num("2"), 0, VALUE_KIND_NUMBER},
            {"complex, number", cplx("1", "1"), num("2"), 0, VALUE_KIND_NUMBER},
        };
        for (const Case& c : cases) {
            CalcValue out{};
            // Mode 1 matters for a negative base with a non-integer exponent, as
            // PowerOfNegativeBase shows. No operand here is negative, so the one mode serves the
            // whole table.
            CalcValue& returned = op.fn(c.left, c.right, out, 1);
            // The returned reference must be out itself and not a copy. Other tests depend on this
            // when they nest the call directly inside a check.
            EXPECT_EQ(&returned, &out) << op.name << ": " << c.what;
            if (c.error != 0) {
                EXPECT_EQ(value_error_code(out), c.error) << op.name << ": " << c.what;
            } else {
                EXPECT_EQ(value_kind(out), c.kind)
                    << op.name << ": " << c.what << " error " << int(value_error_code(out));
            }
        }
        // Results of list and matrix pairs occupy blocks too. Releasing them after each operation
        // keeps the number of slots in use from growing with the table.
        mcs_block_slots_reset();
    }
}

TEST_F(ValueBinary, RealAndComplexScalarResults) {
    struct Case {
        const char* what;
        ArithFn fn;
        CalcValue left;
        CalcValue right;
        CalcValue expected;
    };
    // Rows marked "is real" expect a value without an imaginary part, not one with an imaginary
    // part of 0. The quotient follows from multiplying by the conjugate: (1+2i)(1-i) = 3+i,
    // divided by 2 gives 1.5+0.5i.
    const Case cases[] = {
        {"1 + 2", value_add_alt, num("1"), num("2"), num("3")},
        {"7 - 10", value_sub, num("7"), num("10"), num("-3")},
        {"6 x 7", value_mul, num("6"), num("7"), num("42")},
        {"1 / 4", value_div, num("1"), num("4"), num("0.25")},
        {"2 ^ 10", value_pow, num("2"), num("10"), num("1024")},
        {"1/3 + 1/6 stays exact", value_add_alt, frac("1", "3"), frac("1", "6"), frac("1", "2")},
        {"2 fraction 4", value_fraction, num("2"), num("4"), frac("1", "2")},
        {"(1+2i) + (3-2i) is real", value_add_alt, cplx("1", "2"), cplx("3", "-2"), num("4")},
        {"i x i is real", value_mul, cplx("0", "1"), cplx("0", "1"), num("-1")},
        {"(1+i)(1-i) is real", value_mul, cplx("1", "1"), cplx("1", "-1"), num("2")},
        {"(1+2i) / (1+i)", value_div, cplx("1", "2"), cplx("1", "1"), cplx("1.5", "0.5")},
        {"2 - i, real left", value_sub_alt, num("2"), cplx("0", "1"), cplx("2", "-1")},
        {"(1+i) ^ 2", value_pow, cplx("1", "1"), num("2"), cplx("0", "2")},
    };
    for (const Case& c : cases) {
        CalcValue out{};
        EXPECT_TRUE(same_number(c.fn(c.left, c.right, out, 0), c.expected)) << c.what;
    }
}

// The cancellation rule belongs to the _alt forms: a sum that cancels the first 13 digits of
// the larger operand is exactly 0 there and keeps its residue in the plain forms.
TEST_F(ValueBinary, CancellationRuleOnlyInAltForms) {
    // The operand has 15 digits and differs from 1 only in the last, so its first 14 digits cancel
    // and 1E-14 remains. That is enough to trigger the rule in the _alt forms. Adding -1 and
    // subtracting 1 reach the same difference by both operations.
    const CalcValue a = num("1.00000000000001");
    const CalcValue b = num("-1");
    CalcValue out{};
    EXPECT_TRUE(same_number(value_add_alt(a, b, out, 0), num("0")));
    EXPECT_TRUE(same_number(value_add(a, b, out, 0), num("1E-14")));
    EXPECT_TRUE(same_number(value_sub_alt(a, num("1"), out, 0), num("0")));
    EXPECT_TRUE(same_number(value_sub(a, num("1"), out, 0), num("1E-14")));
}

// A negative base with a non-integer exponent: the odd root in real mode, else the complex
// power; integer exponents take the ordinary power in either mode.
TEST_F(ValueBinary, PowerOfNegativeBase) {
    for (uint8_t mode : {0, 1}) {
        CalcValue out{};
        // The unary plus turns the 8-bit mode into an int, so that a failure prints 0 or 1 and not
        // a control character.
        EXPECT_TRUE(same_number(value_pow(num("-8"), num("2"), out, mode), num("64"))) << +mode;
        EXPECT_TRUE(same_number(value_pow(num("-2"), num("-1"), out, mode), num("-0.5"))) << +mode;
    }
    CalcValue out{};
    // The exponent 1/3 has an odd denominator, so real mode finds the cube root -2. An exponent of
    // 0.5 asks for an even root, which has no real result, and gives error 17.
    EXPECT_TRUE(same_number(value_pow(num("-8"), frac("1", "3"), out, 0), num("-2")));
    EXPECT_EQ(value_error_code(value_pow(num("-8"), num("0.5"), out, 0)), 17);

    value_pow(num("-8"), num("0.5"), out, 1);
    // These two checks stop the test on failure, because splitting an error or a real number would
    // make the comparisons below meaningless.
    ASSERT_EQ(value_kind(out), VALUE_KIND_NUMBER);
    ASSERT_EQ(value_is_complex(out), 1);
    CplxPair parts;
    value_split_complex(out, parts);
    // The square root of -8 is about 2.828i. The tolerance admits a small residue in either part,
    // as this is not an exact result.
    EXPECT_NEAR(to_double(parts.re), 0.0, 1e-12);
    EXPECT_NEAR(to_double(parts.im), std::sqrt(8.0), 1e-12);
}

// Division by zero and overflow share code 3; 1E99 times 1E99 would be 1E198. The last line sends
// a complex dividend, so the error must also get through complex arithmetic.
TEST_F(ValueBinary, ErrorsOfTheNumberLayerArriveInOut) {
    CalcValue out{};
    EXPECT_EQ(value_error_code(value_div(num("1"), num("0"), out, 0)), 3);
    EXPECT_EQ(value_error_code(value_mul(num("1E99"), num("1E99"), out, 0)), 3);
    EXPECT_EQ(value_error_code(value_div(cplx("1", "1"), num("0"), out, 0)), 3);
}

TEST_F(ValueBinary, Relations) {
    using RelFn = CalcValue& (*)(CalcValue&, const CalcValue&, const CalcValue&);
    // Relations take out as their first argument, unlike the arithmetic functions, so the two
    // tables cannot share a function type. The result field counts only when error is 0.
    struct Case {
        const char* what;
        RelFn fn;
        CalcValue left;
        CalcValue right;
        int result;  // 1 or 0 when error is 0
        uint16_t error;
    };
    const CalcValue m = matrix(1, 1, {num("1")});
    // One complex element is enough for an ordering to refuse the whole list with 25. A complex
    // number standing alone gives 67, also when the other side is a real list.
    const CalcValue complex_list = list({num("1"), cplx("0", "1")});
    // Equality and inequality accept complex numbers while the orderings refuse them, so (1+i) =
    // (1-i) has the answer 0 and (1+i) < 2 is an error. Matrices are refused by both sorts of
    // relation.
    const Case cases[] = {
        {"3 < 5", value_lt, num("3"), num("5"), 1, 0},
        {"5 < 3", value_lt, num("5"), num("3"), 0, 0},
        {"5 > 3", value_gt, num("5"), num("3"), 1, 0},
        {"5 <= 5", value_le, num("5"), num("5"), 1, 0},
        {"4 >= 5", value_ge, num("4"), num("5"), 0, 0},
        {"1/3 = 1/3", value_eq, frac("1", "3"), frac("1", "3"), 1, 0},
        {"2 <> 2", value_ne, num("2"), num("2"), 0, 0},
        {"(1+i) = (1+i)", value_eq, cplx("1", "1"), cplx("1", "1"), 1, 0},
        {"(1+i) = (1-i)", value_eq, cplx("1", "1"), cplx("1", "-1"), 0, 0},
        {"(1+i) <> 1", value_ne, cplx("1", "1"), num("1"), 1, 0},
        {"(1+i) < 2", value_lt, cplx("1", "1"), num("2"), 0, 67},
        {"2 >= i", value_ge, num("2"), cplx("0", "1"), 0, 67},
        {"{1, i} < 2", value_lt, complex_list, num("2"), 0, 25},
        {"{1, 2} < i", value_lt, list({num("1"), num("2")}), cplx("0", "1"), 0, 67},
        {"matrix = 1", value_eq, m, num("1"), 0, 62},
        {"1 < matrix", value_lt, num("1"), m, 0, 62},
        {"error first", value_eq, err(16), err(9), 0, 16},
        {"error of the right", value_lt, num("1"), err(9), 0, 9},
    };
    for (const Case& c : cases) {
        CalcValue out{};
        CalcValue& returned = c.fn(out, c.left, c.right);
        EXPECT_EQ(&returned, &out) << c.what;
        if (c.error != 0) {
            EXPECT_EQ(value_error_code(out), c.error) << c.what;
        } else {
            // A relation answers with an ordinary number, 1 or 0, and not with a kind of its own.
            EXPECT_TRUE(same_number(out, num(c.result ? "1" : "0"))) << c.what;
        }
    }
}

TEST_F(ValueBinary, RelationsOnListsElementByElement) {
    CalcValue out{};
    EXPECT_TRUE(
        same_list(value_lt(out, list({num("1"), num("2")}), num("2")), {num("1"), num("0")}));
    // With the number on the left the order of operands must be kept: 2 >= 1, 2 >= 2 and 2 >= 3
    // give 1, 1, 0. Swapped operands would give 0, 1, 1.
    EXPECT_TRUE(same_list(value_ge(out, num("2"), list({num("1"), num("2"), num("3")})),
                          {num("1"), num("1"), num("0")}));
    value_eq(out, list({num("1"), cplx("0", "1")}), list({num("1"), cplx("0", "-1")}));
    EXPECT_TRUE(same_list(out, {num("1"), num("0")}));
    // The mark is compared whole. Although both operands have complex storage, the list of answers
    // must be real, and a complex bit left in the mark would fail here.
    EXPECT_EQ(value_ref(out).mark, VALUE_MARK_LIST);
}

TEST_F(ValueBinary, ListArithmetic) {
    CalcValue out{};
    EXPECT_TRUE(same_list(value_add_alt(num("3"), list({num("1"), num("2")}), out, 0),
                          {num("4"), num("5")}));
    // Subtraction shows whether the number stays on the left: 10 - 1 and 10 - 2 give 9 and 8,
    // where a swap would give -9 and -8.
    EXPECT_TRUE(same_list(value_sub_alt(num("10"), list({num("1"), num("2")}), out, 0),
                          {num("9"), num("8")}));
    EXPECT_TRUE(same_list(
        value_mul(list({cplx("0", "1"), num("2")}), list({cplx("0", "1"), num("1")}), out, 0),
        {num("-1"), num("2")}));
    // The first elements multiply to i x i = -1 and the second to 2, so no imaginary part is left
    // and the result must drop the complex storage of its operands.
    EXPECT_EQ(value_ref(out).mark, VALUE_MARK_LIST);
    EXPECT_TRUE(same_list(value_pow(list({num("1"), num("2"), num("3")}), num("2"), out, 0),
                          {num("1"), num("4"), num("9")}));
    EXPECT_TRUE(same_list(value_fraction(list({num("1"), num("2")}), num("4"), out, 0),
                          {frac("1", "4"), frac("1", "2")}));
    EXPECT_EQ(value_error_code(value_add_alt(list({num("1"), num("2")}),
                                             list({num("1"), num("2"), num("3")}), out, 0)),
              9);
}

// A temporary list replaced by the result is reused in place; a list whose data lies in main
// memory is only read, also when the result is assigned to the same value.
TEST_F(ValueBinary, ListResultBlocks) {
    // The handle and the number of blocks are noted before the call. If both are unchanged
    // afterwards, the result was written into the operand's own block, with nothing allocated or
    // left behind.
    CalcValue temp = list({num("1"), num("2")});
    const McsHandle handle = value_ref(temp).handle;
    const int blocks = mcs_block_count();
    value_add_alt(temp, num("10"), temp, 0);
    EXPECT_TRUE(same_list(temp, {num("11"), num("12")}));
    EXPECT_EQ(value_ref(temp).handle, handle);
    EXPECT_EQ(mcs_block_count(), blocks);

    CalcValue stored = main_list({num("1"), num("2")});
    // The copy keeps the handle to main memory after stored has been given its result. Reading 1
    // and 2 through it at the end shows that the source list survived.
    const CalcValue before = stored;
    std::vector<uint8_t> data(mcs_main_area() + 1000, mcs_main_area() + 1024);
    value_mul(stored, num("3"), stored, 0);
    EXPECT_TRUE(same_list(stored, {num("3"), num("6")}));
    // Since the source may not be written, the product has to live in a block of its own, and the
    // handle in stored must now point there.
    EXPECT_EQ(mcs_pointer_where(value_ref(stored).handle), MCS_WHERE_BLOCK);
    EXPECT_EQ(std::vector<uint8_t>(mcs_main_area() + 1000, mcs_main_area() + 1024), data);
    EXPECT_TRUE(same_list(before, {num("1"), num("2")}));

    // Operands that out does not replace are left as they were.
    const CalcValue a = list({num("1"), num("2")});
    const CalcValue b = list({num("5"), num("7")});
    CalcValue out{};
    value_sub_alt(a, b, out, 0);
    EXPECT_TRUE(same_list(out, {num("-4"), num("-5")}));
    EXPECT_TRUE(same_list(a, {num("1"), num("2")}));
    EXPECT_TRUE(same_list(b, {num("5"), num("7")}));
}
