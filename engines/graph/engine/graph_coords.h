// Conversion between graph coordinates and pixels of the graph area, in exact decimal arithmetic
// on 12-byte numbers. Column 3 is Xmin and column 381 Xmax (189 in split screen, with XdotHalf);
// row 189 is Ymin and row 3 is Ymax (rows grow downward). Conversions to pixels report where a
// value lies outside with a range flag instead of clamping.
//
// Narrow conversions use the area's limits; wide ones allow 384 columns (187 in split screen)
// and 192 rows beyond the edges, so that segments that leave the area keep their slope and are
// clipped pixel by pixel. Every product and sum is followed by the round-off-tail removal.
// The x of a column is kept once worked out (every graph of a drawing asks for the same columns)
// and worked out again when the view's Xmin or dot changes. Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/graph/engine/graph_context.h"

// Range flags (16 bits; combined with OR where both axes are converted).
constexpr uint16_t GRAPH_RANGE_IN = 0;
constexpr uint16_t GRAPH_RANGE_ABOVE = 0x0100;
constexpr uint16_t GRAPH_RANGE_BELOW = 0x0200;
constexpr uint16_t GRAPH_RANGE_RIGHT = 0x0400;
constexpr uint16_t GRAPH_RANGE_LEFT = 0x0800;
constexpr uint16_t GRAPH_RANGE_Y_NAN = 0x1000;
constexpr uint16_t GRAPH_RANGE_X_NAN = 0x2000;

// Graph x of a column (a column of the split area in split screen: flags bit 7). The last column
// gives exactly Xmax.
void graph_column_to_x(BcdNumber& out, int32_t pixel, const GraphView& view, uint32_t flags);
// Graph y of a row: Ymin + (189 - row) * Ydot.
void graph_row_to_y(BcdNumber& out, int32_t row, const GraphView& view);
// Column of an x: 0, GRAPH_RANGE_RIGHT, GRAPH_RANGE_LEFT or GRAPH_RANGE_X_NAN. out_column is
// written unless x is not a number or lies more than 1000 pixels away.
uint16_t graph_x_to_column(const BcdNumber& x, const GraphView& view, int32_t& out_column,
                           uint32_t flags);
// Row of a y: 0, GRAPH_RANGE_ABOVE, GRAPH_RANGE_BELOW or GRAPH_RANGE_Y_NAN.
uint16_t graph_y_to_row(const GraphView& view, int32_t& out_row, const BcdNumber& y);
uint16_t graph_x_to_column_wide(const BcdNumber& x, const GraphView& view, int32_t& out_column,
                                uint32_t flags);
uint16_t graph_y_to_row_wide(const GraphView& view, int32_t& out_row, const BcdNumber& y);
// The wide and the narrow conversion of one value with one division (a sample needs both): the
// wide flag, out_column or out_row as the wide conversion writes it, the narrow flag in out_narrow.
uint16_t graph_x_to_column_both(const BcdNumber& x, const GraphView& view, int32_t& out_column,
                                uint32_t flags, uint16_t& out_narrow);
uint16_t graph_y_to_row_both(const GraphView& view, int32_t& out_row, const BcdNumber& y,
                             uint16_t& out_narrow);
// The nearest integer of a number, halves rounded upward (floor(v + 0.5)), for |v| < 1000:
// 0 with out_int. 1 (too large and positive, or not a number) or -1 (too large and negative)
// leave out_int unchanged.
int graph_number_to_int(const BcdNumber& number, int32_t& out_int);
// The same for any number that fits 32 bits (step numbers, table rows): the pixel conversions
// keep to graph_number_to_int, whose 1000 is their bound.
int graph_number_to_int_wide(const BcdNumber& number, int32_t& out_int);
