// Linear and natural text conversion: the stated conversions, round trips over a table of
// natural texts, bracket stripping and the string stack.
#include "eval/natural_convert.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/system_state.h"
#include "eval/eval_core.h"
#include "eval/mathed_text.h"
#include "storage/alpha.h"
#include "storage/mcs_items.h"
#include "value/value.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The end comes from mathed_text_length, so the terminating zero stays out and expected values can
// be written as bare tokens.
Bytes bytes_of(const uint8_t* text) {
    return Bytes(text, text + mathed_text_length(text));
}

// Both states are reset before a test body runs, so a setting such as base_n_mode = 9 in one test
// does not reach the next.
class NaturalConvert : public ::testing::Test {
  protected:
    void SetUp() override {
        system_state_reset();
        mathed_state_reset();
    }
    // Linear to natural; the answer's bytes, or nothing when the conversion refused.
    Bytes to_natural(const Bytes& linear, uint32_t flags = 0, int* consumed = nullptr) {
        // The conversion works in place, so the input goes into a larger zeroed buffer. The zeros
        // after the copied bytes end the text, and the input must stay shorter than 256 bytes to
        // leave one of them.
        uint8_t text[256] = {};
        std::memcpy(text, linear.data(), linear.size());
        const int n = eval_expr_to_natural(text, 0, flags);
        if (consumed != nullptr) *consumed = n;
        // A return of 0 is the refusal and the buffer is then not looked at. Tests therefore read
        // an empty vector as "did not convert" and can ask for the return value itself through
        // consumed.
        if (n == 0) return {};
        return bytes_of(text);
    }
    // Unlike to_natural this direction reads one buffer and writes another, and it has no refusal:
    // an empty result here is an empty linear text.
    Bytes to_linear(const Bytes& natural) {
        uint8_t in[256] = {};
        uint8_t out[256] = {};
        std::memcpy(in, natural.data(), natural.size());
        mathed_to_linear_text(out, in);
        return bytes_of(out);
    }
};

constexpr uint8_t PLUS = 0x89;
// Two division codes take part. Either one between two operands becomes the fraction template, but
// the way back writes FRAC, so a text typed with DIV does not return byte for byte.
constexpr uint8_t DIV = 0xB9;
// The same byte opens the fraction template in natural text. What follows tells them apart: 0x1D
// in the template, an operand in linear text.
constexpr uint8_t FRAC = 0xBB;
constexpr uint8_t POW = 0xA8;

TEST_F(NaturalConvert, OneHalfBothWays) {
    const Bytes natural = to_natural({'1', DIV, '2'});
    // The template is its code, then 0x1D and 0x1E around the slots, and 0x1A and 0x1B around the
    // content of a slot. Here the first slot holds 1 and the second holds 2.
    EXPECT_EQ(natural, (Bytes{0xBB, 0x1D, 0x1A, '1', 0x1B, 0x1A, '2', 0x1B, 0x1E}));
    // The fraction comes back in brackets and with FRAC in place of the DIV that went in. The
    // round trip in the next step is therefore compared on the natural side, where the added
    // brackets have to disappear again.
    EXPECT_EQ(to_linear(natural), (Bytes{'(', '1', FRAC, '2', ')'}));
    EXPECT_EQ(to_natural(to_linear(natural)), natural);
}

TEST_F(NaturalConvert, PowerOfABracketBothWays) {
    const Bytes linear{'X', POW, '(', '2', PLUS, '1', ')'};
    const Bytes natural = to_natural(linear);
    // The linear brackets turn into the slot marks 0x1A and 0x1B instead of being kept inside the
    // slot. The power has one slot and no 0x1D and 0x1E around it, unlike the fraction.
    EXPECT_EQ(natural, (Bytes{'X', 0xA8, 0x1A, '2', PLUS, '1', 0x1B}));
    EXPECT_EQ(to_linear(natural), linear);
}

TEST_F(NaturalConvert, FractionSignsMakeMixedFractions) {
    // Two signs in a row join three operands into one template of three slots: 1, 2 and 3 in
    // reading order, behind a lead of three bytes instead of the single 0xBB.
    EXPECT_EQ(
        to_natural({'1', FRAC, '2', FRAC, '3'}),
        (Bytes{0x7F, 0x5F, 0x1F, 0x1D, 0x1A, '1', 0x1B, 0x1A, '2', 0x1B, 0x1A, '3', 0x1B, 0x1E}));
    EXPECT_TRUE(to_natural({'1', FRAC, '2', FRAC, '3', FRAC, '4'}).empty())
        << "a third fraction sign in a row fails";
    EXPECT_EQ(to_linear({0x7F, 0x5F, 0x1F, 0x1D, 0x1A, '1', 0x1B, 0x1A, '2', 0x1B, 0x1A, '3', 0x1B,
                         0x1E}),
              (Bytes{'(', '1', FRAC, '2', FRAC, '3', ')'}));
}

TEST_F(NaturalConvert, MatrixLiterals) {
    // The second row has one cell where the first has two, and the gap is filled with the
    // placeholder 0xD8. Row and matrix brackets become 0xA4 and 0xB4, and 0x1C stands between
    // cells.
    EXPECT_EQ(
        to_natural({'[', '[', '1', ',', '2', ']', '[', '3', ']', ']'}),
        (Bytes{0x7F, 0x5D, 0xA4, 0xA4, '1', 0x1C, '2', 0xB4, 0xA4, '3', 0x1C, 0xD8, 0xB4, 0xB4}));
    // The first row sets the width. A later row may be shorter and is padded, but one that is
    // longer, here 2 cells after 1, makes the whole conversion refuse.
    EXPECT_TRUE(to_natural({'[', '[', '1', ']', '[', '2', ',', '3', ']', ']'}).empty());
    EXPECT_EQ(to_linear({0x7F, 0x5D, 0xA4, 0xA4, '1', 0x1C, '2', 0xB4, 0xB4}),
              (Bytes{'[', '[', '1', ',', '2', ']', ']'}));
}

TEST_F(NaturalConvert, DerivativePointFromTheGraphType) {
    // The linear text names no point, while the template needs a second slot part after 0x1C. The
    // flag supplies it: 0x90 for CONVERT_GRAPH_X and 'T' for CONVERT_GRAPH_T. The square 0x8B
    // becomes a power template with 2 in its slot.
    const Bytes linear{0x7F, 0x26, 0x90, 0x8B, ')'};  // d/dx(X²)
    const Bytes with_x = to_natural(linear, CONVERT_GRAPH_X);
    EXPECT_EQ(with_x, (Bytes{0x7F, 0x26, 0x1A, 0x90, 0xA8, 0x1A, '2', 0x1B, 0x1C, 0x90, 0x1B}));
    const Bytes with_t = to_natural(linear, CONVERT_GRAPH_T);
    // The last byte is the closing 0x1B, so the point is the one before it. In the X case that is
    // index 9 of 11 bytes.
    EXPECT_EQ(with_t[with_t.size() - 2], 'T');
}

TEST_F(NaturalConvert, PlaceholderAloneIsEmptyLinearText) {
    // 0xD8 marks an empty slot on the natural side and has no linear byte of its own, so nothing
    // is written.
    EXPECT_TRUE(to_linear({0xD8}).empty());
}

TEST_F(NaturalConvert, NothingConvertsInBaseN) {
    system_state.base_n_mode = 9;
    // The start value of -1 cannot be mistaken for the refusal, so the 0 checked below must come
    // from the conversion's return.
    int consumed = -1;
    EXPECT_TRUE(to_natural({'1', DIV, '2'}, 0, &consumed).empty());
    EXPECT_EQ(consumed, 0);
}

// These cases are checked in one direction, since different linear texts can share a natural form:
// ((2+3))X and (2+3)X both end as (2+3)X, and the dropped pair cannot be brought back.
TEST_F(NaturalConvert, BracketsAndPrefixTemplates) {
    // ((2+3))X keeps one pair.
    EXPECT_EQ(to_natural({'(', '(', '2', PLUS, '3', ')', ')', 'X'}),
              (Bytes{'(', '2', PLUS, '3', ')', 'X'}));
    // A bracket around one root template is dropped.
    EXPECT_EQ(to_natural({'(', 0x86, 'X', ')'}), (Bytes{0x86, 0x1D, 0x1A, 'X', 0x1B, 0x1E}));
    // The cube root becomes an x-th root of index 3.
    EXPECT_EQ(to_natural({0x96, '8'}), (Bytes{0xB8, 0x1D, 0x1A, '3', 0x1B, 0x1A, '8', 0x1B, 0x1E}));
    // 2 before a fraction gets an explicit times sign.
    EXPECT_EQ(to_natural({'2', 0xBB, 0x1D, 0x1A, '1', 0x1B, 0x1A, '3', 0x1B, 0x1E}),
              (Bytes{'2', 0xA9, 0xBB, 0x1D, 0x1A, '1', 0x1B, 0x1A, '3', 0x1B, 0x1E}));
    // A missing ')' is added.
    EXPECT_EQ(to_natural({'2', '(', 'X', PLUS, '1'}), (Bytes{'2', '(', 'X', PLUS, '1', ')'}));
}

TEST_F(NaturalConvert, RoundTripsOfNaturalTexts) {
    // An entry must already be in the form the converter itself produces, or the second conversion
    // would change it. The fraction after 2 therefore carries its 0xA9: without that sign
    // to_natural would insert one and the comparison would fail.
    const Bytes table[] = {
        {'1', PLUS, '2'},
        {0xBB, 0x1D, 0x1A, '1', 0x1B, 0x1A, '2', 0x1B, 0x1E},
        {'X', 0xA8, 0x1A, '2', 0x1B},
        {'X', 0xA8, 0x1A, 0x87, '1', 0x1B},
        {0x86, 0x1D, 0x1A, 'X', PLUS, '1', 0x1B, 0x1E},
        {0x97, 0x1D, 0x1A, 'X', 0x1B, 0x1E},
        {0xB8, 0x1D, 0x1A, '4', 0x1B, 0x1A, '8', 0x1B, 0x1E},
        {0xB8, 0x1D, 0x1A, '3', 0x1B, 0x1A, '8', 0x1B, 0x1E},
        {0x8D, 0x1A, 'X', 0x1C, '0', 0x1C, '1', 0x1B},
        {0x7F, 0x29, 0x1A, 'K', 0x1C, 'K', 0x1C, '1', 0x1C, '5', 0x1B},
        {0x7F, 0x85, 0x1A, '2', 0x1C, '8', 0x1B},
        {0xBB, 0x1D, 0x1A, 'X', PLUS, '1', 0x1B, 0x1A, 'X', 0x99, '1', 0x1B, 0x1E},
        {0x7F, 0x5D, 0xA4, 0xA4, '1', 0x1C, '2', 0xB4, 0xA4, '3', 0x1C, '4', 0xB4, 0xB4},
        {'2', 0xA9, 0xBB, 0x1D, 0x1A, '1', 0x1B, 0x1A, '3', 0x1B, 0x1E},
        {0xA5, 0x1D, 0x1A, 'X', 0x1B, 0x1E},
        {0x81, 'X'},
    };
    for (const Bytes& natural : table) {
        // The linear form is not checked here, just used as the middle step.
        // NaturalToLinearBySlotRules checks the linear bytes of several of these templates.
        const Bytes linear = to_linear(natural);
        EXPECT_EQ(to_natural(linear), natural) << "via " << linear.size() << " linear bytes";
    }
}

TEST_F(NaturalConvert, NormalizeStripsOnlyRedundantBrackets) {
    // The type decides what an empty result looks like: type 2 puts the placeholder 0xD8 for "()"
    // and "", while type 1 leaves both as they are. In (2)+(3) the first bracket closes before the
    // end, so the outer two are no pair, and a bracket inside quotes does not count in the
    // matching.
    struct Case {
        const char* in;
        int type;
        const char* out;
    } cases[] = {
        {"((2+3))", 1, "2+3"},   {"(2)+(3)", 1, "(2)+(3)"}, {"()", 1, "()"},
        {"()", 2, "\xD8"},       {"", 2, "\xD8"},           {"", 1, ""},
        {"(\"(\")", 0, "\"(\""},
    };
    for (const Case& c : cases) {
        uint8_t text[256] = {};
        std::strcpy(reinterpret_cast<char*>(text), c.in);
        eval_normalize_tokens(text, c.type);
        EXPECT_STREQ(reinterpret_cast<char*>(text), c.out) << c.in;
    }
    // The text fills indexes 0 and 1 and the rest is zero, so a ')' at index 2 has been added
    // directly behind the argument.
    uint8_t prob[256] = {0xFB, '1'};
    eval_normalize_tokens(prob, 0);
    EXPECT_EQ(prob[2], ')') << "a Prob function gets its ')'";
}

TEST_F(NaturalConvert, StringStackHoldsEleven) {
    StringStack stack{};
    uint8_t s[256] = {'a'};
    for (int i = 0; i < STRSTACK_DEPTH; ++i) {
        // A successful push empties the source, so the first byte is written anew in each round. A
        // different letter per entry lets the pop below show which one was on top.
        s[0] = static_cast<uint8_t>('a' + i);
        ASSERT_EQ(eval_strstack_push(s, stack), 1);
        EXPECT_EQ(s[0], 0) << "the source is emptied";
    }
    s[0] = 'z';
    EXPECT_EQ(eval_strstack_push(s, stack), 0);
    EXPECT_EQ(s[0], 'z') << "a refused push leaves the source";
    uint8_t out[256] = {};
    ASSERT_EQ(eval_strstack_pop(stack, out), 1);
    // The last string pushed comes off first. 'a' + 10 is the eleventh letter, which also ties
    // STRSTACK_DEPTH to eleven.
    EXPECT_EQ(out[0], 'a' + 10);
    // Pop returns 0 on an empty stack, which ends the loop. The further pop after it shows that
    // asking an empty stack again gives the same answer.
    while (eval_strstack_pop(stack, out) != 0) {
    }
    EXPECT_EQ(eval_strstack_pop(stack, out), 0);
}

TEST_F(NaturalConvert, ResultsThatCannotBeShownStayLinear) {
    // Fourteen nested roots: the conversion would not fit natural display.
    Bytes linear;
    // The test finds the limit from both sides: fourteen roots in front of the 2 are refused with
    // a return of 0, and with one taken off the remaining thirteen convert.
    for (int i = 0; i < 14; ++i) linear.push_back(0x86);
    linear.push_back('2');
    int consumed = -1;
    EXPECT_TRUE(to_natural(linear, 0, &consumed).empty());
    EXPECT_EQ(consumed, 0);
    linear.erase(linear.begin());
    EXPECT_FALSE(to_natural(linear).empty());
}

TEST_F(NaturalConvert, ListNamedByItsSubName) {
    mcs_reset();
    // The item created below is called "1LIST3": its leading 1 matches this list file, and its
    // trailing 3 is the number that replaces the quoted name in the answer.
    system_state.list_file = 1;
    // A list item here is 16 bytes of header and 12 bytes for one element. The sub-name stands at
    // offset 0 and the element count at offset 8, and the element itself stays zero because the
    // lookup goes by name.
    std::vector<uint8_t> item(16 + 12, 0);
    std::memcpy(item.data(), "DATA", 4);
    const uint16_t count = 1;
    std::memcpy(item.data() + 8, &count, 2);
    ASSERT_EQ(mcs_create_by_kind(MCS_KIND_LIST, "1LIST3", item.size(), item.data()), MCS_OK);
    EXPECT_EQ(to_natural({0x7F, 0x51, '"', 'D', 'A', 'T', 'A', '"'}), (Bytes{0x7F, 0x51, '3'}));
    EXPECT_EQ(to_natural({0x7F, 0x51, '"', 'N', 'O', '"'}), (Bytes{0x7F, 0x51, '"', 'N', 'O', '"'}))
        << "no such list: the name stays";
    mcs_reset();
}

TEST_F(NaturalConvert, StructureCodesAndTemplatesAreFound) {
    // The arrays end in a zero because the functions under test get a bare pointer and no length.
    const uint8_t fraction[] = {0xBB, 0x1D, 0x1A, '1', 0x1B, 0x1A, '2', 0x1B, 0x1E, 0};
    const uint8_t plain[] = {'1', 0xB9, '2', 0};
    const uint8_t two_byte[] = {0x7F, 0x1A, 0};  // a trail byte that looks like a code
    EXPECT_TRUE(eval_text_has_struct_codes(fraction));
    EXPECT_TRUE(mathed_has_templates(fraction));
    EXPECT_FALSE(eval_text_has_struct_codes(plain));
    // The scan has to step over whole tokens. Read byte by byte, the 0x1A behind 0x7F would pass
    // for the opening of a slot.
    EXPECT_FALSE(eval_text_has_struct_codes(two_byte));
    EXPECT_FALSE(mathed_has_templates(plain));
}

// A value of the evaluator for a token text (linear or natural); false on an error.
bool value_of(const Bytes& text, CalcValue& out) {
    std::vector<uint8_t> t(text);
    // The evaluator reads from a bare pointer. The second zero keeps a two-byte read at the end of
    // the text inside the vector.
    t.push_back(0);
    t.push_back(0);
    const uint8_t* cursor = t.data();
    uint8_t token[TOKEN_BUFFER_SIZE] = {};
    return eval_at_cursor(token, out, cursor, 1) != 0;
}

TEST_F(NaturalConvert, FurtherRulesOfTheConverter) {
    // The linear text stands first and the natural one second. Of the signs after the exponent
    // mark, two 0x87 vanish and three leave one. The fraction inside quotes becomes 1, FRAC, 2
    // without the outer brackets that to_linear adds in OneHalfBothWays.
    const std::pair<Bytes, Bytes> cases[] = {
        // After the exponent mark '+' signs go and negative signs cancel in pairs.
        {{'1', 0x0F, PLUS, 0x87, 0x87, '3'}, {'1', 0x0F, '3'}},
        {{'1', 0x0F, 0x87, 0x87, 0x87, '2'}, {'1', 0x0F, 0x87, '2'}},
        // A minus where an operand begins is the negative sign.
        {{'3', PLUS, 0x99, '2'}, {'3', PLUS, 0x87, '2'}},
        // A graph function called with one argument, the argument converted.
        {{0x7F, 0xF0, '1', '(', '1', DIV, '2', ')'},
         {0x7F, 0xF0, '1', '(', 0xBB, 0x1D, 0x1A, '1', 0x1B, 0x1A, '2', 0x1B, 0x1E, ')'}},
        // A '[' of an element reference stays linear; a list gets its missing '}'.
        {{0x7F, 0x40, 'A', '[', '1', ',', '2', ']'}, {0x7F, 0x40, 'A', '[', '1', ',', '2', ']'}},
        {{'{', '1', ',', '2'}, {'{', '1', ',', '2', '}'}},
        // Natural text inside a string becomes linear.
        {{'"', 0xBB, 0x1D, 0x1A, '1', 0x1B, 0x1A, '2', 0x1B, 0x1E, '"'},
         {'"', '1', FRAC, '2', '"'}},
        // A bracketed fraction keeps its brackets under a square.
        {{'(', '1', DIV, '2', ')', 0x8B},
         {'(', 0xBB, 0x1D, 0x1A, '1', 0x1B, 0x1A, '2', 0x1B, 0x1E, ')', 0xA8, 0x1A, '2', 0x1B}},
    };
    for (const auto& [linear, natural] : cases) {
        EXPECT_EQ(to_natural(linear), natural) << "from " << linear.size() << " bytes";
    }
}

// Alpha variables replaced by their values keep what the text meant: a value that begins with
// a digit is bracketed where it would run into the operand before it.
TEST_F(NaturalConvert, SubstitutedValuesKeepTheirMeaning) {
    mcs_reset();
    CalcValue three{};
    value_from_small_int(3, three);
    ASSERT_EQ(item_alpha_set(three, 'A'), 0);
    ASSERT_EQ(item_alpha_set(three, 'B'), 0);
    // Without the brackets the 2 and the value 3 would join into 23, while 2A means 6. After the
    // plus sign in the next case the digit cannot join anything, so it stands bare.
    EXPECT_EQ(to_natural({'2', 'A'}, CONVERT_SUBSTITUTE), (Bytes{'2', '(', '3', ')'}));
    EXPECT_EQ(to_natural({'2', PLUS, 'A'}, CONVERT_SUBSTITUTE), (Bytes{'2', PLUS, '3'}));
    // A stands here behind a digit, another variable, a closing bracket and an operator, with and
    // without a square after it. With A and B both 3, the text BA must give 9, whereas plain
    // substitution would read as 33.
    const Bytes texts[] = {
        {'2', 'A'},
        {'B', 'A'},
        {'(', '1', ')', 'A'},
        {'(', '1', ')', 'A', 0x8B},
        {'A', 0xAB, 'B', 0x8B},
        {'A', 0x8B},
        {'2', PLUS, 'A'},
        {'X', 'A'},
    };
    for (const Bytes& text : texts) {
        CalcValue want{};
        // The text with the variables still in it gives the reference value, so no expected
        // numbers have to be kept in step with the table.
        ASSERT_TRUE(value_of(text, want)) << text.size() << " bytes";
        const Bytes substituted = to_natural(text, CONVERT_SUBSTITUTE);
        ASSERT_FALSE(substituted.empty());
        CalcValue got{};
        ASSERT_TRUE(value_of(substituted, got)) << "the substituted text evaluates";
        // The values are compared as numbers and not as texts, since substitution may write the
        // same value with more brackets. The comparison covers the real part.
        EXPECT_EQ(number_compare_stored(value_real_part(got), value_real_part(want)), CMP_EQUAL);
    }
    mcs_reset();
}

// Natural to linear: brackets around a slot unless it is one operand (signs included), never
// around the power's slot without them, the function-like templates as calls.
TEST_F(NaturalConvert, NaturalToLinearBySlotRules) {
    // Here the natural text stands first, the reverse of the table in FurtherRulesOfTheConverter.
    // A root of X gets outer brackets and none around X, a root of X+1 gets both, and the power's
    // slot gets brackets even around a single 3. In the templates written as calls a comma
    // replaces 0x1C and ')' the closing 0x1B, with no '(' added.
    const std::pair<Bytes, Bytes> cases[] = {
        {{'X', 0xA8, 0x1A, '3', 0x1B}, {'X', POW, '(', '3', ')'}},
        {{'X', 0xA8, 0x1A, 0x99, '1', 0x1B}, {'X', 0x9B}},  // the reciprocal
        {{0x86, 0x1D, 0x1A, 'X', 0x1B, 0x1E}, {'(', 0x86, 'X', ')'}},
        {{0x86, 0x1D, 0x1A, 0x87, 'X', 0x1B, 0x1E}, {'(', 0x86, 0x87, 'X', ')'}},
        {{0x97, 0x1D, 0x1A, 'X', PLUS, '1', 0x1B, 0x1E},
         {'(', 0x97, '(', 'X', PLUS, '1', ')', ')'}},
        {{0xA5, 0x1D, 0x1A, 'X', 0x1B, 0x1E}, {'(', 0xA5, 'X', ')'}},
        // A prefix function alone in a stacked slot is no operand.
        {{0xBB, 0x1D, 0x1A, 0x81, 0x1B, 0x1A, '2', 0x1B, 0x1E},
         {'(', '(', 0x81, ')', FRAC, '2', ')'}},
        {{0xBB, 0x1D, 0x1A, '1', PLUS, '2', 0x1B, 0x1A, '3', 0x1B, 0x1E},
         {'(', '(', '1', PLUS, '2', ')', FRAC, '3', ')'}},
        {{0xB8, 0x1D, 0x1A, '4', 0x1B, 0x1A, '8', 0x1B, 0x1E}, {'(', '4', 0xB8, '8', ')'}},
        {{0x7F, 0x26, 0x1A, 'X', 0x1C, '2', 0x1B}, {0x7F, 0x26, 'X', ',', '2', ')'}},
        {{0x8D, 0x1A, 'X', 0x1C, '0', 0x1C, '1', 0x1B}, {0x8D, 'X', ',', '0', ',', '1', ')'}},
    };
    for (const auto& [natural, linear] : cases) {
        EXPECT_EQ(to_linear(natural), linear) << "from " << natural.size() << " bytes";
    }
}

}  // namespace
