// What the shared graph engines need to know about the Recursion application (see
// engines/flist/graph_profile.h): passed in every graph context it draws with. Its table shares
// the screen with the graphs, and the recursion graphs are its own.
#pragma once

#include "engines/flist/graph_profile.h"
#include "engines/graph/screen/graph_texts.h"

inline constexpr GraphProfile kRecurAppProfile{
    .select_bit = GFUNC_SELECT_DYNA,
    .list_title = GraphListTitle::Recursion,
    .stored_select_bits = GFUNC_SELECT_DYNA,
    .table_beside_graph = true,
    .recursion_graphs = true,
    .colour_record = GraphColourRecord::Recursion,
    .status_indicators = GRAPH_INDICATORS_TABLE,
};
