// The CROSS mode of the 3D graph's G-Solve menu: a section plane X = c, Y = c or Z = c laid
// through the V-Window box, drawn as a wire surface with the graphs, the curve in which it meets
// each drawn template object drawn over the picture in a contrasting colour, and c shown at the
// bottom. F1 and F2 move the plane by a twenty-fourth of the axis range, a typed value puts it
// anywhere in the range, and the view turns and resets as on the graph screen. Also the
// drawing of section points that INTSECT uses. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/graph3d/model/graph3d_cross.h"
#include "apps/graph3d/model/graph3d_view_state.h"
#include "base/key_codes.h"
#include "base/key_queue.h"

// Commands of the mode's menu (10).
constexpr int32_t G3D_CMD_CROSS_UP = G3D_CMD_UP;
constexpr int32_t G3D_CMD_CROSS_DOWN = G3D_CMD_DOWN;

// The mode on axis 0 X, 1 Y, 2 Z over the graph screen's V-Window, records and picture: 30002
// (EXIT), 30015 (AC), 30029 (QUIT), 30039 (leave the graph screen: G↔T, an error, or a change
// in SETUP or the V-Window), or a command of 30200 and above for the graph screen to run.
int32_t graph3d_gsolve(const Graph3dVWindow& vwin, Graph3dRecord* graphs, uint8_t* buffer,
                       int axis);
// The start of an axis: c = (min + max) x 0.5 and step = (max - min) / 24, each cleaned.
void graph3d_cross_initial_value(const Graph3dVWindow& vwin, int axis, BcdNumber& c,
                                 BcdNumber& step, BcdNumber& min, BcdNumber& max);
// The section value typed in a popup: 30004 with it in value, 30002 when the entry was left, -6
// when first_key is neither 0, AC nor a value key. A value outside min..max shows Out of Domain
// and the entry opens again.
int32_t graph3d_cross_value_entry(BcdNumber& value, KeyCode first_key, int axis,
                                  const BcdNumber& min, const BcdNumber& max);
// The value line and the mode's name at the bottom of the display.
void graph3d_cross_header(const BcdNumber& value, int axis);
// The section plane of the axis at value into the G-Solve grid: non-zero on success (0 after its
// error box).
int graph3d_cross_plane_render(int axis, const BcdNumber& value);
// The plane's three parts joined by separators (c on the axis, S and T on the other two).
void graph3d_cross_plane_text(int axis, const BcdNumber& value, uint8_t* text);
// 1 when a selected plane graph lies in the section plane.
int graph3d_cross_plane_coincides(const Graph3dVWindow& vwin, const Graph3dRecord* graphs, int axis,
                                  const BcdNumber& value);
// The drawing colour of a graph's area colour: 0 gives white, white and "clear" black, any
// other colour its complement (0xFFDF, which draws nothing, for 0x0020).
uint16_t graph3d_contrast_colour(uint16_t area);

// The section of one graph by its template kind, drawn into buffer in colour (0xFFDF computes
// and draws nothing): 0 or an error code.
[[nodiscard]] int graph3d_cross_line(const Graph3dRecord& graph, const Graph3dVWindow& vwin,
                                     int axis, const BcdNumber& value, uint8_t* buffer,
                                     uint16_t colour);
[[nodiscard]] int graph3d_cross_plane(const Graph3dRecord& graph, const Graph3dVWindow& vwin,
                                      int axis, const BcdNumber& value, uint8_t* buffer,
                                      uint16_t colour);
[[nodiscard]] int graph3d_cross_sphere(const Graph3dRecord& graph, const Graph3dVWindow& vwin,
                                       int axis, const BcdNumber& value, uint8_t* buffer,
                                       uint16_t colour);
[[nodiscard]] int graph3d_cross_cylinder(const Graph3dRecord& graph, const Graph3dVWindow& vwin,
                                         int axis, const BcdNumber& value, uint8_t* buffer,
                                         uint16_t colour);
[[nodiscard]] int graph3d_cross_cone(const Graph3dRecord& graph, const Graph3dVWindow& vwin,
                                     int axis, const BcdNumber& value, uint8_t* buffer,
                                     uint16_t colour);

// A run of n section points: each pair of neighbours whose flags are 0 and that lie in the box
// joined by a pen line (the 3 x 3 pen).
void graph3d_draw_polyline(const Graph3dSectionPoints& points, int n, const int32_t* flags,
                           const Graph3dVWindow& vwin, uint16_t colour, uint8_t* buffer);
