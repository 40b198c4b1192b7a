// The fixture of the message viewer's and TEST MODE's screen tests: the calculator state reset
// with English messages, a headless host over a user folder of its own (a new temporary folder,
// removed afterwards, whose storage memory the file checks use) whose key wait is fed one key
// whenever it finds the queue empty (EXIT unless the test says otherwise), a count of the keys
// fed, and the applications' screen builders as the application manager fills them. A screen
// that asks for more keys than any screen does (an endless loop) stops the test program with its
// name.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "base/display.h"
#include "base/headless_host.h"
#include "base/key_queue.h"
#include "devtools/msgview/msgview.h"
#include "sysui/key_wait.h"
#include "sysui/messages.h"
#include "testsupport/calc_state.h"
#include "testsupport/headless_calc.h"
#include "testsupport/key_script.h"
#include "testsupport/msgview_apps.h"
#include "testsupport/test_output.h"

class FedScreenTest : public ::testing::Test {
  protected:
    // Keys a single screen may take before the feeder tries the other keys that close screens
    // (F6, AC, QUIT, EXE, F1 in turn), and before it stops the program. A screen here is what
    // lies between two changes of the viewer's number shown last (or two clear_fed calls).
    static constexpr int kKeysBeforeOthers = 40;
    static constexpr int kKeysBeforeStop = 200;

    FedScreenTest() : folder_(new_folder()), host_(folder_) {}

    void SetUp() override {
        std::filesystem::create_directories(folder_);
        reset_calculator_state();
        (void)msg_select_language(MSG_LANG_ENGLISH);
        host_.attach();
        host_.set_key_sink(key_queue_host_put);
        host_.set_key_report_observer([this](const HostMessage& m) { on_report(m); });
        apps_ = test_msgview_apps();
    }
    void TearDown() override {
        host_.set_key_report_observer(nullptr);
        host_.detach();
        reset_calculator_state();
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
    }

    // The storage memory's folder on the PC.
    std::filesystem::path flash_folder() const { return folder_ / "FLASH_Folder"; }

    // Keys typed first, before the fed ones.
    void script(const std::vector<int32_t>& keys) { host_.script_keys(key_script(keys)); }
    // The key fed while nothing is scripted.
    void feed_with(int32_t code) { fed_key_ = code; }
    // Keys fed since the count was last cleared.
    int fed() const { return fed_; }
    void clear_fed() {
        fed_ = 0;
        on_screen_ = 0;
    }
    // Called at each fed key wait, before its key, with the number of that key (from 1).
    void on_wait(std::function<void(int)> observer) { on_wait_ = std::move(observer); }
    // What the screen is, for the message of a stopped program.
    void name_screen(std::string name) { screen_name_ = std::move(name); }

    bool png(const std::string& name) const {
        return lcd_buffer_save_png(host_.display(), test_output_path(name + ".png"));
    }
    // The pixel of the display memory at screen (x, y).
    static uint16_t vram(int32_t x, int32_t y) { return disp_get_pixel_screen(y, x); }
    // Pixels of the content area (screen rows 24..215) that are not white.
    static int content_ink() {
        int ink = 0;
        for (int32_t y = DISP_STATUS_ROWS; y < DISP_HEIGHT; ++y) {
            for (int32_t x = 0; x < DISP_WIDTH; ++x) ink += vram(x, y) != RGB565_WHITE ? 1 : 0;
        }
        return ink;
    }

    std::filesystem::path folder_;
    HeadlessHost host_;
    MsgViewApps apps_{};

  private:
    static std::filesystem::path new_folder() {
        static std::atomic<int> serial{0};
        return std::filesystem::temp_directory_path() /
               ("qel_fed_" + std::to_string(getpid()) + "_" + std::to_string(serial++));
    }

    void on_report(const HostMessage& message) {
        if (message.id != HOST_MSG_KEY_QUEUE_EMPTY || host_.scripted_keys_left() != 0) return;
        ++fed_;
        if (msgchk_last_shown != shown_seen_) {
            shown_seen_ = msgchk_last_shown;
            on_screen_ = 0;
        }
        ++on_screen_;
        if (on_wait_) on_wait_(fed_);
        if (on_screen_ > kKeysBeforeStop) {
            std::fprintf(stderr, "%s takes key after key: stopped\n", screen_name_.c_str());
            std::abort();
        }
        static constexpr int32_t kOthers[] = {KEY_CTRL_F6,  KEY_CTRL_AC, KEY_CTRL_QUIT,
                                              KEY_CTRL_EXE, KEY_CTRL_F1, KEY_CTRL_EXIT};
        const int32_t key = on_screen_ <= kKeysBeforeOthers
                                ? fed_key_
                                : kOthers[static_cast<size_t>(on_screen_) % std::size(kOthers)];
        host_.script_keys(key_script({key}));
    }

    int32_t fed_key_ = KEY_CTRL_EXIT;
    int fed_ = 0;
    int on_screen_ = 0;
    int32_t shown_seen_ = 0;
    std::function<void(int)> on_wait_;
    std::string screen_name_ = "a screen";
};
