// Drawing the add-in's own messages (elem_texts.h): each is drawn with the glyph sets of its code
// page, which are emptied again afterwards. Content coordinates, RGB565 colours; limit is the
// first pixel column a text must not reach (-1 none). Calculator thread only.
#pragma once

#include <cstdint>

// Normal font (24-pixel code-page glyphs for a Chinese text). Answers the end x.
int32_t elem_draw_msg(int32_t n, int32_t x, int32_t y, uint32_t flags, int32_t limit,
                      uint16_t foreground, uint16_t background);
// Mini font (16-pixel code-page glyphs). Answers the end x.
int32_t elem_draw_msg_mini(int32_t n, int32_t x, int32_t y, uint32_t flags, int32_t limit,
                           uint16_t foreground, uint16_t background);
// The pixel width of the message in the normal or the mini font.
int32_t elem_msg_width(int32_t n, bool mini);
// A popup line: the message black on white at (x, y) in the normal font, the rest of the line
// cleared white up to x right (rows y..y + 23).
void elem_draw_msg_line(int32_t n, int32_t x, int32_t y, int32_t right);
// The colour over content x x1..x2, rows y1..y2 (corners included); elem_clear fills white.
void elem_fill(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t colour);
void elem_clear(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// A one-pixel outline in the colour (content coordinates, corners included).
void elem_outline(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t colour);
// The white cursor frame of the table's screens: the cell's rectangle and the one a pixel inside.
void elem_cursor_frame(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
