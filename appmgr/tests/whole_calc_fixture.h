// The whole calculator started and stopped as a person does, over a user folder of the test's
// own: a start on a folder (the general model), the main-memory image in it, the image kept as
// a killed process leaves it, the clock run as while a person waits without keys, and the keys
// that open an application from the main menu.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "appmgr/app_table.h"
#include "appmgr/idle_save.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "storage/memfile/mainmem_image.h"
#include "testsupport/headless_calc.h"

namespace wholecalc {

namespace fs = std::filesystem;

// How long a person waits in these tests: more than the idle delay and a blink period or two.
constexpr uint32_t kPersonWaitMs = IDLE_SAVE_DELAY_MS + 2000;

class WholeCalcTest : public ::testing::Test {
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
    // The clock runs as while a person waits: in steps, each timer firing when it is due and
    // the calculator handling what it queued before the clock moves on.
    static void wait_without_keys(HeadlessCalculator& calc, uint32_t ms) {
        constexpr uint32_t kStepMs = 100;
        for (uint32_t waited = 0; waited < ms; waited += kStepMs) {
            calc.host().advance_clock(kStepMs);
            settle(calc);
        }
    }
    // Returns once the calculator has handled everything queued so far and waits again: the
    // posted work runs in the key wait before its poll, and the idle report after that poll.
    static void settle(HeadlessCalculator& calc) {
        std::atomic<bool> ran{false};
        std::atomic<uint64_t> idle_at_work{0};
        HeadlessHost& host = calc.host();
        key_queue_post_work([&] {
            idle_at_work.store(host.idle_count());
            ran.store(true);
        });
        // The work runs at the calculator's next key wait; the bound only ends a hung run.
        constexpr int kTriesMax = 30000;
        for (int tries = 0; !ran.load(); ++tries) {
            ASSERT_LT(tries, kTriesMax) << "the calculator took no posted work";
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(host.wait_idle_after(idle_at_work.load(), 30000));
    }
    static std::vector<char> bytes_of(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The main-menu place of the application of the folder; -1 when the menu does not offer it.
    static int menu_index_of(const char* folder) {
        for (int i = 0; i < app_count(); ++i) {
            if (std::strcmp(app_table[i].folder_name, folder) == 0) return i;
        }
        return -1;
    }
    // The keys that open the application of the folder from the main menu, its cursor on the
    // place from (the first at the start, the application left with MENU after it); empty when
    // the menu does not offer it.
    static std::string open_keys(const char* folder, int from = 0) {
        const int to = menu_index_of(folder);
        if (to < 0) return {};
        std::string keys;
        for (int i = from / 4; i < to / 4; ++i) keys += "DOWN ";
        for (int i = to / 4; i < from / 4; ++i) keys += "UP ";
        for (int i = from % 4; i < to % 4; ++i) keys += "RIGHT ";
        for (int i = to % 4; i < from % 4; ++i) keys += "LEFT ";
        return keys + "EXE";
    }

    fs::path user_;
    fs::path copy_;
    std::unique_ptr<HeadlessCalculator> calc_;
};

}  // namespace wholecalc
