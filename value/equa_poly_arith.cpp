// The root finder's scalar shorthand over the generic value operations.
#include "value/equa_poly_arith.h"

#include <array>

#include "base/host.h"
#include "number/exact/exact_forms.h"
#include "number/number_dispatch.h"
#include "number/number_utils.h"
#include "value/matrix/mat_access.h"
#include "value/value_binary.h"
#include "value/value_convert.h"
#include "value/value_functions.h"

namespace equa_arith {

namespace {
// Complex arithmetic whatever the complex-mode setting: the roots may be complex in any mode.
constexpr uint8_t kComplex = 1;
// Passed to value_cos and value_sin, so unit_circle reads its argument in radians.
constexpr int32_t kRadians = 1;
// The number text of the trace during a solve (TraceNumbers).
EquaPolyNumberText trace_number_text = nullptr;
}  // namespace

CalcValue num(int n) {
    return number_value_of(number_stored_from_int(n));
}

// The constant is built as a working number and then converted to the stored format that a
// CalcValue holds.
CalcValue two_pi() {
    BcdWorkNumber w;
    number_b_two_pi(w);
    BcdNumber stored;
    number_from_work(w, stored);
    return number_value_of(stored);
}

CalcValue text(const char* t) {
    CalcValue v{};
    value_from_text(t, v);
    return v;
}

CalcValue add(const CalcValue& a, const CalcValue& b) {
    CalcValue out{};
    return value_add(a, b, out, kComplex);
}

CalcValue sub(const CalcValue& a, const CalcValue& b) {
    CalcValue out{};
    return value_sub(a, b, out, kComplex);
}

CalcValue mul(const CalcValue& a, const CalcValue& b) {
    CalcValue out{};
    return value_mul(a, b, out, kComplex);
}

CalcValue div(const CalcValue& a, const CalcValue& b) {
    CalcValue out{};
    return value_div(a, b, out, kComplex);
}

CalcValue neg(const CalcValue& a) {
    CalcValue out{};
    return value_negate(a, out, kComplex);
}

CalcValue sqrt(const CalcValue& a) {
    CalcValue out{};
    return value_sqrt(a, out, kComplex);
}

CalcValue abs(const CalcValue& a) {
    CalcValue out{};
    return value_abs(a, out, kComplex);
}

// Unlike the operations above, this one and pow pass 0 instead of kComplex, which keeps them in
// real arithmetic; callers must hand in real operands.
CalcValue cbrt(const CalcValue& a) {
    CalcValue out{};
    return value_cbrt(a, out, 0);
}

CalcValue pow(const CalcValue& a, const CalcValue& b) {
    CalcValue out{};
    return value_pow(a, b, out, 0);
}

CalcValue clean(const CalcValue& a) {
    CalcValue out{};
    return value_clean_tail(a, out);
}

CalcValue to_decimal(const CalcValue& a) {
    CalcValue out{};
    return value_to_decimal(a, out);
}

// Only the real part of each argument is used, so 1+2i and 3 give 1+3i.
CalcValue complex(const CalcValue& re_part, const CalcValue& im_part) {
    CalcValue out{};
    // Errors are tested before the join, because the join sees only the extracted real parts and
    // its own return value is dropped. When both arguments carry an error, that of re_part wins.
    if (const uint16_t code = error(re_part) != 0 ? error(re_part) : error(im_part); code != 0) {
        value_set_error(out, code);
        return out;
    }
    (void)value_join_complex(value_real_part(re_part), value_real_part(im_part), out);
    return out;
}

CalcValue re(const CalcValue& a) {
    CalcValue out{};
    return value_real_part(a, out);
}

CalcValue im(const CalcValue& a) {
    CalcValue out{};
    return value_imag_part(a, out);
}

// An error from either function reaches the caller through complex, which checks both parts.
CalcValue unit_circle(const CalcValue& t) {
    CalcValue c{};
    CalcValue s{};
    value_cos(t, c, kRadians, 0);
    value_sin(t, s, kRadians, 0);
    return complex(c, s);
}

// The rounding works in place on a working pair, and only the real part of tol counts. A failure
// replaces the result with the error code found in the pair's parts.
CalcValue round_relative(const CalcValue& a, const CalcValue& tol) {
    CplxWorkPair pair{};
    cplx_from_stored_b(a, pair);
    BcdWorkNumber ref{};
    number_to_work_b(value_real_part(tol), ref);
    CalcValue out = a;
    if (cplx_round_relative(ref, pair) != 0) {
        value_set_error(out, cplx_check_parts(pair));
        return out;
    }
    cplx_to_stored(pair, out);
    return out;
}

uint16_t error(const CalcValue& a) {
    return value_error_code(a);
}

namespace {
// The parts without the complex mark that a complex value's real part carries.
CplxPair parts(const CalcValue& a) {
    CplxPair p{};
    value_split_complex(a, p);
    return p;
}
}  // namespace

// An error value does not count as zero, so cluster_error cannot mistake a failed Taylor
// coefficient for a vanished one.
bool is_zero(const CalcValue& a) {
    if (error(a) != 0) return false;
    const CplxPair p = parts(a);
    // Both parts must be exactly zero: i has real part 0 but is not zero.
    return number_sign_stored(p.re) == CMP_EQUAL && number_sign_stored(p.im) == CMP_EQUAL;
}

// A value in complex form still counts as real when its imaginary part is exactly zero; no
// tolerance is applied.
bool is_real(const CalcValue& a) {
    return value_is_complex(a) == 0 || number_sign_stored(parts(a).im) == CMP_EQUAL;
}

// Imaginary parts are ignored, so 2+5i and 2 compare equal. To order complex values by size, pass
// their moduli, as the iteration does.
int compare(const CalcValue& a, const CalcValue& b) {
    return number_compare_tri(parts(a).re, parts(b).re);
}

// Converting first lets exact forms be measured by their decimal value.
int exponent(const CalcValue& a) {
    return number_exponent_stored(parts(to_decimal(a)).re);
}

void trace(const char* text) {
    debug_trace_text(reinterpret_cast<const uint8_t*>(text));
}

void trace_real(const CalcValue& a) {
    // Zero-filled, so without a number_text function an empty text is traced.
    std::array<char, VALUE_TEXT_SIZE> text{};
    if (trace_number_text != nullptr) trace_number_text(a, text);
    trace(text.data());
}

void trace_complex(const CalcValue& a) {
    trace_real(re(a));
    // The plus is written whatever the sign of the imaginary part; callers append the closing i.
    trace("+");
    trace_real(im(a));
}

// The old pointer is saved before the body overwrites it, so nested objects must end in reverse
// order of creation.
TraceNumbers::TraceNumbers(EquaPolyNumberText number_text) : previous_(trace_number_text) {
    trace_number_text = number_text;
}

// Runs on every return from the enclosing scope, so early error exits restore the pointer too.
TraceNumbers::~TraceNumbers() {
    trace_number_text = previous_;
}

}  // namespace equa_arith
