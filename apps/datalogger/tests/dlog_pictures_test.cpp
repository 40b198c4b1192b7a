// The graph screens' layers and their picture files: what a capture gives back, what a
// transparent layer leaves, the overlay of two layers, numbered pictures and a cancelled recall.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "apps/datalogger/screens/dlog_pictures.h"
#include "apps/datalogger/screens/dlog_plot.h"
#include "apps/datalogger/tests/dlog_test_support.h"
#include "base/display.h"
#include "storage/files/capture_path.h"
#include "storage/files/fls_host_path.h"
#include "testsupport/test_output.h"

namespace {

using DlogPictures = DlogTest;

std::unique_ptr<DlogLayer> filled(uint8_t code) {
    auto layer = std::make_unique<DlogLayer>();
    std::memset(layer->bytes, code * 0x11, sizeof layer->bytes);
    return layer;
}

TEST_F(DlogPictures, CaptureShowAndOverlay) {
    // A layer of code 9 comes back as the 3-bit code of code 9's colour, everywhere.
    auto layer = filled(9);
    dlog_layer_show(*layer);
    auto back = filled(0);
    dlog_layer_capture(*back);
    const uint16_t c = disp_palette_color(9);
    const int three_bit = 4 * ((c >> 15) & 1) + 2 * ((c >> 10) & 1) + ((c >> 4) & 1);
    for (int32_t y = 0; y < DLOG_LAYER_HEIGHT; y += 37) {
        for (int32_t x = 0; x < DLOG_LAYER_WIDTH; x += 41) {
            ASSERT_EQ(dlog_layer_pixel(*back, x, y), three_bit) << x << "," << y;
        }
    }
    // A transparent layer leaves the white content.
    dlog_layer_show(*filled(15));
    for (int32_t y = 24; y < 216; y += 50) EXPECT_EQ(disp_vram_get(100, y), 0xFFFF) << y;
    // Overlay: the transparent half of the source keeps the target's pixels.
    auto target = filled(2);
    auto source = filled(15);
    std::memset(source->bytes, 0x55, sizeof source->bytes / 2);
    dlog_layer_overlay(*target, *source);
    EXPECT_EQ(dlog_layer_pixel(*target, 0, 0), 5);
    EXPECT_EQ(dlog_layer_pixel(*target, 383, 191), 2);
}

TEST_F(DlogPictures, NumberedPicturesAndACancelledRecall) {
    // A host with a user folder, so that the storage memory has a place on the PC.
    const std::filesystem::path folder = test_output_path("dlog_picture_host");
    std::filesystem::remove_all(folder);
    HeadlessHost files(folder);
    host_.detach();
    files.attach();
    files.set_key_sink(key_queue_host_put);
    auto layer = filled(1);
    FlsChar path[FLS_PATH_BUFFER] = {};
    std::filesystem::path host;
    // Picture 0 is refused before anything is touched.
    capture_file_path(20, CAPTURE_KIND_PICTURE, path, 1);
    ASSERT_EQ(fls_host_path(path, host), 0);
    EXPECT_EQ(dlog_picture_store_number(0, *layer), CALC_ERR_DOMAIN);
    EXPECT_EQ(dlog_picture_store_number(21, *layer), CALC_ERR_DOMAIN);
    EXPECT_FALSE(std::filesystem::exists(host.parent_path() / host.filename()));
    // Picture 3 is written as a file of the picture folder.
    capture_file_path(3, CAPTURE_KIND_PICTURE, path, 1);
    ASSERT_EQ(fls_host_path(path, host), 0);
    EXPECT_EQ(dlog_picture_store_number(3, *layer), 0);
    EXPECT_TRUE(std::filesystem::exists(host)) << host;
    EXPECT_GT(std::filesystem::file_size(host), 0u);
    // EXIT in the chooser: nothing read, the layer as it was.
    auto image = filled(4);
    int done = 7;
    files.script_keys(key_script({KEY_CTRL_EXIT}));
    EXPECT_EQ(dlog_picture_recall(done, *image, 121), 0);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(dlog_layer_pixel(*image, 10, 10), 4);
    files.detach();
    host_.attach();
}

}  // namespace
