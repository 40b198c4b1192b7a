// The calculation statement of programs: records its lists in the calculation conditions
// "C_CND", then runs the statistical-graph engine's calculation (engines/sgraph/stat_calc.h) or
// shows the result page of the kept results. Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/flist/graph_profile.h"

// The calculation statement of programs. Types 9-18, 21, 25 and 26 record x_list, y_list and
// frequency_list as the two-variable lists of C_CND, type 20 x_list and frequency_list as the
// one-variable lists (-1 leaves a field as it is); other types answer 0 at once. show 0: the kept
// results and the graphs' result lists are deleted and the calculation runs (an error deletes them
// again); show 1: the result page of the kept results (4 when STATV0 names no calculation). key
// receives the key the program goes on with: EXE (30004), EXIT (30002), AC (30015), QUIT (30029) or
// the graph/text switch (30039). profile: the application the program runs in. 0 or the error
// code.
int sgraph_prog_calc_command(const GraphProfile& profile, int32_t calc_type, int32_t x_list,
                             int32_t show, int32_t y_list, int32_t frequency_list, int32_t& key);
