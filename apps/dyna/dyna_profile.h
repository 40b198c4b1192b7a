// What the shared graph engines need to know about the Vave Durar application (see
// engines/flist/graph_profile.h): passed with every call into the function list and with the
// animation's drawing. Its graphs are redrawn frame by frame and never traced; its status bar is
// its own.
#pragma once

#include "engines/flist/graph_profile.h"

inline constexpr GraphProfile kDynaAppProfile{
    .select_bit = GFUNC_SELECT_DYNA,
    .list_title = GraphListTitle::Dyna,
    .reference_menu = GraphReferenceMenu::YPolarParam,
    .stored_select_bits = GFUNC_SELECT_DYNA,
    .plot_type_dots_all = true,
    .records_trace_points = false,
    .status_indicators = 0,
};
