// The command layer between the Geometry application's entry points (the pull-down menus, the
// keys of the main loop, the measurement box) and the document: what each command checks, the
// mode it leaves, the boxes it shows, and the rule that every command that changes the document
// saves it at once (a failed save shows Memory ERROR; the change stays in memory).
// Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/geometry/kernel/geo_records.h"
#include "apps/geometry/screens/geo_app.h"

// The animation tables emptied (the objects an animation uses may have changed).
void geo_table_discard();

// ---- Selection ---------------------------------------------------------------------------------
// flag 1 selects every object but polygons, 0 deselects every object; redraw; save.
void geo_cmd_select_all(int flag);
// The object under the cursor clicked: 1 when one was picked.
int geo_click_at_cursor();
void geo_hover_at_cursor();
void geo_cmd_select_figure_at_cursor();
// The selected objects deleted (nothing, not even a save, without one): 1 when done.
int geo_cmd_delete_selected();
// The Clear All box; 1 when the document was cleared.
int geo_cmd_clear_all_confirm(GeoModeState& mode);
// The document and its state made again from the current item (the remembered measurement
// choices kept), the box closed when asked.
void geo_doc_renew(int close_box);
void geo_cmd_undo();
void geo_cmd_undo_key(GeoModeState& mode);
// AC of the main loop.
void geo_cmd_cancel(GeoModeState& mode);
// FORMAT: the style popup for the selection (or every shown object).
void geo_cmd_style();

// ---- View --------------------------------------------------------------------------------------
// 30202 in, 30203 out, 30204 to fit: 1 (0 while an animation runs).
int geo_zoom_key(int32_t code, GeoModeState& mode);
void geo_zoom_command(int32_t code);

// ---- Construct and transform -------------------------------------------------------------------
// The construction of the code (30-35): 1 (the menu's result).
int geo_cmd_construct(int16_t code);
// The tangent's pick mask and prompt; mode 12.
void geo_tangent_prepare(GeoModeState& mode);
// The transform's pick mask and prompt for the code (40, 42-45).
void geo_transform_prepare(int16_t code);
// The shown objects a transform can act on (no expressions, measurements or texts).
int32_t geo_transform_figure_count();
// The rotation angle (kind 0, -360..360) or dilation factor (kind 1) typed in a popup: 0 with the
// value, nonzero when left with EXIT.
int geo_angle_factor_input(int kind, GeoNum* value);
// 1 when |x| + |y| < 1,000,000; else the error box 16 and 0.
int geo_translation_check(const GeoNum& x, const GeoNum& y);
void geo_translation_draw(int32_t current, const GeoNum values[2]);
void geo_translation_apply(const GeoPoint& vector);

// ---- Animation ---------------------------------------------------------------------------------
void geo_menu_add_animation(int replace);
void geo_menu_trace();
void geo_menu_go(int mode);
// Add Table with its boxes; the table screen on success.
void geo_cmd_add_table();

// ---- Options -----------------------------------------------------------------------------------
void geo_menu_clear_constraints();
void geo_menu_show_all();
void geo_menu_hide();
void geo_menu_layer(int to_front);
void geo_menu_all_text();
// Area Calc: 1 when the mode starts (mode 16).
int geo_cmd_area_calc(GeoModeState& mode);
// A text object at the cursor: 1 when placed.
int geo_place_text_at_cursor(const uint8_t* text);
// The number format common to the selected numeric objects: 0 without one; else 1 with fix (1
// Fix, 0 Norm; both 0 when they differ) and the value.
int geo_number_format_get(int32_t* fix, int32_t* value);
// 1 when some selected numeric object took the format (then saved).
int geo_number_format_set(int32_t value, int32_t fix);
