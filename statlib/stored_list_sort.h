// Sorting stored lists: a key list and the lists sorted with it (List n of the current list
// file) are put in the key's order, and each list's attribute companion takes the same order.
// The order itself is the statistics library's index sort and reordering of list values
// (list_sort.h). Calculator thread only.
#pragma once

#include <cstdint>

#include "number/calc_value.h"
#include "storage/block_slots.h"

constexpr int ITEM_SORT_ASCENDING = 0;
constexpr int ITEM_SORT_DESCENDING = 1;

// A list taking part in a sort: the evaluator's list value (its elements in a temporary block,
// which the sort consumes) and the number of the list in the current list file it is stored
// into.
struct ItemSortList {
    CalcValue value;
    int number;
};

// Checks the key and takes the index array of count + 1 16-bit entries (index receives its
// block), after proving that a block of 24 x count bytes could be had. → 0; the key's error
// code when the key is an error value; ITEM_LIST_NO_MEMORY without room (no block kept).
uint8_t item_list_sort_prepare(const CalcValue& key, uint16_t count, McsHandle& index);
// Stores each reordered list value as its list and gives its companion the order of the index
// array: element i takes the former attribute of element index[i] (an index outside 1..999
// repeats the attribute before it); the companion's flag byte is kept. → 0;
// ITEM_LIST_NO_MEMORY when a companion's copy or a list cannot be had.
uint8_t item_list_sort_store(ItemSortList* lists, int count, const uint16_t* index,
                             uint16_t elements);
// Sorts lists[0] (the key) ascending or descending and the other count - 1 lists with it, then
// stores them all. Every list value's block is consumed. → 0; the key's error code;
// ITEM_LIST_NO_MEMORY; ITEM_LIST_SORT_FAILED for any other failure.
uint8_t item_list_sort(ItemSortList* lists, int count, int direction);
