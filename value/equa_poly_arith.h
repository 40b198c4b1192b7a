// Shorthand scalar arithmetic for the polynomial root finder: values in, value out, always in
// complex arithmetic (a square root of a negative number is imaginary), exact forms kept where
// the exact-result flag allows. Errors travel in the values as everywhere in the value layer.
// Internal to equa_poly*.cpp.
#pragma once

#include <cstdint>

#include "value/equa_poly.h"
#include "value/value.h"

namespace equa_arith {

CalcValue num(int n);
CalcValue text(const char* t);
// 2π: the pi form while exact results are on, else its decimal value (number_b_two_pi).
CalcValue two_pi();
CalcValue add(const CalcValue& a, const CalcValue& b);
CalcValue sub(const CalcValue& a, const CalcValue& b);
CalcValue mul(const CalcValue& a, const CalcValue& b);
CalcValue div(const CalcValue& a, const CalcValue& b);
CalcValue neg(const CalcValue& a);
CalcValue sqrt(const CalcValue& a);
// The modulus, a real value.
CalcValue abs(const CalcValue& a);
// The real cube root of a real value.
CalcValue cbrt(const CalcValue& a);
// a ^ b for a real a >= 0.
CalcValue pow(const CalcValue& a, const CalcValue& b);
// Op 44 on both parts.
CalcValue clean(const CalcValue& a);
CalcValue to_decimal(const CalcValue& a);
// re + i·im.
CalcValue complex(const CalcValue& re, const CalcValue& im);
CalcValue re(const CalcValue& a);
CalcValue im(const CalcValue& a);
// e^(i·t) for a real t (radians).
CalcValue unit_circle(const CalcValue& t);
// Both parts rounded relative to the tolerance tol (a real value), exact forms recognised
// where the exact-result flag allows.
CalcValue round_relative(const CalcValue& a, const CalcValue& tol);
uint16_t error(const CalcValue& a);
bool is_zero(const CalcValue& a);
bool is_real(const CalcValue& a);
// Compares the real parts: 1 a greater, 0 equal, -1 less or not comparable.
int compare(const CalcValue& a, const CalcValue& b);
// The decimal exponent of the real part (0 for zero).
int exponent(const CalcValue& a);

// The developer trace of the root finder (the host's debug output): a text, a real number, and
// a number as its real part, "+" and its imaginary part (each in the text that equa_poly_solve
// was given; an error value gives empty parts). The text stays for one solve (TraceNumbers).
void trace(const char* text);
void trace_real(const CalcValue& a);
void trace_complex(const CalcValue& a);
class TraceNumbers {
  public:
    explicit TraceNumbers(EquaPolyNumberText number_text);
    ~TraceNumbers();
    TraceNumbers(const TraceNumbers&) = delete;
    TraceNumbers& operator=(const TraceNumbers&) = delete;

  private:
    EquaPolyNumberText previous_;
};

}  // namespace equa_arith
