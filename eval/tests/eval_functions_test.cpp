// The numeric function operands, the random numbers, the string functions and the cell operands,
// evaluated from token texts: the results and errors the behaviour rules state, and the Ran#
// sequences checked against an independent exact computation of the generator.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "base/busy.h"
#include "base/headless_host.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "base/timers.h"
#include "eval/calculus/random.h"
#include "eval/tests/expression_fixture.h"
#include "number/number_utils.h"
#include "storage/alpha.h"
#include "storage/block_slots.h"
#include "storage/graph_items.h"
#include "storage/list_items.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "storage/stat_results.h"
#include "storage/strings.h"
#include "testsupport/clock_host.h"
#include "testsupport/graph_items.h"
#include "value/value.h"

namespace {

class Functions : public ExpressionTest {
  protected:
    void SetUp() override {
        ExpressionTest::SetUp();
        random_state_reset();
        EXPECT_EQ(item_alpha_set(number_value("2"), 'X'), 0);
    }
};

// --- Numeric functions
// ----------------------------------------------------------------------------

TEST_F(Functions, GcdAndLcmWithNestedCalls) {
    EXPECT_EQ(real("GCD(12,18,30)"), 6);
    EXPECT_EQ(real("LCM(4,6)"), 12);
    EXPECT_EQ(real("LCM(2,3,4,5,6)"), 60);
    EXPECT_EQ(real("GCD(GCD(4,6),9)"), 1);
    EXPECT_EQ(error("GCD(4)"), CALC_ERR_SYNTAX);
    EXPECT_EQ(error("GCD(1,2,3,4,5,6)"), CALC_ERR_SYNTAX);
    EXPECT_EQ(error("GCD(GCD(2,4)+GCD(6,8),3)"), CALC_ERR_INVALID_TYPE);
    EXPECT_EQ(error("LCM(GCD(2,4),3)"), CALC_ERR_SYNTAX);
    EXPECT_EQ(mcs_block_count(), 0);
    // List arguments (their converted copies stay until the line ends).
    EXPECT_EQ(real("GCD({4,6})"), 2);
    EXPECT_EQ(list("LCM({4,6},{6,4})"), (std::vector<double>{12, 12}));
    EXPECT_EQ(error("GCD({4,6},GCD(2,4))"), CALC_ERR_INVALID_TYPE);
}

TEST_F(Functions, RoundingModuloAndLogarithms) {
    EXPECT_EQ(real("RndFix(1.23456)"), 1.23456);
    EXPECT_EQ(real("RndFix(2/3,3)"), 0.667);
    EXPECT_EQ(error("RndFix(X,10)"), CALC_ERR_DOMAIN);
    EXPECT_EQ(error("RndFix(X,2.5)"), CALC_ERR_NOT_INTEGER);
    EXPECT_EQ(real("MOD(17,5)"), 2);
    EXPECT_EQ(error("MOD(17,5,1)"), CALC_ERR_SYNTAX);
    EXPECT_EQ(real("MOD_Exp(2,10,1000)"), 24);
    EXPECT_EQ(real("logab(2,8)"), 3);
    EXPECT_NEAR(real("d/dx(logab(2,X),2)"), 1 / (2 * std::log(2.0)), 1e-13);
    EXPECT_EQ(list("Pol(3,4)")[0], 5);
    EXPECT_NEAR(list("Pol(3,4)")[1], std::atan2(4.0, 3.0), 1e-13);
    EXPECT_EQ(list("Rec(2,0)"), (std::vector<double>{2, 0}));
}

TEST_F(Functions, VectorFunctionsTakeMatrices) {
    EXPECT_EQ(error("Norm(3)"), CALC_ERR_NOT_MATRIX_OR_VECTOR);  // not a matrix
    EXPECT_EQ(error("UnitV(3)"), CALC_ERR_NOT_MATRIX_OR_VECTOR);
    EXPECT_EQ(error("DotP(1,2)"), CALC_ERR_NOT_MATRIX_OR_VECTOR);
    exam_state = 1;
    exam_variant = 2;
    EXPECT_EQ(error("Norm(3)"), CALC_ERR_EXAM_MODE);
    exam_state = 0;
    exam_variant = 0;
}

TEST_F(Functions, SpreadOfAList) {
    EXPECT_EQ(real("Variance({1,2,3})"), 1);
    EXPECT_NEAR(real("\\x7F\\x1B{1,2,3,4})"), std::sqrt(1.25), 1e-14);
    EXPECT_EQ(real("Variance({1,2,3},{1,1,2})"), real("Variance({1,2,3,3})"));
    EXPECT_EQ(error("StdDev({1,2,3},2)"), CALC_ERR_INVALID_TYPE);
}

TEST_F(Functions, PixelTestChecksItsRangeBeforeTheScreen) {
    EXPECT_EQ(error("PxlTest(0,1)"), CALC_ERR_DOMAIN);
    EXPECT_EQ(error("PxlTest(188,1)"), CALC_ERR_DOMAIN);
    EXPECT_EQ(error("PxlTest(1,380)"), CALC_ERR_DOMAIN);
    EXPECT_EQ(error("PxlTest(1,1)"), CALC_ERR_NO_DATA);  // no graph screen drawn
}

// --- Strings and cells
// ----------------------------------------------------------------------------

TEST_F(Functions, StringFunctions) {
    EXPECT_EQ(real("StrLen(\"ABC\")"), 3);
    EXPECT_EQ(real("StrLen(\"\")"), 0);
    EXPECT_EQ(error("StrLen(\"A\\x1AB\")"), CALC_ERR_SYNTAX);  // a structure code inside
    EXPECT_EQ(real("StrSrc(\"ABCABC\",\"C\",4)"), 6);
    EXPECT_EQ(real("StrSrc(\"ABCABC\",\"C\")"), 3);
    EXPECT_EQ(real("StrSrc(\"AB\",\"B\",5)"), 0);
    EXPECT_EQ(real("StrCmp(\"A\",\"B\")"), -1);
    EXPECT_EQ(real("StrCmp(\"B\",\"B\")"), 0);
    EXPECT_EQ(real("Exp(\"1+2\")*2"), 6);
    EXPECT_EQ(error("Exp(\"\")"), CALC_ERR_SYNTAX);
    EXPECT_EQ(error("StrLen(3)"), CALC_ERR_SYNTAX);
    // The error of Exp( is reported inside the literal: "Exp(" is two bytes, the quote one.
    EXPECT_EQ(error("Exp(\"1+\")"), CALC_ERR_SYNTAX);
    EXPECT_GE(stopped_at_, 3u);
    EXPECT_LE(stopped_at_, 5u);
}

TEST_F(Functions, StringArgumentsGoThroughTheStringEvaluator) {
    // Str 1 = "HELP", graph function 1 = 2X+1; the string functions of programs and joins too.
    const uint8_t help[] = "HELP";
    ASSERT_EQ(item_str_write(help, 1), MCS_OK);
    const std::vector<uint8_t> y1 = tokens("2x+1");
    ASSERT_EQ(store_graph_function(y1.data(), GFUNC_TYPE_Y, 1), 0);
    const struct {
        const char* expression;
        double value;
    } cases[] = {
        {"StrLen(\\xF9\\x3F1)", 4},
        {"StrCmp(\\xF9\\x3F1,\"HELP\")", 0},
        {"StrCmp(\"HELO\",\\xF9\\x3F1)", -1},
        {"StrSrc(\\xF9\\x3F1,\"L\")", 3},
        {"StrSrc(\"ABC\"+\\xF9\\x3F1,\\xF9\\x3F1)", 4},
        {"StrLen(\\xF9\\x37GraphY1))", 4},
        {"StrLen(\"AB\"+\"CD\")", 4},
        {"Exp(\\xF9\\x37GraphY1))", 5},  // X is 2
    };
    for (const auto& c : cases) EXPECT_EQ(real(c.expression), c.value) << c.expression;
    EXPECT_EQ(error("StrLen(\\xF9\\x3F"
                    "9)"),
              CALC_ERR_NO_DATA);
}

TEST_F(Functions, ModIsACopyOfTheKeptModes) {
    EXPECT_EQ(error("Mod"), CALC_ERR_NO_DATA);  // no calculation kept any
    CalcValue modes{};
    ASSERT_EQ(eval("{2,7}", modes), 1);
    ASSERT_EQ(item_list_from_block(modes, ITEM_LIST_CODE_STATV, ITEM_STAT_MODES_LIST), 0);
    EXPECT_EQ(list("Mod"), (std::vector<double>{2, 7}));
    EXPECT_EQ(list("Mod+1"), (std::vector<double>{3, 8}));
    EXPECT_EQ(item_list_length(ITEM_LIST_CODE_STATV, ITEM_STAT_MODES_LIST), 2) << "kept";
    // A kept list whose header claims more elements than the item holds cannot be read.
    const uint16_t claimed = 500;
    ASSERT_EQ(mcs_item_overwrite_bytes("main", "STATV1", ITEM_LIST_COUNT_OFFSET, sizeof claimed,
                                       &claimed),
              0);
    EXPECT_EQ(error("Mod"), CALC_ERR_SYSTEM);
    EXPECT_EQ(mcs_block_count(), 0);
}

TEST_F(Functions, CellOperandsOutsideTheSpreadsheet) {
    EXPECT_EQ(error("CellSum(A1:B2)"), CALC_ERR_SYNTAX);
    EXPECT_EQ(error("CellIf(0,1/0,2)"), CALC_ERR_SYNTAX);
    EXPECT_EQ(error("$A1"), CALC_ERR_SYNTAX);
}

// --- Random numbers
// -------------------------------------------------------------------------------

// The generator computed exactly: a value is m × 10^-k with m of at most 15 digits.
struct Exact {
    __int128 m;
    int k;
};

constexpr __int128 SCALE = 4294967295;

__int128 power10(int n) {
    // 10^38 is the largest power an __int128 holds.
    __int128 p = 1;
    for (int i = 0; i < n && i < 38; ++i) p *= 10;
    return p;
}

// An exact product rounded to 15 significant digits, half away from zero, as the calculator's
// multiplication leaves it.
__int128 round15(__int128 p) {
    int digits = 0;
    for (__int128 q = p; q > 0; q /= 10) ++digits;
    if (digits <= 15) return p;
    const __int128 unit = power10(digits - 15);
    __int128 kept = p / unit;
    if ((p % unit) * 2 >= unit) ++kept;
    return kept * unit;
}

Exact step(const Exact& s) {
    uint32_t u = static_cast<uint32_t>(round15(s.m * SCALE) / power10(s.k));
    u ^= u << 13;
    u ^= u >> 17;
    u ^= u << 5;
    const __int128 v = u % SCALE;  // Frac(u / (2^32 - 1))
    int zeros = 0;                 // leading zeros after the point
    while (v * power10(zeros + 1) < SCALE) ++zeros;
    const int k = 15 + zeros;
    __int128 scaled = v * power10(k);
    __int128 m = scaled / SCALE;
    if ((scaled % SCALE) * 2 >= SCALE) ++m;  // half away from zero
    return {m, k};
}

// The 10-decimal text Ran# shows for an exact state.
double shown(const Exact& s) {
    const __int128 cut = s.m * power10(10) / power10(s.k);
    return static_cast<double>(static_cast<int64_t>(cut)) / 1e10;
}

TEST_F(Functions, NumberedSequencesFollowTheGenerator) {
    Exact state = step(step(Exact{3, 1}));
    EXPECT_DOUBLE_EQ(real("Ran# 3"), shown(state));
    for (int i = 0; i < 5; ++i) {
        state = step(state);
        EXPECT_DOUBLE_EQ(real("Ran# 3"), shown(state));
    }
    // A change of sequence, or the tick-seeded generator, restarts the sequence.
    const double first1 = real("Ran# 1");
    EXPECT_NE(real("Ran# 1"), first1);
    real("Ran#");
    EXPECT_EQ(real("Ran# 1"), first1);
    real("RanInt#(1,6)");
    EXPECT_EQ(real("Ran# 1"), first1);
    EXPECT_DOUBLE_EQ(first1, shown(step(step(Exact{1, 1}))));
}

TEST_F(Functions, RanShowsTenDecimalsAndKeepsFifteenDigits) {
    const BcdNumber shown_value = number("Ran# 7");
    const Exact exact = step(step(Exact{7, 1}));
    EXPECT_DOUBLE_EQ(to_double(shown_value), shown(exact));
    EXPECT_EQ(to_double(random_state), static_cast<double>(exact.m) / std::pow(10.0, exact.k));
    EXPECT_EQ(real("Ran# 0"), 0);
    EXPECT_EQ(error("Ran# 12"), CALC_ERR_INVALID_TYPE);
    EXPECT_EQ(error("Ran# 1.5"), CALC_ERR_INVALID_TYPE);
    const double r = real("Ran#");
    EXPECT_GE(r, 0);
    EXPECT_LT(r, 1);
}

// Ran# is seeded by the tick count's low 16 bits, which must not be 0. The headless host's
// clock moves only while the calculator sleeps: a draw at a count whose low bits are 0 sleeps
// through the host until the next tick instead of spinning, and on a clock that never moves
// each random command ends at AC/ON with Break.
uint32_t stopped_clock() {
    return 0x30000;
}

TEST_F(Functions, RanWaitsForATickThroughTheHostAndBreaks) {
    // A host for this test alone, not the screen tests' fixture (testsupport/screen_fixture.h),
    // whose messages and key waits lie above eval's layer; its clock stops for the breaks.
    ClockHost host;
    host.attach();
    ASSERT_EQ(host.clock_ms() & 0xFFFF, 0u);
    const double r = real("Ran#");
    EXPECT_GE(r, 0);
    EXPECT_LT(r, 1);
    EXPECT_GT(host.clock_ms(), 0u);
    for (const char* text : {"Ran#", "RanInt#(1,6)", "RanNorm#(1,0)", "RanBin#(3,0.5)",
                             "RanList#(3)", "RanInt#(1,6,3)"}) {
        host.use(stopped_clock);
        (void)busy_arm_break();
        ASSERT_EQ(key_queue_host_put(1, 1, 0), 1);  // AC/ON
        EXPECT_EQ(error(text), CALC_ERR_BREAK) << text;
        busy_state_reset();
        host.use(nullptr);  // the simulated clock again
        key_queue_reset();
    }
    EXPECT_EQ(mcs_block_count(), 0);
    host.detach();
}

TEST_F(Functions, RandomCommandsAndTheirErrors) {
    EXPECT_EQ(error("RanInt#(5,5)"), CALC_ERR_WRONG_ARGUMENT_SIZE);
    EXPECT_EQ(error("RanInt#(1.5,5)"), CALC_ERR_NOT_INTEGER);
    EXPECT_EQ(error("RanInt#(1,1ᴇ10)"), CALC_ERR_DOMAIN);
    const std::vector<double> dice = list("RanInt#(1,6,3)");
    ASSERT_EQ(dice.size(), 3u);
    for (double d : dice) {
        EXPECT_EQ(d, std::floor(d));
        EXPECT_GE(d, 1);
        EXPECT_LE(d, 6);
    }
    EXPECT_EQ(error("RanBin#(0,0.5)"), CALC_ERR_DOMAIN);
    EXPECT_EQ(error("RanBin#(100001,0.5)"), CALC_ERR_DOMAIN);
    EXPECT_EQ(error("RanBin#(10,1.5)"), CALC_ERR_DOMAIN);
    EXPECT_EQ(real("RanBin#(10,1)"), 10);
    EXPECT_EQ(real("RanBin#(10,0)"), 0);
    EXPECT_EQ(error("RanList#(0)"), CALC_ERR_DOMAIN);
    EXPECT_EQ(error("RanList#(3,10)"), CALC_ERR_DOMAIN);
    EXPECT_EQ(error("RanList#(1000)"), CALC_ERR_DOMAIN);
    // The sequence of a digit restarts after a change of sequence.
    const std::vector<double> first = list("RanList#(3,2)");
    real("Ran#");
    EXPECT_EQ(list("RanList#(3,2)"), first);
    real("Ran#");
    EXPECT_EQ(real("Ran# 2"), first[0]);
    EXPECT_EQ(list("RanList#(4)").size(), 4u);
    EXPECT_EQ(error("RanNorm#(0,1)"), CALC_ERR_DOMAIN);
    const double n = real("RanNorm#(1,100)");
    EXPECT_GT(n, 90);
    EXPECT_LT(n, 110);
    EXPECT_EQ(error("RanInt#(1)"), CALC_ERR_SYNTAX);
    EXPECT_EQ(error("RanList#(1,2,3)"), CALC_ERR_SYNTAX);
    EXPECT_EQ(mcs_block_count(), 0);
    EXPECT_EQ(error("RanSamp#({1,2,3},4,1)"), CALC_ERR_DOMAIN);
    EXPECT_EQ(list("RanSamp#({5,5,5},2)"), (std::vector<double>{5, 5}));
    EXPECT_EQ(error("RanSamp#(3,2)"), CALC_ERR_NOT_LIST);
}

CalcValue block_list(const std::vector<int>& values) {
    const McsHandle h = mcs_block_alloc(values.size() * sizeof(BcdNumber));
    ValueRef ref{};
    ref.mark = VALUE_MARK_LIST;
    ref.count = static_cast<uint16_t>(values.size());
    ref.handle = h;
    CalcValue v{};
    value_set_ref(v, ref);
    for (size_t i = 0; i < values.size(); ++i) {
        value_elements(v)[i] = value_real_part(number_value(std::to_string(values[i])));
    }
    return v;
}

TEST_F(Functions, SamplesWithAndWithoutReplacement) {
    CalcValue result{};
    CalcValue source = block_list({1, 2, 3});
    EXPECT_EQ(calc_ransamp(source, value_real_part(number_value("4")),
                           value_real_part(number_value("1")), result),
              0);
    EXPECT_EQ(value_error_code(result), CALC_ERR_DOMAIN);
    EXPECT_EQ(mcs_block_count(), 0);  // the source block is released on failure too

    source = block_list({1, 2, 3});
    ASSERT_EQ(calc_ransamp(source, value_real_part(number_value("3")),
                           value_real_part(number_value("1")), result),
              1);
    std::multiset<double> drawn;
    for (size_t i = 0; i < 3; ++i) drawn.insert(to_double(value_elements(result)[i]));
    EXPECT_EQ(drawn, (std::multiset<double>{1, 2, 3}));  // a permutation
    mcs_block_free_all();

    source = block_list({1, 2, 3});
    ASSERT_EQ(calc_ransamp(source, value_real_part(number_value("5")),
                           value_real_part(number_value("0")), result),
              1);
    EXPECT_EQ(value_element_count(result), 5u);
    for (size_t i = 0; i < 5; ++i) {
        const double d = to_double(value_elements(result)[i]);
        EXPECT_TRUE(d == 1 || d == 2 || d == 3);
    }
    EXPECT_EQ(mcs_block_count(), 1);  // only the result
    mcs_block_free_all();

    // An element of complex storage is complex by the mark on its real part; the imaginary
    // slots of real elements are not read, so a draw of real elements gives real storage.
    source = block_list({2, 3});
    ASSERT_EQ(value_convert_element_kind(source, 2), 0);
    const BcdNumber junk = value_real_part(number_value("5"));
    value_elements(source)[2] = junk;
    value_elements(source)[3] = junk;
    ASSERT_EQ(calc_ransamp(source, value_real_part(number_value("2")),
                           value_real_part(number_value("1")), result),
              1);
    EXPECT_EQ(result.bytes[0], VALUE_MARK_LIST);
    drawn.clear();
    for (size_t i = 0; i < 2; ++i) drawn.insert(to_double(value_elements(result)[i]));
    EXPECT_EQ(drawn, (std::multiset<double>{2, 3}));
}

// RanList#'s elements are Ran# followed by the text of its second argument: a literal digit
// names the sequence, and what Ran# refuses after its digit is refused there too.
TEST_F(Functions, RanListReadsItsSequenceAsRanDoes) {
    EXPECT_EQ(error("RanList#(3,2.0)"), CALC_ERR_INVALID_TYPE);
    EXPECT_EQ(error("RanList#(3,02)"), CALC_ERR_INVALID_TYPE);
    EXPECT_EQ(error("RanList#(3,2ᴇ0)"), CALC_ERR_INVALID_TYPE);
    EXPECT_EQ(mcs_block_count(), 0);
    // The value 2 written 1+1: the text begins with the digit 1.
    const std::vector<double> one = list("RanList#(3,1)");
    real("Ran#");
    EXPECT_EQ(list("RanList#(3,1+1)"), one);
    // The count is checked before the sequence.
    EXPECT_EQ(error("RanList#(2.5,10)"), CALC_ERR_NOT_INTEGER);
    EXPECT_EQ(error("RanList#(3,2.5)"), CALC_ERR_NOT_INTEGER);
}

}  // namespace
