// What the shared graph engines need to know about the Financial application (see
// engines/flist/graph_profile.h): passed in the graph context of its cash-flow graph, whose axes
// are drawn in the normal line.
#pragma once

#include "engines/flist/graph_profile.h"
#include "engines/graph/engine/graph_context.h"

inline constexpr GraphProfile kFinanceAppProfile{
    .axis_style = GRAPH_STYLE_NORMAL,
};
