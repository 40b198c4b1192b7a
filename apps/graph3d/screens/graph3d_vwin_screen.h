// The 3D graph's V-Window screen: the sixteen values of item VWIN2 on sixteen lines, six at a
// time, each edited on its line; INIT puts the defaults back, STORE and RECALL use the six
// V-Window memories. The S and T ranges are shown and typed in the current angle unit and kept
// in degrees. Each accepted value is written to VWIN2 at once. Calculator thread only.
#pragma once

#include <cstdint>

#include "base/key_queue.h"
#include "storage/graph3d/graph3d_items.h"

// Opens the screen from any screen of the add-in: 1 when the V-Window changed (also when VWIN2
// could not be made, after the memory error box), else 0.
int graph3d_vwin_command();
// The screen on a loaded record: the result word, whose bit 0 is cleared once a value, INIT or
// RECALL changed the V-Window.
int graph3d_vwin_screen(Graph3dVWindow& record);
// Asks for the value of field on screen line `line` (1..6) starting with key (a character when
// first_is_char) or with the present value: 0 when a value was stored, non-zero when left.
int graph3d_vwin_edit_value(Graph3dVWindow& copy, int field, int first_is_char, KeyCode key,
                            int line, int32_t label, int* result);
// The "Store In" and "Recall From" popups of the memories 1..6.
void graph3d_vwin_store_popup(const Graph3dVWindow& record);
void graph3d_vwin_recall_popup(Graph3dVWindow& record);
// The field shown on line 1..16.
int graph3d_vwin_line_field(int line);
