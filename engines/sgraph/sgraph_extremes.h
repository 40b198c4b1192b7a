// The extreme searches of the statistical code: the smallest or largest data value of a list,
// with or without a frequency list, as the calculations, the per-graph preparation and the
// automatic window take them. Every search reads one element at a time through the element
// reader (sgraph_list_read.h), polls AC once per element through the busy indicator, and
// answers 0 or a CalcErrorCode (77 No Data, 9 Dimension ERROR, 79 Not Enough Elements, 16 Out
// of Domain, 25 Complex Number In List, 4 an element that cannot be read, 1 Break).
//
// Frequency rule: an element whose frequency is zero is left out, a negative frequency is 16,
// and a frequency that is an error marker counts as nonzero.
//
// Lists other than those of sgraph_list_extreme are named by the engine's list number
// (statlib/stat_lists.h: 1..26 List 1..26 of the current list file, 100 + n the temporary list
// "STAT" + n), the Spreadsheet's copies 27..43 of the current list file included (stat_calc.h).
// Flag 0 asks for the maximum, 1 for the minimum; another flag keeps the first element.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "number/number_forms.h"

constexpr int SGRAPH_EXTREME_MAX = 0;
constexpr int SGRAPH_EXTREME_MIN = 1;

// The extreme of the list named by the name code and number (item_list_name). 77 when empty.
[[nodiscard]] int sgraph_list_extreme(int flag, int code, int number, BcdNumber& out);
// The extreme over the first min(length, length of other) elements of data, compared as the
// sort does (number_sort_compare). 77 when either list is empty.
[[nodiscard]] int sgraph_list_extreme_paired(int flag, int32_t data, int32_t other, BcdNumber& out);
// The extreme over the elements of nonzero frequency: 77 either list empty, 9 lengths differ,
// 79 every frequency zero.
[[nodiscard]] int sgraph_list_extreme_freq(int flag, int32_t data, int32_t frequency,
                                           BcdNumber& out);
// As sgraph_list_extreme_freq with the three lists cut to the shortest (y only counts for the
// length); 77 also when every frequency is zero.
[[nodiscard]] int sgraph_list_extreme_freq3(int flag, int32_t data, int32_t y, int32_t frequency,
                                            BcdNumber& out);
// The minimum and maximum of the data list, over the elements of nonzero frequency when a
// frequency list is named (0 none); an extreme that is an error marker answers its code.
[[nodiscard]] int sgraph_list_min_checked(int32_t frequency, int32_t data, BcdNumber& out);
[[nodiscard]] int sgraph_list_max_checked(int32_t frequency, int32_t data, BcdNumber& out);

// The list helpers of the preparation and the automatic window, on those searches.
[[nodiscard]] int sgraph_list_max(int32_t list, BcdNumber& out);
[[nodiscard]] int sgraph_list_min(int32_t list, BcdNumber& out);
[[nodiscard]] int sgraph_list_max_freq(int32_t x, int32_t frequency, BcdNumber& out);
[[nodiscard]] int sgraph_list_min_freq(int32_t x, int32_t frequency, BcdNumber& out);
[[nodiscard]] int sgraph_list_max_paired(int32_t list, int32_t second, BcdNumber& out);
[[nodiscard]] int sgraph_list_min_paired(int32_t list, int32_t second, BcdNumber& out);
[[nodiscard]] int sgraph_list_max_freq3(int32_t x, int32_t y, int32_t frequency, BcdNumber& out);
[[nodiscard]] int sgraph_list_min_freq3(int32_t x, int32_t y, int32_t frequency, BcdNumber& out);
// Both extremes of a list; list 0 names none (77).
[[nodiscard]] int sgraph_list_max_min(BcdNumber& max, BcdNumber& min, int32_t list);

// 1 for the codes that end a statistical calculation at once (1, 4, 16, 77, 78, 79), else 0.
int sgraph_error_is_final(int code);
