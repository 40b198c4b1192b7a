// The Program application through the headless calculator: a program created, typed, run and
// edited at its error with key scripts from the main menu; every screen saved as a PNG in the
// build folder for review.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "appmgr/headless_calc.h"
#include "apps/program/items/prog_item.h"
#include "storage/alpha.h"
#include "storage/files/fls_host_path.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "sysui/base/system_state.h"
#include "sysui/catalog.h"
#include "testsupport/program_text.h"
#include "testsupport/test_output.h"
#include "value/value.h"

namespace {

std::string text_of(const char* name) {
    uint32_t length = 0;
    const uint8_t* text = prog_item_text(name, length);
    return text == nullptr ? std::string("<none>") : std::string(text, text + length);
}

int32_t ans_as_int() {
    CalcValue ans{};
    EXPECT_EQ(mcs_alpha_fetch(ans, ALPHA_CODE_ANS), MCS_OK);
    return value_to_int32(ans);
}

class ProgramApp : public ::testing::Test {
  protected:
    void SetUp() override {
        user_ =
            std::filesystem::temp_directory_path() / ("qel_prog_app_" + std::to_string(::getpid()));
        std::filesystem::remove_all(user_);
        calc = std::make_unique<HeadlessCalculator>(user_);
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
        system_state.insert_mode = 2;    // insert
        ASSERT_TRUE(calc->type("LOG"));  // B: the Program application
    }
    void TearDown() override {
        shot("end");
        calc.reset();
        std::error_code ignored;
        std::filesystem::remove_all(user_, ignored);
    }
    void shot(const std::string& step) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        calc->save_png(
            test_output_path(std::string("prog_app_") + info->name() + "_" + step + ".png"));
    }
    std::filesystem::path user_;
    std::unique_ptr<HeadlessCalculator> calc;
};

TEST_F(ProgramApp, CreateTypeRunAndShowTheValue) {
    shot("empty_list");
    ASSERT_TRUE(calc->type("F3"));       // NEW
    ASSERT_TRUE(calc->type("XTT LOG"));  // A B under the ALPHA lock
    shot("name");
    ASSERT_TRUE(calc->type("EXE"));
    ASSERT_TRUE(calc->type("1 + 2"));
    shot("editor");
    EXPECT_EQ(text_of("AB"), program_tokens("1+2").substr(0, 3));
    ASSERT_TRUE(calc->type("EXIT"));
    shot("list");
    ASSERT_TRUE(calc->type("F1"));  // EXE
    shot("result");
    CalcValue ans{};
    EXPECT_EQ(mcs_alpha_fetch(ans, ALPHA_CODE_ANS), MCS_OK);
    EXPECT_EQ(value_to_int32(ans), 3);
    ASSERT_TRUE(calc->type("EXIT"));
}

TEST_F(ProgramApp, AnErrorOpensTheEditorAtTheFailingToken) {
    ASSERT_TRUE(calc->type("F3 XTT EXE"));  // program A
    ASSERT_TRUE(calc->type("1 EXE 2 + EXIT"));
    EXPECT_EQ(text_of("A"), std::string("1\x0D"
                                        "2\x89"));
    ASSERT_TRUE(calc->type("F1"));
    shot("error_box");
    ASSERT_TRUE(calc->type("EXIT"));
    shot("editor_at_error");
    // The cursor stands on the token where the run stopped, the '+': a digit goes before it.
    ASSERT_TRUE(calc->type("3 EXIT"));
    EXPECT_EQ(text_of("A"), std::string("1\x0D"
                                        "23\x89"));
}

TEST_F(ProgramApp, AnErrorInACalledProgramOpensThatProgram) {
    ASSERT_TRUE(store_program("A", "Prog \"B\""));
    ASSERT_TRUE(store_program("B", "2+"));
    ASSERT_TRUE(calc->type("EXIT"));  // the list read anew from its first program
    ASSERT_TRUE(calc->type("F1"));
    shot("error");
    ASSERT_TRUE(calc->type("EXIT"));
    shot("editor_on_called");
    ASSERT_TRUE(calc->type("3 EXIT"));
    EXPECT_EQ(text_of("B"), std::string("23\x89"));
    EXPECT_EQ(text_of("A"), program_tokens("Prog \"B\"").substr(0, 4));
}

TEST_F(ProgramApp, ACommandAtTheEndShowsDone) {
    ASSERT_TRUE(calc->type("F3 XTT EXE EXIT"));
    ASSERT_TRUE(store_program("A", "ClrText"));
    ASSERT_TRUE(calc->type("F1"));
    shot("done");
}

TEST_F(ProgramApp, RenameAndDelete) {
    ASSERT_TRUE(calc->type("F3 XTT EXE EXIT"));  // program A
    ASSERT_TRUE(calc->type("F6 F2"));            // RENAME: the field holds A
    ASSERT_TRUE(calc->type("AC LOG"));
    shot("rename");
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(text_of("A"), "<none>");
    EXPECT_EQ(text_of("B"), "");
    ASSERT_TRUE(calc->type("F4"));  // DELETE
    shot("delete_question");
    ASSERT_TRUE(calc->type("F6"));  // No
    EXPECT_EQ(text_of("B"), "");
    ASSERT_TRUE(calc->type("F4 F1"));  // Yes
    EXPECT_EQ(text_of("B"), "<none>");
    shot("empty_again");
}

TEST_F(ProgramApp, PasswordGuardsTheEditorAndTheTextFile) {
    ASSERT_TRUE(calc->type("F3 XTT EXE 7 EXIT"));  // program A: 7
    ASSERT_TRUE(calc->type("F6 F5 LOG LN"));       // set the password BC
    shot("password_typed");
    ASSERT_TRUE(calc->type("EXE"));
    uint32_t size = 0;
    uint32_t data = 0;
    ASSERT_EQ(mcs_data_by_kind(MCS_KIND_PROGRAM, "A", size, data), MCS_OK);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(mcs_at(data)), 8),
              std::string("BC\0\0\0\0\0\0", 8));
    // Running and deleting ask the password as well; EXIT there leaves everything as it was.
    CalcValue ans{};
    ASSERT_TRUE(calc->type("F1"));
    shot("run_asks");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(mcs_alpha_fetch(ans, ALPHA_CODE_ANS), MCS_OK);
    EXPECT_EQ(value_to_int32(ans), 0);
    ASSERT_TRUE(calc->type("F1 LOG LN EXE"));
    EXPECT_EQ(mcs_alpha_fetch(ans, ALPHA_CODE_ANS), MCS_OK);
    EXPECT_EQ(value_to_int32(ans), 7);
    ASSERT_TRUE(calc->type("EXIT F4 EXIT"));
    EXPECT_EQ(text_of("A"), "7");
    // EDIT asks the password: a wrong one is a mismatch, the right one opens the editor.
    ASSERT_TRUE(calc->type("F2 LOG EXE"));
    shot("mismatch");
    ASSERT_TRUE(calc->type("EXIT AC LOG LN EXE"));
    shot("editor_after_password");
    ASSERT_TRUE(calc->type("8 EXIT"));
    EXPECT_EQ(text_of("A"), "87");  // the editor opens at the start
    // A protected program is not saved as a text file.
    ASSERT_TRUE(calc->type("F6 F3"));
    shot("save_refused");
    ASSERT_TRUE(calc->type("EXIT"));
    const auto folder = fls_storage_root() / "@MainMem";
    EXPECT_FALSE(std::filesystem::exists(folder / "PROGRAM" / "A.txt"));
    // The padlock key with the password removes it; then SAVE-AS writes the file.
    ASSERT_TRUE(calc->type("F6 F5 LOG LN EXE"));
    ASSERT_EQ(mcs_data_by_kind(MCS_KIND_PROGRAM, "A", size, data), MCS_OK);
    EXPECT_EQ(mcs_at(data)[0], 0);
    ASSERT_TRUE(calc->type("F6 F3"));
    shot("saved");
    ASSERT_TRUE(calc->type("EXIT"));
    std::ifstream in(folder / "PROGRAM" / "A.txt", std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(file, "'ProgramMode:RUN\r\n87");
}

// LOAD: the storage memory's browser chooses the text file and the program arrives under the
// file's name.
TEST_F(ProgramApp, LoadTurnsAChosenTextFileIntoAProgram) {
    std::ofstream(fls_storage_root() / "HELLO.txt", std::ios::binary) << "'ProgramMode:RUN\r\n1+2";
    ASSERT_TRUE(calc->type("F6 F4"));  // LOAD on the empty list
    shot("browser");
    ASSERT_TRUE(calc->type("EXE"));
    shot("loaded");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(text_of("HELLO"), program_tokens("1+2").substr(0, 3));
    ASSERT_TRUE(calc->type("F1"));  // run it
    shot("run");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(ans_as_int(), 3);
}

// A file name that is no program name: the user types one, agrees to the file's new name, and
// the file and its companion are renamed before the program is made. Leaving the name input
// goes back to the browser.
TEST_F(ProgramApp, LoadRenamesAFileWhoseNameIsNoProgramName) {
    const auto root = fls_storage_root();
    std::ofstream(root / "a_z.txt", std::ios::binary) << "5";
    std::ofstream(root / "._a_z.txt", std::ios::binary) << "x";
    ASSERT_TRUE(calc->type("F6 F4 EXE"));
    shot("invalid_name");
    ASSERT_TRUE(calc->type("EXIT XTT LOG EXE"));  // the name AB
    shot("change_question");
    ASSERT_TRUE(calc->type("F6 EXIT"));  // No keeps the input; EXIT returns to the browser
    shot("back_in_browser");
    EXPECT_TRUE(std::filesystem::exists(root / "a_z.txt"));
    ASSERT_TRUE(calc->type("EXE EXIT XTT LOG EXE F1"));
    shot("renamed");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(text_of("AB"), "5");
    EXPECT_TRUE(std::filesystem::exists(root / "AB.txt"));
    EXPECT_FALSE(std::filesystem::exists(root / "a_z.txt"));
    EXPECT_TRUE(std::filesystem::exists(root / "._AB.txt"));
    EXPECT_FALSE(std::filesystem::exists(root / "._a_z.txt"));
}

// CHAR in the editor inserts the character chosen on the character-select screen; SETUP in a
// Base-N program offers the number-system commands.
TEST_F(ProgramApp, CharAndTheBaseNSetupMenuInsert) {
    uint16_t chars[CATALOG_CHAR_LIST_MAX] = {};
    ASSERT_GT(catalog_char_list(0, chars), 0);
    std::string expected;
    if (chars[0] > 0xFF) expected.push_back(static_cast<char>(chars[0] >> 8));
    expected.push_back(static_cast<char>(chars[0] & 0xFF));
    ASSERT_TRUE(calc->type("F3 XTT EXE"));  // the RUN program A
    ASSERT_TRUE(calc->type("F6 F1"));       // CHAR, the first list
    shot("char_select");
    ASSERT_TRUE(calc->type("EXE"));
    shot("char_inserted");
    EXPECT_EQ(text_of("A"), expected);
    ASSERT_TRUE(calc->type("EXIT F3 LOG F2 EXE"));  // the Base-N program B
    ASSERT_TRUE(calc->type("SHIFT MENU"));
    shot("basen_setup");
    ASSERT_TRUE(calc->type("F2"));  // Hex
    EXPECT_EQ(text_of("B"), "\xD5");
}

}  // namespace
