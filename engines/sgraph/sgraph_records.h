// The statistical graphs' settings as the drawing reads them: the five graph records of "G_CND"
// and the five extended records of "G_CNDEX" (folder @STAT, host order; storage/stat_conditions.h
// reads and writes them), the graph types, and the numbers of the temporary lists each graph
// slot keeps its data in. Slot 0 is the regression graph a calculation adds, slots 1 to 3 are
// StatGraph1 to StatGraph3, slot 4 the Y= functions drawn over them. Records only, no code.
#pragma once

#include <cstdint>

#include "base/display.h"
#include "statlib/stat_lists.h"
#include "storage/stat_conditions.h"

// One graph record of "G_CND".
struct StatGraphListRecord {
    uint16_t draw;            // 1 drawn
    uint16_t type;            // StatGraphType
    uint16_t x_list;          // list number 1..26 of the x data (or the only data)
    uint16_t y_list;          // list number of the y data
    uint16_t frequency_list;  // 0: every frequency is 1
    uint16_t mark;            // 0 dot, 1 cross, 2 square
    uint16_t colour;          // kept as stored
};
static_assert(sizeof(StatGraphListRecord) == STATGRAPH_RECORD_BYTES);

// Bytes of StatGraphListExt::style.
constexpr int SGRAPH_STYLE_LINK = 0;    // low nibble: Color Link on; high nibble: link mode
constexpr int SGRAPH_STYLE_COLOUR = 1;  // low nibble: the graph colour; SGRAPH_COLOUR_AUTO
constexpr uint8_t SGRAPH_COLOUR_AUTO = 0x20;
constexpr int SGRAPH_STYLE_BYTES = 15;

// One extended record of "G_CNDEX".
struct StatGraphListExt {
    uint8_t sheet_marker;  // 1 when the records were built from the Spreadsheet's settings
    uint8_t stick_style;
    uint16_t bar_data[3];
    uint16_t pie_data;
    uint16_t pie_display;
    uint16_t pie_store;
    uint16_t reserved_14;
    uint8_t style[SGRAPH_STYLE_BYTES];
    uint8_t reserved_31;
    uint32_t reserved_32;
    uint8_t reserved_36[48];
};
static_assert(sizeof(StatGraphListExt) == STATGRAPH_EXT_RECORD_BYTES);

constexpr int SGRAPH_SLOTS = 5;
// The slot that stands for the graph functions drawn over the statistical graphs.
constexpr int SGRAPH_FUNCTIONS_SLOT = 4;
// Slots 0 to 3 are drawn; slots 1 to 3 are prepared from their data.
constexpr int SGRAPH_DRAWN_SLOTS = 4;

// The graph records of one screen, as read from and written to the two items.
struct StatGraphSet {
    StatGraphListRecord graph[SGRAPH_SLOTS];
    StatGraphListExt ext[SGRAPH_SLOTS];
};

enum StatGraphType : uint16_t {
    SGRAPH_SCATTER = 1,
    SGRAPH_XYLINE = 2,
    SGRAPH_NPPLOT = 3,
    SGRAPH_HIST = 4,
    SGRAPH_MEDBOX = 5,
    SGRAPH_MODBOX = 6,
    SGRAPH_NDIST = 7,
    SGRAPH_BROKEN = 8,
    SGRAPH_LINEAR = 9,
    SGRAPH_MEDMED = 10,
    SGRAPH_QUAD = 11,
    SGRAPH_CUBIC = 12,
    SGRAPH_QUART = 13,
    SGRAPH_LOG = 14,
    SGRAPH_EXP = 15,
    SGRAPH_POWER = 16,
    SGRAPH_SIN = 17,
    SGRAPH_LOGISTIC = 18,
    SGRAPH_LINEAR_A_BX = 25,
    SGRAPH_EXP_AB = 26,
    SGRAPH_PIE = 30,
    SGRAPH_BAR = 31,
};

// The regression graphs: types 9 to 18, 25 and 26.
constexpr bool sgraph_is_regression(int type) {
    return (type >= SGRAPH_LINEAR && type <= SGRAPH_LOGISTIC) || type == SGRAPH_LINEAR_A_BX ||
           type == SGRAPH_EXP_AB;
}

// What a fitted curve needs: the number of its coefficients (a, b, ...) and the least number of
// data its calculation takes. The regression types, and the normal distribution curve (two
// coefficients, no calculation of its own); {0, 0} for the other types.
struct SgraphModelShape {
    int coefficients;
    int least_data;
};
constexpr SgraphModelShape sgraph_model_shape(int type) {
    constexpr SgraphModelShape regressions[] = {
        {2, 2},  // linear ax+b
        {2, 3},  // Med-Med
        {3, 3},  // quadratic
        {4, 4},  // cubic
        {5, 5},  // quartic
        {2, 2},  // logarithmic
        {2, 2},  // exponential a e^bx
        {2, 2},  // power
        {4, 4},  // sinusoidal
        {3, 3},  // logistic
    };
    if (type >= SGRAPH_LINEAR && type <= SGRAPH_LOGISTIC) return regressions[type - SGRAPH_LINEAR];
    if (type == SGRAPH_LINEAR_A_BX || type == SGRAPH_EXP_AB) return {2, 2};
    if (type == SGRAPH_NDIST) return {2, 0};
    return {0, 0};
}

// Colour n (from 1) of the automatic colours of bars, classes and sectors: Blue, Red, Green,
// Magenta, Cyan, Yellow, and round again.
constexpr uint8_t sgraph_six_colour(int32_t n) {
    constexpr uint8_t cycle[] = {COLOR_BLUE,    COLOR_RED,  COLOR_GREEN,
                                 COLOR_MAGENTA, COLOR_CYAN, COLOR_YELLOW};
    return cycle[(n - 1) % 6];
}

// Colour n (from 1) of the automatic colours of points and lines: Blue, Red, Green, Magenta,
// Black, and round again.
constexpr uint8_t sgraph_five_colour(int32_t n) {
    constexpr uint8_t cycle[] = {COLOR_BLUE, COLOR_RED, COLOR_GREEN, COLOR_MAGENTA, COLOR_BLACK};
    return cycle[(n - 1) % 5];
}

// The list number (statlib/stat_lists.h) of list k of slot s: "STAT" + (10s + k). k is 0 (the
// coefficients, the sorted data), 1 (the normal quantiles), 5 and 6 (the plotted x and y).
constexpr int32_t sgraph_slot_list(int slot, int k) {
    return STAT_LIST_TEMP_BASE + 10 * slot + k;
}
