// A fixture for screens and popups that wait for keys: the whole calculator state reset with
// English messages, a headless host attached whose scripted keys feed the key queue, and the
// display dumped for review when a test ends. Fixtures that watch the keys as they go in give a
// sink of their own in the options, or put it after ScreenKeyTest::SetUp.
#pragma once

#include <gtest/gtest.h>

#include <vector>

// What the screen tests read back and set up: display, host messages, the key wait, popups,
// menus, the status bar and the text state.
#include "base/busy.h"
#include "base/display.h"
#include "base/headless_host.h"
#include "base/host.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "base/tests/display_dump.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"
#include "testsupport/calc_state.h"
#include "testsupport/clock_host.h"
#include "testsupport/key_script.h"

class ScreenKeyTest : public ::testing::Test {
  protected:
    // What the fixtures built on this one differ in: the language each test starts in, where the
    // host's scripted keys go (nullptr: nowhere, for tests that type no keys through the host),
    // and whether the display is dumped for review when a test ends.
    struct Options {
        int32_t language = MSG_LANG_ENGLISH;
        HeadlessKeySink key_sink = key_queue_host_put;
        bool dump = true;
    };
    ScreenKeyTest() = default;
    explicit ScreenKeyTest(const Options& options) : options_(options) {}

    void SetUp() override {
        reset_state();
        host_.attach();
        if (options_.key_sink != nullptr) host_.set_key_sink(options_.key_sink);
    }
    void TearDown() override {
        if (options_.dump) dump_display_for_review();
        host_.detach();
        reset_state();
    }
    // The state every test starts and ends from; a fixture whose screens keep more state (the
    // main menu's table) resets that too.
    virtual void reset_state() {
        reset_calculator_state();
        msg_select_language(options_.language);
    }
    // Types the keys: characters, and control codes (30000 and above).
    void script(const std::vector<int32_t>& keys) { host_.script_keys(key_script(keys)); }
    ClockHost host_;  // a headless host whose clock a test may drive by hand

  private:
    Options options_;
};
