// The Distribution application's calculations: from a distribution's record, the density or
// P(X = x) (tail 0) or the probability of its tail (tails 1-3), with the application's own
// range checks and the bounds each tail stands for; the mathematics is the statistics library's
// (statlib/dist_entries.h). The result goes into the record's result field.
//
// The inverse calculations find x (or Lower and Upper) from the record's area instead. With
// store, the results also become the statistics result set of the equivalent command (STATV0),
// so that the result variables read them as after that command.
//
// Not here: the form, the graph. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/distapp/distapp_settings.h"

// The bounds that stand for "no bound" in the tails: -9.99E99 and 9.99E99.
BcdNumber distapp_bound_low();
BcdNumber distapp_bound_high();

// Runs the calculation of type (1-8) on its record; any other type gives 0 and computes nothing.
// inverse 0: the result from x or the bounds; 1: x (the bounds for the central tail of the
// normal) from the area, for the discrete types with the exact probability at it as area and
// result. boxes: show the error box of an error; save: save the type's list after a success
// when all lists exist. Answers 0, the error code (16 for the application's range checks, the
// library's codes otherwise; the record then keeps its values), or -1 for an inverse that the
// tail does not allow (nothing shown, nothing changed). store: the temporary statistics result
// lists are deleted first and the result set is stored (a failure, 4, is answered and the record
// is not updated).
int distapp_calc_dispatch(int save, int store, int boxes, int inverse, int type,
                          DistAppSettings& settings);
// The density or P(X = x) of type at x on a copy of the settings; 0 and the code on an error.
int distapp_point_value(const DistAppSettings& settings, int type, const BcdNumber& x,
                        BcdNumber& out);
// The area's own error code when it is an error value; 16 above 1 or below 0; else 0.
int distapp_area_check(const BcdNumber& area);
// Swaps a and b unless either is an error value or b >= a.
void distapp_order_pair(BcdNumber& a, BcdNumber& b);
// 1 for 9.99E99, -1 for -9.99E99, else 0.
int distapp_bound_class(const BcdNumber& value);
// The hypergeometric parameter test of the cumulative probability: 76 when the sample n or the
// successes M exceed the population N, else 0.
int distapp_hypergeo_check(const BcdNumber& n, const BcdNumber& M, const BcdNumber& N);
