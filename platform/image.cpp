// Drawing on off-screen RGB pictures.
#include "platform/image.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

// Holds a picture as rows of red, green and blue bytes without padding, so that pixel (x, y)
// starts at byte (y * width + x) * 3, and draws, copies, compares and rescales such pictures.
// Areas are clipped to the picture before the loops touch the bytes, while single pixels are
// tested one by one. Both ways of scaling walk the destination and look back into the source: one
// picks a single pixel, the other averages with weights worked out beforehand for each axis.
// Negative sizes make an empty picture.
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
    // Outside the picture the answer is black, which a caller cannot tell from a black pixel.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return PlatformRgb{0, 0, 0};
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 3];
    return PlatformRgb{p[0], p[1], p[2]};
}

void PlatformImage::set_pixel(int32_t x, int32_t y, PlatformRgb colour) {
    // draw_line relies on this silent return for the parts of a line that lie outside.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 3];
    p[0] = colour.red;
    p[1] = colour.green;
    p[2] = colour.blue;
}

void PlatformImage::fill_rect(const PlatformRect& r, PlatformRgb colour) {
    // Clipping first keeps the loops within the picture however large r is; an empty r gives zero
    // rows.
    const PlatformRect c = platform_rect_clip(r, size());
    for (int32_t y = c.top; y < c.top + c.height; ++y) {
        for (int32_t x = c.left; x < c.left + c.width; ++x) set_pixel(x, y, colour);
    }
}

void PlatformImage::invert_rect(const PlatformRect& r) {
    const PlatformRect c = platform_rect_clip(r, size());
    for (int32_t y = c.top; y < c.top + c.height; ++y) {
        uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + c.left) * 3];
        // Each byte v becomes 255 - v (200 turns into 55), so inverting the same area twice
        // restores it.
        for (size_t i = 0; i < static_cast<size_t>(c.width) * 3; ++i) p[i] = ~p[i];
    }
}

void PlatformImage::draw_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, PlatformRgb colour) {
    // Bresenham; the shell draws only upright and flat lines, but any slope works.
    const int32_t dx = std::abs(x2 - x1);
    // dy is kept negative so that one error term serves both axes. From (0, 0) to (2, 1), dx = 2,
    // dy = -1 and err = 1; the pixels set are (0, 0), (1, 1) and (2, 1), both ends included.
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
    // If from starts at -2 and x is 10, the source begins at 0 and the target at 12, so every
    // pixel lands where it would have without the cut.
    y += s.top - from.top;
    const PlatformRect d = platform_rect_clip(PlatformRect{x, y, s.width, s.height}, size());
    if (platform_rect_empty(d)) return;
    // The same in the other direction: a target at x = -3 is cut to 0, and the source start moves
    // 3 to the right.
    s.left += d.left - x;
    s.top += d.top - y;
    for (int32_t row = 0; row < d.height; ++row) {
        const uint8_t* from_row =
            src.data() + (static_cast<size_t>(s.top + row) * src.width_ + s.left) * 3;
        uint8_t* to_row = data() + (static_cast<size_t>(d.top + row) * width_ + d.left) * 3;
        // memcpy needs separate memory, so a picture must not be copied onto an overlapping part
        // of itself.
        std::memcpy(to_row, from_row, static_cast<size_t>(d.width) * 3);
    }
}

PlatformRect PlatformImage::differing_area(const PlatformImage& other,
                                           const PlatformRect& r) const {
    const PlatformRect c = platform_rect_clip(platform_rect_clip(r, size()), other.size());
    if (platform_rect_empty(c)) return PlatformRect{0, 0, 0, 0};
    const size_t bytes = static_cast<size_t>(c.width) * 3;
    // These start values are the wrong way round on purpose, so that the first differing row
    // replaces both.
    size_t left = bytes;
    size_t right = 0;  // one past the last differing byte
    int32_t top = -1;
    int32_t bottom = -1;
    for (int32_t row = c.top; row < c.top + c.height; ++row) {
        const uint8_t* a = data() + (static_cast<size_t>(row) * width_ + c.left) * 3;
        const uint8_t* b = other.data() + (static_cast<size_t>(row) * other.width_ + c.left) * 3;
        // Skipping equal rows also guarantees that the two scans below meet a differing byte and
        // stop inside the row.
        if (std::memcmp(a, b, bytes) == 0) continue;
        size_t first = 0;
        while (a[first] == b[first]) ++first;
        size_t last = bytes;
        while (a[last - 1] == b[last - 1]) --last;
        left = std::min(left, first);
        right = std::max(right, last);
        if (top < 0) top = row;
        bottom = row;
    }
    if (top < 0) return PlatformRect{0, 0, 0, 0};
    // Byte columns become pixel columns, the left rounded down and the right rounded up. Differing
    // bytes 4 to 6 give left = 4 and right = 7, so x0 = 1 and x1 = 3: pixels 1 and 2.
    const auto x0 = static_cast<int32_t>(left / 3);
    const auto x1 = static_cast<int32_t>((right + 2) / 3);
    return PlatformRect{c.left + x0, top, x1 - x0, bottom - top + 1};
}

void PlatformImage::stretch_nearest(const PlatformRect& to, const PlatformImage& src,
                                    const PlatformRect& from) {
    stretch_nearest(to, src, from, to);
}

void PlatformImage::stretch_nearest(const PlatformRect& to, const PlatformImage& src,
                                    const PlatformRect& from, const PlatformRect& only) {
    // This also keeps zero out of the divisions by to.width and to.height.
    if (platform_rect_empty(to) || platform_rect_empty(from)) return;
    const PlatformRect d = platform_rect_clip(to, size());
    // only limits which pixels are drawn, while the mapping still starts from to, so a partial
    // redraw yields the same pixels as a full one.
    const int32_t left = std::max(d.left, only.left);
    const int32_t top = std::max(d.top, only.top);
    const int32_t right = std::min(d.left + d.width, only.left + only.width);
    const int32_t bottom = std::min(d.top + d.height, only.top + only.height);
    for (int32_t y = top; y < bottom; ++y) {
        const int64_t sy = from.top + (int64_t{y - to.top} * from.height) / to.height;
        if (sy < 0 || sy >= src.height_) continue;
        const uint8_t* row = src.data() + static_cast<size_t>(sy) * src.width_ * 3;
        uint8_t* out = data() + static_cast<size_t>(y) * width_ * 3;
        for (int32_t x = left; x < right; ++x) {
            // Scaling 2 pixels to 5 takes the source offsets 0, 0, 0, 1, 1. Columns that fall
            // outside the source leave the destination as it was.
            const int64_t sx = from.left + (int64_t{x - to.left} * from.width) / to.width;
            if (sx < 0 || sx >= src.width_) continue;
            std::memcpy(out + static_cast<size_t>(x) * 3, row + static_cast<size_t>(sx) * 3, 3);
        }
    }
}

namespace {

// floor(a / b) for b > 0.
int64_t floor_div(int64_t a, int64_t b) {
    // Plain division rounds towards zero, which is wrong for a source start left of 0: -1 / 4
    // gives 0, but the pixel wanted is -1.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// One destination pixel's share of the source along one axis: the source pixels first..first +
// count - 1 and the weight of each, the length of it that the destination pixel covers in units
// of 1 / (destination length), so that the weights of a pixel add up to the source length.
struct AxisSpan {
    int32_t first;
    int32_t count;
    size_t weights;  // index of the first weight in the axis's weight list
};

// Spans refer to their weights by index, since the list may move in memory as it grows.
struct AxisWeights {
    std::vector<AxisSpan> spans;
    std::vector<int32_t> weights;
};

// The spans of destination pixels begin..end-1 (offsets from the start of `to`) for a source
// run of `from_length` pixels from `from_start` mapped onto `to_length` pixels. Destination
// pixel i covers [from_start + i * from_length / to_length, ...) of the source; scaled by
// to_length every edge is an integer, so the weights are exact.
AxisWeights axis_weights(int32_t begin, int32_t end, int32_t to_length, int32_t from_start,
                         int32_t from_length) {
    AxisWeights axis;
    axis.spans.reserve(static_cast<size_t>(std::max(end - begin, 0)));
    const int64_t t = to_length;
    for (int32_t i = begin; i < end; ++i) {
        // Shrinking 3 pixels to 2 gives pixel 0 the range 0..3 and pixel 1 the range 3..6, with
        // each source pixel 2 units long. The weights are 2, 1 for source pixels 0 and 1, then 1,
        // 2 for pixels 1 and 2.
        const int64_t lo = int64_t{from_start} * t + int64_t{i} * from_length;
        const int64_t hi = lo + from_length;
        const int64_t first = floor_div(lo, t);
        AxisSpan span{static_cast<int32_t>(first), 0, axis.weights.size()};
        for (int64_t s = first; s * t < hi; ++s) {
            const int64_t covered = std::min(hi, (s + 1) * t) - std::max(lo, s * t);
            axis.weights.push_back(static_cast<int32_t>(std::max<int64_t>(covered, 0)));
            ++span.count;
        }
        axis.spans.push_back(span);
    }
    return axis;
}

}  // namespace

void PlatformImage::stretch_area_average(const PlatformRect& to, const PlatformImage& src,
                                         const PlatformRect& from, const PlatformRect& only) {
    // An empty source has to leave here, because the clamps below need at least one row and one
    // column.
    if (platform_rect_empty(to) || platform_rect_empty(from) || src.empty()) return;
    const PlatformRect d = platform_rect_clip(to, size());
    const int32_t left = std::max(d.left, only.left);
    const int32_t top = std::max(d.top, only.top);
    const int32_t right = std::min(d.left + d.width, only.left + only.width);
    const int32_t bottom = std::min(d.top + d.height, only.top + only.height);
    if (right <= left || bottom <= top) return;
    // Each axis is worked out once and used for the whole area; the spans begin at the first drawn
    // pixel, hence the indexes x - left and y - top.
    const AxisWeights columns =
        axis_weights(left - to.left, right - to.left, to.width, from.left, from.width);
    const AxisWeights rows =
        axis_weights(top - to.top, bottom - to.top, to.height, from.top, from.height);
    // Every pixel's weights add up to the source area; the mean is rounded half up.
    const int64_t area = int64_t{from.width} * from.height;
    for (int32_t y = top; y < bottom; ++y) {
        const AxisSpan& rs = rows.spans[static_cast<size_t>(y - top)];
        uint8_t* out = data() + (static_cast<size_t>(y) * width_ + left) * 3;
        for (int32_t x = left; x < right; ++x, out += 3) {
            const AxisSpan& cs = columns.spans[static_cast<size_t>(x - left)];
            int64_t sum[3] = {0, 0, 0};
            for (int32_t j = 0; j < rs.count; ++j) {
                // Source positions outside the picture repeat its edge pixel. Leaving them out
                // would make the weights fall short of area and darken the border.
                const int32_t sy = std::clamp(rs.first + j, 0, src.height_ - 1);
                const int64_t wy = rows.weights[rs.weights + static_cast<size_t>(j)];
                const uint8_t* row = src.data() + static_cast<size_t>(sy) * src.width_ * 3;
                int64_t line[3] = {0, 0, 0};
                for (int32_t i = 0; i < cs.count; ++i) {
                    const int32_t sx = std::clamp(cs.first + i, 0, src.width_ - 1);
                    const int64_t wx = columns.weights[cs.weights + static_cast<size_t>(i)];
                    const uint8_t* p = row + static_cast<size_t>(sx) * 3;
                    line[0] += wx * p[0];
                    line[1] += wx * p[1];
                    line[2] += wx * p[2];
                }
                // The row's weight is applied to the finished column sum, so each source pixel
                // counts with wx * wy.
                sum[0] += wy * line[0];
                sum[1] += wy * line[1];
                sum[2] += wy * line[2];
            }
            // Averaging 10 and 13 into one pixel gives sum = 23 and area = 2, so (46 + 2) / 4 =
            // 12, which is 11.5 rounded up.
            for (int c = 0; c < 3; ++c) {
                out[c] =
                    static_cast<uint8_t>(std::min<int64_t>((2 * sum[c] + area) / (2 * area), 255));
            }
        }
    }
}
