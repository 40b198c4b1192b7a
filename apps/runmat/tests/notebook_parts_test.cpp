// Notebook pieces that need the storage memory or scripted keys: picture lines read from
// picture files written into a fresh flash folder and drawn cut to the content area with their
// frames, the strip menu over 22 and 26 kinds, the storage-space rule and the memo wrap.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "apps/runmat/linedoc/linedoc_item.h"
#include "apps/runmat/linedoc/notebook_picture.h"
#include "apps/runmat/linedoc/notebook_strip_menu.h"
#include "apps/runmat/notebook/memo_detail.h"
#include "apps/runmat/notebook/notebook_files.h"
#include "storage/files/container_header.h"
#include "storage/files/picture_file.h"
#include "storage/tests/flash_folder_fixture.h"
#include "sysui/base/display.h"
#include "sysui/base/key_queue.h"
#include "sysui/key_wait.h"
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
    EXPECT_EQ(linedoc_draw_picture_line(1, -50, 0), 1);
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
    EXPECT_EQ(notebook_picture_read(&record, handle, pixels.data(),
                                    static_cast<uint32_t>(pixels.size()), 1),
              NOTEBOOK_PICTURE_BAD);
    EXPECT_EQ(fls_close(handle), FLS_OK);
}

TEST_F(NotebookParts, ThreeBitPictureIsDrawnThroughThePalette) {
    picture_line(write_picture("C.jq3", PICTURE_FORMAT_CODES4, 192), 192, 0);
    disp_fill_content(COLOR_WHITE);
    EXPECT_EQ(linedoc_draw_picture_line(1, 10, 0), 0);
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
    const NotebookStripSource source{test_count, test_entry, nullptr, nullptr};
    notebook_set_strip_source(&source);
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
    notebook_set_strip_source(nullptr);
}

TEST(NotebookRules, StorageWarningBelowTheThreshold) {
    EXPECT_EQ(notebook_storage_enough(64047), 0);
    EXPECT_EQ(notebook_storage_enough(64048), 1);
    EXPECT_EQ(notebook_storage_enough(0), 0);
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

}  // namespace
