// Edit mode of Zurevoz Azod: the pointer steps through the points; EXE picks
// the current point up, the arrows and digits move the pointer while the point's old marker
// blinks once a second, and EXE puts the point down at the pointer. UNDO takes the last move
// back and gives it again. Also the blinking marker that the graph screen's P-LINK uses.
// Calculator thread, except pictplot_blink_timer_handler (window thread).
#pragma once

#include <cstdint>

#include "apps/pictplot/pictplot_state.h"

// The calculator timer of the blink and its period.
constexpr int32_t PICT_BLINK_TIMER = 6;
constexpr uint32_t PICT_BLINK_MS = 1000;
// Pixels of the marker rectangle around a point, on each side.
constexpr int32_t PICT_MARKER_REACH = 9;

// The marker rectangle of a point (content coordinates, inclusive) and the screen pixels under
// it.
struct MarkerArea {
    int32_t valid;
    int32_t x1, y1, x2, y2;
    uint8_t pixels[(2 * PICT_MARKER_REACH + 1) * (2 * PICT_MARKER_REACH + 1) * 2];
};

// Runs Edit mode: -2 (EXIT), -1 (QUIT) or 10022 (Plot chosen).
int pictplot_edit_mode(PictPlotState& state);
// Handler of the blink timer: queues the virtual key 10043 and sets timer_tick.
void pictplot_blink_timer_handler();
// The rectangle of the marker of point cur_point (valid 0 when an element is missing or a
// conversion fails), and the screen pixels under it.
void pictplot_marker_area(PictPlotState& state, MarkerArea& area);
// Draws the marker from the first layer of the plane copy (the layer with every point).
void pictplot_marker_show(const MarkerArea& area, const PictPlotState& state);
// Puts the saved pixels back.
void pictplot_marker_hide(const MarkerArea& area);
// The rectangle of a point at (column, row), cut to the screen.
void pictplot_marker_rect(int32_t column, int32_t row, MarkerArea& area);
