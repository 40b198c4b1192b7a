// Key scripts for tests that drive a screen through the headless host: key codes written as
// they read, turned into the injected keys the host hands to the key queue.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "sysui/base/headless_host.h"
#include "sysui/base/key_queue.h"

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
