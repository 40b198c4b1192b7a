// The colours of list elements in the STAT list editor: the FORMAT key's colour of one element
// or of a whole list, and the colour companion the per-graph drawing needs. The colours are the
// lists' attribute companions (storage/list_attrs.h). Calculator thread only.
#pragma once

#include <cstdint>

// List n (1..26 of the current list file) at row (0 the whole list, 1.. an element): the
// colour popup without White, starting from the element's colour (0 for the whole list or
// without a companion), and the choice stored. Row -1, an empty list, a row past the end or a
// cancelled choice change nothing. Choosing colour 0 for a list without companion creates none. 0,
// 4 (no room for the companion) or 22.
int stat_list_colour_set(int32_t list, int32_t row);
// Gives a non-empty list n its companion, every element colour 0, when it has none. 0, 4 or 22.
int stat_list_colour_ensure(int32_t list);
