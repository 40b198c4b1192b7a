// Bond price and yield (see fin_bond.h).
#include "value/finance/fin_bond.h"

#include "base/busy.h"
#include "base/system_state.h"
#include "value/finance/fin_num.h"
#include "value/finance/fin_tvm.h"

namespace {

// Turns a bond record into coupon counts and day shares, and from these into a price or a yield.
// fin_bond_periods runs first and picks the 30/360 or the actual calendar by the date mode;
// terms_of then reduces its counts to the coupon per period, B/D and the accrued interest. With
// one period left, price and yield use a simple-interest formula and its inverse. With more, the
// price is a discounted sum, which the yield search evaluates together with its slope in every
// round. Inside, prices are positive; the sign is turned where the record's PRC is read or the
// result is stored.
constexpr int32_t kFirstBondYear = 1902;
constexpr int32_t kLastBondYear = 2097;

BcdNumber num(int32_t n) {
    return gnum_int(n);
}

// The periods field is a setting code, not a count: 1 means two coupons a year, any other value
// one.
bool semi_annual(const FinMem& record) {
    return record.periods == 1;
}

int32_t coupons_a_year(const FinMem& record) {
    return semi_annual(record) ? 2 : 1;
}

int32_t day_number(const FinDate& d) {
    return fin_day_number_actual(d.year, d.month, d.day);
}

bool before(const FinDate& a, const FinDate& b) {
    if (a.year != b.year) return a.year < b.year;
    if (a.month != b.month) return a.month < b.month;
    return a.day < b.day;
}

// The coupon date one period before c on the actual calendar.
FinDate step_back(FinDate c, const FinDate& d2, bool end_of_month, bool semi) {
    if (!semi) {
        --c.year;
        if (c.month == 2) {
            // Annual coupons at the end of February follow the leap years: from 28 Feb 2021 the
            // walk goes to 29 Feb 2020, then to 28 Feb 2019.
            if (fin_leap_year(c.year) && end_of_month && c.day == 28) {
                c.day = 29;
            } else if (c.day == 29 && !fin_leap_year(c.year)) {
                c.day = 28;
            }
        }
        return c;
    }
    if (end_of_month) {
        if (c.month <= 6) {
            c.month += 6;
            --c.year;
        } else {
            c.month -= 6;
        }
        // The day is taken afresh from the new month, so 30 Jun steps to 31 Dec and back to 30
        // Jun.
        c.day = fin_days_in_month(c.year, c.month);
        return c;
    }
    if (c.month == 2) {
        c.month = 8;
        --c.year;
        // Restores a day that February cut short: with d2 on 30 Aug the walk goes to 28 or 29 Feb,
        // then to 30 Aug again. Without this the later coupons would stay on the 28th.
        if (c.day < d2.day) c.day = d2.day;
    } else if (c.month == 8) {
        c.month = 2;
        if (c.day >= 29) c.day = fin_leap_year(c.year) ? 29 : 28;
    } else if (c.month <= 6) {
        c.month += 6;
        --c.year;
    } else {
        // No day adjustment is needed here: a d2 that is not a month's end has day 30 at most,
        // which every month but February holds.
        c.month -= 6;
    }
    return c;
}

// Walks back from d2 until c is on or before d1; next is then the first coupon after d1. It adds
// to out.n, so out must arrive zeroed. With semi-annual coupons, d1 = 15 May 2025 and d2 = 15 Aug
// 2025, the walk stops at 15 Feb with n = 1, A = 89, B = 92 and D = 181.
uint16_t periods_365(const FinMem& record, FinBondPeriods& out, const FinCouponShow* show) {
    const FinDate d1 = fin_record_d1(record);
    const FinDate d2 = fin_record_d2(record);
    const bool end_of_month = d2.day == fin_days_in_month(d2.year, d2.month);
    const int32_t n1 = day_number(d1);
    FinDate c = d2;
    FinDate next = d2;
    bool showing = show != nullptr && show->show != nullptr;
    while (day_number(c) > n1) {
        // Once show answers false it is not called again, but the counting goes on.
        if (showing) showing = show->show(show->user, c);
        ++out.n;
        next = c;
        c = step_back(c, d2, end_of_month, semi_annual(record));
        if (busy_tick_check_break() != 0) return CALC_ERR_BREAK;
    }
    out.a = n1 - day_number(c);
    out.b = day_number(next) - n1;
    out.d = day_number(next) - day_number(c);
    return 0;
}

// 1 when d1 lies on the coupon grid of the redemption day.
bool on_grid(const FinMem& record) {
    if (record.d1_day != record.d2_day) return false;
    if (record.d1_month == record.d2_month) return true;
    return semi_annual(record) &&
           (record.d1_month - record.d2_month == 6 || record.d2_month - record.d1_month == 6);
}

void periods_360(const FinMem& record, FinBondPeriods& out) {
    const FinDate previous = fin_bond_prev_coupon_360(record);
    const bool coupon_date = on_grid(record);
    out.a = coupon_date ? 0 : fin_value_to_int(fin_days_between(previous, fin_record_d1(record)));
    out.d = semi_annual(record) ? 180 : 360;
    // B is the rest of the nominal period and not a day count of its own, so A/D and B/D add up to
    // 1.
    out.b = out.d - out.a;
    // Counted from the grid date before d1 even when d1 is a coupon date itself, then one less:
    // the coupon on d1 is not counted, those after it are, as on the actual calendar.
    int32_t n = record.d2_year - previous.year;
    // Example: semi-annual, d1 = 15 Feb 2026, d2 = 15 Aug 2027. The previous grid date is 15 Aug
    // 2025, so two years give 4, the equal months change nothing, and the coupon on d1 is taken
    // off, leaving 3.
    if (semi_annual(record)) {
        n *= 2;
        if (record.d2_month > previous.month) ++n;
        if (record.d2_month < previous.month) --n;
    }
    if (coupon_date) --n;
    out.n = n;
    if (n <= 0) out.a = out.b = out.d = 0;
}

bool year_in_range(int32_t year) {
    return year >= kFirstBondYear && year <= kLastBondYear;
}

// The common values of price and yield: C, B/D and A/D·C.
struct BondTerms {
    BcdNumber coupon;   // C = CPN / M
    BcdNumber b_share;  // B / D
    BcdNumber accrued;  // (A / D)·C
};

BondTerms terms_of(const FinMem& record, const FinBondPeriods& p) {
    BondTerms t{};
    t.coupon = gnum_div(record.cpn, num(coupons_a_year(record)));
    t.b_share = gnum_div(num(p.b), num(p.d));
    t.accrued = gnum_mul(gnum_div(num(p.a), num(p.d)), t.coupon);
    return t;
}

// The price P (positive, accrued interest taken off) at the rate per period r; 0, 1 or 69.
uint16_t price_at(const FinMem& record, const FinBondPeriods& p, const BondTerms& t,
                  const BcdNumber& r, BcdNumber& out) {
    BcdNumber discount{};
    fin_pow1p(discount, r, gnum_negate(t.b_share));
    BcdNumber redemption{};
    fin_pow1p(redemption, r, num(1 - p.n));
    BcdNumber sum = gnum_mul(gnum_mul(record.rdv, redemption), discount);
    for (int32_t k = 1; k <= p.n; ++k) {
        BcdNumber power{};
        fin_pow1p(power, r, num(1 - k));
        sum = gnum_add(sum, gnum_mul(gnum_mul(t.coupon, discount), power));
        if (busy_tick_check_break() != 0) return CALC_ERR_BREAK;
    }
    out = gnum_sub(sum, t.accrued);
    return fnum_is_error(out) ? uint16_t{CALC_ERR_INVALID_SETTING} : uint16_t{0};
}

// The price's derivative with respect to the yield in percent.
uint16_t price_slope(const FinMem& record, const FinBondPeriods& p, const BondTerms& t,
                     const BcdNumber& r, BcdNumber& out) {
    BcdNumber sum = num(0);
    for (int32_t j = 1; j <= p.n; ++j) {
        const BcdNumber exponent = gnum_add(num(j), t.b_share);
        BcdNumber power{};
        fin_pow1p(power, r, exponent);
        sum = gnum_add(sum, gnum_div(gnum_sub(num(1), exponent), power));
        if (busy_tick_check_break() != 0) return CALC_ERR_BREAK;
    }
    const BcdNumber last = gnum_add(num(p.n), t.b_share);
    BcdNumber power{};
    fin_pow1p(power, r, last);
    const BcdNumber redemption = gnum_div(gnum_mul(record.rdv, gnum_sub(num(1), last)), power);
    const BcdNumber hundred_m = num(100 * coupons_a_year(record));
    out = gnum_div(gnum_add(gnum_mul(t.coupon, sum), redemption), hundred_m);
    return fnum_is_error(out) ? uint16_t{CALC_ERR_INVALID_SETTING} : uint16_t{0};
}

}  // namespace

FinDate fin_bond_prev_coupon_360(const FinMem& record) {
    const FinDate d1 = fin_record_d1(record);
    FinDate best{0, 0, 0};
    bool found = false;
    // Starting a year early ensures a candidate before d1. For d1 = 10 Jan 2026 and a semi-annual
    // grid of 15 Feb and 15 Aug, both 2026 dates are too late and 15 Aug 2025 wins.
    for (int32_t year = d1.year - 1; year <= d1.year; ++year) {
        for (int32_t half = 0; half < (semi_annual(record) ? 2 : 1); ++half) {
            int32_t month = record.d2_month + 6 * half;
            if (month > 12) month -= 12;
            const FinDate grid{year, month, record.d2_day};
            if (!before(grid, d1)) continue;
            if (!found || before(best, grid)) best = grid;
            found = true;
        }
    }
    return best;
}

uint16_t fin_bond_periods(const FinMem& record, FinBondPeriods& out, const FinCouponShow* show) {
    out = FinBondPeriods{};
    // Checked before any counting, which also keeps the backward walk below 400 coupon dates.
    if (!year_in_range(record.d1_year) || !year_in_range(record.d2_year)) return CALC_ERR_DOMAIN;
    out.prd = fin_value_to_int(fin_days_between(fin_record_d1(record), fin_record_d2(record)));
    if (system_state.date_mode == 1) {
        periods_360(record, out);
        return 0;
    }
    if (const uint16_t code = periods_365(record, out, show); code != 0) return code;
    // With d1 on or after d2 the walk counts nothing but still leaves day differences behind; they
    // are cleared so that n = 0 goes with zero days.
    if (out.prd <= 0) out.a = out.b = out.d = out.n = 0;
    return 0;
}

uint16_t fin_bond_price(BcdNumber& cst, const FinMem& record, BcdNumber& prc, BcdNumber& interest) {
    if (gnum_is_negative(record.rdv) || gnum_is_negative(record.cpn)) return CALC_ERR_DOMAIN;
    FinBondPeriods p{};
    if (const uint16_t code = fin_bond_periods(record, p, nullptr); code != 0) return code;
    const BondTerms t = terms_of(record, p);
    BcdNumber price{};
    if (p.n <= 0) {
        price = gnum_error(CALC_ERR_WRONG_ARGUMENT_SIZE);
    } else if (p.n == 1) {
        // Example: RDV 100, annual CPN 6, YLD 4 and B/D = 0.5 give 106 / 1.02 - 3, about 100.92.
        const BcdNumber rate =
            gnum_div(record.yld, num(100 * coupons_a_year(record)));  // YLD/(100 M)
        const BcdNumber divisor = gnum_add(num(1), gnum_mul(t.b_share, rate));
        price = gnum_sub(gnum_div(gnum_add(record.rdv, t.coupon), divisor), t.accrued);
    } else {
        const BcdNumber r = gnum_div(record.yld, num(100 * coupons_a_year(record)));
        // Only Break ends the call. On a failed power, price already holds an error value, which
        // goes on into the results.
        if (const uint16_t code = price_at(record, p, t, r, price); code == CALC_ERR_BREAK) {
            return code;
        }
    }
    prc = gnum_negate(price);
    interest = gnum_negate(t.accrued);
    cst = gnum_add(prc, interest);
    return 0;
}

uint16_t fin_bond_yield(const FinMem& record, BcdNumber& yld) {
    // Stores the code in yld as well as returning it, so that both report the same error.
    const auto fail = [&yld](uint16_t code) {
        yld = gnum_error(code);
        return code;
    };
    if (gnum_is_negative(record.cpn) || gnum_is_negative(record.rdv)) return fail(CALC_ERR_DOMAIN);
    if (gnum_gt(record.prc, num(0))) return fail(CALC_ERR_DOMAIN);
    if (gnum_is_zero(record.cpn) && !(gnum_gt(record.rdv, num(0)) && gnum_lt(record.prc, num(0)))) {
        return fail(CALC_ERR_DOMAIN);
    }
    FinBondPeriods p{};
    if (const uint16_t code = fin_bond_periods(record, p, nullptr); code != 0) return fail(code);
    if (p.n == 0) return fail(CALC_ERR_WRONG_ARGUMENT_SIZE);
    const BondTerms t = terms_of(record, p);
    const int32_t m = coupons_a_year(record);
    if (p.n == 1) {
        // Solves the one-period price formula for the yield: a PRC of -100.92 with 3 accrued means
        // 103.92 paid for 106, a gain of 2 %, which D/B = 2 scales to 4 % a year.
        const BcdNumber paid = gnum_add(gnum_negate(record.prc), t.accrued);
        const BcdNumber gain = gnum_div(gnum_sub(gnum_add(record.rdv, t.coupon), paid), paid);
        yld = gnum_mul(gnum_mul(gain, num(100 * m)), gnum_div(num(p.d), num(p.b)));
        return fnum_is_error(yld) ? fail(CALC_ERR_INVALID_SETTING) : uint16_t{0};
    }
    const BcdNumber target = gnum_negate(record.prc);
    const BcdNumber tolerance = gnum_text("0.001");
    BcdNumber y = record.cpn;
    for (int32_t round = 0; round < FIN_BOND_YIELD_ROUNDS; ++round) {
        const BcdNumber r = gnum_div(y, num(100 * m));
        BcdNumber price{}, slope{};
        if (const uint16_t code = price_at(record, p, t, r, price); code != 0) return fail(code);
        if (const uint16_t code = price_slope(record, p, t, r, slope); code != 0) return fail(code);
        // The slope is normally negative, so a price above the target moves the yield up.
        const BcdNumber next = gnum_sub(y, gnum_div(gnum_sub(price, target), slope));
        if (fnum_is_error(next)) return fail(CALC_ERR_INVALID_SETTING);
        // The tolerance is in percentage points of yield, not in price. The newer value is the one
        // returned.
        if (gnum_le(gnum_abs(gnum_sub(next, y)), tolerance)) {
            yld = next;
            return 0;
        }
        y = next;
        if (busy_tick_check_break() != 0) return fail(CALC_ERR_BREAK);
    }
    return fail(CALC_ERR_TIME_OUT);
}
