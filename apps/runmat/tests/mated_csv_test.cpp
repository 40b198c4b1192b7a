// The matrix editor's CSV pieces that need no screen: the shortening of long file names, the
// CSV format setting and the CSV service's settings it writes, the checked item copy (a copy
// that has no room leaves its target as it was), and the answer viewers' refusal when there is
// nothing to show.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/display.h"
#include "base/headless_host.h"
#include "base/key_queue.h"
#include "engines/linedoc/ansview/ansview.h"
#include "engines/linedoc/mated/mated_csv_transfer.h"
#include "storage/files/csv_field.h"
#include "storage/files/fls_path.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "sysui/filesel/mated_csv.h"
#include "sysui/key_wait.h"
#include "sysui/messages.h"
#include "testsupport/calc_state.h"
#include "testsupport/key_script.h"
#include "testsupport/screen_fixture.h"

namespace {

// The boxes' keys come from the host's script, control codes in order.
class MatedCsv : public ScreenKeyTest {
  protected:
    MatedCsv() : ScreenKeyTest({.dump = false}) {}
};

TEST_F(MatedCsv, LongFileNamesAreShortenedForTheProgressPopup) {
    struct Case {
        const char* path;
        const char* name;
        const char* shown;
    };
    const Case cases[] = {
        {"\\\\fls0\\a_very_long_name.csv", "a_very_long_name.csv", "a_very_long_~.csv"},
        {"\\\\fls0\\DATA\\abcdefghijklmnopqrs.c", "abcdefghijklmnopqrs.c", "abcdefghijkl~.c"},
        {"\\\\fls0\\abcdefghijklmnopqrstu", "abcdefghijklmnopqrstu", "abcdefghijkl~"},
    };
    for (const Case& c : cases) {
        FlsChar path[FLS_PATH_BUFFER] = {};
        fls_narrow_to_wstr(c.path, path, FLS_PATH_BUFFER);
        char name[64] = {};
        std::strcpy(name, c.name);
        mated_short_file_name(path, name);
        EXPECT_STREQ(name, c.shown) << c.path;
        EXPECT_LE(std::strlen(name), static_cast<size_t>(MATED_SHORT_NAME));
    }
}

TEST_F(MatedCsv, TheSettingWritesTheCsvServicesCharacters) {
    struct Case {
        int32_t setting;
        char separator;
        char decimal;
        uint8_t bits;
        int32_t code;
    };
    const Case cases[] = {
        {1, ',', '.', CSV_SEPARATE_COMMA, 1},
        {2, ';', '.', CSV_SEPARATE_SEMICOLON, 2},
        {4, ';', ',', CSV_SEPARATE_SEMICOLON, 4},
        {3, ',', '.', CSV_SEPARATE_COMMA, 1},  // no such setting: the default
    };
    for (const Case& c : cases) {
        mated_csv_apply_setting(c.setting);
        EXPECT_EQ(csv_settings.separator_char, c.separator) << c.setting;
        EXPECT_EQ(csv_settings.decimal_char, c.decimal) << c.setting;
        EXPECT_EQ(csv_settings.separator_bits, c.bits) << c.setting;
        EXPECT_EQ(mated_csv_setting_code(), c.code) << c.setting;
    }
}

TEST_F(MatedCsv, ACopyWithoutRoomLeavesTheTarget) {
    const std::vector<uint8_t> source(400, 0x5A);
    const std::vector<uint8_t> target(16, 0x11);
    ASSERT_EQ(mcs_create_in_folder("@APLWORK", "SRC", 400, source.data()), MCS_OK);
    ASSERT_EQ(mcs_create_in_folder("@APLWORK", "DST", 16, target.data()), MCS_OK);
    for (int n = 0; mcs_free_room() > 400; ++n) {
        const std::string name = "FILL" + std::to_string(n);
        const uint32_t size = mcs_free_room() > 4000 ? 2000 : 16;
        if (mcs_create_in_folder("@APLWORK", name.c_str(), size, nullptr) != MCS_OK) break;
    }
    ASSERT_LT(mcs_free_room(), 440u);
    script({KEY_CTRL_EXIT});  // the Memory ERROR box
    EXPECT_EQ(mated_item_copy_checked(2, "@APLWORK", "@APLWORK", "SRC", "DST", 400),
              CALC_ERR_MEMORY);
    uint32_t size = 0;
    ASSERT_EQ(mcs_find_in_folder("@APLWORK", "DST", size), MCS_OK);
    EXPECT_EQ(size, 16u) << "the target is kept";
    // With room the copy is made, and mode 0 moves the item.
    (void)mcs_delete_in_folder("@APLWORK", "FILL0");
    EXPECT_EQ(mated_item_copy_checked(0, "@APLWORK", "@APLWORK", "SRC", "DST", 400), 0);
    ASSERT_EQ(mcs_find_in_folder("@APLWORK", "DST", size), MCS_OK);
    EXPECT_EQ(size, 400u);
    EXPECT_NE(mcs_find_in_folder("@APLWORK", "SRC", size), MCS_OK) << "moved";
}

TEST_F(MatedCsv, ViewsWithNothingToShowAnswerNoData) {
    int32_t key = -1;
    EXPECT_EQ(mated_show_list_ans(&key), ANSVIEW_NO_DATA);
    EXPECT_EQ(mated_show_matrix(1, 0, &key), ANSVIEW_NO_DATA);
    EXPECT_EQ(key, -1) << "no key was waited for";
}

// The error popup's lines name the row and the column with a blank before the number, in
// every language (the row's text comes padded, the column's does not).
TEST_F(MatedCsv, ErrorLinesKeepTheNumberApart) {
    constexpr int32_t kInRow = 1591, kOrColumn = 1592;
    for (int32_t language = 0; language < MSG_LANGUAGE_COUNT; ++language) {
        ASSERT_EQ(msg_select_language(language), 1);
        for (const int32_t message : {kInRow, kOrColumn}) {
            uint8_t line[MSG_TEXT_SIZE + 16] = {};
            mated_csv_error_line(message, 12, line, sizeof line);
            const std::string text(reinterpret_cast<const char*>(line));
            ASSERT_GE(text.size(), 4u);
            EXPECT_EQ(text.substr(text.size() - 3), " 12")
                << "language " << language << " message " << message << ": \"" << text << "\"";
        }
    }
    msg_select_language(MSG_LANG_ENGLISH);
}

TEST_F(MatedCsv, SettingsScreenReversesTheItemBeingSet) {
    // Black pixels of text row r (18-pixel cells, x 0-377): a reversed row is mostly black.
    const auto reversed = [](int32_t r) {
        int black = 0;
        for (int32_t y = 24 * r; y < 24 * r + 24; ++y) {
            for (int32_t x = 0; x < 378; ++x) black += disp_get_pixel(y, x) == RGB565_BLACK;
        }
        return black > 378 * 12;
    };
    struct Case {
        int32_t setting, row;
        bool rows[5];  // text rows 1-4 (row 0 is the title)
    };
    const Case cases[] = {
        {MATED_CSV_COMMA_POINT, 0, {false, true, true, false, false}},
        {MATED_CSV_SEMICOLON_COMMA, 1, {false, false, false, true, true}},
    };
    for (const Case& c : cases) {
        mated_csv_settings_draw(c.setting, c.row);
        for (int32_t r = 1; r < 5; ++r) EXPECT_EQ(reversed(r), c.rows[r]) << c.setting << " " << r;
    }
}

}  // namespace
