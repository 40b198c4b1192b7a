// Implied bracket completion on linear and natural texts.
#include "eval/paren_complete.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/system_state.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t DIV = 0xB9;

// The error and the text are kept beside the count, so a test can show that a refused completion
// left its input alone.
struct Outcome {
    int inserted;
    uint16_t error;
    Bytes text;
};

// The default limit of 255 leaves the last byte of the 256-byte buffer for the terminating zero.
// The reported position is dropped here, and ColouredRecordKeepsColours checks it instead.
Outcome complete(const Bytes& in, int limit = 255) {
    uint8_t text[256] = {};
    std::memcpy(text, in.data(), in.size());
    uint16_t error = 0;
    int position = -1;
    Outcome o;
    o.inserted = eval_paren_complete(&error, limit, text, &position);
    o.error = error;
    o.text = Bytes(text, text + mathed_text_length(text));
    return o;
}

// One third as a natural template of nine bytes, shared by the cases that put something in front
// of it.
const Bytes FRACTION{0xBB, 0x1D, 0x1A, '1', 0x1B, 0x1A, '3', 0x1B, 0x1E};

TEST(ParenComplete, DivisorsWithImpliedMultiplicationGetBrackets) {
    system_state_reset();
    // A divisor made of several factors must stay together: 1÷2X becomes 1÷(2X). A power or a
    // square belongs to its single operand and needs nothing, existing brackets are enough, and
    // text inside quotes is not touched.
    const struct {
        Bytes in;
        Bytes out;
    } cases[] = {
        {{'1', DIV, '2', 'X'}, {'1', DIV, '(', '2', 'X', ')'}},
        {{'1', DIV, '2', 0xA8, '3'}, {'1', DIV, '2', 0xA8, '3'}},
        {{'1', DIV, 'X', 0x8B}, {'1', DIV, 'X', 0x8B}},
        {{'1', DIV, '(', '2', 'X', ')'}, {'1', DIV, '(', '2', 'X', ')'}},
        {{'"', '1', DIV, '2', 'X', '"'}, {'"', '1', DIV, '2', 'X', '"'}},
        {{'1', DIV, '2', 'X', 0x89, '1'}, {'1', DIV, '(', '2', 'X', ')', 0x89, '1'}},
    };
    for (const auto& c : cases) {
        const Outcome o = complete(c.in);
        EXPECT_EQ(o.text, c.out);
        EXPECT_EQ(o.error, 0);
        // The count goes by pairs: a completed text is two bytes longer, yet inserted is 1.
        EXPECT_EQ(o.inserted, c.in != c.out ? 1 : 0);
    }
}

TEST(ParenComplete, FractionAfterAnOperandIsBracketed) {
    system_state_reset();
    Bytes after_two{'2'};
    after_two.insert(after_two.end(), FRACTION.begin(), FRACTION.end());
    Bytes expected{'2', '('};
    expected.insert(expected.end(), FRACTION.begin(), FRACTION.end());
    expected.push_back(')');
    EXPECT_EQ(complete(after_two).text, expected);

    EXPECT_EQ(complete(FRACTION).inserted, 0) << "at the start";
    Bytes after_plus{'2', 0x89};
    after_plus.insert(after_plus.end(), FRACTION.begin(), FRACTION.end());
    EXPECT_EQ(complete(after_plus).text, after_plus);
}

TEST(ParenComplete, NoRoomIsAMemoryError) {
    system_state_reset();
    Bytes long_text(250, '1');
    long_text.reserve(254);
    // The pair around 2X1 would make 256 bytes, one more than the limit of 255, so neither bracket
    // is written.
    long_text.insert(long_text.end(), {DIV, '2', 'X', '1'});  // 254 bytes, two brackets
    ASSERT_EQ(long_text.size(), 254u);
    const Outcome o = complete(long_text);
    EXPECT_EQ(o.inserted, 0);
    EXPECT_EQ(o.error, PAREN_ERROR_MEMORY);
    EXPECT_EQ(o.text, long_text);
    // A text that already fills the limit reports the error even though it has no divisor to
    // bracket.
    EXPECT_EQ(complete(Bytes(255, '1')).error, PAREN_ERROR_MEMORY);
}

TEST(ParenComplete, ColouredRecordKeepsColours) {
    system_state_reset();
    MathEditRecord record{};
    const Bytes in{'1', DIV, '2', 'X'};
    std::memcpy(record.text, in.data(), in.size());
    record.colour_on = 1;
    std::memset(record.colour, MATHED_ATTR_DEFAULT, sizeof record.colour);
    // The X is at index 3. The '(' goes in at index 2, so the 2 moves to 3 and the X to 4, and the
    // colours must shift by the same step while the new bracket gets the default.
    record.colour[3] = 0x74;  // a red X
    uint16_t error = 0;
    int position = -1;
    ASSERT_EQ(eval_paren_complete_colored(&position, record, &error), 1);
    EXPECT_EQ(position, 2);
    EXPECT_EQ(record.text[2], '(');
    EXPECT_EQ(record.colour[2], MATHED_ATTR_DEFAULT);
    EXPECT_EQ(record.colour[4], 0x74) << "the X moved with its colour";
}

}  // namespace
