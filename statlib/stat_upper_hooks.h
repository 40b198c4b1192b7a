// What the statistics library needs of the layers above it: the Equation application's linear
// solver, which the regressions call with the normal equations of their fits. The application
// manager installs the hooks at start-up (appmgr/layer_hooks.h), before any calculation runs.
// Calculator thread.
#pragma once

#include "value/value.h"

struct StatUpperHooks {
    // Solves A·x = b (A n × n, b n × 1, both only read): 1 with the n × 1 solution in a new
    // temporary block in result, 0 with the error value there (the solver's own codes, 18 No
    // Solution and 70 Infinitely Many Solutions for singular systems).
    int (*solve_linear_checked)(CalcValue& result, int n, const CalcValue& a, const CalcValue& b);
};

// Installs the hooks (a static table that outlives every call); null removes them.
void stat_set_upper_hooks(const StatUpperHooks* hooks);
// The installed hooks; without any, the solver answers System ERROR (23).
const StatUpperHooks& stat_upper_hooks();
