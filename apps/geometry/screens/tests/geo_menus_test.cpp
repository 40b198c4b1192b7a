// The pull-down menus: the entry a list starts on, wrapping, the tabs and the hand-over to the
// neighbouring key, numbers beyond a menu, and a transform without a figure.
#include <cstring>
#include <string>

#include "apps/geometry/screens/geo_menus.h"
#include "apps/geometry/screens/tests/geo_screen_fixture.h"
#include "base/key_codes.h"
#include "sysui/messages.h"

namespace geoscreen {
namespace {

// Key strings drive the menus through the running main loop, and each outcome is read back from
// state that loop leaves behind. The mode and tool in geo_mode_state tell what a choice did,
// geo_screen_ready is 0 while a list is open and 1 once the loop waits again, and the text audit
// notes tell what was drawn and where it ended. The helper here counts the notes that contain the
// given bytes, one per note however often they occur in it, so the tests call it between starting
// and stopping the audit. The last test asks the menu tables directly, without a calculator.
int drawn(const std::string& bytes) {
    int n = 0;
    for (int32_t i = 0; i < text_audit_count(); ++i) {
        const std::string text(reinterpret_cast<const char*>(text_audit_note(i)->text));
        if (text.find(bytes) != std::string::npos) ++n;
    }
    return n;
}

TEST_F(GeoScreen, TheDrawListStartsOnTheCurrentToolAndWraps) {
    open();
    ASSERT_TRUE(type("F3 4"));  // Ray
    EXPECT_EQ(geo_mode_state.tool, GEO_TOOL_RAY);
    // EXE without a move takes the entry the list opened on, so getting Ray again shows that it
    // did not open on entry 1.
    ASSERT_TRUE(type("F3"));
    png("starts_on_ray");
    ASSERT_TRUE(type("EXE"));
    EXPECT_EQ(geo_mode_state.tool, GEO_TOOL_RAY);
    ASSERT_TRUE(type("F3 8"));  // SemiCirc(Diam), the last entry
    EXPECT_EQ(geo_mode_state.tool, GEO_TOOL_SEMICIRCLE);
    // The list opens on entry 8, the current tool, so one DOWN wraps to entry 1, the point; UP
    // from there wraps back to 8.
    ASSERT_TRUE(type("F3 DOWN EXE"));
    EXPECT_EQ(geo_mode_state.tool, GEO_TOOL_POINT);
    ASSERT_TRUE(type("F3 UP EXE"));
    EXPECT_EQ(geo_mode_state.tool, GEO_TOOL_SEMICIRCLE);
}

TEST_F(GeoScreen, RightOnTheLastTabOpensTheNextKeysMenu) {
    open();
    text_audit_start();
    ASSERT_TRUE(type("F3 RIGHT"));
    EXPECT_GE(drawn("Draw Spec"), 1);
    // F3 has two tabs, so this second RIGHT has no tab left to move to and goes on to the next
    // key's list.
    ASSERT_TRUE(type("RIGHT"));
    png("construct_from_draw_spec");
    EXPECT_GE(drawn("Construct"), 1);
    text_audit_stop();
    // A single EXIT reaches the main loop: the list left behind by RIGHT is not waiting
    // underneath.
    ASSERT_TRUE(type("EXIT"));
    EXPECT_EQ(geo_screen_ready, 1);
}

TEST_F(GeoScreen, ANumberBeyondTheMenuDoesNothing) {
    open();
    ASSERT_TRUE(type("F2 9"));
    EXPECT_EQ(geo_screen_ready, 0) << "the Edit list stays open";
    ASSERT_TRUE(type("EXIT"));
    EXPECT_EQ(geo_screen_ready, 1);
}

TEST_F(GeoScreen, AReflectionWithNothingSelectedIsAConditionError) {
    open();
    text_audit_start();
    ASSERT_TRUE(type("F5 1"));
    png("condition_error");
    EXPECT_GE(drawn("Condition ERROR"), 1);
    text_audit_stop();
    // Closing the error must leave the select mode in force, not a transform half begun.
    ASSERT_TRUE(type("EXIT"));
    EXPECT_EQ(geo_mode_state.mode, GEO_MODE_SELECT);
}

// In every language every entry of every list stays inside its row, and on a row that shows a
// scroll arrow it ends before the arrow: each step down redraws the rows.
TEST_F(GeoScreen, EveryEntryEndsInsideItsRowAndBeforeTheScrollArrow) {
    struct Key {
        const char* name;
        KeyCode code;
    };
    // Each key is needed twice: its name for typing and its code for looking up its menus.
    constexpr Key kKeys[] = {{"F1", KEY_CTRL_F1},    {"F2", KEY_CTRL_F2}, {"F3", KEY_CTRL_F3},
                             {"F4", KEY_CTRL_F4},    {"F5", KEY_CTRL_F5}, {"F6", KEY_CTRL_F6},
                             {"OPTN", KEY_CTRL_OPTN}};
    constexpr int16_t kFirstRowY = 36;
    constexpr int16_t kRowPitch = 24;
    constexpr int16_t kRows = 6;
    constexpr int16_t kRowEnd = 324;  // the x after the row's last pixel
    constexpr uint8_t kArrowUp[] = {0xE6, 0x92, 0};
    constexpr uint8_t kArrowDown[] = {0xE6, 0x93, 0};
    // The whole text must equal an arrow, so an entry that merely contains those bytes still
    // counts as an entry.
    auto is_arrow = [&](const TextAuditNote* note) {
        const char* text = reinterpret_cast<const char*>(note->text);
        return std::strcmp(text, reinterpret_cast<const char*>(kArrowUp)) == 0 ||
               std::strcmp(text, reinterpret_cast<const char*>(kArrowDown)) == 0;
    };
    open();
    for (int language = MSG_LANG_ENGLISH; language <= MSG_LANG_ITALIAN; ++language) {
        (void)msg_select_language(language);
        for (const Key& key : kKeys) {
            int32_t tabs = 0;
            const GeoMenu* menus = geo_menus_of_key(key.code, &tabs);
            ASSERT_NE(menus, nullptr) << key.name;
            for (int32_t tab = 0; tab < tabs; ++tab) {
                std::string keys = key.name;
                // The count stays below the number of tabs, since one RIGHT more would open the
                // neighbouring key's list.
                for (int32_t t = 0; t < tab; ++t) keys += " RIGHT";
                ASSERT_TRUE(type(keys));
                int arrows = 0;
                // As many steps as entries make one full turn with the wrap, so every entry is
                // drawn at least once, also in a list that scrolls.
                for (int32_t step = 0; step < menus[tab].count; ++step) {
                    // The audit starts afresh for each step; otherwise texts from different scroll
                    // positions would share a y and be measured against the wrong arrow.
                    text_audit_start();
                    ASSERT_TRUE(type("DOWN"));
                    for (int32_t i = 0; i < text_audit_count(); ++i) {
                        const TextAuditNote* note = text_audit_note(i);
                        const int row = (note->y - kFirstRowY) / kRowPitch;
                        // Only texts on one of the six row tops, y 36 to 156, are measured. A y of
                        // 60 gives row 1, 70 is off the pitch and 180 would be row 6. The test for
                        // y below 36 is needed because the division truncates: 20 would also give
                        // row 0.
                        if (note->y < kFirstRowY || (note->y - kFirstRowY) % kRowPitch != 0 ||
                            row >= kRows)
                            continue;
                        EXPECT_LE(note->end_x, kRowEnd)
                            << language << " " << key.name << ": " << note->text;
                    }
                    for (int32_t i = 0; i < text_audit_count(); ++i) {
                        const TextAuditNote* arrow = text_audit_note(i);
                        if (!is_arrow(arrow)) continue;
                        ++arrows;
                        for (int32_t j = 0; j < text_audit_count(); ++j) {
                            const TextAuditNote* note = text_audit_note(j);
                            // Arrows are left out here, as an arrow ends to the right of its own x
                            // and would fail against itself.
                            if (note->y != arrow->y || is_arrow(note)) continue;
                            EXPECT_LE(note->end_x, arrow->x)
                                << language << " " << key.name << ": " << note->text;
                        }
                    }
                    text_audit_stop();
                }
                // Without an arrow the comparison above never runs and would pass unnoticed, so a
                // list longer than the six rows has to have shown one.
                if (menus[tab].count > 6) {
                    EXPECT_GT(arrows, 0) << key.name;
                }
                if (language == MSG_LANG_FRENCH && key.code == KEY_CTRL_F6) png("animate_fr");
                // The list is closed without a choice, so that the next key string starts from the
                // main loop and no tool changes.
                ASSERT_TRUE(type("EXIT"));
            }
        }
    }
    (void)msg_select_language(MSG_LANG_ENGLISH);
}

TEST(GeoMenuTables, EntriesAndTheirCharacters) {
    EXPECT_EQ(geo_menu_entry_char(1), '1');
    EXPECT_EQ(geo_menu_entry_char(9), '9');
    // Entries 10 and up run on through the letters, A as 10 to L as 21. The way back is not a
    // plain inverse: U gives 1 and O gives 9 besides the digits, and a character without an entry
    // gives 0.
    EXPECT_EQ(geo_menu_entry_char(10), 'A');
    EXPECT_EQ(geo_menu_entry_char(11), 'B');
    EXPECT_EQ(geo_menu_entry_of_char('U'), 1);
    EXPECT_EQ(geo_menu_entry_of_char('O'), 9);
    EXPECT_EQ(geo_menu_entry_of_char('A'), 10);
    EXPECT_EQ(geo_menu_entry_of_char('L'), 21);
    EXPECT_EQ(geo_menu_entry_of_char('4'), 4);
    EXPECT_EQ(geo_menu_entry_of_char('Z'), 0);
    int32_t count = 0;
    const GeoMenu* menus = geo_menus_of_key(KEY_CTRL_F3, &count);
    ASSERT_EQ(count, 2);
    int32_t entry = 0;
    // The answer is the tab and the output the entry, both counted from 1: Ray is entry 4 of tab
    // 1, the function entry 7 of tab 2. That leaves 0 free to mean that no tab holds the code.
    EXPECT_EQ(geo_menu_find_code(menus, count, GEO_TOOL_RAY, &entry), 1);
    EXPECT_EQ(entry, 4);
    EXPECT_EQ(geo_menu_find_code(menus, count, GEO_TOOL_FUNCTION, &entry), 2);
    EXPECT_EQ(entry, 7);
    EXPECT_EQ(geo_menu_find_code(menus, count, 99, &entry), 0);
    EXPECT_EQ(geo_menus_of_key(KEY_CTRL_EXE, &count), nullptr);
}

}  // namespace
}  // namespace geoscreen
