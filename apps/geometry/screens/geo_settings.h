// The Geometry application's own SETUP and View Window screens and its unit texts: the
// document's angle unit, shown angle unit, length unit, grid, grid space and axes; the view
// window (Xmin, max, Ymid) with its check; the unit texts of measured values; the status value
// of the selection. (The measurement choices remembered per selection class are the selection
// kinds', geo_selection_kinds.h.) Calculator thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "apps/geometry/kernel/geo_records.h"
#include "number/number_forms.h"

void geo_setup_screen();
// The value text of SETUP line 1..6 into out.
void geo_setup_value(int32_t line, uint8_t* out, size_t size);
// 0 when a value was accepted (into number), nonzero when left.
int geo_grid_space_input(GeoNum* number);
// Whether the grid space is one the input accepts (0.01 to 1000).
bool geo_grid_space_valid(const GeoNum& number);
void geo_grid_space_store(const GeoNum& number);
// The chosen unit 1-8.
int32_t geo_unit_chooser(int32_t current);

void geo_vwin_screen();
// The view's left x, right x and middle y.
void geo_vwin_read(BcdNumber record[3]);
void geo_vwin_defaults(BcdNumber record[3]);
void geo_vwin_apply(const BcdNumber record[3]);

// The units appended to a value text (out of size bytes).
void geo_length_unit_text(char* out, size_t size);
void geo_area_unit_text(char* out, size_t size);
void geo_angle_unit_text(char* out, size_t size);
// kinds 2, 6, 8, 27 lengths; 7 areas; 12 and 22 angles; others nothing.
void geo_value_text_by_kind(char* out, size_t size, int32_t kind);
// The value of the current selection with its unit for the status line (empty without one);
// is_message, when given, tells whether the text is a message (a line's construction name) in
// the current language's code page rather than a value's token text.
void geo_selection_status_value(char* out, size_t size, bool* is_message = nullptr);
// 1 and the construction's name when the line was made by a construction.
int geo_line_construction_name(char* out, size_t size, const void* line);
