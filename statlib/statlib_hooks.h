// What the statistics library gives the value layer below it: the normal-distribution cores
// behind P(, Q(, R( and the derivative of the normal functions, and the list folds behind Sum,
// Prod, Cuml and Percent (value/value_hooks.h). The application manager installs them at
// start-up.
#pragma once

// Installs the statistics hooks of the value layer (value_set_stat_hooks).
void statlib_install_hooks();
