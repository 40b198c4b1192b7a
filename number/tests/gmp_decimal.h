// The decimal side of the GMP oracle, shared by the tests that check stored numbers against exact
// rationals: powers of ten, the decimal exponent of a rational, and the stored image of a
// 15-digit mantissa written by the oracle itself. Tests only.
#pragma once

#include <gmpxx.h>

#include <array>
#include <cstdint>

namespace gmp_decimal {

using Image = std::array<uint8_t, 12>;

inline mpz_class pow10z(unsigned long k) {
    mpz_class r;
    mpz_ui_pow_ui(r.get_mpz_t(), 10, k);
    return r;
}

inline mpq_class pow10q(long k) {
    if (k >= 0) return mpq_class(pow10z(static_cast<unsigned long>(k)));
    mpq_class r(mpz_class(1), pow10z(static_cast<unsigned long>(-k)));
    r.canonicalize();
    return r;
}

// floor(log10 a) for a > 0.
inline long decimal_exponent(const mpq_class& a) {
    long e = static_cast<long>(mpz_sizeinbase(a.get_num_mpz_t(), 10)) -
             static_cast<long>(mpz_sizeinbase(a.get_den_mpz_t(), 10));
    while (a < pow10q(e)) --e;
    while (a >= pow10q(e + 1)) ++e;
    return e;
}

// a > 0 with decimal exponent e scaled to 15 digits before the point: its integer part, and in
// *fraction what is left behind the point.
inline mpz_class mantissa_floor(const mpq_class& a, long e, mpq_class* fraction) {
    const mpq_class scaled = a * pow10q(14 - e);
    mpz_class n;
    mpz_fdiv_q(n.get_mpz_t(), scaled.get_num_mpz_t(), scaled.get_den_mpz_t());
    *fraction = scaled - mpq_class(n);
    return n;
}

// The stored image of (-1)^neg * mant * 10^(exp - 14), where mant has exactly 15 digits (the
// leading one not 0) or is 0, and exp runs from -99 to 99.
inline Image encode(bool neg, uint64_t mant, int exp) {
    Image b{};
    if (mant == 0) return b;
    const int biased = exp + 100;
    uint8_t d[15];
    for (int i = 14; i >= 0; --i) {
        d[i] = static_cast<uint8_t>(mant % 10);
        mant /= 10;
    }
    b[0] = static_cast<uint8_t>(((biased / 100 + (neg ? 5 : 0)) << 4) | (biased / 10 % 10));
    b[1] = static_cast<uint8_t>(((biased % 10) << 4) | d[0]);
    for (int i = 1; i < 15; ++i) {
        const int nibble = 3 + i;
        b[static_cast<size_t>(nibble / 2)] |= static_cast<uint8_t>(nibble % 2 ? d[i] : d[i] << 4);
    }
    return b;
}

}  // namespace gmp_decimal
