// The cell-range parser: the texts a settings line accepts and refuses, by input type.
#include <gtest/gtest.h>

#include <string>

#include "engines/sgraph/stat_cell_range.h"

namespace {

// One call of the parser: text and type go in, parsed is the return value expected, and first and
// last are what the two outputs must hold afterwards, column before row.
struct RangeCase {
    const char* text;
    int type;
    int parsed;
    StatCellCorner first;
    StatCellCorner last;
};

// No accepted text below yields a 7 in a corner, so a write to an output that should stay
// untouched shows up as a difference.
constexpr StatCellCorner kKept{7, 7};  // what the corners hold before a refused text

// Columns count from A as 1 and corners keep the order typed, so Z999:A1 gives {26, 999} and then
// {1, 1}. A lone 1 passes just for the frequency type and sets both corners to {0, 0}.
constexpr RangeCase kCases[] = {
    {"A1:B5", STAT_RANGE_RANGE, 1, {1, 1}, {2, 5}},
    {"Z999:A1", STAT_RANGE_RANGE, 1, {26, 999}, {1, 1}},  // not ordered
    {"C10:C2", STAT_RANGE_OR_NONE, 1, {3, 10}, {3, 2}},
    {"A12", STAT_RANGE_CELL, 1, {1, 12}, kKept},
    {"A12", STAT_RANGE_RANGE, 0, kKept, kKept},  // a range needs its colon
    {"A1:B5", STAT_RANGE_CELL, 0, kKept, kKept},
    {"A0:B5", STAT_RANGE_RANGE, 0, kKept, kKept},     // row 0
    {"A1:B1000", STAT_RANGE_RANGE, 0, kKept, kKept},  // row 1000
    {"AA1:B5", STAT_RANGE_RANGE, 0, kKept, kKept},    // two-letter column
    {"A1:B", STAT_RANGE_RANGE, 0, kKept, kKept},
    {"A:B5", STAT_RANGE_RANGE, 0, kKept, kKept},
    {"A1:B5:", STAT_RANGE_RANGE, 0, kKept, kKept},
    {"A1:B5X", STAT_RANGE_RANGE, 0, kKept, kKept},
    {"a1:b5", STAT_RANGE_RANGE, 0, kKept, kKept},
    {"", STAT_RANGE_RANGE, 0, kKept, kKept},
    {"A100:B100", STAT_RANGE_RANGE, 1, {1, 100}, {2, 100}},  // nine characters
    {"A1000:B10", STAT_RANGE_RANGE, 0, kKept, kKept},
    {"A100:B1000", STAT_RANGE_RANGE, 0, kKept, kKept},  // ten characters
    {"1", STAT_RANGE_FREQUENCY, 1, {0, 0}, {0, 0}},     // frequency none
    {"1.0", STAT_RANGE_FREQUENCY, 1, {0, 0}, {0, 0}},
    {"B2:B9", STAT_RANGE_FREQUENCY, 1, {2, 2}, {2, 9}},
    {"2", STAT_RANGE_FREQUENCY, 0, kKept, kKept},
    {"1", STAT_RANGE_RANGE, 0, kKept, kKept},
    {"1", STAT_RANGE_OR_NONE, 0, kKept, kKept},
};

TEST(StatCellRange, TextsByInputType) {
    for (const RangeCase& c : kCases) {
        SCOPED_TRACE(std::string(c.text) + " type " + std::to_string(c.type));
        // Both corners start afresh for each case: the single cell A12 sets first to {1, 12} and
        // must leave last at {7, 7}.
        StatCellCorner first = kKept;
        StatCellCorner last = kKept;
        EXPECT_EQ(stat_cell_range_parse(first, c.text, c.type, last), c.parsed);
        EXPECT_EQ(first.column, c.first.column);
        EXPECT_EQ(first.row, c.first.row);
        EXPECT_EQ(last.column, c.last.column);
        EXPECT_EQ(last.row, c.last.row);
    }
}

}  // namespace
