// PNG pictures of a display copy (see lcd_png.h).
#include "testsupport/lcd_png.h"

#include <cstdint>
#include <vector>

#include "base/display.h"
#include "base/png_write.h"

// Gathers the copy's pixels, asked for one by one through lcd_buffer_pixel, into one RGB array,
// then returns the PNG writer's result.
bool lcd_buffer_save_png(const LcdBuffer& buffer, const std::filesystem::path& file) {
    const std::vector<uint8_t> rgb = png_rgb_of(DISP_WIDTH, DISP_HEIGHT, [&](int32_t x, int32_t y) {
        return lcd_buffer_pixel(buffer, x, y);
    });
    return png_save_rgb(file, rgb.data(), DISP_WIDTH, DISP_HEIGHT);
}
