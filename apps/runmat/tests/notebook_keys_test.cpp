// The notebook from a new user's side: every function key of its editor's menus reads a label,
// and a name typed on the PC keyboard arrives as typed, digits included (the digit keys carry
// letters in the ALPHA state the name screen runs in).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "base/key_queue.h"
#include "base/system_state.h"
#include "engines/linedoc/linedoc_item.h"
#include "sysui/fkey_menu.h"
#include "testsupport/headless_calc.h"
#include "testsupport/test_output.h"

namespace {

class NotebookKeys : public ::testing::Test {
  protected:
    void SetUp() override {
        user_ = std::filesystem::temp_directory_path() /
                ("qel_notebook_keys_" + std::to_string(::getpid()));
        std::filesystem::remove_all(user_);
        calc_ = std::make_unique<HeadlessCalculator>(user_);
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc_->start());
    }
    void TearDown() override {
        calc_.reset();
        std::filesystem::remove_all(user_);
    }
    // A character typed on the PC: the window puts letters as characters and the other
    // characters of the face with the key that carries them.
    void pc_type(const std::string& text) {
        for (const char c : text) {
            int32_t column = KEY_INJECT_CHAR;
            int32_t row = KEY_INJECT_CHAR;
            if (c >= '0' && c <= '9') {
                // The digit keys: 0 (7,2); 1 2 3 (7..5,3); 4 5 6 (7..5,4); 7 8 9 (7..5,5).
                const int d = c - '0';
                column = d == 0 ? 7 : 7 - (d - 1) % 3;
                row = d == 0 ? 2 : 3 + (d - 1) / 3;
            }
            ASSERT_EQ(key_queue_host_put(column, row, static_cast<int16_t>(c)), 1);
            ASSERT_TRUE(calc_->wait_idle());
        }
    }
    std::filesystem::path user_;
    std::unique_ptr<HeadlessCalculator> calc_;
};

std::string narrow(const uint16_t* path) {
    std::string out;
    for (; *path != 0; ++path) out += static_cast<char>(*path);
    return out;
}

TEST_F(NotebookKeys, ANameTypedOnThePcKeepsItsDigits) {
    // Third entry of the general model's menu; NEW is F2 of the file list.
    ASSERT_TRUE(calc_->type("3 F2"));
    pc_type("NOTE1");
    EXPECT_TRUE(calc_->save_png(test_output_path("notebook_name_note1.png")));
    ASSERT_TRUE(calc_->type("EXE"));
    ASSERT_STREQ(linedoc_state.item, "FOLV1");
    const std::string path = narrow(linedoc_state.path);
    EXPECT_NE(path.find("NOTE1.jn3"), std::string::npos) << path;
}

TEST_F(NotebookKeys, EveryKeyOfTheEditorMenusReadsALabel) {
    ASSERT_TRUE(calc_->type("3 F2 XTT EXE"));
    ASSERT_STREQ(linedoc_state.item, "FOLV1");
    EXPECT_TRUE(calc_->save_png(test_output_path("notebook_main_keys.png")));
    // The editor's menus are registered as application menus 0..19 while it runs.
    int menus = 0;
    for (int32_t id = 0; id <= 19; ++id) {
        FkeyMenu menu{};
        if (fkey_get_menu_items(id, &menu) == 0) continue;
        if (menu.items[0].kind == FKEY_KIND_EMPTY_MENU) continue;
        ++menus;
        for (int slot = 0; slot < FKEY_SLOTS; ++slot) {
            const FkeyMenuItem& item = menu.items[slot];
            if (item.label <= 0 || item.label >= FKEY_LABEL_TOKEN) continue;
            EXPECT_NE(fkey_label_caption(item.label), nullptr)
                << "menu " << id << " F" << slot + 1 << " label " << item.label;
        }
    }
    EXPECT_GE(menus, 15);
    // The bar of the text line: F2 (strip) and F3 (calculation line) are drawn.
    for (const int slot : {1, 2}) {
        int ink = 0;
        for (int32_t y = 192; y < 216; ++y) {
            for (int32_t x = 64 * slot + 4; x < 64 * slot + 60; ++x) {
                if (calc_->pixel(x, y) != calc_->pixel(64 * slot + 32, 195)) ++ink;
            }
        }
        EXPECT_GT(ink, 20) << "F" << slot + 1 << " shows no caption";
    }
}

}  // namespace
