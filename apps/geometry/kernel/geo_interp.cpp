/*
 * Evaluates polynomials through samples, estimates limits and derivatives from them, and does
 * small interval arithmetic. A derivative wraps the function in a chord slope from x, which is 0/0
 * at x itself, and asks for its limit there. The limit samples beside x with halving steps and
 * extrapolates to step zero through SCLagrange. Higher orders recurse: the chord slope is taken
 * over a numeric derivative one order lower, so the work multiplies with the order. The wrappers
 * hold references, so the wrapped function must outlive them.
 */
#include "apps/geometry/kernel/geo_interp.h"

#include <cstring>

#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/kernel/geo_ops.h"
#include "base/heap.h"

using namespace geo_ops;

namespace {

GeoNum* copy_table(int32_t n, const GeoNum* from) {
    if (n <= 0 || from == nullptr) return nullptr;
    auto* table = static_cast<GeoNum*>(heap_alloc(sizeof(GeoNum) * static_cast<size_t>(n)));
    // The copy is bytewise, so GeoNum has to stay trivially copyable.
    if (table != nullptr) std::memcpy(table, from, sizeof(GeoNum) * static_cast<size_t>(n));
    return table;
}

const GeoNum& limit_close() {
    static const GeoNum value = geo_num_from_text("1E-5");
    return value;
}

}  // namespace

SCInterpolatingFunction::SCInterpolatingFunction(int32_t n, const GeoNum* abscissas,
                                                 const GeoNum* values)
    : xa_(copy_table(n, abscissas)), ya_(copy_table(n, values)) {
    // If either table is missing the count becomes 0, which is what evaluate checks before it
    // touches xa_ or ya_.
    n_ = xa_ != nullptr && ya_ != nullptr ? n : 0;
}

SCInterpolatingFunction::~SCInterpolatingFunction() {
    heap_free(xa_);
    heap_free(ya_);
}

int32_t geo_nearest_sample(const GeoNum* abscissas, int32_t n, const GeoNum& x) {
    int32_t best = 0;
    GeoNum distance{};
    for (int32_t i = 0; i < n; ++i) {
        const GeoNum d = abs(x - abscissas[i]);
        // The first sample seeds the distance; the strict comparison then keeps the earlier index
        // on ties.
        if (i == 0 || d < distance) {
            distance = d;
            best = i;
        }
    }
    return best;
}

SCLagrange::SCLagrange(int32_t n, const GeoNum* abscissas, const GeoNum* values)
    : SCInterpolatingFunction(n, abscissas, values), dy_(GEO_ZERO) {}

GeoNum SCLagrange::evaluate(const GeoNum& x) {
    if (n_ <= 0) return GEO_UNDEF;
    // One block holds both correction rows, c in the first half and d in the second, so a single
    // heap_free(c) releases them.
    auto* c = static_cast<GeoNum*>(heap_alloc(sizeof(GeoNum) * 2 * static_cast<size_t>(n_)));
    if (c == nullptr) return GEO_UNDEF;
    GeoNum* d = c + n_;
    int32_t ns = geo_nearest_sample(xa_, n_, x);
    for (int32_t i = 0; i < n_; ++i) c[i] = d[i] = ya_[i];
    // The sum starts at the nearest sample and gains one correction per round. For samples (0,1)
    // and (1,3) at x = 0.25 it starts at 1; w = 2 and den = -2 give c[0] = 0.5, and the result is
    // 1.5.
    GeoNum y = ya_[ns];
    --ns;
    for (int32_t m = 1; m < n_; ++m) {
        for (int32_t i = 0; i < n_ - m; ++i) {
            const GeoNum ho = xa_[i] - x;
            const GeoNum hp = xa_[i + m] - x;
            const GeoNum w = c[i + 1] - d[i];
            const GeoNum den = w / (ho - hp);
            d[i] = hp * den;
            c[i] = ho * den;
        }
        // Takes the correction that keeps the path near the middle of the shrinking rows. ns may
        // be -1 here, but then the left side is 0 and n_ - m is at least 1, so d[-1] is not read.
        if (2 * (ns + 1) < n_ - m) {
            dy_ = c[ns + 1];
        } else {
            dy_ = d[ns];
            --ns;
        }
        y = y + dy_;
    }
    heap_free(c);
    return y;
}

SCFunction* SCLagrange::clone() const {
    return new SCLagrange(n_, xa_, ya_);
}

// F(x0) is computed once here and reused for each slope; later changes to the function do not
// reach f0_.
SCChordGradient::SCChordGradient(const GeoNum& x0, SCFunction& function)
    : function_(function), x0_(x0), f0_(function.evaluate(x0)) {}

GeoNum SCChordGradient::evaluate(const GeoNum& x) {
    return (function_.evaluate(x) - f0_) / (x - x0_);
}

SCFunction* SCChordGradient::clone() const {
    return new SCChordGradient(x0_, function_);
}

GeoNum SCApproximateDerivative::evaluate(const GeoNum& x) {
    if (order_ <= 1) return geo_derivative_first(function_, x);
    return geo_derivative_higher(function_, order_, x);
}

SCFunction* SCApproximateDerivative::clone() const {
    return new SCApproximateDerivative(function_, 1);
}

GeoNum geo_limit_one_side(int& status, const GeoLimit& limit, int32_t side) {
    constexpr int kPairs = 11;
    GeoNum h[kPairs];
    GeoNum y[kPairs];
    // Offsets start at 1E-4 on the chosen side and are halved up to ten times, ending near 1E-7.
    h[0] = geo_num_from_int(side) * geo_num_from_text("1E-4");
    y[0] = limit.g->evaluate(limit.x0 + h[0]);
    status = 1;
    if (!geo_num_is_finite(y[0])) return y[0];
    for (int k = 1; k <= 10; ++k) {
        h[k] = h[k - 1] * GEO_HALF;
        y[k] = limit.g->evaluate(limit.x0 + h[k]);
        if (!geo_num_is_finite(y[k])) return y[k];
        // Fits the newest samples, two at first and at most six. At k = 7 the window covers
        // indices 2 to 7.
        const int pairs = (k < 5 ? k : 5) + 1;
        SCLagrange fit(pairs, h + k + 1 - pairs, y + k + 1 - pairs);
        // The abscissas are offsets from x0, so the limit is the polynomial's value at 0.
        // last_correction must be read after this call, as evaluate sets it.
        const GeoNum estimate = fit.evaluate(GEO_ZERO);
        if (abs(fit.last_correction()) < limit_close()) {
            status = 2;
            return estimate;
        }
        // Second way to converge: two neighbouring raw samples agree even though the extrapolation
        // has not settled.
        if (abs(y[k] - y[k - 1]) < limit_close()) {
            status = 2;
            return y[k];
        }
    }
    return y[9];
}

GeoNum geo_limit_at(const GeoLimit& limit, int& status) {
    const GeoNum v = limit.g->evaluate(limit.x0);
    // A finite value at the point itself is taken as the limit, and no side is sampled.
    if (geo_num_is_finite(v)) {
        status = 2;
        return v;
    }
    if (limit.side != 0) return geo_limit_one_side(status, limit, limit.side);
    int left_status = 1;
    int right_status = 1;
    const GeoNum left = geo_limit_one_side(left_status, limit, -1);
    const GeoNum right = geo_limit_one_side(right_status, limit, 1);
    status = 1;
    if (left_status != 2 || right_status != 2) return GEO_UNDEF;
    const GeoNumClass cl = geo_num_class(left);
    if (cl != geo_num_class(right)) return GEO_UNDEF;
    if (cl == GEO_PLUS_INFINITY || cl == GEO_MINUS_INFINITY) {
        status = 2;
        return left;
    }
    if (cl == GEO_FINITE) {
        status = 2;
        return (left + right) * GEO_HALF;
    }
    return GEO_UNDEF;
}

GeoNum geo_derivative_first(SCFunction& function, const GeoNum& x) {
    SCChordGradient g(x, function);
    int status = 1;
    // Side 0 samples both sides. The status is dropped, so a failed limit shows up just as an
    // undefined result.
    return geo_limit_at(GeoLimit{&g, x, 0}, status);
}

GeoNum geo_derivative_higher(SCFunction& function, int32_t order, const GeoNum& x) {
    // lower and g live on the stack until the limit is done. One limit takes up to 24 evaluations,
    // counting the one in the chord's constructor, so order 2 can evaluate the function 24 * 24 =
    // 576 times.
    SCApproximateDerivative lower(function, order - 1);
    SCChordGradient g(x, lower);
    int status = 1;
    return geo_limit_at(GeoLimit{&g, x, 0}, status);
}

GeoInterval geo_interval_scale(const GeoNum& factor, const GeoInterval& interval) {
    const GeoNum mid = (interval.lo + interval.hi) * GEO_HALF;
    const GeoNum half = (interval.hi - interval.lo) * GEO_HALF * factor;
    return GeoInterval{mid - half, mid + half};
}

GeoInterval geo_interval_intersect(const GeoInterval& a, const GeoInterval& b) {
    GeoInterval out{a.lo > b.lo ? a.lo : b.lo, a.hi < b.hi ? a.hi : b.hi};
    // [0,1] and [3,4] give lo = 3 and hi = 1, which becomes [3,3]; geo_interval_usable rejects
    // such an empty width.
    if (out.hi < out.lo) out.hi = out.lo;
    return out;
}

bool geo_interval_usable(const GeoInterval& interval) {
    return geo_num_in_display_range(interval.lo) && geo_num_in_display_range(interval.hi) &&
           interval.hi - interval.lo >= GEO_TOLERANCE;
}

bool geo_nice_multiple(const GeoInterval& interval, const GeoNum& p, GeoNum& out) {
    const GeoNum top = geo_num_floor(interval.hi / p);
    const GeoNum highest = p * top;
    if (!(highest - interval.lo > GEO_TOLERANCE)) return false;
    // n is the number of multiples above lo, less one, when lo is not itself a multiple. For [1,9]
    // and p = 2, top is 4, highest is 8 and n is 3, so out = 8 - 2 = 6, the upper middle of 2, 4,
    // 6, 8.
    const GeoNum n = top - geo_num_floor(interval.lo / p) - GEO_ONE;
    out = highest - p * geo_num_floor(n / GEO_TWO);
    return true;
}

GeoNum geo_nice_number(const GeoInterval& interval) {
    const GeoNum w = interval.hi - interval.lo;
    const GeoNum ten = geo_num_from_int(10);
    const GeoNum tenth = geo_num_from_text("0.1");
    GeoNum p = GEO_ONE - geo_num_from_text("0.2");
    // Looks for the power-of-ten multiple of 0.8 just at or above the width, in at most five
    // steps. The narrow branch overshoots downwards and goes back up by one factor of ten: width
    // 0.05 passes 0.08, stops at 0.008 and ends at 0.08.
    if (w > GEO_ONE) {
        for (int i = 0; i < 5 && w > p; ++i) p = p * ten;
    } else {
        for (int i = 0; i < 5 && w < p; ++i) p = p * tenth;
        p = p * ten;
    }
    GeoNum out;
    // Coarse steps come first because they give shorter numbers. For [3,20] p is 80; 80 and 40
    // have no multiple inside, and step 8 gives 16.
    for (const GeoNum& step : {p, p * GEO_HALF, p * tenth}) {
        if (geo_nice_multiple(interval, step, out)) return out;
    }
    return (interval.lo + interval.hi) * GEO_HALF;
}
