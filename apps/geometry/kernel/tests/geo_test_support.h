// Builders and checks for the geometry kernel's tests: numbers, points and lines written as
// decimal text or integers, and comparisons of kernel numbers with expected values.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/kernel/geo_records.h"

namespace geotest {

// Turns literals into kernel numbers and records, and kernel numbers back into doubles for
// comparison. The builders for points, lines and circles go through the double overload of N,
// while the checks go through D, so their precision is limited to that of a double. Checks return
// an AssertionResult, so a failing EXPECT_TRUE prints the actual and expected values; Same is a
// plain bool and compares without that detour.
inline GeoNum N(const char* text) {
    return geo_num_from_text(text);
}
inline GeoNum N(int value) {
    return geo_num_from_int(value);
}
inline GeoNum N(double value) {
    char text[40];
    // 17 significant digits tell any two doubles apart, but they also show the binary error: 0.1
    // becomes 0.10000000000000001. Use the text overload where an exact decimal matters.
    std::snprintf(text, sizeof text, "%.17g", value);
    return geo_num_from_text(text);
}
inline GeoPoint P(double x, double y) {
    return GeoPoint{N(x), N(y)};
}
inline GeoLine L(double a, double b, double c) {
    return GeoLine{N(a), N(b), N(c)};
}
inline GeoCircle C(double x, double y, double r) {
    return GeoCircle{N(x), N(y), N(r)};
}
inline double D(const GeoNum& x) {
    return geo_num_to_double(x);
}

// |actual - expected| <= tolerance (relative to the expected magnitude above 1).
inline ::testing::AssertionResult Near(const GeoNum& actual, double expected,
                                       double tolerance = 1e-12) {
    const double a = D(actual);
    // Up to magnitude 1 the tolerance is absolute, above it relative: 1e-12 allows 1e-9 for an
    // expected 1000. For tiny expected values pass a smaller tolerance, or zero would be accepted
    // as well.
    const double scale = std::fabs(expected) > 1 ? std::fabs(expected) : 1.0;
    if (std::isfinite(a) && std::fabs(a - expected) <= tolerance * scale) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got " << a << ", expected " << expected;
}

inline ::testing::AssertionResult NearPoint(const GeoPoint& p, double x, double y,
                                            double tolerance = 1e-12) {
    auto rx = Near(p.x, x, tolerance);
    auto ry = Near(p.y, y, tolerance);
    if (rx && ry) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "point (" << D(p.x) << ", " << D(p.y) << "), expected (" << x << ", " << y << ")";
}

inline ::testing::AssertionResult NearLine(const GeoLine& l, double a, double b, double c,
                                           double tolerance = 1e-12) {
    // Coefficients are compared one by one without normalising, so (1, 0, 0) and (2, 0, 0) differ
    // although they describe the same line.
    if (Near(l.a, a, tolerance) && Near(l.b, b, tolerance) && Near(l.c, c, tolerance)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "line (" << D(l.a) << ", " << D(l.b) << ", " << D(l.c)
                                         << "), expected (" << a << ", " << b << ", " << c << ")";
}

// Exact equality of two kernel numbers (same working form).
inline bool Same(const GeoNum& a, const GeoNum& b) {
    return geo_num_equal(a, b);
}

}  // namespace geotest
