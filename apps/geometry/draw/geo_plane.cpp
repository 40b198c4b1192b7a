/*
 * Converts between world coordinates and pixels through the scales and origin kept in a GeoPlane,
 * and sets those from a requested world box. World y grows upwards and pixel rows downwards, so
 * the y terms change sign in both directions. The fitting operations set the scales first, then
 * the origin, which is computed by dividing by them, and last derive the window back from the
 * pixel rectangle. The stored window is therefore what the pixels show, which can differ from the
 * box asked for.
 */
#include "apps/geometry/draw/geo_plane.h"

#include "apps/geometry/kernel/geo_box.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/kernel/geo_ops.h"
#include "apps/geometry/kernel/geo_vec.h"
#include "base/display.h"
#include "number/number_utils.h"

using namespace geo_ops;

void ZRRect::offset(int32_t dx, int32_t dy) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
}

namespace {

// Works on a copy because number_clean_tail changes its argument in place; a value that is not
// finite is returned unchanged.
GeoNum cleaned(const GeoNum& x) {
    if (!geo_num_is_finite(x)) return x;
    GeoNum r = x;
    (void)number_clean_tail(r);
    return r;
}

GeoNum pixels_of(int32_t n) {
    return geo_num_from_int(n);
}

// A pixel difference as the 16-bit value the scales are computed from.
GeoNum pixel_extent(int32_t from, int32_t to) {
    // The distance between the inclusive bounds, not the pixel count: columns 0 to 383 give 383,
    // so a box's edges map onto the first and last columns themselves.
    return geo_num_from_int(static_cast<int16_t>(to - from));
}

void recompute_window(GeoPlane& plane) {
    GeoBox box = GeoGraph::screen_rect_to_box(plane, plane.pixels);
    for (GeoNum* n : {&box.left, &box.right, &box.top, &box.bottom}) *n = cleaned(*n);
    plane.window = box;
}

}  // namespace

GeoPixel GeoGraph::world_to_screen(const GeoPlane& plane, const GeoPoint& p) {
    const GeoNum px = cleaned((p.x - plane.origin_x) * plane.x_scale);
    const GeoNum py = cleaned((p.y - plane.origin_y) * (-plane.y_scale));
    return GeoPixel{geo_num_to_int_clamped(px), geo_num_to_int_clamped(py)};
}

GeoPoint GeoGraph::screen_to_world(const GeoPlane& plane, int32_t x, int32_t y) {
    const GeoNum dx = cleaned(pixels_of(x) / plane.x_scale);
    const GeoNum dy = cleaned(pixels_of(-y) / plane.y_scale);
    return GeoPoint{plane.origin_x + dx, plane.origin_y + dy};
}

GeoPixelLine GeoGraph::segment_to_screen(const GeoPlane& plane, const GeoSegment& segment) {
    const GeoPixel a = world_to_screen(plane, segment.p1);
    const GeoPixel b = world_to_screen(plane, segment.p2);
    return GeoPixelLine{a.x, a.y, b.x, b.y};
}

// The corners are not sorted: with positive scales, top is above bottom only when y1 is the
// greater world y.
ZRRect GeoGraph::rect_to_screen(const GeoPlane& plane, const GeoRect& rect) {
    const GeoPixel a = world_to_screen(plane, GeoPoint{rect.x1, rect.y1});
    const GeoPixel b = world_to_screen(plane, GeoPoint{rect.x2, rect.y2});
    return ZRRect{a.x, a.y, b.x, b.y};
}

GeoBox GeoGraph::screen_rect_to_box(const GeoPlane& plane, const ZRRect& rect) {
    const GeoPoint lower_left = screen_to_world(plane, rect.left, rect.bottom);
    const GeoPoint upper_right = screen_to_world(plane, rect.right, rect.top);
    return geo_box_from_points(lower_left, upper_right);
}

void GeoGraph::anchor_pixel(GeoPlane& plane, const GeoPoint& p, int32_t x, int32_t y) {
    anchor_point(plane, pixels_of(x), pixels_of(y), p);
}

// Solves the world_to_screen formulas for the origin, so both scales must already be set and not
// zero.
void GeoGraph::anchor_point(GeoPlane& plane, const GeoNum& x, const GeoNum& y, const GeoPoint& p) {
    plane.origin_x = p.x - cleaned(x / plane.x_scale);
    plane.origin_y = p.y + cleaned(y / plane.y_scale);
}

void GeoGraph::set_window_scales(GeoPlane& plane, const GeoBox& box) {
    plane.x_scale = pixel_extent(plane.pixels.left, plane.pixels.right) / (box.right - box.left);
    plane.y_scale = pixel_extent(plane.pixels.top, plane.pixels.bottom) / (box.top - box.bottom);
    anchor_pixel(plane, GeoPoint{box.left, box.top}, plane.pixels.left, plane.pixels.top);
    recompute_window(plane);
}

void GeoGraph::fit_window(GeoPlane& plane, const GeoBox& box) {
    const GeoNum width = box.right - box.left;
    const GeoNum height = box.top - box.bottom;
    if (geo_num_equal(plane.x_scale, plane.y_scale) &&
        is_zero(width - (plane.window.right - plane.window.left)) &&
        is_zero(height - (plane.window.top - plane.window.bottom))) {
        // Same size and same top-left corner: origin and window stay exactly as they are.
        if (abs(box.left - plane.window.left) < GEO_TOLERANCE &&
            is_zero(box.top - plane.window.top)) {
            return;
        }
        anchor_pixel(plane, GeoPoint{box.left, box.top}, plane.pixels.left, plane.pixels.top);
        recompute_window(plane);
        return;
    }
    // Only the width sets the scale. A box of -10 to 10 both ways on 384 x 192 pixels gives 383 /
    // 20 = 19.15, so just 191 / 19.15, about 9.97 units of height, stay visible around the centre.
    const GeoNum scale = pixel_extent(plane.pixels.left, plane.pixels.right) / width;
    plane.x_scale = scale;
    plane.y_scale = scale;
    const GeoPoint centre{(box.left + box.right) * GEO_HALF, (box.top + box.bottom) * GEO_HALF};
    // The middle may fall between pixels, (0 + 383) / 2 = 191.5, which anchor_pixel could not
    // take.
    anchor_point(plane, pixels_of(plane.pixels.left + plane.pixels.right) * GEO_HALF,
                 pixels_of(plane.pixels.top + plane.pixels.bottom) * GEO_HALF, centre);
    recompute_window(plane);
}

void GeoGraph::window_rect(GeoBox& out, const GeoPlane& plane) {
    geo_box_copy(out, plane.window);
}

// The codes agree with the label placements: 4 upper left, 5 upper right, 6 lower left, 7 lower
// right, so a name points away from the window's middle. A point exactly on a middle line counts
// as right or upper.
int GeoGraph::label_quadrant(const GeoPlane& plane, const GeoPoint& p) {
    const GeoNum mid_x = (plane.window.left + plane.window.right) * GEO_HALF;
    const GeoNum mid_y = (plane.window.top + plane.window.bottom) * GEO_HALF;
    int code = p.x < mid_x ? 4 : 5;
    if (p.y < mid_y) code += 2;
    return code;
}

namespace {

void init_plane(GeoPlane& plane, const ZRRect& pixels, const GeoBox& box) {
    plane.line_width = 1;
    plane.pixels = pixels;
    // fit_window compares the box with the current window and scales before replacing them, so
    // they need defined values first.
    geo_box_clear(plane.window);
    plane.x_scale = GEO_ZERO;
    plane.y_scale = GEO_ZERO;
    plane.origin_x = GEO_ZERO;
    plane.origin_y = GEO_ZERO;
    GeoGraph::fit_window(plane, box);
    plane.mode = 1;
}

}  // namespace

void geo_view_init(GeoPlane& plane, const GeoBox& box) {
    init_plane(plane, ZRRect{0, 0, 127, 63}, box);
    disp_fill_content(COLOR_WHITE);
}

void geo_plane_for_content(GeoPlane& plane, const GeoBox& box) {
    init_plane(plane, ZRRect{0, 0, DISP_WIDTH - 1, DISP_CONTENT_HEIGHT - 1}, box);
}
