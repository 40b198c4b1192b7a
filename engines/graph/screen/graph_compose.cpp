// Composition of the graph planes into the display.
#include "engines/graph/screen/graph_compose.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/display.h"
#include "engines/graph/engine/graph_planes.h"
#include "engines/graph/engine/graph_utils.h"

// Builds the graph screen from 4-bit planes laid over a picture or plain white.
// graph_planes_compose stacks the planes in a work buffer, has graph_background_draw paint the
// display, then copies the buffer's non-transparent codes on top through graph_plane_to_display.
// The pixels come from graph_background_picture, while graph_background supplies the present flag
// and the fade level, so both must be set before composing if a picture is to show.
GraphBackgroundPicture graph_background_picture{};
bool graph_picture_under_graph = false;

namespace {

constexpr int32_t CONTENT_TOP = DISP_STATUS_ROWS;  // display row of plane row 0

// The fade table: 64 channel values x 101 levels.
const std::array<std::array<uint8_t, 101>, 64>& fade_table() {
    // Built once, on the first call, and then shared by reference, so fading a pixel costs a
    // lookup instead of a division.
    static const auto table = [] {
        std::array<std::array<uint8_t, 101>, 64> t{};
        for (int v = 0; v < 64; ++v) {
            for (int level = 0; level <= 100; ++level) {
                // Nearest integer, halves upward: floor((200v + 2(63 - v)L + 100) / 200).
                t[v][level] = static_cast<uint8_t>((200 * v + 2 * (63 - v) * level + 100) / 200);
            }
        }
        return t;
    }();
    return table;
}

void fill_white(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // Content rows; the display's own fill clips to the content area.
    disp_fill_content_clipped(x1, y1, x2, y2, 7);
}

}  // namespace

uint8_t graph_fade_channel6(int v, int level) {
    // Clamping keeps the table index inside 64 x 101. For v = 20 at level 50 the entry is (4000 +
    // 4300 + 100) / 200 = 42, the exact 41.5 rounded up.
    v = std::clamp(v, 0, 63);
    level = std::clamp(level, 0, 100);
    return fade_table()[v][level];
}

uint16_t graph_fade_rgb565(uint16_t colour, int level) {
    if (level <= 0) return colour;
    const int r = (colour >> 11) & 0x1F;
    const int g = (colour >> 5) & 0x3F;
    const int b = colour & 0x1F;
    // Doubling brings a 5-bit channel into the table's 6-bit range and the shift brings it back:
    // 10 at level 50 looks up 20, gets 42 and becomes 21. At level 100 the result is 63 >> 1 = 31,
    // full white.
    const int fr = graph_fade_channel6(2 * r, level) >> 1;
    const int fg = graph_fade_channel6(g, level);
    const int fb = graph_fade_channel6(2 * b, level) >> 1;
    return static_cast<uint16_t>(fr << 11 | fg << 5 | fb);
}

void graph_plane_merge(uint8_t* dest, const uint8_t* src, uint32_t flags) {
    const bool half = (flags & GRAPH_COMPOSE_SPLIT) != 0;
    for (int32_t row = 0; row < GRAPH_PLANE_HEIGHT; ++row) {
        const int32_t bytes = half ? GRAPH_PLANE_ROW_BYTES / 2 : GRAPH_PLANE_ROW_BYTES;
        uint8_t* d = dest + row * GRAPH_PLANE_ROW_BYTES;
        const uint8_t* s = src + row * GRAPH_PLANE_ROW_BYTES;
        for (int32_t i = 0; i < bytes; ++i) {
            const uint8_t b = s[i];
            // Both pixels of the byte are transparent, so dest keeps its own. Otherwise each
            // nibble is decided separately: 0x3F over 0x52 gives 0x32.
            if (b == 0xFF) continue;
            uint8_t out = d[i];
            if ((b & 0xF0) != 0xF0) out = static_cast<uint8_t>((out & 0x0F) | (b & 0xF0));
            if ((b & 0x0F) != 0x0F) out = static_cast<uint8_t>((out & 0xF0) | (b & 0x0F));
            d[i] = out;
        }
    }
}

void graph_image_blit(int32_t row, int32_t width, int32_t height, int fade, const uint16_t* src,
                      int32_t column, int32_t source_row) {
    if (src == nullptr) return;
    const int32_t h = std::min(height, GRAPH_PLANE_HEIGHT);
    const int32_t w = std::min(width, GRAPH_PLANE_WIDTH);
    for (int32_t r = 0; r < h; ++r) {
        const int32_t y = row + r;
        if (y < 0 || y >= GRAPH_PLANE_HEIGHT || source_row + r >= height) continue;
        // Source lines are a full picture width apart, even when fewer columns are copied.
        const uint16_t* line = src + static_cast<size_t>(source_row + r) * width;
        for (int32_t c = 0; c < w; ++c) {
            const int32_t x = column + c;
            if (x < 0 || x >= GRAPH_PLANE_WIDTH) continue;
            disp_vram_put_raw(x, y + CONTENT_TOP, graph_fade_rgb565(line[c], fade));
        }
    }
}

void graph_image_blit_centered(int32_t height, int32_t width, const uint16_t* src, int fade) {
    const int32_t h = std::min(height, GRAPH_PLANE_HEIGHT);
    const int32_t w = std::min(width, GRAPH_PLANE_WIDTH);
    // Rows to skip at the top: a picture 216 rows high starts at its row 24 and fills the area,
    // while one of 100 rows starts at row 0 and is placed at content row 46. Excess width is cut
    // on the right instead.
    const int32_t first = std::max(height, GRAPH_PLANE_HEIGHT) - GRAPH_PLANE_HEIGHT;
    graph_image_blit((GRAPH_PLANE_HEIGHT - h) / 2, width, height, fade, src,
                     (GRAPH_PLANE_WIDTH - w) / 2, first);
}

void graph_background_draw(uint32_t flags) {
    if ((flags & GRAPH_COMPOSE_SPLIT) != 0) {
        if ((flags & GRAPH_COMPOSE_RIGHT) != 0) {
            fill_white(191, 0, 381, 189);
        } else {
            fill_white(0, 0, 191, 189);
        }
        fill_white(0, 168, 383, 191);
        // A split screen shows no picture; the display mode and graph_picture_under_graph keep the
        // values of the last unsplit composition.
        return;
    }
    fill_white(0, 0, GRAPH_PLANE_WIDTH - 1, GRAPH_PLANE_HEIGHT - 1);
    const GraphBackgroundPicture& p = graph_background_picture;
    if ((graph_background.flags & GRAPH_BG_PRESENT) != 0 && p.pixels != nullptr) {
        // Only kind 2 is faded and sets graph_picture_under_graph; another kind is drawn at level
        // 0, with its colours unchanged.
        const bool faded = p.kind == 2;
        // A full-colour picture puts the display into full-colour mode before the next key.
        status_display_mode = static_cast<uint16_t>(STATUS_DISPLAY_MODE_PENDING |
                                                    (faded ? STATUS_DISPLAY_MODE_FULL_COLOUR : 0));
        graph_picture_under_graph = faded;
        graph_image_blit_centered(p.height, p.width, p.pixels, faded ? graph_background.fade : 0);
    } else {
        graph_picture_under_graph = false;
    }
}

void graph_plane_to_display(uint32_t flags, const uint8_t* plane) {
    const bool half = (flags & 0x80) != 0;
    const int32_t stride =
        half && (flags & 0x200) != 0 ? GRAPH_PLANE_ROW_BYTES / 2 : GRAPH_PLANE_ROW_BYTES;
    const int32_t columns = half ? GRAPH_PLANE_WIDTH / 2 : GRAPH_PLANE_WIDTH;
    for (int32_t row = 0; row < GRAPH_PLANE_HEIGHT; ++row) {
        const uint8_t* line = plane + row * stride;
        for (int32_t x = 0; x < columns; ++x) {
            const uint8_t b = line[x / 2];
            // Even columns sit in the high nibble, odd ones in the low nibble.
            const uint8_t code = (x & 1) == 0 ? b >> 4 : b & 0x0F;
            if (code == GRAPH_TRANSPARENT) continue;
            disp_vram_put_raw(x, row + CONTENT_TOP, disp_palette_color(code));
        }
    }
    disp_dirty_add(0, CONTENT_TOP, columns, GRAPH_PLANE_HEIGHT);
}

uint32_t graph_compose_flags(const GraphContext& ctx) {
    return graph_profile(ctx).data_logger ? GRAPH_COMPOSE_FIRST_ONLY : 0;
}

void graph_planes_compose(uint32_t flags, uint8_t* planes) {
    static uint8_t work[GRAPH_PLANE_BYTES];
    // 0xFF is two transparent pixels, so whatever no plane covers lets the background through. The
    // buffer is static and must be cleared on each call.
    std::memset(work, 0xFF, sizeof work);
    const bool logger = (flags & GRAPH_COMPOSE_FIRST_ONLY) != 0;
    uint8_t* first = planes;
    uint8_t* second = planes + GRAPH_PLANE_BYTES;
    if (!logger) std::memcpy(work, second, GRAPH_PLANE_BYTES);
    const bool background = (graph_background.flags & GRAPH_BG_PRESENT) != 0;
    if (background) graph_plane_merge(work, graph_background_plane, 0);
    // Merged last, because a later merge overwrites earlier codes and the first plane has to end
    // up on top.
    graph_plane_merge(work, first, 0);
    graph_background_draw(flags);
    // Only the split bit is passed on: the work buffer has full-length rows, and flag 0x200 would
    // make the reader step half a row.
    graph_plane_to_display(flags & GRAPH_COMPOSE_SPLIT, work);
    graph_plane_mark_border(first);
    if (!logger) graph_plane_mark_border(second);
    if (background) graph_plane_mark_border(graph_background_plane);
    disp_dirty_add(0, CONTENT_TOP, GRAPH_PLANE_WIDTH, GRAPH_PLANE_HEIGHT);
}

void graph_planes_compose_split(uint32_t flags, uint8_t* planes) {
    // These rectangles clear the right side above and below the neighbouring picture. Without the
    // right flag, content rows 24 to 143 there stay as they are.
    fill_white(193, 0, 383, 23);
    fill_white(193, 144, 383, 167);
    fill_white(0, 168, 383, 191);
    graph_planes_compose(flags | GRAPH_COMPOSE_SPLIT, planes);
}
