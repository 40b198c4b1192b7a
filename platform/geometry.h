// Plain points, sizes and rectangles in window pixels, shared by the platform layer and the
// shell. No drawing, no windows.
#pragma once

#include <cstdint>

struct PlatformPoint {
    int32_t x;
    int32_t y;
};

struct PlatformSize {
    int32_t width;
    int32_t height;
};

// left/top inclusive; width and height may be zero (an empty rectangle).
struct PlatformRect {
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
};

// The part of r that lies inside 0..bounds; width or height 0 when nothing does.
PlatformRect platform_rect_clip(const PlatformRect& r, const PlatformSize& bounds);
// The smallest rectangle holding both; an empty one counts as nothing.
PlatformRect platform_rect_union(const PlatformRect& a, const PlatformRect& b);
bool platform_rect_empty(const PlatformRect& r);
