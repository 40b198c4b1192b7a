// The evaluator fed random token text with a fixed seed: every text is answered with a value
// or an error code, the cursor stays inside the text, and no temporary block is left behind.
// A third of the texts are raw bytes, a third are drawn from the tokens the grammar turns on
// (digits, operators, brackets, structure codes, postfix operators, functions, variables), and
// a third are well-formed expressions with an occasional mutated byte, so that the deeper paths
// are reached too. The sanitizers of the test build report any memory fault.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "base/busy.h"
#include "base/system_state.h"
#include "eval/eval_core.h"
#include "eval/token_cursor.h"
#include "storage/block_slots.h"
#include "storage/mcs_items.h"

namespace {

// Tokens worth combining; two-byte tokens as their two bytes.
const std::vector<std::vector<uint8_t>> FRAGMENTS = {
    {'1'},        {'2'},        {'0'},        {'9'},        {'.'},        {0x0F},
    {0x89},       {0x99},       {0xA9},       {0xB9},       {0xA8},       {0xB8},
    {0xBB},       {0x87},       {'('},        {')'},        {'('},        {')'},
    {','},        {'{'},        {'}'},        {'['},        {']'},        {0x1A},
    {0x1B},       {0x1C},       {0x1D},       {0x1E},       {0x1F},       {0x8B},
    {0x9B},       {0xAB},       {0x8C},       {0x9C},       {0x06},       {0x0B},
    {0x01},       {'A'},        {'X'},        {0x90},       {0xC0},       {0xD0},
    {0xCD},       {0xCE},       {0x81},       {0x86},       {0x97},       {0xA6},
    {0x3D},       {0x3C},       {0x10},       {0xF8},       {0xFA},       {0x84},
    {0x94},       {0xA4},       {0xB4},       {0x1A},       {0xD8},       {0x14},
    {0x7F, 0x50}, {0x7F, 0x54}, {0x7F, 0x5F}, {0x7F, 0xFF}, {0x7F, 0x53}, {0x7F, 0xB0},
    {0x7F, 0xBC}, {0x7F, 0xF0}, {0x7F, 0x85}, {0x7F, 0x26}, {0x7F, 0x3C}, {0x80},
    {0x8D},       {0xA0},       {0xFB},       {0xE7, 0x01}, {0xE7, 0x02}, {0x7F, 0x57},
    {0xF9, 0x1B}, {0x22},       {0x0E},       {0x3A},       {0xF7, 0xAF}, {0xF9, 0x80},
};

constexpr uint8_t BASES[] = {0, 0, 0, 1, 7, 9, 15};

const std::vector<std::vector<uint8_t>> OPERANDS = {
    {'1'}, {'2', '.', '5'}, {'3', 0x0F, '2'}, {'A'}, {'X'}, {0xD0}, {0xC0}, {'4', '0'},
};
const std::vector<std::vector<uint8_t>> BINARY = {
    {0x89}, {0x99}, {0xA9}, {0xB9}, {0xA8}, {0xBB}, {0x3D}, {0x3C}, {0x7F, 0xBD}, {0x88},
};
const std::vector<std::vector<uint8_t>> PREFIX = {{0x87}, {0x81}, {0x86}, {0x97}, {0xA6}};
const std::vector<std::vector<uint8_t>> POSTFIX = {{0x8B}, {0x9B}, {0xAB}, {0x06}, {0x01}};

void append(std::vector<uint8_t>& text, const std::vector<uint8_t>& fragment) {
    text.insert(text.end(), fragment.begin(), fragment.end());
}

template <typename T>
const T& pick(std::mt19937& rng, const std::vector<T>& from) {
    return from[rng() % from.size()];
}

// A mostly well-formed expression: operands joined by operators, with prefixes, postfixes,
// brackets (some left open) and implied multiplications.
void grammar_expression(std::mt19937& rng, std::vector<uint8_t>& text, int depth) {
    const int terms = 1 + static_cast<int>(rng() % 3);
    for (int t = 0; t < terms; ++t) {
        if (t > 0 && rng() % 5 != 0) append(text, pick(rng, BINARY));
        if (rng() % 4 == 0) append(text, pick(rng, PREFIX));
        if (depth < 4 && rng() % 3 == 0) {
            text.push_back('(');
            grammar_expression(rng, text, depth + 1);
            if (rng() % 4 != 0) text.push_back(')');
        } else {
            append(text, pick(rng, OPERANDS));
        }
        if (rng() % 5 == 0) append(text, pick(rng, POSTFIX));
    }
}

std::vector<uint8_t> random_text(std::mt19937& rng) {
    std::vector<uint8_t> text;
    const size_t length = rng() % 40;
    const unsigned form = rng() % 3;
    if (form == 2) {
        grammar_expression(rng, text, 0);
        if (!text.empty() && rng() % 4 == 0) {
            text[rng() % text.size()] = static_cast<uint8_t>(rng());  // one mutated byte
        }
    } else if (form == 0) {
        for (size_t i = 0; i < length; ++i) text.push_back(static_cast<uint8_t>(rng()));
    } else {
        for (size_t i = 0; i < length; ++i) {
            const auto& fragment = FRAGMENTS[rng() % FRAGMENTS.size()];
            text.insert(text.end(), fragment.begin(), fragment.end());
        }
    }
    text.push_back(0);
    text.push_back(0);
    return text;
}

class EvalFuzz : public ::testing::Test {
  protected:
    void SetUp() override {
        mcs_block_slots_reset();
        mcs_reset();
        system_state_reset();
        busy_state_reset();
    }
    void TearDown() override {
        system_state_reset();
        busy_state_reset();
        mcs_block_slots_reset();
    }
};

TEST_F(EvalFuzz, RandomTextsAreAnsweredWithAValueOrAnError) {
    std::mt19937 rng(20240611);
    int values = 0;
    for (int round = 0; round < 6000; ++round) {
        const std::vector<uint8_t> text = random_text(rng);
        system_state.base_n_mode = BASES[rng() % sizeof BASES];
        system_state.complex_mode = static_cast<uint8_t>(rng() % 2);
        const uint8_t tag = static_cast<uint8_t>(rng() % 3);
        const uint8_t* cursor = text.data();
        uint8_t token[TOKEN_BUFFER_SIZE] = {};
        int ok = 0;
        uint8_t error = 0;
        if (tag == EVAL_TAG_PLAIN) {
            CalcValue out{};
            ok = eval_at_cursor(token, out, cursor, 1);
            error = value_error_code(out);
        } else {
            tok_first(cursor, token);
            EvalContext context{};
            context.operators.capacity = EVAL_OPSTRING_START_CAPACITY;
            EvalOperand operand{};
            operand.tag = tag;
            ok = eval_core(cursor, token, operand, context, 0x10004);
            error = number_is_error(operand.slot[0]) ? operand.slot[0].bytes[1] : 0;
            if (ok == 0) {
                EXPECT_EQ(context.operators.length, 0);
                EXPECT_EQ(context.entry_count, 0);
            }
        }
        SCOPED_TRACE(round);
        ASSERT_TRUE(ok == 0 || ok == 1);
        if (ok == 0) {
            EXPECT_NE(error, 0);
        } else {
            ++values;
        }
        ASSERT_GE(cursor, text.data());
        ASSERT_LT(cursor, text.data() + text.size());
        EXPECT_EQ(mcs_block_count(), 0);
        mcs_block_free_all();
    }
    // The well-formed third reaches the reductions and the finish often.
    EXPECT_GT(values, 400);
}

}  // namespace
