// Points fixed on graphs (trace, graph solving): the entries of the work record "COORDVAL", the
// small disc that marks each one, and the choice of where its "(x,y)" label goes. Redraws put
// the markers and labels of every stored point back into the first graph plane.
//
// Not here: the commands that fix points. Calculator thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engines/graph/engine/graph_context.h"
#include "number/number_forms.h"

// One stored point (60 bytes, as stored in "COORDVAL", oldest first).
struct CoordValEntry {
    BcdNumber x;
    BcdNumber y;
    BcdNumber third;
    BcdNumber fourth;
    uint32_t area;   // bit 0 shown; value 2 the right half of a split screen
    uint8_t kind;    // given by the command that fixed the point
    uint8_t marker;  // 1 filled disc, 0 ring
    uint16_t zero;
    uint8_t label_position;  // 0..5
    uint8_t zero2[3];
};
static_assert(sizeof(CoordValEntry) == 60);
static_assert(offsetof(CoordValEntry, area) == 48);
static_assert(offsetof(CoordValEntry, label_position) == 56);

// Where the marker of a point being fixed stands: its pixel (column already shifted in the right
// half of a split screen), non-zero when it lies off the screen, and room for the 81 display
// pixels (RGB565) under the marker; null saves nothing.
struct MarkerPos {
    int32_t column;
    int32_t row;
    int32_t offscreen;
    uint16_t* saved;
};

// The marker the graph screen shows on the display: its pixel and whether it is shown.
struct GraphMarkerShown {
    int32_t column;
    int32_t row;
    bool shown;
};
extern GraphMarkerShown graph_marker_shown;

// Stores the point that trace, graph solving or the Conics readouts fixed: x, y, the third and
// fourth values and the kind from source; the marker a ring when graph a is a strict inequality
// (for the intersection command 30244 with a graph b, by both graphs and the inequality fill
// setting); on a screen that holds stored points already, the pixels under the marker saved into
// pos.saved and the marker drawn on the display; the label drawn where it fits best (not beside
// the table) and its position kept. 0; 28 (nothing stored) when the marker is off the screen; 4
// after the Memory ERROR box when the record cannot grow.
[[nodiscard]] int graph_coordval_write(const MarkerPos& pos, const CoordValEntry& source,
                                       GraphContext& ctx, int a, int b, int32_t command);
// The label "(x,y)" of one point (source's x and y) onto the display: nothing beside the table
// (graph kind 2), when either value formats as "ERROR", or on a split screen when it would pass
// column 192 - 12. Mode 1 draws it at column + 9, row + 2 (when the marker is on screen); any
// other mode at the candidate place with the fewest drawn pixels beneath, which goes into
// entry.label_position.
void graph_point_label_draw(const MarkerPos& pos, CoordValEntry& entry, GraphContext& ctx,
                            const CoordValEntry& source, int mode);
// The 81 codes of the 4-bit plane around (column, row), row after row, 255 outside the plane.
void graph_cursor_save_under(int32_t row, int32_t column, uint8_t out[81], const uint8_t* plane);
// The saved codes back onto the display through the 16-colour palette (255 skipped), clipped to
// the graph area; the marker is no longer shown.
void graph_cursor_restore_under(const uint8_t saved[81], int32_t column, int32_t row);

// The record's bytes in main memory (entries of 60 bytes, oldest first); null when there is
// none. Valid until main memory changes.
const uint8_t* graph_coordval_ptr();
// Appends an entry with its area flags set to 1: 0 or 4 (no room).
[[nodiscard]] int graph_coordval_append(CoordValEntry entry);
// Number of entries (0 when the record is missing).
int graph_coordval_count();
// Entry k (1-based) into out: false when there is none.
[[nodiscard]] bool graph_coordval_get(int k, CoordValEntry& out);
// Removes entry k (1-based); the record goes with its last entry.
void graph_coordval_remove(int k);
void graph_coordval_drop_last();
// Dual screen: every entry also belongs to the right half (area bit 1), after the left graphs
// were copied to the right.
void graph_coordval_mark_both();
// Dual screen: the halves exchanged; every area value other than 3 is XORed with 3.
void graph_coordval_swap_sides();
void graph_coordval_delete();

// The 9 x 9 marker centred on (column, row) in a 4-bit plane (filled: a red disc; ring: white
// inside), clipped to the graph area.
void graph_point_marker_draw(uint8_t* plane, int32_t column, int32_t row, int filled);
// The label position 0..5 for a label of width w beside (column, row): the candidate whose
// 10-row box under the text covers the fewest drawn pixels of the two planes (boxes leaving the
// area count 73,728); ties go to the lower number.
int graph_point_label_choose(const uint8_t* planes, int32_t column, int32_t row, int32_t width,
                             uint32_t flags);
// Top-left corner of candidate p.
void graph_point_label_corner(int p, int32_t column, int32_t row, int32_t width, int32_t& x,
                              int32_t& y);
// "(x,y)" of a point in 6-character cells without leading blanks; false when either value
// formats as "ERROR" (no label). out holds at least 40 bytes.
[[nodiscard]] bool graph_point_label_text(const BcdNumber& x, const BcdNumber& y, char* out);
// Every stored point in the view: its marker into the plane, and with the guide lines on (not
// beside the table) its dotted lines to the axes. Answers the number of entries.
int graph_coordval_markers_draw(GraphContext& ctx, uint8_t* plane);
// The labels of the stored points in the view at their stored positions, onto the display,
// unless the screen is the graph beside the table.
void graph_coordval_labels_draw(GraphContext& ctx);
