// Main memory written while the calculator runs: a change is on the PC as soon as the main menu
// shows, or once no key has come for a while, so that a killed process (no close, no stop) keeps
// it. The image is copied away at that moment and a new start on the copy alone must find the
// change. Also: nothing is written while nothing changed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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

// A crash inside the calculation application, after the calculator was idle there: the next
// start shows the calculation in the history as it was.
TEST_F(IdleSave, TheCalculationHistoryIsKeptWhileTheApplicationRuns) {
    HeadlessCalculator& calc = start(user_);
    ASSERT_TRUE(calc.type("EXE 7 TIMES 6 EXE"));
    ASSERT_EQ(launcher_state.in_menu, 0);
    // The history's two rows (the calculation and its result) below the status bar; the input
    // row under them holds only the cursor.
    const auto history_rows = [](const HeadlessCalculator& shown) {
        std::vector<uint16_t> pixels;
        for (int32_t y = 24; y <= 71; ++y) {
            for (int32_t x = 0; x < 384; ++x) pixels.push_back(shown.pixel(x, y));
        }
        return pixels;
    };
    const std::vector<uint16_t> before = history_rows(calc);
    EXPECT_TRUE(calc.save_png(test_output_path("idle_save_history_before.png")));
    const uint64_t idle_before = calc.host().idle_count();
    calc.host().advance_clock(IDLE_SAVE_DELAY_MS);
    ASSERT_TRUE(calc.host().wait_idle_after(idle_before, 30000));
    keep_image_as_killed();

    HeadlessCalculator& again = start(copy_);
    ASSERT_TRUE(again.type("EXE"));
    EXPECT_TRUE(again.save_png(test_output_path("idle_save_history_after.png")));
    const std::vector<uint16_t> after = history_rows(again);
    EXPECT_EQ(before, after) << "the history rows differ after the start on the idle image";
}

// Whatever an application keeps of the person's work is in main memory while it runs: after an
// idle moment inside it, leaving it with MENU finds nothing more to write.
TEST_F(IdleSave, AnIdleMomentInsideAnApplicationKeepsWhatLeavingItWouldKeep) {
    struct Case {
        const char* application;
        const char* open;  // from the main menu of the general model
        const char* work;
    };
    const Case cases[] = {
        {"calculation", "EXE", "1 PLUS 2 EXE 3 TIMES 4 EXE"},
        {"statistics list", "RIGHT EXE", "2 EXE 4 EXE 9 EXE"},
        {"spreadsheet", "RIGHT RIGHT RIGHT EXE", "2 EXE 3 EXE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.application);
        fs::remove_all(user_);
        HeadlessCalculator& calc = start(user_);
        ASSERT_TRUE(calc.type(c.open));
        ASSERT_TRUE(calc.type(c.work));
        ASSERT_EQ(launcher_state.in_menu, 0);
        const uint64_t idle_before = calc.host().idle_count();
        calc.host().advance_clock(IDLE_SAVE_DELAY_MS);
        ASSERT_TRUE(calc.host().wait_idle_after(idle_before, 30000));
        ASSERT_TRUE(fs::exists(image_in(user_))) << "nothing written after the idle moment";
        const uint32_t idle_digest = memfile_image_digest();
        ASSERT_TRUE(calc.type("MENU"));
        ASSERT_EQ(launcher_state.in_menu, 1);
        EXPECT_EQ(memfile_image_digest(), idle_digest)
            << "leaving the application stored what the idle save had not";
    }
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
