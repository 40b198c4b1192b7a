// Integers and big integers: the library against GMP for random operands, and the int type's
// conversions, texts and methods.
#include <gmp.h>

#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "pycore_driver.h"
#include "python/core/front/pyvm_parsenum.h"

namespace {

using pytest::Interp;
using pytest::small;
using pytest::str;

// Adds nothing to the Interp fixture; it gives these tests a suite of their own with eval and
// raises at hand.
class Ints : public Interp {};

// Takes operands as decimal text, so one helper makes ints of whatever size. It can raise, as the
// bad texts in ParsingText do, so the tests call it inside eval or raises, where the exception
// becomes text to compare.
PyVmObj parse(const std::string& text) {
    return pyvm_parse_int(text.data(), static_cast<uint32_t>(text.size()), 10, nullptr);
}

// The length is 1 to max_digits, with the sign not counted. The first digit is 1 to 9, so the
// number is never zero and can serve as a divisor without a check.
std::string random_decimal(std::mt19937& rng, int max_digits) {
    int n = 1 + static_cast<int>(rng() % max_digits);
    std::string s = rng() % 2 ? "-" : "";
    s += static_cast<char>('1' + rng() % 9);
    for (int i = 1; i < n; ++i) s += static_cast<char>('0' + rng() % 10);
    return s;
}

// With a null buffer mpz_get_str allocates the text through GMP's own allocator. It therefore goes
// back through the matching free function, which wants the size of the block: the text and its
// closing NUL.
std::string gmp_text(const mpz_t v) {
    char* p = mpz_get_str(nullptr, 10, v);
    std::string s(p);
    void (*free_fn)(void*, size_t);
    mp_get_memory_functions(nullptr, nullptr, &free_fn);
    free_fn(p, std::strlen(p) + 1);
    return s;
}

// Each operand pair is written out as decimal text once and read by both sides, so GMP and the
// library start from the same numbers. The results are compared as decimal text too.
TEST_F(Ints, ArithmeticAgreesWithGmp) {
    std::mt19937 rng(2024);
    mpz_t a, b, r;
    mpz_inits(a, b, r, nullptr);
    const uint32_t ops[] = {PYVM_BINARY_ADD,          PYVM_BINARY_SUBTRACT, PYVM_BINARY_MULTIPLY,
                            PYVM_BINARY_FLOOR_DIVIDE, PYVM_BINARY_MODULO,   PYVM_BINARY_AND,
                            PYVM_BINARY_OR,           PYVM_BINARY_XOR,      PYVM_BINARY_LESS};
    for (int i = 0; i < 400; ++i) {
        // A third of the rounds use a second operand of at most 8 digits, which sets a long number
        // against a short one; the others allow up to 60.
        std::string sa = random_decimal(rng, 80), sb = random_decimal(rng, i % 3 == 0 ? 8 : 60);
        mpz_set_str(a, sa.c_str(), 10);
        mpz_set_str(b, sb.c_str(), 10);
        for (uint32_t op : ops) {
            std::string expected;
            switch (op) {
                case PYVM_BINARY_ADD:
                    mpz_add(r, a, b);
                    break;
                case PYVM_BINARY_SUBTRACT:
                    mpz_sub(r, a, b);
                    break;
                case PYVM_BINARY_MULTIPLY:
                    mpz_mul(r, a, b);
                    break;
                case PYVM_BINARY_FLOOR_DIVIDE:
                    // The fdiv functions round toward minus infinity, as Python's // does, and
                    // leave a remainder with the divisor's sign: -7 by 2 gives -4 and 1. GMP's
                    // tdiv functions would give -3 and -1.
                    mpz_fdiv_q(r, a, b);
                    break;
                case PYVM_BINARY_MODULO:
                    mpz_fdiv_r(r, a, b);
                    break;
                case PYVM_BINARY_AND:
                    // For negative operands GMP's bit operations act as if on two's complement
                    // with endless sign bits, which is also Python's rule, so signs need no
                    // special handling here.
                    mpz_and(r, a, b);
                    break;
                case PYVM_BINARY_OR:
                    mpz_ior(r, a, b);
                    break;
                case PYVM_BINARY_XOR:
                    mpz_xor(r, a, b);
                    break;
                default:
                    break;
            }
            // The switch computes nothing for LESS, so r still holds the result of an earlier
            // operation. The comparison is made here instead, and r is read only for the other
            // operations.
            expected =
                op == PYVM_BINARY_LESS ? (mpz_cmp(a, b) < 0 ? "True" : "False") : gmp_text(r);
            ASSERT_EQ(eval([&] { return pyvm_binary_op(op, parse(sa), parse(sb)); }), expected)
                << sa << " op " << op << " " << sb;
        }
        uint32_t shift = rng() % 200;
        mpz_mul_2exp(r, a, shift);
        ASSERT_EQ(eval([&] {
                      return pyvm_binary_op(PYVM_BINARY_LSHIFT, parse(sa),
                                            small(static_cast<int32_t>(shift)));
                  }),
                  gmp_text(r));
        // A right shift rounds down as floor division does: -5 >> 1 is -3, not -2. This is why the
        // fdiv form is used for negative values.
        mpz_fdiv_q_2exp(r, a, shift);
        ASSERT_EQ(eval([&] {
                      return pyvm_binary_op(PYVM_BINARY_RSHIFT, parse(sa),
                                            small(static_cast<int32_t>(shift)));
                  }),
                  gmp_text(r));
        // The one's complement is -a - 1, for negative numbers too.
        mpz_com(r, a);
        ASSERT_EQ(eval([&] { return pyvm_unary_op(PYVM_UNARY_INVERT, parse(sa)); }), gmp_text(r));
        // The base is b, not a, to keep the result printable: 60 digits to the 11th power make at
        // most 660 digits, while the 80 digits of a could make 880, beyond the 701 that TextLimits
        // expects to fail. An exponent of 0 is among the cases and gives 1.
        uint32_t e = rng() % 12;
        mpz_pow_ui(r, b, e);
        ASSERT_EQ(eval([&] {
                      return pyvm_binary_op(PYVM_BINARY_POWER, parse(sb),
                                            small(static_cast<int32_t>(e)));
                  }),
                  gmp_text(r))
            << sb << " ** " << e;
    }
    mpz_clears(a, b, r, nullptr);
}

// Products of long operands, balanced and not, across the sizes where the multiplication
// changes method, with runs of zero and all-ones digits that carry and borrow far; a square
// multiplies a number by itself.
TEST_F(Ints, LongProductsAgreeWithGmp) {
    std::mt19937 rng(77);
    mpz_t a, b, r;
    mpz_inits(a, b, r, nullptr);
    const uint32_t bits[] = {200,  250,  260,  500,  760,  770,  800,
                             1200, 1540, 1600, 3000, 3328, 5000, 9000};
    // Builds the value from the top in 32-bit steps, a quarter of them zero and a quarter all
    // ones. The steps round n up: 200 takes seven of them, so the value may have up to 224 bits.
    auto random_bits = [&](mpz_t v, uint32_t n) {
        mpz_set_ui(v, 0);
        for (uint32_t i = 0; i < n; i += 32) {
            mpz_mul_2exp(v, v, 32);
            switch (rng() % 4) {
                case 0:
                    break;  // a zero limb
                case 1:
                    mpz_add_ui(v, v, 0xFFFFFFFFu);
                    break;
                default:
                    mpz_add_ui(v, v, rng());
                    break;
            }
        }
        // Setting bit n ensures a length of at least n + 1 bits even if the top limbs came out
        // zero. The sign is drawn afterwards, since bits are set here on a value that is still
        // positive.
        mpz_setbit(v, n);
        if (rng() % 2 != 0) mpz_neg(v, v);
    };
    // Products too long to print are compared with GMP's, read back as ints.
    auto product_is = [&](const std::string& sa, const std::string& sb, bool square) {
        // The expected product is read from r, so the caller must have stored it there before the
        // call.
        std::string expected = gmp_text(r);
        return eval([&] {
            PyVmObj x = parse(sa);
            // For a square the same object is passed as both operands, not a second int of equal
            // value, so a path that recognises one object given twice is exercised. Then sb is not
            // read at all.
            PyVmObj p = pyvm_binary_op(PYVM_BINARY_MULTIPLY, x, square ? x : parse(sb));
            return pyvm_binary_op(PYVM_BINARY_EQUAL, p, parse(expected));
        });
    };
    for (uint32_t x : bits) {
        for (uint32_t y : bits) {
            // Pairs with y above x would only repeat work, because the body multiplies in both
            // orders. The 14 lengths leave 105 pairs, those of equal length included.
            if (y > x) continue;
            random_bits(a, x);
            random_bits(b, y);
            std::string sa = gmp_text(a), sb = gmp_text(b);
            mpz_mul(r, a, b);
            ASSERT_EQ(product_is(sa, sb, false), "True") << x << " by " << y << " bits";
            mpz_mul(r, b, a);
            ASSERT_EQ(product_is(sb, sa, false), "True") << y << " by " << x << " bits";
            mpz_mul(r, a, a);
            ASSERT_EQ(product_is(sa, sa, true), "True") << x << " bits squared";
        }
    }
    // All-ones operands: every partial sum carries to the top.
    for (uint32_t x : bits) {
        // Setting bit x and subtracting one leaves x one bits. The square is 2**(2x) - 2**(x+1) +
        // 1; for x = 4 that is 15 * 15 = 256 - 32 + 1 = 225.
        mpz_set_ui(a, 0);
        mpz_setbit(a, x);
        mpz_sub_ui(a, a, 1);
        std::string sa = gmp_text(a);
        mpz_mul(r, a, a);
        ASSERT_EQ(product_is(sa, sa, true), "True") << "2**" << x << " - 1 squared";
    }
    mpz_clears(a, b, r, nullptr);
}

// Results of big arithmetic are not turned back into small ints when they would fit. Code that
// takes an int must therefore go by its value, not by its representation.
TEST_F(Ints, BigResultsStayBigAndCompareWithSmallInts) {
    PyVmObj r = PYVM_NULL;
    EXPECT_EQ(eval([&] {
                  PyVmObj p = pyvm_binary_op(PYVM_BINARY_POWER, small(2), small(30));
                  // 2**30 is one past the largest small int, so this subtraction works on a big
                  // int, and its result, 1073741823, would fit a small one. The word is kept in r
                  // for the checks after eval has returned the text.
                  return r = pyvm_binary_op(PYVM_BINARY_SUBTRACT, p, small(1));
              }),
              "1073741823");
    EXPECT_FALSE(pyvm_is_small(r));
    // Equality is checked in both orders because the big operand may be on either side. The hash
    // has to agree as well, or equal ints would be different dictionary keys.
    EXPECT_TRUE(pyvm_equal(r, small(1073741823)));
    EXPECT_TRUE(pyvm_equal(small(1073741823), r));
    EXPECT_EQ(eval([&] { return pyvm_unary_op(PYVM_UNARY_HASH, r); }), "1073741823");
    EXPECT_EQ(eval([&] {
                  PyVmObj p = parse("1099511627776");  // 2 ** 40
                  // Subtracting a number from itself leaves a zero that is still a big int. Its
                  // truth value and hash must come from the digits, as a test of the word alone
                  // would call it true.
                  return r = pyvm_binary_op(PYVM_BINARY_SUBTRACT, p, p);
              }),
              "0");
    EXPECT_FALSE(pyvm_is_small(r));
    EXPECT_FALSE(pyvm_is_true(r));
    EXPECT_EQ(eval([&] { return pyvm_unary_op(PYVM_UNARY_HASH, r); }), "0");
}

// Fixed cases for signs, errors and results that are not ints. The long operand is 2**70, so the
// expected values can be worked out by hand.
TEST_F(Ints, TableOfBigIntCases) {
    struct Case {
        const char* a;
        uint32_t op;
        const char* b;
        const char* result;
    };
    // Shifting out all bits leaves -1 for a negative number and 0 for a positive one. A negative
    // exponent gives a float, here 2**-70. In the divmod case 2**70 is 2 modulo 7, and the
    // remainder takes the sign of -7, hence 2 - 7 = -5. The equal pair is parsed twice, so two
    // objects are compared by value.
    const Case cases[] = {
        {"-7", PYVM_BINARY_FLOOR_DIVIDE, "2", "-4"},
        {"1180591620717411303424", PYVM_BINARY_FLOOR_DIVIDE, "0",
         "raised ZeroDivisionError: division by zero"},
        {"1180591620717411303424", PYVM_BINARY_MODULO, "0",
         "raised ZeroDivisionError: division by zero"},
        {"-1180591620717411303424", PYVM_BINARY_RSHIFT, "200", "-1"},
        {"1180591620717411303424", PYVM_BINARY_RSHIFT, "200", "0"},
        {"1180591620717411303424", PYVM_BINARY_LSHIFT, "-1",
         "raised ValueError: negative shift count"},
        {"-1180591620717411303424", PYVM_BINARY_AND, "255", "0"},
        {"-1180591620717411303424", PYVM_BINARY_OR, "1", "-1180591620717411303423"},
        {"1180591620717411303424", PYVM_BINARY_POWER, "-1", "8.470329472543003e-22"},
        {"1180591620717411303424", PYVM_BINARY_TRUE_DIVIDE, "590295810358705651712", "2.0"},
        {"1180591620717411303424", PYVM_BINARY_DIVMOD, "-7", "(-168655945816773043347, -5)"},
        {"1180591620717411303424", PYVM_BINARY_EQUAL, "1180591620717411303424", "True"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eval([&] { return pyvm_binary_op(c.op, parse(c.a), parse(c.b)); }), c.result)
            << c.a << " op " << c.op << " " << c.b;
    }
    EXPECT_EQ(
        eval([] { return pyvm_unary_op(PYVM_UNARY_INVERT, parse("1180591620717411303424")); }),
        "-1180591620717411303425");
}

// Goes through the constructor of int, unlike the parse helper, so argument checks and error texts
// are covered too.
TEST_F(Ints, ParsingText) {
    struct Case {
        const char* text;
        const char* result;
    };
    // With one argument the prefixes 0b, 0x and 0O choose the base, although the error text speaks
    // of base 10. Spaces around the number are dropped, and the error for a blank text quotes the
    // empty string. 1073741824 is 2**30, the first value too large for a small int.
    const Case cases[] = {
        {" -12 ", "-12"},
        {"0b101", "5"},
        {"0x1f", "31"},
        {"0O17", "15"},
        {"+1073741824", "1073741824"},
        {"123456789012345678901234567890", "123456789012345678901234567890"},
        {"12a", "raised ValueError: invalid syntax for integer with base 10: '12a'"},
        {"", "raised ValueError: invalid syntax for integer with base 10: ''"},
        {"  ", "raised ValueError: invalid syntax for integer with base 10: ''"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eval([&] {
                      PyVmObj arg = str(c.text);
                      return pyvm_int_construct(pyvm_type_int, 1, 0, &arg);
                  }),
                  c.result)
            << c.text;
    }
    EXPECT_EQ(eval([] {
                  PyVmObj args[] = {str("ff"), small(16)};
                  return pyvm_int_construct(pyvm_type_int, 2, 0, args);
              }),
              "255");
    // The argument pointer is null, so the count has to be refused before an argument is read.
    EXPECT_EQ(eval([] { return pyvm_int_construct(pyvm_type_int, 3, 0, nullptr); }),
              "raised TypeError: function expected at most 2 arguments, got 3");
    // The counts are positional first, then keyword: this call has none of the former and one of
    // the latter.
    EXPECT_EQ(eval([] {
                  PyVmObj args[] = {small(1), small(2)};
                  return pyvm_int_construct(pyvm_type_int, 0, 1, args);
              }),
              "raised TypeError: function does not take keyword arguments");
}

// Conversion cuts toward zero, so -2.9 gives -2 where rounding down would give -3. The range of
// small ints is lopsided: -2**30 still fits, while 2**30 needs a big int.
TEST_F(Ints, FromFloat) {
    struct Case {
        double x;
        const char* result;
        bool big;
    };
    const Case cases[] = {{2.9, "2", false},
                          {-2.9, "-2", false},
                          {1e20, "100000000000000000000", true},
                          {-1073741824.0, "-1073741824", false},
                          {1073741824.0, "1073741824", true},
                          {0.5, "0", false},
                          {HUGE_VAL, "raised OverflowError: can't convert inf to int", false},
                          {NAN, "raised ValueError: can't convert NaN to int", false}};
    for (const Case& c : cases) {
        PyVmObj r = PYVM_NULL;
        EXPECT_EQ(eval([&] { return r = pyvm_int_from_float(c.x); }), c.result) << c.x;
        // When the conversion raises, r is never assigned and stays null, so the representation is
        // checked only for cases that produced an int.
        if (r != PYVM_NULL) {
            EXPECT_EQ(!pyvm_is_small(r), c.big) << c.x;
        }
    }
}

// The expectations inside the lambdas check the values; the empty text outside shows that nothing
// was raised on the way.
TEST_F(Ints, MachineWordConversions) {
    EXPECT_EQ(raises([] { EXPECT_EQ(pyvm_int_get_checked(parse("2147483647")), 2147483647); }), "");
    EXPECT_EQ(raises([] { EXPECT_EQ(pyvm_int_get_checked(parse("-2147483647")), -2147483647); }),
              "");
    EXPECT_EQ(raises([] { pyvm_int_get_checked(parse("2147483648")); }),
              "OverflowError: overflow converting long int to machine word");
    // 4294967297 is 2**32 + 1. The truncating form keeps the low 32 bits, which leaves 1, where
    // the checked form raises.
    EXPECT_EQ(raises([] { EXPECT_EQ(pyvm_int_get_truncated(parse("4294967297")), 1); }), "");
    EXPECT_EQ(raises([] {
                  // -2**70 is a power of two, so a double holds it exactly.
                  EXPECT_DOUBLE_EQ(pyvm_int_as_float(parse("-1180591620717411303424")),
                                   -1180591620717411303424.0);
              }),
              "");
}

TEST_F(Ints, TextLimits) {
    // 10**600, a text of 601 digits, converts in full; 10**700, with 701, is expected to raise
    // MemoryError without a message.
    std::string ten600 = "1" + std::string(600, '0');
    EXPECT_EQ(eval([&] {
                  // The temporary array lives until the end of the return statement, so its data
                  // pointer stays valid throughout the call.
                  return pyvm_str_construct(pyvm_type_str, 1, 0,
                                            std::array<PyVmObj, 1>{parse(ten600)}.data());
              }),
              "'" + ten600 + "'");
    EXPECT_EQ(eval([] {
                  PyVmObj p = pyvm_binary_op(PYVM_BINARY_POWER, small(10), small(700));
                  return pyvm_str_construct(pyvm_type_str, 1, 0, &p);
              }),
              "raised MemoryError: ");
}

TEST_F(Ints, FormattedTextWithPrefixAndSeparator) {
    struct Case {
        // A function rather than a value, so that the int is made inside raises, where an
        // exception from parse would be caught.
        PyVmObj (*x)();
        uint32_t base;
        const char* prefix;
        char base_char;
        char comma;
        const char* text;
    };
    // The sign comes before the prefix, and zero still prints one digit. The base character sets
    // the case of digits above nine, and a comma of 0 turns grouping off. In base 16, 2**70 is a 4
    // followed by 17 zeros.
    const Case cases[] = {
        {[] { return small(-255); }, 16, "0x", 'a', 0, "-0xff"},
        {[] { return small(1234567); }, 10, "", 'a', ',', "1,234,567"},
        {[] { return small(0); }, 2, "0b", 'a', 0, "0b0"},
        {[] { return parse("-1180591620717411303424"); }, 16, "0X", 'A', 0,
         "-0X400000000000000000"},
        {[] { return parse("1180591620717411303424"); }, 10, "", 'a', ',',
         "1,180,591,620,717,411,303,424"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(raises([&] {
                      // Room for the short texts only: "1,234,567" fits in 16 bytes, the grouped
                      // 2**70 needs 29. The longer ones need memory from the heap, handed back
                      // through the pointer.
                      char buf[16];
                      void* heap = nullptr;
                      uint32_t len;
                      const char* t = pyvm_int_formatted(buf, sizeof(buf), &heap, &len, c.x(),
                                                         c.base, c.prefix, c.base_char, c.comma);
                      // The text is compared before the free, since t may point into the heap
                      // allocation. The pointer starts null, and freeing null does nothing, so one
                      // free serves both cases.
                      EXPECT_EQ(std::string(t, len), c.text);
                      pyvm_gc_free(heap);
                  }),
                  "");
    }
}

TEST_F(Ints, FromBytesAndToBytes) {
    struct Case {
        PyVmObj (*run)();
        const char* result;
    };
    const Case cases[] = {
        {[] {
             // The length is given because the literal contains a NUL, at which a string built
             // from the bare pointer would end.
             PyVmObj args[] = {pytest::bytes(std::string("\x01\x00", 2)), pyvm_istr_word(PYQ_big)};
             return pyvm_int_from_bytes(2, args);
         },
         "256"},
        {[] {
             // Five 0xff bytes read as 2**40 - 1: the top bit is not taken as a sign.
             PyVmObj args[] = {pytest::bytes("\xff\xff\xff\xff\xff"), pyvm_istr_word(PYQ_little)};
             return pyvm_int_from_bytes(2, args);
         },
         "1099511627775"},
        {[] {
             PyVmObj args[] = {small(5), pyvm_istr_word(PYQ_little)};
             return pyvm_int_from_bytes(2, args);
         },
         "raised TypeError: object with buffer protocol required"},
        {[] {
             // The arguments of to_bytes are the value, the length and the byte order.
             PyVmObj args[] = {small(1), small(2), pyvm_istr_word(PYQ_big)};
             return pyvm_int_to_bytes(3, args);
         },
         "b'\\x00\\x01'"},
        {[] {
             // 258 is 0x0102 and does not fit one byte. The high part is dropped and 0x02 kept,
             // with no error raised.
             PyVmObj args[] = {small(258), small(1), pyvm_istr_word(PYQ_little)};
             return pyvm_int_to_bytes(3, args);
         },
         "b'\\x02'"},
        {[] {
             // Negative numbers are written in two's complement, padded with 0xff up to the length
             // asked for.
             PyVmObj args[] = {small(-2), small(3), pyvm_istr_word(PYQ_big)};
             return pyvm_int_to_bytes(3, args);
         },
         "b'\\xff\\xff\\xfe'"},
        {[] {
             // The same for a big int: in 80 bits, -2**70 is 2**80 - 2**70, so the top ten bits
             // are ones (ff c0) and the other eight bytes are zero.
             PyVmObj args[] = {parse("-1180591620717411303424"), small(10),
                               pyvm_istr_word(PYQ_big)};
             return pyvm_int_to_bytes(3, args);
         },
         "b'\\xff\\xc0\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00'"},
        {[] {
             // A negative length raises ValueError with an empty message.
             PyVmObj args[] = {small(1), small(-1), pyvm_istr_word(PYQ_big)};
             return pyvm_int_to_bytes(3, args);
         },
         "raised ValueError: "},
    };
    for (const Case& c : cases) EXPECT_EQ(eval(c.run), c.result);
}

}  // namespace
