// Operator spellings of the geometry number operations, for the formulas of the kernel and the
// model: a + b is geo_num_add, a - b geo_num_sub, a * b geo_num_mul, a / b geo_num_div, -a
// geo_num_negate; the comparisons are the decidable ones of geo_num.h (false when undecidable).
// Only files that say `using namespace geo_ops;` see them, so the number types keep no
// operators elsewhere.
#pragma once

#include "apps/geometry/kernel/geo_num.h"

namespace geo_ops {

inline GeoNum operator+(const GeoNum& a, const GeoNum& b) {
    return geo_num_add(a, b);
}
inline GeoNum operator-(const GeoNum& a, const GeoNum& b) {
    return geo_num_sub(a, b);
}
inline GeoNum operator*(const GeoNum& a, const GeoNum& b) {
    return geo_num_mul(a, b);
}
inline GeoNum operator/(const GeoNum& a, const GeoNum& b) {
    return geo_num_div(a, b);
}
inline GeoNum operator-(const GeoNum& a) {
    return geo_num_negate(a);
}
inline bool operator<(const GeoNum& a, const GeoNum& b) {
    return geo_num_less(a, b);
}
inline bool operator>(const GeoNum& a, const GeoNum& b) {
    return geo_num_greater(a, b);
}
inline bool operator<=(const GeoNum& a, const GeoNum& b) {
    return geo_num_less_equal(a, b);
}
inline bool operator>=(const GeoNum& a, const GeoNum& b) {
    return geo_num_greater_equal(a, b);
}
inline GeoNum num(int32_t n) {
    return geo_num_from_int(n);
}
inline GeoNum abs(const GeoNum& a) {
    return geo_num_abs(a);
}
inline GeoNum sqrt(const GeoNum& a) {
    return geo_num_sqrt(a);
}
inline bool is_zero(const GeoNum& a) {
    return geo_num_is_zero(a);
}
inline bool is_negative(const GeoNum& a) {
    return geo_num_is_negative(a);
}

}  // namespace geo_ops
