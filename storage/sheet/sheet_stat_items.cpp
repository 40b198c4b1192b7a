// The spreadsheet's statistics settings items (see sheet_stat_items.h).
#include "storage/sheet/sheet_stat_items.h"

#include <cstring>

#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_vwin.h"
#include "storage/graph_items.h"
#include "storage/mcs_items.h"
#include "storage/sheet/sheet_items.h"
#include "storage/stat_conditions.h"

namespace {

// Negative kinds are valid here, so the table and the field it checks are signed, unlike the graph
// types below.
constexpr int16_t kValidCalcTypes[] = {-1, -2, 20, 21, 9,  10, 11, 12, 13,
                                       14, 15, 16, 17, 18, 19, 25, 26};
constexpr uint16_t kValidGraphTypes[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                         13, 14, 15, 16, 17, 18, 20, 25, 26, 30, 31, 32};
constexpr uint16_t kDefaultMark = 2;
// Slots count from 0, so this is the second of the five records.
constexpr int kDrawnSlot = 1;
constexpr int kLimitCode = 28;
constexpr int kCreateFailed = 48;
// One bit for each half of the histogram pair, so that each half can be refused without the other.
constexpr uint8_t kFlagStart = 0x01;
constexpr uint8_t kFlagWidth = 0x10;

constexpr CellRange kColumnA{1, 1, 1, 5};
constexpr CellRange kColumnB{2, 1, 2, 5};

// Upper limits only: the range fields are unsigned, and 0 has to pass because it marks an unset
// range.
constexpr uint16_t kLastColumn = 26;
constexpr uint16_t kLastRow = 999;
constexpr uint16_t kLastMark = 2;

// A range whose corners lie outside the sheet takes its default (a field of 0 leaves it unset,
// which is a value of its own).
void keep_range(CellRange& range, const CellRange& fallback) {
    // One bad corner discards the whole range, since the remaining corners mean little without it:
    // {1, 1, 1, 1000} becomes the fallback, while {0, 0, 0, 0} passes and stays unset.
    if (range.first_column > kLastColumn || range.last_column > kLastColumn ||
        range.first_row > kLastRow || range.last_row > kLastRow) {
        range = fallback;
    }
}

bool write_ok(uint8_t code) {
    return mcs_write_ok(code);
}

// Turns each success code of a write into 0, so callers can simply test for non-zero; failures
// keep their own code.
int write_code(uint8_t code) {
    return write_ok(code) ? 0 : code;
}

bool exists(const char* name) {
    uint32_t size = 0;
    return mcs_find_in_folder(FOLDER_SSHEET, name, size) == MCS_OK;
}

// Reads a part of an item of the folder. The final read names no item, so it depends on the lookup
// just before it, and no other item access may come between them.
uint8_t read_at(const char* name, uint32_t offset, uint32_t length, void* out) {
    uint32_t size = 0;
    uint32_t data = 0;
    const uint8_t found = mcs_data_in_folder(FOLDER_SSHEET, name, size, data);
    if (found != MCS_OK) return found;
    // The sum is taken in 64 bits so that a large offset cannot wrap round and pass. An item too
    // short for the whole part counts as missing, and nothing is copied from it.
    if (uint64_t{offset} + length > size) return MCS_NOT_FOUND;
    return mcs_read_current(offset + 1, length, out);  // its offsets count from 1
}

// The default histogram pair: start = Xmin of VWIN (the preset stored first when VWIN cannot
// be read), width 0. False when the preset cannot be stored.
bool default_pair(BcdNumber& start, BcdNumber& width) {
    VWindow window{};
    // The order matters: the preset is stored only after a first read has failed, and the window
    // is then read again to pick up its values.
    if (graph_vwin_read(window) != 0 &&
        (graph_vwin_reset(1) != 0 || graph_vwin_read(window) != 0)) {
        return false;
    }
    start = window.value[VWIN_XMIN];
    width = BcdNumber{};
    return true;
}

// Makes sure the item exists before records are written behind its head. An existing item keeps
// its histogram pair; a new one gets the default pair. Any non-zero result of the creation, the
// limit code 28 included, comes back as 48.
int ensure_graph_item(int selector) {
    if (exists(selector == 0 ? SHEET_SG_CND : SHEET_SG_CDX)) return 0;
    BcdNumber start{};
    BcdNumber width{};
    if (!default_pair(start, width)) return kCreateFailed;
    return sheet_sg_cnd_fix_limits(start, width, 1, selector) == 0 ? 0 : kCreateFailed;
}

void link_extensions(StatGraphExt* extensions) {
    // Whatever value the item held is overwritten, because a stored link says nothing about the
    // running program.
    for (int i = 0; i < SHEET_STAT_GRAPHS; ++i) extensions[i].attr_link = SHEET_ATTR_LINK_MARK;
}

}  // namespace

int sheet_sc_cnd_read(StatCalcCond& out) {
    // Reading and repair work on a local copy, so the caller's record changes only on success.
    // Repairs are not written back to the item.
    StatCalcCond read{};
    const uint8_t code = read_at(SHEET_SC_CND, 0, sizeof read, &read);
    if (code != MCS_OK) return code;
    bool valid = false;
    for (int16_t t : kValidCalcTypes) valid = valid || t == read.calc_type;
    if (!valid) read.calc_type = SHEET_CALC_TYPE_DEFAULT;
    const StatCalcCond d = sheet_sc_cnd_defaults();
    keep_range(read.var1_x, d.var1_x);
    // The default frequency ranges are all zero, so a bad one becomes unset rather than a column
    // of cells.
    keep_range(read.var1_freq, d.var1_freq);
    keep_range(read.var2_x, d.var2_x);
    keep_range(read.var2_y, d.var2_y);
    keep_range(read.var2_freq, d.var2_freq);
    out = read;
    return 0;
}

int sheet_sc_cnd_write(const StatCalcCond& in) {
    if (!exists(SHEET_SC_CND)) {
        // Creation stores the record at once, so no second write follows it.
        return write_code(mcs_create_in_folder(FOLDER_SSHEET, SHEET_SC_CND, sizeof in, &in));
    }
    return write_code(mcs_write_in_folder(sizeof in, FOLDER_SSHEET, SHEET_SC_CND, &in, 0));
}

StatCalcCond sheet_sc_cnd_defaults() {
    StatCalcCond c{};
    c.calc_type = SHEET_CALC_TYPE_DEFAULT;
    c.var1_x = kColumnA;
    c.var2_x = kColumnA;
    c.var2_y = kColumnB;
    return c;
}

int sheet_sc_cnd_default() {
    return sheet_sc_cnd_write(sheet_sc_cnd_defaults());
}

StatGraphRecord sheet_sg_record_default(int slot) {
    // The frequency range and the colour stay 0 from this initialisation, the former meaning
    // unset.
    StatGraphRecord r{};
    r.draw = slot == kDrawnSlot ? 1 : 0;
    r.graph_type = SHEET_GRAPH_TYPE_DEFAULT;
    r.x_range = kColumnA;
    r.y_range = kColumnB;
    r.mark = kDefaultMark;
    return r;
}

StatGraphExt sheet_sg_ext_default() {
    StatGraphExt e{};
    e.data1_range = kColumnB;
    e.category_range = kColumnA;
    e.pie_data_range = kColumnB;
    // The source must supply at least the 14 bytes of the colour field.
    std::memcpy(e.colours, STATGRAPH_STYLE_DEFAULT, sizeof e.colours);
    e.attr_link = SHEET_ATTR_LINK_MARK;
    return e;
}

int sheet_sg_cnd_read(StatGraphExt* extensions, StatGraphRecord* records) {
    StatGraphRecord read[SHEET_STAT_GRAPHS] = {};
    const uint8_t code = read_at(SHEET_SG_CND, SHEET_SG_HEAD, sizeof read, read);
    if (code != MCS_OK) return code;
    for (int slot = 0; slot < SHEET_STAT_GRAPHS; ++slot) {
        StatGraphRecord& r = read[slot];
        const StatGraphRecord d = sheet_sg_record_default(slot);
        bool valid = false;
        for (uint16_t t : kValidGraphTypes) valid = valid || t == r.graph_type;
        if (!valid) r.graph_type = SHEET_GRAPH_TYPE_DEFAULT;
        // A bad draw value falls back by slot: 1 for slot 1, 0 for the other four.
        if (r.draw > 1) r.draw = d.draw;
        if (r.mark > kLastMark) r.mark = d.mark;
        keep_range(r.x_range, d.x_range);
        keep_range(r.y_range, d.y_range);
        keep_range(r.freq_range, d.freq_range);
    }
    // The records are handed over before the extensions are looked at, so they are filled even
    // when a later step returns an error.
    std::memcpy(records, read, sizeof read);
    if (extensions == nullptr) return 0;
    // The creation also writes the records passed to it, so in this case the repaired values do
    // reach "@SG_CND". Its result is not reported; a failure shows up as the code of the read that
    // follows.
    if (!exists(SHEET_SG_CDX)) sheet_sg_cdx_create(records);
    const uint8_t ext =
        read_at(SHEET_SG_CDX, SHEET_SG_HEAD, SHEET_STAT_GRAPHS * sizeof(StatGraphExt), extensions);
    if (ext != MCS_OK) return ext;
    const StatGraphExt d = sheet_sg_ext_default();
    for (int slot = 0; slot < SHEET_STAT_GRAPHS; ++slot) {
        StatGraphExt& e = extensions[slot];
        keep_range(e.data1_range, d.data1_range);
        keep_range(e.data2_range, d.data2_range);
        keep_range(e.data3_range, d.data3_range);
        keep_range(e.category_range, d.category_range);
        keep_range(e.pie_data_range, d.pie_data_range);
        keep_range(e.pie_percent_range, d.pie_percent_range);
    }
    link_extensions(extensions);
    return 0;
}

int sheet_sg_cnd_write(const StatGraphRecord* records, const StatGraphExt* extensions) {
    // One call writes one item. Records take precedence when both pointers are given, and
    // extensions must not be null when records is.
    const int selector = records != nullptr ? 0 : 1;
    const int made = ensure_graph_item(selector);
    if (made != 0) return made;
    if (records != nullptr) {
        // Writing from byte 24 leaves the histogram pair at the head of the item untouched.
        return write_code(mcs_write_in_folder(SHEET_STAT_GRAPHS * sizeof(StatGraphRecord),
                                              FOLDER_SSHEET, SHEET_SG_CND, records, SHEET_SG_HEAD));
    }
    return write_code(mcs_write_in_folder(SHEET_STAT_GRAPHS * sizeof(StatGraphExt), FOLDER_SSHEET,
                                          SHEET_SG_CDX, extensions, SHEET_SG_HEAD));
}

int sheet_sg_cnd_write_all(const StatGraphRecord* records, const StatGraphExt* extensions) {
    // Two calls are needed because each writes a single item; records must not be null here.
    int code = sheet_sg_cnd_write(records, nullptr);
    if (code != 0 || extensions == nullptr) return code;
    code = sheet_sg_cnd_write(nullptr, extensions);
    if (code != 0) return code;
    // The mark goes last, after both writes have succeeded. It lies right behind the extensions:
    // 24 + 5 * 204 = 1044, which with its 4 bytes gives the item size 1048.
    const uint32_t mark = SHEET_SG_CDX_MARK;
    return write_code(
        mcs_write_in_folder(sizeof mark, FOLDER_SSHEET, SHEET_SG_CDX, &mark, SHEET_SG_CDX_MARK_AT));
}

int sheet_sg_cnd_default() {
    StatGraphRecord records[SHEET_STAT_GRAPHS];
    StatGraphExt extensions[SHEET_STAT_GRAPHS];
    for (int i = 0; i < SHEET_STAT_GRAPHS; ++i) {
        records[i] = sheet_sg_record_default(i);
        extensions[i] = sheet_sg_ext_default();
    }
    return sheet_sg_cnd_write_all(records, extensions);
}

void sheet_sg_cdx_create(const StatGraphRecord* records) {
    StatGraphExt extensions[SHEET_STAT_GRAPHS];
    for (StatGraphExt& e : extensions) e = sheet_sg_ext_default();
    (void)sheet_sg_cnd_write_all(records, extensions);
}

int sheet_sg_cnd_fix_limits(const BcdNumber& start, const BcdNumber& width, int create,
                            int selector) {
    const BcdNumber low = gnum_text("-1E98");
    const BcdNumber high = gnum_text("1E98");
    uint8_t flags = 0;
    // Both bounds are themselves refused: a start of exactly 1E98 sets the flag.
    if (gnum_le(start, low) || gnum_le(high, start)) flags |= kFlagStart;
    // Zero is a permitted width, and it is the one the default pair uses.
    if (gnum_lt(width, BcdNumber{}) || gnum_le(high, width)) flags |= kFlagWidth;
    const char* name = selector == 0 ? SHEET_SG_CND : SHEET_SG_CDX;
    // The item is created even when both halves are out of their limits; the flags only decide
    // what is written into it.
    if (!exists(name)) {
        if (create == 0) return SHEET_ERR_MEMORY;
        const uint32_t size = selector == 0 ? SHEET_SG_CND_SIZE : SHEET_SG_CDX_SIZE;
        if (mcs_create_in_folder(FOLDER_SSHEET, name, size, nullptr) != MCS_OK) {
            return SHEET_ERR_MEMORY;
        }
    }
    if ((flags & kFlagStart) == 0 &&
        !write_ok(mcs_write_in_folder(sizeof start, FOLDER_SSHEET, name, &start, 0))) {
        return SHEET_ERR_MEMORY;
    }
    // The width follows the 12-byte start. With start 1E98 and width 5, only the width is written,
    // at byte 12, and the result is 28. If this write fails, a start written above stays in the
    // item.
    if ((flags & kFlagWidth) == 0 &&
        !write_ok(mcs_write_in_folder(sizeof width, FOLDER_SSHEET, name, &width, 12))) {
        return SHEET_ERR_MEMORY;
    }
    return flags == 0 ? 0 : kLimitCode;
}

// Both outputs stay untouched when the item is missing or shorter than the pair. Repaired halves
// go to the caller only, not back into the item.
int sheet_sg_cnd_pair_read(BcdNumber& start, BcdNumber& width) {
    BcdNumber pair[2] = {};
    const uint8_t code = read_at(SHEET_SG_CND, 0, sizeof pair, pair);
    if (code != MCS_OK) return code;
    start = pair[0];
    width = pair[1];
    // A half outside its limits takes the default pair's.
    const bool start_ok = !number_is_error(start) && gnum_in_range(start);
    const bool width_ok =
        !number_is_error(width) && gnum_in_range(width) && !gnum_is_negative(width);
    if (!start_ok || !width_ok) {
        BcdNumber d_start{};
        BcdNumber d_width{};
        // Without a readable window the fallback is 0 for both halves, so the call still succeeds.
        if (!default_pair(d_start, d_width)) d_start = d_width = BcdNumber{};
        // Each half is replaced on its own: a negative width becomes 0 while a good start beside
        // it is kept.
        if (!start_ok) start = d_start;
        if (!width_ok) width = d_width;
    }
    return 0;
}
