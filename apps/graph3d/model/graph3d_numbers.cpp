// Scales and integer conversions of the 3D graph.
#include "apps/graph3d/model/graph3d_numbers.h"

#include "apps/graph3d/model/graph3d_view_state.h"
#include "number/number_dispatch.h"
#include "number/number_utils.h"
#include "storage/graph/graph_numbers.h"

namespace {

constexpr int32_t kModelSpan = 4096;
constexpr int kAxisMin[3] = {G3D_XMIN, G3D_YMIN, G3D_ZMIN};

// Limits of -3 and 3 give a unit of 6 / 4096 and a centre of 0, so that 3 maps to 3 / (6 / 4096) =
// 2048. Equal limits make the unit zero, and later divisions by it cannot give a coordinate.
void units_and_centres(const Graph3dVWindow& w, Graph3dScales& out) {
    const BcdNumber span = gnum_int(kModelSpan);
    const BcdNumber two = gnum_int(2);
    for (int a = 0; a < 3; ++a) {
        const BcdNumber& lo = w.v[kAxisMin[a]];
        // Each maximum must directly follow its minimum in the V-Window's value array.
        const BcdNumber& hi = w.v[kAxisMin[a] + 1];
        out.unit[a] = gnum_div(gnum_sub(hi, lo), span);
        out.centre[a] = gnum_div(gnum_add(hi, lo), two);
    }
}

// A number of count grid lines encloses count - 1 intervals: -3 to 3 over 25 lines gives a step of
// 0.25. A count of 1 would divide by zero.
BcdNumber step_of(const BcdNumber& lo, const BcdNumber& hi, int count) {
    return gnum_div(gnum_sub(hi, lo), gnum_int(count - 1));
}

template <typename T>
T saturated(uint16_t* error, const BcdNumber& number, T low, T high,
            uint16_t (*convert)(const BcdWorkNumber&, T&)) {
    BcdWorkNumber w{};
    number_to_work_a(number, w);
    T value = 0;
    const uint16_t code = convert(w, value);
    if (error != nullptr) *error = code;
    if (code == 0) return value;
    // The range code alone does not prove an overflow, so the number itself must also be free of
    // an error code before its sign picks a limit. For 16 bits, 40000 gives 32767 and -40000 gives
    // -32768, with the code still reported.
    if (code == CALC_ERR_DOMAIN && gnum_error_code(number) == 0)
        return gnum_is_negative(number) ? low : high;
    return 0;
}

}  // namespace

void graph3d_scale_xyz(const Graph3dVWindow& w, int rows, int columns, Graph3dScales& out) {
    units_and_centres(w, out);
    out.step[0] = step_of(w.v[G3D_XMIN], w.v[G3D_XMAX], rows);
    out.step[1] = step_of(w.v[G3D_YMIN], w.v[G3D_YMAX], columns);
    out.start[0] = w.v[G3D_XMIN];
    out.start[1] = w.v[G3D_YMIN];
}

void graph3d_scale_params(const Graph3dVWindow& w, int rows, int columns, Graph3dScales& out) {
    units_and_centres(w, out);
    for (int k = 0; k < 2; ++k) {
        // With k = 0 this reads the S limits and with k = 1 the T limits, which relies on the T
        // pair lying two places after the S pair.
        const BcdNumber& a = w.v[G3D_SMIN + 2 * k];
        const BcdNumber& b = w.v[G3D_SMAX + 2 * k];
        // Reversed limits are swapped so that the step is never negative; S from 5 to 1 runs from
        // 1 up to 5.
        const bool ordered = gnum_le(a, b);
        const BcdNumber& lo = ordered ? a : b;
        const BcdNumber& hi = ordered ? b : a;
        out.step[k] = step_of(lo, hi, k == 0 ? rows : columns);
        out.start[k] = lo;
    }
}

void graph3d_box_corners(const Graph3dVWindow& w) {
    Graph3dScales s{};
    units_and_centres(w, s);
    int16_t c[6] = {};
    for (int a = 0; a < 3; ++a) {
        (void)graph3d_model_coord16(w.v[kAxisMin[a]], s, a, c[2 * a]);
        (void)graph3d_model_coord16(w.v[kAxisMin[a] + 1], s, a, c[2 * a + 1]);
    }
    graph3d_view.x0 = c[0];
    graph3d_view.x1 = c[1];
    graph3d_view.y0 = c[2];
    graph3d_view.y1 = c[3];
    graph3d_view.z0 = c[4];
    graph3d_view.z1 = c[5];
}

uint16_t graph3d_model_coord16(const BcdNumber& v, const Graph3dScales& s, int axis, int16_t& out) {
    // The conversion keeps only the integer part, so a quotient just under 2048 from decimal
    // rounding would become 2047 without the clean-up.
    const BcdNumber m = gnum_clean(gnum_div(gnum_sub(v, s.centre[axis]), s.unit[axis]));
    // An arithmetic error is returned before the conversion and leaves out untouched.
    if (const uint16_t e = gnum_error_code(m); e != 0) return e;
    BcdWorkNumber w{};
    number_to_work_a(m, w);
    return number_to_int16(w, out);
}

int32_t graph3d_model_coord32(const BcdNumber& v, const Graph3dScales& s, int axis) {
    const BcdNumber m = gnum_div(gnum_sub(v, s.centre[axis]), s.unit[axis]);
    return graph3d_num_to_i32(nullptr, m);
}

int16_t graph3d_num_to_i16(uint16_t* error, const BcdNumber& number) {
    return saturated<int16_t>(error, number, INT16_MIN, INT16_MAX, number_to_int16);
}

int32_t graph3d_num_to_i32(uint16_t* error, const BcdNumber& number) {
    return saturated<int32_t>(error, number, INT32_MIN, INT32_MAX, number_to_int32);
}
