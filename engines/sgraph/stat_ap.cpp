// The settings records of the test, interval and distribution screens (see stat_ap.h).
#include "engines/sgraph/stat_ap.h"

#include <cstring>

#include "number/number_utils.h"
#include "storage/app_folders.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"

namespace {

// Keeps two settings records as two items of one storage folder and fills them with starting
// values. Reading needs both items, while writing goes through one helper that overwrites in place
// or creates. The caller owns the records, so defaults reach storage only when a write call
// follows.
constexpr char kApItem[] = "STATap";
constexpr char kApXItem[] = "STATapX";
constexpr uint8_t kBlue = 1;
constexpr int kErrMemory = 4;

// The whole item into destination: false when it is missing or shorter.
bool read_item(const char* name, void* destination, uint32_t bytes) {
    uint32_t size = 0;
    uint32_t data = 0;
    // A longer item is accepted, and only its first bytes are copied.
    if (mcs_item_find(FOLDER_STAT, name, &size, nullptr, nullptr, &data) != 0 || size < bytes) {
        return false;
    }
    std::memcpy(destination, mcs_at(data), bytes);
    return true;
}

// Overwrites the item from offset 0, creating it first when it is absent. An item shorter than
// its record (which reads as missing) is made again at full size, so that the defaults written
// over it can be read back.
int write_item(const char* name, const void* source, uint32_t bytes) {
    uint32_t size = 0;
    const bool found = mcs_item_find(FOLDER_STAT, name, &size, nullptr, nullptr, nullptr) == 0;
    if (found && size < bytes) (void)mcs_delete_in_folder(FOLDER_STAT, name);
    if (!found || size < bytes) {
        (void)mcs_folder_create(FOLDER_STAT, nullptr);
        // The folder call's answer is ignored because this create decides the result.
        return mcs_create_in_folder(FOLDER_STAT, name, bytes, source) == MCS_OK ? 0 : kErrMemory;
    }
    return mcs_item_overwrite_bytes(FOLDER_STAT, name, 0, bytes, source) == 0 ? 0 : kErrMemory;
}

}  // namespace

// When the second item fails, record has already been overwritten, so on an error neither record
// should be taken as loaded.
int stat_ap_read(StatApRecord& record, StatApXRecord& extra) {
    if (!read_item(kApItem, &record, STAT_AP_BYTES)) return kErrMemory;
    if (!read_item(kApXItem, &extra, STAT_APX_BYTES)) return kErrMemory;
    return 0;
}

int stat_ap_write(const StatApRecord& record) {
    return write_item(kApItem, &record, STAT_AP_BYTES);
}

// A null extra writes the main record alone. Otherwise both writes are tried even if the first
// fails, and either failure gives the memory error. The trailer is also set in the caller's
// record.
int stat_apx_write(const StatApRecord& record, StatApXRecord* extra) {
    int code = stat_ap_write(record);
    if (extra != nullptr) {
        extra->trailer = STAT_APX_TRAILER;
        if (write_item(kApXItem, extra, STAT_APX_BYTES) != 0) code = kErrMemory;
    }
    return code;
}

// The screen id and the graph flag outlive the clearing, so both must hold real values before the
// call.
void stat_ap_defaults(StatApRecord& record) {
    const int16_t screen = record.screen_id;
    const int16_t valid = record.graph_valid;
    std::memset(&record, 0, sizeof record);
    record.screen_id = screen;
    record.graph_valid = valid;
    record.data_mode = 1;
    record.condition = STAT_COND_NOT_EQUAL;
    record.line_count = 1;
    record.dep_list = 2;
    record.list1 = 1;
    record.list2 = 2;
    record.factor_a_list = 1;
    record.factor_b_list = 2;
    record.observed_mat = 1;
    record.expected_mat = 2;
    record.how_many = 1;
    record.tail = STAT_TAIL_LEFT;
    const BcdNumber zero = number_stored_small_int(0);
    BcdNumber* numbers = &record.mu;
    // Walks the 23 numbers laid out one after another from mu, so the record's field order
    // matters. The ones and 0.95 come afterwards, or this loop could zero them again.
    for (int k = 0; k < 23; ++k) numbers[k] = zero;
    const BcdNumber one = number_stored_small_int(1);
    record.sigma = one;
    record.sigma2 = one;
    record.sx = one;
    record.sx2 = one;
    record.c_level = number_stored_from_text("0.95");
}

// Resets both records, with record keeping its screen id and graph flag.
void stat_apx_defaults(StatApXRecord& extra, StatApRecord& record) {
    stat_ap_defaults(record);
    std::memset(&extra, 0, sizeof extra);
    extra.observed_list = 1;
    extra.expected_list = 2;
    extra.cntrb_list = 3;
    extra.graph_color = kBlue;
    const BcdNumber zero = number_stored_small_int(0);
    extra.N = zero;
    extra.M = zero;
    extra.lambda = zero;
    for (BcdNumber& n : extra.reserved2) n = zero;
    extra.trailer = STAT_APX_TRAILER;
}
