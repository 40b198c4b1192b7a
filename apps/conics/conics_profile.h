// What the shared graph engines need to know about the Conics application (see
// engines/flist/graph_profile.h): passed in the graph context of its graph screen, beside its
// handlers (GraphConicHandlers).
#pragma once

#include "engines/flist/graph_profile.h"
#include "engines/graph/screen/graph_texts.h"

inline constexpr GraphProfile kConicsAppProfile{
    .plot_type_dots_all = true,
    .draws_guides = true,
    .conic_forms = true,
    .colour_record = GraphColourRecord::Conics,
    .status_indicators = GRAPH_INDICATORS_CONICS,
};
