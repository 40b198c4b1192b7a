// Settings files: defaults of missing files, the repairs of the conversion and catalogue
// positions, the exact text written, "Lang" alone, the shell's own keys and the data-version
// test.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "appmgr/startup.h"
#include "shell/settings_bridge.h"
#include "shell/settings_files.h"

namespace {

namespace fs = std::filesystem;

// Checks that settings survive in text files and in the running calculator. Each test of this
// fixture gets a fresh temporary folder: put() plants raw text for the reader, contents() shows
// the raw text the writer left, and read_part0() loads the record through the code under test. The
// SettingsBridge tests at the end use no files; they pass the record through settings that belong
// to the whole process, so they finish with a reset.
class SettingsFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A writable array, because mkdtemp puts the generated name over the X characters in
        // place.
        char name[] = "/tmp/qel_settings_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        base_ = name;
        // Only the path is set. The folder itself is not created, so a test can see what happens
        // when it is missing and who creates it.
        folder_ = base_ / "BackupUserData";
    }
    void TearDown() override { fs::remove_all(base_); }

    // Replaces the whole file, so cases that run one after another in a loop do not see each
    // other's keys. Binary mode keeps the line ends exactly as given.
    void put(std::string_view file, const std::string& text) const {
        fs::create_directories(folder_);
        std::ofstream(folder_ / file, std::ios::binary) << text;
    }
    // A file that cannot be opened gives an empty string, the same as an empty file.
    std::string contents(std::string_view file) const {
        std::ifstream in(folder_ / file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Reads part 0 of the record. The language is not looked at through this path; the tests read
    // it with shell_sysram_read_lang.
    SysRamSettings read_part0() const {
        SysRamSettings s;
        s.comm_type = 99;  // reading replaces every field
        s.catalog.top = 99;
        shell_sysram_settings(folder_, 0, false, s);
        return s;
    }

    fs::path base_;
    fs::path folder_;
};

// The defaults are not all zero: rev is 1. The same set is expected for a missing file, for a
// catalogue position that was refused and after the settings reset.
void expect_default_catalog(const CatalogPosition& c) {
    EXPECT_EQ(c.top, 0);
    EXPECT_EQ(c.rev, 1);
    EXPECT_EQ(c.categ, 0);
    EXPECT_EQ(c.code, 0);
    EXPECT_EQ(c.mode, 0);
    EXPECT_EQ(c.mess, 0);
    EXPECT_EQ(c.hist, 0);
}

TEST_F(SettingsFilesTest, MissingFileGivesDefaults) {
    const SysRamSettings s = read_part0();
    EXPECT_EQ(s.comm_type, 0);
    EXPECT_EQ(s.wakeup, 1);
    EXPECT_EQ(s.capt, 0);
    EXPECT_EQ(s.trans_mode, 0);
    EXPECT_EQ(s.light, 0);
    EXPECT_EQ(s.csv, 1);
    EXPECT_EQ(s.save_format, 0);
    EXPECT_EQ(s.mat, 1);
    EXPECT_EQ(s.conv_category, 31071);
    EXPECT_EQ(s.conv_page, 1);
    expect_default_catalog(s.catalog);
    // -1 means no language is stored, which keeps it apart from a stored 0.
    EXPECT_EQ(shell_sysram_read_lang(folder_), -1);
    EXPECT_FALSE(fs::exists(folder_));  // reading creates nothing
}

TEST_F(SettingsFilesTest, WrittenTextIsExactAndReadsBack) {
    // Each value set here differs from its default for a missing file, so a field that was not
    // written or not read back shows up below.
    SysRamSettings s;
    s.comm_type = 1;
    s.wakeup = 0;
    s.capt = 1;
    s.trans_mode = 5;
    s.light = 1;
    s.csv = 4;
    s.save_format = 2;
    s.mat = 0;
    s.conv_category = 31080;
    s.conv_page = 3;
    s.lang = 3;
    // In the order top, rev, categ, code, mode, mess, hist. The code 0xFFFE must appear in the
    // file as decimal 65534, not as a negative number.
    s.catalog = {12, 0, 4, 0xFFFE, 7, 9, 2};
    ASSERT_TRUE(shell_sysram_settings(folder_, 0, true, s));
    // Parts 0 and 1 go to the same file, and writing the second must keep the keys of the first.
    ASSERT_TRUE(shell_sysram_settings(folder_, 1, true, s));
    EXPECT_EQ(contents("SysRAM.mem"),
              "[TransData]\nCommType=1\nWakeup=0\nCapt=1\nMode=5\n"
              "[SysData]\nLight=1\nCSV=4\nSaveFormat=2\nMAT=0\nCONV-Gen=31080\nCONV-Pag=3\n"
              "Lang=3\n"
              "[Catalog]\nTop=12\nRev=0\nCateg=4\nCode=65534\nMode=7\nMess=9\nHist=2\n");

    const SysRamSettings back = read_part0();
    EXPECT_EQ(back.comm_type, 1);
    EXPECT_EQ(back.wakeup, 0);
    EXPECT_EQ(back.capt, 1);
    EXPECT_EQ(back.trans_mode, 5);
    EXPECT_EQ(back.light, 1);
    EXPECT_EQ(back.csv, 4);
    EXPECT_EQ(back.save_format, 2);
    EXPECT_EQ(back.mat, 0);
    EXPECT_EQ(back.conv_category, 31080);
    EXPECT_EQ(back.conv_page, 3);
    EXPECT_EQ(back.catalog.top, 12);
    EXPECT_EQ(back.catalog.rev, 0);
    EXPECT_EQ(back.catalog.categ, 4);
    EXPECT_EQ(back.catalog.code, 0xFFFE);
    EXPECT_EQ(back.catalog.mode, 7);
    EXPECT_EQ(back.catalog.mess, 9);
    EXPECT_EQ(back.catalog.hist, 2);
    EXPECT_EQ(shell_sysram_read_lang(folder_), 3);
}

TEST_F(SettingsFilesTest, PositionsAreRepairedOrTaken) {
    struct Case {
        const char* text;
        int32_t category;
        int32_t page;
        bool catalog_taken;
    };
    // All seven keys are present here, in contrast to the partial sections in the table; it is
    // tried after the loop.
    const char* full_catalog = "[Catalog]\nTop=1\nRev=0\nCateg=2\nCode=3\nMode=4\nMess=5\nHist=6\n";
    // Category and page stand or fall together: category -5 puts both back to 31071 and 1, and so
    // does a page that is -1 or missing. The tests are narrow, though: category -1 and page -7 are
    // taken as they are.
    const Case cases[] = {
        {"[SysData]\nCONV-Gen=-5\nCONV-Pag=2\n", 31071, 1, false},
        {"[SysData]\nCONV-Gen=-1\nCONV-Pag=2\n", -1, 2, false},
        {"[SysData]\nCONV-Gen=4\nCONV-Pag=-1\n", 31071, 1, false},
        {"[SysData]\nCONV-Gen=4\n", 31071, 1, false},
        {"[SysData]\nCONV-Gen=4\nCONV-Pag=-7\n", 4, -7, false},
        {"[Catalog]\nTop=1\nRev=0\nHist=6\n", 31071, 1, true},  // the other four read as -1
        {"[Catalog]\nTop=1\nRev=0\nHist=6\nCode=-2\n", 31071, 1, false},
        {"[Catalog]\nTop=-1\nRev=0\nHist=6\n", 31071, 1, false},
        {"[Catalog]\nTop=1\nRev=-1\nHist=6\n", 31071, 1, false},
        {"[Catalog]\nTop=1\nRev=0\n", 31071, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        put("SysRAM.mem", c.text);
        const SysRamSettings s = read_part0();
        EXPECT_EQ(s.conv_category, c.category);
        EXPECT_EQ(s.conv_page, c.page);
        if (c.catalog_taken) {
            EXPECT_EQ(s.catalog.top, 1);
            // The missing Code was read as -1 and is held as 0xFFFF. Code=-2 in the next case
            // makes the whole position fall back to the defaults.
            EXPECT_EQ(s.catalog.code, 0xFFFF);
        } else {
            // A refused position is replaced as a whole; Top=1 from the file must not survive
            // beside default fields.
            expect_default_catalog(s.catalog);
        }
    }
    put("SysRAM.mem", full_catalog);
    const SysRamSettings s = read_part0();
    EXPECT_EQ(s.catalog.top, 1);
    EXPECT_EQ(s.catalog.rev, 0);
    EXPECT_EQ(s.catalog.categ, 2);
    EXPECT_EQ(s.catalog.code, 3);
    EXPECT_EQ(s.catalog.mode, 4);
    EXPECT_EQ(s.catalog.mess, 5);
    EXPECT_EQ(s.catalog.hist, 6);
}

TEST_F(SettingsFilesTest, BadFilesGiveDefaults) {
    // The first text begins with a zero byte, so its length of 20 is given; without it the string
    // would end up empty.
    const std::string junk[] = {
        std::string("\0\1\2[SysData\nLang\n=3\n", 20),
        "[SysData]\nLang=abc\nCSV=\n",
        "[SysData]Lang=4\n",
    };
    for (const std::string& text : junk) {
        put("SysRAM.mem", text);
        const SysRamSettings s = read_part0();
        // "CSV=" with nothing after it counts as missing and gives the default 1, unlike
        // "Lang=abc", which is read as a number.
        EXPECT_EQ(s.csv, 1);
        // The 3 and the 4 in the broken texts must not be picked up: a key split over two lines,
        // or one that follows the section name on the same line, is not a key.
        const int32_t lang = shell_sysram_read_lang(folder_);
        EXPECT_TRUE(lang == -1 || lang == 0) << lang;  // "abc" has no digits: 0
    }
    // A folder where the file should be: defaults, and writing fails without harm.
    fs::remove(folder_ / "SysRAM.mem");
    fs::create_directories(folder_ / "SysRAM.mem");
    EXPECT_EQ(shell_sysram_read_lang(folder_), -1);
    SysRamSettings s;
    EXPECT_FALSE(shell_sysram_settings(folder_, 1, true, s));
}

TEST_F(SettingsFilesTest, ShellKeys) {
    // The arguments are key, value to write, whether to write, and the default for reading. With
    // nothing stored, the read gives the default 1.
    EXPECT_EQ(shell_appdata_int(folder_, "FLANG", 0, false, 1), 1);
    EXPECT_TRUE(fs::is_directory(folder_));  // created before every access
    // A successful write returns 0, not the value written.
    EXPECT_EQ(shell_appdata_int(folder_, "FLANG", 0, true, 1), 0);
    EXPECT_EQ(shell_appdata_int(folder_, "CaptZoom", 3, true, 1), 0);
    EXPECT_EQ(shell_appdata_int(folder_, "KELOGPOS_X", -20, true, 0), 0);
    // The 9 is the value to write and has no effect on a read; the stored 0 also wins over the
    // default 1.
    EXPECT_EQ(shell_appdata_int(folder_, "FLANG", 9, false, 1), 0);
    // Key names are found without regard to case: "captzoom" finds the 3 stored as CaptZoom.
    EXPECT_EQ(shell_appdata_int(folder_, "captzoom", 9, false, 1), 3);
    EXPECT_EQ(shell_appdata_int(folder_, "KELOGPOS_X", 9, false, 0), -20);
    // CaptOuter was not stored, so this is the default, and the text below shows that reading it
    // added no line.
    EXPECT_EQ(shell_appdata_int(folder_, "CaptOuter", 9, false, 0), 0);
    EXPECT_EQ(contents("ApplicationData.ini"), "[AppData]\nFLANG=0\nCaptZoom=3\nKELOGPOS_X=-20\n");
}

// The developer tools' window positions: sections of their own file, beside the shell's keys.
TEST_F(SettingsFilesTest, ProfileKeys) {
    EXPECT_EQ(shell_profile_int(folder_, "KM304", "MESSCHKDIALOGPOS_X", 0, false, 7), 7);
    EXPECT_EQ(shell_profile_int(folder_, "KM304", "MESSCHKDIALOGPOS_X", 120, true, 0), 0);
    EXPECT_EQ(shell_profile_int(folder_, "KM304", "LOGDIALOG", 0, true, 0), 0);
    // The same key name in another section is a separate entry: KM304 keeps 120 while Other holds
    // -3.
    EXPECT_EQ(shell_profile_int(folder_, "Other", "MESSCHKDIALOGPOS_X", -3, true, 0), 0);
    EXPECT_EQ(shell_profile_int(folder_, "KM304", "MESSCHKDIALOGPOS_X", 0, false, 7), 120);
    EXPECT_EQ(shell_profile_int(folder_, "Other", "MESSCHKDIALOGPOS_X", 0, false, 7), -3);
    EXPECT_EQ(contents("ShellProfile.ini"),
              "[KM304]\nMESSCHKDIALOGPOS_X=120\nLOGDIALOG=0\n[Other]\nMESSCHKDIALOGPOS_X=-3\n");
    EXPECT_FALSE(fs::exists(folder_ / "ApplicationData.ini"));
}

// The answer is 1 while the stored version is not above major 3, minor 80, both read as hex. The
// major number is compared first: 2/99999 still gives 1, 4/0 gives 0, and the minor number decides
// only for major 3, where 80 gives 1 and 81 gives 0.
TEST_F(SettingsFilesTest, DataVersionTest) {
    EXPECT_EQ(shell_check_data_version(folder_), 1);  // missing keys read as 0
    EXPECT_EQ(shell_data_version(folder_, 1, false), 0);

    struct Case {
        const char* major;
        const char* minor;
        int expected;
    };
    // "A" is 10 in hex and so above 3; "zz" has no hex digits and reads as 0.
    const Case cases[] = {
        {"3", "80", 1}, {"3", "81", 0},    {"4", "0", 0}, {"2", "FF", 1},  {"2", "99999", 1},
        {"3", "7f", 1}, {"03", "0x80", 1}, {"A", "0", 0}, {"zz", "zz", 1}, {"-1", "0", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.major) + "/" + c.minor);
        put("ApplicationData.ini",
            std::string("[AppData]\nMajorVersion=") + c.major + "\nMinorVersion=" + c.minor + "\n");
        EXPECT_EQ(shell_check_data_version(folder_), c.expected);
    }

    put("ApplicationData.ini", "[AppData]\nFLANG=0\nMajorVersion=9\n");
    // One write sets both numbers: the 9 is replaced in its place, the missing MinorVersion is
    // added, and FLANG stays.
    EXPECT_EQ(shell_data_version(folder_, 1, true), 0);
    EXPECT_EQ(contents("ApplicationData.ini"),
              "[AppData]\nFLANG=0\nMajorVersion=3\nMinorVersion=80\n");
    EXPECT_EQ(shell_data_version(folder_, 1, false), 3);
    // Selector 1 gives the major number and 2 the minor one; hex 80 comes back as 128. Selector 3
    // names neither and gives 0.
    EXPECT_EQ(shell_data_version(folder_, 2, false), 128);
    EXPECT_EQ(shell_data_version(folder_, 3, false), 0);
    EXPECT_EQ(shell_check_data_version(folder_), 1);
}

TEST(ShellParseHexTest, Values) {
    struct Case {
        const char* text;
        int32_t value;
    };
    // Reading skips a leading blank, takes a sign and an optional 0x, and stops at the first
    // character that is no hex digit, so " 1g" is 1. No digits give 0, and a value too large is
    // held at INT32_MAX instead of wrapping.
    const Case cases[] = {{"80", 128},
                          {"0", 0},
                          {"", 0},
                          {"fF", 255},
                          {" 1g", 1},
                          {"0x1A", 26},
                          {"-10", -16},
                          {"x", 0},
                          {"7FFFFFFF", INT32_MAX},
                          {"FFFFFFFFFF", INT32_MAX}};
    for (const Case& c : cases) EXPECT_EQ(shell_parse_hex(c.text), c.value) << c.text;
}

}  // namespace

// The record survives the trip through the calculator's settings, the CSV format setting
// included (it is put in force for the CSV service).
TEST(SettingsBridge, RecordRoundTripsThroughTheCalculator) {
    // As in the file test, the values differ from the defaults, so a setting that the calculator
    // does not carry over is noticed. The language is not part of this comparison.
    SysRamSettings stored;
    stored.comm_type = 1;
    stored.wakeup = 0;
    stored.capt = 1;
    stored.trans_mode = 2;
    stored.light = 1;
    stored.csv = 4;
    stored.save_format = 1;
    stored.mat = 0;
    stored.conv_category = 31075;
    stored.conv_page = 3;
    // The mode 0x8001 has the top bit of 16 set, so a sign extension on the way would change it.
    stored.catalog = CatalogPosition{5, 0, 2, 0x1234, 0x8001, 7, 9};
    shell_settings_to_calc(stored);
    const SysRamSettings back = shell_settings_from_calc();
    EXPECT_EQ(back.comm_type, 1);
    EXPECT_EQ(back.wakeup, 0);
    EXPECT_EQ(back.capt, 1);
    EXPECT_EQ(back.trans_mode, 2);
    EXPECT_EQ(back.light, 1);
    EXPECT_EQ(back.csv, 4);
    EXPECT_EQ(back.save_format, 1);
    EXPECT_EQ(back.mat, 0);
    EXPECT_EQ(back.conv_category, 31075);
    EXPECT_EQ(back.conv_page, 3);
    EXPECT_EQ(std::memcmp(&back.catalog, &stored.catalog, sizeof stored.catalog), 0);
    // The settings outlive the test, so they are put back for the tests that follow. The checks
    // above are EXPECTs, which go on after a failure and still reach this line.
    app_startup_reset_for_tests();
}

// The catalogue's position in the file is the one the catalogue opens in, a choice made there
// is what the file gets, and the settings reset puts the defaults into both.
TEST(SettingsBridge, CatalogPositionIsTheCataloguesOwn) {
    SysRamSettings stored;
    // The category 0x20000 does not fit in 16 bits, so it has to be carried in a wider field all
    // the way.
    stored.catalog = CatalogPosition{40, 3, 0x20000, 0xF91B, 1, 2774, 0};
    shell_settings_to_calc(stored);
    EXPECT_EQ(std::memcmp(&catalog_position, &stored.catalog, sizeof stored.catalog), 0);

    // Changes the catalogue's global record directly, as a choice in the catalogue would. Reading
    // the settings back must pick up both changes and still give the untouched category 0x20000.
    catalog_position.top = 7;
    catalog_position.code = 0xA6;
    const SysRamSettings chosen = shell_settings_from_calc();
    EXPECT_EQ(chosen.catalog.top, 7);
    EXPECT_EQ(chosen.catalog.code, 0xA6);
    EXPECT_EQ(chosen.catalog.categ, 0x20000);

    app_settings_reset();
    // Read through the bridge and not from the global, to show that the record meant for the file
    // has the defaults too.
    expect_default_catalog(shell_settings_from_calc().catalog);
    app_startup_reset_for_tests();
}
