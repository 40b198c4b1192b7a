// The integral of a graph expression in X between two bounds, as the graph commands show it
// (the program's Graph ∫ and the ∫dx of graph solving). Calculator thread only.
#pragma once

#include <cstdint>

#include "number/number_forms.h"

// The integral of the expression at f (its text ended by ',') from lower to upper with the
// tolerance (0: the integration's default). X is as before afterwards. 0 with the value, or the
// error code of the integration (Math ERROR when it carries none).
[[nodiscard]] int graph_integrate_expr(const uint8_t* f, const BcdNumber& lower,
                                       const BcdNumber& upper, BcdNumber tol, BcdNumber& out);
