// The stores of the distribution calculations into the statistics result variables
// (stat_result_vars.h): one routine per calculation, in the order of dist_entry_table
// (statlib/dist_entries.h), each taking (list mode, the family's record after the calculation,
// show_error). With list mode 0 a store takes its results from the record's result fields; with
// list mode 1 each result is the last element of the result list the calculation wrote (List
// Ans for the calculations with one result, the record's result lists for the normal and
// Student-t cumulative probabilities and the normal inverse). A result list that cannot be read
// gives its reader's code (4 missing, 25 complex), shown with show_error, and nothing is
// stored; the error box goes through main memory's box (storage_error_box). The distribution
// commands of the evaluator, the graph engine's distribution graphs and the statistics
// application's screens call stat_dist_store. Calculator thread only.
#pragma once

#include <cstdint>

#include "statlib/dist_entries.h"
#include "value/dist/dist_records.h"

using StatDistStore = uint16_t (*)(int32_t list_mode, const void* record, int show_error);

// The 24 stores, indexed as dist_entry_table: the calculation with token 0xF9 b is slot
// b - DIST_TOKEN_FIRST. Every calculation stores its one result (density, probability, inverse
// or discrete result) under its screen id, except these three:
extern const StatDistStore stat_dist_store_table[DIST_ENTRY_COUNT];

// 'D': p, zLow, zUp.
[[nodiscard]] uint16_t stat_store_normcd_results(int32_t list_mode, const NormalDistRecord& record,
                                                 int show_error);
// 'G': p, tLow, tUp.
[[nodiscard]] uint16_t stat_store_tcd_results(int32_t list_mode, const TDistRecord& record,
                                              int show_error);
// 'E': tail Left or Right: x1InvN, the one bound. Central: x1InvN the lower bound (the record's
// inv2, mu - d) and x2InvN the upper (inv1, mu + d).
[[nodiscard]] uint16_t stat_store_invnorm_results(int32_t list_mode, const NormalDistRecord& record,
                                                  int show_error);

// StatlibAppHooks::dist_store: the store of the slot (0..23; 23 for another slot).
uint16_t stat_dist_store(int slot, int list_mode, void* record, int raise);
