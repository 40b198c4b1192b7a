// Cash flows and amortization (see fin_cashflow.h).
#include "value/finance/fin_cashflow.h"

#include "base/busy.h"
#include "storage/list_items.h"
#include "value/finance/fin_num.h"
#include "value/matrix/mat_access.h"

namespace {

// Discounts a series of cash flows in one pass and follows a loan payment by payment.
// fin_cashflow_calc prepares ctx, opens the flows and turns the sums of cash_pass into a result,
// while irr repeats that pass with a new ctx.i until the Newton step settles. fin_amort_calc sets
// up the pass with fin_amort_init, then advances ctx.current_payment and runs interest before
// principal, because the principal step moves the balance that the interest is taken from. The
// amortization state stays in the caller's TvmContext, which lets a trace resume where it stopped.
BcdNumber num(int32_t n) {
    return gnum_int(n);
}

// Sign patterns of the nonzero flows.
constexpr int kPatternNone = 0;
constexpr int kPatternNotNegative = 1;
constexpr int kPatternNegative = 5;
constexpr int kPatternChange = 8;

// IRRs below this percentage are refused.
constexpr int32_t kIrrLowest = -50;

// The flows of one calculation: List n, or the elements of a list value.
class Flows {
  public:
    // A list value that cannot be opened counts as 0 flows. The callers test the count before
    // reading, so read does not fall back to the record's list in that case.
    Flows(const FinMem& record, const TvmContext& ctx) : list_(record.list_number) {
        if (ctx.flows != nullptr) {
            opened_ = mat_open(*ctx.flows, block_);
            count_ = opened_ ? static_cast<int32_t>(block_.count) : 0;
        } else {
            count_ = item_list_length(ITEM_LIST_CODE_CURRENT_FILE, list_);
        }
    }
    int32_t count() const { return count_; }
    // Flow k (1-based): 0, 77 unreadable, 25 complex.
    uint16_t read(int32_t k, BcdNumber& out) const {
        CalcValue v{};
        if (opened_) {
            // mat_get is given an index from 0, while item_list_read_pair takes k as it is.
            v = mat_get(block_, static_cast<size_t>(k - 1));
        } else if (item_list_read_pair(v, ITEM_LIST_CODE_CURRENT_FILE, list_,
                                       static_cast<uint32_t>(k)) != 0) {
            return CALC_ERR_NO_DATA;
        }
        if (value_error_code(v) != 0) return CALC_ERR_NO_DATA;
        CplxPair parts{};
        value_split_complex(v, parts);
        // A complex element whose imaginary part is zero still passes as a real flow.
        if (!gnum_is_zero(parts.im)) return CALC_ERR_COMPLEX_IN_LIST;
        out = gnum_decimal(parts.re);
        return 0;
    }

  private:
    int32_t list_;
    MatBlock block_{};
    bool opened_ = false;
    int32_t count_ = 0;
};

// One pass over the flows at ctx.i.
struct CashPass {
    BcdNumber npv;
    BcdNumber derivative;
    BcdNumber previous;  // the sum before the last flow added
    int pattern;
    int32_t payback_at;  // the flow at which the sum became non-negative (PBP), 0 for none
};

// Flow k is discounted by k - 1 periods. The factor for k periods is then computed afresh as
// 10^(-k·log10(1 + i)) and not by repeated multiplication, so rounding does not build up along the
// list.
uint16_t cash_pass(const Flows& flows, TvmContext& ctx, CashPass& pass) {
    pass = CashPass{};
    pass.npv = num(0);
    pass.derivative = num(0);
    pass.previous = num(0);
    BcdNumber discount = num(1);
    const int32_t count = flows.count();
    if (count <= 0) return CALC_ERR_NO_DATA;
    const BcdNumber log_rate = fnum_unop(NUMOP_LOG10_1P, ctx.i);
    for (int32_t k = 1; k <= count; ++k) {
        BcdNumber flow{};
        if (const uint16_t code = flows.read(k, flow); code != 0) return code;
        // Zero flows have no say in the sign pattern. Once both signs have been seen, the pattern
        // stays at kPatternChange for the rest of the pass.
        if (!gnum_is_zero(flow)) {
            const int sign = gnum_is_negative(flow) ? kPatternNegative : kPatternNotNegative;
            if (pass.pattern == kPatternNone) {
                pass.pattern = sign;
            } else if (pass.pattern != kPatternChange && pass.pattern != sign) {
                pass.pattern = kPatternChange;
            }
        }
        if (k >= 2) pass.previous = pass.npv;
        pass.npv = gnum_add(pass.npv, gnum_mul(discount, flow));
        discount = fnum_unop(NUMOP_POW10, gnum_mul(num(-k), log_rate));
        if (fnum_is_error(discount)) return CALC_ERR_INVALID_SETTING;
        // Payback needs just the first flow that lifts the sum to 0 or above, so later flows are
        // not read and an unreadable one among them goes unnoticed.
        if (ctx.code == FIN_CODE_PBP && fnum_not_negative(pass.npv)) {
            pass.payback_at = k;
            return 0;
        }
        if (ctx.code == FIN_CODE_IRR) {
            // The derivative of flow·(1 + i)^-(k - 1) is -(k - 1)·flow·(1 + i)^-k. This must
            // therefore follow the update of discount, which now holds the power for k: the third
            // flow adds -2·flow·(1 + i)^-3.
            const BcdNumber weight = gnum_negate(gnum_mul(num(k - 1), flow));
            pass.derivative = gnum_add(pass.derivative, gnum_mul(discount, weight));
        }
        if (busy_tick_check_break() != 0) return CALC_ERR_BREAK;
    }
    return 0;
}

uint16_t fail(BcdNumber& out, uint16_t code) {
    out = gnum_error(code);
    return code;
}

// The payback period from the flow k at which the sum became non-negative.
BcdNumber payback(const CashPass& pass) {
    const BcdNumber before = num(pass.payback_at - 1);
    // Besides being exact, this avoids dividing 0 by 0 when the first flow is zero.
    if (gnum_is_zero(pass.npv)) return before;
    const BcdNumber share = gnum_div(pass.npv, gnum_add(gnum_abs(pass.previous), pass.npv));
    const BcdNumber result = gnum_sub(before, share);
    // A positive first flow has nothing before it: the share is 1 and 0 - 1 would be negative, so
    // the payback is 0.
    return gnum_is_negative(result) ? num(0) : result;
}

uint16_t irr(const Flows& flows, TvmContext& ctx, BcdNumber& out) {
    ctx.i = num(0);
    ctx.iterations = 0;
    // The Newton step's give-up code reads n: the flows stand in for it.
    ctx.n = num(flows.count());
    for (;;) {
        CashPass pass{};
        if (const uint16_t code = cash_pass(flows, ctx, pass); code != 0) return fail(out, code);
        // The pattern does not depend on ctx.i, so flows without a sign change are refused on the
        // first pass, before a step is tried. Flows of one sign have no rate above -100 % that
        // brings their sum to 0.
        if (pass.pattern != kPatternChange) return fail(out, CALC_ERR_INVALID_SETTING);
        ctx.f = pass.npv;
        ctx.fprime = pass.derivative;
        const int step = fin_tvm_newton_step(ctx, out);
        if (step == 1) continue;
        if (step == CALC_ERR_OUT_OF_RANGE) return CALC_ERR_INVALID_SETTING;  // out holds 75
        if (step != 0) return static_cast<uint16_t>(step);
        // out is in percent here, so an IRR of -60 is refused and one of -50 passes.
        if (gnum_lt(out, num(kIrrLowest))) return fail(out, CALC_ERR_OUT_OF_RANGE);
        return 0;
    }
}

// The two principal results skip the interest step, since fin_amort_principal works out the
// interest part from the balance itself.
bool keeps_interest(int32_t code) {
    return code != FIN_CODE_PRN && code != FIN_CODE_SUM_PRN;
}
bool sums(int32_t code) {
    return code == FIN_CODE_SUM_INT || code == FIN_CODE_SUM_PRN;
}

// The smallest payment number not below PM1.
int32_t first_payment_of(const BcdNumber& pm1) {
    int32_t n = 0;
    if (fnum_to_int32(pm1, n) != 0) return 0;
    // Rounds up: PM1 = 2.5 starts the sums at payment 3. A negative value is already rounded up by
    // dropping its fraction.
    return fnum_is_integer(pm1) || gnum_is_negative(pm1) ? n : n + 1;
}

}  // namespace

uint16_t fin_cashflow_calc(const FinMem& record, TvmContext& ctx, BcdNumber& out) {
    // At -100 % the base 1 + i is 0 and has no logarithm. IRR is exempt because it finds its own
    // rate and ignores the record's.
    if (ctx.code != FIN_CODE_IRR && gnum_le(record.rate, num(-100))) {
        return fail(out, CALC_ERR_DOMAIN);
    }
    fin_tvm_prepare(record, ctx);
    const Flows flows(record, ctx);
    if (ctx.code == FIN_CODE_IRR) return irr(flows, ctx, out);
    CashPass pass{};
    if (const uint16_t code = cash_pass(flows, ctx, pass); code != 0) return fail(out, code);
    switch (ctx.code) {
        case FIN_CODE_PBP:
            if (pass.payback_at == 0) return fail(out, CALC_ERR_INVALID_SETTING);
            out = payback(pass);
            break;
        case FIN_CODE_NFV: {
            BcdNumber grown{};
            // Moves the present value to the time of the last flow, which lies count - 1 periods
            // on: three flows grow by (1 + i)^2.
            fin_pow1p(grown, ctx.i, num(flows.count() - 1));
            if (fnum_is_error(grown)) return fail(out, CALC_ERR_INVALID_SETTING);
            out = gnum_mul(pass.npv, grown);
            break;
        }
        default:
            out = pass.npv;
            break;
    }
    return fnum_code(out);
}

uint16_t fin_amort_init(const FinMem& record, TvmContext& ctx) {
    const BcdNumber* last = &record.pm1;
    // Declared outside the switch because last may point to it until the check below.
    BcdNumber target{};
    switch (ctx.code) {
        case FIN_CODE_BAL:
        case FIN_CODE_SUM_INT:
        case FIN_CODE_SUM_PRN:
            last = &record.pm2;
            break;
        case FIN_CODE_AMORT_GRAPH:
            last = &record.n;
            break;
        case FIN_CODE_AMORT_TRACE:
            target = num(ctx.last_payment);
            last = &target;
            break;
        default:
            break;
    }
    int32_t count = 0;
    if (const uint16_t code = fin_check_payment_number(*last, count); code != 0) return code;
    // The range needs at least two payments, so PM1 equal to PM2 is refused too. The context's
    // counters and balance are still untouched at this point.
    if (sums(ctx.code) && gnum_ge(record.pm1, record.pm2)) return CALC_ERR_WRONG_ARGUMENT_SIZE;
    ctx.last_payment = count;
    ctx.first_payment = first_payment_of(record.pm1);
    ctx.balance = record.pv;
    ctx.principal = num(0);
    ctx.interest = num(0);
    ctx.current_principal = num(0);
    ctx.current_payment = 0;
    return 0;
}

void fin_amort_interest(TvmContext& ctx) {
    BcdNumber interest = num(0);
    // With payments at the start of a period, the first one falls on the day of the loan, before
    // interest has built up.
    if (!(fin_payment_begin() == 1 && ctx.current_payment == 1)) {
        interest = gnum_abs(gnum_mul(ctx.balance, ctx.i));
        // The interest takes the sign of the payment: balance 1000, i = 0.01 and a negative
        // payment give -10.
        if (ctx.pmt_sign < 0) interest = gnum_negate(interest);
    }
    if (ctx.code == FIN_CODE_SUM_INT) {
        if (ctx.current_payment >= ctx.first_payment)
            ctx.interest = gnum_add(ctx.interest, interest);
    } else {
        ctx.interest = interest;
    }
}

void fin_amort_principal(TvmContext& ctx) {
    BcdNumber principal = ctx.pmt;
    if (!(fin_payment_begin() == 1 && ctx.current_payment == 1)) {
        // Payment and balance usually have opposite signs, so the interest reduces what is repaid:
        // -100 + 1000·0.01 = -90, and the balance falls to 910.
        principal = gnum_add(ctx.pmt, gnum_mul(ctx.balance, ctx.i));
    }
    ctx.current_principal = principal;
    if (sums(ctx.code)) {
        if (ctx.current_payment >= ctx.first_payment) {
            ctx.principal = gnum_add(ctx.principal, principal);
        }
    } else {
        ctx.principal = principal;
    }
    // Uses the local value because ctx.principal may hold a running sum. The balance also moves
    // for payments before first_payment, which the sums leave out.
    ctx.balance = gnum_add(ctx.balance, principal);
}

int32_t fin_cash_flow_count(const FinMem& record) {
    // An empty context carries no list value, which makes Flows read the record's list.
    const TvmContext ctx{};
    return Flows(record, ctx).count();
}

uint16_t fin_cash_flow_read(const FinMem& record, int32_t k, BcdNumber& out) {
    const TvmContext ctx{};
    const Flows flows(record, ctx);
    if (k < 1 || k > flows.count()) return CALC_ERR_NO_DATA;
    return flows.read(k, out);
}

uint16_t fin_amort_calc(const FinAmortPlotter* plotter, const FinMem& record, BcdNumber& out,
                        TvmContext& ctx) {
    int32_t unused = 0;
    if (uint16_t code = fin_check_count_arg(record.pm1, unused); code != 0) return fail(out, code);
    if (uint16_t code = fin_check_count_arg(record.pm2, unused); code != 0) return fail(out, code);
    ctx.pmt_sign = gnum_is_negative(record.pmt) ? -1 : 1;
    ctx.mode = FIN_MODE_AMORT;
    // A trace goes on from the stored balance only when its target lies ahead: from payment 3 to 5
    // it works out 4 and 5. A target at or behind the current payment starts again from payment 1,
    // as the balance cannot be run backwards.
    const bool continuing = ctx.code == FIN_CODE_AMORT_TRACE && ctx.current_payment > 0 &&
                            ctx.current_payment < ctx.last_payment;
    if (!continuing) {
        const int32_t target = ctx.last_payment;
        fin_tvm_prepare(record, ctx);
        if (const uint16_t code = fin_amort_init(record, ctx); code != 0) return fail(out, code);
        if (ctx.code == FIN_CODE_AMORT_TRACE) ctx.last_payment = target;
    }
    while (ctx.current_payment < ctx.last_payment) {
        ++ctx.current_payment;
        if (keeps_interest(ctx.code)) fin_amort_interest(ctx);
        fin_amort_principal(ctx);
        // Checked after both steps, so the balance still matches current_payment when a break ends
        // the pass.
        if (busy_tick_check_break() != 0) return fail(out, CALC_ERR_BREAK);
        if (ctx.code == FIN_CODE_AMORT_GRAPH && plotter != nullptr) {
            const BcdNumber shown = ctx.pmt_sign < 0 ? gnum_abs(ctx.interest) : ctx.interest;
            if (const int code = plotter->plot(plotter->user, ctx.current_payment, shown)) {
                return fail(out, static_cast<uint16_t>(code));
            }
        }
    }
    switch (ctx.code) {
        case FIN_CODE_BAL:
            out = ctx.balance;
            break;
        case FIN_CODE_PRN:
        case FIN_CODE_SUM_PRN:
            out = ctx.principal;
            break;
        default:
            out = ctx.interest;
            break;
    }
    return fnum_code(out);
}
