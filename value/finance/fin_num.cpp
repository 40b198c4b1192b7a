// The financial calculations' number helpers and count checks (see fin_num.h).
#include "value/finance/fin_num.h"

#include "number/number_utils.h"

namespace {

// Turns stored numbers into the integer counts that the financial calculations take, each check
// building on a wider one: the 32-bit conversion, the 16-bit range, then the fraction and limit
// tests. The range and count checks write out only on success, so a caller's value survives a
// failure.
constexpr int32_t kPaymentLimit = 9999;

}  // namespace

uint16_t fnum_to_int32(const BcdNumber& x, int32_t& out) {
    if (fnum_is_error(x)) return fnum_code(x);
    BcdWorkNumber w{};
    number_to_work_a(x, w);
    return number_to_int32(w, out);
}

bool fnum_is_integer(const BcdNumber& x) {
    return !fnum_is_error(x) && gnum_is_zero(fnum_frac_part(x));
}

uint16_t fin_check_int16(const BcdNumber& value, int32_t& out) {
    int32_t n = 0;
    if (const uint16_t code = fnum_to_int32(value, n); code != 0) {
        // An integer part too large for 32 bits answers the same code as one that only misses 16
        // bits.
        return code == CALC_ERR_OVERFLOW || code == CALC_ERR_DOMAIN ? uint16_t{CALC_ERR_DOMAIN}
                                                                    : code;
    }
    if (n < -32768 || n > 32767) return CALC_ERR_DOMAIN;
    out = n;
    return 0;
}

uint16_t fin_check_count(const BcdNumber& value, int32_t limit, int32_t& out) {
    int32_t n = 0;
    if (const uint16_t code = fin_check_int16(value, n); code != 0) return code;
    // Tested before the limit, so 0.5, with integer part 0, answers CALC_ERR_NOT_INTEGER and not
    // CALC_ERR_DOMAIN.
    if (!fnum_is_integer(value)) return CALC_ERR_NOT_INTEGER;
    if (n < 1 || n > limit) return CALC_ERR_DOMAIN;
    out = n;
    return 0;
}

uint16_t fin_check_payment_number(const BcdNumber& value, int32_t& out) {
    return fin_check_count(value, kPaymentLimit, out);
}

uint16_t fin_check_count_arg(const BcdNumber& value, int32_t& out) {
    int32_t n = 0;
    if (const uint16_t code = fin_check_int16(value, n); code != 0) return code;
    if (n < 1 || n > kPaymentLimit) return CALC_ERR_DOMAIN;
    out = n;
    return 0;
}
