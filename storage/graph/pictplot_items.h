// The statistics conditions of Zurevoz Azod, items of its folder "@PICTPLT":
// the calculation conditions "@SC_CND" (42 bytes), the five statistical-graph records "@SG_CND"
// (a 24-byte head of two numbers, then five 32-byte records: 184 bytes) and their extensions
// "@SG_CDX" (the same head, five 200-byte extensions, the 32-bit mark 32 at 1024: 1028 bytes).
// The records lie in the items exactly as in memory (16-bit words little-endian, BcdNumbers);
// nothing is converted here. A range names one of the application's point lists (0 X, 1 Y,
// 2 T, 3 colour) in its first word.
//
// Reading reads first and repairs afterwards, in the caller's copy only: a calculation type
// outside -1, -2, 9..21, 25, 26 reads as 20; a graph type outside 0..18, 20, 25, 26, 30..32
// reads as 1. Results are 0, an item-interface code (storage/mcs_items.h) or a CalcErrorCode.
// Not here: the SETUP item and the picture-file blocks (the application's), the copying of the
// ranges into the statistics lists. The statistical-graph engine calls these while it runs
// inside the application. Calculator thread only.
#pragma once

#include <cstdint>

#include "number/number_forms.h"
#include "storage/sheet/sheet_stat_items.h"

// The extension of one graph record in "@SG_CDX" (200 bytes; the spreadsheet's are 204).
struct PictPlotGraphExt {
    uint8_t stick_style;
    uint8_t reserved_1;
    CellRange ranges[6];  // bytes 2..49, as the engine lays them out
    uint16_t word_50;
    uint16_t word_52;
    uint8_t colours[14];  // bytes 54..67
    uint32_t attr_link;   // a run-time mark, never an address
    uint8_t reserved_72[128];
};
static_assert(sizeof(PictPlotGraphExt) == 200);

constexpr int PICTPLOT_STAT_GRAPHS = 5;
constexpr char PICTPLOT_SC_CND[] = "@SC_CND";
constexpr char PICTPLOT_SG_CND[] = "@SG_CND";
constexpr char PICTPLOT_SG_CDX[] = "@SG_CDX";
constexpr uint32_t PICTPLOT_SG_HEAD = 24;  // two numbers
constexpr uint32_t PICTPLOT_SG_CND_SIZE = 184;
constexpr uint32_t PICTPLOT_SG_CDX_SIZE = 1028;
constexpr uint32_t PICTPLOT_SG_CDX_MARK_AT = 1024;
constexpr uint32_t PICTPLOT_SG_CDX_MARK = 32;
constexpr int16_t PICTPLOT_CALC_TYPE_DEFAULT = 20;
constexpr uint16_t PICTPLOT_GRAPH_TYPE_DEFAULT = 1;
// The record the application's regression runs on; the only one drawn by default.
constexpr int PICTPLOT_REGRESSION_SLOT = 1;

// Which item pictplot_sg_item_create makes.
constexpr int PICTPLOT_ITEM_SG_CND = 0;
constexpr int PICTPLOT_ITEM_SG_CDX = 1;

// "@SC_CND" into out with its type repaired; the find result (non-zero) when it is missing or
// short, out then untouched.
[[nodiscard]] int pictplot_sc_cnd_read(StatCalcCond& out);
// Overwrites "@SC_CND", or creates it when missing: 0, or the item interface's code.
[[nodiscard]] int pictplot_sc_cnd_write(const StatCalcCond& in);
// The default record: type 9, the two-variable X {0, 1, 0, 5} and Y {2, 1, 5, 5}, the rest 0.
StatCalcCond pictplot_sc_cnd_defaults();
[[nodiscard]] int pictplot_sc_cnd_default();

// The five records of "@SG_CND" (types repaired) and, when extensions is not null, the five
// extensions of "@SG_CDX" (the default extensions written first when that item is missing).
// Non-zero when "@SG_CND" is missing, or "@SG_CDX" still is; else the last read's result.
[[nodiscard]] int pictplot_sg_cnd_read(StatGraphRecord* records, PictPlotGraphExt* extensions);
// Writes the records into "@SG_CND" and, when given, the extensions and the mark 32 into
// "@SG_CDX" (items created as needed). The first error.
[[nodiscard]] int pictplot_sg_cnd_write(const StatGraphRecord* records,
                                        const PictPlotGraphExt* extensions);
// Writes one block at offset 24 of its item: the five records (records not null) or the five
// extensions. A missing item is created with the V-Window's head first; 48 when that fails.
[[nodiscard]] int pictplot_sg_block_write(const StatGraphRecord* records,
                                          const PictPlotGraphExt* extensions);
// Creates "@SG_CND" (which 0, 184 bytes) or "@SG_CDX" (which 1, 1028 bytes) zero-filled when it
// is missing and writes the head numbers that lie in their limits: first strictly between
// -1E+98 and 1E+98, second in [0, 1E+98). 0; 28 when one or both were out (the other written);
// 4 when the item cannot be made or written.
[[nodiscard]] int pictplot_sg_item_create(const BcdNumber& first, const BcdNumber& second,
                                          int which);
// The default record of slot k (only slot 1 drawn) and the default extension.
StatGraphRecord pictplot_sg_record_default(int slot);
// Five default extensions into extensions.
void pictplot_sg_ext_defaults(PictPlotGraphExt* extensions);
// Writes the default records, extensions and mark; the first error.
[[nodiscard]] int pictplot_sg_defaults_write();
// Writes the given records with the default extensions and the mark; failures are ignored.
void pictplot_sg_cdx_default(const StatGraphRecord* records);
