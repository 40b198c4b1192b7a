// Values: the kind tests, complex split and join, integers and pi, the storage services of list
// and matrix values with their ownership rules, and the alpha variables read and stored as
// values.
#include "value/value.h"
#include "value/alpha_read.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "base/heap.h"
#include "base/system_state.h"
#include "number/exact/exact_forms.h"
#include "number/number_dispatch.h"
#include "number/number_utils.h"
#include "storage/alpha.h"
#include "storage/stat_results.h"
#include "testsupport/values.h"
#include "value/value_convert.h"
#include "value/value_tests.h"

namespace {

using testnum::stored;
using testnum::stored_error;
using valuetest::num;
using valuetest::real;

// Bytes are separated by single spaces, with none before the first. The buffer of 4 holds a space,
// two digits and the terminator; a size of 0 gives an empty string.
std::string hex(const void* data, size_t size) {
    std::string out;
    char buf[4];
    for (size_t i = 0; i < size; ++i) {
        std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", static_cast<const uint8_t*>(data)[i]);
        out += buf;
    }
    return out;
}

std::string hex(const BcdNumber& n) {
    return hex(n.bytes, sizeof n.bytes);
}

// Builds the reference without checking it, so tests can pair a shape with a handle that does not
// match or does not exist. It takes no block and copies no data.
CalcValue reference(uint8_t mark, uint16_t count, uint16_t columns, McsHandle handle) {
    CalcValue v{};
    value_set_ref(v, ValueRef{mark, 0, count, columns, 0, handle});
    return v;
}

// A temporary block holding the given real parts and, when imag is not empty, the imaginary
// parts behind them (a real part whose imaginary text is non-empty gets the complex mark).
McsHandle make_block(const std::vector<const char*>& re, const std::vector<const char*>& im = {}) {
    // For n elements the real parts fill numbers 0 to n − 1 and the imaginary parts numbers n to
    // 2n − 1. When im is given it needs as many entries as re, since both are read with the same
    // index.
    const size_t n = re.size();
    const McsHandle h = mcs_block_alloc(n * 12 * (im.empty() ? 1 : 2));
    uint8_t* data = mcs_handle_data(h);
    for (size_t i = 0; i < n; ++i) {
        BcdNumber r = stored(re[i]);
        if (!im.empty() && im[i][0] != '\0') {
            // The mark sits on the real part of each element, so one complex list can mix marked
            // and unmarked elements. An unmarked one counts as real whatever its imaginary slot
            // holds.
            r.bytes[0] |= VALUE_MARK_COMPLEX;
            const BcdNumber m = stored(im[i]);
            std::memcpy(data + (n + i) * 12, m.bytes, 12);
        } else if (!im.empty()) {
            std::memset(data + (n + i) * 12, 0xEE, 12);  // stale bytes, never read
        }
        std::memcpy(data + i * 12, r.bytes, 12);
    }
    return h;
}

// The index counts stored numbers, not elements: in complex storage of n elements, n + i is the
// imaginary part of element i. The data has to exist and the index has to fit, because neither is
// checked here.
BcdNumber element(const CalcValue& v, size_t index) {
    BcdNumber n;
    std::memcpy(n.bytes, reinterpret_cast<const uint8_t*>(value_elements(v)) + index * 12, 12);
    return n;
}

// The form a real part takes inside a complex value: the number's own bytes with the complex bit
// set in the first one.
BcdNumber marked(const char* text) {
    BcdNumber n = stored(text);
    n.bytes[0] |= VALUE_MARK_COMPLEX;
    return n;
}

// Comparing the hex text makes a failure print all the bytes of both numbers. As a macro it
// reports the line of the test that used it.
#define EXPECT_NUMBER(actual, expected) EXPECT_EQ(hex(actual), hex(expected))

class ValueTest : public ::testing::Test {
  protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    // Runs before and after each test, so blocks, settings and variables from one test do not
    // reach the next, even when an assertion ended it early.
    static void reset() {
        system_state_reset();
        mcs_block_slots_reset();
        heap_reset();
        mcs_alpha_reset();
    }
};

// --- Kind tests ----------------------------------------------------------------------------

TEST_F(ValueTest, KindTestsReadTheFirstTwoBytes) {
    // The expected columns follow from the first byte: 0x20 marks a list, 0x30 a matrix, and bit
    // 0x80 makes either complex, as in 0x20 | 0x80 = 0xA0. Errors give −1 as kind and as complex
    // flag, while the byte form of the kind gives 255.
    struct Case {
        const char* name;
        CalcValue v;
        int kind;
        int kind_byte;
        int complex_flag;
        int is_complex;
        int list_or_matrix;
        int error_code;
    };
    CalcValue f0_zero{};
    // 0xF0 has the complex bit set, so with no code in the second byte it reads as a complex
    // number and not as a real one.
    f0_zero.bytes[0] = 0xF0;  // no error code: read as a number
    CalcValue ff_code{};
    ff_code.bytes[0] = 0xFF;
    ff_code.bytes[1] = 9;
    CalcValue list_with_second_byte = reference(0x20, 3, 0, 1);
    list_with_second_byte.bytes[1] = 0x12;  // a number whose first byte looks like a list
    const Case cases[] = {
        {"error", valuetest::err(4), -1, 255, -1, 0, 0, 4},
        {"error FF", ff_code, -1, 255, -1, 0, 0, 9},
        {"F0 00", f0_zero, 1, 1, 1, 1, 0, 0},
        {"real", num("-2.5"), 1, 1, 0, 0, 0, 0},
        {"complex", valuetest::cplx("1", "2"), 1, 1, 1, 1, 0, 0},
        {"real list", reference(0x20, 3, 0, 1), 2, 2, 0, 0, 1, 0},
        {"complex list", reference(0xA0, 3, 0, 1), 2, 2, 1, 1, 1, 0},
        {"real matrix", reference(0x30, 2, 2, 1), 3, 3, 0, 0, 1, 0},
        {"complex matrix", reference(0xB0, 2, 2, 1), 3, 3, 1, 1, 1, 0},
        {"list mark, second byte set", list_with_second_byte, 1, 1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(value_kind(c.v), c.kind);
        EXPECT_EQ(value_kind_byte(c.v), c.kind_byte);
        EXPECT_EQ(value_complex_flag(c.v), c.complex_flag);
        EXPECT_EQ(value_is_complex(c.v), c.is_complex);
        EXPECT_EQ(value_is_list_or_matrix(c.v), c.list_or_matrix);
        EXPECT_EQ(value_error_code(c.v), c.error_code);
    }
}

// The bounds are tested as closely as the stored form allows: 1E-99 passes and -1E-99 does not. A
// complex value fails whatever its real part is, and so does F0 00, which counts as complex.
TEST_F(ValueTest, NonNegativeRealOnlyForRealNumbersFromZeroUp) {
    CalcValue f0_zero{};
    f0_zero.bytes[0] = 0xF0;
    struct Case {
        const char* name;
        CalcValue v;
        int expected;
    };
    const Case cases[] = {
        {"0", num("0"), 1},
        {"1E-99", num("1E-99"), 1},
        {"2.5", num("2.5"), 1},
        {"-1E-99", num("-1E-99"), 0},
        {"-3", num("-3"), 0},
        {"complex 1+i", valuetest::cplx("1", "1"), 0},
        {"list", reference(0x20, 1, 0, 1), 0},
        {"error", valuetest::err(3), 0},
        {"F0 00", f0_zero, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(value_is_nonnegative_real(c.v), c.expected) << c.name;
    }
}

TEST_F(ValueTest, ExactFormInfoLooksAtBothParts) {
    BcdNumber half;
    number_binop_b(stored("1"), stored("2"), half, NUMOP_FRACTION);
    // The low half of the first byte tells a fraction. It is asserted first, because with a plain
    // 0.5 the cases below would check nothing.
    ASSERT_EQ(half.bytes[0] & 0x0F, 0x0A) << hex(half);
    CalcValue exact_imag{};
    ASSERT_EQ(value_join_complex(stored("1.5"), half, exact_imag), 0);
    CalcValue plain_imag_exact_real{};
    // The zero imaginary part makes the joined value real again, so here the exact form is found
    // in the real part alone. In exact_imag it is in the imaginary part beside a plain 1.5.
    ASSERT_EQ(value_join_complex(half, stored("0"), plain_imag_exact_real), 0);
    EXPECT_EQ(value_exact_form_info(real(half)), 1);
    EXPECT_EQ(value_exact_form_info(exact_imag), 1);
    EXPECT_EQ(value_exact_form_info(plain_imag_exact_real), 1);
    EXPECT_EQ(value_exact_form_info(num("0.5")), 0);
    EXPECT_EQ(value_exact_form_info(valuetest::cplx("0.5", "2")), 0);
    EXPECT_EQ(value_exact_form_info(reference(0x2A, 1, 0, 1)), 0) << "a list, not a fraction";
    EXPECT_EQ(value_exact_form_info(valuetest::err(3)), 0);
}

// --- Complex values ------------------------------------------------------------------------

TEST_F(ValueTest, SplitGivesTwoIndependentNumbers) {
    // A real number and an error both split into themselves and a zero imaginary part, so code
    // working on the pair finds the error in re.
    struct Case {
        const char* name;
        CalcValue v;
        BcdNumber re;
        BcdNumber im;
    };
    const Case cases[] = {
        {"complex", valuetest::cplx("-1.5", "2"), stored("-1.5"), stored("2")},
        {"real", num("7"), stored("7"), stored("0")},
        {"error", valuetest::err(17), stored_error(17), stored("0")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CalcValue v = c.v;
        // The length is 12 for a value that is not complex and 0 for a complex one. The filled
        // half would show up in pair.im if the split read it instead of supplying a zero.
        std::memset(v.bytes + 12, 0x99, 12 * (value_is_complex(v) ? 0 : 1));  // unread half
        CplxPair pair;
        value_split_complex(v, pair);
        EXPECT_NUMBER(pair.re, c.re);
        EXPECT_NUMBER(pair.im, c.im);
    }
}

TEST_F(ValueTest, JoinDropsTheMarkForAZeroImaginaryPart) {
    CalcValue out{};
    EXPECT_EQ(value_join_complex(stored("2"), stored("0"), out), 0);
    EXPECT_EQ(value_kind(out), VALUE_KIND_NUMBER);
    EXPECT_EQ(value_is_complex(out), 0);
    EXPECT_NUMBER(value_real_part(out), stored("2"));

    // A real part that still carries the mark is real afterwards all the same.
    EXPECT_EQ(value_join_complex(marked("2"), stored("0"), out), 0);
    EXPECT_EQ(value_is_complex(out), 0);

    // out held a real value until now, so the join has to set the mark itself: it goes on the real
    // part, while the imaginary part is stored without one.
    EXPECT_EQ(value_join_complex(stored("2"), stored("-3"), out), 0);
    EXPECT_EQ(value_is_complex(out), 1);
    EXPECT_NUMBER(value_real_part(out), marked("2"));
    EXPECT_NUMBER(value_imag_part(out), stored("-3"));
}

// The returned code and the code in the result agree. When both parts are errors the real part's
// wins, here 16 over 3.
TEST_F(ValueTest, JoinPassesTheFirstErrorOn) {
    CalcValue out{};
    EXPECT_EQ(value_join_complex(stored("2"), stored_error(3), out), 3);
    EXPECT_EQ(value_error_code(out), 3);
    EXPECT_EQ(value_join_complex(stored_error(16), stored_error(3), out), 16);
    EXPECT_EQ(value_error_code(out), 16);
}

TEST_F(ValueTest, JoinMayReadFromItsOwnResult) {
    CalcValue v = valuetest::cplx("4", "5");
    CplxPair parts;
    value_split_complex(v, parts);
    // Puts 4 back without its complex mark, so both halves of v are plain numbers. Joining them
    // swapped has to give 5 + 4i; a join that wrote the real part before reading the other would
    // lose the 4.
    std::memcpy(v.bytes, parts.re.bytes, 12);
    // Both parts are read from v itself, swapped.
    const BcdNumber* re = reinterpret_cast<const BcdNumber*>(v.bytes + 12);
    const BcdNumber* im = reinterpret_cast<const BcdNumber*>(v.bytes);
    EXPECT_EQ(value_join_complex(*re, *im, v), 0);
    EXPECT_NUMBER(value_real_part(v), marked("5"));
    EXPECT_NUMBER(value_imag_part(v), stored("4"));
}

TEST_F(ValueTest, WorkingPairsRoundTrip) {
    CplxWorkPair pair;
    cplx_from_stored_b(valuetest::cplx("3", "-0.25"), pair);
    CalcValue back{};
    cplx_to_stored(pair, back);
    EXPECT_EQ(hex(back.bytes, 24), hex(valuetest::cplx("3", "-0.25").bytes, 24));

    // The pair is reused on purpose: loading the real 8 has to replace the old imaginary part
    // −0.25, or the stored value would still be complex.
    cplx_from_stored_b(num("8"), pair);
    cplx_to_stored(pair, back);
    EXPECT_EQ(value_is_complex(back), 0);
    EXPECT_NUMBER(value_real_part(back), stored("8"));
}

// --- Elements as complex pairs -------------------------------------------------------------

TEST_F(ValueTest, ElementReadsOfColumnsOnly) {
    // Three elements in 72 bytes, of which the middle one alone is complex. The imaginary slots of
    // the other two hold 0xEE bytes, so an element read that ignored the missing mark would not
    // give 0.
    const McsHandle h = make_block({"1", "2", "3"}, {"", "-4", ""});
    const CalcValue list = reference(0xA0, 3, 0, h);
    const CalcValue column = reference(0xB0, 3, 1, h);
    // Indexes start at 0, so index 3 of a three-element list is already outside and gives 9. The
    // same code covers a matrix with two columns and a value that is no list; a handle without
    // data gives 4.
    struct Case {
        const char* name;
        CalcValue v;
        uint8_t index;
        uint16_t code;
        const char* re;
        const char* im;
    };
    const Case cases[] = {
        {"real element", list, 0, 0, "1", "0"},
        {"complex element", list, 1, 0, "2", "-4"},
        {"unmarked element of complex storage", list, 2, 0, "3", "0"},
        {"one-column matrix", column, 1, 0, "2", "-4"},
        {"index at the count", list, 3, 9, nullptr, nullptr},
        {"two columns", reference(0xB0, 1, 2, h), 0, 9, nullptr, nullptr},
        {"a number", num("1"), 0, 9, nullptr, nullptr},
        {"data nowhere", reference(0x20, 3, 0, 77), 0, 4, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CplxWorkPair pair;
        EXPECT_EQ(cplx_from_value(c.v, c.index, pair), c.code);
        BcdNumber re;
        number_from_work(pair.re, re);
        if (c.code != 0) {
            // A failed read reports twice, through the return value and as an error number in the
            // pair's real part. The imaginary part is not checked in that case.
            EXPECT_NUMBER(re, stored_error(static_cast<uint8_t>(c.code)));
            continue;
        }
        BcdNumber im;
        number_from_work(pair.im, im);
        EXPECT_NUMBER(re, stored(c.re));
        EXPECT_NUMBER(im, stored(c.im));
    }
}

TEST_F(ValueTest, ElementWritesKeepTheStorageKind) {
    const McsHandle real_h = make_block({"1", "2", "3"});
    CalcValue real_list = reference(0x20, 3, 0, real_h);
    const McsHandle cplx_h = make_block({"1", "2"}, {"", ""});
    CalcValue cplx_list = reference(0xA0, 2, 0, cplx_h);
    CplxWorkPair one_two;
    cplx_from_stored_b(valuetest::cplx("1", "2"), one_two);
    CplxWorkPair five;
    cplx_from_stored_b(num("5"), five);

    const std::string before = hex(mcs_handle_data(real_h), 36);
    // A real list has no room for an imaginary part, so 1 + 2i is refused with 17 before anything
    // is written, and the list is not converted on its own.
    EXPECT_EQ(cplx_to_value(real_list, 1, one_two), 17);
    EXPECT_EQ(hex(mcs_handle_data(real_h), 36), before) << "the list is unchanged";
    EXPECT_EQ(cplx_to_value(real_list, 1, five), 0);
    EXPECT_NUMBER(element(real_list, 1), stored("5"));

    EXPECT_EQ(cplx_to_value(cplx_list, 1, one_two), 0);
    EXPECT_NUMBER(element(cplx_list, 1), marked("1"));
    // Number 3 is the imaginary part of element 1, behind the two real parts: 2 + 1 = 3.
    EXPECT_NUMBER(element(cplx_list, 3), stored("2"));
    // Writing a real value over a complex one has to clear the mark on the real part; otherwise
    // the element would still read as complex.
    EXPECT_EQ(cplx_to_value(cplx_list, 1, five), 0);
    EXPECT_NUMBER(element(cplx_list, 1), stored("5"));
}

// The checks run from the pair to the target: an error in re, an error in im, then index and kind
// with code 9, and last whether the number fits the stored form. The cases with two faults at once
// fix that order.
TEST_F(ValueTest, ElementWriteChecksInOrder) {
    CalcValue list = reference(0x20, 2, 0, make_block({"1", "2"}));
    CplxWorkPair bad;
    number_make_error(16, bad.re);
    number_make_error(3, bad.im);
    CplxWorkPair bad_imag;
    cplx_from_stored_b(num("1"), bad_imag);
    number_make_error(3, bad_imag.im);
    CplxWorkPair fine;
    cplx_from_stored_b(num("1"), fine);
    CplxWorkPair overflow;
    cplx_from_stored_b(num("1"), overflow);
    overflow.re.exp = 0x1999;  // 10^999 does not fit the stored form: error 3
    EXPECT_EQ(cplx_to_value(list, 9, bad), 16) << "the pair's own error comes first";
    EXPECT_EQ(cplx_to_value(list, 9, bad_imag), 3);
    EXPECT_EQ(cplx_to_value(list, 2, fine), 9);
    CalcValue number = num("1");
    EXPECT_EQ(cplx_to_value(number, 0, fine), 9);
    // The overflow shows only when the number is turned into its stored form, so the conversion
    // has to be checked before the element is overwritten.
    EXPECT_EQ(cplx_to_value(list, 0, overflow), 3);
    EXPECT_NUMBER(element(list, 0), stored("1")) << "an element never becomes an error";
}

TEST_F(ValueTest, MatrixElementsAreStoredByRows) {
    // A 2 x 3 matrix: index 2 is row 1, column 3; index 3 is row 2, column 1.
    const CalcValue m = reference(0x30, 2, 3, make_block({"11", "12", "13", "21", "22", "23"}));
    EXPECT_EQ(value_element_count(m), 6u);
    EXPECT_NUMBER(element(m, 2), stored("13"));
    EXPECT_NUMBER(element(m, 3), stored("21"));
    EXPECT_EQ(value_element_count(reference(0x20, 5, 7, 1)), 5u) << "lists ignore the columns";
    EXPECT_EQ(value_element_count(num("5")), 0u);
}

// The block holds 24 bytes, enough for two real elements. Three would need 36 and two complex ones
// 48, so value_elements gives null instead of a pointer to data that is too short. A handle next
// to the valid one has no data at all.
TEST_F(ValueTest, ElementsNeedDataOfTheWholeShape) {
    const McsHandle h = make_block({"1", "2"});
    EXPECT_NE(value_elements(reference(0x20, 2, 0, h)), nullptr);
    EXPECT_EQ(value_elements(reference(0x20, 3, 0, h)), nullptr);
    EXPECT_EQ(value_elements(reference(0xA0, 2, 0, h)), nullptr);
    EXPECT_EQ(value_elements(reference(0x20, 1, 0, h + 1)), nullptr);
}

// --- Integers and pi -----------------------------------------------------------------------

TEST_F(ValueTest, SmallIntegersUpToTen) {
    const char* texts[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
    for (uint32_t n = 0; n <= 10; ++n) {
        CalcValue out{};
        EXPECT_EQ(value_from_small_int(n, out), 0);
        EXPECT_NUMBER(value_real_part(out), stored(texts[n])) << n;
    }
    CalcValue out{};
    // 10 is the largest accepted value. The next one gives error 16 both as return value and in
    // the result.
    EXPECT_EQ(value_from_small_int(11, out), 16);
    EXPECT_EQ(value_error_code(out), 16);
}

TEST_F(ValueTest, Int16Numbers) {
    // Both ends of the range are included. -32768 is the awkward one, since its magnitude 32768
    // does not fit an int16_t.
    struct Case {
        int16_t n;
        const char* text;
    };
    const Case cases[] = {{0, "0"}, {-1, "-1"}, {32767, "32767"}, {-32768, "-32768"}, {100, "100"}};
    for (const Case& c : cases) {
        CalcValue out{};
        value_from_int16(c.n, out);
        EXPECT_NUMBER(value_real_part(out), stored(c.text)) << c.n;
    }
}

// The fraction is cut off toward zero, so -12.9 gives -12 and 7⌟2 gives 3. Values outside -32768
// to 32767 and errors give 0, which a caller cannot tell from a real zero.
TEST_F(ValueTest, ToInt32TruncatesWithin16Bits) {
    BcdNumber seven_halves;
    number_binop_b(stored("7"), stored("2"), seven_halves, NUMOP_FRACTION);
    struct Case {
        CalcValue v;
        int32_t expected;
    };
    const Case cases[] = {
        {num("12.9"), 12},       {num("-12.9"), -12},     {num("32767"), 32767},
        {num("-32768"), -32768}, {real(seven_halves), 3}, {num("32768"), 0},
        {num("-40000"), 0},      {valuetest::err(3), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(value_to_int32(c.v), c.expected) << hex(c.v.bytes, 12);
    }
}

TEST_F(ValueTest, ToInt32CheckedGivesThe32BitPattern) {
    BcdNumber seven_halves;
    number_binop_b(stored("7"), stored("2"), seven_halves, NUMOP_FRACTION);
    struct Case {
        CalcValue v;
        uint32_t expected;
    };
    const Case cases[] = {
        {num("4294967295"), 0xFFFFFFFFu}, {num("2147483648.7"), 0x80000000u},
        {num("100000"), 100000u},         {real(seven_halves), 3u},
        {num("4294967296"), 0u},          {num("-1"), 0u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<uint32_t>(value_to_int32_checked(c.v)), c.expected)
            << hex(c.v.bytes, 12);
    }
}

TEST_F(ValueTest, PiFollowsTheExactResultsSetting) {
    CalcValue out;
    // The fill makes bytes that value_pi leaves alone visible. The first 12 are compared, so the
    // real part has to be written completely in both settings.
    std::memset(out.bytes, 0x55, 24);
    system_state.exact_results = 1;
    value_pi(out);
    EXPECT_EQ(hex(out.bytes, 12), "1C 01 00 00 00 00 00 00 00 00 00 00");
    system_state.exact_results = 0;
    value_pi(out);
    EXPECT_EQ(hex(out.bytes, 12), "10 03 14 15 92 65 35 89 80 00 00 00");
}

// --- Copies --------------------------------------------------------------------------------

TEST_F(ValueTest, CopyOfNumbersAndErrorsIsTheValue) {
    for (const CalcValue& src : {valuetest::cplx("1", "2"), valuetest::err(9), num("3")}) {
        CalcValue dst;
        // All 24 bytes of the target are preset, so the comparison also proves that the second
        // half is copied for values that do not use it.
        std::memset(dst.bytes, 0x44, 24);
        EXPECT_EQ(value_copy_alloc(src, dst), 0);
        EXPECT_EQ(hex(dst.bytes, 24), hex(src.bytes, 24));
    }
    EXPECT_EQ(mcs_block_count(), 0);
}

TEST_F(ValueTest, CopyOfMainMemoryDataTakesANewBlock) {
    // A stored two-element complex list in main memory: element 0 is 1+2i, element 1 is 3.
    uint8_t* area = mcs_main_area();
    // Real parts come first, then imaginary parts: 1 with its mark, 3, then 2 and 0. That is four
    // numbers of 12 bytes, the 48 bytes expected of the copy.
    const BcdNumber parts[] = {marked("1"), stored("3"), stored("2"), stored("0")};
    std::memcpy(area + 400, parts, sizeof parts);
    const McsHandle main = mcs_main_ref_make(400, sizeof parts);
    // From here on the name stored means this value and hides the helper function, so numbers for
    // this test have to be built above this line.
    const CalcValue stored = reference(0xA0, 2, 0, main);
    const std::string area_before = hex(area, MCS_MAIN_AREA_SIZE);

    CalcValue copy{};
    ASSERT_EQ(value_copy_alloc(stored, copy), 0);
    const McsHandle h = value_ref(copy).handle;
    EXPECT_EQ(mcs_pointer_where(h), MCS_WHERE_BLOCK);
    EXPECT_EQ(mcs_handle_size(h), 48u);
    EXPECT_EQ(value_ref(copy).mark, 0xA0);
    EXPECT_EQ(value_ref(copy).count, 2);
    EXPECT_EQ(hex(mcs_handle_data(h), 48), hex(parts, sizeof parts));

    CplxWorkPair five;
    cplx_from_stored_b(num("5"), five);
    // Writing to the copy and then freeing its block shows that it shares nothing with the stored
    // item, whose whole area is compared with the earlier image.
    EXPECT_EQ(cplx_to_value(copy, 0, five), 0);
    mcs_block_free(h);
    EXPECT_EQ(hex(area, MCS_MAIN_AREA_SIZE), area_before) << "the stored item is intact";
    EXPECT_EQ(mcs_pointer_where(main), MCS_WHERE_MAIN);
}

// Source and target are the same object, so releasing the target's data first would destroy the
// source. The block count stays at 1: nothing is freed and nothing is added.
TEST_F(ValueTest, CopyOntoItselfDoesNothing) {
    CalcValue list = reference(0x20, 1, 0, make_block({"1"}));
    EXPECT_EQ(value_copy_alloc(list, list), 0);
    EXPECT_EQ(mcs_block_count(), 1);
}

TEST_F(ValueTest, CopyWithoutAFreeSlotFreesTheTarget) {
    const CalcValue src = reference(0x20, 1, 0, make_block({"1"}));
    CalcValue dst = reference(0x30, 1, 1, make_block({"2"}));
    const McsHandle dst_handle = value_ref(dst).handle;
    // Uses up the remaining blocks, so the copy cannot get one. The target is still released and
    // becomes error 4, while the source keeps its data.
    while (mcs_block_alloc(0) != MCS_HANDLE_NONE) {
    }
    EXPECT_EQ(value_copy_alloc(src, dst), 4);
    EXPECT_EQ(value_error_code(dst), 4);
    EXPECT_EQ(mcs_pointer_where(dst_handle), MCS_WHERE_ELSEWHERE);
    EXPECT_EQ(mcs_pointer_where(value_ref(src).handle), MCS_WHERE_BLOCK);

    // A target that shares the source's block keeps it.
    ASSERT_NE(mcs_block_alloc(0), MCS_HANDLE_NONE);
    // Both values now hold the same handle. Releasing the target as before would take the source's
    // data with it, so the failing copy has to notice the shared block.
    CalcValue alias = src;
    EXPECT_EQ(value_copy_alloc(src, alias), 4);
    EXPECT_EQ(mcs_pointer_where(value_ref(src).handle), MCS_WHERE_BLOCK);
}

// The handle refers to no data, so there is nothing to copy. The target gets error 4 and no block
// may be left over from the attempt.
TEST_F(ValueTest, CopyOfDataInNoKnownPlaceAllocatesNothing) {
    CalcValue dst{};
    EXPECT_EQ(value_copy_alloc(reference(0x20, 2, 0, 200), dst), 4);
    EXPECT_EQ(value_error_code(dst), 4);
    EXPECT_EQ(mcs_block_count(), 0);
}

// --- Element kind and shortening -----------------------------------------------------------

TEST_F(ValueTest, ToComplexStorageGrowsWithZeroImaginaryParts) {
    for (const uint8_t mark : {uint8_t{0x20}, uint8_t{0x30}}) {
        SCOPED_TRACE(mark);
        const McsHandle h = make_block({"1", "2"});
        // Two elements either way: a list of two, where the column count is ignored, or a matrix
        // of one row and two columns.
        CalcValue v = reference(mark, mark == 0x20 ? 2 : 1, 2, h);
        // The second argument is the wanted storage, 2 for complex and 1 for real. The block grows
        // in place from 24 to 48 bytes and keeps its handle, so the real parts stay where they
        // were and zeros fill the new half.
        EXPECT_EQ(value_convert_element_kind(v, 2), 0);
        EXPECT_EQ(value_ref(v).mark, mark | 0x80);
        EXPECT_EQ(value_ref(v).handle, h);
        EXPECT_EQ(mcs_handle_size(h), 48u);
        EXPECT_NUMBER(element(v, 1), stored("2"));
        EXPECT_NUMBER(element(v, 2), stored("0"));
        EXPECT_NUMBER(element(v, 3), stored("0"));
        // Asking again must not double the block a second time; the mark already shows complex
        // storage.
        EXPECT_EQ(value_convert_element_kind(v, 2), 0);
        EXPECT_EQ(mcs_handle_size(h), 48u) << "already complex storage";
    }
}

// Element 1 was 2 + 5i. Its imaginary part is lost without an error, and the mark on its real part
// has to go as well, since the number left behind is compared with a plain 2. A value that is not
// a list or matrix is accepted and left as it is.
TEST_F(ValueTest, ToRealStorageDropsTheImaginaryParts) {
    const McsHandle h = make_block({"1", "2"}, {"", "5"});
    CalcValue v = reference(0xA0, 2, 0, h);
    EXPECT_EQ(value_convert_element_kind(v, 1), 0);
    EXPECT_EQ(value_ref(v).mark, 0x20);
    EXPECT_EQ(mcs_handle_size(h), 24u);
    EXPECT_NUMBER(element(v, 1), stored("2"));
    CalcValue number = num("3");
    EXPECT_EQ(value_convert_element_kind(number, 2), 0);
    EXPECT_EQ(hex(number.bytes, 24), hex(num("3").bytes, 24));
}

TEST_F(ValueTest, StorageChangesNeverTouchMainMemory) {
    uint8_t* area = mcs_main_area();
    const BcdNumber parts[] = {stored("1"), stored("2")};
    std::memcpy(area, parts, sizeof parts);
    const McsHandle main = mcs_main_ref_make(0, sizeof parts);
    const std::string before = hex(area, 64);

    CalcValue v = reference(0x20, 2, 0, main);
    EXPECT_EQ(value_convert_element_kind(v, 2), 4);
    EXPECT_EQ(value_error_code(v), 4);
    // The failed call turned v into an error value, so the reference is built again before each
    // further attempt.
    v = reference(0x20, 2, 0, main);
    // Shortening needs no extra room, yet it is refused too: the check is about where the data
    // lies, not about its size.
    EXPECT_EQ(value_list_resize(v, 1, 1), 4);
    v = reference(0x20, 2, 0, main);
    CplxWorkPair five;
    cplx_from_stored_b(num("5"), five);
    EXPECT_EQ(cplx_to_value(v, 0, five), 4);

    EXPECT_EQ(hex(area, 64), before);
    EXPECT_EQ(mcs_pointer_where(main), MCS_WHERE_MAIN);
    EXPECT_EQ(mcs_handle_size(main), sizeof parts);
}

TEST_F(ValueTest, FailedKindChangeFreesTheBlock) {
    const McsHandle h = make_block({"1", "2"});
    // With 24 bytes in use this leaves at most 6 free, while complex storage would need 24 more.
    // The conversion fails, and since v becomes an error and no longer refers to the block, the
    // block has to be freed.
    ASSERT_NE(mcs_block_alloc(HEAP_LIMIT - 30), MCS_HANDLE_NONE);
    CalcValue v = reference(0x20, 2, 0, h);
    EXPECT_EQ(value_convert_element_kind(v, 2), 4);
    EXPECT_EQ(value_error_code(v), 4);
    EXPECT_EQ(mcs_pointer_where(h), MCS_WHERE_ELSEWHERE);
}

// With four elements the imaginary parts start at byte 48; with two they are expected at byte 24.
// If they stayed in place, element 1 would find the old real part 4 there and read as 2 + 4i
// instead of 2 − 2i.
TEST_F(ValueTest, ShorteningComplexStorageMovesTheImaginaryParts) {
    const McsHandle h = make_block({"1", "2", "3", "4"}, {"-1", "-2", "-3", "-4"});
    CalcValue v = reference(0xA0, 4, 0, h);
    EXPECT_EQ(value_list_resize(v, 2, 2), 0);
    EXPECT_EQ(value_ref(v).count, 2);
    EXPECT_EQ(value_ref(v).mark, 0xA0);
    EXPECT_EQ(mcs_handle_size(h), 96u) << "the block keeps its size";
    CplxWorkPair pair;
    ASSERT_EQ(cplx_from_value(v, 1, pair), 0);
    CalcValue second{};
    cplx_to_stored(pair, second);
    EXPECT_EQ(hex(second.bytes, 24), hex(valuetest::cplx("2", "-2").bytes, 24));
}

// The new count is a number of elements, and the matrix becomes a single column of them. The first
// four in row order stay, so 4, once the start of the second row, ends up last.
TEST_F(ValueTest, ShorteningAMatrixLeavesOneColumn) {
    const McsHandle h = make_block({"1", "2", "3", "4", "5", "6"});
    CalcValue v = reference(0x30, 2, 3, h);
    EXPECT_EQ(value_list_resize(v, 4, 1), 0);
    EXPECT_EQ(value_kind(v), VALUE_KIND_MATRIX);
    EXPECT_EQ(value_ref(v).count, 4);
    EXPECT_EQ(value_ref(v).columns, 1);
    EXPECT_NUMBER(element(v, 3), stored("4"));
}

// An equal count does not end the call early: the storage is still changed to the kind asked for,
// and the block shrinks from 48 to 24 bytes.
TEST_F(ValueTest, ResizeToTheSameCountOnlyChangesTheKind) {
    const McsHandle h = make_block({"1", "2"}, {"", ""});
    CalcValue v = reference(0xA0, 2, 0, h);
    EXPECT_EQ(value_list_resize(v, 2, 1), 0);
    EXPECT_EQ(value_ref(v).mark, 0x20);
    EXPECT_EQ(mcs_handle_size(h), 24u);
}

TEST_F(ValueTest, GrowingAListAddsZeros) {
    const McsHandle h = make_block({"1", "2"}, {"", "7"});
    CalcValue v = reference(0xA0, 2, 0, h);
    // Growing from two to four elements moves the imaginary parts from number 2 to number 4, so
    // the 7 of element 1 goes from number 3 to number 5. The block then takes 4 · 2 · 12 = 96
    // bytes.
    EXPECT_EQ(value_list_resize(v, 4, 2), 0);
    EXPECT_EQ(value_ref(v).count, 4);
    EXPECT_EQ(mcs_handle_size(h), 96u);
    const char* re[] = {"1", "2", "0", "0"};
    // Element 0 has no mark, so it reads as 1 + 0i although its imaginary slot was filled with
    // stale bytes.
    const char* im[] = {"0", "7", "0", "0"};
    for (uint8_t i = 0; i < 4; ++i) {
        CplxWorkPair pair;
        ASSERT_EQ(cplx_from_value(v, i, pair), 0);
        CalcValue e{};
        cplx_to_stored(pair, e);
        CalcValue expected{};
        value_join_complex(stored(re[i]), stored(im[i]), expected);
        EXPECT_EQ(hex(e.bytes, 24), hex(expected.bytes, 24)) << int{i};
    }
    // Complex storage asked of a real list is made first.
    CalcValue r = reference(0x20, 1, 0, make_block({"9"}));
    EXPECT_EQ(value_list_resize(r, 3, 2), 0);
    EXPECT_EQ(value_ref(r).mark, 0xA0);
    EXPECT_NUMBER(element(r, 0), stored("9"));
    // Three complex elements are six numbers. Behind the 9 come two added real parts and three
    // imaginary parts, all zero.
    for (size_t i = 1; i < 6; ++i) {
        EXPECT_NUMBER(element(r, i), stored("0"));
    }
}

// --- Alpha variables -----------------------------------------------------------------------

using ValueAlphaTest = ValueTest;

// The suite name is an alias of the ValueTest fixture, so the same reset runs around these tests.
// At this level 0x90 has no slot, and storing under it reports not found; the item functions are
// the ones that accept it.
TEST_F(ValueAlphaTest, SlotsByCode) {
    struct Case {
        uint8_t code;
        int slot;
    };
    const Case cases[] = {{'A', 0},   {'Z', 25},  {0xCE, 26}, {0xCD, 27},
                          {0xC0, 28}, {0x90, -1}, {'a', -1},  {0, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(mcs_alpha_slot(c.code), c.slot) << int{c.code};
    }
    EXPECT_EQ(mcs_alpha_store(num("1"), 0x90), MCS_NOT_FOUND);
}

TEST_F(ValueAlphaTest, StoreAndFetchTheWholeValue) {
    const CalcValue z = valuetest::cplx("1.5", "-2");
    EXPECT_EQ(mcs_alpha_store(z, ALPHA_CODE_ANS), MCS_OK);
    CalcValue out{};
    EXPECT_EQ(mcs_alpha_fetch(out, ALPHA_CODE_ANS), MCS_OK);
    EXPECT_EQ(hex(out.bytes, 24), hex(z.bytes, 24));
    // A code without a slot leaves the output alone, so a caller has to look at the status and not
    // at the value.
    CalcValue untouched = num("4");
    EXPECT_EQ(mcs_alpha_fetch(untouched, '1'), MCS_NOT_FOUND);
    EXPECT_NUMBER(value_real_part(untouched), stored("4"));
}

// Each value is written under one code and read under the other. The first store goes through the
// item functions with 0x90; the second goes straight to the slot of X, which shows that both names
// reach the same storage.
TEST_F(ValueAlphaTest, CodeX90IsX) {
    EXPECT_EQ(item_alpha_set(num("3.25"), 0x90), 0);
    CalcValue x{};
    EXPECT_EQ(item_alpha_get('X', x), MCS_OK);
    EXPECT_NUMBER(value_real_part(x), stored("3.25"));
    EXPECT_EQ(mcs_alpha_store(num("-1"), 'X'), MCS_OK);
    EXPECT_EQ(item_alpha_get(0x90, x), MCS_OK);
    EXPECT_NUMBER(value_real_part(x), stored("-1"));
}

// The error's own code is returned, and the variable keeps its earlier value 8 instead of being
// cleared or overwritten.
TEST_F(ValueAlphaTest, ErrorValuesAreNotStored) {
    EXPECT_EQ(item_alpha_set(num("8"), 'A'), 0);
    EXPECT_EQ(item_alpha_set(valuetest::err(17), 'A'), 17);
    CalcValue a{};
    EXPECT_EQ(item_alpha_get('A', a), MCS_OK);
    EXPECT_NUMBER(value_real_part(a), stored("8"));
}

TEST_F(ValueAlphaTest, FractionsReadInTheChosenForm) {
    BcdNumber mixed;  // 3/2, kept as 1⌟1⌟2
    number_binop_b(stored("3"), stored("2"), mixed, NUMOP_FRACTION);
    BcdWorkNumber w;
    number_to_work_b(mixed, w);
    number_b_to_improper(w);
    BcdNumber improper;
    number_from_work(w, improper);
    // Asserts that the two forms differ in their bytes; if they were equal, the cases below would
    // pass whatever form was read.
    ASSERT_NE(hex(mixed), hex(improper));
    ASSERT_EQ(item_alpha_set(real(mixed), 'B'), 0);

    struct Case {
        uint8_t fraction_result;
        uint8_t complex_mode;
        BcdNumber expected;
    };
    // The improper form is read in one case alone, with both settings 0. Complex mode gives the
    // mixed form even when fraction_result asks for the improper one.
    const Case cases[] = {{0, 0, improper}, {1, 0, mixed}, {0, 1, mixed}};
    for (const Case& c : cases) {
        system_state.fraction_result = c.fraction_result;
        system_state.complex_mode = c.complex_mode;
        CalcValue b{};
        ASSERT_EQ(item_alpha_get('B', b), MCS_OK);
        EXPECT_NUMBER(value_real_part(b), c.expected)
            << int{c.fraction_result} << " " << int{c.complex_mode};
    }
    // The slot itself is unchanged.
    CalcValue raw{};
    EXPECT_EQ(mcs_alpha_fetch(raw, 'B'), MCS_OK);
    EXPECT_NUMBER(value_real_part(raw), mixed);
}

TEST_F(ValueAlphaTest, AutomaticSimplificationReadsRootFormsAsDecimals) {
    // The square root has to be taken with exact results on to give a root form, which the
    // assertion on the low half of the first byte confirms.
    system_state.exact_results = 1;
    BcdNumber root;
    number_unop_b(stored("2"), root, NUMOP_SQRT);
    ASSERT_EQ(root.bytes[0] & 0x0F, 0x0B) << hex(root);
    EXPECT_EQ(item_alpha_set(real(root), 'C'), 0);
    system_state.fraction_result = 1;
    CalcValue c{};

    // With manual simplification the root form comes back byte for byte. Without it the same
    // stored variable reads as a decimal, so the conversion belongs to the read and not to the
    // store.
    system_state.manual_simplify = 1;
    EXPECT_EQ(item_alpha_get('C', c), MCS_OK);
    EXPECT_NUMBER(value_real_part(c), root);

    system_state.manual_simplify = 0;
    EXPECT_EQ(item_alpha_get('C', c), MCS_OK);
    EXPECT_NUMBER(value_real_part(c), stored("1.4142135623731"));
}

// Plain decimal numbers skip the conversions that only touch exact forms and fractions: what
// they give must still be what the number layer's conversions give, byte for byte, for a
// variable read in every setting it depends on and for each conversion called directly. The
// values are stored images near the plain canonical form: random digits and exponents, and now
// and then a zero d0, an exponent digit that is no digit or an exact-form mark, a byte after
// d14, an imaginary part, the exponent below the stored range or the number zero.
CalcValue real_value(const BcdNumber& r) {
    // The second half stays zero, so a comparison over all 24 bytes also demands that a conversion
    // leaves nothing behind the real part.
    CalcValue out{};
    std::memcpy(out.bytes, r.bytes, sizeof r.bytes);
    return out;
}

// The conversion of a real value by the number layer alone.
using StoredConversion = uint16_t (*)(const BcdNumber&, BcdNumber&);
// Hands over the real part alone and ignores the returned status: what is compared is the
// resulting bytes, including those of an error result.
CalcValue converted(const CalcValue& v, StoredConversion convert) {
    BcdNumber r;
    convert(value_real_part(v), r);
    return real_value(r);
}
// Gives the unary operation the signature of the other conversions, so that all of them fit one
// table. The 0 is a fixed return value, not a status from the operation.
uint16_t to_decimal_stored(const BcdNumber& x, BcdNumber& r) {
    number_unop_b(x, r, NUMOP_TO_DECIMAL);
    return 0;
}
uint16_t root_pi_to_decimal_stored(const BcdNumber& x, BcdNumber& r) {
    number_unop_b(x, r, NUMOP_ROOT_PI_TO_DECIMAL);
    return 0;
}

TEST_F(ValueAlphaTest, PlainNumbersConvertAsTheNumberLayerConvertsThem) {
    // The fixed seed gives the same values on each run of the same build, so a reported failure
    // can be repeated.
    std::mt19937_64 rng(0xA1FA);
    const auto below = [&rng](unsigned n) { return static_cast<unsigned>(rng() % n); };
    constexpr unsigned kLeads[] = {0, 1, 5, 6};
    int plain = 0;
    constexpr int kValues = 3000;
    for (int i = 0; i < kValues; ++i) {
        CalcValue v{};
        // Bytes 1 to 8 get two decimal digits each. Bytes 9 to 11 and the imaginary half stay zero
        // from the initialization, as the plain form has them.
        for (int b = 1; b < 9; ++b) v.bytes[b] = static_cast<uint8_t>(below(10) << 4 | below(10));
        v.bytes[0] = static_cast<uint8_t>(kLeads[below(4)] << 4 | below(10));
        // Six of the sixteen outcomes bend the image away from the plain form or to its edge; the
        // other ten leave it alone. Both the shortcut and the full conversion therefore get many
        // values.
        switch (below(16)) {
            case 0:
                v.bytes[1] &= 0xF0;  // d0 = 0
                break;
            case 1:
                // Replaces the low digit of the first byte with one from A to F, since 0xA +
                // below(6) runs from 10 to 15.
                v.bytes[0] = static_cast<uint8_t>((v.bytes[0] & 0xF0) | (0xA + below(6)));
                break;
            case 2:
                v.bytes[9 + below(3)] = static_cast<uint8_t>(1 + below(255));
                break;
            case 3:
                // Bytes 12 to 23 belong to the imaginary half. The first byte is not changed with
                // them, and the conversions have to drop this content, because the expected value
                // is built from the real part alone.
                v.bytes[12 + below(12)] = static_cast<uint8_t>(1 + below(255));
                break;
            case 4:
                v.bytes[0] &= 0xF0;  // exponent digits 0 0: below the stored range for 0 and 5
                v.bytes[1] &= 0x0F;
                break;
            case 5:
                v = CalcValue{};
                break;
            default:
                break;
        }
        if (number_is_plain_canonical(value_real_part(v))) ++plain;
        const std::string image = hex(v.bytes, sizeof v.bytes);
        struct Direct {
            CalcValue& (*convert)(const CalcValue&, CalcValue&);
            StoredConversion oracle;
        };
        // Pairs each value-level conversion with the number-layer routine whose result it has to
        // match.
        const Direct directs[] = {{value_to_decimal, to_decimal_stored},
                                  {value_root_pi_to_decimal, root_pi_to_decimal_stored},
                                  {value_to_mixed, value_to_mixed_stored},
                                  {value_to_improper, value_to_improper_stored}};
        for (const Direct& d : directs) {
            CalcValue got{};
            d.convert(v, got);
            const CalcValue want = converted(v, d.oracle);
            // Compares all 24 bytes and stops at the first difference, printing the stored image
            // so that the value can be rebuilt by hand.
            ASSERT_EQ(hex(got.bytes, sizeof got.bytes), hex(want.bytes, sizeof want.bytes))
                << "stored " << image;
        }
        ASSERT_EQ(mcs_alpha_store(v, 'D'), MCS_OK);
        // The three low bits of the counter cover all combinations of the settings. Setting 5,
        // binary 101, means manual_simplify 1, fraction_result 0 and complex_mode 1.
        for (int setting = 0; setting < 8; ++setting) {
            system_state.manual_simplify = static_cast<uint8_t>(setting & 1);
            system_state.fraction_result = static_cast<uint8_t>(setting >> 1 & 1);
            system_state.complex_mode = static_cast<uint8_t>(setting >> 2 & 1);
            // The expected value follows the steps of a variable read in order: root and pi forms
            // become decimals first, unless simplification is manual, and then the fraction form
            // is chosen. The second step runs in every setting, so the imaginary half is dropped
            // each time.
            CalcValue want = v;
            if (system_state.manual_simplify == 0)
                want = converted(want, root_pi_to_decimal_stored);
            const bool improper = system_state.fraction_result == FRACTION_RESULT_IMPROPER &&
                                  system_state.complex_mode == 0;
            want = converted(want, improper ? value_to_improper_stored : value_to_mixed_stored);
            CalcValue got{};
            ASSERT_EQ(item_alpha_get('D', got), MCS_OK);
            ASSERT_EQ(hex(got.bytes, sizeof got.bytes), hex(want.bytes, sizeof want.bytes))
                << "stored " << image << ", setting " << setting;
        }
    }
    // More than 1500 of the 3000 values have to be plain, or the loop would mostly exercise the
    // full conversions and say little about the shortcut.
    EXPECT_GT(plain, kValues / 2);
}

// Clearing sets a letter variable and the one under ALPHA_CODE_R to zero, so they still read as
// numbers and not as missing. Ans keeps its 3.
TEST_F(ValueAlphaTest, ClearKeepsAns) {
    EXPECT_EQ(item_alpha_set(num("1"), 'A'), 0);
    EXPECT_EQ(item_alpha_set(num("2"), ALPHA_CODE_R), 0);
    EXPECT_EQ(item_alpha_set(num("3"), ALPHA_CODE_ANS), 0);
    item_alpha_clear();
    CalcValue out{};
    EXPECT_EQ(item_alpha_get('A', out), MCS_OK);
    EXPECT_NUMBER(value_real_part(out), stored("0"));
    EXPECT_EQ(item_alpha_get(ALPHA_CODE_R, out), MCS_OK);
    EXPECT_NUMBER(value_real_part(out), stored("0"));
    EXPECT_EQ(item_alpha_get(ALPHA_CODE_ANS, out), MCS_OK);
    EXPECT_NUMBER(value_real_part(out), stored("3"));
}

TEST_F(ValueAlphaTest, NoStatisticsResultsAreKept) {
    // The outputs start with values different from the expected ones, so the call has to write all
    // three even when it finds no results and returns 0.
    int32_t kind = 9;
    uint8_t first = 1;
    uint8_t second = 2;
    EXPECT_EQ(item_stat_results_kind(kind, first, second), 0);
    EXPECT_EQ(kind, -2);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
}

}  // namespace
