// The spreadsheet's statistics settings: the items "@SC_CND" (the calculation conditions),
// "@SG_CND" (five statistical-graph records) and "@SG_CDX" (their extensions) of "@SSHEET", the
// records they hold (shared with the other applications that keep items of these layouts), and
// their reading with repair, writing, defaults and the histogram pair's limits. The items hold
// the records exactly as they lie in memory (16-bit fields little-endian, BcdNumbers); no
// byte-order conversion happens here.
//
// Results: 0 or an item-interface code (a write's "at the end" and "grew" count as success).
// Not here: the link to the statistics engine and the range transfers. Calculator thread only.
#pragma once

#include <cstdint>

#include "number/number_forms.h"

// A rectangle of cells {first column, first row, last column, last row}; unset ("None") when
// any field is 0. Corners may come in either order.
struct CellRange {
    uint16_t first_column;
    uint16_t first_row;
    uint16_t last_column;
    uint16_t last_row;
};
static_assert(sizeof(CellRange) == 8);

inline bool cell_range_unset(const CellRange& r) {
    return r.first_column == 0 || r.first_row == 0 || r.last_column == 0 || r.last_row == 0;
}

// "@SC_CND".
struct StatCalcCond {
    int16_t calc_type;  // the statistics engine's calculation kind
    CellRange var1_x;
    CellRange var1_freq;
    CellRange var2_x;
    CellRange var2_y;
    CellRange var2_freq;
};
static_assert(sizeof(StatCalcCond) == 42);

// One statistical graph of "@SG_CND".
struct StatGraphRecord {
    uint16_t draw;  // 1 drawn
    uint16_t graph_type;
    CellRange x_range;
    CellRange y_range;
    CellRange freq_range;
    uint16_t mark;
    uint16_t colour;
};
static_assert(sizeof(StatGraphRecord) == 32);

// The extension of a graph record in "@SG_CDX": pie and bar chart ranges and colours.
struct StatGraphExt {
    uint8_t stick_style;
    uint8_t reserved_1;
    CellRange data1_range;
    CellRange data2_range;
    CellRange data3_range;
    CellRange category_range;
    CellRange pie_data_range;
    CellRange pie_percent_range;
    uint16_t pie_display;
    uint16_t reserved_52;
    uint8_t colours[14];  // bytes 54..67: colour link, graph colour, box ... hist border
    uint8_t hist_border_clear;
    uint8_t reserved_69[3];
    uint32_t attr_link;  // a run-time mark, never an address
    uint8_t reserved_76[128];
};
static_assert(sizeof(StatGraphExt) == 204);

constexpr int SHEET_STAT_GRAPHS = 5;
constexpr char SHEET_SC_CND[] = "@SC_CND";
constexpr char SHEET_SG_CND[] = "@SG_CND";
constexpr char SHEET_SG_CDX[] = "@SG_CDX";
constexpr uint32_t SHEET_SG_CND_SIZE = 184;
constexpr uint32_t SHEET_SG_CDX_SIZE = 1048;
constexpr uint32_t SHEET_SG_HEAD = 24;           // hist_start and hist_width
constexpr uint32_t SHEET_SG_CDX_MARK_AT = 1044;  // the u32 32 of a full write
constexpr uint32_t SHEET_SG_CDX_MARK = 32;
constexpr int16_t SHEET_CALC_TYPE_DEFAULT = 20;
constexpr uint16_t SHEET_GRAPH_TYPE_DEFAULT = 1;
// The mark the extensions' attr_link takes while the attribute array exists.
constexpr uint32_t SHEET_ATTR_LINK_MARK = 1;

// Reads "@SC_CND" and repairs calc_type (20 for an invalid kind); a missing item answers the
// item interface's not-found code and leaves out untouched.
[[nodiscard]] int sheet_sc_cnd_read(StatCalcCond& out);
// Writes the record, creating the item when it is missing.
[[nodiscard]] int sheet_sc_cnd_write(const StatCalcCond& in);
// The default record: kind 20, one-variable A1:A5, two-variable A1:A5 and B1:B5.
StatCalcCond sheet_sc_cnd_defaults();
[[nodiscard]] int sheet_sc_cnd_default();

// Reads the five records of "@SG_CND" (each graph_type repaired to 1 when invalid) and, when
// extensions is not null, the five extensions of "@SG_CDX" (created from the records and the
// default extensions when missing), each with its attr_link set.
[[nodiscard]] int sheet_sg_cnd_read(StatGraphExt* extensions, StatGraphRecord* records);
// Writes the five records (records not null) or the five extensions into their item, creating
// a missing item with the default histogram pair first (48 when that fails).
[[nodiscard]] int sheet_sg_cnd_write(const StatGraphRecord* records,
                                     const StatGraphExt* extensions);
// Writes the records and, when given, the extensions and the mark 32; stops at the first failure.
[[nodiscard]] int sheet_sg_cnd_write_all(const StatGraphRecord* records,
                                         const StatGraphExt* extensions);
// The default record of a slot (slot 1 drawn) and the default extension.
StatGraphRecord sheet_sg_record_default(int slot);
StatGraphExt sheet_sg_ext_default();
[[nodiscard]] int sheet_sg_cnd_default();
// Writes the records, the default extensions and the mark; failures are ignored.
void sheet_sg_cdx_create(const StatGraphRecord* records);
// Writes the histogram pair into "@SG_CND" (selector 0) or "@SG_CDX" (1) after its limits:
// start strictly between -1e98 and 1e98, width from 0 to below 1e98. 0, 28 when a half was out
// of its limits (the other half written), 4 when the item is missing without the create flag
// or cannot be created or written.
[[nodiscard]] int sheet_sg_cnd_fix_limits(const BcdNumber& start, const BcdNumber& width,
                                          int create, int selector);
// Reads the histogram pair at the head of "@SG_CND": 0, or the item interface's code when the
// item is missing or short.
[[nodiscard]] int sheet_sg_cnd_pair_read(BcdNumber& start, BcdNumber& width);
