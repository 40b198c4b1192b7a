// What the shared graph engines need to know about the STAT application (see
// engines/flist/graph_profile.h): passed with the statistical graphs, their calculations and
// result graphs, and the list of the functions drawn over them (DefG).
#pragma once

#include "engines/flist/graph_profile.h"

inline constexpr GraphProfile kStatAppProfile{
    .select_bit = GFUNC_SELECT_STAT,
    .list_title = GraphListTitle::Statistics,
    .list_shows_styles = true,
    .reference_menu = GraphReferenceMenu::Y,
    .joins_parametric_parts = false,
    .stored_select_bits = GFUNC_SELECT_STAT,
    .stores_as_y = true,
    .records_trace_points = false,
    .axes_over_background = false,
    .stat_records = GraphStatRecords::Statistics,
    .stores_coordinates = false,
    .functions_over_stat_graphs = true,
    .circle_error_leaves = true,
};
