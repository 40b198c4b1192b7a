// The Program application through the headless calculator: a program created, typed, run and
// edited at its error with key scripts from the main menu; every screen saved as a PNG in the
// build folder for review.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "apps/program/items/prog_item.h"
#include "base/display.h"
#include "base/system_state.h"
#include "storage/alpha.h"
#include "storage/files/fls_host_path.h"
#include "storage/fmem.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "sysui/catalog.h"
#include "sysui/evaltool_notes.h"
#include "sysui/fkey_menu.h"
#include "sysui/memmgr_popups.h"
#include "sysui/status_bar.h"
#include "testsupport/full_storage.h"
#include "testsupport/headless_calc.h"
#include "testsupport/headless_pixels.h"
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

// A program that ends on a command shows "Done" at the right end of the output row; when its
// texts filled all seven rows the screen first moves up by one row, so "Done" is on the last
// row and the seventh text on the sixth.
TEST_F(ProgramApp, DoneAfterAFullScreenMovesItUpByOneRow) {
    ASSERT_TRUE(store_program("A", "\"1\"\n\"2\"\n\"3\"\n\"4\"\n\"5\"\n\"6\"\n\"7\"\nClrGraph"));
    ASSERT_TRUE(calc->type("EXIT F1"));
    shot("done_scrolled");
    // Text row r is screen rows 24 + 24 r .. 47 + 24 r.
    const auto ink = [this](int32_t row, int32_t x1, int32_t x2) {
        return headless_count(*calc, x1, 24 + 24 * row, x2, 47 + 24 * row, RGB565_BLACK);
    };
    EXPECT_GT(ink(6, 300, 377), 20) << "Done on the last row";
    EXPECT_GT(ink(5, 0, 17), 10) << "the 7 one row higher";
    EXPECT_EQ(ink(5, 300, 377), 0);
    EXPECT_GT(ink(0, 0, 17), 10) << "the 2 on the first row";
    ASSERT_TRUE(calc->type("EXIT"));
}

TEST_F(ProgramApp, LeavingTheApplicationEndsManualSimplification) {
    system_state.manual_simplify = 1;           // as a program's manual simplification leaves it
    ASSERT_TRUE(calc->type("MENU RIGHT EXE"));  // another application
    EXPECT_EQ(system_state.manual_simplify, 0);
}

// At "- Disp -" the function-key bar is empty and VARS is shut; SHIFT F3 opens the View Window,
// and leaving it brings back the program's rows with the mark; EXE then goes on.
TEST_F(ProgramApp, DisplayWaitOpensTheViewWindow) {
    ASSERT_TRUE(calc->type("F3 XTT EXE EXIT"));
    ASSERT_TRUE(store_program("A", "3Disps4"));
    ASSERT_TRUE(calc->type("F1"));
    shot("disp");
    const std::vector<uint16_t> waiting = headless_snapshot(*calc);
    constexpr uint16_t WHITE = 0xFFFF;
    EXPECT_EQ(headless_count(*calc, 0, 192, 383, 215, WHITE), 384 * 24);  // the bar
    ASSERT_TRUE(calc->type("VARS"));
    EXPECT_TRUE(headless_snapshot(*calc) == waiting);
    ASSERT_TRUE(calc->type("SHIFT F3"));
    shot("vwindow");
    // The View Window screen's rows of values fill the left of the content area.
    EXPECT_GT(headless_count(*calc, 0, 48, 120, 180, 0x0000), 200);
    ASSERT_TRUE(calc->type("EXIT"));
    shot("back");
    EXPECT_TRUE(headless_snapshot(*calc) == waiting);
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(ans_as_int(), 4);
    ASSERT_TRUE(calc->type("EXIT"));
}

// After a run the shown value answers F<>D (a fraction, then the decimal again) and SHIFT F3
// opens the View Window; leaving it brings back the same result screen.
TEST_F(ProgramApp, TheShownValueTogglesItsFormAndOpensTheViewWindow) {
    ASSERT_TRUE(calc->type("F3 XTT EXE EXIT"));
    ASSERT_TRUE(store_program("A", "0.5"));
    ASSERT_TRUE(calc->type("F1"));
    shot("decimal");
    const std::vector<uint16_t> decimal = headless_snapshot(*calc);
    ASSERT_TRUE(calc->type("FD"));
    shot("fraction");
    const std::vector<uint16_t> fraction = headless_snapshot(*calc);
    EXPECT_FALSE(fraction == decimal);
    // Only the first text row, where the value stands, changed.
    constexpr uint16_t WHITE = 0xFFFF;
    EXPECT_EQ(headless_count(*calc, 0, 48, 383, 191, WHITE), 384 * 144);
    ASSERT_TRUE(calc->type("FD"));
    EXPECT_TRUE(headless_snapshot(*calc) == decimal);
    ASSERT_TRUE(calc->type("SHIFT F3"));
    shot("vwindow");
    EXPECT_GT(headless_count(*calc, 0, 48, 120, 180, 0x0000), 200);
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_TRUE(headless_snapshot(*calc) == decimal);
    ASSERT_TRUE(calc->type("EXIT"));
}

// The result of a Base-N program keeps its form: F<>D and SHIFT F3 change nothing.
TEST_F(ProgramApp, ABaseNResultIgnoresTheFormKeys) {
    ASSERT_TRUE(store_program("A", "5", true));
    ASSERT_TRUE(calc->type("EXIT"));  // the list read anew
    ASSERT_TRUE(calc->type("F1"));
    shot("result");
    const std::vector<uint16_t> shown = headless_snapshot(*calc);
    EXPECT_GT(headless_count(*calc, 0, 24, 383, 47, 0x0000), 0);  // the value on the first row
    ASSERT_TRUE(calc->type("FD"));
    EXPECT_TRUE(headless_snapshot(*calc) == shown);
    ASSERT_TRUE(calc->type("SHIFT F3"));
    EXPECT_TRUE(headless_snapshot(*calc) == shown);
    ASSERT_TRUE(calc->type("EXIT"));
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

// The list's scroll bar counts pixel rows over the title row and the six rows: with seven
// programs the thumb covers the track's top at the first program and its bottom at the last.
TEST_F(ProgramApp, ScrollBarThumbFollowsTheListEnds) {
    for (const char* name : {"A", "B", "C", "D", "E", "F", "G"}) {
        ASSERT_TRUE(store_program(name, "1"));
    }
    ASSERT_TRUE(calc->type("EXIT"));  // the list read anew
    const auto track = [&](int32_t content_y) { return calc->pixel(380, 24 + content_y); };
    const uint16_t top_high = track(10);
    const uint16_t top_low = track(160);
    shot("top");
    ASSERT_TRUE(calc->type("DOWN DOWN DOWN DOWN DOWN DOWN"));  // to G, the list scrolled by one
    shot("bottom");
    EXPECT_NE(top_high, top_low);
    EXPECT_EQ(track(10), top_low);
    EXPECT_EQ(track(160), top_high);
}

// The status bar follows the screens: the list shows two indicators in its own colours; a run
// shows the program's name with every setting indicator in the default colours; RENAME and SETUP
// ask for the default colours before they open, and the list takes its own back afterwards.
TEST_F(ProgramApp, StatusBarOfTheListTheRunAndTheScreensItOpens) {
    const auto indicators = [] { return status_flags_op(0, nullptr, nullptr, 2); };
    ASSERT_TRUE(store_program("AB", "3"));
    ASSERT_TRUE(calc->type("EXIT"));  // the list read anew
    EXPECT_EQ(indicators(), 0x0003u);
    EXPECT_EQ(status_full_colour_mode, 1);
    ASSERT_TRUE(calc->type("F1"));
    shot("run");
    EXPECT_EQ(indicators(), 0x037Bu);
    EXPECT_EQ(status_full_colour_mode, 0);
    uint8_t text[STATUS_TEXT_BYTES] = {};
    uint32_t style[3] = {};
    (void)status_get_text(text, style);
    EXPECT_STREQ(reinterpret_cast<const char*>(text), "AB");
    EXPECT_EQ(style[0], 1u);
    EXPECT_EQ(style[2] & 0xFFFFu, 0x0700u);
    ASSERT_TRUE(calc->type("EXIT"));
    shot("list_after_run");
    EXPECT_EQ(indicators(), 0x0003u);
    EXPECT_EQ(status_full_colour_mode, 1);
    for (const char* screen : {"F6 F2", "SHIFT MENU"}) {  // RENAME, SETUP
        ASSERT_TRUE(calc->type(screen));
        EXPECT_EQ(status_full_colour_mode, 0) << screen;
        ASSERT_TRUE(calc->type("EXIT"));
        EXPECT_EQ(status_full_colour_mode, 1) << screen;
        ASSERT_TRUE(calc->type("EXIT"));  // back to the first page of the menu
    }
}

// The name screen before the password of a protected program shows the name in brackets and,
// for a Base-N program, the reversed B in column 11.
TEST_F(ProgramApp, PasswordNameScreenMarksABaseNProgram) {
    for (const bool base_n : {false, true}) {
        ASSERT_TRUE(store_program("P", "7", base_n));
        uint32_t size = 0;
        uint32_t data = 0;
        ASSERT_EQ(mcs_data_by_kind(MCS_KIND_PROGRAM, "P", size, data), MCS_OK);
        std::memcpy(mcs_at(data), "BC", 2);
        ASSERT_TRUE(calc->type("EXIT F2"));  // EDIT asks the password
        shot(base_n ? "name_base_n" : "name_run");
        // Text row 1 is screen rows 48-71; column 11 is x 198-215.
        const int ink = headless_count(*calc, 198, 48, 215, 71, RGB565_BLACK);
        if (base_n) {
            EXPECT_GT(ink, 20);
        } else {
            EXPECT_EQ(ink, 0);
        }
        EXPECT_GT(headless_count(*calc, 0, 48, 17, 71, RGB565_BLACK), 10);  // "["
        ASSERT_TRUE(calc->type("EXIT"));
        ASSERT_TRUE(calc->type("F4 LOG LN EXE F1"));  // DELETE asks the password too
        EXPECT_EQ(text_of("P"), "<none>");
    }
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

// SAVE-AS when the folder of the text files cannot be made: the export stops with the box of
// what stands in the way and leaves nothing behind. A file where a folder must go is "Already
// Exists"; a link in the storage memory that leads nowhere is refused by the storage memory,
// whose own message for protected data is shown (not "Memory ERROR").
TEST_F(ProgramApp, SaveAsNamesWhyTheFolderCannotBeMade) {
    ASSERT_TRUE(calc->type("F3 XTT EXE 7 EXIT"));  // program A: 7
    const auto root = fls_storage_root();
    const auto mainmem = root / "@MainMem";
    struct Case {
        const char* what;
        std::filesystem::path planted;  // what stands where a folder must go
        bool link;                      // a link leading nowhere, else a file
        int32_t code;
    };
    const Case cases[] = {
        {"mainmem_file", mainmem, false, CALC_ERR_ALREADY_EXISTS},
        {"program_file", mainmem / "PROGRAM", false, CALC_ERR_ALREADY_EXISTS},
        {"mainmem_link", mainmem, true, MEMMGR_ERR_PROTECTED},
        {"program_link", mainmem / "PROGRAM", true, MEMMGR_ERR_PROTECTED},
    };
    ASSERT_NE(evaltool_error_text_of(MEMMGR_ERR_PROTECTED),
              evaltool_error_text_of(CALC_ERR_MEMORY));
    for (const Case& c : cases) {
        std::filesystem::create_directories(c.planted.parent_path());
        if (c.link) {
            std::filesystem::create_symlink(root / "nowhere", c.planted);
        } else {
            std::ofstream(c.planted, std::ios::binary) << "x";
        }
        ASSERT_TRUE(calc->type("F6 F3"));  // SAVE-AS
        shot(c.what);
        EXPECT_EQ(evaltool_last_result(), evaltool_error_text_of(c.code)) << c.what;
        ASSERT_TRUE(calc->type("EXIT"));
        // What was planted is still there, nothing else was made.
        EXPECT_TRUE(std::filesystem::is_symlink(c.planted) ||
                    std::filesystem::is_regular_file(c.planted))
            << c.what;
        if (c.planted.parent_path() == mainmem) {
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mainmem),
                                    std::filesystem::directory_iterator{}),
                      1)
                << c.what;
        }
        std::filesystem::remove_all(mainmem);
    }
    // With the way clear the same key writes the file.
    ASSERT_TRUE(calc->type("F6 F3"));
    EXPECT_EQ(evaltool_last_result(), "");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_TRUE(std::filesystem::exists(mainmem / "PROGRAM" / "A.txt"));
}

// SAVE-AS on a storage that refuses the text, as a new file and over an old one: the box of a
// full storage, as the other saves show it (no Memory ERROR); no new file is made, and the old
// file stays byte for byte.
TEST_F(ProgramApp, SaveAsOnAFullStorageShowsStorageMemoryFull) {
    ASSERT_TRUE(calc->type("F3 XTT EXE 7 EXIT"));  // program A: 7
    const auto text = fls_storage_root() / "@MainMem" / "PROGRAM" / "A.txt";
    EXPECT_TRUE(storage_full_box_after(*calc, "F6 F3"));  // SAVE-AS; the text takes 19 bytes
    shot("full_storage");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_FALSE(std::filesystem::exists(text.parent_path())) << "the folders made are removed";
    // Over an old file, after the question (F1).
    const std::string old_text = "'ProgramMode:RUN\r\n1";
    std::filesystem::create_directories(text.parent_path());
    std::ofstream(text, std::ios::binary) << old_text;
    ASSERT_TRUE(calc->type("F6 F3"));
    shot("full_overwrite");
    EXPECT_TRUE(storage_full_box_after(*calc, "F1"));
    ASSERT_TRUE(calc->type("EXIT"));
    std::ifstream in(text, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
              old_text);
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

// The function memories from the OPTN menu: STORE keeps the whole program text and opens the
// list on that memory; RECALL puts a memory in at the cursor; the list's F3 types fn.
TEST_F(ProgramApp, FunctionMemoryStoreRecallAndList) {
    ASSERT_TRUE(calc->type("F3 XTT EXE"));  // program A
    ASSERT_TRUE(calc->type("1 + 2 LEFT LEFT"));
    ASSERT_TRUE(calc->type("OPTN F6 F6 F3"));
    shot("fmem_menu");
    ASSERT_TRUE(calc->type("F1 1 EXE"));  // STORE into f1
    shot("fmem_list_after_store");
    const uint8_t* stored = item_fmem_text(1);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stored)),
              "1\x89"
              "2");
    ASSERT_TRUE(calc->type("EXIT"));
    shot("fmem_back_in_editor");
    ASSERT_TRUE(calc->type("F2 1 EXE"));  // RECALL f1 at the cursor, before the '+'
    EXPECT_EQ(text_of("A"),
              "11\x89"
              "2\x89"
              "2");
    ASSERT_TRUE(calc->type("F4 F3"));  // the list, F3: the function-memory token
    EXPECT_EQ(text_of("A"),
              "11\x89"
              "2\xF9\x1B\x89"
              "2");
    shot("fmem_token");
}

// The colour key: the colour list of the colour command, the paint command, and the choice
// popup of a Base-N program, each putting in its token.
TEST_F(ProgramApp, ColourKeyPutsInColourAndPaintCommands) {
    ASSERT_TRUE(calc->type("F3 XTT EXE"));  // the RUN program A
    ASSERT_TRUE(calc->type("SHIFT 5"));
    shot("colour_dialog");
    ASSERT_TRUE(calc->type("EXE"));
    shot("colour_list");
    ASSERT_TRUE(calc->type("DOWN DOWN EXE"));  // Red
    EXPECT_EQ(text_of("A"), "\x7F\x34");
    ASSERT_TRUE(calc->type("SHIFT 5 2"));
    shot("paint_selected");
    ASSERT_TRUE(calc->type("EXE EXE"));  // Normal
    EXPECT_EQ(text_of("A"), "\x7F\x34\xF9\x7A");
    ASSERT_TRUE(calc->type("SHIFT 5 EXIT"));  // nothing chosen
    EXPECT_EQ(text_of("A"), "\x7F\x34\xF9\x7A");
    ASSERT_TRUE(calc->type("EXIT F3 LOG F2 EXE"));  // the Base-N program B
    ASSERT_TRUE(calc->type("SHIFT 5"));
    shot("basen_colour_popup");
    ASSERT_TRUE(calc->type("DOWN EXE"));  // Blue
    EXPECT_EQ(text_of("B"), "\x7F\x35");
}

// OPEN of the OPTN picture menu: the chosen picture's path below the storage root goes in
// between quotes; in the examination mode the menu refuses with the examination box.
TEST_F(ProgramApp, OpenPutsInAPictureName) {
    std::filesystem::create_directories(fls_storage_root() / "SUB");
    std::ofstream(fls_storage_root() / "SUB" / "PIC.jq3", std::ios::binary) << "x";
    ASSERT_TRUE(calc->type("F3 XTT EXE"));
    ASSERT_TRUE(calc->type("OPTN F6 F6 F2"));
    shot("picture_menu");
    ASSERT_TRUE(calc->type("F3"));
    shot("browser");
    ASSERT_TRUE(calc->type("EXE EXE"));  // into SUB, then the file
    shot("name_in");
    EXPECT_EQ(text_of("A"), "\"SUB\\PIC.jq3\"");
    exam_state.store(1);
    ASSERT_TRUE(calc->type("F3"));
    shot("exam_box");
    ASSERT_TRUE(calc->type("EXIT"));
    exam_state.store(0);
    EXPECT_EQ(text_of("A"), "\"SUB\\PIC.jq3\"");
}

// MENU and SETUP of a RUN program: the trees of setting and mode commands, their token items
// labelled with the tokens' texts, each putting its token in.
TEST_F(ProgramApp, MenuAndSetupTreesPutInTheirCommands) {
    ASSERT_TRUE(calc->type("F3 XTT EXE"));  // the RUN program A
    ASSERT_TRUE(calc->type("F4"));
    shot("menu");
    ASSERT_TRUE(calc->type("F1"));
    shot("menu_stat");
    ASSERT_TRUE(calc->type("F4 F1"));
    shot("menu_stat_type_mark");
    ASSERT_TRUE(calc->type("F1"));  // Square
    ASSERT_TRUE(calc->type("SHIFT MENU"));
    shot("setup");
    ASSERT_TRUE(calc->type("F6 F5"));
    shot("setup_background");
    ASSERT_TRUE(calc->type("F2"));                // BG-Pict
    ASSERT_TRUE(calc->type("SHIFT MENU F1 F2"));  // ANGLE, Rad
    ASSERT_TRUE(calc->type("SHIFT MENU F6 F6 F6 F6 F6"));
    shot("setup_last_page");
    ASSERT_TRUE(calc->type("F3 F6 F1 F1"));  // Plot/Line-Color; the first page again: ANGLE, Deg
    EXPECT_EQ(text_of("A"), "\xF7\x4D\xF7\x79\xDB\xF9\x99\xDA");
}

// The function keys of the bar shown now.
FkeyMenu shown_bar() {
    FkeyMenu bar{};
    EXPECT_EQ(fkey_get_menu_items(fkey_effective_menu(), &bar), 1);
    return bar;
}

// V-Window on a run's result opens the screen the dual-graph setting names: with graphs side by
// side, the left-hand window's screen, whose F6 changes to the right-hand one.
TEST_F(ProgramApp, VWindowAfterARunOpensTheScreenOfTheDualSetting) {
    ASSERT_TRUE(store_program("A", "1"));
    ASSERT_TRUE(calc->type("EXIT F1"));
    shot("result");
    for (const uint8_t dual : {uint8_t{1}, uint8_t{3}}) {
        system_state.graph_dual_screen = dual;  // the calculator waits for a key
        ASSERT_TRUE(calc->type("SHIFT F3"));
        shot("vwindow_" + std::to_string(dual));
        EXPECT_EQ(shown_bar().items[5].label, dual == 1 ? 752 : 0) << int(dual);
        ASSERT_TRUE(calc->type("EXIT"));
    }
    system_state.graph_dual_screen = 0;
    ASSERT_TRUE(calc->type("EXIT"));
}

// A run started with EXE on the second menu page comes back to that page.
TEST_F(ProgramApp, ARunFromTheSecondMenuPageComesBackToIt) {
    ASSERT_TRUE(store_program("A", "1"));
    ASSERT_TRUE(calc->type("EXIT F6"));
    EXPECT_EQ(shown_bar().items[0].label, 391);  // SEARCH
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(ans_as_int(), 1);
    ASSERT_TRUE(calc->type("EXIT"));
    shot("list");
    EXPECT_EQ(shown_bar().items[0].label, 391);
}

}  // namespace
