// printf-style formatting, growable strings, character classes and the stack check.
#include "pycore_driver.h"
#include "python/core/engine/pyvm_seq.h"

namespace {

using pytest::Interp;
using pytest::small;

class Printing : public Interp {
  protected:
    // Runs `body` with a print target that appends to a local string. `pyvm_nlr_run` gives
    // PYVM_NULL when the body ends normally and the raised object otherwise. On a raise, the text
    // written so far is dropped and only the exception text is returned, so one string comparison
    // covers both outcomes.
    template <class Body>
    static std::string printed(Body&& body) {
        std::string out;
        PyVmPrint p{&out, pytest::write_string};
        PyVmObj raised = pyvm_nlr_run([&] { body(&p); });
        return raised == PYVM_NULL ? out : "raised " + pytest::exc_text(raised);
    }
};

TEST_F(Printing, PrintfConversions) {
    // The sign counts toward the width: -42 takes three of the five columns, leaving two for fill.
    // Zero fill goes between sign and digits, giving -0042.
    EXPECT_EQ(printed([](const PyVmPrint* p) { pyvm_printf(p, "%5d|%05d|%-5d|", -42, -42, -42); }),
              "  -42|-0042|-42  |");
    EXPECT_EQ(printed([](const PyVmPrint* p) { pyvm_printf(p, "%x %X %u", -1, 255, 3000000000u); }),
              "ffffffff FF 3000000000");
    EXPECT_EQ(
        printed([](const PyVmPrint* p) { pyvm_printf(p, "%.3s|%s|%c|%%", "abcdef", "xy", 'z'); }),
        "abc|xy|z|%");
    // `%q` takes the id of an interned string, not a pointer, and obeys a precision as `%s` does.
    // `%b` prints any non-zero value, here 7, as true.
    EXPECT_EQ(printed([](const PyVmPrint* p) {
                  pyvm_printf(p, "%q|%.4q|%b|%b", PYQ___name__, PYQ___name__, 0, 7);
              }),
              "__name__|__na|false|true");
    EXPECT_EQ(
        printed([](const PyVmPrint* p) { pyvm_printf(p, "%p", reinterpret_cast<void*>(0xbeef)); }),
        "beef");
    EXPECT_EQ(printed([](const PyVmPrint* p) { pyvm_printf(p, "%+d % d %8s", 5, 5, "r"); }),
              "+5  5        r");
    EXPECT_EQ(printed([](const PyVmPrint* p) { pyvm_printf(p, "%.*s", 2, "abc"); }), "ab");
    EXPECT_EQ(printed([](const PyVmPrint* p) { pyvm_printf(p, "%.3f|%g", 3.14159, 0.5); }),
              "3.142|0.5");
    // The cast matters because a bare nullptr passed through variadic arguments arrives as void*,
    // not as the char pointer that `%s` reads.
    EXPECT_EQ(printed([](const PyVmPrint* p) {
                  pyvm_printf(p, "%s", static_cast<const char*>(nullptr));
              }),
              "raised ValueError: ");
    EXPECT_EQ(printed([](const PyVmPrint* p) { pyvm_printf(p, "%y"); }), "raised AssertionError: ");
    // A lone percent sign at the end of the format ends the output quietly, unlike the unknown
    // conversion above, which raises.
    EXPECT_EQ(printed([](const PyVmPrint* p) { pyvm_printf(p, "tail %"); }), "tail ");
}

TEST_F(Printing, PaddingAndCentering) {
    // Five fill characters are left over for centering. The odd one goes to the right: two before
    // the text, three after.
    EXPECT_EQ(
        printed([](const PyVmPrint* p) { pyvm_print_strn(p, "ab", 2, PYVM_PF_CENTER, ' ', 7); }),
        "  ab   ");
    EXPECT_EQ(
        printed([](const PyVmPrint* p) { pyvm_print_strn(p, "ab", 2, PYVM_PF_LEFT, '*', 5); }),
        "ab***");
    // With no flags the text is right-aligned, and a fill of 0 stands for spaces. The return value
    // counts the padding too: 39 + 1 = 40.
    EXPECT_EQ(
        printed([](const PyVmPrint* p) { EXPECT_EQ(pyvm_print_strn(p, "x", 1, 0, 0, 40), 40); }),
        std::string(39, ' ') + "x");
}

TEST_F(Printing, IntegerObjects) {
    struct Case {
        // A function instead of a value, so that the object is made inside `printed`, while the
        // interpreter is running the body.
        PyVmObj (*x)();
        uint32_t base;
        char base_char;
        uint32_t flags;
        char fill;
        int width, prec;
        const char* text;
    };
    // `base_char` sets the case of both digits and prefix. Precision is a minimum digit count that
    // leaves the prefix out: 255 with precision 4 becomes 00ff, then 0x00ff.
    const Case cases[] = {
        {[] { return small(255); }, 16, 'A', PYVM_PF_SHOW_PREFIX, ' ', 0, 0, "0XFF"},
        {[] { return small(255); }, 16, 'a', PYVM_PF_SHOW_PREFIX, ' ', 0, 4, "0x00ff"},
        {[] { return small(-42); }, 10, 'a', PYVM_PF_PAD_AFTER_SIGN, '0', 6, 0, "-00042"},
        {[] { return small(42); }, 10, 'a', PYVM_PF_SHOW_SIGN, ' ', 6, 0, "   +42"},
        {[] { return small(5); }, 2, 'a', PYVM_PF_SHOW_PREFIX, ' ', 0, 0, "0b101"},
        {[] { return small(8); }, 8, 'a', PYVM_PF_SHOW_PREFIX | PYVM_PF_SHOW_OCTAL_LETTER, ' ', 0,
         0, "0o10"},
        {[] { return small(1234567); }, 10, 'a', PYVM_PF_COMMA, ' ', 0, 0, "1,234,567"},
        {[] { return small(7); }, 10, 'a', PYVM_PF_LEFT, ' ', 4, 3, "007 "},
        {[] { return pyvm_true; }, 10, 'a', 0, ' ', 0, 0, "1"},
        {[] { return pyvm_none; }, 10, 'a', 0, ' ', 0, 0,
         "raised TypeError: can't convert NoneType to int"},
        {[] { return small(1); }, 3, 'a', 0, ' ', 0, 0, "raised AssertionError: "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(printed([&](const PyVmPrint* p) {
                      pyvm_print_int_obj(p, c.x(), c.base, c.base_char, c.flags, c.fill, c.width,
                                         c.prec);
                  }),
                  c.text);
    }
}

TEST_F(Printing, GrowableStrings) {
    EXPECT_EQ(raises([] {
                  PyVmVstr v;
                  pyvm_vstr_init(&v, 16);
                  v.length = 10;
                  pyvm_vstr_grow(&v, 10);
                  EXPECT_EQ(v.capacity, 40u);  // (20 rounded down to 16) + 24
                  // 10 + 5 = 15 bytes already fit in 40, so the capacity must stay as it is.
                  pyvm_vstr_grow(&v, 5);
                  EXPECT_EQ(v.capacity, 40u);
                  v.length = 0;
                  pyvm_vstr_add_str(&v, "hello");
                  EXPECT_STREQ(pyvm_vstr_null_terminated(&v), "hello");
                  PyVmVstr z;
                  // A request for no space still yields one byte of capacity.
                  pyvm_vstr_init(&z, 0);
                  EXPECT_EQ(z.capacity, 1u);
                  pyvm_vstr_free(&z);
                  EXPECT_EQ(z.data, PYVM_NULL);
              }),
              "");
    EXPECT_EQ(raises([] {
                  PyVmVstr v;
                  // "abcd" fills the fixed buffer exactly. The fifth byte has to raise, because a
                  // fixed buffer may not be regrown.
                  pyvm_vstr_init_fixed(&v, pyvm_heap_word(pyvm_alloc(4)), 4);
                  pyvm_vstr_add_strn(&v, "abcd", 4);
                  pyvm_vstr_add_byte(&v, 'e');
              }),
              "RuntimeError: ");
}

TEST_F(Printing, CharacterClasses) {
    // Covers every byte value, so 128 to 255 must fall in no class and pass through both case
    // conversions unchanged.
    for (uint32_t c = 0; c < 256; ++c) {
        bool upper = c >= 'A' && c <= 'Z', lower = c >= 'a' && c <= 'z';
        ASSERT_EQ(pyvm_char_is_upper(c), upper) << c;
        ASSERT_EQ(pyvm_char_is_lower(c), lower) << c;
        ASSERT_EQ(pyvm_char_is_alpha(c), upper || lower) << c;
        ASSERT_EQ(pyvm_char_is_digit(c), c >= '0' && c <= '9') << c;
        ASSERT_EQ(pyvm_char_is_space(c), c == ' ' || (c >= 9 && c <= 13)) << c;
        ASSERT_EQ(pyvm_char_tolower(c), upper ? c + 32 : c) << c;
        ASSERT_EQ(pyvm_char_toupper(c), lower ? c - 32 : c) << c;
    }
}

// Adding `pad[0]` after the inner call keeps this from being a tail call, which could be turned
// into a loop that uses no stack. The volatile array also gives each frame some size.
int recurse(int depth) {
    pyvm_stack_check();
    volatile char pad[64] = {};
    return depth > 100000000 ? pad[0] : recurse(depth + 1) + pad[0];
}

TEST_F(Printing, RunawayRecursionRaisesBeforeTheStackEnds) {
    EXPECT_EQ(raises([] { recurse(0); }), "RuntimeError: maximum recursion depth exceeded");
}

TEST_F(Printing, SmallIntHelpers) {
    // The product is 2^30, one more than the largest small int. The negative limit is -2^30
    // itself, so -32768 * 32768 still fits.
    EXPECT_TRUE(pyvm_small_int_mul_overflow(32768, 32768));
    EXPECT_FALSE(pyvm_small_int_mul_overflow(32768, 32767));
    EXPECT_FALSE(pyvm_small_int_mul_overflow(-32768, 32768));
    EXPECT_TRUE(pyvm_small_int_mul_overflow(-32768, -32768));
    EXPECT_FALSE(pyvm_small_int_mul_overflow(0, -1073741824));
    // The remainder takes the sign of the divisor and the quotient rounds down: -7 = -4 * 2 + 1,
    // where C++ would give -3 and -1.
    EXPECT_EQ(pyvm_small_int_mod(-7, 2), 1);
    EXPECT_EQ(pyvm_small_int_mod(7, -2), -1);
    EXPECT_EQ(pyvm_small_int_floor_div(-7, 2), -4);
    EXPECT_EQ(pyvm_small_int_floor_div(7, -2), -4);
    EXPECT_EQ(pyvm_small_int_floor_div(-8, 2), -4);
    // Against the definitions over a grid of operands.
    for (int32_t a = -50; a <= 50; ++a) {
        for (int32_t b = -7; b <= 7; ++b) {
            if (b == 0) continue;
            int32_t q = pyvm_small_int_floor_div(a, b), r = pyvm_small_int_mod(a, b);
            ASSERT_EQ(q * b + r, a) << a << " " << b;
            // Together with the identity above, this fixes the rounding direction. For 7 and -2
            // the quotient is -4 and the remainder -1, since -4 * -2 - 1 = 7.
            ASSERT_TRUE(r == 0 || (r < 0) == (b < 0)) << a << " " << b;
        }
    }
}

}  // namespace
