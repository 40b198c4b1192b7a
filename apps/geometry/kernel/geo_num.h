// Geometry numbers: a closed arithmetic over working-form decimals (BcdWorkNumber). The number
// core computes on finite numbers and reports anything else as an error value; the geometry
// needs infinities (the slope of a vertical line, an unbounded extent) and an undefined value
// (infinity minus infinity, zero times infinity) to flow through its formulas instead. Every
// operation here is total: it answers a number of one of four classes and never fails.
//
// Near zero always means an absolute value strictly below the tolerance 1e-10. Comparisons
// that involve an undefined operand, or two infinities of the same sign, are not decidable and
// every test answers false for them.
//
// Operands are taken by reference and never changed; results are returned. Calculator thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "apps/geometry/kernel/geo_records.h"

// Classes of geo_num_class.
enum GeoNumClass : int {
    GEO_PLUS_INFINITY = 2,
    GEO_MINUS_INFINITY = 3,
    GEO_FINITE = 4,
    GEO_UNDEFINED = 5,  // UNDEF, truth values, error values and every other kind
};

// Constants (15 significant digits where the value has more).
extern const GeoNum GEO_ZERO;
extern const GeoNum GEO_ONE;
extern const GeoNum GEO_TWO;
extern const GeoNum GEO_HALF;
extern const GeoNum GEO_MINUS_ONE;
extern const GeoNum GEO_TOLERANCE;       // 1e-10: zero test, coincidence of points
extern const GeoNum GEO_PARALLEL_LIMIT;  // 1e-6: cross product of parallel unit normals
extern const GeoNum GEO_SQRT_FLOOR;      // 1e-15: geo_num_sqrt answers 0 below it
extern const GeoNum GEO_TINY;            // 1e-20: squared lengths of degenerate segments
extern const GeoNum GEO_PI;              // 3.14159265358979
extern const GeoNum GEO_HALF_PI;         // 1.57079632679490
extern const GeoNum GEO_TWO_PI;          // 6.28318530717958 (twice GEO_PI)
extern const GeoNum GEO_UNDEF;           // the undefined value this layer writes
extern const GeoNum GEO_INFINITY;        // plus infinity
extern const GeoNum GEO_MINUS_INFINITY_VALUE;

// --- Classification and tests --------------------------------------------------------------

GeoNumClass geo_num_class(const GeoNum& x);
inline bool geo_num_is_finite(const GeoNum& x) {
    return geo_num_class(x) == GEO_FINITE;
}
// Finite x < 0, or minus infinity.
bool geo_num_is_negative(const GeoNum& x);
// |x| < 1e-10; false for infinities and undefined values.
bool geo_num_is_zero(const GeoNum& x);
// a > b, a >= b, a < b, a <= b, each false when the comparison is not decidable.
bool geo_num_greater(const GeoNum& a, const GeoNum& b);
bool geo_num_greater_equal(const GeoNum& a, const GeoNum& b);
bool geo_num_less(const GeoNum& a, const GeoNum& b);
bool geo_num_less_equal(const GeoNum& a, const GeoNum& b);
// Exact equality (the number core's equality code of all kinds gives "equal").
bool geo_num_equal(const GeoNum& a, const GeoNum& b);
// 1 when x > 1e-10, -1 when x < -1e-10, else 0.
int geo_num_sign_tol(const GeoNum& x);
// Finite with |x| < 1e7: the values the measurement box shows.
bool geo_num_in_display_range(const GeoNum& x);
// 0 for a number that is no error value, else its error code (an UNDEF is not an error value).
int32_t geo_num_note_error(const GeoNum& x);

// --- Arithmetic --------------------------------------------------------------------------------

// a + b. +inf + -inf is undefined; an undefined operand is passed on (b before a).
GeoNum geo_num_add(const GeoNum& a, const GeoNum& b);
// into := geo_num_add (x, into); answers 1.
int geo_num_add_to(const GeoNum& x, GeoNum& into);
// a - b. An infinity minus the same infinity is undefined.
GeoNum geo_num_sub(const GeoNum& a, const GeoNum& b);
// The same through the number core's second addition and subtraction: a result that cancels
// the first thirteen digit positions of the larger operand is exactly 0.
GeoNum geo_num_add_alt(const GeoNum& a, const GeoNum& b);
GeoNum geo_num_sub_alt(const GeoNum& a, const GeoNum& b);
// a x b; 0 (or a near-zero finite number) times an infinity is undefined.
GeoNum geo_num_mul(const GeoNum& a, const GeoNum& b);
// a / b. A near-zero divisor gives undefined for a near-zero dividend, else the infinity with
// the sign of the quotient (the signs of both operands, a zero divisor counting as positive).
GeoNum geo_num_div(const GeoNum& a, const GeoNum& b);
// a / b with the quotient of two finite numbers always from the number core (a zero divisor
// gives the Math error value): for finite operands whose divisor is known not to vanish.
GeoNum geo_num_div_plain(const GeoNum& a, const GeoNum& b);
// 1 / x; an infinity gives 0, a near-zero x the infinity of its sign (0 counting as positive).
GeoNum geo_num_reciprocal(const GeoNum& x);
GeoNum geo_num_negate(const GeoNum& x);
GeoNum geo_num_abs(const GeoNum& x);
// |x| < 1e-15 gives exactly 0; a negative x undefined; non-finite values pass through.
GeoNum geo_num_sqrt(const GeoNum& x);
// Sine, cosine and tangent in radians; an infinity gives undefined.
GeoNum geo_num_sin(const GeoNum& x);
GeoNum geo_num_cos(const GeoNum& x);
GeoNum geo_num_tan(const GeoNum& x);
// Arctangent in radians; the infinities give plus or minus pi/2.
GeoNum geo_num_atan(const GeoNum& x);
// The direction angle of the vector (x, y) in radians, in (-pi, pi]; the zero vector gives 0.
GeoNum geo_num_atan2(const GeoNum& x, const GeoNum& y);
// Hyperbolic sine, cosine and inverse sine; non-finite values pass through.
GeoNum geo_num_sinh(const GeoNum& x);
GeoNum geo_num_cosh(const GeoNum& x);
GeoNum geo_num_asinh(const GeoNum& x);
// Floor and ceiling; infinities and undefined values pass through. The value forms take a finite
// number (the caller has tested the class).
GeoNum geo_num_floor(const GeoNum& x);
GeoNum geo_num_ceil(const GeoNum& x);
GeoNum geo_num_floor_value(GeoNum x);
GeoNum geo_num_ceil_value(GeoNum x);
// base ^ exponent when both are finite; otherwise the base unchanged.
GeoNum geo_num_pow(const GeoNum& base, const GeoNum& exponent);
// Radians to degrees (x 180 / pi, the round-off tail cleaned, near zero exactly 0). Only finite
// angles are passed; any other class comes back undefined.
GeoNum geo_num_rad_to_deg(const GeoNum& x);
GeoNum geo_num_from_int(int32_t n);
// The nearest integer (halves away from zero); beyond the 32-bit range 2147483647 for a positive
// x and -2147483647 otherwise (also for infinities and undefined values, which the geometry
// never converts).
int32_t geo_num_to_int_clamped(const GeoNum& x);
// A number from decimal text ("1.5", "-2E-3"); error 3 for text that is no number. For
// constants and tests.
GeoNum geo_num_from_text(const char* text);
// The number as a double, for tests and diagnostics only (never for geometry arithmetic).
double geo_num_to_double(const GeoNum& x);

// --- Rounding and texts --------------------------------------------------------------------------

// x rounded for display: n + 1 significant digits of a fraction below 1 in magnitude; a number
// with an integer part keeps fraction digits only while fewer than about n digits stand before
// the point (the equation texts pass 3). Non-finite x is returned unchanged.
GeoNum geo_num_round_step(int32_t n, const GeoNum& x);

constexpr size_t GEO_NUM_TEXT_SIZE = 48;
// The display text of x: the infinity character (after the negative sign 0x87 for minus
// infinity), "Error" for undefined, "0" near zero, else the plain display text.
void geo_num_to_text(std::span<char, GEO_NUM_TEXT_SIZE> text, const GeoNum& x);
// For the equation texts, which print signs themselves: x rounded by geo_num_round_step (3),
// the flag 1 and the magnitude when that is negative (0 and the number otherwise), and the text
// of the magnitude.
void geo_num_to_coefficient_text(const GeoNum& x, int& negative,
                                 std::span<char, GEO_NUM_TEXT_SIZE> text);

// The same special texts, then the six-character cell text of the display setting without its
// leading blanks, with the calculator's plus and minus signs.
void geo_num_to_cell_text(std::span<char, GEO_NUM_TEXT_SIZE> text, const GeoNum& x);
// The text of the measurement box: rounded by the display setting, left-aligned without its
// trailing blanks, with the calculator's plus and minus signs.
void geo_num_to_measure_text(std::span<char, GEO_NUM_TEXT_SIZE> text, const GeoNum& x);
// In place: ASCII '+' becomes 0x89 and '-' 0x99; the byte after a lead byte (0x7F, 0xE5, 0xE6,
// 0xE7, 0xF7, 0xF9) is left alone.
void geo_text_use_calc_signs(char* text);
// Plain ASCII of the cursor's coordinate readout: all fifteen mantissa digits ("1.50000000000000"
// for 1.5, "-2.50000000000000E-2" for -0.025), "0" for zero.
void geo_num_to_plain_text(std::span<char, GEO_NUM_TEXT_SIZE> text, const GeoNum& x);

// The byte offset in the last typed input at which its evaluation failed (0 after a success).
extern int32_t geo_input_error_offset;
// The value of a typed input (calculator tokens, one value): the number in working form; a
// complex value or an error value gives the error value 67; a failed evaluation the error value
// of its code, with geo_input_error_offset at the failure.
GeoNum geo_num_evaluate(const char* text);

// Other names of the same services, used where the callers know them so.
inline GeoNum geo_num_add_rev(const GeoNum& a, const GeoNum& b) {
    return geo_num_add_alt(a, b);
}
inline GeoNum geo_num_sub_rev(const GeoNum& a, const GeoNum& b) {
    return geo_num_sub_alt(a, b);
}
