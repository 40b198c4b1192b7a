// The statistics result variables: the results of the last test, interval or distribution,
// kept as the elements of the list STATV0 of folder main, whose header names the producer (its
// screen id and two parameters). The evaluator and programs read them back by name (p, z, x̄,
// Lower, ...) through the lookup table of storage/stat_results.h, which lists the same element
// orders as the stores here. One common store, and one store per test that picks the values of
// its record in that order. The distribution stores are in stat_dist_stores.h. Not here: the
// result screen, the carry-over into the settings record, the list calculations' results
// (engines/sgraph/stat_calc.h). A failed store shows its error box through main memory's box
// (storage_error_box) when asked. Calculator thread only.
#pragma once

#include <cstdint>

#include "number/number_forms.h"
#include "statlib/stest_records.h"

// The screen ids of the tests, intervals and distributions (their menu characters); they are
// also the kinds of the result variables in STATV0's header.
enum StatScreenId : uint8_t {
    STAT_SCREEN_CHI_2WAY = '2',
    STAT_SCREEN_F2 = '3',
    STAT_SCREEN_ANOVA = '4',
    STAT_SCREEN_Z1 = '5',
    STAT_SCREEN_Z2 = '6',
    STAT_SCREEN_ZP1 = '7',
    STAT_SCREEN_ZP2 = '8',
    STAT_SCREEN_T1 = '9',
    STAT_SCREEN_T2 = ':',
    STAT_SCREEN_TREG = ';',
    STAT_SCREEN_Z1_INTERVAL = '=',
    STAT_SCREEN_Z2_INTERVAL = '>',
    STAT_SCREEN_ZP1_INTERVAL = '?',
    STAT_SCREEN_ZP2_INTERVAL = '@',
    STAT_SCREEN_T1_INTERVAL = 'A',
    STAT_SCREEN_T2_INTERVAL = 'B',
    STAT_SCREEN_NORMAL_PD = 'C',
    STAT_SCREEN_NORMAL_CD = 'D',
    STAT_SCREEN_INV_NORMAL = 'E',
    STAT_SCREEN_T_PD = 'F',
    STAT_SCREEN_T_CD = 'G',
    STAT_SCREEN_CHI_PD = 'H',
    STAT_SCREEN_CHI_CD = 'I',
    STAT_SCREEN_F_PD = 'J',
    STAT_SCREEN_F_CD = 'K',
    STAT_SCREEN_BINOMIAL_PD = 'L',
    STAT_SCREEN_BINOMIAL_CD = 'M',
    STAT_SCREEN_POISSON_PD = 'N',
    STAT_SCREEN_POISSON_CD = 'O',
    STAT_SCREEN_GEO_PD = 'P',
    STAT_SCREEN_GEO_CD = 'Q',
    STAT_SCREEN_CHI_GOF = 'R',
    STAT_SCREEN_INV_T = 'Z',
    STAT_SCREEN_INV_CHI = '[',
    STAT_SCREEN_INV_F = '\\',
    STAT_SCREEN_INV_BINOMIAL = ']',
    STAT_SCREEN_INV_POISSON = '^',
    STAT_SCREEN_INV_GEO = '_',
    STAT_SCREEN_HYPERGEO_PD = '`',
    STAT_SCREEN_HYPERGEO_CD = 'a',
    STAT_SCREEN_INV_HYPERGEO = 'b',
};

// The data mode of a screen (StatApRecord's data_mode), the first parameter of the tests and
// intervals that have both forms.
constexpr int32_t STAT_DATA_VARIABLE = 0;
constexpr int32_t STAT_DATA_LIST = 1;

// The common store of every producer. count <= 0: nothing, 0. An error value among the values:
// its code (the first in order). Otherwise STATV0 re-created with count elements and the
// header {kind, 0, p1, p2}, the values as elements 1..count; a failure there gives 4. On an
// error STATV0 and STATV1 are deleted and, with show_error, its error box is shown. 0 or the
// code.
[[nodiscard]] uint16_t stat_store_results(uint8_t kind, uint8_t p1, uint8_t p2, int count,
                                          const BcdNumber* values, int show_error);

// The stores of the tests, called after the test's computation with its record: each stores the
// row of its kind (header byte 0 the screen id) through stat_store_results. data_mode is
// STAT_DATA_VARIABLE or STAT_DATA_LIST, the form the computation ran in: with list data the
// statistics of the lists (x̄, sx) are the record's results, in Variable mode its inputs (the Z
// tests' x̄ is always the result). 0 or the error code.
// '5': Variable n, x̄, p, z; List n, x̄, sx, p, z.
[[nodiscard]] uint16_t stat_store_z1_results(int32_t data_mode, const OneSampleZTestRec& record,
                                             int show_error);
// '6': Variable n1, n2, x̄1, x̄2, p, z; List with sx1, sx2 before p.
[[nodiscard]] uint16_t stat_store_z2_results(int32_t data_mode, const TwoSampleZTestRec& record,
                                             int show_error);
// '7': n, p, z, p̂.
[[nodiscard]] uint16_t stat_store_zp1_results(const OnePropZTestRec& record, int show_error);
// '8': n1, n2, p, z, p̂, p̂1, p̂2.
[[nodiscard]] uint16_t stat_store_zp2_results(const TwoPropZTestRec& record, int show_error);
// '9': n, x̄, sx, p, t.
[[nodiscard]] uint16_t stat_store_t1_results(int32_t data_mode, const OneSampleTTestRec& record,
                                             int show_error);
// ':' with p2 = pooled (the record's switch as 0 or 1): n1, n2, x̄1, x̄2, sx1, sx2, [sp,] p, t,
// df.
[[nodiscard]] uint16_t stat_store_t2_results(int32_t data_mode, const TwoSampleTTestRec& record,
                                             int show_error);
// ';': a, b, p, t, df, se, r, r².
[[nodiscard]] uint16_t stat_store_treg_results(const LinRegTTestRec& record, int show_error);
// '2': p, χ², df.
[[nodiscard]] uint16_t stat_store_twoway_results(const ChiTwoWayRec& record, int show_error);
// 'R': p, χ², df.
[[nodiscard]] uint16_t stat_store_gof_results(const ChiGofRec& record, int show_error);
// '3': Variable n1, n2, sx1, sx2, p, F; List n1, n2, x̄1, x̄2, sx1, sx2, p, F.
[[nodiscard]] uint16_t stat_store_f2_results(int32_t data_mode, const TwoSampleFTestRec& record,
                                             int show_error);
// '4' with p1 = 1: Adf, SSa, MSa, Edf, SSe, MSe, Fa, pa.
[[nodiscard]] uint16_t stat_store_anova_results(const OneWayAnovaRec& record, int show_error);
// '4' with p1 = 2 and p2 = 1 when the table has no interaction row (one observation per cell):
// Adf, SSa, MSa, Edf, SSe, MSe, Bdf, SSb, MSb, [ABdf, SSab, MSab,] Fa, pa, Fb, pb, [Fab, pab].
[[nodiscard]] uint16_t stat_store_anova2_results(const TwoWayAnovaRec& record, int show_error);

// The stores of the confidence intervals, called by their screens after the computation. With
// list data the statistics come from the record's results (x̄, sx and n of each list), in
// Variable mode from its inputs. The Z and t intervals of one and two samples show their errors
// whatever show_error says.
// '=': Variable n, x̄, Lower, Upper; List n, x̄, sx, Lower, Upper.
[[nodiscard]] uint16_t stat_store_z1_interval(int32_t data_mode,
                                              const OneSampleZIntervalRec& record, int show_error);
// '>': Variable n1, n2, x̄1, x̄2, Lower, Upper; List with sx1, sx2 before Lower.
[[nodiscard]] uint16_t stat_store_z2_interval(int32_t data_mode,
                                              const TwoSampleZIntervalRec& record, int show_error);
// '@': n1, n2, Lower, Upper, p̂1, p̂2.
[[nodiscard]] uint16_t stat_store_zp2_interval(const TwoPropZIntervalRec& record, int show_error);
// 'A': n, x̄, sx, Lower, Upper.
[[nodiscard]] uint16_t stat_store_t1_interval(int32_t data_mode,
                                              const OneSampleTIntervalRec& record, int show_error);
// 'B' with p2 = pooled: n1, n2, x̄1, x̄2, sx1, sx2, [sp,] Lower, Upper, df.
[[nodiscard]] uint16_t stat_store_t2_interval(int32_t data_mode,
                                              const TwoSampleTIntervalRec& record, int show_error);

// The store after a test command of a program (StatlibAppHooks::test_store): kind is a
// StestResultKind (eval/stest_commands.h), list_input the form of the data. The commands
// reduce list data to statistics before the computation, which leaves x̄ and sx of the t and F
// tests in the inputs; they are taken from there. Errors are not shown; the command reports
// them. 0 or the error code; 23 for an unknown kind.
uint16_t stat_test_store(int kind, const void* record, int32_t list_input);
