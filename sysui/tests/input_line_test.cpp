// The one-line editor: typing by insert mode and limit, the cursor keys and DEL with the fixed
// marker, pasting, the visible part of a long line, the characters of a numeric entry, and the
// input loops driven by scripted keys (value line with evaluation and its error, digits line,
// integer range with its "Out of Domain" box). Pictures of the lines go beside the test program.
#include "sysui/input_line.h"
#include "eval/clip_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/display.h"
#include "base/headless_host.h"
#include "base/system_state.h"
#include "base/tests/display_dump.h"
#include "storage/clip.h"
#include "storage/strip_room.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/messages.h"
#include "testsupport/calc_state.h"
#include "testsupport/key_script.h"
#include "testsupport/screen_fixture.h"
#include "value/value.h"
#include "value/value_convert.h"

namespace {

// Reads up to the first zero byte, so comparisons see the text only and not what lies behind it.
// The buffer must be terminated.
std::string text_of(const uint8_t* buffer) {
    return reinterpret_cast<const char*>(buffer);
}

// Screen and scripted keys come from the base fixture. The insert mode is global state read by the
// editor, so it is set again before each test; tests that switch to overwrite need not put it
// back.
class InputLine : public ScreenKeyTest {
  protected:
    void SetUp() override {
        ScreenKeyTest::SetUp();
        // 2 is insert mode and 1 is overwrite. Tests that do not set a mode of their own count on
        // insert.
        system_state.insert_mode = 2;
        fkey_open_level(0);
        disp_fill_content(COLOR_WHITE);
    }
    // Finds the folder of the running program through /proc, so the pictures do not depend on the
    // working directory. A failed save is reported but does not stop the test.
    void save(const char* name) {
        const auto folder = std::filesystem::canonical("/proc/self/exe").parent_path();
        EXPECT_TRUE(save_display_picture(folder / (std::string("input_line_") + name)));
    }
};

// One keystroke on one line, shared by the typing and the cursor key tables. Cursors are byte
// offsets, so a two-byte token such as 7F 50 moves them by 2. Literals are split after a hex
// escape because a following digit would otherwise be read as part of the escape.
struct EditCase {
    const char* before;
    int32_t cursor;
    uint8_t mode;  // insert_mode
    // Most text bytes the line may hold, without the terminator: "312" is already full at 3.
    int32_t limit;
    KeyCode key;
    const char* after;
    int32_t new_cursor;
};

TEST_F(InputLine, TypingFollowsTheInsertModeAndTheLimit) {
    // Room is counted on the resulting length. Putting 7F 50 over the "1" of "12" gives 2 - 1 + 2
    // = 3 bytes, which fits limit 3 but not limit 2. Typing over the marker keeps the length: "1",
    // D8, "2" with '7' at offset 1 becomes "172".
    const EditCase cases[] = {
        {"12", 0, 2, 3, '3', "312", 1},   // insert
        {"312", 1, 2, 3, '4', "312", 1},  // full: nothing changes
        {"12", 2, 1, 3, '3', "123", 3},   // overwrite at the end appends
        {"12", 2, 1, 2, '3', "12", 2},    // ... only with room
        {"12", 0, 1, 2, '3', "32", 1},    // overwrite replaces
        {"12", 0, 1, 3, 0x7F50,
         "\x7F\x50"
         "2",
         2},                               // two bytes over one widen
        {"12", 0, 1, 2, 0x7F50, "12", 0},  // ... and need room
        {"\x7F\x50"
         "2",
         0, 1, 3, '5', "52", 1},  // one byte over two narrows
        {"1\xD8"
         "2",
         1, 2, 9, '7', "172", 2},       // insert over the marker overwrites it
        {"12", 1, 3, 9, '7', "12", 1},  // another mode types nothing
        // A token whose second byte is 0 (Xmin) would end the line after its lead byte.
        {"12", 2, 2, 9, 0x7F00, "12", 2},
        {"12", 0, 1, 9, 0x7F00, "12", 0},
        // A cursor outside the text types nothing, in either mode.
        {"12", 3, 2, 9, '7', "12", 3},
        {"12", 4, 1, 9, 0x7F50, "12", 4},
        {"12", -1, 2, 9, '7', "12", -1},
    };
    for (const EditCase& c : cases) {
        // The mode is not an argument: input_insert_char takes it from the system state, so it has
        // to be set before the call.
        system_state.insert_mode = c.mode;
        // 16 bytes leave space for the largest limit in the table, 9, and the terminator.
        uint8_t buffer[16] = {};
        std::strcpy(reinterpret_cast<char*>(buffer), c.before);
        // A refused key shows only in the result: the cursor comes back as it was given, even when
        // it lies outside the text, and the buffer is unchanged.
        EXPECT_EQ(input_insert_char(c.cursor, buffer, c.limit, c.key), c.new_cursor) << c.before;
        EXPECT_EQ(text_of(buffer), c.after) << c.before << " " << c.key;
    }
}

TEST_F(InputLine, CursorKeysAndDelete) {
    // DEL removes a whole character, so from offset 3 in "1", 7F, 50, "3" it takes bytes 1 and 2
    // and lands on 1. The marker counts as a stop for neither arrow: LEFT from 3 in "12", D8, "3"
    // passes offset 2 and lands on 1. RIGHT is held by the limit as well as by the end of the
    // text.
    const EditCase cases[] = {
        {"123", 0, 2, 9, KEY_CTRL_DEL, "23", 0},  // insert mode at 0: the overwrite rule
        {"123", 2, 2, 9, KEY_CTRL_DEL, "13", 1},  // backspace
        {"123", 3, 1, 9, KEY_CTRL_DEL, "12", 2},  // overwrite at the end: the last one goes
        {"1", 1, 1, 9, KEY_CTRL_DEL, "", 0},      // ... at index 1 the line is cleared
        {"123", 1, 1, 9, KEY_CTRL_DEL, "13", 1},  // overwrite: the character at the cursor
        {"1\x7F\x50"
         "3",
         3, 2, 9, KEY_CTRL_DEL, "13", 1},  // both bytes of a token
        {"1\xD8"
         "3",
         2, 2, 9, KEY_CTRL_DEL,
         "1\xD8"
         "3",
         2},  // the marker stays
        {"1\x7F\x50"
         "3",
         3, 2, 9, KEY_CTRL_LEFT,
         "1\x7F\x50"
         "3",
         1},
        {"12\xD8"
         "3",
         3, 2, 9, KEY_CTRL_LEFT,
         "12\xD8"
         "3",
         1},  // over the marker
        {"12", 1, 2, 9, KEY_CTRL_LEFT, "12", 0},
        {"1\xD8"
         "3",
         0, 2, 9, KEY_CTRL_RIGHT,
         "1\xD8"
         "3",
         2},                                             // over the marker
        {"1\xD8", 0, 2, 9, KEY_CTRL_RIGHT, "1\xD8", 0},  // never onto a final marker
        {"123", 3, 2, 9, KEY_CTRL_RIGHT, "123", 3},
        {"123", 2, 2, 2, KEY_CTRL_RIGHT, "123", 2},  // not beyond the limit
        {"123", 2, 2, 9, KEY_CTRL_AC, "", 0},
        // A cursor outside the text moves and deletes nothing; AC still clears the line.
        {"12", 4, 2, 9, KEY_CTRL_DEL, "12", 4},
        {"12", 4, 1, 9, KEY_CTRL_DEL, "12", 4},
        {"12", 3, 2, 9, KEY_CTRL_LEFT, "12", 3},
        {"12", 3, 2, 9, KEY_CTRL_RIGHT, "12", 3},
        {"12", -2, 2, 9, KEY_CTRL_RIGHT, "12", -2},
        {"12", 5, 2, 9, KEY_CTRL_AC, "", 0},
    };
    for (const EditCase& c : cases) {
        system_state.insert_mode = c.mode;
        uint8_t buffer[16] = {};
        std::strcpy(reinterpret_cast<char*>(buffer), c.before);
        // Cursor and scroll are changed in place, so each case works on its own copies and the
        // table stays constant.
        int32_t cursor = c.cursor, scroll = 0;
        input_cursor_key(c.key, c.limit, buffer, &cursor, &scroll, 0);
        EXPECT_EQ(text_of(buffer), c.after) << c.before << " " << c.key;
        EXPECT_EQ(cursor, c.new_cursor) << c.before << " " << c.key;
    }
}

TEST_F(InputLine, PasteStopsWhereTheBufferIsFull) {
    uint8_t buffer[16] = "19";
    int32_t cursor = 1;
    const uint8_t text[] =
        "2\x7F\x50"
        "345";
    // "19" has 4 bytes of room under limit 6. The paste takes "2", the two-byte token and "3",
    // then drops "4" and "5". The cursor moves by the 4 bytes that went in, from 1 to 5. A
    // shortened paste still returns 0.
    EXPECT_EQ(input_paste(buffer, &cursor, 6, text, 6, 0), 0);
    EXPECT_EQ(text_of(buffer),
              "12\x7F\x50"
              "39");
    EXPECT_EQ(cursor, 5);
    // Overwrite: a two-byte character over a one-byte one widens the text.
    system_state.insert_mode = 1;
    // The earlier text leaves non-zero bytes behind the new terminator. The widened result
    // therefore compares equal only if its terminator is moved along with the text.
    std::strcpy(reinterpret_cast<char*>(buffer), "123");
    cursor = 0;
    // The length 3 covers just "2" and the token. They replace "1" and "2" of "123", leaving "3",
    // so the text grows from 3 to 4 bytes and the cursor stops at 3.
    EXPECT_EQ(input_paste(buffer, &cursor, 9, text, 3, 1), 0);
    EXPECT_EQ(text_of(buffer),
              "2\x7F\x50"
              "3");
    EXPECT_EQ(cursor, 3);
    // Pasting nothing succeeds and leaves the cursor in place.
    EXPECT_EQ(input_paste(buffer, &cursor, 9, text, 0, 0), 0);
    EXPECT_EQ(cursor, 3);
}

TEST_F(InputLine, PasteKeyPutsTheClipboardAtTheCursor) {
    // The length is given without the terminator. The rest of the test depends on this clipboard,
    // hence the assertion that stops it.
    ASSERT_EQ(item_clip_store(reinterpret_cast<const uint8_t*>("56"), 2, CLIP_FORM_LINEAR), 0);
    struct Case {
        int32_t limit;
        const char* after;
        int32_t cursor;
    };
    // With limit 3 only one byte fits into "12", so just the "5" of "56" goes in and the cursor
    // advances by one. The key still returns 0.
    for (const Case& c : {Case{9, "1562", 3}, Case{3, "152", 2}}) {
        uint8_t buffer[16] = "12";
        int32_t cursor = 1;
        int32_t scroll = 0;
        KeyCode key = KEY_CTRL_PASTE;
        EXPECT_EQ(input_edit_key(buffer, &key, &cursor, &scroll, c.limit, 1, 48, 0, 21, 3, 0), 0);
        EXPECT_EQ(text_of(buffer), c.after) << "limit " << c.limit;
        EXPECT_EQ(cursor, c.cursor) << "limit " << c.limit;
    }
}

// The selection started by CLIP LEFT or RIGHT on "1234", ended by the scripted keys.
TEST_F(InputLine, ClipSelection) {
    // The start key already selects one character, and the scripted keys follow it. That is why
    // the case with shape keys only copies "1" and ends at cursor 1.
    struct Case {
        const char* what;
        int32_t cursor;
        KeyCode start;
        std::vector<int32_t> keys;
        int result;
        const char* after;
        int32_t new_cursor;
        const char* clip;  // the clipboard afterwards ("old" unchanged)
        KeyCode key_left;  // the key left for the caller, or 0
    };
    // In "left, then back right" the cursor goes 4, 3, 2, 1 and back to 2, so the range between it
    // and the starting point 4 is "34". After a cut or DEL the cursor stands where the removed
    // range began. DEL leaves the clipboard alone, while a cut fills it.
    const std::vector<Case> cases = {
        {"copy",
         0,
         KEY_CTRL_CLIP_RIGHT,
         {KEY_CTRL_CLIP_RIGHT, KEY_CTRL_COPY},
         0,
         "1234",
         2,
         "12",
         0},
        {"cut", 1, KEY_CTRL_CLIP_RIGHT, {KEY_CTRL_CLIP_RIGHT, KEY_CTRL_CUT}, 0, "14", 1, "23", 0},
        {"left, then back right",
         4,
         KEY_CTRL_CLIP_LEFT,
         {KEY_CTRL_CLIP_LEFT, KEY_CTRL_CLIP_LEFT, KEY_CTRL_CLIP_RIGHT, KEY_CTRL_COPY},
         0,
         "1234",
         2,
         "34",
         0},
        {"delete", 4, KEY_CTRL_CLIP_LEFT, {KEY_CTRL_CLIP_LEFT, KEY_CTRL_DEL}, 0, "12", 2, "old", 0},
        {"shape keys only",
         0,
         KEY_CTRL_CLIP_RIGHT,
         {KEY_CTRL_SELECTING, KEY_CTRL_STATE_CHANGE, KEY_CTRL_COPY},
         0,
         "1234",
         1,
         "1",
         0},
        {"EXIT", 0, KEY_CTRL_CLIP_RIGHT, {KEY_CTRL_EXIT}, -2, "1234", 1, "old", 0},
        {"CLIP UP", 0, KEY_CTRL_CLIP_RIGHT, {KEY_CTRL_CLIP_UP}, -2, "1234", 1, "old", 0},
        {"a character", 0, KEY_CTRL_CLIP_RIGHT, {'5'}, -3, "1234", 1, "old", '5'},
        {"another control key",
         0,
         KEY_CTRL_CLIP_RIGHT,
         {KEY_CTRL_AC},
         -4,
         "1234",
         1,
         "old",
         KEY_CTRL_AC},
        {"RIGHT at the end", 4, KEY_CTRL_CLIP_RIGHT, {}, -7, "1234", 4, "old", 0},
        {"not a selection key", 0, KEY_CTRL_RIGHT, {}, 1, "1234", 1, "old", 0},
        {"a cursor beyond the end",
         6,
         KEY_CTRL_CLIP_LEFT,
         {KEY_CTRL_CLIP_LEFT, KEY_CTRL_DEL},
         -7,
         "1234",
         6,
         "old",
         0},
    };
    for (const Case& c : cases) {
        // Stored anew for each case, so that "old" afterwards proves this case did not write the
        // clipboard.
        ASSERT_EQ(item_clip_store(reinterpret_cast<const uint8_t*>("old"), 3, CLIP_FORM_LINEAR), 0);
        host_.script_keys(key_script(c.keys));
        uint8_t buffer[16] = "1234";
        int32_t cursor = c.cursor;
        int32_t scroll = 0;
        // The key is passed by address because a key that ends the selection without being used by
        // it, such as '5' or AC, is handed back for the caller to act on.
        KeyCode key = c.start;
        EXPECT_EQ(input_edit_key(buffer, &key, &cursor, &scroll, 15, 1, 48, 0, 21, 3, 0), c.result)
            << c.what;
        EXPECT_EQ(text_of(buffer), c.after) << c.what;
        EXPECT_EQ(cursor, c.new_cursor) << c.what;
        EXPECT_EQ(text_of(item_clip_text()), c.clip) << c.what;
        // Zero means the key is not checked, not that it must be zero.
        if (c.key_left != 0) {
            EXPECT_EQ(key, c.key_left) << c.what;
        }
    }
    // With no text there is nothing to select, and the result is the same -7 as for RIGHT at the
    // end of the line.
    uint8_t empty[4] = "";
    int32_t cursor = 0;
    int32_t scroll = 0;
    KeyCode key = KEY_CTRL_CLIP_LEFT;
    EXPECT_EQ(input_select_range(&scroll, empty, &cursor, 4, &key, 1, 48, 3, 0), -7);

    // Only a picture is made here; the expectation is that it can be saved, not what it shows.
    uint8_t buffer[16] = "1+(2*3)";
    input_line_draw(1, buffer, 0, 6, 2, 1, 48, 21, 0, 3, 1);
    save("selection");
}

// A clipboard that cannot be stored: "Memory ERROR", the text and the clipboard unchanged.
TEST_F(InputLine, AFailedCopyLeavesEverything) {
    ASSERT_EQ(item_clip_store(reinterpret_cast<const uint8_t*>("old"), 3, CLIP_FORM_LINEAR), 0);
    strip_room = StripRoom{1, 0};  // hosted in a notebook strip without room
    script({KEY_CTRL_CLIP_RIGHT, KEY_CTRL_CUT, KEY_CTRL_EXIT});  // EXIT closes the error box
    uint8_t buffer[16] = "1234";
    int32_t cursor = 0;
    int32_t scroll = 0;
    KeyCode key = KEY_CTRL_CLIP_RIGHT;
    EXPECT_EQ(input_edit_key(buffer, &key, &cursor, &scroll, 15, 1, 48, 0, 21, 3, 0), -7);
    EXPECT_EQ(text_of(buffer), "1234");
    EXPECT_EQ(text_of(item_clip_text()), "old");
}

TEST_F(InputLine, TheVisiblePartEndsAtTheCursor) {
    uint8_t buffer[64] = {};
    for (int i = 0; i < 40; ++i) buffer[i] = static_cast<uint8_t>('A' + i % 26);
    // The cursor needs a column of its own, so 21 columns show 20 characters before it: with the
    // cursor at 30 the first one is 30 - 20 = 10. At 20 everything still fits from 0.
    EXPECT_EQ(input_scroll_start(21, 1, buffer, 30), 10);
    EXPECT_EQ(input_scroll_start(21, 1, buffer, 20), 0);
    // "sin" is three columns wide: fewer characters fit.
    uint8_t tokens[] = {0x81, 0x81, 0x81, '1', 0};
    // The "1" and one "sin" take 4 columns and the cursor 1, which is 5 of 7. Another "sin" would
    // make 8, so the line starts at byte 2.
    EXPECT_EQ(input_scroll_start(7, 1, tokens, 4), 2);
    // The drawing call returns the first visible offset, which must agree with the scroll
    // calculation above.
    EXPECT_EQ(input_line_draw21(0, 1, 48, buffer, 0, 30), 10);
    // The cursor on column 21, after the characters 10..29.
    EXPECT_EQ(lcd_cursor.column.load(), 18 * 20);
    EXPECT_EQ(lcd_cursor.row.load(), 48);
    save("scrolled");
}

TEST_F(InputLine, CharactersOfANumericEntry) {
    // The element type is spelled out because the list mixes characters and integers, from which
    // it could not be deduced.
    for (KeyCode k : std::initializer_list<KeyCode>{'0',  '9',  'A',  'Z',  0x90, 0x7F50, 0x7F54,
                                                    0x0F, '(',  ')',  '.',  0x81, 0x87,   0x89,
                                                    0x99, 0xA8, 0xA9, 0xB9, 0xBB, 0xCE,   0xD0}) {
        EXPECT_TRUE(input_char_allowed(k)) << k;
    }
    // Several refused codes sit right beside accepted ones: 0x88 between 0x87 and 0x89, 0x0E below
    // 0x0F, 0x7F51 above 0x7F50. A plain range test would let some of them through.
    for (KeyCode k :
         std::initializer_list<KeyCode>{'a', ',', '=', 0x84, 0x88, 0x0E, 0xC0, 0x7F51, 0xE7B0}) {
        EXPECT_FALSE(input_char_allowed(k)) << k;
    }
}

TEST_F(InputLine, ParenthesesTakeTheColourOfTheirDepth) {
    uint8_t buffer[] = "((1))";
    input_line_draw21(1, 1, 0, buffer, 0, 5);
    // Searches one 18 by 24 cell of the top line. A single pixel of the colour is enough, so the
    // check does not depend on the glyph's shape. Note that the pixel is addressed by y first.
    auto ink_in_cell = [](int32_t column, uint16_t colour) {
        for (int32_t y = 0; y < 24; ++y) {
            for (int32_t x = 18 * column; x < 18 * column + 18; ++x) {
                if (disp_get_pixel(y, x) == colour) return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(ink_in_cell(0, disp_palette_color(COLOR_BLUE)));
    EXPECT_TRUE(ink_in_cell(1, disp_palette_color(COLOR_RED)));
    EXPECT_TRUE(ink_in_cell(3, disp_palette_color(COLOR_RED)));
    EXPECT_TRUE(ink_in_cell(4, disp_palette_color(COLOR_BLUE)));
    // The digit inside the inner pair does not take over that pair's colour.
    EXPECT_FALSE(ink_in_cell(2, disp_palette_color(COLOR_RED)));
}

TEST_F(InputLine, FirstKeyDecides) {
    uint8_t buffer[32] = "9";
    CalcValue value{};
    KeyCode key = 'A';
    // The 'A' passes the character test for numeric entries, yet the digits class refuses it. No
    // keys are scripted for the first three calls, so each must be settled by the key passed in.
    EXPECT_EQ(input_value_line(nullptr, &key, buffer, 1, -1, 0, &value, 31, INPUT_CLASS_DIGITS,
                               nullptr, 0),
              INPUT_REFUSED);
    key = KEY_CTRL_F1;
    EXPECT_EQ(input_value_line(nullptr, &key, buffer, 0, -1, 0, &value, 31, INPUT_CLASS_NUMBER,
                               nullptr, 0),
              INPUT_REFUSED);
    key = KEY_CTRL_EXIT;
    EXPECT_EQ(input_value_line(nullptr, &key, buffer, 0, -1, 0, &value, 31, INPUT_CLASS_NUMBER,
                               nullptr, 0),
              INPUT_EXIT);
    EXPECT_EQ(key_mask, 0) << "the key mask comes back";
    // Typed first, then "+2" and EXE: the text is evaluated.
    key = '5';
    script({0x89, '2', KEY_CTRL_EXE});
    // The key passed in is typed as the first character and the old "9" is gone. Limit 31 leaves
    // one byte of the buffer for the terminator.
    EXPECT_EQ(input_value_line(nullptr, &key, buffer, 1, -1, 0, &value, 31, INPUT_CLASS_NUMBER,
                               nullptr, 0),
              INPUT_ACCEPTED);
    EXPECT_EQ(text_of(buffer),
              "5\x89"
              "2");
    CalcValue seven{};
    value_from_text("7", seven);
    // Compares the encoding byte for byte, so 5+2 must give the same stored form as the parsed
    // "7", not just a close number.
    EXPECT_EQ(std::memcmp(value.bytes, seven.bytes, 12), 0);
}

TEST_F(InputLine, AnEvaluationErrorGoesBackToEditing) {
    uint8_t buffer[32] = {};
    CalcValue value{};
    KeyCode key = '1';
    // "1+" fails: the box is closed with EXIT and editing goes on; AC, 1, 4 and EXE give 14.
    script({0x89, KEY_CTRL_EXE, KEY_CTRL_EXIT, KEY_CTRL_AC, '1', '4', KEY_CTRL_EXE});
    EXPECT_EQ(input_value_line(nullptr, &key, buffer, 1, -1, 24, &value, 31, INPUT_CLASS_NUMBER,
                               nullptr, 0),
              INPUT_ACCEPTED);
    EXPECT_EQ(text_of(buffer), "14");
    CalcValue fourteen{};
    value_from_text("14", fourteen);
    EXPECT_EQ(std::memcmp(value.bytes, fourteen.bytes, 12), 0);
    // All keys used means the EXIT went to the error box. Had the editor received it, the line
    // would have ended with INPUT_EXIT.
    EXPECT_EQ(host_.scripted_keys_left(), 0u);
}

TEST_F(InputLine, ExitKeysAndTheCurrentValue) {
    uint8_t buffer[32] = {};
    CalcValue value{};
    value_from_text("2.5", value);
    KeyCode key = KEY_CTRL_RIGHT;
    // The list of keys that may end the line is closed by 0. DOWN is in it, so the call returns
    // INPUT_EXIT_KEY and leaves DOWN in key, letting the caller see which one it was.
    const KeyCode exits[] = {KEY_CTRL_UP, KEY_CTRL_DOWN, 0};
    script({KEY_CTRL_DOWN});
    EXPECT_EQ(input_value_line(reinterpret_cast<const uint8_t*>("Xmin:"), &key, buffer, 0, -1, 48,
                               &value, 31, INPUT_CLASS_NUMBER, exits, 1),
              INPUT_EXIT_KEY);
    EXPECT_EQ(key, KEY_CTRL_DOWN);
    // The buffer started empty, so this text was made from the value passed in.
    EXPECT_EQ(text_of(buffer), "2.5");
    save("value_with_prompt");
}

// EXE on an empty line is ignored, unless the caller asks to hear of it.
TEST_F(InputLine, ExeOnAnEmptyLine) {
    // Both cases get the same three keys. Without the flag the first EXE is skipped and all are
    // used up; with it that EXE returns at once, leaving '3' and the second EXE.
    struct Case {
        uint32_t flags;
        int result;
        size_t keys_left;
        const char* text;
    };
    const Case cases[] = {
        {INPUT_CLASS_NUMBER, INPUT_ACCEPTED, 0, "3"},
        {INPUT_CLASS_NUMBER | INPUT_EMPTY_EXE, INPUT_EMPTY, 2, ""},
    };
    for (const Case& c : cases) {
        uint8_t buffer[32] = "9";
        CalcValue value{};
        // AC as the first key opens the line empty, clearing the "9" already in the buffer.
        KeyCode key = KEY_CTRL_AC;
        script({KEY_CTRL_EXE, '3', KEY_CTRL_EXE});
        EXPECT_EQ(
            input_value_line(nullptr, &key, buffer, 0, -1, 0, &value, 31, c.flags, nullptr, 0),
            c.result)
            << c.flags;
        EXPECT_EQ(text_of(buffer), c.text) << c.flags;
        EXPECT_EQ(host_.scripted_keys_left(), c.keys_left) << c.flags;
        if (host_.scripted_keys_left() == 0) continue;
        // The keys left go to the next line.
        key = KEY_CTRL_AC;
        // The second call finishes from the remaining keys, which shows that returning INPUT_EMPTY
        // does not discard pending input.
        EXPECT_EQ(
            input_value_line(nullptr, &key, buffer, 0, -1, 0, &value, 31, c.flags, nullptr, 0),
            INPUT_ACCEPTED);
        EXPECT_EQ(text_of(buffer), "3");
    }
}

TEST_F(InputLine, IntegerRangeAsksAgainOutsideTheRange) {
    int32_t value = 0;
    // 25 lies outside 5 to 17. EXIT closes the box and the rejected digits are still in the line,
    // so two DELs are needed before '7' is typed.
    script({'2', '5', KEY_CTRL_EXE, KEY_CTRL_EXIT, KEY_CTRL_DEL, KEY_CTRL_DEL, '7', KEY_CTRL_EXE});
    EXPECT_EQ(input_integer_range(5, 17, 1, &value, 20), INPUT_ACCEPTED);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(host_.scripted_keys_left(), 0u);
    // At most two digits; EXE on nothing does nothing; QUIT ends.
    script({'1', '2', '3', KEY_CTRL_EXE});
    // The '3' is dropped because the line is full after two digits. Taken in, it would make 123
    // and bring up the box instead of giving 12.
    EXPECT_EQ(input_integer_range(5, 17, 1, &value, 20), INPUT_ACCEPTED);
    EXPECT_EQ(value, 12);
    script({KEY_CTRL_EXE, KEY_CTRL_QUIT});
    // This variant takes the value before the bounds. The value keeps its 12, since QUIT ends the
    // entry without writing to it.
    EXPECT_EQ(input_integer_range_b(1, &value, 6, 17), INPUT_QUIT);
    EXPECT_EQ(value, 12);
}

// Uses no fixture, as the conversion needs neither screen nor keys.
TEST(InputDigitsValue, ReadsTheLeadingDigitsAndHoldsLongOnesAtTheLimit) {
    struct Case {
        const char* text;
        int32_t value;
    };
    // Nine digits come back exactly; the ten-digit cases give the limit. 2147483648 is one more
    // than a signed 32-bit integer can hold and the last text exceeds 64 bits, so the sum must be
    // held before it overflows. Reading stops at the first non-digit, which makes "x9" 0.
    static constexpr Case kCases[] = {
        {"", 0},
        {"7", 7},
        {"042", 42},
        {"12a3", 12},
        {"x9", 0},
        {"999999999", 999999999},
        {"1000000000", INPUT_DIGITS_VALUE_MAX},
        {"2147483648", INPUT_DIGITS_VALUE_MAX},
        {"99999999999999999999", INPUT_DIGITS_VALUE_MAX},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(input_digits_value(reinterpret_cast<const uint8_t*>(c.text)), c.value) << c.text;
    }
}

TEST_F(InputLine, DigitsLineCopiesBackOnlyOnExe) {
    uint8_t digits[8] = "42";
    script({'7', KEY_CTRL_EXIT});
    // Editing works on a copy: the typed '7' is lost with EXIT and the caller's digits stay as
    // they were.
    EXPECT_EQ(input_digits_line(3, digits, 5, 4, 2), INPUT_EXIT);
    EXPECT_EQ(text_of(digits), "42");
    script({KEY_CTRL_LEFT, '7', KEY_CTRL_EXE});
    // The cursor starts behind the last digit, so LEFT puts it between "4" and "2", and '7' is
    // inserted there. EXE then copies "472" back.
    EXPECT_EQ(input_digits_line(3, digits, 5, 4, 2), INPUT_ACCEPTED);
    EXPECT_EQ(text_of(digits), "472");
    save("digits");
}

}  // namespace
