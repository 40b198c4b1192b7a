// The temporary lists of the statistics graphs and screens: the result lists that commands clear
// before they compute new results, and the lists "STAT" + (10s + k) in which graph slot s keeps
// the data its graph is drawn from. Deletions never fail: a missing list is skipped. Calculator
// thread only.
#pragma once

// Deletes APST0 .. APST4, each with its companion.
void sgraph_result_temps_delete();
// Deletes the lists of slot s: STAT(10s), STAT(10s+1), STAT(10s+2), STAT(10s+5), STAT(10s+6),
// each with its companion (not the colour backups 7 to 9).
void sgraph_slot_temps_delete(int slot);
// Deletes the colour backups STAT(10s+7) .. STAT(10s+9) of slots 0 to 3, then STAT2.
void sgraph_common_temps_delete();
// The lists of slots 0 to 3, the common ones and the colour lists DCLIST0 .. DCLIST77.
void sgraph_temp_clear_all();
// Deletes the Spreadsheet's copies of its ranges, List 27 .. 43 of the current list file and of
// list files 1 .. 6, each with its companion.
void sgraph_stat_temps_delete();
// Deletes STAT0 .. STAT99 and APST0 .. APST99 with their companions, then SSHEET00 .. SSHEET09.
void sgraph_temp_items_delete_set();
