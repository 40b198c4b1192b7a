// Storing a stretch of sampled data as calculator lists: the entered values as one list
// (sub-name "Input") and each graph's samples, converted into values, as one list each
// (sub-name: the channel's probe name). Manual sampling stores its data so when sampling ends.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/datalogger/model/dlog_analysis_state.h"

// Results of dlog_store_lists besides 0 (stored, or the list screen left without a choice).
enum DlogStoreResult : int {
    DLOG_STORE_BREAK = 1,
    DLOG_STORE_NO_HEADER = 2,
    DLOG_STORE_WRITE = 4,
};

// Entries first..end - 1 of the current graph's entered values and of every graph's samples
// into the lists chosen on the "Store Sample Data" screen (rows kind, data_label flag); a
// failure shows its box. The old lists go only when all the new ones fit in their place: an
// unreadable header or too little room leaves them as they were, while a failure after they
// were made anew (a break, a failed write) removes the lists of this store.
int dlog_store_lists(int kind, int32_t first, const DlogSetupRecord& setup,
                     const DlogAnalysisState& view, int32_t end, int flag);
// Deletes the Input list and the lists of graph slots 0..last_slot (none when negative), each
// with its companion.
void dlog_lists_discard(int input_list, const int32_t* slot_lists, int last_slot);
