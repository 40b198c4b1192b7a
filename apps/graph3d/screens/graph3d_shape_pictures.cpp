// The small pictures of the template shapes.
#include "apps/graph3d/screens/graph3d_shape_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "apps/graph3d/model/graph3d_template_kinds.h"
#include "base/display.h"

namespace {

// Draws each shape from straight segments and ellipse outlines over a box that is first filled
// white. Both helpers place their pixels through dot, which drops those outside the content area,
// so a picture at the edge is cut off. The offsets in graph3d_template_picture_draw are fixed
// pixel numbers made for this box, so another box size needs new offsets.
constexpr int32_t kPictureWidth = G3D_SHAPE_PICTURE_WIDTH;
constexpr int32_t kPictureHeight = G3D_SHAPE_PICTURE_HEIGHT;

void dot(int32_t x, int32_t y, int code) {
    if (x < 0 || x >= DISP_WIDTH || y < 0 || y >= DISP_CONTENT_HEIGHT) return;
    // The argument order is y, colour, x.
    disp_set_pixel(y, code, x);
}

void segment(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int code) {
    // One dot for each step of the longer extent, so the line has no gaps. From (0, 0) to (4, 2)
    // there are 4 steps and y runs 0, 0, 1, 1, 2. Equal end points give 0 steps and a single dot,
    // without the division.
    const int32_t steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
    for (int32_t i = 0; i <= steps; ++i) {
        const int32_t x = steps == 0 ? x1 : x1 + (x2 - x1) * i / steps;
        const int32_t y = steps == 0 ? y1 : y1 + (y2 - y1) * i / steps;
        dot(x, y, code);
    }
}

// An ellipse outline about (cx, cy) with half axes a, b; the upper half dotted when hidden.
void ellipse(int32_t cx, int32_t cy, int32_t a, int32_t b, int code, bool hidden_top) {
    // 180 dots, 2 degrees apart, which lie at most about a pixel apart up to a half axis of some
    // 28 pixels; a larger outline would show gaps.
    for (int k = 0; k < 360; k += 2) {
        const double t = k * 3.14159265358979 / 180.0;
        const int32_t x = cx + static_cast<int32_t>(std::lround(a * std::cos(t)));
        const int32_t y = cy + static_cast<int32_t>(std::lround(b * std::sin(t)));
        // Above the centre only every third dot is kept, which marks the far side of the body.
        if (hidden_top && y < cy && (k / 2) % 3 != 0) continue;
        dot(x, y, code);
    }
}

}  // namespace

void graph3d_template_picture_draw(int32_t x, int32_t y, int shape) {
    disp_fill_content_clipped(x, y, x + kPictureWidth - 1, y + kPictureHeight - 1, COLOR_WHITE);
    const int32_t cx = x + kPictureWidth / 2;
    const int32_t cy = y + kPictureHeight / 2;
    switch (static_cast<Graph3dShape>(shape)) {
        case G3D_SHAPE_LINE:  // a line through the box
            // Three lines one pixel apart make a thick stroke.
            for (int d = -1; d <= 1; ++d) segment(x + 8, y + 38 + d, x + 66, y + 6 + d, COLOR_BLUE);
            segment(x + 20, y + 10, x + 60, y + 10, COLOR_BLACK);
            segment(x + 14, y + 34, x + 54, y + 34, COLOR_BLACK);
            break;
        case G3D_SHAPE_PLANE: {  // a plane: a shaded parallelogram
            // Each row shifts left by half its number, and alternate red and white rows give the
            // shading. Row 26 runs from x + 7 to x + 53 at y + 35, exactly the lower edge drawn
            // below.
            for (int32_t r = 0; r <= 26; ++r)
                segment(x + 20 - r / 2, y + 9 + r, x + 66 - r / 2, y + 9 + r,
                        (r % 2 == 0) ? COLOR_RED : COLOR_WHITE);
            segment(x + 20, y + 9, x + 66, y + 9, COLOR_RED);
            segment(x + 7, y + 35, x + 53, y + 35, COLOR_RED);
            segment(x + 20, y + 9, x + 7, y + 35, COLOR_RED);
            segment(x + 66, y + 9, x + 53, y + 35, COLOR_RED);
            break;
        }
        case G3D_SHAPE_SPHERE:  // a sphere with its equator
            ellipse(cx, cy, 20, 20, COLOR_GREEN, false);
            ellipse(cx, cy, 20, 6, COLOR_GREEN, true);
            break;
        case G3D_SHAPE_CYLINDER:  // a cylinder
            ellipse(cx, y + 8, 16, 5, COLOR_BLUE, false);
            ellipse(cx, y + 36, 16, 5, COLOR_BLUE, true);
            segment(cx - 16, y + 8, cx - 16, y + 36, COLOR_BLUE);
            segment(cx + 16, y + 8, cx + 16, y + 36, COLOR_BLUE);
            break;
        case G3D_SHAPE_CONE:  // a cone
            ellipse(cx, y + 36, 18, 5, COLOR_MAGENTA, true);
            segment(cx, y + 4, cx - 18, y + 36, COLOR_MAGENTA);
            segment(cx, y + 4, cx + 18, y + 36, COLOR_MAGENTA);
            break;
        case G3D_SHAPE_NONE:  // no picture of its own: the white box
        case G3D_SHAPE_REVOLUTION:
            break;
    }
}
