// Drawing the probability simulation's pictures (see probsim_pictures.h).
#include "apps/probsim/screens/probsim_pictures.h"

#include <algorithm>

#include "base/display.h"
#include "sysui/popup.h"

namespace {

// Places the simulation's pictures and plain shapes on the content area. A picture's four-byte
// header is decoded here into a bitmap record, which the display library draws into VRAM; boxes,
// lines, clearing and recolouring are passed on to popup and display routines. No routine here
// requests an LCD update itself: a caller such as probsim_menu_draw does so once its drawing is
// complete.
constexpr int32_t BACKGROUND_WIDTH = 384;
constexpr int32_t BACKGROUND_HEIGHT = 168;
constexpr uint16_t BACKGROUND_BITS = 16;
constexpr uint8_t TRANSPARENT_CODE = 15;
constexpr uint16_t WIDTH_MASK = 0x0FFF;

uint16_t word(const uint8_t* p) {
    // The bytes 0x41 0x80 give 0x4180; as the first header word that means pixel kind 4 and width
    // 0x180 = 384.
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

}  // namespace

PictureRecord probsim_background_picture() {
    return PictureRecord{BACKGROUND_WIDTH,        BACKGROUND_HEIGHT,      BACKGROUND_BITS, 1,
                         probsim_background_size, probsim_background_data};
}

int32_t probsim_picture_width(const uint8_t* picture) {
    return picture != nullptr ? word(picture) & WIDTH_MASK : 0;
}

int32_t probsim_picture_height(const uint8_t* picture) {
    return picture != nullptr ? word(picture + 2) : 0;
}

void probsim_draw_bitmap(const uint8_t* picture, int32_t x, int32_t y) {
    if (picture == nullptr) return;
    BitmapRecord record{};
    record.x = x;
    // Callers give content coordinates, so the status rows are added to reach the screen row.
    record.y = y + DISP_STATUS_ROWS;
    record.width = probsim_picture_width(picture);
    record.height = probsim_picture_height(picture);
    record.pixel_type = static_cast<uint8_t>(word(picture) >> 12);
    record.data = picture + PROB_PICTURE_HEADER;
    record.colour_pair = COLOR_BLACK | COLOR_WHITE << 8;
    record.transparent = TRANSPARENT_CODE;
    record.effect = BITMAP_EFFECT_NONE;
    record.combine = COMBINE_SET;
    disp_bitmap_draw(&record, BITMAP_TO_VRAM);
}

void probsim_draw_picture(int id, int32_t x, int32_t y) {
    probsim_draw_bitmap(probsim_picture_data(id), x, y);
}

void probsim_draw_box(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    popup_box_draw(x1, y1, x2, y2, COLOR_BLACK);
}

void probsim_rule(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int colour) {
    // The ends are sorted, so a line may be given from either end: (50, 10) to (20, 10) fills
    // columns 20..50.
    disp_fill_content_clipped(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2),
                              std::max(y1, y2), colour);
}

void probsim_clear_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    disp_fill_content_clipped(x1, y1, x2, y2, COLOR_WHITE);
}

void probsim_recolor_red(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const uint8_t from[1] = {COLOR_BLACK};
    const uint8_t to[1] = {COLOR_RED};
    // The rows are passed with y2 before y1, the columns with x1 before x2.
    disp_recolor_area(y2, y1, x1, x2, from, to, 1);
}
