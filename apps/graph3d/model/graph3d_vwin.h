// The 3D graph's V-Window: item VWIN2 (sixteen numbers, storage/graph3d/graph3d_items.h), its
// defaults and rules, the conversion of the S and T ranges between angle units, and the six
// V-Window memories 3DVWIN_1..3DVWIN_6. The S and T ranges are kept in degrees. Calculator
// thread only.
#pragma once

#include <cstdint>

#include "storage/graph3d/graph3d_items.h"

// The defaults: X, Y, Z -3..3, grids 25, θ 20, Φ 70, S and T -180..180.
void graph3d_vwin_defaults(Graph3dVWindow& record);
// VWIN2 into record. A missing item is written with the defaults and read back (0 when it
// cannot be created); a 168-byte item is upgraded in memory; an item of any other size gives the
// defaults without writing. What is read is repaired (graph3d_vwin_repair). 1 otherwise.
[[nodiscard]] int graph3d_vwin_load(Graph3dVWindow& record);
// Writes VWIN2 (192 bytes), creating it when missing: 1, or 0 when that fails (the caller shows
// the memory error box).
[[nodiscard]] int graph3d_vwin_save(const Graph3dVWindow& record);
// 0 when the record meets every rule; 16 when a field lies outside ±1E98, a grid is not a whole
// number 2..50 or an angle lies outside its range (-180 < θ <= 180, 0 <= Φ < 360); 69 when a
// maximum is not above its minimum. The range test first, then the X, Y and Z pairs, the X and
// Y grids, the S and T grids, Φ and θ.
[[nodiscard]] int graph3d_vwin_check(const Graph3dVWindow& record);
// A record read from an item made whole by the screen's rules: a field that is no number inside
// ±1E98, a grid that is no whole number 2..50 and an angle outside its range take their default;
// a minimum that is not below its maximum (X, Y, Z, S and T) takes its default with its maximum.
// The item keeps its bytes. true when something was changed.
bool graph3d_vwin_repair(Graph3dVWindow& record);
// Copies the sixteen numbers into copy with fields 10..13 converted from angle unit from into
// unit to (0 degrees, 1 radians, 2 grads); record and copy may be the same.
void graph3d_vwin_angle_units(const Graph3dVWindow& record, Graph3dVWindow& copy, int from, int to);
// θ and Φ as whole numbers into fields 8 and 9 of VWIN2 in place (nothing when it is missing).
void graph3d_vwin_set_view_angles(int32_t theta, int32_t phi);
// Memory m (1..6): write answers 0 or 4; read answers 4 when the memory is missing, not 168 or
// 192 bytes long, or cannot be read (record untouched), and repairs what it read.
[[nodiscard]] int graph3d_vwin_memory_write(const Graph3dVWindow& record, int m);
[[nodiscard]] int graph3d_vwin_memory_read(int m, Graph3dVWindow& record);
// One field in place into VWIN2: 0, or 4 when the item cannot be written.
[[nodiscard]] int graph3d_vwin_write_field(int field, const BcdNumber& value);
