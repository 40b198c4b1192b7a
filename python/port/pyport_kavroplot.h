// The drawing module kavroplot: pixels and text in the 384 x 192 drawing area below the status
// bar (display memory, drawn at once), pixels read back, the area cleared, and show_screen, which
// repaints the changed rows and tells the shell that the script drew. The module is a built-in
// module over a fixed table, made once and entered into the interpreter's module table at every
// interpreter start (pyport_kavroplot_module_install).
//
// Calculator thread only.
#pragma once

#include <cstdint>

constexpr int32_t PYPORT_DRAW_WIDTH = 384;
constexpr int32_t PYPORT_DRAW_HEIGHT = 192;

// One flag per row of the drawing area: changed since last shown.
extern uint8_t pyport_dirty_rows[PYPORT_DRAW_HEIGHT];
// Set by show_screen; the shell clears it before each line and waits for a key when set.
extern bool pyport_drawn_by_script;

// RGB565 of a colour (red, green, blue), each clamped to 0..255.
uint16_t pyport_rgb565(int32_t red, int32_t green, int32_t blue);

// Enters the built-in module "kavroplot" into the running interpreter's module table.
void pyport_kavroplot_module_install();
