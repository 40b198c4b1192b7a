// The commands the main loop, its modes and its menus call: the selection kinds the documents
// are made with, the construct, transform and draw commands, the edit, option and measurement
// commands, the attached angle and the expression entry, the animation with its settings and
// table screens, the measurement box and the special shapes. Each answers as its comment says;
// the loop, the modes and the menus do the mode resets, redraws and saves around them.
//
// Positions are content pixels. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/geometry/document/geo_document.h"
#include "apps/geometry/screens/geo_app.h"
#include "base/key_queue.h"

// ---- Construct, transform and draw -------------------------------------------------------------

// 1 when something was built (the caller redraws and saves); a wrong selection shows its box.
int geo_cmd_perp_bisector();
// A line through the selected point at the angle to the selected linear object: 1 when built; 0
// without a point and a linear object (the caller shows the box).
int geo_cmd_line_at_angle(const GeoNum& angle);
int geo_cmd_midpoint();
int geo_cmd_intersection();
int geo_cmd_angle_bisector();
// The transforms of the selection with the picked object: 1 when applied.
int geo_cmd_translate(gobject* vector);
int geo_cmd_reflect(gobject* axis);
// The axis under the screen point as the mirror (the view shows its axes): 1 when applied.
int geo_cmd_reflect_in_axis(GeoScreenPoint at);
// angle in radians; symmetry 1 for the point symmetry (angle pi).
int geo_cmd_rotate(const GeoNum& angle, gobject* centre, int symmetry);
int geo_cmd_dilate(const GeoNum& factor, gobject* centre);
// The tangent of the curve at the screen point: 1 when built.
int geo_cmd_tangent(gobject* curve, GeoScreenPoint at);
// Draw Spec > Function f(x): asks for the function and adds its graph; 1 when added.
int geo_cmd_function();
// The draw actions: the object made (or the point reused), null when nothing was made. The
// screen is redrawn after each (geo_draw_point only with redraw set).
gobject* geo_draw_point(GeoScreenPoint at, int redraw);
// class_id: 6 line, 10 segment, 11 ray, 13 vector.
gobject* geo_draw_linear(GeoScreenPoint first, GeoScreenPoint second, int32_t class_id);
gobject* geo_draw_circle(GeoScreenPoint centre, GeoScreenPoint on);
gobject* geo_draw_arc(GeoScreenPoint centre, GeoScreenPoint start, GeoScreenPoint end);
gobject* geo_draw_semicircle(GeoScreenPoint first, GeoScreenPoint second);

// ---- Edit, option and measurement --------------------------------------------------------------

// Deletes the selected objects (the caller empties the animation table and saves).
void geo_cmd_delete();
// Every object deleted (after the Clear All box was answered with F1).
void geo_cmd_clear_all();
void geo_cmd_clear_constraints();
// to_front 1: the selection drawn last; 0: first.
void geo_cmd_layer(int to_front);
void geo_cmd_all_text();
// The figure (polygon or connected figure) under the screen point selected: 1 when one was.
int geo_cmd_select_figure(GeoScreenPoint at);
// The selection moved by the drag from before to now.
void geo_drag_selection(GeoScreenPoint now, GeoScreenPoint before);
// A measurement of the type of the current selection placed at the screen point: 1 when placed.
int geo_cmd_place_measurement(GeoScreenPoint at, uint16_t type);
// An expression placed at the screen point: 1 when placed.
int geo_cmd_place_expression(GeoScreenPoint at);
// The "@" reference label of the current figure's area measurement into label (at least 16
// bytes), the measurement made when missing: 1 when the current object is a filled figure.
int geo_cmd_area_calc_pick(char* label);
// The "@" labels of the measurements and expressions shown (1) or hidden (0).
void geo_draw_reference_labels(int shown);
// The expression entry: the text of the expression in edit into out (at most 256 bytes); the
// state's expression text parsed into the expression in edit (negative when parsed, else the
// byte position at which it failed); a new expression kept (parsed 1) or withdrawn; the edit
// ended with the current object kept.
void geo_expr_text(uint8_t* out);
int32_t geo_expr_apply();
void geo_expr_commit(int parsed);
void geo_finish_edit_keep_current();

// The attached angle: Construct > Attached Angle (1 when an angle is pending, which the state's
// current measurement then holds), its side moved by a cursor key (1 when moved), kept (1) or
// dropped (0), and its drawing.
int geo_cmd_attached_angle();
int geo_attached_angle_side(KeyCode key);
void geo_attached_angle_finish(int confirm);
void geo_attached_angle_draw();

// ---- Animation ---------------------------------------------------------------------------------

void geo_cmd_add_animation(int replace);
void geo_cmd_trace();
// mode 0 once, 1 repeated.
void geo_cmd_go(int mode);
// One step of a running animation (the loop calls it for each tick while drawing is allowed).
void geo_anim_step(GeometryAppState& state);
// Stops a running animation (nothing when none runs).
void geo_anim_stop(GeometryAppState& state);
// Add Table: 1 or 2 (columns added), or -1 .. -4 (the box the caller shows).
int geo_anim_table_add();
// Edit Animation and Display Table (hint nonzero: opens on the last columns).
void geo_anim_editor();
void geo_anim_table_screen(int column_hint);

// ---- Measurement box ---------------------------------------------------------------------------

// VARS: the box opened and its fields run; key and is_character take the key that ended it
// (an OPTN or function key the loop then opens as a menu).
void geo_measure_box(KeyCode* key, int* is_character);
// The box drawn with the field focus (0 none, 2 value, 3 lock, 5 choice, 6 action).
void geo_measure_box_draw(int focus);

// ---- Special shapes ----------------------------------------------------------------------------

// The shape of the tool in the box from the anchor to the cursor (counter: the sides of a
// regular n-gon): 1 when a shape was made.
int geo_place_shape(GeoModeState& mode, int32_t tool, int32_t counter);
