// The Graph application and Zurevoz Azod started on a damaged V-Window (folder main, "VWIN"):
// every screen they draw over it ends and answers the next key, the window read back as the
// V-Window screen keeps one. A table of damaged windows, with the grid drawn as lines so that
// every loop over the grid and the ticks runs; each screen is saved as a PNG.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "appmgr/tests/whole_calc_fixture.h"
#include "base/system_state.h"
#include "eval/tests/token_builder.h"
#include "storage/files/picture_file.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_vwin.h"
#include "testsupport/graph_items.h"
#include "testsupport/headless_calc.h"
#include "testsupport/picture_files.h"
#include "testsupport/test_output.h"

namespace {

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

class DamagedWindow : public wholecalc::WholeCalcTest {
  protected:
    // A fresh calculator over a user folder with its storage root (the calculator then waits for
    // a key).
    void start_fresh() {
        std::filesystem::remove_all(user_);
        std::filesystem::create_directories(user_ / "FLASH_Folder");
        (void)start(user_);
    }
    // The initial window (a grid of 13 by 7 lines) with the damage, the grid as lines (the
    // calculator waits for a key).
    static void damage_window(const Damage& damage) {
        system_state.grid = kGridLines;
        ASSERT_EQ(graph_vwin_reset(1), 0);
        VWindow w{};
        ASSERT_EQ(graph_vwin_read(w), 0);
        damage.apply(w);
        ASSERT_EQ(graph_vwin_write(w), 0);
    }
    // The window as it is read now: every value a number inside the range, a dot that describes
    // the X range over a full or a half graph area.
    static void expect_window_whole(const Damage& damage) {
        VWindow w{};
        ASSERT_EQ(graph_vwin_read(w), 0);
        EXPECT_EQ(graph_vwin_check(w), 0) << damage.name;
        const BcdNumber width = gnum_sub(w.value[VWIN_XMAX], w.value[VWIN_XMIN]);
        const BcdNumber steps = gnum_div(width, w.value[VWIN_XDOT]);
        EXPECT_TRUE(gnum_ge(steps, gnum_int(93)) && gnum_le(steps, gnum_int(756))) << damage.name;
    }
    void png(const std::string& app, const Damage& damage) {
        calc_->save_png(test_output_path("damaged_vwin_" + app + "_" + damage.name + ".png"));
    }
};

TEST_F(DamagedWindow, GraphDrawsAndAnswers) {
    for (const Damage& damage : kDamages) {
        start_fresh();
        const std::vector<uint8_t> x = tokens("X");
        ASSERT_EQ(store_graph_function(x.data(), GFUNC_TYPE_Y, 1), 0);
        ASSERT_EQ(gfunc_flag_set(1, 1, GFUNC_SELECT_GRAPH), 0);
        damage_window(damage);
        ASSERT_TRUE(calc_->type(open_keys("@GRAPH"), kAnswerMs)) << damage.name;
        ASSERT_TRUE(calc_->type("F6", kAnswerMs)) << damage.name << ": the graph never answered";
        png("graph", damage);
        ASSERT_TRUE(calc_->type("EXIT", kAnswerMs)) << damage.name;
        expect_window_whole(damage);
    }
}

TEST_F(DamagedWindow, ZurevozAzodDrawsAndAnswers) {
    for (const Damage& damage : kDamages) {
        start_fresh();
        bool ok = false;
        (void)write_test_picture("PP.jq3", PICTURE_FORMAT_RGB565, 384, 192, &ok);
        ASSERT_TRUE(ok);
        damage_window(damage);
        ASSERT_TRUE(calc_->type(open_keys("@PICTPLT"), kAnswerMs)) << damage.name;
        // The file chosen and opened: the picture screen with its axes layer.
        ASSERT_TRUE(calc_->type("EXE", kAnswerMs))
            << damage.name << ": the picture screen never answered";
        png("pictplot", damage);
        ASSERT_TRUE(calc_->type("RIGHT EXIT", kAnswerMs)) << damage.name;
        expect_window_whole(damage);
    }
}

}  // namespace
