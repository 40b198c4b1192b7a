// Plane pixels, styled points, lines and marks.
#include "engines/graph/engine/graph_plane.h"

#include <algorithm>

#include "base/display.h"
#include "engines/graph/engine/graph_planes.h"

namespace {

// Keeps graph pixels as 4-bit colours in two planes, the second stored directly behind the first,
// and brings the visible result into Vram. Lines hand their points to graph_plot_point_styled,
// which turns a style into blocks, patterns or union shading built from single pixel writes. Such
// a write first checks and shifts the column for the screen area, then stores the colour, then
// finds which plane shows at that place. Styled points share graph_style_counter, so the phase of
// broken and dotted patterns depends on how many points were plotted before.
bool odd(int32_t column, int32_t row) {
    return ((column + row) & 1) != 0;
}

// Offset of a pixel's byte; the column's nibble is high when even.
int32_t offset_of(int32_t row, int32_t column) {
    // Columns 4 and 5 both give byte 2 of their row; nibble_at and nibble_put then pick the half
    // by the column's parity.
    return row * GRAPH_PLANE_ROW_BYTES + column / 2;
}

uint8_t nibble_at(const uint8_t* plane, int32_t offset, int32_t column) {
    const uint8_t b = plane[offset];
    return (column & 1) == 0 ? b >> 4 : b & 0x0F;
}

// Changes the pixel's own half and keeps its neighbour's colour. Bits of value above the low four
// are lost either way, through the cast for the high half and the mask for the low one.
void nibble_put(uint8_t* plane, int32_t offset, int32_t column, uint8_t value) {
    uint8_t& b = plane[offset];
    b = (column & 1) == 0 ? static_cast<uint8_t>((b & 0x0F) | value << 4)
                          : static_cast<uint8_t>((b & 0xF0) | (value & 0x0F));
}

bool in_plane(int32_t offset) {
    return offset >= 0 && offset < static_cast<int32_t>(GRAPH_PLANE_BYTES);
}

// The plane column of an area pixel, or -1 when the area refuses it.
int32_t area_column(int32_t row, int32_t column, uint32_t flags) {
    const bool split = (flags & GRAPH_SCREEN_SPLIT) != 0;
    const int32_t right_limit = split ? GRAPH_LAST_COLUMN_SPLIT : GRAPH_LAST_COLUMN;
    if (row < GRAPH_FIRST_ROW || row > GRAPH_LAST_ROW || column < GRAPH_FIRST_COLUMN ||
        column > right_limit) {
        return -1;
    }
    // Both band limits are inclusive: a column equal to GRAPH_BAND_LEFT_END still belongs to the
    // left band, one equal to GRAPH_BAND_RIGHT_START to the right band.
    if ((flags & GRAPH_SCREEN_BAND) != 0) {
        const bool right_band = (flags & GRAPH_SCREEN_BAND_RIGHT) != 0;
        if (!right_band && column > GRAPH_BAND_LEFT_END) return -1;
        if (right_band && column < GRAPH_BAND_RIGHT_START) return -1;
    }
    // The shift comes last because the limits above are in area columns. The result is a plane
    // column; passing it through area_column again would shift it twice.
    if (split && (flags & GRAPH_SCREEN_RIGHT_HALF) != 0) column += GRAPH_SPLIT_SHIFT;
    return column;
}

uint8_t layer_get(int layer, int32_t row, int32_t column) {
    return graph_plane_get_pixel(row, column, graph_union_layers + layer * GRAPH_PLANE_BYTES);
}

void layer_put(int layer, int32_t row, int32_t column, uint8_t colour) {
    const int32_t offset = offset_of(row, column);
    // Layers lie one after another, a plane's size apart, so an offset beyond one plane would land
    // in a neighbouring layer.
    if (in_plane(offset)) {
        nibble_put(graph_union_layers + layer * GRAPH_PLANE_BYTES, offset, column, colour);
    }
}

bool layer_empty(int layer, int32_t row, int32_t column) {
    return layer_get(layer, row, column) == GRAPH_TRANSPARENT;
}

void second(int32_t column, int32_t row, uint8_t colour, uint32_t flags, uint8_t* plane) {
    graph_plane_set_pixel(row, column, plane, GRAPH_PIXEL_SECOND, flags, colour);
}

// The union shading of the k-th inequality that covers a pixel (styles 12..16).
void union_shade(uint8_t style, int32_t column, int32_t row, uint32_t flags, uint8_t colour,
                 uint8_t* plane) {
    const bool is_odd = odd(column, row);
    // A single cover is a checker: the colour is kept for the whole pixel in layer 0, but shown
    // only where column + row is odd.
    auto first_case = [&] {
        layer_put(0, row, column, colour);
        if (is_odd) second(column, row, colour, flags, plane);
    };
    // Two covers fill the checker: odd pixels show the first colour from layer 0, even ones the
    // new colour.
    auto second_case = [&] {
        layer_put(1, row, column, colour);
        second(column, row, is_odd ? layer_get(0, row, column) : colour, flags, plane);
    };
    // Three covers make diagonal stripes. In row 0, columns 0, 1, 2 show the new colour, layer 0
    // and layer 1; in row 1 the same columns show layer 0, layer 1 and the new colour.
    auto third_case = [&] {
        layer_put(2, row, column, colour);
        const int32_t c = (column + row % 3) % 3;
        const uint8_t shown = c == 1   ? layer_get(0, row, column)
                              : c == 2 ? layer_get(1, row, column)
                                       : colour;
        second(column, row, shown, flags, plane);
    };
    // Four covers share a 2 x 2 tile: the even row holds the new colour and layer 1, the odd row
    // layer 2 and layer 0. Layer 3 takes 0 instead of the colour, since this function only asks
    // whether that layer is empty.
    auto fourth_case = [&] {
        layer_put(3, row, column, 0);
        uint8_t shown = colour;
        if ((row & 1) != 0) {
            shown = (column & 1) != 0 ? layer_get(0, row, column) : layer_get(2, row, column);
        } else if ((column & 1) != 0) {
            shown = layer_get(1, row, column);
        }
        second(column, row, shown, flags, plane);
    };
    // The k-th inequality (k 5 for style 12: the fifth and later ones).
    const int k = style == GRAPH_STYLE_UNION ? 5 : style - GRAPH_STYLE_UNION;
    // An empty lower layer wins over k: with k 3, layer 0 set and layer 1 empty, the second case
    // runs. The shading so follows the number of covers a pixel has had, and the blending cases
    // find the layers they read already filled. Reordering these tests would break that.
    if (k == 1 || layer_empty(0, row, column)) {
        first_case();
    } else if (k == 2 || layer_empty(1, row, column)) {
        second_case();
    } else if (k == 3 || layer_empty(2, row, column)) {
        third_case();
    } else if (k == 4 || layer_empty(3, row, column)) {
        fourth_case();
    } else {
        // Five or more covers show a coarse checker of 2 x 2 blocks: columns 0 and 1 of rows 0 and
        // 1 are black, columns 2 and 3 beside them white.
        const bool white = ((column / 2 + row / 2) & 1) != 0;
        second(column, row, white ? COLOR_WHITE : COLOR_BLACK, flags, plane);
    }
}

// Styles 20 and 21: the checker masked by a picture, the background picture's (when there is
// one) or the one that its application keeps in the second plane.
void masked_checker(int32_t column, int32_t row, uint32_t flags, uint8_t colour, uint8_t* plane,
                    bool picture_in_second) {
    const uint8_t* mask = nullptr;
    if (picture_in_second) {
        mask = plane + GRAPH_PLANE_BYTES;
    } else if ((graph_background.flags & GRAPH_BG_PRESENT) != 0) {
        mask = graph_background_plane;
    }
    // A mask pixel of 0 leaves the second plane untouched; without a mask the checker goes
    // everywhere. When the picture is in the second plane, mask and target are the same pixels, so
    // the test has to come before the write.
    if (mask != nullptr && graph_plane_get_pixel(row, column, mask) == 0) return;
    // Even pixels are written as transparent, not skipped, which removes what the second plane
    // held there.
    second(column, row, odd(column, row) ? colour : GRAPH_TRANSPARENT, flags, plane);
}

// The Vram pixels a drawer wrote, reported as one changed area when it is done.
struct DirtyBox {
    // The box starts inverted, so the first add sets all four edges, and a box that received no
    // pixel fails the test in report and marks nothing.
    int32_t left = DISP_WIDTH;
    int32_t top = DISP_HEIGHT;
    int32_t right = -1;
    int32_t bottom = -1;
    void add(int32_t x, int32_t y) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
    void report() const {
        // The edges are inclusive, hence the + 1: a single pixel at x 10 has left and right 10 and
        // width 1.
        if (right >= left) disp_dirty_add(left, top, right - left + 1, bottom - top + 1);
    }
};

// graph_plane_set_pixel with the shown pixel's Vram write added to box instead of reported.
uint8_t set_pixel(int32_t row, int32_t column, uint8_t* plane, uint8_t mode, uint32_t area_flags,
                  uint8_t colour, DirtyBox& box) {
    column = area_column(row, column, area_flags);
    if (column < 0) return GRAPH_TRANSPARENT;
    const int32_t offset = offset_of(row, column);
    uint8_t* second_plane = plane + GRAPH_PLANE_BYTES;
    // Erasing clears either plane or both, by the mode's bits. Drawing writes just one, and the
    // second plane is taken when both bits are set.
    if ((mode & GRAPH_PIXEL_ERASE) != 0) {
        if ((mode & GRAPH_PIXEL_FIRST) != 0) nibble_put(plane, offset, column, GRAPH_TRANSPARENT);
        if ((mode & GRAPH_PIXEL_SECOND) != 0) {
            nibble_put(second_plane, offset, column, GRAPH_TRANSPARENT);
        }
    } else if ((mode & GRAPH_PIXEL_SECOND) != 0) {
        nibble_put(second_plane, offset, column, colour);
    } else {
        nibble_put(plane, offset, column, colour);
    }
    // The first plane covers the background picture, which covers the second plane. A colour
    // written to the second plane therefore stays hidden while either of the others is opaque
    // there, and the returned colour may differ from the one written.
    uint8_t shown = nibble_at(plane, offset, column);
    if (shown == GRAPH_TRANSPARENT && (graph_background.flags & GRAPH_BG_PRESENT) != 0) {
        shown = nibble_at(graph_background_plane, offset, column);
    }
    if (shown == GRAPH_TRANSPARENT) shown = nibble_at(second_plane, offset, column);
    // A pixel that is transparent throughout is not drawn, so Vram keeps what it showed: erasing
    // the planes does not by itself blank the screen.
    if ((area_flags & GRAPH_SCREEN_NO_DISPLAY) == 0 && shown != GRAPH_TRANSPARENT) {
        disp_vram_put_raw(column, row + DISP_STATUS_ROWS, disp_palette[shown & 0x0F]);
        box.add(column, row + DISP_STATUS_ROWS);
    }
    return shown;
}

// A half of 1 gives 3 x 3 pixels, 2 gives 5 x 5. Pixels outside the area are dropped singly, so a
// block at the edge is clipped, and the whole block is reported as one changed area.
void block(int32_t column, int32_t row, int32_t half, uint32_t flags, uint8_t colour,
           uint8_t* plane) {
    DirtyBox box{};
    for (int32_t r = row - half; r <= row + half; ++r) {
        for (int32_t c = column - half; c <= column + half; ++c) {
            set_pixel(r, c, plane, GRAPH_PIXEL_FIRST, flags, colour, box);
        }
    }
    box.report();
}

// 9 x 9 and 19 x 19 mark images, one string a row ('X' a pixel of the mark's colour).
constexpr const char* MARK_SQUARE[9] = {".........", ".XXXXXXX.", ".XXXXXXX.",
                                        ".XXXXXXX.", ".XXXXXXX.", ".XXXXXXX.",
                                        ".XXXXXXX.", ".XXXXXXX.", "........."};
constexpr const char* MARK_HOLLOW[9] = {"XXXXXXXXX", "XXXXXXXXX", "XX.....XX",
                                        "XX.....XX", "XX.....XX", "XX.....XX",
                                        "XX.....XX", "XXXXXXXXX", "XXXXXXXXX"};
constexpr const char* MARK_RING[9] = {"..XXXXX..", ".XX...XX.", "XX.XXX.XX",
                                      "X.XX.XX.X", "X.X...X.X", "X.XX.XX.X",
                                      "XX.XXX.XX", ".XX...XX.", "..XXXXX.."};
constexpr const char* MARK_CROSS[19] = {
    "....X.........X....", "...XXX.......XXX...", "..XXXXX.....XXXXX..", ".XXX.XXX...XXX.XXX.",
    "XXX...XXX.XXX...XXX", ".XXX...XXXXX...XXX.", "..XXX...XXX...XXX..", "...XXX...X...XXX...",
    "....XXX.....XXX....", ".....XXX...XXX.....", "....XXX.....XXX....", "...XXX...X...XXX...",
    "..XXX...XXX...XXX..", ".XXX...XXXXX...XXX.", "XXX...XXX.XXX...XXX", ".XXX.XXX...XXX.XXX.",
    "..XXXXX.....XXXXX..", "...XXX.......XXX...", "....X.........X...."};

}  // namespace

uint8_t graph_plane_set_pixel(int32_t row, int32_t column, uint8_t* plane, uint8_t mode,
                              uint32_t area_flags, uint8_t colour) {
    DirtyBox box{};
    const uint8_t shown = set_pixel(row, column, plane, mode, area_flags, colour, box);
    box.report();
    return shown;
}

// Touches only the given plane: no Vram write, no changed area and no look at the other planes.
void graph_plane_put_pixel(int32_t row, int32_t column, uint8_t* plane, uint32_t area_flags,
                           uint8_t colour) {
    column = area_column(row, column, area_flags);
    if (column >= 0) nibble_put(plane, offset_of(row, column), column, colour);
}

// For the 3 x 3 styles, draws only the pixels that the block around the previous point does not
// cover, so that block must already be drawn. Moving from column 10 to 11 in one row leaves just
// the three pixels of column 12; an unmoved point draws nothing. Other styles are plotted in full.
void graph_plot_point_step(int32_t column, int32_t row, int32_t from_column, int32_t from_row,
                           uint8_t style, uint32_t area_flags, uint8_t colour, uint8_t* plane) {
    if (style != GRAPH_STYLE_NORMAL && style != 4) {
        graph_plot_point_styled(column, row, style, area_flags, colour, plane);
        return;
    }
    // This path bypasses graph_plot_point_styled, so it advances the pattern counter itself.
    ++graph_style_counter;
    const auto near = [](int32_t a, int32_t b) { return a - b <= 1 && b - a <= 1; };
    DirtyBox box{};
    for (int32_t r = row - 1; r <= row + 1; ++r) {
        for (int32_t c = column - 1; c <= column + 1; ++c) {
            if (near(r, from_row) && near(c, from_column)) continue;
            set_pixel(r, c, plane, GRAPH_PIXEL_FIRST, area_flags, colour, box);
        }
    }
    box.report();
}

void graph_plot_point_styled(int32_t column, int32_t row, uint8_t style, uint32_t area_flags,
                             uint8_t colour, uint8_t* plane) {
    // The counter moves for every call, even when the style draws nothing at this point; the gaps
    // of the patterns depend on that.
    const uint32_t count = graph_style_counter++;
    switch (style) {
        case GRAPH_STYLE_NORMAL:
        case 4:
            block(column, row, 1, area_flags, colour, plane);
            return;
        case GRAPH_STYLE_THICK:
            block(column, row, 2, area_flags, colour, plane);
            return;
        case GRAPH_STYLE_BROKEN:
            // Points 0 to 3 of each nine are drawn and 4 to 8 skipped. As blocks are three wide, a
            // horizontal line shows dashes of six pixels with gaps of three.
            if (count % 9 < 4) block(column, row, 1, area_flags, colour, plane);
            return;
        case 6:
            // Every second point draws a ring of eight pixels, whose centre is left as it was.
            if ((count & 1) == 0) return;
            for (int32_t r = row - 1; r <= row + 1; ++r) {
                for (int32_t c = column - 1; c <= column + 1; ++c) {
                    if (r != row || c != column) {
                        graph_plane_set_pixel(r, c, plane, GRAPH_PIXEL_FIRST, area_flags, colour);
                    }
                }
            }
            return;
        case 7:
            for (int32_t r = row - 1; r <= row + 1; ++r) {
                for (int32_t c = column - 1; c <= column + 1; ++c) {
                    // The parity is that of the plane position, not of the point, so overlapping
                    // neighbours agree on one checker. An even point gets its four side
                    // neighbours, an odd one its centre and corners.
                    if (odd(c, r)) {
                        graph_plane_set_pixel(r, c, plane, GRAPH_PIXEL_FIRST, area_flags, colour);
                    }
                }
            }
            return;
        case GRAPH_STYLE_DOT:
        case GRAPH_STYLE_DOT_CONSTANT:
            // One block in six points leaves gaps of three pixels on a horizontal line.
            if (count % 6 == 0) block(column, row, 1, area_flags, colour, plane);
            return;
        case 9:
            if ((row & 1) != 0) {
                graph_plane_set_pixel(row, column, plane, GRAPH_PIXEL_FIRST, area_flags, colour);
            }
            return;
        case 10:
            if ((column & 1) != 0) {
                graph_plane_set_pixel(row, column, plane, GRAPH_PIXEL_FIRST, area_flags, colour);
            }
            return;
        case GRAPH_STYLE_DYNA:
            // The centre also goes into the second plane, so a one-pixel trace of the curve
            // remains when the first plane is cleared.
            graph_plane_set_pixel(row, column, plane, GRAPH_PIXEL_SECOND, area_flags, colour);
            block(column, row, 1, area_flags, colour, plane);
            return;
        case 12:
        case 13:
        case 14:
        case 15:
        case 16:
            union_shade(style, column, row, area_flags, colour, plane);
            return;
        case GRAPH_STYLE_NOTHING:
            return;
        case GRAPH_STYLE_MASKED_CHECKER:
        case GRAPH_STYLE_MASKED_CHECKER_SECOND:
            masked_checker(column, row, area_flags, colour, plane,
                           style == GRAPH_STYLE_MASKED_CHECKER_SECOND);
            return;
        case GRAPH_STYLE_CHECKER:
            if (odd(column, row)) second(column, row, colour, area_flags, plane);
            return;
        default:
            // The top three bits of any other style serve as the pixel mode. An unlisted style
            // below 32 gives mode 0, which draws into the first plane.
            graph_plane_set_pixel(row, column, plane, static_cast<uint8_t>(style & 0xE0),
                                  area_flags, colour);
            return;
    }
}

void graph_line_pixels(int32_t column1, int32_t row1, int32_t column2, int32_t row2, uint8_t* plane,
                       uint8_t style, uint32_t area_flags, uint8_t colour) {
    if (style == GRAPH_STYLE_NONE) return;
    graph_bresenham(column1, row1, column2, row2, [&](int32_t c, int32_t r) {
        // Each pixel of the line advances the style counter, so a broken or dotted pattern runs on
        // across joined segments instead of restarting.
        graph_plot_point_styled(c, r, style, area_flags, colour, plane);
    });
}

void graph_line_styled(uint8_t* plane, uint32_t area_flags, int32_t column1, int32_t row1,
                       int32_t column2, int32_t row2, uint8_t style, uint8_t colour) {
    // Plotting the start separately takes one extra count, so the line's pattern begins one step
    // later than with graph_line_pixels alone.
    graph_plot_point_styled(column1, row1, style, area_flags, colour, plane);
    graph_line_pixels(column1, row1, column2, row2, plane, style, area_flags, colour);
}

void graph_plot_mark(uint8_t kind, uint8_t* plane, int32_t column, int32_t row, uint8_t mode,
                     uint32_t area_flags, uint8_t colour) {
    const char* const* image = nullptr;
    int32_t size = 9;
    switch (kind) {
        case GRAPH_MARK_DOT:
            for (int32_t r = row - 1; r <= row + 1; ++r) {
                for (int32_t c = column - 1; c <= column + 1; ++c) {
                    // Without a plane the dot draws nothing, unlike the image marks below, which
                    // then go straight to Vram.
                    if (plane != nullptr)
                        graph_plane_set_pixel(r, c, plane, mode, area_flags, colour);
                }
            }
            return;
        case GRAPH_MARK_SQUARE:
            image = MARK_SQUARE;
            break;
        case GRAPH_MARK_HOLLOW:
            image = MARK_HOLLOW;
            break;
        case GRAPH_MARK_RING:
            image = MARK_RING;
            break;
        case GRAPH_MARK_CROSS:
            image = MARK_CROSS;
            size = 19;
            break;
        default:
            return;
    }
    // Both sizes are odd, so the image centres on the point: 9 gives 4 pixels on each side, 19
    // gives 9.
    const int32_t half = size / 2;
    for (int32_t y = 0; y < size; ++y) {
        for (int32_t x = 0; x < size; ++x) {
            if (image[y][x] != 'X') continue;
            const int32_t c = column - half + x;
            const int32_t r = row - half + y;
            // The limits are needed here because the direct Vram write does not pass through
            // area_column. They are the full area's; split and band limits apply only on the plane
            // path.
            if (c < GRAPH_FIRST_COLUMN || c > GRAPH_LAST_COLUMN || r < GRAPH_FIRST_ROW ||
                r > GRAPH_LAST_ROW) {
                continue;
            }
            if (plane != nullptr) {
                graph_plane_set_pixel(r, c, plane, mode, area_flags, colour);
            } else {
                disp_vram_put(c, r + DISP_STATUS_ROWS, disp_palette_color(colour));
            }
        }
    }
}
