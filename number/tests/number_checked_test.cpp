// Checked power, the comparisons in their three strengths (exact on finite numbers, with all
// kinds, tolerant) and the relational operators built on the tolerant ones.
#include <gtest/gtest.h>

#include <string>

#include "number/core/bcd_core.h"
#include "number/number_checked.h"
#include "testsupport/numbers.h"

namespace {

using testnum::text;
using testnum::work;

// The value-initialised x zeroes the mantissa bytes behind the marker. The tests depend on that,
// because text() is compared as a dump of the twelve bytes and two errors with the same code must
// not differ in it. The code itself sits in the exponent word.
BcdWorkNumber error_value(uint16_t code) {
    BcdWorkNumber x{};
    x.mant[0] = WORK_ERROR;
    x.exp = code;
    return x;
}

// The two infinities share one kind byte and differ in exp alone, which carries their sign. UNDEF,
// TRUE and FALSE take the default 0, so each has a single byte pattern to compare with.
BcdWorkNumber special(uint8_t k, uint16_t exp = 0) {
    BcdWorkNumber x{};
    x.mant[0] = k;
    x.exp = exp;
    return x;
}

const BcdWorkNumber PLUS_INF = special(WORK_INFINITY, BCD_EXP_ONE);
const BcdWorkNumber MINUS_INF = special(WORK_INFINITY, BCD_EXP_MINUS_ONE);
const BcdWorkNumber UNDEF = special(WORK_UNDEF);
const BcdWorkNumber TRUE_VALUE = special(WORK_TRUE);
const BcdWorkNumber FALSE_VALUE = special(WORK_FALSE);

// Operands of the tables below: a number as text, or one of the special kinds by name.
BcdWorkNumber operand(const std::string& text) {
    // The parameter hides testnum::text inside this body. The names are tried before work(), so a
    // name listed here never reaches the number parser. E17 and E16 are the two errors known here;
    // another code in a table needs its own line.
    if (text == "+inf") return PLUS_INF;
    if (text == "-inf") return MINUS_INF;
    if (text == "UNDEF") return UNDEF;
    if (text == "TRUE") return TRUE_VALUE;
    if (text == "FALSE") return FALSE_VALUE;
    if (text == "E17") return error_value(17);
    if (text == "E16") return error_value(16);
    return work(text.c_str());
}

// Both checks are needed: in an ordinary number the exponent word holds the exponent, so a
// matching word alone does not prove an error.
bool is_error(const BcdWorkNumber& x, uint16_t code) {
    return bcd_classify(x) == BCD_CLASS_ERROR && bcd_error_code(x) == code;
}

}  // namespace

// --- Power ------------------------------------------------------------------------------------

TEST(NumberCheckedPow, Results) {
    // Non-integer powers: Python decimal at 40 digits, rounded half up to 15 significant
    // digits; the kernels carry about 22 digits, so one unit in the 15th digit may differ
    // where the rounding is close, but for these it does not.
    const struct {
        const char* base;
        const char* exponent;
        const char* expected;
    } cases[] = {
        {"2", "10", "1024"},
        {"2", "0.5", "1.4142135623731"},
        {"1.5", "2.5", "2.75567596063108"},
        {"7", "-3.3", "1.62620940321646E-3"},
        {"0.9", "123", "2.35412034712095E-6"},
        {"-3", "21", "-10460353203"},
        {"-2", "3", "-8"},
        {"-2", "2", "4"},
        {"-2", "-1", "-0.5"},
        {"0.5", "-1", "2"},
        {"10", "-3", "0.001"},
        {"-1", "1E20", "1"},  // an even integer beyond the digits of the mantissa
        {"0", "2", "0"},
        {"0", "1E-50", "0"},
        {"5", "0", "1"},
        {"-5", "0", "1"},
        {"10", "150", "1E150"},  // beyond the stored range, fine in the working form
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " ^ " + c.exponent);
        // number_pow takes the exponent first and overwrites its second argument, the base, with
        // the result, so each case needs a mutable copy. For 2 ^ 10 the call is number_pow(10, 2),
        // and base then holds 1024.
        BcdWorkNumber base = work(c.base);
        const BcdWorkNumber exponent = work(c.exponent);
        EXPECT_EQ(number_pow(exponent, base), CALC_OK);
        // The expected text goes through work() as well, so both sides are compared as stored
        // bytes. A result with the right value in another form, such as a fraction for -0.5, would
        // fail.
        EXPECT_EQ(text(base), text(work(c.expected)));
        EXPECT_EQ(text(exponent), text(work(c.exponent)));
    }
}

// A failure is reported twice, as the return code and as an error value that replaces the base,
// and both must carry the same code. For a base of 0 the exponent decides: 0 ^ 2 gives 0 in the
// table above, while 0 ^ 0 and 0 ^ -2 fail. TRUE ^ 0 fails too, so an exponent of 0 does not hide
// an operand that is no number.
TEST(NumberCheckedPow, Errors) {
    const struct {
        const char* base;
        const char* exponent;
        uint16_t code;
    } cases[] = {
        {"0", "0", CALC_ERR_MATH},
        {"0", "-2", CALC_ERR_MATH},
        {"-8", "0.333333333333333", CALC_ERR_NON_REAL},  // the real odd root is op 65
        {"-2", "0.5", CALC_ERR_NON_REAL},
        {"-2", "1E-20", CALC_ERR_NON_REAL},
        {"10", "1000", CALC_ERR_MATH},   // beyond 9.99999999999999E999
        {"-10", "1001", CALC_ERR_MATH},  // minus infinity
        {"+inf", "2", CALC_ERR_MATH},
        {"2", "UNDEF", CALC_ERR_MATH},
        {"TRUE", "0", CALC_ERR_MATH},
        {"E16", "E17", 16},  // the base's error wins
        {"2", "E17", 17},    // else the exponent's is copied
        {"0", "E17", 17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " ^ " + c.exponent);
        BcdWorkNumber base = operand(c.base);
        EXPECT_EQ(number_pow(operand(c.exponent), base), c.code);
        EXPECT_TRUE(is_error(base, c.code)) << text(base);
    }
}

// --- Exact tests on finite numbers ------------------------------------------------------------

TEST(NumberCheckedEqualFinite, ExactBytes) {
    // One x serves three calls, because the test leaves a finite x as it was; the last line
    // confirms that. 1 and 1.0000000000001 differ in the fourteenth digit and are different here,
    // while number_equal_tol calls the same pair equal.
    BcdWorkNumber x = work("1");
    EXPECT_EQ(number_equal_finite(x, work("1")), CMP_EQUAL);
    EXPECT_EQ(number_equal_finite(x, work("1.0000000000001")), CMP_NOT_EQUAL);
    EXPECT_EQ(number_equal_finite(x, work("-1")), CMP_NOT_EQUAL);
    EXPECT_EQ(text(x), text(work("1")));
}

TEST(NumberCheckedEqualFinite, ErrorOperands) {
    BcdWorkNumber x = error_value(16);
    EXPECT_EQ(number_equal_finite(x, error_value(17)), CMP_NOT_COMPARABLE);
    EXPECT_EQ(text(x), text(error_value(16)));
    // x has to be a plain number again for this half. With errors on both sides x kept its own 16;
    // now the error of the second operand is copied in, so in both cases the failure can be read
    // from x.
    x = work("1");
    EXPECT_EQ(number_equal_finite(x, error_value(17)), CMP_NOT_COMPARABLE);
    EXPECT_EQ(text(x), text(error_value(17)));
}

// The number is compared with zero without a tolerance, so 1E-99 still counts as greater. An error
// gives a code of its own and cannot be mistaken for zero.
TEST(NumberCheckedSignOrError, Codes) {
    EXPECT_EQ(number_sign_or_error(work("-3")), CMP_LESS);
    EXPECT_EQ(number_sign_or_error(work("0")), CMP_EQUAL);
    EXPECT_EQ(number_sign_or_error(work("1E-99")), CMP_GREATER);
    EXPECT_EQ(number_sign_or_error(error_value(3)), CMP_NOT_COMPARABLE);
}

// The sign is dropped: -5 and 1E-99 give the same code. A caller should test for CMP_EQUAL,
// because a test for "not CMP_NOT_EQUAL" would let an error pass as zero.
TEST(NumberCheckedZeroTest, Codes) {
    EXPECT_EQ(number_zero_test(work("0")), CMP_EQUAL);
    EXPECT_EQ(number_zero_test(work("1E-99")), CMP_NOT_EQUAL);
    EXPECT_EQ(number_zero_test(work("-5")), CMP_NOT_EQUAL);
    EXPECT_EQ(number_zero_test(error_value(3)), CMP_NOT_COMPARABLE);
}

// --- Comparisons with all kinds ---------------------------------------------------------------

namespace {

// What a comparison with all kinds leaves in x: unchanged, UNDEF, or an error.
enum class After { Same, Undef, Error32, CopyOfY };

// One row type serves the comparisons of two operands and the tests of one. check_after converts y
// for After::CopyOfY alone, so rows for a single operand must not choose that value.
struct KindCase {
    const char* x;
    const char* y;
    CmpCode expected;
    After after;
};

// The expected state is built anew from the text of the row and compared byte by byte. Where x
// starts as an error, Same means that it keeps that error: E16 against E17 must still hold 16
// afterwards.
void check_after(const KindCase& c, const BcdWorkNumber& x) {
    switch (c.after) {
        case After::Same:
            EXPECT_EQ(text(x), text(operand(c.x)));
            break;
        case After::Undef:
            EXPECT_EQ(text(x), text(UNDEF));
            break;
        case After::Error32:
            EXPECT_TRUE(is_error(x, CALC_ERR_BOOL_AS_NUMBER)) << text(x);
            break;
        case After::CopyOfY:
            EXPECT_EQ(text(x), text(operand(c.y)));
            break;
    }
}

}  // namespace

// Several rows fix which kind wins when two meet: TRUE against E17 copies the error, UNDEF against
// TRUE gives UNDEF, and +inf against TRUE gives the boolean error. Infinities of opposite sign are
// ordered like numbers, but two of the same sign cannot be ordered and turn x into UNDEF.
TEST(NumberCheckedCompare, AllKinds) {
    const KindCase cases[] = {
        {"1", "2", CMP_LESS, After::Same},
        {"2", "1", CMP_GREATER, After::Same},
        {"-2", "-1", CMP_LESS, After::Same},
        {"1", "1.0000000000001", CMP_LESS, After::Same},  // exact, no tolerance
        {"7", "7", CMP_EQUAL, After::Same},
        {"5", "-inf", CMP_GREATER, After::Same},
        {"5", "+inf", CMP_LESS, After::Same},
        {"-inf", "5", CMP_LESS, After::Same},
        {"-inf", "+inf", CMP_LESS, After::Same},
        {"+inf", "5", CMP_GREATER, After::Same},
        {"+inf", "-inf", CMP_GREATER, After::Same},
        {"+inf", "+inf", CMP_NOT_COMPARABLE, After::Undef},
        {"-inf", "-inf", CMP_NOT_COMPARABLE, After::Undef},
        {"UNDEF", "5", CMP_NOT_COMPARABLE, After::Undef},
        {"UNDEF", "TRUE", CMP_NOT_COMPARABLE, After::Undef},
        {"5", "UNDEF", CMP_NOT_COMPARABLE, After::Undef},
        {"TRUE", "UNDEF", CMP_NOT_COMPARABLE, After::Undef},
        {"TRUE", "5", CMP_NOT_COMPARABLE, After::Error32},
        {"5", "FALSE", CMP_NOT_COMPARABLE, After::Error32},
        {"+inf", "TRUE", CMP_NOT_COMPARABLE, After::Error32},
        {"E16", "E17", CMP_NOT_COMPARABLE, After::Same},
        {"E16", "5", CMP_NOT_COMPARABLE, After::Same},
        {"5", "E17", CMP_NOT_COMPARABLE, After::CopyOfY},
        {"TRUE", "E17", CMP_NOT_COMPARABLE, After::CopyOfY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.x) + " vs " + c.y);
        BcdWorkNumber x = operand(c.x);
        // x must be mutable because an undecidable comparison writes its reason there. The return
        // code is CMP_NOT_COMPARABLE for UNDEF, booleans and errors alike; only the x that
        // check_after inspects tells them apart.
        EXPECT_EQ(number_compare(x, operand(c.y)), c.expected);
        check_after(c, x);
    }
}

// Less and greater fall together into CMP_NOT_EQUAL, so 5 against +inf and -inf against 5 give the
// same code. Two infinities of the same sign are still not CMP_EQUAL: the pair is undecidable and
// x becomes UNDEF.
TEST(NumberCheckedEqualCode, AllKinds) {
    const KindCase cases[] = {
        {"1", "1", CMP_EQUAL, After::Same},
        {"1", "1.0000000000001", CMP_NOT_EQUAL, After::Same},
        {"5", "+inf", CMP_NOT_EQUAL, After::Same},
        {"-inf", "5", CMP_NOT_EQUAL, After::Same},
        {"+inf", "-inf", CMP_NOT_EQUAL, After::Same},
        {"+inf", "+inf", CMP_NOT_COMPARABLE, After::Undef},
        {"UNDEF", "1", CMP_NOT_COMPARABLE, After::Undef},
        {"1", "UNDEF", CMP_NOT_COMPARABLE, After::Undef},
        {"TRUE", "1", CMP_NOT_COMPARABLE, After::Error32},
        {"1", "FALSE", CMP_NOT_COMPARABLE, After::Error32},
        {"E16", "1", CMP_NOT_COMPARABLE, After::Same},
        {"1", "E17", CMP_NOT_COMPARABLE, After::CopyOfY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.x) + " vs " + c.y);
        BcdWorkNumber x = operand(c.x);
        EXPECT_EQ(number_equal_code(x, operand(c.y)), c.expected);
        check_after(c, x);
    }
}

// An infinity is judged by its sign, +inf as greater and -inf as less than zero. TRUE and FALSE
// have no sign and turn x into the boolean error, while an error operand keeps its own code.
TEST(NumberCheckedSignCode, AllKinds) {
    const KindCase cases[] = {
        {"-3", "", CMP_LESS, After::Same},
        {"0", "", CMP_EQUAL, After::Same},
        {"2E-50", "", CMP_GREATER, After::Same},
        {"+inf", "", CMP_GREATER, After::Same},
        {"-inf", "", CMP_LESS, After::Same},
        {"E16", "", CMP_NOT_COMPARABLE, After::Same},
        {"TRUE", "", CMP_NOT_COMPARABLE, After::Error32},
        {"FALSE", "", CMP_NOT_COMPARABLE, After::Error32},
        {"UNDEF", "", CMP_NOT_COMPARABLE, After::Undef},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        BcdWorkNumber x = operand(c.x);
        EXPECT_EQ(number_sign_code(x), c.expected);
        check_after(c, x);
    }
}

// FALSE is not taken for 0: like TRUE it is not comparable and leaves the boolean error in x. Both
// infinities count as nonzero, and so does -1E-99, as there is no tolerance.
TEST(NumberCheckedZeroCode, AllKinds) {
    const KindCase cases[] = {
        {"0", "", CMP_EQUAL, After::Same},
        {"-1E-99", "", CMP_NOT_EQUAL, After::Same},
        {"+inf", "", CMP_NOT_EQUAL, After::Same},
        {"-inf", "", CMP_NOT_EQUAL, After::Same},
        {"E16", "", CMP_NOT_COMPARABLE, After::Same},
        {"TRUE", "", CMP_NOT_COMPARABLE, After::Error32},
        {"FALSE", "", CMP_NOT_COMPARABLE, After::Error32},
        {"UNDEF", "", CMP_NOT_COMPARABLE, After::Undef},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        BcdWorkNumber x = operand(c.x);
        EXPECT_EQ(number_zero_code(x), c.expected);
        check_after(c, x);
    }
}

// --- Tolerant comparisons ---------------------------------------------------------------------

namespace {

// The largest magnitude of the working form. The difference of BIG and MINUS_BIG would be about
// 2E1000, which does not fit, so this pair cannot be decided by subtracting.
constexpr const char* BIG = "9.99999999999999E999";
constexpr const char* MINUS_BIG = "-9.99999999999999E999";

}  // namespace

// The limit lies between the thirteenth and the fourteenth digit. 123.456789012355 and
// 123.456789012345 share 123.4567890123 and are equal; with 123.456789012445 the thirteenth digit
// is 4 against 3, and they are not.
TEST(NumberCheckedTolerant, Equal) {
    const struct {
        const char* a;
        const char* b;
        CmpCode expected;
    } cases[] = {
        {"1", "1", CMP_EQUAL},
        {"1", "1.0000000000001", CMP_EQUAL},  // agree in thirteen digit positions
        {"1", "1.000000000001", CMP_NOT_EQUAL},
        {"123.456789012355", "123.456789012345", CMP_EQUAL},
        {"123.456789012445", "123.456789012345", CMP_NOT_EQUAL},
        {"0", "1E-50", CMP_NOT_EQUAL},  // no cancellation against zero
        {"0", "0", CMP_EQUAL},
        {"-2", "2", CMP_NOT_EQUAL},
        {BIG, MINUS_BIG, CMP_NOT_EQUAL},  // the difference overflows: decided exactly
        {BIG, BIG, CMP_EQUAL},
        {"+inf", "5", CMP_NOT_EQUAL},
        {"+inf", "+inf", CMP_NOT_COMPARABLE},
        {"E16", "1", CMP_NOT_COMPARABLE},
        {"1", "E16", CMP_NOT_COMPARABLE},
        {"E16", "E16", CMP_NOT_COMPARABLE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " = " + c.b);
        const BcdWorkNumber a = operand(c.a);
        const BcdWorkNumber b = operand(c.b);
        // Equality must not depend on the order, so each pair runs both ways. The operands are
        // const: unlike number_equal_code, this function leaves no UNDEF or error behind, and the
        // code is the whole answer.
        EXPECT_EQ(number_equal_tol(a, b), c.expected);
        EXPECT_EQ(number_equal_tol(b, a), c.expected);
        EXPECT_EQ(text(a), text(operand(c.a)));
        EXPECT_EQ(text(b), text(operand(c.b)));
    }
}

// The direction is opposite to number_compare, which gives CMP_LESS for 1 and 2 where this gives
// CMP_GREATER. Replacing one by the other needs swapped operands, and it also changes 1 against
// 1.0000000000001 from unequal to equal.
TEST(NumberCheckedTolerant, CompareGivesCodeOfSecondAgainstFirst) {
    const struct {
        const char* a;
        const char* b;
        CmpCode expected;
    } cases[] = {
        {"1", "2", CMP_GREATER},
        {"2", "1", CMP_LESS},
        {"-1", "-2", CMP_LESS},
        {"1", "1.0000000000001", CMP_EQUAL},
        {"1.0000000000001", "1", CMP_EQUAL},
        {"1", "1.000000000001", CMP_GREATER},
        {MINUS_BIG, BIG, CMP_GREATER},  // the difference overflows: decided exactly
        {BIG, MINUS_BIG, CMP_LESS},
        {"5", "+inf", CMP_GREATER},
        {"5", "-inf", CMP_LESS},
        {"+inf", "+inf", CMP_NOT_COMPARABLE},
        {"1", "TRUE", CMP_NOT_COMPARABLE},
        {"E16", "1", CMP_NOT_COMPARABLE},
        {"1", "E16", CMP_NOT_COMPARABLE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        const BcdWorkNumber a = operand(c.a);
        const BcdWorkNumber b = operand(c.b);
        EXPECT_EQ(number_compare_tol(a, b), c.expected);
        EXPECT_EQ(text(a), text(operand(c.a)));
        EXPECT_EQ(text(b), text(operand(c.b)));
    }
}

// --- Relational operators ---------------------------------------------------------------------

namespace {

using Relation = uint16_t (*)(BcdWorkNumber& r, const BcdWorkNumber& s);

struct NamedRelation {
    const char* name;
    Relation op;
};

// The position in this list is also the index into the results of TruthTable, so adding or moving
// an operator means changing each row there.
const NamedRelation RELATIONS[] = {
    {"=", number_op_eq}, {"!=", number_op_ne}, {"<", number_op_lt},
    {">", number_op_gt}, {"<=", number_op_le}, {">=", number_op_ge},
};

}  // namespace

TEST(NumberCheckedRelation, TruthTable) {
    // The results in the order = != < > <= >=.
    const struct {
        const char* r;
        const char* s;
        // For 1 and 2 the row 0 1 1 0 1 0 reads: != and < and <= hold, the others do not. In each
        // row != is the complement of =, and <= and >= hold together just where = does.
        int results[6];
    } cases[] = {
        {"1", "2", {0, 1, 1, 0, 1, 0}},
        {"2", "1", {0, 1, 0, 1, 0, 1}},
        {"-3", "-3", {1, 0, 0, 0, 1, 1}},
        {"1", "1.0000000000001", {1, 0, 0, 0, 1, 1}},  // equal under the tolerance
        {"1.0000000000001", "1", {1, 0, 0, 0, 1, 1}},
        {"1", "1.000000000001", {0, 1, 1, 0, 1, 0}},
        {MINUS_BIG, BIG, {0, 1, 1, 0, 1, 0}},
        {"5", "+inf", {0, 1, 1, 0, 1, 0}},
        {"-inf", "5", {0, 1, 1, 0, 1, 0}},
    };
    for (const auto& c : cases) {
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(std::string(c.r) + " " + RELATIONS[i].name + " " + c.s);
            // The operator overwrites r with its truth value, so r is rebuilt for each of the six.
            // Otherwise the second operator would compare the 0 or 1 left by the first.
            BcdWorkNumber r = operand(c.r);
            const BcdWorkNumber s = operand(c.s);
            EXPECT_EQ(RELATIONS[i].op(r, s), CALC_OK);
            // 1 is mantissa 1 with exponent word 0x1000, 0 is twelve zero bytes.
            EXPECT_EQ(text(r), c.results[i] ? "01 00 00 00 00 00 00 00 00 00 00 10"
                                            : "00 00 00 00 00 00 00 00 00 00 00 00");
            EXPECT_EQ(text(s), text(operand(c.s)));
        }
    }
}

// A pair without an answer is an error for each of the six operators, != included: +inf != +inf
// does not give 1. Where number_compare leaves UNDEF in x, the operators put CALC_ERR_MATH into r.
TEST(NumberCheckedRelation, Failures) {
    const struct {
        const char* r;
        const char* s;
        uint16_t code;
    } cases[] = {
        {"E16", "E17", 16},  // r's own error wins and stays
        {"E16", "1", 16},
        {"1", "E17", 17},  // s's error is copied into r
        {"TRUE", "1", CALC_ERR_BOOL_AS_NUMBER},
        {"1", "FALSE", CALC_ERR_BOOL_AS_NUMBER},
        {"+inf", "+inf", CALC_ERR_MATH},  // undecidable: no truth value
        {"UNDEF", "1", CALC_ERR_MATH},
    };
    for (const auto& c : cases) {
        for (const NamedRelation& rel : RELATIONS) {
            SCOPED_TRACE(std::string(c.r) + " " + rel.name + " " + c.s);
            BcdWorkNumber r = operand(c.r);
            EXPECT_EQ(rel.op(r, operand(c.s)), c.code);
            EXPECT_TRUE(is_error(r, c.code)) << text(r);
        }
    }
}
