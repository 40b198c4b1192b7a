// The element-wise list workers: results, storage kinds, domain tests, the GCD/LCM reduction,
// the list functions, and the ownership of element blocks (in place, new block, main memory,
// freeing on failure).
#include "value/value_list.h"

#include <gtest/gtest.h>

#include <algorithm>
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
using valuetest::num;
using valuetest::same_number;

// A list in a new temporary block; complex storage when asked for or when an element is
// complex.
CalcValue list(std::initializer_list<CalcValue> elements, bool complex_storage = false) {
    // The elements arrive as full values of two 12-byte halves, real then imaginary, and are
    // regrouped into the layout that the list workers read.
    const size_t n = elements.size();
    // Bit 0x80 in an element's first byte marks it as complex. One such element switches the whole
    // list to complex storage, because storage is chosen per list and not per element.
    for (const CalcValue& e : elements) complex_storage = complex_storage || (e.bytes[0] & 0x80);
    // Real storage takes 12 bytes per element and complex storage 24. Two elements therefore need
    // 24 or 48 bytes, the same sizes that same_list demands of a result block.
    const McsHandle h = mcs_block_alloc(n * 12 * (complex_storage ? 2 : 1));
    uint8_t* data = mcs_handle_data(h);
    size_t i = 0;
    for (const CalcValue& e : elements) {
        std::memcpy(data + i * 12, e.bytes, 12);
        // The imaginary parts follow all the real parts instead of alternating with them. With n =
        // 2, element 1 has its real part at byte 12 and its imaginary part at byte (2 + 1) * 12 =
        // 36.
        if (complex_storage) std::memcpy(data + (n + i) * 12, e.bytes + 12, 12);
        ++i;
    }
    ValueRef ref{};
    // Bit 0x80 of the mark must agree with the layout just written, since it tells a reader
    // whether a second run of n numbers exists.
    ref.mark = static_cast<uint8_t>(VALUE_MARK_LIST | (complex_storage ? 0x80 : 0));
    ref.count = static_cast<uint16_t>(n);
    ref.handle = h;
    CalcValue v{};
    value_set_ref(v, ref);
    return v;
}

// Every main_list call writes at this one offset, so a later call overwrites the data of an
// earlier one. Only the most recent list built this way still has its own elements.
constexpr uint32_t kMainOffset = 2000;

// A list whose data lies in main memory, as a stored list item's does.
CalcValue main_list(std::initializer_list<CalcValue> elements, bool complex_storage = false) {
    const size_t n = elements.size();
    for (const CalcValue& e : elements) complex_storage = complex_storage || (e.bytes[0] & 0x80);
    // The bytes go straight into the main area and no block is allocated, so a list made here does
    // not change mcs_block_count().
    uint8_t* data = mcs_main_area() + kMainOffset;
    size_t i = 0;
    for (const CalcValue& e : elements) {
        std::memcpy(data + i * 12, e.bytes, 12);
        if (complex_storage) std::memcpy(data + (n + i) * 12, e.bytes + 12, 12);
        ++i;
    }
    ValueRef ref{};
    ref.mark = static_cast<uint8_t>(VALUE_MARK_LIST | (complex_storage ? 0x80 : 0));
    ref.count = static_cast<uint16_t>(n);
    // The handle encodes a place and a byte length in main memory instead of a block slot. That is
    // how mcs_pointer_where can tell stored data from a temporary block.
    ref.handle = mcs_main_ref_make(kMainOffset, n * 12 * (complex_storage ? 2 : 1));
    CalcValue v{};
    value_set_ref(v, ref);
    return v;
}

// Copies the bytes, so a snapshot taken before a call can be compared with the memory afterwards.
// Two real elements need a size of 24.
std::vector<uint8_t> main_bytes(size_t size) {
    return {mcs_main_area() + kMainOffset, mcs_main_area() + kMainOffset + size};
}

// A list of the expected elements with the expected storage mark, in a block of exactly the
// size that mark asks for.
::testing::AssertionResult same_list(const CalcValue& actual,
                                     std::initializer_list<CalcValue> expected,
                                     uint8_t mark = VALUE_MARK_LIST) {
    // The kind is tested first because an error value holds no list reference to inspect. The
    // error code goes into the message, so a failed worker shows which error it gave.
    if (value_kind(actual) != VALUE_KIND_LIST) {
        return ::testing::AssertionFailure() << "not a list: kind " << value_kind(actual)
                                             << " error " << int(value_error_code(actual));
    }
    const ValueRef ref = value_ref(actual);
    if (ref.count != expected.size()) return ::testing::AssertionFailure() << "count " << ref.count;
    if (ref.mark != mark) return ::testing::AssertionFailure() << "mark " << int(ref.mark);
    // The size must match exactly: three real elements need 36 bytes. This catches a block that
    // was not cut after shrinking to real storage or not grown for complex results. Data in main
    // memory has no block size and skips the test.
    const size_t size = expected.size() * 12 * ((mark & 0x80) ? 2 : 1);
    if (mcs_pointer_where(ref.handle) == MCS_WHERE_BLOCK && mcs_handle_size(ref.handle) != size) {
        return ::testing::AssertionFailure() << "block of " << mcs_handle_size(ref.handle);
    }
    size_t i = 0;
    for (const CalcValue& e : expected) {
        // The first mismatch ends the comparison and adds its index to the message of same_number.
        auto r = same_number(element(actual, i), e);
        if (!r) return r << " at element " << i;
        ++i;
    }
    return ::testing::AssertionSuccess();
}

// Reads only the real part and goes through decimal text, so the result has the precision of a
// double. It serves the checks that allow a tolerance; the imaginary half has to be checked
// separately.
double to_double(const CalcValue& v) {
    BcdWorkNumber w;
    number_to_work_a(value_real_part(v), w);
    char text[NUMBER_DEBUG_TEXT_LENGTH + 1] = {};
    number_debug_text(text, w);
    return std::strtod(text, nullptr);
}

constexpr uint8_t kComplexList = VALUE_MARK_LIST | VALUE_MARK_COMPLEX;

// Each test starts from a reset heap, reset block slots and reset settings. Tests can therefore
// leave their lists allocated, and they compare block counts relative to a count taken within the
// test, not to fixed numbers.
class ValueList : public ::testing::Test {
  protected:
    void SetUp() override {
        heap_reset();
        mcs_block_slots_reset();
        system_state_reset();
    }
    void TearDown() override { mcs_block_slots_reset(); }
};

}  // namespace

// --- Two operands --------------------------------------------------------------------------------

TEST_F(ValueList, BinopResults) {
    // All operand lists are built when the table is initialised, so the blocks of every case exist
    // together before the first worker runs.
    struct Case {
        const char* what;
        uint8_t code;
        CalcValue left;
        CalcValue right;
        std::vector<CalcValue> expected;
        uint8_t mark;
    };
    // Codes 48, 49, 2 and 3 add, subtract, multiply and divide. A single number is paired with
    // each element and keeps its side, so 10 - {1,2} is {9,8}. The mark follows the results, not
    // the operands: i * i = -1 and 2 * 1 = 2 leave no imaginary part and give a real list, while
    // one complex sum keeps the whole list complex.
    const Case cases[] = {
        {"{1,2,3} + 10",
         48,
         list({num("1"), num("2"), num("3")}),
         num("10"),
         {num("11"), num("12"), num("13")},
         VALUE_MARK_LIST},
        {"10 - {1,2}",
         49,
         num("10"),
         list({num("1"), num("2")}),
         {num("9"), num("8")},
         VALUE_MARK_LIST},
        {"{i,2} x {i,1} shrinks to real",
         2,
         list({cplx("0", "1"), num("2")}),
         list({cplx("0", "1"), num("1")}),
         {num("-1"), num("2")},
         VALUE_MARK_LIST},
        {"{1,2} x i",
         2,
         list({num("1"), num("2")}),
         cplx("0", "1"),
         {cplx("0", "1"), cplx("0", "2")},
         kComplexList},
        {"{1, 1+i} + {1, -i}: one complex result",
         48,
         list({num("1"), cplx("1", "1")}),
         list({num("1"), cplx("0", "-1")}),
         {num("2"), num("1")},
         VALUE_MARK_LIST},
        {"{1, 1+i} + {1, 1}",
         48,
         list({num("1"), cplx("1", "1")}),
         list({num("1"), num("1")}),
         {num("2"), cplx("2", "1")},
         kComplexList},
        {"{6, 1} / {3, 4}",
         3,
         list({num("6"), num("1")}),
         list({num("3"), num("4")}),
         {num("2"), num("0.25")},
         VALUE_MARK_LIST},
        {"{} + 1", 48, list({}), num("1"), {}, VALUE_MARK_LIST},
    };
    for (const Case& c : cases) {
        CalcValue out{};
        CalcValue& returned = value_list_binop(c.code, c.left, c.right, out, 0);
        // The worker returns the output argument itself, which lets other tests nest the call
        // directly inside an assertion.
        EXPECT_EQ(&returned, &out) << c.what;
        const ValueRef ref = value_ref(out);
        ASSERT_EQ(value_kind(out), VALUE_KIND_LIST) << c.what << " " << int(value_error_code(out));
        // The count has to be right before the loop below, which indexes both the result and the
        // expected vector by it.
        ASSERT_EQ(ref.count, c.expected.size()) << c.what;
        EXPECT_EQ(ref.mark, c.mark) << c.what;
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_TRUE(same_number(element(out, i), c.expected[i])) << c.what << " [" << i << "]";
        }
    }
}

TEST_F(ValueList, BinopFailures) {
    struct Case {
        const char* what;
        uint8_t code;
        CalcValue left;
        CalcValue right;
        uint16_t error;
    };
    // One bad element fails the whole list: 1/1 succeeds, but 1/0 turns the result into error 3.
    // Lists of three and two elements give error 9. When both operands are errors the left one
    // wins, so 16 is reported and not 9.
    const Case cases[] = {
        {"lengths differ", 48, list({num("1"), num("2"), num("3")}), list({num("10"), num("20")}),
         9},
        {"an element divides by zero", 3, list({num("1"), num("2")}), list({num("1"), num("0")}),
         3},
        {"unknown code", 4, list({num("1")}), num("1"), 3},
        {"left error first", 48, err(16), err(9), 16},
        {"right error", 48, list({num("1")}), err(9), 9},
    };
    for (const Case& c : cases) {
        // Counted after the operands exist. Since out is a separate value, the operands keep their
        // blocks, and an unchanged count shows that the partly filled result block was released.
        const int blocks = mcs_block_count();
        CalcValue out{};
        value_list_binop(c.code, c.left, c.right, out, 0);
        EXPECT_EQ(value_error_code(out), c.error) << c.what;
        EXPECT_EQ(mcs_block_count(), blocks) << c.what << ": a result block was left behind";
    }
}

TEST_F(ValueList, PowAndEqualityAndRealBinop) {
    CalcValue out{};
    // Complex mode asks for complex storage, shrunk when every power is real.
    EXPECT_TRUE(same_list(value_list_pow(list({num("1"), num("2"), num("3")}), num("2"), out, 1),
                          {num("1"), num("4"), num("9")}));
    // The single number may also be the base: 2^-1 = 0.5 and 2^3 = 8.
    EXPECT_TRUE(same_list(value_list_pow(num("2"), list({num("-1"), num("3")}), out, 0),
                          {num("0.5"), num("8")}));
    // In real mode -8 has no square root, so error 17 replaces the whole list even though 4^0.5 is
    // fine.
    EXPECT_EQ(value_error_code(value_list_pow(list({num("-8"), num("4")}), num("0.5"), out, 0)),
              17);
    // With complex results allowed, the same kind of operand succeeds. The root of -4 makes the
    // storage complex, and the real root of 4 shares it; that one is checked with a tolerance.
    value_list_pow(list({num("-4"), num("4")}), num("0.5"), out, 1);
    ASSERT_EQ(value_ref(out).mark, kComplexList);
    EXPECT_NEAR(to_double(element(out, 1)), 2.0, 1e-13);
    EXPECT_EQ(value_is_complex(element(out, 0)), 1);

    // Code 5 tests for equality and code 6 for inequality. Complex operands are accepted, but the
    // answers 1 and 0 are real, so the result has the plain list mark.
    EXPECT_TRUE(same_list(
        value_list_equality(5, list({num("1"), cplx("0", "1")}), list({num("1"), num("2")}), out),
        {num("1"), num("0")}));
    EXPECT_TRUE(
        same_list(value_list_equality(6, cplx("0", "1"), list({num("1"), cplx("0", "1")}), out),
                  {num("1"), num("0")}));

    struct Case {
        const char* what;
        uint8_t code;
        CalcValue left;
        CalcValue right;
        std::vector<CalcValue> expected;
    };
    // These operators depend on the order of their operands, so the single number is tried on both
    // sides: 2 >= {1,2,3} gives {1,1,0}, and 5 Rmdr {2,3} gives {1,2}. Where both sides are lists,
    // elements pair by index, as in LCM(4,6) and LCM(6,4), both 12.
    const Case cases[] = {
        {"{1,2,3} < 2",
         7,
         list({num("1"), num("2"), num("3")}),
         num("2"),
         {num("1"), num("0"), num("0")}},
        {"2 >= {1,2,3}",
         10,
         num("2"),
         list({num("1"), num("2"), num("3")}),
         {num("1"), num("1"), num("0")}},
        {"5 Rmdr {2,3}", 45, num("5"), list({num("2"), num("3")}), {num("1"), num("2")}},
        {"{5,3} nCr 2", 37, list({num("5"), num("3")}), num("2"), {num("10"), num("3")}},
        {"{5,4} nPr 2", 36, list({num("5"), num("4")}), num("2"), {num("20"), num("12")}},
        {"GCD({12,18}, 8)", 66, list({num("12"), num("18")}), num("8"), {num("4"), num("2")}},
        {"LCM({4,6}, {6,4})",
         67,
         list({num("4"), num("6")}),
         list({num("6"), num("4")}),
         {num("12"), num("12")}},
        {"{0,1} And {1,1}",
         41,
         list({num("0"), num("1")}),
         list({num("1"), num("1")}),
         {num("0"), num("1")}},
        {"{7,9} Int/ 2", 70, list({num("7"), num("9")}), num("2"), {num("3"), num("4")}},
    };
    for (const Case& c : cases) {
        value_list_real_binop(c.code, c.left, c.right, out);
        ASSERT_EQ(value_kind(out), VALUE_KIND_LIST) << c.what << " " << int(value_error_code(out));
        EXPECT_EQ(value_ref(out).mark, VALUE_MARK_LIST) << c.what;
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_TRUE(same_number(element(out, i), c.expected[i])) << c.what << " [" << i << "]";
        }
    }
    // A complex operand is refused on either side, whether it is a list in complex storage or a
    // single number.
    EXPECT_EQ(value_error_code(value_list_real_binop(7, list({cplx("0", "1")}), num("1"), out)), 3);
    EXPECT_EQ(value_error_code(value_list_real_binop(7, list({num("1")}), cplx("0", "1"), out)), 3);
    // Code 2 multiplies in value_list_binop but is not accepted by this worker, so it gives error
    // 3 even for real operands.
    EXPECT_EQ(value_error_code(value_list_real_binop(2, list({num("1")}), num("1"), out)), 3);
}

// --- One operand ---------------------------------------------------------------------------------

TEST_F(ValueList, RootLogDomain) {
    // The last argument of these workers is the complex mode. With 0, a single element outside the
    // real domain makes the whole result error 17.
    CalcValue out{};
    EXPECT_TRUE(same_list(value_list_root_log(11, list({num("4"), num("9")}), out, 0),
                          {num("2"), num("3")}));
    EXPECT_EQ(value_error_code(value_list_root_log(11, list({num("4"), num("-1")}), out, 0)), 17);
    // The list that failed in real mode now gives 2 and i, and the one imaginary result puts the
    // whole list in complex storage.
    EXPECT_TRUE(same_list(value_list_root_log(11, list({num("4"), num("-1")}), out, 1),
                          {num("2"), cplx("0", "1")}, kComplexList));
    EXPECT_EQ(value_error_code(value_list_root_log(13, list({num("-1")}), out, 0)), 17);
    // Only the second element, 0.5, lies below the lower bound 1 of acosh; the valid 2 before it
    // does not save the list.
    EXPECT_EQ(value_error_code(value_list_acosh(list({num("2"), num("0.5")}), out, 0)), 17);
    EXPECT_EQ(value_error_code(value_list_atanh(list({num("-1.5")}), out, 0)), 17);
    // The value exceeds the bound 1 by only 0.0000001, so the domain test has to compare closely
    // and may not round the operand to 1 first.
    EXPECT_EQ(value_error_code(value_list_asin_acos(18, list({num("1.0000001")}), out, 0, 0)), 17);
    // Equal to the bound passes the test.
    EXPECT_TRUE(same_list(value_list_asin_acos(18, list({num("1"), num("-1")}), out, 0, 0),
                          {num("90"), num("-90")}));
    EXPECT_TRUE(same_list(value_list_acosh(list({num("1")}), out, 0), {num("0")}));

    // In real mode the temporary list that out replaces is released with the error.
    CalcValue temp = list({num("4"), num("-1")});
    // Taken after temp has its block, so the expected count afterwards is one lower: the error
    // value that replaces temp has no block.
    const int blocks = mcs_block_count();
    value_list_root_log(11, temp, temp, 0);
    EXPECT_EQ(value_error_code(temp), 17);
    EXPECT_EQ(mcs_block_count(), blocks - 1);
}

// √ in place with complex results allowed grows the temporary block; the imaginary slot of a
// real result is written, never left stale.
TEST_F(ValueList, InPlaceGrowthClearsImaginarySlots) {
    // Two real elements occupy 24 bytes and the complex result needs 48, so the block has to
    // double while it is both source and destination.
    CalcValue temp = list({num("4"), num("-9")});
    const McsHandle handle = value_ref(temp).handle;
    value_list_root_log(11, temp, temp, 1);
    ASSERT_TRUE(same_list(temp, {num("2"), cplx("0", "3")}, kComplexList));
    // The handle stays the same although the size changed, which shows that the block was resized
    // and not replaced.
    EXPECT_EQ(value_ref(temp).handle, handle);
    // Looked up again after the call, because the block was resized. With two elements the
    // imaginary parts start at byte 2 * 12 = 24, and the first belongs to the real result 2.
    const uint8_t* imag0 = mcs_handle_data(handle) + 2 * 12;
    // All 12 bytes must be zero. Comparing element 0 as a number does not by itself prove that
    // every byte of this slot was written.
    EXPECT_TRUE(std::all_of(imag0, imag0 + 12, [](uint8_t b) { return b == 0; }));
}

TEST_F(ValueList, UnaryWorkersAndResultKinds) {
    CalcValue out{};
    // Angle unit 0 is degrees, so sin 30 is 0.5 for the real list below.
    system_state.angle_unit = 0;
    // A real list in degrees; complex storage always in radians.
    EXPECT_TRUE(same_list(value_list_trig(15, list({num("30"), num("90")}), out, 0, 0),
                          {num("0.5"), num("1")}));
    // The second argument of list() forces complex storage for a real 30. The value is then taken
    // as 30 radians, and the result, about -0.988, still shrinks to a real list.
    value_list_trig(15, list({num("30")}, true), out, 0, 0);
    ASSERT_TRUE(value_kind(out) == VALUE_KIND_LIST);
    EXPECT_EQ(value_ref(out).mark, VALUE_MARK_LIST);
    EXPECT_NEAR(to_double(element(out, 0)), std::sin(30.0), 1e-13);

    // Code 12 is e^x and code 33 is 10^x, so 0 gives 1, and 2 and -1 give 100 and 0.1.
    EXPECT_TRUE(same_list(value_list_unop(12, list({num("0")}), out, 0), {num("1")}));
    EXPECT_TRUE(same_list(value_list_unop(33, list({num("2"), num("-1")}), out, 0),
                          {num("100"), num("0.1")}));
    // Code 30 cuts toward zero, so -2.5 becomes -2 and not -3. Code 31 keeps the fractional part
    // and treats both halves of a complex number separately.
    EXPECT_TRUE(same_list(value_list_integer_part(30, list({num("1.5"), num("-2.5")}), out, 0),
                          {num("1"), num("-2")}));
    EXPECT_TRUE(same_list(value_list_integer_part(31, list({cplx("1.5", "2.25")}), out, 0),
                          {cplx("0.5", "0.25")}, kComplexList));
    // Code 35 is the factorial and code 43 the logical Not, for which any nonzero operand such as
    // 5 counts as true. Neither accepts complex storage.
    EXPECT_TRUE(same_list(value_list_real_unop(35, list({num("3"), num("4")}), out),
                          {num("6"), num("24")}));
    EXPECT_TRUE(
        same_list(value_list_real_unop(43, list({num("0"), num("5")}), out), {num("1"), num("0")}));
    EXPECT_EQ(value_error_code(value_list_real_unop(35, list({cplx("1", "1")}), out)), 3);
    // These codes turn complex elements into real ones, so the result has real storage. For 3+4i,
    // code 27 gives the absolute value 5 and code 54 the imaginary part 4; code 52 gives the angle
    // of i, 90 degrees.
    EXPECT_TRUE(same_list(value_list_to_real(27, list({cplx("3", "4"), num("-2")}), out, 0, 0),
                          {num("5"), num("2")}));
    EXPECT_TRUE(same_list(value_list_to_real(54, list({cplx("3", "4"), num("-2")}), out, 0, 0),
                          {num("4"), num("0")}));
    EXPECT_TRUE(same_list(value_list_to_real(52, list({cplx("0", "1")}), out, 0, 0), {num("90")}));
    EXPECT_TRUE(same_list(value_list_map(50, list({num("1"), num("-2")}), out, 0, 0),
                          {num("-1"), num("2")}));
    // The last argument is the number of decimal places for code 62: 1.2345 becomes 1.23, while
    // 2.5 is already short enough and stays.
    EXPECT_TRUE(same_list(value_list_map(62, list({num("1.2345"), num("2.5")}), out, 0, 2),
                          {num("1.23"), num("2.5")}));
    // Conjg keeps complex storage even with no imaginary part left.
    EXPECT_TRUE(same_list(value_list_map(55, list({cplx("1", "1"), num("2")}), out, 0, 0),
                          {cplx("1", "-1"), num("2")}, kComplexList));
    // Here no element is complex and only the storage is, yet the mark remains complex. The other
    // workers tested above shrink such a list.
    EXPECT_TRUE(same_list(value_list_map(55, list({num("1"), num("2")}, true), out, 0, 0),
                          {num("1"), num("2")}, kComplexList));
    // The degree mark in radians.
    EXPECT_TRUE(same_list(value_list_angle_mark(38, list({num("180")}), out, 1),
                          {num("3.14159265358979")}));
    EXPECT_EQ(value_error_code(value_list_angle_mark(38, list({cplx("1", "1")}), out, 1)), 3);

    // Each worker accepts only its own codes. Code 13 belongs to value_list_root_log and is
    // refused here; the unary plus prints the code as a number instead of a character.
    for (uint8_t bad : {0, 13, 44}) {
        EXPECT_EQ(value_error_code(value_list_unop(bad, list({num("1")}), out, 0)), 3) << +bad;
    }
    // Code 12 works in value_list_unop but not in value_list_map, so calling the wrong worker
    // gives error 3.
    EXPECT_EQ(value_error_code(value_list_map(12, list({num("1")}), out, 0, 0)), 3);
}

// Abs of a temporary complex list in place: the block is reused and cut to the real parts.
TEST_F(ValueList, ToRealInPlaceShrinksTheBlock) {
    // Three complex elements take 72 bytes and their absolute values only 36. same_list checks the
    // smaller size, and the unchanged handle shows that no new block was used.
    CalcValue temp = list({cplx("3", "4"), cplx("0", "-2"), num("-1")});
    const McsHandle handle = value_ref(temp).handle;
    value_list_to_real(27, temp, temp, 0, 0);
    EXPECT_TRUE(same_list(temp, {num("5"), num("2"), num("1")}));
    EXPECT_EQ(value_ref(temp).handle, handle);
}

TEST_F(ValueList, ModExpAndUnitConversion) {
    CalcValue out{};
    // The base and the modulus are single numbers and the list holds the exponents: 2, 4 and 8
    // modulo 5 give 2, 4 and 3.
    EXPECT_TRUE(
        same_list(value_list_mod_exp(num("2"), list({num("1"), num("2"), num("3")}), num("5"), out),
                  {num("2"), num("4"), num("3")}));
    // out may be the base: the base is read before out is written.
    CalcValue base = num("3");
    // The base starts as a number and ends as a list, because out is the same object: 3^2 = 9, and
    // 9 modulo 5 is 4.
    value_list_mod_exp(base, list({num("2")}), num("5"), base);
    EXPECT_TRUE(same_list(base, {num("4")}));
    EXPECT_EQ(value_error_code(value_list_mod_exp(num("2"), list({cplx("1", "1")}), num("5"), out)),
              3);
    EXPECT_EQ(value_error_code(value_list_convert_unit(list({cplx("1", "1")}), 1, 2, out)), 3);
}

// --- Ownership of element blocks -----------------------------------------------------------------

TEST_F(ValueList, InPlaceReuseAndNewBlocks) {
    // One operand in place: the same block.
    CalcValue temp = list({num("1"), num("2")});
    // The handle and the block count together show reuse. An equal count alone would also fit a
    // worker that allocated a new block and freed the old one.
    const McsHandle handle = value_ref(temp).handle;
    const int blocks = mcs_block_count();
    value_list_map(50, temp, temp, 0, 0);
    EXPECT_TRUE(same_list(temp, {num("-1"), num("-2")}));
    EXPECT_EQ(value_ref(temp).handle, handle);
    EXPECT_EQ(mcs_block_count(), blocks);

    // Two operands, out the right one: its block, grown for complex results.
    CalcValue right = list({num("1"), num("2")});
    const McsHandle right_handle = value_ref(right).handle;
    // The left operand is a single complex number, so the only block that can be reused is the
    // right one. It grows from 24 to 48 bytes and keeps its handle.
    value_list_binop(2, cplx("0", "1"), right, right, 0);
    EXPECT_TRUE(same_list(right, {cplx("0", "1"), cplx("0", "2")}, kComplexList));
    EXPECT_EQ(value_ref(right).handle, right_handle);

    // Not in place: a new block, the operand unchanged.
    const CalcValue operand = list({num("5")});
    CalcValue out{};
    // out is a separate object, so writing into the operand's block would change a value that the
    // caller still holds.
    value_list_map(50, operand, out, 0, 0);
    EXPECT_NE(value_ref(out).handle, value_ref(operand).handle);
    EXPECT_TRUE(same_list(operand, {num("5")}));

    // A failing element in place frees the block it worked in.
    CalcValue failing = list({num("1"), num("0")});
    const int before = mcs_block_count();
    // 1/1 is computed before 1/0 fails. By then the operand may be partly overwritten, so the
    // block is freed with the error and the old list cannot be recovered.
    value_list_binop(3, num("1"), failing, failing, 0);
    EXPECT_EQ(value_error_code(failing), 3);
    EXPECT_EQ(mcs_block_count(), before - 1);

    // Lengths that differ free the block of the replaced operand.
    CalcValue left = list({num("1"), num("2"), num("3")});
    // Counted before the right list exists, since that one is built inside the call below. Freeing
    // the left block (-1) and creating the right one (+1) leave the count unchanged.
    const int before_dim = mcs_block_count();
    value_list_binop(48, left, list({num("10"), num("20")}), left, 0);
    EXPECT_EQ(value_error_code(left), 9);
    EXPECT_EQ(mcs_block_count(), before_dim);  // the right list is left to its holder
}

// Data of a stored item is read and never written, also when the result is assigned to the
// same value; two-operand work with such data never reuses the other operand's block.
TEST_F(ValueList, StoredDataIsNeverWritten) {
    // The two real elements fill 24 bytes of main memory, and the snapshot covers exactly those.
    CalcValue stored = main_list({num("4"), num("-9")});
    const std::vector<uint8_t> bytes = main_bytes(24);
    // Source and destination are the same value, which for a temporary list would mean work in
    // place. Here the data lies in main memory, so the result has to go to a new block.
    value_list_root_log(11, stored, stored, 1);
    EXPECT_TRUE(same_list(stored, {num("2"), cplx("0", "3")}, kComplexList));
    EXPECT_EQ(mcs_pointer_where(value_ref(stored).handle), MCS_WHERE_BLOCK);
    EXPECT_EQ(main_bytes(24), bytes);

    CalcValue temp = list({num("1"), num("1")});
    const McsHandle temp_handle = value_ref(temp).handle;
    // Writes the same two numbers at the same offset again, so the snapshot taken above still
    // applies to this item.
    const CalcValue item = main_list({num("4"), num("-9")});
    value_list_binop(48, temp, item, temp, 0);
    EXPECT_TRUE(same_list(temp, {num("5"), num("-8")}));
    // The block of temp had the right size for the sums {5,-8}, but with a stored operand on the
    // other side the result still goes to a different block.
    EXPECT_NE(value_ref(temp).handle, temp_handle);
    EXPECT_EQ(main_bytes(24), bytes);

    CalcValue complex_item = main_list({cplx("1", "1")});
    value_list_map(55, complex_item, complex_item, 0, 0);
    EXPECT_TRUE(same_list(complex_item, {cplx("1", "-1")}, kComplexList));
    EXPECT_TRUE(same_number(element(main_list({cplx("1", "1")}), 0), cplx("1", "1")));
}

TEST_F(ValueList, DataInNoKnownPlaceIsAMemoryError) {
    ValueRef ref{};
    ref.mark = VALUE_MARK_LIST;
    ref.count = 2;
    ref.handle = 77;  // a slot that holds no block
    CalcValue nowhere{};
    value_set_ref(nowhere, ref);
    const int blocks = mcs_block_count();
    CalcValue out{};
    // Error 4 has to come from all three paths: one operand, two operands and a reduction to a
    // single number. The unchanged block count shows that none of them leaves an allocation
    // behind.
    EXPECT_EQ(value_error_code(value_list_map(50, nowhere, out, 0, 0)), 4);
    EXPECT_EQ(value_error_code(value_list_binop(48, nowhere, num("1"), out, 0)), 4);
    EXPECT_EQ(value_error_code(value_list_sum(nowhere, out)), 4);
    EXPECT_EQ(mcs_block_count(), blocks);
}

TEST_F(ValueList, NoFreeBlockIsAMemoryError) {
    // The operand must be created first, as the loop below leaves no room for another list.
    const CalcValue operand = list({num("1")});
    // Allocates until no handle is returned. The handles are dropped on purpose; the reset in
    // TearDown clears the slots for the next test.
    while (mcs_block_alloc(12) != MCS_HANDLE_NONE) {
    }
    CalcValue out{};
    // out is not the operand in any of these calls, so each worker needs a block of its own and
    // cannot get one.
    EXPECT_EQ(value_error_code(value_list_map(50, operand, out, 0, 0)), 4);
    EXPECT_EQ(value_error_code(value_list_binop(48, operand, num("1"), out, 0)), 4);
    EXPECT_EQ(value_error_code(value_list_cuml(operand, out)), 4);
}

// --- Reductions and list functions ---------------------------------------------------------------

TEST_F(ValueList, GcdLcmReduction) {
    struct Case {
        const char* what;
        uint8_t code;
        // This name hides the list() helper only inside the struct. The table below still calls
        // the helper.
        CalcValue list;
        CalcValue expected;
    };
    // The reduction runs from left to right: GCD(12,18) = 6, then GCD(6,8) = 2; LCM(4,6) = 12,
    // then LCM(12,10) = 60. Fewer than two elements give error 79, so a single 5 is not returned
    // as its own divisor. Complex storage gives error 25 here, unlike the 3 of the element-wise
    // workers.
    const Case cases[] = {
        {"GCD {12,18,8}", 66, list({num("12"), num("18"), num("8")}), num("2")},
        {"LCM {4,6,10}", 67, list({num("4"), num("6"), num("10")}), num("60")},
        {"GCD {5}", 66, list({num("5")}), err(79)},
        {"GCD {}", 66, list({}), err(79)},
        {"complex storage", 66, list({num("4"), cplx("1", "1")}), err(25)},
        {"unknown code", 2, list({num("4"), num("6")}), err(3)},
        {"error passes", 66, err(16), err(16)},
    };
    for (const Case& c : cases) {
        CalcValue out{};
        value_list_reduce_gcd_lcm(c.code, c.list, out);
        if (value_kind(c.expected) == VALUE_KIND_ERROR) {
            EXPECT_EQ(value_error_code(out), value_error_code(c.expected)) << c.what;
        } else {
            EXPECT_TRUE(same_number(out, c.expected)) << c.what;
        }
    }
    // The result 6 is a plain number without a block, so replacing the list must lower the block
    // count by one.
    CalcValue temp = list({num("12"), num("18")});
    const int blocks = mcs_block_count();
    value_list_reduce_gcd_lcm(66, temp, temp);
    EXPECT_TRUE(same_number(temp, num("6")));
    EXPECT_EQ(mcs_block_count(), blocks - 1);
}

TEST_F(ValueList, ListFunctionEntries) {
    CalcValue out{};
    EXPECT_TRUE(same_number(value_list_sum(list({num("1"), num("2"), num("3")}), out), num("6")));
    EXPECT_TRUE(same_number(value_list_prod(list({num("1"), num("2"), num("3")}), out), num("6")));
    EXPECT_TRUE(same_list(value_list_cuml(list({num("1"), num("2"), num("3")}), out),
                          {num("1"), num("3"), num("6")}));
    using Entry = CalcValue& (*)(const CalcValue&, CalcValue&);
    // All four entries share one signature, so one loop covers them. A number, real or complex, is
    // not a list and gives 66, while an operand that is already an error passes through with its
    // own code 9.
    for (Entry entry : {value_list_sum, value_list_prod, value_list_cuml, value_list_percent}) {
        EXPECT_EQ(value_error_code(entry(num("5"), out)), 66);
        EXPECT_EQ(value_error_code(entry(cplx("1", "1"), out)), 66);
        EXPECT_EQ(value_error_code(entry(err(9), out)), 9);
    }
    // A temporary list that the result replaces is released; Cuml's result has a block of its
    // own.
    for (Entry entry : {value_list_sum, value_list_cuml}) {
        CalcValue temp = list({num("1"), num("2")});
        const int blocks = mcs_block_count();
        entry(temp, temp);
        EXPECT_EQ(value_error_code(temp), 0);
        // Sum leaves a number, so the list's block is gone and the count falls by one. Cuml
        // allocates a block for its result and releases the old one, so the count stays the same.
        EXPECT_EQ(mcs_block_count(), blocks - (value_kind(temp) == VALUE_KIND_LIST ? 0 : 1));
    }
    CalcValue temp = list({num("1"), num("2")});
    value_list_cuml(temp, temp);
    EXPECT_TRUE(same_list(temp, {num("1"), num("3")}));
}

// Percent works in plain decimal whatever the exact-results setting, and restores it.
TEST_F(ValueList, PercentIsPlainDecimal) {
    // Exact results are switched on so that the test can tell plain decimals from fractions, and
    // can see whether the setting comes back as 1.
    system_state.exact_results = 1;
    CalcValue out{};
    value_list_percent(list({num("1"), num("1"), num("1")}), out);
    ASSERT_EQ(value_kind(out), VALUE_KIND_LIST);
    EXPECT_EQ(system_state.exact_results, 1);
    for (size_t i = 0; i < 3; ++i) {
        const CalcValue e = element(out, i);
        // Each share is 100/3, which has no finite decimal form. A value of 0 here shows that it
        // was stored as a rounded decimal and not as a fraction.
        EXPECT_EQ(value_exact_form_info(e), 0) << "element " << i << " is an exact form";
        EXPECT_NEAR(to_double(e), 100.0 / 3.0, 1e-11);
    }
    // The elements are shares of their sum 4, so 1, 1 and 2 give exactly 25, 25 and 50 and need no
    // tolerance.
    EXPECT_TRUE(same_list(value_list_percent(list({num("1"), num("1"), num("2")}), out),
                          {num("25"), num("25"), num("50")}));
}
