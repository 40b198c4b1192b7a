// The Z and t tests on means and proportions. Each back end takes its record (stest_records.h)
// filled by the caller, writes its results into it and answers 0 or the first error code met;
// results stored before a failure stay. The STAT screens call the back ends with the
// exact-results flag cleared around the call; the test commands of programs call the _plain
// wrappers, which clear the flag themselves and restore it. With list input (the switch
// non-zero) each data list is reduced by stest_list_stats. Calculator thread only.
#pragma once

#include <cstdint>

#include "statlib/stest_records.h"

[[nodiscard]] uint16_t stest_one_sample_z(OneSampleZTestRec& rec, int32_t list_input);
[[nodiscard]] uint16_t stest_two_sample_z(TwoSampleZTestRec& rec, int32_t list_input);
[[nodiscard]] uint16_t stest_one_prop_z(OnePropZTestRec& rec);
[[nodiscard]] uint16_t stest_two_prop_z(TwoPropZTestRec& rec);
[[nodiscard]] uint16_t stest_one_sample_t(OneSampleTTestRec& rec, int32_t list_input);
[[nodiscard]] uint16_t stest_two_sample_t(TwoSampleTTestRec& rec, int32_t list_input);

[[nodiscard]] uint16_t stest_one_sample_z_plain(OneSampleZTestRec& rec, int32_t list_input);
[[nodiscard]] uint16_t stest_two_sample_z_plain(TwoSampleZTestRec& rec, int32_t list_input);
[[nodiscard]] uint16_t stest_one_prop_z_plain(OnePropZTestRec& rec);
[[nodiscard]] uint16_t stest_two_prop_z_plain(TwoPropZTestRec& rec);
[[nodiscard]] uint16_t stest_one_sample_t_plain(OneSampleTTestRec& rec, int32_t list_input);
[[nodiscard]] uint16_t stest_two_sample_t_plain(TwoSampleTTestRec& rec, int32_t list_input);
