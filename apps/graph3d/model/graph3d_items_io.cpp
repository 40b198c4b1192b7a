// The item operations of folder "@3DGRAPH".
#include "apps/graph3d/model/graph3d_items_io.h"

#include "number/number_forms.h"
#include "storage/app_folders.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"

namespace {

// Written inside, exactly up to the end, or grown: the three answers of a write that worked.
bool written(uint8_t answer) {
    return answer == MCS_OK || answer == MCS_WRITE_AT_END || answer == MCS_WRITE_GREW;
}

}  // namespace

const uint8_t* g3d_item_data(const char* name, uint32_t& size) {
    uint32_t data = 0;
    size = 0;
    // A failed lookup clears the size again, so a caller that looks only at size still sees an
    // empty item, whatever the call left there.
    if (mcs_data_in_folder(FOLDER_3DGRAPH, name, size, data) != MCS_OK) {
        size = 0;
        return nullptr;
    }
    return mcs_at(data);
}

int g3d_item_write(const char* name, const void* data, uint32_t size) {
    uint32_t old = 0;
    // An existing item is written over from offset 0 rather than deleted and made anew. Ending
    // inside it, exactly at its end or past it all count as success; any other answer becomes the
    // memory error.
    if (mcs_find_in_folder(FOLDER_3DGRAPH, name, old) == MCS_OK) {
        return written(mcs_write_in_folder(size, FOLDER_3DGRAPH, name, data, 0)) ? 0
                                                                                 : CALC_ERR_MEMORY;
    }
    return mcs_create_in_folder(FOLDER_3DGRAPH, name, size, data) == MCS_OK ? 0 : CALC_ERR_MEMORY;
}

int g3d_item_write_at(const char* name, uint32_t offset, const void* data, uint32_t length) {
    uint32_t old = 0;
    // A missing item is not created here, unlike in g3d_item_write: the caller gets the memory
    // error and nothing is written.
    if (mcs_find_in_folder(FOLDER_3DGRAPH, name, old) != MCS_OK) return CALC_ERR_MEMORY;
    return written(mcs_write_in_folder(length, FOLDER_3DGRAPH, name, data, offset))
               ? 0
               : CALC_ERR_MEMORY;
}

void g3d_item_delete(const char* name) {
    (void)mcs_delete_in_folder(FOLDER_3DGRAPH, name);
}

uint32_t g3d_free_bytes() {
    return mcs_free_room();
}
