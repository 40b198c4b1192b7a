// The interaction modes of the Geometry screen: what the cursor keys do, what EXE does at the
// cursor, which preview follows the cursor while an action waits for its next point, and what
// EXIT cancels, for the select, pan, grasp, zoom-box, draw, shape, scroll, tangent, transform,
// area-calculation and attached-angle modes. The main loop keeps the mode record (geo_app.h) and
// calls these; the menus switch modes and tools. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/geometry/screens/geo_app.h"
#include "base/key_queue.h"

enum GeoModeResetKind : int {
    GEO_RESET_FULL = 1,
    GEO_RESET_SELECT = 2,
    GEO_RESET_POINTS = 3,
    GEO_RESET_AFTER_UNDO = 4,
};

// The cursor's step in pixels and the scroll mode's shift.
constexpr int16_t GEO_CURSOR_STEP = 3;
constexpr int32_t GEO_SCROLL_PIXELS = 30;

void geo_mode_reset(GeoModeState& mode, int kind);
// The mode's drawing mode into the view's plane.
void geo_mode_set(GeoModeState& mode, int16_t number);
void geo_app_refresh(GeoModeState& mode);
void geo_mode_preview(const GeoModeState& mode);
// An arrow key (or a digit jump: key 0, the cursor already placed).
void geo_mode_cursor_key(uint8_t flag, GeoModeState& mode, KeyCode key);
// The cursor moved one step (clamped to the drawing area outside the scroll mode).
void geo_cursor_step(GeoCursor& cursor, KeyCode key, const GeoModeState& mode);
int geo_app_mode_action(GeoModeState& mode);
void geo_mode_cancel(GeoModeState& mode);
void geo_grasp(GeoModeState& mode);
void geo_pan_mode(GeoModeState& mode);
void geo_scroll_mode(GeoModeState& mode);
void geo_area_calc_edit(GeoModeState& mode, const char* reference);
void geo_area_calc_end(GeoModeState& mode);
void geo_polygon_restart(GeoModeState& mode);
// The view window shifted by a pixel displacement; the document saved.
void geo_view_pan_pixels(int32_t dx, int32_t dy);
// The corner of the zoom box with the drawing area's aspect (unclamped).
GeoScreenPoint geo_zoom_box_corner(GeoScreenPoint anchor, GeoScreenPoint cursor, int box_shown);
// The square root of dx² + dy², truncated (0 when a coordinate is negative).
int32_t geo_isqrt_distance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The text-cursor position of the area calculation's expression line.
extern int32_t geo_area_text_cursor;
// The world coordinates of the cursor as the status line shows them: "(x, y)".
extern char geo_cursor_coordinates[128];
