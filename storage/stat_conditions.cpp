// The statistics conditions: defaults, repairs and the creation of the items with their head.
#include "storage/stat_conditions.h"

#include <cstring>

#include "number/number_dispatch.h"
#include "number/number_utils.h"
#include "storage/app_folders.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_vwin.h"
#include "storage/graph_items.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"
#include "storage/sheet/sheet_stat_items.h"

namespace {

// Reads, writes and repairs the statistics condition items, creating the two graph items when they
// are needed. Each graph item starts with a head of two numbers, followed by five records. The
// reading and writing methods go through ensure, which makes an absent item with a head from the
// view window and default records, and leaves an existing one alone. Repairs on reading change
// only the caller's copy, not the item. The calculation item is simpler: it has no head and is
// created only by writing it.
const char GRAPH_ITEM[] = "G_CND";
const char EXTENDED_ITEM[] = "G_CNDEX";
const char CALC_ITEM[] = "C_CND";
// The head's 24 bytes and five records of seven 16-bit values make 24 + 70 = 94.
constexpr uint32_t GRAPH_ITEM_BYTES = 94;  // rounded up to 96 by the item interface
constexpr uint32_t EXTENDED_ITEM_BYTES = 448;
// Two numbers of 12 bytes each, the first at byte 0 and the second at byte 12.
constexpr uint32_t HEAD_BYTES = 24;
constexpr uint32_t RECORDS_AT = HEAD_BYTES;
// The closing value takes the last four bytes of the extended item, 444 to 447.
constexpr uint32_t CLOSING_AT = 444;
constexpr uint32_t CLOSING_VALUE = 32;
constexpr int RECORDS = 5;
constexpr int VALUES = 7;
constexpr uint16_t REPAIRED_GRAPH_TYPE = 1;
constexpr int16_t REPAIRED_CALC_KIND = 20;

// The records differ only in the second one's first value. Besides filling new items, the table
// supplies the replacements for values 0 and 5 when a record is read.
constexpr uint16_t kDefaultGraph[RECORDS][VALUES] = {
    {0, 1, 1, 2, 0, 2, 0}, {1, 1, 1, 2, 0, 2, 0}, {0, 1, 1, 2, 0, 2, 0},
    {0, 1, 1, 2, 0, 2, 0}, {0, 1, 1, 2, 0, 2, 0},
};

// Highest value accepted at index 5 of a graph record.
constexpr uint16_t kLastMark = 2;

// A 16-bit value of a record at a value index.
uint16_t value_at(const uint8_t* record, int index) {
    // Records are plain bytes that need not be aligned for 16-bit access, hence the copy.
    uint16_t v = 0;
    std::memcpy(&v, record + 2 * index, sizeof v);
    return v;
}
void set_value(uint8_t* record, int index, uint16_t v) {
    std::memcpy(record + 2 * index, &v, sizeof v);
}
// The value takes its default unless it lies in low..high.
void keep_in(uint8_t* record, int index, uint16_t low, uint16_t high, uint16_t fallback) {
    const uint16_t v = value_at(record, index);
    if (v < low || v > high) set_value(record, index, fallback);
}

bool graph_type_valid(uint16_t type) {
    return type <= 18 || type == 20 || type == 25 || type == 26 || (type >= 30 && type <= 32);
}

bool calc_kind_valid(int16_t kind) {
    return kind == -1 || kind == -2 || (kind >= 9 && kind <= 21) || kind == 25 || kind == 26;
}

const char* item_of(int extended) {
    return extended != 0 ? EXTENDED_ITEM : GRAPH_ITEM;
}

bool exists(const char* item) {
    return mcs_item_find(FOLDER_STAT, item, nullptr, nullptr, nullptr, nullptr) == 0;
}

int write_bytes(const char* item, uint32_t offset, uint32_t n, const void* source) {
    // The storage's own error codes are reduced to one result here, so callers cannot tell an
    // absent item from a failed write.
    return mcs_item_overwrite_bytes(FOLDER_STAT, item, offset, n, source) == 0
               ? ITEM_STAT_COND_OK
               : ITEM_STAT_COND_NO_ITEM;
}

void default_graph_records(uint8_t* records) {
    std::memcpy(records, kDefaultGraph, STATGRAPH_BYTES);
}

// The default records of an existing item.
int fill_defaults(int extended) {
    // The head is not touched, so resetting the records keeps the two numbers in it.
    if (extended == 0) {
        uint8_t records[STATGRAPH_BYTES];
        default_graph_records(records);
        return write_bytes(GRAPH_ITEM, RECORDS_AT, sizeof records, records);
    }
    uint8_t records[STATGRAPH_EXT_BYTES];
    item_statgraph_records_init(records);
    const int rc = write_bytes(EXTENDED_ITEM, RECORDS_AT, sizeof records, records);
    // The closing value is written only once the records are in place.
    return rc != 0 ? rc : write_bytes(EXTENDED_ITEM, CLOSING_AT, 4, &CLOSING_VALUE);
}

// The head pair into the item (see item_statgraph_cond_repair), without the Spreadsheet's copy:
// making the statistics items with their default head leaves the Spreadsheet's own pair alone.
int store_head(const BcdNumber& first, const BcdNumber& second, int extended) {
    const BcdNumber limit = number_stored_from_text("1E98");
    const BcdNumber minus_limit = number_stored_from_text("-1E98");
    const BcdNumber zero = number_stored_small_int(0);
    // The first number may have either sign but must lie strictly between the limits, while the
    // second must be from 0 to below 1E98.
    const bool first_ok = number_gt_cb(first, minus_limit) == 1 && number_lt_cb(first, limit) == 1;
    const bool second_ok = number_ge_cb(second, zero) == 1 && number_lt_cb(second, limit) == 1;
    const char* item = item_of(extended);
    if (!exists(item)) {
        const uint32_t size = extended != 0 ? EXTENDED_ITEM_BYTES : GRAPH_ITEM_BYTES;
        // A program may set the conditions before the statistics application ever ran.
        (void)mcs_folder_create(FOLDER_STAT, nullptr);
        if (mcs_create_in_folder(FOLDER_STAT, item, size, nullptr) != MCS_OK) {
            return ITEM_STAT_COND_NO_ITEM;
        }
        // Only the item made now takes the default records: the other item of the pair keeps the
        // person's settings.
        if (fill_defaults(extended) != ITEM_STAT_COND_OK) {
            (void)mcs_delete_in_folder(FOLDER_STAT, item);
            // The unfinished item is deleted first, because ensure takes any item that exists as
            // complete.
            return ITEM_STAT_COND_NO_ITEM;
        }
    }
    // Each number is judged alone, and a bad one leaves its place in the item as it was. With 5
    // and -1, the 5 is stored and the result is still the range error.
    if (first_ok && write_bytes(item, 0, sizeof first.bytes, first.bytes) != 0) {
        return ITEM_STAT_COND_NO_ITEM;
    }
    if (second_ok && write_bytes(item, 12, sizeof second.bytes, second.bytes) != 0) {
        return ITEM_STAT_COND_NO_ITEM;
    }
    return first_ok && second_ok ? ITEM_STAT_COND_OK : ITEM_STAT_COND_HEAD_RANGE;
}

// The item exists, or is made with its head and default records.
int ensure(int extended) {
    // Existence is the only test, so the contents of an item already there are neither checked nor
    // changed.
    if (exists(item_of(extended))) return ITEM_STAT_COND_OK;
    BcdNumber first{};
    BcdNumber second{};
    const int rc = item_statgraph_vwin_default(first, second);
    if (rc != ITEM_STAT_COND_OK) return rc;
    const int repaired = store_head(first, second, extended);
    // A head out of range is no failure here, as the item was still made with its records.
    return repaired == ITEM_STAT_COND_NO_ITEM ? repaired : ITEM_STAT_COND_OK;
}

}  // namespace

const uint8_t STATGRAPH_STYLE_DEFAULT[14] = {0x00, 0x01, 0x00, 0x14, 0x41, 0x03, 0x10,
                                             0x01, 0x40, 0x01, 0x20, 0x01, 0x10, 0x01};

void item_statgraph_records_init(uint8_t* destination) {
    // By byte: 0 the value 0, 2 the value 1, 8 the value 1, then the created style at 16 to 29.
    uint8_t record[STATGRAPH_EXT_RECORD_BYTES] = {};
    const uint16_t one = 1;
    std::memcpy(record + 2, &one, sizeof one);
    std::memcpy(record + 8, &one, sizeof one);
    std::memcpy(record + 16, STATGRAPH_STYLE_DEFAULT, sizeof STATGRAPH_STYLE_DEFAULT);
    // One record is built and copied to all five places, so the destination needs room for five
    // extended records.
    for (int r = 0; r < RECORDS; ++r) {
        std::memcpy(destination + STATGRAPH_EXT_RECORD_BYTES * r, record, sizeof record);
    }
}

int item_statgraph_vwin_default(BcdNumber& first, BcdNumber& second) {
    VWindow window{};
    // An unreadable window is reset once and read again. If that fails too, both outputs stay as
    // they were.
    if (graph_vwin_read(window) != 0) {
        // The initial window with the T/θ defaults of the angle unit, stored as "VWIN".
        if (graph_vwin_reset(1) != 0 || graph_vwin_read(window) != 0) {
            return ITEM_STAT_COND_NO_WINDOW;
        }
    }
    // The window's left edge serves as the first number, and the second is always 0.
    first = window.value[VWIN_XMIN];
    second = number_stored_small_int(0);
    return ITEM_STAT_COND_OK;
}

int item_statgraph_cond_repair(const BcdNumber& first, const BcdNumber& second, int extended) {
    // The result speaks for the statistics item alone. The Spreadsheet's items are offered the
    // pair even if this fails, and their results are ignored.
    const int code = store_head(first, second, extended);
    if (extended == 0) {
        // The histogram pair agrees across the applications: the Spreadsheet's graph items take
        // it too when they exist (never created here; their own limits check decides).
        (void)sheet_sg_cnd_fix_limits(first, second, 0, 0);
        (void)sheet_sg_cnd_fix_limits(first, second, 0, 1);
    }
    return code;
}

int item_statgraph_cond_read(uint8_t* destination) {
    const int rc = ensure(0);
    // After ensure the item normally exists, so an absent one leads to defaults here, while the
    // peek alone would report it.
    if (rc != ITEM_STAT_COND_OK) return rc;
    return item_statgraph_cond_peek(destination);
}

int item_statgraph_cond_peek(uint8_t* destination) {
    uint32_t data = 0;
    uint32_t size = 0;
    // Never creates the item. One that is too short for the head and all five records counts as
    // absent, so the copy below stays inside it.
    if (mcs_item_find(FOLDER_STAT, GRAPH_ITEM, &size, nullptr, nullptr, &data) != 0 ||
        size < RECORDS_AT + STATGRAPH_BYTES) {
        return ITEM_STAT_COND_NO_ITEM;
    }
    std::memcpy(destination, mcs_at(data) + RECORDS_AT, STATGRAPH_BYTES);
    for (int r = 0; r < RECORDS; ++r) {
        uint8_t* record = destination + STATGRAPH_RECORD_BYTES * r;
        const uint16_t* d = kDefaultGraph[r];
        // Repairs are made in the destination only, so a bad value stays in the item and is
        // replaced anew on each read. A type of 19, for example, is read as 1.
        if (!graph_type_valid(value_at(record, 1))) set_value(record, 1, REPAIRED_GRAPH_TYPE);
        // The list words are the engine's list numbers (the person's lists 1..26, the copies
        // and work lists of the other applications above them): each names its own list.
        keep_in(record, 0, 0, 1, d[0]);          // draw
        keep_in(record, 5, 0, kLastMark, d[5]);  // mark
    }
    return ITEM_STAT_COND_OK;
}

int item_statgraph_condex_read(uint8_t* graph, uint8_t* extended) {
    // The graph part is optional, but extended must point to room for all its records. These are
    // copied as they are, without the repairs the graph records get.
    if (graph != nullptr) {
        const int rc = item_statgraph_cond_read(graph);
        if (rc != ITEM_STAT_COND_OK) return rc;
    }
    const int rc = ensure(1);
    if (rc != ITEM_STAT_COND_OK) return rc;
    uint32_t data = 0;
    uint32_t size = 0;
    if (mcs_item_find(FOLDER_STAT, EXTENDED_ITEM, &size, nullptr, nullptr, &data) != 0 ||
        size < RECORDS_AT + STATGRAPH_EXT_BYTES) {
        return ITEM_STAT_COND_NO_ITEM;
    }
    std::memcpy(extended, mcs_at(data) + RECORDS_AT, STATGRAPH_EXT_BYTES);
    return ITEM_STAT_COND_OK;
}

int item_statgraph_cond_head_read(BcdNumber& first, BcdNumber& second) {
    const int rc = ensure(0);
    if (rc != ITEM_STAT_COND_OK) return rc;
    uint32_t data = 0;
    uint32_t size = 0;
    if (mcs_item_find(FOLDER_STAT, GRAPH_ITEM, &size, nullptr, nullptr, &data) != 0 ||
        size < HEAD_BYTES) {
        return ITEM_STAT_COND_NO_ITEM;
    }
    std::memcpy(first.bytes, mcs_at(data), sizeof first.bytes);
    std::memcpy(second.bytes, mcs_at(data) + 12, sizeof second.bytes);
    const BcdNumber zero = number_stored_small_int(0);
    // Both numbers are judged separately, so a good one survives next to a bad one. The item
    // itself keeps what it holds.
    const bool first_ok = !number_is_error(first) && gnum_in_range(first);
    const bool second_ok =
        !number_is_error(second) && gnum_in_range(second) && !gnum_is_negative(second);
    if (!first_ok || !second_ok) {
        BcdNumber start{};
        BcdNumber none{};
        // Without a usable window the first number falls back to 0. The second output is needed
        // only for the call, since its replacement is always 0.
        if (item_statgraph_vwin_default(start, none) != ITEM_STAT_COND_OK) start = zero;
        if (!first_ok) first = start;
        if (!second_ok) second = zero;
    }
    return ITEM_STAT_COND_OK;
}

int item_statgraph_cond_write(const uint8_t* graph, const uint8_t* extended) {
    // Writes one item per call: if both pointers are given, the graph records win and the extended
    // ones are ignored.
    const int which = graph != nullptr ? 0 : 1;
    if (graph == nullptr && extended == nullptr) return ITEM_STAT_COND_NO_ITEM;
    // Overwriting needs an existing item, so it is made first, which also gives it a head.
    const int rc = ensure(which);
    if (rc != ITEM_STAT_COND_OK) return rc;
    return which == 0 ? write_bytes(GRAPH_ITEM, RECORDS_AT, STATGRAPH_BYTES, graph)
                      : write_bytes(EXTENDED_ITEM, RECORDS_AT, STATGRAPH_EXT_BYTES, extended);
}

int item_statgraph_cond_write_both(const uint8_t* graph, const uint8_t* extended) {
    // The steps stop at the first failure, so the graph records may already be new while the
    // extended ones are still old.
    int rc = item_statgraph_cond_write(graph, nullptr);
    if (rc != ITEM_STAT_COND_OK) return rc;
    // Without extended records the item is only made sure of and keeps its own, but the closing
    // value is written in both cases.
    rc = extended != nullptr ? item_statgraph_cond_write(nullptr, extended) : ensure(1);
    if (rc != ITEM_STAT_COND_OK) return rc;
    return write_bytes(EXTENDED_ITEM, CLOSING_AT, 4, &CLOSING_VALUE);
}

int item_statgraph_cond_default() {
    for (const int extended : {0, 1}) {
        const int rc = ensure(extended);
        if (rc != ITEM_STAT_COND_OK) return rc;
        // An item that ensure has just made gets its default records a second time. The step is
        // for items that already existed, whose head stays as it is.
        const int filled = fill_defaults(extended);
        if (filled != ITEM_STAT_COND_OK) return filled;
    }
    return ITEM_STAT_COND_OK;
}

int item_statgraph_condex_default(const uint8_t* graph) {
    // The given graph records are stored first, and only then do the extended records go back to
    // their defaults.
    const int rc = item_statgraph_cond_write(graph, nullptr);
    if (rc != ITEM_STAT_COND_OK) return rc;
    const int made = ensure(1);
    return made != ITEM_STAT_COND_OK ? made : fill_defaults(1);
}

int item_calc_cond_read(uint8_t* destination) {
    uint32_t data = 0;
    uint32_t size = 0;
    // An absent or too short item is reported as such and not created, unlike the graph
    // conditions.
    if (mcs_item_find(FOLDER_STAT, CALC_ITEM, &size, nullptr, nullptr, &data) != 0 ||
        size < CALC_COND_BYTES) {
        return ITEM_STAT_COND_ABSENT;
    }
    std::memcpy(destination, mcs_at(data), CALC_COND_BYTES);
    int16_t kind = 0;
    std::memcpy(&kind, destination, sizeof kind);
    // The kind is the record's first 16-bit value. An unknown one, such as 22, is replaced by 20
    // in the caller's copy only.
    if (!calc_kind_valid(kind)) std::memcpy(destination, &REPAIRED_CALC_KIND, sizeof kind);
    return ITEM_STAT_COND_OK;
}

int item_calc_cond_write(const uint8_t* record) {
    // An existing item is overwritten in place. Otherwise the folder is asked for first and the
    // item is created with the record as its contents, so no default step is needed.
    if (exists(CALC_ITEM)) return write_bytes(CALC_ITEM, 0, CALC_COND_BYTES, record);
    (void)mcs_folder_create(FOLDER_STAT, nullptr);
    return mcs_create_in_folder(FOLDER_STAT, CALC_ITEM, CALC_COND_BYTES, record) == MCS_OK
               ? ITEM_STAT_COND_OK
               : ITEM_STAT_COND_NO_ITEM;
}
