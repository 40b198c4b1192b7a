// PC keys: the key table in both columns, the letter and character tables, and the decisions
// for key-down and character events under the view's two switches.
#include <gtest/gtest.h>

#include <string>

#include "shell/keyboard.h"
#include "shell/pc_keys.h"

namespace {

// Checks how PC input becomes calculator keys. A key-down goes to pc_key_down_action and a typed
// character to pc_char_action; each returns a kind that decides which other fields of the action
// count. A key position is one byte with the column in the high four bits and the row in the low
// four, so 0x45 is column 4, row 5. The other tests check that the positions in the key table lead
// to real keys and that the letter table answers for capitals.
TEST(PcKeysTest, KeyDownPressesTheirKeys) {
    struct Case {
        int32_t key;
        uint8_t position;
    };
    const Case cases[] = {
        {PC_KEY_BACKSPACE, 0x45}, {PC_KEY_DELETE, 0x45},  {PC_KEY_ENTER, 0x32},
        {PC_KEY_TAB, 0x11},       {PC_KEY_INSERT, 0x79},  {PC_KEY_END, 0x78},
        {PC_KEY_HOME, 0x69},      {PC_KEY_PAGE_UP, 0x59}, {PC_KEY_PAGE_DOWN, 0x49},
        {PC_KEY_ESCAPE, 0x48},    {PC_KEY_LEFT, 0x39},    {PC_KEY_UP, 0x29},
        {PC_KEY_RIGHT, 0x28},     {PC_KEY_DOWN, 0x38},    {PC_KEY_F1, 0x7A},
        {PC_KEY_F6, 0x2A},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const PcKeyDownAction action = pc_key_down_action(c.key, false);
        EXPECT_EQ(action.kind, PcKeyDownKind::PRESS);
        EXPECT_EQ(action.position, c.position);
    }
    // '9' (0x39) as a key-down finds nothing: the virtual-key column is searched, where 0x39
    // does not occur.
    EXPECT_EQ(pc_key_down_action('9', false).kind, PcKeyDownKind::NONE);
    EXPECT_EQ(pc_key_down_action(PC_KEY_F12, false).kind, PcKeyDownKind::NONE);
    // The flag turns F12 from NONE into CAPTURE. PC_KEY_NONE stays NONE with the flag set, so the
    // flag does not make a capture by itself.
    EXPECT_EQ(pc_key_down_action(PC_KEY_F12, true).kind, PcKeyDownKind::CAPTURE);
    EXPECT_EQ(pc_key_down_action(PC_KEY_NONE, true).kind, PcKeyDownKind::NONE);
}

TEST(PcKeysTest, EveryTableKeyIsOnTheFace) {
    for (const PcKeyRow& row : pc_key_table) {
        KeyHit hit{};
        // The position is split back into column and row, and the hit test must find a key there.
        // The cast to int makes a failure print the byte as a hex number, since a uint8_t would be
        // streamed as a character.
        EXPECT_TRUE(kbd_hit_position(0.5, {row.position >> 4, row.position & 0x0F}, &hit))
            << std::hex << int(row.position);
    }
}

TEST(PcKeysTest, CharactersDecide) {
    struct Case {
        int32_t ch;
        bool always_upper;
        bool direct;
        PcCharKind kind;
        int32_t value;  // position for PRESS, code otherwise
        // Column and row are -1 in all but the LETTER cases; for PRESS and NONE they are not
        // compared.
        int32_t column;
        int32_t row;
    };
    // '9' presses 0x55 here, though the same value as a key-down finds nothing, so a keystroke
    // that arrives as both events acts once. Backspace, Tab and Enter (8, 9, 13) are the reverse:
    // the key-down table presses them, so as characters they must give NONE.
    const Case cases[] = {
        {'(', false, true, PcCharKind::PRESS, 0x56, -1, -1},
        {'9', false, true, PcCharKind::PRESS, 0x55, -1, -1},
        {'*', false, false, PcCharKind::PRESS, 0x44, -1, -1},
        {'^', false, true, PcCharKind::PRESS, 0x58, -1, -1},
        // Start settings: letters go as character codes.
        {'a', false, true, PcCharKind::FEED, 'a', -1, -1},
        {'A', false, true, PcCharKind::FEED, 'A', -1, -1},
        {'a', true, true, PcCharKind::FEED, 'A', -1, -1},
        // Direct input off, upper case off: "a" as its code, "A" as the key (7,7).
        {'a', false, false, PcCharKind::FEED, 'a', -1, -1},
        {'A', false, false, PcCharKind::LETTER, 'A', 7, 7},
        // Direct input off, upper case on: both as the key (7,7).
        {'a', true, false, PcCharKind::LETTER, 'A', 7, 7},
        {'z', true, false, PcCharKind::LETTER, 'Z', 7, 2},
        {'Y', false, false, PcCharKind::LETTER, 'Y', 3, 3},
        {'O', false, false, PcCharKind::LETTER, 'O', 5, 5},
        // Other characters by the character table.
        {' ', false, true, PcCharKind::CHAR_CODE, ' ', -1, -1},
        {'\\', false, true, PcCharKind::CHAR_CODE, '\\', -1, -1},
        {0xE9, false, true, PcCharKind::CHAR_CODE, 0xE60A, -1, -1},
        {0xD7, false, true, PcCharKind::CHAR_CODE, 0xA9, -1, -1},
        {0xC0, false, true, PcCharKind::CHAR_CODE, 0xE501, -1, -1},
        {0xD6, false, true, PcCharKind::CHAR_CODE, 0xE517, -1, -1},
        {0xDE, false, true, PcCharKind::CHAR_CODE, 0xE51E, -1, -1},
        {0xF8, false, true, PcCharKind::CHAR_CODE, 0xE618, -1, -1},
        {0xFF, false, true, PcCharKind::CHAR_CODE, 0xE620, -1, -1},
        {0xB5, false, true, PcCharKind::CHAR_CODE, 0xE64B, -1, -1},
        {0x80, false, true, PcCharKind::CHAR_CODE, 0xE592, -1, -1},
        {0x20AC, false, true, PcCharKind::CHAR_CODE, 0xE592, -1, -1},  // the euro sign
        {0x0153, false, true, PcCharKind::CHAR_CODE, 0xE625, -1, -1},  // oe ligature
        // In no table.
        {0xB0, false, true, PcCharKind::NONE, 0, -1, -1},
        {8, false, true, PcCharKind::NONE, 0, -1, -1},
        {13, false, true, PcCharKind::NONE, 0, -1, -1},
        {9, false, true, PcCharKind::NONE, 0, -1, -1},
        {0x100, false, true, PcCharKind::NONE, 0, -1, -1},
        {0, false, true, PcCharKind::NONE, 0, -1, -1},
        {-1, false, true, PcCharKind::NONE, 0, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ch) + " upper " + std::to_string(c.always_upper) +
                     " direct " + std::to_string(c.direct));
        const PcCharAction action = pc_char_action(c.ch, c.always_upper, c.direct);
        // The kind is asserted first because it decides which fields are worth comparing; a
        // mismatch ends the whole test at that case.
        ASSERT_EQ(action.kind, c.kind);
        if (c.kind == PcCharKind::PRESS) {
            EXPECT_EQ(action.position, c.value);
            EXPECT_EQ(action.code, c.ch) << "the character typed goes with its key";
        } else if (c.kind != PcCharKind::NONE) {
            // The code can differ from the character typed: 'a' with upper case on gives 'A', and
            // 0x80 and 0x20AC both give 0xE592.
            EXPECT_EQ(action.code, c.value);
            EXPECT_EQ(action.column, c.column);
            EXPECT_EQ(action.row, c.row);
        }
    }
}

TEST(PcKeysTest, LetterTableCoversUpperCaseOnly) {
    int32_t column = 0;
    int32_t row = 0;
    for (int32_t letter = 'A'; letter <= 'Z'; ++letter) {
        EXPECT_TRUE(pc_letter_position(letter, &column, &row)) << char(letter);
        EXPECT_GE(column, 2);
        EXPECT_LE(column, 7);
    }
    // The lookup does not fold case, so a caller has to turn 'a' into 'A' first.
    EXPECT_FALSE(pc_letter_position('a', &column, &row));
    EXPECT_FALSE(pc_letter_position(0xFFFF, &column, &row));
    // Key 0 must be turned away under either flag before the null third argument is used.
    EXPECT_FALSE(pc_map_key_to_matrix(0, false, nullptr));
    EXPECT_FALSE(pc_map_key_to_matrix(0, true, nullptr));
}

}  // namespace
