// The logo screen (see logo_screen.h).
#include "devtools/keylog/logo_screen.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/display.h"
#include "base/host.h"
#include "base/token_text.h"
#include "devtools/keylog/eval_capture.h"
#include "sysui/glyphs.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"
#include "sysui/user_name.h"

namespace {

// Computes a logo pixel by pixel and paints it on a white display, with two lines of user text
// when a password is set. The plate and letter tests pick each pixel's colour, and the finished
// picture is kept for later calls. The screen function saves the text state and colour mode first,
// then uses status_display_mode twice: to request its own mode and, once that is applied, to
// request the old one.
constexpr size_t kLogoBytes = static_cast<size_t>(LOGO_WIDTH) * LOGO_HEIGHT * 2;
constexpr uint16_t kTransparent = 0xFFDF;  // colour code 15
// Differs from kTransparent only in the lowest green bit, so the white letters are not taken for
// the surround.
constexpr uint16_t kLetter = 0xFFFF;
constexpr int32_t kTextRight = 376;
constexpr int32_t kNameY = 155;
constexpr int32_t kOrganisationY = 174;
constexpr int32_t kNameColumns = 20;
constexpr uint16_t kRequestFullColour = 0x8010;

// Our own logo: a blue plate with rounded corners and the letters Q, E and L in white.
bool inside_plate(int32_t x, int32_t y) {
    // Clamping gives the nearest point of the rectangle of corner centres (x 18..270, y 18..71),
    // and the pixel may lie at most 18 from it. (5, 5) is outside, as 2 * 13 * 13 = 338 exceeds
    // 324; (6, 6) gives 288 and is inside.
    constexpr int32_t r = 18;
    const int32_t cx = std::clamp(x, r, LOGO_WIDTH - 1 - r);
    const int32_t cy = std::clamp(y, r, LOGO_HEIGHT - 1 - r);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

bool in_box(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return x >= x1 && x <= x2 && y >= y1 && y <= y2;
}

bool on_letter(int32_t x, int32_t y) {
    // Q: a ring centred at (62, 45) with a tail to the lower right.
    const int32_t dx = x - 62;
    const int32_t dy = y - 45;
    const int32_t d2 = dx * dx + dy * dy;
    if (d2 <= 30 * 30 && d2 >= 18 * 18) return true;
    if (dx >= 8 && dy >= 8 && dx <= 34 && dy <= 34 && std::abs(dx - dy) <= 6) return true;
    // E
    if (in_box(x, y, 118, 15, 130, 75)) return true;
    if (in_box(x, y, 118, 15, 162, 26) || in_box(x, y, 118, 40, 156, 50) ||
        in_box(x, y, 118, 64, 162, 75)) {
        return true;
    }
    // L
    return in_box(x, y, 190, 15, 202, 75) || in_box(x, y, 190, 64, 232, 75);
}

std::array<uint8_t, kLogoBytes> make_logo() {
    std::array<uint8_t, kLogoBytes> bytes{};
    for (int32_t y = 0; y < LOGO_HEIGHT; ++y) {
        // Dark blue at the top to a lighter blue at the bottom.
        const uint16_t blue = static_cast<uint16_t>(0x0010 + (y * 15) / (LOGO_HEIGHT - 1));
        // Blue ends at 31, the most its five bits hold, so it never spills into green. Row 44 has
        // blue 23 and green 11, which makes 0x0177.
        const uint16_t green = static_cast<uint16_t>((y * 24) / (LOGO_HEIGHT - 1));
        const uint16_t plate = static_cast<uint16_t>(green << 5 | blue);
        for (int32_t x = 0; x < LOGO_WIDTH; ++x) {
            uint16_t c = kTransparent;
            if (inside_plate(x, y)) c = on_letter(x, y) ? kLetter : plate;
            const size_t at = (static_cast<size_t>(y) * LOGO_WIDTH + x) * 2;
            bytes[at] = static_cast<uint8_t>(c >> 8);
            bytes[at + 1] = static_cast<uint8_t>(c);
        }
    }
    return bytes;
}

// One line of the user record, right-aligned at x 376 in the mini font, black.
void draw_user_line(const uint8_t* tokens, int32_t y) {
    MessageText record{};
    (void)tok_string_to_text_fit(record.text, tokens, kNameColumns);
    // Measured after the cut to 20 columns, so that both lines end at the same x whatever their
    // length.
    const int32_t width = text_width(record.text, FONT_MINI);
    (void)text_draw_msg_record_mini(&record, kTextRight - width, y, COLOR_BLACK);
}

}  // namespace

const uint8_t* testmode_logo_picture() {
    // Built on the first call only; the pointer stays valid afterwards and the caller must not
    // free it.
    static const std::array<uint8_t, kLogoBytes> logo = make_logo();
    return logo.data();
}

void testmode_show_logo_screen() {
    // Both colour settings are read before the request below can change them.
    const uint8_t full_colour = status_full_colour_mode;
    const int state_code = keylog_colour_code_of(disp_state_color);
    TextPrintState print{};
    text_state_save_full(&print);
    text_cursor_hide();

    status_display_mode = kRequestFullColour;
    // Bytes of 0xFF make white RGB565 pixels. The fill bypasses the drawing functions, so the
    // display is marked dirty by hand.
    std::memset(Vram, 0xFF, VRAM_BYTES);
    disp_dirty_all();
    BitmapRecord logo{};
    logo.x = LOGO_X;
    logo.y = LOGO_Y;
    logo.width = LOGO_WIDTH;
    logo.height = LOGO_HEIGHT;
    logo.pixel_type = BITMAP_RGB565;
    logo.data = testmode_logo_picture();
    logo.transparent = 15;
    logo.effect = BITMAP_EFFECT_NONE;
    logo.combine = COMBINE_SET;
    disp_bitmap_draw(&logo, BITMAP_TO_VRAM);

    if (user_name_record.password[0] != 0) {
        draw_user_line(user_name_record.name, kNameY);
        draw_user_line(user_name_record.organisation, kOrganisationY);
    }
    // Must run before the restoring request is stored, which would otherwise overwrite the first
    // one in the same variable.
    key_apply_display_mode_request();
    lcd_request_full_update();
    // The next key wait puts the colour mode back as it was.
    status_display_mode = static_cast<uint16_t>(
        STATUS_DISPLAY_MODE_PENDING | (full_colour != 0 ? STATUS_DISPLAY_MODE_FULL_COLOUR : 0) |
        (state_code == 0 ? STATUS_DISPLAY_MODE_STATE_COLOUR0 : 0));
    text_state_restore(&print);
}
