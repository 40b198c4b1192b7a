// Drawing on off-screen RGB pictures.
#include "platform/image.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

PlatformImage::PlatformImage(int32_t width, int32_t height, PlatformRgb fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)) {
    pixels_.resize(static_cast<size_t>(width_) * height_ * 3);
    for (size_t i = 0; i < pixels_.size(); i += 3) {
        pixels_[i] = fill.red;
        pixels_[i + 1] = fill.green;
        pixels_[i + 2] = fill.blue;
    }
}

PlatformRgb PlatformImage::pixel(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return PlatformRgb{0, 0, 0};
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 3];
    return PlatformRgb{p[0], p[1], p[2]};
}

void PlatformImage::set_pixel(int32_t x, int32_t y, PlatformRgb colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 3];
    p[0] = colour.red;
    p[1] = colour.green;
    p[2] = colour.blue;
}

void PlatformImage::fill_rect(const PlatformRect& r, PlatformRgb colour) {
    const PlatformRect c = platform_rect_clip(r, size());
    for (int32_t y = c.top; y < c.top + c.height; ++y) {
        for (int32_t x = c.left; x < c.left + c.width; ++x) set_pixel(x, y, colour);
    }
}

void PlatformImage::invert_rect(const PlatformRect& r) {
    const PlatformRect c = platform_rect_clip(r, size());
    for (int32_t y = c.top; y < c.top + c.height; ++y) {
        uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + c.left) * 3];
        for (size_t i = 0; i < static_cast<size_t>(c.width) * 3; ++i) p[i] = ~p[i];
    }
}

void PlatformImage::draw_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, PlatformRgb colour) {
    // Bresenham; the shell draws only upright and flat lines, but any slope works.
    const int32_t dx = std::abs(x2 - x1);
    const int32_t dy = -std::abs(y2 - y1);
    const int32_t sx = x1 < x2 ? 1 : -1;
    const int32_t sy = y1 < y2 ? 1 : -1;
    int32_t err = dx + dy;
    for (;;) {
        set_pixel(x1, y1, colour);
        if (x1 == x2 && y1 == y2) break;
        const int32_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
}

void PlatformImage::blit(int32_t x, int32_t y, const PlatformImage& src, const PlatformRect& from) {
    PlatformRect s = platform_rect_clip(from, src.size());
    // Move the destination with whatever the source clip cut off.
    x += s.left - from.left;
    y += s.top - from.top;
    const PlatformRect d = platform_rect_clip(PlatformRect{x, y, s.width, s.height}, size());
    if (platform_rect_empty(d)) return;
    s.left += d.left - x;
    s.top += d.top - y;
    for (int32_t row = 0; row < d.height; ++row) {
        const uint8_t* from_row =
            src.data() + (static_cast<size_t>(s.top + row) * src.width_ + s.left) * 3;
        uint8_t* to_row = data() + (static_cast<size_t>(d.top + row) * width_ + d.left) * 3;
        std::memcpy(to_row, from_row, static_cast<size_t>(d.width) * 3);
    }
}

void PlatformImage::stretch_nearest(const PlatformRect& to, const PlatformImage& src,
                                    const PlatformRect& from) {
    if (platform_rect_empty(to) || platform_rect_empty(from)) return;
    const PlatformRect d = platform_rect_clip(to, size());
    for (int32_t y = d.top; y < d.top + d.height; ++y) {
        const int64_t sy = from.top + (int64_t{y - to.top} * from.height) / to.height;
        for (int32_t x = d.left; x < d.left + d.width; ++x) {
            const int64_t sx = from.left + (int64_t{x - to.left} * from.width) / to.width;
            if (sx < 0 || sy < 0 || sx >= src.width_ || sy >= src.height_) continue;
            set_pixel(x, y, src.pixel(static_cast<int32_t>(sx), static_cast<int32_t>(sy)));
        }
    }
}

namespace {

// One destination pixel's share of the source along one axis: the source pixels first..last
// and the weight of each (the length of it that the destination pixel covers).
struct AxisSpan {
    int32_t first;
    std::vector<double> weights;
};

// The spans of destination pixels begin..end-1 (offsets from the start of `to`) for a source
// run of `from_length` pixels from `from_start` mapped onto `to_length` pixels.
std::vector<AxisSpan> axis_spans(int32_t begin, int32_t end, int32_t to_length, int32_t from_start,
                                 int32_t from_length) {
    std::vector<AxisSpan> spans;
    spans.reserve(static_cast<size_t>(std::max(end - begin, 0)));
    const double step = static_cast<double>(from_length) / to_length;
    for (int32_t i = begin; i < end; ++i) {
        const double lo = from_start + i * step;
        const double hi = lo + step;
        AxisSpan span{static_cast<int32_t>(std::floor(lo)), {}};
        for (int32_t s = span.first; s < hi; ++s) {
            const double covered = std::min<double>(hi, s + 1) - std::max<double>(lo, s);
            span.weights.push_back(covered > 0 ? covered : 0);
        }
        spans.push_back(std::move(span));
    }
    return spans;
}

}  // namespace

void PlatformImage::stretch_area_average(const PlatformRect& to, const PlatformImage& src,
                                         const PlatformRect& from, const PlatformRect& only) {
    if (platform_rect_empty(to) || platform_rect_empty(from) || src.empty()) return;
    const PlatformRect d = platform_rect_clip(to, size());
    const int32_t left = std::max(d.left, only.left);
    const int32_t top = std::max(d.top, only.top);
    const int32_t right = std::min(d.left + d.width, only.left + only.width);
    const int32_t bottom = std::min(d.top + d.height, only.top + only.height);
    if (right <= left || bottom <= top) return;
    const std::vector<AxisSpan> columns =
        axis_spans(left - to.left, right - to.left, to.width, from.left, from.width);
    const std::vector<AxisSpan> rows =
        axis_spans(top - to.top, bottom - to.top, to.height, from.top, from.height);
    const double area = static_cast<double>(from.width) / to.width * from.height / to.height;
    for (int32_t y = top; y < bottom; ++y) {
        const AxisSpan& rs = rows[static_cast<size_t>(y - top)];
        for (int32_t x = left; x < right; ++x) {
            const AxisSpan& cs = columns[static_cast<size_t>(x - left)];
            double sum[3] = {0, 0, 0};
            for (size_t j = 0; j < rs.weights.size(); ++j) {
                const int32_t sy =
                    std::clamp(rs.first + static_cast<int32_t>(j), 0, src.height_ - 1);
                const uint8_t* row = src.data() + static_cast<size_t>(sy) * src.width_ * 3;
                for (size_t i = 0; i < cs.weights.size(); ++i) {
                    const int32_t sx =
                        std::clamp(cs.first + static_cast<int32_t>(i), 0, src.width_ - 1);
                    const double w = rs.weights[j] * cs.weights[i];
                    const uint8_t* p = row + static_cast<size_t>(sx) * 3;
                    sum[0] += w * p[0];
                    sum[1] += w * p[1];
                    sum[2] += w * p[2];
                }
            }
            const auto channel = [area](double v) {
                return static_cast<uint8_t>(std::clamp(std::lround(v / area), 0L, 255L));
            };
            set_pixel(x, y, PlatformRgb{channel(sum[0]), channel(sum[1]), channel(sum[2])});
        }
    }
}
