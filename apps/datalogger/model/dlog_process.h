// Processing of sampled data: a graph or a selected range of it copied into two calculator
// lists, the thinning of long ranges, the memory check before lists are written, the FFT
// spectrum of a sampled sound, and velocity and acceleration from photogate intervals. Lists are
// those of the current list file (List 1..26, and the work lists 27 and 28). All values are the
// calculator's decimal numbers; the spectrum's transform is computed in binary floating point
// (see dlog_fft). Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/datalogger/model/dlog_analysis_state.h"
#include "apps/datalogger/model/dlog_done.h"
#include "number/number_forms.h"
#include "storage/dlog/dlog_records.h"

inline constexpr int DLOG_LIST_TIMES = 27;
inline constexpr int DLOG_LIST_VALUES = 28;
inline constexpr int32_t DLOG_FFT_BINS = 500;

struct DlogThin {
    int32_t start;
    int32_t step;
    int32_t count;
};
// Orders the selection (start <= end), then count = end - start, thinned below 1000 elements.
DlogThin dlog_range_thin(DlogAnalysisState& state);
// Done when two lists of count elements fit (what lists a and b take already counts as free);
// else error 13.
[[nodiscard]] DlogDone dlog_lists_room_check(int list_a, int list_b, int32_t count);
// The current graph's range (the whole graph for LISTMEM ALL) into the two lists.
[[nodiscard]] DlogDone dlog_store_range_lists(const DlogHeaders& headers, int value_list,
                                              DlogAnalysisState& state, int time_list,
                                              const DlogSetupRecord& setup);
// count elements of item from start by step into the lists.
[[nodiscard]] DlogDone dlog_store_source_lists(DlogItemId item, int time_list, int value_list,
                                               int32_t start, int32_t count, int32_t step);
// list[i] = first_factor x step_value + (i - 1) x step_factor x step_value, i = 1..count (the
// list deleted when it fails).
[[nodiscard]] DlogDone dlog_fill_arithmetic_list(const BcdNumber& step_value, int list,
                                                 int32_t count, int32_t first_factor,
                                                 int32_t step_factor);
// out = (1 / interval) / 2^p rounded to 4 significant digits, p = dlog_log2_floor(count).
void dlog_fft_frequency_step(BcdNumber& out, const BcdNumber& interval, int32_t sample_count);
int dlog_log2_floor(int32_t n);
void dlog_time_of_sample(int32_t index, BcdNumber& out, const BcdNumber& interval);
// The discrete Fourier transform of the sampled sound into lists 27 (real parts) and 28
// (imaginary parts), bins 1..500 of the largest power of two of samples.
[[nodiscard]] DlogDone dlog_fft_transform(const DlogSetupRecord& setup, int32_t bins);
// The FFT spectrum item 3915 and lists 27 (frequencies) and 28 (magnitudes). It computes the
// transform of the sampled sound first.
[[nodiscard]] DlogDone dlog_fft(DlogSetupRecord& setup, const BcdNumber& frequency_step,
                                DlogAnalysisState& state);
// The distance a gate event stands for.
BcdNumber dlog_gate_distance(const DlogSetupRecord& setup);
// The photogate's lists from the gate times of List 0 (a count below 2 fails without an error).
[[nodiscard]] DlogDone dlog_velocity_list(const DlogSetupRecord& setup, int list, int32_t count);
[[nodiscard]] DlogDone dlog_acceleration_list(const DlogSetupRecord& setup, int velocity_list,
                                              int list, int32_t count);
[[nodiscard]] DlogDone dlog_time_list_from_intervals(int list, int32_t count);
[[nodiscard]] DlogDone dlog_copy_interval_list(int list, int32_t count);
int32_t dlog_gate_count(const BcdNumber& distance, const DlogSetupRecord& setup);
// The gate times the simulated photogate delivers: elements 1..count of List 0
// (dlog_gate_interval).
[[nodiscard]] DlogDone dlog_gate_times_receive(int32_t count);
// Element i of list (0 "0LIST0", 1..28) as a number; false when it cannot be read.
bool dlog_list_element(int list, uint32_t i, BcdNumber& out);
