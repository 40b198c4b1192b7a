// The picture preview of the file information screen: the image of a picture file drawn
// centred in the content area, with its dimension and image count when asked.
#include <cstdio>

#include "base/display.h"
#include "storage/files/fls_file.h"
#include "storage/files/picture_file.h"
#include "sysui/filesel/filesel_ops.h"
#include "sysui/message_screen.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

constexpr int32_t kMsgPicture = 1649;
constexpr int32_t kMsgLayered = 1878;
constexpr int32_t kMsgDimension = 1655;
constexpr int32_t kMsgImages = 1656;
constexpr int32_t kContentRows = 192;
constexpr int32_t kStatusRows = 24;
constexpr uint32_t kBufferBytes = PICTURE_MAX_WIDTH * PICTURE_MAX_HEIGHT * 2;

// The preview's pixels (a whole display of 16-bit pixels).
uint8_t preview_pixels[kBufferBytes];

// Pixels are numbered through the whole picture with no padding between rows, so a row may begin
// inside a byte. With 4-bit codes and a width of 5, pixel (0, 1) has i = 5 and lies in the low
// half of byte 2.
uint16_t pixel_at(const PictureImageRecord& image, int32_t x, int32_t y) {
    const uint32_t i = static_cast<uint32_t>(y) * image.width + static_cast<uint32_t>(x);
    switch (image.format) {
        case PICTURE_FORMAT_RGB565:
            // The high byte comes first: 0xF8 followed by 0x00 gives 0xF800.
            return static_cast<uint16_t>(preview_pixels[2 * i] << 8 | preview_pixels[2 * i + 1]);
        case PICTURE_FORMAT_CODES4: {
            const uint8_t b = preview_pixels[i / 2];
            return disp_palette_color((i & 1) == 0 ? b >> 4 : b & 0x0F);
        }
        default: {
            // The leftmost of eight pixels is the top bit, and a set bit is black.
            const bool set = (preview_pixels[i / 8] & (0x80 >> (i % 8))) != 0;
            return set ? RGB565_BLACK : RGB565_WHITE;
        }
    }
}

// Centred; a picture taller than the content area shows its lowest rows.
void draw_image(const PictureImageRecord& image) {
    const int32_t x0 = (PICTURE_MAX_WIDTH - image.width) / 2;
    // A height of 216 gives first = 24 and rows = 192, so picture rows 24 to 215 are shown. A
    // lower picture starts at the top of the content area; only the horizontal position is
    // centred.
    const int32_t first = image.height > kContentRows ? image.height - kContentRows : 0;
    const int32_t rows = image.height - first;
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t x = 0; x < image.width; ++x) {
            disp_vram_put_raw(x0 + x, kStatusRows + r, pixel_at(image, x, first + r));
        }
    }
    if (rows > 0 && image.width > 0) disp_dirty_add(x0, kStatusRows, image.width, rows);
}

void draw_information(const PictureImageRecord& image, int32_t images) {
    int32_t x = text_draw_msg(-1, kMsgDimension, TEXT_CELL_WIDTH, 95, 0, COLOR_BLACK);
    char text[16];
    std::snprintf(text, sizeof text, ": %03u", image.width);
    x = text_draw_at(x, reinterpret_cast<const uint8_t*>(text), COLOR_BLACK, 95, 0);
    const uint8_t times[] = {0xE5, 0xA6, 0};
    x = text_draw_at(x, times, COLOR_BLACK, 95, 0);
    std::snprintf(text, sizeof text, "%03u", image.height);
    (void)text_draw_at(x, reinterpret_cast<const uint8_t*>(text), COLOR_BLACK, 95, 0);
    // The count is non-zero only for a layered picture, so the other kinds get no image line.
    if (images > 0) {
        x = text_draw_msg(-1, kMsgImages, TEXT_CELL_WIDTH, 120, 0, COLOR_BLACK);
        std::snprintf(text, sizeof text, ": %d", images);
        (void)text_draw_at(x, reinterpret_cast<const uint8_t*>(text), COLOR_BLACK, 120, 0);
    }
    const uint8_t marker[] = {0xE6, 0x9B, 0};
    text_draw_at_colors(365, COLOR_MAGENTA, COLOR_WHITE, marker, 72, 0);
}

}  // namespace

// Once the file is open, each way out has to close the handle. The container header is checked
// before the content area is cleared, so both error returns leave the screen as it was.
int filesel_picture_preview(const FlsChar* path, int with_info, int32_t* kind_message) {
    const FlsHandle handle = fls_open(path, FLS_OPEN_READ);
    if (handle < 0) return CALC_ERR_BAD_NAME;
    ContainerHeader container{};
    if (memfile_container_header_read(handle, &container, 1) != 0) {
        (void)fls_close(handle);
        return CALC_ERR_DATA;
    }
    disp_fill_content(COLOR_WHITE);
    // Zeroed so that the information lines still have defined values, a dimension of 000 by 000,
    // when no section header gets read.
    PictureHeader header{};
    PictureImageRecord image{};
    int32_t images = 0;
    // Stays -1 until a data reader reports 0, which keeps draw_image away from pixels left in the
    // static buffer by an earlier preview.
    int32_t read = -1;
    if (memfile_pict_header_read(&header, handle) == 0) {
        // The order decides when several section flags are set: image before layers before plot. A
        // plot leaves kind_message untouched, so the caller must give it a value beforehand.
        if ((header.flags & PICTURE_SECTION_IMAGE) != 0) {
            if (kind_message != nullptr) *kind_message = kMsgPicture;
            if (memfile_pict_image_head(handle, &image) == 0)
                read = memfile_pict_image_data(handle, preview_pixels, kBufferBytes);
        } else if ((header.flags & PICTURE_SECTION_LAYERS) != 0) {
            if (kind_message != nullptr) *kind_message = kMsgLayered;
            if (memfile_pict_layer_head(handle, &image) == 0) {
                images = image.count;
                read = memfile_pict_layer_data(handle, 1, preview_pixels, kBufferBytes);
            }
        } else if ((header.flags & PICTURE_SECTION_PLOT) != 0) {
            if (memfile_pict_plot_head(handle, &image) == 0)
                read = memfile_pict_plot_data(handle, preview_pixels, kBufferBytes);
        }
    }
    // Depends on the format alone, so the mode is set even if the pixel data could not be read.
    // Nothing here sets it back.
    if (image.format == PICTURE_FORMAT_RGB565 || image.format == PICTURE_FORMAT_CODES4) {
        status_full_colour_mode = 1;
    }
    // The size limits keep pixel_at inside preview_pixels: at the largest size the last 16-bit
    // pixel ends exactly at kBufferBytes. They also keep the left edge in draw_image from going
    // negative.
    if (read == 0 && image.width <= PICTURE_MAX_WIDTH && image.height <= PICTURE_MAX_HEIGHT) {
        draw_image(image);
    }
    // Drawn after the picture so that the text lies on top of it.
    if (with_info != 0) draw_information(image, images);
    (void)fls_close(handle);
    return 0;
}
