// The notebook strip that hosts the running application, as the application manager reports it
// through the key wait's hooks. Which application runs is no question for the engines: the
// application passes what they need in its profile (graph_profile.h).
#pragma once

#include "base/key_queue.h"

// The sub-index of the notebook strip the running application is hosted in; -1 when it runs on
// its own (or nothing reports it).
inline int graph_app_strip_sub_index() {
    const auto position = key_queue_hooks().current_position;
    if (position == nullptr) return -1;
    uint16_t sub_index = 0;
    int standalone = 1;
    position(&sub_index, &standalone);
    return standalone != 0 ? -1 : sub_index;
}
