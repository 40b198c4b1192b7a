// Strips packed before their line record carried the converted mark: their V-Windows were made
// for the older screen, and their graph and dynamic-graph memories cannot be used here (see
// nbpack_modes.h). The window records themselves are the graph engine's, reached through hooks.
#include <cstdio>

#include "number/number_dispatch.h"
#include "number/number_utils.h"
#include "storage/mcs_area.h"
#include "storage/notebook/nbpack_document.h"
#include "storage/notebook/nbpack_folders.h"
#include "storage/notebook/nbpack_modes.h"

namespace {

constexpr uint32_t CONVERTED_MARK = 11;
constexpr int GRAPH_MEMORIES = 20;

NbpackWindowHooks windows{};

void convert_windows() {
    if (windows.read == nullptr || windows.write == nullptr) return;
    const BcdNumber three = number_stored_small_int(3);
    for (int which = NBPACK_WINDOW_MAIN; which < NBPACK_WINDOW_COUNT; ++which) {
        VWindow record{};
        if (windows.read(which, record) != 0) continue;
        for (const int field : {VWIN_XDOT, VWIN_XDOT_HALF}) {
            BcdNumber third{};
            number_binop_b(record.value[field], three, third, NUMOP_DIV);
            record.value[field] = third;
        }
        // A record that cannot be written back keeps its older values; nothing else depends on it.
        (void)windows.write(which, record);
    }
}

void delete_memories() {
    char name[9];
    for (int n = 1; n <= GRAPH_MEMORIES; ++n) {
        std::snprintf(name, sizeof name, "GMEM%d", n);
        (void)mcs_item_delete("@GRAPH", name);  // absent memories are what we want
    }
    (void)mcs_item_delete("@DYNA", "D_MEM");
    (void)mcs_item_delete("@DYNA", "D_MEMG");
}

}  // namespace

void nbpack_set_window_hooks(const NbpackWindowHooks* hooks) {
    windows = hooks != nullptr ? *hooks : NbpackWindowHooks{};
}

void nbpack_older_strip_convert(int32_t data) {
    if (data < 0) return;
    const int64_t record = nbpack_document_record_of(static_cast<uint32_t>(data));
    if (record < 0 || record + CONVERTED_MARK >= data) return;
    uint8_t mark = 0;
    const auto at = static_cast<uint32_t>(record + CONVERTED_MARK);
    if (mcs_notebook_read_bytes(NBPACK_DOCUMENT_ITEM, at, 1, &mark) != 0 || mark != 0) return;
    // The mark goes first: converting twice would divide the windows again.
    mark = 1;
    if (mcs_item_overwrite_bytes(NBPACK_NOTEBOOK_FOLDER, NBPACK_DOCUMENT_ITEM, at, 1, &mark) != 0) {
        return;
    }
    convert_windows();
    delete_memories();
}
