// The computing part of the Period and Clock modes: whether a photogate run is a pulley's (its
// gate counts the spokes of a wheel), the distance one count stands for, the lists a run writes
// (Time and Count, or Time and Dist) from the gate times in List 0, and the statistical-graph
// conditions that show two of its lists. What a person sees and presses is in
// screens/run/dlog_photogate.cpp, which shows the boxes. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/datalogger/model/dlog_done.h"
#include "number/number_forms.h"
#include "storage/dlog/dlog_records.h"

// Whether CH1's or the SONIC channel's sensor is a pulley.
bool dlog_photogate_pulley(const DlogSetupRecord& setup);
// The distance of one count of a pulley's gate in metres: the wide pulley's or the others'.
BcdNumber dlog_photogate_step(const DlogSetupRecord& setup);
// From the count gate times in List 0: the Time list (Clock mode: the running sum of the
// intervals; Period mode: the intervals) and the second list (1, 2, ... counts, or the pulley's
// distances, step apart).
[[nodiscard]] DlogDone dlog_photogate_lists(const DlogSetupRecord& setup, int time_list,
                                            int second_list, int32_t count);
// The statistical-graph conditions that show the lists as StatGraph 2 alone (a line graph over
// the points, marked by dots) with the calculation of two variables; an unreadable record is
// put back to its default first. Not done (Memory ERROR) when the records cannot be read back
// or written.
[[nodiscard]] DlogDone dlog_photogate_graph_conditions(int x_list, int y_list);
