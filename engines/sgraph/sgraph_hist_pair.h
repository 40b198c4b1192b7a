// Where the histogram classes' start and width are kept: for an application whose statistical
// graphs are the Spreadsheet's (GraphProfile::stat_records), at the head of its "@SG_CND"
// (storage/sheet/sheet_stat_items.h); otherwise at the head of "G_CND"
// (storage/stat_conditions.h). Calculator thread only.
#pragma once

#include "engines/flist/graph_profile.h"
#include "number/number_forms.h"

// Stores the pair after its limits (start strictly between -1e98 and 1e98, width from 0 to
// below 1e98): 0; 28 when a half was out of range (the other half stored); 4 when the item
// cannot be written.
int sgraph_hist_pair_store(const GraphProfile& profile, const BcdNumber& start,
                           const BcdNumber& width);
// Reads the stored pair: 0, or the memory error code when it cannot be read.
int sgraph_hist_pair_read(const GraphProfile& profile, BcdNumber& start, BcdNumber& width);
