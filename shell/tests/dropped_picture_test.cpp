// Picture files dropped on the window: which files are taken, and a capture's picture file read
// back through the storage files into the viewer's bytes in both colour forms, the work file
// gone afterwards, and nothing for a file that holds no picture.
#include "shell/dropped_picture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "base/display.h"
#include "base/headless_host.h"
#include "base/host.h"
#include "platform/file_write.h"
#include "storage/files/fls_file.h"
#include "sysui/capture.h"
#include "sysui/status_bar.h"
#include "testsupport/text_files.h"

namespace {

TEST(DroppedPicture, TakesPictureFilesByTheirExtension) {
    const struct {
        const char* name;
        bool taken;
    } cases[] = {{"Capt01.jq3", true},
                 {"C:/a/b/PICT.JQ3", true},
                 {"x.jq3.bmp", false},
                 {"notes.py", false},
                 {"jq3", false}};
    for (const auto& c : cases) EXPECT_EQ(dropped_picture_is_jq3(c.name), c.taken) << c.name;
}

class DroppedPictureRead : public ::testing::Test {
  protected:
    void SetUp() override {
        base_ =
            std::filesystem::temp_directory_path() / ("qel_dropped_" + std::to_string(::getpid()));
        std::filesystem::remove_all(base_);
        // The three-bit case stores the display in eight colours; a test before may have left
        // full colour on.
        status_full_colour_mode = 0;
        host_ = std::make_unique<HeadlessHost>(base_ / "user");
        host_->attach();
        root_ = host_storage_root();
        ASSERT_FALSE(root_.empty());
    }
    void TearDown() override {
        status_full_colour_mode = 0;
        EXPECT_EQ(fls_close_all(), 0);
        host_->detach();
        host_.reset();
        std::filesystem::remove_all(base_);
    }
    // The display white with a red pixel at (5, 7) and a blue one at (383, 215), stored as
    // capture 3 and copied out of the storage memory as a file the user drops.
    std::filesystem::path dropped_capture() {
        for (int32_t y = 0; y < DISP_HEIGHT; ++y) {
            for (int32_t x = 0; x < DISP_WIDTH; ++x) disp_vram_put_raw(x, y, RGB565_WHITE);
        }
        disp_vram_put_raw(5, 7, 0xF800);
        disp_vram_put_raw(383, 215, 0x001F);
        int may_write = 1;
        EXPECT_EQ(capture_save_jq3(3, 0, &may_write), 0);
        const std::filesystem::path dropped = base_ / "Dropped.JQ3";
        std::filesystem::copy_file(root_ / "Capt" / "Capt03.jq3", dropped,
                                   std::filesystem::copy_options::overwrite_existing);
        return dropped;
    }
    static bool same(PlatformRgb a, PlatformRgb b) {
        return a.red == b.red && a.green == b.green && a.blue == b.blue;
    }
    void expect_pixels(const ViewerPicture& p) {
        EXPECT_TRUE(same(disp_viewer_pixel_channels(p.bytes, p.layout, 7, 5), {248, 0, 0}) ||
                    same(disp_viewer_pixel_channels(p.bytes, p.layout, 7, 5), {255, 0, 0}));
        const PlatformRgb blue = disp_viewer_pixel_channels(p.bytes, p.layout, 215, 383);
        EXPECT_EQ(blue.red, 0);
        EXPECT_EQ(blue.green, 0);
        EXPECT_GE(blue.blue, 248);
        EXPECT_TRUE(same(disp_viewer_pixel_channels(p.bytes, p.layout, 0, 0), {255, 255, 255}));
        // The work file is gone, and no copy is left beside.
        for (const auto& e : std::filesystem::directory_iterator(root_)) {
            EXPECT_FALSE(platform_is_temporary_name(e.path().filename().string())) << e.path();
        }
    }

    std::filesystem::path base_;
    std::filesystem::path root_;
    std::unique_ptr<HeadlessHost> host_;
};

TEST_F(DroppedPictureRead, FourBitCaptureInTheThreeBitLayout) {
    const std::optional<ViewerPicture> p = dropped_picture_read(dropped_capture());
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->layout, ViewerLayout::BITS3);
    ASSERT_EQ(p->bytes.size(), VIEWER_PICTURE_BYTES);
    // The picture is the packed display, the rest of the room zero.
    const uint8_t* packed = capture_pack_vram_4bit(1);
    EXPECT_TRUE(std::equal(packed, packed + CAPTURE_PACKED_BYTES, p->bytes.begin()));
    EXPECT_TRUE(std::all_of(p->bytes.begin() + CAPTURE_PACKED_BYTES, p->bytes.end(),
                            [](uint8_t b) { return b == 0; }));
    expect_pixels(*p);
}

TEST_F(DroppedPictureRead, FullColourCaptureInTheSixteenBitLayout) {
    status_full_colour_mode = 1;
    const std::optional<ViewerPicture> p = dropped_picture_read(dropped_capture());
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->layout, ViewerLayout::BITS16);
    EXPECT_EQ(std::memcmp(p->bytes.data(), Vram, VRAM_BYTES), 0);
    expect_pixels(*p);
}

// The work file is a copy of the checked opener's, never a file of a fixed name: a file of the
// person's named as the old work file was, and a link of that name, stay as they were, and
// nothing is left in the storage root.
TEST_F(DroppedPictureRead, NoFileOfThePersonIsWrittenOver) {
    const std::filesystem::path dropped = dropped_capture();
    const auto names = [this] {
        std::set<std::string> found;
        for (const auto& e : std::filesystem::directory_iterator(root_)) {
            found.insert(e.path().filename().string());
        }
        return found;
    };
    write_file(root_ / "jq3WWork.jq3", "the person's own file");
    std::set<std::string> before = names();
    ASSERT_TRUE(dropped_picture_read(dropped).has_value());
    EXPECT_EQ(read_file(root_ / "jq3WWork.jq3"), "the person's own file");
    EXPECT_EQ(names(), before);

    const std::filesystem::path outside = base_ / "victim";
    write_file(outside, "victim");
    std::filesystem::remove(root_ / "jq3WWork.jq3");
    std::filesystem::create_symlink(outside, root_ / "jq3WWork.jq3");
    before = names();
    ASSERT_TRUE(dropped_picture_read(dropped).has_value());
    EXPECT_EQ(read_file(outside), "victim");
    EXPECT_TRUE(std::filesystem::is_symlink(root_ / "jq3WWork.jq3"));
    EXPECT_EQ(names(), before);
}

TEST_F(DroppedPictureRead, NothingWithoutAPicture) {
    const std::filesystem::path text = base_ / "notes.jq3";
    std::ofstream(text) << "not a picture file";
    EXPECT_FALSE(dropped_picture_read(text).has_value());
    for (const auto& e : std::filesystem::directory_iterator(root_)) {
        EXPECT_FALSE(platform_is_temporary_name(e.path().filename().string())) << e.path();
    }
    EXPECT_FALSE(dropped_picture_read(base_ / "missing.jq3").has_value());
}

}  // namespace
