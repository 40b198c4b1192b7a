// The evaluator core and the operator layer, end to end: token texts (written readably and
// turned into tokens by token_builder.h) evaluated by eval_at_cursor into values or error
// codes, the nesting limits, the break check, the result checks of the flags, the stacks and
// the precedence rules, and the release of temporary blocks on failure. Expected values are
// the ones the behaviour rules state (2^3^2 = 64, -2^2 = -4, 5k = 5000, ...) or simple
// arithmetic worked by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/busy.h"
#include "base/system_state.h"
#include "eval/eval_apply.h"
#include "eval/eval_core.h"
#include "eval/tests/token_builder.h"
#include "eval/token_cursor.h"
#include "number/number_dispatch.h"
#include "number/number_utils.h"
#include "storage/alpha.h"
#include "storage/block_slots.h"
#include "storage/graph_items.h"
#include "storage/mcs_items.h"
#include "testsupport/graph_items.h"
#include "value/alpha_read.h"
#include "value/value.h"

namespace {

// A decimal number, or "a/b" as the quotient.
BcdNumber num(const std::string& text) {
    const size_t slash = text.find('/');
    BcdWorkNumber w{};
    BcdNumber n{};
    if (slash == std::string::npos) {
        number_from_text(text, w);
        number_from_work(w, n);
        return n;
    }
    const BcdNumber a = num(text.substr(0, slash));
    const BcdNumber b = num(text.substr(slash + 1));
    number_binop(b, n, NUMOP_DIV, a);
    return n;
}

CalcValue number_value(const std::string& text) {
    CalcValue v{};
    const BcdNumber n = num(text);
    std::memcpy(v.bytes, n.bytes, 12);
    return v;
}

uint8_t error_of(const CalcValue& v) {
    return value_error_code(v);
}

struct Outcome {
    int ok = 0;
    CalcValue value{};
    uint8_t end_token = 0xFF;
    size_t end_offset = 0;
};

class EvalCore : public ::testing::Test {
  protected:
    void SetUp() override {
        mcs_block_slots_reset();  // zeroes the main-memory area too: before mcs_reset
        mcs_reset();
        system_state_reset();
        busy_state_reset();
        EXPECT_EQ(item_alpha_set(number_value("3"), 'A'), 0);
        EXPECT_EQ(item_alpha_set(number_value("5"), 'B'), 0);
        EXPECT_EQ(item_alpha_set(number_value("2"), 'X'), 0);
    }
    void TearDown() override {
        system_state_reset();
        busy_state_reset();
        mcs_block_slots_reset();
    }

    Outcome eval(const std::string& readable, uint32_t flags = EVAL_FLAGS_ANY_RESULT) {
        text_ = tokens(readable);
        return eval_bytes(flags);
    }

    Outcome eval_bytes(uint32_t flags = EVAL_FLAGS_ANY_RESULT) {
        Outcome out;
        const uint8_t* cursor = text_.data();
        uint8_t token[TOKEN_BUFFER_SIZE] = {};
        out.ok = eval_at_cursor_opts(token, cursor, out.value, 1, flags);
        out.end_token = token[0];
        out.end_offset = static_cast<size_t>(cursor - text_.data());
        return out;
    }

    // A nested evaluation of the text on the caller's context.
    int nested(EvalContext& context, const std::string& readable, uint32_t flags, CalcValue& out) {
        text_ = tokens(readable);
        const uint8_t* cursor = text_.data();
        uint8_t token[TOKEN_BUFFER_SIZE] = {};
        tok_first(cursor, token);
        return eval_to_value(token, context, out, flags, cursor);
    }

    std::vector<uint8_t> text_;
};

EvalContext fresh_context() {
    EvalContext context{};
    context.operators.capacity = EVAL_OPSTRING_START_CAPACITY;
    return context;
}

// --- Values ----------------------------------------------------------------------------------

struct ValueCase {
    const char* text;
    const char* expected;
};

TEST_F(EvalCore, TextsEvaluateToTheirValues) {
    const ValueCase cases[] = {
        {"1+2*3", "7"},
        {"2^3^2", "64"},     // ^ chains from the left
        {"(-)2^2", "-4"},    // negation binds looser than ^
        {"-2^2", "-4"},      // a leading minus is the negation
        {"2^(-)2", "0.25"},  // a negation right behind a binary operator
        {"2^-2", "0.25"},
        {"2--3", "5"},
        {"2*(3+4", "14"},  // open brackets at the end are closed
        {"((2", "2"},
        {"2(3+4)", "14"},  // loose implied multiplication
        {"2A", "6"},       // a digit then a variable multiplies
        {"AB", "15"},
        {"2A^2", "18"},  // tight implied multiplication binds looser than ^
        {"+ + 4", "4"},  // leading '+' tokens are skipped
        {"7-2-1", "4"},  // equal levels reduce from the left
        {"8/2/2", "2"},
        {"1⌟2⌟3", "5/3"},
        {"(-)1⌟2⌟3", "-5/3"},        // the negation applies to the whole mixed number
        {"((-)1)⌟2⌟3", "-5/3"},      // whole part negative: -(1 + 2/3)
        {"((-)1)⌟((-)2)⌟3", "5/3"},  // both parts negative: +(1 + 2/3)
        {"3⌟4", "0.75"},
        {"5\\x06", "5000"},   // 5k
        {"2\\x05", "0.002"},  // 2m
        {"1ᴇ-95\\x01", "0"},  // femto underflows to 0
        {"3\\x06\\x06", "3000000"},
        {"12dms30dms", "12.5"},
        {"12dms30dms36dms", "12.51"},
        {"1dms30dms+1", "2.5"},
        {"3²", "9"},
        {"3²+1", "10"},
        {"(1+2)²", "9"},
        {"4⁻¹", "0.25"},
        {"3!", "6"},
        {"2+3!", "8"},
        {"3=3", "1"},
        {"2<1", "0"},
        {"1+2=3", "1"},  // + binds tighter than a relation
        {"7 Rmdr 3", "1"},
        {"7\\x7F\\xBC2", "3"},
        {"5nCr2", "10"},
        {"5nPr2", "20"},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.text);
        const Outcome out = eval(c.text);
        ASSERT_EQ(out.ok, 1) << "error " << int(error_of(out.value));
        EXPECT_EQ(number_compare_stored(value_real_part(out.value), num(c.expected)), CMP_EQUAL);
        EXPECT_EQ(out.end_token, 0x00);
    }
}

// Pairs of texts that must give the same value: where implied multiplication binds.
TEST_F(EvalCore, ImpliedMultiplicationBindsAsTheRulesSay) {
    const std::pair<const char*, const char*> same[] = {
        {"sin 2A", "sin (2*A)"},          // tight under a prefix function
        {"sin 2(A+1)", "(sin 2)*(A+1)"},  // loose: the function applies to 2 only
        {"2sin A", "2*sin A"},           {"(A+1)(B-1)", "(A+1)*(B-1)"}, {"2π", "2*π"},
    };
    for (const auto& [left, right] : same) {
        SCOPED_TRACE(left);
        const Outcome a = eval(left);
        const Outcome b = eval(right);
        ASSERT_EQ(a.ok, 1) << int(error_of(a.value));
        ASSERT_EQ(b.ok, 1) << int(error_of(b.value));
        EXPECT_EQ(number_compare_stored(value_real_part(a.value), value_real_part(b.value)),
                  CMP_EQUAL);
    }
    const Outcome tight = eval("sin 2A");
    const Outcome loose = eval("sin 2*A");
    EXPECT_NE(number_compare_stored(value_real_part(tight.value), value_real_part(loose.value)),
              CMP_EQUAL);
}

// --- Errors ----------------------------------------------------------------------------------

struct ErrorCase {
    const char* text;
    uint16_t error;
};

TEST_F(EvalCore, MalformedTextsGiveTheirErrorCodes) {
    const ErrorCase cases[] = {
        {"A2", CALC_ERR_SYNTAX},  // a digit may not follow an operand
        {"2+", CALC_ERR_SYNTAX},
        {"*2", CALC_ERR_SYNTAX},
        {"(-)", CALC_ERR_SYNTAX},  // a prefix operator without an operand
        {"", CALC_ERR_SYNTAX},
        {"2)", CALC_ERR_SYNTAX},  // a closing bracket without an opening one
        {"(2))", CALC_ERR_SYNTAX},
        {"2*\\x1A3", CALC_ERR_SYNTAX},  // an unclosed structure code at the end
        {"1⌟2⌟3⌟4", CALC_ERR_SYNTAX},
        {"12dms30", CALC_ERR_SYNTAX},  // a dms part must end with its mark
        {"12dms30+1", CALC_ERR_SYNTAX},
        {"1ᴇ99\\x0B", CALC_ERR_MATH},     // Exa overflows
        {"\\xD8", CALC_ERR_SYNTAX},       // a default row in the operand position
        {"\\x7F\\x53", CALC_ERR_SYNTAX},  // Infinity starts an operand but has no handler
        {"1/0", CALC_ERR_MATH},
        {"3\\x06(-)", CALC_ERR_SYNTAX},  // a negation right behind a postfix operator
        {"(2)(-)3", CALC_ERR_SYNTAX},    // ... and behind a closing bracket
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.text);
        const Outcome out = eval(c.text);
        EXPECT_EQ(out.ok, 0);
        EXPECT_EQ(error_of(out.value), c.error);
    }
}

// Functions whose arguments are evaluated behind the integral marker cannot stand inside such
// an argument; other functions, and brackets, can.
TEST_F(EvalCore, MarkedArgumentsDoNotNest) {
    for (const char* text : {"Pol(Rec(1,2),3)", "RndFix(Pol(1,2),3)"}) {
        SCOPED_TRACE(text);
        const Outcome out = eval(text);
        EXPECT_EQ(out.ok, 0);
        EXPECT_EQ(error_of(out.value), CALC_ERR_SYNTAX);
    }
    const ValueCase cases[] = {
        {"MOD(GCD(4,6),4)", "2"},
        {"RndFix(2/3,2)+1", "1.67"},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.text);
        const Outcome out = eval(c.text);
        ASSERT_EQ(out.ok, 1) << "error " << int(error_of(out.value));
        EXPECT_EQ(number_compare_stored(value_real_part(out.value), num(c.expected)), CMP_EQUAL);
    }
    EXPECT_EQ(mcs_block_count(), 0) << "the failed calls left no temporary blocks";
    const Outcome pol = eval("Pol((1),2)");
    EXPECT_EQ(pol.ok, 1) << "error " << int(error_of(pol.value));
}

// With the open-bracket flag the text may end with the ')' that closes it (a graph function's
// argument read from inside a call); without it that ')' has no partner.
TEST_F(EvalCore, OpenBracketFlagTakesOneUnmatchedClose) {
    const uint32_t open = EVAL_FLAGS_ANY_RESULT | EVAL_FLAG_OPEN_BRACKET;
    const ValueCase cases[] = {{"2+3)", "5"}, {"2+3", "5"}, {"(2+3))*2", "10"}};
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.text);
        const Outcome out = eval(c.text, open);
        ASSERT_EQ(out.ok, 1) << "error " << int(error_of(out.value));
        EXPECT_EQ(number_compare_stored(value_real_part(out.value), num(c.expected)), CMP_EQUAL);
    }
    const Outcome plain = eval("2+3)");
    EXPECT_EQ(plain.ok, 0);
    EXPECT_EQ(error_of(plain.value), CALC_ERR_SYNTAX);
    const Outcome twice = eval("2+3))", open);
    EXPECT_EQ(twice.ok, 0) << "only one ')' finds the bracket";
}

// A unit, Conv and a second unit convert the operand; tighter operators apply first, looser ones
// after. Factors: 1 km = 1000 m, 1 h = 60 min.
TEST_F(EvalCore, UnitConversionFollowsItsOperand) {
    const ValueCase cases[] = {
        {"1[km]Conv[m]", "1000"},   {"2[h]Conv[min]", "120"},
        {"2+1[km]Conv[m]", "1002"},  // + binds looser than a unit
        {"2^2[km]Conv[m]", "4000"},  // ^ binds tighter
        {"3[km]Conv[m]+1", "3001"},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.text);
        const Outcome out = eval(c.text);
        ASSERT_EQ(out.ok, 1) << "error " << int(error_of(out.value));
        EXPECT_EQ(number_compare_stored(value_real_part(out.value), num(c.expected)), CMP_EQUAL);
    }
    for (const char* text : {"1[km]", "1[km]Conv2", "1[km]+2"}) {
        SCOPED_TRACE(text);
        const Outcome out = eval(text);
        EXPECT_EQ(out.ok, 0);
        EXPECT_EQ(error_of(out.value), CALC_ERR_SYNTAX);
    }
}

// 1+(2+(3+...+(n+(n+1)))): n additions wait, each with its left operand on the value stack.
std::string pending_additions(int n) {
    std::string text;
    for (int i = 1; i < n; ++i) text += std::to_string(i) + "+(";
    text += std::to_string(n) + "+" + std::to_string(n + 1);
    return text + std::string(static_cast<size_t>(n - 1), ')');
}

TEST_F(EvalCore, TenPendingAdditionsEvaluateTheEleventhIsAStackError) {
    const Outcome ten = eval(pending_additions(10));
    ASSERT_EQ(ten.ok, 1) << int(error_of(ten.value));
    EXPECT_EQ(number_compare_stored(value_real_part(ten.value), num("66")), CMP_EQUAL);
    const Outcome eleven = eval(pending_additions(11));
    EXPECT_EQ(eleven.ok, 0);
    EXPECT_EQ(error_of(eleven.value), CALC_ERR_STACK);
    EXPECT_EQ(mcs_block_count(), 0);
}

TEST_F(EvalCore, OperatorStringHoldsTwentySixTokens) {
    // Each "(-)" waits on the operator string until the end: 26 fit, the 27th does not.
    std::string text;
    for (int i = 0; i < 25; ++i) text += "(-)";
    EXPECT_EQ(eval(text + "1").ok, 1);
    EXPECT_EQ(eval("(-)" + text + "1").ok, 1);
    const Outcome over = eval("(-)(-)" + text + "1");
    EXPECT_EQ(over.ok, 0);
    EXPECT_EQ(error_of(over.value), CALC_ERR_STACK);
}

TEST_F(EvalCore, AnExpressionEndStopsTheEvaluation) {
    const Outcome out = eval("2+3,4");
    ASSERT_EQ(out.ok, 1);
    EXPECT_EQ(number_compare_stored(value_real_part(out.value), num("5")), CMP_EQUAL);
    EXPECT_EQ(out.end_token, ',');
    EXPECT_EQ(out.end_offset, 4u);  // just behind the ','
}

TEST_F(EvalCore, RelationsEndTheExpressionWhileTheSettingSaysSo) {
    system_state.expression_flags |= SETUP_RELATIONS_END_EXPR;
    const Outcome out = eval("1+2=3");
    ASSERT_EQ(out.ok, 1);
    EXPECT_EQ(number_compare_stored(value_real_part(out.value), num("3")), CMP_EQUAL);
    EXPECT_EQ(out.end_token, 0x3D);
}

TEST_F(EvalCore, BreakRequestedEndsWithBreak) {
    busy_arm_break();
    break_requested.store(1);
    const Outcome out = eval("1+2");
    EXPECT_EQ(out.ok, 0);
    EXPECT_EQ(error_of(out.value), CALC_ERR_BREAK);
}

TEST_F(EvalCore, UnlimitedLiteralsEvaluateInBaseN) {
    system_state.base_n_mode = 9;
    const Outcome ok = eval("&d2147483647");
    ASSERT_EQ(ok.ok, 1);
    EXPECT_EQ(number_compare_stored(value_real_part(ok.value), num("2147483647")), CMP_EQUAL);
    const Outcome over = eval("&d2147483648");
    EXPECT_EQ(over.ok, 0);
    EXPECT_EQ(error_of(over.value), CALC_ERR_DOMAIN);
}

// --- Result checks ---------------------------------------------------------------------------

TEST_F(EvalCore, ResultKindsAreCheckedByTheFlags) {
    system_state.complex_mode = 1;
    const struct {
        const char* text;
        uint32_t flags;
        uint16_t error;  // 0: accepted
    } cases[] = {
        {"2", EVAL_FLAG_SCALAR, 0},
        {"2", EVAL_FLAG_SCALAR | EVAL_FLAG_COMPLEX, 0},
        {"1+i", EVAL_FLAG_SCALAR, CALC_ERR_NOT_REAL_NUMBER},
        {"1+i", EVAL_FLAG_SCALAR | EVAL_FLAG_COMPLEX, 0},
        {"1+i", EVAL_FLAG_LIST, 0x42},
        {"1+i", EVAL_FLAG_MATRIX, 0x5D},
        {"2", EVAL_FLAG_LIST, 0x42},
        {"2", EVAL_FLAG_MATRIX, 0x5D},
        {"2", EVAL_FLAG_LIST | EVAL_FLAG_MATRIX, CALC_ERR_INVALID_TYPE},
        {"2", EVAL_FLAG_LIST | EVAL_FLAG_MATRIX | EVAL_FLAG_TYPE_IS_SYNTAX, CALC_ERR_SYNTAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " flags " + std::to_string(c.flags));
        const Outcome out = eval(c.text, c.flags);
        EXPECT_EQ(out.ok, c.error == 0 ? 1 : 0);
        EXPECT_EQ(error_of(out.value), c.error);
    }
}

TEST_F(EvalCore, ToDecimalFlagTurnsFractionsPlain) {
    const Outcome exact = eval("1⌟3", EVAL_FLAG_SCALAR);
    const Outcome plain = eval("1⌟3", EVAL_FLAG_SCALAR | EVAL_FLAG_TO_DECIMAL);
    ASSERT_EQ(exact.ok, 1);
    ASSERT_EQ(plain.ok, 1);
    EXPECT_EQ(value_exact_form_info(exact.value), 1);
    EXPECT_EQ(value_exact_form_info(plain.value), 0);
}

// A temporary list held by Ans (as a list value would be after a list calculation).
CalcValue make_list(std::initializer_list<const char*> elements) {
    ValueRef ref{};
    ref.mark = VALUE_MARK_LIST;
    ref.count = static_cast<uint16_t>(elements.size());
    ref.handle = mcs_block_alloc(elements.size() * sizeof(BcdNumber));
    CalcValue list{};
    value_set_ref(list, ref);
    BcdNumber* data = value_elements(list);
    EXPECT_NE(data, nullptr);
    size_t i = 0;
    for (const char* e : elements) data[i++] = num(e);
    return list;
}

TEST_F(EvalCore, ListResultRefusedWhereOnlyScalarsAreAcceptedAndFreed) {
    EXPECT_EQ(mcs_alpha_store(make_list({"1", "2"}), ALPHA_CODE_ANS), MCS_OK);
    const int before = mcs_block_count();
    const Outcome out = eval("Ans", EVAL_FLAG_SCALAR);
    EXPECT_EQ(out.ok, 0);
    EXPECT_EQ(error_of(out.value), CALC_ERR_INVALID_TYPE);
    EXPECT_EQ(mcs_block_count(), before);  // the copy Ans gave was freed
}

TEST_F(EvalCore, FailingListOperationFreesBothTemporaryLists) {
    EXPECT_EQ(mcs_alpha_store(make_list({"1", "2"}), 'A'), MCS_OK);
    EXPECT_EQ(mcs_alpha_store(make_list({"1", "2", "3"}), 'B'), MCS_OK);
    const int before = mcs_block_count();
    const Outcome out = eval("A*B");
    EXPECT_EQ(out.ok, 0);
    EXPECT_EQ(error_of(out.value), CALC_ERR_DIMENSION);
    // The evaluator consumed whatever blocks the variables' values were read into; the ones
    // the variables themselves hold may remain, no others.
    EXPECT_LE(mcs_block_count(), before);
}

TEST_F(EvalCore, SiPrefixScalesEveryListElement) {
    EXPECT_EQ(mcs_alpha_store(make_list({"1", "2"}), ALPHA_CODE_ANS), MCS_OK);
    const Outcome out = eval("Ans\\x06");
    ASSERT_EQ(out.ok, 1) << int(error_of(out.value));
    ASSERT_EQ(value_kind(out.value), VALUE_KIND_LIST);
    const BcdNumber* data = value_elements(out.value);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(number_compare_stored(data[0], num("1000")), CMP_EQUAL);
    EXPECT_EQ(number_compare_stored(data[1], num("2000")), CMP_EQUAL);
}

// --- Stored-expression calls through the core --------------------------------------------------

TEST_F(EvalCore, GraphFunctionCallEvaluatesInPlace) {
    const std::vector<uint8_t> body = tokens("X²");
    ASSERT_EQ(store_graph_function(body.data(), GFUNC_TYPE_Y, 1), 0);
    const Outcome out = eval("GraphY1(3)+1");
    ASSERT_EQ(out.ok, 1) << int(error_of(out.value));
    EXPECT_EQ(number_compare_stored(value_real_part(out.value), num("10")), CMP_EQUAL);
    CalcValue x{};
    EXPECT_EQ(item_alpha_get('X', x), MCS_OK);
    EXPECT_EQ(number_compare_stored(value_real_part(x), num("2")), CMP_EQUAL);
}

TEST_F(EvalCore, FailureInsideACallIsReportedAtTheCall) {
    const std::vector<uint8_t> body = tokens("X+");
    ASSERT_EQ(store_graph_function(body.data(), GFUNC_TYPE_Y, 1), 0);
    text_ = tokens("1+GraphY1(3)");
    const Outcome out = eval_bytes();
    EXPECT_EQ(out.ok, 0);
    EXPECT_EQ(error_of(out.value), CALC_ERR_SYNTAX);
    EXPECT_EQ(system_state.expression_flags & EVAL_STATE_CALL_ACTIVE, 0);
    EXPECT_LE(out.end_offset, 4u);  // at the call, not inside the stored text
}

// --- Stacks and precedence ---------------------------------------------------------------------

EvalOperand plain(const char* text) {
    EvalOperand op{};
    op.slot[0] = num(text);
    return op;
}

TEST(EvalStacks, PlainAndPairedValuesPopInReverseOrder) {
    EvalContext context{};
    EvalOperand complex{};
    complex.slot[0] = num("1");
    complex.slot[0].bytes[0] |= 0x80;  // complex mark
    complex.slot[1] = num("-2");
    EvalOperand error{};
    error.slot[0].bytes[0] = 0xF0;
    error.slot[0].bytes[1] = 3;
    ASSERT_EQ(eval_push_value(plain("7"), context), 1);
    ASSERT_EQ(eval_push_value(complex, context), 1);
    ASSERT_EQ(eval_push_value(error, context), 1);
    EXPECT_EQ(context.entry_count, 5);

    EvalOperand out{};
    ASSERT_EQ(eval_pop_operand(out, context), 1);
    EXPECT_EQ(out.slot[0].bytes[0], 0xF0);
    EXPECT_EQ(out.slot[0].bytes[1], 3);
    ASSERT_EQ(eval_pop_operand(out, context), 1);
    EXPECT_EQ(std::memcmp(out.slot, complex.slot, 24), 0);
    ASSERT_EQ(eval_pop_operand(out, context), 1);
    EXPECT_EQ(number_compare_stored(out.slot[0], num("7")), CMP_EQUAL);
    EXPECT_EQ(eval_pop_operand(out, context), 0);
}

TEST(EvalStacks, TenSlotsForPlainValuesTenEntriesForDerivativeOnes) {
    EvalContext context{};
    for (int i = 0; i < 9; ++i) ASSERT_EQ(eval_push_value(plain("1"), context), 1);
    EvalOperand complex = plain("1");
    complex.slot[0].bytes[0] |= 0x80;
    EXPECT_EQ(eval_push_value(complex, context), 0);  // needs two slots, one is left
    EXPECT_EQ(eval_push_value(plain("1"), context), 1);
    EXPECT_EQ(eval_push_value(plain("1"), context), 0);

    EvalContext jets{};
    EvalOperand jet = plain("4");
    jet.slot[1] = num("1");
    jet.slot[2] = num("2");
    jet.tag = EVAL_TAG_SECOND;
    for (int i = 0; i < 10; ++i) ASSERT_EQ(eval_push_values(jet, jets), 1);
    EXPECT_EQ(eval_push_values(jet, jets), 0);
    EvalOperand out{};
    ASSERT_EQ(eval_pop_operand(out, jets), 1);
    EXPECT_EQ(out.tag, EVAL_TAG_SECOND);
    EXPECT_EQ(std::memcmp(out.slot, jet.slot, sizeof jet.slot), 0);
}

TEST(EvalStacks, MixedEntriesLieOneAboveTheOther) {
    EvalContext context{};
    EvalOperand jet = plain("4");
    jet.slot[1] = num("1");
    jet.tag = EVAL_TAG_FIRST;
    ASSERT_EQ(eval_push_values(jet, context), 1);
    ASSERT_EQ(eval_push_value(plain("9"), context), 1);
    EvalOperand out{};
    EXPECT_EQ(eval_pop_values(out, context), 0);  // the top is a plain value
    ASSERT_EQ(eval_pop_operand(out, context), 1);
    EXPECT_EQ(number_compare_stored(out.slot[0], num("9")), CMP_EQUAL);
    ASSERT_EQ(eval_pop_operand(out, context), 1);
    EXPECT_EQ(out.tag, EVAL_TAG_FIRST);
    EXPECT_EQ(number_compare_stored(out.slot[1], num("1")), CMP_EQUAL);
}

TEST(EvalStacks, OperatorStringKeepsTwoByteTokensAndStructureCodes) {
    OperatorString ops{};
    ops.capacity = 3;
    const uint8_t solve[3] = {0x7F, 0x28, 0};
    const uint8_t plus[3] = {0x89, 0, 0};
    const uint8_t open[3] = {0x1A, 0, 0};
    ASSERT_EQ(eval_opstack_push(ops, solve), 1);
    EXPECT_EQ(ops.tokens[0], 0x28);  // trail byte first
    EXPECT_EQ(ops.tokens[1], 0x7F);
    EXPECT_EQ(eval_opstack_push(ops, solve), 0);  // one byte left
    ASSERT_EQ(eval_opstack_push(ops, plus), 1);
    ASSERT_EQ(eval_opstack_push(ops, open), 1);  // a structure code brings its own place
    EXPECT_EQ(ops.capacity, 4);
    uint8_t token[3] = {};
    ASSERT_EQ(eval_opstack_pop(ops, token), 1);
    EXPECT_EQ(token[0], 0x1A);
    EXPECT_EQ(ops.capacity, 3);
    ASSERT_EQ(eval_opstack_pop(ops, token), 1);
    EXPECT_EQ(token[0], 0x89);
    ASSERT_EQ(eval_opstack_pop(ops, token), 1);
    EXPECT_EQ(token[0], 0x7F);
    EXPECT_EQ(token[1], 0x28);
    EXPECT_EQ(eval_opstack_pop(ops, token), 0);

    const uint8_t barrier[3] = {0x20, 0, 0};
    ASSERT_EQ(eval_opstack_push(ops, barrier), 1);
    EXPECT_EQ(eval_opstack_pop(ops, token), 0);  // removed, but nothing was popped
    EXPECT_EQ(ops.length, 0);
}

TEST(EvalPrecedence, LevelsOfTheTable) {
    const struct {
        uint8_t token[3];
        int level;
    } cases[] = {
        {{0xA8}, 0},        {{0xB8}, 0},       {{0xBB}, 1},       {{0xF8}, 2},        {{0x81}, 3},
        {{0x87}, 3},        {{0xDE}, 3},       {{0x7F, 0x21}, 3}, {{0xFA}, 4},        {{0x88}, 5},
        {{0x7F, 0x54}, 5},  {{0xE7, 0x01}, 6}, {{0xA9}, 7},       {{0x7F, 0xBD}, 7},  {{0x89}, 8},
        {{0x3D}, 9},        {{0x10}, 9},       {{0xBA}, 10},      {{0x7F, 0xB0}, 10}, {{0xAA}, 11},
        {{0x7F, 0xB4}, 11}, {{0x28}, 15},      {{0x80}, 15},      {{0x7F, 0x85}, 15}, {{0xFB}, 15},
        {{0x1A}, 15},       {{0x8B}, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.token[0]) << " " << int(c.token[1]));
        EXPECT_EQ(eval_op_precedence(c.token), c.level);
    }
}

TEST(EvalPrecedence, ShouldReduceFollowsTheFourRules) {
    auto decide = [](std::initializer_list<uint8_t> top, uint8_t incoming) {
        OperatorString ops{};
        ops.capacity = 26;
        for (uint8_t b : top) {
            const uint8_t t[3] = {b, 0, 0};
            eval_opstack_push(ops, t);
        }
        const uint8_t t[3] = {incoming, 0, 0};
        return eval_should_reduce(ops, t);
    };
    EXPECT_EQ(decide({}, 0x89), 1);      // empty
    EXPECT_EQ(decide({0x20}, 0x89), 1);  // barrier
    EXPECT_EQ(decide({0x28}, 0x89), 1);  // '(' holds everything
    EXPECT_EQ(decide({0xBB}, 0xBB), 1);  // frac on frac: the mixed form
    EXPECT_EQ(decide({0x87}, 0xBB), 1);  // frac binds tighter than negation
    EXPECT_EQ(decide({0xA8}, 0xBB), 0);
    EXPECT_EQ(decide({0xBB}, 0xA8), 1);  // only level 0 passes a frac
    EXPECT_EQ(decide({0xBB}, 0xF8), 0);
    EXPECT_EQ(decide({0x89}, 0xA9), 1);  // * over +
    EXPECT_EQ(decide({0x89}, 0x99), 0);  // equal levels reduce first
    EXPECT_EQ(decide({0xA8}, 0xA8), 0);  // ^ chains from the left
}

// --- The derivative-carrying evaluation -------------------------------------------------------

TEST_F(EvalCore, DerivativeCarryingOperandsFollowTheChainRule) {
    EXPECT_EQ(item_alpha_set(number_value("3"), 'X'), 0);
    const struct {
        const char* text;
        const char* value;
        const char* first;
        const char* second;
    } cases[] = {
        {"X²", "9", "6", "2"},
        {"X^3+2X", "33", "29", "18"},
        {"(X+1)²", "16", "8", "2"},
        {"5X\\x06", "15000", "5000", "0"},  // an SI prefix is a constant factor
        {"(-)X", "-3", "-1", "0"},
        {"1⌟X", "1/3", "-1/9", "2/27"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        text_ = tokens(c.text);
        const uint8_t* cursor = text_.data();
        uint8_t token[TOKEN_BUFFER_SIZE] = {};
        tok_first(cursor, token);
        EvalContext context = fresh_context();
        EvalOperand op{};
        op.tag = EVAL_TAG_SECOND;
        ASSERT_EQ(eval_core(cursor, token, op, context, 0x10004), 1) << int(op.slot[0].bytes[1]);
        EXPECT_EQ(op.tag, EVAL_TAG_SECOND);
        EXPECT_EQ(number_compare_stored(op.slot[0], num(c.value)), CMP_EQUAL);
        EXPECT_EQ(number_compare_stored(op.slot[1], num(c.first)), CMP_EQUAL);
        EXPECT_EQ(number_compare_stored(op.slot[2], num(c.second)), CMP_EQUAL);
        EXPECT_EQ(context.operators.length, 0);
        EXPECT_EQ(context.entry_count, 0);
    }
}

TEST_F(EvalCore, FailedNestedEvaluationLeavesTheCallersStacks) {
    EvalContext context = fresh_context();
    const uint8_t plus[3] = {0x89, 0, 0};
    ASSERT_EQ(eval_opstack_push(context.operators, plus), 1);
    ASSERT_EQ(eval_push_value(plain("4"), context), 1);
    CalcValue out{};
    EXPECT_EQ(nested(context, "2*(3+", 0x90001, out), 0);
    EXPECT_EQ(error_of(out), CALC_ERR_SYNTAX);
    EXPECT_EQ(context.operators.length, 1);
    EXPECT_EQ(context.entry_count, 1);
}

TEST_F(EvalCore, IntegralMarkerCannotNest) {
    EvalContext context = fresh_context();
    const uint8_t integral[3] = {0x8D, 0, 0};
    ASSERT_EQ(eval_opstack_push(context.operators, integral), 1);
    CalcValue out{};
    EXPECT_EQ(nested(context, "2", 0x10004, out), 0);
    EXPECT_EQ(error_of(out), CALC_ERR_SYNTAX);
    system_state.graph_eval_mode |= 0x40;  // nesting allowed
    EXPECT_EQ(nested(context, "2", 0x10004, out), 1);
}

}  // namespace
