// Tests of the number literals (decimal and Base-N, with and without prefixes) and of the small
// argument services. Expected numbers come from the number layer's own text parser or from the
// stored bytes the text states.
#include "eval/eval_literals.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/system_state.h"
#include "eval/tests/token_builder.h"
#include "eval/token_cursor.h"
#include "number/number_dispatch.h"
#include "testsupport/values.h"

namespace {

using valuetest::num;
using valuetest::same_number;

// Saves the Base-N mode before a test and puts it back afterwards, because set_basen writes to the
// global system_state that every other test in the program shares. A test that changes the mode
// should do it through set_basen inside this fixture, or the setting leaks into whatever runs
// next.
class EvalLiteralsTest : public ::testing::Test {
  protected:
    void SetUp() override { saved_ = system_state.base_n_mode; }
    void TearDown() override { system_state.base_n_mode = saved_; }
    static void set_basen(uint8_t mode) { system_state.base_n_mode = mode; }

  private:
    uint8_t saved_ = 0;
};

// Fills only the first 12 bytes. The zeroed second half makes the result a plain real value, which
// is what same_number and eval_number_class are given here.
CalcValue as_value(const BcdNumber& n) {
    CalcValue v{};
    std::memcpy(v.bytes, n.bytes, sizeof n);
    return v;
}

// Joins the operand's two 12-byte slots into one 24-byte value, so that same_number and
// value_error_code can read a handler's result, whether it is a number or an error.
CalcValue operand_value(const EvalOperand& operand) {
    CalcValue v{};
    std::memcpy(v.bytes, operand.slot[0].bytes, 12);
    std::memcpy(v.bytes + 12, operand.slot[1].bytes, 12);
    return v;
}

// A text with its first token in the buffer, as the evaluator hands a literal to its reader.
struct Reader {
    std::vector<uint8_t> text;
    // Points into the buffer of text, so text has to be declared first: members are initialised in
    // declaration order. A copied Reader would keep a cursor into the original's buffer, so use it
    // in place.
    const uint8_t* cursor;
    uint8_t token[TOKEN_BUFFER_SIZE] = {};
    explicit Reader(const char* readable) : text(tokens(readable)), cursor(text.data()) {
        tok_first(cursor, token);
    }
};

// Reads the literal at the start of the text; reports the token left in the buffer.
struct Read {
    int ok;
    BcdNumber number;
    // Code of the token that stopped the literal, 0 at the end of the text. It shows that the
    // parser consumed neither too much nor too little.
    uint16_t next;
};

// The token code is copied out before returning because the Reader, with its text and buffer, ends
// with this function.
Read read_decimal(const char* readable) {
    Reader in(readable);
    Read r{};
    r.ok = eval_parse_decimal(in.cursor, in.token, r.number);
    r.next = tok_code(in.token);
    return r;
}

TEST_F(EvalLiteralsTest, DecimalValues) {
    struct Case {
        const char* text;
        const char* expected;
        uint16_t next;
    };
    // Surplus digits are cut, not rounded: 1.234567890123456 becomes 1.23456789012345, where
    // rounding would end in 346. Values below 1E-99 become 0 with ok still 1, since underflow is
    // no error. The stopping token stays in the buffer unchanged, as with the 'A' after 2.5ᴇ3.
    const Case cases[] = {
        {"0.000123", "0.000123", 0},
        {"000", "0", 0},
        {"ᴇ3", "1000", 0},
        {"12+3", "12", 0x89},
        {"5k", "5", 0x06},
        {".5", "0.5", 0},
        {"5.", "5", 0},
        {".", "0", 0},
        {"0.0", "0", 0},
        {"100.25", "100.25", 0},
        {"1ᴇ99", "1E99", 0},
        {"1ᴇ(-)99", "1E-99", 0},
        {"1ᴇ+5", "1E5", 0},
        {"1ᴇ-5", "1E-5", 0},
        {"1ᴇ(-)(-)5", "1E5", 0},  // two negations cancel
        {"1ᴇ-+-5", "1E5", 0},
        {"2.5ᴇ3A", "2500", 'A'},
        {"0ᴇ50", "0", 0},
        {"12ᴇ0", "12", 0},
        {"0.1ᴇ(-)99", "0", 0},      // below the range: 0
        {"0.00123ᴇ(-)97", "0", 0},  // 1.23E-100 is below the range too
        {"0.0123ᴇ(-)97", "1.23E-99", 0},
        // Sixteen significant digits: the last is dropped but still counts in the exponent.
        {"1234567890123456", "1234567890123450", 0},
        {"1.234567890123456", "1.23456789012345", 0},
        // A third exponent digit is not read.
        {"1ᴇ200", "1E20", '0'},
    };
    for (const auto& c : cases) {
        const Read r = read_decimal(c.text);
        EXPECT_EQ(r.ok, 1) << c.text;
        EXPECT_TRUE(same_number(as_value(r.number), num(c.expected))) << c.text;
        EXPECT_EQ(r.next, c.next) << c.text;
    }
}

TEST_F(EvalLiteralsTest, StoredBytesOfASmallNumber) {
    // Exponent 96 (bias 100) and mantissa 1.23.
    const Read r = read_decimal("0.000123");
    // 0.000123 is 1.23E-4, so the stored exponent is 100 - 4 = 96. Read as nibbles the bytes are
    // 0, 9, 6, 1, 2, 3: the exponent digits come first and the mantissa digits follow directly.
    const BcdNumber expected = {{0x09, 0x61, 0x23, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
    EXPECT_EQ(std::memcmp(r.number.bytes, expected.bytes, 12), 0);
    // Zero has a single stored form, all twelve bytes 0. A comparison by value would not notice a
    // leftover exponent, so the bytes themselves are compared.
    const Read zero = read_decimal("000");
    EXPECT_EQ(std::memcmp(zero.number.bytes, BcdNumber{}.bytes, 12), 0);
}

TEST_F(EvalLiteralsTest, DecimalErrors) {
    struct Case {
        const char* text;
        uint16_t code;
    };
    // These strings need names because the table keeps only their c_str() pointers. 1 and 100
    // zeros is 1E100, just past the largest exponent; with 99 zeros it is 1E99 and still fits.
    const std::string hundred_one_digits = "1" + std::string(100, '0');
    const std::string hundred_digits = "1" + std::string(99, '0');
    // The range applies to the normalised number, not to the exponent as typed: 10ᴇ99 is 1E100 and
    // fails, while 9.9ᴇ99 has the same typed exponent and passes.
    const Case cases[] = {
        {"1.2.3", CALC_ERR_SYNTAX},
        {"1ᴇ", CALC_ERR_SYNTAX},
        {"1ᴇ+", CALC_ERR_SYNTAX},
        {"ᴇA", CALC_ERR_SYNTAX},
        {"10ᴇ99", CALC_ERR_MATH},
        {"9.9ᴇ99", CALC_OK},
        {hundred_one_digits.c_str(), CALC_ERR_MATH},
        {hundred_digits.c_str(), CALC_OK},
    };
    for (const auto& c : cases) {
        const Read r = read_decimal(c.text);
        if (c.code == CALC_OK) {
            EXPECT_EQ(r.ok, 1) << c.text;
            EXPECT_FALSE(number_is_error(r.number)) << c.text;
        } else {
            EXPECT_EQ(r.ok, 0) << c.text;
            // A failed parse also leaves an error in the number itself: 0xF0 in the first byte and
            // the error code in the second.
            EXPECT_EQ(r.number.bytes[0], 0xF0) << c.text;
            EXPECT_EQ(r.number.bytes[1], c.code) << c.text;
        }
    }
}

// Runs a literal handler on the text; the handler is chosen by the first token as the operand
// table does.
struct Handled {
    int ok;
    EvalOperand operand;
    uint16_t next;
};

Handled handle(const char* readable) {
    Reader in(readable);
    Handled h{};
    // Taken before the handler runs, since the handler advances the token buffer.
    const uint8_t first = in.token[0];
    const bool prefix = first == TOK_PREFIX_BIN || first == TOK_PREFIX_OCT ||
                        first == TOK_PREFIX_DEC || first == TOK_PREFIX_HEX;
    h.ok = prefix ? eval_op_basen_prefix(h.operand, in.cursor, in.token)
                  : eval_op_number(h.operand, in.cursor, in.token);
    h.next = tok_code(in.token);
    return h;
}

TEST_F(EvalLiteralsTest, NumberHandlerRemovesTheRoundOffTail) {
    // Mode 0 is ordinary decimal input; any Base-N mode would refuse the point.
    set_basen(0);
    const Handled h = handle("1.00000000000009");
    EXPECT_EQ(h.ok, 1);
    EXPECT_TRUE(same_number(operand_value(h.operand), num("1")));
    // A slightly larger tail has to survive, which pins the clean-up to the very last digits.
    const Handled kept = handle("1.0000000000001");
    EXPECT_TRUE(same_number(operand_value(kept.operand), num("1.0000000000001")));
    const Handled bad = handle("1.2.3");
    EXPECT_EQ(bad.ok, 0);
    EXPECT_EQ(value_error_code(operand_value(bad.operand)), CALC_ERR_SYNTAX);
}

struct BaseNCase {
    // Base for digits without a prefix: in the table 1 reads binary, 9 decimal and 15 hexadecimal.
    // A prefix overrides it, so &b11 is 3 in mode 15.
    uint8_t mode;
    const char* text;
    uint16_t code;         // CALC_OK for a value
    // Null in the error rows; the test passes it to num only when code is CALC_OK.
    const char* expected;  // the value
};

TEST_F(EvalLiteralsTest, BaseNLiterals) {
    // Binary literals are 16-bit two's complement: sixteen ones give -1, and a seventeenth digit
    // is out of range.
    const std::string ones16 = "&b" + std::string(16, '1');
    const std::string ones17 = "&b" + std::string(17, '1');
    // Octal and hexadecimal use 32 bits, so &o37777777777 is -1. Hexadecimal letters are the
    // tokens 0x1A to 0x1F, distinct from the variables A to F: 0x1A followed by 0 is 10 * 16 =
    // 160. In octal, a bad first digit (&o8) is a domain error, but one after a valid digit (&o18)
    // is a syntax error.
    const BaseNCase cases[] = {
        {1, ones16.c_str(), CALC_OK, "-1"},
        {1, ones17.c_str(), CALC_ERR_DOMAIN, nullptr},
        {1, "&b0111111111111111", CALC_OK, "32767"},
        {1, "&b1000000000000000", CALC_OK, "-32768"},
        {1, "101", CALC_OK, "5"},
        {1, "12", CALC_ERR_SYNTAX, nullptr},  // a digit above the base inside the literal
        {1, "&b2", CALC_ERR_SYNTAX, nullptr},
        {9, "&d2147483647", CALC_OK, "2147483647"},
        {9, "&d2147483648", CALC_ERR_DOMAIN, nullptr},
        {9, "&d21474836470", CALC_ERR_DOMAIN, nullptr},
        {9, "&dA", CALC_ERR_SYNTAX, nullptr},
        {9, "42", CALC_OK, "42"},
        {9, "12\\x1A", CALC_ERR_SYNTAX, nullptr},  // a hexadecimal letter above the base
        {9, "12.", CALC_ERR_SYNTAX, nullptr},      // a point cannot follow in Base-N
        {7, "&o8", CALC_ERR_DOMAIN, nullptr},
        {7, "&o9", CALC_ERR_DOMAIN, nullptr},
        {7, "&o18", CALC_ERR_SYNTAX, nullptr},
        {7, "&o17", CALC_OK, "15"},
        {7, "&o37777777777", CALC_OK, "-1"},
        {7, "&o377777777777", CALC_ERR_DOMAIN, nullptr},
        {7, "&o+", CALC_ERR_SYNTAX, nullptr},
        {15, "&h\\x1F\\x1F", CALC_OK, "255"},
        {15, "\\x1A0", CALC_OK, "160"},
        {15, "&hFFFFFFFF", CALC_ERR_SYNTAX, nullptr},  // 'F' is the variable, not a digit
        {15, "&h\\x1F\\x1F\\x1F\\x1F\\x1F\\x1F\\x1F\\x1F", CALC_OK, "-1"},
        {15, "&h7\\x1F\\x1F\\x1F\\x1F\\x1F\\x1F\\x1F", CALC_OK, "2147483647"},
        {15, "&h100000000", CALC_ERR_DOMAIN, nullptr},
        {15, "&d10", CALC_OK, "10"},
        {15, "&b11", CALC_OK, "3"},
    };
    for (const auto& c : cases) {
        set_basen(c.mode);
        const Handled h = handle(c.text);
        const CalcValue v = operand_value(h.operand);
        if (c.code == CALC_OK) {
            EXPECT_EQ(h.ok, 1) << c.text;
            EXPECT_TRUE(same_number(v, num(c.expected))) << c.text;
        } else {
            EXPECT_EQ(h.ok, 0) << c.text;
            EXPECT_EQ(value_error_code(v), c.code) << c.text;
        }
    }
}

TEST_F(EvalLiteralsTest, BaseNFollowers) {
    set_basen(15);
    // A variable behind the digits multiplies: the buffer is rewritten for the evaluator.
    const Handled h = handle("12A");
    EXPECT_EQ(h.ok, 1);
    // Unlike the decimal parser, which leaves the variable itself in the buffer, the Base-N path
    // puts an implied multiplication there.
    EXPECT_EQ(h.next, TOK_IMPLIED_MUL_TIGHT);
    const Handled plus = handle("12+1");
    EXPECT_EQ(plus.ok, 1);
    EXPECT_EQ(plus.next, 0x89);
    // Without a prefix the digits follow the mode: hexadecimal 12 is 1 * 16 + 2 = 18.
    EXPECT_TRUE(same_number(operand_value(plus.operand), num("18")));
}

TEST_F(EvalLiteralsTest, SmallIntegerArguments) {
    struct Case {
        const char* value;
        int32_t bound;
        uint16_t code;
        int32_t expected;
    };
    // Valid arguments run from 1 up to and including the bound. There is also a ceiling of four
    // digits whatever the bound: with 99999, 9999 passes and 10000 is a domain error.
    const Case cases[] = {
        {"0", 10, CALC_ERR_DOMAIN, 0},
        {"-3", 10, CALC_ERR_DOMAIN, 0},
        {"2.5", 10, CALC_ERR_NOT_INTEGER, 0},
        {"1", 10, CALC_OK, 1},
        {"10", 10, CALC_OK, 10},
        {"11", 10, CALC_ERR_DOMAIN, 0},
        {"9999", 99999, CALC_OK, 9999},
        {"10000", 99999, CALC_ERR_DOMAIN, 0},
        {"1E20", 99999, CALC_ERR_DOMAIN, 0},
    };
    for (const auto& c : cases) {
        // Not const, because on failure the function replaces the argument with the error value
        // that is checked below.
        CalcValue v = num(c.value);
        // No row expects -1, so a success that forgets to write the result is caught.
        int32_t result = -1;
        const int ok = eval_arg_small_int(result, v, c.bound);
        if (c.code == CALC_OK) {
            EXPECT_EQ(ok, 1) << c.value;
            EXPECT_EQ(result, c.expected) << c.value;
        } else {
            EXPECT_EQ(ok, 0) << c.value;
            EXPECT_EQ(value_error_code(v), c.code) << c.value;
        }
    }
    CalcValue complex = valuetest::cplx("2", "1");
    int32_t result = 0;
    EXPECT_EQ(eval_arg_small_int(result, complex, 10), 0);
    EXPECT_EQ(value_error_code(complex), CALC_ERR_NOT_INTEGER);
    // An argument that is already an error keeps its own code and is not reported as a
    // non-integer.
    CalcValue error = valuetest::err(CALC_ERR_MATH);
    EXPECT_EQ(eval_arg_small_int(result, error, 10), 0);
    EXPECT_EQ(value_error_code(error), CALC_ERR_MATH);
}

TEST_F(EvalLiteralsTest, NumberClass) {
    BcdNumber fraction;
    // The fraction is built by an operation, since the decimal texts used below do not produce the
    // fraction form.
    number_binop_b(value_real_part(num("1")), value_real_part(num("3")), fraction, NUMOP_FRACTION);
    // An error also has class 0, so a failed division is stopped here instead of looking like a
    // wrong class.
    ASSERT_FALSE(number_is_error(fraction));
    // The classes seen here are 5 for a fraction, 3 for an integer of either sign and any size,
    // such as 1E50, and 0 for decimals, complex values and errors.
    EXPECT_EQ(eval_number_class(as_value(fraction)), 5);
    EXPECT_EQ(eval_number_class(num("0")), 3);
    EXPECT_EQ(eval_number_class(num("-7")), 3);
    EXPECT_EQ(eval_number_class(num("1E50")), 3);
    EXPECT_EQ(eval_number_class(num("0.5")), 0);
    EXPECT_EQ(eval_number_class(num("1.5")), 0);
    EXPECT_EQ(eval_number_class(valuetest::cplx("1", "1")), 0);
    EXPECT_EQ(eval_number_class(valuetest::err(CALC_ERR_SYNTAX)), 0);
}

TEST_F(EvalLiteralsTest, IntegerToNumber) {
    // INT32_MIN is the delicate row: its magnitude 2147483648 does not fit in an int32_t, so a
    // conversion that simply negates the argument would overflow.
    const std::pair<int32_t, const char*> cases[] = {
        {0, "0"},
        {-1, "-1"},
        {INT32_MAX, "2147483647"},
        {INT32_MIN, "-2147483648"},
        {1000000, "1000000"},
    };
    for (const auto& [n, text] : cases) {
        BcdNumber x;
        eval_int_to_number(x, n);
        EXPECT_TRUE(same_number(as_value(x), num(text))) << n;
    }
}

}  // namespace
