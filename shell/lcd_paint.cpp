// The LCD's placement on the face, its colour rules and its paints.
#include "shell/lcd_paint.h"

#include <algorithm>
#include <cmath>

namespace {

uint16_t stored_pixel(const LcdBuffer& buffer, int32_t x, int32_t y) {
    const size_t at = (static_cast<size_t>(y) * LCD_WIDTH + x) * 2;
    return static_cast<uint16_t>(buffer.pixels[at] << 8 | buffer.pixels[at + 1]);
}

// trunc(a x field / max + 0.5) for a field of `max` steps widened by `shift` bits.
uint8_t widen(uint32_t field, uint32_t max, uint32_t shift, uint32_t extra) {
    const double rounded = std::trunc(static_cast<double>(extra * field) / max + 0.5);
    return static_cast<uint8_t>((field << shift) + static_cast<uint32_t>(rounded));
}

// ceil(a / b) for a >= 0, b > 0.
int64_t ceil_div(int64_t a, int64_t b) {
    return (a + b - 1) / b;
}

const PlatformRect WHOLE_LCD{0, 0, LCD_WIDTH, LCD_HEIGHT};

// The bitmap path's widened fields, by field value: five bits and six bits. White (0xFFFF) is
// the one value the tables do not give (every field at its maximum already widens to 255).
struct WidenTables {
    uint8_t five[32];
    uint8_t six[64];
};

const WidenTables& widen_tables() {
    static const WidenTables tables = [] {
        WidenTables t{};
        for (uint32_t f = 0; f < 32; ++f) t.five[f] = widen(f, 31, 3, 7);
        for (uint32_t f = 0; f < 64; ++f) t.six[f] = widen(f, 63, 2, 3);
        return t;
    }();
    return tables;
}

// The bitmap path's colours of the LCD rectangle r (inside the display) as a picture of r's size.
PlatformImage converted_picture(const LcdBuffer& buffer, const PlatformRect& r) {
    const WidenTables& t = widen_tables();
    PlatformImage image(r.width, r.height);
    uint8_t* out = image.data();
    for (int32_t y = r.top; y < r.top + r.height; ++y) {
        for (int32_t x = r.left; x < r.left + r.width; ++x) {
            const uint16_t v = stored_pixel(buffer, x, y);
            *out++ = t.five[v >> 11 & 0x1F];
            *out++ = t.six[v >> 5 & 0x3F];
            *out++ = t.five[v & 0x1F];
        }
    }
    return image;
}

// The window pixels of the whole LCD's stretch (offsets into its window rectangle lcd) that LCD
// rectangle r reaches, and the LCD pixels those window pixels read, at any scale.
struct StretchSpan {
    PlatformRect window;  // offsets into the LCD's window rectangle
    PlatformRect source;  // LCD pixels
};

StretchSpan stretch_span(const PlatformRect& lcd, const PlatformRect& r) {
    const int64_t x0 = int64_t{r.left} * lcd.width / LCD_WIDTH;
    const int64_t x1 =
        std::min<int64_t>(ceil_div(int64_t{r.left + r.width} * lcd.width, LCD_WIDTH), lcd.width);
    const int64_t y0 = int64_t{r.top} * lcd.height / LCD_HEIGHT;
    const int64_t y1 =
        std::min<int64_t>(ceil_div(int64_t{r.top + r.height} * lcd.height, LCD_HEIGHT), lcd.height);
    const int64_t sx0 = x0 * LCD_WIDTH / lcd.width;
    const int64_t sx1 = std::min<int64_t>(ceil_div(x1 * LCD_WIDTH, lcd.width), LCD_WIDTH);
    const int64_t sy0 = y0 * LCD_HEIGHT / lcd.height;
    const int64_t sy1 = std::min<int64_t>(ceil_div(y1 * LCD_HEIGHT, lcd.height), LCD_HEIGHT);
    return StretchSpan{
        PlatformRect{static_cast<int32_t>(x0), static_cast<int32_t>(y0),
                     static_cast<int32_t>(x1 - x0), static_cast<int32_t>(y1 - y0)},
        PlatformRect{static_cast<int32_t>(sx0), static_cast<int32_t>(sy0),
                     static_cast<int32_t>(sx1 - sx0), static_cast<int32_t>(sy1 - sy0)}};
}

// Stretches the converted picture's rectangle `from` onto the window rectangle `to`: shrunk by
// area averaging, else by whole pixels.
void stretch_lcd(PlatformImage& surface, const LcdPlacement& p, const PlatformRect& to,
                 const PlatformImage& lcd, const PlatformRect& from) {
    if (shell_lcd_shrunk(p)) {
        surface.stretch_area_average(to, lcd, from, to);
    } else {
        surface.stretch_nearest(to, lcd, from);
    }
}

// The pixel rule's colours of the LCD rectangle r as a picture of r's size.
PlatformImage pixel_rule_picture(const LcdBuffer& buffer, const PlatformRect& r, bool full_colour) {
    PlatformImage picture(r.width, r.height);
    for (int32_t i = 0; i < r.height; ++i) {
        for (int32_t j = 0; j < r.width; ++j) {
            const size_t at = (static_cast<size_t>(r.top + i) * LCD_WIDTH + r.left + j) * 2;
            picture.set_pixel(
                j, i,
                shell_lcd_pixel_colour(buffer.pixels[at], buffer.pixels[at + 1], full_colour));
        }
    }
    return picture;
}

// The shrunk repaint of LCD rectangle r (inside the display): every window pixel whose area
// meets r, averaged from the pixels of the rule that its whole area covers.
PlatformRect paint_shrunk_rect(PlatformImage& surface, const LcdBuffer& buffer,
                               const LcdPlacement& p, const PlatformRect& r, bool full_colour) {
    const PlatformRect lcd = shell_lcd_window_rect(p);
    // Window pixels (offsets into the LCD's window rectangle) that r's area reaches.
    const int64_t x0 = int64_t{r.left} * lcd.width / LCD_WIDTH;
    const int64_t x1 = ceil_div(int64_t{r.left + r.width} * lcd.width, LCD_WIDTH);
    const int64_t y0 = int64_t{r.top} * lcd.height / LCD_HEIGHT;
    const int64_t y1 = ceil_div(int64_t{r.top + r.height} * lcd.height, LCD_HEIGHT);
    // The LCD pixels those window pixels cover.
    const int64_t sx0 = x0 * LCD_WIDTH / lcd.width;
    const int64_t sx1 = std::min<int64_t>(ceil_div(x1 * LCD_WIDTH, lcd.width), LCD_WIDTH);
    const int64_t sy0 = y0 * LCD_HEIGHT / lcd.height;
    const int64_t sy1 = std::min<int64_t>(ceil_div(y1 * LCD_HEIGHT, lcd.height), LCD_HEIGHT);
    const PlatformRect source{static_cast<int32_t>(sx0), static_cast<int32_t>(sy0),
                              static_cast<int32_t>(sx1 - sx0), static_cast<int32_t>(sy1 - sy0)};
    const PlatformImage picture = pixel_rule_picture(buffer, source, full_colour);
    const PlatformRect changed{lcd.left + static_cast<int32_t>(x0),
                               lcd.top + static_cast<int32_t>(y0), static_cast<int32_t>(x1 - x0),
                               static_cast<int32_t>(y1 - y0)};
    // The picture holds only the covered part: the whole display starts left of and above it.
    surface.stretch_area_average(
        lcd, picture, PlatformRect{-source.left, -source.top, LCD_WIDTH, LCD_HEIGHT}, changed);
    return platform_rect_clip(changed, surface.size());
}

// The window rectangle of LCD pixel (x, y): exactly the window pixels that the whole-LCD
// stretch fills from it at 1:1 or more, so that single pixels land where a full refresh puts
// them.
PlatformRect pixel_window_rect(const LcdPlacement& p, int32_t x, int32_t y) {
    const PlatformRect lcd = shell_lcd_window_rect(p);
    const int64_t left = ceil_div(int64_t{x} * lcd.width, LCD_WIDTH);
    const int64_t right = ceil_div(int64_t{x + 1} * lcd.width, LCD_WIDTH);
    const int64_t top = ceil_div(int64_t{y} * lcd.height, LCD_HEIGHT);
    const int64_t bottom = ceil_div(int64_t{y + 1} * lcd.height, LCD_HEIGHT);
    return PlatformRect{lcd.left + static_cast<int32_t>(std::min(left, int64_t{lcd.width} - 1)),
                        lcd.top + static_cast<int32_t>(std::min(top, int64_t{lcd.height} - 1)),
                        static_cast<int32_t>(std::max<int64_t>(right - left, 1)),
                        static_cast<int32_t>(std::max<int64_t>(bottom - top, 1))};
}

}  // namespace

int32_t shell_scale_lcd(double scale, int32_t length) {
    return 2 * static_cast<int32_t>(std::trunc(length * scale));
}

LcdPlacement shell_lcd_placement(bool squeezed, double scale) {
    LcdPlacement p{};
    p.x_origin = squeezed ? 15 : 57;
    p.y_origin = squeezed ? 38 : 130;
    p.scale = scale;
    p.lcd_height = shell_scale_lcd(scale, LCD_HEIGHT);
    p.lcd_top = shell_scale_lcd(scale, p.y_origin);
    p.content_top = p.lcd_top + shell_scale_lcd(scale, LCD_STATUS_ROWS);
    p.content_height = p.lcd_height - shell_scale_lcd(scale, LCD_STATUS_ROWS);
    return p;
}

PlatformRect shell_lcd_window_rect(const LcdPlacement& p) {
    return PlatformRect{shell_scale_lcd(p.scale, p.x_origin), p.lcd_top,
                        shell_scale_lcd(p.scale, LCD_WIDTH), p.lcd_height};
}

bool shell_lcd_shrunk(const LcdPlacement& p) {
    return shell_scale_lcd(p.scale, LCD_WIDTH) < LCD_WIDTH;
}

PlatformRgb shell_lcd_convert_pixel(uint16_t v) {
    if (v == 0xFFFF) return PlatformRgb{255, 255, 255};
    const uint32_t r5 = v >> 11 & 0x1F;
    const uint32_t g6 = v >> 5 & 0x3F;
    const uint32_t b5 = v & 0x1F;
    return PlatformRgb{widen(r5, 31, 3, 7), widen(g6, 63, 2, 3), widen(b5, 31, 3, 7)};
}

PlatformImage shell_lcd_convert_pixels(const LcdBuffer& buffer) {
    return converted_picture(buffer, WHOLE_LCD);
}

PlatformRgb shell_lcd_pixel_colour(uint8_t hi, uint8_t lo, bool full_colour) {
    if (full_colour) {
        const uint8_t red = hi & 0xF8;
        const uint8_t green = static_cast<uint8_t>((hi << 5 | (lo >> 3 & 0x1C)) & 0xFF);
        const uint8_t blue = static_cast<uint8_t>(lo << 3 & 0xFF);
        if (red == 0xF8 && green == 0xFC && blue == 0xF8) return PlatformRgb{255, 255, 255};
        return PlatformRgb{red, green, blue};
    }
    return PlatformRgb{static_cast<uint8_t>(hi & 0x80 ? 255 : 0),
                       static_cast<uint8_t>(hi & 0x04 ? 255 : 0),
                       static_cast<uint8_t>(lo & 0x10 ? 255 : 0)};
}

PlatformRect shell_lcd_paint_all(PlatformImage& surface, const LcdBuffer& buffer,
                                 const LcdPlacement& placement) {
    return shell_lcd_paint_changed(surface, buffer, placement, WHOLE_LCD);
}

PlatformRect shell_lcd_paint_changed(PlatformImage& surface, const LcdBuffer& buffer,
                                     const LcdPlacement& placement, const PlatformRect& changed) {
    const PlatformRect none{0, 0, 0, 0};
    if (buffer.lcd_off != 0) return none;
    const PlatformRect r = platform_rect_clip(changed, PlatformSize{LCD_WIDTH, LCD_HEIGHT});
    if (platform_rect_empty(r)) return none;
    const PlatformRect to = shell_lcd_window_rect(placement);
    if (platform_rect_empty(to)) return none;
    const StretchSpan span = stretch_span(to, r);
    const PlatformRect only{to.left + span.window.left, to.top + span.window.top, span.window.width,
                            span.window.height};
    if (platform_rect_empty(only) || platform_rect_empty(span.source)) return none;
    const PlatformImage picture = converted_picture(buffer, span.source);
    // The picture holds only the part read: the whole display starts left of and above it.
    const PlatformRect from{-span.source.left, -span.source.top, LCD_WIDTH, LCD_HEIGHT};
    if (shell_lcd_shrunk(placement)) {
        surface.stretch_area_average(to, picture, from, only);
    } else {
        surface.stretch_nearest(to, picture, from, only);
    }
    return platform_rect_clip(only, surface.size());
}

PlatformRect shell_lcd_paint_area(PlatformImage& surface, const LcdBuffer& buffer,
                                  const LcdPlacement& p, int32_t x, int32_t y, int32_t width,
                                  int32_t height, bool full_colour) {
    const PlatformRect none{0, 0, 0, 0};
    if (buffer.lcd_off != 0) return none;
    if (x == -1 || y == -1) return shell_lcd_paint_all(surface, buffer, p);
    if (x == 0 && y == 24) {
        // Everything below the status band, whatever the size asked for.
        const PlatformImage lcd = shell_lcd_convert_pixels(buffer);
        const PlatformRect to{shell_scale_lcd(p.scale, p.x_origin), p.content_top,
                              shell_scale_lcd(p.scale, LCD_WIDTH), p.content_height};
        stretch_lcd(surface, p, to, lcd,
                    PlatformRect{0, LCD_STATUS_ROWS, LCD_WIDTH, LCD_HEIGHT - LCD_STATUS_ROWS});
        return platform_rect_clip(to, surface.size());
    }
    if (width == 0) return none;
    return shell_lcd_paint_rect(surface, buffer, p, x, y, width, height, full_colour);
}

PlatformRect shell_lcd_paint_rect(PlatformImage& surface, const LcdBuffer& buffer,
                                  const LcdPlacement& p, int32_t x, int32_t y, int32_t width,
                                  int32_t height, bool full_colour) {
    const PlatformRect none{0, 0, 0, 0};
    if (height == 0) return none;
    // The calculator's rectangles are meant to lie inside the display; clip what does not.
    const PlatformRect r =
        platform_rect_clip(PlatformRect{x, y, width, height}, PlatformSize{LCD_WIDTH, LCD_HEIGHT});
    if (platform_rect_empty(r)) return none;
    if (shell_lcd_shrunk(p)) return paint_shrunk_rect(surface, buffer, p, r, full_colour);
    PlatformRect changed = none;
    for (int32_t i = 0; i < r.height; ++i) {
        for (int32_t j = 0; j < r.width; ++j) {
            const size_t at = (static_cast<size_t>(r.top + i) * LCD_WIDTH + r.left + j) * 2;
            const PlatformRgb colour =
                shell_lcd_pixel_colour(buffer.pixels[at], buffer.pixels[at + 1], full_colour);
            const PlatformRect cell = pixel_window_rect(p, r.left + j, r.top + i);
            surface.fill_rect(cell, colour);
            changed = platform_rect_union(changed, cell);
        }
    }
    return platform_rect_clip(changed, surface.size());
}
