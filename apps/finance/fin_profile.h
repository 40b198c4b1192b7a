// What the shared graph engines need to know about the Financial application (see
// engines/graph/graph_profile.h): passed in the graph context of its cash-flow graph, whose axes
// are drawn in the normal line.
#pragma once

#include "engines/graph/engine/graph_context.h"
#include "engines/graph/graph_profile.h"

inline constexpr GraphProfile kFinanceAppProfile{
    .axis_style = GRAPH_STYLE_NORMAL,
};
