// The system applications through the headless calculator: the Memory Manager's main-memory
// and storage browsers, the System application's menu, settings, languages, resets, user name
// and version screens, the Link application's settings and transmissions, and the add-in list.
// The application under test stands in for the first application of the main menu, so EXE
// starts it. Every screen is saved as a PNG.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "appmgr/addin_list.h"
#include "appmgr/app_entries.h"
#include "appmgr/app_table.h"
#include "appmgr/launcher.h"
#include "appmgr/startup.h"
#include "appmgr/sysapps/link/link_app.h"
#include "appmgr/sysapps/memmgr/memmgr_app.h"
#include "appmgr/sysapps/system/system_app.h"
#include "base/busy.h"
#include "base/heap.h"
#include "base/system_state.h"
#include "storage/alpha.h"
#include "storage/mcs_items.h"
#include "storage/memfile/memfile_group_list.h"
#include "storage/strings.h"
#include "sysui/busy_indicator.h"
#include "sysui/catalog.h"
#include "sysui/fkey_menu.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "testsupport/headless_calc.h"
#include "testsupport/headless_pixels.h"
#include "testsupport/program_text.h"
#include "testsupport/test_output.h"
#include "testsupport/values.h"
#include "value/alpha_read.h"

namespace fs = std::filesystem;
using namespace valuetest;

namespace {

class SystemApps : public ::testing::Test {
  protected:
    void SetUp() override {
        user = fs::temp_directory_path() / ("qel_sysapps_" + std::to_string(::getpid()));
        fs::remove_all(user);
        flash = user / "FLASH_Folder";
        fs::create_directories(flash);
        calc = std::make_unique<HeadlessCalculator>(user);
        model_region.store(MODEL_GENERAL);
    }
    void TearDown() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        if (calc->running())
            calc->save_png(test_output_path(std::string("sysapps_") + info->name() + ".png"));
        calc.reset();
        app_entry_override("@RUNMAT", nullptr);
        user_name_record = UserNameRecord{};
        fs::remove_all(user);
    }
    void launch(AppEntryFunction entry) {
        app_entry_override("@RUNMAT", entry);
        ASSERT_TRUE(calc->start());
        ASSERT_TRUE(calc->type("EXE"));
    }
    void file(const fs::path& relative, size_t size = 1) {
        fs::create_directories((flash / relative).parent_path());
        std::ofstream out(flash / relative, std::ios::binary);
        out << std::string(size, 'x');
    }
    void png(const std::string& name) {
        calc->save_png(test_output_path("sysapps_" + name + ".png"));
    }
    bool popup_open() const { return popup_stack.level >= 0; }
    // The scroll bar of a list screen stands at x 378, 6 pixels wide, beside the title and the
    // six rows: content rows 0 to 167 (screen 24 to 191), its frame black at both ends.
    void expect_list_scroll_bar() {
        for (const int32_t x : {378, 383}) {
            EXPECT_EQ(calc->pixel(x, 24), 0x0000) << "the top of the bar beside the title, x " << x;
            EXPECT_EQ(calc->pixel(x, 191), 0x0000) << "the bottom above the function keys, x " << x;
        }
        EXPECT_EQ(calc->pixel(378, 100), 0x0000) << "its left edge";
    }
    // Dark pixels in the screen rectangle.
    int dark(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        int n = 0;
        for (int32_t y = y1; y <= y2; ++y)
            for (int32_t x = x1; x <= x2; ++x) n += calc->pixel(x, y) == 0x0000 ? 1 : 0;
        return n;
    }

    fs::path user, flash;
    std::unique_ptr<HeadlessCalculator> calc;
};

// ---- Application table ----------------------------------------------------------------------

TEST(SystemAppTable, TheSystemApplicationsAreRegistered) {
    EXPECT_EQ(app_entry_for("@MEMORY"), memmgr_app_entry);
    EXPECT_EQ(app_entry_for("@SYSTEM"), system_app_entry);
    EXPECT_EQ(app_entry_for("@LINK"), link_app_entry);
}

TEST(AddinList, EntriesFollowTheSwitches) {
    app_switches_reset();
    app_switch_3dgraph.store(1);
    app_switch_elemora.store(1);
    app_switch_probsim.store(1);
    app_addin_build();
    ASSERT_EQ(app_addin_count(), 26);
    AddinEntry e{};
    ASSERT_EQ(app_addin_entry(25, &e), 1);
    EXPECT_STREQ(e.name, "@PROBSIM");
    EXPECT_EQ(app_addin_entry(26, &e), 0);
    ASSERT_EQ(app_addin_entry(10, &e), 1);
    EXPECT_STREQ(e.name, "@FOLV");
    EXPECT_EQ(e.message, 621);
    // Every entry has an entry function, also the applications not built yet.
    for (int i = 0; i < app_addin_count(); ++i) {
        ASSERT_EQ(app_addin_entry(i, &e), 1);
        EXPECT_NE(e.entry, nullptr) << i;
    }
    AddinEntry wanted{};
    wanted.name = "@EQUA";
    wanted.sub_index = 2;
    EXPECT_EQ(app_addin_find(&wanted), 1);
    EXPECT_EQ(wanted.message, 617);
    AddinEntry missing{};
    missing.name = "@NOPE";
    EXPECT_EQ(app_addin_find(&missing), 0);
    EXPECT_EQ(missing.icon, app_addin_default_icon());
    EXPECT_EQ(app_addin_select(&missing), APP_ADDIN_NOT_LISTED);
    struct Case {
        int elemora, probsim, graph3d, count;
    };
    for (const Case& c :
         {Case{0, 1, 1, 25}, Case{1, 0, 1, 25}, Case{1, 1, 0, 24}, Case{0, 0, 0, 22}}) {
        app_switch_elemora.store(c.elemora);
        app_switch_probsim.store(c.probsim);
        app_switch_3dgraph.store(c.graph3d);
        app_addin_build();
        EXPECT_EQ(app_addin_count(), c.count);
    }
    app_switches_reset();
    app_addin_build();
}

// ---- Memory Manager --------------------------------------------------------------------------

TEST_F(SystemApps, MemoryManagerDeletesTheAlphaVariablesButKeepsAns) {
    launch(memmgr_app_entry);
    ASSERT_EQ(item_alpha_set(num("5"), 'A'), 0);
    ASSERT_EQ(item_alpha_set(num("7"), ALPHA_CODE_ANS), 0);
    ASSERT_TRUE(store_program("PRG", "1+1"));
    png("memmgr_top");
    ASSERT_TRUE(calc->type("F1"));
    png("memmgr_main");
    // The lister sorts by group: ALPHA MEM, PROGRAM, SETUP. Select ALPHA MEM and delete.
    ASSERT_TRUE(calc->type("F1 F6"));
    EXPECT_TRUE(popup_open());
    ASSERT_TRUE(calc->type("F1"));
    png("memmgr_alpha_deleted");
    CalcValue a{}, ans{};
    ASSERT_EQ(item_alpha_get('A', a), 0);
    ASSERT_EQ(item_alpha_get(ALPHA_CODE_ANS, ans), 0);
    EXPECT_TRUE(same_number(a, num("0")));
    EXPECT_TRUE(same_number(ans, num("7")));
    ASSERT_TRUE(calc->type("EXIT"));
}

TEST_F(SystemApps, MemoryManagerOpensAGroupAndDeletesItsItem) {
    launch(memmgr_app_entry);
    ASSERT_TRUE(store_program("PRG", "1+1"));
    ASSERT_TRUE(calc->type("F1"));
    // The program group follows ALPHA MEM.
    ASSERT_TRUE(calc->type("DOWN EXE"));
    png("memmgr_group");
    uint32_t size = 0;
    ASSERT_EQ(mcs_find_by_kind(MCS_KIND_PROGRAM, "PRG", size), MCS_OK);
    ASSERT_TRUE(calc->type("F1 F6 F1"));
    png("memmgr_group_deleted");
    EXPECT_NE(mcs_find_by_kind(MCS_KIND_PROGRAM, "PRG", size), MCS_OK);
    // The whole group went: the view is back at the top level, and EXIT leaves.
    ASSERT_TRUE(calc->type("EXIT"));
}

// A graph function typed in Graph is listed under its group "Y=DATA" (the items "1".."20" of
// main), as the lister itself says.
TEST_F(SystemApps, MemoryManagerListsTheGraphFunctions) {
    ASSERT_TRUE(calc->start());
    // Graph is the fifth entry of the general model's menu; Memory the fifteenth.
    ASSERT_TRUE(calc->type("5 XTT EXE MENU"));
    MemGroupEntry entries[64] = {};
    const int count = memfile_group_list_items(64, entries, 0);
    bool listed = false;
    for (int i = 0; i < count; ++i) {
        char group[13] = {};
        memfile_entry_group(entries[i], group);
        listed = listed || std::strcmp(group, "Y=DATA") == 0;
    }
    EXPECT_TRUE(listed) << "the lister's groups";
    // The menu's cursor stays on Graph (entry 4 of four a row): two rows down, two right.
    ASSERT_TRUE(calc->type("DOWN DOWN RIGHT RIGHT EXE"));
    ASSERT_EQ(app_current_is("@MEMORY"), 1);
    ASSERT_TRUE(calc->type("F1"));
    png("memmgr_graph_functions");
    // The group's row: "Y=DATA" in the third row of the list (ALPHA MEM, SETUP, Y=DATA).
    EXPECT_GT(dark(36, 72, 250, 95), 40);
}

TEST_F(SystemApps, MemoryManagerListScrollBarStandsBesideTheTitleAndTheRows) {
    launch(memmgr_app_entry);
    ASSERT_TRUE(calc->type("F1"));
    png("memmgr_scroll_bar");
    expect_list_scroll_bar();
    ASSERT_TRUE(calc->type("EXIT"));
}

// The top screen stands on its own picture (a chip on the right) with the status bar in its
// full-colour form; the texts stay readable over it.
TEST_F(SystemApps, MemoryManagerTopScreenStandsOnItsPicture) {
    launch(memmgr_app_entry);
    png("memmgr_top_picture");
    EXPECT_NE(calc->pixel(383, 24 + 20), 0xFFFF) << "the tint of the picture";
    EXPECT_NE(calc->pixel(318, 24 + 100), calc->pixel(383, 24 + 20)) << "the chip";
    EXPECT_NE(status_full_colour_mode, 0);
    EXPECT_GT(dark(0, 24 + 48, 200, 24 + 71), 40) << "F1:Main Memory";
    EXPECT_GT(dark(0, 24 + 144, 200, 24 + 167), 40) << "F5:Optimization";
}

// A Base-N program carries the second item mark, shown in column 11 of its row; a plain
// program shows nothing there. The first row is the cursor row (reverse video: fully dark where
// nothing is written), the second a plain one (white where nothing is written).
TEST_F(SystemApps, MemoryManagerShowsTheMarkOfABaseNProgram) {
    launch(memmgr_app_entry);
    ASSERT_TRUE(store_program("PA", "1+1", false));
    ASSERT_TRUE(store_program("PB", "1+1", true));
    ASSERT_TRUE(calc->type("F1 DOWN EXE"));  // open the PROGRAM group
    png("memmgr_base_program");
    const int cell = 18 * 24;
    struct Case {
        int32_t y;  // the row's top, display coordinates
        int dark_when_blank;
        bool marked;
    };
    for (const Case& c : {Case{24 + 24, cell, false}, Case{24 + 48, 0, true}}) {
        SCOPED_TRACE(c.y);
        const int dark_cells = dark(11 * 18, c.y, 11 * 18 + 17, c.y + 23);
        if (c.marked) {
            EXPECT_NE(dark_cells, c.dark_when_blank);
        } else {
            EXPECT_EQ(dark_cells, c.dark_when_blank);
        }
    }
}

// Deleting the last item of an open group puts the cursor on the item before it in the same
// group, never on an item of a later group.
TEST_F(SystemApps, MemoryManagerDeleteKeepsTheCursorInTheOpenGroup) {
    launch(memmgr_app_entry);
    for (const char* name : {"PA", "PB", "PC"}) ASSERT_TRUE(store_program(name, "1"));
    // A group after PROGRAM (STRING) has an item too.
    ASSERT_EQ(item_str_write(reinterpret_cast<const uint8_t*>("AB"), 1), 0);
    ASSERT_TRUE(calc->type("F1"));
    png("memmgr_three_programs");
    ASSERT_TRUE(calc->type("DOWN EXE UP F1 F6 F1"));  // open PROGRAM, the last one, delete
    png("memmgr_last_program_deleted");
    uint32_t size = 0;
    EXPECT_NE(mcs_find_by_kind(MCS_KIND_PROGRAM, "PC", size), MCS_OK);
    EXPECT_EQ(mcs_find_by_kind(MCS_KIND_PROGRAM, "PB", size), MCS_OK);
    // PB on the top row with the cursor, nothing below it: row 2 of the list is empty.
    EXPECT_GT(dark(36, 24 + 24, 250, 24 + 47), 400) << "the cursor bar on row 1";
    EXPECT_EQ(dark(36, 24 + 48, 250, 24 + 71), 0) << "row 2";
}

// In the Memory Manager's Search screen the X,θ,T key types X also outside the alpha lock;
// the search looks through the open group and puts the cursor on what it finds.
TEST_F(SystemApps, MemoryManagerSearchTakesXThetaTAsX) {
    launch(memmgr_app_entry);
    for (const char* name : {"AB", "XA"}) ASSERT_TRUE(store_program(name, "1"));
    ASSERT_TRUE(calc->type("F1 DOWN EXE F3"));  // the PROGRAM group, Search
    ASSERT_TRUE(calc->type("ALPHA XTT"));       // the lock off: X,θ,T gives its own code
    png("memmgr_search_x");
    ASSERT_TRUE(calc->type("EXE"));
    png("memmgr_search_found");
    // XA on the top row with the cursor bar, nothing after it.
    EXPECT_GT(dark(36, 24 + 24, 250, 24 + 47), 400) << "the cursor bar on row 1";
    EXPECT_EQ(dark(36, 24 + 48, 250, 24 + 71), 0) << "row 2";
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

TEST_F(SystemApps, MemoryManagerStorageScreen) {
    file("PROGRAMMING1.txt", 50000);
    launch(memmgr_app_entry);
    ASSERT_TRUE(calc->type("F2"));
    png("memmgr_storage");
    ASSERT_TRUE(calc->type("EXIT"));
    png("memmgr_top_again");
}

// ---- System ---------------------------------------------------------------------------------

TEST_F(SystemApps, SystemMenuPagesAndDisplaySettings) {
    launch(system_app_entry);
    png("system_page1");
    ASSERT_TRUE(calc->type("F6"));
    png("system_page2");
    ASSERT_TRUE(calc->type("F3 F4 F6"));  // F3 and F4 do nothing on page 2
    png("system_page1_again");
    ASSERT_TRUE(calc->type("F1 RIGHT RIGHT RIGHT"));
    png("system_display");
    EXPECT_EQ(app_settings.backlight_level, 5);
    ASSERT_TRUE(calc->type("LEFT F1"));
    EXPECT_EQ(app_settings.backlight_level, 3);
    EXPECT_EQ(app_settings.power_off_time, 1200);
    ASSERT_TRUE(calc->type("EXIT F2 F2"));
    png("system_power");
    EXPECT_EQ(app_settings.power_off_time, 7200);
    ASSERT_TRUE(calc->type("DOWN F3"));
    EXPECT_EQ(system_backlight_duration, 6);
    ASSERT_TRUE(calc->type("EXIT"));
}

// The menu and the OS-update wait draw their background pictures under the texts: the emblem
// at the right of the content area is neither white nor black, and the display runs in full
// colour while they show.
TEST_F(SystemApps, MenuAndOsUpdateDrawTheirPictures) {
    const auto tinted = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        int n = 0;
        for (int32_t y = y1; y <= y2; ++y) {
            for (int32_t x = x1; x <= x2; ++x) {
                const uint16_t p = calc->pixel(x, y);
                n += p != 0xFFFF && p != 0x0000 ? 1 : 0;
            }
        }
        return n;
    };
    launch(system_app_entry);
    // The gear's ring around (318, 100) of the content area, screen row 124.
    EXPECT_GT(tinted(282, 118, 292, 130), 60) << "page 1";
    EXPECT_EQ(status_full_colour_mode, 1);
    ASSERT_TRUE(calc->type("F6"));
    EXPECT_GT(tinted(282, 118, 292, 130), 60) << "page 2";
    // OS update: nothing arrives, so the Receive ERROR box stands over the picture; the tray
    // below the box's bottom edge (content rows 130-134) shows.
    ASSERT_TRUE(calc->type("F5"));
    png("system_os_update_error");
    EXPECT_TRUE(popup_open());
    EXPECT_GT(tinted(280, 154, 356, 158), 100);
    // "AC :Cancel" left of the box is written over the picture: its tint stays in the blank top
    // row of the letters' cells.
    EXPECT_NE(calc->pixel(10, 24 + 49), 0xFFFF);
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_FALSE(popup_open());
    EXPECT_GT(tinted(282, 118, 292, 130), 60) << "the menu again";
    // The white settings screens put the display back to normal colours; the language screen
    // keeps the menu's full colour.
    struct Case {
        const char* keys;
        uint8_t full_colour;
    };
    for (const Case c : {Case{"F6 F1", 0}, Case{"F2", 0}, Case{"F4", 0}, Case{"F3", 1}}) {
        ASSERT_TRUE(calc->type(c.keys));
        EXPECT_EQ(status_full_colour_mode, c.full_colour) << c.keys;
        ASSERT_TRUE(calc->type("EXIT"));
        EXPECT_EQ(status_full_colour_mode, 1) << "back in the menu after " << c.keys;
        EXPECT_EQ(status_flags_op(0, nullptr, nullptr, 2), 3u)
            << "the leading and SHIFT indicators after " << c.keys;
    }
}

TEST_F(SystemApps, BatteryTypeAfterTheWarning) {
    launch(system_app_entry);
    system_battery_type = 0;
    ASSERT_TRUE(calc->type("F6 F1"));
    png("system_battery");
    ASSERT_TRUE(calc->type("DOWN F1"));
    EXPECT_TRUE(popup_open());
    ASSERT_TRUE(calc->type("F6"));
    EXPECT_EQ(system_battery_type, 0);
    ASSERT_TRUE(calc->type("F1 F1"));
    EXPECT_EQ(system_battery_type, 2);
    ASSERT_TRUE(calc->type("EXIT"));
}

TEST_F(SystemApps, ChoosingALanguageChangesTheTextsAndTheLabels) {
    launch(system_app_entry);
    ASSERT_TRUE(calc->type("F3"));
    png("system_language");
    // English chosen: its name centred on the 18-pixel grid, from x 126.
    ASSERT_TRUE(calc->type("F1"));
    png("system_language_english");
    const int32_t name_top = 24 + 48;
    EXPECT_GT(dark(126, name_top, 143, name_top + 23), 0);
    EXPECT_EQ(dark(108, name_top, 125, name_top + 23), 0);
    ASSERT_TRUE(calc->type("EXIT"));
    // Français: the messages and the labels switch together.
    ASSERT_TRUE(calc->type("DOWN DOWN DOWN F1"));
    EXPECT_EQ(msg_current_language(), MSG_LANG_FRENCH);
    EXPECT_EQ(msg_current_label_set(), 2);
    ASSERT_TRUE(calc->type("EXIT"));
    // Deutsch: messages German, labels English.
    ASSERT_TRUE(calc->type("UP F1 EXIT"));
    EXPECT_EQ(msg_current_language(), MSG_LANG_GERMAN);
    EXPECT_EQ(msg_current_label_set(), 0);
    // The menu list holds English, Français and the Chinese set; choosing there leaves the
    // message language alone.
    ASSERT_TRUE(calc->type("F6 DOWN F1 EXIT"));
    EXPECT_EQ(msg_current_label_set(), 2);
    EXPECT_EQ(msg_current_language(), MSG_LANG_GERMAN);
    ASSERT_TRUE(calc->type("F6 UP UP F1 EXIT EXIT"));
    EXPECT_EQ(msg_current_language(), MSG_LANG_ENGLISH);
    EXPECT_EQ(msg_current_label_set(), 0);
}

// The Language screen stands on its picture (a globe on the right, below the preview) in full
// colour; the list rows are written over it, and the globe is still there after the cursor
// moved and after the other list opened.
TEST_F(SystemApps, LanguageScreenStandsOnItsPicture) {
    launch(system_app_entry);
    ASSERT_TRUE(calc->type("F3"));
    png("system_language_picture");
    for (const char* keys : {"", "DOWN", "F6"}) {
        SCOPED_TRACE(keys);
        if (*keys != 0) {
            ASSERT_TRUE(calc->type(keys));
        }
        EXPECT_NE(calc->pixel(300, 24 + 110), 0xFFFF) << "the globe's axis";
        EXPECT_NE(calc->pixel(300, 24 + 110), calc->pixel(300, 24 + 160)) << "the globe";
        EXPECT_NE(calc->pixel(200, 24 + 30), 0xFFFF) << "the tint beside the current name";
        EXPECT_EQ(status_full_colour_mode, 1);
        EXPECT_GT(dark(18, 24 + 48, 200, 24 + 71), 40) << "the first entry";
        // The rows are written transparently: the tint stays in the blank top row of a cell.
        EXPECT_NE(calc->pixel(30, 24 + 49), 0xFFFF);
    }
    png("system_language_picture_menus");
    ASSERT_TRUE(calc->type("EXIT"));
}

TEST_F(SystemApps, ALanguageFilePreviewsItsOwnName) {
    // A language file whose name "Dansk" can be read, and one too short to hold a name.
    std::string readable(3772, '\0');
    readable.replace(3740, 5, "Dansk");
    fs::create_directories(flash / "_chkFdr");
    std::ofstream(flash / "_chkFdr" / "DA.jl3", std::ios::binary) << readable;
    file("_chkFdr/XX.jl3", 100);
    launch(system_app_entry);
    ASSERT_TRUE(calc->type("F3 F6"));
    // The preview at (230, 48) of the content area.
    const auto preview = [this] {
        std::vector<uint16_t> pixels;
        for (int32_t y = 24 + 48; y < 24 + 48 + 24; ++y)
            for (int32_t x = 230; x < 384; ++x) pixels.push_back(calc->pixel(x, y));
        return pixels;
    };
    const std::vector<uint16_t> hello = preview();  // English: "Hello"
    EXPECT_GT(dark(230, 72, 383, 95), 0);
    ASSERT_TRUE(calc->type("DOWN DOWN DOWN"));
    png("system_language_file_preview_1");
    const std::vector<uint16_t> first = preview();
    ASSERT_TRUE(calc->type("DOWN"));
    png("system_language_file_preview_2");
    const std::vector<uint16_t> second = preview();
    EXPECT_NE(first, hello);
    EXPECT_NE(second, hello);
    EXPECT_NE(first, second) << "\"Dansk\" and \"?????\"";
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

TEST_F(SystemApps, ItalianStartsAloneAtTheTopAndDownWraps) {
    launch(system_app_entry);
    ASSERT_TRUE(calc->type("F3 UP F1 EXIT"));  // up from English wraps to Italiano
    EXPECT_EQ(msg_current_language(), MSG_LANG_ITALIAN);
    ASSERT_TRUE(calc->type("EXIT F3"));
    png("system_language_italian");
    ASSERT_TRUE(calc->type("DOWN F1 EXIT EXIT"));
    EXPECT_EQ(msg_current_language(), MSG_LANG_ENGLISH);
}

TEST_F(SystemApps, VersionListHas21LinesWithoutOptionalAddins) {
    app_switch_3dgraph.store(0);
    app_switch_elemora.store(0);
    app_switch_probsim.store(0);
    app_switch_conversion.store(0);
    launch(system_app_entry);
    EXPECT_EQ(system_app_version_line_count(), 21);
    ASSERT_TRUE(calc->type("F4"));
    png("system_version");
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(calc->type("DOWN"));
    png("system_version_end");
    expect_list_scroll_bar();
    ASSERT_TRUE(calc->type("EXIT"));
    app_switches_reset();
}

// The sections of the version list: the add-ins with their own versions (optional ones only
// when present), one line per message language and per menu language, all at the OS version.
TEST_F(SystemApps, VersionSectionsListTheAddinsAndTheLanguages) {
    app_switch_3dgraph.store(0);
    app_switch_elemora.store(0);
    app_switch_probsim.store(0);
    app_switch_conversion.store(1);
    launch(system_app_entry);
    int n = 0;
    VersionEntry* addins = system_app_addin_versions(&n);
    ASSERT_NE(addins, nullptr);
    ASSERT_EQ(n, 3);
    const char* versions[] = {"01.05", "01.03", "01.02"};
    for (int i = 0; i < n; ++i) EXPECT_STREQ(addins[i].version, versions[i]) << i;
    heap_free(addins);
    VersionEntry* messages = system_app_message_versions(&n);
    ASSERT_NE(messages, nullptr);
    EXPECT_EQ(n, MSG_LANGUAGE_COUNT);
    for (int i = 0; i < n; ++i) EXPECT_STREQ(messages[i].version, "03.80") << i;
    heap_free(messages);
    VersionEntry* menus = system_app_menu_versions(&n);
    ASSERT_NE(menus, nullptr);
    EXPECT_EQ(n, system_label_set_count());
    heap_free(menus);
    app_switches_reset();
}

TEST_F(SystemApps, StorageResetKeepsAddinsLanguageFilesAndTheCheckFolder) {
    file("X.JA3");
    file("LANG.jl3");
    file("notes.txt");
    file("X.ja");
    file("DATA/inner.csv");
    file("_chkFdr/FR.jl3");
    fs::create_directories(user / "OUTSIDE");
    std::ofstream(user / "OUTSIDE" / "keep.txt") << "x";
    fs::create_symlink(user / "OUTSIDE", flash / "LINK");
    launch(system_app_entry);
    ASSERT_TRUE(calc->type("F5"));
    png("system_reset");
    ASSERT_TRUE(calc->type("F4"));
    EXPECT_TRUE(popup_open());
    ASSERT_TRUE(calc->type("F6"));  // No: nothing happens
    EXPECT_TRUE(fs::exists(flash / "notes.txt"));
    ASSERT_TRUE(calc->type("F4 F1"));
    png("system_reset_done");
    EXPECT_TRUE(popup_open());
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_TRUE(fs::exists(flash / "X.JA3"));
    EXPECT_TRUE(fs::exists(flash / "LANG.jl3"));
    EXPECT_TRUE(fs::exists(flash / "_chkFdr" / "FR.jl3"));
    EXPECT_FALSE(fs::exists(flash / "notes.txt"));
    EXPECT_FALSE(fs::exists(flash / "X.ja"));
    EXPECT_FALSE(fs::exists(flash / "DATA"));
    // A link out of the flash folder is removed, never followed.
    EXPECT_TRUE(fs::exists(user / "OUTSIDE" / "keep.txt"));
    // Add-In deletes the add-in alone.
    ASSERT_TRUE(calc->type("F3 F1 EXIT"));
    EXPECT_FALSE(fs::exists(flash / "X.JA3"));
    EXPECT_TRUE(fs::exists(flash / "LANG.jl3"));
    ASSERT_TRUE(calc->type("EXIT"));
}

// The second page of the RESET menu: Language File deletes the language files alone (the
// check folder's stay); Add-In&Storage asks a further question, and No there keeps everything.
TEST_F(SystemApps, LanguageFileAndAddinStorageResets) {
    file("X.JA3");
    file("LANG.jl3");
    file("notes.txt");
    file("_chkFdr/FR.jl3");
    launch(system_app_entry);
    ASSERT_TRUE(calc->type("F5 F6"));
    png("system_reset_page2");
    ASSERT_TRUE(calc->type("F3 F1"));
    EXPECT_TRUE(popup_open());
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_FALSE(fs::exists(flash / "LANG.jl3"));
    EXPECT_TRUE(fs::exists(flash / "_chkFdr" / "FR.jl3"));
    EXPECT_TRUE(fs::exists(flash / "X.JA3"));
    EXPECT_TRUE(fs::exists(flash / "notes.txt"));
    // Back on page 1: Add-In&Storage, yes to the first question, no to the second.
    ASSERT_TRUE(calc->type("F6 F5 F1"));
    png("system_reset_addin_question");
    EXPECT_TRUE(popup_open());
    ASSERT_TRUE(calc->type("F6"));
    EXPECT_TRUE(fs::exists(flash / "X.JA3"));
    EXPECT_TRUE(fs::exists(flash / "notes.txt"));
    ASSERT_TRUE(calc->type("F5 F1 F1"));
    EXPECT_TRUE(popup_open());
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_FALSE(fs::exists(flash / "X.JA3"));
    EXPECT_FALSE(fs::exists(flash / "notes.txt"));
    EXPECT_TRUE(fs::exists(flash / "_chkFdr" / "FR.jl3"));
    ASSERT_TRUE(calc->type("EXIT"));
}

TEST_F(SystemApps, MainMemoryResetAsksFirst) {
    launch(system_app_entry);
    ASSERT_EQ(item_alpha_set(num("5"), 'B'), 0);
    ASSERT_TRUE(calc->type("F5 F2 EXIT"));
    CalcValue b{};
    ASSERT_EQ(item_alpha_get('B', b), 0);
    EXPECT_TRUE(same_number(b, num("5")));
    ASSERT_TRUE(calc->type("F2 F1"));
    png("system_reset_main");
    ASSERT_TRUE(calc->type("EXIT"));
    ASSERT_EQ(item_alpha_get('B', b), 0);
    EXPECT_TRUE(same_number(b, num("0")));
    ASSERT_TRUE(calc->type("EXIT"));
}

// Every reset command, once its questions are answered, turns break checking on and shows the
// busy indicator's first frame before it works, also those that delete no files.
TEST_F(SystemApps, EveryResetShowsTheBusyIndicatorBeforeItWorks) {
    busy_indicator_install();
    const struct {
        const char* keys;  // from the System Manager menu through the questions
        const char* name;
    } cases[] = {
        {"F5 F1 F1", "Setup Data"},
        {"F5 F2 F1", "Main Memory"},
        {"F5 F6 F2 F1 F1", "Initialize All"},
    };
    launch(system_app_entry);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t draws = busy_state.draw_count;
        ASSERT_TRUE(calc->type(c.keys));
        EXPECT_TRUE(popup_open()) << "the result popup";
        EXPECT_GT(busy_state.draw_count, draws);
        ASSERT_TRUE(calc->type("EXIT EXIT"));
    }
}

// Initialize All and Reset1 reset settings and main memory and forget the commands chosen
// from the catalogue (its history list starts empty).
TEST_F(SystemApps, WholeResetsForgetTheCatalogueHistory) {
    const struct {
        const char* keys;  // on the RESET menu's second page, through both questions
        const char* png;
    } cases[] = {
        {"F2 F1 F1", "system_initialize_all_done"},
        {"F4 F1 F1", "system_reset1_done"},
    };
    launch(system_app_entry);
    ASSERT_TRUE(calc->type("F5 F6"));
    for (const auto& c : cases) {
        CatalogHistoryEntry entry{};
        entry.code = 0x97;  // a command token
        catalog_history(CATALOG_HISTORY_PUT, &entry, 0);
        ASSERT_EQ(catalog_history(CATALOG_HISTORY_COUNT, nullptr, 0), 1) << c.png;
        ASSERT_TRUE(calc->type(c.keys));
        png(c.png);
        EXPECT_TRUE(popup_open()) << c.png;
        ASSERT_TRUE(calc->type("EXIT"));
        EXPECT_EQ(catalog_history(CATALOG_HISTORY_COUNT, nullptr, 0), 0) << c.png;
    }
    ASSERT_TRUE(calc->type("EXIT EXIT"));
}

// The settings reset of Main Memory also puts the function-key labels back to black ink.
TEST_F(SystemApps, MainMemoryResetPutsTheLabelInkBack) {
    launch(system_app_entry);
    ASSERT_EQ(fkey_label_style(2, COLOR_BLUE), COLOR_BLUE);
    ASSERT_TRUE(calc->type("F5 F2 F1"));
    png("system_reset_main_ink");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(fkey_label_style(1, 0), 0);
    ASSERT_TRUE(calc->type("EXIT"));
}

TEST_F(SystemApps, UserNameRegistrationAndMismatch) {
    launch(system_app_entry);
    ASSERT_TRUE(calc->type("F6 F2"));
    png("user_name_empty");
    // EDIT, name "AB", organisation "C", password "AB".
    ASSERT_TRUE(calc->type("F1 XTT LOG EXE LN EXE XTT LOG"));
    png("user_name_password");
    ASSERT_TRUE(calc->type("EXE F1"));
    png("user_name_complete");
    EXPECT_TRUE(popup_open());
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_STREQ(reinterpret_cast<const char*>(user_name_record.name), "AB");
    EXPECT_STREQ(reinterpret_cast<const char*>(user_name_record.organisation), "C");
    EXPECT_STREQ(reinterpret_cast<const char*>(user_name_record.password), "AB");
    // The password is never drawn: the line shows stars.
    // EDIT again asks for the password; a wrong one is a mismatch.
    ASSERT_TRUE(calc->type("F1 LN EXE"));
    png("user_name_mismatch");
    EXPECT_TRUE(popup_open());
    ASSERT_TRUE(calc->type("EXIT"));
    // DELETE with the right password empties the record.
    ASSERT_TRUE(calc->type("EXIT F2 XTT LOG EXE F1"));
    EXPECT_EQ(user_name_record.name[0], 0);
    EXPECT_EQ(user_name_record.password[0], 0);
    ASSERT_TRUE(calc->type("EXIT"));
}

TEST(UserNamePassword, AnEmptyPasswordLetsAnyoneIn) {
    UserNameRecord record{};
    EXPECT_EQ(system_app_password_check(&record, reinterpret_cast<const uint8_t*>("ANY")), 1);
}

// ---- Link -----------------------------------------------------------------------------------

TEST_F(SystemApps, LinkSettings) {
    launch(link_app_entry);
    png("link_top");
    ASSERT_TRUE(calc->type("F4 F2"));
    EXPECT_EQ(app_settings.link_cable, 1);
    ASSERT_TRUE(calc->type("F5 EXIT"));  // EXIT leaves the setting alone
    const int32_t wakeup = app_settings.link_wakeup;
    ASSERT_TRUE(calc->type("F5 EXIT"));
    EXPECT_EQ(app_settings.link_wakeup, wakeup);
    ASSERT_TRUE(calc->type("F6 F2"));
    EXPECT_EQ(app_settings.link_capture, 1);
    png("link_settings");
}

// The examination menu (F3) and the capture-mode screen (F6) stand on their built-in
// pictures: tinted at the top, their emblem on the right (the padlock's body, the camera's
// body), white at the bottom, with the texts drawn over them.
TEST_F(SystemApps, LinkScreensStandOnTheirPictures) {
    launch(link_app_entry);
    struct Case {
        const char* keys;
        const char* png;
        int32_t emblem_x, emblem_y;  // a pixel of the emblem, display coordinates
    };
    for (const Case& c : {Case{"F3", "exam_menu_picture", 300, 24 + 130},
                          Case{"F6", "link_capture_mode_picture", 270, 24 + 130}}) {
        SCOPED_TRACE(c.keys);
        ASSERT_TRUE(calc->type(c.keys));
        png(c.png);
        EXPECT_NE(calc->pixel(383, 25), 0xFFFF) << "the wash at the top";
        EXPECT_EQ(calc->pixel(370, 24 + 160), 0xFFFF) << "white at the bottom";
        const uint16_t emblem = calc->pixel(c.emblem_x, c.emblem_y);
        const uint16_t beside = calc->pixel(c.emblem_x, c.emblem_y + 20);
        EXPECT_LT(emblem >> 11, beside >> 11) << "the emblem is darker than the wash beside it";
        EXPECT_NE(status_full_colour_mode, 0);
        // The first line stays readable: blue text over the picture.
        int blue = 0;
        for (int32_t y = 24; y < 48; ++y)
            for (int32_t x = 0; x < 384; ++x) blue += calc->pixel(x, y) == 0x001F ? 1 : 0;
        EXPECT_GT(blue, 50);
        ASSERT_TRUE(calc->type("EXIT"));
    }
}

// The Communication screen stands on the application's picture (plugs and a cable on the
// right) with the status bar in its full-colour form and only the leading and SHIFT
// indicators; the setting lines stay readable over it, and the picture comes back after a
// setting menu.
TEST_F(SystemApps, LinkCommunicationScreenStandsOnItsPicture) {
    launch(link_app_entry);
    png("link_communication_picture");
    for (const char* keys : {"", "F4 F1"}) {
        SCOPED_TRACE(keys);
        if (*keys != 0) {
            ASSERT_TRUE(calc->type(keys));
        }
        EXPECT_NE(calc->pixel(383, 24 + 30), 0xFFFF) << "the tint of the picture";
        EXPECT_NE(calc->pixel(300, 24 + 118), calc->pixel(300, 24 + 140)) << "the cable";
        EXPECT_NE(status_full_colour_mode, 0);
        EXPECT_EQ(status_flags_op(0, nullptr, nullptr, 2), 3u) << "leading and SHIFT icons";
        EXPECT_GT(dark(0, 24 + 48, 240, 24 + 71), 40) << "Cable Type:USB";
        EXPECT_GT(dark(0, 24 + 96, 240, 24 + 119), 40) << "Capture:...";
        // The text is written transparently: the picture's tint stays in the blank top row
        // of the letters' cells.
        EXPECT_NE(calc->pixel(10, 24 + 49), 0xFFFF);
        // The title too: black letters over the picture, no bar behind them.
        const int title_dark = dark(0, 24, 377, 47);
        EXPECT_GT(title_dark, 40) << "Communication";
        EXPECT_LT(title_dark, 2000) << "no bar behind the title";
        EXPECT_NE(calc->pixel(300, 24 + 1), 0xFFFF) << "the picture's tint around the title";
    }
    png("link_communication_after_setting");
}

TEST_F(SystemApps, LinkTransmitFailsAfterAboutTwoSeconds) {
    launch(link_app_entry);
    ASSERT_TRUE(calc->type("F1 F1 F1"));  // data type, main memory, select
    png("link_items");
    ASSERT_TRUE(calc->type("F1 F6"));  // select SETUP, transmit
    EXPECT_TRUE(popup_open());
    const uint64_t before = calc->host().clock_ms();
    ASSERT_TRUE(calc->type("F1"));
    png("link_error");
    const uint64_t waited = calc->host().clock_ms() - before;
    EXPECT_GE(waited, 1900u);
    EXPECT_LT(waited, 2500u);
    EXPECT_TRUE(popup_open());  // "Transmit ERROR"
    ASSERT_TRUE(calc->type("EXIT"));
}

// The busy indicator's hook as the next test installs it: every poll draws a frame, and once
// break checking is on, a frame drawn stands for AC pressed while the transmission waits.
std::atomic<bool> ac_while_transmitting{false};
int press_ac_while_transmitting(int frame) {
    busy_state.second_mark = 61;
    if (ac_while_transmitting.load() && break_check_enabled.load() != 0) break_requested.store(1);
    return busy_draw_frame(frame);
}

// AC during "Transmitting..." ends the wait at once with "Terminated!" in place of the error:
// the popup differs from the error box of a transmission left to run out.
TEST_F(SystemApps, LinkTransmissionCancelledWithAC) {
    const auto popup_pixels = [this] {
        std::vector<uint16_t> pixels;
        for (int32_t y = 24 + 9; y <= 24 + 153; ++y)
            for (int32_t x = 27; x <= 357; ++x) pixels.push_back(calc->pixel(x, y));
        return pixels;
    };
    launch(link_app_entry);
    ASSERT_TRUE(calc->type("F1 F1 F1 F1 F6 F1"));  // main memory, SETUP, transmit, Yes
    ASSERT_TRUE(popup_open());
    const std::vector<uint16_t> error_box = popup_pixels();
    ASSERT_TRUE(calc->type("EXIT F1 F1 F1 F6"));  // the same choice again, up to the question
    ASSERT_TRUE(popup_open());
    busy_set_draw_hook(press_ac_while_transmitting);
    ac_while_transmitting = true;
    busy_state.frame = 1;
    busy_state.second_mark = 61;
    const uint64_t before = calc->host().clock_ms();
    ASSERT_TRUE(calc->type("F1"));
    const uint64_t waited = calc->host().clock_ms() - before;
    ac_while_transmitting = false;
    busy_set_draw_hook(busy_draw_frame);
    png("link_terminated");
    EXPECT_TRUE(popup_open());
    EXPECT_LT(waited, 1900u) << "the wait did not run out";
    EXPECT_NE(popup_pixels(), error_box) << "\"Terminated!\", not \"Transmit ERROR\"";
    ASSERT_TRUE(calc->type("EXIT"));
}

TEST_F(SystemApps, LinkTransmitsStorageFiles) {
    file("A.txt", 10);
    launch(link_app_entry);
    ASSERT_TRUE(calc->type("F1 F2 F1"));
    png("link_files");
    ASSERT_TRUE(calc->type("F1 F6"));
    EXPECT_TRUE(popup_open());  // the browser asks before it hands the file over
    ASSERT_TRUE(calc->type("F1"));
    EXPECT_TRUE(popup_open());  // "Transmit ERROR"
    ASSERT_TRUE(calc->type("EXIT"));
}

// A picture preview in the file browser turns the full-colour mode on; the white screens after
// the transmission put the status bar back into its plain colours.
TEST_F(SystemApps, LinkStatusBarIsPlainAfterATransmission) {
    file("A.txt", 10);
    launch(link_app_entry);
    ASSERT_TRUE(calc->type("F1 F2 F1 F1"));
    status_full_colour_mode = 1;  // as a preview of a picture file leaves it
    ASSERT_TRUE(calc->type("F6 F1"));
    EXPECT_TRUE(popup_open());  // "Transmit ERROR"
    ASSERT_TRUE(calc->type("EXIT"));
    png("link_after_transmission");
    EXPECT_EQ(status_full_colour_mode, 0);
    const uint16_t plain = disp_state_color;
    disp_set_state_color(7);
    EXPECT_EQ(plain, disp_state_color);
}

}  // namespace
