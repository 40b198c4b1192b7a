// Typing into the math input editor: key sequences and the natural-text bytes they leave, with
// the cursor; the room limits; colours of new tokens; Base-N mode.
#include "eval/mathed_insert.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/system_state.h"
#include "eval/mathed_text.h"

namespace {

using Bytes = std::vector<uint8_t>;

class MathInsert : public ::testing::Test {
  protected:
    void SetUp() override {
        system_state_reset();
        mathed_state_reset();
        record = MathEditRecord{};
        mathed_state_use(record);
        mathed_state.undo_text = undo_text;
        mathed_state.undo_colours = undo_colours;
        mathed_state.cursor = 0;
    }
    void set_text(const Bytes& bytes, uint16_t cursor) {
        std::memset(record.text, 0, sizeof record.text);
        if (!bytes.empty()) std::memcpy(record.text, bytes.data(), bytes.size());
        mathed_state.cursor = cursor;
    }
    void type(int key) { mathed_insert_token({key, 1, work_text, work_colours}); }
    void type_all(std::initializer_list<int> keys) {
        for (const int k : keys) type(k);
    }
    Bytes text() const {
        const int n = mathed_text_length(record.text);
        return Bytes(record.text, record.text + n);
    }

    MathEditRecord record{};
    uint8_t undo_text[256] = {};
    uint8_t undo_colours[256] = {};
    uint8_t work_text[256] = {};
    uint8_t work_colours[256] = {};
};

constexpr int FRAC = 0xBB;
constexpr int POW = 0xA8;
constexpr int SQRT = 0x86;
constexpr int PLUS = 0x89;

struct Case {
    const char* name;
    Bytes start;
    uint16_t start_cursor;
    std::vector<int> keys;
    Bytes expected;
    uint16_t cursor;
};

TEST_F(MathInsert, KeySequencesGiveTheirNaturalText) {
    const Case cases[] = {
        {"fraction after 12",
         {},
         0,
         {'1', '2', FRAC},
         {0xBB, 0x1D, 0x1A, '1', '2', 0x1B, 0x1A, 0xD8, 0x1B, 0x1E},
         7},
        {"fraction in an empty text",
         {},
         0,
         {FRAC},
         {0xBB, 0x1D, 0x1A, 0xD8, 0x1B, 0x1A, 0xD8, 0x1B, 0x1E},
         3},
        {"fraction between 1 and 2",
         {'1', '2'},
         1,
         {FRAC},
         {0xBB, 0x1D, 0x1A, '1', 0x1B, 0x1A, '2', 0x1B, 0x1E},
         6},
        {"power at the start", {}, 0, {POW}, {0xD8, 0xA8, 0x1A, 0xD8, 0x1B}, 0},
        {"square after X", {}, 0, {'X', 0x8B}, {'X', 0xA8, 0x1A, '2', 0x1B}, 5},
        {"reciprocal after X", {}, 0, {'X', 0x9B}, {'X', 0xA8, 0x1A, 0x87, '1', 0x1B}, 6},
        {"cube root", {}, 0, {0x96}, {0xB8, 0x1D, 0x1A, '3', 0x1B, 0x1A, 0xD8, 0x1B, 0x1E}, 6},
        {"digit on a placeholder replaces it",
         {},
         0,
         {FRAC, '5'},
         {0xBB, 0x1D, 0x1A, '5', 0x1B, 0x1A, 0xD8, 0x1B, 0x1E},
         4},
        {"plus before a power head",
         {'X', 0xA8, 0x1A, '2', 0x1B},
         1,
         {PLUS},
         {'X', 0x89, 0xD8, 0xA8, 0x1A, '2', 0x1B},
         2},
        {"square root of an empty slot", {}, 0, {SQRT}, {0x86, 0x1D, 0x1A, 0xD8, 0x1B, 0x1E}, 3},
        {"logab", {}, 0, {0x7F85}, {0x7F, 0x85, 0x1A, 0xD8, 0x1C, 0xD8, 0x1B}, 3},
        {"integral", {}, 0, {0x8D}, {0x8D, 0x1A, 0xD8, 0x1C, 0xD8, 0x1C, 0xD8, 0x1B}, 2},
        {"sum",
         {},
         0,
         {0x7F29},
         {0x7F, 0x29, 0x1A, 0xD8, 0x1C, 0xD8, 0x1C, 0xD8, 0x1C, 0xD8, 0x1B},
         3},
        {"derivative", {}, 0, {0x7F26}, {0x7F, 0x26, 0x1A, 0xD8, 0x1C, 0xD8, 0x1B}, 3},
        {"mixed fraction after 2",
         {},
         0,
         {'2', 0x7F5F},
         {0x7F, 0x5F, 0x1F, 0x1D, 0x1A, '2', 0x1B, 0x1A, 0xD8, 0x1B, 0x1A, 0xD8, 0x1B, 0x1E},
         8},
        {"power after a placeholder base keeps the base",
         {},
         0,
         {POW, PLUS},
         {0x89, 0xD8, 0xA8, 0x1A, 0xD8, 0x1B},
         1},
        {"power wraps the number after the cursor",
         {'2', '3'},
         0,
         {'X', POW},
         {'X', 0xA8, 0x1A, '2', '3', 0x1B},
         3},
        {"fraction keeps the operand of a closed bracket",
         {'(', '1', '+', '2', ')'},
         5,
         {FRAC},
         {0xBB, 0x1D, 0x1A, '(', '1', '+', '2', ')', 0x1B, 0x1A, 0xD8, 0x1B, 0x1E},
         10},
        {"fraction after an operator starts empty",
         {'1', 0x89},
         2,
         {FRAC},
         {'1', 0x89, 0xBB, 0x1D, 0x1A, 0xD8, 0x1B, 0x1A, 0xD8, 0x1B, 0x1E},
         5},
    };
    for (const Case& c : cases) {
        SetUp();
        set_text(c.start, c.start_cursor);
        for (const int k : c.keys) type(k);
        EXPECT_EQ(text(), c.expected) << c.name;
        EXPECT_EQ(mathed_state.cursor, c.cursor) << c.name;
        EXPECT_NE(mathed_state.last_key, 0u) << c.name;
    }
}

TEST_F(MathInsert, WrapRequestWrapsOnlyTheFirstOperand) {
    set_text({'2', 0x89, '3'}, 0);
    system_state.insert_mode = 1;
    type(SQRT);
    EXPECT_EQ(text(), (Bytes{0x86, 0x1D, 0x1A, '2', 0x1B, 0x1E, 0x89, '3'}));
    EXPECT_EQ(system_state.insert_mode, 2) << "the request is consumed";
}

TEST_F(MathInsert, WrapRequestLeavesTheOperandWhereNoSlotTakesIt) {
    // The matrix has no slot for the operand after the cursor: it is kept behind the template.
    set_text({'1', 0x89, '2'}, 0);
    mathed_state.matrix_dims = 1 | 2 << 8;  // 1 row, 2 columns
    system_state.insert_mode = 1;
    type(0x7F5D);
    EXPECT_EQ(text(),
              (Bytes{0x7F, 0x5D, 0xA4, 0xA4, 0xD8, 0x1C, 0xD8, 0xB4, 0xB4, '1', 0x89, '2'}));
    EXPECT_EQ(mathed_state.cursor, 4);
    EXPECT_EQ(system_state.insert_mode, 2);
    // The square key fills its own exponent: the 3 after the cursor stays a digit of its own.
    set_text({'X', '3'}, 1);
    system_state.insert_mode = 1;
    type(0x8B);
    EXPECT_EQ(text(), (Bytes{'X', 0xA8, 0x1A, '2', 0x1B, '3'}));
}

TEST_F(MathInsert, PlainTokenOnAPowerKeepsTheBaseWhateverTheWorkBufferHeld) {
    // A square-root sign typed in linear form before a power head is a prefix: the power gets a
    // placeholder base. A body-open byte left in the work buffer by an earlier insertion must
    // not make the sign look like a template head.
    const Bytes expected{'1', 0x86, 0xD8, 0xA8, 0x1A, '2', 0x1B};
    for (const uint8_t stale : {uint8_t{0x00}, uint8_t{0x1D}}) {
        SetUp();
        set_text({'1', 0xA8, 0x1A, '2', 0x1B}, 1);
        work_text[1] = stale;
        mathed_insert_token({SQRT, 0, work_text, work_colours});
        EXPECT_EQ(text(), expected) << "stale byte " << int{stale};
        EXPECT_EQ(mathed_state.cursor, 2);
    }
}

TEST_F(MathInsert, RoomIsCheckedAgainst255Bytes) {
    Bytes long_text(250, '1');
    set_text(long_text, 250);
    type(0x8D);  // 8 new bytes: 250 + 8 reaches 256
    EXPECT_EQ(mathed_state.last_key, 0u);
    EXPECT_EQ(text().size(), 250u);
    EXPECT_EQ(mathed_state.cursor, 250);
    type('2');
    EXPECT_EQ(text().size(), 251u);

    set_text(Bytes(255, '1'), 255);
    type('2');
    EXPECT_EQ(mathed_state.last_key, 0u) << "a 256th byte is refused";
    EXPECT_EQ(text().size(), 255u);
    type(0x7F40);  // a two-byte token into 254 bytes is refused too
    set_text(Bytes(254, '1'), 254);
    type(0x7F40);
    EXPECT_EQ(mathed_state.last_key, 0u);
}

TEST_F(MathInsert, MatrixTemplateTakesItsSizeFromTheHost) {
    mathed_state.matrix_dims = 2 | 3 << 8;  // 2 rows, 3 columns
    type(0x7F5D);
    EXPECT_EQ(text(), (Bytes{0x7F, 0x5D, 0xA4, 0xA4, 0xD8, 0x1C, 0xD8, 0x1C, 0xD8, 0xB4, 0xA4, 0xD8,
                             0x1C, 0xD8, 0x1C, 0xD8, 0xB4, 0xB4}));
    EXPECT_EQ(mathed_state.cursor, 4);
    SetUp();
    mathed_state.matrix_dims = 7 | 1 << 8;
    type(0x7F5D);
    EXPECT_EQ(mathed_state.last_key, 0u);
    EXPECT_TRUE(text().empty());
}

TEST_F(MathInsert, StackedTemplateRefusesAnEmptyOperandBefore) {
    // A body close without its template ends an operand that cannot be found.
    set_text({0x1E}, 1);
    type(FRAC);
    EXPECT_EQ(mathed_state.last_key, 0u);
    EXPECT_EQ(text(), Bytes{0x1E});
    EXPECT_EQ(mathed_state.cursor, 1);
}

TEST_F(MathInsert, NewTokensTakeTheColourOfWhatTheyFollow) {
    record.colour_on = 1;
    mathed_state_use(record);
    set_text({'1', '2'}, 2);
    std::memset(record.colour, MATHED_ATTR_DEFAULT, sizeof record.colour);
    record.colour[1] = 0x74;  // red '2'
    type('3');
    EXPECT_EQ(record.colour[2], 0x74);
    type(FRAC);
    // The taken operand keeps its own colours, the new structure takes red.
    const Bytes t = text();
    ASSERT_EQ(t[0], 0xBB);
    EXPECT_EQ(record.colour[0], 0x74);
    EXPECT_EQ(record.colour[3], MATHED_ATTR_DEFAULT) << "the taken '1' keeps its colour";
    EXPECT_EQ(record.colour[4], 0x74);
}

TEST_F(MathInsert, BaseNModeInsertsThePlainSign) {
    system_state.base_n_mode = 15;
    type_all({'1', FRAC});
    EXPECT_EQ(text(), (Bytes{'1', 0xBB}));
}

TEST_F(MathInsert, UndoSnapshotHoldsTheTextBeforeTheInsertion) {
    type_all({'1', '2'});
    type(FRAC);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(undo_text)), "12");
    EXPECT_EQ(mathed_state.undo_cursor, 2);
}

TEST_F(MathInsert, PlainTextEntryCopiesBack) {
    uint8_t plain[256] = {'1', '2'};
    const uint16_t cursor = mathed_insert_token_text(plain, 2, FRAC);
    EXPECT_EQ(cursor, 7);
    EXPECT_EQ(plain[0], 0xBB);
    EXPECT_EQ(plain[9], 0x1E);
}

}  // namespace

namespace {

// A typed token with the insert-mode byte at 1: a plain token replaces the ordinary token under
// the cursor; the byte goes back to 2 and the undo snapshot is the text before the key.
TEST_F(MathInsert, TypedTokenInOverwriteModeReplacesTheTokenUnderTheCursor) {
    const Bytes full(255, '1');
    Bytes full_over = full;
    full_over[0] = '9';
    const struct {
        const char* name;
        Bytes start;
        uint16_t cursor;
        int key;
        Bytes expected;
        uint16_t expected_cursor;
    } cases[] = {
        {"digit in the middle", {'1', '2', '3'}, 1, '9', {'1', '9', '3'}, 2},
        {"first digit", {'1', '2', '3'}, 0, '7', {'7', '2', '3'}, 1},
        {"operator", {'1', PLUS, '2'}, 1, 0x99, {'1', 0x99, '2'}, 2},
        {"at the end", {'1', '2'}, 2, '3', {'1', '2', '3'}, 3},
        {"a full line", full, 0, '9', full_over, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set_text(c.start, c.cursor);
        system_state.insert_mode = 1;
        mathed_type_token({c.key, 1, work_text, work_colours});
        EXPECT_EQ(text(), c.expected);
        EXPECT_EQ(mathed_state.cursor, c.expected_cursor);
        EXPECT_EQ(system_state.insert_mode, 2);
        EXPECT_EQ(Bytes(undo_text, undo_text + mathed_text_length(undo_text)), c.start);
    }
}

// Where nothing ordinary stands under the cursor (a placeholder of a template) and for a
// template head, the typed token does what the insertion does with the same insert-mode byte.
TEST_F(MathInsert, TypedTokenOnTemplatesActsAsTheInsertion) {
    const struct {
        const char* name;
        Bytes start;
        std::vector<int> before;
        int key;
    } cases[] = {
        {"digit on a numerator placeholder", {}, {FRAC}, '5'},
        {"fraction key before a number", {'2', '3'}, {}, FRAC},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes results[2];
        for (int typed = 0; typed < 2; ++typed) {
            set_text(c.start, 0);
            for (const int k : c.before) type(k);
            system_state.insert_mode = 1;
            if (typed != 0) {
                mathed_type_token({c.key, 1, work_text, work_colours});
            } else {
                type(c.key);
            }
            EXPECT_EQ(system_state.insert_mode, 2);
            results[typed] = text();
        }
        EXPECT_EQ(results[1], results[0]);
    }
}

}  // namespace
