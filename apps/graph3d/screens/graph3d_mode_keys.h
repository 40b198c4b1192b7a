// What the modes of the 3D graph screen (trace, CROSS, INTSECT and RELATION) do alike with a
// key: which keys leave the menu stack as it is, the base menu of the mode's level, the picture
// store, SETUP and the V-Window from inside a mode, and the rotation an arrow key stands for.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "base/key_queue.h"

// 0, SHIFT, F1..F6 and the view commands 32105..32110 keep the menu stack (a ZOOM menu stays
// open while zooming); every other key cuts it back to the level's root.
bool graph3d_mode_keeps_menu(KeyCode key);
// The stack cut back to the root of its level, whose base menu becomes id.
void graph3d_mode_base_menu(int id);
// 31085 (picture memory) or 31086 (a named file): the picture stored, then shown again.
void graph3d_mode_store_picture(KeyCode key, const uint8_t* picture);
// SETUP or V-WIN: true when the screen changed something, the rendered graphs then discarded.
bool graph3d_mode_settings_changed(KeyCode key);
// SHIFT in a mode: with SHIFT now on, the base menu again and the graph screen's SHIFT menu (1)
// over it; with it off, back to the level's root.
void graph3d_mode_shift(bool shift_on, int base);
// After a picture store: an open OPTN level closed, the mode's base menu back.
void graph3d_mode_after_picture(bool optn, int base);
// IN (32106) or OUT (32107): the zoom level one step, kept in 1..31; true when it changed.
bool graph3d_zoom_step(KeyCode command);
// The menu the ZOOM (2), SKETCH (3) and G-SOLV (4) commands open over the level's root.
void graph3d_open_command_menu(KeyCode command);

// The rotation command of an arrow key (UP B→T, DOWN T→B, LEFT R→L, RIGHT L→R), 0 for another.
int32_t graph3d_arrow_rotation(KeyCode key);
