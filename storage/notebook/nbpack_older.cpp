// Strips packed before their line record carried the converted mark: their V-Windows were made
// for the older screen, and their graph and dynamic-graph memories cannot be used here (see
// nbpack_modes.h).
#include <cstdio>

#include "number/number_dispatch.h"
#include "number/number_utils.h"
#include "storage/app_folders.h"
#include "storage/graph/graph_memories.h"
#include "storage/graph/graph_vwin.h"
#include "storage/mcs_area.h"
#include "storage/notebook/nbpack_document.h"
#include "storage/notebook/nbpack_folders.h"
#include "storage/notebook/nbpack_modes.h"

namespace {

constexpr uint32_t CONVERTED_MARK = 11;
constexpr int GRAPH_MEMORIES = 20;

// The windows of the older screen: "VWIN", "VWINR" and the V-Window memories 1 to 6.
enum NbpackWindow : int {
    NBPACK_WINDOW_MAIN = 0,
    NBPACK_WINDOW_RIGHT = 1,
    NBPACK_WINDOW_MEMORY = 2,
    NBPACK_WINDOW_COUNT = 8,
};

// The record as the strip left it: its dots describe the older screen's widths.
int window_read(int which, VWindow& out) {
    if (which == NBPACK_WINDOW_MAIN) return graph_vwin_read_stored("VWIN", out);
    if (which == NBPACK_WINDOW_RIGHT) return graph_vwin_read_stored("VWINR", out);
    char name[9];
    graph_vmem_name(name, which - NBPACK_WINDOW_MEMORY + 1);
    return graph_vwin_read_stored(name, out);
}

int window_write(int which, const VWindow& record) {
    if (which == NBPACK_WINDOW_MAIN) return graph_vwin_write(record);
    if (which == NBPACK_WINDOW_RIGHT) return graph_vwinr_write(record);
    return graph_vmem_write(record, which - NBPACK_WINDOW_MEMORY + 1);
}

void convert_windows() {
    const BcdNumber three = number_stored_small_int(3);
    for (int which = NBPACK_WINDOW_MAIN; which < NBPACK_WINDOW_COUNT; ++which) {
        VWindow record{};
        // A missing record is passed over.
        if (window_read(which, record) != 0) continue;
        for (const int field : {VWIN_XDOT, VWIN_XDOT_HALF}) {
            BcdNumber third{};
            number_binop_b(record.value[field], three, third, NUMOP_DIV);
            record.value[field] = third;
        }
        // A record that cannot be written back keeps its older values; nothing else depends on it.
        (void)window_write(which, record);
    }
}

void delete_memories() {
    char name[9];
    for (int n = 1; n <= GRAPH_MEMORIES; ++n) {
        std::snprintf(name, sizeof name, "GMEM%d", n);
        (void)mcs_item_delete(FOLDER_GRAPH, name);  // absent memories are what we want
    }
    (void)mcs_item_delete(FOLDER_DYNA, "D_MEM");
    (void)mcs_item_delete(FOLDER_DYNA, "D_MEMG");
}

}  // namespace

void nbpack_older_strip_convert(int32_t data) {
    if (data < 0) return;
    const int64_t record = nbpack_document_record_of(static_cast<uint32_t>(data));
    if (record < 0 || record + CONVERTED_MARK >= data) return;
    uint8_t mark = 0;
    const auto at = static_cast<uint32_t>(record + CONVERTED_MARK);
    if (mcs_notebook_read_bytes(NBPACK_DOCUMENT_ITEM, at, 1, &mark) != 0 || mark != 0) return;
    // The mark goes first: converting twice would divide the windows again.
    mark = 1;
    if (mcs_item_overwrite_bytes(FOLDER_FOLV, NBPACK_DOCUMENT_ITEM, at, 1, &mark) != 0) {
        return;
    }
    convert_windows();
    delete_memories();
}
