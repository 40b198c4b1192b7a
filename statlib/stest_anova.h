// One-way and two-way analysis of variance. The STAT application calls the back ends with lists
// named by number (mode 0); the OneWayANOVA and TwoWayANOVA commands call the _plain forms (the
// exact-results flag cleared during the call) with list values in the records' slots (any other
// mode). The two-way analysis fits effect-coded linear models by the least-squares kernel
// (stest_lsq.h) in the design matrix item and the temporary lists 101 to 107, which it deletes
// again; stest_anova_cell_means keeps lists 101 and 102 (the level values) and leaves the fitted
// cell means in the answer matrix for the result graph. Answers 0 or the first error code met.
// Calculator thread; the loops poll the break key (error 1).
#pragma once

#include <cstdint>

#include "statlib/stest_records.h"

// The temporary lists of the analyses (stat_lists.h numbering).
constexpr int32_t STEST_LIST_LEVELS_A = 101;
constexpr int32_t STEST_LIST_LEVELS_B = 102;
constexpr int32_t STEST_LIST_INDEX_A = 103;
constexpr int32_t STEST_LIST_INDEX_B = 104;

[[nodiscard]] uint16_t stest_one_way_anova(OneWayAnovaRec& rec, int32_t mode);
[[nodiscard]] uint16_t stest_two_way_anova(TwoWayAnovaRec& rec, int32_t mode);
[[nodiscard]] uint16_t stest_one_way_anova_plain(OneWayAnovaRec& rec, int32_t mode);
[[nodiscard]] uint16_t stest_two_way_anova_plain(TwoWayAnovaRec& rec, int32_t mode);

// The full model fitted once more on lists named by number: the answer matrix holds the cell
// means (kA rows, kB columns); one observation per cell answers 3.
[[nodiscard]] uint16_t stest_anova_cell_means(TwoWayAnovaRec& rec);

// The preparation of both two-way routines: the observations ordered by A, then B, with their
// level indexes in lists 103 and 104 and their responses in list 105, the level values in
// lists 101 and 102. 9 for lists of different sizes or an empty cell, 77 for empty lists, 79
// for a factor with one level or fewer observations than cells. Deletes what it made on failure.
[[nodiscard]] uint16_t stest_anova2_prepare(int32_t& kb, const TwoWayAnovaRec& rec, int32_t mode,
                                            int32_t& n, int32_t& ka);
// One design row for levels a (1..kA) and b (1..kB): codes[0] the intercept 1, then the
// (kA - 1)(kB - 1) interaction codes (A position fastest), the kA - 1 codes of A and the kB - 1
// codes of B; kA·kB entries.
void stest_anova2_effect_codes(int32_t ka, int8_t* codes, int32_t a, int32_t b, int32_t kb);
// The answer matrix (kA × kB) of the cell means from the coefficients in list 107.
[[nodiscard]] uint16_t stest_anova2_cell_means_matrix(int32_t ka, int32_t kb);
