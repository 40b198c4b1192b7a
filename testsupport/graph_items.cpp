// Graph-function items written through the graph engine's own writers.
#include "testsupport/graph_items.h"

#include "storage/graph/graph_funcs.h"
#include "storage/mcs_items.h"

int store_graph_function(const uint8_t* text, uint16_t type, int n) {
    char name[3];
    gfunc_item_name(n, name);
    const int written = gfunc_text_item_write(text, MCS_KIND_GRAPH_FUNC, name, 1);
    if (written != 0) return written;
    return gfunc_type_write_item(name, MCS_KIND_GRAPH_FUNC, type);
}
