// Bonds: the price of a bond for a yield and the yield for a price, from the settlement date d1,
// the redemption date d2, the redemption value RDV and the annual coupon rate CPN in percent,
// with the accrued interest and the total cost. Coupons are paid once (Periods/YR "Annual") or
// twice ("Semi") a year, as the record's periods field says; days are counted on the actual
// calendar or the 30/360 basis by the Date Mode setting (fin_calendar.h).
//
// Prices are money paid: PRC is entered negative and computed negative. Long loops (the coupon
// walk, the sums, the yield search) advance the busy indicator and end with Break (1) when AC/ON
// asks while break checking is on. Calculator thread only.
#pragma once

#include <cstdint>

#include "number/number_forms.h"
#include "storage/fin_mem.h"
#include "value/finance/fin_calendar.h"

// The coupon periods between d1 and d2.
struct FinBondPeriods {
    int32_t prd;  // days from d1 to d2
    int32_t n;    // coupon dates after d1 up to and including d2
    int32_t a;    // days from the last coupon date on or before d1 to d1
    int32_t b;    // days from d1 to the next coupon date
    int32_t d;    // days of the coupon period that holds d1
};

// Shows one coupon date of the walk (365-day mode, from d2 backwards); answers false when the
// rest of the walk should run without showing.
struct FinCouponShow {
    bool (*show)(void* user, const FinDate& coupon);
    void* user;
};

// The coupon analysis of the record's dates: 0, 16 (a year outside 1902..2097) or 1 (Break).
// With show (365-day mode only) each coupon date counted is shown first.
[[nodiscard]] uint16_t fin_bond_periods(const FinMem& record, FinBondPeriods& out,
                                        const FinCouponShow* show);
// The last coupon date strictly before d1 on the grid of the redemption month and day (every
// 12 months, or every 6 for semi-annual coupons), in the year of d1 or the year before.
FinDate fin_bond_prev_coupon_360(const FinMem& record);
// PRC (negative; error 76 when no coupon date follows d1), INT = -(A/D)·C the accrued interest
// and CST = PRC + INT from the record's YLD. 0, 16 (a negative RDV or CPN, a year outside
// 1902..2097) or 1.
[[nodiscard]] uint16_t fin_bond_price(BcdNumber& cst, const FinMem& record, BcdNumber& prc,
                                      BcdNumber& interest);
// YLD from the record's PRC: closed form for one coupon period left, else Newton's method on
// the price from the coupon rate until a step moves less than 0.001. 0, 16 (a negative CPN or
// RDV, a positive PRC, a zero coupon without RDV > 0 and PRC < 0, a year out of range), 76 (no
// coupon period left), 69 (a power of the search fails), 29 (no convergence in
// FIN_BOND_YIELD_ROUNDS steps) or 1.
[[nodiscard]] uint16_t fin_bond_yield(const FinMem& record, BcdNumber& yld);

// The yield search gives up after this many steps.
constexpr int32_t FIN_BOND_YIELD_ROUNDS = 1000;
