// INI profile files: lookups with defaults and case-insensitive names, tolerant reading of bad
// text, edits that keep the other lines, the exact bytes written, and the atomic replace that
// leaves the old file when writing fails.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "platform/profile.h"

namespace {

namespace fs = std::filesystem;

class ProfileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char name[] = "/tmp/qel_profile_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder_ = name;
        file_ = folder_ / "test.ini";
    }
    void TearDown() override { fs::remove_all(folder_); }

    void put(const std::string& bytes) const {
        std::ofstream out(file_, std::ios::binary);
        out << bytes;
    }
    std::string contents() const {
        std::ifstream in(file_, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    size_t file_count() const {
        size_t count = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder_)) ++count;
        return count;
    }

    fs::path folder_;
    fs::path file_;
};

TEST_F(ProfileTest, LookupsFollowTheProfileRules) {
    put("stray=1\r\n"
        "; a comment\r\n"
        "[AppData]\r\n"
        "  FLANG = 0  \r\n"
        "CaptZoom=2\r\n"
        "captzoom=3\r\n"
        "Quoted=\"  x y \"\r\n"
        "Empty=\r\n"
        "Word=abc\r\n"
        "Neg=-5\r\n"
        "Plus=+12xyz\r\n"
        "Huge=99999999999\r\n"
        "Low=-99999999999\r\n"
        "NoEquals\r\n"
        "[ SysData ]\r\n"
        "Lang=4\r\n"
        "[appdata]\r\n"
        "Late=1\r\n"
        "[Catalog]\r\n"
        "Top=9");  // no newline at the end

    struct Case {
        const char* section;
        const char* key;
        int32_t expected_int;       // with default 77
        const char* expected_text;  // with default "dflt"
    };
    const Case cases[] = {
        {"AppData", "FLANG", 0, "0"},
        {"APPDATA", "flang", 0, "0"},        // names match without regard to case
        {"AppData", "CaptZoom", 2, "2"},     // first key of the section wins
        {"AppData", "Quoted", 0, "  x y "},  // one pair of quotes removed
        {"AppData", "Empty", 77, ""},        // empty value: integer default
        {"AppData", "Word", 0, "abc"},       // no digits: 0
        {"AppData", "Neg", -5, "-5"},
        {"AppData", "Plus", 12, "+12xyz"},  // digits up to the first other character
        {"AppData", "Huge", INT32_MAX, "99999999999"},
        {"AppData", "Low", INT32_MIN, "-99999999999"},
        {"AppData", "NoEquals", 77, "dflt"},
        {"AppData", "Late", 77, "dflt"},   // only the first matching section is searched
        {"AppData", "stray", 77, "dflt"},  // keys before any section belong to none
        {"SysData", "Lang", 4, "4"},       // blanks inside the brackets
        {"Catalog", "Top", 9, "9"},        // last line without a newline
        {"Missing", "Top", 77, "dflt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(profile_get_int(file_, c.section, c.key, 77), c.expected_int);
        EXPECT_EQ(profile_get_string(file_, c.section, c.key, "dflt"), c.expected_text);
    }
    EXPECT_EQ(profile_get_int(folder_ / "none.ini", "AppData", "FLANG", -3), -3);
    EXPECT_EQ(profile_get_string(folder_ / "none.ini", "AppData", "FLANG", "d"), "d");
}

TEST_F(ProfileTest, WritesCreateAndUpdateWithExactBytes) {
    const fs::path file = folder_ / "new.ini";
    ASSERT_TRUE(profile_write_string(file, "AppData", "FLANG", "1"));
    ASSERT_TRUE(profile_write_string(file, "AppData", "CaptZoom", "2"));
    ASSERT_TRUE(profile_write_string(file, "SysData", "Lang", "-1"));
    ASSERT_TRUE(profile_write_string(file, "appdata", "flang", "0"));  // updates in place
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "[AppData]\nflang=0\nCaptZoom=2\n[SysData]\nLang=-1\n");
    EXPECT_EQ(profile_get_int(file, "AppData", "FLANG", 9), 0);
    EXPECT_EQ(profile_get_int(file, "SysData", "LANG", 9), -1);
}

TEST_F(ProfileTest, EditsKeepOtherLines) {
    put("; settings\r\n[A]\r\nx=1\r\n; keep me\r\ny=2\r\n\r\n[B]\r\nz=3\r\n");
    ASSERT_TRUE(profile_write_string(file_, "A", "new", "4"));
    ASSERT_TRUE(profile_write_string(file_, "A", "X", "5"));
    EXPECT_EQ(contents(), "; settings\n[A]\nX=5\n; keep me\ny=2\nnew=4\n\n[B]\nz=3\n");

    ASSERT_TRUE(profile_delete_key(file_, "a", "Y"));
    ASSERT_TRUE(profile_delete_key(file_, "A", "absent"));
    EXPECT_EQ(contents(), "; settings\n[A]\nX=5\n; keep me\nnew=4\n\n[B]\nz=3\n");

    ASSERT_TRUE(profile_delete_section(file_, "A"));
    EXPECT_EQ(contents(), "; settings\n[B]\nz=3\n");

    const ProfileEntry batch[] = {{"B", "z", {}, true}, {"C", "k", "v"}, {"B", "w", "6"}};
    ASSERT_TRUE(profile_write_entries(file_, batch));
    EXPECT_EQ(contents(), "; settings\n[B]\nw=6\n[C]\nk=v\n");
}

TEST_F(ProfileTest, RefusesWhatWouldChangeTheStructure) {
    put("[A]\nx=1\n");
    struct Case {
        const char* section;
        std::string key;
        std::string value;
    };
    const Case cases[] = {
        {"A", "x", "1\n[B]"}, {"A", "x", "1\r"}, {"A", "x", std::string("a\0b", 3)},
        {"A", "k=v", "1"},    {"A", "[k", "1"},  {"A", ";k", "1"},
        {"A", "", "1"},       {"A", " k", "1"},  {"A]", "k", "1"},
        {"", "k", "1"},       {"A\n", "k", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + "|" + c.value);
        EXPECT_FALSE(profile_write_string(file_, c.section, c.key, c.value));
    }
    // A refused entry in a batch stops the whole batch.
    const ProfileEntry batch[] = {{"A", "y", "2"}, {"A", "bad", "a\nb"}};
    EXPECT_FALSE(profile_write_entries(file_, batch));
    EXPECT_EQ(contents(), "[A]\nx=1\n");
}

TEST_F(ProfileTest, BadTextNeverBreaksTheReader) {
    std::string junk(1 << 20, 'q');  // a 1 MiB line
    junk += "\n";
    for (int i = 0; i < 256; ++i) junk += static_cast<char>(i);
    junk += "\n[\n]\n[]\n=\n[Sec\nkey=\x80\xff\n";
    junk += std::string("[S\0]\nk=1\n", 10);
    put(junk);
    EXPECT_EQ(profile_get_string(file_, "Sec", "key", "d"), "\x80\xff");
    EXPECT_EQ(profile_get_int(file_, "S", "k", 5), 5);
    EXPECT_EQ(profile_get_int(file_, "", "k", 5), 5);
    // The file can still be edited, and the junk is kept.
    ASSERT_TRUE(profile_write_string(file_, "Sec", "key", "ok"));
    EXPECT_EQ(profile_get_string(file_, "Sec", "key", "d"), "ok");
    EXPECT_GT(contents().size(), size_t{1} << 20);
}

TEST_F(ProfileTest, OversizedFileIsNeitherReadNorReplaced) {
    std::string text = "[A]\nx=1\n";
    text += std::string(PROFILE_MAX_FILE_BYTES, ';');
    put(text);
    EXPECT_EQ(profile_get_int(file_, "A", "x", 7), 7);
    EXPECT_FALSE(profile_write_string(file_, "A", "x", "2"));
    EXPECT_EQ(fs::file_size(file_), text.size());
}

TEST_F(ProfileTest, FailedWriteLeavesTheOldFile) {
    put("[A]\nx=1\n");
    const std::string big(64 * 1024, 'v');
    // Lower the file-size limit below what the new file needs: the write of the temporary file
    // fails (EFBIG) as it would on a full disk.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old_limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    rlimit small = old_limit;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool wrote = profile_write_string(file_, "A", "x", big);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old_limit), 0);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_FALSE(wrote);
    EXPECT_EQ(contents(), "[A]\nx=1\n");
    EXPECT_EQ(file_count(), 1u);  // no temporary file left behind

    // A folder that does not exist: nothing is created.
    EXPECT_FALSE(profile_write_string(folder_ / "no" / "f.ini", "A", "x", "1"));
    EXPECT_FALSE(fs::exists(folder_ / "no"));
}

TEST(ProfileTextTest, RenderedTextParsesBack) {
    const char* texts[] = {"", "\n", "a", "a\r\nb\r\n", "a\rb\n\n", "[x]\r\r\n"};
    for (const char* text : texts) {
        const ProfileLines lines = profile_parse(text);
        EXPECT_EQ(profile_parse(profile_render(lines)), lines) << text;
    }
}

TEST(ProfileTextTest, FuzzEntrySurvivesRandomBytes) {
    std::mt19937 random(12345);
    const std::string alphabet = "[]=;\r\n \t\"'AppDataFLANGSysDataLangCatalogTop0123-\x00\xff";
    for (int round = 0; round < 3000; ++round) {
        std::string bytes(random() % 200, '\0');
        for (char& c : bytes) {
            c = (random() % 4 == 0) ? static_cast<char>(random())
                                    : alphabet[random() % alphabet.size()];
        }
        ASSERT_EQ(profile_fuzz_one(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                  0);
    }
}

}  // namespace
