// The analysis-of-variance table: the result screen of the ANOVA test, one row per source of
// variation (A, B, AB, ERR) and the columns df, SS, MS, F and p, four of which show at a time,
// with a cell cursor; and the store of the table into the answer matrix and into five
// consecutive Save Res lists. Calculator thread only.
#pragma once

#include <cstdint>

#include "statlib/stest_records.h"

// The rows of the table: 2 for one factor, 3 for two factors without an interaction row, else 4.
int stat_anova_rows(const TwoWayAnovaRec& two, int32_t factors);

// The table screen (the record that does not match factors is not read): 2 QUIT, 3 EXIT or AC
// (also after a changed View Window or SETUP), 4 EXE.
int stat_anova_result_screen(const TwoWayAnovaRec& two, int32_t factors, const OneWayAnovaRec& one);

// The table screen's drawing alone, without its keys, for one factor or for two: the first four
// columns with the cursor on the first cell. Error values show as error entries.
void stat_anova_table_draw(const OneWayAnovaRec& one);
void stat_anova2_table_draw(const TwoWayAnovaRec& two);

// The table into the answer matrix (rows × 5, the F and p cells of ERR 0) and, with first_list
// 1..22, its columns into lists first_list .. first_list + 4 (df, SS, MS one element a row; F and
// p none for ERR). An error value in a cell ends it with that code (the result variables
// deleted, its box shown); 4 when memory is short (the answer matrix deleted too). 0 or the code.
[[nodiscard]] int stat_anova_store_table(const TwoWayAnovaRec& two, const OneWayAnovaRec& one,
                                         int32_t first_list, int32_t factors);
