// The statistics conditions of Zurevoz Azod (see pictplot_items.h).
#include "storage/graph/pictplot_items.h"

#include <cstring>

#include "storage/app_folders.h"
#include "storage/graph/graph_numbers.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"
#include "storage/stat_conditions.h"

namespace {

// A type missing from this list is replaced on reading. kDefaultCalcType must stay in it, or the
// default record would read back as 20 instead of 9.
constexpr int16_t kValidCalcTypes[] = {-1, -2, 9,  10, 11, 12, 13, 14, 15,
                                       16, 17, 18, 19, 20, 21, 25, 26};
// The gaps matter: a stored 19 or 27 matches nothing here and is read as 1.
constexpr uint16_t kValidGraphTypes[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                         13, 14, 15, 16, 17, 18, 20, 25, 26, 30, 31, 32};
// Goes into a fresh record. PICTPLOT_CALC_TYPE_DEFAULT (20) is a different value, used only to
// replace an invalid stored type.
constexpr int16_t kDefaultCalcType = 9;
constexpr uint16_t kDefaultMark = 2;
// A missing graph item that cannot be made with its head (as the spreadsheet's items answer).
constexpr int kCreateFailed = 48;
// Extension bytes 54..67: the colour bytes of the engine, a word 18 last.
constexpr uint8_t kDefaultColours[14] = {0x00, 0x01, 0x00, 0x74, 0x41, 0x03, 0x11,
                                         0x00, 0x11, 0x00, 0x14, 0x00, 0x12, 0x00};
// The spreadsheet's attribute array always exists here, so the extensions carry the
// spreadsheet's link mark where a reference to it would stand.
constexpr uint32_t kAttrLink = SHEET_ATTR_LINK_MARK;

// The ranges of the defaults: {point list, first element, second list word, last element}.
constexpr CellRange kXFirstFive{0, 1, 0, 5};
constexpr CellRange kYFirstFive{1, 1, 1, 5};
// Differs from kExtData only in the third word, 5 against 2, so the two are not interchangeable.
constexpr CellRange kTFirstFive{2, 1, 5, 5};
constexpr CellRange kExtData{2, 1, 2, 5};
constexpr CellRange kExtCategory{1, 1, 1, 5};

// The application's folder exists once the application ran; a program or the statistics
// screens may reach its items before that.
void folder_ensure() {
    (void)mcs_folder_create(FOLDER_PICTPLT, nullptr);
}

// Folds each code that mcs_write_ok accepts into 0, so callers can treat non-zero as failure.
int write_code(uint8_t code) {
    return mcs_write_ok(code) ? 0 : code;
}

bool exists(const char* name) {
    uint32_t size = 0;
    return mcs_find_in_folder(FOLDER_PICTPLT, name, size) == MCS_OK;
}

// The lookup comes first because mcs_read_current works on the item it selected. An item too short
// for the request gives MCS_NOT_FOUND, the same answer as a missing one, and out is not touched in
// either case.
uint8_t read_at(const char* name, uint32_t offset, uint32_t length, void* out) {
    uint32_t size = 0;
    uint32_t data = 0;
    const uint8_t found = mcs_data_in_folder(FOLDER_PICTPLT, name, size, data);
    if (found != MCS_OK) return found;
    // The sum is formed in 64 bits so that it cannot wrap. The five records need 24 + 5 * 32 = 184
    // bytes, exactly the size of "@SG_CND".
    if (uint64_t{offset} + length > size) return MCS_NOT_FOUND;
    return mcs_read_current(offset + 1, length, out);  // its offsets count from 1
}

// Makes the item from the V-Window's head when it is missing: 0, or 48.
int ensure_item(int which) {
    // Only presence is tested; an existing item keeps its head and its size.
    if (exists(which == PICTPLOT_ITEM_SG_CND ? PICTPLOT_SG_CND : PICTPLOT_SG_CDX)) return 0;
    BcdNumber first{};
    BcdNumber second{};
    if (item_statgraph_vwin_default(first, second) != ITEM_STAT_COND_OK) {
        return kCreateFailed;
    }
    // Any non-zero result becomes 48, including the 28 for a head number outside its limits.
    return pictplot_sg_item_create(first, second, which) == 0 ? 0 : kCreateFailed;
}

// The mark lies directly behind the extensions: 24 + 5 * 200 = 1024, and its four bytes end the
// item at 1028.
int write_mark() {
    const uint32_t mark = PICTPLOT_SG_CDX_MARK;
    return write_code(mcs_write_in_folder(sizeof mark, FOLDER_PICTPLT, PICTPLOT_SG_CDX, &mark,
                                          PICTPLOT_SG_CDX_MARK_AT));
}

}  // namespace

// Reads into a local record, so a failed read leaves the caller's record as it was.
int pictplot_sc_cnd_read(StatCalcCond& out) {
    StatCalcCond read{};
    const uint8_t code = read_at(PICTPLOT_SC_CND, 0, sizeof read, &read);
    if (code != MCS_OK) return code;
    bool valid = false;
    for (int16_t t : kValidCalcTypes) valid = valid || t == read.calc_type;
    if (!valid) read.calc_type = PICTPLOT_CALC_TYPE_DEFAULT;
    out = read;
    return 0;
}

int pictplot_sc_cnd_write(const StatCalcCond& in) {
    if (!exists(PICTPLOT_SC_CND)) {
        // The folder has to exist before the item can be created in it. The creation already
        // carries the contents, so no separate write follows.
        folder_ensure();
        return write_code(mcs_create_in_folder(FOLDER_PICTPLT, PICTPLOT_SC_CND, sizeof in, &in));
    }
    return write_code(mcs_write_in_folder(sizeof in, FOLDER_PICTPLT, PICTPLOT_SC_CND, &in, 0));
}

StatCalcCond pictplot_sc_cnd_defaults() {
    StatCalcCond c{};
    c.calc_type = kDefaultCalcType;
    c.var2_x = kXFirstFive;
    c.var2_y = kTFirstFive;
    return c;
}

int pictplot_sc_cnd_default() {
    return pictplot_sc_cnd_write(pictplot_sc_cnd_defaults());
}

StatGraphRecord pictplot_sg_record_default(int slot) {
    // Starting from zero leaves every field not set below at 0.
    StatGraphRecord r{};
    r.draw = slot == PICTPLOT_REGRESSION_SLOT ? 1 : 0;
    r.graph_type = PICTPLOT_GRAPH_TYPE_DEFAULT;
    r.x_range = kXFirstFive;
    r.y_range = kYFirstFive;
    r.mark = kDefaultMark;
    return r;
}

void pictplot_sg_ext_defaults(PictPlotGraphExt* extensions) {
    for (int k = 0; k < PICTPLOT_STAT_GRAPHS; ++k) {
        // Ranges 1, 2 and 5 and the reserved bytes stay zero. The caller provides room for all
        // five extensions.
        PictPlotGraphExt e{};
        e.ranges[0] = kExtData;
        e.ranges[3] = kExtCategory;
        e.ranges[4] = kExtData;
        e.word_52 = 1;
        std::memcpy(e.colours, kDefaultColours, sizeof e.colours);
        e.attr_link = kAttrLink;
        extensions[k] = e;
    }
}

int pictplot_sg_cnd_read(StatGraphRecord* records, PictPlotGraphExt* extensions) {
    StatGraphRecord read[PICTPLOT_STAT_GRAPHS] = {};
    const uint8_t code = read_at(PICTPLOT_SG_CND, PICTPLOT_SG_HEAD, sizeof read, read);
    if (code != MCS_OK) return code;
    for (StatGraphRecord& r : read) {
        bool valid = false;
        for (uint16_t t : kValidGraphTypes) valid = valid || t == r.graph_type;
        if (!valid) r.graph_type = PICTPLOT_GRAPH_TYPE_DEFAULT;
    }
    // The records are delivered before the extensions are looked at, so they are already filled in
    // when a later step returns an error.
    std::memcpy(records, read, sizeof read);
    if (extensions == nullptr) return 0;
    if (!exists(PICTPLOT_SG_CDX)) {
        // This call writes the records back together with the default extensions, so on this path
        // the repaired graph types also reach "@SG_CND".
        pictplot_sg_cdx_default(records);
        uint32_t size = 0;
        // The call above reports nothing, so a fresh lookup shows whether the item now exists.
        const uint8_t found = mcs_find_in_folder(FOLDER_PICTPLT, PICTPLOT_SG_CDX, size);
        if (found != MCS_OK) return found;
    }
    return read_at(PICTPLOT_SG_CDX, PICTPLOT_SG_HEAD,
                   PICTPLOT_STAT_GRAPHS * sizeof(PictPlotGraphExt), extensions);
}

// Writes a single block per call: with records given, extensions is ignored; with records null,
// extensions must be valid.
int pictplot_sg_block_write(const StatGraphRecord* records, const PictPlotGraphExt* extensions) {
    const int which = records != nullptr ? PICTPLOT_ITEM_SG_CND : PICTPLOT_ITEM_SG_CDX;
    if (const int made = ensure_item(which)) return made;
    if (records != nullptr) {
        return write_code(mcs_write_in_folder(PICTPLOT_STAT_GRAPHS * sizeof(StatGraphRecord),
                                              FOLDER_PICTPLT, PICTPLOT_SG_CND, records,
                                              PICTPLOT_SG_HEAD));
    }
    return write_code(mcs_write_in_folder(PICTPLOT_STAT_GRAPHS * sizeof(PictPlotGraphExt),
                                          FOLDER_PICTPLT, PICTPLOT_SG_CDX, extensions,
                                          PICTPLOT_SG_HEAD));
}

int pictplot_sg_cnd_write(const StatGraphRecord* records, const PictPlotGraphExt* extensions) {
    // The order is records, extensions, mark, stopping at the first error. Blocks already written
    // stay written, and the mark is set only after the extensions have succeeded.
    if (const int code = pictplot_sg_block_write(records, nullptr)) return code;
    if (extensions == nullptr) return 0;
    if (const int code = pictplot_sg_block_write(nullptr, extensions)) return code;
    return write_mark();
}

int pictplot_sg_item_create(const BcdNumber& first, const BcdNumber& second, int which) {
    const BcdNumber low = gnum_text("-1E98");
    const BcdNumber high = gnum_text("1E98");
    const bool first_in = gnum_lt(low, first) && gnum_lt(first, high);
    // Zero is allowed for the second number, hence the negated comparison; the first number's
    // limits are both exclusive.
    const bool second_in = !gnum_lt(second, BcdNumber{}) && gnum_lt(second, high);
    const bool cnd = which == PICTPLOT_ITEM_SG_CND;
    const char* name = cnd ? PICTPLOT_SG_CND : PICTPLOT_SG_CDX;
    if (!exists(name)) folder_ensure();
    if (!exists(name) && mcs_create_in_folder(FOLDER_PICTPLT, name,
                                              cnd ? PICTPLOT_SG_CND_SIZE : PICTPLOT_SG_CDX_SIZE,
                                              nullptr) != MCS_OK) {
        return CALC_ERR_MEMORY;
    }
    // Each number is judged and stored on its own. With first 5 and second -1, the 5 is written at
    // offset 0, the second place keeps its former contents (zeros in a new item), and the result
    // is 28.
    if (first_in &&
        !mcs_write_ok(mcs_write_in_folder(sizeof first, FOLDER_PICTPLT, name, &first, 0))) {
        return CALC_ERR_MEMORY;
    }
    if (second_in && !mcs_write_ok(mcs_write_in_folder(sizeof second, FOLDER_PICTPLT, name, &second,
                                                       sizeof first))) {
        return CALC_ERR_MEMORY;
    }
    return first_in && second_in ? 0 : int{CALC_ERR_RANGE};
}

int pictplot_sg_defaults_write() {
    StatGraphRecord records[PICTPLOT_STAT_GRAPHS];
    for (int k = 0; k < PICTPLOT_STAT_GRAPHS; ++k) records[k] = pictplot_sg_record_default(k);
    PictPlotGraphExt extensions[PICTPLOT_STAT_GRAPHS];
    pictplot_sg_ext_defaults(extensions);
    // Passing the extensions as well makes this call write the mark too.
    return pictplot_sg_cnd_write(records, extensions);
}

// Overwrites whatever extensions are stored, so pictplot_sg_cnd_read calls it only after finding
// the item missing.
void pictplot_sg_cdx_default(const StatGraphRecord* records) {
    PictPlotGraphExt extensions[PICTPLOT_STAT_GRAPHS];
    pictplot_sg_ext_defaults(extensions);
    (void)pictplot_sg_cnd_write(records, extensions);
}
