// Rectangle arithmetic of the platform layer.
#include "platform/geometry.h"

#include <algorithm>

// Tests, clips and joins rectangles by turning corner and size into edges and back; a negative
// size counts as empty, just as zero does.
bool platform_rect_empty(const PlatformRect& r) {
    return r.width <= 0 || r.height <= 0;
}

PlatformRect platform_rect_clip(const PlatformRect& r, const PlatformSize& bounds) {
    // 64-bit so that huge rectangles cannot overflow on the way.
    const int64_t left = std::max<int64_t>(r.left, 0);
    const int64_t top = std::max<int64_t>(r.top, 0);
    const int64_t right = std::min<int64_t>(int64_t{r.left} + r.width, bounds.width);
    const int64_t bottom = std::min<int64_t>(int64_t{r.top} + r.height, bounds.height);
    // With bounds 100 x 50, {-10, 5, 30, 60} has the edges 0, 5, 20, 50 and becomes {0, 5, 20,
    // 45}.
    if (right <= left || bottom <= top) return PlatformRect{0, 0, 0, 0};
    return PlatformRect{static_cast<int32_t>(left), static_cast<int32_t>(top),
                        static_cast<int32_t>(right - left), static_cast<int32_t>(bottom - top)};
}

PlatformRect platform_rect_union(const PlatformRect& a, const PlatformRect& b) {
    // Without these tests an empty {0, 0, 0, 0} would stretch the result to the origin.
    if (platform_rect_empty(a)) return b;
    if (platform_rect_empty(b)) return a;
    const int32_t left = std::min(a.left, b.left);
    const int32_t top = std::min(a.top, b.top);
    const int32_t right = std::max(a.left + a.width, b.left + b.width);
    const int32_t bottom = std::max(a.top + a.height, b.top + b.height);
    return PlatformRect{left, top, right - left, bottom - top};
}
