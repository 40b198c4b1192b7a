// Tests of the token cursor: forward and backward steps, the skips over strings and statements,
// the token classes in both Base-N states, and the follower tests behind an operand. Not here:
// evaluation itself.
#include "eval/token_cursor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/system_state.h"
#include "eval/tests/token_builder.h"

namespace {

// Keeps the two setup bytes the classes read and restores them after each test.
class TokenCursorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_basen_ = system_state.base_n_mode;
        saved_flags_ = system_state.expression_flags;
        set_basen(0);
        system_state.expression_flags = 0;
    }
    void TearDown() override {
        system_state.base_n_mode = saved_basen_;
        system_state.expression_flags = saved_flags_;
    }
    static void set_basen(uint8_t mode) { system_state.base_n_mode = mode; }

  private:
    uint8_t saved_basen_ = 0;
    uint8_t saved_flags_ = 0;
};

// A buffer holding the token with the given code; byte 1 of a one-byte token holds junk, as it
// does after a real step, so that no class may look at it.
struct Buffer {
    uint8_t bytes[TOKEN_BUFFER_SIZE];
    explicit Buffer(uint16_t code) {
        if (code > 0xFF) {
            bytes[0] = static_cast<uint8_t>(code >> 8);
            bytes[1] = static_cast<uint8_t>(code & 0xFF);
        } else {
            bytes[0] = static_cast<uint8_t>(code);
            bytes[1] = 0x7F;
        }
        bytes[2] = 0;
    }
};

// The codes met walking the whole text forwards.
std::vector<uint16_t> walk(const std::vector<uint8_t>& text) {
    std::vector<uint16_t> codes;
    const uint8_t* cursor = text.data();
    uint8_t token[TOKEN_BUFFER_SIZE] = {};
    tok_first(cursor, token);
    while (token[0] != TOK_END && codes.size() < 100) {
        codes.push_back(tok_code(token));
        tok_next(cursor, token);
    }
    return codes;
}

TEST_F(TokenCursorTest, WalksOneAndTwoByteTokens) {
    // A two-byte token whose trail byte is 0x00 (Xmin) and one whose trail is a quote.
    const std::vector<uint8_t> text = {0x32, 0x7F, 0x00, 0xA9, 0xF9, 0x22, 0x41, 0, 0};
    EXPECT_EQ(walk(text), (std::vector<uint16_t>{0x32, 0x7F00, 0xA9, 0xF922, 0x41}));
    EXPECT_EQ(walk(tokens("sin 2A")), (std::vector<uint16_t>{0x81, 0x32, 0x41}));
    EXPECT_EQ(walk(tokens("GraphY1(3)")), (std::vector<uint16_t>{0x7FF0, 0x31, 0x28, 0x33, 0x29}));
}

TEST_F(TokenCursorTest, EndIsSticky) {
    const auto text = tokens("12");
    const uint8_t* cursor = text.data();
    uint8_t token[TOKEN_BUFFER_SIZE] = {};
    tok_first(cursor, token);
    tok_next(cursor, token);
    tok_next(cursor, token);
    ASSERT_EQ(token[0], TOK_END);
    const uint8_t* end = text.data() + 2;
    EXPECT_EQ(cursor, end);
    tok_next(cursor, token);
    EXPECT_EQ(tok_unget(cursor, token), 0);
    tok_back(cursor, token);
    EXPECT_EQ(cursor, end);
    EXPECT_EQ(token[0], TOK_END);
}

TEST_F(TokenCursorTest, LeadByteBeforeTerminatorStaysInsideDoubleEnd) {
    // A text cut after a lead byte: the lead takes the first 0x00 as its trail, the second ends.
    const std::vector<uint8_t> text = {0x31, 0x7F, 0, 0};
    const uint8_t* cursor = text.data();
    uint8_t token[TOKEN_BUFFER_SIZE] = {};
    tok_first(cursor, token);
    tok_next(cursor, token);
    EXPECT_EQ(tok_code(token), 0x7F00);
    tok_next(cursor, token);
    EXPECT_EQ(token[0], TOK_END);
    EXPECT_EQ(cursor, text.data() + 3);
}

TEST_F(TokenCursorTest, StepsBackAndPeeks) {
    const auto text = tokens("1+Xmin*A");  // 31 89 7F00 A9 41
    const uint8_t* cursor = text.data();
    uint8_t token[TOKEN_BUFFER_SIZE] = {};
    tok_first(cursor, token);
    for (int i = 0; i < 4; ++i) tok_next(cursor, token);
    ASSERT_EQ(token[0], 0x41);
    ASSERT_EQ(cursor, text.data() + 6);

    // Peek: the token that ends at the cursor, held in both bytes when it is one byte long.
    uint8_t peek[TOKEN_BUFFER_SIZE] = {};
    tok_peek_prev(cursor, peek);
    EXPECT_EQ(peek[0], 0x41);
    EXPECT_EQ(peek[1], 0x41);

    // Back over 'A': the cursor is behind '*', which the buffer then holds.
    tok_back(cursor, token);
    EXPECT_EQ(cursor, text.data() + 5);
    EXPECT_EQ(tok_code(token), 0xA9);
    // Back over '*': behind Xmin.
    tok_back(cursor, token);
    EXPECT_EQ(cursor, text.data() + 4);
    EXPECT_EQ(tok_code(token), 0x7F00);
    // Back over Xmin: behind '+'.
    tok_back(cursor, token);
    EXPECT_EQ(cursor, text.data() + 2);
    EXPECT_EQ(tok_code(token), 0x89);
}

TEST_F(TokenCursorTest, SkipPlusTurnsMinusIntoNegation) {
    const auto text = tokens("++-2");
    const uint8_t* cursor = text.data();
    uint8_t token[TOKEN_BUFFER_SIZE] = {};
    tok_first(cursor, token);
    tok_skip_plus(cursor, token);
    EXPECT_EQ(token[0], TOK_NEGATE);
    EXPECT_EQ(*cursor, '2');

    // Without a '+' it does not step first.
    const auto digit = tokens("3+");
    cursor = digit.data();
    tok_first(cursor, token);
    tok_skip_plus(cursor, token);
    EXPECT_EQ(token[0], '3');
    EXPECT_EQ(cursor, digit.data() + 1);
}

TEST_F(TokenCursorTest, SkipComma) {
    const auto text = tokens(",5");
    const uint8_t* cursor = text.data();
    uint8_t token[TOKEN_BUFFER_SIZE] = {};
    tok_first(cursor, token);
    EXPECT_EQ(tok_skip_comma(cursor, token), 1);
    EXPECT_EQ(token[0], '5');
    EXPECT_EQ(tok_skip_comma(cursor, token), 0);
    EXPECT_EQ(token[0], '5');
}

// A skip run from the first token of the text: the token in the buffer afterwards and the
// cursor's offset into the text.
struct SkipCase {
    const char* text;
    uint16_t expected;
    int offset;
};

void check_skip(void (*skip)(const uint8_t*&, uint8_t*), const SkipCase& c) {
    const auto text = tokens(c.text);
    const uint8_t* cursor = text.data();
    uint8_t token[TOKEN_BUFFER_SIZE] = {};
    tok_first(cursor, token);
    skip(cursor, token);
    EXPECT_EQ(tok_code(token), c.expected) << c.text;
    EXPECT_EQ(cursor - text.data(), c.offset) << c.text;
}

TEST_F(TokenCursorTest, SkipString) {
    const SkipCase cases[] = {
        {"\"AB\"C", 'C', 5},
        {"\"\"+", 0x89, 3},
        {"\"A\\x7F\\x22B\"C", 'C', 7},  // 0x7F22 inside the string is one token, no quote
        {"\"AB", TOK_END, 3},           // unterminated: stops at the end of the text
    };
    for (const auto& c : cases) check_skip(tok_skip_string, c);
}

TEST_F(TokenCursorTest, SkipToStatementEnd) {
    const SkipCase cases[] = {
        {"1+2:3", ':', 4},
        {":3:", ':', 3},  // steps at least once, past the ':' it starts on
        {"A\\x0DB", TOK_NEWLINE, 2},
        {"A\\x0C", TOK_DISPLAY_STOP, 2},
        {"1+2", TOK_END, 3},
    };
    for (const auto& c : cases) check_skip(tok_skip_to_statement_end, c);
}

TEST_F(TokenCursorTest, SkipStatement) {
    const SkipCase cases[] = {
        // Plain: the statement end is stepped over.
        {"A+1:B", 'B', 5},
        {"A+1", TOK_END, 3},
        // Then: return on the statement's first token.
        {"Then A:B", 'A', 3},
        // Then followed by a string: the string mode stops on the quote.
        {"Then \"X\":B", '"', 3},
        // Locate 1,1,"A:B": stops on the quote before the string.
        {"Locate 1,1,\"A:B\"", '"', 7},
        // Red: string mode; a statement end before any quote is stepped over.
        {"Red A:B", 'B', 5},
        // Menu: a ':' inside one of its strings does not end it; stops on the end.
        {"Menu \"A:B\",1:C", ':', 10},
    };
    for (const auto& c : cases) check_skip(tok_skip_statement, c);
}

// Class membership at the edges of the ranges the grammar names.
struct ClassCase {
    const char* name;
    int (*predicate)(const uint8_t*);
    uint8_t basen;
    std::vector<uint16_t> members;
    std::vector<uint16_t> others;
};

TEST_F(TokenCursorTest, ClassesAtTheirEdges) {
    const ClassCase cases[] = {
        {"alpha_var", tok_is_alpha_var, 0, {0x41, 0x5A, 0x90}, {0x40, 0x5B, 0x7F41, 0xCD}},
        {"stat_sum", tok_is_stat_sum, 0, {0x8F, 0x9F, 0xAF, 0xBF, 0xCF, 0xDF}, {0xEF, 0x7F8F}},
        {"hex_letter off", tok_is_hex_letter, 0, {}, {0x1A, 0x1F}},
        {"hex_letter hex", tok_is_hex_letter, 15, {0x1A, 0x1F}, {0x19, 0x20, 0x41}},
        {"r_or_theta", tok_is_r_or_theta, 0, {0xCD, 0xCE}, {0xCC, 0xCF}},
        {"fmem", tok_is_fmem, 0, {0x14, 0x19}, {0x13, 0x1A, 0xF91B}},
        {"value_token", tok_is_value_token, 0, {0xC0, 0xCA, 0xD0, 0x7F50}, {0xCB, 0xBF, 0x50}},
        {"relation", tok_is_relation, 0, {0x10, 0x12, 0x3C, 0x3E}, {0x13, 0x3B, 0x3F}},
        {"close off",
         tok_is_close_bracket,
         0,
         {0x29, 0x5D, 0x7D, 0x1B, 0x1E, 0x94, 0xB4},
         {0x28, 0x1A, 0x1C, 0x7F29}},
        {"close basen", tok_is_close_bracket, 9, {0x29, 0x5D, 0x7D}, {0x1B, 0x1E, 0x94, 0xB4}},
        {"stat_minmax",
         tok_is_stat_minmax,
         0,
         {0x8E, 0x9E, 0xAD, 0xAE, 0xBD, 0xBE},
         {0x8D, 0xAF, 0xBF}},
        {"statement_end", tok_is_statement_end, 0, {0x00, 0x0C, 0x0D, 0x3A}, {0x0E, 0x3B, 0x2C}},
        {"paren_function",
         tok_is_paren_function,
         0,
         {0x80,   0x8D,   0xA0,   0x7F1B, 0x7F1C, 0x7F26, 0x7F2C, 0x7F30, 0x7F3A,
          0x7F3F, 0x7F49, 0x7F4B, 0x7F86, 0x7F8B, 0x7FE9, 0x7FEF, 0xF7AF, 0xF931,
          0xF933, 0xF938, 0xF980, 0xF997, 0xF9A0, 0xF9B7, 0xF9BD, 0xF94A, 0xF96D},
         {0x7F1A, 0x7F1D, 0x7F2D, 0x7F4A, 0x7F85, 0x7FF0, 0xF934, 0xF9B5, 0x28}},
        {"paren_or_logab", tok_is_paren_function_or_logab, 0, {0x7F85, 0x80}, {0x7F84}},
        {"ext_operand",
         tok_is_ext_operand,
         0,
         {0x7F00, 0x7F02, 0x7F04, 0x7F12, 0x7F20, 0x7F2C, 0x7F40, 0x7F4A, 0x7F53, 0x7F60,
          0x7F6F, 0x7F76, 0x7F7D, 0x7F84, 0x7F8F, 0x7F98, 0x7FA0, 0x7FAE, 0x7FBE, 0x7FC0,
          0x7FCE, 0x7FD0, 0x7FDE, 0x7FE0, 0x7FE4, 0x7FE9, 0x7FF4, 0x7FFB, 0x7FFE},
         {0x7F03, 0x7F07, 0x7F13, 0x7F17, 0x7F21, 0x7F2B, 0x7F41, 0x7F49, 0x7F54, 0x7F69, 0x7F85,
          0x7FAF, 0x7FBF, 0x7FCF, 0x7FDF, 0x7FE5, 0x7FF5, 0x7FFF, 0x41}},
        {"digit", tok_is_digit, 15, {0x30, 0x39}, {0x2F, 0x3A, 0x1A}},
        {"base_digit off", tok_is_base_digit, 0, {0x30, 0x39}, {0x1A}},
        {"base_digit bin", tok_is_base_digit, 1, {0x30, 0x31}, {0x32, 0x39}},
        {"base_digit oct", tok_is_base_digit, 7, {0x30, 0x37}, {0x38}},
        {"base_digit dec", tok_is_base_digit, 9, {0x30, 0x39}, {0x1A}},
        {"base_digit hex", tok_is_base_digit, 15, {0x30, 0x39, 0x1A, 0x1F}, {0x41, 0x20}},
        {"number_char", tok_is_number_char, 0, {0x0F, 0x2E, 0x30, 0x39}, {0x2D, 0x2F, 0x1A}},
        {"expr_end off",
         tok_is_expr_end,
         0,
         {0x00, 0x0C, 0x0D, 0x0E, 0x13, 0x2C, 0x3A, 0x3B, 0xCB, 0xCC, 0xF6, 0x7F42, 0x7F45, 0x7F9C,
          0xF706, 0xF901, 0xF907, 0x1C},
         {0x29, 0x3D, 0x7F46, 0xF908, 0xF705, 0xCD}},
        {"expr_end basen", tok_is_expr_end, 15, {0x2C}, {0x1C}},
        {"dist_function", tok_is_dist_function, 0, {0xF980, 0xF997}, {0xF97F, 0xF998}},
        {"open_or_prob", tok_is_open_or_prob, 0, {0x28, 0xFB, 0xFE}, {0xFA, 0x29}},
        {"list_stat", tok_is_list_stat_function, 0, {0x7F20, 0x7F2D, 0x7F2F}, {0x7F2C, 0x7F30}},
        {"vector",
         tok_is_vector_function,
         0,
         {0xF94A, 0xF94B, 0xF95B, 0xF95E, 0xF96D},
         {0xF94C, 0xF95C}},
        {"string_function",
         tok_is_string_function,
         0,
         {0x22, 0xF5, 0x7F47, 0xF711, 0xF712, 0xF7B0, 0xF7B1, 0xF930, 0xF934, 0xF937, 0xF939,
          0xF93D},
         {0xF931, 0xF938, 0xF93E, 0xF713}},
        {"graph_func_name", tok_is_graph_func_name, 0, {0x7FF0, 0x7FF4}, {0x7FEF, 0x7FF5}},
        {"mat", tok_is_mat, 0, {0x7F40}, {0x7F41, 0x40}},
        {"vct", tok_is_vct, 0, {0x7F84}, {0x84}},
        {"list", tok_is_list, 0, {0x7F51}, {0x7F6A}},
        {"list_name", tok_is_list_name, 0, {0x7F51, 0x7F6A, 0x7F6F}, {0x7F52, 0x7F70}},
        {"unit",
         tok_is_unit,
         0,
         {0xE701, 0xE717, 0xE719, 0xE72F, 0xE7B0, 0xE7B2, 0xE7BB, 0xE7BD, 0xE7BF, 0xE7C0,
          0xE7C2, 0xE7C5, 0xE7C7, 0xE7D5, 0xE7D7, 0xE7DF, 0xE7E2, 0xE7E4, 0xE7E8, 0xE7FB},
         {0xE700, 0xE718, 0xE730, 0xE7B1, 0xE7BC, 0xE7BE, 0xE7C1, 0xE7C6, 0xE7D6, 0xE7E0, 0xE7E5,
          0xE7FC, 0x7F01}},
        {"prob", tok_is_prob_function, 0, {0xFB, 0xFE}, {0xFA, 0xFF}},
        {"prefix off",
         tok_is_prefix_function,
         0,
         {0x28,   0x81,   0x87,   0x91,   0x93,   0x95,   0x97,   0xA1,   0xA7,   0xB1,
          0xB3,   0xB5,   0xB7,   0xDE,   0xFB,   0xFE,   0x7F21, 0x7F25, 0x7F41, 0x7F46,
          0x7F48, 0x7F4C, 0x7F4F, 0x7F55, 0x7F56, 0x7FB3, 0x1A,   0x1D},
         {0x80, 0x88, 0x94, 0xB4, 0xB8, 0xDD, 0x7F20, 0x7F47, 0x7F53, 0x7FB2}},
        {"prefix basen", tok_is_prefix_function, 7, {0x94, 0xB4, 0x84}, {0x1A, 0x1D}},
        {"binary_op",
         tok_is_binary_op,
         0,
         {0x10, 0x3E, 0x88, 0x8A, 0x98, 0x9A, 0xA8, 0xAA, 0xB8, 0xBB, 0xF8, 0xFA, 0x7F54, 0x7FB0,
          0x7FB1, 0x7FB4, 0x7FBC, 0x7FBD},
         {0x87, 0x8B, 0xBC, 0x7FB2, 0x7FB3, 0x7FBE}},
        {"postfix_or_close off",
         tok_is_postfix_or_close,
         0,
         {0xE701, 0x29, 0x5D, 0x7D, 0x1B, 0x1E, 0x94, 0xB4, 0x01, 0x0B, 0x8B, 0x8C, 0x9B, 0x9C,
          0xAB, 0xAC, 0xBC},
         {0xBB, 0xCB, 0xCC, 0x0C, 0x00, 0x1A}},
        {"postfix_or_close basen", tok_is_postfix_or_close, 9, {0x29, 0x06}, {0x1B, 0x94}},
    };
    for (const auto& c : cases) {
        set_basen(c.basen);
        for (const uint16_t code : c.members) {
            EXPECT_EQ(c.predicate(Buffer(code).bytes), 1) << c.name << " " << std::hex << code;
        }
        for (const uint16_t code : c.others) {
            EXPECT_EQ(c.predicate(Buffer(code).bytes), 0) << c.name << " " << std::hex << code;
        }
    }
}

TEST_F(TokenCursorTest, FinancialFunctionsByFlag) {
    EXPECT_EQ(tok_is_fin_function(Buffer(0xF9B7).bytes, 0), 1);
    EXPECT_EQ(tok_is_fin_function(Buffer(0xF9B8).bytes, 1), 0);
    EXPECT_EQ(tok_is_fin_function(Buffer(0xF9A0).bytes, 1), 1);
    EXPECT_EQ(tok_is_fin_function(Buffer(0xF9B4).bytes, 1), 1);
    EXPECT_EQ(tok_is_fin_function(Buffer(0xF9B5).bytes, 0), 0);
    EXPECT_EQ(tok_is_fin_function(Buffer(0xF9BD).bytes, 1), 1);
}

TEST_F(TokenCursorTest, OperandStartersFollowBaseN) {
    struct Case {
        uint8_t basen;
        std::vector<uint16_t> members;
        std::vector<uint16_t> others;
    };
    const Case cases[] = {
        {0,
         {0x0F,   0x14,   0x19,   0x24,   0x2E,   0x30,   0x39,   0x41,   0x5B,   0x7B,
          0x80,   0x8D,   0x90,   0x9E,   0xA0,   0xAD,   0xAF,   0xBD,   0xCA,   0xCD,
          0xD0,   0xD8,   0xDF,   0x7F00, 0x7F26, 0x7F40, 0x7F49, 0x7F53, 0x7F5C, 0x7F5D,
          0x7F84, 0x7F8B, 0x7FFE, 0xF7AF, 0xF912, 0xF91B, 0xF921, 0xF931, 0xF938, 0xF94A,
          0xF96D, 0xF980, 0xF9B4, 0xF9B7, 0xF9BD, 0xF9F0, 0xF9FE},
         {0x1A,   0x1F,   0x13,   0x28,   0x5C,   0x84,   0x94,   0x87,   0xCB,   0xD1,
          0x7F03, 0x7F21, 0x7F41, 0x7F54, 0x7F5E, 0x7FFF, 0xF914, 0xF919, 0xF9B5, 0xF9F3}},
        // Binary: the digits 2-9 do not start an operand; the prefixes do.
        {1,
         {0x30, 0x31, 0x84, 0x94, 0xA4, 0xB4, 0x41},
         {0x32, 0x39, 0x0F, 0x2E, 0xD8, 0x7F5C, 0x7F5D, 0x1A}},
        // Hexadecimal: the letters 0x1A-0x1F do.
        {15, {0x39, 0x1A, 0x1F}, {0x0F, 0x2E}},
    };
    for (const auto& c : cases) {
        set_basen(c.basen);
        for (const uint16_t code : c.members) {
            EXPECT_EQ(tok_starts_operand(Buffer(code).bytes), 1)
                << int(c.basen) << " " << std::hex << code;
        }
        for (const uint16_t code : c.others) {
            EXPECT_EQ(tok_starts_operand(Buffer(code).bytes), 0)
                << int(c.basen) << " " << std::hex << code;
        }
    }
}

TEST_F(TokenCursorTest, RelationsEndAnExpressionWhileTheFlagIsSet) {
    const Buffer equals(0x3D);
    EXPECT_EQ(tok_is_expr_end(equals.bytes), 0);
    system_state.expression_flags = SETUP_RELATIONS_END_EXPR;
    EXPECT_EQ(tok_is_expr_end(equals.bytes), 1);
    EXPECT_EQ(tok_is_expr_end(Buffer(0x10).bytes), 1);
    EXPECT_EQ(tok_is_expr_end(Buffer(0x89).bytes), 0);
}

TEST_F(TokenCursorTest, StartsPrefixOperator) {
    const uint8_t next_struct[] = {TOK_STRUCT_NEXT, 0};
    const uint8_t other[] = {'1', 0};
    struct Case {
        uint16_t code;
        const uint8_t* cursor;
        uint8_t basen;
        int flag;
        int expected;
        uint8_t byte0_after;
    };
    const Case cases[] = {
        {0x81, other, 0, 1, 1, 0x81},                  // sin
        {TOK_FRAC, next_struct, 0, 0, 1, TOK_FRAC},    // a fraction structure
        {TOK_XROOT, next_struct, 0, 0, 1, TOK_XROOT},  // a root structure
        {TOK_FRAC, other, 0, 0, 0, TOK_FRAC},          // a plain fraction bar is binary
        {TOK_FRAC, next_struct, 9, 0, 0, TOK_FRAC},    // no structures in Base-N
        {0x1F, other, 0, 0, 1, 0x1F},
        {0x1F, other, 0, 1, 1, TOK_FRAC},  // rewritten with the flag
        {0x1F, other, 15, 1, 0, 0x1F},
        {0x7F5F, other, 15, 1, 1, TOK_FRAC},
        {0x89, other, 0, 1, 0, 0x89},
    };
    for (const auto& c : cases) {
        set_basen(c.basen);
        Buffer b(c.code);
        EXPECT_EQ(tok_starts_prefix_op(b.bytes, c.cursor, c.flag), c.expected)
            << std::hex << c.code;
        EXPECT_EQ(b.bytes[0], c.byte0_after) << std::hex << c.code;
    }
}

// The follower tests: the answer and byte 0 of the buffer afterwards.
struct FollowerCase {
    uint16_t code;
    int expected;
    uint8_t byte0_after;
};

constexpr uint8_t TIGHT = TOK_IMPLIED_MUL_TIGHT;
constexpr uint8_t LOOSE = TOK_IMPLIED_MUL_LOOSE;

TEST_F(TokenCursorTest, NeedsImpliedMultiplication) {
    const uint8_t other[] = {'1', 0};
    const FollowerCase cases[] = {
        {'5', 0, '5'},  // a digit may not follow an operand
        {TOK_POINT, 0, TOK_POINT},
        {TOK_EXP_MARK, 0, TOK_EXP_MARK},
        {0x29, 1, 0x29},     // closing bracket
        {0x8B, 1, 0x8B},     // ^2
        {0x06, 1, 0x06},     // kilo
        {0x89, 1, 0x89},     // binary operator, no rewrite
        {0x7FB0, 1, 0x7F},   // And
        {0x2C, 1, 0x2C},     // expression end
        {0x41, 1, TIGHT},    // a variable
        {0x24, 1, TIGHT},    // '$'
        {0xCE, 1, TIGHT},    // theta
        {0x14, 1, TIGHT},    // f1
        {0x7F40, 1, TIGHT},  // Mat
        {0x7F3A, 1, TIGHT},  // MOD( is an extended operand: tight
        {0xC0, 1, TIGHT},    // Ans
        {0x8F, 1, TIGHT},    // a statistic sum
        {0x7F20, 1, LOOSE},  // Max(
        {0x7F2C, 1, LOOSE},  // Seq( before the extended operands
        {0x7F5D, 1, LOOSE},
        {0x7B, 1, LOOSE},    // '{'
        {0x5B, 1, LOOSE},    // '['
        {0x87, 0, 0x87},     // negation: no implied multiplication
        {0x80, 1, LOOSE},    // Pol(
        {0x7F85, 1, LOOSE},  // logab(
        {0xF912, 1, TIGHT},
        {0xF9FE, 1, TIGHT},
        {0xF9A0, 1, LOOSE},  // a financial function opens its parenthesis
        {0xF914, 0, 0xF9},   // other 0xF9 tokens: none
        {0x28, 1, LOOSE},    // '('
        {0x81, 1, LOOSE},    // sin
        {0x1F, 1, LOOSE},    // the fraction structure
        {0x7F5C, 0, 0x7F},   // nothing decides it
        {0xD8, 0, 0xD8},
    };
    for (const auto& c : cases) {
        Buffer b(c.code);
        EXPECT_EQ(tok_needs_implied_mul(b.bytes, other), c.expected) << std::hex << c.code;
        EXPECT_EQ(b.bytes[0], c.byte0_after) << std::hex << c.code;
    }
    // frac opening a structure is no binary operator here: a loose implied multiplication.
    const uint8_t next_struct[] = {TOK_STRUCT_NEXT, 0};
    Buffer frac(TOK_FRAC);
    EXPECT_EQ(tok_needs_implied_mul(frac.bytes, next_struct), 1);
    EXPECT_EQ(frac.bytes[0], LOOSE);
    Buffer bar(TOK_FRAC);
    EXPECT_EQ(tok_needs_implied_mul(bar.bytes, other), 1);
    EXPECT_EQ(bar.bytes[0], TOK_FRAC);
}

TEST_F(TokenCursorTest, RewriteLeavesTrailByteAndCursor) {
    const auto text = tokens("2Xmin");
    const uint8_t* cursor = text.data();
    uint8_t token[TOKEN_BUFFER_SIZE] = {};
    tok_first(cursor, token);
    tok_next(cursor, token);
    const uint8_t* before = cursor;
    EXPECT_EQ(tok_implied_mul_rewrite(token, cursor), 1);
    EXPECT_EQ(token[0], TIGHT);
    EXPECT_EQ(token[1], 0x00);
    EXPECT_EQ(cursor, before);
    // The real token still follows: peeking back finds it.
    tok_peek_prev(cursor, token);
    EXPECT_EQ(tok_code(token), 0x7F00);
}

TEST_F(TokenCursorTest, EndsPostfixChain) {
    const uint8_t other[] = {'1', 0};
    const FollowerCase cases[] = {
        {0x29, 0, 0x29},                   // another closing bracket
        {0x8B, 0, 0x8B},                   // another postfix operator
        {0xE701, 0, 0xE7},                 // a unit
        {0x89, 1, 0x89},                   // binary operator
        {0x0E, 1, 0x0E},                   // expression end
        {0x41, 1, TIGHT},                  // implied multiplication
        {0x28, 1, LOOSE},  {'5', 0, '5'},  // a digit cannot follow
        {0x87, 0, 0x87},
    };
    for (const auto& c : cases) {
        Buffer b(c.code);
        EXPECT_EQ(tok_ends_postfix_chain(b.bytes, other), c.expected) << std::hex << c.code;
        EXPECT_EQ(b.bytes[0], c.byte0_after) << std::hex << c.code;
    }
}

TEST_F(TokenCursorTest, BuilderNamesReadableTokens) {
    EXPECT_EQ(tokens("2^3^2"), (std::vector<uint8_t>{'2', 0xA8, '3', 0xA8, '2', 0, 0}));
    EXPECT_EQ(tokens("-2^2"), (std::vector<uint8_t>{0x99, '2', 0xA8, '2', 0, 0}));
    EXPECT_EQ(tokens("(-)2"), (std::vector<uint8_t>{0x87, '2', 0, 0}));
    EXPECT_EQ(tokens("5k"), (std::vector<uint8_t>{'5', 0x06, 0, 0}));
    EXPECT_EQ(tokens("&d21"), (std::vector<uint8_t>{0x94, '2', '1', 0, 0}));
    EXPECT_EQ(tokens("Ans->A"), (std::vector<uint8_t>{0xC0, 0x0E, 'A', 0, 0}));
    EXPECT_EQ(tokens("1ᴇ5"), (std::vector<uint8_t>{'1', 0x0F, '5', 0, 0}));
    EXPECT_EQ(tokens("\\x1A1\\x1D"), (std::vector<uint8_t>{0x1A, '1', 0x1D, 0, 0}));
    EXPECT_THROW(tokens("\xC3\xA9"), std::invalid_argument);
}

}  // namespace
