// CSV transfers of the matrix editor end to end through the headless calculator and the file
// browser: LOAD reads a file of the storage memory into the selected matrix or vector and
// opens it, a file with a field that is no number leaves the matrix as it was, SAVE AS writes
// the CSV text byte for byte as the format setting says. The files in the flash folder are the
// oracle; every screen ends as a PNG in the build folder for review.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "base/system_state.h"
#include "engines/linedoc/mated/mated.h"
#include "engines/linedoc/tests/mated_test_items.h"
#include "storage/matrix_items.h"
#include "sysui/popup.h"
#include "testsupport/headless_calc.h"
#include "testsupport/test_output.h"
#include "testsupport/text_files.h"
#include "value/value.h"

namespace {

constexpr int kA = 1;
constexpr int kB = 2;

class MatrixCsv : public ::testing::Test {
  protected:
    void SetUp() override {
        user = test_output_path(std::string("mated_csv_user_") +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(user);
        calc = std::make_unique<HeadlessCalculator>(user);
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
        root = calc->host().storage_root();
        ASSERT_FALSE(root.empty());
        ASSERT_TRUE(calc->type("EXE F3"));
    }
    void TearDown() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        calc->save_png(test_output_path(std::string("mated_csv_") + info->name() + ".png"));
        calc.reset();
    }
    void shot(const std::string& name) {
        ASSERT_TRUE(calc->save_png(test_output_path("mated_csv_" + name + ".png")));
    }
    void put_file(const std::string& name, const std::string& bytes) {
        write_file(root / name, bytes);
    }
    std::string file(const std::string& name) { return ::read_file(root / name); }
    static std::string dims(int code, int matrix = ITEM_MATRIX) {
        return mated_test_dims(code, matrix);
    }
    static int32_t element(int code, uint32_t row, uint32_t column, int matrix = ITEM_MATRIX) {
        return mated_test_element(code, row, column, matrix);
    }
    std::filesystem::path user;
    std::filesystem::path root;
    std::unique_ptr<HeadlessCalculator> calc;
};

TEST_F(MatrixCsv, LoadGivesTheMatrixOfTheFileAndOpensIt) {
    put_file("DATA.csv", "1,2\r\n3,4\r\n");
    ASSERT_TRUE(calc->type("DOWN F4 F1"));  // Mat B, CSV, LOAD
    shot("browser");
    ASSERT_TRUE(calc->type("EXE"));
    shot("loaded");
    EXPECT_EQ(dims(kB), "2x2");
    EXPECT_EQ(element(kB, 1, 2), 2);
    EXPECT_EQ(element(kB, 2, 1), 3);
    EXPECT_EQ(dims(kA), "none");
}

TEST_F(MatrixCsv, AFieldThatIsNoNumberKeepsTheOldMatrix) {
    ASSERT_TRUE(calc->type("1 EXE EXE 5 EXE EXIT"));
    ASSERT_EQ(element(kA, 1, 1), 5);
    put_file("BAD.csv", "1,2,3\r\n4,5,x\r\n");
    ASSERT_TRUE(calc->type("F4 F1 EXE"));
    shot("csv_error");
    // The popup waits for F1, EXIT, F6, AC or QUIT: the cursor keys leave it open.
    ASSERT_TRUE(calc->type("LEFT RIGHT"));
    EXPECT_GE(popup_stack.level, 0);
    ASSERT_TRUE(calc->type("AC"));
    EXPECT_LT(popup_stack.level, 0);
    EXPECT_EQ(dims(kA), "1x1");
    EXPECT_EQ(element(kA, 1, 1), 5) << "the old contents stay";
}

TEST_F(MatrixCsv, VectorModeLoadsTheVector) {
    put_file("ROW.csv", "7,8,9\r\n");
    ASSERT_TRUE(calc->type("F6 F4 F1 EXE"));
    EXPECT_EQ(dims(kA, ITEM_VECTOR), "1x3");
    EXPECT_EQ(element(kA, 1, 3, ITEM_VECTOR), 9);
    EXPECT_EQ(dims(kA), "none") << "Mat A is not touched";
    put_file("SQUARE.csv", "1,2\r\n3,4\r\n");
    ASSERT_TRUE(calc->type("EXIT DOWN F4 F1 DOWN EXE"));  // the second file: SQUARE.csv
    shot("vector_square_refused");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(dims(kB, ITEM_VECTOR), "none") << "a 2 x 2 file makes no vector";
}

TEST_F(MatrixCsv, SaveAsWritesTheCsvText) {
    ASSERT_TRUE(calc->type("2 EXE 2 EXE EXE 1 EXE 2 . 5 EXE NEG 3 EXE 4 EXE EXIT"));
    ASSERT_TRUE(calc->type("F4 F2"));
    shot("save_browser");
    ASSERT_TRUE(calc->type("F1"));
    shot("file_name");
    ASSERT_TRUE(calc->type("EXE"));
    shot("complete");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(file("Mat_A.csv"), "1,2.5\r\n-3,4\r\n");
}

TEST_F(MatrixCsv, SavingOverAFileAsksFirst) {
    ASSERT_TRUE(calc->type("1 EXE EXE 5 EXE EXIT"));
    put_file("Mat_A.csv", "old");
    ASSERT_TRUE(calc->type("F4 F2 EXIT"));  // the browser left: nothing written
    EXPECT_EQ(file("Mat_A.csv"), "old");
    ASSERT_TRUE(calc->type("F4 F2 F1 EXE"));
    shot("overwrite_question");
    ASSERT_TRUE(calc->type("F6"));
    EXPECT_EQ(file("Mat_A.csv"), "old") << "No keeps the file";
    ASSERT_TRUE(calc->type("F4 F2 F1 EXE F1 EXIT"));
    EXPECT_EQ(file("Mat_A.csv"), "5\r\n");
}

TEST_F(MatrixCsv, TheFormatSettingDecidesWhatLoads) {
    put_file("DEC.csv", "1,5;2\r\n");
    ASSERT_TRUE(calc->type("F4 F1 EXE"));  // comma separated: "5;2" is no number
    shot("semicolon_under_comma");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(dims(kA), "none");
    ASSERT_TRUE(calc->type("F4 F3 F2 DOWN F2 EXIT"));  // semicolon and decimal comma
    ASSERT_TRUE(calc->type("F4 F1 EXE EXIT"));
    EXPECT_EQ(dims(kA), "1x2");
    EXPECT_EQ(element(kA, 1, 2), 2);
    ASSERT_TRUE(calc->type("F4 F2 F1 EXE EXIT"));  // written back in the same format
    EXPECT_EQ(file("Mat_A.csv"), "1,5;2\r\n");
}

TEST_F(MatrixCsv, AFileOfAThousandRowsIsRefused) {
    std::string rows;
    for (int i = 0; i < 1000; ++i) rows += "1\r\n";
    put_file("BIG.csv", rows);
    ASSERT_TRUE(calc->type("F4 F1 EXE"));
    shot("too_large");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(dims(kA), "none") << "nothing is created";
}

// A typed name that is a device name of the PC is written wrapped in underscores, as a program
// of that name is; overwriting it asks with that file name.
TEST_F(MatrixCsv, ADeviceNameIsWrittenWrapped) {
    ASSERT_TRUE(calc->type("1 EXE EXE 5 EXE EXIT"));
    // SAVE AS, this folder (F1), the proposed name cleared (AC) and CON typed (C O N).
    ASSERT_TRUE(calc->type("F4 F2 F1 AC LN 9 8"));
    shot("device_name_typed");
    ASSERT_TRUE(calc->type("EXE"));
    shot("device_name_complete");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(file("_CON_.csv"), "5\r\n");
    EXPECT_FALSE(std::filesystem::exists(root / "CON.csv"));
    ASSERT_TRUE(calc->type("F4 F2 F1 AC LN 9 8 EXE"));
    shot("device_name_overwrite");
    ASSERT_TRUE(calc->type("F6"));
    EXPECT_EQ(file("_CON_.csv"), "5\r\n");
}

// A file that cannot be deleted is not written over: "Data is protected" in the four-line popup
// of the file screens, which F1 and F6 do not close; "Complete!" closes the same way.
TEST_F(MatrixCsv, AProtectedFileIsLeftAlone) {
    ASSERT_TRUE(calc->type("1 EXE EXE 5 EXE EXIT"));
    put_file("Mat_A.csv", "old");
    std::filesystem::permissions(root / "Mat_A.csv", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    ASSERT_TRUE(calc->type("F4 F2 F1 EXE F1"));
    shot("protected");
    ASSERT_TRUE(calc->type("F1 F6"));
    EXPECT_GE(popup_stack.level, 0) << "F1 and F6 leave the popup open";
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_LT(popup_stack.level, 0);
    EXPECT_EQ(file("Mat_A.csv"), "old");
    std::filesystem::permissions(root / "Mat_A.csv", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    ASSERT_TRUE(calc->type("F4 F2 F1 EXE F1 F6"));
    EXPECT_GE(popup_stack.level, 0) << "Complete! stays for F6";
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_LT(popup_stack.level, 0);
    EXPECT_EQ(file("Mat_A.csv"), "5\r\n");
}

}  // namespace
