// Reading and drawing picture lines, and inserting them.
#include "engines/linedoc/notebook_picture.h"

#include <algorithm>
#include <cstring>

#include "base/display.h"
#include "engines/linedoc/linedoc_view.h"
#include "storage/files/fls_file.h"
#include "storage/files/picture_file.h"
#include "storage/files/zip.h"
#include "storage/memfile/item_byte_order.h"
#include "storage/notebook/nbpack.h"
#include "sysui/error_box.h"
#include "sysui/filesel/filesel.h"
#include "sysui/key_wait.h"
#include "sysui/memmgr_popups.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// Puts picture files into line documents and paints them. Insertion checks the headers of the
// chosen file and hands its path, size and depth to the record store without reading a pixel.
// Drawing copies the line's record, fills one shared buffer from the picture file or, for a
// carried picture, from the notebook file itself, converts the visible rows to screen colours and
// lays the frame over them last. The buffer is reused by the next picture drawn, so nothing may
// rely on its content afterwards. Positions are content rows 0 to 167; the pixel copy alone adds
// the 24 status rows.
constexpr int32_t kWidth = 384;
constexpr int32_t kAreaRows = 168;
constexpr int32_t kStatusRows = 24;
constexpr int32_t kFrameRight = 377;
constexpr uint8_t kNoFrameColour = 254;
// Room for 384 x 216 pixels of two bytes, 165888 bytes, which is also the larger of the two sizes
// linedoc_picture_read_carried accepts.
constexpr uint32_t kPixelBytes = kWidth * 216 * 2;
// " Image wrong size", " for insertion", " ", "Press:[EXIT]".
constexpr int32_t kMsgWrongSize1 = 2150;
constexpr int32_t kMsgWrongSize2 = 2151;
constexpr int32_t kMsgWrongSize3 = 2152;
constexpr int32_t kMsgPressExit = 2;

// The one picture buffer: the pixels of the picture being drawn.
uint8_t picture_pixels[kPixelBytes];

// Answers how many one-pixel outlines are nested to form the frame. Style 0 has no frame of its
// own and gets a single outline while selected, so that the selection can be seen.
int frame_width(uint8_t style, bool selected) {
    switch (style) {
        case 0:
            return selected ? 1 : 0;
        case 2:
            return 3;
        case 3:
            return 5;
        case 18:
            return 1;
        default:
            return 0;
    }
}

bool supported_depth(uint16_t format) {
    return format == PICTURE_FORMAT_RGB565 || format == PICTURE_FORMAT_CODES4;
}

// Full-colour pixels are two bytes, high byte first. Otherwise a byte holds two palette codes, the
// even x in its high half; the even width makes each row start on a whole byte. Row 1, x 3 is
// pixel 387, so byte 193, low half.
void copy_rows(const uint8_t* pixels, bool full_colour, int32_t first_row, int32_t rows,
               int32_t screen_row) {
    for (int32_t r = 0; r < rows; ++r) {
        const int32_t src = first_row + r;
        for (int32_t x = 0; x < kWidth; ++x) {
            uint16_t colour = 0;
            if (full_colour) {
                const uint8_t* p = pixels + 2 * (src * kWidth + x);
                colour = static_cast<uint16_t>(p[0] << 8 | p[1]);
            } else {
                const uint8_t b = pixels[(src * kWidth + x) / 2];
                colour = disp_palette_color((x & 1) == 0 ? b >> 4 : b & 0x0F);
            }
            disp_vram_put_raw(x, screen_row + r, colour);
        }
    }
    // A picture wholly outside the area arrives with zero or negative rows: the loop draws
    // nothing, and no empty area may be marked dirty.
    if (rows > 0) disp_dirty_add(0, screen_row, kWidth, rows);
}

}  // namespace

int linedoc_picture_read(LinePictureRecord* record, FlsHandle handle, uint8_t* pixels,
                         uint32_t room, int32_t n) {
    if (pixels == nullptr) return LINEDOC_PICTURE_NO_BUFFER;
    PictureHeader header{};
    if (memfile_pict_header_read(&header, handle) != 0) return LINEDOC_PICTURE_BAD;
    if ((header.flags & PICTURE_SECTION_IMAGE) == 0) return LINEDOC_PICTURE_NO_IMAGE;
    PictureImageRecord image{};
    if (memfile_pict_image_head(handle, &image) != 0) return LINEDOC_PICTURE_BAD;
    // Only 16-bit and 3-bit pictures have a place in the record; others are refused.
    if (!supported_depth(image.format)) return LINEDOC_PICTURE_BAD;
    LineHeader line{};
    // Storing comes before the pixel read, so a refused size ends here with the buffer untouched.
    if (linedoc_picture_store(image.width, record, n, &line, record->path, image.height,
                              static_cast<int32_t>(image.data_size),
                              image.format == PICTURE_FORMAT_RGB565 ? 1 : 0, 0) != 0) {
        return LINEDOC_PICTURE_BAD;
    }
    const int32_t read = memfile_pict_image_data(handle, pixels, room);
    if (read == -3) return LINEDOC_PICTURE_DAMAGED;
    return read == 0 ? LINEDOC_PICTURE_READ : LINEDOC_PICTURE_BAD;
}

int linedoc_picture_inflate(uint32_t expected, FlsHandle handle, int32_t* start, uint8_t* pixels) {
    // The storage's compression wrapper reads the file piece by piece straight into the buffer.
    return zip_inflate_from_file(expected, handle, start, pixels);
}

int linedoc_picture_read_carried(const LinePictureRecord* record, uint8_t* pixels) {
    // The two sizes inflate to 165888 and 147456 bytes. The function is given no buffer size, so
    // this test is what keeps the expected length within the drawing buffer.
    if (record->width != kWidth || (record->height != 216 && record->height != 192)) return -1;
    const FlsHandle handle = fls_open(linedoc_state.path, FLS_OPEN_READ);
    if (handle < 0) return -1;
    ContainerHeader header{};
    NbpackRecord packing{};
    // Stays -1 until inflation is reached, so an empty file, a short read or a rejected header
    // still passes through the close below and reports no pixels.
    int result = -1;
    const int32_t size = fls_size(handle);
    if (size > 0 && fls_read_at(handle, 0, &header, sizeof header) == sizeof header &&
        fls_read_at(handle, sizeof header, &packing, sizeof packing) == sizeof packing) {
        // The header check and the offset computed from packing.total both use the swapped fields,
        // so the swap has to come first.
        nbpack_record_swap(reinterpret_cast<uint8_t*>(&packing));
        if (nbpack_header_check(header, packing, static_cast<uint32_t>(size)) == NBPACK_OK) {
            // The carried pixels follow the packed block.
            int32_t at = static_cast<int32_t>(record->data_offset + packing.total);
            const uint32_t expected = static_cast<uint32_t>(record->width) * record->height * 2;
            result = linedoc_picture_inflate(expected, handle, &at, pixels);
        }
    }
    (void)fls_close(handle);
    return result;
}

// The ends may come in either order. Rows are clamped to 0 and 167 here, while x is passed on as
// given.
void linedoc_picture_frame_line(int32_t x1, int32_t x2, int32_t y1, int32_t y2, int colour) {
    disp_fill_content_clipped(std::min(x1, x2), std::max<int32_t>(std::min(y1, y2), 0),
                              std::max(x1, x2), std::min<int32_t>(std::max(y1, y2), kAreaRows - 1),
                              colour);
}

void linedoc_picture_frame_box(int32_t x1, int32_t x2, int32_t y1, int32_t y2, int colour) {
    linedoc_picture_frame_line(x1, x2, y1, y1, colour);
    linedoc_picture_frame_line(x1, x2, y2, y2, colour);
    linedoc_picture_frame_line(x1, x1, y1, y2, colour);
    linedoc_picture_frame_line(x2, x2, y1, y2, colour);
}

void notebook_picture_frame(const LinePictureRecord& record, int32_t y, int selected) {
    const int32_t height = record.height;
    uint8_t colour = record.frame_colour;
    int width = 0;
    if (selected != 0) {
        // A selected frame flips the low three colour bits to stand out from its normal look:
        // colour 1 becomes 6. Style 0 or colour 254 leaves no colour to flip, so red is used.
        width = frame_width(record.frame_style, true);
        colour = record.frame_style == 0 || colour == kNoFrameColour
                     ? static_cast<uint8_t>(COLOR_RED)
                     : static_cast<uint8_t>(colour ^ 7);
    } else if (record.frame_style != 0 && colour != kNoFrameColour) {
        width = frame_width(record.frame_style, false);
    }
    const int32_t top = y;
    const int32_t bottom = y + height - 1;
    const bool top_cut = top < 0;
    const bool bottom_cut = bottom > kAreaRows - 1;
    for (int i = 0; i < width; ++i) {
        const int32_t x1 = i;
        const int32_t x2 = kFrameRight - i;
        const int32_t y1 = top + i;
        const int32_t y2 = bottom - i;
        // A cut edge is left out for all outlines, so no horizontal line suggests that the picture
        // ends there. With y -20 and height 216 the bottom is 195: both edges are cut, and just
        // the sides are drawn, from row 0 to row 167.
        if (!top_cut && !bottom_cut) {
            linedoc_picture_frame_box(x1, x2, y1, y2, colour);
            continue;
        }
        const int32_t v1 = std::max<int32_t>(y1, 0);
        const int32_t v2 = std::min<int32_t>(y2, kAreaRows - 1);
        linedoc_picture_frame_line(x1, x1, v1, v2, colour);
        linedoc_picture_frame_line(x2, x2, v1, v2, colour);
        if (!top_cut) linedoc_picture_frame_line(x1, x2, y1, y1, colour);
        if (!bottom_cut) linedoc_picture_frame_line(x1, x2, y2, y2, colour);
    }
}

int linedoc_draw_picture_line(int32_t n, int32_t y, int selected) {
    const uint8_t* stored = linedoc_line_record(n);
    if (stored == nullptr || line_type_byte(linedoc_line_type(n)) != LINE_PICTURE) return 0;
    LinePictureRecord record{};
    // Works on a copy because the record is changed below, for instance the depth flag of carried
    // pictures.
    std::memcpy(&record, stored, sizeof record);
    int depth = 0;
    bool read = false;
    if (record.carried == 0) {
        const FlsHandle handle = fls_open(record.path, 1);
        if (handle >= 0) {
            read = linedoc_picture_read(&record, handle, picture_pixels, kPixelBytes, n) ==
                   LINEDOC_PICTURE_READ;
            (void)fls_close(handle);
        }
    } else {
        // Pixels carried by a notebook file are always 16-bit.
        read = linedoc_picture_read_carried(&record, picture_pixels) == 0;
        record.depth16 = 1;
    }
    // A 16-bit picture wants the full colours (the redraw then asks for the display mode by
    // what was drawn).
    if (record.depth16 != 0) status_full_colour_mode = 1;
    // With y -50 and height 216, 50 picture rows are skipped and 166 are drawn from content row 0.
    // With y 100, drawing starts at row 100 and stops after 68 rows. The height is taken after the
    // read, which may have refreshed the record.
    const int32_t first = std::max<int32_t>(y, 0);
    const int32_t cut_top = std::max<int32_t>(-y, 0);
    const int32_t rows = std::min<int32_t>(record.height - cut_top, kAreaRows - first);
    // When the read failed no pixels are copied and the answer stays 0, but the frame is still
    // drawn, so the line keeps its place and its selection mark.
    if (read) {
        depth = record.depth16;
        copy_rows(picture_pixels, record.depth16 != 0, cut_top, rows, first + kStatusRows);
    }
    notebook_picture_frame(record, y, selected);
    return depth;
}

int linedoc_picture_insert(LineHeader* header) {
    text_cursor_hide();
    status_full_colour_mode = 1;
    FlsChar path[FLS_PATH_BUFFER] = {};
    const int chosen =
        filesel_browse(nullptr, nullptr, path, FILE_TYPE_PICTURE, BROWSE_CHOOSE, 0, nullptr, 0);
    // Both EXE and the open command count as a choice; any other way out of the browser just
    // restores the document view.
    if (chosen != KEY_CTRL_EXE && chosen != FILESEL_CMD_OPEN) {
        linedoc_redraw(0);
        return -1;
    }
    const FlsHandle handle = fls_open(path, FLS_OPEN_READ);
    if (handle < 0) {
        (void)err_raise(CALC_ERR_MEMORY);
        return CALC_ERR_MEMORY;
    }
    ContainerHeader container{};
    PictureHeader picture{};
    PictureImageRecord image{};
    // The chain stops at the first failure, so the image record is read only after the header has
    // announced an image section.
    const bool readable = memfile_container_header_read(handle, &container, 1) == 0 &&
                          memfile_pict_header_read(&picture, handle) == 0 &&
                          (picture.flags & PICTURE_SECTION_IMAGE) != 0 &&
                          memfile_pict_image_head(handle, &image) == 0;
    (void)fls_close(handle);
    linedoc_redraw(0);
    // Only 16-bit and 3-bit pictures have a place in a picture line.
    if (!readable || !supported_depth(image.format)) {
        (void)err_raise(CALC_ERR_DATA);
        return CALC_ERR_DATA;
    }
    LinePictureRecord record{};
    const int stored = linedoc_picture_store(
        image.width, &record, linedoc_state.current_line, header, path, image.height,
        static_cast<int32_t>(image.data_size), image.format == PICTURE_FORMAT_RGB565 ? 1 : 0, 1);
    // Memory shortage is raised as an error, any other refusal by the store is shown as the
    // wrong-size popup. The document counts as modified only when the line was really stored.
    if (stored == CALC_ERR_MEMORY) {
        (void)err_raise(CALC_ERR_MEMORY);
    } else if (stored != 0) {
        memmgr_message_popup(kMsgWrongSize1, kMsgWrongSize2, kMsgWrongSize3, kMsgPressExit);
    } else {
        linedoc_state.modified = 1;
    }
    linedoc_redraw(0);
    return stored;
}
