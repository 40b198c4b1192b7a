// What the shared graph engines need to know about the Distribution application (see
// engines/flist/graph_profile.h): nothing of its own, every default. Passed in the graph context
// of its graph screen.
#pragma once

#include "engines/flist/graph_profile.h"

inline constexpr GraphProfile kDistAppProfile{};
