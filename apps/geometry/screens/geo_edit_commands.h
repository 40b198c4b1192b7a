// The edit and measurement commands beyond those the main loop calls (geo_commands.h): filling
// the selection, the value typed into the measurement box, the prefixes of measurement labels
// and the drag record of two screen points. Calculator thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "apps/geometry/model/measurement.h"
#include "apps/geometry/screens/geo_app.h"

// The selection's polygon filled (or its filling removed), or the fill of the selected circles
// and ellipses inverted; redrawn. finish: end the edit first (the callers have done it: 0).
void geo_toggle_fill(int finish);
// The colour a style choice gives for "no fill".
constexpr int GEO_STYLE_NO_FILL = 254;
// The document's shown polygon object that fills the polygon selection's polygon, or null (no
// polygon selection, or its polygon not filled).
gobject* geo_selection_filling_polygon();
// The polygon selection's filling in the colour (0-7) and paint style (0 or 1; any other value
// keeps the present one): the filling polygon made the document's when missing. GEO_STYLE_NO_FILL
// takes the filling out of the document. Not redrawn; the caller ended the edit.
void geo_selection_fill_polygon(int colour, int paint);
// The selection's current measurement fixed at the typed text (the edit ended first when asked):
// 0 fixed; 1 the text refused (the input goes on at geo_input_error_offset); 2 not fixed, or
// taken back because more of the figure became undefined. The box redrawn in every case.
int geo_value_set(const char* text, int finish);
// The current value set again (after a lock was removed for a typed value that failed).
int geo_value_reapply(int finish);
// The fix of the current measurement released (the edit ended first); with recompute, the figure
// computed and drawn again.
void geo_value_clear(int recompute);
// The selection's status-bar text.
void geo_show_selection_text();
// The label prefix of a measurement type ("Length:", "Area:", ...); empty for the others.
void geo_measure_prefix(char* out, size_t size, uint16_t type);
// The drag from the start to the end point (content pixels of the drawing area), in world units.
GeoDragRecord geo_screen_segment_record(GeoScreenPoint start, GeoScreenPoint end);
// An attached angle of the document on the same two objects as the arc, at the side (null when
// none).
gmeasurement* geo_find_attached_angle(gmeasurement* arc, int32_t side);
// The box of count Geometry messages from first with the system's "Press:[EXIT]" below.
void geo_press_exit_box(int32_t first, int32_t count);
