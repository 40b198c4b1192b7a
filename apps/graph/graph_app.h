// Which application runs the shared graph code: the graph engine branches on the running
// application's folder name ("@GRAPH", "@TABLE", "@DYNA", "@RECUR", "@CONICS", "@STAT",
// "@SSHEET", "@PICTPLT", "@T-RAX4", "@T-RAX5", "@RUNMAT", "@PROG"), which the application
// manager reports through the key wait's hooks.
#pragma once

#include "sysui/base/key_queue.h"

// 1 when the running application's folder name is name; 0 when it is not or nothing runs.
inline int graph_app_is(const char* name) {
    const auto current_is = key_queue_hooks().current_is;
    return current_is != nullptr ? current_is(name) : 0;
}
