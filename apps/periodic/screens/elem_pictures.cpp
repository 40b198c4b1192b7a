// The drawers of the periodic table's pictures (see elem_pictures.h).
#include "apps/periodic/screens/elem_pictures.h"

#include <algorithm>

#include "base/display.h"
#include "storage/files/zip.h"

namespace {

// Puts the table's pictures into display memory, shifting content coordinates down by the status
// rows. Full-colour pictures are inflated directly into their rows without a buffer between, while
// one-bit pictures are set pixel by pixel. That difference decides the clipping: an inflated
// picture must fit sideways and may lose rows at the bottom, whereas a one-bit picture can hang
// over any edge. Each drawer ends by marking the area it covered as dirty.
constexpr int32_t kContentTop = DISP_STATUS_ROWS;

bool inside(int32_t x, int32_t y) {
    return x >= 0 && x < DISP_WIDTH && y >= 0 && y < DISP_CONTENT_HEIGHT;
}

}  // namespace

int32_t elem_picture_draw(const ElemPicture& picture, int32_t x, int32_t y) {
    // Only whole rows inside the display go straight into it; a picture never hangs over the
    // left or right edge, and rows below the content area are left out.
    if (x < 0 || y < 0 || x + picture.width > DISP_WIDTH || y >= DISP_CONTENT_HEIGHT)
        return ZIP_ERR_ROOM;
    const int32_t rows = std::min<int32_t>(picture.height, DISP_CONTENT_HEIGHT - y);
    // Inflated rows are picture.width * 2 bytes long and land VRAM_ROW_BYTES apart, so the pixels
    // on either side stay untouched.
    ZipRowPieces pieces{Vram + static_cast<size_t>(kContentTop + y) * VRAM_ROW_BYTES + 2 * x,
                        static_cast<uint32_t>(picture.width) * 2,
                        static_cast<uint32_t>(VRAM_ROW_BYTES), 0, static_cast<uint32_t>(rows)};
    uint32_t length = 0;
    int32_t code = zip_uncompress_rows(picture.data, picture.size, &pieces, &length);
    // A clipped picture has more data than room, so running out of room is the expected end. For a
    // picture that fits whole, the same code still reports an error.
    if (code == ZIP_ERR_ROOM && rows < picture.height) code = 0;  // the rows left out
    // Marked even after an error, since the rows inflated so far are already in display memory.
    disp_dirty_add(x, kContentTop + y, picture.width, rows);
    return code;
}

const ElemTextPicture* elem_text_picture(int32_t id) {
    if (id <= 0) return nullptr;
    for (int32_t i = 0; i < elem_text_picture_count; ++i) {
        if (elem_text_pictures[i].id == id) return &elem_text_pictures[i];
    }
    return nullptr;
}

int32_t elem_text_picture_draw(int32_t id, int32_t x, int32_t y, uint16_t colour,
                               int32_t background) {
    const ElemTextPicture* picture = elem_text_picture(id);
    if (picture == nullptr) return 0;
    const int32_t width = picture->cells * 18;
    // Rows are padded to whole bytes: one cell is 18 pixels in 3 bytes, two are 36 pixels in 5.
    const int32_t row_bytes = (width + 7) / 8;
    for (int32_t r = 0; r < 24; ++r) {
        for (int32_t c = 0; c < width; ++c) {
            if (!inside(x + c, y + r)) continue;
            const bool ink = (picture->rows[r * row_bytes + c / 8] >> (7 - c % 8)) & 1;
            if (ink) {
                disp_vram_put_raw(x + c, kContentTop + y + r, colour);
            } else if (background >= 0) {
                disp_vram_put_raw(x + c, kContentTop + y + r, static_cast<uint16_t>(background));
            }
        }
    }
    disp_dirty_add(x, kContentTop + y, width, 24);
    // The full width is answered even when pixels were clipped, so text placed after the picture
    // keeps its position.
    return width;
}

const uint8_t* elem_cjk_name_picture(int n, int size) {
    int index = -1;
    // The pictures skip element 115, hence the two offsets: 114 maps to 10, 116 to 11 and 118 to
    // 13.
    if (n >= 104 && n <= 114) index = n - 104;
    if (n >= 116 && n <= 118) index = n - 105;
    if (index < 0) return nullptr;
    if (size == 16) return elem_cjk_names16[index];
    if (size == 24) return elem_cjk_names24[index];
    return nullptr;
}

void elem_square_bitmap_draw(const uint8_t* rows, int32_t size, int32_t x, int32_t y,
                             uint16_t colour, uint16_t background) {
    const int32_t row_bytes = (size + 7) / 8;
    for (int32_t r = 0; r < size; ++r) {
        for (int32_t c = 0; c < size; ++c) {
            if (!inside(x + c, y + r)) continue;
            const bool ink = (rows[r * row_bytes + c / 8] >> (7 - c % 8)) & 1;
            // Clear bits are painted too, so the square replaces what was there.
            disp_vram_put_raw(x + c, kContentTop + y + r, ink ? colour : background);
        }
    }
    disp_dirty_add(x, kContentTop + y, size, size);
}
