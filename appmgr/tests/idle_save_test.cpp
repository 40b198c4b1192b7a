// Main memory written while the calculator runs: a change is on the PC as soon as the main menu
// shows, or once no key has come for a while, so that a killed process (no close, no stop) keeps
// it. The image is copied away at that moment and a new start on the copy alone must find the
// change. Also: nothing is written while nothing changed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "appmgr/idle_save.h"
#include "appmgr/launcher.h"
#include "base/system_state.h"
#include "storage/alpha.h"
#include "storage/memfile/mainmem_image.h"
#include "testsupport/headless_calc.h"
#include "testsupport/test_output.h"
#include "testsupport/values.h"

namespace {

namespace fs = std::filesystem;

class IdleSave : public ::testing::Test {
  protected:
    void SetUp() override {
        static std::atomic<int> serial{0};
        const std::string tag = std::to_string(::getpid()) + "_" + std::to_string(serial++);
        user_ = fs::temp_directory_path() / ("qel_idle_" + tag);
        copy_ = fs::temp_directory_path() / ("qel_idle_copy_" + tag);
        fs::remove_all(user_);
        fs::remove_all(copy_);
    }
    void TearDown() override {
        calc_.reset();
        fs::remove_all(user_);
        fs::remove_all(copy_);
    }
    // A fresh program start on folder, general model (the calculation application first).
    HeadlessCalculator& start(const fs::path& folder) {
        calc_.reset();
        calc_ = std::make_unique<HeadlessCalculator>(folder);
        model_region.store(MODEL_GENERAL);
        EXPECT_TRUE(calc_->start());
        return *calc_;
    }
    static fs::path image_in(const fs::path& folder) {
        return folder / "BackupUserData" / MEMFILE_IMAGE_NAME;
    }
    // What a kill leaves: the image as it is on the disk now, copied to a folder of its own.
    void keep_image_as_killed() {
        ASSERT_TRUE(fs::exists(image_in(user_)));
        fs::create_directories(image_in(copy_).parent_path());
        fs::copy_file(image_in(user_), image_in(copy_), fs::copy_options::overwrite_existing);
    }
    static bool a_is(const char* text) {
        const CalcValue a = mcs_alpha_slot_value(0);
        const CalcValue want = valuetest::num(text);
        return std::memcmp(&a, &want, sizeof a) == 0;
    }

    fs::path user_;
    fs::path copy_;
    std::unique_ptr<HeadlessCalculator> calc_;
};

TEST_F(IdleSave, BackAtTheMainMenuTheChangeIsOnThePc) {
    HeadlessCalculator& calc = start(user_);
    EXPECT_FALSE(fs::exists(image_in(user_))) << "nothing changed yet: nothing written";
    system_state.linear_input = 1;
    ASSERT_TRUE(calc.type("EXE 5 STORE ALPHA XTT EXE"));
    ASSERT_TRUE(a_is("5"));
    ASSERT_TRUE(calc.type("MENU"));
    ASSERT_EQ(launcher_state.in_menu, 1);
    keep_image_as_killed();
    EXPECT_TRUE(calc.save_png(test_output_path("idle_save_menu.png")));

    start(copy_);
    EXPECT_TRUE(a_is("5")) << "the start on the image of the idle moment finds A";
}

TEST_F(IdleSave, SomeSecondsWithoutKeysWriteTheChange) {
    HeadlessCalculator& calc = start(user_);
    system_state.linear_input = 1;
    ASSERT_TRUE(calc.type("EXE 7 STORE ALPHA XTT EXE"));
    ASSERT_TRUE(a_is("7"));
    EXPECT_FALSE(fs::exists(image_in(user_))) << "keys came just now: not idle yet";
    // The calculator's timer wakes its key wait once the delay has passed without keys.
    const uint64_t idle_before = calc.host().idle_count();
    calc.host().advance_clock(IDLE_SAVE_DELAY_MS);
    ASSERT_TRUE(calc.host().wait_idle_after(idle_before, 30000));
    keep_image_as_killed();

    start(copy_);
    EXPECT_TRUE(a_is("7"));
}

TEST_F(IdleSave, AnUnchangedMemoryIsNotWrittenAgain) {
    HeadlessCalculator& calc = start(user_);
    system_state.linear_input = 1;
    ASSERT_TRUE(calc.type("EXE 3 STORE ALPHA XTT EXE MENU"));
    ASSERT_TRUE(fs::exists(image_in(user_)));
    fs::remove(image_in(user_));
    // Moving about the menu changes nothing that the image holds: each idle moment at the menu
    // finds nothing to write.
    ASSERT_TRUE(calc.type("RIGHT LEFT RIGHT LEFT"));
    EXPECT_FALSE(fs::exists(image_in(user_)));
}

}  // namespace
