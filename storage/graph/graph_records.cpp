// Fixed-size records over the item interface.
#include "storage/graph/graph_records.h"

#include "storage/mcs_items.h"

// The find or the create selects the item that mcs_write_current then writes to, so no other item
// call may come between them. An existing item keeps its size; size and initial matter only for a
// new one.
int graph_record_write(int kind, const char* name, uint32_t size, const void* initial,
                       uint32_t offset, uint32_t length, const void* bytes) {
    uint32_t old = 0;
    if (mcs_find_by_kind(kind, name, old) != MCS_OK &&
        mcs_create_by_kind(kind, name, size, initial) != MCS_OK) {
        return 4;
    }
    return mcs_write_ok(mcs_write_current(length, bytes, offset)) ? 0 : 4;
}

int graph_record_put(int kind, const char* name, const void* bytes, uint32_t size) {
    return graph_record_write(kind, name, size, bytes, 0, size, bytes);
}

bool graph_record_read(int kind, const char* name, uint32_t offset, uint32_t length, void* out) {
    uint32_t size = 0;
    // A short item is refused before the read, so out stays untouched.
    if (mcs_find_by_kind(kind, name, size) != MCS_OK || size < offset + length) return false;
    // The read position counts from 1, while the write above passes the plain offset.
    return mcs_read_current(offset + 1, length, out) == MCS_OK;
}

bool graph_record_exists(int kind, const char* name) {
    uint32_t size = 0;
    return mcs_find_by_kind(kind, name, size) == MCS_OK;
}
