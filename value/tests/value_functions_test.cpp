// The value functions: the choice by kind (errors, real and complex numbers, lists, matrices),
// the domain tests with the complex mode, the real-only functions, the two-operand real
// functions, the bitwise operators, the functions built on other operations (roots, Pol(,
// Rec(, the polar form) and the in-place probability functions. Reference values were
// computed once with Python's math and cmath modules and pasted here.
#include "value/value_functions.h"

#include <gtest/gtest.h>

#include <string_view>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/heap.h"
#include "base/system_state.h"
#include "number/number_dispatch.h"
#include "number/number_utils.h"
#include "storage/block_slots.h"
#include "value/value_tests.h"

namespace {

// These are passed as the last argument of the mode-aware functions. They decide whether a real
// operand may give a complex result: the square root of -4 is error 17 with REAL_MODE and 2i with
// COMPLEX_MODE.
constexpr uint8_t REAL_MODE = 0;
constexpr uint8_t COMPLEX_MODE = 1;
// Angle units for the trigonometric, Arg and polar functions. In the unit conversions the same
// constant names the target unit, not the unit of the operand.
constexpr int32_t DEG = 0;
constexpr int32_t RAD = 1;

// Parses the text into the working form, packs that into the 12-byte stored form and copies it to
// the front of a zeroed value. The second half stays zero, which is what list() copies as the
// imaginary part of a real element. A parse failure is recorded with the offending text but does
// not stop the test.
CalcValue num(const char* text) {
    BcdWorkNumber w;
    EXPECT_EQ(number_from_text(text, w), 0) << text;
    BcdNumber n;
    number_from_work(w, n);
    CalcValue v{};
    std::memcpy(v.bytes, n.bytes, sizeof n.bytes);
    return v;
}

// Parses both texts as real numbers and lets value_join_complex build the value, so the complex
// mark comes from the code under test and not from bytes set by hand.
CalcValue cplx(const char* re, const char* im) {
    CalcValue v{};
    value_join_complex(value_real_part(num(re)), value_real_part(num(im)), v);
    return v;
}

// Builds an operand that already carries an error, for the tests that check which error comes out
// when an operand has failed before the call.
CalcValue err(uint16_t code) {
    CalcValue v{};
    value_set_error(v, code);
    return v;
}

// Goes through the decimal debug text, so no BCD layout is repeated here. The buffer has one
// character more than the text length for the terminator that strtod needs.
double to_double(const BcdNumber& n) {
    BcdWorkNumber w;
    number_to_work_a(n, w);
    char text[NUMBER_DEBUG_TEXT_LENGTH + 1];
    EXPECT_EQ(number_debug_text(text, w), 0);
    return std::strtod(text, nullptr);
}

// Works for real and complex values alike, because value_split_complex fills both parts. The
// checks in this suite rely on im() being 0 for a real value.
double re(const CalcValue& v) {
    CplxPair pair;
    value_split_complex(v, pair);
    return to_double(pair.re);
}

double im(const CalcValue& v) {
    CplxPair pair;
    value_split_complex(v, pair);
    return to_double(pair.im);
}

// The tolerance is absolute for expected values up to 1 in size and relative above that. An
// expected 0 allows 1e-12, while an expected 180 allows 1.8e-10. Without the lower bound of 1, an
// expected 0 would demand an exact match.
void expect_near(double actual, double expected, const std::string& what) {
    EXPECT_NEAR(actual, expected, 1e-12 * std::max(1.0, std::fabs(expected))) << what;
}

// A list in a new temporary block; complex storage when an element is complex.
CalcValue list(std::initializer_list<CalcValue> elements) {
    // The storage is split, not interleaved: n real parts come first and, in complex storage, n
    // imaginary parts follow. Two elements with one of them complex take 2 * 12 * 2 = 48 bytes,
    // and the imaginary part of element 1 starts at (2 + 1) * 12 = 36.
    const size_t n = elements.size();
    bool complex_storage = false;
    // One complex element is enough to give the whole list complex storage, so the decision must
    // be made before the block is sized.
    for (const CalcValue& e : elements) complex_storage = complex_storage || value_is_complex(e);
    const McsHandle h = mcs_block_alloc(n * 12 * (complex_storage ? 2 : 1));
    uint8_t* data = mcs_handle_data(h);
    size_t i = 0;
    for (const CalcValue& e : elements) {
        std::memcpy(data + i * 12, e.bytes, 12);
        // A real element in complex storage copies its zeroed second half here, so its imaginary
        // slot is zero and not whatever the block held before.
        if (complex_storage) std::memcpy(data + (n + i) * 12, e.bytes + 12, 12);
        ++i;
    }
    ValueRef ref{};
    // The list mark and the complex mark are separate bits in one byte. The complex bit must agree
    // with the size allocated above, since readers use it to decide whether a second half exists.
    ref.mark = static_cast<uint8_t>(VALUE_MARK_LIST | (complex_storage ? VALUE_MARK_COMPLEX : 0));
    ref.count = static_cast<uint16_t>(n);
    ref.handle = h;
    CalcValue v{};
    // The returned value holds only a reference to the block. Copying the value does not copy the
    // elements, and the block stays allocated when the value goes out of scope, which the block
    // counts in the tests depend on.
    value_set_ref(v, ref);
    return v;
}

// A real 2 × 2 matrix [[1, 2], [3, 4]] in a temporary block.
CalcValue matrix() {
    // Four real numbers of 12 bytes each, stored back to back with no imaginary half, which is why
    // the mark below lacks the complex bit.
    const McsHandle h = mcs_block_alloc(4 * 12);
    const char* texts[] = {"1", "2", "3", "4"};
    for (int i = 0; i < 4; ++i) std::memcpy(mcs_handle_data(h) + i * 12, num(texts[i]).bytes, 12);
    ValueRef ref{};
    ref.mark = VALUE_MARK_MATRIX;
    ref.count = 2;
    ref.columns = 2;
    ref.handle = h;
    CalcValue v{};
    value_set_ref(v, ref);
    return v;
}

// Element i of a list as a complex value (imaginary part 0 for a real element).
CalcValue element(const CalcValue& l, size_t i) {
    // Reads the split layout that list() writes, and is used on result lists as well as on lists
    // made here.
    const size_t n = value_element_count(l);
    const BcdNumber* data = value_elements(l);
    CalcValue v{};
    std::memcpy(v.bytes, data[i].bytes, 12);
    // Both tests are needed. In a real list, index n + i lies past the stored elements, and in a
    // complex list the top bit of an element's first byte tells whether that element itself is
    // complex.
    if (value_is_complex(l) && (data[i].bytes[0] & 0x80))
        std::memcpy(v.bytes + 12, data[n + i].bytes, 12);
    return v;
}

// The expected parts of one list element. Real elements are written with an imaginary part of 0,
// such as {5, 0}.
struct Expect {
    double re;
    double im;
};

// Checks the kind, then the count, then each element in order. A failed ASSERT leaves only this
// helper, so the calling test carries on with its next statement.
void expect_list(const CalcValue& l, std::initializer_list<Expect> expected,
                 const std::string& what) {
    // The kind must be settled first, because an error value has no elements to count. The error
    // code is printed to show why a list was not produced.
    ASSERT_EQ(value_kind(l), VALUE_KIND_LIST) << what << " code " << int(value_error_code(l));
    // Stops here on a different length, so the loop below cannot ask for an element that the
    // result does not have.
    ASSERT_EQ(value_element_count(l), expected.size()) << what;
    size_t i = 0;
    for (const Expect& e : expected) {
        const CalcValue v = element(l, i);
        expect_near(re(v), e.re, what + " re " + std::to_string(i));
        expect_near(im(v), e.im, what + " im " + std::to_string(i));
        ++i;
    }
}

// Gives each test an empty heap, fresh block slots and a default system state. The tests rarely
// release the blocks they make, and one of them uses up all the slots, so they depend on this
// reset to stay independent of each other.
class ValueFunctionsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        heap_reset();
        mcs_block_slots_reset();
        system_state_reset();
        // Set after system_state_reset, so that the reset cannot overwrite it.
        system_state.exact_results = 0;
    }
};

using Unary = std::function<CalcValue&(const CalcValue&, CalcValue&)>;

// The name appears in failure messages and is also the key that takes_matrix looks up, so renaming
// an entry in the table means changing that list too.
struct NamedUnary {
    const char* name;
    Unary fn;
};

// Every unary function, in real mode, degrees.
std::vector<NamedUnary> all_unary(uint8_t mode) {
    // Wraps functions of different signatures into one shape, operand then output. The mode is
    // captured by value, so the entries remain usable after this call returns. Functions without a
    // mode ignore it and simply run twice when a test loops over both modes. value_conjugate is
    // not in the table, because it hands back a real matrix or list itself; the tests call it
    // separately.
    return {
        {"sqrt",
         [mode](const CalcValue& v, CalcValue& o) -> CalcValue& { return value_sqrt(v, o, mode); }},
        {"exp",
         [mode](const CalcValue& v, CalcValue& o) -> CalcValue& { return value_exp(v, o, mode); }},
        {"pow10",
         [mode](const CalcValue& v, CalcValue& o) -> CalcValue& {
             return value_pow10(v, o, mode);
         }},
        {"ln",
         [mode](const CalcValue& v, CalcValue& o) -> CalcValue& { return value_ln(v, o, mode); }},
        {"log10",
         [mode](const CalcValue& v, CalcValue& o) -> CalcValue& {
             return value_log10(v, o, mode);
         }},
        {"sin",
         [mode](const CalcValue& v, CalcValue& o) -> CalcValue& {
             return value_sin(v, o, DEG, mode);
         }},
        {"cos",
         [mode](const CalcValue& v, CalcValue& o) -> CalcValue& {
             return value_cos(v, o, DEG, mode);
         }},
        {"tan",
         [mode](const CalcValue& v, CalcValue& o) -> CalcValue& {
             return value_tan(v, o, DEG, mode);
         }},
        {"atan",
         [mode](const CalcValue& v, CalcValue& o) -> CalcValue& {
             return value_atan(v, o, DEG, mode);
         }},
        {"asin",
         [mode](const CalcValue& v, CalcValue& o) -> CalcValue& {
             return value_asin(v, o, DEG, mode);
         }},
        {"acos",
         [mode](const CalcValue& v, CalcValue& o) -> CalcValue& {
             return value_acos(v, o, DEG, mode);
         }},
        {"sinh",
         [mode](const CalcValue& v, CalcValue& o) -> CalcValue& { return value_sinh(v, o, mode); }},
        {"cosh",
         [mode](const CalcValue& v, CalcValue& o) -> CalcValue& { return value_cosh(v, o, mode); }},
        {"tanh",
         [mode](const CalcValue& v, CalcValue& o) -> CalcValue& { return value_tanh(v, o, mode); }},
        {"asinh",
         [mode](const CalcValue& v, CalcValue& o) -> CalcValue& {
             return value_asinh(v, o, mode);
         }},
        {"acosh",
         [mode](const CalcValue& v, CalcValue& o) -> CalcValue& {
             return value_acosh(v, o, mode);
         }},
        {"atanh",
         [mode](const CalcValue& v, CalcValue& o) -> CalcValue& {
             return value_atanh(v, o, mode);
         }},
        {"abs",
         [mode](const CalcValue& v, CalcValue& o) -> CalcValue& { return value_abs(v, o, mode); }},
        {"intg",
         [mode](const CalcValue& v, CalcValue& o) -> CalcValue& { return value_intg(v, o, mode); }},
        {"int",
         [mode](const CalcValue& v, CalcValue& o) -> CalcValue& { return value_int(v, o, mode); }},
        {"frac",
         [mode](const CalcValue& v, CalcValue& o) -> CalcValue& { return value_frac(v, o, mode); }},
        {"negate",
         [mode](const CalcValue& v, CalcValue& o) -> CalcValue& {
             return value_negate(v, o, mode);
         }},
        {"op63", [](const CalcValue& v, CalcValue& o) -> CalcValue& { return value_op63(v, o); }},
        {"arg",
         [mode](const CalcValue& v, CalcValue& o) -> CalcValue& {
             return value_arg(v, o, DEG, mode);
         }},
        {"real_part",
         [](const CalcValue& v, CalcValue& o) -> CalcValue& { return value_real_part(v, o); }},
        {"imag_part",
         [](const CalcValue& v, CalcValue& o) -> CalcValue& { return value_imag_part(v, o); }},
        {"factorial",
         [](const CalcValue& v, CalcValue& o) -> CalcValue& { return value_factorial(v, o); }},
        {"not", [](const CalcValue& v, CalcValue& o) -> CalcValue& { return value_not(v, o); }},
        {"from_degrees",
         [](const CalcValue& v, CalcValue& o) -> CalcValue& {
             // RAD is the target unit here, so the value is really converted: 90 becomes about
             // 1.5708. The two entries after this one convert to DEG for the same effect.
             return value_from_degrees(v, o, RAD);
         }},
        {"from_radians",
         [](const CalcValue& v, CalcValue& o) -> CalcValue& {
             return value_from_radians(v, o, DEG);
         }},
        {"from_grads",
         [](const CalcValue& v, CalcValue& o) -> CalcValue& {
             return value_from_grads(v, o, DEG);
         }},
        {"reciprocal",
         [mode](const CalcValue& v, CalcValue& o) -> CalcValue& {
             return value_reciprocal(v, o, mode);
         }},
        {"cbrt",
         [mode](const CalcValue& v, CalcValue& o) -> CalcValue& { return value_cbrt(v, o, mode); }},
        {"bits_not",
         [](const CalcValue& v, CalcValue& o) -> CalcValue& { return value_bits_not(o, v); }},
        {"list_gcd",
         [](const CalcValue& v, CalcValue& o) -> CalcValue& { return value_list_gcd(v, o); }},
    };
}

}  // namespace

// --- Scalars -------------------------------------------------------------------------------------

TEST_F(ValueFunctionsTest, ScalarResultsAndDomainErrors) {
    // One scalar call with its expected outcome. With a nonzero error the re and im fields are
    // ignored and are written as 0.
    struct Case {
        const char* what;
        std::function<CalcValue&(CalcValue&)> fn;
        uint16_t error;  // 0: a number is expected
        double re, im;
    };
    // The lambdas that use these three operands capture them by reference, so they are valid only
    // while this test runs. The other cases build their operands inside the lambda.
    const CalcValue minus4 = num("-4"), minus1 = num("-1"), zero = num("0");
    // Code 17 marks an operand outside the domain, 3 comes from ln(0), atanh(1) and 1/0, and 67 is
    // a complex number given to a real-only function. Intg rounds down and Int cuts towards zero,
    // so -2.5 gives -3 and -2, and Frac is what Int leaves: -2.5 - (-2) = -0.5. The complex log of
    // -10 is 1 + i * pi / ln(10), which gives the imaginary part 1.3643763538418412.
    const Case cases[] = {
        {"sqrt(-4) real",
         [&](CalcValue& o) -> CalcValue& { return value_sqrt(minus4, o, REAL_MODE); }, 17, 0, 0},
        {"sqrt(-4) complex",
         [&](CalcValue& o) -> CalcValue& { return value_sqrt(minus4, o, COMPLEX_MODE); }, 0, 0, 2},
        {"sqrt(0)", [&](CalcValue& o) -> CalcValue& { return value_sqrt(zero, o, REAL_MODE); }, 0,
         0, 0},
        {"ln(-1) real", [&](CalcValue& o) -> CalcValue& { return value_ln(minus1, o, REAL_MODE); },
         17, 0, 0},
        {"ln(-1) complex",
         [&](CalcValue& o) -> CalcValue& { return value_ln(minus1, o, COMPLEX_MODE); }, 0, 0,
         3.141592653589793},
        {"ln(0)", [&](CalcValue& o) -> CalcValue& { return value_ln(zero, o, COMPLEX_MODE); }, 3, 0,
         0},
        {"log(-10) complex",
         [](CalcValue& o) -> CalcValue& { return value_log10(num("-10"), o, COMPLEX_MODE); }, 0, 1,
         1.3643763538418412},
        {"e^1", [](CalcValue& o) -> CalcValue& { return value_exp(num("1"), o, REAL_MODE); }, 0,
         2.718281828459045, 0},
        {"10^2", [](CalcValue& o) -> CalcValue& { return value_pow10(num("2"), o, REAL_MODE); }, 0,
         100, 0},
        {"asin(1.0000001) real",
         [](CalcValue& o) -> CalcValue& { return value_asin(num("1.0000001"), o, DEG, REAL_MODE); },
         17, 0, 0},
        {"asin(1.0000001) complex",
         [](CalcValue& o) -> CalcValue& {
             // Complex mode does not widen the domain of asin: an operand just above 1 is still
             // error 17, unlike the square root and the logarithm of a negative number.
             return value_asin(num("1.0000001"), o, DEG, COMPLEX_MODE);
         },
         17, 0, 0},
        {"asin(1) deg",
         [](CalcValue& o) -> CalcValue& { return value_asin(num("1"), o, DEG, REAL_MODE); }, 0, 90,
         0},
        {"acos(-1) deg",
         [](CalcValue& o) -> CalcValue& { return value_acos(num("-1"), o, DEG, REAL_MODE); }, 0,
         180, 0},
        {"cos(60) deg",
         [](CalcValue& o) -> CalcValue& { return value_cos(num("60"), o, DEG, REAL_MODE); }, 0, 0.5,
         0},
        {"sin(1+i)",
         [](CalcValue& o) -> CalcValue& { return value_sin(cplx("1", "1"), o, RAD, COMPLEX_MODE); },
         17, 0, 0},
        {"cosh(i)",
         [](CalcValue& o) -> CalcValue& { return value_cosh(cplx("0", "1"), o, COMPLEX_MODE); }, 17,
         0, 0},
        {"acosh(0.5)",
         [](CalcValue& o) -> CalcValue& { return value_acosh(num("0.5"), o, COMPLEX_MODE); }, 17, 0,
         0},
        {"acosh(1)", [](CalcValue& o) -> CalcValue& { return value_acosh(num("1"), o, REAL_MODE); },
         0, 0, 0},
        {"atanh(1.5)",
         [](CalcValue& o) -> CalcValue& { return value_atanh(num("1.5"), o, REAL_MODE); }, 17, 0,
         0},
        {"atanh(1) reaches the number layer",
         [](CalcValue& o) -> CalcValue& { return value_atanh(num("1"), o, REAL_MODE); }, 3, 0, 0},
        {"abs(3+4i)",
         [](CalcValue& o) -> CalcValue& { return value_abs(cplx("3", "4"), o, REAL_MODE); }, 0, 5,
         0},
        {"abs(-2.5)",
         [](CalcValue& o) -> CalcValue& { return value_abs(num("-2.5"), o, REAL_MODE); }, 0, 2.5,
         0},
        {"intg(-2.5)",
         [](CalcValue& o) -> CalcValue& { return value_intg(num("-2.5"), o, REAL_MODE); }, 0, -3,
         0},
        {"int(-2.5)",
         [](CalcValue& o) -> CalcValue& { return value_int(num("-2.5"), o, REAL_MODE); }, 0, -2, 0},
        {"frac(-2.5)",
         [](CalcValue& o) -> CalcValue& { return value_frac(num("-2.5"), o, REAL_MODE); }, 0, -0.5,
         0},
        {"intg(1.5-2.5i)",
         [](CalcValue& o) -> CalcValue& { return value_intg(cplx("1.5", "-2.5"), o, REAL_MODE); },
         0, 1, -3},
        {"frac(1.5+2i) drops the mark",
         [](CalcValue& o) -> CalcValue& { return value_frac(cplx("1.5", "2"), o, REAL_MODE); }, 0,
         0.5, 0},
        {"negate(1+2i)",
         [](CalcValue& o) -> CalcValue& { return value_negate(cplx("1", "2"), o, REAL_MODE); }, 0,
         -1, -2},
        {"conjg(1+2i)",
         [](CalcValue& o) -> CalcValue& { return value_conjugate(cplx("1", "2"), o); }, 0, 1, -2},
        {"conjg(3)", [](CalcValue& o) -> CalcValue& { return value_conjugate(num("3"), o); }, 0, 3,
         0},
        {"rep(1+2i)", [](CalcValue& o) -> CalcValue& { return value_real_part(cplx("1", "2"), o); },
         0, 1, 0},
        {"imp(1+2i)", [](CalcValue& o) -> CalcValue& { return value_imag_part(cplx("1", "2"), o); },
         0, 2, 0},
        {"imp(5)", [](CalcValue& o) -> CalcValue& { return value_imag_part(num("5"), o); }, 0, 0,
         0},
        {"arg(-1) deg",
         [](CalcValue& o) -> CalcValue& { return value_arg(num("-1"), o, DEG, REAL_MODE); }, 0, 180,
         0},
        {"arg(1+i) deg",
         [](CalcValue& o) -> CalcValue& { return value_arg(cplx("1", "1"), o, DEG, REAL_MODE); }, 0,
         45, 0},
        {"arg(i) rad",
         [](CalcValue& o) -> CalcValue& { return value_arg(cplx("0", "1"), o, RAD, REAL_MODE); }, 0,
         1.5707963267948966, 0},
        {"5!", [](CalcValue& o) -> CalcValue& { return value_factorial(num("5"), o); }, 0, 120, 0},
        {"(2+i)!", [](CalcValue& o) -> CalcValue& { return value_factorial(cplx("2", "1"), o); },
         67, 0, 0},
        {"not 0", [](CalcValue& o) -> CalcValue& { return value_not(num("0"), o); }, 0, 1, 0},
        {"not 3", [](CalcValue& o) -> CalcValue& { return value_not(num("3"), o); }, 0, 0, 0},
        {"not i", [](CalcValue& o) -> CalcValue& { return value_not(cplx("0", "1"), o); }, 67, 0,
         0},
        {"90° in degrees",
         [](CalcValue& o) -> CalcValue& { return value_from_degrees(num("90"), o, DEG); }, 0, 90,
         0},
        {"90° in radians",
         [](CalcValue& o) -> CalcValue& { return value_from_degrees(num("90"), o, RAD); }, 0,
         1.5707963267948966, 0},
        {"1r in degrees",
         [](CalcValue& o) -> CalcValue& { return value_from_radians(num("1"), o, DEG); }, 0,
         57.29577951308232, 0},
        {"100g in degrees",
         [](CalcValue& o) -> CalcValue& { return value_from_grads(num("100"), o, DEG); }, 0, 90, 0},
        {"(1+i)°",
         [](CalcValue& o) -> CalcValue& { return value_from_degrees(cplx("1", "1"), o, RAD); }, 67,
         0, 0},
        {"1/4", [](CalcValue& o) -> CalcValue& { return value_reciprocal(num("4"), o, REAL_MODE); },
         0, 0.25, 0},
        {"1/0", [](CalcValue& o) -> CalcValue& { return value_reciprocal(num("0"), o, REAL_MODE); },
         3, 0, 0},
        {"cbrt(27)", [](CalcValue& o) -> CalcValue& { return value_cbrt(num("27"), o, REAL_MODE); },
         0, 3, 0},
        {"2 xrt 9",
         [](CalcValue& o) -> CalcValue& { return value_xroot(o, num("2"), num("9"), REAL_MODE); },
         0, 3, 0},
        {"cbrt(-8) real: the odd root",
         [](CalcValue& o) -> CalcValue& { return value_cbrt(num("-8"), o, REAL_MODE); }, 0, -2, 0},
        {"3 xrt -8 real",
         [](CalcValue& o) -> CalcValue& { return value_xroot(o, num("3"), num("-8"), REAL_MODE); },
         0, -2, 0},
        {"2 xrt -4 real",
         [](CalcValue& o) -> CalcValue& { return value_xroot(o, num("2"), num("-4"), REAL_MODE); },
         17, 0, 0},
    };
    for (const Case& c : cases) {
        // A fresh zeroed output for each case, so no result or error can carry over from the one
        // before.
        CalcValue out{};
        c.fn(out);
        EXPECT_EQ(value_error_code(out), c.error) << c.what;
        // An error value has no number in it, so the comparisons below would be meaningless.
        if (c.error != 0) continue;
        EXPECT_EQ(value_kind(out), VALUE_KIND_NUMBER) << c.what;
        expect_near(re(out), c.re, c.what);
        expect_near(im(out), c.im, c.what);
        // The complex mark must follow the value: a zero imaginary part has to come back as a
        // plain real number. Frac(1.5+2i) is such a case, since the imaginary part 2 has fraction
        // 0 and only 0.5 remains.
        EXPECT_EQ(value_is_complex(out), c.im != 0 ? 1 : 0) << c.what;
    }
}

// Operand and output are the same object, so each function has to finish reading its operand
// before it overwrites it. The steps build on each other: -9 becomes 3i, then -3i, then 3.
TEST_F(ValueFunctionsTest, OutMayBeTheOperand) {
    CalcValue v = num("-9");
    value_sqrt(v, v, COMPLEX_MODE);
    expect_near(im(v), 3, "sqrt in place");
    value_conjugate(v, v);
    expect_near(im(v), -3, "conjg in place");
    value_abs(v, v, REAL_MODE);
    // The absolute value of -3i is the real number 3, so the complex mark left by the earlier
    // steps must be gone.
    EXPECT_EQ(value_is_complex(v), 0);
    expect_near(re(v), 3, "abs in place");
}

TEST_F(ValueFunctionsTest, ErrorOperandsPassThroughUnchanged) {
    for (uint8_t mode : {REAL_MODE, COMPLEX_MODE}) {
        for (const NamedUnary& f : all_unary(mode)) {
            // The output starts as a valid number, so a function that returned without writing to
            // it would leave 7 there and fail the check.
            CalcValue out = num("7");
            f.fn(err(42), out);
            EXPECT_EQ(value_error_code(out), 42) << f.name;
        }
    }
    using Binary = CalcValue& (*)(CalcValue&, const CalcValue&, const CalcValue&);
    // All of these share one signature with the output first. The functions that take an angle
    // unit or a mode as well are checked one by one after the loop.
    const Binary binaries[] = {value_rmdr,     value_int_div,  value_npr,     value_ncr,
                               value_and,      value_or,       value_xor,     value_gcd,
                               value_lcm,      value_bits_and, value_bits_or, value_bits_xor,
                               value_bits_xnor};
    for (Binary f : binaries) {
        CalcValue out{};
        // When both operands are errors, the left one wins.
        f(out, err(42), err(43));
        EXPECT_EQ(value_error_code(out), 42);
        // A matrix on the left would be error 62 by itself, yet 43 is expected. Both operands must
        // therefore be checked for errors before either one's kind is judged.
        f(out, matrix(), err(43));
        EXPECT_EQ(value_error_code(out), 43);
    }
    CalcValue out{};
    EXPECT_EQ(value_error_code(value_xroot(out, err(42), err(43), REAL_MODE)), 42);
    EXPECT_EQ(value_error_code(value_pol(out, num("1"), err(43), DEG)), 43);
    EXPECT_EQ(value_error_code(value_rec(out, err(42), num("1"), DEG)), 42);
    // value_from_polar takes the angle unit first and the output last, unlike its neighbours here.
    EXPECT_EQ(value_error_code(value_from_polar(DEG, err(42), err(43), out)), 42);
    EXPECT_EQ(value_error_code(value_round_relative(out, num("0"), err(43))), 43);
}

// --- Matrices and lists
// ----------------------------------------------------------------------------

// The functions with a matrix column: element by element (Abs, Intg, Int, Frac, negation,
// op 63, Arg, ReP, ImP) or the inverse (reciprocal). Every other one refuses a matrix.
bool takes_matrix(std::string_view name) {
    // Comparing as string_view compares the characters. The names arrive as plain character
    // pointers, and comparing those directly would compare addresses.
    for (std::string_view n : {"abs", "intg", "int", "frac", "negate", "op63", "arg", "real_part",
                               "imag_part", "reciprocal"}) {
        if (n == name) return true;
    }
    return false;
}

TEST_F(ValueFunctionsTest, MatrixOperandsAreInvalidTypeAndKeepTheirBlock) {
    // The same matrix is the operand of every call in this test, so a function that released or
    // replaced its block would also disturb the calls after it.
    const CalcValue m = matrix();
    for (uint8_t mode : {REAL_MODE, COMPLEX_MODE}) {
        for (const NamedUnary& f : all_unary(mode)) {
            CalcValue out{};
            f.fn(m, out);
            if (takes_matrix(f.name)) {
                EXPECT_EQ(value_kind(out), VALUE_KIND_MATRIX) << f.name;
            } else {
                EXPECT_EQ(value_error_code(out), 62) << f.name;
            }
        }
    }
    CalcValue out{};
    EXPECT_EQ(value_error_code(value_rmdr(out, num("5"), m)), 62);
    EXPECT_EQ(value_error_code(value_bits_and(out, m, num("5"))), 62);
    EXPECT_EQ(value_error_code(value_from_polar(DEG, num("1"), m, out)), 62);
    EXPECT_EQ(value_error_code(value_round_relative(out, num("0"), m)), 62);
    // After both the successful and the refused calls, the handle must still lead to a block:
    // these functions borrow their operand and do not take ownership of it.
    EXPECT_EQ(mcs_pointer_where(value_ref(m).handle), MCS_WHERE_BLOCK);

    // A real matrix is its own conjugate: the same reference comes back.
    value_conjugate(m, out);
    // Equal bytes mean the same handle, so both values now refer to one block and no copy was
    // made.
    EXPECT_EQ(std::memcmp(out.bytes, m.bytes, 12), 0);
}

TEST_F(ValueFunctionsTest, MatrixRootNeedsAnIntegerIndex) {
    const CalcValue m = matrix();
    CalcValue out{};
    // The root is treated as a power with the reciprocal of the index. Index 2 is itself an
    // integer, but the exponent 1/2 is not, and that gives error 69.
    EXPECT_EQ(value_error_code(value_xroot(out, num("2"), m, REAL_MODE)), 69);
    // A complex index is refused with 67 although the mode is complex.
    EXPECT_EQ(value_error_code(value_xroot(out, cplx("0", "1"), m, COMPLEX_MODE)), 67);
    // Counted before the operand list exists. That list is built inside the next call, which
    // accounts for the one extra block expected below.
    const int blocks = mcs_block_count();
    EXPECT_EQ(value_error_code(value_xroot(out, list({num("2")}), m, REAL_MODE)), 62);
    // The exponent list made on the way is released; only the operand list stays.
    EXPECT_EQ(mcs_block_count(), blocks + 1);
}

TEST_F(ValueFunctionsTest, ListsElementByElement) {
    CalcValue out{};
    // A list function returns a new list in the output, with each element computed as the scalar
    // function would compute it.
    expect_list(value_sqrt(list({num("4"), num("9")}), out, REAL_MODE), {{2, 0}, {3, 0}}, "sqrt");
    // The square roots 2 and 3 are real, so the result list must not carry the complex mark.
    EXPECT_EQ(value_is_complex(out), 0);
    // A single element outside the domain turns the whole result into an error; no partial list
    // comes back.
    EXPECT_EQ(value_error_code(value_sqrt(list({num("4"), num("-1")}), out, REAL_MODE)), 17);
    // The same operands in complex mode give a mixed list: 2 stays real and the square root of -1
    // is i.
    expect_list(value_sqrt(list({num("4"), num("-1")}), out, COMPLEX_MODE), {{2, 0}, {0, 1}},
                "sqrt complex");
    expect_list(value_abs(list({cplx("3", "4"), num("-2")}), out, REAL_MODE), {{5, 0}, {2, 0}},
                "abs");
    // The operand list was complex because of 3+4i, but absolute values are real, so the result
    // has to return to real storage.
    EXPECT_EQ(value_is_complex(out), 0);
    expect_list(value_factorial(list({num("3"), num("4")}), out), {{6, 0}, {24, 0}}, "factorial");
    expect_list(value_negate(list({cplx("1", "2"), num("3")}), out, REAL_MODE), {{-1, -2}, {-3, 0}},
                "negate");
    expect_list(value_reciprocal(list({num("2"), num("4")}), out, REAL_MODE), {{0.5, 0}, {0.25, 0}},
                "reciprocal");
    expect_list(value_cos(list({num("0"), num("60")}), out, DEG, REAL_MODE), {{1, 0}, {0.5, 0}},
                "cos");
    expect_list(value_from_grads(list({num("100"), num("200")}), out, DEG), {{90, 0}, {180, 0}},
                "grads");
}

TEST_F(ValueFunctionsTest, RealOnlyFunctionsRefuseComplexLists) {
    // One complex element makes the whole list complex. The real-only functions then answer 25,
    // while a single complex number gives them 67.
    const CalcValue complex_list = list({cplx("1", "1"), num("2")});
    CalcValue out{};
    EXPECT_EQ(value_error_code(value_factorial(complex_list, out)), 25);
    EXPECT_EQ(value_error_code(value_not(complex_list, out)), 25);
    EXPECT_EQ(value_error_code(value_from_degrees(complex_list, out, RAD)), 25);
    EXPECT_EQ(value_error_code(value_list_gcd(complex_list, out)), 25);
    // The bitwise operators take no lists at all, so the kind is refused with 62 before complex
    // elements matter.
    EXPECT_EQ(value_error_code(value_bits_not(out, complex_list)), 62);
}

TEST_F(ValueFunctionsTest, ConjugateOfARealListIsTheSameReference) {
    const CalcValue l = list({num("1"), num("2")});
    // Taken after the operand list was made, so any increase can come only from the conjugate
    // call.
    const int blocks = mcs_block_count();
    CalcValue out{};
    value_conjugate(l, out);
    // The result shares the operand's block, so releasing one of the two values would leave the
    // other with a dead handle.
    EXPECT_EQ(std::memcmp(out.bytes, l.bytes, 12), 0);
    EXPECT_EQ(mcs_block_count(), blocks);

    // A complex list does need new elements: the imaginary part of 1+2i changes sign, and the real
    // element 3 stays as it is.
    expect_list(value_conjugate(list({cplx("1", "2"), num("3")}), out), {{1, -2}, {3, 0}},
                "complex list");
}

// --- Two operands
// ----------------------------------------------------------------------------------

TEST_F(ValueFunctionsTest, TwoRealOperands) {
    using Binary = CalcValue& (*)(CalcValue&, const CalcValue&, const CalcValue&);
    // Operands are kept as text and parsed just before the call, so the table needs no block
    // storage or prepared values.
    struct Case {
        const char* what;
        Binary fn;
        const char* left;
        const char* right;
        double expected;
    };
    const Case cases[] = {
        {"17 Rmdr 5", value_rmdr, "17", "5", 2}, {"17 Int/ 5", value_int_div, "17", "5", 3},
        {"5 nPr 2", value_npr, "5", "2", 20},    {"5 nCr 2", value_ncr, "5", "2", 10},
        {"1 And 0", value_and, "1", "0", 0},     {"1 Or 0", value_or, "1", "0", 1},
        {"1 Xor 1", value_xor, "1", "1", 0},     {"GCD(12, 18)", value_gcd, "12", "18", 6},
        {"LCM(4, 6)", value_lcm, "4", "6", 12},
    };
    for (const Case& c : cases) {
        CalcValue out{};
        c.fn(out, num(c.left), num(c.right));
        // A failure here ends the whole test, because an error value has no number for the
        // comparison that follows.
        ASSERT_EQ(value_error_code(out), 0) << c.what;
        expect_near(re(out), c.expected, c.what);
    }
    CalcValue out{};
    // A number paired with a list is applied to each element: 5 mod 2 = 1 and 5 mod 3 = 2.
    expect_list(value_rmdr(out, num("5"), list({num("2"), num("3")})), {{1, 0}, {2, 0}},
                "5 Rmdr list");
    // The code depends on where the complex value sits: 25 for an element inside a list, 67 for an
    // operand that is a complex number itself.
    EXPECT_EQ(value_error_code(value_rmdr(out, num("5"), list({num("1"), cplx("2", "1")}))), 25);
    EXPECT_EQ(value_error_code(value_rmdr(out, num("5"), cplx("2", "1"))), 67);
    // The complex number on the left is refused although the right operand is a list, so pairing
    // with a list does not bypass the scalar check.
    EXPECT_EQ(value_error_code(value_gcd(out, cplx("2", "1"), list({num("4")}))), 67);
    EXPECT_EQ(value_error_code(value_ncr(out, num("2"), num("5"))), 76);  // the number layer's
}

TEST_F(ValueFunctionsTest, BitwiseOperatorsInSixteenBitMode) {
    // Selects the 16-bit signed range from -32768 to 32767 that the expected values below assume.
    // The fixture resets the system state before each test.
    system_state.base_n_mode = 1;
    CalcValue out{};
    // In 16 bits -1 is 0xFFFF, and 0xFFFF And 0x00FF leaves 0x00FF, which is 255.
    expect_near(re(value_bits_and(out, num("-1"), num("255"))), 255, "and");
    // 0xFFFF Xor 0x7FFF is 0x8000. Only the sign bit is set, so the result reads as -32768 and not
    // as 32768.
    expect_near(re(value_bits_xor(out, num("-1"), num("32767"))), -32768, "xor");
    expect_near(re(value_bits_or(out, num("32767"), num("1"))), 32767, "or");
    // Equal operands differ in no bit, so Xnor sets all sixteen bits, which reads as -1.
    expect_near(re(value_bits_xnor(out, num("5"), num("5"))), -1, "xnor");
    expect_near(re(value_bits_not(out, num("0"))), -1, "not");
    // 32768 is one above the largest 16-bit signed value, so it is refused with 75 and does not
    // wrap to -32768.
    EXPECT_EQ(value_error_code(value_bits_and(out, num("32768"), num("1"))), 75);
    EXPECT_EQ(value_error_code(value_bits_or(out, list({num("1")}), num("1"))), 62);
    EXPECT_EQ(value_error_code(value_bits_or(out, num("1"), cplx("1", "1"))), 67);
}

TEST_F(ValueFunctionsTest, ListReductions) {
    CalcValue out{};
    expect_near(re(value_list_gcd(list({num("4"), num("6")}), out)), 2, "GCD({4, 6})");
    // Three elements show that the reduction covers the whole list: GCD(12, 18) = 6, then GCD(6,
    // 8) = 2. Stopping after the first pair would give 6.
    expect_near(re(value_list_gcd(list({num("12"), num("18"), num("8")}), out)), 2, "GCD3");
    expect_near(re(value_list_lcm(list({num("4"), num("6")}), out)), 12, "LCM({4, 6})");
    // A reduction needs at least two elements. A list of one is error 79, and a plain number,
    // which is no list at all, is 62.
    EXPECT_EQ(value_error_code(value_list_gcd(list({num("5")}), out)), 79);
    EXPECT_EQ(value_error_code(value_list_lcm(num("5"), out)), 62);
}

// --- Roots, Pol(, Rec( and the polar form
// ---------------------------------------------------------

TEST_F(ValueFunctionsTest, PolAndRec) {
    CalcValue out{};
    // The result is a two-element list of radius and angle: sqrt(9 + 16) = 5 and the angle of the
    // point (3, 4) in degrees.
    expect_list(value_pol(out, num("3"), num("4"), DEG), {{5, 0}, {53.13010235415598, 0}},
                "Pol(3, 4)");
    EXPECT_EQ(value_is_complex(out), 0);
    expect_list(value_rec(out, num("2"), num("0"), DEG), {{2, 0}, {0, 0}}, "Rec(2, 0)");
    // The list holds x and then y: 2 * cos(90) = 0 and 2 * sin(90) = 2. A swapped order would show
    // here, as it would in the case above.
    expect_list(value_rec(out, num("2"), num("90"), DEG), {{0, 0}, {2, 0}}, "Rec(2, 90)");
    EXPECT_EQ(value_error_code(value_pol(out, list({num("1")}), num("1"), DEG)), 62);
    EXPECT_EQ(value_error_code(value_rec(out, num("1"), matrix(), DEG)), 62);
    EXPECT_EQ(value_error_code(value_pol(out, cplx("1", "1"), num("1"), DEG)), 67);

    // No free block for the result list.
    while (mcs_block_alloc(1) != MCS_HANDLE_NONE) {
    }
    // The operands are valid, as the first check of this test shows, so error 4 can come only from
    // the failed allocation of the result list.
    EXPECT_EQ(value_error_code(value_pol(out, num("3"), num("4"), DEG)), 4);
}

TEST_F(ValueFunctionsTest, PolarForm) {
    CalcValue out{};
    // The radius comes first and the angle second: 2 * cos(90) + 2 * sin(90) * i is 2i.
    value_from_polar(DEG, num("2"), num("90"), out);
    expect_near(re(out), 0, "2∠90 re");
    expect_near(im(out), 2, "2∠90 im");
    value_from_polar(DEG, num("2"), num("0"), out);
    // With angle 0 the imaginary part is 2 * sin(0) = 0, so the result must be a plain real number
    // without the complex mark.
    EXPECT_EQ(value_is_complex(out), 0);
    expect_near(re(out), 2, "2∠0");

    // Taken before the angle list is made, so that list and the result account for the two extra
    // blocks. Any other list used while computing must have been released.
    const int blocks = mcs_block_count();
    const CalcValue angles = list({num("30"), num("60")});
    // One radius is used for all angles. For 30 degrees the parts are 2 * cos(30) =
    // 1.7320508075688772 and 2 * sin(30) = 1, and for 60 degrees they change places.
    expect_list(value_from_polar(DEG, num("2"), angles, out),
                {{1.7320508075688772, 1}, {1, 1.7320508075688772}}, "2∠{30, 60}");
    // Only the operand list and the result remain.
    EXPECT_EQ(mcs_block_count(), blocks + 2);

    // A negative radius is refused with 68 and is not turned into a positive one with the angle
    // shifted by 180 degrees.
    EXPECT_EQ(value_error_code(value_from_polar(DEG, num("-2"), num("30"), out)), 68);
    EXPECT_EQ(value_error_code(value_from_polar(DEG, list({num("1"), num("-1")}), num("30"), out)),
              68);
    // Complex operands also give 68 here, as a number or inside a list, where the other real-only
    // functions answer 67 or 25.
    EXPECT_EQ(value_error_code(value_from_polar(DEG, cplx("1", "1"), num("30"), out)), 68);
    EXPECT_EQ(value_error_code(value_from_polar(DEG, num("1"), list({cplx("0", "1")}), out)), 68);
}

TEST_F(ValueFunctionsTest, RelativeRoundingKeepsPlainNumbers) {
    CalcValue out{};
    // The second argument is 0 in all these calls, and the value to round is the third. Numbers
    // this short must come back unchanged.
    value_round_relative(out, num("0"), num("2.5"));
    expect_near(re(out), 2.5, "real");
    // Both parts of a complex number have to survive, not just the real one.
    value_round_relative(out, num("0"), cplx("2.5", "-1"));
    expect_near(re(out), 2.5, "complex re");
    expect_near(im(out), -1, "complex im");
    EXPECT_EQ(value_error_code(value_round_relative(out, num("0"), list({num("1")}))), 62);
}

// --- In-place probability functions -----------------------------------------------------------

TEST_F(ValueFunctionsTest, ProbabilityFunctionsByKind) {
    // These functions overwrite their operand with the result or the error, and return 1 for
    // success and 0 for failure.
    CalcValue v = num("0");
    EXPECT_EQ(value_prob_p(v), 1);
    expect_near(re(v), 0.5, "P(0)");

    v = num("-1");
    // Q refuses a negative argument with 16, and the error replaces the number in v.
    EXPECT_EQ(value_prob_q(v), 0);
    EXPECT_EQ(value_error_code(v), 16);

    // An operand that is already an error still counts as a failure, but its own code 9 must be
    // kept.
    v = err(9);
    EXPECT_EQ(value_prob_r(v), 0);
    EXPECT_EQ(value_error_code(v), 9);

    v = cplx("1", "1");
    EXPECT_EQ(value_prob_p(v), 0);
    EXPECT_EQ(value_error_code(v), 67);

    v = list({num("0"), num("1")});
    // The function works through the list and leaves a list in v: P(0) = 0.5 and P(1) =
    // 0.8413447460685429.
    EXPECT_EQ(value_prob_p(v), 1);
    expect_list(v, {{0.5, 0}, {0.8413447460685429, 0}}, "P({0, 1})");

    // A matrix and a complex list are released before the error is reported.
    for (CalcValue operand : {matrix(), list({cplx("0", "1")})}) {
        // Both operands are created before the loop starts, so the count is steady within a pass
        // and drops by exactly one when the operand's block is released.
        const int blocks = mcs_block_count();
        // The kind has to be read before the call, because the call replaces the operand with an
        // error value.
        const uint16_t expected = value_kind(operand) == VALUE_KIND_MATRIX ? 62 : 25;
        EXPECT_EQ(value_prob_p(operand), 0);
        EXPECT_EQ(value_error_code(operand), expected);
        // This is the opposite of the functions with a separate output, which leave the operand's
        // block alone. Here the reference is overwritten, so the block would have no owner left if
        // it were not released first.
        EXPECT_EQ(mcs_block_count(), blocks - 1);
    }
}

TEST_F(ValueFunctionsTest, StatisticsEstimatesWithoutKeptResults) {
    // No statistics calculation has kept results: t(, x̂ and ŷ answer No Data.
    using InPlace = int (*)(CalcValue&);
    for (InPlace f : {static_cast<InPlace>(value_prob_t), static_cast<InPlace>(value_x_hat),
                      static_cast<InPlace>(value_y_hat)}) {
        // The number 3 and the list are both valid operands, so 77 reflects the absent statistics
        // results and not the kind of operand.
        CalcValue v = num("3");
        EXPECT_EQ(f(v), 0);
        EXPECT_EQ(value_error_code(v), 77);
        v = list({num("1"), num("2")});
        EXPECT_EQ(f(v), 0);
        EXPECT_EQ(value_error_code(v), 77);
    }
}
