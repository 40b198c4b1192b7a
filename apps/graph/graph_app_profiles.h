// What the shared graph engines need to know about the Graph and the Table applications (see
// engines/flist/graph_profile.h): passed with every call into the function list and in every graph
// context these applications draw with. Both applications share this folder and its screens; each
// passes its own profile.
#pragma once

#include "engines/flist/graph_profile.h"
#include "engines/graph/engine/graph_context.h"
#include "engines/graph/screen/graph_texts.h"

inline constexpr GraphProfile kGraphAppProfile{
    .select_bit = GFUNC_SELECT_GRAPH,
    .list_title = GraphListTitle::Graph,
    .list_marks_halves = true,
    .list_shows_styles = true,
    .reference_menu = GraphReferenceMenu::All,
    .stored_select_bits = GFUNC_SELECT_GRAPH | GFUNC_SELECT_TABLE,
    .delete_keeps_work = true,
    .copy_refuses_drawn = true,
    .plot_type_dots_all = true,
    .graph_commands = true,
    .coord_rules = GraphCoordRules::Graph,
    .draws_guides = true,
    .status_indicators = GRAPH_INDICATORS_GRAPH,
    .setup_folder = FOLDER_GRAPH,
    .setup_change_drops_table = true,
};

inline constexpr GraphProfile kTableAppProfile{
    .select_bit = GFUNC_SELECT_TABLE,
    .list_title = GraphListTitle::Table,
    .list_shows_styles = true,
    .reference_menu = GraphReferenceMenu::All,
    .stored_select_bits = GFUNC_SELECT_GRAPH | GFUNC_SELECT_TABLE,
    .type_change_clears = GFUNC_SELECT_GRAPH,
    .table_beside_graph = true,
    .coord_rules = GraphCoordRules::NoSplitTrace,
    .draws_guides = true,
    .status_indicators = GRAPH_INDICATORS_TABLE,
    .setup_folder = FOLDER_TABLE,
    .setup_change_drops_table = true,
    .table_types_x = true,
};
