// The two setting keys that the result screens share (the statistics' results, ANOVA table and
// result graphs, the Distribution graph, the Financial results): V-Window opens the View Window,
// SETUP the SETUP screen of the application. What a change means to the screen (leave it, draw
// the graph again) stays with the screen. Calculator thread only.
#pragma once

#include "base/key_queue.h"

enum ResultSettingKey : int {
    RESULT_KEY_OTHER = 0,  // neither key: nothing done
    RESULT_KEY_UNCHANGED,  // the screen came and went without a change
    RESULT_KEY_CHANGED,    // the V-Window (its graph work records are then gone) or a
                           // setting changed: what the screen shows is no longer current
};

// Runs the screen of key, V-Window (KEY_CTRL_VWINDOW) or SETUP (KEY_CTRL_SETUP, the SETUP screen of
// setup_folder), and says whether it changed what the result screen shows.
ResultSettingKey result_setting_key(KeyCode key, const char* setup_folder);
