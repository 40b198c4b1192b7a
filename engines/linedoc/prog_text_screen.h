// The program text screen record: the 7-row, 21-column text output of a run, which the caller
// owns and passes to the program interpreter (the Program application keeps one, and so does the
// calculation screen's linear face for as long as its key loop runs). The record sits here, below
// both applications, so that the calculation screen can own and reset one; printing into it and
// drawing it are the program interpreter's (apps/program/prog_screen.h). Calculator thread only.
#pragma once

#include <cstdint>

constexpr int PROG_SCREEN_ROWS = 7;
constexpr int PROG_SCREEN_COLUMNS = 21;
constexpr int PROG_ROW_BYTES = 2 * PROG_SCREEN_COLUMNS;  // a two-byte character fills a pair
constexpr int PROG_OUTPUT_BELOW = 8;                     // output row: below the last row
constexpr uint8_t PROG_MESSAGE_ROW = 0xFF;               // first cell: the row shows "No Solution"

// What the last statement left on the screen.
enum OutputKind : int32_t {
    OUTPUT_VALUE = 0,
    OUTPUT_TEXT = 1,      // text or "Done"
    OUTPUT_OWN_TEXT = 2,  // text the statement wrote itself: nothing more is printed
    OUTPUT_MATRIX = 3,
    OUTPUT_LIST = 4,
    OUTPUT_GRAPH = 5,
    OUTPUT_CAPTURE = 7,
    OUTPUT_FUNC_TABLE = 8,
    OUTPUT_RECUR_TABLE = 9,
    OUTPUT_STAT_RESULT = 10,
    OUTPUT_VECTOR = 11,
};

// The display conversion asked for the last value.
enum DisplayConversion : int32_t {
    CONVERT_NONE = 0,
    CONVERT_DEC = 1,
    CONVERT_HEX = 2,
    CONVERT_BIN = 3,
    CONVERT_OCT = 4,
    CONVERT_DMS = 5,
    CONVERT_RECT = 6,
    CONVERT_POLAR = 7,
};

// Cells hold characters (one byte, or two bytes for a two-byte character) in pairs of bytes,
// blanks when empty; colour planes hold one ColorCode per cell, 0 the default colour.
struct ProgTextScreen {
    uint8_t cells[PROG_SCREEN_ROWS][PROG_ROW_BYTES];
    uint8_t reserved0[2];
    int32_t output_row;    // 1..7, or PROG_OUTPUT_BELOW
    char program_name[9];  // where the run stopped; the name a line runs as
    uint8_t reserved1[3];
    int32_t output_kind;  // OutputKind
    int32_t conversion;   // DisplayConversion
    int32_t overdraw;     // a full-screen result covered the text
    int32_t capture;      // the capture number RclCapt asked for
    uint8_t colour_a[PROG_SCREEN_ROWS][PROG_SCREEN_COLUMNS];  // what the redraw uses
    uint8_t colour_b[PROG_SCREEN_ROWS][PROG_SCREEN_COLUMNS];  // what Locate composes from
    uint8_t reserved2[2];
    int32_t word0;  // the calculation screen's: plane A is copied to B before a draw when set
    int32_t word1;
};
static_assert(sizeof(ProgTextScreen) == 632);

// Every cell blank, both colour planes 0, word0 = value, word1 = 0.
void prog_textscreen_reset(ProgTextScreen& screen, int32_t value);
