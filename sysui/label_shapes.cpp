// The label pictures that show a shape instead of words: the four tail keys of the Distribution
// screens, a density curve over its axis, unshaded or shaded left, in the middle or right; and the
// four speed keys of the animation screens, Stop&Go (a pause sign and an outlined play
// triangle), Slow (a thin chevron), Normal (an outlined play triangle) and Fast (a double
// chevron).
#include <cmath>
#include <cstdint>

#include "sysui/label_pictures.h"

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

// The speed keys: Stop&Go, Slow, Normal, Fast.
constexpr int32_t kLabelSpeedFirst = 347;
constexpr int32_t kLabelSpeedLast = 350;
// The band the speed symbols stand in, and the label's middle column.
constexpr int32_t kSymbolTop = 6, kSymbolBottom = 20;
constexpr int32_t kMiddle = FKEY_LABEL_WIDTH / 2;
// The play triangle's width, the chevrons' half height and width, the pause bars' width and gap.
constexpr int32_t kTriangleWidth = 12;
constexpr int32_t kChevronHalf = 5, kChevronWidth = 6;
constexpr int32_t kBarWidth = 2, kBarGap = 3, kSignGap = 5;

void line(uint8_t* out, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    const int32_t dx = x1 > x0 ? x1 - x0 : x0 - x1;
    const int32_t dy = y1 > y0 ? y1 - y0 : y0 - y1;
    const int32_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int32_t err = dx - dy;
    for (;;) {
        set_bit(out, x0, y0);
        if (x0 == x1 && y0 == y1) return;
        const int32_t e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x0 += sx;
        }
        if (e2 < dx) {
            err += dx;
            y0 += sy;
        }
    }
}

// A play triangle's outline, its upright side at column left.
void play_outline(uint8_t* out, int32_t left) {
    const int32_t tip_row = (kSymbolTop + kSymbolBottom) / 2;
    line(out, left, kSymbolTop, left, kSymbolBottom);
    line(out, left, kSymbolTop, left + kTriangleWidth, tip_row);
    line(out, left, kSymbolBottom, left + kTriangleWidth, tip_row);
}

// A ">" with its tip at column tip, width strokes side by side.
void chevron(uint8_t* out, int32_t tip, int32_t width) {
    const int32_t tip_row = (kSymbolTop + kSymbolBottom) / 2;
    for (int32_t w = 0; w < width; ++w) {
        line(out, tip - kChevronWidth - w, tip_row - kChevronHalf, tip - w, tip_row);
        line(out, tip - kChevronWidth - w, tip_row + kChevronHalf, tip - w, tip_row);
    }
}

void speed_symbol(int32_t speed, uint8_t* out) {
    switch (speed) {
        case 0: {  // Stop&Go: the pause sign, then the triangle
            const int32_t sign = 2 * kBarWidth + kBarGap;
            const int32_t left = kMiddle - (sign + kSignGap + kTriangleWidth) / 2;
            for (int32_t bar = 0; bar < 2; ++bar) {
                for (int32_t w = 0; w < kBarWidth; ++w) {
                    const int32_t x = left + bar * (kBarWidth + kBarGap) + w;
                    line(out, x, kSymbolTop, x, kSymbolBottom);
                }
            }
            play_outline(out, left + sign + kSignGap);
            break;
        }
        case 1:
            chevron(out, kMiddle + kChevronWidth / 2, 1);
            break;
        case 2:
            play_outline(out, kMiddle - kTriangleWidth / 2);
            break;
        default:
            chevron(out, kMiddle, 2);
            chevron(out, kMiddle + kChevronWidth, 2);
            break;
    }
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
    if (code >= kLabelSpeedFirst && code <= kLabelSpeedLast) {
        fkey_label_frame(out);
        speed_symbol(code - kLabelSpeedFirst, out);
        return true;
    }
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
