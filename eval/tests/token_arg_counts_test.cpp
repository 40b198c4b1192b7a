// The argument counts of function tokens, on every page that has them, and what the counts
// decide for the 0xF7 page's functions: their layout class in natural display, the closing
// bracket the converter adds, and the functions a checked expression may not hold.
#include "eval/token_arg_counts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/system_state.h"
#include "eval/eval_syntax.h"
#include "eval/mathed_text.h"
#include "eval/natural_convert.h"
#include "eval/token_cursor.h"
#include "number/number_forms.h"

namespace {

struct Counts {
    uint16_t code;  // one byte, or lead byte << 8 | trail byte
    int smallest;
    int largest;  // 0 with smallest 0: no entry
};

std::vector<uint8_t> token_of(uint16_t code) {
    if (code > 0xFF) return {static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code), 0};
    return {static_cast<uint8_t>(code), 0, 0};
}

TEST(TokenArgCounts, EveryPageAnswersItsFunctions) {
    const Counts cases[] = {
        {0x28, 1, 1},
        {0x80, 2, 2},
        {0x8D, 3, 4},
        {0xA0, 2, 2},
        {0xF5, 2, 2},
        {0xFE, 1, 1},
        {0x7F1B, 1, 2},
        {0x7F26, 1, 3},
        {0x7F28, 2, 4},
        {0x7F29, 4, 5},
        {0x7F2C, 5, 5},
        {0x7F30, 1, 4},
        {0x7F3C, 1, 5},
        {0x7F4A, 1, 999},
        {0x7F85, 2, 2},
        {0x7F8B, 1, 3},
        {0x7FEF, 3, 3},
        {0xF711, 1, 1},
        {0xF712, 1, 1},
        {0xF7AF, 2, 2},
        {0xF7B0, 1, 1},
        {0xF7B1, 1, 1},
        {0xF930, 2, 2},
        {0xF936, 2, 3},
        {0xF96D, 2, 2},
        {0xF982, 1, 4},
        {0xF996, 4, 5},
        {0xF9A2, 4, 6},
        {0xF9AF, 5, 7},
        {0xF9B8, 9, 9},
        {0xF9BD, 3, 3},
        // Tokens without arguments.
        {0x81, 0, 0},
        {'X', 0, 0},
        {0x7F40, 0, 0},
        {0xF700, 0, 0},
        {0xF7A5, 0, 0},
        {0xF7B2, 0, 0},
        {0xF93F, 0, 0},
        {0xE501, 0, 0},
        {0xE701, 0, 0},
    };
    for (const Counts& c : cases) {
        const std::vector<uint8_t> token = token_of(c.code);
        int smallest = -1;
        int largest = -1;
        const int takes = eval_token_arg_counts(token.data(), smallest, largest);
        EXPECT_EQ(takes, c.largest != 0 ? 1 : 0) << std::hex << c.code;
        EXPECT_EQ(smallest, c.smallest) << std::hex << c.code;
        EXPECT_EQ(largest, c.largest) << std::hex << c.code;
    }
}

class PageF7Functions : public ::testing::Test {
  protected:
    void SetUp() override {
        system_state_reset();
        mathed_state_reset();
    }
};

TEST_F(PageF7Functions, OpenTheirOwnBracketInNaturalDisplay) {
    for (const uint16_t code : {0xF711, 0xF712, 0xF7AF, 0xF7B0, 0xF7B1}) {
        const std::vector<uint8_t> token = token_of(code);
        EXPECT_EQ(mathed_token_class(token.data()), MC_FUNCTION) << std::hex << code;
    }
    const uint8_t text[] = {0xF7, 0xA5, 0};  // Text is a command, not a function
    EXPECT_EQ(mathed_token_class(text), MC_STATEMENT);
}

TEST_F(PageF7Functions, ConversionClosesTheirBracket) {
    // SortA(List 1 becomes SortA(List 1) in natural text, like every function with arguments.
    uint8_t text[256] = {0xF7, 0xB0, 0x7F, 0x51, '1', 0};
    ASSERT_NE(eval_expr_to_natural(text, 0, 0), 0);
    const uint8_t expected[] = {0xF7, 0xB0, 0x7F, 0x51, '1', ')', 0};
    EXPECT_EQ(std::memcmp(text, expected, sizeof expected), 0);
}

TEST_F(PageF7Functions, AreNotAdmittedInACheckedExpression) {
    // PxlTest(1,1)+X as the expression of an integral: a function with arguments that the
    // integrand may not hold.
    const uint8_t text[] = {0xF7, 0xAF, '1', ',', '1', ')', 0x89, 'X', ',', 0, 0};
    const uint8_t* cursor = text;
    uint8_t token[TOKEN_BUFFER_SIZE] = {};
    tok_first(cursor, token);
    int depth = 0;
    EXPECT_EQ(eval_check_syntax(token, cursor, SYNTAX_INTEGRAL, 0, 0, depth), CALC_ERR_SYNTAX);
}

}  // namespace
