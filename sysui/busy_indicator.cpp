// The busy indicator's four pictures and their drawing into the shell's display copy.
#include "sysui/busy_indicator.h"

#include <array>

#include "base/busy.h"
#include "base/display.h"
#include "sysui/status_marks.h"

namespace {

constexpr int32_t FIRST_FRAME = 1;
constexpr int32_t LAST_FRAME = 4;

constexpr size_t PICTURE_BYTES = BUSY_ICON_SIZE * BUSY_ICON_ROW_BYTES;
using Picture = std::array<uint8_t, PICTURE_BYTES>;

// Eight 3 x 3 dots on a ring around the picture's centre; each frame lights the next two, a
// quarter turn on from the frame before. Everything else is the transparent yellow.
constexpr int32_t DOT_OFFSETS[8][2] = {{8, 0},  {6, 6},   {0, 8},  {-6, 6},
                                       {-8, 0}, {-6, -6}, {0, -8}, {6, -6}};
constexpr int32_t CENTRE = 11;

constexpr void put_code(Picture& p, int32_t x, int32_t y, uint8_t code) {
    uint8_t& byte = p[static_cast<size_t>(y) * BUSY_ICON_ROW_BYTES + static_cast<size_t>(x / 2)];
    byte = (x & 1) == 0 ? static_cast<uint8_t>((byte & 0x0F) | code << 4)
                        : static_cast<uint8_t>((byte & 0xF0) | code);
}

constexpr Picture make_picture(int32_t frame) {
    Picture p{};
    for (uint8_t& b : p) b = COLOR_YELLOW << 4 | COLOR_YELLOW;
    for (int32_t dot = 0; dot < 8; ++dot) {
        const int32_t lit_first = 2 * (frame - 1);
        const bool lit = dot == lit_first || dot == lit_first + 1;
        const uint8_t code = lit ? COLOR_BLUE : COLOR_BLACK;
        for (int32_t dy = -1; dy <= 1; ++dy) {
            for (int32_t dx = -1; dx <= 1; ++dx) {
                put_code(p, CENTRE + DOT_OFFSETS[dot][0] + dx, CENTRE + DOT_OFFSETS[dot][1] + dy,
                         code);
            }
        }
    }
    return p;
}

constexpr std::array<Picture, 4> PICTURES = {make_picture(1), make_picture(2), make_picture(3),
                                             make_picture(4)};

// The next key wait redraws the bar and with it takes the icon away.
void mark_status_bar_dirty() {
    status_dirty = 1;
}

void draw_picture(int32_t picture) {
    busy_icon_place_draw(PICTURES[static_cast<size_t>(picture - 1)].data());
    busy_state.shown_frame = picture;
    ++busy_state.draw_count;
}

}  // namespace

void busy_icon_place_draw(const uint8_t* picture) {
    BitmapRecord record = {};
    record.x = BUSY_ICON_X;
    record.y = 0;
    record.source_x = 0;
    record.source_y = 0;
    record.width = BUSY_ICON_SIZE;
    record.height = BUSY_ICON_SIZE;
    record.pixel_type = BITMAP_CODES4;
    record.data = picture;
    record.colour_pair = 0x0700;
    record.transparent = COLOR_YELLOW;
    record.effect = BITMAP_EFFECT_NONE;
    record.combine = COMBINE_SET;
    record.blend = 0;
    // Straight to the shell: the icon must never land in Vram, where applications read back.
    disp_bitmap_draw(&record, BITMAP_TO_SHELL);
}

const uint8_t* busy_picture(int picture) {
    return PICTURES[picture >= 1 && picture <= 3 ? picture - 1 : LAST_FRAME - 1].data();
}

int busy_draw_frame(int frame) {
    mark_status_bar_dirty();
    if (frame == 0) return 1;
    draw_picture(frame >= 1 && frame <= 3 ? frame : LAST_FRAME);
    return 0;
}

void busy_draw_first_frame() {
    draw_picture(FIRST_FRAME);
    mark_status_bar_dirty();
}

void busy_indicator_install() {
    busy_set_draw_hook(busy_draw_frame);
}
