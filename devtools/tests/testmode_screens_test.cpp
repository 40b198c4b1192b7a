// TEST MODE's screens through the fed headless host: the character-code popup and the number
// input, the type names and lists of the variable manager, the storage-memory file checks on a
// storage folder of their own, the font pages and the font comparison, the label test, the
// colour selection and the message tests, with PNGs of their screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "base/display.h"
#include "base/host.h"
#include "base/system_state.h"
#include "devtools/msgview/msgview.h"
#include "devtools/testmode/testmode.h"
#include "devtools/tests/msgview_fixture.h"
#include "storage/files/fls_types.h"
#include "storage/graph/graph_funcs.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"
#include "sysui/key_wait.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

class TestModeScreens : public FedScreenTest {
  protected:
    // The texts drawn while fn runs, joined in order (the grid printers draw a character at a
    // time), and each as it was drawn.
    template <typename Fn>
    std::string drawn(Fn fn) {
        text_audit_start();
        fn();
        text_audit_stop();
        std::string joined;
        notes_.clear();
        for (int32_t i = 0; i < text_audit_count(); ++i) {
            notes_.emplace_back(reinterpret_cast<const char*>(text_audit_note(i)->text));
            joined += notes_.back();
        }
        return joined;
    }
    bool note_drawn(const std::string& text) const {
        return std::find(notes_.begin(), notes_.end(), text) != notes_.end();
    }
    std::vector<std::string> notes_;
    std::set<std::string> storage_files() const {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(flash_folder())) {
            if (e.is_regular_file()) names.insert(e.path().filename().string());
        }
        return names;
    }
};

TEST_F(TestModeScreens, CharacterCodePopupReadsTheFirstFourHexadecimalDigits) {
    const struct {
        std::vector<int32_t> keys;
        int code;
    } cases[] = {
        {{'7', 'F', KEY_CTRL_EXE}, 0x7F},
        {{'E', '5', '4', '7', KEY_CTRL_EXE}, 0xE547},
        {{'G', '1', KEY_CTRL_EXE}, 0x1},  // G is no hexadecimal digit
        {{'1', '2', '3', '4', '5', KEY_CTRL_EXE}, 0x1234},
        {{'7', KEY_CTRL_EXIT}, 0},
    };
    for (const auto& c : cases) {
        script(c.keys);
        EXPECT_EQ(testmode_input_char_code(), c.code);
    }
}

TEST_F(TestModeScreens, NumberInputEvaluatesTheTypedLine) {
    script({'1', '2', '0', KEY_CTRL_EXE});
    EXPECT_EQ(testmode_input_number("Input File Size", 7, 0), 120);
    script({'5', KEY_CTRL_EXIT});
    EXPECT_EQ(testmode_input_number("Input File Size", 7, 0), 0);
    script({KEY_CTRL_EXE, '8', KEY_CTRL_EXE});  // EXE on an empty line is ignored
    EXPECT_EQ(testmode_input_number("Input File Size", 7, 0), 8);
    EXPECT_EQ(system_state.base_n_mode, 0) << "the Base-N mode is put back";
}

TEST_F(TestModeScreens, TypeNamesAreFourCharacters) {
    const struct {
        uint8_t type;
        const char* name;
    } cases[] = {{0x81, "REAL"}, {0x85, " STR"}, {0x87, "UDEF"}, {0xD4, " GEO"}, {0x00, "UDEF"}};
    for (const auto& c : cases) {
        char name[5] = {};
        testmode_item_type_name(c.type, name);
        EXPECT_STREQ(name, c.name) << int{c.type};
    }
}

TEST_F(TestModeScreens, FolderListLeavesOutTheLocalFoldersAndEndsWithTheWorkFolder) {
    TestListRow rows[TESTMODE_FOLDER_ROWS];
    const int32_t before = testmode_list_folders(rows);
    int32_t count = 0;
    while (count < TESTMODE_FOLDER_ROWS && rows[count].text[0] != 0) ++count;
    ASSERT_GT(count, 0);
    EXPECT_EQ(before, count - 1);
    EXPECT_EQ(std::string(rows[count - 1].text, 8), "@APLWORK");
    for (int32_t i = 0; i < count; ++i) {
        EXPECT_NE(std::string(rows[i].text, 6), "@LOCAL") << i;
    }
}

TEST_F(TestModeScreens, ItemRowsNameTypeAndSize) {
    int index = 0;
    ASSERT_EQ(mcs_folder_create("TMTEST", &index), 0);
    const uint8_t data[16] = {1, 2, 3};
    ASSERT_EQ(mcs_create_in_folder("TMTEST", "ITEM16", sizeof data, data), 0);
    TestListRow rows[TESTMODE_ITEM_ROWS + 1];
    ASSERT_EQ(testmode_folder_items("TMTEST", rows), 0);
    const std::string row(rows[0].text, 21);
    EXPECT_EQ(row.substr(0, 8), "ITEM16  ");
    EXPECT_EQ(row.substr(11, 4), " GEO");
    EXPECT_EQ(row.substr(17, 4), "  36") << "16 bytes of data and the 20 of the entry";
    EXPECT_EQ(rows[1].text[0], 0);
    // Its 16 bytes in a dump of two lines; DOWN does nothing there.
    script({KEY_CTRL_DOWN});
    const std::string dump = drawn([] { testmode_item_details("ITEM16", "TMTEST"); });
    EXPECT_NE(dump.find("0000:0102030000000000"), std::string::npos) << dump;
    EXPECT_NE(dump.find("0008:0000000000000000"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("0010:"), std::string::npos) << dump;
}

TEST_F(TestModeScreens, AFolderWithoutItemsShowsTheEmptyListBox) {
    int index = 0;
    ASSERT_EQ(mcs_folder_create("TMEMPTY", &index), 0);
    const std::string box = drawn([] { testmode_folder_view("TMEMPTY"); });
    EXPECT_NE(box.find("No Disp Data!!!"), std::string::npos) << box;
}

TEST_F(TestModeScreens, UpOnTheFirstRowOfThreeItemsGoesToTheThird) {
    int index = 0;
    ASSERT_EQ(mcs_folder_create("TMTHREE", &index), 0);
    const char* names[3] = {"A1", "B2", "C3"};
    for (uint8_t i = 0; i < 3; ++i) {
        const uint8_t data[4] = {static_cast<uint8_t>(i + 1)};
        ASSERT_EQ(mcs_create_in_folder("TMTHREE", names[i], sizeof data, data), 0);
    }
    // UP on the first row goes to the third; EXE opens its dump.
    script({KEY_CTRL_UP, KEY_CTRL_EXE});
    const std::string all = drawn([] { testmode_folder_view("TMTHREE"); });
    EXPECT_NE(all.find("0000:03000000"), std::string::npos) << all;
}

TEST_F(TestModeScreens, ScenarioZMakesTheTestFilesAndDeletesTheLast) {
    script({'Z'});
    testmode_optimize_check();
    const std::set<std::string> files = storage_files();
    EXPECT_EQ(files.size(), 1011u);
    EXPECT_TRUE(files.count("Z0001.jn1") == 1);
    EXPECT_TRUE(files.count("Z03F3.jn1") == 1);
    EXPECT_TRUE(files.count("Z03F4.jn1") == 0);
    (void)png("testmode_optimize_check");
}

// The typed size only decides whether the check runs: the renamed file is empty.
TEST_F(TestModeScreens, ThreeRenamesLeaveTheFourthName) {
    script({'1', '0', KEY_CTRL_EXE, '3', KEY_CTRL_EXE});
    testmode_rename_check();
    EXPECT_EQ(storage_files(), std::set<std::string>{"N000004.JN1"});
    EXPECT_EQ(std::filesystem::file_size(flash_folder() / "N000004.JN1"), 10u) << "the typed size";
}

// The count 1 makes one file in the chosen folder: the first letter of the name and 0001, in
// place of an older file of that name.
TEST_F(TestModeScreens, MakeSomeFilesWithTheCountOneMakesOneFile) {
    std::filesystem::create_directories(flash_folder());
    { std::ofstream(flash_folder() / "Q0001.JN1") << "older"; }
    // The count, then the browser's storage root saved to (F1) under the name QR.
    script({'1', KEY_CTRL_EXE, KEY_CTRL_F1, 'Q', 'R', KEY_CTRL_EXE});
    testmode_make_some_files();
    EXPECT_EQ(storage_files(), std::set<std::string>{"Q0001.JN1"});
    EXPECT_EQ(std::filesystem::file_size(flash_folder() / "Q0001.JN1"), 10u);
}

TEST_F(TestModeScreens, TestFilePaths) {
    uint16_t path[FLS_PATH_BUFFER] = {};
    testmode_flash_test_path(path, 2034);
    std::string text;
    for (const uint16_t* p = path; *p != 0; ++p) text += static_cast<char>(*p);
    EXPECT_EQ(text, "\\\\fls0\\Z07F2.jn1");
}

TEST_F(TestModeScreens, FirstNormalFontPageLeavesTheLeadBytesEmpty) {
    std::string texts;
    on_wait([&](int key) {
        if (key != 1) return;
        (void)png("testmode_font_page");
        // The cells of 0xE5, 0xE6, 0xE7 and 0xF7 (rows 5 to 7) are white.
        for (const int32_t h : {14, 15}) {
            for (int32_t r = 5; r <= 7; ++r) {
                if (h == 15 && r != 7) continue;
                int ink = 0;
                for (int32_t y = 0; y < 24; ++y) {
                    for (int32_t x = 0; x < 18; ++x) {
                        ink += vram(18 * h + x, 24 + 24 * r + y) != RGB565_WHITE ? 1 : 0;
                    }
                }
                EXPECT_EQ(ink, 0) << h << " " << r;
            }
        }
    });
    texts = drawn([] { testmode_show_char_codes(); });
    EXPECT_NE(texts.find("00**"), std::string::npos);
    EXPECT_GE(fed(), 14) << "two screens for each of the seven lead bytes";
}

// The mini and mini-mini pages draw every code of a two-byte page, lead bytes as trailing bytes
// too (0xE5 0x7F, 0x7F 0xE6).
TEST_F(TestModeScreens, MiniPagesDrawLeadBytesAsTrailingBytes) {
    const auto has = [this](std::initializer_list<uint8_t> bytes) {
        const std::string code(bytes.begin(), bytes.end());
        return note_drawn(code);
    };
    (void)drawn([] { testmode_show_mini_codes(); });
    EXPECT_TRUE(has({0xE5, 0x7F}));
    EXPECT_TRUE(has({0x7F, 0xE6}));
    EXPECT_TRUE(has({0xE7, 0xE5}));
    (void)drawn([] { testmode_show_minimini_codes(); });
    EXPECT_TRUE(has({0xF9, 0x7F}));
    EXPECT_TRUE(has({0xE6, 0x7F}));
}

// Lead byte 0 of the GB pages (its two halves) is followed by 0x81.
TEST_F(TestModeScreens, GbPagesGoFromLeadByteZeroToTheFirstLeadByte) {
    script({KEY_CTRL_EXE, KEY_CTRL_EXE});
    (void)drawn([] { testmode_show_codepage_codes(936); });
    std::vector<std::string> labels;
    for (const std::string& note : notes_) {
        if (note.size() == 4 && note.substr(2) == "**") labels.push_back(note);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"00**", "00**", "81**"}));
}

TEST_F(TestModeScreens, FontComparisonTakesTwelveCharactersAndTurnsTheHiddenKeyOff) {
    ASSERT_EQ(gfunc_expr_write(reinterpret_cast<const uint8_t*>("VEVEZEVU"), 13), 0);
    ASSERT_EQ(gfunc_flag_set(13, 1, GFUNC_SELECT_GRAPH), 0);
    ASSERT_EQ(testmode_dummy_item_present(), 1);
    std::vector<int32_t> keys(13, 'A');
    keys.push_back(KEY_CTRL_EXE);
    script(keys);
    (void)drawn([] { testmode_font_comparison(); });
    EXPECT_TRUE(note_drawn("AAAAAAAAAAAA"));
    EXPECT_FALSE(note_drawn("AAAAAAAAAAAAA"));
    EXPECT_EQ(testmode_dummy_item_present(), 0);
    // EXE on an empty input shows the widths 0 and 0.
    script({KEY_CTRL_EXE});
    on_wait([&](int key) {
        if (key == 1) (void)png("testmode_font_comparison");
    });
    (void)drawn([] { testmode_font_comparison(); });
    EXPECT_EQ(std::count(notes_.begin(), notes_.end(), "0"), 2);
}

TEST_F(TestModeScreens, CaseSwitchOfTheFontComparison) {
    constexpr int32_t kSwitch = 5;
    // The state at the key wait after F5 (the EXIT that leaves ends a lock).
    uint8_t state = 0;
    on_wait([&](int key) {
        if (key == 1) state = system_state.shift_state;
    });
    system_state.shift_state = KEY_STATE_ALPHA_LOCK;
    host_.script_keys(key_script({kSwitch}, kSwitch + 1));
    testmode_font_comparison();
    EXPECT_EQ(state, KEY_STATE_ALPHA_LOWER_LOCK);
    clear_fed();
    system_state.shift_state = KEY_STATE_NONE;
    host_.script_keys(key_script({kSwitch}, kSwitch + 1));
    testmode_font_comparison();
    EXPECT_EQ(state, KEY_STATE_NONE);
}

TEST_F(TestModeScreens, LabelTestWrapsAround) {
    script({KEY_CTRL_LEFT});
    const std::string left = drawn([] { testmode_function_menu_input(); });
    EXPECT_NE(left.find("1500"), std::string::npos) << left;
    script({'1', '4', '9', '5', KEY_CTRL_EXE, KEY_CTRL_DOWN});
    on_wait([&](int key) {
        if (key == 1) (void)png("testmode_label_test");
    });
    const std::string down = drawn([] { testmode_function_menu_input(); });
    EXPECT_NE(down.find("1495"), std::string::npos) << down;
    EXPECT_TRUE(note_drawn("0")) << "DOWN at 1495 goes to 0";
}

// The label number stands at column 7 of the last row, one blank behind "Input>" (the Old Type
// page's number stands at column 7 too, right behind "LangNo>").
TEST_F(TestModeScreens, LabelNumberStandsAtColumnSeven) {
    script({KEY_CTRL_LEFT});
    (void)drawn([] { testmode_function_menu_input(); });
    bool found = false;
    for (int32_t i = 0; i < text_audit_count(); ++i) {
        const TextAuditNote* note = text_audit_note(i);
        if (note->x == 7 * TEXT_CELL_WIDTH && note->text[0] == '1') found = true;
        EXPECT_FALSE(note->x == 6 * TEXT_CELL_WIDTH && note->text[0] == '1');
    }
    EXPECT_TRUE(found);
}

TEST_F(TestModeScreens, ColourReversePressedTwiceLeavesTheDisplayAsItWas) {
    ASSERT_EQ(lcd_reverse_display.load(), 0);
    script({'3'});
    testmode_colour_select_menu();
    EXPECT_EQ(lcd_reverse_display.load(), 1);
    script({'3'});
    testmode_colour_select_menu();
    EXPECT_EQ(lcd_reverse_display.load(), 0);
}

TEST_F(TestModeScreens, OldTypePageKeepsItsNumber) {
    EXPECT_EQ(testmode_langno_load(), 0) << "a fresh system opens on 0";
    testmode_langno_store(32767);
    script({KEY_CTRL_DOWN});
    on_wait([&](int key) {
        if (key == 1) (void)png("testmode_old_type");
    });
    testmode_language_message_page();
    EXPECT_EQ(testmode_langno_load(), 32767);
    script({KEY_CTRL_UP, KEY_CTRL_UP});
    testmode_language_message_page();
    EXPECT_EQ(testmode_langno_load(), 32765);
}

// The Geometry and periodic-table pages show those applications' own texts (their tables' lines
// 267 and 223, 649 and 6), not the numbers of their stand-ins.
TEST_F(TestModeScreens, GeometryAndPeriodicPagesShowTheApplicationsOwnTexts) {
    on_wait([&](int key) {
        if (key <= 7) (void)png("testmode_geometry_page_" + std::to_string(key));
    });
    const std::string geometry = drawn([this] { testmode_geometry_message_page(apps_); });
    EXPECT_TRUE(note_drawn("Too Many")) << geometry;
    EXPECT_TRUE(note_drawn("    Spreadsheet")) << geometry;
    EXPECT_EQ(geometry.find("Geometry 267"), std::string::npos) << geometry;
    clear_fed();
    on_wait([&](int key) {
        if (key == 1) (void)png("testmode_periodic_page");
    });
    const std::string periodic = drawn([this] { testmode_periodic_message_page(apps_); });
    EXPECT_TRUE(note_drawn("Elemora")) << periodic;
    EXPECT_TRUE(note_drawn("Your OS Version does")) << periodic;
}

// The German list holds 1767 and 1768 twice each behind 1766: one screen for all of them.
TEST_F(TestModeScreens, RepeatedNumbersOfAListShowTheirGroupOnce) {
    for (const int32_t n : {1766, 1767, 1767, 1768, 1768}) (void)msgchk_show_message(n, apps_);
    EXPECT_EQ(fed(), 1);
}

}  // namespace

namespace {

// The error-message check shows its steps in their order, each waiting for its key: the texts
// that its steps quote come in sequence, and the first screens are saved for review.
TEST_F(TestModeScreens, TheErrorMessageCheckShowsItsStepsInOrder) {
    name_screen("the error-message check");
    on_wait([this](int key) {
        if (key <= 3) (void)png("testmode_error_check_" + std::to_string(key));
    });
    (void)drawn([&] { msgchk_error_messages(apps_); });
    EXPECT_GT(fed(), 100);
    const char* const steps[] = {
        " ROOT",                  // 2
        "MAIN MEMORY",            // 3
        "    Format OK?   ",      // 6
        "    Complete!    ",      // 8
        "   Terminated!   ",      // 8
        "Storage memory",         // 11
        "STORAGE MEMORY",         // 12
        "Storage Mem",            // 13
        "One Moment Please",      // 14
        "     No Files        ",  // 16
        "Copy to",                // 18
        "       No Data       ",  // 19
        "Save to",                // 20
        "Load from",              // 20
        "Optimize",               // 20
        "Storage Memory   ",      // 21
        "Data is protected",      // 22
        "     Format!     ",      // 24
        "Backlight Duration   ",  // 25
        "Always  ",               // 25
        "Enter n-Value    ",      // 26
        ":[F4]",                  // 27
        "Configure",              // 29
        "ScreenCapture    ",      // 29
        "settings.        ",      // 29
        "Addin File",             // 31
        "Text",                   // 31
        "CSV",                    // 31
        "Condition3",             // 33
        " Folder has over",       // 34
        " Updating",              // 35
        "Preparing USB",          // 35
        "Battery capacity",       // 37
        "Change file name?",      // 38
        "name_1.txt",             // 38
        "name_2.txt",             // 38
        "Time Setting",           // 39
        "Addin Language File",    // 41
        "File System ERROR",      // 42
        "Initialize All",         // 42
        " Connect to PC",         // 43
        "Select Trans Type",      // 46
        "Unknown Format",         // 47
        "Updating OS...",         // 48
        "*****   RESET   *****",  // 49
        "F6:Next Page         ",  // 49
        "Import/Export files",    // 50
        "Memory Manager       ",  // 51
    };
    size_t at = 0;
    for (const char* step : steps) {
        const auto found = std::find(notes_.begin() + static_cast<std::ptrdiff_t>(at), notes_.end(),
                                     std::string(step));
        EXPECT_NE(found, notes_.end()) << "\"" << step << "\" after text " << at;
        if (found != notes_.end()) at = static_cast<size_t>(found - notes_.begin()) + 1;
    }
}

// The other message tests and the font pages of every font end on their own keys.
TEST_F(TestModeScreens, EverySequenceEndsOnItsKeys) {
    name_screen("the Python messages");
    script({'2'});
    testmode_message_check_menu(apps_);
    name_screen("the Geometry page");
    testmode_geometry_message_page(apps_);
    name_screen("the periodic-table page");
    testmode_periodic_message_page(apps_);
    name_screen("the Russian list");
    script({'7'});
    testmode_last_message_test(apps_);
    name_screen("the mini-font table");
    testmode_show_mini_codes();
    name_screen("the mini-mini pages");
    testmode_show_minimini_codes();
    name_screen("the GB pages");
    clear_fed();
    testmode_show_codepage_codes(936);
    EXPECT_EQ(fed(), 1) << "EXIT ends the code-page pages";
    EXPECT_EQ(AppStatusBarSwitch, 1) << "the status bar is back";
}

}  // namespace
