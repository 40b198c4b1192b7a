/*
 * Checks the conversions of whole values: rounding, changes of form, tail clean-up, modular
 * powers, unit conversion and reading text. Expected numbers are made by the number layer and
 * compared byte for byte in most places, so a right amount in the wrong form fails too. The
 * fixture turns exact results on and resets the examination state and the block slots that the
 * tests share. Lists live in those slots, so a handle is good only within the test that made it.
 */
#include "value/value_convert.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "base/system_state.h"
#include "number/exact/exact_forms.h"
#include "number/number_dispatch.h"
#include "number/number_utils.h"
#include "storage/block_slots.h"
#include "testsupport/values.h"
#include "value/value_tests.h"

namespace {

using testnum::stored;
using valuetest::num;
using valuetest::real;

// The fraction operation of the number layer produces the bytes, so they are in the form a
// conversion has to match. For 3 and 2 this is the mixed form, on which MixedAndImproper relies.
BcdNumber frac(std::string_view a, std::string_view b) {
    BcdNumber out;
    number_binop_b(stored(a), stored(b), out, NUMOP_FRACTION);
    return out;
}

// The change to the improper form works on an unpacked work number, so the fraction is unpacked,
// changed in place and packed again. The amount stays the same and only the stored form differs
// from frac.
BcdNumber improper(std::string_view a, std::string_view b) {
    BcdWorkNumber w;
    number_to_work_b(frac(a, b), w);
    number_b_to_improper(w);
    BcdNumber out;
    number_from_work(w, out);
    return out;
}

// The result depends on the exact-results setting made in SetUp, so call this from inside a test.
// The root of 2 then serves as an operand that still has to be turned into a decimal.
BcdNumber sqrt_b(std::string_view a) {
    BcdNumber out;
    number_unop_b(stored(a), out, NUMOP_SQRT);
    return out;
}

// Pi is produced as a work number and packed, which keeps it in its symbolic form. Parsing its
// digits would give a plain decimal and leave the pi conversions nothing to do.
BcdNumber pi_form() {
    BcdWorkNumber w;
    number_b_pi(w);
    BcdNumber out;
    number_from_work(w, out);
    return out;
}

// A temporary list (or matrix with columns > 0) in a new block. An element given with an
// imaginary part makes complex storage.
struct Element {
    BcdNumber re;
    BcdNumber im{};
    // This flag decides, not the content of im. An imaginary part given without it is still
    // written if another element makes the storage complex, but the element is not marked as
    // complex.
    bool complex = false;
};

CalcValue make_list(const std::vector<Element>& elements, uint16_t columns = 0) {
    bool any_complex = false;
    // A single complex element gives the whole list complex storage, since the imaginary parts
    // need room for every element.
    for (const Element& e : elements) any_complex = any_complex || e.complex;
    const size_t n = elements.size();
    // Each part takes 12 bytes, so three real elements need 36 bytes and three with complex
    // storage need 72.
    const McsHandle h = mcs_block_alloc(n * 12 * (any_complex ? 2 : 1));
    EXPECT_NE(h, MCS_HANDLE_NONE);
    uint8_t* data = mcs_handle_data(h);
    for (size_t i = 0; i < n; ++i) {
        BcdNumber re = elements[i].re;
        // The mark of a complex element sits in the first byte of its real part. It is set on a
        // local copy, so the caller's elements stay as they were.
        if (elements[i].complex) re.bytes[0] |= VALUE_MARK_COMPLEX;
        std::memcpy(data + 12 * i, re.bytes, 12);
        // Real parts come first as one run and imaginary parts follow as a second run; they are
        // not interleaved. With three elements, the imaginary part of element 1 starts at byte 12
        // * (3 + 1) = 48.
        if (any_complex) std::memcpy(data + 12 * (n + i), elements[i].im.bytes, 12);
    }
    ValueRef r{};
    r.mark = static_cast<uint8_t>((columns != 0 ? VALUE_MARK_MATRIX : VALUE_MARK_LIST) |
                                  (any_complex ? VALUE_MARK_COMPLEX : 0));
    // For a matrix the count holds the rows, so two elements in one column give 2 rows. The number
    // of elements must be a multiple of columns, because the division drops a remainder.
    r.count = columns != 0 ? static_cast<uint16_t>(n / columns) : static_cast<uint16_t>(n);
    r.columns = columns;
    r.handle = h;
    CalcValue v{};
    value_set_ref(v, r);
    return v;
}

std::vector<Element> reals(std::initializer_list<BcdNumber> numbers) {
    std::vector<Element> out;
    for (const BcdNumber& n : numbers) out.push_back(Element{n});
    return out;
}

// Stricter than equality of numbers: 0.5 and the fraction 1⌟2 are equal in amount but differ in
// their bytes.
bool same_bytes(const BcdNumber& a, const BcdNumber& b) {
    return std::memcmp(a.bytes, b.bytes, 12) == 0;
}

::testing::AssertionResult same_number(const BcdNumber& got, const BcdNumber& want) {
    // An error is ruled out before the comparison, because it is not an amount. The code stored in
    // its second byte goes into the message. Unlike same_bytes, this check accepts equal numbers
    // in different forms.
    if (number_is_error(got)) {
        return ::testing::AssertionFailure() << "error " << int{got.bytes[1]};
    }
    if (number_compare_stored(got, want) != CMP_EQUAL) {
        return ::testing::AssertionFailure() << "numbers differ";
    }
    return ::testing::AssertionSuccess();
}

// A real number value equal to want, stored in the same form (the exact-form mark included).
::testing::AssertionResult is_real(const CalcValue& v, const BcdNumber& want) {
    // Kind and complex mark are tested before the real part is read. Without the second test, a
    // complex number with the right real part would pass.
    if (value_kind(v) != VALUE_KIND_NUMBER) {
        return ::testing::AssertionFailure()
               << "kind " << value_kind(v) << " error " << int{value_error_code(v)};
    }
    if (value_is_complex(v) != 0) return ::testing::AssertionFailure() << "complex";
    if (!same_bytes(value_real_part(v), want)) {
        return ::testing::AssertionFailure() << "stored form differs";
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult is_error(const CalcValue& v, uint16_t code) {
    if (value_error_code(v) != code) {
        return ::testing::AssertionFailure()
               << "error code " << int{value_error_code(v)} << ", kind " << value_kind(v);
    }
    return ::testing::AssertionSuccess();
}

// The elements of a real list, in stored form.
::testing::AssertionResult is_real_list(const CalcValue& v, const std::vector<BcdNumber>& want) {
    if (value_kind(v) != VALUE_KIND_LIST) {
        return ::testing::AssertionFailure()
               << "kind " << value_kind(v) << " error " << int{value_error_code(v)};
    }
    // Complex storage is refused even if the imaginary parts are all 0, so a conversion has to
    // return a list that is real in its layout as well.
    if (value_is_complex(v) != 0) return ::testing::AssertionFailure() << "complex storage";
    // The count has to match before the loop reads value_elements, which is a bare pointer and
    // carries no length.
    if (value_element_count(v) != want.size()) {
        return ::testing::AssertionFailure() << "count " << value_element_count(v);
    }
    // The elements of a real list lie one after the other, 12 bytes each, and can be indexed as an
    // array of numbers.
    const BcdNumber* e = value_elements(v);
    for (size_t i = 0; i < want.size(); ++i) {
        if (!same_bytes(e[i], want[i])) return ::testing::AssertionFailure() << "element " << i;
    }
    return ::testing::AssertionSuccess();
}

class ValueConvertTest : public ::testing::Test {
  protected:
    void SetUp() override {
        system_state_reset();
        // The settings are made after the reset so that it cannot overwrite them. Exact results
        // must be on for fractions, roots and pi to keep their forms, both in the helpers and in
        // the expected values.
        system_state.exact_results = 1;
        system_state.manual_simplify = 0;
        exam_state_reset();
        mcs_block_slots_reset();
    }
    void TearDown() override {
        // The examination state is global and one of the tests changes it. Resetting it here keeps
        // a refused unit conversion from leaking into later tests.
        exam_state_reset();
        mcs_block_slots_reset();
    }
};

// --- Element-wise conversions on numbers ---------------------------------------------------------

TEST_F(ValueConvertTest, RoundFix) {
    CalcValue out{};
    EXPECT_TRUE(is_real(value_round_fix(num("1.2345"), 2, out), stored("1.23")));
    EXPECT_TRUE(is_real(value_round_fix(num("-2.5"), 0, out), stored("-3")));
    EXPECT_TRUE(is_real(value_round_fix(num("0.00049"), 3, out), stored("0")));
    // A complex number whose imaginary part rounds to 0 is a real number.
    EXPECT_TRUE(is_real(value_round_fix(valuetest::cplx("1.004", "0.001"), 2, out), stored("1")));

    // Here the imaginary part survives the rounding, -0.126 to -0.13, so the value stays complex.
    // The parts are compared as amounts, not as stored bytes.
    value_round_fix(valuetest::cplx("1.004", "-0.126"), 2, out);
    ASSERT_EQ(value_kind(out), VALUE_KIND_NUMBER);
    ASSERT_EQ(value_is_complex(out), 1);
    CplxPair parts;
    value_split_complex(out, parts);
    EXPECT_TRUE(same_number(parts.re, stored("1")));
    EXPECT_TRUE(same_number(parts.im, stored("-0.13")));

    // A digit count out of range is a Domain error even though the operand itself is valid. Eleven
    // is refused here and twelve for a list further down.
    EXPECT_TRUE(is_error(value_round_fix(num("1.5"), 11, out), CALC_ERR_DOMAIN));
}

TEST_F(ValueConvertTest, DecimalAndExactForms) {
    CalcValue out{};
    EXPECT_TRUE(is_real(value_to_decimal(real(frac("1", "4")), out), stored("0.25")));
    // The root of 4 comes out to the plain number 2 and leaves no decimal tail.
    EXPECT_TRUE(is_real(value_to_decimal(real(sqrt_b("4")), out), stored("2")));
    EXPECT_TRUE(is_real(value_to_decimal(real(pi_form()), out), stored("3.1415926535898")));

    // Root and pi forms to decimal, fractions kept.
    EXPECT_TRUE(is_real(value_root_pi_to_decimal(real(frac("1", "4")), out), frac("1", "4")));
    // Pi arrives rounded to 14 digits, 3.1415926535898, and so does the root of 2 below, whose
    // expected text merely has a 0 appended as its fifteenth digit.
    EXPECT_TRUE(is_real(value_root_pi_to_decimal(real(pi_form()), out), stored("3.1415926535898")));
    EXPECT_TRUE(
        is_real(value_root_pi_to_decimal(real(sqrt_b("2")), out), stored("1.41421356237310")));

    // Both parts of a complex number: (1⌟2 + 1⌟4 i) to decimal.
    CalcValue z{};
    value_join_complex(frac("1", "2"), frac("1", "4"), z);
    value_to_decimal(z, out);
    CplxPair parts;
    value_split_complex(out, parts);
    // The bytes must equal those of a plain number, so splitting has to hand back parts that carry
    // no complex mark.
    EXPECT_TRUE(same_bytes(parts.re, stored("0.5")));
    EXPECT_TRUE(same_bytes(parts.im, stored("0.25")));
}

TEST_F(ValueConvertTest, CleanTail) {
    CalcValue out{};
    // The last digits of 2.99999999999999 are a run of nines and round up to 3. A number such as
    // 1.23456789012345, which uses as many digits but has no such run, must come back unchanged.
    EXPECT_TRUE(is_real(value_clean_tail(num("2.99999999999999"), out), stored("3")));
    EXPECT_TRUE(
        is_real(value_clean_tail(num("1.23456789012345"), out), stored("1.23456789012345")));
    // Both parts of a complex number.
    value_clean_tail(valuetest::cplx("2.99999999999999", "-0.999999999999999"), out);
    ASSERT_EQ(value_is_complex(out), 1);
    CplxPair parts;
    value_split_complex(out, parts);
    EXPECT_TRUE(same_bytes(parts.re, stored("3")));
    EXPECT_TRUE(same_bytes(parts.im, stored("-1")));
}

// The clean-up of a real number gives what the number layer's clean-up gives on its own, for
// every tail of the last four digits around the rounded ones and for mantissas of every
// length, signs and exponents; the real result has no imaginary part.
TEST_F(ValueConvertTest, CleanTailOfRealsAsTheNumberLayer) {
    // These fixed cases add the ends of the exponent range, short numbers, and a tail of nines at
    // the largest exponent, where rounding up has no room to carry.
    std::vector<std::string> texts = {"0.300000000000001",
                                      "2.99999999999999",
                                      "1",
                                      "-1",
                                      "1E-99",
                                      "9.99999999999999E99",
                                      "0.1",
                                      "123"};
    // Each head has 11 digits and the tail adds four, which makes 15. For example, tail 7 with the
    // exponent E12 gives 1.23456789010007E12.
    const char* heads[] = {"1.2345678901", "-9.8765432109", "5.0000000000", "9.9999999999"};
    const char* exponents[] = {"", "E-50", "E12", "E-99", "E99"};
    for (const char* head : heads) {
        for (const char* exponent : exponents) {
            // Tails 0000-0020, 0990-1010, 4995-5005, 9980-9999.
            for (int tail = 0; tail <= 9999; ++tail) {
                // The filter keeps 21 + 21 + 11 + 20 = 73 tails around the rounded values. With
                // four heads and five exponents that makes 1460 texts instead of 200000.
                if (tail > 20 && !(tail >= 990 && tail <= 1010) &&
                    !(tail >= 4995 && tail <= 5005) && tail < 9980) {
                    continue;
                }
                char digits[8];
                // Padding with zeros keeps the tail at four digits. Without it, tail 7 would land
                // in the twelfth digit and not in the fifteenth.
                std::snprintf(digits, sizeof digits, "%04d", tail);
                texts.push_back(std::string(head) + digits + exponent);
            }
        }
    }
    // The fixed seed gives the same texts in each run, so a failing text can be reproduced.
    std::mt19937 random(20261218);
    for (int k = 0; k < 2000; ++k) {
        std::string text = (random() % 2 != 0) ? "-" : "";
        // The first digit runs from 1 to 9, so the mantissa never starts with 0. Up to 14 more
        // digits follow; with none, the text has a bare point, as in 5.E12.
        text += static_cast<char>('1' + random() % 9);
        text += '.';
        const int more = static_cast<int>(random() % 15);
        for (int d = 0; d < more; ++d) text += static_cast<char>('0' + random() % 10);
        // The remainder is cast to int before 99 is subtracted, since the generator returns an
        // unsigned number that would wrap around. The exponents run from -99 to 99.
        text += "E" + std::to_string(static_cast<int>(random() % 199) - 99);
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        const CalcValue v = num(text);
        BcdNumber real{};
        number_unop_b(value_real_part(v), real, NUMOP_CLEAN_TAIL);
        // The expected value starts as zeros and receives only the 12 bytes of the real part, so
        // its imaginary half stays zero.
        CalcValue expected{};
        std::memcpy(expected.bytes, real.bytes, sizeof real.bytes);
        CalcValue out{};
        // Filling out with a non-zero pattern reveals bytes the conversion fails to write. A
        // zeroed out would hide an imaginary half that was never cleared.
        std::memset(out.bytes, 0xA5, sizeof out.bytes);
        value_clean_tail(v, out);
        EXPECT_EQ(std::memcmp(out.bytes, expected.bytes, sizeof out.bytes), 0) << text;
    }
}

TEST_F(ValueConvertTest, MixedAndImproper) {
    const BcdNumber one_and_half = frac("3", "2");
    const BcdNumber three_halves = improper("3", "2");
    // If both helpers gave the same bytes, the checks below would pass without any conversion
    // taking place, so the test stops here in that case.
    ASSERT_FALSE(same_bytes(one_and_half, three_halves));
    CalcValue out{};
    EXPECT_TRUE(is_real(value_to_improper(real(one_and_half), out), three_halves));
    EXPECT_TRUE(is_real(value_to_mixed(real(three_halves), out), one_and_half));
    // A decimal is not a fraction form and must pass through unchanged rather than become 2⌟1⌟2.
    EXPECT_TRUE(is_real(value_to_mixed(num("2.5"), out), stored("2.5")));

    // A complex number: to_mixed works on each part; to_improper copies it.
    CalcValue z{};
    value_join_complex(three_halves, three_halves, z);
    value_to_mixed(z, out);
    CplxPair parts;
    value_split_complex(out, parts);
    EXPECT_TRUE(same_bytes(parts.re, one_and_half));
    EXPECT_TRUE(same_bytes(parts.im, one_and_half));
    value_to_improper(z, out);
    EXPECT_EQ(std::memcmp(out.bytes, z.bytes, 24), 0);

    // In place.
    CalcValue v = real(one_and_half);
    // Operand and result are the same value here, so the function may not overwrite its input
    // before it has finished reading it.
    EXPECT_TRUE(is_real(value_to_improper(v, v), three_halves));
}

TEST_F(ValueConvertTest, ErrorsAreCopiedUnchanged) {
    CalcValue e = valuetest::err(CALC_ERR_DOMAIN);
    e.bytes[5] = 0x42;  // the whole 24 bytes travel
    using Fn = CalcValue& (*)(const CalcValue&, CalcValue&);
    // value_round_fix takes a digit count and does not fit this function type, so it is checked
    // separately after the loop.
    const Fn fns[] = {value_clean_tail, value_to_decimal, value_root_pi_to_decimal, value_to_mixed,
                      value_to_improper};
    for (const Fn fn : fns) {
        // The result starts as a valid number, so a function that returned early without copying
        // the error would leave the 7 behind and fail.
        CalcValue out = num("7");
        fn(e, out);
        EXPECT_EQ(std::memcmp(out.bytes, e.bytes, 24), 0);
    }
    CalcValue out{};
    value_round_fix(e, 2, out);
    EXPECT_EQ(std::memcmp(out.bytes, e.bytes, 24), 0);
}

// --- Lists
// ------------------------------------------------------------------------------------------

TEST_F(ValueConvertTest, ListsGoElementByElement) {
    CalcValue out{};
    const CalcValue halves = make_list(reals({frac("1", "2"), stored("3")}));
    EXPECT_TRUE(is_real_list(value_to_decimal(halves, out), {stored("0.5"), stored("3")}));

    // Root and pi elements become decimals while the fraction and the integer keep their bytes.
    // One list with all four forms shows that the choice is made per element.
    const CalcValue mixed_forms =
        make_list(reals({sqrt_b("2"), pi_form(), frac("1", "2"), stored("4")}));
    EXPECT_TRUE(is_real_list(
        value_root_pi_to_decimal(mixed_forms, out),
        {stored("1.41421356237310"), stored("3.1415926535898"), frac("1", "2"), stored("4")}));

    const CalcValue decimals = make_list(reals({stored("1.2345"), stored("-0.005")}));
    // The half in -0.005 again goes away from zero, to -0.01, as it does for a single number.
    EXPECT_TRUE(is_real_list(value_round_fix(decimals, 2, out), {stored("1.23"), stored("-0.01")}));
    EXPECT_TRUE(is_error(value_round_fix(decimals, 12, out), CALC_ERR_DOMAIN));

    const CalcValue improper_list = make_list(reals({improper("3", "2")}));
    EXPECT_TRUE(is_real_list(value_to_mixed(improper_list, out), {frac("3", "2")}));
}

TEST_F(ValueConvertTest, ImproperLeavesListsAsTheyAre) {
    const CalcValue list = make_list(reals({frac("3", "2")}));
    CalcValue out{};
    value_to_improper(list, out);
    // The 24 bytes compared include the handle, so out refers to the same block as list and has no
    // copy of the elements. Changing one would show in the other.
    EXPECT_EQ(std::memcmp(out.bytes, list.bytes, 24), 0);
    EXPECT_TRUE(same_bytes(value_elements(out)[0], frac("3", "2")));
}

// --- MOD_Exp
// ------------------------------------------------------------------------------------------

TEST_F(ValueConvertTest, ModExpNumbersAndExponentLists) {
    CalcValue out{};
    // 3^4 is 81 = 11 * 7 + 4, which leaves 4, and 2^10 = 1024 leaves 24 for the modulus 1000.
    EXPECT_TRUE(is_real(value_mod_exp(num("3"), num("4"), num("7"), out), stored("4")));
    EXPECT_TRUE(is_real(value_mod_exp(num("2"), num("10"), num("1000"), out), stored("24")));

    const CalcValue exponents = make_list(reals({stored("1"), stored("2"), stored("3")}));
    // The powers 2, 4 and 8 leave 2, 4 and 3 for the modulus 5, one result for each exponent in
    // the list.
    EXPECT_TRUE(is_real_list(value_mod_exp(num("2"), exponents, num("5"), out),
                             {stored("2"), stored("4"), stored("3")}));

    // The number layer's own limits come back: a modulus of 0.
    EXPECT_TRUE(is_error(value_mod_exp(num("2"), num("3"), num("0"), out), CALC_ERR_DOMAIN));
}

TEST_F(ValueConvertTest, ModExpRefusals) {
    const CalcValue list = make_list(reals({stored("1"), stored("2")}));
    // The elements equal those of the list above, but one column makes a matrix of 2 rows. Only
    // the exponent may be a list, and a matrix is refused in that place too.
    const CalcValue matrix = make_list(reals({stored("1"), stored("2")}), 1);
    const CalcValue complex_list = make_list({Element{stored("1"), stored("1"), true}});
    const CalcValue two = num("2");
    const CalcValue z = valuetest::cplx("2", "1");
    struct Case {
        CalcValue base;
        CalcValue exponent;
        CalcValue modulus;
        uint16_t code;
    };
    // The row with a list as base and an error as modulus fixes the order of the checks: errors in
    // all three operands are looked for before any type is refused, so Domain comes back and not
    // Invalid Type.
    const Case cases[] = {
        {two, two, list, CALC_ERR_INVALID_TYPE},
        {list, two, two, CALC_ERR_INVALID_TYPE},
        {two, matrix, two, CALC_ERR_INVALID_TYPE},
        {matrix, two, two, CALC_ERR_INVALID_TYPE},
        {two, complex_list, two, CALC_ERR_COMPLEX_IN_LIST},
        {two, z, two, CALC_ERR_NOT_REAL_NUMBER},
        {z, two, two, CALC_ERR_NOT_REAL_NUMBER},
        {two, two, z, CALC_ERR_NOT_REAL_NUMBER},
        // A complex base is refused for a list of exponents too.
        {z, list, two, CALC_ERR_NOT_REAL_NUMBER},
        // Errors first, base before exponent before modulus.
        {valuetest::err(CALC_ERR_SYNTAX), valuetest::err(CALC_ERR_MATH), matrix, CALC_ERR_SYNTAX},
        {two, valuetest::err(CALC_ERR_MATH), valuetest::err(CALC_ERR_DOMAIN), CALC_ERR_MATH},
        {list, two, valuetest::err(CALC_ERR_DOMAIN), CALC_ERR_DOMAIN},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        CalcValue out{};
        EXPECT_TRUE(is_error(value_mod_exp(cases[i].base, cases[i].exponent, cases[i].modulus, out),
                             cases[i].code))
            << i;
    }
}

// --- Unit conversion
// -----------------------------------------------------------------------------------

TEST_F(ValueConvertTest, UnitConversionRefusals) {
    const CalcValue matrix = make_list(reals({stored("1")}), 1);
    const CalcValue complex_list = make_list({Element{stored("1"), stored("1"), true}});
    struct Case {
        CalcValue v;
        uint16_t code;
    };
    // The unit arguments are the same for each row, so the differences in the result come from the
    // operand alone. A complex number and a list holding one have separate codes.
    const Case cases[] = {
        {matrix, CALC_ERR_INVALID_TYPE},
        {complex_list, CALC_ERR_COMPLEX_IN_LIST},
        {valuetest::cplx("1", "1"), CALC_ERR_NOT_REAL_NUMBER},
        {valuetest::err(CALC_ERR_DOMAIN), CALC_ERR_DOMAIN},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        CalcValue out{};
        EXPECT_TRUE(is_error(value_convert_unit(cases[i].v, 1, 2, out), cases[i].code)) << i;
    }
}

TEST_F(ValueConvertTest, UnitConversionInExaminationMode) {
    struct Case {
        uint32_t state;
        uint32_t variant;
        bool refused;
    };
    // Refusal needs both conditions: state 1 together with variant 2 or 4. Variant 2 in state 0 or
    // 2 is let through, and so are variants 0, 1 and 3 in state 1.
    const Case cases[] = {
        {1, 2, true},  {1, 4, true},  {1, 0, false}, {1, 1, false},
        {1, 3, false}, {0, 2, false}, {2, 2, false},
    };
    for (const Case& c : cases) {
        exam_state = c.state;
        exam_variant = c.variant;
        CalcValue out{};
        value_convert_unit(num("1"), 1, 2, out);
        if (c.refused) {
            EXPECT_TRUE(is_error(out, CALC_ERR_SYNTAX)) << c.state << "/" << c.variant;
        } else {
            // Only the absence of the refusal is checked here. Whether units 1 and 2 convert, and
            // to what amount, is left open.
            EXPECT_NE(value_error_code(out), CALC_ERR_SYNTAX) << c.state << "/" << c.variant;
        }
        // An error operand is copied before the examination check.
        EXPECT_TRUE(
            is_error(value_convert_unit(valuetest::err(CALC_ERR_MATH), 1, 2, out), CALC_ERR_MATH));
    }
}

TEST_F(ValueConvertTest, UnitConversionBetweenEqualUnitsIsConversionError) {
    // The number layer is asked directly first, which shows that the refusal of equal units starts
    // there. The value function must then hand on the same code, even with a different operand.
    BcdNumber direct;
    number_unit_convert_stored(direct, stored("1"), 1, 1);
    ASSERT_TRUE(number_is_error(direct));
    EXPECT_EQ(direct.bytes[1], CALC_ERR_CONVERSION);
    CalcValue out{};
    EXPECT_TRUE(is_error(value_convert_unit(num("5"), 1, 1, out), CALC_ERR_CONVERSION));
}

// --- Text
// ------------------------------------------------------------------------------------------------

TEST_F(ValueConvertTest, FromText) {
    CalcValue out{};
    EXPECT_TRUE(is_real(value_from_text("12.5", out), stored("12.5")));
    EXPECT_TRUE(is_real(value_from_text("-3E2", out), stored("-300")));
    // Zeros after the point leave no trace: the result must have the same bytes as a plain 0.
    EXPECT_TRUE(is_real(value_from_text("0.000", out), stored("0")));
    EXPECT_TRUE(is_error(value_from_text("abc", out), CALC_ERR_MATH));
    EXPECT_TRUE(is_error(value_from_text("", out), CALC_ERR_MATH));
    // A null pointer is accepted as input and gives the same Math error as an empty text, so
    // callers need no check of their own. A number too large to store, such as 1E1000, also gives
    // Math and not a separate overflow code.
    EXPECT_TRUE(is_error(value_from_text(nullptr, out), CALC_ERR_MATH));
    EXPECT_TRUE(is_error(value_from_text("1E1000", out), CALC_ERR_MATH));
}

}  // namespace
