// The Dyna Graph conditions item (see dyna_cond.h).
#include "apps/graph/store/dyna_cond.h"

#include "apps/graph/graph_numbers.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"

namespace {

// Keeps the Dyna Graph conditions as one fixed-size record in a named storage item. Loading
// creates the item with defaults when it cannot be read, and failures come back as 4.
constexpr const char* FOLDER = "@DYNA";
constexpr const char* NAME = "COND";

}  // namespace

int dyna_cond_read(DynaCond& out) {
    uint32_t size = 0;
    if (mcs_find_in_folder(FOLDER, NAME, size) != MCS_OK || size < sizeof out) return 4;
    return mcs_read_current(1, sizeof out, &out) == MCS_OK ? 0 : 4;
}

int dyna_cond_write(DynaCond& record) {
    // The three numbers are converted in the caller's record too, so after the call it holds what
    // was stored.
    record.start = gnum_decimal(record.start);
    record.end = gnum_decimal(record.end);
    record.pitch = gnum_decimal(record.pitch);
    uint32_t size = 0;
    if (mcs_find_in_folder(FOLDER, NAME, size) != MCS_OK || size < sizeof record) {
        // A nonzero size here means an item too short for the record; it is deleted so that one of
        // full size can take its name.
        if (size != 0 && mcs_delete_in_folder(FOLDER, NAME) != MCS_OK) return 4;
        // A program may set the conditions before the Dyna Graph application ever ran.
        (void)mcs_folder_create(FOLDER, nullptr);
        return mcs_create_in_folder(FOLDER, NAME, sizeof record, &record) == MCS_OK ? 0 : 4;
    }
    return mcs_write_ok(mcs_write_in_folder(sizeof record, FOLDER, NAME, &record, 0)) ? 0 : 4;
}

int dyna_cond_default() {
    DynaCond record{gnum_int(1), gnum_int(5), gnum_int(1), DYNA_SPEED_NORMAL, 1, 0, 0};
    return dyna_cond_write(record);
}

int dyna_cond_load(DynaCond& out) {
    if (dyna_cond_read(out) == 0) return 0;
    if (dyna_cond_default() != 0) return 4;
    // Read again rather than filled from the defaults, so the caller gets what storage holds.
    return dyna_cond_read(out);
}
