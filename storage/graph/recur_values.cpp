// The recursion range and start values (see recur_values.h).
#include "storage/graph/recur_values.h"

#include <cstring>

#include "base/system_state.h"
#include "storage/app_folders.h"
#include "storage/graph/graph_funcs.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"

namespace {

// Stores the recursion values in two items laid out as flat arrays of 12-byte numbers, addressed
// by entry number or term code. Each read, and each write to RECRW, first runs a find-or-create
// step and then acts on the current item without naming it, so the two calls must stay together.
// recur_term_value_get serves the evaluator from both items and filters the running terms by
// system_state.recursion_type, which recur_set_type changes.
constexpr const char* NAME = "RECRG";
constexpr uint32_t ENTRY = sizeof(BcdNumber);
constexpr uint32_t SIZE = ENTRY * RECUR_VALUE_COUNT;
constexpr const char* WORK_NAME = "RECRW";
constexpr uint32_t WORK_SIZE = ENTRY * (RECUR_TERM_LAST - RECUR_TERM_FIRST + 1);

// Finds RECRG, creating it with the defaults when it is missing or too short.
bool find_or_create() {
    uint32_t size = 0;
    if (mcs_find_in_folder(FOLDER_RECUR, NAME, size) == MCS_OK && size >= SIZE) return true;
    // A non-zero size here belongs to an item under 168 bytes or one the lookup failed on; it must
    // go before the name is created again, and its values are lost.
    if (size != 0 && mcs_delete_in_folder(FOLDER_RECUR, NAME) != MCS_OK) return false;
    // A program may set the values before the Recursion application ever ran.
    (void)mcs_folder_create(FOLDER_RECUR, nullptr);
    BcdNumber defaults[RECUR_VALUE_COUNT] = {};
    // Entry numbers start at 1 and array indexes at 0, so R End, entry 2, is defaults[1].
    defaults[RECUR_VALUE_R_END - 1].bytes[0] = 0x10;  // 5: exponent 0, mantissa 5
    defaults[RECUR_VALUE_R_END - 1].bytes[1] = 0x05;
    // The new item is looked up again because recur_values_read reads whatever item is current.
    return mcs_create_in_folder(FOLDER_RECUR, NAME, SIZE, defaults) == MCS_OK &&
           mcs_find_in_folder(FOLDER_RECUR, NAME, size) == MCS_OK;
}

// Finds RECRW, creating it zero-filled when it is missing.
bool work_find_or_create() {
    uint32_t size = 0;
    if (mcs_find_by_kind(MCS_KIND_APPL_WORK, WORK_NAME, size) == MCS_OK && size >= WORK_SIZE) {
        return true;
    }
    if (size != 0 && mcs_delete_by_kind(MCS_KIND_APPL_WORK, WORK_NAME) != MCS_OK) return false;
    return mcs_create_by_kind(MCS_KIND_APPL_WORK, WORK_NAME, WORK_SIZE, nullptr) == MCS_OK &&
           mcs_find_by_kind(MCS_KIND_APPL_WORK, WORK_NAME, size) == MCS_OK;
}

bool term_ok(int code) {
    return code >= RECUR_TERM_FIRST && code <= RECUR_TERM_LAST;
}

// The code must have passed term_ok, as one below 272 would wrap to a huge offset. Code 275 gives
// 12 x 3 = 36.
uint32_t term_offset(int code) {
    return ENTRY * static_cast<uint32_t>(code - RECUR_TERM_FIRST);
}

// Whether the recursion type lets a formula use the running term.
bool term_accepted(int code, uint8_t type) {
    if (code >= 281) return true;  // n, the sums and the counter
    switch (type) {
        case 1:
        case 2:
            // Each sequence takes three consecutive codes, so the first terms lie three apart.
            return code == 272 || code == 275 || code == 278;
        case 3:
        case 4:
            return code != 274 && code != 277 && code != 280;
        default:
            return false;
    }
}

bool entry_ok(int n) {
    return n >= 1 && n <= RECUR_VALUE_COUNT;
}

}  // namespace

int recur_values_read(int n, BcdNumber& out) {
    if (!entry_ok(n) || !find_or_create()) return 1;
    // Read positions count from 1 but write offsets from 0: entry 2 is read at position 13 and
    // written at offset 12.
    return mcs_read_current(ENTRY * static_cast<uint32_t>(n - 1) + 1, ENTRY, out.bytes) == MCS_OK
               ? 0
               : 1;
}

int recur_values_write(int n, const BcdNumber& value) {
    if (!entry_ok(n) || !find_or_create()) return 1;
    return mcs_write_ok(mcs_write_in_folder(ENTRY, FOLDER_RECUR, NAME, value.bytes,
                                            ENTRY * static_cast<uint32_t>(n - 1)))
               ? 0
               : 1;
}

int recur_work_read(BcdNumber& out, int code) {
    if (!term_ok(code) || !work_find_or_create()) return 1;
    return mcs_read_current(term_offset(code) + 1, ENTRY, out.bytes) == MCS_OK ? 0 : 1;
}

int recur_work_write(const BcdNumber& value, int code) {
    if (!term_ok(code) || !work_find_or_create()) return 1;
    return mcs_write_ok(mcs_write_current(ENTRY, value.bytes, term_offset(code))) ? 0 : 1;
}

int recur_work_read_all(BcdNumber (&out)[RECUR_TERM_COUNT]) {
    static_assert(sizeof out == WORK_SIZE);
    if (!work_find_or_create()) return 1;
    return mcs_read_current(1, WORK_SIZE, out) == MCS_OK ? 0 : 1;
}

int recur_work_write_all(const BcdNumber (&terms)[RECUR_TERM_COUNT]) {
    if (!work_find_or_create()) return 1;
    return mcs_write_ok(mcs_write_current(WORK_SIZE, terms, 0)) ? 0 : 1;
}

void recur_work_delete() {
    // A missing RECRW is what is wanted.
    (void)mcs_delete_by_kind(MCS_KIND_APPL_WORK, WORK_NAME);
}

int recur_term_value_get(int code, BcdNumber& out) {
    // Any code below 272 is tried as an entry number, so 100 answers 4, while 286 answers 2.
    if (code < RECUR_TERM_FIRST) return recur_values_read(code, out) != 0 ? 4 : 0;
    if (!term_ok(code) || !term_accepted(code, system_state.recursion_type)) return 2;
    return recur_work_read(out, code) != 0 ? 4 : 0;
}

int recur_set_type(int form) {
    uint8_t& type = system_state.recursion_type;
    // Taken before type is overwritten: type 4 with form 2 becomes 2. Form 1 stores 0, so a later
    // form 2 or 3 starts from a0.
    const bool from_a1 = type == 2 || type == 4;
    if (form == 1) type = 0;
    if (form == 2) type = from_a1 ? 2 : 1;
    if (form == 3) type = from_a1 ? 4 : 3;
    recur_table_delete();
    return 0;
}
