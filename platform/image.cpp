// Drawing on off-screen RGB pictures.
#include "platform/image.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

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
