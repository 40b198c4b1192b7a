// Inverse normal by Newton's method on the error function, from a rational first guess.
#include "statlib/dist_inv_normal.h"

#include <cmath>
#include <string>

#include "number/number_dispatch.h"
#include "number/number_utils.h"
#include "statlib/dist_normal.h"

namespace {

// Newton roughly doubles the number of correct digits per step, so from a guess good to about nine
// digits a few steps suffice, and the fixed count bounds the run time.
constexpr int NEWTON_STEPS = 4;

// Goes through decimal text with 16 significant digits; the longest finite result, sign and
// three-digit exponent included, takes 23 characters and fits the buffer.
BcdNumber from_double(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.15E", v);
    BcdWorkNumber w{};
    number_from_text(text, w);
    BcdNumber n{};
    number_from_work(w, n);
    return n;
}

// Used for the first guess only, so digits lost here cost accuracy at the start of the iteration,
// not in the BCD steps after it.
double to_double(const BcdNumber& n) {
    char text[NUMBER_DEBUG_TEXT_LENGTH + 1] = {};
    BcdWorkNumber w{};
    number_to_work_a(n, w);
    number_debug_text(text, w);
    return std::strtod(text, nullptr);
}

BcdNumber op(const BcdNumber& a, NumOp code, const BcdNumber& b) {
    BcdNumber out{};
    // number_binop takes the right operand first; swapping a and b would turn a - b into b - a.
    number_binop(b, out, code, a);
    return out;
}

// Acklam's rational approximation of the standard normal quantile (relative error 1E-9).
double first_guess(double p) {
    static const double a[] = {-3.969683028665376e+01, 2.209460984245205e+02,
                               -2.759285104469687e+02, 1.383577518672690e+02,
                               -3.066479806614716e+01, 2.506628277459239e+00};
    static const double b[] = {-5.447609879822406e+01, 1.615858368580409e+02,
                               -1.556989798598866e+02, 6.680131188771972e+01,
                               -1.328068155288572e+01};
    static const double c[] = {-7.784894002430293e-03, -3.223964580411365e-01,
                               -2.400758277161838e+00, -2.549671010115324e+00,
                               4.374664141464968e+00,  2.938163982698783e+00};
    static const double d[] = {7.784695709041462e-03, 3.224671290700398e-01, 2.445134137142996e+00,
                               3.754408661907416e+00};
    const double low = 0.02425;
    if (p < low) {
        const double q = std::sqrt(-2 * std::log(p));
        return (((((c[0] * q + c[1]) * q + c[2]) * q + c[3]) * q + c[4]) * q + c[5]) /
               ((((d[0] * q + d[1]) * q + d[2]) * q + d[3]) * q + 1);
    }
    // By symmetry the upper tail is the negated lower one: p = 0.99 gives -first_guess(0.01), so
    // the recursion goes one level deep.
    if (p > 1 - low) return -first_guess(1 - p);
    const double q = p - 0.5;
    const double r = q * q;
    return (((((a[0] * r + a[1]) * r + a[2]) * r + a[3]) * r + a[4]) * r + a[5]) * q /
           (((((b[0] * r + b[1]) * r + b[2]) * r + b[3]) * r + b[4]) * r + 1);
}

}  // namespace

uint16_t dist_inv_normal(const BcdNumber& p, const BcdNumber& sigma, const BcdNumber& mu,
                         BcdNumber& x) {
    // The first error value in the order p, sigma, mu becomes the result, before any comparison
    // sees it.
    for (const BcdNumber* n : {&p, &sigma, &mu}) {
        if (number_is_error(*n)) {
            x = *n;
            return n->bytes[1];
        }
    }
    const BcdNumber zero = from_double(0);
    const BcdNumber one = from_double(1);
    // The right operand comes first here too: (zero, p, NUMOP_GT) asks p > 0. Both ends of p are
    // excluded because their quantiles are infinite.
    if (number_compare_op(zero, p, NUMOP_GT) != 1 || number_compare_op(one, p, NUMOP_LT) != 1 ||
        number_compare_op(zero, sigma, NUMOP_GT) != 1) {
        x = BcdNumber{};
        x.bytes[0] = 0xF0;
        x.bytes[1] = CALC_ERR_DOMAIN;
        return CALC_ERR_DOMAIN;
    }
    // Newton on Φ(z) = erfc(−z/√2)/2 with Φ'(z) = e^(−z²/2)/√(2π).
    const BcdNumber two = from_double(2);
    const BcdNumber root2 = from_double(std::sqrt(2.0));
    const BcdNumber root2pi = from_double(std::sqrt(2.0 * M_PI));
    BcdNumber z = from_double(first_guess(to_double(p)));
    for (int i = 0; i < NEWTON_STEPS; ++i) {
        BcdWorkNumber arg{}, tail{};
        // For negative z the argument is positive, so erfc yields the small tail directly, without
        // cancellation. At z = 0 it is 1, halved to 0.5.
        number_to_work_a(op(op(zero, NUMOP_SUB, z), NUMOP_DIV, root2), arg);
        dist_erf(arg, 1, tail);
        BcdNumber cdf{};
        number_from_work(tail, cdf);
        cdf = op(cdf, NUMOP_DIV, two);
        BcdNumber e{};
        number_unop(e, NUMOP_EXP, op(zero, NUMOP_SUB, op(op(z, NUMOP_MUL, z), NUMOP_DIV, two)));
        const BcdNumber pdf = op(e, NUMOP_DIV, root2pi);
        const BcdNumber step = op(op(cdf, NUMOP_SUB, p), NUMOP_DIV, pdf);
        // A failed step, such as a division by a density of zero, leaves z at its last value.
        if (number_is_error(step)) break;
        z = op(z, NUMOP_SUB, step);
    }
    // Scales the standard quantile: p = 0.975, sigma = 2, mu = 10 gives about 1.96 · 2 + 10 =
    // 13.92.
    x = op(op(z, NUMOP_MUL, sigma), NUMOP_ADD, mu);
    return number_is_error(x) ? x.bytes[1] : 0;
}
