// The failure answers the program drawing executors share.
#include "engines/graph/prog/graph_prog_internal.h"
#include "storage/graph/graph_work.h"
#include "value/value.h"

// Each helper stores the code in result, cut to 16 bits, and answers 0, so an executor can return
// the call directly as its own failure.
int graph_prog_fail(CalcValue& result, int code) {
    value_set_error(result, static_cast<uint16_t>(code));
    return 0;
}

int graph_prog_fail_drawn(CalcValue& result, int code) {
    graph_work_reset();
    return graph_prog_fail(result, code);
}

int graph_prog_fail_recorded(CalcValue& result, int code) {
    // Both resets come before the answer, leaving neither work records nor recorded commands.
    graph_work_reset();
    graph_comgraph_clear();
    return graph_prog_fail(result, code);
}
