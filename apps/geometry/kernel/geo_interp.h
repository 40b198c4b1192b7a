// Functions that the graph code uses for slopes and tangents: the polynomial through sample
// points (SCLagrange, Neville's scheme), the chord slope from a fixed point (SCChordGradient)
// and the numeric derivative (SCApproximateDerivative), which extrapolates chord slopes towards
// a step of zero (geo_limit_at). Also the small interval operations of the view and of point
// placement: scaling about the middle, intersecting, testing that an interval is usable, and
// choosing a short decimal inside an interval.
//
// Nothing here fails: a division by zero gives an infinite or undefined value. Sample tables
// come from the calculator heap; a table that cannot be had leaves the function without samples
// (its value is then undefined). Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/geometry/kernel/geo_records.h"
#include "apps/geometry/kernel/geo_walker.h"

// A function given by n samples (xa[i], ya[i]); owns copies of both arrays.
class SCInterpolatingFunction : public SCFunction {
  public:
    SCInterpolatingFunction(int32_t n, const GeoNum* abscissas, const GeoNum* values);
    ~SCInterpolatingFunction() override;
    SCInterpolatingFunction(const SCInterpolatingFunction&) = delete;
    SCInterpolatingFunction& operator=(const SCInterpolatingFunction&) = delete;
    int32_t count() const { return n_; }

  protected:
    GeoNum* xa_ = nullptr;
    GeoNum* ya_ = nullptr;
    int32_t n_ = 0;
};

// The polynomial through all samples, by Neville's scheme.
class SCLagrange : public SCInterpolatingFunction {
  public:
    SCLagrange(int32_t n, const GeoNum* abscissas, const GeoNum* values);
    GeoNum evaluate(const GeoNum& x) override;
    SCFunction* clone() const override;
    // The last correction of the last evaluation (0 after construction).
    const GeoNum& last_correction() const { return dy_; }

  private:
    GeoNum dy_;
};

// The index of the sample nearest to x (the first on ties).
int32_t geo_nearest_sample(const GeoNum* abscissas, int32_t n, const GeoNum& x);

// (F(x) - F(x0)) / (x - x0): the chord slope from x0.
class SCChordGradient : public SCFunction {
  public:
    SCChordGradient(const GeoNum& x0, SCFunction& function);
    GeoNum evaluate(const GeoNum& x) override;
    SCFunction* clone() const override;

  private:
    SCFunction& function_;
    GeoNum x0_;
    GeoNum f0_;
};

// The numeric derivative of order n of F.
class SCApproximateDerivative : public SCFunction {
  public:
    SCApproximateDerivative(SCFunction& function, int32_t order)
        : function_(function), order_(order) {}
    GeoNum evaluate(const GeoNum& x) override;
    // A derivative of order 1 of the same function.
    SCFunction* clone() const override;

  private:
    SCFunction& function_;
    int32_t order_;
};

// A limit of g at x0: from one side (+1 or -1) or from both (0).
struct GeoLimit {
    SCFunction* g;
    GeoNum x0;
    int32_t side;
};

// The limit: status 2 found, 1 failed (with the undefined value when the two sides disagree).
GeoNum geo_limit_at(const GeoLimit& limit, int& status);
GeoNum geo_limit_one_side(int& status, const GeoLimit& limit, int32_t side);
GeoNum geo_derivative_first(SCFunction& function, const GeoNum& x);
GeoNum geo_derivative_higher(SCFunction& function, int32_t order, const GeoNum& x);

// [mid - half f, mid + half f] of [lo, hi].
GeoInterval geo_interval_scale(const GeoNum& factor, const GeoInterval& interval);
// [max lo, min hi], hi raised to lo when the two do not overlap.
GeoInterval geo_interval_intersect(const GeoInterval& a, const GeoInterval& b);
// Both ends finite below 1e7 in size and hi - lo >= 1e-10.
bool geo_interval_usable(const GeoInterval& interval);
// A short decimal inside [lo, hi] (a multiple of 8, 4 or 0.8 times a power of ten), else the
// middle.
GeoNum geo_nice_number(const GeoInterval& interval);
// The middle multiple of p inside [lo, hi] (the upper one of two); false when there is none.
bool geo_nice_multiple(const GeoInterval& interval, const GeoNum& p, GeoNum& out);
