// The notebook application's file list and its hosting of strips through the headless
// calculator: new, open and refused names from the file list, a save / reopen round trip, the
// memo list opened from the file list, main memory parked while the notebook runs and back
// afterwards, and a strip's application started from its line, switched with the document and
// replaced through the strip menu. Every screen is saved as a PNG in the build folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "appmgr/launcher.h"
#include "appmgr/strip_host.h"
#include "base/busy.h"
#include "base/display.h"
#include "base/system_state.h"
#include "engines/linedoc/linedoc_item.h"
#include "storage/alpha.h"
#include "storage/files/picture_file.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "sysui/fkey_menu.h"
#include "sysui/status_bar.h"
#include "testsupport/app_open.h"
#include "testsupport/headless_calc.h"
#include "testsupport/headless_pixels.h"
#include "testsupport/picture_files.h"
#include "testsupport/test_output.h"
#include "testsupport/values.h"

namespace {

std::filesystem::path find_file(const std::filesystem::path& folder, const std::string& name) {
    if (!std::filesystem::exists(folder)) return {};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().filename() == name) return entry.path();
    }
    return {};
}

std::string first_bytes(const std::filesystem::path& file, size_t n) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes(n, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(n));
    return bytes.substr(0, bytes.find('\0'));
}

bool folv_document_exists() {
    return mcs_item_find("@FOLV", "FOLV1", nullptr, nullptr, nullptr, nullptr) == 0;
}

class NotebookHost : public ::testing::Test {
  protected:
    void SetUp() override {
        user = std::filesystem::temp_directory_path() /
               ("qel_notebook_host_" + std::to_string(::getpid()));
        std::filesystem::remove_all(user);
        calc = std::make_unique<HeadlessCalculator>(user);
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
    }
    void TearDown() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        calc->save_png(test_output_path(std::string("notebook_host_") + info->name() + ".png"));
        calc.reset();
        std::filesystem::remove_all(user);
    }
    static std::string text(int32_t n) {
        const uint8_t* t = linedoc_line_text(n);
        return t != nullptr ? std::string(reinterpret_cast<const char*>(t)) : std::string("<none>");
    }
    // A new notebook "A" from the file list: F2 NEW, the name screen takes letters at once.
    void new_notebook_a() {
        ASSERT_TRUE(calc->type("F2 XTT EXE"));
        ASSERT_STREQ(linedoc_state.item, "FOLV1");
        ASSERT_EQ(linedoc_state.line_count, 2);
    }
    std::filesystem::path user;
    std::unique_ptr<HeadlessCalculator> calc;
};

TEST_F(NotebookHost, SavedNotebookOpensAgainFromTheFileList) {
    ASSERT_TRUE(calc->type("3"));
    calc->save_png(test_output_path("notebook_host_empty_list.png"));
    new_notebook_a();
    // FILE, SAVE; EXIT leaves the saved document for the file list.
    ASSERT_TRUE(calc->type("7 8 F1 F1 EXIT"));
    ASSERT_FALSE(find_file(user, "A.jn3").empty());
    EXPECT_EQ(linedoc_state.path[0], 0) << "the file list clears the document path";
    calc->save_png(test_output_path("notebook_host_list.png"));
    ASSERT_TRUE(calc->type("F1"));  // OPEN
    ASSERT_STREQ(linedoc_state.item, "FOLV1");
    EXPECT_EQ(text(1), "78");
    EXPECT_EQ(linedoc_state.modified, 0);
}

TEST_F(NotebookHost, NewNameThatExistsIsRefusedWithDataError) {
    ASSERT_TRUE(calc->type("3"));
    new_notebook_a();
    ASSERT_TRUE(calc->type("7 F1 F1 EXIT"));
    const auto file = find_file(user, "A.jn3");
    ASSERT_FALSE(file.empty());
    const auto size = std::filesystem::file_size(file);
    ASSERT_TRUE(calc->type("F2 XTT EXE"));
    calc->save_png(test_output_path("notebook_host_name_exists.png"));
    EXPECT_EQ(linedoc_state.path[0], 0) << "the editor did not open";
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(std::filesystem::file_size(file), size) << "the file stays as it was";
}

TEST_F(NotebookHost, MainMemoryIsParkedWhileTheNotebookRunsAndComesBack) {
    // A holds 7 (put in while the calculator waits at the main menu).
    CalcValue before = valuetest::num("7");
    ASSERT_EQ(mcs_alpha_store(before, 'A'), 0);
    ASSERT_TRUE(calc->type("MENU 3"));
    EXPECT_EQ(app_strip_hosting(), 1);
    const auto work = find_file(user, "FOLVWORK.tmp");
    ASSERT_FALSE(work.empty());
    EXPECT_EQ(first_bytes(work, 32), "InFoLvMode");
    new_notebook_a();
    CalcValue inside{};
    ASSERT_EQ(mcs_alpha_fetch(inside, 'A'), 0);
    EXPECT_NE(std::memcmp(&inside, &before, sizeof before), 0) << "a fresh document clears A";
    // Another application: the changed document is offered for saving (F6 No).
    ASSERT_TRUE(calc->type("7 MENU 1"));
    calc->save_png(test_output_path("notebook_host_save_question.png"));
    ASSERT_TRUE(calc->type("F6"));
    EXPECT_EQ(app_strip_hosting(), 0);
    EXPECT_FALSE(folv_document_exists()) << "main memory is as before the notebook";
    CalcValue after{};
    ASSERT_EQ(mcs_alpha_fetch(after, 'A'), 0);
    EXPECT_EQ(std::memcmp(&after, &before, sizeof before), 0);
    EXPECT_EQ(first_bytes(work, 32), "NormalMode");
    EXPECT_TRUE(find_file(user, "A.jn3").empty()) << "No keeps the storage memory unchanged";
}

TEST_F(NotebookHost, LeavingWithYesSavesTheDocument) {
    ASSERT_TRUE(calc->type("3"));
    new_notebook_a();
    ASSERT_TRUE(calc->type("4 2 MENU 1 F1"));
    const auto file = find_file(user, "A.jn3");
    ASSERT_FALSE(file.empty());
    ASSERT_TRUE(calc->type("MENU 3 F1"));
    EXPECT_EQ(text(1), "42");
}

// Closing the window cannot ask "Save this file?": the changed document is stored into its
// file, and main memory as it was before the notebook is what the next start finds.
TEST_F(NotebookHost, ClosingStoresAChangedDocument) {
    const CalcValue seven = valuetest::num("7");
    ASSERT_EQ(mcs_alpha_store(seven, 'A'), 0);
    ASSERT_TRUE(calc->type("MENU 3"));
    new_notebook_a();
    ASSERT_TRUE(calc->type("4 2"));
    ASSERT_EQ(linedoc_state.modified, 1);
    calc->stop();
    ASSERT_FALSE(find_file(user, "A.jn3").empty()) << "the edits were dropped";

    calc = std::make_unique<HeadlessCalculator>(user);
    ASSERT_TRUE(calc->start());
    CalcValue a{};
    ASSERT_EQ(mcs_alpha_fetch(a, 'A'), 0);
    EXPECT_EQ(std::memcmp(&a, &seven, sizeof a), 0) << "main memory of before the notebook";
    EXPECT_FALSE(folv_document_exists());
    ASSERT_TRUE(calc->type("MENU 3 F1"));
    EXPECT_EQ(text(1), "42");
}

// The same with a strip application running: its calculation goes back into the strip line
// and the document is stored with it.
TEST_F(NotebookHost, ClosingWhileAStripRunsStoresTheStripWithTheDocument) {
    ASSERT_TRUE(calc->type("3"));
    new_notebook_a();
    ASSERT_TRUE(calc->type("F2 EXE EXE 1 + 2 EXE"));
    ASSERT_EQ(launcher_state.child_flag, 1);
    ASSERT_STREQ(linedoc_state.item, "RUN2D1");
    const std::string calculation = text(0);
    calc->stop();
    ASSERT_FALSE(find_file(user, "A.jn3").empty());

    calc = std::make_unique<HeadlessCalculator>(user);
    ASSERT_TRUE(calc->start());
    ASSERT_TRUE(calc->type("MENU 3 F1"));
    const int32_t strip = linedoc_state.current_line;
    ASSERT_EQ(line_type_byte(linedoc_line_type(strip)), LINE_STRIP);
    ASSERT_TRUE(calc->type("EXE"));
    ASSERT_STREQ(linedoc_state.item, "RUN2D1");
    EXPECT_EQ(text(0), calculation);
}

// The window closes while the main menu shows over a changed notebook, after A = 42, a
// calculation history and the angle unit in radians were made in the calculation application:
// main memory of before the notebook is what the next start finds. With the host there as the
// calculator stops, the document is stored and no notebook work file is left behind; with the
// host gone already (its storage folder out of reach), main memory cannot come back, and the
// image of the last save must stay as it was rather than take the cleared memory.
TEST_F(NotebookHost, ClosingAtTheMainMenuOverTheNotebookKeepsMainMemory) {
    const CalcValue forty_two = valuetest::num("42");
    for (const bool host_kept : {true, false}) {
        SCOPED_TRACE(host_kept ? "host kept" : "host gone");
        calc.reset();
        std::filesystem::remove_all(user);
        calc = std::make_unique<HeadlessCalculator>(user);
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
        ASSERT_TRUE(calc->type("EXE 4 2 STORE ALPHA XTT EXE"));
        ASSERT_EQ(app_current_is("@RUNMAT"), 1);
        const CalcValue stored = mcs_alpha_slot_value(0);
        ASSERT_EQ(std::memcmp(&stored, &forty_two, sizeof stored), 0);
        const int32_t history = linedoc_state.line_count;
        system_state.angle_unit = 1;  // radians, set while the calculation application waits
        // A new notebook "N1" ("8" is N while the name screen takes letters; ALPHA lets digits
        // through), a line typed into it, then MENU: the main menu over the notebook.
        ASSERT_TRUE(calc->type("MENU 3 F2 8 ALPHA 1 EXE"));
        ASSERT_STREQ(linedoc_state.item, "FOLV1");
        ASSERT_TRUE(calc->type("1 + 2 EXE MENU"));
        ASSERT_EQ(app_strip_hosting(), 1);
        ASSERT_EQ(launcher_state.in_menu, 1);
        if (!host_kept) calc->host().detach();
        calc->stop();
        if (host_kept) {
            EXPECT_TRUE(find_file(user, "FOLVWORK.tmp").empty()) << "the work file stays";
            EXPECT_FALSE(find_file(user, "N1.jn3").empty()) << "the document was dropped";
        }

        calc = std::make_unique<HeadlessCalculator>(user);
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
        CalcValue a{};
        ASSERT_EQ(mcs_alpha_fetch(a, 'A'), 0);
        EXPECT_EQ(std::memcmp(&a, &forty_two, sizeof a), 0) << "A lost its 42";
        EXPECT_EQ(system_state.angle_unit, 1) << "the angle unit went back to its default";
        EXPECT_FALSE(folv_document_exists()) << "the notebook's side was kept as main memory";
        ASSERT_TRUE(calc->type("1"));
        ASSERT_EQ(app_current_is("@RUNMAT"), 1);
        EXPECT_EQ(linedoc_state.line_count, history) << "the calculation history is gone";
    }
}

// Typing on a strip line edits its title in place: a character starts a new title, RIGHT and
// LEFT open the title at its start and end, EXE stores, EXIT leaves it as stored, and the title
// holds at most 16 columns.
TEST_F(NotebookHost, TypingOnAStripLineEditsItsTitle) {
    ASSERT_TRUE(calc->type("3"));
    new_notebook_a();
    ASSERT_TRUE(calc->type("F2 EXE"));
    const int32_t strip = linedoc_state.current_line;
    ASSERT_EQ(line_type_byte(linedoc_line_type(strip)), LINE_STRIP);
    const struct {
        std::string keys;
        std::string title;
    } cases[] = {
        {"1 2 EXE", "12"},      {"RIGHT 3 EXE", "312"},
        {"LEFT DEL EXE", "31"}, {"4 EXIT", "31"},
        {"AC 5 EXE", "5"},      {"9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 9 EXE", std::string(16, '9')},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(calc->type(c.keys));
        EXPECT_EQ(linedoc_state.current_line, strip) << c.keys;
        EXPECT_EQ(text(strip), c.title) << c.keys;
    }
    ASSERT_TRUE(calc->type("RIGHT 1"));
    calc->save_png(test_output_path("notebook_host_strip_title_edit.png"));
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(linedoc_state.modified, 1);
}

// The list editor opened while a strip's title is edited comes back to that edit: what follows
// goes on in the same title.
TEST_F(NotebookHost, TheListEditorComesBackToAStripTitleBeingEdited) {
    ASSERT_TRUE(calc->type("3"));
    new_notebook_a();
    ASSERT_TRUE(calc->type("F2 EXE"));
    const int32_t strip = linedoc_state.current_line;
    ASSERT_EQ(line_type_byte(linedoc_line_type(strip)), LINE_STRIP);
    ASSERT_TRUE(calc->type("1 2 F6 F4"));  // the second page, LIST
    calc->save_png(test_output_path("notebook_host_strip_title_list.png"));
    ASSERT_TRUE(calc->type("EXIT 3 EXE"));
    EXPECT_EQ(linedoc_state.current_line, strip);
    EXPECT_EQ(text(strip), "123");
}

// A strip line shows its application's icon right of the line at x 305; the current strip has
// its blue frame and a cyan checker over its title's place.
TEST_F(NotebookHost, StripLineShowsItsIconAndTheCurrentOneItsChecker) {
    ASSERT_TRUE(calc->type("3"));
    new_notebook_a();
    ASSERT_TRUE(calc->type("F2 EXE"));
    const int32_t strip = linedoc_state.current_line;
    ASSERT_EQ(line_type_byte(linedoc_line_type(strip)), LINE_STRIP);
    calc->save_png(test_output_path("notebook_host_strip_current.png"));
    // Screen rows of the strip: the content y of the current line plus the status bar.
    const int32_t top = linedoc_state.current_y + 24;
    const uint16_t cyan = 0x07FF;
    EXPECT_GT(headless_count(*calc, 7, top + 4, 304, top + 27, cyan), 1000) << "the checker";
    // The icon's 24 x 18 place at x 328, row 8 of the strip holds more than white.
    const int white = headless_count(*calc, 328, top + 8, 351, top + 25, RGB565_WHITE);
    EXPECT_LT(white, 24 * 18) << "the icon";
    EXPECT_GT(headless_count(*calc, 2, top + 0, 375, top + 3, disp_palette_color(COLOR_BLUE)),
              370 * 4 - 10)
        << "the blue frame";
}

// Moving to a line of another kind brings that kind's menus back at their base: a submenu of the
// text line's menus does not stay on the bar over a strip line.
TEST_F(NotebookHost, ASubmenuGoesWhenTheLineKindChanges) {
    ASSERT_TRUE(calc->type("3"));
    new_notebook_a();
    ASSERT_TRUE(calc->type("7 EXE F2 EXE"));
    const int32_t strip = linedoc_state.current_line;
    ASSERT_EQ(line_type_byte(linedoc_line_type(strip)), LINE_STRIP);
    ASSERT_TRUE(calc->type("UP"));
    ASSERT_EQ(line_type_byte(linedoc_line_type(linedoc_state.current_line)), LINE_TEXT);
    const int32_t base = fkey_current_menu();
    // The MEMO submenu of the text line's third page.
    ASSERT_TRUE(calc->type("F6 F6 F3"));
    const int32_t memo_menu = fkey_current_menu();
    ASSERT_NE(memo_menu, base);
    ASSERT_TRUE(calc->type("DOWN"));
    calc->save_png(test_output_path("notebook_host_strip_menus_back.png"));
    EXPECT_EQ(linedoc_state.current_line, strip);
    EXPECT_NE(fkey_current_menu(), memo_menu);
    EXPECT_EQ(fkey_current_menu(), base);
}

TEST_F(NotebookHost, StripApplicationRunsAndSwitchesWithTheDocument) {
    ASSERT_TRUE(calc->type("3"));
    new_notebook_a();
    // STRIP (F2 of the text line's menu), the first kind: Run.
    ASSERT_TRUE(calc->type("F2"));
    calc->save_png(test_output_path("notebook_host_strip_menu.png"));
    ASSERT_TRUE(calc->type("EXE"));
    const int32_t strip = linedoc_state.current_line;
    ASSERT_EQ(line_type_byte(linedoc_line_type(strip)), LINE_STRIP);
    ASSERT_TRUE(calc->type("EXE"));
    calc->save_png(test_output_path("notebook_host_strip_run.png"));
    EXPECT_EQ(launcher_state.strip_state, 2);
    EXPECT_EQ(launcher_state.child_flag, 1);
    EXPECT_EQ(app_current_is("@RUNMAT"), 1);
    ASSERT_TRUE(calc->type("1 + 2 EXE"));
    ASSERT_STREQ(linedoc_state.item, "RUN2D1");
    const std::string calculation = text(0);
    // SHIFT with the assignment arrow: back to the document, the strip line current.
    ASSERT_TRUE(calc->type("SHIFT STORE"));
    calc->save_png(test_output_path("notebook_host_strip_back.png"));
    EXPECT_EQ(launcher_state.child_flag, 0);
    ASSERT_STREQ(linedoc_state.item, "FOLV1");
    EXPECT_EQ(linedoc_state.current_line, strip);
    EXPECT_EQ(line_type_byte(linedoc_line_type(strip)), LINE_STRIP);
    // And into the strip again, where its calculation is still there.
    ASSERT_TRUE(calc->type("SHIFT STORE"));
    EXPECT_EQ(launcher_state.child_flag, 1);
    ASSERT_STREQ(linedoc_state.item, "RUN2D1");
    EXPECT_EQ(text(0), calculation);
    // The strip menu over the strip: EXIT lets it go on with SHIFT off.
    ASSERT_TRUE(calc->type("SHIFT COMMA"));
    calc->save_png(test_output_path("notebook_host_strip_menu_over_strip.png"));
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(launcher_state.child_flag, 1);
    EXPECT_EQ(system_state.shift_state, 0);
    EXPECT_EQ(app_current_is("@RUNMAT"), 1);
    // Leaving for another application ends hosting: main memory as before.
    ASSERT_TRUE(calc->type("MENU 1 F6"));
    EXPECT_EQ(app_strip_hosting(), 0);
    EXPECT_FALSE(folv_document_exists());
}

// MENU over a strip's application and the notebook's icon again: the main menu shows, and the
// strip goes on inside the notebook, which still runs (the opener of the random-key walks counts
// it as the notebook, whose walk goes on in its strip).
TEST_F(NotebookHost, TheNotebooksIconGoesBackIntoItsStrip) {
    ASSERT_TRUE(calc->type("3"));
    new_notebook_a();
    ASSERT_TRUE(calc->type("F2 EXE EXE"));  // a Run strip, its application started
    ASSERT_EQ(app_current_is("@RUNMAT"), 1);
    ASSERT_TRUE(calc->type("1 + 2 EXE"));
    ASSERT_TRUE(app_open_menu(*calc));
    EXPECT_EQ(launcher_state.in_menu, 1);
    ASSERT_TRUE(app_open(*calc, "@FOLV"));
    calc->save_png(test_output_path("notebook_host_strip_after_menu.png"));
    EXPECT_EQ(launcher_state.strip_state, 2);
    EXPECT_EQ(launcher_state.child_flag, 1);
    EXPECT_EQ(app_current_is("@RUNMAT"), 1);
    ASSERT_STREQ(linedoc_state.item, "RUN2D1");
    EXPECT_TRUE(app_open_running("@FOLV"));
    EXPECT_FALSE(app_open_running("@RUNMAT")) << "the calculation application's own row";
}

// The data logger in a strip: SHIFT with the assignment arrow in its setup menu goes back to
// the document, and again into the setup menu.
TEST_F(NotebookHost, DataLoggerStripGoesBackToTheDocument) {
    constexpr int kDataLoggerRow = 18;  // the strip menu's rows below Run
    ASSERT_TRUE(calc->type("3"));
    new_notebook_a();
    ASSERT_TRUE(calc->type("F2"));
    for (int i = 0; i < kDataLoggerRow; ++i) ASSERT_TRUE(calc->type("DOWN"));
    ASSERT_TRUE(calc->type("EXE"));
    const int32_t strip = linedoc_state.current_line;
    ASSERT_EQ(line_type_byte(linedoc_line_type(strip)), LINE_STRIP);
    ASSERT_TRUE(calc->type("EXE"));
    ASSERT_EQ(app_current_is("@T-RAX4"), 1);
    ASSERT_EQ(launcher_state.child_flag, 1);
    ASSERT_TRUE(calc->type("F1"));  // the device: its setup menu
    calc->save_png(test_output_path("notebook_host_datalogger_strip.png"));
    ASSERT_TRUE(calc->type("SHIFT STORE"));
    calc->save_png(test_output_path("notebook_host_datalogger_strip_back.png"));
    EXPECT_EQ(launcher_state.child_flag, 0);
    ASSERT_STREQ(linedoc_state.item, "FOLV1");
    EXPECT_EQ(linedoc_state.current_line, strip);
    ASSERT_TRUE(calc->type("SHIFT STORE"));
    EXPECT_EQ(launcher_state.child_flag, 1);
    EXPECT_EQ(app_current_is("@T-RAX4"), 1);
}

TEST_F(NotebookHost, MemoListFromTheFileList) {
    ASSERT_TRUE(calc->type("3"));
    new_notebook_a();
    // A memo "12" on the text line, then FILE SAVE and back to the file list.
    ASSERT_TRUE(calc->type("7 F6 F6 F3 F1 1 2 EXE"));
    calc->save_png(test_output_path("notebook_host_memo_written.png"));
    ASSERT_TRUE(calc->type("EXIT F6 F1 F1 EXIT"));
    ASSERT_FALSE(find_file(user, "A.jn3").empty());
    // F5 MEMO on the file: the memo catalogue first; EXIT ends the document.
    ASSERT_TRUE(calc->type("F5"));
    calc->save_png(test_output_path("notebook_host_memo_list.png"));
    EXPECT_GT(headless_count(*calc, 36, 49, 346, 75, RGB565_BLACK), 100) << "the memo's card";
    EXPECT_EQ(status_flags_op(0, nullptr, nullptr, 2), 0x37Bu) << "every setting shows";
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(linedoc_state.path[0], 0) << "back at the file list";
}

}  // namespace

namespace {

// Picture lines inserted from the picture files of the storage memory, and the file
// information screen's picture preview on the way.
TEST_F(NotebookHost, PictureInsertedFromTheFileListWithItsPreview) {
    ASSERT_TRUE(calc->type("3"));
    new_notebook_a();
    bool ok = false;
    (void)write_test_picture("P.jq3", PICTURE_FORMAT_RGB565, 384, 216, &ok);
    ASSERT_TRUE(ok);
    // Second page, INSERT, PICTURE: the picture files.
    ASSERT_TRUE(calc->type("F6 F3 F4"));
    calc->save_png(test_output_path("notebook_host_picture_list.png"));
    // RIGHT: the information over the picture; RIGHT again: the picture alone, its lowest 192
    // rows centred in the content area.
    ASSERT_TRUE(calc->type("RIGHT"));
    calc->save_png(test_output_path("notebook_host_picture_info.png"));
    ASSERT_TRUE(calc->type("RIGHT"));
    calc->save_png(test_output_path("notebook_host_picture_preview.png"));
    for (int32_t r : {0, 100, 191}) {
        EXPECT_EQ(calc->pixel(5, 24 + r), test_picture_row_colour(24 + r)) << "row " << r;
        EXPECT_EQ(calc->pixel(380, 24 + r), test_picture_row_colour(24 + r)) << "row " << r;
    }
    // EXIT: the information again, EXIT: the list; EXE inserts the picture line.
    ASSERT_TRUE(calc->type("EXIT EXIT EXE"));
    calc->save_png(test_output_path("notebook_host_picture_line.png"));
    ASSERT_EQ(line_type_byte(linedoc_line_type(1)), LINE_PICTURE);
    LinePictureRecord record{};
    std::memcpy(&record, linedoc_line_record(1), sizeof record);
    EXPECT_EQ(record.width, 384);
    EXPECT_EQ(record.height, 216);
    EXPECT_EQ(record.depth16, 1);
    const std::string expected = "\\\\fls0\\P.jq3";
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(record.path[i], expected[i]);
    EXPECT_EQ(linedoc_state.modified, 1);
}

// FORMAT (SHIFT 5) on a picture line opens the style popup of its frame: the colour item
// chooses Red and the frame shows; Clear takes the frame away again.
TEST_F(NotebookHost, FormatKeySetsThePictureFrame) {
    ASSERT_TRUE(calc->type("3"));
    new_notebook_a();
    bool ok = false;
    (void)write_test_picture("P.jq3", PICTURE_FORMAT_RGB565, 384, 216, &ok);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(calc->type("F6 F3 F4 EXE"));
    ASSERT_EQ(line_type_byte(linedoc_line_type(1)), LINE_PICTURE);
    ASSERT_EQ(linedoc_state.current_line, 1);
    const auto frame = [] {
        LinePictureRecord record{};
        std::memcpy(&record, linedoc_line_record(1), sizeof record);
        return std::make_pair(record.frame_style, record.frame_colour);
    };
    EXPECT_EQ(frame().first, 0);
    linedoc_state.modified = 0;
    ASSERT_TRUE(calc->type("SHIFT 5"));
    calc->save_png(test_output_path("notebook_host_picture_frame_popup.png"));
    ASSERT_TRUE(calc->type("2 3 EXIT"));  // the colour item, Red; leaving keeps it
    calc->save_png(test_output_path("notebook_host_picture_framed.png"));
    EXPECT_EQ(frame().first, 2) << "Norm";
    EXPECT_EQ(frame().second, COLOR_RED);
    EXPECT_EQ(linedoc_state.modified, 1);
    EXPECT_EQ(line_type_byte(linedoc_line_type(1)), LINE_PICTURE);
    ASSERT_TRUE(calc->type("SHIFT 5 2 XTT EXIT"));  // Clear
    EXPECT_EQ(frame().first, 0);
    EXPECT_EQ(frame().second, 254);
    ASSERT_TRUE(calc->type("SHIFT 5 AC"));  // AC leaves the popup without a change
    EXPECT_EQ(frame().first, 0);
}

TEST_F(NotebookHost, PictureOfAnotherSizeIsRefused) {
    ASSERT_TRUE(calc->type("3"));
    new_notebook_a();
    bool ok = false;
    (void)write_test_picture("S.jq3", PICTURE_FORMAT_RGB565, 100, 50, &ok);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(calc->type("F6 F3 F4 EXE"));
    calc->save_png(test_output_path("notebook_host_picture_wrong_size.png"));
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(linedoc_state.line_count, 2);
    EXPECT_NE(line_type_byte(linedoc_line_type(1)), LINE_PICTURE);
    // Cancelling the file list inserts nothing either.
    ASSERT_TRUE(calc->type("F6 F3 F4 EXIT"));
    EXPECT_EQ(linedoc_state.line_count, 2);
}

}  // namespace

namespace {

// Opens a new strip of the first kind (Run) on a new notebook "A" and starts its application.
void open_run_strip(HeadlessCalculator& calc) {
    ASSERT_TRUE(calc.type("F2 EXE EXE"));
    ASSERT_EQ(launcher_state.child_flag, 1);
    ASSERT_EQ(app_current_is("@RUNMAT"), 1);
}

}  // namespace

// A new strip starts in math input whatever the document uses; the document finds its own
// setting again when the user switches back to it.
TEST_F(NotebookHost, ANewStripStartsInMathInput) {
    ASSERT_TRUE(calc->type("3"));
    new_notebook_a();
    system_state.linear_input = 1;  // the document is edited in linear input
    open_run_strip(*calc);
    calc->save_png(test_output_path("notebook_host_new_strip_math_input.png"));
    EXPECT_EQ(system_state.linear_input, 0);
    ASSERT_TRUE(calc->type("SHIFT STORE"));
    EXPECT_EQ(launcher_state.child_flag, 0);
    EXPECT_EQ(system_state.linear_input, 1);
    ASSERT_TRUE(calc->type("MENU 1 F6"));
}

// Each switch between the document and the strip application gives the status bar the
// colours of the side that shows, whatever the other side left in it; going back to the
// document shows the busy indicator at once while the document's items are unpacked.
TEST_F(NotebookHost, TheStatusBarFollowsTheSideThatShows) {
    ASSERT_TRUE(calc->type("3"));
    new_notebook_a();
    const uint16_t document_colour = disp_state_color;
    open_run_strip(*calc);
    struct Case {
        const char* name;
        int child_flag;
    };
    for (const Case& c : {Case{"document", 0}, Case{"strip", 1}, Case{"document_again", 0}}) {
        SCOPED_TRACE(c.name);
        disp_state_color = 0x1234;  // as a full-colour screen of the other side left it
        const uint32_t drawn = busy_state.draw_count;
        ASSERT_TRUE(calc->type("SHIFT STORE"));
        calc->save_png(test_output_path(std::string("notebook_host_status_") + c.name + ".png"));
        EXPECT_EQ(launcher_state.child_flag, c.child_flag);
        EXPECT_EQ(disp_state_color, document_colour);
        if (c.child_flag == 0) {
            EXPECT_GT(busy_state.draw_count, drawn) << "the indicator on the way back";
        }
    }
    ASSERT_TRUE(calc->type("MENU 1 F6"));
}

// The strip menu over a running strip replaces its application; the manual-simplification
// mark of the one replaced does not reach the next.
TEST_F(NotebookHost, AReplacedStripApplicationLeavesNoSimplificationMark) {
    ASSERT_TRUE(calc->type("3"));
    new_notebook_a();
    open_run_strip(*calc);
    system_state.manual_simplify = 1;
    ASSERT_TRUE(calc->type("SHIFT COMMA"));
    calc->save_png(test_output_path("notebook_host_strip_menu_replace.png"));
    ASSERT_TRUE(calc->type("EXE"));  // the first kind again: Run, started afresh
    EXPECT_EQ(launcher_state.child_flag, 1);
    EXPECT_EQ(app_current_is("@RUNMAT"), 1);
    EXPECT_EQ(system_state.manual_simplify, 0);
    ASSERT_TRUE(calc->type("MENU 1 F6"));
}

// A strip that cannot be prepared (main memory too full to pack the document) shows the
// memory error over the document, whose status bar goes back to its plain colours; the
// document stays open.
TEST_F(NotebookHost, AStripThatCannotBePreparedLeavesTheDocumentPlain) {
    ASSERT_TRUE(calc->type("3"));
    new_notebook_a();
    ASSERT_TRUE(calc->type("F2 EXE"));  // the strip line, not opened yet
    for (int n = 0; mcs_free_room() > 24; ++n) {
        const std::string name = "FILL" + std::to_string(n);
        const uint32_t size = mcs_free_room() > 4000 ? 2000 : 4;
        if (mcs_create_in_folder("@APLWORK", name.c_str(), size, nullptr) != MCS_OK) break;
    }
    uint8_t first = COLOR_BLUE;
    uint8_t second = COLOR_RED;
    const uint32_t word = status_flags_op(0, nullptr, nullptr, 2);
    (void)status_flags_op(word, &first, &second, 3);
    ASSERT_TRUE(calc->type("EXE"));
    calc->save_png(test_output_path("notebook_host_strip_not_prepared.png"));
    EXPECT_EQ(launcher_state.child_flag, 0);
    EXPECT_EQ(launcher_state.strip_state, 1);
    EXPECT_EQ(status_flags_op(0, &first, &second, 2), word);
    EXPECT_EQ(first, COLOR_WHITE);
    EXPECT_EQ(second, COLOR_WHITE);
    ASSERT_TRUE(calc->type("EXIT"));
    ASSERT_TRUE(calc->type("MENU 1 F6"));
}

// A strip switch that breaks off with a system error leaves neither side to go on with: after
// the error box the notebook starts again at its file list, and the strip cannot be resumed.
TEST_F(NotebookHost, ASystemErrorWhileSwitchingStartsTheNotebookAgain) {
    ASSERT_TRUE(calc->type("3"));
    new_notebook_a();
    ASSERT_TRUE(calc->type("F2 EXE EXE"));  // a Run strip, opened
    ASSERT_EQ(launcher_state.strip_state, 2);
    ASSERT_EQ(launcher_state.child_flag, 1);
    // The document item goes from under the strip: its data cannot be packed back into it.
    ASSERT_EQ(mcs_item_delete("@FOLV", "FOLV1"), MCS_OK);
    ASSERT_TRUE(calc->type("SHIFT STORE"));
    calc->save_png(test_output_path("notebook_host_switch_system_error.png"));
    ASSERT_TRUE(calc->type("EXIT"));
    calc->save_png(test_output_path("notebook_host_switch_file_list_again.png"));
    EXPECT_EQ(launcher_state.strip_state, 1);
    EXPECT_EQ(launcher_state.child_flag, 0);
    EXPECT_EQ(launcher_state.menu_state, 0);
    EXPECT_EQ(app_current_is("@FOLV"), 1);
    // The file list's title "Folv", highlighted at the top left.
    EXPECT_GT(headless_count(*calc, 0, 24, 70, 47, 0x0000), 500);
    ASSERT_EQ(linedoc_state.path[0], 0) << "no document open";
    // SHIFT with the arrow has no strip to go back to.
    ASSERT_TRUE(calc->type("SHIFT STORE"));
    EXPECT_EQ(launcher_state.child_flag, 0);
    ASSERT_TRUE(calc->type("MENU 1"));
    EXPECT_EQ(app_strip_hosting(), 0);
}

// Each side of a strip keeps its own status bar: back in the document the bar is the
// document's again (the spreadsheet's sheet name stayed in it), and back in the sheet the name
// returns.
TEST_F(NotebookHost, EachSideOfAStripKeepsItsOwnStatusBar) {
    constexpr int kSpreadsheetRow = 17;  // the strip menu's rows below Run
    const auto status_text = [] {
        uint8_t text[STATUS_TEXT_BYTES] = {};
        (void)status_get_text(text, nullptr);
        return std::string(reinterpret_cast<const char*>(text));
    };
    const auto status_bar = [this] {
        std::vector<uint16_t> rows;
        for (int32_t y = 0; y < 24; ++y) {
            for (int32_t x = 0; x < 384; ++x) rows.push_back(calc->pixel(x, y));
        }
        return rows;
    };
    ASSERT_TRUE(calc->type("3"));
    new_notebook_a();
    ASSERT_TRUE(calc->type("F2"));
    for (int i = 0; i < kSpreadsheetRow; ++i) ASSERT_TRUE(calc->type("DOWN"));
    ASSERT_TRUE(calc->type("EXE"));
    ASSERT_EQ(line_type_byte(linedoc_line_type(linedoc_state.current_line)), LINE_STRIP);
    const std::string document_text = status_text();
    const std::vector<uint16_t> document_bar = status_bar();
    ASSERT_TRUE(calc->type("EXE"));
    ASSERT_EQ(app_current_is("@SSHEET"), 1);
    EXPECT_NE(status_text().find("SHEET"), std::string::npos) << status_text();
    ASSERT_TRUE(calc->type("SHIFT STORE"));
    calc->save_png(test_output_path("notebook_host_sheet_strip_back.png"));
    ASSERT_EQ(launcher_state.child_flag, 0);
    EXPECT_EQ(status_text(), document_text);
    EXPECT_TRUE(status_bar() == document_bar) << "the document's status bar";
    ASSERT_TRUE(calc->type("SHIFT STORE"));
    calc->save_png(test_output_path("notebook_host_sheet_strip_again.png"));
    ASSERT_EQ(launcher_state.child_flag, 1);
    EXPECT_NE(status_text().find("SHEET"), std::string::npos) << status_text();
    ASSERT_TRUE(calc->type("MENU 1 F6"));
}

// The file list shows the battery and the SHIFT/ALPHA state in its status bar, and no settings:
// after a document was closed, its settings indicators (drawn in blue) no longer stay there.
TEST_F(NotebookHost, TheFileListShowsNoSettingsIndicators) {
    constexpr uint16_t kIndicatorBlue = 0x001F;
    const auto indicator_pixels = [this] {
        return headless_count(*calc, 0, 0, 383, 21, kIndicatorBlue);
    };
    ASSERT_TRUE(calc->type("3"));
    EXPECT_EQ(indicator_pixels(), 0) << "the file list at the start";
    new_notebook_a();
    EXPECT_GT(indicator_pixels(), 0) << "the document shows its settings";
    ASSERT_TRUE(calc->type("7 F1 F1 EXIT EXIT"));
    calc->save_png(test_output_path("notebook_host_file_list_after_document.png"));
    ASSERT_EQ(linedoc_state.path[0], 0) << "back in the file list";
    EXPECT_EQ(indicator_pixels(), 0) << "the file list after the document";
}
