// The 3D graph's own drawing into its frame buffer: blended and pen-style lines, the scan-line
// polygon fill, two small fonts with a white shadow, the 3 x 3 dot, and the depth sort of the
// polygon list. The frame is 384 x 192 RGB565 pixels, row-major, each pixel high byte first (the
// layout of the display's content area); every primitive writes only pixels with 3 <= x <= 381
// and 3 <= y <= 189 and skips the others one by one. Calculator thread only (the fill takes its
// edges from the calculator heap).
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int32_t G3D_FRAME_WIDTH = 384;
constexpr int32_t G3D_FRAME_HEIGHT = 192;
constexpr size_t G3D_FRAME_BYTES = 2 * G3D_FRAME_WIDTH * G3D_FRAME_HEIGHT;  // 147,456
// The drawable window.
constexpr int32_t G3D_DRAW_X_MIN = 3;
constexpr int32_t G3D_DRAW_X_MAX = 381;
constexpr int32_t G3D_DRAW_Y_MIN = 3;
constexpr int32_t G3D_DRAW_Y_MAX = 189;
// Share of the old pixel in a blended one.
constexpr int32_t G3D_BLEND_KEEP = 25;
constexpr uint16_t G3D_TRANSPARENT = 0xFFDF;

// Combine flags of graph3d_pixel_set (bits 0xE0 of a pen style code).
constexpr int G3D_COMBINE_SET = 0x20;
constexpr int G3D_COMBINE_SKIP = 0x40;
constexpr int G3D_COMBINE_MARK = 0x80;
// The usual pen style: a single point.
constexpr int G3D_PEN_POINT = 18;

inline uint16_t graph3d_frame_get(const uint8_t* frame, int32_t x, int32_t y) {
    const uint8_t* p = frame + 2 * (x + G3D_FRAME_WIDTH * y);
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}
inline void graph3d_frame_put(uint8_t* frame, int32_t x, int32_t y, uint16_t colour) {
    uint8_t* p = frame + 2 * (x + G3D_FRAME_WIDTH * y);
    p[0] = static_cast<uint8_t>(colour >> 8);
    p[1] = static_cast<uint8_t>(colour);
}
inline bool graph3d_drawable(int32_t x, int32_t y) {
    return x >= G3D_DRAW_X_MIN && x <= G3D_DRAW_X_MAX && y >= G3D_DRAW_Y_MIN && y <= G3D_DRAW_Y_MAX;
}

// Combine 0 or 0x20 writes the colour, 0x40 nothing, 0x80 + 0x20 writes 0x0F00, 0x80 nothing.
void graph3d_pixel_set(int32_t x, int32_t y, uint8_t* frame, int combine, uint16_t colour);
// 75 % colour over 25 % of the pixel there.
void graph3d_pixel_blend(int32_t x, int32_t y, uint8_t* frame, uint16_t colour);
// The 3 x 3 block around (x, y), blended.
void graph3d_block_blend(int32_t x, int32_t y, uint8_t* frame, uint16_t colour);
// The 3 x 3 block around (x, y) set in the colour, each pixel only when it lies in the frame;
// a dot at the frame's left or right edge loses the columns outside it.
void graph3d_plot_dot3(uint16_t colour, int32_t y, int32_t x, uint8_t* frame);

// Bresenham lines from Q to P: P is set, Q left out (one point when P = Q).
void graph3d_line_blend(int32_t xp, int32_t yp, int32_t xq, int32_t yq, uint8_t* frame,
                        uint16_t colour);
// The same with a blended 3 x 3 block at every step.
void graph3d_line_blend_thick(int32_t yp, int32_t yq, int32_t xp, int32_t xq, uint8_t* frame,
                              uint16_t colour);
// The pen point of a style code (low byte the style, bits 0xE0 the combine flags).
void graph3d_pen_point(int style, int32_t counter, uint8_t* frame, uint16_t colour, int32_t x,
                       int32_t y);
// A pen point at every step of the line from Q to P (P drawn, Q left out).
void graph3d_line_pen(int32_t xp, int32_t yp, int32_t xq, int32_t yq, uint8_t* frame, int style,
                      uint16_t colour, int32_t counter);
// The pen point at the end point, then the pen line from the start point to it.
void graph3d_line_styled(uint16_t colour, uint8_t* frame, const int32_t* end, const int32_t* start,
                         int style);

// Fills the polygon of count points (pairs of x, y) with blended pixels: 0, or 4 when the heap
// had no room for its edges (nothing drawn).
int graph3d_fill_polygon(const int32_t* points, int count, uint16_t colour, uint8_t* frame);
int graph3d_fill_quad(const int32_t* points, uint16_t colour, uint8_t* frame);
int graph3d_fill_triangle(const int32_t* points, uint16_t colour, uint8_t* frame);

// Calculator texts in the mini font (colour on background; G3D_TRANSPARENT leaves the pixels
// under clear bits) and in the mini-mini font (black), each glyph with a white copy one pixel
// right and down. Nothing for y >= 185; drawing stops before a glyph passing x 381. The x behind
// the last glyph drawn.
int32_t graph3d_text_mini(const uint8_t* text, int32_t x, int32_t y, uint16_t colour,
                          uint16_t background, uint8_t* frame);
int32_t graph3d_text_minimini(const uint8_t* text, int32_t x, int32_t y, uint16_t background,
                              uint8_t* frame);
// Width in pixels of a text in the mini (font 0x200) or mini-mini (0x300) font.
int32_t graph3d_text_width(const uint8_t* text, int font);

// The polygon record of the drawing list (not stored).
struct Graph3dCorner {
    int16_t x;
    int16_t y;
};
constexpr int16_t G3D_CORNER_ABSENT = -32768;
struct Graph3dPolygon {
    double depth;          // squared distance from the far view point
    Graph3dCorner c[4];    // vertex (i, j), (i, j - 1), (i - 1, j), (i - 1, j - 1)
    uint16_t line_colour;  // 0xFFDF: no edges
    uint16_t area_colour;  // 0xFFDF: no fill
    uint8_t kind;          // 0 surface, 16 surface of a line object (thick edges)
    uint8_t reserved[3];
};
static_assert(sizeof(Graph3dPolygon) == 32);

enum Graph3dPolygonKind : uint8_t {
    G3D_POLY_SURFACE = 0,
    G3D_POLY_LINE = 16,
};

// Sorts list[first..last] ascending by depth (the farthest first), exchanging whole records in
// place; records of equal depth keep no defined order.
void graph3d_depth_sort(Graph3dPolygon* list, int32_t first, int32_t last);
