// The six confidence intervals of the STAT application: each takes its record filled by the
// interval screen (with the exact-results flag cleared around the call), writes its results into
// it and answers 0 or the first error code met; results written before a failure stay. With
// list input (the switch non-zero) the statistics of each data list come from stest_list_stats.
// A bound that would leave the number range is ±9.99E+99 where the computation says so.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "statlib/stest_records.h"

[[nodiscard]] uint16_t stest_one_sample_z_interval(OneSampleZIntervalRec& rec, int32_t list_input);
[[nodiscard]] uint16_t stest_two_sample_z_interval(TwoSampleZIntervalRec& rec, int32_t list_input);
[[nodiscard]] uint16_t stest_one_prop_z_interval(OnePropZIntervalRec& rec);
[[nodiscard]] uint16_t stest_two_prop_z_interval(TwoPropZIntervalRec& rec);
[[nodiscard]] uint16_t stest_one_sample_t_interval(OneSampleTIntervalRec& rec, int32_t list_input);
[[nodiscard]] uint16_t stest_two_sample_t_interval(TwoSampleTIntervalRec& rec, int32_t list_input);
