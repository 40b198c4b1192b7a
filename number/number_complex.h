// Complex arithmetic on working pairs, and the complex rectangles with which the polynomial
// root solver encloses roots. The parts are form-B working numbers, so exact forms survive
// where the form-B operations keep them; where they cannot, the operations fall back to plain
// decimal with careful scaling. Not here: splitting and joining stored complex values, and the
// choice of operation by code (the value layer's complex dispatch).
//
// Errors: a pair is an error exactly when its real part is one. An operation whose imaginary
// part fails copies that error into the real part. Binary operations check the left pair
// (real part, then imaginary part) before the right one, and the first error found is the
// result. Results are 0 or the CalcErrorCode now in the real part.
//
// Every operation except cplx_copy, cplx_pair_kind, cplx_check_parts, cplx_pow_general,
// cplx_box_mul, cplx_box_negate, cplx_box_from_pair, cplx_box_inside and cplx_box_intersect
// first clears the manual-simplification flag (SystemState byte 96): complex results are always
// simplified, and the evaluators set the flag again for each real evaluation.
#pragma once

#include <cstdint>

#include "number/number_forms.h"

// A complex number in the working form: two form-B working numbers, no complex mark.
struct CplxWorkPair {
    BcdWorkNumber re;
    BcdWorkNumber im;
};
static_assert(sizeof(CplxWorkPair) == 24);

// The rectangle between two corners: low (real low, imaginary low) and high (real high,
// imaginary high). An error is written into low.re.
struct CplxBox {
    CplxWorkPair low;
    CplxWorkPair high;
};
static_assert(sizeof(CplxBox) == 48);

// --- Arithmetic ----------------------------------------------------------------------------

// Ops 0/48 and 1/49: acc = acc + s and acc - s, part by part with the cancellation rule.
uint16_t cplx_add(const CplxWorkPair& s, CplxWorkPair& acc);
uint16_t cplx_sub(const CplxWorkPair& s, CplxWorkPair& acc);
// Op 2: acc = acc × s.
uint16_t cplx_mul(const CplxWorkPair& s, CplxWorkPair& acc);
// Op 3: acc = acc ÷ s. Integer parts divide exactly; other operands go through the scaled
// decimal division. s = 0: error 3.
uint16_t cplx_div(CplxWorkPair& acc, const CplxWorkPair& s);
// Op 32: acc = acc ⌟ s, as cplx_div with the exact-fraction division.
uint16_t cplx_fraction(CplxWorkPair& acc, const CplxWorkPair& s);
// The decimal division in extended precision, operands scaled to keep intermediate squares in
// range; Smith's method when that still leaves the finite range.
uint16_t cplx_div_scaled(CplxWorkPair& acc, const CplxWorkPair& s);
// Op 4: acc = acc ^ w, the principal value. flag 1 lets a negative real base with a real
// non-integer exponent take the real odd root; the complex dispatch passes 2. 0 ^ w with
// Re(w) <= 0: error 3.
uint16_t cplx_pow(CplxWorkPair& acc, const CplxWorkPair& w, int32_t flag);
// z = z ^ w by repeated multiplication while z has a root-form part and w is a real integer
// of magnitude below 32767 (exact results); otherwise, or when a product stops being exact,
// e^(w·ln z). A break during the loop: error 1.
uint16_t cplx_pow_general(CplxWorkPair& z, const CplxWorkPair& w);
// Ops 5 and 6: acc = (1, 0) when acc = s (or acc ≠ s), else (0, 0), both parts compared in
// plain decimal with the tolerant equality.
uint16_t cplx_equal(CplxWorkPair& acc, const CplxWorkPair& s);
uint16_t cplx_not_equal(CplxWorkPair& acc, const CplxWorkPair& s);
// z = z × z; a real z squares its real part only.
uint16_t cplx_square(CplxWorkPair& z);
// z = 1 ÷ z.
uint16_t cplx_reciprocal(CplxWorkPair& z);

// --- Functions -----------------------------------------------------------------------------

// Op 11: the principal square root (non-negative real part).
uint16_t cplx_sqrt(CplxWorkPair& z);
// Ops 12 and 33: e^z and 10^z; the imaginary part is an angle in radians whatever the angle
// setting.
uint16_t cplx_exp(CplxWorkPair& z);
uint16_t cplx_pow10(CplxWorkPair& z);
// Ops 13 and 14: the principal logarithms, imaginary part in (-π, π] radians. z = 0: error 3.
uint16_t cplx_ln(CplxWorkPair& z);
uint16_t cplx_log10(CplxWorkPair& z);
// Op 27: z = (|z|, 0).
uint16_t cplx_abs(CplxWorkPair& z);
// Ops 30, 31, 29: Int, Frac and Intg of each part in plain decimal.
uint16_t cplx_int(CplxWorkPair& z);
uint16_t cplx_frac(CplxWorkPair& z);
uint16_t cplx_intg(CplxWorkPair& z);
// Op 44: the round-off tail rule on each part.
uint16_t cplx_clean_tail(CplxWorkPair& z);
// Op 50: z = -z.
uint16_t cplx_negate(CplxWorkPair& z);
// Op 51: each part to plain decimal.
uint16_t cplx_to_decimal(CplxWorkPair& z);
// Op 63: each plain non-integer part becomes the short fraction it stands for, if any.
uint16_t cplx_op63(CplxWorkPair& z);
// The combined recognition of numeric results on each part, with the tolerance ref.
uint16_t cplx_round_relative(const BcdWorkNumber& ref, CplxWorkPair& z);

// --- Tests and copies ----------------------------------------------------------------------

// 240 when a part is an error, 1 when the imaginary part is zero, else 2.
int32_t cplx_pair_kind(const CplxWorkPair& z);
// The error code of the real part, else that of the imaginary part, else 0.
[[nodiscard]] uint16_t cplx_check_parts(const CplxWorkPair& z);
void cplx_copy(const CplxWorkPair& src, CplxWorkPair& dst);

// --- Rectangles ----------------------------------------------------------------------------

// acc = acc + s: each of the four numbers added.
uint16_t cplx_box_add(const CplxBox& s, CplxBox& acc);
// acc = acc - s: low = acc.low - s.high, high = acc.high - s.low.
uint16_t cplx_box_sub(CplxBox& acc, const CplxBox& s);
// acc = the bounding rectangle of the products of a corner of acc and a corner of s.
uint16_t cplx_box_mul(CplxBox& acc, const CplxBox& s);
// box = the zero rectangle minus box.
uint16_t cplx_box_negate(CplxBox& box);
// Both corners = z; an error in z becomes the box's error.
uint16_t cplx_box_from_pair(CplxBox& box, const CplxWorkPair& z);
// True when a lies inside b (edges included); false when a comparison meets an error.
bool cplx_box_inside(const CplxBox& a, const CplxBox& b);
// b = the intersection of a and b. Rectangles that do not meet, or a comparison that meets an
// error: error 3 in b.
uint16_t cplx_box_intersect(const CplxBox& a, CplxBox& b);
// centre = the middle of the box, radius = (|centre - low corner|, 0). Any error makes both
// outputs that error.
uint16_t cplx_box_center_radius(const CplxBox& box, CplxWorkPair& centre, CplxWorkPair& radius);
