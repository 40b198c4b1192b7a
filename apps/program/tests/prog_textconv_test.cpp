// Text files turned into programs by LOAD's import: the name from the file name, the mode from
// the header or from the program replaced, and protected programs left alone.
#include "apps/program/app/prog_textconv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <initializer_list>
#include <string>

#include "apps/program/app/prog_app.h"
#include "apps/program/tests/prog_test_support.h"
#include "base/display.h"
#include "base/host.h"
#include "base/system_state.h"
#include "storage/files/progress_popup.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "storage/tests/flash_folder_fixture.h"
#include "sysui/choice_popup.h"
#include "sysui/filesel/prog_filename.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/status_bar.h"
#include "testsupport/lcd_png.h"
#include "testsupport/test_output.h"

namespace {

class ProgTextImport : public FlashFolderTest {
  protected:
    void SetUp() override {
        reset_calculator_state();
        msg_init_default_language();
        FlashFolderTest::SetUp();
        host_->set_key_sink(key_queue_host_put);
    }
    // Imports the file (its bytes put first), answering the closing box with EXIT.
    int import(const std::string& name, const std::string& bytes) {
        put(name, bytes);
        host_->script_keys(keys_named({"EXIT", "EXIT", "EXIT"}));
        ProgramListWindow window{};
        const FlsWidePath p = path("\\\\fls0\\" + name);
        const int result = prog_import_textfile_path(&window, p.c_str());
        prog_list_free(&window);
        return result;
    }
    static std::string item(const char* name) {
        uint32_t size = 0;
        uint32_t data = 0;
        if (mcs_data_by_kind(MCS_KIND_PROGRAM, name, size, data) != MCS_OK) return "<none>";
        const uint8_t* p = mcs_at(data);
        return std::string(p, p + size);
    }
};

TEST_F(ProgTextImport, NameAndModeFromTheFile) {
    EXPECT_EQ(import("_p_AB.txt", "'ProgramMode:BASE\r\n1+2"), 1);
    EXPECT_EQ(item(".AB"), std::string("\0\0\0\0\0\0\0\0\1\0"
                                       "1\x89"
                                       "2\0",
                                       14) +
                               std::string(2, '\0'));
    EXPECT_EQ(import("_AUX_.txt", "If "), 1);
    EXPECT_EQ(item("AUX"),
              std::string(10, '\0') + std::string("\xF7\x00", 2) + std::string(4, '\0'));
}

TEST_F(ProgTextImport, WithoutAHeaderTheReplacedProgramKeepsItsMode) {
    ASSERT_TRUE(store_program("B", "9", true));
    EXPECT_EQ(import("b.txt", "5"), 1);
    EXPECT_EQ(item("B").substr(8, 3), std::string("\1\0"
                                                  "5",
                                                  3));
}

TEST_F(ProgTextImport, AProtectedProgramIsNeverReplaced) {
    const uint8_t password[8] = {'K', 0, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(prog_item_create(password, "C", 0, nullptr), 0);
    const std::string before = item("C");
    EXPECT_EQ(import("C.txt", "'ProgramMode:RUN\r\n1"), 0);
    EXPECT_EQ(item("C"), before);
}

// The rename behind the name input of LOAD: a file of the new name in the way is replaced only
// after the overwrite question; every "no" leaves both files and the path as they were.
TEST_F(ProgTextImport, RenamingATextFileAsksBeforeReplacingAnother) {
    put("x_y.txt", "new");
    put("AB.txt", "old");
    FlsChar p[FLS_PATH_BUFFER] = {};
    fls_narrow_to_wstr("\\\\fls0\\x_y.txt", p, FLS_PATH_BUFFER);
    const std::string before = FlsWidePath(p).narrow();
    char old_name[PROG_FILENAME_MAX + 1] = "x_y";
    const auto declined = [&](std::initializer_list<const char*> keys, int result) {
        host_->script_keys(keys_named(keys));
        EXPECT_EQ(prog_textfile_rename("AB", p, old_name), result);
        EXPECT_EQ(FlsWidePath(p).narrow(), before);
        EXPECT_EQ(get("x_y.txt"), "new");
        EXPECT_EQ(get("AB.txt"), "old");
    };
    declined({"F6"}, 1);        // "Change file name?" No
    declined({"F1", "F6"}, 2);  // Yes, then "Overwrite OK?" No
    host_->script_keys(keys_named({"F1", "F1"}));
    EXPECT_EQ(prog_textfile_rename("AB", p, old_name), 0);
    EXPECT_EQ(FlsWidePath(p).narrow(), "\\\\fls0\\AB.txt");
    EXPECT_STREQ(old_name, "AB");
    EXPECT_EQ(get("AB.txt"), "new");
    EXPECT_FALSE(std::filesystem::exists(pc("x_y.txt")));
}

}  // namespace

namespace {

// The conversions' dialogs and progress popup on the screen: each dialog runs on a calculator
// thread of its own, its picture is taken while it waits, and the key given answers it.
class ProgTextconvScreens : public ProgTextImport {
  protected:
    void save_png(const char* name) const {
        EXPECT_TRUE(lcd_buffer_save_png(host_->display(), test_output_path(name)));
    }
    // Dark pixels in the rectangle [x0, x1) x [y0, y1) of the host's copy.
    int dark(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) n += host_->pixel(x, y) != 0xFFFF ? 1 : 0;
        }
        return n;
    }
};

TEST_F(ProgTextconvScreens, DialogsShowTheirTextsAndAnswerTheirKeys) {
    const struct {
        int code;
        const char* text;
        const char* other;
        int extension;
        const char* key;
        int result;
        const char* png;
    } cases[] = {
        {PROG_TEXTCONV_IMPORTED, nullptr, nullptr, 0, "EXIT", 0, "textconv_imported.png"},
        {PROG_TEXTCONV_EXPORTED, "PRIME.txt", nullptr, 0, "AC", 0, "textconv_exported.png"},
        {PROG_TEXTCONV_PROTECTED, nullptr, nullptr, 0, "RIGHT", 0, "textconv_protected.png"},
        {PROG_TEXTCONV_CHANGE_NAME, "x_y", "XY", 0, "F1", 0, "textconv_change_name.png"},
        {PROG_TEXTCONV_CHANGE_NAME, "x_y", "XY", 0, "F6", 1, nullptr},
        {PROG_TEXTCONV_OVERWRITE, "PRIME", nullptr, PROG_TEXTCONV_EXT_TXT, "F1", 1,
         "textconv_overwrite_txt.png"},
        {PROG_TEXTCONV_OVERWRITE, "PRIME", nullptr, PROG_TEXTCONV_EXT_CSV, "EXIT", 0,
         "textconv_overwrite_csv.png"},
        {9, "PRIME", nullptr, PROG_TEXTCONV_EXT_TXT, "F6", 0, nullptr},
    };
    for (const auto& c : cases) {
        const uint64_t idle = host_->idle_count();
        auto shown = std::async(std::launch::async, [&c] {
            return prog_textconv_dialog(c.code, c.text, c.other, c.extension);
        });
        ASSERT_TRUE(host_->wait_idle_after(idle, 10000)) << c.code;
        // Every dialog is a popup with something written in it.
        EXPECT_GT(dark(40, 40, 340, 170), 100) << c.code;
        if (c.png != nullptr) save_png(c.png);
        const auto position = key_position_by_name(c.key);
        ASSERT_TRUE(position.has_value());
        EXPECT_EQ(key_queue_host_put(position->column, position->row, 0), 1);
        ASSERT_EQ(shown.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        EXPECT_EQ(shown.get(), c.result) << c.code << " " << c.key;
    }
}

// "Remove password protection" stands from the second column of its popup.
TEST_F(ProgTextconvScreens, TheProtectedDialogWritesFromTheSecondColumn) {
    const uint64_t idle = host_->idle_count();
    auto shown = std::async(std::launch::async, [] {
        return prog_textconv_dialog(PROG_TEXTCONV_PROTECTED, nullptr, nullptr, 0);
    });
    ASSERT_TRUE(host_->wait_idle_after(idle, 10000));
    save_png("textconv_protected_columns.png");
    for (int32_t line = 1; line <= 3; ++line) {
        const int32_t top = DISP_STATUS_ROWS + popup_text_y(5, line);
        const int32_t bottom = top + TEXT_CELL_HEIGHT;
        EXPECT_EQ(dark(popup_text_x(1) + 2, top, popup_text_x(2), bottom), 0) << line;
        EXPECT_GT(dark(popup_text_x(2), top, popup_text_x(3), bottom), 0) << line;
    }
    const auto position = key_position_by_name("EXIT");
    ASSERT_TRUE(position.has_value());
    EXPECT_EQ(key_queue_host_put(position->column, position->row, 0), 1);
    ASSERT_EQ(shown.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

// The progress popup fills its bar to current over total and closes at total 0.
TEST_F(ProgTextconvScreens, ProgressPopupFillsItsBarAndCloses) {
    lcd_request_full_update();
    const int blank = dark(0, 0, DISP_WIDTH, DISP_HEIGHT);
    prog_textconv_progress(0, 200);
    lcd_request_full_update();
    constexpr int BAR_Y = POPUP_BAR_Y1 + DISP_STATUS_ROWS;  // the bar's top on the screen
    const auto left = [this] {
        return dark(POPUP_BAR_X + 2, BAR_Y + 4, POPUP_BAR_X + 120, BAR_Y + 8);
    };
    const auto right = [this] {
        return dark(POPUP_BAR_X + 140, BAR_Y + 4, POPUP_BAR_X + 240, BAR_Y + 8);
    };
    const int left_empty = left();
    const int right_empty = right();
    prog_textconv_progress(100, 200);
    lcd_request_full_update();
    save_png("textconv_progress_half.png");
    EXPECT_GT(left(), left_empty) << "the left half of the bar is filled";
    EXPECT_EQ(right(), right_empty) << "the right half stays empty";
    prog_textconv_progress(0, 0);
    lcd_request_full_update();
    EXPECT_EQ(dark(0, 0, DISP_WIDTH, DISP_HEIGHT), blank) << "closed, the screen is back";
}

// Export shows the file's name in its progress popup.
TEST_F(ProgTextconvScreens, ExportNamesTheFileInTheProgress) {
    ASSERT_TRUE(store_program("PRIME", "1+2"));
    ProgramListWindow window{};
    prog_list_fill("PRIME", &window, 1, PROG_SOURCE_PROGRAMS);
    host_->script_keys(keys_named({"EXIT"}));
    EXPECT_EQ(prog_export_textfile(&window), 0);
    prog_list_free(&window);
    EXPECT_STREQ(prog_textconv_display_text(), "PRIME.txt");
    EXPECT_EQ(get("@MainMem/PROGRAM/PRIME.txt"), "'ProgramMode:RUN\r\n1+2");
}

}  // namespace

namespace {

using ProgDialogKeys = ProgTextconvScreens;

// The answer keys of the dialogs: keys that answer nothing are passed over.
TEST_F(ProgDialogKeys, WaitYesNoAnswersItsKeysAndPassesOverOthers) {
    const struct {
        int mode;
        std::initializer_list<const char*> keys;
        int answer;
    } cases[] = {
        {1, {"F1"}, 1},         {1, {"F3", "EXE", "F1"}, 1},
        {1, {"F6"}, 0},         {1, {"AC"}, 0},
        {1, {"EXIT"}, 0},       {1, {"LEFT", "F1"}, 1},
        {0, {"F1", "EXIT"}, 0}, {0, {"EXE", "AC"}, 0},
        {0, {"LEFT"}, 0},       {0, {"F6", "RIGHT"}, 0},
    };
    for (const auto& c : cases) {
        host_->script_keys(keys_named(c.keys));
        EXPECT_EQ(prog_wait_yes_no(c.mode), c.answer) << c.mode << " " << *c.keys.begin();
        EXPECT_EQ(host_->scripted_keys_left(), 0u) << "the answering key is the last";
    }
}

// After an error box the name inputs put ALPHA lock back; other states are not touched.
TEST_F(ProgDialogKeys, KeyStateSetRestoresOnlyTheAlphaLock) {
    const struct {
        int before;
        int asked;
        int after;
    } cases[] = {
        {KEY_STATE_NONE, KEY_STATE_ALPHA_LOCK, KEY_STATE_ALPHA_LOCK},
        {KEY_STATE_NONE, KEY_STATE_NONE, KEY_STATE_NONE},
        {KEY_STATE_ALPHA_LOWER_LOCK, KEY_STATE_ALPHA_LOWER_LOCK, KEY_STATE_ALPHA_LOWER_LOCK},
        {KEY_STATE_ALPHA_LOWER_LOCK, KEY_STATE_ALPHA_LOCK, KEY_STATE_ALPHA_LOCK},
    };
    for (const auto& c : cases) {
        (void)status_set_shift_state(c.before);
        prog_key_state_set(c.asked);
        EXPECT_EQ(system_state.shift_state, c.after) << c.before << " " << c.asked;
    }
    (void)status_set_shift_state(KEY_STATE_NONE);
}

}  // namespace
