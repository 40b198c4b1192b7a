// The fixture of the message viewer's and TEST MODE's screen tests: the calculator state reset
// with English messages, a headless host whose key wait is fed one key whenever it finds the
// queue empty (EXIT unless the test says otherwise), a count of the keys fed, and the
// applications' screen builders as the application manager fills them. A screen that asks for
// more keys than any screen does (an endless loop) stops the test program with its name.
#pragma once

#include <gtest/gtest.h>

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
    // (F6, AC, QUIT, EXE, F1 in turn), and before it stops the program.
    static constexpr int kKeysBeforeOthers = 40;
    static constexpr int kKeysBeforeStop = 200;

    void SetUp() override {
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
    }

    // Keys typed first, before the fed ones.
    void script(const std::vector<int32_t>& keys) { host_.script_keys(key_script(keys)); }
    // The key fed while nothing is scripted.
    void feed_with(int32_t code) { fed_key_ = code; }
    // Keys fed since the count was last cleared.
    int fed() const { return fed_; }
    void clear_fed() { fed_ = 0; }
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

    HeadlessHost host_;
    MsgViewApps apps_{};

  private:
    void on_report(const HostMessage& message) {
        if (message.id != HOST_MSG_KEY_QUEUE_EMPTY || host_.scripted_keys_left() != 0) return;
        ++fed_;
        if (on_wait_) on_wait_(fed_);
        if (fed_ > kKeysBeforeStop) {
            std::fprintf(stderr, "%s takes key after key: stopped\n", screen_name_.c_str());
            std::abort();
        }
        static constexpr int32_t kOthers[] = {KEY_CTRL_F6,  KEY_CTRL_AC, KEY_CTRL_QUIT,
                                              KEY_CTRL_EXE, KEY_CTRL_F1, KEY_CTRL_EXIT};
        const int32_t key =
            fed_ <= kKeysBeforeOthers ? fed_key_ : kOthers[fed_ % std::size(kOthers)];
        host_.script_keys(key_script({key}));
    }

    int32_t fed_key_ = KEY_CTRL_EXIT;
    int fed_ = 0;
    std::function<void(int)> on_wait_;
    std::string screen_name_ = "a screen";
};
