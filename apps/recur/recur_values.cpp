// The recursion range and start values (see recur_values.h).
#include "apps/recur/recur_values.h"

#include <cstring>

#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"

namespace {

constexpr const char* FOLDER = "@RECUR";
constexpr const char* NAME = "RECRG";
constexpr uint32_t ENTRY = sizeof(BcdNumber);
constexpr uint32_t SIZE = ENTRY * RECUR_VALUE_COUNT;

// Finds RECRG, creating it with the defaults when it is missing or too short.
bool find_or_create() {
    uint32_t size = 0;
    if (mcs_find_in_folder(FOLDER, NAME, size) == MCS_OK && size >= SIZE) return true;
    if (size != 0 && mcs_delete_in_folder(FOLDER, NAME) != MCS_OK) return false;
    // A program may set the values before the Recursion application ever ran.
    (void)mcs_folder_create(FOLDER, nullptr);
    BcdNumber defaults[RECUR_VALUE_COUNT] = {};
    defaults[RECUR_VALUE_R_END - 1].bytes[0] = 0x10;  // 5: exponent 0, mantissa 5
    defaults[RECUR_VALUE_R_END - 1].bytes[1] = 0x05;
    return mcs_create_in_folder(FOLDER, NAME, SIZE, defaults) == MCS_OK &&
           mcs_find_in_folder(FOLDER, NAME, size) == MCS_OK;
}

bool entry_ok(int n) {
    return n >= 1 && n <= RECUR_VALUE_COUNT;
}

}  // namespace

int recur_values_read(int n, BcdNumber& out) {
    if (!entry_ok(n) || !find_or_create()) return 1;
    return mcs_read_current(ENTRY * static_cast<uint32_t>(n - 1) + 1, ENTRY, out.bytes) == MCS_OK
               ? 0
               : 1;
}

int recur_values_write(int n, const BcdNumber& value) {
    if (!entry_ok(n) || !find_or_create()) return 1;
    return mcs_write_ok(mcs_write_in_folder(ENTRY, FOLDER, NAME, value.bytes,
                                            ENTRY * static_cast<uint32_t>(n - 1)))
               ? 0
               : 1;
}
