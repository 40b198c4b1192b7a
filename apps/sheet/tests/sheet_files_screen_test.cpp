// The Spreadsheet's files through the headless calculator: new sheets saved, opened and
// deleted, the FILE menu's labels, the CSV item in examination mode, and CSV files imported and
// written. Every screen is saved as a PNG.

#include "apps/sheet/tests/sheet_screen_fixture.h"
#include "testsupport/full_storage.h"

namespace {

// The position of the name among the sheets as the list shows them.
int list_index(const char* name) {
    char names[8][9] = {};
    const int n = sheet_list_page(names, 1);
    for (int i = 0; i < n; ++i) {
        if (std::strcmp(names[i], name) == 0) return i;
    }
    return -1;
}

TEST_F(SheetApp, NewSaveAsOpenAndDeleteSheets) {
    // NEW (FILE F1, NEW F1): the name is typed in alpha lock.
    ASSERT_TRUE(calc->type("F1 F1"));
    png("name_input");
    // The name's first letter, typed, stands in the first place after "[" (column 2).
    ASSERT_TRUE(calc->type("XTT LOG"));
    png("name_typed");
    EXPECT_GT(headless_count(*calc, 18, 48, 35, 71, 0x0000), 20) << "A";
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_STREQ(sheet_current.name, "AB");
    EXPECT_FALSE(has_value(1, 1));
    ASSERT_TRUE(calc->type("5 EXE"));
    EXPECT_TRUE(value_is(1, 1, 5));
    // SAVE.AS onto the existing "AB" asks first; No keeps the name line, EXIT leaves it.
    ASSERT_TRUE(calc->type("F1 F3 XTT LOG EXE"));
    png("overwrite_box");
    ASSERT_TRUE(calc->type("F6 EXIT"));
    EXPECT_STREQ(sheet_current.name, "AB");
    // The FILE menu stays open after a cancelled command: EXIT closes it.
    ASSERT_TRUE(calc->type("EXIT"));
    // SAVE.AS "A": a copy becomes current.
    ASSERT_TRUE(calc->type("F1 F3 XTT EXE"));
    png("saved_as");
    EXPECT_STREQ(sheet_current.name, "A");
    EXPECT_TRUE(value_is(1, 1, 5));
    EXPECT_EQ(sheet_count(), 3);
    // OPEN "SHEET" from the list (the FILE menu is still open after SAVE.AS).
    ASSERT_TRUE(calc->type("F2"));
    png("sheet_list");
    const int at = list_index("SHEET");
    ASSERT_GE(at, 0);
    for (int i = 0; i < at; ++i) ASSERT_TRUE(calc->type("DOWN"));
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_STREQ(sheet_current.name, "SHEET");
    EXPECT_FALSE(has_value(1, 1));
    // Delete the current sheet from the list: the selected remaining one becomes current.
    // (OPEN put the menus back to the base menu.)
    ASSERT_TRUE(calc->type("F1 F2"));
    for (int i = 0; i < at; ++i) ASSERT_TRUE(calc->type("DOWN"));
    ASSERT_TRUE(calc->type("F1"));
    png("delete_sheet_box");
    ASSERT_TRUE(calc->type("F1 EXIT"));
    EXPECT_EQ(sheet_count(), 2);
    EXPECT_EQ(list_index("SHEET"), -1);
    EXPECT_TRUE(std::strcmp(sheet_current.name, "A") == 0 ||
                std::strcmp(sheet_current.name, "AB") == 0)
        << sheet_current.name;
    EXPECT_TRUE(value_is(1, 1, 5));
}

// FILE opens NEW, OPEN, SAVE-AS and RECALC: each command's label is a picture of its own.
TEST_F(SheetApp, FileMenuLabelsAreDistinct) {
    ASSERT_TRUE(calc->type("F1"));
    png("file_menu");
    auto label = [&](int n) {
        std::vector<uint16_t> pixels;
        for (int32_t y = 193; y < 216; ++y) {
            for (int32_t x = (n - 1) * 64; x < n * 64; ++x) pixels.push_back(calc->pixel(x, y));
        }
        return pixels;
    };
    for (int n = 1; n <= 4; ++n) {
        EXPECT_GT(headless_count(*calc, (n - 1) * 64 + 8, 196, n * 64 - 8, 212, 0x0000), 20)
            << "F" << n << " has no caption";
        for (int m = n + 1; m <= 4; ++m) EXPECT_NE(label(n), label(m)) << "F" << n << " F" << m;
    }
}

TEST(SheetExam, TheCsvItemRaisesCode95InExaminationMode) {
    auto calc = std::make_unique<HeadlessCalculator>();
    model_region.store(MODEL_GENERAL);
    ASSERT_TRUE(calc->start());
    exam_state.store(1);
    ASSERT_TRUE(calc->type("RIGHT RIGHT RIGHT EXE"));
    ASSERT_TRUE(calc->type("F1 F5"));
    calc->save_png(test_output_path("sheet_exam_csv.png"));
    // The box is up: EXIT closes it and the sheet is as before.
    ASSERT_TRUE(calc->type("EXIT 4 EXE"));
    exam_state.store(0);
    EXPECT_TRUE(value_is(1, 1, 4));
    FkeyMenu file{};
    ASSERT_EQ(fkey_get_menu_items(2, &file), 1);
    EXPECT_EQ(file.items[4].kind, FKEY_KIND_CONTROL);
    EXPECT_EQ(file.items[4].value, 72);
}

TEST_F(SheetCsv, ImportFillsTheSheetAndRefusesOversizedFiles) {
    ASSERT_TRUE(calc->type("9 EXE"));
    put_file("DATA.csv", "1,2\r\n3,4\r\n5\r\n");
    // FILE (F1), CSV (F5), LOAD (F1), the browser's first file (EXE).
    ASSERT_TRUE(calc->type("F1 F5 F1"));
    png("csv_browser");
    ASSERT_TRUE(calc->type("EXE"));
    png("csv_loaded");
    EXPECT_TRUE(value_is(1, 1, 1));
    EXPECT_TRUE(value_is(2, 1, 2));
    EXPECT_TRUE(value_is(1, 2, 3));
    EXPECT_TRUE(value_is(2, 2, 4));
    EXPECT_TRUE(value_is(1, 3, 5));
    EXPECT_FALSE(has_value(2, 3)) << "a cell the file leaves empty holds no value";
    uint32_t size = 0;
    EXPECT_NE(mcs_find_in_folder(FOLDER_APLWORK, "SHEET", size), MCS_OK);
    // 27 columns or 1000 rows: Invalid Data Size, the sheet as it was.
    std::string wide;
    for (int i = 0; i < 27; ++i) wide += i == 0 ? "1" : ",1";
    std::string tall;
    for (int i = 0; i < 1000; ++i) tall += "7\r\n";
    for (const std::string& bytes : {wide, tall}) {
        std::filesystem::remove(root / "DATA.csv");
        put_file("DATA.csv", bytes + "\r\n");
        ASSERT_TRUE(calc->type("F1 EXE"));
        png("csv_too_large");
        ASSERT_TRUE(calc->type("EXIT"));
        EXPECT_TRUE(value_is(1, 1, 1));
        EXPECT_TRUE(value_is(2, 2, 4));
        EXPECT_FALSE(has_value(3, 1));
    }
}

TEST_F(SheetCsv, SaveAsWritesTheColumnsAndSetChoosesTheFormat) {
    // Nothing stored: SAVE.AS (FILE F1, CSV F5, SAVE.AS F2) does nothing. The CSV menu stays.
    ASSERT_TRUE(calc->type("F1 F5 F2"));
    png("csv_save_empty");
    EXPECT_FALSE(std::filesystem::exists(root / "SHEET.csv"));
    // A1 1, A2 2.5, B1 -3; SAVE.AS, the current folder (F1), the proposed name SHEET (EXE).
    ASSERT_TRUE(calc->type("1 EXE 2 . 5 EXE UP UP RIGHT NEG 3 EXE"));
    ASSERT_TRUE(calc->type("F2"));
    png("csv_save_browser");
    ASSERT_TRUE(calc->type("F1"));
    png("csv_save_name");
    ASSERT_TRUE(calc->type("EXE"));
    png("csv_save_complete");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(read_file("SHEET.csv"), "1,-3\r\n2.5,\r\n");
    // SET (F3): semicolon (F2) and decimal comma (DOWN F2); saved over the file after the
    // question (F1).
    ASSERT_TRUE(calc->type("F3"));
    png("csv_set");
    ASSERT_TRUE(calc->type("F2 DOWN F2 EXIT"));
    ASSERT_TRUE(calc->type("F2 F1 EXE"));
    png("csv_save_overwrite");
    ASSERT_TRUE(calc->type("F1 EXIT"));
    EXPECT_EQ(read_file("SHEET.csv"), "1;-3\r\n2,5;\r\n");
    ASSERT_TRUE(calc->type("F3 F1 EXIT"));  // back to comma and point
}

// SAVE.AS on a storage that refuses the text, as a new file and over an old one: the box of a
// full storage, as the other saves show it (no Memory ERROR); no new file is made, and the old
// file stays byte for byte.
TEST_F(SheetCsv, SaveAsOnAFullStorageShowsStorageMemoryFull) {
    ASSERT_TRUE(calc->type("1 EXE 2 EXE 3 EXE"));
    // SAVE.AS (FILE F1, CSV F5, SAVE.AS F2), this folder (F1); EXE takes the proposed name.
    ASSERT_TRUE(calc->type("F1 F5 F2 F1"));
    EXPECT_TRUE(storage_full_box_after(*calc, "EXE"));  // the text takes 9 bytes
    png("csv_full_storage");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_FALSE(std::filesystem::exists(root / "SHEET.csv"));
    // Over an old file, after the question (F1).
    const std::string old_text = "7\r\n";
    put_file("SHEET.csv", old_text);
    ASSERT_TRUE(calc->type("F2 F1 EXE"));
    png("csv_full_overwrite");
    EXPECT_TRUE(storage_full_box_after(*calc, "F1"));
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(read_file("SHEET.csv"), old_text);
}

// A sheet whose name is a device name of the PC proposes no file name: the File Name screen
// starts empty, and what is typed there is the name.
TEST_F(SheetCsv, ASheetNamedLikeADeviceProposesNoName) {
    // NEW (FILE F1, NEW F1) "AUX" (A U X), 1 in A1.
    ASSERT_TRUE(calc->type("F1 F1 XTT 1 + EXE"));
    ASSERT_STREQ(sheet_current.name, "AUX");
    ASSERT_TRUE(calc->type("1 EXE"));
    // SAVE.AS (FILE F1, CSV F5, SAVE.AS F2), this folder (F1): an empty line.
    ASSERT_TRUE(calc->type("F1 F5 F2 F1"));
    png("csv_device_name_empty");
    // AB typed after nothing: the file is AB.csv.
    ASSERT_TRUE(calc->type("XTT LOG EXE"));
    png("csv_device_name_complete");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(read_file("AB.csv"), "1\r\n");
    EXPECT_FALSE(std::filesystem::exists(root / "AUXAB.csv"));
}

TEST_F(SheetCsv, AFieldThatIsNoNumberShowsWhereAndKeepsTheSheet) {
    ASSERT_TRUE(calc->type("9 EXE"));
    put_file("BAD.csv", "1,2\r\n3,x\r\n");
    ASSERT_TRUE(calc->type("F1 F5 F1 EXE"));
    png("csv_error_popup");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_TRUE(value_is(1, 1, 9));
    EXPECT_FALSE(has_value(2, 1));
}

}  // namespace
