// Small drawing operations shared by the graph screens: the 3 x 3 dot of Draw Type Plot and
// grid dots in a plane; styled points and lines drawn straight into the display over the
// composed graph (cursor lines and sketches that must not touch the planes); the frame around
// the graph area; the blit of a whole plane; a function's label; the colour cycle of list graphs;
// two tests on range flags; and the replay of one graph from its point records.
//
// Coordinates are plane pixels (columns 0..383, rows 0..191); plane row r is display row r + 24.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/graph/engine/graph_context.h"

// The 3 x 3 pixels around (column, row), each only inside the graph area (and the clipping band);
// each visible pixel is written to the display unless the flags carry GRAPH_SCREEN_NO_DISPLAY.
void graph_plane_plot_dot3(int32_t column, int32_t row, uint8_t* plane, uint32_t flags,
                           uint8_t colour);
// A styled point straight into the display, clipped to the graph area: style 2 a 3 x 3 block,
// 3 a 5 x 5 block, 5 the block when index mod 9 <= 3, 8 the block when index mod 6 = 0, any other
// style one pixel.
void graph_screen_plot_styled(uint8_t style, uint8_t colour, uint32_t index, int32_t column,
                              int32_t row, uint32_t flags);
// A line straight into the display through graph_screen_plot_styled, the index counting from 0
// at the first pixel; style 1 draws nothing.
void graph_screen_line(int32_t column1, int32_t row1, int32_t column2, int32_t row2, uint8_t style,
                       uint8_t colour, uint32_t flags);
// graph_screen_line across the area (or its half) at a row.
void graph_screen_hline(uint32_t flags, int32_t row, uint8_t style, uint8_t colour);
// A 3-pixel frame on the display around (x1..x2, y1..y2) (content coordinates, any order).
void graph_screen_frame_box(int32_t x1, int32_t x2, int32_t y1, int32_t y2, uint8_t colour);
// Everything outside the graph area of a plane made transparent.
void graph_plane_mark_border(uint8_t* plane);
// The same border in the display painted with the near-white of code 15.
void graph_screen_frame_pattern();
// The whole plane at display row 24, every code drawn (no transparent code).
void graph_picture_blit(const uint8_t* plane);
// A function's label at the label band of line 1 or 2: the name up to its relation sign, the sign,
// then the expression, each character of the expression in colour b when it is the highlighted
// character, else in colour a. Stops before a character that would reach column 384.
void graph_draw_func_name_text(const uint8_t* name, const uint8_t* expression, uint8_t colour_a,
                               uint8_t colour_b, int line);
// The character the labels highlight (the dynamic coefficient of a Vave Durar graph); 0 none.
extern uint8_t graph_label_highlight;

// The position 0..4 in the list colour cycle (blue, red, green, magenta, black) at which the
// elements of a list graph start.
int graph_list_colour_start(uint8_t colour, int number);
// The colour of element k (from 1) of a list graph that starts at position start.
uint8_t graph_list_colour(int start, int element);
// True when a = b and a is 0 or one of the single range flags.
bool graph_range_flags_same(uint16_t a, uint16_t b);
// False only for opposite flags (above and below, left and right): no segment joins them.
bool graph_clip_flags_crossing(uint16_t a, uint16_t b);

// Redraws element `element` (from 1) of entry n from its point records in the colour, without
// evaluating: 0, or 43 (Data ERROR) when the entry has no records.
[[nodiscard]] int graph_func_replay(GraphContext& ctx, int n, int element, uint8_t colour);

// Composes display rows first..last of the content area from the planes (white, the second
// plane, the background plane when present, the first plane), as the redraw does, for the label
// band that the sequential drawing rewrites.
void graph_compose_rows(const uint8_t* plane, int32_t first, int32_t last);
