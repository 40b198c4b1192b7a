// The screen-test fixture for the main menu and the application table: besides the calculator
// state, each test starts and ends with the table and the launcher reset.
#pragma once

#include "appmgr/launcher.h"
#include "sysui/messages.h"
#include "testsupport/headless_calc.h"
#include "testsupport/screen_fixture.h"

class LauncherKeyTest : public ScreenKeyTest {
  protected:
    void reset_state() override {
        calc_reset_all_state();
        msg_select_language(MSG_LANG_ENGLISH);
        app_launcher_reset();
    }
};
