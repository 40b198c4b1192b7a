// The CSV commands of the STAT list editor end to end through the headless calculator and the
// file browser: LOAD FILE fills List 1, 2, ... from the file's columns and removes the other
// lists, LOAD LIST fills from the cursor list on and drops the columns past List 26, a file of
// 27 columns or with a field that is no number leaves every list as it was, SAVE-AS writes the
// lists as CSV text; a file of 1000 rows is refused too. The files in the flash folder and the list
// items are the oracles; every screen ends as a PNG in the build folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/display.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "engines/statlist/stat_csv.h"
#include "storage/graph/graph_numbers.h"
#include "storage/list_items.h"
#include "testsupport/full_storage.h"
#include "testsupport/headless_calc.h"
#include "testsupport/headless_pixels.h"
#include "testsupport/test_output.h"
#include "testsupport/text_files.h"

namespace {

constexpr int kSetupSubName = 81;

class StatCsv : public ::testing::Test {
  protected:
    void SetUp() override {
        user = test_output_path(std::string("stat_csv_user_") +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(user);
        calc = std::make_unique<HeadlessCalculator>(user);
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
        root = calc->host().storage_root();
        ASSERT_FALSE(root.empty());
        system_state_byte(kSetupSubName) = 1;
        ASSERT_TRUE(calc->type("RIGHT EXE"));  // STAT
    }
    void TearDown() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        calc->save_png(test_output_path(std::string("stat_csv_") + info->name() + ".png"));
        calc.reset();
        std::filesystem::remove_all(user);
    }
    void shot(const std::string& name) {
        ASSERT_TRUE(calc->save_png(test_output_path("stat_csv_" + name + ".png")));
    }
    void put_file(const std::string& name, const std::string& bytes) {
        write_file(root / name, bytes);
    }
    std::string file(const std::string& name) { return ::read_file(root / name); }
    // List n against integers (an empty vector for an absent list).
    static ::testing::AssertionResult list_is(int n, std::vector<int> expected) {
        const uint16_t count = item_list_length(ITEM_LIST_CODE_CURRENT_FILE, n);
        if (count != expected.size()) {
            return ::testing::AssertionFailure() << "List " << n << " has " << count;
        }
        for (uint32_t i = 1; i <= count; ++i) {
            CalcValue v{};
            if (item_list_read_pair(v, ITEM_LIST_CODE_CURRENT_FILE, n, i) != 0) {
                return ::testing::AssertionFailure() << "List " << n << " unreadable at " << i;
            }
            BcdNumber b{};
            std::memcpy(b.bytes, v.bytes, sizeof b.bytes);
            if (!gnum_eq(b, gnum_int(expected[i - 1]))) {
                return ::testing::AssertionFailure() << "List " << n << " element " << i;
            }
        }
        return ::testing::AssertionSuccess();
    }
    bool box_shown() const {
        return headless_count(*calc, 0, 24, 383, 191, disp_palette_color(COLOR_BLUE)) > 100;
    }
    std::filesystem::path user;
    std::filesystem::path root;
    std::unique_ptr<HeadlessCalculator> calc;
};

TEST_F(StatCsv, LoadFileFillsListOneOnAndRemovesTheOthers) {
    ASSERT_TRUE(calc->type("RIGHT RIGHT 7 EXE 8 EXE LEFT LEFT"));  // List 3 holds 7, 8
    put_file("DATA.csv", "1,10\r\n2,20\r\n3,30\r\n");
    ASSERT_TRUE(calc->type("F6 F6 F1 F1"));  // page 3, CSV, LOAD
    shot("load_menu");
    ASSERT_TRUE(calc->type("F2"));  // FILE
    shot("browser");
    ASSERT_TRUE(calc->type("EXE"));
    shot("loaded_file");
    EXPECT_TRUE(list_is(1, {1, 2, 3}));
    EXPECT_TRUE(list_is(2, {10, 20, 30}));
    EXPECT_TRUE(list_is(3, {})) << "LOAD FILE replaces every list";
    for (int n = 1; n <= 26; ++n) {
        EXPECT_EQ(item_list_length(STAT_CSV_BACKUP_CODE, n), 0) << "the copy of List " << n;
    }
}

// Main memory holds 64 KB: three full lists leave no room for their copies and two new columns
// of 999 rows, so the load is refused before anything changes.
TEST_F(StatCsv, ALoadWithoutRoomForTheCopiesChangesNothing) {
    for (int n = 1; n <= 3; ++n) {
        ASSERT_EQ(item_list_create(ITEM_LIST_CODE_CURRENT_FILE, n, 999), 0) << n;
    }
    std::string rows;
    for (int r = 1; r <= 999; ++r) rows += std::to_string(r) + "," + std::to_string(r) + "\r\n";
    put_file("TWO.csv", rows);
    ASSERT_TRUE(calc->type("DOWN UP F6 F6 F1 F1 F2 EXE"));
    shot("no_room");
    EXPECT_TRUE(box_shown());
    ASSERT_TRUE(calc->type("EXIT"));
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(item_list_length(ITEM_LIST_CODE_CURRENT_FILE, n), 999) << n;
        EXPECT_EQ(item_list_length(STAT_CSV_BACKUP_CODE, n), 0) << n;
    }
}

TEST_F(StatCsv, LoadListFillsFromTheCursorListUpToList26) {
    ASSERT_TRUE(calc->type("5 EXE"));  // List 1 holds 5
    put_file("WIDE.csv", "1,2,3,4\r\n5,6,7,8\r\n");
    // The cursor to List 25, then CSV LOAD LIST.
    std::string right;
    for (int i = 1; i < 25; ++i) right += "RIGHT ";
    ASSERT_TRUE(calc->type(right));
    ASSERT_TRUE(calc->type("F6 F6 F1 F1 F1 EXE"));
    shot("loaded_list");
    EXPECT_TRUE(list_is(25, {1, 5}));
    EXPECT_TRUE(list_is(26, {2, 6}));
    EXPECT_TRUE(list_is(24, {}));
    EXPECT_TRUE(list_is(1, {5})) << "the lists before the cursor stay";
}

TEST_F(StatCsv, RefusedFilesLeaveTheListsAsTheyWere) {
    ASSERT_TRUE(calc->type("4 EXE 2 EXE"));
    std::string wide;
    for (int c = 1; c <= 27; ++c) wide += (c > 1 ? "," : "") + std::to_string(c);
    put_file("A27.csv", wide + "\r\n");
    put_file("BAD.csv", "1,2\r\n3,x\r\n");
    std::string tall;
    for (int r = 1; r <= 1000; ++r) tall += std::to_string(r) + "\r\n";
    put_file("TALL.csv", tall);                     // one row more than a list holds
    ASSERT_TRUE(calc->type("F6 F6 F1 F1 F2 EXE"));  // A27.csv, the first file
    shot("too_wide");
    EXPECT_TRUE(box_shown());
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_TRUE(list_is(1, {4, 2}));
    ASSERT_TRUE(calc->type("F1 F2 DOWN EXE"));  // BAD.csv
    shot("not_a_number");
    EXPECT_TRUE(box_shown());
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_TRUE(list_is(1, {4, 2}));
    EXPECT_TRUE(list_is(2, {}));
    ASSERT_TRUE(calc->type("F1 F2 DOWN DOWN EXE"));  // TALL.csv
    shot("too_tall");
    EXPECT_TRUE(box_shown());
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_TRUE(list_is(1, {4, 2}));
}

// The number forms of the fields as LOAD FILE stores them: a quoted title line skipped,
// fractions reduced, decimals with exponents, a blank field leaving the list shorter. The
// stored bytes are images made outside our code (Python's decimal module for the decimals, the
// nibble layout of the fraction form). A field that is only a sign holds no digit: the file is
// refused and the lists stay.
TEST_F(StatCsv, LoadFileStoresEachNumberForm) {
    put_file("FORMS.csv", "\"x\",\"y\"\r\n=6/4,7e+02\r\n-0.5,1.25E-3\r\n=-1-1/2,\r\n");
    ASSERT_TRUE(calc->type("F6 F6 F1 F1 F2 EXE"));
    shot("number_forms");
    const auto hexes = [](int n) {
        std::vector<std::string> out;
        const uint16_t count = item_list_length(ITEM_LIST_CODE_CURRENT_FILE, n);
        for (uint32_t i = 1; i <= count; ++i) {
            CalcValue v{};
            EXPECT_EQ(item_list_read_pair(v, ITEM_LIST_CODE_CURRENT_FILE, n, i), 0);
            std::string h;
            for (size_t b = 0; b < 12; ++b) {
                char two[3];
                std::snprintf(two, sizeof two, "%02X", v.bytes[b]);
                h += two;
            }
            out.push_back(h);
        }
        return out;
    };
    EXPECT_EQ(hexes(1),
              (std::vector<std::string>{"1A41A1A20000000000000000", "599500000000000000000000",
                                        "6A41A1A20000000000000000"}));
    EXPECT_EQ(hexes(2),
              (std::vector<std::string>{"102700000000000000000000", "097125000000000000000000"}));

    put_file("SIGN.csv", "1,2\r\n3,-\r\n");
    ASSERT_TRUE(calc->type("F1 F2 DOWN EXE"));  // SIGN.csv, after FORMS.csv
    shot("sign_only");
    EXPECT_TRUE(box_shown());
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(hexes(1).size(), 3u);
    EXPECT_EQ(hexes(2).size(), 2u);
}

TEST_F(StatCsv, SaveAsWritesTheListsAsColumns) {
    ASSERT_TRUE(calc->type("1 EXE 2 EXE 3 EXE RIGHT 4 EXE 5 EXE"));
    ASSERT_TRUE(calc->type("F6 F6 F1 F2"));  // CSV, SAVE-AS
    shot("save_browser");
    ASSERT_TRUE(calc->type("F1"));
    shot("file_name");
    ASSERT_TRUE(calc->type("EXE"));
    shot("complete");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(file("FILE1.csv"), "1,4\r\n2,5\r\n3,\r\n");
}

// The proposed name "FILE1" gives way to the name typed.
TEST_F(StatCsv, SaveAsTakesTheNameTypedInPlaceOfTheProposal) {
    ASSERT_TRUE(calc->type("1 EXE 2 EXE"));
    ASSERT_TRUE(calc->type("F6 F6 F1 F2 F1"));  // CSV, SAVE-AS, this folder
    ASSERT_TRUE(calc->type("LN SIN"));          // C D under the ALPHA lock
    shot("name_typed");
    ASSERT_TRUE(calc->type("EXE"));
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(file("CD.csv"), "1\r\n2\r\n");
    EXPECT_FALSE(std::filesystem::exists(root / "FILE1CD.csv"));
}

// SAVE-AS on a storage that refuses the text: the box of a full storage, as the other saves show
// it (no Memory ERROR), and no file.
TEST_F(StatCsv, SaveAsOnAFullStorageShowsStorageMemoryFull) {
    ASSERT_TRUE(calc->type("1 EXE 2 EXE 3 EXE"));
    ASSERT_TRUE(calc->type("F6 F6 F1 F2 F1"));          // CSV, SAVE-AS, this folder
    EXPECT_TRUE(storage_full_box_after(*calc, "EXE"));  // the text takes 9 bytes
    shot("full_storage");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_FALSE(std::filesystem::exists(root / "FILE1.csv"));
}

}  // namespace
