// The Graph application and Zurevoz Azod started on a damaged V-Window (folder main, "VWIN"):
// every screen they draw over it ends and answers the next key, the window read back as the
// V-Window screen keeps one. A table of damaged windows, with the grid drawn as lines so that
// every loop over the grid and the ticks runs; each screen is saved as a PNG.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/system_state.h"
#include "eval/tests/token_builder.h"
#include "storage/files/picture_file.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_vwin.h"
#include "testsupport/app_open.h"
#include "testsupport/graph_items.h"
#include "testsupport/headless_calc.h"
#include "testsupport/picture_files.h"
#include "testsupport/test_output.h"

namespace {

namespace fs = std::filesystem;

// Long enough for any drawing of a window that can be drawn; a window that keeps a loop going
// never answers.
constexpr uint32_t kAnswerMs = 60000;
constexpr uint8_t kGridLines = 3;

struct Damage {
    const char* name;
    void (*apply)(VWindow& w);
};

const Damage kDamages[] = {
    {"dot_far_wider_than_the_range", [](VWindow& w) { w.value[VWIN_XDOT] = gnum_text("1E10"); }},
    {"half_dot_far_wider", [](VWindow& w) { w.value[VWIN_XDOT_HALF] = gnum_text("1E10"); }},
    {"scale_of_no_number",
     [](VWindow& w) { std::memset(w.value[VWIN_XSCL].bytes, 0xFF, sizeof(BcdNumber)); }},
    {"xmin_an_error_value", [](VWindow& w) { w.value[VWIN_XMIN] = gnum_error(16); }},
    {"ymax_beyond_the_range", [](VWindow& w) { w.value[VWIN_YMAX] = gnum_text("1E99"); }},
    {"dot_of_zero", [](VWindow& w) { w.value[VWIN_XDOT] = gnum_int(0); }},
    {"pitch_of_zero", [](VWindow& w) { w.value[VWIN_TPITCH] = gnum_int(0); }},
};

class DamagedWindow : public ::testing::TestWithParam<Damage> {
  protected:
    void SetUp() override {
        user_ = fs::temp_directory_path() / ("qel_damaged_vwin_" + std::to_string(::getpid()));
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
    // The initial window (a grid of 13 by 7 lines) with the damage, the grid as lines (the
    // calculator waits for a key).
    void damage_window() {
        system_state.grid = kGridLines;
        ASSERT_EQ(graph_vwin_reset(1), 0);
        VWindow w{};
        ASSERT_EQ(graph_vwin_read(w), 0);
        GetParam().apply(w);
        ASSERT_EQ(graph_vwin_write(w), 0);
    }
    // The window as it is read now: every value a number inside the range, a dot that describes
    // the X range over a full or a half graph area.
    static void expect_window_whole() {
        VWindow w{};
        ASSERT_EQ(graph_vwin_read(w), 0);
        EXPECT_EQ(graph_vwin_check(w), 0);
        const BcdNumber width = gnum_sub(w.value[VWIN_XMAX], w.value[VWIN_XMIN]);
        const BcdNumber steps = gnum_div(width, w.value[VWIN_XDOT]);
        EXPECT_TRUE(gnum_ge(steps, gnum_int(93)) && gnum_le(steps, gnum_int(756)));
    }
    void png(const std::string& app) {
        calc_->save_png(test_output_path("damaged_vwin_" + app + "_" + GetParam().name + ".png"));
    }

    fs::path user_;
    std::unique_ptr<HeadlessCalculator> calc_;
};

TEST_P(DamagedWindow, GraphDrawsAndAnswers) {
    const std::vector<uint8_t> x = tokens("X");
    ASSERT_EQ(store_graph_function(x.data(), GFUNC_TYPE_Y, 1), 0);
    ASSERT_EQ(gfunc_flag_set(1, 1, GFUNC_SELECT_GRAPH), 0);
    damage_window();
    ASSERT_TRUE(app_open(*calc_, "@GRAPH"));
    ASSERT_TRUE(calc_->type("F6", kAnswerMs)) << "the graph screen never answered";
    png("graph");
    ASSERT_TRUE(calc_->type("EXIT", kAnswerMs));
    expect_window_whole();
}

TEST_P(DamagedWindow, ZurevozAzodDrawsAndAnswers) {
    bool ok = false;
    (void)write_test_picture("PP.jq3", PICTURE_FORMAT_RGB565, 384, 192, &ok);
    ASSERT_TRUE(ok);
    damage_window();
    ASSERT_TRUE(app_open(*calc_, "@PICTPLT"));
    // The file chosen and opened: the picture screen with its axes layer.
    ASSERT_TRUE(calc_->type("EXE", kAnswerMs)) << "the picture screen never answered";
    png("pictplot");
    ASSERT_TRUE(calc_->type("RIGHT EXIT", kAnswerMs));
    expect_window_whole();
}

INSTANTIATE_TEST_SUITE_P(Windows, DamagedWindow, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
