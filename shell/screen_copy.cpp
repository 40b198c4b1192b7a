// The screen copy's picture. The clipboard itself is the platform's (shell_window links it).
#include "shell/screen_copy.h"

#include "shell/lcd_paint.h"

// Builds the picture of the display that a copy hands on. shell_capture_picture checks the zoom
// first, because the size and drawing functions use it as given. It then lays down black, whitens
// the display's area and has shell_capture_draw_pixels paint one square block per pixel over that.
bool shell_capture_zoom_usable(int32_t zoom) {
    return zoom >= 1 && zoom <= SHELL_CAPTURE_ZOOM_LARGEST;
}

PlatformSize shell_capture_size(int32_t zoom, int32_t outer) {
    const int32_t frame = outer == 1 ? 2 : 0;
    return {frame + LCD_WIDTH * zoom, frame + LCD_HEIGHT * zoom};
}

void shell_capture_draw_pixels(const uint8_t* pixels, PlatformImage& picture, int32_t zoom,
                               int32_t offset, bool full_colour) {
    for (int32_t y = 0; y < LCD_HEIGHT; ++y) {
        for (int32_t x = 0; x < LCD_WIDTH; ++x) {
            // Two bytes per pixel and no padding between rows: x 5, y 1 starts at byte (384 + 5) *
            // 2 = 778.
            const size_t at = (static_cast<size_t>(y) * LCD_WIDTH + x) * 2;
            const PlatformRgb colour =
                shell_lcd_pixel_colour(pixels[at], pixels[at + 1], full_colour);
            picture.fill_rect(PlatformRect{offset + x * zoom, offset + y * zoom, zoom, zoom},
                              colour);
        }
    }
}

PlatformImage shell_capture_picture(const LcdBuffer* buffer, int32_t zoom, int32_t outer,
                                    bool full_colour) {
    if (!shell_capture_zoom_usable(zoom)) return {};
    const PlatformSize size = shell_capture_size(zoom, outer);
    // Half of what the size adds around the display: at zoom 2 with outer 1, (770 - 768) / 2 = 1.
    const int32_t offset = (size.width - LCD_WIDTH * zoom) / 2;
    PlatformImage picture(size.width, size.height, PlatformRgb{0, 0, 0});
    picture.fill_rect(PlatformRect{offset, offset, LCD_WIDTH * zoom, LCD_HEIGHT * zoom},
                      PlatformRgb{255, 255, 255});
    if (buffer != nullptr) {
        shell_capture_draw_pixels(buffer->pixels, picture, zoom, offset, full_colour);
    }
    return picture;
}
