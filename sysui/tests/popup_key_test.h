// A fixture for the popups that wait for keys: the whole calculator state reset, a headless host
// attached whose scripted keys feed the key queue, and the display dumped for review when a
// test ends.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "sysui/base/busy.h"
#include "sysui/base/display.h"
#include "sysui/base/headless_host.h"
#include "sysui/base/host.h"
#include "sysui/base/key_queue.h"
#include "sysui/base/system_state.h"
#include "sysui/base/tests/display_dump.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"
#include "testsupport/calc_state.h"
#include "testsupport/key_script.h"

class PopupKeyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset();
        host_.attach();
        host_.set_key_sink(key_queue_host_put);
    }
    void TearDown() override {
        dump_display_for_review();
        host_.detach();
        reset();
    }
    static void reset() {
        reset_calculator_state();
        fkey_reset_state();
        key_queue_reset();
        key_wait_reset();
        disp_reset();
        host_reset();
        popup_reset();
        text_reset();
        system_state_reset();
        status_reset();
        busy_state_reset();
        msg_reset();
        msg_select_language(MSG_LANG_ENGLISH);
    }
    // Types the keys: characters, and control codes (30000 and above).
    void script(const std::vector<int32_t>& keys) { host_.script_keys(key_script(keys)); }
    HeadlessHost host_;
};
