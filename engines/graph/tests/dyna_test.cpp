// Vave Durar: the frames a range gives, the coefficient letters of the selected functions, and the
// frames built into the frame store and shown from it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/busy.h"
#include "base/headless_host.h"
#include "engines/graph/screen/dyna_frames.h"
#include "engines/graph/tests/graph_test_support.h"
#include "storage/alpha.h"
#include "storage/graph/dyna_cond.h"
#include "storage/graph/dyna_scan.h"
#include "storage/graph/graph_numbers.h"
#include "sysui/key_names.h"
#include "sysui/key_wait.h"
#include "testsupport/key_script.h"
#include "value/alpha_read.h"
#include "value/value.h"

namespace {

DynaCond range(const char* start, const char* end, const char* pitch) {
    return DynaCond{gnum_text(start), gnum_text(end), gnum_text(pitch), DYNA_SPEED_NORMAL, 1, 0, 0};
}

TEST(DynaRange, FramesOfARange) {
    struct Case {
        const char* start;
        const char* end;
        const char* pitch;
        int frames;
        int error;
    };
    const Case cases[] = {
        {"1", "5", "1", 5, 0},                          // the defaults
        {"1", "5", "0.5", 9, 0},                        //
        {"1", "5", "-1", 0, CALC_ERR_INVALID_SETTING},  // the pitch leads away from the end
        {"5", "1", "1", 0, CALC_ERR_INVALID_SETTING},   //
        {"5", "1", "-1", 5, 0},                         // falling
        {"1", "5", "0", 0, CALC_ERR_INVALID_SETTING},   //
        {"1", "5", "0.01", 0, CALC_ERR_MEMORY},         // 401 frames
        {"3", "3", "1", 1, 0},                          // start = end
        {"3", "3", "-2", 1, 0},                         //
        {"1", "63", "1", 63, 0},                        // the most
        {"1", "64", "1", 0, CALC_ERR_MEMORY},           // one more
        {"0", "1", "0.3", 4, 0},                        // 3.33...: Int, then one more
        {"0", "1E10", "1", 0, CALC_ERR_MEMORY},         // quotient above 32767
    };
    for (const Case& c : cases) {
        int error = -1;
        EXPECT_EQ(dyna_range_count(range(c.start, c.end, c.pitch), error), c.frames)
            << c.start << ".." << c.end << " by " << c.pitch;
        EXPECT_EQ(error, c.error) << c.start << ".." << c.end << " by " << c.pitch;
    }
}

class DynaScan : public ::testing::Test {
  protected:
    void SetUp() override { reset_calculator_state(); }
    void TearDown() override { reset_calculator_state(); }
};

// The letters of the functions selected for Vave Durar: marks as "A2 B1" (letter and mark).
std::string marks_of(const DynaLetters& letters) {
    std::string s;
    for (int i = 0; i < 26; ++i) {
        if (letters.marks[i] == DYNA_LETTER_UNUSED) continue;
        if (!s.empty()) s += ' ';
        s += static_cast<char>('A' + i);
        s += static_cast<char>('0' + letters.marks[i]);
    }
    return s;
}

TEST_F(DynaScan, CoefficientLettersOfTheSelectedFunctions) {
    struct Function {
        int n;
        const char* text;
        uint8_t select;
    };
    struct Case {
        std::vector<Function> functions;
        int selected;
        int occurrences;
        const char* marks;
        int distinct;
        int last;
    };
    constexpr uint8_t DYNA = GFUNC_SELECT_DYNA;
    constexpr uint8_t GRAPH = GFUNC_SELECT_GRAPH;
    const Case cases[] = {
        {{{1, "Ax+B", DYNA}}, 1, 2, "A2 B1", 2, 1},
        {{{1, "x^2", DYNA}}, 1, 0, "", 0, 0},
        // T, X and Y are variables, not coefficients.
        {{{1, "T+X+Y+Z", DYNA}}, 1, 1, "Z2", 1, 1},
        // The first letter met is the first of all functions; repeated letters all count.
        {{{2, "x", DYNA}, {3, "CxA+C", DYNA}, {5, "x+2", DYNA}}, 3, 3, "A1 C2", 2, 3},
        // A function selected only for Graph does not count.
        {{{1, "Bx", GRAPH}, {4, "Dx", DYNA}}, 1, 1, "D2", 1, 4},
        // The second byte of a two-byte token is no letter.
        {{{1, "\\x7F\\x46x", DYNA}}, 1, 0, "", 0, 0},
        {{}, 0, 0, "", 0, 0},
    };
    for (const Case& c : cases) {
        reset_calculator_state();
        std::string name;
        for (const Function& f : c.functions) {
            store_selected(f.n, f.text, GFUNC_TYPE_Y, f.select);
            name += std::string(f.text) + "; ";
        }
        int selected = -1;
        DynaLetters letters{};
        EXPECT_EQ(dyna_scan_functions(selected, letters), c.occurrences) << name;
        EXPECT_EQ(selected, c.selected) << name;
        EXPECT_EQ(letters.selected, c.selected) << name;
        EXPECT_EQ(letters.occurrences, c.occurrences) << name;
        EXPECT_EQ(marks_of(letters), c.marks) << name;
        EXPECT_EQ(letters.distinct, c.distinct) << name;
        EXPECT_EQ(letters.last, c.last) << name;
    }
}

// Frames of Y=AX over a window of one unit a pixel (x is plane column 192 + x, y plane row
// 96 - y), built into the store and shown from it.
class DynaFrames : public GraphDrawTest {
  protected:
    void SetUp() override {
        GraphDrawTest::SetUp();
        set_window("-189", "189", "-93", "93");
        system_state.dyna_locus = 0;
        system_state.func_label = 1;
        system_state.axes = 0;  // the axes stay behind the frames
    }
    // The context of the animation: the functions selected for Vave Durar.
    void build_dyna() { ASSERT_EQ(build(GFUNC_SELECT_DYNA), 0); }
    // Drawn pixels of a plane near (column, row).
    static int near(const uint8_t* plane, int32_t column, int32_t row) {
        int n = 0;
        for (int32_t r = row - 1; r <= row + 1; ++r) {
            for (int32_t c = column - 1; c <= column + 1; ++c)
                n += graph_plane_get_pixel(r, c, plane) != GRAPH_TRANSPARENT ? 1 : 0;
        }
        return n;
    }
    static int32_t variable_a() {
        CalcValue v{};
        EXPECT_EQ(item_alpha_get('A', v), MCS_OK);
        return value_to_int32(v);
    }
};

TEST_F(DynaFrames, EachFrameIsTheGraphOfItsValueOverTheLocus) {
    store_selected(1, "Ax", GFUNC_TYPE_Y, GFUNC_SELECT_DYNA);
    build_dyna();
    const DynaCond cond = range("1", "3", "1");
    static uint8_t store[DYNA_FRAME_STORE_BYTES];
    ASSERT_EQ(dyna_frames_build(store, ctx, cond, 3), 0);
    const uint8_t* second = graph_planes + GRAPH_PLANE_BYTES;
    // The locus: every frame's line at x = 20, and the axes, in the second plane.
    for (int a = 1; a <= 3; ++a) EXPECT_GT(near(second, 212, 96 - 20 * a), 0) << a;
    EXPECT_EQ(near(second, 212, 96 - 20 * 4), 0);
    EXPECT_EQ(graph_plane_get_pixel(50, 192, second), COLOR_BLACK);  // the y axis
    // Three frames, one after another, each a size and its bytes.
    uint32_t at = 0;
    for (int e = 0; e < 3; ++e) {
        uint32_t size = 0;
        std::memcpy(&size, store + at, sizeof size);
        EXPECT_GT(size, 0u);
        EXPECT_LT(size, GRAPH_PLANE_BYTES);
        at += 4 + size;
    }
    for (int e : {2, 0, 1}) {
        DynaCond shown = cond;
        shown.frame = static_cast<uint16_t>(e);
        ASSERT_EQ(dyna_frame_show(store, ctx, shown), 0);
        const int a = e + 1;
        EXPECT_EQ(variable_a(), a);
        for (int other = 1; other <= 3; ++other) {
            EXPECT_EQ(near(graph_planes, 212, 96 - 20 * other) > 0, other == a) << a << other;
        }
    }
    save_planes_for_review();
    // A frame the store does not hold.
    std::memset(store, 0, sizeof store);
    DynaCond missing = cond;
    missing.frame = 1;
    EXPECT_EQ(dyna_frame_show(store, ctx, missing), CALC_ERR_DATA);
}

TEST_F(DynaFrames, WithoutLocusOnlyTheAxesStayBehind) {
    system_state.dyna_locus = 1;
    store_selected(1, "Ax", GFUNC_TYPE_Y, GFUNC_SELECT_DYNA);
    build_dyna();
    static uint8_t store[DYNA_FRAME_STORE_BYTES];
    ASSERT_EQ(dyna_frames_build(store, ctx, range("1", "3", "1"), 3), 0);
    const uint8_t* second = graph_planes + GRAPH_PLANE_BYTES;
    for (int a = 1; a <= 3; ++a) EXPECT_EQ(near(second, 212, 96 - 20 * a), 0) << a;
    EXPECT_EQ(graph_plane_get_pixel(50, 192, second), COLOR_BLACK);
}

TEST_F(DynaFrames, FramesThatDoNotFitGiveMemoryError) {
    // Curves that jump from sample to sample compress badly: 63 of them do not fit.
    set_window("-189", "189", "-1", "1");
    store_selected(1, "sin(997Ax)", GFUNC_TYPE_Y, GFUNC_SELECT_DYNA);
    store_selected(2, "cos(991Ax)", GFUNC_TYPE_Y, GFUNC_SELECT_DYNA);
    store_selected(3, "sin(983Ax+1)", GFUNC_TYPE_Y, GFUNC_SELECT_DYNA);
    build_dyna();
    static uint8_t store[DYNA_FRAME_STORE_BYTES];
    EXPECT_EQ(dyna_frames_build(store, ctx, range("11", "73", "1"), 63), CALC_ERR_MEMORY);
}

TEST_F(DynaFrames, ParameterListsCannotMove) {
    store_selected(1, "Ax+B,[B=1,2]", GFUNC_TYPE_Y, GFUNC_SELECT_DYNA);
    build_dyna();
    static uint8_t store[DYNA_FRAME_STORE_BYTES];
    EXPECT_EQ(dyna_frames_build(store, ctx, range("1", "3", "1"), 3), CALC_ERR_INVALID_GRAPH_TYPE);
}

// Playing three frames of Y=AX (A = 1, 2, 3) from the store under a headless host, whose
// simulated clock moves by each timed wait (and by 10 ms at each key wait). The Dynamic Type is
// Stop: a timed play ends after ten passes of 0 1 2 2 1 0.
TEST_F(DynaFrames, PlayOrderSpeedsAndKeys) {
    struct Case {
        const char* name;
        uint16_t speed;
        int mode;
        std::vector<int32_t> keys;
        int result;
        int a;  // the value of the frame shown last
        uint64_t clock_from;
        uint64_t clock_to;
    };
    constexpr int32_t PLUS = 0x89;
    constexpr int32_t MINUS = 0x99;
    const Case cases[] = {
        {"fast", DYNA_SPEED_FAST, DYNA_PLAY_STORE, {}, 0, 1, 10 * 6 * 250, 10 * 6 * 250},
        {"normal", DYNA_SPEED_NORMAL, DYNA_PLAY_STORE, {}, 0, 1, 10 * 6 * 500, 10 * 6 * 500},
        {"slow", DYNA_SPEED_SLOW, DYNA_PLAY_STORE, {}, 0, 1, 10 * 6 * 750, 10 * 6 * 750},
        // AC during a timed wait stops at once; in the program's mode that is a Break.
        {"ac", DYNA_SPEED_NORMAL, DYNA_PLAY_STORE, {KEY_CTRL_AC}, 0, 1, 250, 250},
        // Stop&Go: each key shows a frame; '+' after the last frame shows the first.
        {"next",
         DYNA_SPEED_STOP_GO,
         DYNA_PLAY_STORE,
         {KEY_CTRL_RIGHT, PLUS, KEY_CTRL_EXIT},
         0,
         3,
         0,
         100},
        {"wrap",
         DYNA_SPEED_STOP_GO,
         DYNA_PLAY_STORE,
         {PLUS, PLUS, PLUS, KEY_CTRL_AC},
         0,
         1,
         0,
         100},
        {"previous",
         DYNA_SPEED_STOP_GO,
         DYNA_PLAY_STORE,
         {PLUS, PLUS, MINUS, KEY_CTRL_LEFT, 30039},
         0,
         1,
         0,
         100},
        // EXE goes on in the direction of the play: the last frame is shown twice.
        {"exe",
         DYNA_SPEED_STOP_GO,
         DYNA_PLAY_STORE,
         {KEY_CTRL_EXE, KEY_CTRL_EXE, KEY_CTRL_EXE, KEY_CTRL_EXE, KEY_CTRL_EXIT},
         0,
         2,
         0,
         100},
        {"quit", DYNA_SPEED_STOP_GO, DYNA_PLAY_STORE, {'7', KEY_CTRL_QUIT}, -1, 1, 0, 100},
        // Paused: the first frame waits for a key, then the play is timed.
        {"paused",
         DYNA_SPEED_FAST,
         DYNA_PLAY_STORE_PAUSED,
         {'7', KEY_CTRL_EXE},
         0,
         1,
         10 * 6 * 250,
         10 * 6 * 250 + 100},
    };
    store_selected(1, "Ax", GFUNC_TYPE_Y, GFUNC_SELECT_DYNA);
    build_dyna();
    static uint8_t store[DYNA_FRAME_STORE_BYTES];
    ASSERT_EQ(dyna_frames_build(store, ctx, range("1", "3", "1"), 3), 0);
    system_state.dyna_type = 1;
    for (const Case& c : cases) {
        // A fresh host for each case, so that its clock and idle count start anew, not the screen
        // tests' fixture's one host for the whole test.
        HeadlessHost host;
        host.attach();
        host.set_key_sink(key_queue_host_put);
        if (c.name == std::string("ac")) {
            // Pressed while the first frame waits (break checking is on while drawing).
            (void)busy_arm_break();
            const auto ac = key_position_by_name("AC");
            ASSERT_TRUE(ac.has_value());
            (void)key_queue_host_put(ac->column, ac->row, 0);
        } else {
            host.script_keys(key_script(c.keys));
        }
        DynaCond cond = range("1", "3", "1");
        cond.speed = c.speed;
        EXPECT_EQ(dyna_graph_draw(graph_test_profile(), cond, c.mode, 3, store), c.result)
            << c.name;
        EXPECT_EQ(variable_a(), c.a) << c.name;
        EXPECT_GE(host.clock_ms(), c.clock_from) << c.name;
        EXPECT_LE(host.clock_ms(), c.clock_to) << c.name;
        EXPECT_EQ(cond.frame, 0) << c.name;
        EXPECT_EQ(host.scripted_keys_left(), 0u) << c.name;
        host.detach();
        key_queue_clear();
    }
}

}  // namespace
