// Numeric searches over functions of one number (SCFunction): a bisection and a golden-section
// search, each driven by an exchangeable criterion that looks at the current points and says
// which part to keep and when to stop; two bracket finders that walk along a function with a
// variable step until three samples enclose the wanted point; and the drivers built on them:
// an extremum (geo_min_search), a root (geo_root_find), the part of an interval on which a
// function is defined (geo_defined_interval) and the range of its sampled values
// (geo_func_value_range).
//
// Result codes: 0 go on, 1 failed or nothing found, 2 found. Every loop ends: each search stops
// after a fixed number of steps (far more than any tolerance needs, since every step halves or
// shrinks the kept interval) and when AC asks for a break (busy_check_break_paced), with code 1.
// Nothing is allocated except the bracket finders' function values, which live in the finders.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/geometry/kernel/geo_records.h"
#include "apps/geometry/kernel/geo_walker.h"

enum GeoSearchCode : int {
    GEO_SEARCH_GO_ON = 0,
    GEO_SEARCH_FAILED = 1,
    GEO_SEARCH_FOUND = 2,
};

// The most steps a bisection or a golden-section search takes.
constexpr int GEO_SEARCH_MAX_STEPS = 400;

// --- Bisection ----------------------------------------------------------------------------------

class BisectionEvaluator;

// The working record of a bisection. With a second function (a curve's x and y) the g values
// follow the ends as the f values do.
struct BisectionState {
    GeoNum left;
    GeoNum middle;
    GeoNum right;
    GeoNum f_left;
    GeoNum f_middle;
    GeoNum f_right;
    GeoNum g_left;
    GeoNum g_middle;
    GeoNum g_right;
    SCFunction* second;
    uint8_t has_second;
    SCFunction* function;
    BisectionEvaluator* criterion;
};

// A criterion: a code, and the side to drop (1 the left end moves to the middle, 0 the right).
class BisectionEvaluator {
  public:
    virtual ~BisectionEvaluator() = default;
    virtual int run(BisectionState& state, int& side) = 0;
};

// A root of f: stops when |f(middle)| < epsilon or the bracket is narrower than the tolerance.
class RootEvaluator : public BisectionEvaluator {
  public:
    RootEvaluator(const GeoNum& tolerance, const GeoNum& epsilon)
        : tolerance(tolerance), epsilon(epsilon) {}
    int run(BisectionState& state, int& side) override;
    GeoNum tolerance;
    GeoNum epsilon;
};

// The boundary between the part where f is defined (finite or infinite) and where it is not.
class DomainBoundaryEvaluator : public BisectionEvaluator {
  public:
    explicit DomainBoundaryEvaluator(const GeoNum& tolerance) : tolerance(tolerance) {}
    int run(BisectionState& state, int& side) override;
    GeoNum tolerance;
};

// The same for a curve: a point is undefined when its x or its y is.
class GeometricDomainBoundaryEvaluator : public BisectionEvaluator {
  public:
    explicit GeometricDomainBoundaryEvaluator(const GeoNum& tolerance) : tolerance(tolerance) {}
    int run(BisectionState& state, int& side) override;
    GeoNum tolerance;
};

// The place where f jumps through infinity between the ends (a pole): the jump must keep
// growing in the direction d (+1 or -1).
class TwoSidedAsymptoteEvaluator : public BisectionEvaluator {
  public:
    TwoSidedAsymptoteEvaluator(const GeoNum& tolerance, const GeoNum& jump, int32_t direction)
        : jump(jump), tolerance(tolerance), direction(direction) {}
    int run(BisectionState& state, int& side) override;
    GeoNum jump;
    GeoNum tolerance;
    int32_t direction;
};

// f at both ends evaluated; no second function.
void geo_bisect_init(const GeoNum& right, const GeoNum& left, BisectionState& state,
                     SCFunction& function, BisectionEvaluator& criterion);
// The ends' values given by the caller.
void geo_bisect_init_values(const GeoNum& right, const GeoNum& left, const GeoNum& f_left,
                            const GeoNum& f_right, BisectionState& state, SCFunction& function,
                            BisectionEvaluator& criterion);
// Two functions (f and g) with the four end values given.
void geo_bisect_init_pair(const GeoNum& right, const GeoNum& left, const GeoNum& f_left,
                          const GeoNum& f_right, const GeoNum& g_left, const GeoNum& g_right,
                          BisectionState& state, SCFunction& function, SCFunction& second,
                          BisectionEvaluator& criterion);
// Evaluates end 0 (left) or 2 (right).
void geo_bisect_sample(BisectionState& state, int index);
// The criterion's final code (1 after the step limit or a break).
int geo_bisect_run(BisectionState& state);

// --- Golden section -----------------------------------------------------------------------------

class GoldenSectionEvaluator;

// Four abscissas x0 < x1 < x2 < x3 with their values.
struct GoldenState {
    GeoNum x[4];
    GeoNum f[4];
    SCFunction* function;
    GoldenSectionEvaluator* criterion;
};

// A criterion: a code, and the part kept (0 [x0, x2], 1 [x1, x3]).
class GoldenSectionEvaluator {
  public:
    virtual ~GoldenSectionEvaluator() = default;
    virtual int run(GoldenState& state, int& side) = 0;
};

// An extremum of s f (s +1 a maximum, -1 a minimum).
class OptimumEvaluator : public GoldenSectionEvaluator {
  public:
    OptimumEvaluator(const GeoNum& tolerance, int32_t sign) : tolerance(tolerance), sign(sign) {}
    int run(GoldenState& state, int& side) override;
    GeoNum tolerance;
    int32_t sign;
};

// A place where s f reaches zero (a dip of f that may touch zero).
class SignChangeEvaluator : public GoldenSectionEvaluator {
  public:
    SignChangeEvaluator(const GeoNum& tolerance, int32_t sign) : tolerance(tolerance), sign(sign) {}
    int run(GoldenState& state, int& side) override;
    GeoNum tolerance;
    int32_t sign;
};

// A place where f goes to infinity on one side: the bend measure m must keep growing.
class OneSidedAsymptoteEvaluator : public GoldenSectionEvaluator {
  public:
    OneSidedAsymptoteEvaluator(const GeoNum& tolerance, const GeoNum& measure, int32_t direction)
        : tolerance(tolerance), measure(measure), direction(direction) {}
    int run(GoldenState& state, int& side) override;
    GeoNum tolerance;
    GeoNum measure;
    int32_t direction;
};

// x0 = a, x1 = b, x3 = c, x2 = b + C (c - b); all four evaluated.
void geo_golden_init(const GeoNum& b, GoldenState& state, const GeoNum& a, const GeoNum& c,
                     SCFunction& function, GoldenSectionEvaluator& criterion);
// x0 = a, x3 = c, x1 = a + C (c - a), x2 = x1 + C (c - x1); all four evaluated.
void geo_golden_init_interval(const GeoNum& a, GoldenState& state, const GeoNum& c,
                              SCFunction& function, GoldenSectionEvaluator& criterion);
// As geo_golden_init with f0, f1 and f3 given: only f2 is evaluated.
void geo_golden_init_values(const GeoNum& b, GoldenState& state, const GeoNum& a, const GeoNum& c,
                            const GeoNum& fa, const GeoNum& fb, const GeoNum& fc,
                            SCFunction& function, GoldenSectionEvaluator& criterion);
int geo_golden_run(GoldenState& state);

// --- Finders and drivers ------------------------------------------------------------------------

// The set-up of a root search: the function (not owned), tolerance, epsilon, interval.
class RootFinder {
  public:
    RootFinder(const GeoInterval& interval, const GeoNum& epsilon, const GeoNum& tolerance,
               SCFunction& function)
        : function(&function), tolerance(tolerance), epsilon(epsilon), interval(interval) {}
    virtual ~RootFinder() = default;
    // The root in a bracket [a, b]: code 2 with x.
    virtual int run(const GeoInterval& bracket, GeoNum& x) = 0;
    SCFunction* function;
    GeoNum tolerance;
    GeoNum epsilon;
    GeoInterval interval;
};

class BisectionRootFinder : public RootFinder {
  public:
    using RootFinder::RootFinder;
    int run(const GeoInterval& bracket, GeoNum& x) override;
};

// The set-up of an extremum search: function (not owned), tolerance, interval, sign (-1 a
// minimum, +1 a maximum).
class MinFinder {
  public:
    MinFinder(const GeoInterval& interval, const GeoNum& tolerance, SCFunction& function,
              int32_t sign)
        : function(&function), tolerance(tolerance), interval(interval), sign(sign) {}
    virtual ~MinFinder() = default;
    // The extremum within the bracket (a, b, c): code 2 with x and f.
    virtual int run(const GeoNum& a, const GeoNum& b, const GeoNum& c, GeoNum& x, GeoNum& f) = 0;
    SCFunction* function;
    GeoNum tolerance;
    GeoInterval interval;
    int32_t sign;
};

class GoldenSectionMinFinder : public MinFinder {
  public:
    using MinFinder::MinFinder;
    int run(const GeoNum& a, const GeoNum& b, const GeoNum& c, GeoNum& x, GeoNum& f) override;
};

// Walkers along a function that look for three samples enclosing an extremum or a root. Their
// step control compares the middle sample's bend, relative to its value, with two thresholds.
class MinBracketFinder : public FunctionWalker {
  public:
    MinBracketFinder(bool restart, const GeoInterval& interval, SCFunction& function,
                     const GeoNum& h, const GeoNum& tolerance, const GeoNum& lower,
                     const GeoNum& upper, int32_t sign)
        : FunctionWalker(restart, interval.lo, interval.hi, function, h),
          tolerance(tolerance),
          lower(lower),
          upper(upper),
          sign(sign) {}
    // b = |f1 - (f0 + f2) / 2| / |f1|: 1 below the lower threshold, -1 above the upper one.
    int classify() override;
    GeoNum tolerance;
    GeoNum lower;
    GeoNum upper;
    int32_t sign;
};

class RootBracketFinder : public MinBracketFinder {
  public:
    RootBracketFinder(bool restart, const GeoInterval& interval, SCFunction& function,
                      const GeoNum& h, const GeoNum& tolerance, const GeoNum& lower,
                      const GeoNum& upper)
        : MinBracketFinder(restart, interval, function, h, tolerance, lower, upper, 1) {}
};

// 2 when the middle sample is a strict peak of s f, else 1.
int geo_min_peak_test(const MinBracketFinder& walker);
// 2 with a bracket [lo, hi] holding a sign change (or a dip that touches zero), else 1.
int geo_root_bracket_test(const RootBracketFinder& walker, GeoInterval& bracket);
// The extremum of the finder's function over its interval: 2 with an inside extremum, 1 with
// the end point of the smaller value.
int geo_min_search(GeoNum& f, MinFinder& finder, GeoNum& x);
int geo_root_bracket_search(RootFinder& finder, GeoInterval& bracket);
// A root of the finder's function over its interval: 2 with x, else 1.
int geo_root_find(RootFinder& finder, GeoNum& x);

// The least and greatest finite value of f sampled over [a, b] with the step (a step below
// the tolerance samples 41 points; a negative one is taken by its size); (0, 0) when no sample
// is finite.
GeoInterval geo_func_value_range(SCFunction& f, const GeoInterval& interval, const GeoNum& step);
// The part [L, R] of the interval on which f is defined (finite or infinite).
GeoInterval geo_defined_interval(SCFunction& f, const GeoInterval& interval,
                                 const GeoNum& tolerance);
