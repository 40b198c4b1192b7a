// Lists named by number, the way the statistics screens and records name their data: 0 is the
// answer list "0LIST0", 1 to 26 are List 1 to List 26 of the current list file, a number k from
// 100 on the temporary list "STAT" + (k - 100); 27 to 99 name no list. (100 names STAT0, the
// first list of graph slot 0, so that every slot's lists STAT(10s + k) have a number.) Element
// reads and writes one at a time through the list items, creating and deleting. Not here: lists
// held as values (the evaluator's), which the statistics routines read through value_elements.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "number/number_forms.h"

// The first and last numbers of the temporary lists ("STAT" + (number - 100)).
constexpr int32_t STAT_LIST_TEMP_BASE = 100;
constexpr int32_t STAT_LIST_USER_LAST = 26;

// The error of a complex element read from a matrix item ("Complex Number In Matrix").
constexpr uint16_t STAT_ERR_COMPLEX_IN_MATRIX = 26;

// The item name code and number of a list number; false for 27 to 99 and negative numbers.
[[nodiscard]] bool stat_list_item(int32_t number, int& code, int& item_number);
// The element count of the list (0 when absent); 23 for a number that names no list, so that
// the first element read fails with that code.
int32_t stat_list_size(int32_t number);
// Element index (from 1) as a real stored number: 0; 23 for a number that names no list; 77 when
// the list or the element is missing; 25 when the element is complex.
[[nodiscard]] uint16_t stat_list_element_read(uint32_t index, BcdNumber& out, int32_t number);
// Element (row, column) of matrix item code (Mat A..Z as 1..26, the answer matrix 0, work
// matrices by their codes) as a real number: 0; 77 when it is missing; 26 when it is complex.
[[nodiscard]] uint16_t stat_matrix_element_read(uint32_t row, BcdNumber& out, int32_t matrix,
                                                uint32_t column);
// Writes element index (1..999): an absent list is made, a shorter one lengthened with zeros up
// to index. 0, 23, or 4 when it cannot be written.
[[nodiscard]] uint16_t stat_list_element_write(int32_t number, uint32_t index,
                                               const BcdNumber& value);
// The list re-created with count zero elements: 0, 23, or 4.
[[nodiscard]] uint16_t stat_list_create(int32_t number, uint16_t count);
// Deletes the list with its attribute companion (nothing for a number that names no list).
void stat_list_delete(int32_t number);
