// Key scripts for tests that drive a screen through the headless host: key codes written as
// they read, turned into the injected keys the host hands to the key queue.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "base/headless_host.h"
#include "base/key_queue.h"

// Values from 30000 on are control codes (KeyControlCode), others character codes; values below
// codes_below too (screens whose menus hand on small codes, such as function-key results).
inline std::vector<ScriptedKey> key_script(const std::vector<int32_t>& keys,
                                           int32_t codes_below = 0) {
    std::vector<ScriptedKey> script;
    for (int32_t k : keys) {
        const int32_t pos = k >= 30000 || k < codes_below ? KEY_INJECT_CODE : KEY_INJECT_CHAR;
        script.push_back({pos, pos, static_cast<int16_t>(k)});
    }
    return script;
}

// Puts control codes straight into the key queue, in order, as injected codes (no host needed);
// true when the queue took every one.
inline bool queue_control_keys(std::initializer_list<int16_t> codes) {
    for (int16_t c : codes) {
        int32_t column = KEY_INJECT_CODE;
        int32_t row = KEY_INJECT_CODE;
        if (key_queue_put(&column, &row, c, 0) != 1) return false;
    }
    return true;
}

// Puts one character straight into the key queue; true when the queue took it.
inline bool queue_char_key(int16_t c) {
    int32_t column = KEY_INJECT_CHAR;
    int32_t row = KEY_INJECT_CHAR;
    return key_queue_put(&column, &row, c, 0) == 1;
}

// Hands a control code to the key queue along the host's key path, as a menu command arrives
// from the window; true when the queue took it. The caller waits for the calculator to take it.
inline bool host_put_code(int16_t code) {
    return key_queue_host_put(KEY_INJECT_CODE, KEY_INJECT_CODE, code) == 1;
}
