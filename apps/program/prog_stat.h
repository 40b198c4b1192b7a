// What the interpreter needs of the statistics application, which is another application's
// folder: the application manager installs its services here at start-up. Without them the
// statistics calculations are System ERROR and no inverse-search warning is shown.
// Calculator thread only.
#pragma once

#include <cstdint>

struct ProgStatHooks {
    // Shows the inverse-search warning of the last inverse distribution calculation when there
    // is one: 1, else 0 (stat_invdist_result_print).
    int (*invdist_result_print)();
    // A statistics calculation of a program (sgraph_prog_calc_command): the calculation type
    // (20 one-variable, 21 two-variable, 9-18, 25, 26 the regressions), the list numbers (y 0
    // for one-variable, frequency 0 for frequency 1), show 0 to calculate; 0 or an error code.
    int (*calc_command)(int32_t calc_type, int32_t x_list, int32_t show, int32_t y_list,
                        int32_t frequency_list, int32_t& key);
};

// Installs the hooks (a static table that outlives every call); null removes them.
void prog_set_stat_hooks(const ProgStatHooks* hooks);
// The installed hooks; every member null when none.
const ProgStatHooks& prog_stat_hooks();
