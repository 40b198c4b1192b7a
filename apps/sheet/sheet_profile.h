// What the shared graph engines need to know about the Spreadsheet application (see
// engines/flist/graph_profile.h): passed with its statistical graphs and their calculations, which
// keep their records over its cell ranges.
#pragma once

#include "engines/flist/graph_profile.h"

inline constexpr GraphProfile kSheetAppProfile{
    .select_bit = GFUNC_SELECT_STAT,
    .list_title = GraphListTitle::Statistics,
    .list_shows_styles = true,
    .reference_menu = GraphReferenceMenu::Y,
    .stored_select_bits = GFUNC_SELECT_STAT,
    .stores_as_y = true,
    .records_trace_points = false,
    .axes_over_background = false,
    .stat_records = GraphStatRecords::Sheet,
    .stores_coordinates = false,
    .functions_over_stat_graphs = true,
};
