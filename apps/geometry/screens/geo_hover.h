// What every pick and every selection change of the Geometry application repeats on its
// GeometryAppState: the pick box around a screen point, the hover highlight of the object (or
// pair) under the cursor with its blink, the click that toggles a selection, the cycling through
// the filled figures of the area calculation, the deselect-all refresh, the measure category the
// measurement box reads, and the frame of the selection a grasp drags.
//
// The blink runs on calculator timer 9 (window timer 1009, 1000 ms) and the animation on timer 5:
// their handlers run on the window thread and only set a timer byte (geo_timer_bytes) and queue
// an event code; the main loop draws when it takes the code. Calculator thread only otherwise.
#pragma once

#include <cstdint>

#include "apps/geometry/document/geo_app_state.h"
#include "apps/geometry/kernel/geo_records.h"
#include "apps/geometry/screens/geo_app.h"

constexpr int32_t GEO_TIMER_ANIMATION = 5;
constexpr int32_t GEO_TIMER_BLINK = 9;
constexpr uint32_t GEO_ANIMATION_INTERVAL_MS = 500;
constexpr uint32_t GEO_BLINK_INTERVAL_MS = 1000;
// The drawing mode of a redraw that takes a hover highlight away.
constexpr uint16_t GEO_MODE_HOVER_ERASE = 19;

// The pick box (half-size: the pick radius in world units) around the screen point.
GeoBox geo_pick_box(GeometryAppState& state, GeoScreenPoint at);

// The hovered pair follows the objects under the screen point.
void geo_hover_update(GeoScreenPoint at);
// A running blink stopped; the hovered objects drawn normally.
void geo_hover_clear();
// The top object under the screen point hovered (and, with click, its selection toggled); picked
// takes it; redraw is the caller's pending full redraw (done first when needed, set after a
// click). 1 when the picked object was selected already.
int geo_pick_at(GeoScreenPoint at, int click, gobject** picked, int* redraw);

void geo_blink_start();
void geo_blink_stop();
// The blink tick of the main loop: 1 when it drew (the key consumed), 0 otherwise.
int geo_blink_tick();
void geo_blink_pause();
void geo_blink_resume();
// The timer handlers (window thread).
void geo_blink_timer_callback();
void geo_anim_timer_callback();

// The index-th shown filled figure (wrapped) made current with its area measurement and
// highlighted; answers the index used (-1 without filled figures).
int32_t geo_cycle_filled_figure(int32_t index);
void geo_highlight_current(int with_area, int with_measurement);
// Every object deselected, the selection rebuilt, the category updated, the box redrawn.
void geo_selection_refresh();
// The measure category of the application state from the current selection.
void geo_app_measure_category_update();
// The pixel rectangle of the selected objects (widened to 6 pixels where it is thinner), or the
// drawing area without a bounded selected object.
ZRRect geo_figure_screen_rect();
// The status-bar text and its record emptied, the bar marked.
void geo_status_clear();
