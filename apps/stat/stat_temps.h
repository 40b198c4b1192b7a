// The temporary result lists of the statistics graphs and screens, which commands clear before
// they compute new results. Deletions never fail: a missing list is skipped. Calculator thread
// only.
#pragma once

// Deletes APST0 .. APST4, each with its companion.
void sgraph_result_temps_delete();
