// The Distribution application's forward calculations (see distapp_calc.h).
#include "apps/distapp/distapp_calc.h"

#include <initializer_list>

#include "base/busy.h"
#include "number/number_dispatch.h"
#include "number/number_utils.h"
#include "statlib/dist_chi_f.h"
#include "statlib/dist_discrete.h"
#include "statlib/dist_entries.h"
#include "statlib/dist_t.h"
#include "storage/stat_results.h"
#include "sysui/busy_indicator.h"
#include "sysui/error_box.h"
#include "value/dist/dist_normal_direct.h"
#include "value/dist/dist_records.h"

namespace {

// Turns a distribution's record into a probability, a density or an inverse value, in decimal
// numbers that can also carry an error code. The dispatcher applies the range checks, then passes
// the record to a routine for the distribution, which fills a library record, calls the library
// and hands back a code. Results gather in a copy of the record and in a small result set; only
// when the calculation and any requested store succeed does the copy replace the original. The
// discrete inverses go through the forward routines again to get the probability at the count they
// found.
BcdNumber num(const char* text) {
    return number_stored_from_text(text);
}

// A first byte of 0xF0 or more marks an error value; its second byte is then read as the error
// code elsewhere here.
bool is_error(const BcdNumber& n) {
    return n.bytes[0] >= 0xF0;
}

// a >= b, a <= b, a > b for stored numbers (false when either is an error value).
bool ge(const BcdNumber& a, const BcdNumber& b) {
    return !is_error(a) && !is_error(b) && number_compare_tri(a, b) >= 0;
}
// The operands are swapped instead of negating gt, because with an error value both le and gt must
// be false. An error in a parameter therefore passes the range checks and goes on to the library's
// own checks.
bool le(const BcdNumber& a, const BcdNumber& b) {
    return !is_error(a) && !is_error(b) && number_compare_tri(b, a) >= 0;
}
bool gt(const BcdNumber& a, const BcdNumber& b) {
    return !is_error(a) && !is_error(b) && number_compare_tri(a, b) > 0;
}
bool lt(const BcdNumber& a, const BcdNumber& b) {
    return gt(b, a);
}
bool eq(const BcdNumber& a, const BcdNumber& b) {
    return !is_error(a) && !is_error(b) && number_compare_tri(a, b) == 0;
}

// The statistics result set of a calculation: the kind of the equivalent command and its values.
struct ResultSet {
    // A count of 0 means that no routine has filled the set, which the dispatcher uses to decide
    // whether to fill it itself.
    uint8_t kind = 0;
    int count = 0;
    BcdNumber values[3] = {};
};

// The list may hold at most three values, the size of the array. Filling starts again from 0, so a
// second call replaces the first.
void set_of(ResultSet& set, uint8_t kind, std::initializer_list<BcdNumber> values) {
    set.kind = kind;
    set.count = 0;
    for (const BcdNumber& v : values) set.values[set.count++] = v;
}

// The result-set kinds (the menu characters of the statistics distribution screens), by type - 1:
// density or P(X = x), cumulative, inverse.
constexpr uint8_t kSetKinds[DISTAPP_TYPES][3] = {
    {'C', 'D', 'E'}, {'F', 'G', 'Z'}, {'H', 'I', '['}, {'J', 'K', '\\'},
    {'L', 'M', ']'}, {'N', 'O', '^'}, {'P', 'Q', '_'}, {'`', 'a', 'b'},
};

// The application's own range checks (16 when one holds), in the order given for each type.
bool out_of_range(int type, const DistAppRecord& r) {
    // The limits are themselves refused wherever ge or le is used, and the meaning of each
    // parameter position depends on the type.
    const BcdNumber* p = r.parameters;
    const BcdNumber zero = num("0");
    const BcdNumber one = num("1");
    switch (type) {
        case DIST_NORMAL:
            // The first parameter is sigma and the second mu, so mu has to lie strictly between
            // -1E10 and 1E10.
            return ge(p[0], num("1E10")) || ge(p[1], num("1E10")) || le(p[1], num("-1E10"));
        case DIST_CHI_SQUARE:
            return ge(p[0], num("1E16"));
        case DIST_F:
            // Either count of degrees of freedom may reach 2000000; 2000001 is refused.
            return ge(p[1], num("2000001")) || ge(p[0], num("2000001"));
        case DIST_BINOMIAL:
            // The number of trials has to be below 1E5. The probability may be exactly 0 or 1, but
            // values close to them are refused: 0.00001 and 0.99999 fail, while 0.5 passes.
            return ge(p[0], num("1E9")) || ge(p[0], num("1E5")) ||
                   (gt(p[1], zero) && le(p[1], num("1E-5"))) ||
                   (ge(p[1], num("0.99999")) && lt(p[1], one));
        case DIST_POISSON:
            return ge(p[0], num("1E9")) || ge(p[0], num("1000"));
        case DIST_GEOMETRIC:
            // A probability of exactly 1 passes, but 0 does not, unlike in the binomial case;
            // anything up to 1E-5 is refused.
            return eq(p[0], zero) || le(p[0], num("1E-16")) ||
                   (ge(p[0], num("0.99999")) && lt(p[0], one)) || le(p[0], num("1E-5"));
        case DIST_HYPERGEOMETRIC:
            // The order is sample size, successes, population, so a sample of 200 passes and 201
            // does not.
            return ge(p[0], num("201")) || ge(p[1], num("1E5")) || ge(p[2], num("1E5"));
        default:
            return false;
    }
}

// The bounds of tails 1-3: continuous types 1 and 2 reach down to -9.99E99, the others to 0.
void tail_bounds(int type, const DistAppRecord& r, BcdNumber& lower, BcdNumber& upper) {
    // For x = 1.5 the lower tail of the normal distribution becomes -9.99E99 to 1.5, and that of
    // chi-square 0 to 1.5. Every tail other than lower and between is taken as the upper one, so
    // callers deal with the point case first. Bounds in the wrong order are passed on unchanged,
    // and the callers answer 0 for them.
    const bool two_sided = type == DIST_NORMAL || type == DIST_STUDENT_T;
    switch (r.tail) {
        case DIST_TAIL_LOWER:
            lower = two_sided ? distapp_bound_low() : num("0");
            upper = r.data.x;
            break;
        case DIST_TAIL_BETWEEN:
            lower = r.data.lower;
            upper = r.data.upper;
            break;
        default:  // upper tail
            lower = r.data.x;
            upper = distapp_bound_high();
            break;
    }
}

// The library's argument checks of tails 1-3, on the record with its bounds in place: they run
// before an empty interval gives 0, so that bad parameters show their error there too.
uint16_t normal_args(const NormalDistRecord& rec) {
    // The check takes the library's working form of the parameters, so the record is converted
    // first, into a work area that is dropped afterwards.
    NormalDistWork w{};
    dist_normal_params_to_work(w, rec);
    return dist_normal_check_args(w.sigma, w.mu);
}
uint16_t t_args(const TDistRecord& rec) {
    TDistWork w{};
    dist_t_params_to_work(w, rec);
    return dist_t_check_args(w.df);
}
uint16_t chi_args(const ChiDistRecord& rec) {
    ChiDistWork w{};
    dist_chi_params_to_work(w, rec);
    return dist_chi_check_args(w.df);
}
uint16_t f_args(const FDistRecord& rec) {
    FDistWork w{};
    dist_f_params_to_work(w, rec);
    return dist_f_check_args(w.ndf, w.ddf);
}
uint16_t binomial_args(const BinomialDistRecord& rec) {
    BinomialDistWork w{};
    dist_binomial_params_to_work(w, rec);
    return dist_binomial_check_args(w.p, w.x, w.numtrial, w.lower);
}
// The geometric distribution keeps its probability in the mean field, so one conversion serves
// both and only the check differs.
uint16_t poisson_like_args(bool poisson, const PoissonDistRecord& rec) {
    PoissonDistWork w{};
    dist_poisson_params_to_work(w, rec);
    return poisson ? dist_poisson_check_args(w.x, w.lower, w.mean)
                   : dist_geo_check_args(w.x, w.lower, w.mean);
}

// The point case gives the density and returns before any bounds are made; the other tails give
// the probability between two bounds. The set is filled even when the library reports an error,
// which does no harm because the dispatcher stores it only for code 0.
uint16_t normal(const DistAppRecord& r, BcdNumber& result, ResultSet& set) {
    NormalDistRecord rec{};
    rec.sigma = r.parameters[0];
    rec.mu = r.parameters[1];
    if (r.tail == DIST_TAIL_POINT) {
        rec.x = r.data.x;
        const uint16_t code = dist_normal_pd(0, rec);
        result = rec.density;
        set_of(set, kSetKinds[0][0], {result});
        return code;
    }
    tail_bounds(DIST_NORMAL, r, rec.lower, rec.upper);
    if (const uint16_t code = normal_args(rec); code != 0) return code;
    // With lower 2 and upper 1 the interval is empty, and the answer is 0 without calling the
    // library. No standardised bounds exist then, so the set takes the bounds themselves in their
    // place.
    if (gt(rec.lower, rec.upper)) {
        result = num("0");
        set_of(set, kSetKinds[0][1], {result, rec.lower, rec.upper});
        return 0;
    }
    const uint16_t code = dist_normal_cd(0, rec);
    result = rec.prob;
    set_of(set, kSetKinds[0][1], {rec.prob, rec.z_low, rec.z_up});
    return code;
}

// Follows the same steps as the normal case, with the degrees of freedom as the only parameter.
uint16_t student_t(const DistAppRecord& r, BcdNumber& result, ResultSet& set) {
    TDistRecord rec{};
    rec.df = r.parameters[0];
    if (r.tail == DIST_TAIL_POINT) {
        rec.x = r.data.x;
        const uint16_t code = dist_t_pd(0, rec);
        result = rec.density;
        set_of(set, kSetKinds[1][0], {result});
        return code;
    }
    tail_bounds(DIST_STUDENT_T, r, rec.lower, rec.upper);
    if (const uint16_t code = t_args(rec); code != 0) return code;
    if (gt(rec.lower, rec.upper)) {
        result = num("0");
        // As the library was not called, inv1 and inv2 are not available and the bounds fill their
        // slots.
        set_of(set, kSetKinds[1][1], {result, rec.lower, rec.upper});
        return 0;
    }
    const uint16_t code = dist_t_cd(0, rec);
    result = rec.prob;
    set_of(set, kSetKinds[1][1], {rec.prob, rec.inv1, rec.inv2});
    return code;
}

// There is no result set argument here: the dispatcher sees an empty set and stores the single
// result under the type's kind.
uint16_t chi_square(const DistAppRecord& r, BcdNumber& result) {
    ChiDistRecord rec{};
    rec.df = r.parameters[0];
    if (r.tail == DIST_TAIL_POINT) {
        rec.x = r.data.x;
        const uint16_t code = dist_chi_pd(0, rec);
        result = rec.density;
        return code;
    }
    tail_bounds(DIST_CHI_SQUARE, r, rec.lower, rec.upper);
    if (const uint16_t code = chi_args(rec); code != 0) return code;
    // An upper tail starting at 9.99E99 has equal bounds, which the first test does not count as
    // empty, so the second test catches it and gives 0.
    if (gt(rec.lower, rec.upper) ||
        (r.tail == DIST_TAIL_UPPER && distapp_bound_class(r.data.x) == 1)) {
        result = num("0");
        return 0;
    }
    const uint16_t code = dist_chi_cd(0, rec);
    result = rec.prob;
    return code;
}

// The numerator's degrees of freedom come first in the record and the denominator's second. The
// dispatcher fills the result set from the single result.
uint16_t f_dist(const DistAppRecord& r, BcdNumber& result) {
    FDistRecord rec{};
    rec.ndf = r.parameters[0];
    rec.ddf = r.parameters[1];
    if (r.tail == DIST_TAIL_POINT) {
        rec.x = r.data.x;
        const uint16_t code = dist_f_pd(0, rec);
        result = rec.density;
        return code;
    }
    tail_bounds(DIST_F, r, rec.lower, rec.upper);
    if (const uint16_t code = f_args(rec); code != 0) return code;
    if (gt(rec.lower, rec.upper)) {
        result = num("0");
        return 0;
    }
    const uint16_t code = dist_f_cd(0, rec);
    result = rec.prob;
    return code;
}

uint16_t binomial(const DistAppRecord& r, BcdNumber& result) {
    BinomialDistRecord rec{};
    rec.numtrial = r.parameters[0];
    rec.p = r.parameters[1];
    if (r.tail == DIST_TAIL_POINT) {
        rec.x = r.data.x;
        const uint16_t code = dist_binomial_pd(0, rec);
        result = rec.result;
        return code;
    }
    BcdNumber upper{};
    tail_bounds(DIST_BINOMIAL, r, rec.lower, upper);
    // The library's cumulative record has no separate upper bound: x plays that part. In the upper
    // tail it is 9.99E99, from tail_bounds.
    rec.x = upper;
    if (const uint16_t code = binomial_args(rec); code != 0) return code;
    if (gt(rec.lower, rec.x)) {
        result = num("0");
        return 0;
    }
    const uint16_t code = dist_binomial_cd(0, rec);
    result = rec.result;
    return code;
}

// Poisson and geometric share their record: the mean or p, x (the upper bound) and lower.
uint16_t poisson_like(int type, const DistAppRecord& r, BcdNumber& result) {
    PoissonDistRecord rec{};
    // For the geometric distribution this field carries the probability p.
    rec.mean = r.parameters[0];
    const bool poisson = type == DIST_POISSON;
    if (r.tail == DIST_TAIL_POINT) {
        rec.x = r.data.x;
        const uint16_t code = poisson ? dist_poisson_pd(0, rec) : dist_geo_pd(0, rec);
        result = rec.result;
        return code;
    }
    BcdNumber upper{};
    tail_bounds(type, r, rec.lower, upper);
    // As in the binomial case, x is the upper bound of the cumulative calculation.
    rec.x = upper;
    if (const uint16_t code = poisson_like_args(poisson, rec); code != 0) return code;
    if (gt(rec.lower, rec.x)) {
        result = num("0");
        return 0;
    }
    const uint16_t code = poisson ? dist_poisson_cd(0, rec) : dist_geo_cd(0, rec);
    result = rec.result;
    return code;
}

// Unlike the other families, the cumulative case cuts its bounds to the range 0 to n before
// calling the library. With n = 10, a lower tail at 15 becomes 0 to 10, and an upper tail at -2
// becomes 0 to 10 as well.
uint16_t hypergeometric(const DistAppRecord& r, BcdNumber& result) {
    HypergeoDistRecord rec{};
    rec.n = r.parameters[0];
    rec.M = r.parameters[1];
    rec.N = r.parameters[2];
    if (r.tail == DIST_TAIL_POINT) {
        rec.x = r.data.x;
        const uint16_t code = dist_hypergeo_pd(0, rec);
        result = rec.result;
        return code;
    }
    // Each bound from the record is an integer.
    if (r.tail == DIST_TAIL_BETWEEN) {
        // The bounds are checked as entered, before they are cut to the range, so a bad one is
        // reported even if cutting would have replaced it.
        if (const uint16_t code = dist_hypergeo_check_args(r.data.lower); code != 0) return code;
        if (const uint16_t code = dist_hypergeo_check_args(r.data.upper); code != 0) return code;
    } else if (const uint16_t code = dist_hypergeo_check_args(r.data.x); code != 0) {
        return code;
    }
    const BcdNumber zero = num("0");
    const BcdNumber& n = rec.n;
    BcdNumber lower = zero;
    BcdNumber upper = n;
    bool empty = false;
    if (r.tail == DIST_TAIL_LOWER) {
        upper = r.data.x;
    } else if (r.tail == DIST_TAIL_UPPER) {
        lower = r.data.x;
    } else {
        lower = r.data.lower;
        upper = r.data.upper;
        // Noted before the upper bound is cut to n, so that an interval lying wholly above the
        // sample size gives 0.
        empty = gt(lower, n);
    }
    if (lt(lower, zero)) lower = zero;
    // With n = 10 and x = 12 the lower bound becomes 11 while the upper one stays 10, which makes
    // the interval empty.
    if (r.tail == DIST_TAIL_UPPER && gt(lower, n)) {
        BcdNumber next{};
        number_binop_b(n, num("1"), next, NUMOP_ADD);
        lower = next;
    }
    if (r.tail != DIST_TAIL_UPPER) {
        if (gt(upper, n)) upper = n;
        // An upper bound below 0 becomes -1, which is under the lowest possible lower bound of 0,
        // so the test further down finds the interval empty.
        if (lt(upper, zero)) upper = num("-1");
    }
    // Stands before the empty-interval answer, so that a sample or success count above the
    // population is an error there too and not a 0.
    if (const int code = distapp_hypergeo_check(rec.n, rec.M, rec.N); code != 0) {
        return static_cast<uint16_t>(code);
    }
    if (empty || gt(lower, upper)) {
        result = zero;
        return 0;
    }
    rec.lower = lower;
    rec.x = upper;
    const uint16_t code = dist_hypergeo_cd(0, rec);
    result = rec.result;
    return code;
}

// The library's long sums keep the indicator turning and listen to AC/ON.
void busy_start() {
    // The first frame is drawn only if the indicator is not already at frame 1.
    if (busy_state.frame != 1) busy_draw_first_frame();
    (void)busy_arm_break();
}

// ---- Inverse calculations: x (or the bounds) from the record's area ---------------------------

constexpr int kNoInverse = -1;

BcdNumber one_minus(const BcdNumber& a) {
    BcdNumber out{};
    number_binop_b(num("1"), a, out, NUMOP_SUB);
    return out;
}

int normal_inverse(DistAppRecord& r) {
    NormalDistRecord rec{};
    rec.sigma = r.parameters[0];
    rec.mu = r.parameters[1];
    rec.area = r.data.area;
    // The application and the library have their own tail constants, so they are mapped one by
    // one. Whatever is neither lower nor between becomes the right tail; inverse() has already
    // refused the point case.
    rec.tail = r.tail == DIST_TAIL_LOWER     ? DIST_TAIL_LEFT
               : r.tail == DIST_TAIL_BETWEEN ? DIST_TAIL_CENTRAL
                                             : DIST_TAIL_RIGHT;
    if (const uint16_t code = dist_inv_normal(0, rec); code != 0) return code;
    // The bounds found are checked by the probability between them.
    NormalDistRecord check = rec;
    // In a one-sided tail both bounds are inv1, so the interval has no width and only the returned
    // code matters. The pair is ordered in the copy alone, because the cumulative calculation
    // wants the smaller bound first.
    check.lower = rec.inv1;
    check.upper = r.tail == DIST_TAIL_BETWEEN ? rec.inv2 : rec.inv1;
    distapp_order_pair(check.lower, check.upper);
    if (const uint16_t code = dist_normal_cd(0, check); code != 0) return code;
    if (r.tail == DIST_TAIL_BETWEEN) {
        r.data.upper = rec.inv1;
        r.data.lower = rec.inv2;
    } else {
        r.data.x = rec.inv1;
    }
    return 0;
}

// Student-t, χ² and F: the x whose upper tail is the area (the lower tail: 1 − area).
int continuous_inverse(int type, DistAppRecord& r) {
    // The library is given upper-tail areas, so a lower-tail area of 0.05 is passed on as 0.95.
    BcdNumber area = r.data.area;
    if (r.tail == DIST_TAIL_LOWER) {
        // Has to come before the subtraction: an area of 1.2 would otherwise turn into -0.2, and
        // an error value should be reported with its own code.
        if (const int code = distapp_area_check(area); code != 0) return code;
        area = one_minus(area);
    } else if (type == DIST_F && r.tail != DIST_TAIL_UPPER) {
        return kNoInverse;
    }
    uint16_t code = 0;
    BcdNumber x{};
    if (type == DIST_STUDENT_T) {
        TDistRecord rec{};
        rec.df = r.parameters[0];
        rec.area = area;
        code = dist_inv_t(0, rec);
        x = rec.inv1;
    } else if (type == DIST_CHI_SQUARE) {
        ChiDistRecord rec{};
        rec.df = r.parameters[0];
        rec.area = area;
        code = dist_inv_chi(0, rec);
        x = rec.inv;
    } else {
        FDistRecord rec{};
        rec.ndf = r.parameters[0];
        rec.ddf = r.parameters[1];
        rec.area = area;
        code = dist_inv_f(0, rec);
        x = rec.inv;
    }
    // The record is written only after this test, so a failed search leaves x as it was.
    if (code != 0) return code;
    r.data.x = x;
    return 0;
}

// The discrete families: the count whose tail holds the area, then the exact probability of
// that tail as both area and result.
int discrete_inverse(int type, DistAppRecord& r) {
    // Only the two one-sided tails have an inverse here. Both use the same record but different
    // library routines, chosen by lower_tail.
    if (r.tail != DIST_TAIL_LOWER && r.tail != DIST_TAIL_UPPER) return kNoInverse;
    const bool lower_tail = r.tail == DIST_TAIL_LOWER;
    uint16_t code = 0;
    BcdNumber x{};
    if (type == DIST_BINOMIAL) {
        BinomialDistRecord rec{};
        rec.numtrial = r.parameters[0];
        rec.p = r.parameters[1];
        rec.area = r.data.area;
        code = lower_tail ? dist_inv_binomial(0, rec) : dist_inv_binomial_app(rec);
        x = rec.result;
    } else if (type == DIST_HYPERGEOMETRIC) {
        HypergeoDistRecord rec{};
        rec.n = r.parameters[0];
        rec.M = r.parameters[1];
        rec.N = r.parameters[2];
        rec.area = r.data.area;
        code = lower_tail ? dist_inv_hypergeo(0, rec) : dist_inv_hypergeo_app(rec);
        x = rec.result;
    } else {
        PoissonDistRecord rec{};
        rec.mean = r.parameters[0];
        rec.area = r.data.area;
        if (type == DIST_POISSON) {
            code = lower_tail ? dist_inv_poisson(0, rec) : dist_inv_poisson_app(rec);
        } else {
            code = lower_tail ? dist_inv_geo(0, rec) : dist_inv_geo_app(rec);
        }
        x = rec.result;
        // The search may answer 9.99E99 for these two unbounded distributions. That value is kept
        // as x with area and result 0, and no tail probability is calculated.
        if (code == 0 && !lower_tail && distapp_bound_class(x) == 1) {
            r.data.x = distapp_bound_high();
            r.data.area = num("0");
            r.data.result = num("0");
            return 0;
        }
    }
    if (code != 0) return code;
    // The probability of the tail at the count found.
    DistAppRecord tail = r;
    // A copy is used because the forward routines read their tail and bounds from a record, and
    // the caller's tail must not change.
    tail.data.x = x;
    BcdNumber p{};
    const bool unbounded = type == DIST_POISSON || type == DIST_GEOMETRIC;
    if (lower_tail) {
        tail.tail = DIST_TAIL_LOWER;
    } else {
        // The upper tail has to include the count found, so it is written as an interval: a
        // binomial count of 7 with 10 trials gives 7 to 10. Poisson and geometric have no largest
        // count and use 1E10 instead.
        tail.tail = DIST_TAIL_BETWEEN;
        tail.data.lower = x;
        tail.data.upper = unbounded ? num("1E10") : r.parameters[0];
    }
    switch (type) {
        case DIST_BINOMIAL:
            code = binomial(tail, p);
            break;
        case DIST_HYPERGEOMETRIC:
            code = hypergeometric(tail, p);
            break;
        default:
            code = poisson_like(type, tail, p);
            break;
    }
    if (code != 0) return code;
    r.data.x = x;
    // The area asked for is replaced by the one reached, since a count can seldom match it
    // exactly. With two trials, p = 0.5 and a lower-tail count of 1, the area becomes 0.75
    // whatever was entered.
    r.data.area = p;
    r.data.result = p;
    return 0;
}

// The point tail has no area to invert, so the normal case refuses it here; the discrete routine
// does so itself.
int inverse(int type, DistAppRecord& r) {
    switch (type) {
        case DIST_NORMAL:
            return r.tail == DIST_TAIL_POINT ? kNoInverse : normal_inverse(r);
        case DIST_STUDENT_T:
        case DIST_CHI_SQUARE:
        case DIST_F:
            return continuous_inverse(type, r);
        default:
            return discrete_inverse(type, r);
    }
}

}  // namespace

// This value and the high bound are recognised by exact comparison in distapp_bound_class, so
// tails and classification have to go on using the same two functions.
BcdNumber distapp_bound_low() {
    return num("-9.99E99");
}

BcdNumber distapp_bound_high() {
    return num("9.99E99");
}

// An error value equals neither bound and so gives 0.
int distapp_bound_class(const BcdNumber& value) {
    if (eq(value, distapp_bound_high())) return 1;
    if (eq(value, distapp_bound_low())) return -1;
    return 0;
}

// Both ends are allowed: areas of exactly 0 and 1 pass. The error test comes first because the
// comparisons are false for an error value and would let it through.
int distapp_area_check(const BcdNumber& area) {
    if (is_error(area)) return area.bytes[1];
    if (gt(area, num("1")) || lt(area, num("0"))) return CALC_ERR_DOMAIN;
    return 0;
}

// Equal values stay in place, and so does a pair containing an error value, because it cannot be
// ordered.
void distapp_order_pair(BcdNumber& a, BcdNumber& b) {
    if (is_error(a) || is_error(b) || ge(b, a)) return;
    const BcdNumber t = a;
    a = b;
    b = t;
}

int distapp_calc_dispatch(int save, int store, int boxes, int inverse_wanted, int type,
                          DistAppSettings& settings) {
    // A type without a record ends here, before the stored lists are deleted.
    DistAppRecord* r = distapp_record(settings, type);
    if (r == nullptr) return 0;
    if (store != 0) item_stat_temp_delete();
    // The calculation works on a copy, so that a failure leaves the record as it was.
    DistAppRecord done = *r;
    ResultSet set;
    uint16_t code = 0;
    // Runs for both directions, ahead of any library call, on the parameters as they stand in the
    // record.
    if (out_of_range(type, *r)) {
        code = CALC_ERR_DOMAIN;
    } else if (inverse_wanted != 0) {
        busy_start();
        const int answer = inverse(type, done);
        // Returned directly, past the error box and the store, so the caller can tell a tail
        // without an inverse from a calculation that failed.
        if (answer == kNoInverse) return kNoInverse;
        code = static_cast<uint16_t>(answer);
        const uint8_t kind = kSetKinds[type - 1][2];
        // The central tail of the normal distribution is the one inverse with two answers, so its
        // set holds both bounds; the others hold x.
        if (type == DIST_NORMAL && r->tail == DIST_TAIL_BETWEEN) {
            set_of(set, kind, {done.data.lower, done.data.upper});
        } else {
            set_of(set, kind, {done.data.x});
        }
    } else {
        busy_start();
        // Refers to the field in the copy, so the routines below write there while still reading
        // their input from the untouched record.
        BcdNumber& result = done.data.result;
        switch (type) {
            case DIST_NORMAL:
                code = normal(*r, result, set);
                break;
            case DIST_STUDENT_T:
                code = student_t(*r, result, set);
                break;
            case DIST_CHI_SQUARE:
                code = chi_square(*r, result);
                break;
            case DIST_F:
                code = f_dist(*r, result);
                break;
            case DIST_BINOMIAL:
                code = binomial(*r, result);
                break;
            case DIST_POISSON:
            case DIST_GEOMETRIC:
                code = poisson_like(type, *r, result);
                break;
            default:
                code = hypergeometric(*r, result);
                break;
        }
        // A routine can answer 0 and still leave an error value as its result; the code inside
        // that value is then taken, which keeps it from being stored as a success.
        if (code == 0 && is_error(result)) code = result.bytes[1];
        // The normal and Student-t routines have filled the set themselves, with extra values for
        // the tails. For the other types it gets the one result, under the density or the
        // cumulative kind.
        if (set.count == 0) {
            set_of(set, kSetKinds[type - 1][r->tail == DIST_TAIL_POINT ? 0 : 1], {result});
        }
    }
    // A failed write sets the code and is then handled like a failed calculation: the box may be
    // shown and the record is not replaced.
    if (code == 0 && store != 0) {
        code = item_stat_results_write(set.kind, 0, 0, set.count, set.values);
    }
    if (code != 0) {
        if (boxes != 0) (void)err_raise(code);
        return code;
    }
    *r = done;
    // Follows the update of the record, because the lists are written from the settings. Its
    // answer is dropped, so a failed save does not turn the calculation into an error.
    if (save != 0) (void)distapp_lists_save(0, settings, type);
    return 0;
}

int distapp_point_value(const DistAppSettings& settings, int type, const BcdNumber& x,
                        BcdNumber& out) {
    // The tail and x are overwritten for the calculation, so it runs on a copy and the user's own
    // choice and result remain.
    DistAppSettings copy = settings;
    DistAppRecord* r = distapp_record(copy, type);
    out = num("0");
    if (r == nullptr) return 0;
    r->tail = DIST_TAIL_POINT;
    r->data.x = x;
    // All four switches are 0: nothing is saved or stored, no error box appears, and the value is
    // calculated forwards. On a failure out keeps the 0 set above.
    const int code = distapp_calc_dispatch(0, 0, 0, 0, type, copy);
    if (code == 0) out = r->data.result;
    return code;
}

int distapp_hypergeo_check(const BcdNumber& n, const BcdNumber& M, const BcdNumber& N) {
    // n and M may not exceed the population.
    return gt(n, N) || gt(M, N) ? CALC_ERR_WRONG_ARGUMENT_SIZE : 0;
}
