// The image viewer's reading of pictures, its geometry and its read-out.
#include "shell/disp_viewer.h"

#include <cctype>
#include <cstdio>

#include "shell/lcd_paint.h"

PlatformRgb disp_viewer_pixel_channels(const std::vector<uint8_t>& picture, ViewerLayout layout,
                                       int32_t row, int32_t column) {
    constexpr PlatformRgb kBlack{0, 0, 0};
    if (row < 0 || row >= VIEWER_HEIGHT || column < 0 || column >= VIEWER_WIDTH) return kBlack;
    if (layout == ViewerLayout::BITS16) {
        // Two bytes a pixel: row 1, column 2 starts at 768 + 4 = 772.
        const size_t at = static_cast<size_t>(row) * VIEWER_WIDTH * 2 + 2 * column;
        // Both bytes must be there, so data that ends in the middle of a pixel shows that pixel
        // black.
        if (at + 1 >= picture.size()) return kBlack;
        // The display's own full-colour rule: top bits of each field, near-white made white.
        return shell_lcd_pixel_colour(picture[at], picture[at + 1], true);
    }
    // Two pixels share a byte: row 1, column 3 lies in byte 192 + 1 = 193, in the low four bits.
    const size_t at = static_cast<size_t>(row) * (VIEWER_WIDTH / 2) + column / 2;
    if (at >= picture.size()) return kBlack;
    const uint8_t code = column % 2 == 0 ? picture[at] >> 4 : picture[at] & 0x0F;
    // The top bit of the four is ignored. Code 5 sets red and blue, which gives magenta.
    return PlatformRgb{static_cast<uint8_t>(code & 4 ? 255 : 0),
                       static_cast<uint8_t>(code & 2 ? 255 : 0),
                       static_cast<uint8_t>(code & 1 ? 255 : 0)};
}

PlatformImage disp_viewer_picture(const std::vector<uint8_t>& picture, ViewerLayout layout) {
    PlatformImage image(VIEWER_WIDTH, VIEWER_HEIGHT);
    for (int32_t y = 0; y < VIEWER_HEIGHT; ++y) {
        for (int32_t x = 0; x < VIEWER_WIDTH; ++x) {
            image.set_pixel(x, y, disp_viewer_pixel_channels(picture, layout, y, x));
        }
    }
    return image;
}

PlatformSize disp_viewer_client_size(int32_t zoom) {
    // The 90 is the 80 above the picture and 10 below it; zoom 1 gives 404 by 306.
    return {zoom * VIEWER_WIDTH + 2 * VIEWER_PICTURE_X, zoom * VIEWER_HEIGHT + 90};
}

int32_t disp_viewer_zoom_step(int32_t zoom, int32_t step) {
    // Only the sign of step counts, so a step of 3 still moves the zoom by one.
    if (step > 0 && zoom < VIEWER_ZOOM_MAX) return zoom + 1;
    if (step < 0 && zoom > VIEWER_ZOOM_MIN) return zoom - 1;
    return zoom;
}

PlatformImage disp_viewer_zoomed(const PlatformImage& picture, int32_t zoom, bool grid) {
    const int32_t width = zoom * VIEWER_WIDTH, height = zoom * VIEWER_HEIGHT;
    PlatformImage out(width, height);
    out.stretch_nearest(PlatformRect{0, 0, width, height}, picture,
                        PlatformRect{0, 0, VIEWER_WIDTH, VIEWER_HEIGHT});
    if (!grid) return out;
    constexpr PlatformRgb kPen{0, 0, 0};
    // The lines are drawn over the picture and add no size: each covers the first dots of its
    // enlarged row or column. At zoom 4 an inner pixel keeps 3 x 3 dots of its colour.
    for (int32_t i = 1; i < VIEWER_HEIGHT; ++i)
        out.draw_line(0, i * zoom, width - 1, i * zoom, kPen);
    for (int32_t i = 1; i < VIEWER_WIDTH; ++i)
        out.draw_line(i * zoom, 0, i * zoom, height - 1, kPen);
    return out;
}

std::optional<PlatformPoint> disp_viewer_pixel_at(PlatformPoint point, int32_t zoom) {
    // Keeps the divisions below from dividing by zero.
    if (zoom <= 0) return std::nullopt;
    // Without sign: a point left of the picture gives a huge column, outside.
    const uint32_t x =
        static_cast<uint32_t>(point.x - VIEWER_PICTURE_X) / static_cast<uint32_t>(zoom);
    const int32_t y = (point.y - VIEWER_PICTURE_Y) / zoom;
    // At x 9 the difference of -1 wraps to 4294967295; even divided by the largest zoom, 10, that
    // is 429496729, far past the last column.
    if (x >= static_cast<uint32_t>(VIEWER_WIDTH) || y < 0 || y >= VIEWER_HEIGHT) {
        return std::nullopt;
    }
    return PlatformPoint{static_cast<int32_t>(x), y};
}

std::string disp_viewer_readout(PlatformPoint pixel, PlatformRgb c) {
    // Orange (255, 128, 0) gives 31 x 2048 + 32 x 32 + 0 = 64512, shown as fc00.
    const unsigned value = (c.red / 8u) * 2048u + (c.green / 4u) * 32u + c.blue / 8u;
    char text[96] = {};
    std::snprintf(text, sizeof text, "(X,Y,color[R,G,B]) = (%d,%d,%04x[%d,%d,%d])", pixel.x,
                  pixel.y, value, c.red, c.green, c.blue);
    return text;
}

std::optional<ViewerPicture> disp_viewer_from_rgb(const PlatformImage& image) {
    if (image.width() != VIEWER_WIDTH || image.height() != VIEWER_HEIGHT) return std::nullopt;
    const auto pure = [](uint8_t channel) { return channel == 0 || channel == 255; };
    // One channel between 0 and 255 is enough to need the 16-bit layout. The flag also ends the
    // outer loop, as break leaves only the inner one.
    bool eight_colours = true;
    for (int32_t y = 0; y < VIEWER_HEIGHT && eight_colours; ++y) {
        for (int32_t x = 0; x < VIEWER_WIDTH; ++x) {
            const PlatformRgb c = image.pixel(x, y);
            if (!pure(c.red) || !pure(c.green) || !pure(c.blue)) {
                eight_colours = false;
                break;
            }
        }
    }
    // A 3-bit picture fills 41472 of these bytes and a 16-bit one 165888; the rest stay zero.
    ViewerPicture out{std::vector<uint8_t>(VIEWER_PICTURE_BYTES, 0),
                      eight_colours ? ViewerLayout::BITS3 : ViewerLayout::BITS16};
    for (int32_t y = 0; y < VIEWER_HEIGHT; ++y) {
        for (int32_t x = 0; x < VIEWER_WIDTH; ++x) {
            const PlatformRgb c = image.pixel(x, y);
            if (eight_colours) {
                const uint8_t code = static_cast<uint8_t>(
                    (c.red != 0 ? 4 : 0) | (c.green != 0 ? 2 : 0) | (c.blue != 0 ? 1 : 0));
                uint8_t& byte = out.bytes[static_cast<size_t>(y) * (VIEWER_WIDTH / 2) + x / 2];
                // Each write keeps the neighbour's half of the byte: red at x 0 and blue at x 1
                // end as 0x41.
                byte = static_cast<uint8_t>(x % 2 == 0 ? (byte & 0x0F) | code << 4
                                                       : (byte & 0xF0) | code);
            } else {
                // The low bits of each channel are lost here, so green 128 and 130 are both stored
                // as 32.
                const uint16_t value =
                    static_cast<uint16_t>((c.red >> 3) << 11 | (c.green >> 2) << 5 | c.blue >> 3);
                const size_t at = static_cast<size_t>(y) * VIEWER_WIDTH * 2 + 2 * x;
                // The high byte goes first, the order in which disp_viewer_pixel_channels reads it
                // back.
                out.bytes[at] = static_cast<uint8_t>(value >> 8);
                out.bytes[at + 1] = static_cast<uint8_t>(value);
            }
        }
    }
    return out;
}

bool disp_viewer_takes_file(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a non-ASCII char can have.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Only the name is judged; the size is checked later, by disp_viewer_from_rgb on the decoded
    // picture.
    return extension == ".bmp";
}
