// Drawing primitives of the graph planes: one pixel inside the graph area, a point in a line
// style (normal, thick, broken, dotted, thin and the shading patterns), Bresenham lines through
// the styled plotter, and the point marks of data graphs.
//
// A pixel set in a plane is also written into the display memory at once (unless the area flags
// carry GRAPH_SCREEN_NO_DISPLAY), so that graphs grow on screen while they are computed; nothing
// is sent to the shell per pixel: the drawing passes refresh the display once per frame and when
// they end (graph_display.h).
//
// "plane" is always the first graph plane of a pair: the second lies GRAPH_PLANE_BYTES behind it.
// Area flags are the low byte of the context's screen flags (split, right half, clipping band,
// no display copy). Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/graph/engine/graph_context.h"

// Mode byte of graph_plane_set_pixel.
constexpr uint8_t GRAPH_PIXEL_FIRST = 0x20;   // the given plane
constexpr uint8_t GRAPH_PIXEL_SECOND = 0x40;  // the second plane
constexpr uint8_t GRAPH_PIXEL_ERASE = 0x80;   // write 15 into the planes of bits 5 and 6

// Sets one pixel of the graph area by the mode: with GRAPH_PIXEL_ERASE, 15 into the first (bit 5)
// and second (bit 6) plane; otherwise the colour into the second plane with bit 6, else into the
// given plane. Outside the area (or the split half, or the clipping band) nothing happens. Answers
// the composed colour (the plane, else the background, else the second plane), which is also
// written to the display unless it is 15.
uint8_t graph_plane_set_pixel(int32_t row, int32_t column, uint8_t* plane, uint8_t mode,
                              uint32_t area_flags, uint8_t colour);

// Writes the colour into that one plane, clipped to the graph area as above, with nothing
// composed or shown: for a plane with no second behind it (the background plane).
void graph_plane_put_pixel(int32_t row, int32_t column, uint8_t* plane, uint32_t area_flags,
                           uint8_t colour);
// The pixel read, graph_plane_get_pixel, is storage/graph/graph_plane_store.h.
// A point in the style (GRAPH_STYLE_ codes); counts graph_style_counter once.
void graph_plot_point_styled(int32_t column, int32_t row, uint8_t style, uint32_t area_flags,
                             uint8_t colour, uint8_t* plane);
// The same for the next point of a line, one pixel step (at most one column and one row) after
// a point at (from_column, from_row) drawn with the same style, area and colour and nothing drawn
// since: the 3 x 3 block of the normal styles writes only its pixels that the block before did
// not cover (writing the others again would change nothing); other styles as above.
void graph_plot_point_step(int32_t column, int32_t row, int32_t from_column, int32_t from_row,
                           uint8_t style, uint32_t area_flags, uint8_t colour, uint8_t* plane);
// The pixels after (column1, row1) up to and including (column2, row2), each a styled point.
// Style GRAPH_STYLE_NONE draws nothing.
void graph_line_pixels(int32_t column1, int32_t row1, int32_t column2, int32_t row2, uint8_t* plane,
                       uint8_t style, uint32_t area_flags, uint8_t colour);
// (column1, row1) and then graph_line_pixels.
void graph_line_styled(uint8_t* plane, uint32_t area_flags, int32_t column1, int32_t row1,
                       int32_t column2, int32_t row2, uint8_t style, uint8_t colour);

// Point marks of data graphs.
constexpr uint8_t GRAPH_MARK_SQUARE = 0;
constexpr uint8_t GRAPH_MARK_DOT = 1;
constexpr uint8_t GRAPH_MARK_HOLLOW = 2;
constexpr uint8_t GRAPH_MARK_RING = 3;
constexpr uint8_t GRAPH_MARK_CROSS = 4;
// A mark centred on the pixel, clipped to the area; into the plane by the mode, or straight into
// the display memory when plane is null.
void graph_plot_mark(uint8_t kind, uint8_t* plane, int32_t column, int32_t row, uint8_t mode,
                     uint32_t area_flags, uint8_t colour);

// The Bresenham walk shared by the line drawers: calls step(column, row) for each of the
// pixels after the start up to and including the end.
template <typename Step>
void graph_bresenham(int32_t column1, int32_t row1, int32_t column2, int32_t row2, Step step) {
    const int32_t dc = column2 - column1;
    const int32_t dr = row2 - row1;
    const int32_t adc = dc < 0 ? -dc : dc;
    const int32_t adr = dr < 0 ? -dr : dr;
    const int32_t sc = dc < 0 ? -1 : 1;
    const int32_t sr = dr < 0 ? -1 : 1;
    const bool columns_major = adc >= adr;
    const int32_t n = columns_major ? adc : adr;
    const int32_t minor = columns_major ? adr : adc;
    int32_t error = n;
    int32_t c = column1;
    int32_t r = row1;
    for (int32_t i = 0; i < n; ++i) {
        error -= 2 * minor;
        if (error < 0) {
            error += 2 * n;
            if (columns_major) {
                r += sr;
            } else {
                c += sc;
            }
        }
        if (columns_major) {
            c += sc;
        } else {
            r += sr;
        }
        step(c, r);
    }
}
