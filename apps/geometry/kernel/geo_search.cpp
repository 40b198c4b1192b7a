/*
 * Searches functions for roots, extreme values, asymptotes and the ends of their domains, using
 * samples only. A finder's interval is first cut to where the function is defined, a walker then
 * moves three samples across it, and a promising triple is narrowed by bisection or golden
 * section. The two narrowing loops own the sampling and the state, while a criterion object
 * decides after each sample whether to stop and which side to keep. An init function must fill the
 * state before its loop runs. Both loops stop at a step limit or when AC is pressed.
 */
#include "apps/geometry/kernel/geo_search.h"

#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/kernel/geo_ops.h"
#include "base/busy.h"

using namespace geo_ops;

namespace {

// Defined for the geometry: finite or infinite.
bool defined(const GeoNum& x) {
    return geo_num_class(x) != GEO_UNDEFINED;
}

bool infinite(const GeoNum& x) {
    const GeoNumClass c = geo_num_class(x);
    return c == GEO_PLUS_INFINITY || c == GEO_MINUS_INFINITY;
}

// A negative sign mirrors the values, so one comparison for the greatest signed value serves both
// minimum and maximum searches.
GeoNum signed_by(int32_t sign, const GeoNum& x) {
    return sign < 0 ? -x : x;
}

// Converted from text once, at first use. This weight and golden_c add up to exactly 1, so a point
// mixed from two others with them lies between those two.
const GeoNum& golden_r() {
    static const GeoNum value = geo_num_from_text("0.61803");
    return value;
}

const GeoNum& golden_c() {
    static const GeoNum value = geo_num_from_text("0.38197");
    return value;
}

const GeoNum& dip_margin() {
    return GEO_TOLERANCE;
}

// True when the search must stop: AC was pressed.
bool broken_off() {
    return busy_check_break_paced() != 0;
}

}  // namespace

// --- Bisection ----------------------------------------------------------------------------------

int RootEvaluator::run(BisectionState& s, int& side) {
    // A middle without a finite value gives no sign to go by, so the search fails there.
    if (!geo_num_is_finite(s.f_middle)) return GEO_SEARCH_FAILED;
    if (abs(s.f_middle) < epsilon) return GEO_SEARCH_FOUND;
    // Equal signs at the left end and the middle put the crossing in the right half: with -4 and
    // -1 the product is 4 and the left end moves up. The width test below accepts the middle
    // whatever its value, so a jump across zero also ends as found.
    side = s.f_left * s.f_middle >= GEO_ZERO ? 1 : 0;
    return s.middle - s.left < tolerance ? GEO_SEARCH_FOUND : GEO_SEARCH_GO_ON;
}

// Moves whichever end agrees with the middle, which keeps the boundary between the ends as long as
// exactly one of them is defined at the start.
int DomainBoundaryEvaluator::run(BisectionState& s, int& side) {
    side = defined(s.f_middle) == defined(s.f_left) ? 1 : 0;
    return s.middle - s.left < tolerance ? GEO_SEARCH_FOUND : GEO_SEARCH_GO_ON;
}

// A curve point exists only where both coordinates are defined, so the two functions are judged
// together at the middle and at the left end.
int GeometricDomainBoundaryEvaluator::run(BisectionState& s, int& side) {
    const bool middle = defined(s.f_middle) && defined(s.g_middle);
    const bool left = defined(s.f_left) && defined(s.g_left);
    side = middle == left ? 1 : 0;
    return s.middle - s.left < tolerance ? GEO_SEARCH_FOUND : GEO_SEARCH_GO_ON;
}

// Follows a jump in the given direction by keeping the half that contains it. For 1/x from -1 to 2
// with direction 1, the middle 0.5 gives 2: the left half rises by 3 and the right half falls, so
// the left is kept. The next middle, -0.25, gives -4, and the jump to its right is 6.
int TwoSidedAsymptoteEvaluator::run(BisectionState& s, int& side) {
    if (infinite(s.f_middle)) return GEO_SEARCH_FOUND;
    if (!defined(s.f_middle)) return GEO_SEARCH_FAILED;
    const GeoNum d = geo_num_from_int(direction);
    const GeoNum d1 = s.f_middle - s.f_left;
    const GeoNum d2 = s.f_right - s.f_middle;
    GeoNum jump_now;
    if (d * d1 > GEO_ZERO) {
        // Both halves run in the search direction, which is a plain slope and no jump.
        if (d * d2 > GEO_ZERO) return GEO_SEARCH_FAILED;
        side = 0;
        jump_now = d1;
    } else {
        side = 1;
        jump_now = d2;
    }
    // Close to a pole the jump grows as the bracket shrinks; a smaller jump than in the step
    // before means a steep but bounded function.
    if (d * jump_now < d * jump) return GEO_SEARCH_FAILED;
    jump = jump_now;
    return tolerance > s.middle - s.left ? GEO_SEARCH_FOUND : GEO_SEARCH_GO_ON;
}

// Takes end values the caller already has, so nothing is evaluated here. The middle starts at the
// left end, so a run broken off before its first step still leaves a point of the interval there.
// The state only points to the function and the criterion, which must outlive the run.
void geo_bisect_init_values(const GeoNum& right, const GeoNum& left, const GeoNum& f_left,
                            const GeoNum& f_right, BisectionState& state, SCFunction& function,
                            BisectionEvaluator& criterion) {
    state = BisectionState{};
    state.left = left;
    state.right = right;
    state.middle = left;
    state.f_left = f_left;
    state.f_right = f_right;
    state.function = &function;
    state.criterion = &criterion;
}

void geo_bisect_init(const GeoNum& right, const GeoNum& left, BisectionState& state,
                     SCFunction& function, BisectionEvaluator& criterion) {
    // The zeros are placeholders that the two samples below replace; sampling needs the function
    // pointer set by this call.
    geo_bisect_init_values(right, left, GEO_ZERO, GEO_ZERO, state, function, criterion);
    geo_bisect_sample(state, 0);
    geo_bisect_sample(state, 2);
}

void geo_bisect_init_pair(const GeoNum& right, const GeoNum& left, const GeoNum& f_left,
                          const GeoNum& f_right, const GeoNum& g_left, const GeoNum& g_right,
                          BisectionState& state, SCFunction& function, SCFunction& second,
                          BisectionEvaluator& criterion) {
    geo_bisect_init_values(right, left, f_left, f_right, state, function, criterion);
    state.second = &second;
    state.has_second = 1;
    state.g_left = g_left;
    state.g_right = g_right;
}

void geo_bisect_sample(BisectionState& state, int index) {
    const GeoNum& x = index == 0 ? state.left : state.right;
    GeoNum& f = index == 0 ? state.f_left : state.f_right;
    GeoNum& g = index == 0 ? state.g_left : state.g_right;
    f = state.function->evaluate(x);
    if (state.has_second != 0) g = state.second->evaluate(x);
}

// Halves the bracket with one new sample per function and step, so ten steps narrow it to 1/1024.
// The criterion sees the middle together with the old ends, and when it stops the search the ends
// stay as they were and the result is in the middle.
int geo_bisect_run(BisectionState& s) {
    for (int step = 0; step < GEO_SEARCH_MAX_STEPS; ++step) {
        if (broken_off()) return GEO_SEARCH_FAILED;
        s.middle = (s.left + s.right) * GEO_HALF;
        s.f_middle = s.function->evaluate(s.middle);
        if (s.has_second != 0) s.g_middle = s.second->evaluate(s.middle);
        int side = 0;
        const int code = s.criterion->run(s, side);
        if (code != GEO_SEARCH_GO_ON) return code;
        // The g values follow the ends too, so that a curve's end is judged by both of its
        // coordinates at that end.
        if (side == 1) {
            s.left = s.middle;
            s.f_left = s.f_middle;
            s.g_left = s.g_middle;
        } else {
            s.right = s.middle;
            s.f_right = s.f_middle;
            s.g_right = s.g_middle;
        }
    }
    return GEO_SEARCH_FAILED;
}

// --- Golden section -----------------------------------------------------------------------------

int OptimumEvaluator::run(GoldenState& s, int& side) {
    // Side 0 keeps x[0] to x[2] around x[1], side 1 keeps x[1] to x[3] around x[2]. Equal or
    // undecidable values choose side 1.
    side = signed_by(sign, s.f[1]) > signed_by(sign, s.f[2]) ? 0 : 1;
    if (side == 0) {
        if (infinite(s.f[1])) return GEO_SEARCH_FOUND;
        return s.x[2] - s.x[0] < tolerance ? GEO_SEARCH_FOUND : GEO_SEARCH_GO_ON;
    }
    if (infinite(s.f[2])) return GEO_SEARCH_FOUND;
    return s.x[3] - s.x[1] < tolerance ? GEO_SEARCH_FOUND : GEO_SEARCH_GO_ON;
}

// Looks for a point where the signed value reaches zero rather than for the extreme itself. Coming
// within 1e-10 of zero is enough, so a curve that just touches the axis counts. A bracket narrowed
// below the tolerance without that is a failure here, unlike in the optimum search.
int SignChangeEvaluator::run(GoldenState& s, int& side) {
    side = signed_by(sign, s.f[1]) > signed_by(sign, s.f[2]) ? 0 : 1;
    const GeoNum& kept = side == 0 ? s.f[1] : s.f[2];
    if (signed_by(sign, kept) > -dip_margin()) return GEO_SEARCH_FOUND;
    const GeoNum width = side == 0 ? s.x[2] - s.x[0] : s.x[3] - s.x[1];
    return width < tolerance ? GEO_SEARCH_FAILED : GEO_SEARCH_GO_ON;
}

int OneSidedAsymptoteEvaluator::run(GoldenState& s, int& side) {
    const GeoNum d = geo_num_from_int(direction);
    side = d * s.f[1] > d * s.f[2] ? 0 : 1;
    const int inner = side == 0 ? 1 : 2;
    if (infinite(s.f[inner])) return GEO_SEARCH_FOUND;
    const GeoNum width = side == 0 ? s.x[2] - s.x[0] : s.x[3] - s.x[1];
    const bool done = width < tolerance;
    const GeoNum& p = s.x[inner];
    const GeoNum left_slope = (s.f[inner] - s.f[0]) / (p - s.x[0]);
    const GeoNum right_slope = (s.f[3] - s.f[inner]) / (s.x[3] - p);
    // Measures how sharp the peak is from the slopes on both sides of the better inner point. With
    // ends 0 and 2, the point at 1, values 0, 4, 0 and direction 1, the slopes are 4 and -4 and
    // the measure is 8 / 4 = 2. Near a pole it grows as the bracket shrinks, so a drop fails the
    // search, even in the step that reaches the tolerance.
    const GeoNum m = d * (left_slope - right_slope) / (GEO_TWO * (s.x[3] - s.x[0]));
    if (m < measure) return GEO_SEARCH_FAILED;
    measure = m;
    return done ? GEO_SEARCH_FOUND : GEO_SEARCH_GO_ON;
}

void geo_golden_init_values(const GeoNum& b, GoldenState& state, const GeoNum& a, const GeoNum& c,
                            const GeoNum& fa, const GeoNum& fb, const GeoNum& fc,
                            SCFunction& function, GoldenSectionEvaluator& criterion) {
    state.function = &function;
    state.criterion = &criterion;
    state.x[0] = a;
    state.x[1] = b;
    state.x[3] = c;
    // The second inner point lies 0.38197 of the way from b to c. For a = 0, b = 0.38197 and c = 1
    // it falls at about 0.61804, the mirror image of b, which lets each later step reuse one inner
    // sample.
    state.x[2] = b + golden_c() * (c - b);
    state.f[0] = fa;
    state.f[1] = fb;
    state.f[3] = fc;
    state.f[2] = function.evaluate(state.x[2]);
}

void geo_golden_init(const GeoNum& b, GoldenState& state, const GeoNum& a, const GeoNum& c,
                     SCFunction& function, GoldenSectionEvaluator& criterion) {
    geo_golden_init_values(b, state, a, c, function.evaluate(a), function.evaluate(b),
                           function.evaluate(c), function, criterion);
}

void geo_golden_init_interval(const GeoNum& a, GoldenState& state, const GeoNum& c,
                              SCFunction& function, GoldenSectionEvaluator& criterion) {
    const GeoNum b = a + golden_c() * (c - a);
    geo_golden_init(b, state, a, c, function, criterion);
}

// Each step drops one outer part and evaluates a single new point. From 0, 0.38197, 0.61804, 1
// with side 0, the points become 0, 0.23607, 0.38197, 0.61804, so the bracket shrinks to about
// 0.618 of its width.
int geo_golden_run(GoldenState& s) {
    for (int step = 0; step < GEO_SEARCH_MAX_STEPS; ++step) {
        if (broken_off()) return GEO_SEARCH_FAILED;
        int side = 0;
        const int code = s.criterion->run(s, side);
        if (code != GEO_SEARCH_GO_ON) return code;
        if (side == 0) {
            // The shift runs from the right end inwards so that each value is moved before it is
            // overwritten; the other branch runs the opposite way for the same reason.
            s.x[3] = s.x[2];
            s.f[3] = s.f[2];
            s.x[2] = s.x[1];
            s.f[2] = s.f[1];
            s.x[1] = golden_r() * s.x[2] + golden_c() * s.x[0];
            s.f[1] = s.function->evaluate(s.x[1]);
        } else {
            s.x[0] = s.x[1];
            s.f[0] = s.f[1];
            s.x[1] = s.x[2];
            s.f[1] = s.f[2];
            s.x[2] = golden_c() * s.x[3] + golden_r() * s.x[1];
            s.f[2] = s.function->evaluate(s.x[2]);
        }
    }
    return GEO_SEARCH_FAILED;
}

// --- Finders ------------------------------------------------------------------------------------

int BisectionRootFinder::run(const GeoInterval& bracket, GeoNum& x) {
    RootEvaluator criterion(tolerance, epsilon);
    BisectionState state;
    geo_bisect_init(bracket.hi, bracket.lo, state, *function, criterion);
    const int code = geo_bisect_run(state);
    // The caller's x is written only on success.
    if (code == GEO_SEARCH_FOUND) x = state.middle;
    return code;
}

int GoldenSectionMinFinder::run(const GeoNum& a, const GeoNum& b, const GeoNum& c, GeoNum& x,
                                GeoNum& f) {
    OptimumEvaluator criterion(tolerance, sign);
    GoldenState state;
    geo_golden_init(b, state, a, c, *function, criterion);
    const int code = geo_golden_run(state);
    if (code == GEO_SEARCH_FOUND) {
        x = state.x[1];
        f = state.f[1];
    }
    return code;
}

// Compares the middle value with the mean of its neighbours, relative to the middle value. Values
// 1, 1.2 and 1.1 give 0.15 / 1.2 = 0.125. A near-zero middle value makes the quotient infinite,
// which answers -1, or undefined when the bend is near zero as well, which answers 0.
int MinBracketFinder::classify() {
    const GeoNum bend = abs(value(1) - (value(0) + value(2)) * GEO_HALF) / abs(value(1));
    if (bend < lower) return 1;
    if (bend > upper) return -1;
    return 0;
}

// The middle must beat both neighbours strictly, so a plateau or an undefined neighbour is no
// peak.
int geo_min_peak_test(const MinBracketFinder& w) {
    const GeoNum f0 = signed_by(w.sign, w.value(0));
    const GeoNum f1 = signed_by(w.sign, w.value(1));
    const GeoNum f2 = signed_by(w.sign, w.value(2));
    return f1 > f0 && f1 > f2 ? GEO_SEARCH_FOUND : GEO_SEARCH_FAILED;
}

int geo_root_bracket_test(const RootBracketFinder& w, GeoInterval& bracket) {
    const GeoNum& f0 = w.value(0);
    const GeoNum& f1 = w.value(1);
    const GeoNum& f2 = w.value(2);
    const bool from_above = f0 > GEO_ZERO;
    const int32_t s = from_above ? -1 : 1;
    auto crosses = [&](const GeoNum& f) { return from_above ? f < GEO_ZERO : f > GEO_ZERO; };
    // The left pair is tested first, so of two crossings in one triple the left one is reported.
    if (crosses(f1)) {
        bracket = GeoInterval{w.sample(0), w.sample(1)};
        return GEO_SEARCH_FOUND;
    }
    if (crosses(f2)) {
        bracket = GeoInterval{w.sample(1), w.sample(2)};
        return GEO_SEARCH_FOUND;
    }
    const bool dip = from_above ? f1 < f0 - dip_margin() && f1 < f2 - dip_margin()
                                : f1 > f0 - dip_margin() && f1 > f2 - dip_margin();
    if (!dip) return GEO_SEARCH_FAILED;
    // Three samples on one side of zero can still hide a pair of crossings between them, as 0.5,
    // 0.1, 0.6 may. For values above zero s is -1, so the golden section heads for the lowest
    // point and fails if that stays clear of zero.
    SignChangeEvaluator criterion(w.tolerance, s);
    GoldenState state;
    geo_golden_init_interval(w.sample(0), state, w.sample(2), w.function(), criterion);
    if (geo_golden_run(state) != GEO_SEARCH_FOUND) return GEO_SEARCH_FAILED;
    bracket = GeoInterval{w.sample(0), state.x[1]};
    return GEO_SEARCH_FOUND;
}

// Walks the defined part in steps that start from a hundredth of its width, refines each peak and
// keeps the best. Without one, x and f still receive an end of the domain although the answer is a
// failure, so the code has to be checked.
int geo_min_search(GeoNum& f, MinFinder& finder, GeoNum& x) {
    SCFunction& function = *finder.function;
    const GeoInterval domain = geo_defined_interval(function, finder.interval, finder.tolerance);
    const GeoNum h = (domain.hi - domain.lo) * geo_num_from_text("0.01");
    MinBracketFinder walker(false, domain, function, h, finder.tolerance,
                            geo_num_from_text("0.001"), geo_num_from_text("0.01"), finder.sign);
    bool found = false;
    for (;;) {
        if (broken_off()) break;
        // The end of the walk is acted on only after the test below, so the last triple is
        // examined too.
        const bool more = walker.step();
        if (geo_min_peak_test(walker) == GEO_SEARCH_FOUND) {
            GeoNum px;
            GeoNum pf;
            // A refined peak replaces the stored one only when it is strictly better; until the
            // first success f holds nothing usable, and the test of found keeps it from being
            // read.
            if (finder.run(walker.sample(0), walker.sample(1), walker.sample(2), px, pf) ==
                    GEO_SEARCH_FOUND &&
                (!found || signed_by(finder.sign, pf) > signed_by(finder.sign, f))) {
                x = px;
                f = pf;
                found = true;
            }
        }
        if (!more) break;
    }
    if (found) return GEO_SEARCH_FOUND;
    x = domain.lo;
    f = function.evaluate(domain.lo);
    const GeoNum f_high = function.evaluate(domain.hi);
    if (f_high < f) {
        x = domain.hi;
        f = f_high;
    }
    return GEO_SEARCH_FAILED;
}

// Stops at the first bracket met from the low end, so of several roots the later ones are not
// looked for.
int geo_root_bracket_search(RootFinder& finder, GeoInterval& bracket) {
    SCFunction& function = *finder.function;
    const GeoInterval domain = geo_defined_interval(function, finder.interval, finder.tolerance);
    const GeoNum h = (domain.hi - domain.lo) * geo_num_from_text("0.02");
    RootBracketFinder walker(true, domain, function, h, finder.tolerance, geo_num_from_text("0.01"),
                             geo_num_from_text("0.1"));
    for (;;) {
        if (broken_off()) return GEO_SEARCH_FAILED;
        const bool more = walker.step();
        if (geo_root_bracket_test(walker, bracket) == GEO_SEARCH_FOUND) return GEO_SEARCH_FOUND;
        if (!more) return GEO_SEARCH_FAILED;
    }
}

int geo_root_find(RootFinder& finder, GeoNum& x) {
    // The start values are never used as a bracket: the finder runs only after the search has
    // stored a real one.
    GeoInterval bracket{GEO_ZERO, GEO_ONE};
    if (geo_root_bracket_search(finder, bracket) != GEO_SEARCH_FOUND) return GEO_SEARCH_FAILED;
    return finder.run(bracket, x);
}

// --- Domains and value ranges -------------------------------------------------------------------

GeoInterval geo_func_value_range(SCFunction& f, const GeoInterval& interval, const GeoNum& step) {
    GeoNum h = abs(step);
    // A step near zero stands for a default of a fortieth of the interval, which gives 41 samples
    // with both ends.
    if (h < GEO_TOLERANCE) h = (interval.hi - interval.lo) * geo_num_from_text("0.025");
    GeoInterval range{GEO_ZERO, GEO_ZERO};
    bool found = false;
    // A step that is no positive number would never reach the end: nothing is sampled.
    if (!(h > GEO_ZERO)) return range;
    // Repeated addition can carry x slightly past the end; the margin keeps the last sample from
    // being lost.
    const GeoNum end = interval.hi + GEO_TOLERANCE;
    for (GeoNum x = interval.lo; x <= end; x = x + h) {
        if (broken_off()) break;
        const GeoNum y = f.evaluate(x);
        // Infinite and undefined samples are left out of the range; if no sample is finite, it
        // stays (0, 0).
        if (!geo_num_is_finite(y)) continue;
        if (!found) {
            range = GeoInterval{y, y};
            found = true;
        } else {
            if (y > range.hi) range.hi = y;
            if (y < range.lo) range.lo = y;
        }
    }
    return range;
}

namespace {

// The end of a domain boundary search: its last middle when f is defined there, else the end of
// its final bracket on the defined side (on the preferred side when neither end is defined).
GeoNum boundary_of(SCFunction& f, const GeoNum& from, const GeoNum& to, const GeoNum& f_from,
                   const GeoNum& f_to, const GeoNum& tolerance, bool prefer_left) {
    DomainBoundaryEvaluator criterion(tolerance);
    BisectionState state;
    // The end values are already known, so they are handed over rather than evaluated again. The
    // result code of the run is dropped because the bracket left in the state is usable even after
    // a stop.
    geo_bisect_init_values(to, from, f_from, f_to, state, f, criterion);
    (void)geo_bisect_run(state);
    if (defined(state.f_middle)) return state.middle;
    if (defined(state.f_left)) return state.left;
    if (defined(state.f_right)) return state.right;
    return prefer_left ? state.left : state.right;
}

}  // namespace

GeoInterval geo_defined_interval(SCFunction& f, const GeoInterval& interval,
                                 const GeoNum& tolerance) {
    const GeoNum& a = interval.lo;
    const GeoNum& b = interval.hi;
    const GeoNum ya = f.evaluate(a);
    const GeoNum yb = f.evaluate(b);
    // Only the ends are looked at, so a gap inside an interval with two defined ends goes
    // unnoticed.
    if (defined(ya) && defined(yb)) return interval;
    if (defined(ya) != defined(yb)) {
        const GeoNum boundary = boundary_of(f, a, b, ya, yb, tolerance, defined(ya));
        return defined(ya) ? GeoInterval{a, boundary} : GeoInterval{boundary, b};
    }
    // With both ends undefined, the 19 inner points of a division into twenty are probed, for 0 to
    // 10 at 0.5, 1 and so on to 9.5. The first finite one splits the interval, and the boundary is
    // then searched on each side of it.
    const GeoNum step = (b - a) / geo_num_from_int(20);
    GeoNum x = a;
    GeoNum y = ya;
    for (int k = 1; k <= 19; ++k) {
        x = a + geo_num_from_int(k) * step;
        y = f.evaluate(x);
        if (geo_num_is_finite(y)) break;
    }
    return GeoInterval{boundary_of(f, a, x, ya, y, tolerance, false),
                       boundary_of(f, x, b, y, yb, tolerance, true)};
}
