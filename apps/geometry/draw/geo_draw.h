// The drawing primitives of Geometry: lines of a width and colour, segments, infinite lines and
// rays cut to the window, circles and arcs, filled polygons and discs, the marks of points and
// name labels in the mini font. They draw straight into the display memory (Vram), content
// coordinates, every pixel tested against the plane's pixel rectangle (bounds inclusive) before
// it is written. World pieces are clipped to the plane's window box in geometry numbers first
// (geo_clip_segment), so that nothing far outside the window reaches the pixel code.
//
// Colours are ColorCodes 0..15 (only the low four bits are used). Fill mode 1 is the light fill
// (the colour combined by "and" with the pixels below, so that lines stay visible); any other
// mode fills solid. Point marks are drawn by inverting pixels: drawing one twice removes it.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/geometry/draw/geo_plane.h"
#include "apps/geometry/kernel/geo_records.h"

constexpr int GEO_FILL_LIGHT = 1;

// Style codes of label texts (the system's mini-font styles).
constexpr int GEO_LABEL_STYLE_PLAIN = 16;
constexpr int GEO_LABEL_STYLE_OBJECT = 17;
constexpr int GEO_LABEL_STYLE_SELECTED = 18;

// A pixel line of the plane's line width: width 1 one pixel wide; a horizontal or vertical line
// as w one-pixel lines side by side; any other as runs of w + 1 pixels across its major axis.
void geo_draw_line(const GeoPixelLine& line, GeoPlane& plane, int colour);
// A world segment clipped to the window and drawn with geo_draw_line.
void geo_draw_world_line(const GeoPoint& a, GeoPlane& plane, const GeoPoint& b, int colour);
void geo_draw_segment(int colour, const GeoSegment& segment, GeoPlane& plane);
// The visible part of the infinite line.
void geo_draw_line_through(const GeoLine& line, GeoPlane& plane, int colour);
// The half line from the start in the direction, up to where it leaves the window.
void geo_draw_ray(GeoPlane& plane, const GeoPoint& start, const GeoPoint& direction, int colour);
// A circle: the pixel circle of radius r (the plane's width inwards) below 384 pixels, else 36
// clipped chords.
void geo_draw_circle_outline(GeoPlane& plane, const GeoPoint& centre, const GeoNum& radius,
                             int colour);
// Six chords from the start point about the centre over the span from the start to the end
// angle (2 pi added to a negative span).
void geo_draw_arc_chords(const GeoPoint& centre, const GeoPoint& start, GeoPlane& plane,
                         const GeoNum& start_angle, const GeoNum& end_angle, int colour);
// An even-odd fill of the polygon of the world points (closed when its last point is not its
// first; nothing with fewer than four points after closing).
void geo_fill_area(GeoPlane& plane, const GeoPoint* points, int count, int colour, int mode);
// The same on pixel corners.
void geo_fill_polygon_pixels(GeoPlane& plane, const GeoPixel* points, int count, int colour,
                             int mode);
// Whether light fills blend 50 % with the pixels below (the view's background is a full-colour
// picture) instead of being combined by "and".
void geo_draw_set_blending(bool on);
// A filled disc of pixel radius r about (cx, cy); a light fill blends only when allowed.
void geo_fill_disc(GeoPlane& plane, int32_t cx, int32_t cy, int32_t r, int colour, int mode,
                   int allow_blending);
// A point's dot when it lies in the window: size 0 or less one pixel, 1 a 3 x 3 dot, more a disc
// of that radius.
void geo_draw_point_dot(int size, GeoPlane& plane, const GeoPoint& p, int colour);
// The selection mark: filled, a checkerboard of the 19 x 19 square; else a frame four pixels
// thick around an untouched 11 x 11 centre. Inverted pixels.
void geo_draw_point_mark(const GeoPlane& plane, GeoPixel pixel, bool filled);
// The small mark: the 13 x 13 square inverted.
void geo_draw_point_small(const GeoPlane& plane, GeoPixel pixel);
void geo_draw_point_if_visible(const GeoPoint& p, const GeoPlane& plane, bool filled);
void geo_draw_point_small_if_visible(const GeoPoint& p, const GeoPlane& plane);
// A handle of a figure where it is visible: the small mark when mode is not 0 (erasing), else
// the selection mark, filled when the figure is selected.
void geo_draw_handle(const GeoPoint& p, const GeoPlane& plane, int mode, bool selected);

// The pixel width of a calculator text's display form in the mini font.
int32_t geo_label_width(const char* text);
// The rectangle of a name label at the world point by placement code 0..7 (8 chooses by
// geo_label_placement_auto; others give an empty rectangle) with the gap. Draws nothing.
ZRRect geo_draw_name_label(const GeoPoint& p, const char* text, GeoPlane& plane, int placement,
                           int gap);
// The text in the mini font at the rectangle's top-left, style and colour, background colour 7;
// nothing when the top is 188 or more (or negative); leading characters that start left of 0
// are skipped.
void geo_draw_label_text(const ZRRect& rect, const char* text, int style, int colour);
// A point's name placed by the window quadrant, gap 1, drawn when it meets the plane.
void geo_draw_point_label(GeoPlane& plane, const GeoPoint& p, const char* text, int colour);
// A frame three pixels wide just outside the rectangle, inverted.
void geo_draw_text_frame(const ZRRect& rect, bool filled);
bool geo_rects_meet(const ZRRect& a, const ZRRect& b);
// Whether a pixel is near enough to the drawing area that rectangles around it can be formed
// (world points far outside the window map to the 32-bit bounds).
bool geo_pixel_in_reach(const GeoPixel& p);

// The placement code in the direction of the angle (radians): right, upper right, above, upper
// left, left, lower left, below, lower right give 1, 5, 0, 4, 3, 6, 2, 7.
int geo_label_placement_for_angle(const GeoNum& angle);
int geo_label_placement_auto(const GeoPoint& p, const GeoPlane& plane);

// The colour of an object drawn highlighted: c XOR 7, or 6 for colour 0.
inline int geo_highlight_colour(int colour) {
    return colour != 0 ? (colour ^ 7) : 6;
}
