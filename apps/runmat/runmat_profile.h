// What the shared graph engines need to know about the calculation screen (see
// engines/flist/graph_profile.h): passed with the lines it runs (the program interpreter hands it
// on with each drawing statement) and with its graph screen.
#pragma once

#include "engines/flist/graph_profile.h"

inline constexpr GraphProfile kRunMatAppProfile{
    .program_screen = true,
    .draws_guides = true,
    .colour_record = GraphColourRecord::Program,
    .program_shift_family = GRAPH_SHIFT_FAMILY_CALCULATION_GRAPH,
    .calculation_lines = true,
};
