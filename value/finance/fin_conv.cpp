// Interest conversion and cost, sell and margin (see fin_conv.h).
#include "value/finance/fin_conv.h"

#include "value/finance/fin_num.h"

namespace {

// Converts between nominal and effective rates, and between cost, selling price and margin, each
// in one closed formula on the record. The rate pair replaces an error by CALC_ERR_INVALID_SETTING
// through invalid_unless_value and leaves the record alone, while the price routines pass their
// result to stored, which updates the slot.
BcdNumber num(int32_t n) {
    return gnum_int(n);
}

uint16_t invalid_unless_value(BcdNumber& out) {
    if (!fnum_is_error(out)) return 0;
    out = gnum_error(CALC_ERR_INVALID_SETTING);
    return CALC_ERR_INVALID_SETTING;
}

// 1 - Mrg/100.
BcdNumber kept_share(const FinMem& record) {
    return gnum_sub(num(1), fnum_scale(record.mrg, -2));
}

// On an error the slot keeps its old value, so a failed calculation does not spoil the record.
uint16_t stored(BcdNumber& slot, const BcdNumber& out) {
    if (fnum_is_error(out)) return fnum_code(out);
    slot = out;
    return 0;
}

}  // namespace

uint16_t fin_conv_eff(const FinMem& record, BcdNumber& out) {
    // A rate of 12 with n = 12 gives x = 0.01 per period, and an effective rate of about 12.68.
    const BcdNumber x = fnum_scale(gnum_div(record.rate, record.n), -2);
    const BcdNumber exponent = gnum_mul(record.n, fnum_unop(NUMOP_LOG10_1P, x));
    out = gnum_mul(num(100), fnum_unop(NUMOP_POW10_M1, exponent));
    return invalid_unless_value(out);
}

uint16_t fin_conv_apr(const FinMem& record, BcdNumber& out) {
    const BcdNumber x = fnum_scale(record.rate, -2);
    const BcdNumber exponent = gnum_div(fnum_unop(NUMOP_LOG10_1P, x), record.n);
    out = gnum_mul(gnum_mul(record.n, num(100)), fnum_unop(NUMOP_POW10_M1, exponent));
    return invalid_unless_value(out);
}

uint16_t fin_cost_from_sell(FinMem& record, BcdNumber& out) {
    out = gnum_mul(record.sel, kept_share(record));
    return stored(record.cst, out);
}

uint16_t fin_sell_from_cost(FinMem& record, BcdNumber& out) {
    // A margin of 25 keeps a share of 0.75, so a cost of 150 sells at 200.
    out = gnum_div(record.cst, kept_share(record));
    return stored(record.sel, out);
}

uint16_t fin_margin_from_cost_sell(FinMem& record, BcdNumber& out) {
    const BcdNumber quotient = gnum_div(record.cst, record.sel);
    // The division's own error code is replaced here, unlike in the two routines above.
    if (fnum_is_error(quotient)) {
        out = gnum_error(CALC_ERR_INVALID_SETTING);
        return CALC_ERR_INVALID_SETTING;
    }
    out = gnum_mul(gnum_sub(num(1), quotient), num(100));
    return stored(record.mrg, out);
}
