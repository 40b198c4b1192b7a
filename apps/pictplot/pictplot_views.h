// The point-plotting application's view windows: the record's view blocks moved between the
// record, the graph context and the V-Window item VWIN. Calculator thread only.
#pragma once

#include "apps/pictplot/pictplot_state.h"

// The context's view built from VWIN and copied into pict_view, pane_view and range_view.
// 0 or the view set-up's code.
int pictplot_views_from_vwin(PictPlotState& state);
// Writes pict_view into VWIN: elements 0, 1, 3, 10, 4 and 5 from view numbers 0, 1, 3, 4, 5
// and 6 (the scales and T values stay). 0, or 4 when VWIN cannot be read or written.
int pictplot_vwin_store_picture_view(const PictPlotState& state);
