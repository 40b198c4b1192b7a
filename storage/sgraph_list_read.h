// The element reader of the statistical code: one element of a list named by a name code and a
// number (item_list_name), as a real number. The result stores, the calculations and the graphs
// read their lists through it. Not here: the readers by statistics list number
// (statlib/stat_lists.h) and the extreme searches (sgraph_extremes.h). Calculator thread only.
#pragma once

#include <cstdint>

#include "number/number_forms.h"

// Element index (from 1) of the list (code, number) into out. 0; 4 when the element cannot be
// read (list missing, index 0 or past the end); 25 when it is complex. An error-marker element
// comes back unchanged with 0.
[[nodiscard]] uint16_t sgraph_list_element_read(int code, int number, uint32_t index,
                                                BcdNumber& out);
