// The statistics library's hooks across the layers.
//
// Downward: what the library gives the value layer below it (the normal-distribution cores
// behind P(, Q(, R( and the derivative of the normal functions; value/value_hooks.h), which
// statlib_install_hooks installs.
//
// The stores of the distribution and test results into the result variables are the
// evaluator's (eval/stat_dist_stores.h, eval/stat_result_vars.h), the deletion of the
// statistical graphs' temporary lists main memory's (storage/stat_temps.h).
//
// The application manager calls every installer (appmgr/layer_hooks.h); the tests' main does
// the same. Calculator thread only.
#pragma once

#include <cstdint>

#include "value/value.h"

// Installs the statistics hooks of the value layer (value_set_stat_hooks).
void statlib_install_hooks();

// x with P(X < x) = p for the deviation sigma and mean mu, through the normal entry with the
// left tail (RanNorm#(): 0 or a CalcErrorCode.
uint16_t inverse_normal_left(const BcdNumber& p, const BcdNumber& sigma, const BcdNumber& mu,
                             BcdNumber& x);
