// What the shared graph engines and the interpreter need to know about the Program application
// (see engines/flist/graph_profile.h): passed with the programs it runs (the interpreter hands it
// on with each drawing statement) and with its graph screen.
#pragma once

#include "engines/flist/graph_profile.h"

inline constexpr GraphProfile kProgramAppProfile{
    .program_screen = true,
    .draws_guides = true,
    .colour_record = GraphColourRecord::Program,
    .status_indicators = 0,
    .program_shift_family = GRAPH_SHIFT_FAMILY_GRAPH,
    .graph_screen_setup = false,
    .names_running_program = true,
};
