// DrawDyna run from the Program application through the headless calculator: the frames as they
// are shown one after another, AC stopping the play with Break, and the graph screen that the
// program's end shows (the last frame over the locus). PNGs go to the build folder for review.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "apps/program/tests/program_a_fixture.h"
#include "base/display.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_work.h"
#include "storage/mcs_items.h"
#include "sysui/key_names.h"
#include "testsupport/headless_pixels.h"
#include "testsupport/program_text.h"
#include "testsupport/test_output.h"

namespace {

// One unit a pixel: x is display column x + 192, y display row 120 - y.
constexpr const char* PROGRAM = "ViewWindow -189,189,1,-93,93,1\nDrawDyna";

class ProgDynaScreen : public ProgramAFixture {
  protected:
    ProgDynaScreen() : ProgramAFixture("qel_prog_dyna_") {}
    void SetUp() override {
        ProgramAFixture::SetUp();
        const std::string text = program_tokens("AX");
        ASSERT_EQ(gfunc_expr_write(reinterpret_cast<const uint8_t*>(text.c_str()), 1), 0);
        ASSERT_EQ(gfunc_type_write(1, GFUNC_TYPE_Y), 0);
        ASSERT_EQ(gfunc_flag_set(1, 1, GFUNC_SELECT_DYNA), 0);
        ASSERT_TRUE(store_program("A", PROGRAM));
    }
    void shot(const std::string& name) {
        calc->save_png(test_output_path("prog_dyna_" + name + ".png"));
    }
    // Pixels that are not white on the line y = a x between x = 10 and x = 15.
    int on_line(int a) const {
        int n = 0;
        for (int32_t x = 10; x <= 15; ++x) {
            n += calc->pixel(192 + x, 120 - a * x) != disp_palette_color(COLOR_WHITE) ? 1 : 0;
        }
        return n;
    }
    // Puts a key into the queue without waiting for the calculator to become idle.
    static void press(const char* name) {
        const auto position = key_position_by_name(name);
        ASSERT_TRUE(position.has_value());
        ASSERT_EQ(key_queue_host_put(position->column, position->row, 0), 1);
    }
};

// Without the locus each frame shows its own line only. Frame k is on the display from the time
// its first 250 ms wait has begun; the sleep observer looks at it then, on the calculator's
// thread, and presses AC while the third frame waits.
TEST_F(ProgDynaScreen, FramesFollowEachOtherAndACStopsThePlay) {
    system_state.dyna_locus = 1;
    calc->host().real_sleep(false);  // the waits only move the simulated clock
    const uint64_t start = calc->host().clock_ms();
    std::vector<std::array<int, 5>> seen;
    calc->host().set_sleep_observer([&](uint64_t clock) {
        const int k = static_cast<int>(seen.size());
        if (k >= 3 || clock < start + 250 * (2 * k + 1)) return;
        shot("frame_" + std::to_string(k + 1));
        std::array<int, 5> lines{};
        for (int a = 1; a <= 5; ++a) lines[a - 1] = on_line(a);
        seen.push_back(lines);
        if (seen.size() == 3) press("AC");
    });
    press("F1");
    const bool idle = calc->wait_idle();
    calc->host().set_sleep_observer(nullptr);
    ASSERT_TRUE(idle);
    ASSERT_EQ(seen.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        for (int a = 1; a <= 5; ++a) {
            EXPECT_EQ(seen[k][a - 1], a == k + 1 ? 6 : 0) << "frame " << k << ", A=" << a;
        }
    }
    shot("break");
    // Break: the program stops and the graph work records are gone (DrawDyna made "GRPMODE").
    uint32_t size = 0;
    EXPECT_NE(mcs_find_by_kind(MCS_KIND_APPL_WORK, "GRPMODE", size), MCS_OK);
    ASSERT_TRUE(calc->type("EXIT"));
}

// The whole play (ten passes, then the play stops by itself); the program's end shows the graph
// screen with the last frame (A = 1) over the locus of all five.
TEST_F(ProgDynaScreen, TheEndShowsTheLastFrameOverTheLocus) {
    system_state.dyna_locus = 0;
    calc->host().real_sleep(false);  // the waits only move the simulated clock
    ASSERT_TRUE(calc->type("F1"));
    shot("end");
    for (int a = 1; a <= 5; ++a) EXPECT_EQ(on_line(a), 6) << a;
    EXPECT_EQ(variable('A'), 1);
    EXPECT_EQ(graph_grpmode_read(), GRPMODE_PLAIN);
    ASSERT_TRUE(calc->type("EXIT"));
    shot("end_exit");
    EXPECT_EQ(on_line(3), 0);
}

// At a display wait the graph screen shows what the play left; EXE goes on with the program.
TEST_F(ProgDynaScreen, DisplayWaitShowsThePlayedGraph) {
    system_state.dyna_locus = 0;
    calc->host().real_sleep(false);
    ASSERT_TRUE(store_program("A", std::string("0->B\n") + PROGRAM + "Disps1->B"));
    ASSERT_TRUE(calc->type("F1"));
    shot("disps");
    for (int a = 1; a <= 5; ++a) EXPECT_EQ(on_line(a), 6) << a;
    EXPECT_EQ(variable('B'), 0);
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_EQ(variable('B'), 1);
}

}  // namespace
