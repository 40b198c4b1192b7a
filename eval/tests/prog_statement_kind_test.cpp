// Statement kinds by token, and the math editor's separators that follow from them.
#include "eval/prog_statement_kind.h"

#include <gtest/gtest.h>

#include "base/system_state.h"
#include "eval/eval_hooks.h"
#include "eval/mathed_text.h"

namespace {

TEST(ProgStatementKind, KindsOfTokens) {
    // A one-byte token is padded with 0. For a lead such as 0xF7 the second byte is part of the
    // token even when it is 0x00, which gives kind 21, while 0xF7 0x01 gives 0.
    const struct {
        uint8_t token[2];
        int kind;
    } cases[] = {
        {{0xD4, 0}, 1},     {{'X', 0}, 2},      {{0xD1, 0}, 3},    {{0x7F, 0x51}, 4},
        {{0x0D, 0}, 11},    {{':', 0}, 12},     {{0x0E, 0}, 13},   {{'?', 0}, 15},
        {{0x7F, 0x47}, 16}, {{0xF7, 0x00}, 21}, {{0xF7, 0x01}, 0}, {{0xF7, 0x0E}, 50},
        {{0x22, 0}, 51},    {{0x27, 0}, 52},    {{0xED, 0}, 26},   {{0xF9, 0x30}, 60},
        {{0xF9, 0xE0}, 61}, {{0x7F, 0x34}, 62}, {{0x00, 0}, 99},   {{0xE5, 0x41}, 0},
        {{0xE7, 0x01}, 2},  {{0xF7, 0x05}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(prog_statement_kind(c.token), c.kind)
            << std::hex << int(c.token[0]) << " " << int(c.token[1]);
    }
}

TEST(ProgStatementKind, StatementsSeparateInTheMathEditor) {
    system_state_reset();
    const uint8_t if_token[] = {0xF7, 0x00, 0};
    const uint8_t cls[] = {0xD1, 0};
    const uint8_t quote[] = {0x22, 0};
    const uint8_t list[] = {0x7F, 0x51, 0};
    // The class follows from the kind but not for each kind above 0: the quote has kind 51 and the
    // list token kind 4, and both stay MC_PLAIN.
    EXPECT_EQ(mathed_token_class(if_token), MC_STATEMENT);
    EXPECT_EQ(mathed_token_class(cls), MC_STATEMENT);
    EXPECT_EQ(mathed_token_class(quote), MC_PLAIN) << "the quote keeps class 0";
    EXPECT_EQ(mathed_token_class(list), MC_PLAIN) << "list statements are expressions";
}

}  // namespace
