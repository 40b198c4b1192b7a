// Simple interest and the time value of money: the interest and total of a principal over days,
// and the equation PV + PMT·(annuity) + FV·(1 + i)^-n = 0 solved for any one of n, I%, PV, PMT
// and FV, with the rate per payment period made from I%, P/Y and C/Y. Also the working record
// that the cash-flow and amortization calculations (fin_cashflow.h) and the evaluator's
// financial functions share, and the Newton step that the rate and the IRR both iterate with.
//
// Money received is positive, money paid negative. Powers (1 + a)^b are always computed as
// 10^(b·log10(1 + a)), and (1 + a)^b - 1 with the 10^x - 1 operation, which keeps its digits for
// small rates. The Payment setting (SystemState payment_timing) decides whether payments fall
// at the beginning (0) or the end (1) of a period; the Date Mode setting the days of a year.
//
// Results are stored numbers; a failure leaves an error value in the result and its code is
// answered. Long iterations advance the busy indicator and stop with Break (1) when AC/ON asks
// while break checking is on. Calculator thread only.
#pragma once

#include <cstdint>

#include "number/number_forms.h"
#include "storage/fin_mem.h"
#include "value/value.h"

// Modes of a calculation: whether the rate is converted by P/Y and C/Y (20, 40) or taken as the
// rate per period (30).
constexpr int32_t FIN_MODE_COMPOUND = 20;
constexpr int32_t FIN_MODE_CASH = 30;
constexpr int32_t FIN_MODE_AMORT = 40;

// Calculation codes.
enum FinCalcCode : int32_t {
    FIN_CODE_IDLE = 20,  // an input screen waiting for a key
    FIN_CODE_SI = 11,
    FIN_CODE_SFV = 12,
    FIN_CODE_N = 21,
    FIN_CODE_RATE = 22,
    FIN_CODE_PV = 23,
    FIN_CODE_PMT = 24,
    FIN_CODE_FV = 25,
    FIN_CODE_NPV = 31,
    FIN_CODE_IRR = 32,
    FIN_CODE_PBP = 33,
    FIN_CODE_NFV = 34,
    FIN_CODE_PRN = 41,
    FIN_CODE_INT = 42,
    FIN_CODE_BAL = 43,
    FIN_CODE_SUM_PRN = 44,
    FIN_CODE_SUM_INT = 45,
    FIN_CODE_AMORT_GRAPH = 46,
    FIN_CODE_AMORT_TRACE = 47,
};

// Arrangements of the equation: none (i = 0), A (terms discounted to time 0) or B (everything
// carried forward to time n, chosen when exactly one of n and i is negative or by the rate
// solve). Bit TVM_ARRANGE_B_BIT tells B.
constexpr uint32_t TVM_ARRANGE_NONE = 0x00;
constexpr uint32_t TVM_ARRANGE_A = 0x10;
constexpr uint32_t TVM_ARRANGE_B = 0x50;
constexpr uint32_t TVM_ARRANGE_B_BIT = 0x40;

// Newton rounds of the rate and the IRR before they give up.
constexpr int32_t FIN_NEWTON_ROUNDS = 256;

// The working record of one calculation. Never stored: it holds a host pointer to the list
// value of the evaluator's cash-flow functions.
struct TvmContext {
    BcdNumber ratio;  // C/Y ÷ P/Y, set when the rate is converted
    BcdNumber n;
    BcdNumber i;  // rate per payment period as a fraction (0.05 for 5 %)
    BcdNumber pv;
    BcdNumber pmt;
    BcdNumber fv;
    BcdNumber f;       // the equation's value at i (rate and IRR iterations)
    BcdNumber fprime;  // its derivative
    // Amortization: the balance, the principal and interest (of one payment or summed) and the
    // principal of the current payment.
    BcdNumber balance;
    BcdNumber principal;
    BcdNumber interest;
    BcdNumber current_principal;
    // Cash flows given as a list value (the evaluator's functions), or null for the record's
    // list number.
    const CalcValue* flows;
    int32_t mode;  // FIN_MODE_
    int32_t code;  // FinCalcCode
    int32_t first_payment;
    int32_t last_payment;
    int32_t current_payment;  // the payment the amortization pass has reached
    int32_t pmt_sign;         // -1 when PMT is negative, else 1
    uint32_t arrangement;     // TVM_ARRANGE_
    int32_t iterations;
};

// The six terms whose sum is the equation's value: T0 PV, T1 the payment annuity, T2 the
// beginning-of-period payment, T4 FV; T3 and T5 stay 0.
struct TvmTerms {
    BcdNumber t[6];
};

// 1 when payments fall at the beginning of a period (Payment "Begin"), else 0.
int fin_payment_begin();

// Simple interest over n days at I % a year on PV: SI = -(n / basis)·(I%/100)·PV with the basis
// 365 or 360 by the Date Mode setting; SFV = SI - PV. 0 or the error code left in out.
[[nodiscard]] uint16_t fin_simple_si(const FinMem& record, BcdNumber& out);
[[nodiscard]] uint16_t fin_simple_sfv(const FinMem& record, BcdNumber& out);

// (1 + a)^b and (1 + a)^b - 1 through log10(1 + a); an error result becomes error 69.
void fin_pow1p(BcdNumber& out, const BcdNumber& a, const BcdNumber& b);
void fin_pow1p_minus1(BcdNumber& out, const BcdNumber& a, const BcdNumber& b);

// Copies n, PV, PMT and FV of the record into the context and makes the rate per payment period
// i: in modes 20 and 40, unless P/Y and C/Y are both 1, i = (1 + I%/(100·C/Y))^(C/Y ÷ P/Y) - 1;
// otherwise I%/100. The mode must be set first.
void fin_tvm_prepare(const FinMem& record, TvmContext& ctx);
// The arrangement by the signs of n and i (TVM_ARRANGE_NONE when i is 0).
void fin_tvm_set_arrangement(TvmContext& ctx);
// Before n, PV, PMT or FV are solved: an I% of -100 or below is replaced by the error value 16,
// so that the solve ends in error 69.
void fin_tvm_rate_domain(FinMem& record);

// The unknown from the other values of a prepared context with its arrangement; out holds the
// value or an error value (69 for failing powers, logarithms and divisions).
void fin_tvm_solve_n(TvmContext& ctx, BcdNumber& out);
void fin_tvm_solve_pv(TvmContext& ctx, BcdNumber& out);
void fin_tvm_solve_pmt(TvmContext& ctx, BcdNumber& out);
void fin_tvm_solve_fv(TvmContext& ctx, BcdNumber& out);
// I% by Newton's method on the rate per period, converted to the nominal annual rate of P/Y and
// C/Y. 16 for a negative or degenerate n, 69 without both a paid and a received amount or when
// no rate can solve the equation, 29 after 256 rounds (16 when n <= 0), 75 for a rate per
// period of -100 % or below, 1 for Break.
void fin_tvm_solve_rate(const FinMem& record, TvmContext& ctx, BcdNumber& out);

// One Newton step on ctx.i from ctx.f and ctx.fprime: 0 converged (out = 100·i), 1 go on (i
// moved; the caller computes f and f' anew), or 16, 29, 75 with that error value in out.
[[nodiscard]] int fin_tvm_newton_step(TvmContext& ctx, BcdNumber& out);
// The equation's value and its derivative at ctx.i in the context's arrangement.
void fin_tvm_residual(TvmContext& ctx);
void fin_tvm_derivative(TvmContext& ctx);

// The whole compound-interest calculation of code 21..25 on the record, as the Compound
// Interest screen and the Cmpd_ functions run it: the rate domain check (not for I%), mode 20,
// the preparation, the arrangement and the solve. 0 or the error code (out the error value).
[[nodiscard]] uint16_t fin_cmpd_calc(FinMem& record, int32_t code, BcdNumber& out);
// The slot of the record that code 21..25 computes.
BcdNumber& fin_cmpd_slot(FinMem& record, int32_t code);
