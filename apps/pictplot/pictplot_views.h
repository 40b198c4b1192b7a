// Zurevoz Azod's view windows: the record's view blocks moved between the
// record, the graph context and the V-Window item VWIN. Calculator thread only.
#pragma once

#include "apps/pictplot/pictplot_state.h"

// The context's view built from VWIN and copied into pict_view, pane_view and range_view.
// 0 or the view set-up's code.
int pictplot_views_from_vwin(PictPlotState& state);
// Writes pict_view into VWIN: elements 0, 1, 3, 10, 4 and 5 from view numbers 0, 1, 3, 4, 5
// and 6 (the scales and T values stay). 0, or 4 when VWIN cannot be read or written.
int pictplot_vwin_store_picture_view(const PictPlotState& state);

// The time axis from the T list: n = min(point_count, len_t); nothing for n 0; one point gives
// T1 -/+ t_step, more the first and the last T; a sixth of the range (1 when it is 0) added on
// each side; Tscale 1 and the two dot sizes. A missing element changes nothing.
void pictplot_time_axis_compute(PictPlotState& state);
// pane_view by split_mode (0 the picture view, 1 the cutout from cutout_x, 2 the picture at
// half size), and range_view from it unless keep_range_view is 1.
void pictplot_pane_view_compute(PictPlotState& state);
// VWIN for the time graph of axis_mode (T elements from the time axis, the vertical range from
// range_view); made from the presets when missing. 0, or 4 (Memory ERROR shown).
int pictplot_vwin_set_graph(PictPlotState& state);
// The same on VWINR, the window the regressions of the right pane are drawn in.
int pictplot_vwinr_set_graph(PictPlotState& state);
// range_view into VWIN (VWINR): elements 0, 1, 3, 10, 4 and 5 from view numbers 0, 1, 3, 4, 5
// and 6; the scales and T values stay. 0, or 4.
int pictplot_vwin_store_range(const PictPlotState& state);
int pictplot_vwinr_store_range(const PictPlotState& state);
// The context's view from VWIN, then: on the picture screen pict_view takes it; on the right
// pane (pane bit 0x40) the time axis takes numbers 0..4 and range_view numbers 5..8 (T-Y) or
// 0..3 (T-X) take the context's 5..8; otherwise the context's numbers 0..8 become pane_view's.
int pictplot_view_from_vwin(PictPlotState& state);
