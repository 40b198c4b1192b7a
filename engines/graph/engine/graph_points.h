// The point store: the pixels each drawn graph reached, in drawing order, so that trace and the
// other cursor commands walk a graph without evaluating it again. 31,232 records of 8 bytes;
// the records before 18,432 belong to the background image of the redraw, graph drawing appends
// from there. A graph's records form one contiguous run (GraphPointRun: count and the index of
// the first record); runs of list elements are separated by break records.
//
// Record: a 32-bit word with the column in bits 0-11 (signed), the row in bits 12-22 (signed),
// the break mark in bit 23 and bits 8-15 of the attribute (the wide range flags) in bits 24-31;
// then bits 8-15 of the tag (the narrow range flags); three bytes not written.
//
// Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/graph/engine/graph_context.h"

struct GraphPointRecord {
    uint32_t word;
    uint8_t tag;
    uint8_t spare[3];
};
static_assert(sizeof(GraphPointRecord) == 8);

constexpr uint32_t GRAPH_POINT_RECORDS = 31232;
constexpr uint32_t GRAPH_POINT_FIRST_DRAWN = 18432;
constexpr uint32_t GRAPH_POINT_BREAK = 0x00800000;
// No cursor: every push fails.
constexpr uint32_t GRAPH_POINT_NO_CURSOR = 0xFFFFFFFF;

extern GraphPointRecord graph_point_store[GRAPH_POINT_RECORDS];
// Index of the next free record, or GRAPH_POINT_NO_CURSOR.
extern uint32_t graph_point_cursor;

// Appends one pixel to the run: skipped (0) when the run's last record has the same column,
// row and attribute byte and no break mark; 4 when the store is full or has no cursor (the cursor
// stays advanced, so later pushes fail too until it is set again).
[[nodiscard]] int graph_point_buffer_push(uint16_t tag, int32_t row, int32_t column,
                                          GraphPointRun& run, uint16_t attribute);
// Appends a break record to the run. 0, or 4.
[[nodiscard]] int graph_point_run_start(GraphPointRun& run);

// A block of the store reserved by the simultaneous drawers for one graph.
struct GraphPointList {
    uint32_t capacity;
    GraphPointRun run;
};
// Appends a record to the block with the duplicate rule of the push; 4 when it is full.
[[nodiscard]] int graph_point_list_append(GraphPointList& list, int32_t row, int32_t column,
                                          uint16_t narrow, uint16_t wide);
// Reserves capacity records for a block; 4 when the store has not that many left.
[[nodiscard]] int graph_point_list_reserve(GraphPointList& list, uint32_t capacity);
// Records left in the store.
uint32_t graph_point_free();

// Unpacked record fields.
inline int32_t graph_point_column(const GraphPointRecord& r) {
    return static_cast<int32_t>(r.word << 20) >> 20;
}
inline int32_t graph_point_row(const GraphPointRecord& r) {
    return static_cast<int32_t>(r.word << 9) >> 21;
}
inline bool graph_point_is_break(const GraphPointRecord& r) {
    return (r.word & GRAPH_POINT_BREAK) != 0;
}
inline uint16_t graph_point_wide(const GraphPointRecord& r) {
    return static_cast<uint16_t>((r.word >> 24) << 8);
}
inline uint16_t graph_point_narrow(const GraphPointRecord& r) {
    return static_cast<uint16_t>(r.tag << 8);
}

// Cursor at the first record of graph drawing.
void graph_point_store_rewind();
// The store cleared and its cursor at the first drawn record.
void graph_point_store_reset();
