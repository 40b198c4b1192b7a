// The graph screen of Zurevoz Azod: the display split at column 191, the
// picture with its points on the left (whole and squeezed, a 192-column cutout, or at half
// size), and on the right the points against time (T-Y or T-X) with their axes. Switch cycles
// the left pane's layout, Cutout chooses the cutout, List and EXIT go on to the List screen.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/pictplot/pictplot_state.h"

// Bytes of the left pane's picture: 192 x 192 RGB565.
constexpr uint32_t PICT_HALF_BYTES = 192 * 192 * 2;

// Runs the graph screen with axis_mode 1 (T-Y) or 2 (T-X) set: 1 when the lists do not allow
// the graph ("Dimension ERROR" shown), 10013 to go on to the List screen, -1 for QUIT.
int pictplot_graph_screen(PictPlotState& state);
// Builds the left pane's picture into half_buf by split_mode (0 every second column of every
// row, 1 the columns from cutout_x, 2 every second column of every second row).
void pictplot_picture_pane_build(PictPlotState& state);
// Draws the graph screen afresh: the planes emptied, the axes and points of both panes drawn
// and everything composed with the divider.
void pictplot_graph_screen_draw(PictPlotState& state);
// Composes the graph screen from half_buf and the planes, with the divider at column 191.
void pictplot_graph_compose(PictPlotState& state);
// The cutout's frame moved with LEFT and RIGHT over the whole picture; EXE takes it (layout 1),
// EXIT puts the old one back. Answers the key that ended it.
int32_t pictplot_cutout(PictPlotState& state);
// The data ranges of the point lists into "@SG_CND" and "@SC_CND": X and Y of the picture with
// point_count rows on the picture screen, T against Y or X with min(len_t, point_count) rows on
// a time graph. 0, or -2 after the Memory ERROR box.
int pictplot_stat_conditions_set(PictPlotState& state);
// P-LINK: the marker of point cur_point blinks in both panes once a second (calculator timer
// 6); LEFT and RIGHT go to the point before or after. Answers EXIT or QUIT.
int32_t pictplot_plink(PictPlotState& state);
