// The PC keys in words: each face key's tooltip names the PC keys that press it (checked against
// a table written out by hand), the "Keyboard" page lists every named key, and --help carries
// the same page.
#include "shell/key_legend.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/command_line.h"
#include "shell/keyboard.h"
#include "shell/pc_keys.h"

namespace {

// An empty part is found in any text, since find("") returns 0, so callers must not pass an empty
// string and expect the check to mean something.
bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The expected words are written out here rather than taken from the key map, so a change to the
// map or to the wording shows up as a failure. French names are compared through the PC-key text
// only; the tooltip is checked in English.
TEST(KeyLegend, PcKeysOfTheFaceKeys) {
    struct Case {
        uint8_t position;
        const char* name;
        const char* english;
        const char* french;
    };
    // A position holds the column in its high four bits and the row in its low four: 0x7A is
    // column 7, row 10, the F1 key. Some literals are split after a hex escape because the escape
    // would otherwise swallow following hex digits, as in \xA9 followed by "c.". Empty PC-key
    // texts mark face keys that no PC key presses.
    const Case cases[] = {
        {0x79, "SHIFT", "Insert", "Inser"},
        {0x69, "OPTN", "Home", "Origine"},
        {0x59, "VARS", "Page Up",
         "Page pr\xC3\xA9"
         "c."},
        {0x49, "MENU", "Page Down", "Page suiv."},
        {0x78, "ALPHA", "End", "Fin"},
        {0x48, "EXIT", "Esc",
         "\xC3\x89"
         "chap"},
        {0x11, "AC/ON", "Tab", "Tab"},
        {0x45, "DEL", "Delete or Backspace", "Suppr ou Retour arri\xC3\xA8re"},
        {0x32, "EXE", "Enter",
         "Entr\xC3\xA9"
         "e"},
        {0x7A, "F1", "F1", "F1"},
        {0x29, "\xE2\x96\xB2", "Up arrow",
         "Fl\xC3\xA8"
         "che haut"},
        {0x75, "7", "7", "7"},
        {0x44, "\xC3\x97", "*", "*"},
        {0x58, "^", "^", "^"},
        {0x68, "x\xC2\xB2", "", ""},
        {0x52,
         "\xC3\x97"
         "10\xCB\xA3",
         "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shell_face_key_name(c.position), c.name);
        EXPECT_EQ(shell_face_key_pc_keys(c.position, 0), c.english);
        EXPECT_EQ(shell_face_key_pc_keys(c.position, 1), c.french);
        const std::string tip = shell_face_key_tooltip(c.position, 0);
        EXPECT_TRUE(has(tip, c.name)) << tip;
        // The tooltip says "none" for a key without a PC key. Searching for the empty text itself
        // would pass on any tooltip.
        EXPECT_TRUE(has(tip, std::string(c.english).empty() ? "none" : c.english)) << tip;
    }
    // Position 0x00 has no face key, so even the tooltip is empty, unlike x², whose tooltip still
    // gives its name and "none".
    EXPECT_EQ(shell_face_key_name(0x00), "");
    EXPECT_EQ(shell_face_key_tooltip(0x00, 0), "");
}

TEST(KeyLegend, EveryFaceKeyHasANameAndATooltip) {
    for (const FaceKeyRect& key : face_key_table) {
        const auto position = static_cast<uint8_t>(key.position);
        // The message prints key.position because a uint8_t would be streamed as a character, not
        // as a number.
        EXPECT_FALSE(shell_face_key_name(position).empty()) << std::hex << key.position;
        EXPECT_FALSE(shell_face_key_tooltip(position, 0).empty()) << std::hex << key.position;
        EXPECT_FALSE(shell_face_key_tooltip(position, 1).empty()) << std::hex << key.position;
    }
}

TEST(KeyLegend, TooltipsNameTheAlphaLetter) {
    EXPECT_TRUE(has(shell_face_key_tooltip(0x77, 0), "ALPHA letter A: the PC's A"));
    EXPECT_TRUE(has(shell_face_key_tooltip(0x72, 0), "ALPHA letter Z"));
    // SHIFT carries no letter, so the phrase must be absent altogether.
    EXPECT_FALSE(has(shell_face_key_tooltip(0x79, 0), "ALPHA letter"));
}

TEST(KeyLegend, PageAndHelpListTheNamedKeys) {
    const std::string lines[] = {"SHIFT: Insert",   "OPTN: Home", "VARS: Page Up",
                                 "MENU: Page Down", "ALPHA: End", "EXIT: Esc",
                                 "AC/ON: Tab",      "EXE: Enter", "DEL: Delete or Backspace",
                                 "F1..F6: F1..F6"};
    const std::string page = shell_keyboard_page(0);
    const std::string help = shell_usage_text("qel");
    for (const std::string& line : lines) {
        // The indent and the line break pin the end of the entry: "EXIT: Escape" would not pass
        // for "EXIT: Esc".
        EXPECT_TRUE(has(page, "  " + line + "\n")) << line;
        EXPECT_TRUE(has(help, "  " + line + "\n")) << line;
    }
    EXPECT_TRUE(has(page, "^ ( ) , 7 8 9"));
    // Every PC key of the table is named on the page or stands for itself.
    for (int32_t key : {PC_KEY_INSERT, PC_KEY_HOME, PC_KEY_PAGE_UP, PC_KEY_END, PC_KEY_PAGE_DOWN,
                        PC_KEY_ESCAPE, PC_KEY_DELETE, PC_KEY_BACKSPACE, PC_KEY_ENTER, PC_KEY_TAB}) {
        uint8_t position = 0;
        // This must stop the test on failure: with position left at 0 the name is empty, and the
        // next check would search for just ": ".
        ASSERT_TRUE(pc_map_key_to_matrix(key, true, &position)) << key;
        EXPECT_TRUE(has(page, shell_face_key_name(position) + ": ")) << key;
    }
    EXPECT_TRUE(has(page, "Shift+F10"));
    // The help ends with the page, which says once how to open the window's menu.
    const size_t menu = help.find("Shift+F10");
    // Needed beside the next check: if the text were missing, menu + 1 would wrap to 0 and the
    // second search would also find nothing and pass.
    EXPECT_NE(menu, std::string::npos);
    EXPECT_EQ(help.find("Shift+F10", menu + 1), std::string::npos);
    const std::string french = shell_keyboard_page(1);
    EXPECT_TRUE(has(french, "  SHIFT: Inser\n"));
    EXPECT_TRUE(has(french, "Maj+F10"));
    // Lower-case letters are refused by names and searches: the page says how to type capitals.
    for (const std::string* p : {&page, &french}) {
        EXPECT_TRUE(has(*p, "--always-upper-case")) << *p;
    }
    EXPECT_TRUE(has(page, "Names and searches take capitals only"));
    EXPECT_TRUE(has(french, "ne prennent que des majuscules"));
}

}  // namespace
