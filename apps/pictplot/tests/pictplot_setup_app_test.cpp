// Zurevoz Azod's SETUP screen and Time Setting through the headless
// calculator: a point placed on a picture, the plot type changed on the SETUP screen (the marker
// redrawn as a filled square and the SETUP item written), and the screens saved as PNGs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "apps/pictplot/pictplot_items.h"
#include "apps/pictplot/pictplot_state.h"
#include "base/system_state.h"
#include "storage/app_folders.h"
#include "storage/files/picture_file.h"
#include "storage/mcs_items.h"
#include "testsupport/headless_calc.h"
#include "testsupport/launcher_view.h"
#include "testsupport/picture_files.h"
#include "testsupport/test_output.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kMsgPictPlot = 1689;
constexpr uint16_t kMagenta = 0xF81F;

class PictPlotSettingsApp : public ::testing::Test {
  protected:
    void SetUp() override {
        user_ = fs::temp_directory_path() / ("qel_pictplot_setup_" + std::to_string(::getpid()));
        fs::remove_all(user_);
        fs::create_directories(user_ / "FLASH_Folder");
        calc_ = std::make_unique<HeadlessCalculator>(user_);
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc_->start());
    }
    void TearDown() override {
        calc_.reset();
        fs::remove_all(user_);
    }
    void png(const std::string& name) {
        EXPECT_TRUE(calc_->save_png(test_output_path("pictplot_app_" + name + ".png")));
    }
    void open_picture() {
        bool ok = false;
        (void)write_test_picture("PP.jq3", PICTURE_FORMAT_RGB565, 384, 192, &ok);
        ASSERT_TRUE(ok);
        int index = launcher_app_index_of(kMsgPictPlot);
        ASSERT_GE(index, 0);
        std::string keys;
        for (int i = 0; i < index / 4; ++i) keys += "DOWN ";
        for (int i = 0; i < index % 4; ++i) keys += "RIGHT ";
        ASSERT_TRUE(calc_->type(keys + "EXE"));
        ASSERT_TRUE(calc_->type("EXE"));
        ASSERT_NE(pictplot_state, nullptr);
    }
    // Magenta pixels of the 19 x 19 cell around content pixel (x, y).
    int magenta_around(int x, int y) {
        int n = 0;
        for (int r = y - 9; r <= y + 9; ++r) {
            for (int c = x - 9; c <= x + 9; ++c) n += calc_->pixel(c, 24 + r) == kMagenta ? 1 : 0;
        }
        return n;
    }
    fs::path user_;
    std::unique_ptr<HeadlessCalculator> calc_;
};

TEST_F(PictPlotSettingsApp, PlotTypeChangedOnTheSetupScreen) {
    open_picture();
    // A point at the centre (x 0, y 0 of the initial window: column 192, row 96).
    ASSERT_TRUE(calc_->type("OPTN F2 5 EXE EXIT"));
    png("double_cross");
    const int before = magenta_around(192, 96);
    EXPECT_GT(before, 49) << "the double cross of the default plot type";
    ASSERT_TRUE(calc_->type("SHIFT MENU"));
    png("setup_screen");
    ASSERT_TRUE(calc_->type("DOWN DOWN DOWN F3"));
    png("setup_plot_type");
    ASSERT_TRUE(calc_->type("F1"));
    png("setup_plot_type_square");
    ASSERT_TRUE(calc_->type("F3"));
    ASSERT_TRUE(calc_->type("EXIT"));
    png("filled_square");
    ASSERT_NE(pictplot_state, nullptr);
    EXPECT_EQ(pictplot_state->set_plot_type, 2);
    EXPECT_EQ(magenta_around(192, 96), 49) << "a filled 7 x 7 square";
    PictPlotState back{};
    ASSERT_EQ(pictplot_setup_item_read(back), 0);
    EXPECT_EQ(back.set_plot_type, 2);
}

}  // namespace
