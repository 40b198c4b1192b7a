// The periodic table's pictures, drawn at build time by tools/elemgen with our own code: the
// start-menu background, the table with its highlight pieces, the large view's background and
// cells, the two series pictures, a picture for each element's detail page, the Chinese names
// the GB font has no characters for, and the pieces of the constants' symbols and formulas that
// the calculator's font lacks. Full-colour pictures are RGB565 (high byte first), each one zlib
// stream; the others are one bit a pixel, rows of whole bytes, the leftmost pixel in the high
// bit. The drawers put them into the display memory (content coordinates). Calculator thread
// only.
#pragma once

#include <cstdint>

struct ElemPicture {
    const uint8_t* data;
    uint32_t size;  // bytes of the zlib stream
    uint16_t width;
    uint16_t height;
};

// A piece pasted over the table to highlight one group: its group bit, the cell at its
// top-left corner and the picture.
struct ElemHighlightPiece {
    uint8_t group_bit;
    uint8_t row;
    uint8_t column;
    ElemPicture picture;
};

// A one-bit picture 24 rows high that completes a text: its id (the width class of the id
// gives its cells of 18 pixels) and its rows.
struct ElemTextPicture {
    int32_t id;
    int32_t cells;
    const uint8_t* rows;  // 24 rows of ceil(18 cells / 8) bytes
};

constexpr int ELEM_PHOTO_WIDTH = 192;
constexpr int ELEM_PHOTO_HEIGHT = 96;
constexpr int ELEM_LARGE_CELL_WIDTH = 48;
constexpr int ELEM_LARGE_CELL_HEIGHT = 24;
constexpr int ELEM_HIGHLIGHT_PIECES = 8;
// Large cells: elements 1..118 at index n - 1, then the lanthanoid and the actinoid marker.
constexpr int ELEM_LARGE_CELLS = 120;
constexpr int ELEM_LARGE_LANTHANOID_MARKER = 118;
constexpr int ELEM_LARGE_ACTINOID_MARKER = 119;
// Chinese names drawn as pictures: elements 104-114 and 116-118, in that order.
constexpr int ELEM_CJK_PICTURES = 14;

// Written by tools/elemgen (elem_picture_data.cpp in the build tree).
extern const ElemPicture elem_picture_menu;       // 384 x 168, the start menu's background
extern const ElemPicture elem_picture_table;      // 384 x 154, the whole table
extern const ElemPicture elem_picture_large;      // 384 x 168, the large view's headers
extern const ElemPicture elem_picture_series[2];  // 384 x 168, lanthanoids, actinoids
extern const ElemPicture elem_picture_photos[118];
extern const ElemPicture elem_picture_large_cells[ELEM_LARGE_CELLS];
extern const ElemHighlightPiece elem_highlight_pieces[ELEM_HIGHLIGHT_PIECES];
extern const uint8_t elem_cjk_names16[ELEM_CJK_PICTURES][32];  // 16 x 16
extern const uint8_t elem_cjk_names24[ELEM_CJK_PICTURES][72];  // 24 x 24
extern const ElemTextPicture elem_text_pictures[];
extern const int32_t elem_text_picture_count;

// Inflates the picture straight into the display memory with its top-left corner at content
// (x, y); rows or columns outside the content area are not drawn. 0, or the inflater's code
// (then what was inflated stays).
int32_t elem_picture_draw(const ElemPicture& picture, int32_t x, int32_t y);
// The text picture of the id, null for none.
const ElemTextPicture* elem_text_picture(int32_t id);
// Draws a text picture at content (x, y) in the colour over what is there (clear bits leave the
// screen), or with a background colour where background is not negative. Answers its width.
int32_t elem_text_picture_draw(int32_t id, int32_t x, int32_t y, uint16_t colour,
                               int32_t background);
// The Chinese name picture of element n (16 or 24 pixels square), null when n has none.
const uint8_t* elem_cjk_name_picture(int n, int size);
// Draws a one-bit square picture of the size at content (x, y): set bits in the colour, clear
// bits in the background.
void elem_square_bitmap_draw(const uint8_t* rows, int32_t size, int32_t x, int32_t y,
                             uint16_t colour, uint16_t background);
