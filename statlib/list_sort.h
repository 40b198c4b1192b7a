// Sorting for the statistics code and the list-sort commands. The heap sorts order work arrays
// of stored numbers in place, carrying companion arrays along; the index sorts find the order
// of a key list without moving it, and lstat_sort_apply_index then reorders any list by that
// order. Numbers are compared only through number_compare_op. Calculator thread; none of these
// arms break checking, they only test the request their callers armed. Not here: the sort
// dialogs and the storage layer's sort command, which call these.
#pragma once

#include <cstdint>

#include "number/number_forms.h"
#include "value/value.h"

// Heap sorts of keys[0..n-1] (n >= 1), each companion element moving with its key. 0 when
// sorted, 1 when stopped by the break key (the caller turns it into error 1). Of two equal
// children the ascending sorts follow the right one, the descending sort the left one; no sort
// is stable.
int lstat_heap_sort_asc(int32_t n, BcdNumber* keys);
int lstat_heap_sort_asc2(int32_t n, BcdNumber* keys, BcdNumber* companion);
int lstat_heap_sort_asc3(int32_t n, BcdNumber* keys, BcdNumber* first, BcdNumber* second);
int lstat_heap_sort_desc2(int32_t n, BcdNumber* keys, BcdNumber* companion);

// The index sorts: index[1..n] becomes a permutation of 1..n such that the keys of the list read
// through it are ascending (or descending); index[0] is never touched (the caller allocates
// n + 1 entries). With complex_keys nonzero the elements of a complex list are compared by their
// modulus. 0 on success; 1 Break, 3 a comparison that failed or a range stack that would
// overflow, 4 no block for the range stack; on a failure the error value is also written into
// keys, where callers read it back, and index holds a partial permutation.
int lstat_sort_ascending(uint16_t* index, int32_t n, int complex_keys, CalcValue& keys);
int lstat_sort_descending(uint16_t* index, int32_t n, int complex_keys, CalcValue& keys);

// Reorders the list in place so that element i (1-based) becomes the former element index[i],
// both parts of a complex list. 0, or 4 with error 4 written into list when no temporary block
// can be had (nothing is moved then). The list's data must be a temporary block or a stored item
// the caller may write.
int lstat_sort_apply_index(CalcValue& list, int32_t n, const uint16_t* index);
