// Which application runs the shared graph code: the graph engine branches on the running
// application's folder name ("@GRAPH", "@TABLE", "@DYNA", "@RECUR", "@CONICS", "@STAT",
// "@SSHEET", "@PICTPLT", "@T-RAX4", "@T-RAX5", "@RUNMAT", "@PROG"), which the application
// manager reports through the key wait's hooks.
#pragma once

#include "base/key_queue.h"

// 1 when the running application's folder name is name; 0 when it is not or nothing runs.
inline int graph_app_is(const char* name) {
    const auto current_is = key_queue_hooks().current_is;
    return current_is != nullptr ? current_is(name) : 0;
}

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
