// The graph planes, the pixel read and PxlTest( (see graph_plane_store.h).
#include "storage/graph/graph_plane_store.h"

#include "storage/graph/graph_work.h"

uint8_t graph_planes[2 * GRAPH_PLANE_BYTES];
uint8_t graph_background_plane[GRAPH_PLANE_BYTES];

uint8_t graph_plane_get_pixel(int32_t row, int32_t column, const uint8_t* plane) {
    // The column needs its own test: column 384 of row 0 would otherwise give offset 192, the
    // first byte of row 1.
    if (column < 0 || column >= GRAPH_PLANE_WIDTH) return 0xFF;
    const int32_t offset = row * GRAPH_PLANE_ROW_BYTES + column / 2;
    // This also covers the row: row -1 gives at most -1 and row 192 at least 36864.
    if (offset < 0 || offset >= static_cast<int32_t>(GRAPH_PLANE_BYTES)) return 0xFF;
    const uint8_t b = plane[offset];
    return (column & 1) == 0 ? b >> 4 : b & 0x0F;
}

int graph_pxltest(int32_t row, int32_t column) {
    // Program pixel (1, 1) is plane pixel (3, 3).
    constexpr int32_t PIXEL_OFFSET = 2;
    if (graph_grpmode_read() == 0) return -1;
    const int32_t r = row + PIXEL_OFFSET;
    const int32_t c = column + PIXEL_OFFSET;
    uint8_t colour = graph_plane_get_pixel(r, c, graph_planes);
    // The 0xFF of a pixel outside the plane differs from 15, so it does not fall through to the
    // other planes.
    if (colour == GRAPH_TRANSPARENT && (graph_background.flags & GRAPH_BG_PRESENT) != 0) {
        colour = graph_plane_get_pixel(r, c, graph_background_plane);
    }
    if (colour == GRAPH_TRANSPARENT) {
        colour = graph_plane_get_pixel(r, c, graph_planes + GRAPH_PLANE_BYTES);
    }
    static constexpr int PROGRAM_COLOUR[8] = {1, 2, 5, 6, 3, 4, 7, 0};
    // The mask keeps the index inside the table. Transparent 15 and the outside value 0xFF both
    // become 7, which gives program colour 0.
    return PROGRAM_COLOUR[colour & 7];
}
