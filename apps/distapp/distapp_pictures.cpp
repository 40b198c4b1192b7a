// The Distribution application's icons and tail pictures (see distapp_pictures.h). Each is
// computed from the shape it shows: continuous types a density curve scaled to the picture's
// height, discrete types one bar per integer.
#include "apps/distapp/distapp_pictures.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "apps/distapp/distapp_settings.h"
#include "base/display.h"

namespace {

// Sets the code of pixel (column, row) of a picture of the given width.
void put(uint8_t* codes, int32_t width, int32_t height, int32_t column, int32_t row, uint8_t code) {
    if (column < 0 || column >= width || row < 0 || row >= height) return;
    uint8_t& byte = codes[(row * width + column) / 2];
    if ((column & 1) == 0) {
        byte = static_cast<uint8_t>((byte & 0x0F) | (code & 0x0F) << 4);
    } else {
        byte = static_cast<uint8_t>((byte & 0xF0) | (code & 0x0F));
    }
}

// A plain picture: transparent background, axis on the row base from column 1 to width-2.
struct Canvas {
    uint8_t* codes;
    int32_t width;
    int32_t height;
    int32_t base;  // row of the x axis

    void clear() { std::fill(codes, codes + width * height / 2, uint8_t{0xFF}); }
    void set(int32_t c, int32_t r, uint8_t code) const { put(codes, width, height, c, r, code); }
    void axis() const {
        for (int32_t c = 1; c < width - 1; ++c) set(c, base, COLOR_BLACK);
    }
    // Curve of f over the columns first..last (f in 0..1 of the usable height), the columns
    // whose centre satisfies shade filled in colour below it.
    void curve(const std::function<double(double)>& f, int32_t first, int32_t last, int32_t tallest,
               const std::function<bool(int32_t)>& shade, uint8_t colour) const {
        int32_t previous = -1;
        for (int32_t c = first; c <= last; ++c) {
            const double t = (c - first + 0.5) / (last - first + 1);
            const double v = std::clamp(f(t), 0.0, 1.0);
            const int32_t top = base - 1 - static_cast<int32_t>(std::lround(v * (tallest - 1)));
            if (shade(c)) {
                for (int32_t r = top + 1; r < base; ++r) set(c, r, colour);
            }
            // Join to the previous column so steep flanks stay unbroken.
            const int32_t from = previous < 0 ? top : std::min(previous, top);
            const int32_t to = previous < 0 ? top : std::max(previous, top);
            for (int32_t r = from; r <= to; ++r) set(c, r, COLOR_BLACK);
            previous = top;
        }
    }
    // Bars of the heights (0..1), each w pixels wide with one pixel gap, starting at column
    // first; bars in the shaded index range are coloured, the others black outlines.
    void bars(const double* heights, int count, int32_t first, int32_t w, int32_t tallest,
              int shade_from, int shade_to, uint8_t colour) const {
        for (int i = 0; i < count; ++i) {
            const int32_t left = first + i * (w + 1);
            const int32_t top =
                base - 1 - static_cast<int32_t>(std::lround(heights[i] * (tallest - 1)));
            const bool shaded = i >= shade_from && i <= shade_to;
            for (int32_t c = left; c < left + w; ++c) {
                for (int32_t r = top; r < base; ++r) {
                    const bool edge = c == left || c == left + w - 1 || r == top;
                    if (edge) {
                        set(c, r, COLOR_BLACK);
                    } else if (shaded) {
                        set(c, r, colour);
                    }
                }
            }
        }
    }
};

double bell(double z) {
    return std::exp(-z * z / 2);
}

// Densities over t in 0..1 of the icon's width, each scaled to a peak near 1.
double icon_density(int type, double t) {
    switch (type) {
        case DIST_NORMAL:
            return bell((t - 0.5) * 7.0);
        case DIST_STUDENT_T: {  // two degrees of freedom: heavier tails, lower peak
            const double x = (t - 0.5) * 9.0;
            return 0.8 * std::pow(1 + x * x / 2, -1.5);
        }
        case DIST_CHI_SQUARE: {  // three degrees of freedom
            const double x = t * 12.0;
            return std::sqrt(x) * std::exp(-x / 2) / (std::sqrt(1.0) * std::exp(-0.5));
        }
        case DIST_F: {  // five and ten degrees of freedom, drawn up to 4
            const double x = t * 4.0;
            if (x <= 0) return 0;
            return std::pow(x, 1.5) * std::pow(1 + x / 2, -7.5) / 0.0664;  // peak at 0.5
        }
        default:
            return 0;
    }
}

double choose(int n, int k) {
    double c = 1;
    for (int i = 1; i <= k; ++i) c = c * (n - k + i) / i;
    return c;
}

double binomial(int n, int k, double p) {
    return choose(n, k) * std::pow(p, k) * std::pow(1 - p, n - k);
}

// Probabilities of the first count integers of a discrete type, scaled to a peak of 1.
void icon_bars(int type, double* h, int count) {
    for (int k = 0; k < count; ++k) {
        switch (type) {
            case DIST_BINOMIAL:
                h[k] = binomial(count - 1, k, 0.5);
                break;
            case DIST_POISSON: {
                double v = std::exp(-3.0);
                for (int i = 1; i <= k; ++i) v = v * 3.0 / i;
                h[k] = v;
                break;
            }
            case DIST_GEOMETRIC:
                h[k] = k == 0 ? 0 : 0.4 * std::pow(0.6, k - 1);
                break;
            default: {  // hypergeometric: 6 drawn from 20 of which 8 are successes
                h[k] = k <= 6 ? choose(8, k) * choose(12, 6 - k) / choose(20, 6) : 0;
                break;
            }
        }
    }
    const double peak = *std::max_element(h, h + count);
    for (int k = 0; k < count; ++k) h[k] /= peak;
}

void draw_codes(const uint8_t* codes, int32_t width, int32_t height, int32_t x, int32_t y) {
    disp_bitmap_draw_simple(codes, x, y + DISP_STATUS_ROWS, width, height);
}

}  // namespace

void distapp_icon_codes(int type, uint8_t colour, DistIconCodes& out) {
    Canvas canvas{out.data(), DISTAPP_ICON_WIDTH, DISTAPP_ICON_HEIGHT, DISTAPP_ICON_HEIGHT - 5};
    canvas.clear();
    canvas.axis();
    constexpr int32_t kTallest = 34;
    if (type >= DIST_NORMAL && type <= DIST_F) {
        // The normal and t shade their middle, the skewed chi-square and F their lower part.
        const bool middle = type == DIST_NORMAL || type == DIST_STUDENT_T;
        canvas.curve([type](double t) { return icon_density(type, t); }, 4, 69, kTallest,
                     [middle](int32_t c) { return middle ? c >= 26 && c <= 47 : c <= 28; }, colour);
        return;
    }
    constexpr int kCount = 11;
    double h[kCount] = {};
    icon_bars(type, h, kCount);
    // Five pixels a bar and a gap: 11 bars from column 4 to column 69.
    canvas.bars(h, kCount, 4, 5, kTallest, 0, type == DIST_GEOMETRIC ? 3 : 4, colour);
}

void distapp_tail_codes(uint8_t tail, uint8_t colour, DistTailCodes& out) {
    Canvas canvas{out.data(), DISTAPP_TAIL_PIC_WIDTH, DISTAPP_TAIL_PIC_HEIGHT,
                  DISTAPP_TAIL_PIC_HEIGHT - 3};
    canvas.clear();
    canvas.axis();
    const auto shade = [tail](int32_t c) {
        switch (tail) {
            case DIST_TAIL_LOWER:
                return c <= 13;
            case DIST_TAIL_BETWEEN:
                return c >= 12 && c <= 23;
            case DIST_TAIL_UPPER:
                return c >= 22;
            default:
                return false;
        }
    };
    canvas.curve([](double t) { return bell((t - 0.5) * 6.5); }, 2, 33, 18, shade, colour);
}

uint8_t distapp_picture_code(const uint8_t* codes, int32_t width, int32_t column, int32_t row) {
    const uint8_t byte = codes[(row * width + column) / 2];
    return (column & 1) == 0 ? byte >> 4 : byte & 0x0F;
}

void distapp_icon_draw(int type, uint8_t colour, int32_t x, int32_t y) {
    DistIconCodes codes{};
    distapp_icon_codes(type, colour, codes);
    draw_codes(codes.data(), DISTAPP_ICON_WIDTH, DISTAPP_ICON_HEIGHT, x, y);
}

void distapp_tail_draw(uint8_t tail, uint8_t colour, int32_t x, int32_t y) {
    DistTailCodes codes{};
    distapp_tail_codes(tail, colour, codes);
    draw_codes(codes.data(), DISTAPP_TAIL_PIC_WIDTH, DISTAPP_TAIL_PIC_HEIGHT, x, y);
}
