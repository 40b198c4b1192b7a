// The Vave Durar conditions item (see dyna_cond.h).
#include "storage/graph/dyna_cond.h"

#include "number/number_utils.h"
#include "storage/app_folders.h"
#include "storage/graph/graph_numbers.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"

namespace {

// Stores the range and animation settings as one record in a single item and turns the range into
// a frame count. dyna_cond_read answers 4 for a missing or short item; dyna_cond_load and
// dyna_cond_value then store the defaults and read again, so the caller gets what is really
// stored. dyna_range_count touches no storage and works only on the record it is given.
constexpr const char* NAME = "COND";
constexpr int32_t MAX_QUOTIENT = 32767;

}  // namespace

int dyna_cond_read(DynaCond& out) {
    uint32_t size = 0;
    if (mcs_find_in_folder(FOLDER_DYNA, NAME, size) != MCS_OK || size < sizeof out) return 4;
    // The read position counts from 1, while the write offset in dyna_cond_write counts from 0;
    // both mean the first byte.
    return mcs_read_current(1, sizeof out, &out) == MCS_OK ? 0 : 4;
}

int dyna_cond_write(DynaCond& record) {
    record.start = gnum_decimal(record.start);
    record.end = gnum_decimal(record.end);
    record.pitch = gnum_decimal(record.pitch);
    uint32_t size = 0;
    if (mcs_find_in_folder(FOLDER_DYNA, NAME, size) != MCS_OK || size < sizeof record) {
        // A nonzero size here belongs to an item too short for the record; it must go before a
        // full-sized one can take its name.
        if (size != 0 && mcs_delete_in_folder(FOLDER_DYNA, NAME) != MCS_OK) return 4;
        // A program may set the conditions before the Vave Durar application ever ran.
        (void)mcs_folder_create(FOLDER_DYNA, nullptr);
        return mcs_create_in_folder(FOLDER_DYNA, NAME, sizeof record, &record) == MCS_OK ? 0 : 4;
    }
    return mcs_write_ok(mcs_write_in_folder(sizeof record, FOLDER_DYNA, NAME, &record, 0)) ? 0 : 4;
}

int dyna_cond_default() {
    DynaCond record{gnum_int(1), gnum_int(5), gnum_int(1), DYNA_SPEED_NORMAL, 1, 0, 0};
    return dyna_cond_write(record);
}

int dyna_cond_load(DynaCond& out) {
    if (dyna_cond_read(out) == 0) return 0;
    if (dyna_cond_default() != 0) return 4;
    return dyna_cond_read(out);
}

int dyna_range_count(const DynaCond& cond, int& error) {
    error = 0;
    if (gnum_is_zero(cond.pitch)) {
        error = CALC_ERR_INVALID_SETTING;
        return 0;
    }
    const bool falling = gnum_is_negative(cond.pitch);
    // Equal ends pass for either sign of the pitch and give one frame.
    if ((falling && gnum_gt(cond.end, cond.start)) || (!falling && gnum_gt(cond.start, cond.end))) {
        error = CALC_ERR_INVALID_SETTING;
        return 0;
    }
    // Exact forms kept: (5 - 1) / 0.5 is 8, not a digit below it.
    const BcdNumber q = gnum_div_b(gnum_sub_b(cond.end, cond.start), cond.pitch);
    if (number_is_error(q) || gnum_is_negative(q) || gnum_gt(q, gnum_int(MAX_QUOTIENT))) {
        error = CALC_ERR_MEMORY;
        return 0;
    }
    BcdWorkNumber w{};
    number_to_work_a(q, w);
    int32_t whole = 0;
    // Frames are one more than steps: 1 to 5 by 1 has quotient 4 and gives 5 frames. Quotient 62
    // gives the full 63, and 63 is refused.
    if (number_to_int32(w, whole) != 0 || whole + 1 > DYNA_MAX_FRAMES) {
        error = CALC_ERR_MEMORY;
        return 0;
    }
    return whole + 1;
}

int dyna_cond_value(int index, BcdNumber& out) {
    DynaCond cond{};
    if (dyna_cond_read(cond) != 0) {
        if (dyna_cond_default() != 0) return CALC_ERR_MEMORY;
        if (dyna_cond_read(cond) != 0) return CALC_ERR_SYSTEM;
    }
    out = index == 0 ? cond.start : index == 1 ? cond.end : cond.pitch;
    return 0;
}
