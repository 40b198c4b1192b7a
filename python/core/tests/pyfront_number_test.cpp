// The number literal parsers: integers with prefixes and bases, decimals, infinities, NaN,
// imaginary and complex numbers, and the syntax errors of tokens.
#include <cmath>
#include <cstring>
#include <string>

#include "pyfront_driver.h"
#include "python/core/front/pyvm_parsenum.h"
#include "python/core/objects/pyvm_complex.h"

namespace {

class Numbers : public pytest::Interp {
  protected:
    std::string parse_int(const std::string& text, uint32_t base) {
        return eval([&] {
            return pyvm_parse_int(text.data(), static_cast<uint32_t>(text.size()), base, nullptr);
        });
    }
    // The value as a double (or the error text through *error).
    double parse_number(const std::string& text, bool imag, std::string* error) {
        double value = 0;
        *error = raises([&] {
            PyVmObj o = pyvm_parse_number(text.data(), static_cast<uint32_t>(text.size()), imag,
                                          false, nullptr);
            if (pyvm_is_float(o)) {
                value = pyvm_float_value(o);
            } else {
                double re;
                pyvm_complex_get(o, &re, &value);
            }
        });
        return value;
    }
};

struct IntCase {
    const char* text;
    uint32_t base;
    const char* result;
};

TEST_F(Numbers, Integers) {
    const IntCase cases[] = {
        {"0x1f", 0, "31"},
        {"0X1F", 0, "31"},
        {"0b101", 0, "5"},
        {"0o17", 0, "15"},
        {"017", 0, "17"},
        {"0x1f", 16, "31"},
        {"1f", 16, "31"},
        {"0b11", 2, "3"},
        {"0o11", 8, "9"},
        {"z", 36, "35"},
        {" -12 ", 10, "-12"},
        {"+7", 0, "7"},
        {"0", 0, "0"},
        {"1073741823", 10, "1073741823"},
        {"1073741824", 10, "1073741824"},
        {"-1073741824", 10, "-1073741824"},
        {"123456789012345678901234567890", 0, "123456789012345678901234567890"},
        {"-0xffffffffffffffffffff", 0, "-1208925819614629174706175"},
        {"", 10, "raised ValueError: invalid syntax for integer with base 10: ''"},
        {"-", 10, "raised ValueError: invalid syntax for integer with base 10: ''"},
        {"12a", 10, "raised ValueError: invalid syntax for integer with base 10: '12a'"},
        {"0x", 0, "raised ValueError: invalid syntax for integer with base 16: ''"},
        {"1 2", 10, "raised ValueError: invalid syntax for integer with base 10: '1 2'"},
        {"12345678901234567890x", 10,
         "raised ValueError: invalid syntax for integer with base 10: '12345678901234567890x'"},
        {"5", 1, "raised ValueError: int() arg 2 must be >= 2 and <= 36"},
        {"5", 37, "raised ValueError: int() arg 2 must be >= 2 and <= 36"},
    };
    for (const IntCase& c : cases) EXPECT_EQ(parse_int(c.text, c.base), c.result) << c.text;
    // The small and the big form at the boundary.
    EXPECT_TRUE(pyvm_is_small(pyvm_parse_int("1073741823", 10, 10, nullptr)));
    EXPECT_FALSE(pyvm_is_small(pyvm_parse_int("1073741824", 10, 10, nullptr)));
}

TEST_F(Numbers, PrefixesAndBases) {
    struct Case {
        const char* text;
        uint32_t base_in;
        uint32_t prefix;
        uint32_t base_out;
    };
    const Case cases[] = {
        {"0x1", 0, 2, 16}, {"0o1", 0, 2, 8},  {"0b1", 0, 2, 2},  {"01", 0, 0, 10},
        {"0x1", 16, 2, 16}, {"0o1", 16, 0, 16}, {"0b1", 8, 0, 8}, {"0o1", 8, 2, 8},
        {"0b1", 2, 2, 2},  {"0", 0, 0, 10},   {"", 0, 0, 10},   {"12", 5, 0, 5},
    };
    for (const Case& c : cases) {
        uint32_t base = c.base_in;
        EXPECT_EQ(pyvm_parse_int_base(c.text, static_cast<uint32_t>(std::strlen(c.text)), &base),
                  c.prefix)
            << c.text;
        EXPECT_EQ(base, c.base_out) << c.text;
    }
}

TEST_F(Numbers, Decimals) {
    struct Case {
        const char* text;
        bool imag;
        double value;
    };
    const Case cases[] = {
        {"1.5", false, 1.5},
        {" -2.25 ", false, -2.25},
        {"1e400", false, INFINITY},
        {"1e-400", false, 0.0},
        {"0e400", false, 0.0},
        {"1.5e-5", false, 15.0 / 1e6},
        {"12345.678e3", false, 12345678.0},
        {"inf", false, INFINITY},
        {"-Infinity", false, -INFINITY},
        {" INF ", false, INFINITY},
        {".", false, 0.0},
        {"e5", false, 0.0},
        {"2j", true, 2.0},
        {"1.5J", true, 1.5},
        {"1e3j", true, 1000.0},
    };
    for (const Case& c : cases) {
        std::string error;
        double v = parse_number(c.text, c.imag, &error);
        EXPECT_EQ(error, "") << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
    std::string error;
    EXPECT_TRUE(std::isnan(parse_number("nAn", false, &error)));
    EXPECT_EQ(error, "");
    for (const char* bad : {"1e", "1e+", "-", "", "2j", "1..2", "abc", "1.5x", "i", "in"}) {
        parse_number(bad, false, &error);
        EXPECT_EQ(error, "ValueError: invalid syntax for number") << bad;
    }
}

TEST_F(Numbers, KindsOfResult) {
    EXPECT_EQ(eval([] { return pyvm_parse_number("2j", 2, true, false, nullptr); }), "2j");
    EXPECT_EQ(eval([] { return pyvm_parse_number("3", 1, true, true, nullptr); }), "(3+0j)");
    EXPECT_EQ(eval([] { return pyvm_parse_number("-1.5j", 5, true, false, nullptr); }), "-1.5j");
    EXPECT_TRUE(pyvm_is_float(pyvm_parse_number("3", 1, true, false, nullptr)));
}

TEST_F(Numbers, TokenErrorsAreSyntaxErrorsAtTheirLine) {
    const std::string source = "x = 1\ny = 1x\n";
    PyVmObj raised = pyvm_nlr_run([&] {
        PyVmLexer* lx = pyvm_lexer_from_memory(PYQ_stdin_name, source.data(),
                                               static_cast<uint32_t>(source.size()));
        (void)pyvm_parse(lx, PYVM_INPUT_FILE);
    });
    EXPECT_EQ(pytest::exc_text(raised),
              "SyntaxError: invalid syntax for integer with base 10: '1x'");
    EXPECT_EQ(pytest::traceback_line(raised), 2u);
}

}  // namespace
