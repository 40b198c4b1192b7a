// The statistics calculations of the statistics application: one-variable and two-variable
// statistics and the regressions of the lists a calculation record names, their results stored
// in the result list STATV0 (the modes in STATV1) and the residuals in the residual list of the
// setup. The calculation statement of programs, which shows the result pages, is the
// engine's too (stat_calc_command.h). The arithmetic (sums, quartiles, modes, the fits)
// is the statistics library's. Not here: the list editor, the graph-slot regressions of the
// statistical graphs. Calculator thread only.
#pragma once

#include <cstdint>

#include "number/number_forms.h"
#include "storage/sheet/sheet_stat_items.h"

// The calculation conditions "C_CND" of @STAT (host order).
struct StatCalcRecord {
    int16_t type;  // 20 one-variable, 21 two-variable, 9..18, 25, 26 the regressions
    uint16_t x1;   // one-variable data list
    uint16_t f1;   // one-variable frequency list, 0 for frequency 1
    uint16_t x2;   // two-variable x list
    uint16_t y2;   // two-variable y list
    uint16_t f2;   // two-variable frequency list, 0 for frequency 1
};
static_assert(sizeof(StatCalcRecord) == 12);

constexpr int16_t STAT_CALC_ONE_VARIABLE = 20;
constexpr int16_t STAT_CALC_TWO_VARIABLE = 21;

// The Spreadsheet's ranges copied into List 27 .. 43 of the current list file, which the
// calculations read as they read List 1 .. 26: 27 one-variable X, 28 its frequencies, 29
// two-variable X, 30 Y, 31 their frequencies; 32 + 3k .. 34 + 3k the data of graph record k.
constexpr int32_t STAT_SHEET_LIST_FIRST = 27;
constexpr int32_t STAT_SHEET_ONE_X = 27;
constexpr int32_t STAT_SHEET_ONE_FREQ = 28;
constexpr int32_t STAT_SHEET_TWO_X = 29;
constexpr int32_t STAT_SHEET_TWO_Y = 30;
constexpr int32_t STAT_SHEET_TWO_FREQ = 31;
constexpr int32_t STAT_SHEET_LIST_LAST = 43;

// C_CND into out, the defaults {20, 1, 0, 1, 2, 0} when it is missing. 0, or 4.
int sgraph_calc_record_load(StatCalcRecord& out);

// Each answers 0 or the error code: 77 a list missing or empty, 9 lengths that differ, 25 a
// complex element, 79 too few data for the model or one-variable frequencies summing to 0, 16
// two-variable frequencies summing to 0 or a negative frequency, 4 no memory, 1 Break.
// One-variable statistics of x1 and f1 into STATV0 (kind 20) and the modes into STATV1.
int sgraph_onevar_calc(const StatCalcRecord& record);
// Two-variable statistics of x2, y2 and f2 into STATV0 (kind 21).
int sgraph_twovar_calc(const StatCalcRecord& record);
// The regression of the record's type into STATV0 (its coefficients, r and r² where the model
// has them, MSe), then the residuals into the residual list when one is set.
int sgraph_calc_run(const StatCalcRecord& record);
// The three calculations on the lists of "C_CND" as stored (4 when it cannot be read); a
// failed one-variable run leaves no STATV0 or STATV1 behind.
int sgraph_onevar_run_stat();
int sgraph_twovar_run_stat();
int sgraph_regression_run_stat();

// The Spreadsheet's calculation data: its settings' type, and its ranges copied into the lists
// above (sheet_range_list_transfer, data policy, no colours) and named in out. one_variable 1:
// X into 27 (its failure answered at once) and the frequencies into 28, named only when the
// frequency range is set (a failed frequency copy then answered). 0: X into 29 and Y into 30
// (each failure answered at once), the frequencies into 31, named only when set and the type is
// not SinReg or LogisticReg (a failed frequency copy then answered). 0 or the copy's code.
int sgraph_sheet_calc_lists(const StatCalcCond& settings, StatCalcRecord& out, int one_variable);
// The three calculations on the Spreadsheet's "@SC_CND" (4 when it cannot be read) through
// those lists; a failed one- or two-variable run leaves no STATV0 or STATV1 behind.
int sgraph_onevar_run_sheet();
int sgraph_twovar_run_sheet();
int sgraph_regression_run_sheet();

// n, x̄, Σx, Σx², σx and sx of the list with its frequencies (0 for none) into slots. 0, 77, 9,
// 25, 4, or a final error of the sums (1, 16, 79).
int sgraph_onevar_sums(int32_t x_list, int32_t frequency_list, BcdNumber slots[6]);
// minX, Q1, Med, Q3, maxX of the list (the extremes over the elements of nonzero frequency) into
// out. 0 or the error code as for the one-variable calculation.
int sgraph_box_summary(int32_t x_list, int32_t frequency_list, BcdNumber out[5]);
// The regression of the type over the lists (frequency_list 0 for none; types 17 and 18 take no
// frequencies) into slots, without the fit statistics: 9, 14, 15, 16 and 26 give a, b, r, r²;
// 25 a, b, r, r² of y = a + bx; the others their coefficients a, b, ... in order (10 eight
// values). 0, or 77 a list missing or empty, 9 lengths that differ, 25 a complex element, 4 no
// memory, or the fit's own error.
int sgraph_regression_compute(int32_t y_list, BcdNumber slots[8], int type, int32_t x_list,
                              int32_t frequency_list);
// How many of those slots a graph slot keeps: 8 for 10, 3 for 11 and 18, 5 for 13, else 4.
int sgraph_regression_slot_count(int type);

// MSe and r² of the regression of the type kept in STATV0 (its coefficients read back as the
// result variables a .. e) over the lists: the sums of the squared residuals (in the logarithm
// for ExpReg and PowerReg) over W = Σf. MSe is the error marker F0 10 when W is not above the
// model's number of parameters or a frequency is negative; r² (QuadReg, CubicReg, QuartReg only)
// F0 10 when negative, F0 03 for SinReg and LogisticReg, which divide MSe by n − 2 and take no
// frequencies. 0, 77 an empty y list, 4 no STATV0, or a load's code.
int sgraph_regression_fit_stats(BcdNumber& mse, int type, int32_t x_list, int32_t y_list,
                                int32_t frequency_list, BcdNumber& r2);
// y − f(x) of the model with the coefficients of slots (as sgraph_regression_compute orders
// them) into the residual list of the setup (nothing when none is set): gathered in the scratch
// list 0LIST0, which stays afterwards, then copied over the residual list. A y that cannot be
// read keeps the one before it. 0, 77 an empty x list, 25 a complex x, 4 no memory, or the
// code of a residual that is an error value; on failure 0LIST0 is deleted.
int sgraph_residuals_store(int32_t x_list, int32_t y_list, int type, const BcdNumber slots[8]);
// The modes of the one-variable data of the settings (from_sheet 1: the Spreadsheet's, whose
// ranges are in lists 27 and 28; 0: "C_CND"): the highest frequency into slot, the modes into
// STATV1. 0, 4 when the settings cannot be read or STATV1 cannot be made, or the modes' code.
int sgraph_onevar_mode(BcdNumber& slot, int from_sheet);
// Q1, the median and Q3 of the list with its frequencies (0 none) through the statistics
// library: 0, a load's code (77, 9, 25, 4), or the code of the error value left in out.
int sgraph_list_q1(int32_t data, BcdNumber& out, int32_t frequency);
int sgraph_list_median(int32_t data, BcdNumber& out, int32_t frequency);
int sgraph_list_q3(int32_t data, BcdNumber& out, int32_t frequency);
// Σxy, or Σf·x·y with a frequency list (0 none), into out: 0, a load's code, or the code of the
// error value left in out.
int sgraph_xy_product_sum(int32_t x_list, BcdNumber& out, int32_t frequency_list, int32_t y_list);
