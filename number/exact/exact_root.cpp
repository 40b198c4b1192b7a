// Root-form arithmetic. The term algebra runs on exact 64-bit integers with overflow checks:
// the parts of a term are integers well below 10^15, and an intermediate that outgrows the
// machine word could not give a term that fits anyway, so it ends the exact path instead of
// being rounded into a wrong term. Every exact path that fails, and every result that is not
// exact (a root form, a fraction or an integer), is done again in plain decimal from the input
// operands, so the value never depends on how far the exact path got.
#include "number/exact/exact_root.h"

#include <array>
#include <cstdlib>
#include <string>
#include <utility>

#include "base/busy.h"
#include "base/system_state.h"
#include "number/core/bcd_core.h"
#include "number/exact/exact_integer.h"
#include "number/exact/exact_ops.h"
#include "number/exact/exact_recognize.h"
#include "number/number_checked.h"
#include "number/number_functions.h"
#include "number/number_utils.h"

namespace {

constexpr int32_t KIND_ROOT = EXACT_CLASS_ROOT;
constexpr int32_t KIND_PLAIN = BCD_CLASS_FINITE;

// A term's parts must stay below this to fit (root_term_fits).
constexpr int64_t TERM_LIMIT = 1'000'000'000'000'000;
// Largest decimal exponent of an integer read into a machine word.
constexpr int16_t MAX_INT_EXPONENT = 17;
// Square-factor trial division stops at this divisor.
constexpr int64_t TRIAL_DIVISOR_LIMIT = 1000;
// Exact square roots of a fraction n/d take n and d below these.
constexpr int64_t SQRT_NUMERATOR_LIMIT = 10'000'000;
constexpr int64_t SQRT_DENOMINATOR_LIMIT = 10'000;
// The power loop goes on through plain integers below this.
constexpr int64_t POW_INTEGER_LIMIT = 10'000'000;
// Repeat counts of the power loop stay below this.
constexpr int16_t POW_COUNT_LIMIT = 32767;

struct Term {
    int64_t c;  // coefficient, with the term's sign
    int64_t r;  // radicand, not negative
    int64_t d;  // denominator
};

constexpr Term ZERO_TERM{0, 0, 1};

using Terms4 = std::array<Term, 4>;
using Terms2 = std::array<Term, 2>;

// An error value carries nothing but the kind and the code.
uint16_t set_error(BcdWorkNumber& x, uint16_t code) {
    x = BcdWorkNumber{};
    return number_make_error(code, x);
}

// --- Machine integers ---------------------------------------------------------------------

bool mul_ok(int64_t a, int64_t b, int64_t& out) {
    return !__builtin_mul_overflow(a, b, &out);
}

bool add_ok(int64_t a, int64_t b, int64_t& out) {
    return !__builtin_add_overflow(a, b, &out);
}

int64_t gcd64(int64_t a, int64_t b) {
    a = a < 0 ? -a : a;
    b = b < 0 ? -b : b;
    while (b != 0) {
        const int64_t t = a % b;
        a = b;
        b = t;
    }
    return a;
}

// Integer square root when v is a perfect square.
bool exact_isqrt(int64_t v, int64_t& root) {
    if (v < 0) return false;
    int64_t s = 0;
    int64_t step = int64_t{1} << 31;
    while (step > 0) {
        const int64_t t = s + step;
        if (t <= v / t) s = t;
        step >>= 1;
    }
    root = s;
    return s * s == v;
}

// A finite plain decimal integer of at most 18 digits as a machine integer.
bool read_int(const BcdWorkNumber& x, int64_t& v) {
    if (number_b_classify(x) != BCD_CLASS_FINITE || number_b_is_integer(x) == 0) return false;
    if (x.exp == 0) {
        v = 0;
        return true;
    }
    const int16_t e = number_exponent10(x);
    if (e < 0 || e > MAX_INT_EXPONENT) return false;
    int64_t value = 0;
    for (int k = 0; k <= e; ++k) {
        int digit = 0;
        if (k == 0) {
            digit = x.mant[0] & 0xF;
        } else if (k <= 14) {
            digit = k % 2 ? x.mant[(k + 1) / 2] >> 4 : x.mant[k / 2] & 0xF;
        }
        value = value * 10 + digit;
    }
    v = x.exp >= BCD_EXP_NEGATIVE ? -value : value;
    return true;
}

// v as a plain decimal; beyond 15 digits the tail is cut (such a value never fits a term).
void write_int(int64_t v, BcdWorkNumber& x) {
    number_from_text(std::to_string(v), x);
}

bool read_term(const RootTerm& t, Term& out) {
    return read_int(t.coefficient, out.c) && read_int(t.radicand, out.r) &&
           read_int(t.denominator, out.d);
}

void write_term(const Term& t, RootTerm& out) {
    write_int(t.c, out.coefficient);
    write_int(t.r, out.radicand);
    write_int(t.d, out.denominator);
}

// --- Term algebra -------------------------------------------------------------------------

bool fits(const Term& t) {
    return t.c > -TERM_LIMIT && t.c < TERM_LIMIT && t.r >= 0 && t.r < TERM_LIMIT &&
           t.d > -TERM_LIMIT && t.d < TERM_LIMIT;
}

// n/d in lowest terms with d positive; 0 becomes 0/1. False for a zero denominator.
bool reduce(int64_t& n, int64_t& d) {
    if (n == 0) {
        d = 1;
        return true;
    }
    if (d == 0) return false;
    const int64_t g = gcd64(n, d);
    n /= g;
    d /= g;
    if (d < 0) {
        n = -n;
        d = -d;
    }
    return true;
}

// Moves square factors of r into c by trial division (2, 3, then 5, 7, 11, 13, ... stepping 2
// and 4), up to √m + 1 of the remaining m or the divisor 1000. False for a negative r or a
// coefficient that overflows.
bool extract_square(int64_t& c, int64_t& r) {
    if (r < 0) return false;
    if (r == 0) {
        c = 0;
        return true;
    }
    int64_t m = r;
    int64_t s = 1;
    int64_t pending = 0;  // a divisor met an odd number of times while the search stopped
    int64_t d = 2;
    int64_t step = 2;
    const auto search_on = [&m](int64_t divisor) {
        // divisor < √m + 1, that is (divisor - 1)² < m.
        return divisor < TRIAL_DIVISOR_LIMIT && (divisor - 1) * (divisor - 1) < m;
    };
    bool searching = search_on(d);
    while (searching) {
        bool odd = false;
        while (searching && m % d == 0) {
            m /= d;
            odd = !odd;
            if (!odd && !mul_ok(c, d, c)) return false;
            searching = search_on(d);
        }
        if (odd) {
            if (!searching) {
                pending = d;
                break;
            }
            s *= d;
        }
        if (d == 2) {
            d = 3;
        } else if (d == 3) {
            d = 5;
        } else {
            d += step;
            step = 6 - step;
        }
        searching = searching && search_on(d);
    }
    if (pending != 0 && m == pending) {
        if (!mul_ok(c, pending, c)) return false;
    } else {
        if (pending != 0 && !mul_ok(s, pending, s)) return false;
        if (!mul_ok(s, m, s)) return false;
    }
    r = s;
    return true;
}

// t = t + u for equal radicands.
bool add_like(Term& t, const Term& u) {
    int64_t a = 0;
    int64_t b = 0;
    if (!mul_ok(t.c, u.d, a) || !mul_ok(u.c, t.d, b) || !add_ok(a, b, t.c) ||
        !mul_ok(t.d, u.d, t.d)) {
        return false;
    }
    return reduce(t.c, t.d) && fits(t);
}

bool mul_terms(Term& t, const Term& u) {
    if (!mul_ok(t.c, u.c, t.c) || !mul_ok(t.r, u.r, t.r) || !mul_ok(t.d, u.d, t.d)) return false;
    return extract_square(t.c, t.r) && reduce(t.c, t.d) && fits(t);
}

// Ascending radicands; equal radicands keep their order.
void sort_terms(Terms4& t) {
    for (size_t i = 1; i < t.size(); ++i) {
        for (size_t j = i; j > 0 && t[j].r < t[j - 1].r; --j) std::swap(t[j], t[j - 1]);
    }
}

// Merges like terms; true when at most two remain, in t[0] and t[1].
bool combine_terms(Terms4& t) {
    // A term without coefficient is nothing, whatever radicand it came with.
    for (Term& term : t) {
        if (term.c == 0) term = ZERO_TERM;
    }
    sort_terms(t);
    if (t[1].r == 0) {
        t[0] = t[2];
        t[1] = t[3];
    } else if (t[0].r == 0) {
        if (t[2].r == t[1].r) {
            t[0] = t[1];
            if (!add_like(t[0], t[2])) return false;
            t[1] = t[3];
        } else if (t[3].r == t[2].r) {
            t[0] = t[1];
            t[1] = t[2];
            if (!add_like(t[1], t[3])) return false;
        } else {
            return false;
        }
    } else if (t[0].r == t[1].r) {
        if (!add_like(t[0], t[1])) return false;
        if (t[2].r == t[1].r) {
            if (!add_like(t[0], t[2])) return false;
            t[1] = t[3];
        } else if (t[3].r == t[2].r) {
            t[1] = t[2];
            if (!add_like(t[1], t[3])) return false;
        } else if (t[0].c == 0) {
            t[0] = t[2];
            t[1] = t[3];
        } else {
            return false;
        }
    } else if (t[1].r == t[2].r) {
        if (!add_like(t[1], t[2])) return false;
        if (t[3].r == t[2].r) {
            if (!add_like(t[1], t[3])) return false;
        } else if (t[1].c == 0) {
            t[1] = t[3];
        } else {
            return false;
        }
    } else {
        if (t[3].r != t[2].r || !add_like(t[2], t[3]) || t[2].c != 0) return false;
    }
    if (t[0].c == 0) t[0] = ZERO_TERM;
    if (t[1].c == 0) {
        t[1] = t[0];
        t[0] = ZERO_TERM;
    }
    if (t[0].r == t[1].r) {
        if (!add_like(t[1], t[0])) return false;
        t[0] = ZERO_TERM;
        if (t[1].c == 0) t[1] = ZERO_TERM;
    }
    return true;
}

// Square-free, reduced terms, the smaller radicand first. Two terms that extraction leaves
// with the same radicand are merged, so the result holds one term per radicand.
bool normalize_terms(Terms2& t) {
    for (Term& term : t) {
        if (!extract_square(term.c, term.r) || !reduce(term.c, term.d)) return false;
        if (term.c == 0) term = ZERO_TERM;
    }
    if (t[0].r > t[1].r) std::swap(t[0], t[1]);
    if (t[0].r == t[1].r && t[0].r != 0) {
        if (!add_like(t[1], t[0])) return false;
        t[0] = ZERO_TERM;
        if (t[1].c == 0) t[1] = ZERO_TERM;
    }
    return true;
}

// t = 1/t, rationalised: 1/(a + b) = (a - b)/(a² - b²).
bool reciprocal_terms(Terms2& t) {
    Term& a = t[0];
    Term& b = t[1];
    if (a.c == 0) {
        if (b.c == 0) return false;
        // 1/(c√r/d) = d√r/(c·r)
        const int64_t c = b.c;
        b.c = b.d;
        if (!mul_ok(c, b.r, b.d)) return false;
        return reduce(b.c, b.d) && fits(b);
    }
    int64_t den = 0;  // D = (a.d·b.d)²
    int64_t num = 0;  // N = (a.c·b.d)²·a.r - (b.c·a.d)²·b.r
    int64_t p = 0;
    int64_t q = 0;
    if (!mul_ok(a.d, b.d, den) || !mul_ok(den, den, den)) return false;
    if (!mul_ok(a.c, b.d, p) || !mul_ok(p, p, p) || !mul_ok(p, a.r, p)) return false;
    if (!mul_ok(b.c, a.d, q) || !mul_ok(q, q, q) || !mul_ok(q, b.r, q)) return false;
    if (__builtin_sub_overflow(p, q, &num) || num == 0) return false;
    if (!reduce(den, num)) return false;
    if (!mul_ok(a.c, den, a.c) || !mul_ok(a.d, num, a.d) || !reduce(a.c, a.d)) return false;
    if (!mul_ok(b.c, den, b.c) || !mul_ok(b.d, num, b.d) || !reduce(b.c, b.d)) return false;
    b.c = -b.c;
    return fits(a) && fits(b);
}

// --- Numbers --------------------------------------------------------------------------------

bool read_parts(const BcdWorkNumber& x, Terms2& t) {
    RootParts parts;
    if (number_root_parts(x, parts) != CALC_OK) return false;
    return read_term(parts.first, t[0]) && read_term(parts.second, t[1]);
}

bool is_rational(const BcdWorkNumber& x) {
    return number_b_is_fraction(x) != 0 || number_b_is_integer(x) != 0;
}

// A result stands when it is exact: a root form, a fraction or an integer. A plain decimal that
// is not an integer came from a fall-back of the builders.
bool is_exact_result(const BcdWorkNumber& x) {
    return number_b_is_root_form(x) != 0 || is_rational(x);
}

// Writes x from two terms in normal form; true when the result is exact.
bool build_terms(const Terms2& t, BcdWorkNumber& x, int32_t keep_improper) {
    RootParts parts;
    write_term(t[0], parts.first);
    write_term(t[1], parts.second);
    BcdWorkNumber result;
    if (number_root_build(parts, result, keep_improper) != CALC_OK) return false;
    if (!is_exact_result(result)) return false;
    x = result;
    return true;
}

// The sign of x's value: 4 positive, 2 negative, 1 zero, 240 when it cannot be read.
CmpCode value_sign(const BcdWorkNumber& x) {
    BcdWorkNumber v = x;
    if (number_to_decimal_form(v) != CALC_OK) return CMP_NOT_COMPARABLE;
    return number_sign_or_error(v);
}

enum class RootOp { add, sub, mul, div };

// x op y as a root form; false when the exact path does not apply or fails.
bool exact_binary(BcdWorkNumber& x, const BcdWorkNumber& y_in, RootOp op) {
    BcdWorkNumber a = x;
    BcdWorkNumber b = y_in;
    const BcdWorkNumber& no_tolerance = number_constants[NCONST_ZERO];
    if (number_b_op63(a, no_tolerance) != CALC_OK || number_b_op63(b, no_tolerance) != CALC_OK) {
        return false;
    }
    if (number_root_eligible(a, b) != KIND_ROOT) return false;
    Terms2 ta;
    Terms2 tb;
    if (!read_parts(a, ta) || !read_parts(b, tb)) return false;
    Terms4 list;
    switch (op) {
        case RootOp::add:
        case RootOp::sub:
            list = {ta[0], ta[1], tb[0], tb[1]};
            if (op == RootOp::sub) {
                list[2].c = -list[2].c;
                list[3].c = -list[3].c;
            }
            break;
        case RootOp::div:
            if (!reciprocal_terms(tb)) return false;
            [[fallthrough]];
        case RootOp::mul:
            list = {ta[0], ta[0], ta[1], ta[1]};
            if (!mul_terms(list[0], tb[0]) || !mul_terms(list[1], tb[1]) ||
                !mul_terms(list[2], tb[0]) || !mul_terms(list[3], tb[1])) {
                return false;
            }
            break;
    }
    if (!combine_terms(list)) return false;
    Terms2 result{list[0], list[1]};
    return normalize_terms(result) && build_terms(result, x, 0);
}

uint16_t root_binary(BcdWorkNumber& x, const BcdWorkNumber& y, RootOp op) {
    const BcdWorkNumber x0 = x;
    const BcdWorkNumber y0 = y;  // y may be x
    if (exact_binary(x, y0, op)) return CALC_OK;
    x = x0;
    BcdWorkNumber operand = y0;
    number_to_decimal_form(x);
    number_to_decimal_form(operand);
    switch (op) {
        case RootOp::add:
            return number_add_alt(operand, x);
        case RootOp::sub:
            return number_sub_alt(operand, x);
        case RootOp::mul:
            return number_mul(operand, x);
        case RootOp::div:
            break;
    }
    return number_div(operand, x);
}

// The square root of x0 without root forms: a fraction by fraction_sqrt, anything else by the
// decimal root.
uint16_t plain_sqrt(const BcdWorkNumber& x0, BcdWorkNumber& x) {
    x = x0;
    const uint16_t code = number_b_root_pi_to_decimal(x);
    if (code != CALC_OK) return code;
    if (number_b_is_fraction(x) != 0) return fraction_sqrt(x);
    return number_sqrt(x);
}

// √(n/d) for a fraction or an integer x = n/d.
bool exact_rational_sqrt(const BcdWorkNumber& x, BcdWorkNumber& out) {
    RootParts parts;
    Term n;
    if (number_fraction_to_root_parts(x, parts) != CALC_OK || !read_term(parts.second, n)) {
        return false;
    }
    // n.c/n.d, with n.r 1 (or 0 for zero)
    if (n.c < 0 || n.c >= SQRT_NUMERATOR_LIMIT || n.d < 1 || n.d >= SQRT_DENOMINATOR_LIMIT) {
        return false;
    }
    if (system_state.manual_simplify == 1) {
        // Manual simplification keeps the shape of a fraction of two squares: √(4/16) = 2/4.
        int64_t sn = 0;
        int64_t sd = 0;
        if (exact_isqrt(n.c, sn) && exact_isqrt(n.d, sd)) {
            const Terms2 t{ZERO_TERM, Term{sn, 1, sd}};
            return build_terms(t, out, number_b_is_fraction(x) != 0 ? 1 : 0);
        }
    }
    // √(n/d) = √(n·d)/d
    Terms2 t{ZERO_TERM, Term{1, n.c * n.d, n.d}};
    return normalize_terms(t) && build_terms(t, out, 0);
}

// √x for x = a/b + c√r/d with a/b not negative, when it denests into two square roots.
bool exact_nested_sqrt(const BcdWorkNumber& x, BcdWorkNumber& out) {
    Terms2 t;
    if (number_b_is_root_form(x) == 0 || !read_parts(x, t)) return false;
    const Term& q = t[0];
    const Term& s = t[1];
    if (q.r != 1 || q.c < 0 || q.d < 1 || s.r < 2 || s.c == 0 || s.d < 1) return false;
    // x = (A + C√r)/L
    const int64_t g = gcd64(q.d, s.d);
    int64_t big_a = 0;
    int64_t big_c = 0;
    int64_t big_l = 0;
    if (!mul_ok(q.c, s.d / g, big_a) || !mul_ok(s.c, q.d / g, big_c) ||
        !mul_ok(q.d, s.d / g, big_l)) {
        return false;
    }
    if (big_c % 2 != 0 &&
        (!mul_ok(big_a, 2, big_a) || !mul_ok(big_c, 2, big_c) || !mul_ok(big_l, 2, big_l))) {
        return false;
    }
    // L = k²·L'; widening by L' makes the denominator the square (k·L')².
    int64_t k = 1;
    if (!extract_square(k, big_l)) return false;
    if (big_l != 1 &&
        (!mul_ok(k, big_l, k) || !mul_ok(big_a, big_l, big_a) || !mul_ok(big_c, big_l, big_c))) {
        return false;
    }
    // M = √(A² - C²·r) must be an integer.
    int64_t a2 = 0;
    int64_t c2r = 0;
    int64_t m2 = 0;
    int64_t m = 0;
    if (!mul_ok(big_a, big_a, a2) || !mul_ok(big_c, big_c, c2r) || !mul_ok(c2r, s.r, c2r) ||
        __builtin_sub_overflow(a2, c2r, &m2) || !exact_isqrt(m2, m)) {
        return false;
    }
    Terms2 result{Term{1, (big_a + m) / 2, k}, Term{big_c < 0 ? -1 : 1, (big_a - m) / 2, k}};
    return normalize_terms(result) && build_terms(result, out, 0);
}

}  // namespace

// --- Operations -------------------------------------------------------------------------------

int32_t number_root_eligible(const BcdWorkNumber& x, const BcdWorkNumber& y) {
    if (number_b_check(x) != CALC_OK || number_b_check(y) != CALC_OK) return KIND_PLAIN;
    if (number_b_is_root_form(x) != 0) {
        return number_b_is_root_form(y) != 0 || is_rational(y) ? KIND_ROOT : KIND_PLAIN;
    }
    if (!is_rational(x)) return KIND_PLAIN;
    return number_b_is_root_form(y) != 0 ? KIND_ROOT : KIND_PLAIN;
}

uint16_t number_root_add(BcdWorkNumber& x, const BcdWorkNumber& y) {
    return root_binary(x, y, RootOp::add);
}

uint16_t number_root_sub(BcdWorkNumber& x, const BcdWorkNumber& y) {
    return root_binary(x, y, RootOp::sub);
}

uint16_t number_root_mul(BcdWorkNumber& x, const BcdWorkNumber& y) {
    return root_binary(x, y, RootOp::mul);
}

uint16_t number_root_div(BcdWorkNumber& x, const BcdWorkNumber& y) {
    return root_binary(x, y, RootOp::div);
}

uint16_t number_root_pow(const BcdWorkNumber& n, BcdWorkNumber& x) {
    const BcdWorkNumber x0 = x;
    const BcdWorkNumber n0 = n;  // n may be x
    int16_t count = 0;
    bool exact = number_b_is_integer(n0) != 0 && number_to_int16(n0, count) == CALC_OK &&
                 count != 0 && count > -POW_COUNT_LIMIT && count < POW_COUNT_LIMIT &&
                 number_b_is_root_form(x0) != 0;
    BcdWorkNumber factor = x0;
    if (exact && count < 0) {
        // 1/x rationalised; a reciprocal that is not exact leaves nothing to repeat.
        factor = number_constants[NCONST_ONE];
        exact = number_root_div(factor, x0) == CALC_OK && is_exact_result(factor);
        count = static_cast<int16_t>(-count);
    }
    if (exact) {
        BcdWorkNumber power = number_constants[NCONST_ONE];
        int16_t done = 0;
        while (done < count) {
            if (number_root_mul(power, factor) != CALC_OK) break;
            ++done;
            if (busy_tick_check_break() == 1) return set_error(x, CALC_ERR_BREAK);
            if (number_b_classify(power) == BCD_CLASS_FINITE) {
                int64_t v = 0;
                if (!read_int(power, v) || v >= POW_INTEGER_LIMIT || v <= -POW_INTEGER_LIMIT) {
                    break;
                }
            }
        }
        if (done == count && is_exact_result(power)) {
            x = power;
            return CALC_OK;
        }
    }
    // The power in plain decimal from the inputs (fraction powers stay exact).
    x = x0;
    BcdWorkNumber exponent = n0;
    number_b_root_pi_to_decimal(x);
    number_b_root_pi_to_decimal(exponent);
    if (number_b_is_fraction(x) != 0 && is_rational(exponent)) return fraction_pow(x, exponent);
    number_to_decimal_form(x);
    number_to_decimal_form(exponent);
    return number_op_pow(x, exponent);
}

uint16_t number_b_sqrt_exact(BcdWorkNumber& x) {
    const uint16_t error = number_b_check(x);
    if (error != CALC_OK) return error;
    const BcdWorkNumber x0 = x;
    if (value_sign(x0) == CMP_LESS) return plain_sqrt(x0, x);
    BcdWorkNumber a = x0;
    const uint16_t code = number_b_op63(a, number_constants[NCONST_ZERO]);
    if (code != CALC_OK) {
        x = a;
        return code;
    }
    if (number_b_is_root_form(a) != 0) return number_root_sqrt_nested(x);
    if (is_rational(a) && exact_rational_sqrt(a, x)) return CALC_OK;
    return plain_sqrt(x0, x);
}

uint16_t number_root_sqrt_nested(BcdWorkNumber& x) {
    const uint16_t error = number_b_check(x);
    if (error != CALC_OK) return error;
    const BcdWorkNumber x0 = x;
    if (exact_nested_sqrt(x0, x)) return CALC_OK;
    return plain_sqrt(x0, x);
}

uint16_t number_root_display_parts(const BcdWorkNumber& x, std::span<BcdWorkNumber, 5> out5) {
    RootParts parts;
    const uint16_t code = number_root_parts(x, parts);
    if (code != CALC_OK) {
        out5[0] = parts.first.coefficient;
        return code;
    }
    // L = d1·d2 / gcd(d1, d2)
    BcdWorkNumber g = parts.second.denominator;
    BcdWorkNumber lcm = parts.first.denominator;
    uint16_t step = number_gcd_swap(parts.first.denominator, g);
    if (step == CALC_OK) step = number_mul(parts.second.denominator, lcm);
    if (step == CALC_OK) step = number_div(g, lcm);
    if (step != CALC_OK) {
        out5[0] = lcm;
        return step;
    }
    const bool rational_first =
        bcd_equal(parts.first.radicand, number_constants[NCONST_ONE]) == CMP_EQUAL;
    const RootTerm& a = rational_first ? parts.first : parts.second;
    const RootTerm& b = rational_first ? parts.second : parts.first;
    const std::array<const RootTerm*, 2> places{&a, &b};
    std::array<BcdWorkNumber, 5> out;
    for (size_t i = 0; i < places.size(); ++i) {
        // coefficient·L/denominator
        BcdWorkNumber numerator = places[i]->coefficient;
        step = number_mul(lcm, numerator);
        if (step == CALC_OK) step = number_div(places[i]->denominator, numerator);
        if (step != CALC_OK) {
            out5[0] = numerator;
            return step;
        }
        out[2 * i] = numerator;
        out[2 * i + 1] = places[i]->radicand;
    }
    out[4] = lcm;
    for (size_t i = 0; i < out.size(); ++i) out5[i] = out[i];
    return CALC_OK;
}

// --- Term algebra -------------------------------------------------------------------------------

uint16_t root_extract_square(BcdWorkNumber& c, BcdWorkNumber& r) {
    int64_t cv = 0;
    int64_t rv = 0;
    if (!read_int(r, rv) || rv < 0) return set_error(c, CALC_ERR_MATH);
    if (rv == 0) {
        c = number_constants[NCONST_ZERO];
        return CALC_OK;
    }
    if (!read_int(c, cv)) {
        return number_b_check(c) != CALC_OK ? number_b_check(c) : set_error(c, CALC_ERR_MATH);
    }
    if (!extract_square(cv, rv)) return set_error(c, CALC_ERR_MATH);
    write_int(cv, c);
    write_int(rv, r);
    return CALC_OK;
}

int32_t root_term_add_like(RootTerm& t, const RootTerm& u) {
    Term a;
    Term b;
    if (!read_term(t, a) || !read_term(u, b) || a.r != b.r || !add_like(a, b)) return 0;
    write_term(a, t);
    return 1;
}

int32_t root_term_mul(RootTerm& t, const RootTerm& u) {
    Term a;
    Term b;
    if (!read_term(t, a) || !read_term(u, b) || !mul_terms(a, b)) return 0;
    write_term(a, t);
    return 1;
}

int32_t root_term_fits(const RootTerm& t) {
    for (const BcdWorkNumber* part : {&t.coefficient, &t.radicand, &t.denominator}) {
        if (bcd_classify(*part) != BCD_CLASS_FINITE) return 0;
        if (part->exp != 0 && number_exponent10(*part) >= 15) return 0;
    }
    return 1;
}

void root_terms_sort(std::span<RootTerm, 4> terms) {
    // Stable insertion by radicand; the radicands compare as plain decimals.
    for (size_t i = 1; i < terms.size(); ++i) {
        for (size_t j = i; j > 0; --j) {
            BcdWorkNumber later = terms[j].radicand;
            if (number_cmp_finite(terms[j - 1].radicand, later) != CMP_LESS) break;
            std::swap(terms[j], terms[j - 1]);
        }
    }
}

int32_t root_terms_combine(std::span<RootTerm, 4> terms) {
    Terms4 t;
    for (size_t i = 0; i < t.size(); ++i) {
        if (!read_term(terms[i], t[i])) return 0;
    }
    if (!combine_terms(t)) return 0;
    write_term(t[0], terms[0]);
    write_term(t[1], terms[1]);
    return 1;
}

uint16_t root_parts_normalize(RootParts& parts) {
    const uint16_t error = number_b_check(parts.first.coefficient);
    if (error != CALC_OK) return error;
    Terms2 t;
    if (!read_term(parts.first, t[0]) || !read_term(parts.second, t[1]) || !normalize_terms(t)) {
        return set_error(parts.first.coefficient, CALC_ERR_MATH);
    }
    write_term(t[0], parts.first);
    write_term(t[1], parts.second);
    return CALC_OK;
}

uint16_t root_parts_reciprocal(RootParts& parts) {
    Terms2 t;
    if (!read_term(parts.first, t[0]) || !read_term(parts.second, t[1]) || !reciprocal_terms(t)) {
        return CALC_ERR_MATH;
    }
    write_term(t[0], parts.first);
    write_term(t[1], parts.second);
    return CALC_OK;
}
