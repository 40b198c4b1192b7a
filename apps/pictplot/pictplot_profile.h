// What the shared graph engines need to know about Zurevoz Azod (see
// engines/flist/graph_profile.h): passed in the graph context of its screen. It keeps its picture
// in the second plane and settles its own screen: V-Window, SETUP and the redraw after an error are
// its own.
#pragma once

#include "engines/flist/graph_profile.h"
#include "engines/graph/screen/graph_texts.h"

inline constexpr GraphProfile kPictPlotAppProfile{
    .select_bit = GFUNC_SELECT_STAT,
    .list_title = GraphListTitle::Statistics,
    .list_shows_styles = true,
    .reference_menu = GraphReferenceMenu::Y,
    .stored_select_bits = GFUNC_SELECT_STAT,
    .stores_as_y = true,
    .picture_in_second_plane = true,
    .stat_records = GraphStatRecords::PointPlot,
    .redraws_after_error = true,
    .own_screen = true,
    .trace_scrolls = false,
    .stores_coordinates = false,
    .solve_points = false,
    .status_indicators = GRAPH_INDICATORS_PROMPT,
};
