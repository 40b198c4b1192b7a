// The 3D graph's twenty graph memories (items 3DGMEM1..3DGMEM20): snapshots of the three graphs
// with their types, selections, colours, templates and expressions, the V-Window, the six
// settings and six system settings (layout in storage/graph3d/graph3d_items.h).
//
// A store builds the whole record before it touches the item, so a failure leaves the memory as
// it was. A recall checks the whole record and the room its expressions need before it changes
// anything, so a damaged record or a full main memory loses nothing. Calculator thread only.
#pragma once

#include <cstdint>

// Stores the current state as memory m (1..20): 0, 50 when main memory is too small (the old
// memory's size counting as free), or the item service's code when a write fails.
[[nodiscard]] int graph3d_graph_memory(int m);
// Replaces the current state by memory m: 0 (also when memory m does not exist), 50 when the
// record is damaged or main memory has too little room, or the item service's code.
[[nodiscard]] int graph3d_graph_memory_recall(int m);
// System-state byte 98 (exact results allowed) as the add-in sets it: 1 in math input mode
// unless examination mode of variant 2 is on, else 0.
void graph3d_exact_flag_update();
