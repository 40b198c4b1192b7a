// The table range item and its default.
#include "storage/table_range.h"

#include "number/number_forms.h"
#include "number/number_utils.h"
#include "storage/app_folders.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_work.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"

namespace {

// Reads and writes the table range as one 36-byte record. Each store goes through
// gtable_range_write, which then drops the table and the graph work records. Setting or fetching a
// single number stores the default range first when none can be read.
constexpr const char* kRangeName = "RANGE";
constexpr int kRangeMissing = 65;

}  // namespace

int gtable_range_read(GtableRange& out) {
    uint32_t size = 0;
    // An item shorter than the record counts as missing, so the single-number functions replace it
    // with the default.
    if (mcs_find_in_folder(FOLDER_TABLE, kRangeName, size) != MCS_OK || size < sizeof out)
        return kRangeMissing;
    uint32_t data = 0;
    const uint8_t r = mcs_data_in_folder(FOLDER_TABLE, kRangeName, size, data);
    if (r != MCS_OK) return r;
    if (mcs_read_current(0, sizeof out, &out) != MCS_OK) return kRangeMissing;
    return 0;
}

int gtable_range_write(const GtableRange& range) {
    uint32_t size = 0;
    uint8_t r = MCS_OK;
    // Overwritten in place at exactly 36 bytes. A 40-byte item can still be read, but is deleted
    // and created anew here.
    if (mcs_find_in_folder(FOLDER_TABLE, kRangeName, size) == MCS_OK && size == sizeof range) {
        r = mcs_write_in_folder(sizeof range, FOLDER_TABLE, kRangeName, &range, 0);
        if (!mcs_write_ok(r)) return CALC_ERR_MEMORY;
    } else {
        // The range may not exist yet; the create below reports any failure.
        (void)mcs_delete_in_folder(FOLDER_TABLE, kRangeName);
        (void)mcs_folder_create(FOLDER_TABLE, nullptr);
        r = mcs_create_in_folder(FOLDER_TABLE, kRangeName, sizeof range, &range);
        if (r != MCS_OK) return CALC_ERR_MEMORY;
    }
    // Reached after a successful store; the failure returns above skip it.
    graph_table_delete();
    graph_work_reset();
    return 0;
}

int gtable_range_write3(const BcdNumber& start, const BcdNumber& end, const BcdNumber& step) {
    return gtable_range_write(GtableRange{start, end, step});
}

int gtable_range_set(const BcdNumber& value, int row) {
    GtableRange range{};
    // The default supplies the other two numbers: setting End to 9 without a range stores 1, 9, 1.
    if (gtable_range_read(range) != 0) {
        const int made = item_table_range_default();
        if (made != 0) return made;
        if (gtable_range_read(range) != 0) return CALC_ERR_MEMORY;
    }
    const BcdNumber stored = gnum_decimal(value);
    // A row outside 1 to 3 changes no number, yet the range is still written.
    if (row == 1) range.start = stored;
    if (row == 2) range.end = stored;
    if (row == 3) range.step = stored;
    return gtable_range_write(range);
}

int item_table_range_default() {
    return gtable_range_write3(number_stored_from_text("1"), number_stored_from_text("5"),
                               number_stored_from_text("1"));
}

int item_table_range_value(int index, BcdNumber& out) {
    GtableRange range{};
    if (gtable_range_read(range) != 0) {
        if (item_table_range_default() != 0 || gtable_range_read(range) != 0) {
            return CALC_ERR_MEMORY;
        }
    }
    // An index other than 0 or 1 gives the step.
    out = index == 0 ? range.start : index == 1 ? range.end : range.step;
    return 0;
}
