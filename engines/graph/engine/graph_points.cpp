// The point store and its appends.
#include "engines/graph/engine/graph_points.h"

#include <cstring>

// Hands out records of one array through a shared cursor. Pushes and breaks take one record each,
// so a run stays contiguous only while no other run takes records in between. A reservation moves
// the cursor past a whole block at once, and lists with their own blocks can then be filled in
// turn.
GraphPointRecord graph_point_store[GRAPH_POINT_RECORDS];
uint32_t graph_point_cursor = GRAPH_POINT_FIRST_DRAWN;

namespace {

// The masks keep negative positions inside their fields and leave bit 23 clear: row -1, column 5,
// attribute 0x0300 pack to 0x037FF005.
uint32_t pack(int32_t row, int32_t column, uint16_t attribute) {
    return (static_cast<uint32_t>(column) & 0xFFF) | (static_cast<uint32_t>(row) & 0x7FF) << 12 |
           static_cast<uint32_t>(attribute >> 8) << 24;
}

// The same point as the run's last record, which is not a break.
bool repeats(const GraphPointRun& run, uint32_t word) {
    if (run.count == 0) return false;
    const GraphPointRecord& last = graph_point_store[run.first + run.count - 1];
    // The tag is not part of the word, so a point that differs only in its tag counts as a repeat
    // and the first tag stays.
    return !graph_point_is_break(last) && last.word == word;
}

}  // namespace

int graph_point_buffer_push(uint16_t tag, int32_t row, int32_t column, GraphPointRun& run,
                            uint16_t attribute) {
    const uint32_t word = pack(row, column, attribute);
    if (repeats(run, word)) return 0;
    // Tested before the increment, which would wrap 0xFFFFFFFF to 0 and hand out record 0.
    if (graph_point_cursor == GRAPH_POINT_NO_CURSOR) return 4;
    const uint32_t at = graph_point_cursor++;
    if (at >= GRAPH_POINT_RECORDS) return 4;
    graph_point_store[at].word = word;
    graph_point_store[at].tag = static_cast<uint8_t>(tag >> 8);
    if (run.count == 0) run.first = at;
    ++run.count;
    return 0;
}

int graph_point_run_start(GraphPointRun& run) {
    if (graph_point_cursor == GRAPH_POINT_NO_CURSOR) return 4;
    const uint32_t at = graph_point_cursor++;
    if (at >= GRAPH_POINT_RECORDS) return 4;
    graph_point_store[at].word = GRAPH_POINT_BREAK;
    graph_point_store[at].tag = 0;
    if (run.count == 0) run.first = at;
    ++run.count;
    return 0;
}

int graph_point_list_append(GraphPointList& list, int32_t row, int32_t column, uint16_t narrow,
                            uint16_t wide) {
    const uint32_t word = pack(row, column, wide);
    if (repeats(list.run, word)) return 0;
    // The block was taken from the store when it was reserved, so its own capacity is the only
    // limit and the cursor is not touched.
    if (list.run.count >= list.capacity) return 4;
    GraphPointRecord& r = graph_point_store[list.run.first + list.run.count];
    r.word = word;
    r.tag = static_cast<uint8_t>(narrow >> 8);
    ++list.run.count;
    return 0;
}

int graph_point_list_reserve(GraphPointList& list, uint32_t capacity) {
    // Emptied first: after a failed reservation the capacity is 0 and an append answers 4.
    list = GraphPointList{};
    if (graph_point_cursor == GRAPH_POINT_NO_CURSOR || graph_point_free() < capacity) return 4;
    list.capacity = capacity;
    list.run.first = graph_point_cursor;
    graph_point_cursor += capacity;
    return 0;
}

uint32_t graph_point_free() {
    // A failed push leaves the cursor past the end, where the unsigned subtraction below would
    // wrap to a huge count.
    if (graph_point_cursor == GRAPH_POINT_NO_CURSOR || graph_point_cursor >= GRAPH_POINT_RECORDS) {
        return 0;
    }
    return GRAPH_POINT_RECORDS - graph_point_cursor;
}

void graph_point_store_rewind() {
    graph_point_cursor = GRAPH_POINT_FIRST_DRAWN;
}

void graph_point_store_reset() {
    std::memset(graph_point_store, 0, sizeof graph_point_store);
    graph_point_store_rewind();
}
