// The sample's key table.
#pragma once

enum KeyControlCode : int {
    KEY_CTRL_FIRST = 30000,
    KEY_CTRL_EXIT = 30002,
    KEY_CTRL_SETUP = 30037,
};
