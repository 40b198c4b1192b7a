// The chi-square test of independence on a two-way table of observed counts, the chi-square
// goodness-of-fit test, the F test comparing two standard deviations, and the F statistic with
// its upper-tail probability of the two-way analysis of variance. The STAT screens call the
// back ends with data named by number (mode 0); the ChiTest, ChiGOFTest and TwoSampleFTest
// commands call the _plain forms (the exact-results flag cleared during the call) with evaluated
// values in the records' slots.
//
// Side products: the two-way test leaves the expected counts in the answer matrix (MAT_ANS),
// re-created with the table's dimensions; the goodness-of-fit test leaves the contribution of
// each category in the list "0LIST0" (in value mode deleted again after a failure). Answers 0
// or the first error code met. Calculator thread; the loops poll the break key (error 1).
#pragma once

#include <cstdint>

#include "number/number_forms.h"
#include "statlib/stest_records.h"

[[nodiscard]] uint16_t stest_chi_two_way(ChiTwoWayRec& rec, int32_t mode);
[[nodiscard]] uint16_t stest_chi_gof(ChiGofRec& rec, int32_t mode);
[[nodiscard]] uint16_t stest_two_sample_f(TwoSampleFTestRec& rec, int32_t list_input);

[[nodiscard]] uint16_t stest_chi_two_way_plain(ChiTwoWayRec& rec, int32_t mode);
[[nodiscard]] uint16_t stest_chi_gof_plain(ChiGofRec& rec, int32_t mode);
[[nodiscard]] uint16_t stest_two_sample_f_plain(TwoSampleFTestRec& rec, int32_t list_input);

// F = ms_factor / ms_error and p = P(F' > F) for (df_factor, df_error). No status: a failure is
// written into p as an error value (both mean squares 0: error 3 and F untouched).
void stest_anova_f_p(const BcdNumber& ms_error, const BcdNumber& df_error, BcdNumber& p,
                     const BcdNumber& ms_factor, const BcdNumber& df_factor, BcdNumber& f);
