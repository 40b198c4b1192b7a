// Simple interest and the time-value-of-money solves (see fin_tvm.h).
#include "value/finance/fin_tvm.h"

#include "base/busy.h"
#include "base/system_state.h"
#include "value/finance/fin_num.h"

namespace {

// Computes simple interest directly and solves the compound-interest equation for one unknown
// through a shared TvmContext. The context is filled from the record first, then given an
// arrangement, and only then handed to a solve, because the solves choose their formulas by it.
// PV, FV and PMT come from summing the known terms and dividing by the unknown's factor, n from a
// logarithm, and the rate from repeated Newton steps fed by the residual and its derivative.
// Payment timing and the days of a year are read from system_state during the calculation.
constexpr int32_t kBasis365 = 365;
constexpr int32_t kBasis360 = 360;

BcdNumber num(int32_t n) {
    return gnum_int(n);
}

BcdNumber percent(const BcdNumber& x) {
    return fnum_scale(x, -2);
}

bool arrangement_b(const TvmContext& ctx) {
    return (ctx.arrangement & TVM_ARRANGE_B_BIT) != 0;
}

// An error value becomes error 69 (Invalid Setting); other values stay.
BcdNumber invalid_if_error(const BcdNumber& x) {
    return fnum_is_error(x) ? gnum_error(CALC_ERR_INVALID_SETTING) : x;
}

// The annuity factor of the arrangement; corrected by one payment when PMT is solved with
// payments at the beginning.
BcdNumber annuity_factor(const TvmContext& ctx, int b) {
    BcdNumber factor{};
    if (!arrangement_b(ctx)) {
        // With b = 1 the exponent covers only the n - 1 payments after the one at time 0. For n =
        // 2 and i = 0.1 the factor is (1 - 1.1^-1)/0.1 = 0.90909, and the payment at time 0 makes
        // it 1.90909.
        fin_pow1p_minus1(factor, ctx.i, gnum_sub(num(b), ctx.n));
        factor = gnum_negate(gnum_div(factor, ctx.i));
    } else {
        // With b = 1 this sums one payment too many, the one at time n. For n = 2 and i = 0.1 it
        // gives (1.1^3 - 1)/0.1 = 3.31, and taking 1 off leaves 1.1 + 1.21 = 2.31.
        fin_pow1p_minus1(factor, ctx.i, gnum_add(ctx.n, num(b)));
        factor = gnum_div(factor, ctx.i);
    }
    // The PMT solve divides by this factor and has no T2, so the correction must sit inside the
    // factor. For the other codes pmt_terms supplies it as T2; doing both would count it twice.
    if (ctx.code == FIN_CODE_PMT && b == 1) {
        factor = arrangement_b(ctx) ? gnum_sub(factor, num(1)) : gnum_add(factor, num(1));
    }
    return factor;
}

// T1 and T2, the payments' terms.
void pmt_terms(const TvmContext& ctx, TvmTerms& terms) {
    const int b = fin_payment_begin();
    terms.t[1] = gnum_mul(ctx.pmt, annuity_factor(ctx, b));
    if (b == 1) terms.t[2] = arrangement_b(ctx) ? gnum_negate(ctx.pmt) : ctx.pmt;
}

// T4, the term of FV: discounted in arrangement A, as it stands in B.
void fv_term(const TvmContext& ctx, TvmTerms& terms) {
    if (arrangement_b(ctx)) {
        terms.t[4] = ctx.fv;
        return;
    }
    BcdNumber v{};
    fin_pow1p(v, ctx.i, gnum_negate(ctx.n));
    terms.t[4] = gnum_mul(ctx.fv, v);
}

// (1 + i)^n in arrangement B, 1 in A.
BcdNumber s_factor(const TvmContext& ctx) {
    if (!arrangement_b(ctx)) return num(1);
    BcdNumber s{};
    fin_pow1p(s, ctx.i, ctx.n);
    return s;
}

// Terms that a solve leaves unset count as 0, so the term of the unknown is simply not filled in.
BcdNumber sum_terms(const TvmTerms& terms) {
    BcdNumber sum = terms.t[0];
    for (int k = 1; k < 6; ++k) sum = gnum_add(sum, terms.t[k]);
    return sum;
}

// Meaningful only once the arrangement is set: a zeroed context also reads as TVM_ARRANGE_NONE,
// whatever its i.
bool rate_is_zero(const TvmContext& ctx) {
    return ctx.arrangement == TVM_ARRANGE_NONE;
}

// Steps 1 and 3 of the rate solve: the signs that a rate can balance at all.
uint16_t rate_sign_check(const TvmContext& ctx) {
    if (gnum_is_negative(ctx.n)) return CALC_ERR_DOMAIN;
    bool negative = false, positive = false;
    // Zero amounts count for neither side, so PV = -1000, PMT = 0, FV = 1100 passes while three
    // amounts of one sign, or all zero, fail.
    for (const BcdNumber* v : {&ctx.pv, &ctx.pmt, &ctx.fv}) {
        if (gnum_is_zero(*v)) continue;
        if (gnum_is_negative(*v)) {
            negative = true;
        } else {
            positive = true;
        }
    }
    return negative && positive ? 0 : uint16_t{CALC_ERR_INVALID_SETTING};
}

// With Begin payments the first PMT falls together with PV, so t is the net amount at time 0 and
// must be opposed by what comes later. With FV = 0, PV = 1000 and PMT = -100 leave 900 against
// further payments of -100, which can balance; PV = 100 and PMT = -200 leave -100 and cannot.
bool feasible_begin(const TvmContext& ctx) {
    if (gnum_is_zero(ctx.pv)) return true;
    const BcdNumber t = gnum_add(ctx.pv, ctx.pmt);
    if (gnum_is_zero(ctx.fv)) return !gnum_is_zero(t) && fnum_signs_differ(t, ctx.pmt);
    if (gnum_is_zero(t)) return !fnum_signs_differ(ctx.pv, ctx.fv);
    return fnum_signs_differ(t, ctx.fv);
}

// The mirror of feasible_begin: with End payments the last PMT falls together with FV, so t is the
// net amount at time n and is weighed against PV, or against the earlier payments when PV is 0.
bool feasible_end(const TvmContext& ctx) {
    const BcdNumber t = gnum_add(ctx.fv, ctx.pmt);
    if (gnum_is_zero(ctx.pv)) return !gnum_is_zero(t) && fnum_signs_differ(t, ctx.pmt);
    if (gnum_is_zero(t)) return !gnum_is_zero(ctx.fv) && !fnum_signs_differ(ctx.pv, ctx.fv);
    return fnum_signs_differ(t, ctx.pv);
}

// The arrangement of the rate iteration from the value R of the equation at i = 0.
uint32_t rate_arrangement(const TvmContext& ctx, const BcdNumber& r) {
    const bool begin = fin_payment_begin() == 1;
    bool u_is_pv = !begin;
    if (begin && gnum_is_zero(ctx.fv)) u_is_pv = true;
    if (!begin && gnum_is_zero(ctx.pv)) u_is_pv = false;
    const BcdNumber& u = u_is_pv ? ctx.pv : ctx.fv;
    const bool differ = fnum_signs_differ(u, r);
    // B is taken when R points to a negative rate. With End payments, n = 1, PV = -1000, PMT = 0
    // and FV = 900, R is -100, of the same sign as PV, and the rate is -10 %; with FV = 1100, R is
    // 100 and A is chosen.
    return (u_is_pv && !differ) || (!u_is_pv && differ) ? TVM_ARRANGE_B : TVM_ARRANGE_A;
}

// n of 0 (or 1 with End payments and no PV) leaves no rate to find.
bool degenerate_n(const TvmContext& ctx) {
    const bool n_zero = gnum_is_zero(ctx.n);
    // With End payments, n = 1 and no PV, PMT and FV fall at the same moment, so the rate has no
    // effect on their balance.
    if (gnum_is_zero(ctx.pv)) return n_zero || (fin_payment_begin() == 0 && gnum_eq(ctx.n, num(1)));
    const bool same_sign = !gnum_is_zero(ctx.fv) && !fnum_signs_differ(ctx.pv, ctx.fv);
    return (same_sign || gnum_is_zero(ctx.fv)) && n_zero;
}

// The derivative at i = 0 in closed form.
BcdNumber derivative_at_zero(const TvmContext& ctx) {
    const bool begin = fin_payment_begin() == 1;
    const bool b = arrangement_b(ctx);
    // (n + 1)/2 or (n - 1)/2 payments' weight.
    const int32_t shift = b == begin ? 1 : -1;
    // The mean number of periods over which a payment is discounted or carried forward. In A with
    // End payments the distances run from 1 to n, so n = 12 gives 6.5; with Begin payments they
    // run from 0 to n - 1 and give 5.5. In B the two timings change places.
    const BcdNumber half = gnum_div(gnum_add(ctx.n, num(shift)), num(2));
    const BcdNumber pmt_part = gnum_mul(ctx.pmt, half);
    if (b) return gnum_mul(ctx.n, gnum_add(ctx.pv, pmt_part));
    return gnum_negate(gnum_mul(ctx.n, gnum_add(ctx.fv, pmt_part)));
}

}  // namespace

int fin_payment_begin() {
    return system_state.payment_timing == 0 ? 1 : 0;
}

uint16_t fin_simple_si(const FinMem& record, BcdNumber& out) {
    const BcdNumber i = percent(gnum_decimal(record.rate));
    const BcdNumber basis = num(system_state.date_mode == 1 ? kBasis360 : kBasis365);
    // The negation gives interest the opposite sign of the principal: PV = -1000 at 5 % over 73
    // days of a 365-day year gives -(0.2)·0.05·(-1000) = 10, and SFV is then 10 + 1000 = 1010.
    out = gnum_mul(gnum_mul(gnum_negate(gnum_div(record.n, basis)), i), record.pv);
    return fnum_code(out);
}

uint16_t fin_simple_sfv(const FinMem& record, BcdNumber& out) {
    BcdNumber si{};
    (void)fin_simple_si(record, si);  // an error value of SI passes into SFV
    out = gnum_sub(si, record.pv);
    return fnum_code(out);
}

void fin_pow1p(BcdNumber& out, const BcdNumber& a, const BcdNumber& b) {
    const BcdNumber log = fnum_unop(NUMOP_LOG10_1P, a);
    out = invalid_if_error(fnum_unop(NUMOP_POW10, gnum_mul(b, log)));
}

void fin_pow1p_minus1(BcdNumber& out, const BcdNumber& a, const BcdNumber& b) {
    const BcdNumber log = fnum_unop(NUMOP_LOG10_1P, a);
    out = invalid_if_error(fnum_unop(NUMOP_POW10_M1, gnum_mul(b, log)));
}

void fin_tvm_prepare(const FinMem& record, TvmContext& ctx) {
    ctx.n = record.n;
    ctx.pv = record.pv;
    ctx.pmt = record.pmt;
    ctx.fv = record.fv;
    ctx.i = percent(record.rate);
    const bool converted = ctx.mode == FIN_MODE_COMPOUND || ctx.mode == FIN_MODE_AMORT;
    const bool both_one = gnum_eq(record.py, num(1)) && gnum_eq(record.cy, num(1));
    // With P/Y and C/Y both 1 the conversion would give I%/100 again, so the power and its
    // rounding are avoided.
    if (converted && !both_one) {
        ctx.ratio = gnum_div(record.cy, record.py);
        const BcdNumber base =
            gnum_add(num(1), gnum_div(record.rate, gnum_mul(num(100), record.cy)));
        // Growth over one compounding period is raised to the compounding periods per payment: I%
        // = 12, C/Y = 12 and P/Y = 4 give 1.01^3 - 1 = 0.030301.
        ctx.i = gnum_sub(fnum_pow(base, ctx.ratio), num(1));
    }
}

void fin_tvm_set_arrangement(TvmContext& ctx) {
    if (gnum_is_zero(ctx.i)) {
        ctx.arrangement = TVM_ARRANGE_NONE;
    } else {
        // The choice keeps the power of the arrangement, (1 + i)^-n in A or (1 + i)^n in B, from
        // exceeding 1, so long terms shrink instead of overflowing.
        ctx.arrangement = gnum_is_negative(ctx.n) == gnum_is_negative(ctx.i) ? TVM_ARRANGE_A
                                                                               : TVM_ARRANGE_B;
    }
}

void fin_tvm_rate_domain(FinMem& record) {
    if (gnum_le(record.rate, num(-100))) record.rate = gnum_error(CALC_ERR_DOMAIN);
}

void fin_tvm_solve_pv(TvmContext& ctx, BcdNumber& out) {
    if (fnum_is_error(ctx.i)) {
        out = gnum_error(CALC_ERR_INVALID_SETTING);
        return;
    }
    if (rate_is_zero(ctx)) {
        out = gnum_negate(gnum_add(gnum_mul(ctx.pmt, ctx.n), ctx.fv));
        return;
    }
    TvmTerms terms{};
    pmt_terms(ctx, terms);
    fv_term(ctx, terms);
    // In B the terms stand at time n, and dividing by (1 + i)^n brings them back to time 0; in A
    // the divisor is 1.
    out = gnum_negate(gnum_div(sum_terms(terms), s_factor(ctx)));
}

void fin_tvm_solve_fv(TvmContext& ctx, BcdNumber& out) {
    if (fnum_is_error(ctx.i)) {
        out = gnum_error(CALC_ERR_INVALID_SETTING);
        return;
    }
    if (rate_is_zero(ctx)) {
        out = gnum_negate(gnum_add(ctx.pv, gnum_mul(ctx.pmt, ctx.n)));
        return;
    }
    TvmTerms terms{};
    terms.t[0] = gnum_mul(ctx.pv, s_factor(ctx));
    pmt_terms(ctx, terms);
    BcdNumber w = num(1);
    // In A the sum stands at time 0, so dividing by (1 + i)^-n carries it to time n. In B it is
    // there already.
    if (!arrangement_b(ctx)) fin_pow1p(w, ctx.i, gnum_negate(ctx.n));
    out = gnum_negate(gnum_div(sum_terms(terms), w));
}

void fin_tvm_solve_pmt(TvmContext& ctx, BcdNumber& out) {
    if (rate_is_zero(ctx) && !fnum_is_error(ctx.i)) {
        out = invalid_if_error(gnum_negate(gnum_div(gnum_add(ctx.pv, ctx.fv), ctx.n)));
        return;
    }
    TvmTerms terms{};
    terms.t[0] = gnum_mul(ctx.pv, s_factor(ctx));
    fv_term(ctx, terms);
    // Relies on ctx.code being FIN_CODE_PMT; with another code and Begin payments the factor would
    // be off by one payment.
    const BcdNumber factor = annuity_factor(ctx, fin_payment_begin());
    out = invalid_if_error(gnum_negate(gnum_div(sum_terms(terms), factor)));
}

void fin_tvm_solve_n(TvmContext& ctx, BcdNumber& out) {
    if (rate_is_zero(ctx) && !fnum_is_error(ctx.i)) {
        out = invalid_if_error(gnum_negate(gnum_div(gnum_add(ctx.pv, ctx.fv), ctx.pmt)));
        return;
    }
    const BcdNumber log_rate = fnum_unop(NUMOP_LOG10_1P, ctx.i);
    BcdNumber quotient{};
    if (gnum_is_zero(ctx.pmt)) {
        quotient = gnum_div(gnum_negate(ctx.fv), ctx.pv);
    } else {
        BcdNumber p = ctx.pmt;
        if (fin_payment_begin() == 1) p = gnum_mul(ctx.pmt, gnum_add(num(1), ctx.i));
        // The equation solved for (1 + i)^n, in which Begin payments act as End payments of PMT·(1
        // + i). PV = -100, PMT = 0, FV = 121 and i = 0.1 give a quotient of 1.21 and n = 2. A
        // quotient that is not positive has no logarithm and ends in error 69.
        quotient = gnum_div(gnum_sub(p, gnum_mul(ctx.fv, ctx.i)),
                            gnum_add(p, gnum_mul(ctx.pv, ctx.i)));
    }
    out = invalid_if_error(gnum_div(fnum_unop(NUMOP_LOG10, quotient), log_rate));
}

void fin_tvm_residual(TvmContext& ctx) {
    TvmTerms terms{};
    terms.t[0] = gnum_mul(ctx.pv, s_factor(ctx));
    fv_term(ctx, terms);
    pmt_terms(ctx, terms);
    ctx.f = sum_terms(terms);
}

void fin_tvm_derivative(TvmContext& ctx) {
    const bool b = arrangement_b(ctx);
    const bool begin = fin_payment_begin() == 1;
    const BcdNumber& i = ctx.i;
    // i must not be 0 here, which is why the first Newton step takes its slope from
    // derivative_at_zero.
    const BcdNumber inverse = gnum_div(num(1), i);
    BcdNumber sum{};
    BcdNumber power{};
    if (b) {
        fin_pow1p(power, i, gnum_sub(ctx.n, num(1)));
        sum = gnum_mul(gnum_mul(ctx.n, ctx.pv), power);
    } else {
        fin_pow1p(power, i, gnum_sub(gnum_negate(ctx.n), num(1)));
        sum = gnum_negate(gnum_mul(gnum_mul(ctx.n, ctx.fv), power));
    }
    // PMT·(n + c)·(1 + i)^e / i + PMT·g / i², by arrangement and timing.
    BcdNumber c{}, e{};
    // The sign of the 1/i² part: the annuity is (1 - power)/i in A and (power - 1)/i in B, so
    // differentiating 1/i leaves opposite signs.
    int32_t g = 1;
    if (!b) {
        g = -1;
        c = begin ? inverse : gnum_add(num(1), inverse);
        e = begin ? gnum_negate(ctx.n) : gnum_sub(gnum_negate(ctx.n), num(1));
    } else {
        c = begin ? gnum_negate(inverse) : gnum_sub(num(-1), inverse);
        e = begin ? ctx.n : gnum_sub(ctx.n, num(1));
    }
    fin_pow1p(power, i, e);
    const BcdNumber first = gnum_div(gnum_mul(gnum_mul(ctx.pmt, gnum_add(ctx.n, c)), power), i);
    const BcdNumber second = gnum_div(gnum_mul(ctx.pmt, num(g)), gnum_mul(i, i));
    ctx.fprime = gnum_add(gnum_add(sum, first), second);
}

int fin_tvm_newton_step(TvmContext& ctx, BcdNumber& out) {
    BcdNumber solution = ctx.i;
    if (!gnum_is_zero(ctx.f)) {
        const BcdNumber next = gnum_sub(ctx.i, gnum_div(ctx.f, ctx.fprime));
        const BcdNumber change = gnum_abs(gnum_div(gnum_sub(ctx.i, next), next));
        // The change is measured relative to the new rate, so small rates get the same number of
        // digits. A first step from i = 0 always has a change of 1 and cannot pass as converged.
        if (!gnum_le(change, gnum_text("1E-9"))) {
            ++ctx.iterations;
            ctx.i = next;
            // The context already holds the new i, but f and f' still belong to the old one until
            // the caller renews them.
            if (ctx.iterations < FIN_NEWTON_ROUNDS) return 1;
            const uint16_t code = gnum_is_negative(ctx.n) || gnum_is_zero(ctx.n)
                                      ? uint16_t{CALC_ERR_DOMAIN}
                                      : uint16_t{CALC_ERR_TIME_OUT};
            out = gnum_error(code);
            return code;
        }
        solution = next;
    }
    ctx.i = solution;
    if (gnum_le(solution, num(-1))) {
        out = gnum_error(CALC_ERR_OUT_OF_RANGE);
        return CALC_ERR_OUT_OF_RANGE;
    }
    out = gnum_mul(num(100), solution);
    return 0;
}

void fin_tvm_solve_rate(const FinMem& record, TvmContext& ctx, BcdNumber& out) {
    if (const uint16_t code = rate_sign_check(ctx); code != 0) {
        out = gnum_error(code);
        return;
    }
    const BcdNumber r = gnum_add(gnum_add(gnum_mul(ctx.n, ctx.pmt), ctx.pv), ctx.fv);
    // Replaces the arrangement made from the record's old I%, which says nothing about the rate
    // being sought.
    ctx.arrangement = TVM_ARRANGE_NONE;
    if (!gnum_is_zero(r)) {
        const bool feasible = fin_payment_begin() == 1 ? feasible_begin(ctx) : feasible_end(ctx);
        if (!feasible) {
            out = gnum_error(CALC_ERR_INVALID_SETTING);
            return;
        }
        ctx.arrangement = rate_arrangement(ctx, r);
    }
    // Must precede the test for R = 0: End payments with n = 1, PV = 0, PMT = -100 and FV = 100
    // balance at every rate, and would otherwise be answered with 0 %.
    if (degenerate_n(ctx)) {
        out = gnum_error(CALC_ERR_DOMAIN);
        return;
    }
    if (gnum_is_zero(r)) {
        out = num(0);
        return;
    }
    ctx.iterations = 0;
    ctx.i = num(0);
    // At i = 0 the powers are all 1, so R is the residual itself and the annuity's division by i
    // is avoided.
    ctx.f = r;
    ctx.fprime = derivative_at_zero(ctx);
    BcdNumber per_period{};
    for (;;) {
        const int step = fin_tvm_newton_step(ctx, per_period);
        if (step == 0) break;
        if (step != 1) {
            out = per_period;
            return;
        }
        if (busy_tick_check_break() != 0) {
            out = gnum_error(CALC_ERR_BREAK);
            return;
        }
        fin_tvm_residual(ctx);
        fin_tvm_derivative(ctx);
    }
    // The nominal annual rate whose compounding C/Y times a year gives i per payment period.
    const BcdNumber i = percent(gnum_clean(per_period));
    BcdNumber grown{};
    // Undoes the conversion in fin_tvm_prepare: i = 0.030301 with P/Y = 4 and C/Y = 12 gives
    // 1.030301^(1/3) - 1 = 0.01, hence I% = 12.
    fin_pow1p_minus1(grown, i, gnum_div(record.py, record.cy));
    out = gnum_mul(gnum_mul(num(100), record.cy), grown);
}

BcdNumber& fin_cmpd_slot(FinMem& record, int32_t code) {
    switch (code) {
        case FIN_CODE_N:
            return record.n;
        case FIN_CODE_RATE:
            return record.rate;
        case FIN_CODE_PV:
            return record.pv;
        case FIN_CODE_PMT:
            return record.pmt;
        default:
            return record.fv;
    }
}

uint16_t fin_cmpd_calc(FinMem& record, int32_t code, BcdNumber& out) {
    // Working on a copy keeps the error value that the domain check may put into I% out of the
    // caller's record. The result goes to out alone; storing it in the record is left to the
    // caller.
    FinMem working = record;
    if (code != FIN_CODE_RATE) fin_tvm_rate_domain(working);
    TvmContext ctx{};
    // Mode and code must be set before the calls below: the preparation reads the mode to decide
    // on the conversion, and annuity_factor reads the code.
    ctx.mode = FIN_MODE_COMPOUND;
    ctx.code = code;
    fin_tvm_prepare(working, ctx);
    fin_tvm_set_arrangement(ctx);
    switch (code) {
        case FIN_CODE_N:
            fin_tvm_solve_n(ctx, out);
            break;
        case FIN_CODE_RATE:
            fin_tvm_solve_rate(working, ctx, out);
            break;
        case FIN_CODE_PV:
            fin_tvm_solve_pv(ctx, out);
            break;
        case FIN_CODE_PMT:
            fin_tvm_solve_pmt(ctx, out);
            break;
        default:
            fin_tvm_solve_fv(ctx, out);
            break;
    }
    return fnum_code(out);
}
