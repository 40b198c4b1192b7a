// Square root kernel of the BCD core: the digit-by-digit root by repeated subtraction, exact and
// truncated after 23 significant digits. Domain checks (negative arguments) belong to the
// checked layer (a negative argument gives the root of its magnitude); rounding to 15 digits to
// bcd_round.
#include <array>

#include "number/core/bcd_core.h"
#include "number/core/bcd_digits.h"

namespace {

using Wide = unsigned __int128;

constexpr std::array<Wide, 25> POWERS_OF_TEN = [] {
    std::array<Wide, 25> p{};
    p[0] = 1;
    for (size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
    return p;
}();

// Eight packed BCD digits to binary: pairs, then fours, then all eight.
inline uint32_t bcd8_to_binary(uint32_t w) {
    w = (w & 0x0F0F0F0F) + ((w >> 4) & 0x0F0F0F0F) * 10;
    w = (w & 0x00FF00FF) + ((w >> 8) & 0x00FF00FF) * 100;
    return (w & 0xFFFF) + (w >> 16) * 10000;
}

// The 24 nibbles read as one decimal integer.
inline Wide digits_to_binary(BcdDigits d) {
    const uint64_t high = bcd8_to_binary(static_cast<uint32_t>(d >> 64));
    const uint64_t middle = bcd8_to_binary(static_cast<uint32_t>(d >> 32));
    const uint64_t low = bcd8_to_binary(static_cast<uint32_t>(d));
    return Wide(high * 100000000 + middle) * 100000000 + low;
}

}  // namespace

void bcd_sqrt(BcdExtNumber& x) {
    if (bcd_zero_test_ext(x)) return;
    const int e = bcd_exponent_to_int(x.exp);
    const int half = e >= 0 ? e / 2 : -((1 - e) / 2);  // floor(e / 2)

    // The remainder a and the subtrahend b are binary integers counting units of place 24, one
    // place below the last nibble (place 23): the 23rd root digit puts the trailing 5 of b there.
    // The values and steps are those of the loop on packed digits (a shift left one place is a
    // multiplication by 10), at one machine operation per subtraction.
    //
    // Radicand R < 100 with its units in place 2: 10m for an odd exponent (digits as they are),
    // m for an even one (digits shifted right one place, which drops the last guard digit).
    const BcdDigits digits = bcd_ext_digits(x);
    const Wide r =
        e % 2 != 0 ? digits_to_binary(digits) * 10 : digits_to_binary(digits & ~BcdDigits(0xF));
    Wide a = 5 * r;
    // b = 10 (root so far) + 5, its 5 one place below the digit being found.
    Wide b = 5 * POWERS_OF_TEN[22];
    BcdDigits root = 0;
    for (int j = 0; j < 23; ++j) {
        const Wide unit = POWERS_OF_TEN[23 - j];  // root digit j is in place j + 1
        unsigned q = 0;
        while (a >= b) {
            a -= b;
            b += unit;
            ++q;
        }
        root |= bcd_digits_at(q, j + 1);
        if (a == 0) break;  // exact root: the other digits are 0
        a *= 10;
        if (j < 22) b -= 45 * POWERS_OF_TEN[21 - j];  // the trailing 5 moves one place right
    }

    bcd_ext_set_digits(x, root);
    x.exp = bcd_word_from_int(1000 + half);
}
