// Depreciation: the schedule of an asset of cost PV and residual value FV over a life of n
// years, by straight line (SL), fixed percentage (FP, I% a year of the book value), sum of the
// years' digits (SYD) or declining balance (DB, I%/n a year), with a first year of YR1 months
// (a last, partial year k = n + 1 then takes the rest). The schedule is the matrix item of code
// FIN_DEPR_MATRIX in folder main, re-created for every calculation with one row a year:
// (year j, depreciation of the year, depreciable value RDV left at its end, FV not counted).
// The depreciation graph reads it back. Also the FP rate that brings PV down to FV in n years.
//
// Answers are 0 or an error code; long schedules advance the busy indicator and end with Break
// (1) when AC/ON asks while break checking is on. Calculator thread only.
#pragma once

#include <cstdint>

#include "number/number_forms.h"
#include "storage/fin_mem.h"

// The schedule's matrix code (item_matrix_name gives its name).
constexpr int FIN_DEPR_MATRIX = 41;
// The most rows a schedule has.
constexpr int32_t FIN_DEPR_MAX_ROWS = 255;

// The methods, numbered as the calculation codes of the Depreciation screen.
enum FinDeprMethod : int32_t {
    FIN_DEPR_SL = 81,
    FIN_DEPR_FP = 82,
    FIN_DEPR_SYD = 83,
    FIN_DEPR_DB = 84,
    FIN_DEPR_FP_RATE = 85,
};

// Checks YR1 (1..12) and n (1..255, or 1..254 with a partial first year), the signs of I%, PV and
// FV, gives the rows R (n, or n + 1), and re-creates the zero schedule of R rows. 0, 16 (out of
// range or negative), 64 (a fraction) or 4 (the matrix cannot be made).
[[nodiscard]] uint16_t fin_depreciation_prepare(const FinMem& record, int32_t& rows);
// After the preparation: j must be 1..R (16, 64) and FV not above PV (76).
[[nodiscard]] uint16_t fin_depreciation_check_year(const FinMem& record, int32_t rows);

// Fill all R rows; the result is the first-year depreciation (SL) or the depreciation of year j
// (the others). 0, 1 (Break, result the error value 1) or the code of a failed row.
[[nodiscard]] uint16_t fin_depr_straight_line(const FinMem& record, int32_t rows, BcdNumber& result);
[[nodiscard]] uint16_t fin_depr_fixed_percentage(const FinMem& record, int32_t rows,
                                                 BcdNumber& result);
[[nodiscard]] uint16_t fin_depr_sum_of_digits(const FinMem& record, int32_t rows,
                                              BcdNumber& result);
[[nodiscard]] uint16_t fin_depr_declining_balance(const FinMem& record, int32_t rows,
                                                  BcdNumber& result);
// I% = (1 - (FV/PV)^(1/n))·100 with its round-off tail removed, stored in the record's I% slot
// and written into "fina_mem" (4 when that fails). 0 or the arithmetic's error code.
[[nodiscard]] uint16_t fin_depr_fp_rate(FinMem& record, BcdNumber& result);

// Row `row` := (j, dep, rdv), each with its round-off tail removed. 0, the code of an error
// value among the three, or 4 when the matrix cannot be written.
[[nodiscard]] uint16_t fin_depr_store_row(const BcdNumber& j, const BcdNumber& dep, int32_t row,
                                          const BcdNumber& rdv);

// The whole calculation of a method as the Depreciation screen runs it: preparation, the
// checks of j and FV, then the schedule or the FP rate. rows gets R. 0 or the error code.
[[nodiscard]] uint16_t fin_depreciation_run(FinMem& record, int32_t method, int32_t& rows,
                                            BcdNumber& result);
// Element (row, column) of the schedule (columns 1..3); the error value 4 when it cannot be
// read.
BcdNumber fin_depr_schedule_value(int32_t row, int32_t column);
// The rows of the schedule, 0 when there is none.
int32_t fin_depr_schedule_rows();
