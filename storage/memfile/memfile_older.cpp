// Rules for the older generations of memory files (see memfile_older.h).
#include "storage/memfile/memfile_older.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "base/calc_string.h"
#include "base/heap.h"
#include "number/number_dispatch.h"
#include "number/number_utils.h"
#include "storage/app_folders.h"
#include "storage/mcs_items.h"

#include "base/system_state.h"
#include "storage/files/container_header.h"

namespace {

bool starts_with(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool is(const char* a, const char* b) {
    return std::strcmp(a, b) == 0;
}

}  // namespace

// The reader's choose_sink asks this after the global folder's own items are dealt with. An answer
// of 1 leaves the sink at DROP, so the item's bytes are still read and the file offset stays on
// the next record.
int memfile_older_item_skipped(uint8_t type_byte, const char* folder, const char* item) {
    if (type_byte != CONTAINER_TYPE_MEMORY_1 && type_byte != CONTAINER_TYPE_MEMORY_B) return 0;
    if (is(folder, FOLDER_REV2)) {
        return is(item, "CLIP") || is(item, "NAT_CLIP") || starts_with(item, "CAPT") ? 1 : 0;
    }
    if (is(folder, "main")) return starts_with(item, "PICT") ? 1 : 0;
    if (is(folder, FOLDER_RUNMAT)) return is(item, "REPLAY") || is(item, "RUN2D1") ? 1 : 0;
    if (is(folder, FOLDER_DYNA)) return is(item, "D_MEMG") ? 1 : 0;
    return 0;
}

void memfile_setup_from_older(const uint8_t* record, uint32_t size) {
    struct Range {
        int first, last;
    };
    // Bytes in the gaps (31, 50 to 65, 67 to 77, 82, 88 to 90) keep their live value, apart from
    // 88 and 90, which are set below whatever the size of the record.
    constexpr Range TAKEN[] = {{19, 19}, {23, 30}, {32, 49}, {66, 66},
                               {78, 81}, {83, 87}, {91, 95}};
    auto* setup = reinterpret_cast<uint8_t*>(&system_state);
    for (const Range& range : TAKEN) {
        for (int n = range.first; n <= range.last; ++n) {
            // The test is made per byte, so a short record is taken as far as it goes: with size
            // 80, bytes 78 and 79 are copied, 80 and 81 are not.
            if (static_cast<uint32_t>(n) < size) setup[n] = record[n];
        }
    }
    setup[88] = 2;
    setup[90] = 1;
}

// ---- Writing an item into a generation-2 file ---------------------------------------------------

namespace {

constexpr uint32_t VWIN_RECORD_SIZE = 132;
// Of these 552 bytes, older_gmem drops 20 between the window records and the function entries; the
// other 532 fall off the end.
constexpr uint32_t GMEM_SHRINK = 552;
constexpr uint32_t OLDER_SETUP_SIZE = 100;
constexpr uint32_t PROGRAM_HEAD = 10;

bool is_any(const char* text, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (is(text, name)) return true;
    }
    return false;
}

// The value of a decimal text (no leading zero) within low..high, of at most digits characters;
// -1 otherwise.
int decimal(const char* text, int low, int high, size_t digits) {
    const size_t n = std::strlen(text);
    // The length is checked before any digit is added up, so value cannot overflow: the callers
    // pass at most 2 digits. A lone "0" passes this test, which the "DCLIST" range from 0 relies
    // on.
    if (n == 0 || n > digits || (n > 1 && text[0] == '0')) return -1;
    int value = 0;
    for (size_t i = 0; i < n; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + text[i] - '0';
    }
    return value >= low && value <= high ? value : -1;
}

// "LIST" + 1..26 behind a list-file digit 1..6.
bool list_name(const char* item) {
    // "3LIST12" passes: file digit 3, then decimal("12") gives 12. The tests run left to right, so
    // a short name fails before anything behind its 0 byte is read.
    return item[0] >= '1' && item[0] <= '6' && std::strncmp(item + 1, "LIST", 4) == 0 &&
           decimal(item + 5, 1, 26, 2) > 0;
}

// What has to happen to an item on its way into the older file. rule_of picks the value from
// folder, name and kind; older_size, fits and memfile_copy_item switch on it. Their default
// branches keep the size, accept the item and answer UNCHANGED, so a new rule needs its own case
// in memfile_copy_item at least.
enum class Rule {
    LEFT_OUT,
    UNCHANGED,
    SETUP,
    TEXT_FROM_10,  // programs
    GRAPH_FN,
    TEXT_FROM_0,  // function memories, strings, the equation solver's expression
    LIST,
    VWIN,
    VMEM,
    FMEM,
    STAT_COND,
    GMEM,
    SHEET,
};

// ---- Sheets: the cell store of an "@SSHEET" item in host byte order
// ------------------------------

constexpr uint32_t SHEET_HEAD = 16;
constexpr uint32_t SHEET_TRAILER = 16;
// 128 bytes are 1024 bits, enough for one bit per row up to SHEET_ROWS.
constexpr uint32_t SHEET_ROW_BITMAP = 128;
constexpr int SHEET_COLUMNS = 26;
constexpr uint32_t SHEET_ROWS = 999;
// Marks a row without text only while SHEET_OFFSET_BIT16 is clear; with that bit set the same low
// half is the real offset 0x1FFFF.
constexpr uint32_t SHEET_EMPTY_ENTRY = 0xFFFF;
constexpr uint32_t SHEET_OFFSET_BIT16 = 1u << 23;
constexpr uint8_t SHEET_FLAG_STRING = 0x02;
constexpr uint8_t SHEET_FLAG_FORMULA = 0x04;

// Copies instead of casting, because the tables are read at byte offsets that need not be aligned.
uint32_t get32(const uint8_t* at) {
    uint32_t v = 0;
    std::memcpy(&v, at, sizeof v);
    return v;
}

// Signed, so that older_sheet can recognise and refuse a negative column count.
int16_t get16s(const uint8_t* at) {
    int16_t v = 0;
    std::memcpy(&v, at, sizeof v);
    return v;
}

// The size a sheet keeps in the older model: without its trailer and the attribute and
// condition parts the trailer announces. 0 when the trailer does not fit the item.
uint32_t sheet_older_size(const uint8_t* in, uint32_t size) {
    if (size < SHEET_HEAD) return 0;
    // Byte 1 tells whether a trailer follows the cell store; without one the sheet keeps its full
    // size.
    if (in[1] == 0) return size;
    if (size < SHEET_HEAD + SHEET_TRAILER) return 0;
    const uint8_t* trailer = in + size - SHEET_TRAILER;
    // 64 bits, so that two large part lengths cannot wrap round to a small sum. Trailer words 0
    // and 1 say whether a part is there, words 2 and 3 give the lengths. With size 1000 and the
    // words 1, 0, 200, 50, only 16 + 200 = 216 bytes are dropped and 784 stay.
    uint64_t dropped = SHEET_TRAILER;
    if (get32(trailer) != 0) dropped += get32(trailer + 8);
    if (get32(trailer + 4) != 0) dropped += get32(trailer + 12);
    // At least the 16-byte head has to remain. The 0 makes fits refuse the sheet, which then goes
    // into the file unconverted.
    if (dropped > size - SHEET_HEAD) return 0;
    return size - static_cast<uint32_t>(dropped);
}

// The row bitmap of a column's value record, or null when the column has none.
const uint8_t* sheet_row_bitmap(const uint8_t* store, uint32_t size, int column) {
    // Relies on older_sheet having checked that the counts are not negative and that the length
    // tables lie inside the store. The three counts at bytes 2, 4 and 6 size three tables of
    // 4-byte lengths behind the head; the value records are the first records after all three
    // tables.
    const int16_t values = get16s(store + 2);
    if (column > values) return nullptr;
    uint64_t at = SHEET_HEAD + 4 * (uint64_t{static_cast<uint16_t>(get16s(store + 2))} +
                                    static_cast<uint16_t>(get16s(store + 4)) +
                                    static_cast<uint16_t>(get16s(store + 6)));
    // Records lie back to back, so a column's record is found by adding the lengths of the columns
    // before it. With counts 2, 0 and 1 the records start at 16 + 12 = 28, and column 2 starts at
    // 28 plus the length of column 1.
    for (int c = 1; c < column; ++c) at += get32(store + SHEET_HEAD + 4 * (c - 1));
    const uint32_t length = get32(store + SHEET_HEAD + 4 * (column - 1));
    // A record too short for a bitmap, an empty one included, counts as having no values.
    if (length < SHEET_ROW_BITMAP || at + length > size) return nullptr;
    return store + at;
}

bool sheet_row_has_value(const uint8_t* bitmap, uint32_t row) {
    // Rows count from 1 and the highest bit comes first: row 10 is byte 1, mask 0x40. The highest
    // row, 999, falls in byte 124, inside the bitmap.
    return bitmap != nullptr && (bitmap[(row - 1) / 8] & (0x80u >> ((row - 1) % 8))) != 0;
}

// Converts the text at offset of a column's text record; answers the offset behind it (its
// length + 1 rounded up to 4), or length when the text runs past the record.
uint32_t sheet_text_to_older(uint8_t* record, uint32_t length, uint32_t offset) {
    // Also makes the second call for a formula do nothing when the formula's own text ran past the
    // record, since next is then equal to length.
    if (offset >= length) return length;
    uint32_t n = 0;
    while (offset + n < length && record[offset + n] != 0) ++n;
    // A text without its 0 byte inside the record is left unconverted.
    if (offset + n >= length) return length;
    memfile_text_to_older(record + offset, n);
    // A text of 5 characters at offset 8 takes 6 bytes with its 0, rounded up to 8, so the next
    // one starts at 16. The conversion never changes a length, so the stored offsets stay valid.
    return offset + ((n + 1 + 3) & ~3u);
}

// Every formula and string text of one column's text record in the older form. A formula's
// string text (its string result) is converted only when the row keeps no value.
void sheet_column_to_older(uint8_t* record, uint32_t length, const uint8_t* bitmap) {
    if (length < 4) return;
    const uint32_t n = get32(record);
    // The record is a count n, n row entries of 4 bytes and then the texts. The sum is made in 64
    // bits, so a huge n is refused instead of wrapping.
    if (4 + 4 * uint64_t{n} > length) return;
    const uint32_t texts = 4 + 4 * n;
    // The limit of SHEET_ROWS keeps the bitmap lookup inside its 128 bytes. Word 0 is the count,
    // so the entry of row 1 is at byte 4.
    for (uint32_t row = 1; row <= std::min(n, SHEET_ROWS); ++row) {
        const uint32_t entry = get32(record + 4 * row);
        if ((entry & 0xFFFF) == SHEET_EMPTY_ENTRY && (entry & SHEET_OFFSET_BIT16) == 0) continue;
        // The entry 0x04800010 has flags 0x04 (a formula) and bit 23 set, so its text is at
        // 0x10000 + 0x10 = 0x10010, counted from the end of the entries.
        const uint32_t offset =
            (entry & 0xFFFF) | ((entry & SHEET_OFFSET_BIT16) != 0 ? 0x10000 : 0);
        const auto flags = static_cast<uint8_t>(entry >> 24);
        // Tested before the string flag because both can be set: the entry's offset then leads to
        // the formula, and the string result starts at the aligned offset behind it.
        if ((flags & SHEET_FLAG_FORMULA) != 0) {
            const uint32_t next = sheet_text_to_older(record + texts, length - texts, offset);
            if ((flags & SHEET_FLAG_STRING) != 0 && !sheet_row_has_value(bitmap, row)) {
                (void)sheet_text_to_older(record + texts, length - texts, next);
            }
        } else if ((flags & SHEET_FLAG_STRING) != 0) {
            (void)sheet_text_to_older(record + texts, length - texts, offset);
        }
    }
}

// The copy of a sheet (size bytes, its trailer parts already dropped) in the older form: no
// packed parts, every text of the cells converted. Tables that pass the store's end stop the
// walk; what was converted up to there stays.
void older_sheet(uint8_t* store, uint32_t size) {
    // Cleared before any early return: the trailer has already been cut off, and a byte left set
    // would make the last 16 bytes of cell data pass for one.
    store[1] = 0;
    const int16_t a = get16s(store + 2);
    const int16_t b = get16s(store + 4);
    const int16_t c = get16s(store + 6);
    if (a < 0 || b < 0 || c <= 0) return;
    const uint64_t tables = SHEET_HEAD + 4 * (uint64_t{static_cast<uint16_t>(a)} +
                                              static_cast<uint16_t>(b) + static_cast<uint16_t>(c));
    if (tables > size) return;
    // The third group, the text records, starts behind the tables and the first two groups, whose
    // total sizes are at bytes 8 and 12 of the head.
    uint64_t record = tables + get32(store + 8) + get32(store + 12);
    for (int column = 1; column <= std::min<int>(c, SHEET_COLUMNS); ++column) {
        // The text lengths follow the a and b entries of the other two tables: with a = 2 and b =
        // 2, column 1 is entry 4, at byte 16 + 16 = 32.
        const uint32_t length = get32(store + SHEET_HEAD + 4 * (a + b + column - 1));
        if (length == 0) continue;
        if (record + length > size) return;
        sheet_column_to_older(store + record, length, sheet_row_bitmap(store, size, column));
        record += length;
    }
}

// Goes by folder, name and kind alone and never looks at the bytes, so the item may still be too
// small for the rule; fits decides that.
Rule rule_of(const MemGroupItem& item) {
    const char* folder = item.folder;
    const char* name = item.item;
    if (is(folder, "main")) {
        if (is_any(name, {"GCOLOR", "GRECUR", "GCONICS", "BACKGROU", "MDFYSTEP", "PGRAPH0",
                          "PGRAPH1", "PGRAPH2", "PGRAPH3"})) {
            return Rule::LEFT_OUT;
        }
        // "C1LIST5" is left out here, while "CN" fails list_name and goes on to be treated as a
        // formula below.
        if (name[0] == 'C' && list_name(name + 1)) return Rule::LEFT_OUT;
        if (std::strncmp(name, "DCLIST", 6) == 0 && decimal(name + 6, 0, 77, 2) >= 0) {
            return Rule::LEFT_OUT;
        }
        if (decimal(name, 1, 20, 2) > 0 || is_any(name, {"AN", "BN", "CN"})) return Rule::GRAPH_FN;
        // The number behind "FMEM" is one raw byte from 1 to 20, not digits as in the "STR" names.
        if (std::strncmp(name, "FMEM", 4) == 0 && name[4] >= 1 && name[4] <= 20 && name[5] == 0) {
            return Rule::FMEM;
        }
        if ((std::strncmp(name, "STR", 3) == 0 && decimal(name + 3, 1, 20, 2) > 0) ||
            is(name, "EQU_SOLV")) {
            return Rule::TEXT_FROM_0;
        }
        if (list_name(name)) return Rule::LIST;
        if (is(name, "VWIN")) return Rule::VWIN;
        if (is(name, "VWINR") ||
            (std::strncmp(name, "VMEM", 4) == 0 && decimal(name + 4, 1, 6, 1) > 0)) {
            return Rule::VMEM;
        }
        return Rule::UNCHANGED;
    }
    if (is(folder, FOLDER_REV2))
        return is_any(name, {"CLIP", "COL_CLIP"}) ? Rule::LEFT_OUT : Rule::UNCHANGED;
    if (is(folder, FOLDER_APLWORK)) {
        return is_any(name, {"GPROGCMD", "COORDVAL"}) ? Rule::LEFT_OUT : Rule::UNCHANGED;
    }
    if (is(folder, FOLDER_RUNMAT)) {
        return is_any(name, {"REPLAY", "RUN2D1"}) ? Rule::LEFT_OUT : Rule::UNCHANGED;
    }
    if (is(folder, FOLDER_DYNA))
        return is_any(name, {"D_MEM", "COND"}) ? Rule::LEFT_OUT : Rule::UNCHANGED;
    if (is(folder, FOLDER_SSHEET)) {
        // Whatever else lies in this folder is taken for a sheet; sheet_older_size then judges
        // whether its trailer makes sense.
        return is_any(name, {"@SNAME", "@SG_CND", "@SG_CDX", "@SC_CND"}) ? Rule::LEFT_OUT
                                                                         : Rule::SHEET;
    }
    if (is_any(folder, {FOLDER_PICTPLT, FOLDER_GEOM, FOLDER_3DGRAPH})) return Rule::LEFT_OUT;
    if (is(folder, MEMFILE_GLOBAL_FOLDER) && is(name, MEMFILE_SETUP)) return Rule::SETUP;
    // The kind is tested too, so items of "system" that are not programs go over unchanged.
    if (is(folder, "system") && item.kind == MCS_KIND_PROGRAM) return Rule::TEXT_FROM_10;
    if (is(folder, FOLDER_STAT) && is(name, "G_CNDEX")) return Rule::STAT_COND;
    if (is(folder, FOLDER_GRAPH) && std::strncmp(name, "GMEM", 4) == 0 &&
        decimal(name + 4, 1, 20, 2) > 0) {
        return Rule::GMEM;
    }
    return Rule::UNCHANGED;
}

// The size must match what the converter of the same rule produces, because start_copy allocates
// exactly this many bytes.
uint32_t older_size(const MemGroupItem& item, Rule rule) {
    switch (rule) {
        case Rule::LEFT_OUT:
            return 0;
        case Rule::SETUP:
            return OLDER_SETUP_SIZE;
        case Rule::GMEM:
            return item.size > GMEM_SHRINK ? item.size - GMEM_SHRINK : item.size;
        case Rule::SHEET: {
            // The other rules know the size from the description; a sheet's depends on its
            // trailer, so its bytes are needed even when only the size is asked for.
            uint8_t scratch[MEMFILE_ALPHAMEM_SIZE];
            const uint8_t* in = memfile_item_bytes(item, scratch);
            return in != nullptr ? sheet_older_size(in, item.size) : 0;
        }
        default:
            return item.size;
    }
}

// Expects out filled with zeros: a byte that is neither in COPIED nor set below, such as 22 or 31,
// goes into the file as 0.
void older_setup(uint8_t* out, const uint8_t* setup) {
    struct Range {
        int first, last;
    };
    constexpr Range COPIED[] = {{19, 21}, {23, 27}, {30, 30}, {32, 43}, {45, 49},
                                {66, 66}, {78, 81}, {83, 85}, {87, 87}, {91, 95}};
    for (const Range& range : COPIED) {
        for (int n = range.first; n <= range.last; ++n) out[n] = setup[n];
    }
    // Bytes 28, 29, 44 and 86 are the gaps left in COPIED for values that must not go over as they
    // are. The value 3, a number above 20 or the value 4 becomes 0; anything else is copied.
    out[28] = setup[28] == 3 ? 0 : setup[28];
    out[29] = setup[29] == 3 ? 0 : setup[29];
    out[44] = setup[44] > 20 ? 0 : setup[44];
    out[86] = setup[86] == 4 ? 0 : setup[86];
}

void older_gmem(uint8_t* out, const uint8_t* in, uint32_t in_size, uint32_t out_size) {
    // Length of the window records behind the 20-byte head: one of 132 bytes when byte 3 is set,
    // otherwise two.
    const uint32_t a = in[3] != 0 ? 132 : 264;
    std::memcpy(out, in, a + 20);
    // Skips the 20 bytes behind the windows, so all that follows moves forward by 20. With in_size
    // 1000 and a = 264, out_size is 448 and 164 bytes are copied from offset 304 to 284.
    std::memcpy(out + a + 20, in + a + 40, std::min(out_size - (a + 20), in_size - (a + 40)));
    // The same replacements as older_setup makes for bytes 86, 44, 28 and 29, here at the graph
    // memory's own offsets.
    if (out[6] == 4) out[6] = 0;
    if (out[7] > 20) out[7] = 0;
    if (out[11] == 3) out[11] = 0;
    if (out[12] == 3) out[12] = 0;
    memfile_vwin_dots(out + 20, 0);
    if (a == 264) memfile_vwin_dots(out + 152, 0);
    // Visits the fourth byte of 20 entries of 4 bytes that start at a + 20, four groups of five.
    // It gets the change from 18 to 2 that memfile_conv_graph_fn makes in byte 3 of a single
    // function.
    for (uint32_t base : {a, a + 20, a + 40, a + 60}) {
        for (uint32_t k : {23u, 27u, 31u, 35u, 39u}) {
            if (base + k < out_size && out[base + k] == 18) out[base + k] = 2;
        }
    }
    // Up to 20 texts follow the entries, packed without padding, so each is found by walking past
    // the 0 byte of the one before. An empty text takes one byte, and a text cut off by the
    // smaller size ends the loop.
    uint32_t at = a + 100;
    for (int text = 0; text < 20 && at < out_size; ++text) {
        memfile_text_to_older(out + at, out_size - at);
        while (at < out_size && out[at] != 0) ++at;
        ++at;
    }
}

// The smallest item each rule can work on without reading past its end.
bool fits(const MemGroupItem& item, Rule rule) {
    switch (rule) {
        case Rule::SETUP:
            return item.size >= MEMFILE_SETUP_SIZE;
        case Rule::TEXT_FROM_10:
            // The converter subtracts the head from an unsigned size, so a smaller item would wrap
            // to a huge text length.
            return item.size >= PROGRAM_HEAD;
        case Rule::GRAPH_FN:
            return item.size >= 4;
        case Rule::VWIN:
        case Rule::VMEM:
            return item.size >= VWIN_RECORD_SIZE;
        case Rule::GMEM:
            // 916 bytes leave 364 after shrinking, which is a + 100 for the form with two windows.
            // The fixed parts therefore always fit and only the texts can be cut short.
            return item.size >= 264 + 100 + GMEM_SHRINK;
        case Rule::SHEET:
            return older_size(item, rule) != 0;
        default:
            return true;
    }
}

// Starts the converted copy of source by its rule: the copy's bytes on the heap (the source's
// bytes as far as they reach, zeros after them) and the source's bytes in in. A
// MemfileCopyResult: MEMFILE_COPY_MADE when out is ready for the rule's changes;
// MEMFILE_COPY_UNCHANGED for an item too small for its rule, which goes into the file as it is.
int start_copy(const MemGroupItem& source, Rule rule, uint8_t* scratch, const uint8_t*& in,
               uint8_t*& out, MemfileOlderCopy* dst) {
    // Tested here as well as in memfile_copy_item because the converters can be called on their
    // own.
    if (!fits(source, rule)) return MEMFILE_COPY_UNCHANGED;
    in = memfile_item_bytes(source, scratch);
    if (in == nullptr) return MEMFILE_COPY_LEFT_OUT;
    const uint32_t size = older_size(source, rule);
    out = static_cast<uint8_t*>(heap_alloc(size));
    if (out == nullptr) return MEMFILE_COPY_NO_ROOM;
    std::memset(out, 0, size);
    // These two rules pick or move bytes from in and need the rest to be 0; the others change a
    // plain copy in place. For a sheet the copy is shorter than the source, which drops the
    // trailer and its parts.
    if (rule != Rule::SETUP && rule != Rule::GMEM)
        std::memcpy(out, in, std::min(size, source.size));
    // dst is filled only once nothing can fail any more, so its data belongs to the caller only
    // after MEMFILE_COPY_MADE.
    dst->item = source;
    dst->item.size = size;
    dst->data = out;
    return MEMFILE_COPY_MADE;
}

// The converters share one frame: start the copy, then change it in place.
template <typename Change>
int convert(const MemGroupItem& source, MemfileOlderCopy* dst, Rule rule, Change change) {
    // Lives in this frame so that bytes placed in it are still there while change reads in.
    uint8_t scratch[MEMFILE_ALPHAMEM_SIZE];
    const uint8_t* in = nullptr;
    uint8_t* out = nullptr;
    const int started = start_copy(source, rule, scratch, in, out, dst);
    if (started != MEMFILE_COPY_MADE) return started;
    // change is given the size of the copy, not of the source; memfile_conv_gmem has to capture
    // the source's size for that reason.
    change(in, out, dst->item.size);
    return MEMFILE_COPY_MADE;
}

}  // namespace

int memfile_conv_setup(const MemGroupItem& source, MemfileOlderCopy* dst) {
    return convert(source, dst, Rule::SETUP,
                   [](const uint8_t* in, uint8_t* out, uint32_t) { older_setup(out, in); });
}

int memfile_conv_system(const MemGroupItem& source, MemfileOlderCopy* dst) {
    return convert(source, dst, Rule::TEXT_FROM_10,
                   [](const uint8_t*, uint8_t* out, uint32_t size) {
                       memfile_text_to_older(out + PROGRAM_HEAD, size - PROGRAM_HEAD);
                   });
}

int memfile_conv_graph_fn(const MemGroupItem& source, MemfileOlderCopy* dst) {
    return convert(source, dst, Rule::GRAPH_FN, [](const uint8_t*, uint8_t* out, uint32_t size) {
        if (out[3] == 18) out[3] = 2;
        memfile_text_to_older(out + 4, size - 4);
    });
}

int memfile_conv_fmem(const MemGroupItem& source, MemfileOlderCopy* dst) {
    return convert(source, dst, Rule::FMEM, [](const uint8_t*, uint8_t* out, uint32_t size) {
        memfile_text_to_older(out, size);
    });
}

int memfile_conv_text(const MemGroupItem& source, MemfileOlderCopy* dst) {
    return convert(source, dst, Rule::TEXT_FROM_0, [](const uint8_t*, uint8_t* out, uint32_t size) {
        memfile_text_to_older(out, size);
    });
}

int memfile_conv_list(const MemGroupItem& source, MemfileOlderCopy* dst) {
    return convert(source, dst, Rule::LIST, [](const uint8_t*, uint8_t* out, uint32_t size) {
        // Only the first 8 bytes are text. Going further would turn bytes 0x90 of the list's data
        // into 'X'.
        memfile_text_to_older(out, std::min<uint32_t>(size, 8));
    });
}

int memfile_conv_vwin(const MemGroupItem& source, MemfileOlderCopy* dst) {
    return convert(source, dst, Rule::VWIN,
                   [](const uint8_t*, uint8_t* out, uint32_t) { memfile_vwin_dots(out, 0); });
}

int memfile_conv_vmem(const MemGroupItem& source, MemfileOlderCopy* dst) {
    return convert(source, dst, Rule::VMEM,
                   [](const uint8_t*, uint8_t* out, uint32_t) { memfile_vwin_dots(out, 0); });
}

int memfile_conv_stat_cond(const MemGroupItem& source, MemfileOlderCopy* dst) {
    return convert(source, dst, Rule::STAT_COND, [](const uint8_t*, uint8_t* out, uint32_t size) {
        // Works on at most five records of 84 bytes and leaves a partial one alone: an item of 250
        // bytes has two converted, since the third would end at 252.
        for (uint32_t base = 0; base + 84 <= size && base < 5 * 84; base += 84) {
            std::memset(out + base + 40, 0, 14);
            // Keeps the low half of the byte only: 0x35 becomes 0x05.
            out[base + 54] &= 0x0F;
        }
    });
}

int memfile_conv_gmem(const MemGroupItem& source, MemfileOlderCopy* dst) {
    const uint32_t in_size = source.size;
    return convert(source, dst, Rule::GMEM,
                   [in_size](const uint8_t* in, uint8_t* out, uint32_t size) {
                       older_gmem(out, in, in_size, size);
                   });
}

int memfile_conv_sheet(const MemGroupItem& source, MemfileOlderCopy* dst) {
    return convert(source, dst, Rule::SHEET,
                   [](const uint8_t*, uint8_t* out, uint32_t size) { older_sheet(out, size); });
}

int memfile_copy_item(const MemGroupItem& source, MemfileOlderCopy* copy, int size_only) {
    Rule rule = rule_of(source);
    // Done before the size is answered, so the size announced with size_only and the bytes written
    // later agree. A graph memory of 600 bytes is reported as 600, not 48, and then goes over
    // unchanged.
    if (rule != Rule::LEFT_OUT && !fits(source, rule)) rule = Rule::UNCHANGED;
    if (size_only != 0) return static_cast<int>(older_size(source, rule));
    switch (rule) {
        case Rule::LEFT_OUT:
            return MEMFILE_COPY_LEFT_OUT;
        case Rule::SETUP:
            return memfile_conv_setup(source, copy);
        case Rule::TEXT_FROM_10:
            return memfile_conv_system(source, copy);
        case Rule::GRAPH_FN:
            return memfile_conv_graph_fn(source, copy);
        case Rule::FMEM:
            return memfile_conv_fmem(source, copy);
        case Rule::TEXT_FROM_0:
            return memfile_conv_text(source, copy);
        case Rule::LIST:
            return memfile_conv_list(source, copy);
        case Rule::VWIN:
            return memfile_conv_vwin(source, copy);
        case Rule::VMEM:
            return memfile_conv_vmem(source, copy);
        case Rule::STAT_COND:
            return memfile_conv_stat_cond(source, copy);
        case Rule::GMEM:
            return memfile_conv_gmem(source, copy);
        case Rule::SHEET:
            return memfile_conv_sheet(source, copy);
        default:
            return MEMFILE_COPY_UNCHANGED;
    }
}

// Needed once for each copy that was answered with MEMFILE_COPY_MADE; the other results put
// nothing in copy.
void memfile_copy_free(MemfileOlderCopy& copy) {
    heap_free(copy.data);
    copy.data = nullptr;
}

void memfile_text_to_older(uint8_t* text, uint32_t size) {
    for (uint32_t i = 0; i < size && text[i] != 0; ++i) {
        // Both bytes of a pair are passed over, so a 0x90 that is the second half of a character
        // is not mistaken for the one-byte character.
        if (str_is_lead_byte(text[i]) != 0) {
            ++i;  // the second byte of a two-byte character stays
            continue;
        }
        if (text[i] == 0x90) text[i] = 'X';
    }
}

void memfile_vwin_dots(uint8_t* record, int this_model) {
    // Changes the record in place and reaches up to numbers[10], which is why fits asks for a full
    // record first. Apart from numbers 3 and 10 the record stays as it was.
    auto* numbers = reinterpret_cast<BcdNumber*>(record);
    BcdNumber d{};
    number_binop(numbers[0], d, NUMOP_SUB, numbers[1]);
    BcdNumber clean{};
    number_unop(clean, NUMOP_CLEAN_TAIL, d);
    d = clean;
    // The screen's width in dots, and the width of half of it, of the model the record is for.
    const int32_t across = this_model != 0 ? 378 : 126;
    const int32_t half = this_model != 0 ? 186 : 62;
    BcdNumber dot{};
    number_binop(number_stored_from_int(across), dot, NUMOP_DIV, d);
    number_unop(numbers[3], NUMOP_CLEAN_TAIL, dot);
    number_binop(number_stored_from_int(half), dot, NUMOP_DIV, d);
    number_unop(numbers[10], NUMOP_CLEAN_TAIL, dot);
}
