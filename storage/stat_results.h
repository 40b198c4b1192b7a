// The results of statistics calculations in main memory: the result list "STATV0", whose elements
// are the results of the last calculation (its header's byte 0 the calculation kind, bytes 2 and
// 3 its two parameters), its copy "STATV1" for two-variable results, the statistics lists
// "STAT" + n, and the lookup of a result variable's element by the calculation kind. The
// meaning of the kinds, parameters and variable codes belongs to the statistics library; they
// are carried here as numbers. Calculator thread only.
#pragma once

#include <cstdint>

#include "number/calc_value.h"
#include "number/number_forms.h"

enum ItemStatResultCode : int {
    ITEM_STAT_RESULT_OK = 0,
    ITEM_STAT_RESULT_NO_ITEM = 4,  // a statistics list cannot be made
    // Answers of item_stat_result_get.
    ITEM_STAT_RESULT_NO_KIND = -1,  // the head values of the graph conditions, no kept kind
    ITEM_STAT_RESULT_NONE = -2,     // no kept result
};

// The list number (of ITEM_LIST_CODE_STATV, storage/list_items.h) of "STATV1", which after a
// one-variable calculation holds its modes in ascending order (the statistics' Mod).
constexpr int ITEM_STAT_MODES_LIST = 1;

// The variable codes of the two head numbers of the graph conditions.
constexpr uint16_t STAT_VAR_HEAD_FIRST = 28;
constexpr uint16_t STAT_VAR_HEAD_SECOND = 29;

// The element count of STATV0 when its kind is kept, with the kind and parameters; otherwise
// STATV0 is deleted, kind becomes -2, both parameters 0 and the answer is 0.
int32_t item_stat_results_kind(int32_t& kind, uint8_t& first, uint8_t& second);
// 1 when the kind is kept (the parameters cleared for the kinds without parameters), else 0.
int item_stat_result_kind(int32_t kind, uint8_t& first, uint8_t& second);
// The element of STATV0 that holds the variable for the kind and parameters; 0 when not kept.
uint32_t item_stat_result_index(uint8_t second, uint16_t variable, uint8_t first, int32_t kind);
// The variable's value into destination; answers the kept kind, ITEM_STAT_RESULT_NO_KIND for the
// two head numbers when no kind is kept, ITEM_STAT_RESULT_NONE when there is no result.
[[nodiscard]] int32_t item_stat_result_get(uint16_t variable, CalcValue& destination);

// STAT + number re-created with count zero elements and the kind in header byte 0.
[[nodiscard]] int item_stat_list_create(int number, uint8_t kind, uint16_t count);
// STATV + number re-created with count elements, the kind and the two parameters in its header.
[[nodiscard]] int item_stat_result_store(int number, uint8_t kind, uint8_t first, uint8_t second,
                                         uint16_t count);
// The results of a calculation as STATV0: count <= 0 does nothing (0); an error value among the
// values gives its code (the first in order); otherwise STATV0 is re-created with count elements
// and the header {kind, 0, first, second} and the values become its elements, a failure there
// giving 4 (CALC_ERR_MEMORY). On any failure STATV0 and STATV1 are deleted. 0 or the code.
[[nodiscard]] uint16_t item_stat_results_write(uint8_t kind, uint8_t first, uint8_t second,
                                               int count, const BcdNumber* values);
// Writes element (1-based; past the end appends) of STATV0.
[[nodiscard]] int item_statv0_write(const CalcValue& value, uint32_t element);
// Delete STATV0 and STATV1, or one of them, each with its companion.
void item_stat_temp_delete();
void item_statv0_delete();
void item_statv1_delete();
// STATV1 made a copy of the temporary list 0LIST0 with kind 19; ITEM_STAT_RESULT_NO_ITEM on
// failure (STATV1 is then deleted).
[[nodiscard]] int item_statv1_rebuild();

// The result number of a statistics result token (16-bit code, lead byte high); 0 when the
// token is none.
int eval_stat_result_number(uint16_t token);
// The value of the statistics-result variable of the token from the kept results
// (item_stat_result_get): 1, or 0 for another token or when there is none. The evaluator's
// result variables and the value layer's t(, x̂ and ŷ read them through it.
int eval_stat_result_value(uint16_t token, CalcValue& out);
