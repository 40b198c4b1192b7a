// The normal distribution: its parameter record and working twin with the conversions between
// them, the density and cumulative cores, and the small services these stand on: the argument
// and result checks of the distribution calculations, the two limits ±9.99E+99, the clamp of a
// result on its way back into a stored record, and the error function. Also the probability
// check of the tests and the integer test of a value. Not here: the list-data mode of the
// cores, the inverse normal, the other distributions and the evaluator's commands.
//
// Every check and core answers 0 or a CalcErrorCode; an argument that is already an error value
// answers its own code first.
#pragma once

#include <cstdint>

#include "number/number_forms.h"
#include "value/value.h"

// A result list of the list-data mode: the file code (0 to 30 with a list number 1 to 26 names
// "<file>LIST<n>", 0 the current list file; -1 to -7 name the temporary families) and the list
// number (0 names List Ans).
struct DistListName {
    int8_t file;
    uint8_t list;
};
static_assert(sizeof(DistListName) == 2);

// The stored parameter and result record of the normal distribution, filled by its callers.
struct NormalDistRecord {
    int32_t angle_unit;  // copied through unchanged
    int32_t tail;        // inverse only: -1 left, 0 central, 1 right
    int32_t list1;       // list-data mode: x, lower bounds or areas
    int32_t list2;       // list-data mode: upper bounds
    BcdNumber x;         // input of the density
    BcdNumber lower;     // inputs of the cumulative probability
    BcdNumber upper;
    BcdNumber area;   // input of the inverse
    BcdNumber sigma;  // inputs of all three
    BcdNumber mu;
    BcdNumber density;  // result of the density
    BcdNumber prob;     // result of the cumulative probability
    BcdNumber inv1;     // inverse results
    BcdNumber inv2;
    BcdNumber z_low;  // standardized bounds, by-products of the cumulative probability
    BcdNumber z_up;
    DistListName result_lists[3];
    uint8_t reserved[2];
};
static_assert(sizeof(NormalDistRecord) == 168);

// The working twin: the same fields, every number in working form.
struct NormalDistWork {
    int32_t angle_unit;
    int32_t list1;
    int32_t list2;
    DistListName result_lists[3];
    uint8_t reserved[2];
    int32_t tail;
    BcdWorkNumber x;
    BcdWorkNumber lower;
    BcdWorkNumber upper;
    BcdWorkNumber area;
    BcdWorkNumber sigma;
    BcdWorkNumber mu;
    BcdWorkNumber density;
    BcdWorkNumber prob;
    BcdWorkNumber inv1;
    BcdWorkNumber inv2;
    BcdWorkNumber z_low;
    BcdWorkNumber z_up;
};
static_assert(sizeof(NormalDistWork) == 168);

// --- Records ---------------------------------------------------------------------------------

// Header words and list names are copied; every number goes to working form A (exact forms
// become plain decimal, error values keep their code).
void dist_normal_params_to_work(NormalDistWork& work, const NormalDistRecord& record);
// The way back, results included: every number through dist_clamp_result.
void dist_normal_params_from_work(const NormalDistWork& work, NormalDistRecord& record);
// One result into a stored number: an error keeps its code; a magnitude of 1E+100 or more
// becomes ±9.99E+99; below 1E-99 it becomes 0; a kind that is no finite number becomes 3.
void dist_clamp_result(const BcdWorkNumber& v, BcdNumber& out);

// --- Cores (mode 0: one value; the list-data mode is not available and answers 3) ----------

// The density at x for σ and μ into density. x, σ or μ not a finite number: 62; σ <= 0: 16; a
// density that is no non-negative number: 3.
uint16_t dist_normal_pd_core(int32_t mode, NormalDistWork& work);
// The probability between lower and upper for σ and μ into prob, the standardized bounds into
// z_low and z_up. Checks as dist_normal_check_args, then upper < lower: 76; a probability
// outside 0..1: 3.
uint16_t dist_normal_cd_core(int32_t mode, NormalDistWork& work);
// The error code of σ, else of μ; 62 when either is not a finite number; 16 when σ <= 0.
uint16_t dist_normal_check_args(const BcdWorkNumber& sigma, const BcdWorkNumber& mu);

// --- Checks of the distribution calculations (working numbers, never changed) ---------------

// 16 when v <= 0.
uint16_t dist_check_positive(const BcdWorkNumber& v);
// 16 when v < 0.
uint16_t dist_check_nonneg(const BcdWorkNumber& v);
// 16 when v < 0 or v > 1.
uint16_t dist_check_probability(const BcdWorkNumber& v);
// The code of lower, else of upper; 76 when upper < lower.
uint16_t dist_check_bounds_order(const BcdWorkNumber& lower, const BcdWorkNumber& upper);
// A finite r passes; an infinity becomes error 15, TRUE, FALSE and UNDEF error 3 (the code is
// returned); an error value returns its code.
uint16_t dist_result_check(BcdWorkNumber& r);
// The code of v, else 0; 0 <= v < 1E-99 becomes 0.
uint16_t dist_flush_tiny(BcdWorkNumber& v);
void dist_set_plus_limit(BcdWorkNumber& v);
void dist_set_minus_limit(BcdWorkNumber& v);

// --- Error function --------------------------------------------------------------------------

// out = erf(x) (complement 0) or erfc(x) (complement 1) for a finite x, by rational
// approximations on three ranges of |x|; erfc is exactly 0 from |x| = 16 on. Returns the error
// code held in out.
uint16_t dist_erf(const BcdWorkNumber& x, int32_t complement, BcdWorkNumber& out);

// --- Checks on stored numbers and values -----------------------------------------------------

// 0 when 0 <= v <= 1, 16 otherwise (also when the comparison fails), v's own code for an error.
uint16_t stest_check_probability(const BcdNumber& v);
// 1 when the value is a real number whose fractional part is 0; 0 for anything else (error
// values, complex numbers, lists and matrices).
int calc_check_integer(const CalcValue& v);
