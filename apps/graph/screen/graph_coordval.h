// Points fixed on graphs (trace, graph solving): the entries of the work record "COORDVAL", the
// small disc that marks each one, and the choice of where its "(x,y)" label goes. Redraws put
// the markers and labels of every stored point back into the first graph plane.
//
// Not here: the commands that fix points. Calculator thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "apps/graph/engine/graph_context.h"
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
// The "(x,y)" label of the point under a cursor at (column, row) onto the display: at the
// candidate position with the fewest drawn pixels beneath it, or with beside set at column + 9,
// row + 2. Nothing when either value formats as "ERROR".
void graph_point_label_show(const uint8_t* planes, int32_t column, int32_t row, const BcdNumber& x,
                            const BcdNumber& y, uint32_t flags, bool beside);
// Every stored point in the view: its marker into the first plane. Answers the number of
// entries.
int graph_coordval_markers_draw(GraphContext& ctx, uint8_t* plane);
// The labels of the stored points in the view at their stored positions, onto the display,
// unless the screen is the graph beside the table.
void graph_coordval_labels_draw(GraphContext& ctx);
