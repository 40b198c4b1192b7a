// Operator and function application: the token tables in normal and Base-N mode, the tag rule
// (plain values, derivative operands, invalid tags), the Base-N range step, the plain-value
// postfix table, the two-argument functions, logab( and the operand services.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/heap.h"
#include "base/system_state.h"
#include "number/number_dispatch.h"
#include "number/number_utils.h"
#include "storage/alpha.h"
#include "storage/block_slots.h"
#include "testsupport/values.h"
#include "value/value.h"
#include "value/value_apply_binary.h"
#include "value/value_apply_function.h"
#include "value/value_jet.h"
#include "value/value_tests.h"

namespace {

using testnum::stored;

// --- Building values ---------------------------------------------------------------------------

// n⌟d, the exact fraction.
CalcValue fraction(const char* n, const char* d) {
    // The 12 bytes of the exact number go into the front of v, and the rest stays zero from the
    // initialisation.
    CalcValue v{};
    BcdNumber out;
    number_binop_b(stored(n), stored(d), out, NUMOP_FRACTION);
    std::memcpy(v.bytes, out.bytes, 12);
    return v;
}

// A real list (or matrix, with columns) in a new temporary block.
CalcValue real_list(const std::vector<const char*>& elements, uint8_t mark = VALUE_MARK_LIST,
                    uint16_t columns = 0) {
    // The numbers lie one after another, 12 bytes each. The block belongs to no variable that
    // frees it; unless a test calls value_free, it lasts until the fixture's reset.
    const McsHandle h = mcs_block_alloc(elements.size() * 12);
    uint8_t* data = mcs_handle_data(h);
    for (size_t i = 0; i < elements.size(); ++i) {
        const BcdNumber n = stored(elements[i]);
        std::memcpy(data + i * 12, n.bytes, 12);
    }
    CalcValue v{};
    // For a list this is the number of elements, for a matrix the number of rows: four elements
    // with 2 columns give 2 rows. A columns value of 0 is sent to the first branch and so never
    // divides.
    const uint16_t count = static_cast<uint16_t>(
        mark == VALUE_MARK_LIST || columns == 0 ? elements.size() : elements.size() / columns);
    value_set_ref(v, ValueRef{mark, 0, count, columns, 0, h});
    return v;
}

// Copying such an operand copies the reference and not the elements, so two copies of a list
// operand share one block.
EvalOperand plain(const CalcValue& v) {
    EvalOperand op{};
    value_eval_set_value(op, v);
    return op;
}

// A derivative operand [x, d1, d2] of the given tag.
EvalOperand jet(uint8_t tag, const char* x, const char* d1, const char* d2 = "0") {
    // The tag is stored unchecked, which lets the tests build operands with tags such as 3, 4 or 5
    // that are neither first nor second order. d2 matters to operands of the second order and is 0
    // unless given.
    EvalOperand op{};
    op.slot[0] = stored(x);
    op.slot[1] = stored(d1);
    op.slot[2] = stored(d2);
    op.tag = tag;
    return op;
}

// The index counts stored 12-byte numbers, not list elements. A complex list holds more of them
// than value_element_count says: with two elements, index 3 is still inside the block.
BcdNumber element(const CalcValue& v, size_t index) {
    BcdNumber n;
    std::memcpy(n.bytes, reinterpret_cast<const uint8_t*>(value_elements(v)) + index * 12, 12);
    return n;
}

// --- Checking results --------------------------------------------------------------------------

std::string debug(const BcdNumber& n) {
    // One byte more than the longest text, and zeroed, so the string is terminated even when the
    // text fills the rest.
    char buffer[NUMBER_DEBUG_TEXT_LENGTH + 1] = {};
    BcdWorkNumber w;
    number_to_work_a(n, w);
    number_debug_text(buffer, w);
    return buffer;
}

// n equals the number of text (compared in plain decimal, so exact forms match their value).
::testing::AssertionResult Is(const BcdNumber& n, const char* text) {
    // Errors are sorted out before the comparison, so that a failure reports the error code from
    // byte 1 and not a number that means nothing.
    if (number_is_error(n)) {
        return ::testing::AssertionFailure() << "error " << int{n.bytes[1]} << ", want " << text;
    }
    // Works on a copy without the complex mark, so the real part of a complex value can be
    // compared as an ordinary number.
    BcdNumber r = n;
    r.bytes[0] &= static_cast<uint8_t>(~VALUE_MARK_COMPLEX);
    if (number_compare_stored(r, stored(text)) == CMP_EQUAL) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << debug(r) << ", want " << text;
}

// n lies within 1E-13 of the number of text, relative to it when it is above 1.
::testing::AssertionResult Near(const BcdNumber& n, const char* text) {
    if (number_is_error(n)) {
        return ::testing::AssertionFailure() << "error " << int{n.bytes[1]} << ", want " << text;
    }
    BcdNumber r = n;
    r.bytes[0] &= static_cast<uint8_t>(~VALUE_MARK_COMPLEX);
    const BcdNumber want = stored(text);
    BcdNumber diff;
    BcdNumber scale;
    // number_binop takes one operand first and the other last, with the result in second place.
    // The order of the difference does not matter here, since its absolute value is taken next.
    number_binop(want, diff, NUMOP_SUB, r);
    number_unop(diff, NUMOP_ABS, diff);
    number_unop(scale, NUMOP_ABS, want);
    // number_compare_op takes the right side first, so this asks whether scale is below 1. The
    // floor of 1 leaves a usable tolerance for a wanted 0; a wanted 1024 allows a difference of
    // 1.024E-10.
    if (number_compare_op(stored("1"), scale, NUMOP_LT) == 1) scale = stored("1");
    BcdNumber tolerance;
    number_binop(stored("1E-13"), tolerance, NUMOP_MUL, scale);
    // With the right side first again, this is diff <= tolerance.
    if (number_compare_op(tolerance, diff, NUMOP_LE) == 1) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << debug(r) << ", want " << text;
}

// For a plain number this is its value, for a complex one its real part. A list has to be read
// through element instead.
BcdNumber first(const EvalOperand& op) {
    return op.slot[0];
}

CalcValue value_of(const EvalOperand& op) {
    return value_eval_operand_value(op);
}

// Goes through the value of the operand, so the tests can check a refusal without knowing how the
// operand stores it.
uint8_t error_of(const EvalOperand& op) {
    return value_error_code(value_of(op));
}

// A token text of up to three bytes.
struct Tok {
    // Bytes that are not given are zero. A token starting with 0x7F or 0xF9 takes two bytes here,
    // the unit conversion starting with 0xE7 three, and the functions under test get a pointer to
    // the first.
    uint8_t b[3];
};

class ValueApply : public ::testing::Test {
  protected:
    // The reset runs before and after a test, so a Base-N mode or examination state set in one
    // reaches neither the next test nor those of another fixture. It also drops the lists the
    // tests leave behind.
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        system_state_reset();
        exam_state_reset();
        mcs_block_slots_reset();
        heap_reset();
        mcs_alpha_reset();
    }
    // The operators and functions read the mode from system_state and do not get it as an
    // argument. It holds until the next call or reset.
    static void base_n(uint8_t mode) { system_state.base_n_mode = mode; }
};

using ValueApplyBinary = ValueApply;
using ValueApplyFunction = ValueApply;
using ValueApplyOperand = ValueApply;

// --- Binary operators, normal mode -------------------------------------------------------------

TEST_F(ValueApplyBinary, EveryOperatorOfTheNormalTableReachesItsOperation) {
    struct Case {
        Tok token;
        const char* left;
        const char* right;
        const char* want;
    };
    // Some rows are easy to misread. {0xB8} has the index of the root on the left: the 2nd root of
    // 81 is 9. {0x88} counts ordered choices, 5·4 = 20, and {0x98} unordered ones, 20 / 2 = 10.
    // For 6 and 3 the bitwise operators give and 2, or 7, xor 5, and the complement of xor, -5 - 1
    // = -6. {0x7F, 0xBC} and {0x7F, 0xBD} split 7 by 2 into quotient 3 and remainder 1.
    const Case cases[] = {
        {{0x89}, "1", "2", "3"},       {{0x99}, "1", "2", "-1"},      {{0xA9}, "6", "7", "42"},
        {{0xF8}, "6", "7", "42"},      {{0xFA}, "6", "7", "42"},      {{0xB9}, "7", "4", "1.75"},
        {{0xA8}, "2", "10", "1024"},   {{0xB8}, "2", "81", "9"},      {{0x88}, "5", "2", "20"},
        {{0x98}, "5", "2", "10"},      {{0x3D}, "2", "2", "1"},       {{0x11}, "2", "2", "0"},
        {{0x3C}, "2", "3", "1"},       {{0x3E}, "2", "3", "0"},       {{0x10}, "3", "3", "1"},
        {{0x12}, "2", "3", "0"},       {{0xBA}, "6", "3", "2"},       {{0xAA}, "6", "3", "7"},
        {{0x9A}, "6", "3", "5"},       {{0x8A}, "6", "3", "-6"},      {{0x7F, 0xB0}, "1", "0", "0"},
        {{0x7F, 0xB1}, "1", "0", "1"}, {{0x7F, 0xB4}, "1", "1", "0"}, {{0x7F, 0xBC}, "7", "2", "3"},
        {{0x7F, 0xBD}, "7", "2", "1"}, {{0x7F, 0x54}, "2", "0", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << std::hex << int{c.token.b[0]} << " " << int{c.token.b[1]});
        const EvalOperand left = plain(valuetest::num(c.left));
        const EvalOperand right = plain(valuetest::num(c.right));
        EvalOperand result{};
        result.tag = 7;  // the tag of a plain result is written
        // The last two arguments are the angle unit, 0 for degrees, and complex mode, here off.
        EXPECT_EQ(value_eval_binary_op(c.token.b, left, right, result, 0, 0), 1);
        EXPECT_TRUE(Near(first(result), c.want));
        EXPECT_EQ(result.tag, EVAL_TAG_PLAIN);
    }
}

TEST_F(ValueApplyBinary, UnknownTokensAreArgumentErrors) {
    // The tokens of two bytes check that the second byte is looked at too: 0x7F starts several
    // known operators, but not with 0x21 or 0x99 after it.
    const Tok tokens[] = {{0x00}, {0xBB}, {0x8B}, {0x7F, 0x21}, {0x7F, 0x99}, {0xF9, 0x4A}};
    for (const Tok& t : tokens) {
        // result starts as a valid 5, so the test fails if the refusal leaves the operand
        // untouched and just returns 0.
        EvalOperand result = plain(valuetest::num("5"));
        EXPECT_EQ(value_eval_binary_op(t.b, plain(valuetest::num("1")), plain(valuetest::num("2")),
                                       result, 0, 0),
                  0);
        EXPECT_EQ(error_of(result), CALC_ERR_ARGUMENT);
    }
}

TEST_F(ValueApplyBinary, InvalidLeftTagIsSyntaxErrorForEveryOperator) {
    const Tok tokens[] = {{0x89}, {0x99}, {0xA9},       {0xB9},       {0xA8},
                          {0xB8}, {0x88}, {0x98},       {0x3D},       {0x12},
                          {0xBA}, {0x8A}, {0x7F, 0x54}, {0x7F, 0xB0}, {0x7F, 0xBD}};
    for (const Tok& t : tokens) {
        // Tags 1 and 2 are the derivative orders. Tag 3 has to be refused both by operators that
        // have a derivative variant and by those that have none, such as {0xBA}.
        EvalOperand left = jet(3, "1", "0");
        EvalOperand result{};
        EXPECT_EQ(value_eval_binary_op(t.b, left, jet(3, "2", "0"), result, 0, 0), 0);
        EXPECT_EQ(error_of(result), CALC_ERR_SYNTAX) << int{t.b[0]};
    }
}

TEST_F(ValueApplyBinary, ErrorOperandsPassThroughLeftFirst) {
    EvalOperand result{};
    const Tok plus{{0x89}};
    // Both operands are errors, and the one on the left wins. The second call has an error on the
    // right alone, which must come through just the same.
    EXPECT_EQ(value_eval_binary_op(plus.b, plain(valuetest::err(3)), plain(valuetest::err(9)),
                                   result, 0, 0),
              0);
    EXPECT_EQ(error_of(result), 3);
    value_eval_binary_op(plus.b, plain(valuetest::num("1")), plain(valuetest::err(9)), result, 0,
                         0);
    EXPECT_EQ(error_of(result), 9);
}

TEST_F(ValueApplyBinary, ListsAddElementByElementThroughTheAccumulator) {
    // As the evaluator does it: the accumulator holds the right operand, a copy goes in.
    const EvalOperand left = plain(real_list({"1", "2", "3"}));
    EvalOperand accumulator = plain(real_list({"10", "20", "30"}));
    // right and accumulator name the same block. The operator must therefore read the elements of
    // the right operand before the result takes the accumulator's place.
    const EvalOperand right = accumulator;
    const Tok plus{{0x89}};
    ASSERT_EQ(value_eval_binary_op(plus.b, left, right, accumulator, 0, 0), 1);
    const CalcValue sum = value_of(accumulator);
    ASSERT_EQ(value_kind(sum), VALUE_KIND_LIST);
    ASSERT_EQ(value_element_count(sum), 3u);
    EXPECT_TRUE(Is(element(sum, 0), "11"));
    EXPECT_TRUE(Is(element(sum, 1), "22"));
    EXPECT_TRUE(Is(element(sum, 2), "33"));

    EvalOperand result{};
    // Three elements against two: the lengths must agree, and nothing is filled up or cut off.
    EXPECT_EQ(value_eval_binary_op(plus.b, left, plain(real_list({"1", "2"})), result, 0, 0), 0);
    EXPECT_EQ(error_of(result), CALC_ERR_DIMENSION);
}

TEST_F(ValueApplyBinary, PolarOperatorMakesAComplexNumberInTheAngleUnit) {
    const Tok angle{{0x7F, 0x54}};
    EvalOperand result{};
    // 2 at 90 degrees is 2·cos 90 + 2i·sin 90 = 2i. The last argument switches complex mode on.
    ASSERT_EQ(value_eval_binary_op(angle.b, plain(valuetest::num("2")), plain(valuetest::num("90")),
                                   result, 0, 1),
              1);
    const CalcValue z = value_of(result);
    ASSERT_EQ(value_is_complex(z), 1);
    EXPECT_TRUE(Near(value_real_part(z), "0"));
    EXPECT_TRUE(Is(value_imag_part(z), "2"));
    // No derivative variant.
    EXPECT_EQ(value_eval_binary_op(angle.b, jet(1, "2", "1"), jet(1, "90", "0"), result, 0, 1), 0);
    EXPECT_EQ(error_of(result), CALC_ERR_SYNTAX);
}

// --- Binary operators, Base-N mode -------------------------------------------------------------

TEST_F(ValueApplyBinary, BaseNTableKeepsResultsInTheRangeOfTheRadix) {
    struct Case {
        uint8_t mode;
        Tok token;
        const char* left;
        const char* right;
        const char* want;  // null: error
        uint8_t error;
    };
    // Mode 1 has the range -32768 to 32767, mode 15 that of 32 bits, so 32767 + 1 fails in the
    // first and passes in the second. In mode 9, 65536·32768 = 2147483648 is one too large while
    // its negative just fits. Division cuts toward zero: -7 / 2 gives -3. With operands converted
    // first, 2.5 + 2.5 is 2 + 2 = 4, and 40000 fails in mode 1 although the sum 10000 would fit.
    const Case cases[] = {
        {1, {0x89}, "32767", "1", nullptr, CALC_ERR_OUT_OF_RANGE},
        {1, {0x99}, "-32768", "0", "-32768", 0},
        {15, {0x89}, "32767", "1", "32768", 0},
        {15, {0x89}, "2147483647", "1", nullptr, CALC_ERR_OUT_OF_RANGE},
        {15, {0x99}, "-2147483648", "1", nullptr, CALC_ERR_OUT_OF_RANGE},
        {15, {0xB9}, "7", "2", "3", 0},
        {15, {0xB9}, "-7", "2", "-3", 0},
        {9, {0xA9}, "65536", "32768", nullptr, CALC_ERR_OUT_OF_RANGE},
        {9, {0xF8}, "-65536", "32768", "-2147483648", 0},
        {15, {0xA8}, "2", "3", nullptr, CALC_ERR_ARGUMENT},
        {15, {0xB8}, "2", "4", nullptr, CALC_ERR_ARGUMENT},
        {15, {0x88}, "5", "2", nullptr, CALC_ERR_ARGUMENT},
        {15, {0x7F, 0xBC}, "3", "2", nullptr, CALC_ERR_ARGUMENT},
        {15, {0x7F, 0xB0}, "1", "1", nullptr, CALC_ERR_ARGUMENT},
        {15, {0x7F, 0x54}, "1", "1", nullptr, CALC_ERR_ARGUMENT},
        {1, {0x3C}, "3", "5", "1", 0},
        {1, {0x12}, "3", "5", "0", 0},
        {1, {0x9A}, "-1", "32767", "-32768", 0},
        {1, {0xAA}, "32767", "1", "32767", 0},
        {1, {0xBA}, "32768", "1", nullptr, CALC_ERR_OUT_OF_RANGE},
        {15, {0xBA}, "-1", "255", "255", 0},
        {7, {0x8A}, "5", "5", "-1", 0},
        // Operands are made integers of the radix before the operation.
        {15, {0x89}, "2.5", "2.5", "4", 0},
        {1, {0x89}, "40000", "-30000", nullptr, CALC_ERR_OUT_OF_RANGE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << int{c.mode} << " token " << std::hex
                                          << int{c.token.b[0]} << " " << c.left << ", " << c.right);
        base_n(c.mode);
        EvalOperand result{};
        const int ok = value_eval_binary_op(c.token.b, plain(valuetest::num(c.left)),
                                            plain(valuetest::num(c.right)), result, 0, 0);
        // A case with no wanted value is a refusal: the return value is 0 and the error is in the
        // result.
        if (c.want == nullptr) {
            EXPECT_EQ(ok, 0);
            EXPECT_EQ(error_of(result), c.error);
        } else {
            EXPECT_EQ(ok, 1);
            EXPECT_TRUE(Is(first(result), c.want));
            // Is would accept a fraction of equal value, so the form is checked apart: a Base-N
            // result has to be an ordinary decimal number.
            EXPECT_FALSE(value_is_exact_form(first(result)));
        }
    }
}

TEST_F(ValueApplyBinary, BaseNArithmeticRefusesListsComplexNumbersAndDerivativeOperands) {
    base_n(15);
    const Tok plus{{0x89}};
    EvalOperand result{};
    const EvalOperand list = plain(real_list({"1", "2"}));
    // Taken after the list is made, so its block is part of the count on both sides.
    const size_t blocks = heap_block_count();
    EXPECT_EQ(value_eval_binary_op(plus.b, list, plain(valuetest::num("1")), result, 0, 0), 0);
    EXPECT_EQ(error_of(result), CALC_ERR_INVALID_TYPE);
    EXPECT_EQ(heap_block_count(), blocks);  // nothing is left behind
    // The count alone would not notice an operand freed in exchange for a block left behind; the
    // list must still have its data, because it belongs to the caller.
    EXPECT_NE(mcs_handle_data(value_ref(value_of(list)).handle), nullptr);
    // The three refusals have different errors: Invalid Type for a list, this one for a complex
    // number, and Syntax ERROR for a derivative operand.
    EXPECT_EQ(value_eval_binary_op(plus.b, plain(valuetest::num("1")),
                                   plain(valuetest::cplx("1", "1")), result, 0, 1),
              0);
    EXPECT_EQ(error_of(result), CALC_ERR_NOT_REAL_NUMBER);
    EXPECT_EQ(value_eval_binary_op(plus.b, jet(1, "1", "1"), jet(1, "1", "0"), result, 0, 0), 0);
    EXPECT_EQ(error_of(result), CALC_ERR_SYNTAX);
}

// --- Binary operators on derivative operands ---------------------------------------------------

TEST_F(ValueApplyBinary, DerivativeOperandsCarryTheirSlotsThroughTheOperators) {
    const Tok times{{0xA9}};
    const Tok plus{{0x89}};
    const Tok power{{0xA8}};
    EvalOperand result{};
    // X × X at 3: value 9, derivative 6.
    ASSERT_EQ(value_eval_binary_op(times.b, jet(1, "3", "1"), jet(1, "3", "1"), result, 0, 0), 1);
    EXPECT_EQ(result.tag, EVAL_TAG_FIRST);
    EXPECT_TRUE(Is(result.slot[0], "9"));
    EXPECT_TRUE(Is(result.slot[1], "6"));
    // X + 5.
    ASSERT_EQ(value_eval_binary_op(plus.b, jet(1, "3", "1"), jet(1, "5", "0"), result, 0, 0), 1);
    EXPECT_TRUE(Is(result.slot[0], "8"));
    EXPECT_TRUE(Is(result.slot[1], "1"));
    // X ^ 2 at 3 to the second order: 9, 6, 2.
    ASSERT_EQ(value_eval_binary_op(power.b, jet(2, "3", "1"), jet(2, "2", "0"), result, 0, 0), 1);
    EXPECT_EQ(result.tag, EVAL_TAG_SECOND);
    EXPECT_TRUE(Is(result.slot[0], "9"));
    EXPECT_TRUE(Is(result.slot[1], "6"));
    EXPECT_TRUE(Is(result.slot[2], "2"));
}

TEST_F(ValueApplyBinary, BitwiseAndHasNoDerivativeWhileLogicalAndKeepsItsValue) {
    const Tok bits_and{{0xBA}};
    const Tok logical_and{{0x7F, 0xB0}};
    EvalOperand result{};
    EXPECT_EQ(value_eval_binary_op(bits_and.b, jet(1, "3", "1"), jet(1, "1", "0"), result, 0, 0),
              0);
    EXPECT_EQ(error_of(result), CALC_ERR_SYNTAX);
    // The call succeeds, since the logical value is valid, and the refusal sits in the derivative
    // slot as an error number. Code that uses the derivative has to check that slot and cannot
    // rely on the return value.
    EXPECT_EQ(value_eval_binary_op(logical_and.b, jet(1, "3", "1"), jet(1, "1", "0"), result, 0, 0),
              1);
    EXPECT_TRUE(Is(result.slot[0], "1"));
    EXPECT_TRUE(number_is_error(result.slot[1]));
    EXPECT_EQ(result.slot[1].bytes[1], CALC_ERR_SYNTAX);
}

// --- Base-N integers ---------------------------------------------------------------------------

TEST_F(ValueApplyOperand, BaseNToIntegerTruncatesAndRefusesWhatIsNoRealNumber) {
    struct Case {
        uint8_t mode;
        CalcValue v;
        const char* want;
        uint8_t error;
    };
    // Truncation goes toward zero, so -5.7 gives -5 and not -6, and 7/2 gives a decimal 3.
    // 2147483648 is 2 to the power 31, one above the range of mode 15. An error value keeps its
    // own code: err(9) comes out as Dimension ERROR.
    const Case cases[] = {
        {15, valuetest::num("5.7"), "5", 0},
        {15, valuetest::num("-5.7"), "-5", 0},
        {15, fraction("7", "2"), "3", 0},
        {1, valuetest::num("-32768"), "-32768", 0},
        {1, valuetest::num("32768"), nullptr, CALC_ERR_OUT_OF_RANGE},
        {15, valuetest::num("2147483648"), nullptr, CALC_ERR_OUT_OF_RANGE},
        {15, real_list({"1"}), nullptr, CALC_ERR_INVALID_TYPE},
        {15, valuetest::cplx("1", "2"), nullptr, CALC_ERR_NOT_REAL_NUMBER},
        {15, valuetest::err(9), nullptr, CALC_ERR_DIMENSION},
    };
    for (const Case& c : cases) {
        CalcValue out{};
        // The mode is an argument here, so system_state is left at its reset values.
        value_basen_to_integer(c.v, out, c.mode);
        if (c.want == nullptr) {
            EXPECT_EQ(value_error_code(out), c.error);
        } else {
            EXPECT_TRUE(Is(value_real_part(out), c.want));
            EXPECT_FALSE(value_is_exact_form(value_real_part(out)));
        }
    }
}

TEST_F(ValueApplyOperand, BaseNWrapWorksInPlaceAndOnlyOnPlainOperands) {
    CalcValue v = valuetest::num("-32767.9");
    // v is input and output at once. -32767.9 lies above the lower bound -32768 and is then cut to
    // -32767.
    value_basen_wrap(v, v, 1);
    EXPECT_TRUE(Is(value_real_part(v), "-32767"));
    // The bounds are compared before the truncation.
    v = valuetest::num("32767.5");
    // 32767.5 would be cut to 32767 and fit, but it is above the bound as it stands. Truncating
    // first would turn this error, and the one for -32768.5 below, into valid results.
    value_basen_wrap(v, v, 1);
    EXPECT_EQ(value_error_code(v), CALC_ERR_OUT_OF_RANGE);
    v = valuetest::num("-32768.5");
    value_basen_wrap(v, v, 1);
    EXPECT_EQ(value_error_code(v), CALC_ERR_OUT_OF_RANGE);
    v = valuetest::cplx("1", "1");
    // A complex number gives a range error here, whereas value_basen_to_integer answers Not Real
    // Number for it.
    value_basen_wrap(v, v, 15);
    EXPECT_EQ(value_error_code(v), CALC_ERR_OUT_OF_RANGE);

    EvalOperand out{};
    // The operand forms refuse a derivative operand of either order before the range matters: 1
    // itself would fit.
    value_eval_basen_wrap(jet(1, "1", "1"), 1, out);
    EXPECT_EQ(error_of(out), CALC_ERR_SYNTAX);
    value_eval_basen_to_integer(jet(2, "1", "1"), 1, out);
    EXPECT_EQ(error_of(out), CALC_ERR_SYNTAX);
    value_eval_basen_wrap(plain(valuetest::num("-1.5")), 1, out);
    EXPECT_TRUE(Is(first(out), "-1"));
}

// --- Operand services --------------------------------------------------------------------------

TEST_F(ValueApplyOperand, FreeReleasesTemporaryListsAndLeavesOtherValuesAlone) {
    CalcValue n = valuetest::num("2");
    const CalcValue n_before = n;
    // A number owns no block, so value_free must leave it alone, down to the last of its 24 bytes.
    value_free(n);
    EXPECT_EQ(std::memcmp(n.bytes, n_before.bytes, 24), 0);
    CalcValue e = valuetest::err(3);
    // A mark in a byte that the error code does not use: if value_free rewrote the error from its
    // code, the comparison would show it.
    e.bytes[2] = 0x55;
    const CalcValue e_before = e;
    value_free(e);
    EXPECT_EQ(std::memcmp(e.bytes, e_before.bytes, 24), 0);

    CalcValue list = real_list({"1", "2"});
    // A list with the complex mark has to be recognised as a list too, or its block would stay
    // behind.
    list.bytes[0] = 0xA0;  // complex storage mark
    // The handle is kept aside because value_free clears the value that holds it. Afterwards a
    // handle without data shows that the block is gone.
    const McsHandle h = value_ref(list).handle;
    ASSERT_NE(mcs_handle_data(h), nullptr);
    value_free(list);
    EXPECT_EQ(mcs_handle_data(h), nullptr);
    const uint8_t zeros[12] = {};
    EXPECT_EQ(std::memcmp(list.bytes, zeros, 12), 0);

    // A matrix has a mark of its own and so needs its own check that the block is released.
    CalcValue matrix = real_list({"1", "2", "3", "4"}, VALUE_MARK_MATRIX, 2);
    const McsHandle hm = value_ref(matrix).handle;
    value_free(matrix);
    EXPECT_EQ(mcs_handle_data(hm), nullptr);
}

TEST_F(ValueApplyOperand, KindTestsLookOnlyAtPlainOperands) {
    struct Case {
        EvalOperand op;
        int complex;
        int list_or_matrix;
    };
    CalcValue complex_list = real_list({"1"});
    complex_list.bytes[0] = 0xA0;
    // The two questions are independent: a complex list answers yes to both. An error is neither,
    // and a derivative operand answers no whatever its slots hold.
    const Case cases[] = {
        {plain(valuetest::num("1")), 0, 0},
        {plain(valuetest::cplx("1", "1")), 1, 0},
        {plain(valuetest::err(3)), 0, 0},
        {plain(real_list({"1"})), 0, 1},
        {plain(complex_list), 1, 1},
        {plain(real_list({"1", "2"}, VALUE_MARK_MATRIX, 1)), 0, 1},
        {jet(1, "1", "0"), 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(value_eval_is_complex(c.op), c.complex);
        EXPECT_EQ(value_eval_is_list_or_matrix(c.op), c.list_or_matrix);
    }
    // The same bytes as a complex number, but under a derivative tag. The tag decides first, so
    // the mark in slot 0 must not count.
    EvalOperand complex_jet = plain(valuetest::cplx("1", "1"));
    complex_jet.tag = 1;
    EXPECT_EQ(value_eval_is_complex(complex_jet), 0);
}

TEST_F(ValueApplyOperand, CompareWithOneStatesWhichSideIsLess) {
    EXPECT_EQ(value_compare_with_one(stored("1")), CMP_EQUAL);
    EXPECT_EQ(value_compare_with_one(stored("0.5")), CMP_LESS);
    // The comparison is signed: -3 is less than 1 although its size is greater.
    EXPECT_EQ(value_compare_with_one(stored("-3")), CMP_LESS);
    EXPECT_EQ(value_compare_with_one(stored("2")), CMP_GREATER);
    // An error has no order, so callers need to handle this fourth answer besides less, equal and
    // greater.
    EXPECT_EQ(value_compare_with_one(value_real_part(valuetest::err(3))), CMP_NOT_COMPARABLE);
}

// --- Prefix functions --------------------------------------------------------------------------

TEST_F(ValueApplyFunction, EveryPrefixFunctionOfTheTableReachesItsOperation) {
    struct Case {
        Tok token;
        const char* x;
        const char* want;
    };
    // Degrees, real mode.
    const Case cases[] = {
        {{0x86}, "4", "2"},       {{0x96}, "27", "3"},        {{0xA5}, "0", "1"},
        {{0xB5}, "2", "100"},     {{0x85}, "1", "0"},         {{0x95}, "1000", "3"},
        {{0x81}, "30", "0.5"},    {{0x82}, "60", "0.5"},      {{0x83}, "45", "1"},
        {{0x91}, "0.5", "30"},    {{0x92}, "0.5", "60"},      {{0x93}, "1", "45"},
        {{0xA1}, "0", "0"},       {{0xA2}, "0", "1"},         {{0xA3}, "0", "0"},
        {{0xB1}, "0", "0"},       {{0xB2}, "1", "0"},         {{0xB3}, "0", "0"},
        {{0x97}, "-3", "3"},      {{0xA6}, "-2.5", "-2"},     {{0xB6}, "-2.5", "-0.5"},
        {{0xDE}, "-2.5", "-3"},   {{0x87}, "5", "-5"},        {{0xB7}, "5", "-5"},
        {{0xA7}, "5", "-6"},      {{0xFB}, "0", "0.5"},       {{0xFC}, "0", "0"},
        {{0xFD}, "0", "0.5"},     {{0x7F, 0xB3}, "0", "1"},   {{0x7F, 0x22}, "-1", "180"},
        {{0x7F, 0x23}, "5", "5"}, {{0x7F, 0x24}, "-5", "-5"}, {{0x7F, 0x25}, "5", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << std::hex << int{c.token.b[0]} << " " << int{c.token.b[1]});
        EvalOperand result{};
        // An invalid tag beforehand, so the check below fails unless the function writes the plain
        // tag itself.
        result.tag = 9;
        EXPECT_EQ(value_eval_prefix_fn(c.token.b, plain(valuetest::num(c.x)), result, 0, 0), 1);
        EXPECT_TRUE(Near(first(result), c.want));
        EXPECT_EQ(result.tag, EVAL_TAG_PLAIN);
    }
}

TEST_F(ValueApplyFunction, ComplexPartsThroughThePrefixTable) {
    const CalcValue z = valuetest::cplx("3", "-4");
    struct Case {
        Tok token;
        const char* want;
    };
    // The absolute value is the root of 3² + 4² = 25, so 5. These results must be real numbers
    // without the complex mark, even in complex mode.
    const Case cases[] = {{{0x97}, "5"}, {{0x7F, 0x24}, "3"}, {{0x7F, 0x25}, "-4"}};
    for (const Case& c : cases) {
        EvalOperand result{};
        EXPECT_EQ(value_eval_prefix_fn(c.token.b, plain(z), result, 1, 1), 1);
        EXPECT_EQ(value_is_complex(value_of(result)), 0);
        EXPECT_TRUE(Near(first(result), c.want));
    }
    const Tok conjugate{{0x7F, 0x23}};
    EvalOperand result{};
    ASSERT_EQ(value_eval_prefix_fn(conjugate.b, plain(z), result, 1, 1), 1);
    EXPECT_TRUE(Is(value_imag_part(value_of(result)), "4"));
}

TEST_F(ValueApplyFunction, SquareRootOfAListIsComplexOnlyInComplexMode) {
    const Tok root{{0x86}};
    EvalOperand result{};
    // One negative element is enough to refuse the whole list in real mode, although 4 has a real
    // root.
    EXPECT_EQ(value_eval_prefix_fn(root.b, plain(real_list({"4", "-1"})), result, 1, 0), 0);
    EXPECT_EQ(error_of(result), CALC_ERR_NON_REAL);

    ASSERT_EQ(value_eval_prefix_fn(root.b, plain(real_list({"4", "-1"})), result, 1, 1), 1);
    const CalcValue list = value_of(result);
    ASSERT_EQ(value_kind(list), VALUE_KIND_LIST);
    ASSERT_EQ(value_is_complex(list), 1);
    ASSERT_EQ(value_element_count(list), 2u);
    // Numbers 0 and 1 of the block are the real parts, number 3 is the imaginary part of the
    // second element. The root of 4 is real and has no complex mark of its own; the root of -1 is
    // 0 + 1i and has it.
    EXPECT_TRUE(Is(element(list, 0), "2"));
    EXPECT_EQ(element(list, 0).bytes[0] & VALUE_MARK_COMPLEX, 0);
    EXPECT_NE(element(list, 1).bytes[0] & VALUE_MARK_COMPLEX, 0);
    EXPECT_TRUE(Is(element(list, 1), "0"));
    EXPECT_TRUE(Is(element(list, 3), "1"));

    // A scalar: 2i.
    ASSERT_EQ(value_eval_prefix_fn(root.b, plain(valuetest::num("-4")), result, 1, 1), 1);
    EXPECT_TRUE(Is(value_imag_part(value_of(result)), "2"));
}

TEST_F(ValueApplyFunction, ListFunctionsOfThePrefixTable) {
    const Tok sum{{0x7F, 0x4C}};
    const Tok prod{{0x7F, 0x4D}};
    const Tok percent{{0x7F, 0x4E}};
    const Tok cuml{{0x7F, 0x4F}};
    EvalOperand result{};
    ASSERT_EQ(value_eval_prefix_fn(sum.b, plain(real_list({"1", "2", "3", "4"})), result, 0, 0), 1);
    EXPECT_TRUE(Is(first(result), "10"));
    ASSERT_EQ(value_eval_prefix_fn(prod.b, plain(real_list({"1", "2", "3", "4"})), result, 0, 0),
              1);
    EXPECT_TRUE(Is(first(result), "24"));
    // The running sums are 1, 3 and 6, so the last one equals the total.
    ASSERT_EQ(value_eval_prefix_fn(cuml.b, plain(real_list({"1", "2", "3"})), result, 0, 0), 1);
    EXPECT_TRUE(Is(element(value_of(result), 2), "6"));
    // The elements become shares of their sum in percent: 3 of 4 is 75.
    ASSERT_EQ(value_eval_prefix_fn(percent.b, plain(real_list({"1", "3"})), result, 0, 0), 1);
    EXPECT_TRUE(Is(element(value_of(result), 1), "75"));
    // A single number is not taken as a list of one element; it is an error.
    EXPECT_EQ(value_eval_prefix_fn(sum.b, plain(valuetest::num("5")), result, 0, 0), 0);
    EXPECT_EQ(error_of(result), 66);
}

TEST_F(ValueApplyFunction, UnknownPrefixAndPostfixTokensAreArgumentErrors) {
    // 0x89 and {0x7F, 0x54} are operators between two operands and must not be found in the prefix
    // table. In the same way 0x86 and {0x7F, 0x22} are prefix functions that the postfix table has
    // to refuse.
    const Tok prefix[] = {{0x00}, {0x89}, {0xBB}, {0x7F, 0x99}, {0x7F, 0x54}};
    for (const Tok& t : prefix) {
        EvalOperand result{};
        EXPECT_EQ(value_eval_prefix_fn(t.b, plain(valuetest::num("1")), result, 0, 0), 0);
        EXPECT_EQ(error_of(result), CALC_ERR_ARGUMENT);
    }
    const Tok postfix[] = {{0x8C}, {0xE8}, {0x86}, {0xCB}, {0x7F, 0x22}};
    for (const Tok& t : postfix) {
        EvalOperand result{};
        EXPECT_EQ(value_eval_postfix_op(t.b, plain(valuetest::num("1")), result, 0, 0), 0);
        EXPECT_EQ(error_of(result), CALC_ERR_ARGUMENT);
    }
}

TEST_F(ValueApplyFunction, BaseNAcceptsOnlyNegationAndNot) {
    struct Case {
        uint8_t mode;
        Tok token;
        const char* x;
        const char* want;  // null: error
        uint8_t error;
    };
    // The range is not symmetric: negating -32768 in mode 1 gives 32768, one too large, while the
    // complement of 32767 is -32768 and fits. The complement of 0 is -1 in all four modes.
    // Functions such as {0x81} and {0x86}, which work in normal mode, are refused here.
    const Case cases[] = {
        {9, {0xB7}, "5", "-5", 0},
        {15, {0x87}, "-2147483647", "2147483647", 0},
        {1, {0xB7}, "-32768", nullptr, CALC_ERR_OUT_OF_RANGE},
        {15, {0x87}, "-2147483648", nullptr, CALC_ERR_OUT_OF_RANGE},
        {1, {0xA7}, "0", "-1", 0},
        {7, {0xA7}, "0", "-1", 0},
        {9, {0xA7}, "0", "-1", 0},
        {15, {0xA7}, "0", "-1", 0},
        {1, {0xA7}, "32767", "-32768", 0},
        {15, {0x81}, "0", nullptr, CALC_ERR_ARGUMENT},
        {15, {0x86}, "4", nullptr, CALC_ERR_ARGUMENT},
        {15, {0x7F, 0xB3}, "0", nullptr, CALC_ERR_ARGUMENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << int{c.mode} << " token " << std::hex
                                          << int{c.token.b[0]} << " " << c.x);
        base_n(c.mode);
        EvalOperand result{};
        const int ok = value_eval_prefix_fn(c.token.b, plain(valuetest::num(c.x)), result, 0, 0);
        if (c.want == nullptr) {
            EXPECT_EQ(ok, 0);
            EXPECT_EQ(error_of(result), c.error);
        } else {
            EXPECT_EQ(ok, 1);
            EXPECT_TRUE(Is(first(result), c.want));
        }
    }
    base_n(15);
    const Tok bits_not{{0xA7}};
    EvalOperand result{};
    // Derivative operands are refused in Base-N mode even for an accepted function.
    EXPECT_EQ(value_eval_prefix_fn(bits_not.b, jet(1, "1", "1"), result, 0, 0), 0);
    EXPECT_EQ(error_of(result), CALC_ERR_SYNTAX);
}

// --- Postfix operators -------------------------------------------------------------------------

TEST_F(ValueApplyFunction, PostfixOperatorsOnOperandsAndOnPlainValues) {
    struct Case {
        Tok token;
        uint8_t angle_unit;
        const char* x;
        const char* want;
    };
    // For the angle tokens the token states the unit of the number, and angle_unit the unit of the
    // result, 0 for degrees and 1 for radians. So 90 degrees become 1.5707… in radians and stay 90
    // in degrees, 1 radian is 57.29… degrees, and 100 of the third unit are 90 degrees.
    const Case cases[] = {
        {{0x8B}, 0, "-3", "9"},   {{0x9B}, 0, "4", "0.25"},
        {{0xAB}, 0, "5", "120"},  {{0x9C}, 1, "90", "1.5707963267949"},
        {{0x9C}, 0, "90", "90"},  {{0xAC}, 0, "1", "57.2957795130823"},
        {{0xBC}, 0, "100", "90"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << int{c.token.b[0]});
        EvalOperand result{};
        EXPECT_EQ(
            value_eval_postfix_op(c.token.b, plain(valuetest::num(c.x)), result, c.angle_unit, 0),
            1);
        EXPECT_TRUE(Near(first(result), c.want));

        CalcValue v = valuetest::num(c.x);
        // The second entry point works on plain values, with v as operand and result in one, and
        // must agree with the operand form.
        EXPECT_EQ(value_postfix_op(c.token.b, v, v, c.angle_unit, 0), 1);
        EXPECT_TRUE(Near(value_real_part(v), c.want));
    }
}

TEST_F(ValueApplyFunction, PlainPostfixTableRefusesTokensWithoutAnAction) {
    // The first two are also refused by the operand form in the test above.
    const Tok tokens[] = {{0x8C}, {0xE8}, {0x8A}, {0xCA}, {0x00}, {0xFF}};
    for (const Tok& t : tokens) {
        CalcValue out{};
        EXPECT_EQ(value_postfix_op(t.b, valuetest::num("2"), out, 0, 0), 0);
        EXPECT_EQ(value_error_code(out), CALC_ERR_ARGUMENT) << int{t.b[0]};
    }
    // The regression estimates need kept results of a regression.
    const Tok estimates[] = {{0xCB}, {0xCC}};
    for (const Tok& t : estimates) {
        CalcValue out{};
        // This error differs from the one for an unknown token: the token is known, but what it
        // needs is not there.
        EXPECT_EQ(value_postfix_op(t.b, valuetest::num("3"), out, 0, 0), 0);
        EXPECT_EQ(value_error_code(out), 77);
    }
}

TEST_F(ValueApplyFunction, UnitConversionIsRefusedInSomeExaminationVariants) {
    const Tok convert{{0xE7, 0x0C, 0x0E}};  // Centigrade to Fahrenheit
    for (uint32_t variant : {2u, 4u}) {
        exam_state = 1;
        exam_variant = variant;
        EvalOperand result{};
        // Both a plain and a derivative operand must be refused, so the examination check cannot
        // sit in just one of the two paths.
        EXPECT_EQ(value_eval_postfix_op(convert.b, plain(valuetest::num("100")), result, 0, 0), 0);
        EXPECT_EQ(error_of(result), CALC_ERR_SYNTAX);
        EXPECT_EQ(value_eval_postfix_op(convert.b, jet(1, "100", "1"), result, 0, 0), 0);
        EXPECT_EQ(error_of(result), CALC_ERR_SYNTAX);
    }
    for (uint32_t variant : {0u, 1u, 3u}) {
        exam_state = 1;
        exam_variant = variant;
        EvalOperand result{};
        value_eval_postfix_op(convert.b, plain(valuetest::num("100")), result, 0, 0);
        // Asks just that the refusal is absent; the converted value is not looked at here.
        EXPECT_NE(error_of(result), CALC_ERR_SYNTAX);
    }
}

// --- Derivative operands through the one-operand tables ----------------------------------------

// The evaluator's step after a one-operand token: the outer values combined with the operand.
EvalOperand chained(const Tok& token, const EvalOperand& operand, bool prefix, uint8_t angle_unit,
                    int* ok) {
    // result starts with tag 0, so a plain or refused result is not chained below. ok is handed
    // back apart, because the chaining does not change it.
    EvalOperand result{};
    *ok = prefix ? value_eval_prefix_fn(token.b, operand, result, angle_unit, 0)
                 : value_eval_postfix_op(token.b, operand, result, angle_unit, 0);
    // The table returns the derivative of the function at x, which still has to be multiplied by
    // the derivative of the operand. The results of the two tokens named here are taken as they
    // stand, without that step.
    if (result.tag != 0 && token.b[0] != 0x96 && token.b[0] != 0xB5) {
        // result is both the outer value and the destination.
        value_jet_chain(result, operand, result);
    }
    return result;
}

TEST_F(ValueApplyFunction, DerivativesThroughPrefixAndPostfixTokens) {
    struct Case {
        Tok token;
        bool prefix;
        uint8_t angle_unit;
        const char* x;
        const char* value;
        const char* derivative;
    };
    // The derivatives can be checked by hand. The sine at 0 has slope 1 in radians and π/180 =
    // 0.01745… in degrees. The square root at 4 gives 1/(2·2) = 0.25, the cube root at 8 gives
    // 1/(3·4) = 0.0833…, the power of ten at 0 gives ln 10, the logarithm at 10 gives 1/(10 ln
    // 10), and the reciprocal at 2 gives -1/4.
    const Case cases[] = {
        {{0x81}, true, 1, "0", "0", "1"},
        {{0x81}, true, 0, "0", "0", "0.0174532925199433"},
        {{0x86}, true, 1, "4", "2", "0.25"},
        {{0x96}, true, 1, "8", "2", "0.0833333333333333"},
        {{0xB5}, true, 1, "0", "1", "2.30258509299405"},
        {{0x95}, true, 1, "10", "1", "0.0434294481903252"},
        {{0xFB}, true, 1, "0", "0.5", "0.398942280401433"},
        {{0x87}, true, 1, "2", "-2", "-1"},
        {{0x8B}, false, 1, "3", "9", "6"},
        {{0x9B}, false, 1, "2", "0.5", "-0.25"},
        {{0x9C}, false, 1, "180", "3.14159265358979", "0.0174532925199433"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << int{c.token.b[0]} << std::dec << " at "
                                          << c.x << " unit " << int{c.angle_unit});
        int ok = 0;
        // The operand is X itself, with derivative 1, so the second slot of the result is the
        // plain derivative of the function.
        const EvalOperand d = chained(c.token, jet(1, c.x, "1"), c.prefix, c.angle_unit, &ok);
        EXPECT_EQ(ok, 1);
        EXPECT_EQ(d.tag, EVAL_TAG_FIRST);
        EXPECT_TRUE(Near(d.slot[0], c.value));
        EXPECT_TRUE(Near(d.slot[1], c.derivative));
    }
}

TEST_F(ValueApplyFunction, FunctionsWithoutDerivativeVariantRefuseDerivativeOperands) {
    // These work on plain values at most; a derivative operand must end in an error and not in a
    // value with a made-up slope.
    const Tok tokens[] = {{0x7F, 0x21}, {0x7F, 0x22}, {0x7F, 0x23}, {0x7F, 0x4C}, {0x7F, 0x46}};
    for (const Tok& t : tokens) {
        EvalOperand result{};
        EXPECT_EQ(value_eval_prefix_fn(t.b, jet(1, "2", "1"), result, 0, 0), 0);
        EXPECT_EQ(error_of(result), CALC_ERR_SYNTAX) << int{t.b[1]};
    }
    // An invalid tag, with and without a variant.
    const Tok sine{{0x81}};
    const Tok square{{0x8B}};
    EvalOperand result{};
    // Sine and square do have derivative variants, but for tags 1 and 2; tags 3 and 5 have to fail
    // the same way as a missing variant.
    EXPECT_EQ(value_eval_prefix_fn(sine.b, jet(3, "2", "1"), result, 0, 0), 0);
    EXPECT_EQ(error_of(result), CALC_ERR_SYNTAX);
    EXPECT_EQ(value_eval_postfix_op(square.b, jet(5, "2", "1"), result, 0, 0), 0);
    EXPECT_EQ(error_of(result), CALC_ERR_SYNTAX);
}

// --- Two-argument functions, logab( and conversions --------------------------------------------

TEST_F(ValueApplyFunction, PolarAndRectangularCoordinates) {
    const Tok pol{{0x80}};
    const Tok rec{{0xA0}};
    CalcValue out{};
    // The point (3, 4) has the distance 5 and the angle 53.13… degrees. The pair comes back as a
    // list, distance first.
    ASSERT_EQ(value_eval_pol_rec(pol.b, valuetest::num("3"), valuetest::num("4"), out, 0), 1);
    ASSERT_EQ(value_kind(out), VALUE_KIND_LIST);
    EXPECT_TRUE(Near(element(out, 0), "5"));
    EXPECT_TRUE(Near(element(out, 1), "53.130102354156"));
    // The reverse direction, in radians: 2·cos 0 = 2 and 2·sin 0 = 0.
    ASSERT_EQ(value_eval_pol_rec(rec.b, valuetest::num("2"), valuetest::num("0"), out, 1), 1);
    EXPECT_TRUE(Near(element(out, 0), "2"));
    EXPECT_TRUE(Near(element(out, 1), "0"));

    EXPECT_EQ(value_eval_pol_rec(pol.b, real_list({"1"}), valuetest::num("1"), out, 0), 0);
    EXPECT_EQ(value_error_code(out), CALC_ERR_INVALID_TYPE);
    const Tok other{{0x01}};
    EXPECT_EQ(value_eval_pol_rec(other.b, valuetest::num("3"), valuetest::num("4"), out, 0), 0);
    EXPECT_EQ(value_error_code(out), CALC_ERR_ARGUMENT);
    const Tok cross{{0xF9, 0x4A}};
    // The error of the operand has to come out, not one about the token or about the type of the
    // operand.
    EXPECT_EQ(value_eval_pol_rec(cross.b, valuetest::err(9), valuetest::num("4"), out, 0), 0);
    EXPECT_EQ(value_error_code(out), CALC_ERR_DIMENSION);
}

TEST_F(ValueApplyFunction, LogarithmToABase) {
    EvalOperand result{};
    // The base comes first. The result is ln 8 / ln 2 = 3.
    value_eval_logab(plain(valuetest::num("2")), plain(valuetest::num("8")), result, 0);
    EXPECT_TRUE(Near(first(result), "3"));
    EXPECT_EQ(result.tag, EVAL_TAG_PLAIN);
    // Base 1: ln 1 = 0 is a divisor; a negative base in real mode: the logarithm's error.
    value_eval_logab(plain(valuetest::num("1")), plain(valuetest::num("8")), result, 0);
    EXPECT_EQ(error_of(result), CALC_ERR_MATH);
    value_eval_logab(plain(valuetest::num("-2")), plain(valuetest::num("8")), result, 0);
    EXPECT_EQ(error_of(result), CALC_ERR_NON_REAL);
    // A list of values.
    value_eval_logab(plain(valuetest::num("10")), plain(real_list({"10", "100"})), result, 0);
    EXPECT_TRUE(Near(element(value_of(result), 1), "2"));
    // d/dx logab(2, X) at 8 = 1 / (8 ln 2).
    value_eval_logab(jet(1, "2", "0"), jet(1, "8", "1"), result, 0);
    EXPECT_EQ(result.tag, EVAL_TAG_FIRST);
    EXPECT_TRUE(Near(result.slot[0], "3"));
    EXPECT_TRUE(Near(result.slot[1], "0.18033688011112"));
    value_eval_logab(jet(4, "2", "0"), jet(4, "8", "1"), result, 0);
    EXPECT_EQ(error_of(result), CALC_ERR_SYNTAX);
}

// logab( of lists keeps only its result's block: the logarithm of the base, a list of its own,
// goes back when the quotient is made (or fails).
TEST_F(ValueApplyFunction, LogarithmToABaseOfListsLeavesOnlyTheResult) {
    struct Case {
        std::vector<const char*> base;  // one element: a number
        std::vector<const char*> value;
        size_t blocks;       // new blocks after the call
        const char* second;  // the second element, or null for Dimension ERROR
    };
    // The second elements are log 64 to base 4 = 3, log 8 to base 4 = 1.5, and log 64 to base 2 =
    // 6. Two bases against three values do not match, and then not even the block for the
    // logarithm of the bases may remain.
    const Case cases[] = {
        {{"2", "4"}, {"8", "64"}, 1, "3"},
        {{"2", "4"}, {"8"}, 1, "1.5"},
        {{"2"}, {"8", "64"}, 1, "6"},
        {{"2", "4"}, {"8", "64", "2"}, 0, nullptr},
    };
    for (const Case& c : cases) {
        // One text makes a number, several make a list, so the table covers list with list and
        // both mixed forms.
        const auto operand = [](const std::vector<const char*>& texts) {
            return texts.size() == 1 ? plain(valuetest::num(texts[0])) : plain(real_list(texts));
        };
        const EvalOperand base = operand(c.base);
        const EvalOperand value = operand(c.value);
        // Counted after both operands exist, so c.blocks stands for what the call adds.
        const size_t blocks = heap_block_count();
        EvalOperand result{};
        value_eval_logab(base, value, result, 0);
        EXPECT_EQ(heap_block_count(), blocks + c.blocks) << c.base.size() << c.value.size();
        if (c.second == nullptr) {
            EXPECT_EQ(error_of(result), CALC_ERR_DIMENSION);
        } else {
            EXPECT_TRUE(Near(element(value_of(result), 1), c.second));
        }
    }
}

TEST_F(ValueApplyFunction, ResultConversionsOnPlainAndDerivativeOperands) {
    EvalOperand result{};
    value_eval_to_decimal(plain(fraction("1", "4")), result);
    // Compared byte by byte, because Is would also accept the unconverted fraction 1/4 as equal to
    // 0.25.
    EXPECT_EQ(std::memcmp(first(result).bytes, stored("0.25").bytes, 12), 0);

    EvalOperand d = jet(1, "0", "1");
    // jet builds its slots from text, so the exact fraction is put into slot 0 afterwards. The
    // conversion must change the value to a decimal and leave the derivative as it is.
    d.slot[0] = value_real_part(fraction("1", "4"));
    value_eval_to_decimal(d, result);
    EXPECT_EQ(result.tag, EVAL_TAG_FIRST);
    EXPECT_EQ(std::memcmp(result.slot[0].bytes, stored("0.25").bytes, 12), 0);
    EXPECT_TRUE(Is(result.slot[1], "1"));

    value_eval_to_mixed(plain(fraction("3", "2")), result);
    // Is compares values and accepts either form, so this shows that the value survives the
    // conversion, not which form it has.
    EXPECT_TRUE(Is(first(result), "1.5"));
    value_eval_clean_tail(plain(valuetest::num("2")), result);
    EXPECT_TRUE(Is(first(result), "2"));
    // The three conversions have the same signature and share the rule for an invalid tag, so one
    // loop covers them.
    for (auto convert : {value_eval_to_decimal, value_eval_to_mixed, value_eval_clean_tail}) {
        convert(jet(3, "1", "0"), result);
        EXPECT_EQ(error_of(result), CALC_ERR_SYNTAX);
    }
}

}  // namespace
