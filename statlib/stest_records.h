// The records of the confidence intervals and hypothesis tests: one per interval or test, filled
// by the caller (a STAT screen or a test command of the programming language), computed in
// place by its back end, read back by the caller. Not here: the computations (stest_*.h).
//
// Every record begins with a 32-bit header word that the callers fill (the angle unit) and the
// back ends never read; tests follow it with the alternative code. Numbers are stored numbers;
// list numbers (statlib/stat_lists.h, 0 as a frequency list: none), switches and codes are
// 32-bit. Inputs come first, then the results the back end writes; with list input a back end
// also writes the count into the input n. The layouts are fixed (they were 32-bit records).
#pragma once

#include <cstdint>

#include "number/number_forms.h"

// The alternative hypothesis: 0 two-sided (≠), 1 left tail (<), -1 right tail (>); any other
// value counts as the right tail.
using TestAlternative = int32_t;
constexpr TestAlternative TEST_TWO_SIDED = 0;
constexpr TestAlternative TEST_LEFT_TAIL = 1;
constexpr TestAlternative TEST_RIGHT_TAIL = -1;

// --- Confidence intervals ----------------------------------------------------------------------

struct OneSampleZIntervalRec {
    int32_t header;
    BcdNumber level, sigma, mean, n;
    int32_t list, freq;
    BcdNumber left, right, sx_out, mean_out, n_out;
};
static_assert(sizeof(OneSampleZIntervalRec) == 120);

struct TwoSampleZIntervalRec {
    int32_t header;
    BcdNumber level, sigma1, sigma2, mean1, mean2, n1, n2;
    int32_t list1, list2, freq1, freq2;
    BcdNumber left, right, sx1_out, sx2_out, mean1_out, mean2_out, n1_out, n2_out;
};
static_assert(sizeof(TwoSampleZIntervalRec) == 200);

struct OnePropZIntervalRec {
    int32_t header;
    BcdNumber level, x, n;
    BcdNumber left, right, p_hat;
};
static_assert(sizeof(OnePropZIntervalRec) == 76);

struct TwoPropZIntervalRec {
    int32_t header;
    BcdNumber level, x1, x2, n1, n2;
    BcdNumber left, right, p_hat1, p_hat2;
};
static_assert(sizeof(TwoPropZIntervalRec) == 112);

struct OneSampleTIntervalRec {
    int32_t header;
    BcdNumber level, mean, sx, n;
    int32_t list, freq;
    BcdNumber left, right, sx_out, mean_out, n_out;
};
static_assert(sizeof(OneSampleTIntervalRec) == 120);

struct TwoSampleTIntervalRec {
    int32_t header;
    BcdNumber level, mean1, mean2, sx1, sx2, n1, n2;
    int32_t list1, list2, freq1, freq2;
    int32_t pooled;  // 0: separate variances (Welch); otherwise the pooled variance
    BcdNumber left, right, df, sx1_out, sx2_out, mean1_out, mean2_out, n1_out, n2_out, sp;
};
static_assert(sizeof(TwoSampleTIntervalRec) == 228);

// --- Z and t tests -----------------------------------------------------------------------------

struct OneSampleZTestRec {
    int32_t header;
    TestAlternative alternative;
    BcdNumber mu0, sigma, mean, n;
    int32_t list, freq;
    BcdNumber z, p, mean_out, sx_out, n_out;
};
static_assert(sizeof(OneSampleZTestRec) == 124);

struct TwoSampleZTestRec {
    int32_t header;
    TestAlternative alternative;
    BcdNumber sigma1, sigma2, mean1, mean2, n1, n2;
    int32_t list1, list2, freq1, freq2;
    BcdNumber z, p, mean1_out, mean2_out, sx1_out, sx2_out, n1_out, n2_out;
};
static_assert(sizeof(TwoSampleZTestRec) == 192);

struct OnePropZTestRec {
    int32_t header;
    TestAlternative alternative;
    BcdNumber p0, x, n;
    BcdNumber z, p, p_hat;
};
static_assert(sizeof(OnePropZTestRec) == 80);

struct TwoPropZTestRec {
    int32_t header;
    TestAlternative alternative;
    BcdNumber x1, x2, n1, n2;
    BcdNumber z, p, p_hat1, p_hat2, p_hat;
};
static_assert(sizeof(TwoPropZTestRec) == 116);

struct OneSampleTTestRec {
    int32_t header;
    TestAlternative alternative;
    BcdNumber mu0, mean, sx, n;
    int32_t list, freq;
    BcdNumber t, p, mean_out, sx_out, n_out;
};
static_assert(sizeof(OneSampleTTestRec) == 124);

struct TwoSampleTTestRec {
    int32_t header;
    TestAlternative alternative;
    BcdNumber mean1, mean2, sx1, sx2, n1, n2;
    int32_t list1, list2, freq1, freq2;
    int32_t pooled;
    BcdNumber t, p, df, mean1_out, mean2_out, sx1_out, sx2_out, n1_out, n2_out, sp;
};
static_assert(sizeof(TwoSampleTTestRec) == 220);

// --- Linear regression t test ------------------------------------------------------------------

// The three slots carry the list values in list-value mode (12 bytes of a list reference, or any
// other value in slot 3 for no frequencies) and the results t, p and df afterwards.
struct LinRegTTestRec {
    int32_t header;
    TestAlternative alternative;
    int32_t x_list, y_list, freq;
    BcdNumber t, p, df;
    BcdNumber a, b, s, r, r2;
};
static_assert(sizeof(LinRegTTestRec) == 116);

// --- Chi-square tests and the 2-sample F test ---------------------------------------------------

// The slot holds the observed matrix reference in value mode, χ² afterwards.
struct ChiTwoWayRec {
    int32_t header;
    int32_t observed;  // Mat A to Mat Z as 1 to 26
    BcdNumber chi2, p, df;
};
static_assert(sizeof(ChiTwoWayRec) == 44);

// chi2 holds the observed list value in value mode, p the expected one; both become results.
struct ChiGofRec {
    int32_t header;
    int32_t observed, expected;
    BcdNumber df;
    BcdNumber chi2, p, df_out;
};
static_assert(sizeof(ChiGofRec) == 60);

struct TwoSampleFTestRec {
    int32_t header;
    TestAlternative alternative;  // about σ1 against σ2
    int32_t list1, list2, freq1, freq2;
    BcdNumber sx1, sx2, n1, n2;
    BcdNumber f, p, sx1_out, sx2_out, mean1_out, mean2_out, n1_out, n2_out;
};
static_assert(sizeof(TwoSampleFTestRec) == 168);

// --- Analysis of variance ----------------------------------------------------------------------

// In value mode f holds the factor list value and p the dependent list value as inputs.
struct OneWayAnovaRec {
    int32_t header;
    int32_t a_list, y_list;
    BcdNumber df_a, ss_a, ms_a, f, p, df_err, ss_err, ms_err;
};
static_assert(sizeof(OneWayAnovaRec) == 108);

// One source of variation.
struct AnovaEffect {
    BcdNumber df, ss, ms, f, p;
};
static_assert(sizeof(AnovaEffect) == 60);

// In value mode effects[0].df holds the dependent list value, effects[0].f factor A's and
// effects[0].p factor B's as inputs.
struct TwoWayAnovaRec {
    int32_t header;
    int32_t a_list, b_list, y_list;
    int32_t one_per_cell;  // written: 1 when there is one observation per cell
    AnovaEffect a, b, ab;
    BcdNumber df_err, ss_err, ms_err;
};
static_assert(sizeof(TwoWayAnovaRec) == 236);
