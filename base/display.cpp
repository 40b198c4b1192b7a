// Vram with its changed area, the palette and pixel codes, single pixels, the colour blend, the
// state colour and the two status-bar words. The shapes, fills, bitmaps and read-backs are in
// display_draw.cpp; the messages to the shell are in host.cpp.
#include "base/display.h"

#include <algorithm>
#include <cstring>

#include "base/calc_string.h"
#include "base/host.h"
#include "base/system_state.h"

// The status bar's rows come first and the content rows follow, so a content row y is screen row y
// + DISP_STATUS_ROWS.
uint8_t Vram[VRAM_BYTES];
uint16_t status_display_mode;
uint8_t status_full_colour_mode;

// In entries 0..7 the code's bits 2, 1 and 0 switch red, green and blue fully on, which is what
// disp_pixel_code reads back. Entries 8..15 do not survive that way back: 14 (0xFBE0) returns as
// 4.
const uint16_t disp_palette[16] = {
    0x0000, 0x001F, 0x07E0, 0x07FF, 0xF800, 0xF81F, 0xFFE0, 0xFFFF,
    0xBF5F, 0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0xFBE0, 0xFFDF,
};

// No colour chosen until the developer colour menu sets one.
uint8_t disp_state_color_setting = 0xFF;
// A stored result: a change of disp_state_color_setting shows here only after one of the two
// setters below has run again.
uint16_t disp_state_color = RGB565_WHITE;

namespace {

// Half-open bounds of the changed area; empty while right <= left.
struct DirtyBounds {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// All zero at start, which is the empty area.
DirtyBounds dirty;

constexpr StatusTextAttr STATUS_ATTR_DEFAULT = {{1, 0, 0x0700}};

uint32_t status_flag_word = STATUS_FLAGS_DEFAULT;
uint8_t status_colour_first = COLOR_WHITE;
uint8_t status_colour_second = COLOR_WHITE;

// status_area_state hands out a pointer to this buffer, and its operations 0 and 2 rewrite it in
// place.
uint8_t status_text[STATUS_TEXT_BYTES];
StatusTextAttr status_attributes = STATUS_ATTR_DEFAULT;
constexpr size_t STATUS_TEXT_MAX = STATUS_TEXT_BYTES - 1;

bool on_screen(int32_t x, int32_t screen_y) {
    return x >= 0 && x < DISP_WIDTH && screen_y >= 0 && screen_y < DISP_HEIGHT;
}

// Takes y as a content row, where on_screen takes a screen row; mixing them up shifts the test by
// the status bar's height.
bool in_content(int32_t x, int32_t y) {
    return x >= 0 && x < DISP_WIDTH && y >= 0 && y < DISP_CONTENT_HEIGHT;
}

}  // namespace

// ---- Changed area --------------------------------------------------------------------------

DispDirtyRect disp_dirty_rect() {
    // Reading leaves the area as it is; it goes on growing until disp_dirty_clear is called.
    if (dirty.right <= dirty.left || dirty.bottom <= dirty.top) return {0, 0, 0, 0};
    return {dirty.left, dirty.top, dirty.right - dirty.left, dirty.bottom - dirty.top};
}

void disp_dirty_clear() {
    dirty = {0, 0, 0, 0};
}

void disp_dirty_add(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return;
    // 64-bit ends so that huge sizes cannot wrap.
    const int64_t left = std::max<int64_t>(x, 0);
    const int64_t top = std::max<int64_t>(y, 0);
    // Clipped at both ends: x -5 with width 20 marks columns 0 to 14, left 0 and right 15. A
    // rectangle wholly off the screen ends up with right <= left or bottom <= top and adds
    // nothing.
    const int64_t right = std::min<int64_t>(int64_t{x} + width, DISP_WIDTH);
    const int64_t bottom = std::min<int64_t>(int64_t{y} + height, DISP_HEIGHT);
    if (right <= left || bottom <= top) return;
    // An empty area is replaced, not extended: its zero bounds would otherwise pull left and top
    // to the screen's corner.
    if (dirty.right <= dirty.left) {
        dirty = {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
                 static_cast<int32_t>(bottom)};
        return;
    }
    // One rectangle covers everything, so two small changes in opposite corners mark the whole
    // screen between them.
    dirty.left = std::min(dirty.left, static_cast<int32_t>(left));
    dirty.top = std::min(dirty.top, static_cast<int32_t>(top));
    dirty.right = std::max(dirty.right, static_cast<int32_t>(right));
    dirty.bottom = std::max(dirty.bottom, static_cast<int32_t>(bottom));
}

void disp_dirty_all() {
    dirty = {0, 0, DISP_WIDTH, DISP_HEIGHT};
}

void disp_vram_put(int32_t x, int32_t screen_y, uint16_t colour) {
    // No bounds are tested here; the callers in this module check the coordinates first, and a new
    // caller must do the same.
    disp_vram_put_raw(x, screen_y, colour);
    if (dirty.right <= dirty.left) {
        dirty = {x, screen_y, x + 1, screen_y + 1};
        return;
    }
    dirty.left = std::min(dirty.left, x);
    dirty.top = std::min(dirty.top, screen_y);
    dirty.right = std::max(dirty.right, x + 1);
    dirty.bottom = std::max(dirty.bottom, screen_y + 1);
}

// ---- Colours -------------------------------------------------------------------------------

uint16_t disp_palette_color(int code) {
    // The mask keeps the index inside the table for any code: 17 gives entry 1.
    return disp_palette[code & 0x0F];
}

uint8_t disp_pixel_code(uint16_t colour) {
    // Takes the top bit of red, green and blue, so each part counts as on from half strength:
    // 0xF800 gives 4, 0xFFE0 gives 6 and a dark blue such as 0x0009 gives 0.
    return static_cast<uint8_t>((colour >> 15 & 1) << 2 | (colour >> 10 & 1) << 1 |
                                (colour >> 4 & 1));
}

uint16_t disp_blend_rgb565(uint16_t a, uint16_t b, int32_t percent) {
    // The percentage is a's share. The two ends return a colour unchanged and also keep the
    // weights below within 1..99.
    if (percent <= 0) return b;
    if (percent >= 100) return a;
    // Each part is widened to 8 bits, mixed and cut back, with the division rounding down. White
    // and black at 50 give red 124, green 126 and blue 124, which pack to 0x7BEF.
    auto mix = [percent](int ca, int cb) { return (ca * percent + cb * (100 - percent)) / 100; };
    const int red = mix((a >> 8) & 0xF8, (b >> 8) & 0xF8);
    const int green = mix((a >> 3) & 0xFC, (b >> 3) & 0xFC);
    const int blue = mix((a & 0x1F) << 3, (b & 0x1F) << 3);
    return static_cast<uint16_t>((red & 0xF8) << 8 | (green & 0xFC) << 3 | blue >> 3);
}

// ---- Pixels --------------------------------------------------------------------------------

void disp_set_pixel(int32_t y, int code, int32_t x) {
    // The test is on the content row, so a negative y cannot reach the status bar.
    if (!in_content(x, y)) return;
    disp_vram_put(x, y + DISP_STATUS_ROWS, disp_palette_color(code));
}

void disp_set_pixel_now(int code, int32_t y, int32_t x) {
    if (!in_content(x, y)) return;
    const uint16_t colour = disp_palette_color(code);
    disp_vram_put(x, y + DISP_STATUS_ROWS, colour);
    // Vram and the display get the same colour at the same screen row. The pixel stays in the
    // changed area as well.
    lcd_put_pixel(x, y + DISP_STATUS_ROWS, colour);
}

void disp_put_pixel_rgb(uint16_t colour, int32_t y, CodeImage4* buffer, int32_t x, uint32_t flags) {
    // With a buffer the flags are ignored, y is the image's own row, and the colour is reduced to
    // one of the codes 0..7.
    if (buffer != nullptr) {
        dlog_layer_set_pixel(y, disp_pixel_code(colour), buffer, x);
        return;
    }
    // Added in 64 bits so that a y near the int32_t limit cannot wrap onto the screen. With
    // DISP_PIXEL_SCREEN the row is used as given, which makes the status bar reachable.
    const int64_t screen_y = (flags & DISP_PIXEL_SCREEN) != 0 ? y : int64_t{y} + DISP_STATUS_ROWS;
    if (x < 0 || x >= DISP_WIDTH || screen_y < 0 || screen_y >= DISP_HEIGHT) return;
    disp_vram_put(x, static_cast<int32_t>(screen_y), colour);
}

void dlog_layer_set_pixel(int32_t y, int value, CodeImage4* buffer, int32_t x) {
    // A negative x would still land inside the image at a wrong place; refuse it as well.
    if (x < 0) return;
    // Two pixels share a byte: x 5 lies in byte 2 of its row. The 64-bit product keeps a huge y
    // from wrapping back into the image before the range test.
    const int64_t offset = int64_t{y} * static_cast<int64_t>(CODE_IMAGE4_ROW_BYTES) + x / 2;
    if (offset < 0 || offset >= static_cast<int64_t>(CODE_IMAGE4_BYTES)) return;
    uint8_t& byte = buffer->bytes[offset];
    const auto nibble = static_cast<uint8_t>(value & 0x0F);
    // An even x takes the high half of the byte and an odd x the low half; the neighbour's half is
    // kept.
    byte = (x & 1) == 0 ? static_cast<uint8_t>((byte & 0x0F) | nibble << 4)
                        : static_cast<uint8_t>((byte & 0xF0) | nibble);
}

uint16_t disp_get_pixel(int32_t y, int32_t x) {
    // The 0 for a place outside is also the value of a black pixel, so a caller that must tell
    // them apart checks the coordinates itself.
    if (!in_content(x, y)) return 0;
    return disp_vram_get(x, y + DISP_STATUS_ROWS);
}

uint16_t disp_get_pixel_screen(int32_t y, int32_t x) {
    if (!on_screen(x, y)) return 0;
    return disp_vram_get(x, y);
}

uint8_t disp_get_pixel_code(int32_t y, int32_t x) {
    return disp_pixel_code(disp_get_pixel(y, x));
}

// ---- State colour --------------------------------------------------------------------------

void disp_set_state_color(int code) {
    // The developer's choice comes before the examination colours and the caller's code; 0xFF, or
    // any other value above 7, leaves the decision to the steps below.
    if (disp_state_color_setting <= 7) {
        disp_state_color = disp_palette[disp_state_color_setting];
        return;
    }
    // In examination state 1 the variant decides and the code is ignored, so callers need not ask
    // for the state themselves.
    if (exam_state.load() == 1) {
        switch (exam_variant.load()) {
            case 1:
                disp_state_color = 0xF81F;
                break;
            case 2:
                disp_state_color = 0xFFE0;
                break;
            case 3:
                disp_state_color = 0x07FF;
                break;
            default:
                disp_state_color = 0x07E0;
                break;
        }
        return;
    }
    disp_state_color = disp_palette_color(code);
}

void disp_set_state_color_from_setting(uint16_t colour) {
    // Takes a finished RGB565 colour, not a palette code, and does not look at the examination
    // state.
    disp_state_color =
        disp_state_color_setting <= 7 ? disp_palette[disp_state_color_setting] : colour;
}

// ---- Status-bar words ----------------------------------------------------------------------

uint32_t status_flags_op(uint32_t value, uint8_t* first_colour, uint8_t* second_colour, int mode) {
    switch (mode) {
        case 0:
        case 1:
            // Both resets also return the two colours to white; the pointers and the value are not
            // used.
            status_flag_word = mode == 0 ? 0 : STATUS_FLAGS_DEFAULT;
            status_colour_first = COLOR_WHITE;
            status_colour_second = COLOR_WHITE;
            return status_flag_word;
        case 2:
            if (first_colour != nullptr) *first_colour = status_colour_first;
            if (second_colour != nullptr) *second_colour = status_colour_second;
            return status_flag_word;
        case 3:
            // A null pointer keeps the stored colour, while the flag word is replaced in any case.
            if (first_colour != nullptr) status_colour_first = *first_colour;
            if (second_colour != nullptr) status_colour_second = *second_colour;
            status_flag_word = value;
            return value;
        case 4:
            // Modes 4 and 5 change only the bits set in value and leave the colours alone: from
            // 0x0C, mode 5 with 0x04 leaves 0x08.
            status_flag_word |= value;
            return status_flag_word;
        case 5:
            status_flag_word &= ~value;
            return status_flag_word;
        default:
            // An unknown mode changes nothing and answers the current word.
            return status_flag_word;
    }
}

uint8_t* status_area_state(int op, const uint8_t* text, StatusTextAttr* attributes) {
    switch (op) {
        case 0:
            std::memset(status_text, 0, sizeof status_text);
            status_attributes = STATUS_ATTR_DEFAULT;
            break;
        case 1:
            if (attributes != nullptr) *attributes = status_attributes;
            break;
        case 2: {
            // Cleared before the copy, so the text must not lie in status_text itself, for
            // instance through a pointer this function returned earlier. The copy fills at most
            // STATUS_TEXT_MAX bytes, so the zero in the last byte always ends the text.
            std::memset(status_text, 0, sizeof status_text);
            if (text != nullptr) {
                size_t n = 0;
                while (n < STATUS_TEXT_MAX && text[n] != 0) {
                    if (str_is_lead_byte(text[n]) != 0 && text[n + 1] != 0) {
                        // A two-byte character goes whole or not at all. A lead byte before the
                        // terminator is kept: in a code-page text (GB2312) such a byte is the
                        // second half of the last character, and a calculator text's reader
                        // ends at a lead byte without its second byte.
                        if (n + 2 > STATUS_TEXT_MAX) break;
                        status_text[n] = text[n];
                        status_text[n + 1] = text[n + 1];
                        n += 2;
                    } else {
                        status_text[n] = text[n];
                        n += 1;
                    }
                }
            }
            // Done for a null text too: the text is then emptied and the attributes still change.
            // Null attributes keep the stored ones.
            if (attributes != nullptr) status_attributes = *attributes;
            break;
        }
        default:
            break;
    }
    return status_text;
}

// ---- Tests ---------------------------------------------------------------------------------

void disp_reset() {
    std::memset(Vram, 0, sizeof Vram);
    // Vram is wiped directly and the changed area emptied after it, so the wipe itself is not
    // reported as a change.
    disp_dirty_clear();
    status_flags_op(0, nullptr, nullptr, 1);
    status_area_state(0, nullptr, nullptr);
    disp_state_color_setting = 0xFF;
    disp_state_color = RGB565_WHITE;
}

void disp_copy_content_rows(uint8_t* buffer) {
    // Skips the status bar's rows; the buffer must hold DISP_CONTENT_BYTES and must not overlap
    // Vram.
    std::memcpy(buffer, Vram + VRAM_ROW_BYTES * DISP_STATUS_ROWS, DISP_CONTENT_BYTES);
}
