// Notebook pieces that need the storage memory or scripted keys: picture lines read from
// picture files written into a fresh flash folder and drawn cut to the content area with their
// frames, the strip menu over 22 and 26 kinds, the storage-space rule and the memo wrap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "apps/runmat/notebook/memo_detail.h"
#include "apps/runmat/notebook/notebook_files.h"
#include "apps/runmat/notebook/notebook_memo.h"
#include "base/display.h"
#include "base/key_queue.h"
#include "engines/linedoc/linedoc_host.h"
#include "engines/linedoc/linedoc_item.h"
#include "engines/linedoc/linedoc_view.h"
#include "engines/linedoc/notebook_picture.h"
#include "engines/linedoc/notebook_prompts.h"
#include "engines/linedoc/notebook_strip_menu.h"
#include "storage/files/container_header.h"
#include "storage/files/picture_file.h"
#include "storage/files/zip.h"
#include "storage/memfile/item_byte_order.h"
#include "storage/notebook/nbpack.h"
#include "storage/tests/flash_folder_fixture.h"
#include "sysui/key_wait.h"
#include "sysui/text.h"
#include "testsupport/calc_state.h"
#include "testsupport/key_script.h"
#include "testsupport/picture_files.h"

namespace {

constexpr int32_t kWidth = 384;

uint16_t row_colour(int32_t r) {
    return test_picture_row_colour(r);
}

class NotebookParts : public FlashFolderTest {
  protected:
    void SetUp() override {
        reset_calculator_state();
        FlashFolderTest::SetUp();
        host_->set_key_sink(key_queue_host_put);
        ASSERT_EQ(linedoc_open("FOLV1"), LINEDOC_OPEN_CREATED);
    }

    // An uncompressed picture of the format: 16-bit rows of row_colour, or 4-bit codes.
    FlsWidePath write_picture(const char* name, uint16_t format, uint16_t height) {
        bool ok = false;
        const FlsWidePath file = write_test_picture(name, format, kWidth, height, &ok);
        EXPECT_TRUE(ok);
        return file;
    }

    // A picture line for the file at line 1.
    void picture_line(const FlsWidePath& file, uint16_t height, int depth16) {
        LinePictureRecord record{};
        LineHeader header{};
        ASSERT_EQ(
            linedoc_picture_store(kWidth, &record, 1, &header, file.c_str(), height, 0, depth16, 1),
            0);
        ASSERT_EQ(line_type_byte(linedoc_line_type(1)), LINE_PICTURE);
    }

    LinePictureRecord stored_record() const {
        LinePictureRecord r{};
        std::memcpy(&r, linedoc_line_record(1), sizeof r);
        return r;
    }
};

TEST_F(NotebookParts, PictureWhoseTopLiesFiftyRowsAboveIsDrawnFromItsRowFifty) {
    picture_line(write_picture("P.jq3", PICTURE_FORMAT_RGB565, 216), 216, 1);
    EXPECT_EQ(linedoc_line_height(1), 216);
    disp_fill_content(COLOR_WHITE);
    status_full_colour_mode = 0;
    EXPECT_EQ(linedoc_draw_picture_line(1, -50, 0), 1);
    EXPECT_EQ(status_full_colour_mode, 1) << "a 16-bit picture sets the full colours";
    EXPECT_EQ(disp_get_pixel(0, 100), row_colour(50));
    EXPECT_EQ(disp_get_pixel(165, 100), row_colour(215));
    EXPECT_EQ(disp_get_pixel(166, 100), RGB565_WHITE) << "the picture ended at row 215";
    // Starting at content row 0 a 216-row picture shows 168 rows.
    disp_fill_content(COLOR_WHITE);
    EXPECT_EQ(linedoc_draw_picture_line(1, 0, 0), 1);
    EXPECT_EQ(disp_get_pixel(167, 100), row_colour(167));
}

TEST_F(NotebookParts, PictureDepthsOtherThanSixteenAndThreeAreRefused) {
    const FlsWidePath file = write_picture("M.jq3", PICTURE_FORMAT_MONO, 192);
    LinePictureRecord record{};
    const FlsHandle handle = fls_open(file.c_str(), FLS_OPEN_READ);
    ASSERT_GE(handle, 0);
    std::vector<uint8_t> pixels(kWidth * 216 * 2);
    EXPECT_EQ(linedoc_picture_read(&record, handle, pixels.data(),
                                   static_cast<uint32_t>(pixels.size()), 1),
              LINEDOC_PICTURE_BAD);
    EXPECT_EQ(fls_close(handle), FLS_OK);
}

TEST_F(NotebookParts, ThreeBitPictureIsDrawnThroughThePalette) {
    picture_line(write_picture("C.jq3", PICTURE_FORMAT_CODES4, 192), 192, 0);
    disp_fill_content(COLOR_WHITE);
    status_full_colour_mode = 0;
    EXPECT_EQ(linedoc_draw_picture_line(1, 10, 0), 0);
    EXPECT_EQ(status_full_colour_mode, 0) << "a 3-bit picture leaves the colour mode";
    EXPECT_EQ(disp_get_pixel(20, 50), disp_palette_color(4)) << "code 4 is red";
    EXPECT_EQ(disp_get_pixel(5, 50), RGB565_WHITE);
}

TEST_F(NotebookParts, GoneFileLeavesTheLineBlankWithItsFrame) {
    const FlsWidePath file = write_picture("G.jq3", PICTURE_FORMAT_RGB565, 192);
    picture_line(file, 192, 1);
    ASSERT_EQ(fls_delete(file.c_str()), FLS_OK);
    // Style 18 with colour 254: no frame unless selected, then one red pixel.
    uint8_t* stored = linedoc_line_record(1);
    stored[550] = 18;
    stored[551] = 254;
    disp_fill_content(COLOR_WHITE);
    EXPECT_EQ(linedoc_draw_picture_line(1, 0, 0), 0);
    EXPECT_EQ(disp_get_pixel(50, 0), RGB565_WHITE);
    EXPECT_EQ(linedoc_draw_picture_line(1, 0, 1), 0);
    EXPECT_EQ(disp_get_pixel(50, 0), disp_palette_color(COLOR_RED));
    EXPECT_EQ(disp_get_pixel(0, 50), disp_palette_color(COLOR_RED)) << "top edge";
    EXPECT_EQ(disp_get_pixel(50, 1), RGB565_WHITE) << "one pixel wide";
    EXPECT_EQ(stored_record().width, kWidth);
}

// Frames of picture lines (no pixels: the file is gone), w nested outlines from the picture's
// border: a cut edge is not drawn, the vertical edges run to the area's end. A 192- or 216-row
// picture never fits the 168 content rows, so one edge at least is always cut.
TEST_F(NotebookParts, PictureFramesLoseTheirCutEdges) {
    struct Case {
        const char* name;
        int32_t y;
        uint16_t height;
        uint8_t style, colour;
        int selected;
        int width;         // outlines
        uint8_t drawn;     // their colour
        bool top, bottom;  // horizontal edges drawn
    };
    const Case cases[] = {
        {"bottom cut", 0, 216, 2, COLOR_BLUE, 0, 3, COLOR_BLUE, true, false},
        {"top cut", -50, 192, 3, COLOR_GREEN, 0, 5, COLOR_GREEN, false, true},
        {"bottom cut lower down", 10, 192, 18, COLOR_MAGENTA, 0, 1, COLOR_MAGENTA, true, false},
        {"both cut, selected", -20, 216, 0, 0, 1, 1, COLOR_RED, false, false},
        {"selected: the complement", -50, 192, 2, COLOR_BLUE, 1, 3, 7 - COLOR_BLUE, false, true},
        {"no frame colour", 0, 192, 2, 254, 0, 0, COLOR_RED, false, false},
        {"style 0", 0, 192, 0, COLOR_BLUE, 0, 0, COLOR_BLUE, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        picture_line(FlsWidePath("\\\\fls0\\GONE.jq3"), c.height, 1);
        uint8_t* stored = linedoc_line_record(1);
        stored[550] = c.style;
        stored[551] = c.colour;
        disp_fill_content(COLOR_WHITE);
        EXPECT_EQ(linedoc_draw_picture_line(1, c.y, c.selected), 0);
        const uint16_t colour = disp_palette_color(c.drawn);
        const int32_t top = std::max<int32_t>(c.y, 0);
        const int32_t bottom = std::min<int32_t>(c.y + c.height - 1, 167);
        for (int i = 0; i < 6; ++i) {
            const bool outline = i < c.width;
            // Vertical edges over the visible rows, on both sides.
            EXPECT_EQ(disp_get_pixel(top + 20, i) == colour, outline) << "left " << i;
            EXPECT_EQ(disp_get_pixel(bottom - 20, 377 - i) == colour, outline) << "right " << i;
            EXPECT_EQ(disp_get_pixel(c.y + i, 100) == colour, outline && c.top) << "top " << i;
            EXPECT_EQ(disp_get_pixel(c.y + c.height - 1 - i, 100) == colour, outline && c.bottom)
                << "bottom " << i;
        }
        EXPECT_EQ(disp_get_pixel(100, 378), RGB565_WHITE) << "the scroll bar's columns";
        linedoc_line_delete(1);
    }
}

// A storage file of the given bytes.
FlsWidePath write_bytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    const FlsWidePath file(std::string("\\\\fls0\\") + name);
    EXPECT_EQ(fls_create(file.c_str(), nullptr, 1), FLS_OK);
    const FlsHandle handle = fls_open(file.c_str(), FLS_OPEN_WRITE);
    EXPECT_GE(handle, 0);
    EXPECT_EQ(fls_write(handle, bytes.data(), static_cast<int32_t>(bytes.size())),
              static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(fls_close(handle), FLS_OK);
    return file;
}

// 384 x 192 16-bit pixels whose rows have row_colour, high byte first, and their zlib stream.
std::vector<uint8_t> test_pixels() {
    std::vector<uint8_t> pixels(kWidth * 192 * 2);
    for (int32_t r = 0; r < 192; ++r) {
        for (int32_t x = 0; x < kWidth; ++x) {
            pixels[2 * (r * kWidth + x)] = static_cast<uint8_t>(row_colour(r) >> 8);
            pixels[2 * (r * kWidth + x) + 1] = static_cast<uint8_t>(row_colour(r));
        }
    }
    return pixels;
}

std::vector<uint8_t> deflated(const std::vector<uint8_t>& in) {
    std::vector<uint8_t> out(in.size() + 1024);
    uint32_t length = static_cast<uint32_t>(out.size());
    EXPECT_EQ(zip_compress_buffer(out.data(), &length, in.data(), static_cast<uint32_t>(in.size())),
              ZIP_OK);
    out.resize(length);
    return out;
}

TEST_F(NotebookParts, PictureInflateReadsFromTheOffsetIntoTheBuffer) {
    const std::vector<uint8_t> pixels = test_pixels();
    const std::vector<uint8_t> stream = deflated(pixels);
    std::vector<uint8_t> bytes(100, 0x55);  // bytes before the stream
    bytes.reserve(100 + stream.size());
    bytes.insert(bytes.end(), stream.begin(), stream.end());
    const FlsWidePath file = write_bytes("Z.bin", bytes);
    struct Case {
        uint32_t expected;
        int damage;  // offset into the stream of a byte spoiled, -1 none
        int result;
    };
    const Case cases[] = {
        {static_cast<uint32_t>(pixels.size()), -1, LINEDOC_PICTURE_READ},
        {static_cast<uint32_t>(pixels.size() / 2), -1, LINEDOC_PICTURE_FULL},
        {static_cast<uint32_t>(pixels.size()), 40, LINEDOC_PICTURE_DAMAGED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        std::vector<uint8_t> spoiled = bytes;
        if (c.damage >= 0) {
            spoiled.resize(100 + 60);  // the stream cut short
        }
        const FlsWidePath f = write_bytes("Z" + std::to_string(c.result + 9) + ".bin", spoiled);
        const FlsHandle handle = fls_open(f.c_str(), FLS_OPEN_READ);
        ASSERT_GE(handle, 0);
        std::vector<uint8_t> out(pixels.size(), 0);
        int32_t at = 100;
        EXPECT_EQ(linedoc_picture_inflate(c.expected, handle, &at, out.data()), c.result);
        if (c.result == LINEDOC_PICTURE_READ) {
            EXPECT_EQ(out, pixels);
            EXPECT_EQ(at, static_cast<int32_t>(bytes.size())) << "advanced by the bytes read";
        }
        EXPECT_EQ(fls_close(handle), FLS_OK);
    }
    (void)file;
}

// A picture file as bytes, laid out by hand: the container header (not read here), the
// picture header at 32 ("ZR", section flags at 54), the image record at 184 ("0100", data size
// at 188, width at 194, height at 196, depth at 198, compressed flag at 200) and the image data
// at 204 (compressed: its length at 204, the zlib stream from 208).
std::vector<uint8_t> picture_file_bytes(const std::vector<uint8_t>& pixels, uint16_t width,
                                        uint16_t height, uint16_t depth, bool compressed) {
    const std::vector<uint8_t> data = compressed ? deflated(pixels) : pixels;
    const uint32_t data_size = static_cast<uint32_t>(data.size()) + (compressed ? 4 : 0);
    std::vector<uint8_t> bytes(204, 0);
    const auto put16 = [&bytes](size_t at, uint32_t v) {
        bytes[at] = static_cast<uint8_t>(v >> 8);
        bytes[at + 1] = static_cast<uint8_t>(v);
    };
    const auto put32 = [&](size_t at, uint32_t v) {
        put16(at, v >> 16);
        put16(at + 2, v & 0xFFFF);
    };
    std::memcpy(bytes.data() + 32, "ZR0100", 6);
    put32(48, 152 + 20 + data_size);
    put16(54, 1);
    put32(56, 20 + data_size);
    std::memcpy(bytes.data() + 184, "0100", 4);
    put32(188, data_size);
    put16(192, 1);
    put16(194, width);
    put16(196, height);
    put16(198, depth);
    bytes[200] = compressed ? 1 : 0;
    if (compressed) {
        bytes.resize(208);
        put32(204, static_cast<uint32_t>(data.size()));
    }
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

// linedoc_picture_read on files laid out byte by byte: the fields are taken from their places,
// the line's record takes the size, data size and depth, and each fault has its answer. A file
// whose uncompressed pixels stop short is unreadable, not read.
TEST_F(NotebookParts, PictureReadTakesEachFieldFromItsPlace) {
    std::vector<uint8_t> full = test_pixels();  // 384 x 192, 16-bit
    std::vector<uint8_t> codes(kWidth * 216 / 2);
    for (size_t i = 0; i < codes.size(); ++i) codes[i] = static_cast<uint8_t>(0x40 | (i % 7));
    const std::vector<uint8_t> good16 = picture_file_bytes(full, kWidth, 192, 16, false);
    const std::vector<uint8_t> good3 = picture_file_bytes(codes, kWidth, 216, 3, true);
    const auto with = [](std::vector<uint8_t> b, size_t at, uint8_t v) {
        b[at] = v;
        return b;
    };
    const auto cut = [](std::vector<uint8_t> b, size_t size) {
        b.resize(size);
        return b;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int result;
        uint16_t height;  // the record's height after a read, 0: unchanged
    };
    const Case cases[] = {
        {"16-bit, uncompressed", good16, LINEDOC_PICTURE_READ, 192},
        {"3-bit, compressed", good3, LINEDOC_PICTURE_READ, 216},
        {"no ZR", with(good16, 33, 'Q'), LINEDOC_PICTURE_BAD, 0},
        {"no image section", with(good16, 55, 0x02), LINEDOC_PICTURE_NO_IMAGE, 0},
        {"header cut short", cut(good16, 100), LINEDOC_PICTURE_BAD, 0},
        {"record cut short", cut(good16, 190), LINEDOC_PICTURE_BAD, 0},
        {"320 wide", with(good16, 195, 0x40), LINEDOC_PICTURE_BAD, 0},
        {"compressed without its length", cut(good3, 206), LINEDOC_PICTURE_BAD, 0},
        {"stream cut short", cut(good3, 260), LINEDOC_PICTURE_DAMAGED, 216},
        {"pixels cut short", cut(good16, 204 + 1000), LINEDOC_PICTURE_BAD, 192},
    };
    std::vector<uint8_t> out(kWidth * 216 * 2);
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        picture_line(FlsWidePath("\\\\fls0\\P.jq3"), 216, 1);
        const FlsWidePath file = write_bytes("R" + std::to_string(index++) + ".jq3", c.bytes);
        const FlsHandle handle = fls_open(file.c_str(), FLS_OPEN_READ);
        ASSERT_GE(handle, 0);
        std::fill(out.begin(), out.end(), 0);
        LinePictureRecord record = stored_record();
        EXPECT_EQ(
            linedoc_picture_read(&record, handle, out.data(), static_cast<uint32_t>(out.size()), 1),
            c.result);
        EXPECT_EQ(linedoc_picture_read(&record, handle, nullptr, 0, 1), LINEDOC_PICTURE_NO_BUFFER);
        EXPECT_EQ(fls_close(handle), FLS_OK);
        const LinePictureRecord after = stored_record();
        EXPECT_EQ(after.height, c.height != 0 ? c.height : 216);
        if (c.result == LINEDOC_PICTURE_READ) {
            const bool sixteen = c.height == 192;
            const std::vector<uint8_t>& pixels = sixteen ? full : codes;
            EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), out.begin()));
            EXPECT_EQ(after.depth16, sixteen ? 1 : 0);
            EXPECT_EQ(after.data_size,
                      static_cast<int32_t>(c.bytes[188] << 24 | c.bytes[189] << 16 |
                                           c.bytes[190] << 8 | c.bytes[191]));
        }
        linedoc_line_delete(1);
    }
}

TEST_F(NotebookParts, PixelsCarriedByTheNotebookFileAreDrawn) {
    // A notebook file: header, the packing record (its total: header and record, 48 bytes), 16
    // bytes more, then the carried pixels at 48 + 16.
    const std::vector<uint8_t> stream = deflated(test_pixels());
    const uint32_t size = static_cast<uint32_t>(64 + stream.size());
    ContainerHeader header{};
    nbpack_header_build(size, header);
    NbpackRecord record{48, 0, 0, NBPACK_VERSION, {0x80, 0x03, 0, 0}};
    nbpack_record_swap(reinterpret_cast<uint8_t*>(&record));
    std::vector<uint8_t> bytes(64, 0);
    std::memcpy(bytes.data(), &header, sizeof header);
    std::memcpy(bytes.data() + 32, &record, sizeof record);
    bytes.insert(bytes.end(), stream.begin(), stream.end());
    const FlsWidePath notebook = write_bytes("DOC.jn3", bytes);
    std::fill(std::begin(linedoc_state.path), std::end(linedoc_state.path), 0);
    std::copy(notebook.c_str(), notebook.c_str() + notebook.size(), linedoc_state.path);
    // The line names a picture file that is gone: only the carried pixels can show.
    picture_line(FlsWidePath("\\\\fls0\\GONE.jq3"), 192, 1);
    uint8_t* stored = linedoc_line_record(1);
    LinePictureRecord r = stored_record();
    r.carried = 1;
    r.data_offset = 16;
    std::memcpy(stored, &r, sizeof r);
    disp_fill_content(COLOR_WHITE);
    EXPECT_EQ(linedoc_draw_picture_line(1, 10, 0), 1);
    EXPECT_EQ(disp_get_pixel(10, 100), row_colour(0));
    EXPECT_EQ(disp_get_pixel(110, 200), row_colour(100));
    EXPECT_EQ(disp_get_pixel(5, 100), RGB565_WHITE);
    // A record whose offset misses the stream shows no pixels.
    r.data_offset = 3;
    std::memcpy(stored, &r, sizeof r);
    disp_fill_content(COLOR_WHITE);
    EXPECT_EQ(linedoc_draw_picture_line(1, 10, 0), 0);
    EXPECT_EQ(disp_get_pixel(110, 200), RGB565_WHITE);
}

TEST_F(NotebookParts, FrameLinesAndBoxesAreClippedToTheArea) {
    disp_fill_content(COLOR_WHITE);
    linedoc_picture_frame_box(10, 20, -5, 200, COLOR_BLUE);
    const uint16_t blue = disp_palette_color(COLOR_BLUE);
    EXPECT_EQ(disp_get_pixel(0, 10), blue);
    EXPECT_EQ(disp_get_pixel(167, 20), blue);
    EXPECT_EQ(disp_get_pixel(168, 10), RGB565_WHITE) << "the function-key bar's rows untouched";
    EXPECT_EQ(disp_get_pixel(0, 15), RGB565_WHITE) << "the top edge lies above the area";
    EXPECT_EQ(disp_get_pixel(50, 15), RGB565_WHITE);
    linedoc_picture_frame_box(30, 40, 5, 9, COLOR_RED);
    const uint16_t red = disp_palette_color(COLOR_RED);
    for (int32_t x = 30; x <= 40; ++x) {
        EXPECT_EQ(disp_get_pixel(5, x), red);
        EXPECT_EQ(disp_get_pixel(9, x), red);
    }
    EXPECT_EQ(disp_get_pixel(7, 30), red);
    EXPECT_EQ(disp_get_pixel(7, 35), RGB565_WHITE);
    // Lines given either way round.
    linedoc_picture_frame_line(60, 50, 100, 100, COLOR_RED);
    EXPECT_EQ(disp_get_pixel(100, 50), red);
    EXPECT_EQ(disp_get_pixel(100, 60), red);
}

TEST_F(NotebookParts, PictureStoreRefusesOtherSizes) {
    LinePictureRecord record{};
    LineHeader header{};
    const FlsWidePath file("\\\\fls0\\X.jq3");
    EXPECT_EQ(linedoc_picture_store(320, &record, 1, &header, file.c_str(), 216, 0, 1, 1), 43);
    EXPECT_EQ(linedoc_picture_store(kWidth, &record, 1, &header, file.c_str(), 200, 0, 1, 1), 43);
    EXPECT_EQ(linedoc_state.line_count, 2) << "nothing inserted";
}

// The strip kinds of the add-in list: 22 fixed ones, then the add-ins present.
constexpr int32_t kKindMessages[26] = {606,  607,  608, 609,  610,  611,  612,  613, 617,
                                       619,  621,  614, 2252, 615,  616,  618,  620, 622,
                                       2934, 2935, 623, 1911, 3083, 3084, 1686, 3150};
int strip_count = 22;
int test_count() {
    return strip_count;
}
int test_entry(int32_t index, LinedocStripKind* out) {
    if (index < 0 || index >= strip_count) return 0;
    *out = LinedocStripKind{static_cast<uint16_t>(index), 0, "@RUNMAT", kKindMessages[index]};
    return 1;
}

TEST_F(NotebookParts, StripMenuWrapsAroundItsKinds) {
    const NotebookStripSource source{test_count, test_entry, nullptr, nullptr, nullptr};
    LinedocHost notebook{};
    notebook.strips = &source;
    linedoc_state.host = &notebook;
    struct Case {
        int count;
        std::vector<int32_t> keys;
        int result;
        uint16_t chosen;
    };
    const Case cases[] = {
        {22, {KEY_CTRL_UP, KEY_CTRL_EXE}, 1, 21},  // UP on the first kind: the last one
        {26, {KEY_CTRL_UP, KEY_CTRL_EXE}, 1, 25},
        {22, {KEY_CTRL_UP, KEY_CTRL_DOWN, KEY_CTRL_EXE}, 1, 0},  // and DOWN from it wraps
        {22, {KEY_CTRL_DOWN, KEY_CTRL_DOWN, KEY_CTRL_EXE}, 1, 2},
        {22, {KEY_CTRL_AC, KEY_CTRL_F1, KEY_CTRL_EXIT}, 0, 0},
        {26, {KEY_CTRL_EXIT}, 0, 0},
    };
    for (const Case& c : cases) {
        strip_count = c.count;
        EXPECT_EQ(notebook_strip_kind_count(), c.count);
        host_->script_keys(key_script(c.keys));
        LinedocStripKind kind{};
        EXPECT_EQ(notebook_strip_menu(&kind), c.result);
        if (c.result == 1) {
            EXPECT_EQ(kind.index, c.chosen);
        }
    }
    linedoc_state.host = nullptr;
}

// A strip box with an icon of one colour: the icon centred right of the line at x 305, the
// current strip framed in blue with a cyan checker, another one outlined in black.
const uint8_t* red_icon(const LinedocStripKind*) {
    static uint8_t icon[NOTEBOOK_STRIP_ICON_WIDTH * NOTEBOOK_STRIP_ICON_HEIGHT * 2];
    for (size_t i = 0; i < sizeof icon; i += 2) {
        icon[i] = 0xF8;
        icon[i + 1] = 0x00;
    }
    return icon;
}

TEST_F(NotebookParts, StripBoxShowsItsIconFrameAndChecker) {
    const NotebookStripSource source{test_count, test_entry, nullptr, nullptr, red_icon};
    LinedocHost notebook{};
    notebook.strips = &source;
    linedoc_state.host = &notebook;
    uint8_t record[48] = {'@', 'R', 'U', 'N', 'M', 'A', 'T'};
    const auto count = [](int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t colour) {
        int n = 0;
        for (int32_t y = y1; y <= y2; ++y) {
            for (int32_t x = x1; x <= x2; ++x) n += disp_get_pixel(y, x) == colour ? 1 : 0;
        }
        return n;
    };
    struct Case {
        int32_t y;
        int current;
    };
    for (const Case& c : {Case{40, 1}, Case{40, 0}, Case{-10, 1}}) {
        SCOPED_TRACE(c.y);
        disp_fill_content(COLOR_WHITE);
        linedoc_draw_strip_box(record, c.y, c.current);
        const int32_t first = std::max<int32_t>(c.y + 8, 0);
        const int32_t icon_rows = c.y + 25 - first + 1;
        EXPECT_EQ(count(328, first, 351, c.y + 25, 0xF800), 24 * icon_rows) << "the icon";
        // The line before the icon; the current strip's frame covers its first and last row.
        const int32_t line_top = std::max<int32_t>(c.y + (c.current != 0 ? 4 : 3), 0);
        const int32_t line_bottom = c.y + (c.current != 0 ? 27 : 28);
        EXPECT_EQ(count(305, line_top, 305, line_bottom, RGB565_BLACK), line_bottom - line_top + 1);
        const int checker = count(7, std::max<int32_t>(c.y + 4, 0), 304, c.y + 27, 0x07FF);
        const int rows = c.y + 27 - std::max<int32_t>(c.y + 4, 0) + 1;
        if (c.current != 0) {
            EXPECT_EQ(checker, 149 * rows) << "every other pixel of x 7-304";
            EXPECT_EQ(disp_get_pixel(c.y + 29, 100), disp_palette_color(COLOR_BLUE));
        } else {
            EXPECT_EQ(checker, 0);
            EXPECT_EQ(count(6, c.y + 3, 371, c.y + 3, RGB565_BLACK), 366) << "outline";
            EXPECT_EQ(count(7, c.y + 29, 372, c.y + 29, RGB565_BLACK), 366) << "shadow";
        }
        EXPECT_EQ(count(0, 0, 383, std::max<int32_t>(c.y - 1, -1), RGB565_WHITE),
                  c.y > 0 ? 384 * c.y : 0)
            << "nothing above the strip";
    }
    linedoc_state.host = nullptr;
}

// The memo field's keys: the first shown position never stands at the cursor while text is
// hidden to the left (it steps back by one character, two bytes for a two-byte one), and AC
// shows the emptied field from its start.
TEST_F(NotebookParts, MemoFieldKeysKeepTheCursorOffTheLeftEdge) {
    struct Case {
        std::string text;
        int32_t first, cursor;
        KeyCode key;
        int32_t new_first, new_cursor;
    };
    std::string pairs;
    for (int i = 0; i < 20; ++i) pairs += "\x7F\x50";
    const Case cases[] = {
        {std::string(100, 'A'), 50, 51, KEY_CTRL_LEFT, 49, 50},
        {std::string(100, 'A'), 50, 60, KEY_CTRL_LEFT, 50, 59},
        {pairs, 20, 22, KEY_CTRL_LEFT, 18, 20},
        {std::string(100, 'A'), 50, 60, KEY_CTRL_AC, 0, 0},
        {std::string(100, 'A'), 0, 0, KEY_CTRL_LEFT, 0, 0},
    };
    for (const Case& c : cases) {
        uint8_t text[257] = {};
        std::memcpy(text, c.text.data(), c.text.size());
        int32_t first = c.first;
        int32_t cursor = c.cursor;
        memo_field_key(c.key, &first, text, &cursor, 40, 72);
        EXPECT_EQ(cursor, c.new_cursor) << c.first << " " << c.key;
        EXPECT_EQ(first, c.new_first) << c.first << " " << c.key;
    }
}

TEST(NotebookRules, StorageWarningBelowTheThreshold) {
    EXPECT_EQ(notebook_storage_enough(64047), 0);
    EXPECT_EQ(notebook_storage_enough(64048), 1);
    EXPECT_EQ(notebook_storage_enough(0), 0);
}

// The name line of the overwrite question holds 11 characters before its "]": the two
// forward cells, "[", the name and blanks.
TEST(NotebookRules, OverwriteNameLineHoldsElevenCharactersBeforeItsBracket) {
    const struct {
        const char* path;
        const char* name_and_blanks;
    } cases[] = {
        {"\\fls0\\AB.jn3", "AB      "},
        {"\\fls0\\ABCDEFGH.jn3", "ABCDEFGH"},
        {"\\fls0\\DOCS\\X.jn3", "X       "},
    };
    for (const auto& c : cases) {
        std::memset(linedoc_state.path, 0, sizeof linedoc_state.path);
        for (size_t i = 0; c.path[i] != 0; ++i) linedoc_state.path[i] = uint8_t(c.path[i]);
        uint8_t line[64] = {};
        linedoc_confirm_name_line(line);
        const std::string want = std::string("\xF9\xC9\xF9\xC9[") + c.name_and_blanks + "]";
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(line)), want) << c.path;
    }
}

TEST(NotebookRules, MemoRowsBreakAfterBlanksOrAtTheWidth) {
    int32_t starts[16] = {};
    const std::string plain(80, 'W');
    const int32_t rows =
        memo_wrap_rows(reinterpret_cast<const uint8_t*>(plain.c_str()), starts, 16);
    ASSERT_GE(rows, 2);
    EXPECT_GT(starts[1], 0);
    // Two words wider than a row together break after the blank.
    const std::string words = std::string(30, 'A') + " " + std::string(30, 'B');
    (void)memo_wrap_rows(reinterpret_cast<const uint8_t*>(words.c_str()), starts, 16);
    EXPECT_EQ(starts[1], 31);
}

// The wrap walkers of the memo detail editor on "A" x 30, a blank, "B" x 30: the blank reaches
// the row's width, so row 1 starts at offset 31. Widths come from the mini font.
class MemoWrap : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_calculator_state();
        text = std::string(30, 'A') + " " + std::string(30, 'B');
        const uint8_t a[2] = {'A', 0};
        wa = text_width_mini(a);
        int32_t starts[4] = {};
        ASSERT_EQ(memo_wrap_rows(u(), starts, 4), 2);
        ASSERT_EQ(starts[1], 31);
    }
    const uint8_t* u() const { return reinterpret_cast<const uint8_t*>(text.c_str()); }
    std::string text;
    int32_t wa = 0;
};

TEST_F(MemoWrap, LocateGivesRowYAndX) {
    struct Case {
        int32_t first, cursor;
        int32_t row, x, rows;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 2},   {0, 5, 0, -5, 2},  {0, 31, 1, 0, 2},
        {0, 34, 1, -3, 2}, {31, 31, 0, 0, 1}, {31, 61, 0, -30, 1},
    };
    for (const Case& c : cases) {
        int32_t y = -1;
        int32_t x = -1;
        int32_t row = -1;
        EXPECT_EQ(memo_wrap_locate(u(), &y, c.first, c.cursor, &x, &row), c.rows) << c.cursor;
        EXPECT_EQ(row, c.row) << c.cursor;
        EXPECT_EQ(y, 1 + 21 * c.row) << c.cursor;
        // Negative x in the table: that many characters' widths.
        EXPECT_EQ(x, c.x <= 0 ? -c.x * wa : c.x) << c.cursor;
    }
}

TEST_F(MemoWrap, OnlyTheRowEndingBlankIsSteppedOver) {
    EXPECT_EQ(memo_wrap_break_blank(u(), 0, 30), 1);
    EXPECT_EQ(memo_wrap_break_blank(u(), 0, 29), 0);
    EXPECT_EQ(memo_wrap_break_blank(u(), 0, 31), 0);
    const uint8_t inner[] = "AB CD";
    EXPECT_EQ(memo_wrap_break_blank(inner, 0, 2), 0) << "a blank inside a row";
}

TEST_F(MemoWrap, VerticalMovesLandByThePixelRules) {
    struct Case {
        int32_t cursor_x;
        int32_t target_y;
        KeyCode key;
        int32_t expected;
    };
    const Case cases[] = {
        // At the right edge of the third character: after it, both ways.
        {3 * wa, 1, KEY_CTRL_UP, 3},
        {3 * wa, 22, KEY_CTRL_DOWN, 34},
        // Two pixels into the third character: up lands before it (its right edge lies far
        // past), down too (not more than 4 pixels past its left edge).
        {2 * wa + 2, 1, KEY_CTRL_UP, 2},
        {2 * wa + 2, 22, KEY_CTRL_DOWN, 33},
        // x 0 always lands at the row's start.
        {0, 1, KEY_CTRL_UP, 0},
        {0, 22, KEY_CTRL_DOWN, 31},
        // Past the row's end: the last row gives the text's end; the first row its last place,
        // never the blank that ends it.
        {376, 22, KEY_CTRL_DOWN, 61},
        {376, 1, KEY_CTRL_UP, 29},
    };
    for (const Case& c : cases) {
        int32_t cursor = -1;
        memo_wrap_vertical(u(), &cursor, 0, c.cursor_x, c.target_y, c.key);
        EXPECT_EQ(cursor, c.expected) << c.cursor_x << " " << c.target_y;
    }
}

TEST_F(MemoWrap, ScrollMovesTheFirstShownOffsetByOneRow) {
    int32_t first = 0;
    memo_wrap_scroll(169, u(), &first, 40, 0, KEY_CTRL_DOWN);
    EXPECT_EQ(first, 31);
    memo_wrap_scroll(169, u(), &first, 61, 0, KEY_CTRL_DOWN);
    EXPECT_EQ(first, 31) << "no row below the last";
    memo_wrap_scroll(1, u(), &first, 31, 0, KEY_CTRL_UP);
    EXPECT_EQ(first, 0);
    memo_wrap_scroll(1, u(), &first, 0, 0, KEY_CTRL_UP);
    EXPECT_EQ(first, 0);
}

}  // namespace
