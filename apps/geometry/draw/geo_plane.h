// The coordinate plane of Geometry drawing: GeoPlane maps a world window (geometry numbers)
// onto a rectangle of pixels of the content area (x 0..383, y 0..191, display row y + 24), and
// GeoGraph is the base of everything that is drawn as a plane with a window onto it: its static
// operations map between world and pixels through a plane, and its virtual operations give a
// curve by a parameter (x_at, y_at), which the walkers of the model follow.
//
// Only the base is here: the view, the function-graph and point-plot renderers derive from
// GeoGraph where the document and its views are built. Nothing here draws; geo_draw.h does.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/geometry/kernel/geo_records.h"

// A rectangle of pixels, all four bounds inclusive.
struct ZRRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
    // Adds dx to left and right and dy to top and bottom.
    void offset(int32_t dx, int32_t dy);
};
static_assert(sizeof(ZRRect) == 16);

struct GeoPixel {
    int32_t x;
    int32_t y;
};

struct GeoPixelLine {
    int32_t x1;
    int32_t y1;
    int32_t x2;
    int32_t y2;
};

// Drawing modes of a plane the objects ask about (the application keeps a copy of its
// interaction mode in the plane).
constexpr uint16_t GEO_MODE_AREA_CALC = 16;      // area calculation
constexpr uint16_t GEO_MODE_PENDING_ANGLE = 17;  // an attached angle being placed
constexpr uint16_t GEO_MODE_PICTURE = 18;        // drawing for a stored picture

struct GeoPlane {
    uint8_t line_width;  // pixels, 1 after initialisation
    ZRRect pixels;       // the drawing area
    GeoBox window;       // the world rectangle the pixel rectangle shows
    GeoNum x_scale;      // pixels per world unit
    GeoNum y_scale;
    GeoNum origin_x;  // world x at pixel column 0
    GeoNum origin_y;  // world y at pixel row 0
    uint16_t mode;
};

class GeoGraph {
  public:
    virtual ~GeoGraph() = default;

    // The curve: the point at parameter t (t itself for both in the base), and 1 when x is the
    // parameter itself (a function graph), 0 for a curve whose x is a function of t too.
    virtual GeoNum x_at(const GeoNum& t) { return t; }
    virtual GeoNum y_at(const GeoNum& t) { return t; }
    virtual int32_t is_continuous() { return 1; }

    // World to pixel: differences from the origin times the scales (y downwards), the
    // round-off tail cleaned, rounded half away from zero; beyond 32 bits 2147483647 or
    // -2147483647.
    static GeoPixel world_to_screen(const GeoPlane& plane, const GeoPoint& p);
    static GeoPoint screen_to_world(const GeoPlane& plane, int32_t x, int32_t y);
    static GeoPixelLine segment_to_screen(const GeoPlane& plane, const GeoSegment& segment);
    // The world box of the pixel rectangle's corners (left, bottom) and (right, top).
    static GeoBox screen_rect_to_box(const GeoPlane& plane, const ZRRect& rect);
    // The origin so that the world point maps to the pixel.
    static void anchor_pixel(GeoPlane& plane, const GeoPoint& p, int32_t x, int32_t y);
    // The same with the pixel given as two numbers (a half pixel allowed).
    static void anchor_point(GeoPlane& plane, const GeoNum& x, const GeoNum& y, const GeoPoint& p);
    // One common scale for both axes: the box's centre at the rectangle's centre (only a pan
    // when the scales are equal and the box keeps the window's size).
    static void fit_window(GeoPlane& plane, const GeoBox& box);
    // Separate scales: the box fills the pixel rectangle.
    static void set_window_scales(GeoPlane& plane, const GeoBox& box);
    static void window_rect(GeoBox& out, const GeoPlane& plane);
    // 4 left of the window's middle, else 5; 2 more below its middle.
    static int label_quadrant(const GeoPlane& plane, const GeoPoint& p);
};

// Line width 1, pixel rectangle 0, 0, 127, 63, the window fitted to the box, mode 1. The
// display is not touched.
void geo_view_init(GeoPlane& plane, const GeoBox& box);
// The plane of the whole content area (0, 0, 383, 191) showing the box with one scale.
void geo_plane_for_content(GeoPlane& plane, const GeoBox& box);
