// The state of the graph analysis: cursor, marked range, mode and sub-mode, the graph areas, the
// V-Window derived from the current graph and the per-channel counters of the sampling screens.
// Its owner (the analysis menu, the application's entry, the sampling run) keeps it across calls
// of the analysis screen. Plain data; calculator thread only.
#pragma once

#include <cstdint>

#include "number/number_forms.h"
#include "storage/dlog/dlog_records.h"
#include "storage/graph_items.h"

// Commands and modes (command).
enum DlogCommand : uint8_t {
    DLOG_CMD_CSV_ALL = 32,
    DLOG_CMD_CSV_SELECT = 33,
    DLOG_CMD_NORMAL = 101,  // 'e'
    DLOG_CMD_DRAW_ONLY = 102,
    DLOG_CMD_DRAW_ONLY2 = 103,
    DLOG_CMD_TRACE = 104,        // 'h'
    DLOG_CMD_ZOOM = 105,         // 'i': zoom all graphs by cursor keys
    DLOG_CMD_ZOOM_CENTRE = 106,  // 'j'
    DLOG_CMD_REGRESSION = 116,
    DLOG_CMD_FOURIER = 117,
    DLOG_CMD_LIST_SELECT = 122,
    DLOG_CMD_LIST_ALL = 123,
    DLOG_CMD_EDIT_ZOOM = 124,
    DLOG_CMD_EDIT_ZOOM_CENTRE = 125,
    DLOG_CMD_MOVE = 126,
    DLOG_CMD_SPEAKER = 127,  // also the Y=f(x) graph's mode
};
// Sub-modes (submode).
enum DlogSubmode : uint8_t {
    DLOG_SUB_NONE = 0,
    DLOG_SUB_GRAPH = 1,
    DLOG_SUB_START = 2,
    DLOG_SUB_END = 3,
    DLOG_SUB_LIVE = 4,
    DLOG_SUB_LIVE2 = 5,
};
// Entries (entry).
enum DlogEntry : uint8_t {
    DLOG_ENTRY_MENU = 0,
    DLOG_ENTRY_NORMAL_SAMPLING = 13,
    DLOG_ENTRY_SOUND_SAMPLING = 15,
    DLOG_ENTRY_FUNCTION_ONLY = 16,
};
inline constexpr int8_t DLOG_FUNCTION_GRAPH = 5;  // current_graph of the Y=f(x) graph
inline constexpr int DLOG_GRAPHS = 3;

struct DlogAnalysisState {
    int32_t cursor_x = 191;
    int32_t cursor_y = 95;
    int32_t start_x = 0;
    int32_t trace_index = 0;
    int32_t start_index = 0;
    BcdNumber span{};
    BcdNumber span_frequency{};
    uint8_t cursor_inside = 0;
    uint8_t command = DLOG_CMD_NORMAL;
    uint8_t submode = 0;
    int8_t current_graph = 0;
    int8_t first_graph = 0;
    int8_t last_graph = 2;
    int8_t last_live_graph = 0;
    uint8_t bar_hidden = 1;
    uint8_t function_graph = 0;
    uint8_t entry = 0;
    int16_t area_left = 0;
    int16_t area_right = 0;
    int16_t area_top = 0;
    int16_t area_bottom = 0;
    int16_t lower_top = 0;
    int16_t lower_bottom = 0;
    uint32_t time_unit = DLOG_UNIT_AUTO;
    VWindow view{};
    int32_t counts[4] = {};  // element 3: the chosen regression
};

// The headers of the three graphs.
struct DlogHeaders {
    DlogSampleHeader graph[DLOG_GRAPHS];
};
