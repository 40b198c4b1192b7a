// The number literal parsers: integers with prefixes and bases, decimals, infinities, NaN,
// imaginary and complex numbers, and the syntax errors of tokens.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "pyfront_driver.h"
#include "python/core/front/pyvm_parsenum.h"
#include "python/core/objects/pyvm_complex.h"

namespace {

// Checks the number parsers in two ways: tables of fixed texts with known answers, and seeded
// random texts whose answers come from one python3 process per test. The fixture's helpers make a
// parser call comparable, one as the text of the result or exception, the other as a double with a
// separate error text. The random tests collect their texts first, run python3 over the whole
// list, then match answer i with text i, so both lists must keep one order. If python3 prints
// nothing they are skipped, while the tables still run.
class Numbers : public pytest::Interp {
  protected:
    std::string parse_int(const std::string& text, uint32_t base) {
        return eval([&] {
            return pyvm_parse_int(text.data(), static_cast<uint32_t>(text.size()), base, nullptr);
        });
    }
    // The value as a double (or the error text through *error).
    double parse_number(const std::string& text, bool imag, std::string* error) {
        // Stays 0 when the parser raises, and 0 is also a legal result, so callers have to look at
        // the error text to tell the two apart.
        double value = 0;
        *error = raises([&] {
            PyVmObj o = pyvm_parse_number(text.data(), static_cast<uint32_t>(text.size()), imag,
                                          false, nullptr);
            // A float gives its value; for a complex result only the imaginary part is kept, so
            // "2j" comes back as 2.0 and the real part is dropped.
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
    // Either the printed integer or "raised " with the exception's text, so one table covers
    // successes and failures.
    const char* result;
};

TEST_F(Numbers, Integers) {
    // Base 0 takes the base from the prefix, and a plain leading zero is no prefix: "017" is 17.
    // An error quotes what is left after the sign and prefix, so "-" and "0x" both report '', and
    // "0x" reports base 16 although 0 was passed.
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
    // 1073741823 is 2 to the 30th minus 1, the last positive value in the small form; one more
    // leaves it. The first 10 is the length of the text, the second its base.
    EXPECT_FALSE(pyvm_is_small(pyvm_parse_int("1073741824", 10, 10, nullptr)));
}

// The function returns how many characters of prefix to skip and writes the base through its
// pointer. A prefix that does not fit the given base is not skipped: "0b1" in base 8 gives 0 and
// leaves the base at 8.
TEST_F(Numbers, PrefixesAndBases) {
    struct Case {
        const char* text;
        uint32_t base_in;
        uint32_t prefix;
        uint32_t base_out;
    };
    const Case cases[] = {
        {"0x1", 0, 2, 16},  {"0o1", 0, 2, 8},   {"0b1", 0, 2, 2}, {"01", 0, 0, 10},
        {"0x1", 16, 2, 16}, {"0o1", 16, 0, 16}, {"0b1", 8, 0, 8}, {"0o1", 8, 2, 8},
        {"0b1", 2, 2, 2},   {"0", 0, 0, 10},    {"", 0, 0, 10},   {"12", 5, 0, 5},
    };
    for (const Case& c : cases) {
        // The call overwrites the base, so each case works on a copy and the table stays as it is.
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
    // Exponents out of range give infinity or zero instead of an error, and texts with no mantissa
    // digits, "." and "e5", count as 0. The value for "1.5e-5" is written as 15 / 1e6 because that
    // is one rounding of two exact numbers, which the exact comparison below needs.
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
    // NaN is unequal to itself, so it cannot be a row of the table above, which compares with
    // EXPECT_EQ.
    EXPECT_TRUE(std::isnan(parse_number("nAn", false, &error)));
    EXPECT_EQ(error, "");
    // "2j" is refused here because imag is false, though the table accepts it with imag true. "i"
    // and "in" are cut-off spellings of inf, and "1e" and "1e+" lack the digits of the exponent.
    for (const char* bad : {"1e", "1e+", "-", "", "2j", "1..2", "abc", "1.5x", "i", "in"}) {
        parse_number(bad, false, &error);
        EXPECT_EQ(error, "ValueError: invalid syntax for number") << bad;
    }
}

TEST_F(Numbers, KindsOfResult) {
    EXPECT_EQ(eval([] { return pyvm_parse_number("2j", 2, true, false, nullptr); }), "2j");
    // The second flag asks for a complex result even without a j: "3" becomes (3+0j) here, while
    // the last check of this test gets a float from the same text with the flag off.
    EXPECT_EQ(eval([] { return pyvm_parse_number("3", 1, true, true, nullptr); }), "(3+0j)");
    EXPECT_EQ(eval([] { return pyvm_parse_number("-1.5j", 5, true, false, nullptr); }), "-1.5j");
    EXPECT_TRUE(pyvm_is_float(pyvm_parse_number("3", 1, true, false, nullptr)));
}

TEST_F(Numbers, TokenErrorsAreSyntaxErrorsAtTheirLine) {
    // The bad token stands on the second line, so the traceback has to say 2. The integer parser's
    // message is kept, but under SyntaxError instead of ValueError.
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

// python3's answers for a list of lines, one answer line each, through a small script that
// reads the lines from a file; empty when python3 is missing.
std::vector<std::string> python3_answers(const std::string& script,
                                         const std::vector<std::string>& lines) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path();
    // The process id keeps test processes that run at the same time from writing over each other's
    // files.
    fs::path input = dir / ("pyfront_numbers_" + std::to_string(::getpid()) + ".txt");
    fs::path code = dir / ("pyfront_numbers_" + std::to_string(::getpid()) + ".py");
    {
        // The inner block closes this stream before the command starts, so python3 finds all lines
        // flushed to disk.
        std::ofstream in(input);
        for (const std::string& l : lines) in << l << "\n";
        std::ofstream(code) << script;
    }
    // With stderr discarded, a missing python3 leaves the output empty, which the callers take as
    // a reason to skip.
    std::string cmd = "python3 " + code.string() + " " + input.string() + " 2>/dev/null";
    std::vector<std::string> out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        while (std::fgets(buf, sizeof buf, p) != nullptr) {
            std::string l(buf);
            if (!l.empty() && l.back() == '\n') l.pop_back();
            out.push_back(l);
        }
        pclose(p);
    }
    fs::remove(input);
    fs::remove(code);
    return out;
}

std::string random_digits(std::mt19937& rng, uint32_t base, uint32_t n) {
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string s;
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t d = rng() % base;
        // Index 10 is 'a' and 36 is 'A', so adding 26 gives the capital of the same digit; the
        // base may be 36 at most. The second draw happens only for letters, so changing this
        // shifts all the random texts that follow.
        s += d >= 10 && rng() % 2 ? digits[d + 26] : digits[d];
    }
    return s;
}

TEST_F(Numbers, IntegersAgreeWithPython3) {
    // Random texts in every base (with prefixes, signs and whitespace around), lengths across the
    // small and big forms; python3's int(text, base) is the oracle ("error" for ValueError).
    std::mt19937 rng(125);
    std::vector<std::string> lines;
    std::vector<std::pair<std::string, uint32_t>> cases;
    for (int i = 0; i < 400; ++i) {
        // About one case in five uses base 0, the others a base from 2 to 36.
        uint32_t base = rng() % 5 == 0 ? 0 : 2 + rng() % 35;
        uint32_t digit_base = base == 0 ? 10 : base;
        std::string prefix;
        if (base == 0 || base == 2 || base == 8 || base == 16) {
            static const char* const prefixes[] = {"0x", "0X", "0o", "0b", "0B"};
            if (rng() % 2 == 0) {
                // The prefix is drawn without regard to the base, so mismatches such as "0x" in
                // base 8 occur too. Setting bit 0x20 turns 'X' into 'x' before the digits are
                // chosen to suit the prefix.
                prefix = prefixes[rng() % 5];
                char p = static_cast<char>(prefix[1] | 0x20);
                digit_base = p == 'x' ? 16 : p == 'o' ? 8 : 2;
            }
        }
        uint32_t len = 1 + rng() % (rng() % 4 == 0 ? 60 : 9);
        std::string body = random_digits(rng, digit_base, len);
        // A stray character in about a tenth of the bodies exercises refusals. Not each one is an
        // error: 'z' is a digit in base 36, and a space at the end of the body is mere padding.
        if (rng() % 10 == 0) body.insert(rng() % (body.size() + 1), 1, "z. _"[rng() % 4]);
        std::string text = std::string(rng() % 2, ' ') + (rng() % 3 == 0 ? "-" : "") + prefix +
                           body + std::string(rng() % 2, ' ');
        cases.emplace_back(text, base);
        // The script splits at the first '|' and cuts lines at '\n' only, so the spaces around the
        // number reach int() unchanged.
        lines.push_back(std::to_string(base) + "|" + text);
    }
    std::vector<std::string> expected = python3_answers(
        "import sys\n"
        "for line in open(sys.argv[1]).read().split('\\n')[:-1]:\n"
        "    base, text = line.split('|', 1)\n"
        "    base = int(base)\n"
        "    digits = text.strip().lstrip('+-')\n"
        "    if base == 0 and digits[:1] == '0' and digits[1:2].isdigit():\n"
        "        base = 10  # a 0 followed by a digit is no prefix here\n"
        "    try:\n"
        "        if '_' in text: raise ValueError\n"
        "        print(int(text, base))\n"
        "    except ValueError:\n"
        "        print('error')\n",
        lines);
    if (expected.empty()) GTEST_SKIP() << "python3 is not available";
    ASSERT_EQ(expected.size(), cases.size());
    auto refused = std::count(expected.begin(), expected.end(), "error");
    EXPECT_GT(refused, 20);  // both outcomes are well represented
    EXPECT_GT(static_cast<long>(cases.size()) - refused, 200);
    for (size_t i = 0; i < cases.size(); ++i) {
        std::string got = parse_int(cases[i].first, cases[i].second);
        // Only this message is reduced to "error"; any other exception keeps its text and fails
        // the comparison.
        if (got.rfind("raised ValueError: invalid syntax for integer", 0) == 0) got = "error";
        EXPECT_EQ(got, expected[i]) << "'" << cases[i].first << "' base " << cases[i].second;
    }
}

TEST_F(Numbers, DecimalsAgreeWithPython3) {
    // Random decimal texts; python3's float(text) is the oracle. Up to 15 significant digits and
    // a scale within 22 powers of ten, the parser's one multiplication or division by an exact
    // power of ten rounds once, so it must give python3's correctly rounded value exactly;
    // beyond that the parser may differ in the last bits only.
    std::mt19937 rng(1250);
    std::vector<std::string> texts;
    std::vector<bool> exact;
    for (int i = 0; i < 400; ++i) {
        // Even cases have at most 14 digits and a scale from -14 to 7, so all 200 of them fall
        // under the exact rule.
        bool short_form = i % 2 == 0;
        uint32_t int_digits = rng() % (short_form ? 8 : 30);
        uint32_t frac_digits = rng() % (short_form ? 8 : 30);
        // At least one digit is needed, since python3's float() refuses a lone ".".
        if (int_digits + frac_digits == 0) int_digits = 1;
        std::string text = random_digits(rng, 10, int_digits);
        if (frac_digits > 0 || rng() % 2) text += "." + random_digits(rng, 10, frac_digits);
        int exponent = 0;
        if (rng() % 2) {
            exponent = static_cast<int>(rng() % (short_form ? 15 : 600)) - (short_form ? 7 : 300);
            text += (rng() % 2 ? "e" : "E") + std::to_string(exponent);
        }
        if (rng() % 3 == 0) text = "-" + text;
        // The power of ten left once the digits are read as one integer: "12.345e3" is 12345 with
        // scale 3 - 3 = 0.
        int scale = exponent - static_cast<int>(frac_digits);
        texts.push_back(text);
        exact.push_back(int_digits + frac_digits <= 15 && scale >= -22 && scale <= 22);
    }
    std::vector<std::string> expected = python3_answers(
        "import sys\n"
        "for text in open(sys.argv[1]).read().split()[:]:\n"
        "    print(float(text).hex())\n",
        texts);
    if (expected.empty()) GTEST_SKIP() << "python3 is not available";
    ASSERT_EQ(expected.size(), texts.size());
    int exact_cases = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        std::string error;
        double got = parse_number(texts[i], false, &error);
        ASSERT_EQ(error, "") << texts[i];
        // The hex form carries the double without rounding, and strtod reads it back exactly,
        // "inf" included.
        double want = std::strtod(expected[i].c_str(), nullptr);
        if (exact[i]) {
            ++exact_cases;
            EXPECT_EQ(got, want) << texts[i];
        } else if (std::isinf(want)) {
            EXPECT_EQ(got, want) << texts[i];
        } else if (want == 0 || std::fpclassify(want) == FP_SUBNORMAL) {
            // Near zero a ratio is useless, as it would divide by zero or by a value with few bits
            // left, so the bound here is absolute.
            EXPECT_NEAR(got, want, 1e-300) << texts[i];
        } else {
            EXPECT_NEAR(got / want, 1.0, 1e-13) << texts[i];
        }
    }
    EXPECT_GT(exact_cases, 100);
}

}  // namespace
