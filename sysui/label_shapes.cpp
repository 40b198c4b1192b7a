// The label pictures that show a shape instead of words: the four tail keys of the Distribution
// screens, a density curve over its axis, unshaded or shaded left, in the middle or right.
#include <cmath>
#include <cstdint>

#include "sysui/fkey_menu.h"

namespace {

constexpr int32_t kLabelTailFirst = 1402;  // unshaded, then lower, middle, upper
constexpr int32_t kLabelTailLast = 1405;
// The room of the curve inside the frame.
constexpr int32_t kCurveLeft = 6, kCurveRight = 57;
constexpr int32_t kAxisRow = 21;
constexpr int32_t kPeakRow = 5;
// Half the width of the middle band and the distance of the tails' edges from the centre.
constexpr int32_t kMiddleHalf = 8;
constexpr int32_t kTailEdge = 7;

void set_bit(uint8_t* out, int32_t x, int32_t y) {
    out[y * (FKEY_LABEL_WIDTH / 8) + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
}

// The curve's row in column x: a bell of its own width centred in the label.
int32_t curve_row(int32_t x) {
    const double centre = (kCurveLeft + kCurveRight) / 2.0;
    const double spread = (kCurveRight - kCurveLeft) / 6.0;
    const double u = (x - centre) / spread;
    return kAxisRow -
           static_cast<int32_t>(std::lround((kAxisRow - kPeakRow) * std::exp(-u * u / 2)));
}

bool shaded(int32_t tail, int32_t x) {
    const double centre = (kCurveLeft + kCurveRight) / 2.0;
    switch (tail) {
        case 1:
            return x <= centre - kTailEdge;
        case 2:
            return x >= centre - kMiddleHalf && x <= centre + kMiddleHalf;
        case 3:
            return x >= centre + kTailEdge;
        default:
            return false;
    }
}

}  // namespace

bool fkey_label_shape(int32_t code, uint8_t* out) {
    if (code < kLabelTailFirst || code > kLabelTailLast) return false;
    const int32_t tail = code - kLabelTailFirst;
    fkey_label_frame(out);
    for (int32_t x = kCurveLeft - 2; x <= kCurveRight + 2; ++x) set_bit(out, x, kAxisRow);
    for (int32_t x = kCurveLeft; x <= kCurveRight; ++x) {
        const int32_t row = curve_row(x);
        // Down to the lower of the two neighbours, so that the steep flanks stay unbroken (and
        // the picture stays symmetric).
        const int32_t left = curve_row(x - 1);
        const int32_t right = curve_row(x + 1);
        const int32_t lowest = (left > right ? left : right) - 1;
        for (int32_t y = row; y <= (lowest > row ? lowest : row); ++y) set_bit(out, x, y);
        if (shaded(tail, x)) {
            for (int32_t y = row; y < kAxisRow; ++y) set_bit(out, x, y);
        }
    }
    return true;
}
