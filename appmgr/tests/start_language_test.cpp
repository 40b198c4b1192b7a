// The language a start begins with on the default (France) model: the language the settings
// keep (the desktop's when there is none yet) for the messages, and the menu language of the
// same name for the function-key labels; the same after a damaged main-memory image, whose
// reset must not fall back to the model's French.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "appmgr/launcher.h"
#include "base/system_state.h"
#include "storage/memfile/mainmem_image.h"
#include "sysui/messages.h"
#include "testsupport/headless_calc.h"
#include "testsupport/test_output.h"

namespace {

namespace fs = std::filesystem;

struct Case {
    const char* name;
    int32_t saved;  // what the settings file holds ("Lang"), -1 none
    int32_t language;
    int32_t label_set;  // 0 English, 1 Chinese, 2 French
};

constexpr Case kCases[] = {
    {"none_kept_french_model", -1, MSG_LANG_FRENCH, 2},
    {"english", MSG_LANG_ENGLISH, MSG_LANG_ENGLISH, 0},
    {"chinese", MSG_LANG_CHINESE, MSG_LANG_CHINESE, 1},
    {"spanish_without_own_labels", MSG_LANG_SPANISH, MSG_LANG_SPANISH, 0},
    {"french", MSG_LANG_FRENCH, MSG_LANG_FRENCH, 2},
};

class StartLanguage : public ::testing::Test {
  protected:
    void SetUp() override {
        static std::atomic<int> serial{0};
        user_ = fs::temp_directory_path() /
                ("qel_lang_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
        fs::remove_all(user_);
    }
    void TearDown() override {
        calc_.reset();
        fs::remove_all(user_);
    }
    HeadlessCalculator& start(int32_t saved) {
        calc_.reset();
        calc_ = std::make_unique<HeadlessCalculator>(user_);
        calc_->host().set_saved_language(saved);
        EXPECT_TRUE(calc_->start());
        return *calc_;
    }
    fs::path user_;
    std::unique_ptr<HeadlessCalculator> calc_;
};

TEST_F(StartLanguage, LabelsFollowTheKeptLanguage) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        HeadlessCalculator& calc = start(c.saved);
        EXPECT_EQ(model_region.load(), MODEL_FRANCE);
        EXPECT_EQ(msg_current_language(), c.language);
        EXPECT_EQ(msg_current_label_set(), c.label_set);
        EXPECT_TRUE(
            calc.save_png(test_output_path(std::string("start_language_") + c.name + ".png")));
        calc.stop();
        // Started again on the image just written: the same.
        start(c.saved);
        EXPECT_EQ(msg_current_language(), c.language);
        EXPECT_EQ(msg_current_label_set(), c.label_set);
        calc_.reset();
        fs::remove_all(user_);
    }
}

TEST_F(StartLanguage, ADamagedImageKeepsTheLanguage) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const fs::path image = user_ / "BackupUserData" / MEMFILE_IMAGE_NAME;
        fs::create_directories(image.parent_path());
        std::ofstream(image, std::ios::binary) << "no image at all";
        HeadlessCalculator& calc = start(c.saved);
        ASSERT_EQ(launcher_state.menu_state, 2) << "the notice of the cleared memory";
        EXPECT_EQ(msg_current_language(), c.language);
        EXPECT_EQ(msg_current_label_set(), c.label_set);
        EXPECT_TRUE(
            calc.save_png(test_output_path(std::string("start_damaged_") + c.name + ".png")));
        ASSERT_TRUE(calc.type("MENU"));
        EXPECT_EQ(msg_current_language(), c.language);
        calc_.reset();
        fs::remove_all(user_);
    }
}

}  // namespace
