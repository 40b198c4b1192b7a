// Square root kernel of the BCD core: the exact root truncated after 23 significant digits.
// Domain checks (negative arguments) belong to the checked layer (a negative argument gives the
// root of its magnitude); rounding to 15 digits to bcd_round.
//
// The 23 digits are floor(sqrt(r 10^22)) for the radicand r formed from the digits. The binary
// road finds that integer root from a double-precision estimate, one Newton step and a
// correction on the exact remainder; the digit-serial road, by repeated subtraction, stays for
// fields that are no plain digits and as the reference of the equivalence checks.
#include <cmath>

#include "number/core/bcd_core.h"
#include "number/core/bcd_digits.h"

namespace {

using Wide = unsigned __int128;

// The radicand R < 100 with its units in place 2, as a binary integer counting units of place
// 24 (one place below the last nibble): 10m for an odd exponent (digits as they are), m for an
// even one (digits shifted right one place, which drops the last guard digit).
Wide radicand(BcdDigits digits, bool odd_exponent) {
    return odd_exponent ? bcd_digits_to_binary(digits) * 10
                        : bcd_digits_to_binary(digits & ~BcdDigits(0xF));
}

}  // namespace

BcdDigits bcd_digits_sqrt_serial(BcdDigits digits, bool odd_exponent) {
    // The remainder a and the subtrahend b count units of place 24: the 23rd root digit puts the
    // trailing 5 of b there. The steps are those of the loop on packed digits (a shift left one
    // place is a multiplication by 10), at one machine operation per subtraction.
    Wide a = 5 * radicand(digits, odd_exponent);
    // b = 10 (root so far) + 5, its 5 one place below the digit being found.
    Wide b = 5 * BCD_WIDE_POWERS_OF_TEN[22];
    BcdDigits root = 0;
    for (int j = 0; j < 23; ++j) {
        const Wide unit = BCD_WIDE_POWERS_OF_TEN[23 - j];  // root digit j is in place j + 1
        unsigned q = 0;
        while (a >= b) {
            a -= b;
            b += unit;
            ++q;
        }
        root |= bcd_digits_at(q, j + 1);
        if (a == 0) break;  // exact root: the other digits are 0
        a *= 10;
        if (j < 22)
            b -= 45 * BCD_WIDE_POWERS_OF_TEN[21 - j];  // the trailing 5 moves one place right
    }
    return root;
}

bool bcd_digits_sqrt_binary(BcdDigits digits, bool odd_exponent, BcdDigits& root) {
    if (bcd_digits_nibble(digits, 0) != 0 || !bcd_digits_all_decimal(digits)) return false;
    root = bcd_digits_from_binary(bcd_root_scaled(radicand(digits, odd_exponent)));
    return true;
}

Wide bcd_root_scaled(Wide r) {
    if (r == 0) return 0;
    return bcd_root_settled(r, std::sqrt(bcd_wide_to_double(r) * 1e22));  // 1e22 is exact
}

Wide bcd_root_settled(Wide r, double estimate) {
    // n = r 10^22 < 10^46 does not fit in 128 bits, but n - s^2 does for any s near the root,
    // so both are taken modulo 2^128 and their difference read as a signed number.
    const Wide n = r * BCD_WIDE_POWERS_OF_TEN[22];
    const double half_inverse = 0.5 / estimate;  // formed while s^2 is
    // The estimate below 2^79, cut to a multiple of 2^16 on the way to an integer: s is off by
    // below 2^27, n - s^2 below 2^106 in magnitude.
    Wide s = static_cast<Wide>(static_cast<uint64_t>(estimate * 0x1p-16)) << 16;
    auto rest = static_cast<__int128>(n - s * s);
    // One Newton step leaves s within a few units of the root.
    const double rest_estimate = static_cast<double>(static_cast<int64_t>(rest >> 44)) * 0x1p44;
    s += static_cast<Wide>(static_cast<int64_t>(rest_estimate * half_inverse));
    rest = static_cast<__int128>(n - s * s);
    while (rest < 0) {  // (s - 1)^2 = s^2 - 2s + 1
        --s;
        rest += static_cast<__int128>(2 * s + 1);
    }
    while (rest > static_cast<__int128>(2 * s)) {  // (s + 1)^2 <= n
        rest -= static_cast<__int128>(2 * s + 1);
        ++s;
    }
    return s;
}

void bcd_sqrt(BcdExtNumber& x) {
    if (bcd_zero_test_ext(x)) return;
    const int e = bcd_exponent_to_int(x.exp);
    const int half = e >= 0 ? e / 2 : -((1 - e) / 2);  // floor(e / 2)
    const BcdDigits digits = bcd_ext_digits(x);
    const bool odd = e % 2 != 0;
    BcdDigits root;
    if (!bcd_digits_sqrt_binary(digits, odd, root)) root = bcd_digits_sqrt_serial(digits, odd);
    bcd_ext_set_digits(x, root);
    x.exp = bcd_word_from_int(1000 + half);
}
