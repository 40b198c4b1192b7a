// The V-Window records, presets, single-value changes, the square adjustment, the previous
// and original windows, the zoom factors, and the V-Window and graph memories.
#include "storage/graph/graph_vwin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/display.h"
#include "base/system_state.h"
#include "eval/tests/token_builder.h"
#include "storage/background_link.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_memories.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_records.h"
#include "storage/graph/graph_work.h"
#include "storage/mcs_items.h"
#include "testsupport/calc_state.h"
#include "testsupport/graph_items.h"
#include "testsupport/memory_fill.h"

namespace {

// Stores windows, functions and memories through the storage calls, reads them back and compares
// result codes and stored bytes. The calls work on shared state, system_state and the stored
// items, so each test starts and ends with a reset calculator and builds what it needs itself. The
// small helpers below turn a stored window or number into something a test can compare. Refusals
// are checked by taking a copy of the window before the call and comparing it with the one read
// afterwards. The graph memory tests go further and rebuild an item from altered bytes to see that
// recall rejects it.
class GraphVwin : public ::testing::Test {
  protected:
    // Reset on both sides: a missing VWIN, VWINR or PREVWIN is part of what several tests check,
    // so nothing may remain from an earlier test.
    void SetUp() override { reset_calculator_state(); }
    void TearDown() override { reset_calculator_state(); }
};

// Compares the encoded bytes, not the numeric value, so a result must also be in the same form as
// gnum_text gives. A difference in the last stored digit fails.
bool is(const BcdNumber& n, const char* text) {
    return std::memcmp(n.bytes, gnum_text(text).bytes, sizeof n.bytes) == 0;
}

// For expected values that are worked out, such as 12.6 / 378, where no short decimal text exists.
bool same(const BcdNumber& a, const BcdNumber& b) {
    return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
}

// Any nonzero result of the read counts as absent, so a failing read and a missing record look
// alike here.
bool prevwin_exists() {
    VWindow r{};
    return graph_prevwin_read(r) == 0;
}

// Uses EXPECT because an ASSERT cannot return from a function that has a value. After a failed
// read the test goes on with the window it got, and later checks may fail too.
VWindow stored() {
    VWindow r{};
    EXPECT_EQ(graph_vwin_read(r), 0);
    return r;
}

TEST_F(GraphVwin, ResetInDegreesGivesTheInitialWindow) {
    // Unit 0 is degrees, which fixes the T values below: a full turn of 360 and a pitch of 360 /
    // 100 = 3.6.
    system_state.angle_unit = 0;
    ASSERT_EQ(graph_prevwin_store(0), 4);  // no VWIN yet
    ASSERT_EQ(graph_vwin_reset(1), 0);
    // The previous window must exist before the second reset, or the EXPECT_FALSE after it would
    // prove nothing about the reset removing it.
    ASSERT_EQ(graph_prevwin_store(0), 0);
    ASSERT_TRUE(prevwin_exists());
    ASSERT_EQ(graph_vwin_reset(1), 0);
    EXPECT_FALSE(prevwin_exists());
    const VWindow r = stored();
    EXPECT_TRUE(is(r.value[VWIN_XMIN], "-6.3"));
    EXPECT_TRUE(is(r.value[VWIN_XMAX], "6.3"));
    EXPECT_TRUE(is(r.value[VWIN_XSCL], "1"));
    // The X range is 6.3 - (-6.3) = 12.6 wide. The full screen divides it into 378 steps and a
    // half-width pane into 186, and the quotient is cleaned before the byte comparison.
    EXPECT_TRUE(same(r.value[VWIN_XDOT], gnum_clean(gnum_div(gnum_text("12.6"), gnum_int(378)))));
    EXPECT_TRUE(
        same(r.value[VWIN_XDOT_HALF], gnum_clean(gnum_div(gnum_text("12.6"), gnum_int(186)))));
    EXPECT_TRUE(is(r.value[VWIN_YMIN], "-3.1"));
    EXPECT_TRUE(is(r.value[VWIN_YMAX], "3.1"));
    EXPECT_TRUE(is(r.value[VWIN_YSCL], "1"));
    EXPECT_TRUE(is(r.value[VWIN_TMIN], "0"));
    EXPECT_TRUE(is(r.value[VWIN_TMAX], "360"));
    EXPECT_TRUE(is(r.value[VWIN_TPITCH], "3.6"));
}

TEST_F(GraphVwin, AngleDefaultsByUnit) {
    // Indexed by angle unit: degrees, radians, gradians. Each row holds the full turn and a
    // hundredth of it, for example 400 and 4.
    const char* expected[3][2] = {
        {"360", "3.6"}, {"6.28318530717960", "0.0628318530717960"}, {"400", "4"}};
    for (uint8_t unit = 0; unit < 3; ++unit) {
        system_state.angle_unit = unit;
        // Argument 0 writes the right-hand window and 1 writes VWIN, which is why the result is
        // read with graph_vwinr_read.
        ASSERT_EQ(graph_vwin_preset_standard(0), 0);
        VWindow r{};
        ASSERT_EQ(graph_vwinr_read(r), 0);
        EXPECT_TRUE(is(r.value[VWIN_XMIN], "-10"));
        EXPECT_TRUE(is(r.value[VWIN_TMAX], expected[unit][0])) << int(unit);
        EXPECT_TRUE(is(r.value[VWIN_TPITCH], expected[unit][1])) << int(unit);
    }
}

TEST_F(GraphVwin, PresetsByAngleUnitAndPolarRanges) {
    system_state.angle_unit = 1;
    system_state.exact_results = 0;
    VWindow r{};
    // The preset fills the caller's record and needs no stored window. In radians its X values are
    // multiples of the half turn: -3 * 3.1415926535898 = -9.4247779607694, with half of it as the
    // scale.
    graph_vwin_preset(r, 305);
    EXPECT_TRUE(is(r.value[VWIN_XMIN], "-9.4247779607694"));
    EXPECT_TRUE(is(r.value[VWIN_XSCL], "1.5707963267949"));
    EXPECT_TRUE(is(r.value[VWIN_YMAX], "1.6"));

    system_state.angle_unit = 0;
    // T max is 3.5 half turns, 3.5 * 180 = 630, and the pitch is 630 / 200 = 3.15. The same preset
    // in radians further down gives 3.5 * 3.1415926535898 = 10.9955742875643.
    graph_vwin_preset(r, 336);
    EXPECT_TRUE(is(r.value[VWIN_TMIN], "0"));
    EXPECT_TRUE(is(r.value[VWIN_TMAX], "630"));
    EXPECT_TRUE(is(r.value[VWIN_TPITCH], "3.15"));
    EXPECT_TRUE(is(r.value[VWIN_XMAX], "2.04"));

    system_state.angle_unit = 2;
    // In gradians the half turn is 200, so T min is minus one half turn and the pitch is 400 / 100
    // = 4.
    graph_vwin_preset(r, 326);
    EXPECT_TRUE(is(r.value[VWIN_TMIN], "-200"));
    EXPECT_TRUE(is(r.value[VWIN_TPITCH], "4"));

    // Radians without exact results: the half turn is the decimal 3.1415926535898.
    system_state.angle_unit = 1;
    system_state.exact_results = 0;
    graph_vwin_preset(r, 324);
    EXPECT_TRUE(is(r.value[VWIN_TMIN], "0"));
    EXPECT_TRUE(is(r.value[VWIN_TMAX], "3.1415926535898"));
    EXPECT_TRUE(is(r.value[VWIN_TPITCH], "0.031415926535898"));
    graph_vwin_preset(r, 336);
    EXPECT_TRUE(is(r.value[VWIN_TMAX], "10.9955742875643"));

    // An unknown preset number must leave the record as it was. The copy holds the last preset's
    // values, so clearing the record or filling in a default would show.
    const VWindow before = r;
    graph_vwin_preset(r, 999);
    EXPECT_EQ(std::memcmp(&before, &r, sizeof r), 0);
}

TEST_F(GraphVwin, SingleValuesAndTheirDependents) {
    ASSERT_EQ(graph_vwin_reset(1), 0);
    struct Case {
        int index;
        const char* value;
        int result;
    };
    // Values refused on their own account with 16: a dot of zero or less, a pitch of zero, and a
    // number at the 1E98 bound. The comparison after the loop shows that none of them was partly
    // stored.
    const Case refused[] = {
        {VWIN_XDOT, "0", 16},    {VWIN_XDOT, "-1", 16},     {VWIN_TPITCH, "0", 16},
        {VWIN_XMIN, "1E98", 16}, {VWIN_XDOT_HALF, "0", 16},
    };
    const VWindow before = stored();
    for (const Case& c : refused) {
        EXPECT_EQ(graph_vwin_set_value(c.index, "VWIN", 1, gnum_text(c.value)), c.result)
            << c.index << " " << c.value;
    }
    const VWindow unchanged = stored();
    EXPECT_EQ(std::memcmp(&before, &unchanged, sizeof before), 0);
    // With Xmin at 0, Xmax is simply the dot times the number of steps, which keeps the sums below
    // easy. This changes the stored window, so a new copy is taken for the next comparison.
    ASSERT_EQ(graph_vwin_set_value(VWIN_XMIN, "VWIN", 1, gnum_int(0)), 0);
    // Xdot 1E96 would put Xmax at 3.78E98: nothing changes.
    const VWindow kept = stored();
    // The dot itself is within range, but the Xmax derived from it is not. That case gives 28,
    // where a value that is bad in itself gives 16.
    EXPECT_EQ(graph_vwin_set_value(VWIN_XDOT, "VWIN", 1, gnum_text("1E96")), 28);
    const VWindow after = stored();
    EXPECT_EQ(std::memcmp(&kept, &after, sizeof kept), 0);

    // A negative scale is accepted and stored without its sign.
    ASSERT_EQ(graph_vwin_set_value(VWIN_XSCL, "VWIN", 1, gnum_int(-2)), 0);
    EXPECT_TRUE(is(stored().value[VWIN_XSCL], "2"));

    // Xmax and the dots depend on each other in both directions. Setting Xmax to 378 gives Xdot =
    // (378 - 0) / 378 = 1; setting XdotHalf to 1 then moves Xmax to 0 + 186 * 1 = 186.
    ASSERT_EQ(graph_vwin_set_value(VWIN_XMAX, "VWIN", 1, gnum_int(378)), 0);
    EXPECT_TRUE(is(stored().value[VWIN_XDOT], "1"));
    ASSERT_EQ(graph_vwin_set_value(VWIN_XDOT_HALF, "VWIN", 1, gnum_int(1)), 0);
    EXPECT_TRUE(is(stored().value[VWIN_XMAX], "186"));

    // Changing a single value of VWIN drops the previous window, so one is stored first to be
    // dropped.
    ASSERT_EQ(graph_prevwin_store(0), 0);
    ASSERT_EQ(graph_vwin_set_value(VWIN_YMIN, "VWIN", 1, gnum_int(-1)), 0);
    EXPECT_FALSE(prevwin_exists());
}

TEST_F(GraphVwin, RangeRules) {
    // The bound is exclusive and applies to both signs: the largest 15-digit number below 1E98
    // passes and 1E98 itself does not.
    EXPECT_EQ(graph_range_check(gnum_text("9.99999999999999E97")), 0);
    EXPECT_EQ(graph_range_check(gnum_text("1E98")), 16);
    EXPECT_EQ(graph_range_check(gnum_text("-1E98")), 16);
    ASSERT_EQ(graph_vwin_reset(1), 0);
    VWindow r = stored();
    EXPECT_EQ(graph_vwin_check(r), 0);
    // The check of a whole window reports a zero pitch as 28, while setting that single value to
    // zero is refused with 16.
    r.value[VWIN_TPITCH] = gnum_int(0);
    EXPECT_EQ(graph_vwin_check(r), 28);
}

// A window read from its item is made whole as the V-Window screen keeps one: each damaged
// value comes back as the initial window's, a dot that does not describe the X range is worked
// out from it again, and what the screen can store (a reversed range, the dot of a half-width
// pane) stays. The item keeps its bytes.
TEST_F(GraphVwin, DamagedWindowsReadBackRepaired) {
    system_state.angle_unit = 0;
    // A dot is the X width over the number of steps. When only Xmin is replaced, the width becomes
    // 10 - (-6.3) = 16.3, neither the standard 20 nor the initial 12.6, so the repaired dots show
    // that they come from the mixed range.
    const auto dot = [](const char* width, int32_t steps) {
        return gnum_clean(gnum_div(gnum_text(width), gnum_int(steps)));
    };
    // Bytes of 0xFF are not digits, so this stands for an item overwritten with something other
    // than a number.
    BcdNumber garbage{};
    std::memset(garbage.bytes, 0xFF, sizeof garbage.bytes);
    struct Change {
        int index;
        BcdNumber value;
    };
    const struct {
        const char* what;
        std::vector<Change> damage;
        // An empty list means full recovery: the damaged dot is worked out again from the
        // undamaged range as 20 / 378 or 20 / 186.
        std::vector<Change> expected;  // the rest is the standard window
    } cases[] = {
        {"Xmin an error value",
         {{VWIN_XMIN, gnum_error(16)}},
         {{VWIN_XMIN, gnum_text("-6.3")},
          {VWIN_XDOT, dot("16.3", 378)},
          {VWIN_XDOT_HALF, dot("16.3", 186)}}},
        {"Xmax beyond the range",
         {{VWIN_XMAX, gnum_text("1E99")}},
         {{VWIN_XMAX, gnum_text("6.3")},
          {VWIN_XDOT, dot("16.3", 378)},
          {VWIN_XDOT_HALF, dot("16.3", 186)}}},
        {"Xscl of bytes that are no number", {{VWIN_XSCL, garbage}}, {{VWIN_XSCL, gnum_int(1)}}},
        {"Xdot far too wide", {{VWIN_XDOT, gnum_text("1E50")}}, {}},
        {"Xdot of 0", {{VWIN_XDOT, gnum_int(0)}}, {}},
        {"Xdot of the other sign", {{VWIN_XDOT, gnum_negate(dot("20", 378))}}, {}},
        {"XdotHalf of a 62-step screen", {{VWIN_XDOT_HALF, dot("20", 62)}}, {}},
        {"Ymin at the bound", {{VWIN_YMIN, gnum_text("-1E98")}}, {{VWIN_YMIN, gnum_text("-3.1")}}},
        {"Yscl an error value", {{VWIN_YSCL, gnum_error(3)}}, {{VWIN_YSCL, gnum_int(1)}}},
        {"T min beyond the range", {{VWIN_TMIN, gnum_text("1E98")}}, {{VWIN_TMIN, gnum_int(0)}}},
        {"pitch of 0", {{VWIN_TPITCH, gnum_int(0)}}, {{VWIN_TPITCH, gnum_text("3.6")}}},
        {"a pane's dot kept", {{VWIN_XDOT, dot("20", 186)}}, {{VWIN_XDOT, dot("20", 186)}}},
        {"a reversed range kept",
         {{VWIN_XMIN, gnum_int(10)},
          {VWIN_XMAX, gnum_int(-10)},
          {VWIN_XDOT, dot("-20", 378)},
          {VWIN_XDOT_HALF, dot("-20", 186)}},
         {{VWIN_XMIN, gnum_int(10)},
          {VWIN_XMAX, gnum_int(-10)},
          {VWIN_XDOT, dot("-20", 378)},
          {VWIN_XDOT_HALF, dot("-20", 186)}}},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh standard window, -10 to 10, so damage does not carry over
        // from the case before.
        ASSERT_EQ(graph_vwin_preset_standard(1), 0);
        VWindow damaged = stored();
        VWindow want = damaged;
        // Damage and expectation are laid over the same standard window, so a value named in
        // neither list must come back untouched.
        for (const Change& d : c.damage) damaged.value[d.index] = d.value;
        for (const Change& e : c.expected) want.value[e.index] = e.value;
        // The write must accept the damaged values as they are; the repair takes place when the
        // window is read.
        ASSERT_EQ(graph_vwin_write(damaged), 0);
        const VWindow got = stored();
        for (int i = 0; i <= VWIN_XDOT_HALF; ++i) {
            EXPECT_TRUE(same(got.value[i], want.value[i])) << c.what << ", value " << i;
        }
        VWindow kept{};
        // This read returns the item's own bytes without repair. It comes after stored(), so a
        // repair that wrote its result back would be caught here.
        ASSERT_EQ(graph_vwin_read_stored("VWIN", kept), 0);
        EXPECT_EQ(std::memcmp(&kept, &damaged, sizeof kept), 0) << c.what;
        // The right-hand window, the memories and the previous window are read the same way.
        ASSERT_EQ(graph_vwinr_write(damaged), 0);
        ASSERT_EQ(graph_vmem_write(damaged, 2), 0);
        // PREVWIN is put in place as a raw record, because graph_prevwin_store copies from VWIN
        // and takes no window from the caller.
        ASSERT_EQ(graph_record_put(MCS_KIND_APPL_WORK, "PREVWIN", &damaged, sizeof damaged), 0);
        for (int which = 0; which < 3; ++which) {
            VWindow other{};
            const int read = which == 0   ? graph_vwinr_read(other)
                             : which == 1 ? graph_vmem_read(2, other)
                                          : graph_prevwin_read(other);
            ASSERT_EQ(read, 0);
            // Compared with the window read from VWIN, already checked value by value above, so
            // all four reads must repair in the same way.
            EXPECT_EQ(std::memcmp(&other, &got, sizeof other), 0) << c.what << ", " << which;
        }
    }
}

// Moving the window by pixels: x by Xdot, y by (Ymax - Ymin) / 186; a move beyond the number
// range is refused and leaves the stored window as it was.
TEST_F(GraphVwin, MoveByPixelsAndTheRangeRule) {
    ASSERT_EQ(graph_vwin_reset(1), 0);  // -6.3..6.3, -3.1..3.1: a pixel is 1/30
    // 30 pixels left is 30 * 12.6 / 378 = 1, so both X ends drop by 1. 9 pixels up is 9 * 6.2 /
    // 186 = 0.3, added to both Y ends. The scales stay.
    ASSERT_EQ(graph_vwin_move(-30, 9), 0);
    VWindow r = stored();
    EXPECT_TRUE(is(r.value[VWIN_XMIN], "-7.3"));
    EXPECT_TRUE(is(r.value[VWIN_XMAX], "5.3"));
    EXPECT_TRUE(is(r.value[VWIN_YMIN], "-2.8"));
    EXPECT_TRUE(is(r.value[VWIN_YMAX], "3.4"));
    EXPECT_TRUE(is(r.value[VWIN_XSCL], "1"));
    // Setting Xmax also widens Xdot to about 9.9E97 / 378, so a move of 378 pixels would carry
    // Xmax to about 1.98E98, past the bound.
    ASSERT_EQ(graph_vwin_set_value(VWIN_XMAX, "VWIN", 1, gnum_text("9.9E97")), 0);
    const VWindow before = stored();
    EXPECT_EQ(graph_vwin_move(378, 0), 28);
    const VWindow after = stored();
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

TEST_F(GraphVwin, SquareAdjustment) {
    ASSERT_EQ(graph_vwin_preset_standard(1), 0);
    // An unknown mode still returns 0, so the result alone does not tell whether anything was
    // adjusted; the window has to be read.
    EXPECT_EQ(graph_vwin_square(0, 7, 0), 0);  // another mode writes nothing
    VWindow r = stored();
    EXPECT_TRUE(is(r.value[VWIN_XMAX], "10"));
    // Screen 2 squares VWIN into VWINR.
    ASSERT_EQ(graph_vwin_square(2, 0, 0), 0);
    VWindow right{};
    ASSERT_EQ(graph_vwinr_read(right), 0);
    EXPECT_TRUE(is(right.value[VWIN_XMAX], "10"));  // 93 dots of 20/186
    ASSERT_EQ(graph_vwin_square(0, 0, 0), 0);
    r = stored();
    // x is widened so that one dot of x equals one dot of y: 378 * 20 / 186 / 2 each side.
    const BcdNumber ydot = gnum_clean_b(gnum_div_b(gnum_int(20), gnum_int(186)));
    EXPECT_TRUE(same(r.value[VWIN_XMAX], gnum_clean_b(gnum_mul_b(gnum_int(189), ydot))));
    EXPECT_TRUE(same(r.value[VWIN_XSCL], r.value[VWIN_YSCL]));
    ASSERT_EQ(graph_vwin_square(0, 1, 0), 0);
}

TEST_F(GraphVwin, NamedReadCreatesTheMissingRecord) {
    BcdNumber n{};
    // No VWINR exists after the reset, yet the read succeeds and gives the initial window's Ymax.
    // An unknown record name or an index of 11 is refused with 16.
    EXPECT_EQ(graph_named_vwin_read("VWINR", n, VWIN_YMAX, 0), 0);
    EXPECT_TRUE(is(n, "3.1"));
    EXPECT_EQ(graph_named_vwin_read("OTHER", n, 0, 1), 16);
    EXPECT_EQ(graph_named_vwin_read("VWIN", n, 11, 1), 16);
}

TEST_F(GraphVwin, OriginalWindow) {
    VWindow r{};
    // A missing original window reads as -1, unlike a missing V-Window memory, which gives 4.
    EXPECT_EQ(graph_origvwin_read(r), -1);
    ASSERT_EQ(graph_origvwin_store(), 0);  // VWIN missing: the initial window
    ASSERT_EQ(graph_origvwin_read(r), 0);
    EXPECT_TRUE(is(r.value[VWIN_XMIN], "-6.3"));
    graph_origvwin_delete();
    EXPECT_EQ(graph_origvwin_read(r), -1);
}

TEST_F(GraphVwin, ZoomFactors) {
    BcdNumber f{};
    // Both factors start at 2. The read takes the index first, but the write takes the value first
    // and the index second.
    graph_factor_read(1, f);
    EXPECT_TRUE(is(f, "2"));
    EXPECT_EQ(graph_factor_write(gnum_int(0), 0), 16);
    EXPECT_EQ(graph_factor_write(gnum_text("1E98"), 0), 16);
    // 1E97 is within the bound and is stored. Reading factor 1 afterwards shows that writing
    // factor 0 left it alone.
    EXPECT_EQ(graph_factor_write(gnum_text("1E97"), 0), 0);
    graph_factor_read(0, f);
    EXPECT_TRUE(is(f, "1E97"));
    graph_factor_read(1, f);
    EXPECT_TRUE(is(f, "2"));
}

TEST_F(GraphVwin, VwinMemories) {
    ASSERT_EQ(graph_vwin_preset_standard(1), 0);
    VWindow r{};
    EXPECT_EQ(graph_vmem_read(3, r), 4);
    // The write takes the window first and the number second, the read the other way round.
    ASSERT_EQ(graph_vmem_write(stored(), 3), 0);
    ASSERT_EQ(graph_vmem_read(3, r), 0);
    EXPECT_TRUE(is(r.value[VWIN_XMIN], "-10"));
    // Room for eight characters and the closing zero.
    char name[9];
    graph_vmem_name(name, 12);
    EXPECT_STREQ(name, "VMEM12");
}

// ---- Graph memories -----------------------------------------------------------------------------

uint32_t gmem_size(int n) {
    char name[9];
    graph_gmem_name(name, n);
    uint32_t size = 0;
    // A missing memory gives 0, so the tests also use the size to see whether one exists.
    return mcs_find_in_folder("@GRAPH", name, size) == MCS_OK ? size : 0;
}

TEST_F(GraphVwin, EmptyGraphMemorySize) {
    system_state.graph_dual_screen = 0;
    ASSERT_EQ(graph_gmem_store(1), 0);
    // The sum is 936 bytes. With the dual screen setting at 3 one block of 132 bytes is left out,
    // which gives 804.
    EXPECT_EQ(gmem_size(1), 20u + 132 + 132 + 20 + 80 + 20 + 532);
    system_state.graph_dual_screen = 3;
    ASSERT_EQ(graph_gmem_store(2), 0);
    EXPECT_EQ(gmem_size(2), 20u + 132 + 20 + 80 + 20 + 532);
}

// The room asked for is the size the memory takes: a main memory just short of it refuses the
// store with Invalid Data Size before anything is written.
TEST_F(GraphVwin, GraphMemoryWithoutRoomIsRefusedWhole) {
    system_state.graph_dual_screen = 3;
    ASSERT_EQ(graph_gmem_store(2), 0);  // "@GRAPH" and the windows exist
    const uint32_t size = gmem_size(2);
    ASSERT_EQ(size, 20u + 132 + 20 + 80 + 20 + 532);
    // 804 - 8 = 796 bytes are left free, so the second memory fails by a few bytes. The first
    // store has already created the folder, so its cost does not blur the limit.
    leave_main_memory_free(size - 8);
    EXPECT_EQ(graph_gmem_store(1), CALC_ERR_DATA_SIZE);
    EXPECT_EQ(gmem_size(1), 0u);
}

TEST_F(GraphVwin, GraphMemoryRoundTrip) {
    system_state.graph_dual_screen = 0;
    const std::vector<uint8_t> text = tokens("x^2+1");
    // Function 3 gets a type, style and colour that differ from the values set before recall, so
    // each can be seen to come back.
    ASSERT_EQ(store_graph_function(text.data(), GFUNC_TYPE_Y_GT, 3), 0);
    ASSERT_EQ(gfunc_flag_set(3, 1, GFUNC_SELECT_GRAPH), 0);
    ASSERT_EQ(gfunc_style_write(3, 5, 0), 0);
    ASSERT_EQ(graph_func_colour_write(3, COLOR_MAGENTA), 0);
    ASSERT_EQ(graph_vwin_preset_standard(1), 0);
    ASSERT_EQ(graph_vwin_reset(0), 0);
    const uint16_t path[] = {'\\', 'f', 'l', 's', '0', '\\', 'P', 0};
    ASSERT_EQ(item_background_write(path), 0);
    system_state.grid = 1;
    ASSERT_EQ(graph_gmem_store(4), 0);

    // Everything changed from here to the recall must be undone by it: the function is gone, VWIN
    // is the initial window, the colour is black and the grid is 3.
    ASSERT_EQ(gfunc_delete(3), 0);
    ASSERT_EQ(graph_vwin_reset(1), 0);
    ASSERT_EQ(graph_func_colour_write(3, COLOR_BLACK), 0);
    system_state.grid = 3;
    ASSERT_EQ(graph_gmem_recall(4), 0);
    EXPECT_EQ(system_state.grid, 1);
    EXPECT_EQ(gfunc_type_read(3), GFUNC_TYPE_Y_GT);
    EXPECT_EQ(gfunc_style_read(3), 5);
    EXPECT_EQ(gfunc_flag_test(3, GFUNC_SELECT_GRAPH), 1);
    EXPECT_EQ(graph_func_colour(3), COLOR_MAGENTA);
    uint8_t back[GFUNC_TEXT_MAX];
    ASSERT_EQ(gfunc_expr_copy(3, back), 0);
    EXPECT_STREQ(reinterpret_cast<char*>(back), reinterpret_cast<const char*>(text.data()));
    EXPECT_TRUE(is(stored().value[VWIN_XMIN], "-10"));
    uint16_t link[ITEM_BACKGROUND_PATH_MAX + 1];
    // The length counts the seven characters of the path without its closing zero.
    EXPECT_EQ(item_background_read(link), 7u);

    EXPECT_EQ(graph_gmem_recall(9), 0);  // missing: nothing happens
    EXPECT_EQ(gfunc_type_read(3), GFUNC_TYPE_Y_GT);
}

TEST_F(GraphVwin, RecallKeepsVwinrUnlessItWasStored) {
    system_state.graph_dual_screen = 3;
    ASSERT_EQ(graph_gmem_store(1), 0);
    // The right-hand window is written after the store. With the setting at 3 the memory holds
    // none, so recall must leave this one in place.
    ASSERT_EQ(graph_vwin_preset_standard(0), 0);
    ASSERT_EQ(graph_gmem_recall(1), 0);
    VWindow right{};
    ASSERT_EQ(graph_vwinr_read(right), 0);
    EXPECT_TRUE(is(right.value[VWIN_XMIN], "-10"));
}

TEST_F(GraphVwin, DamagedGraphMemoryChangesNothing) {
    const std::vector<uint8_t> text = tokens("x");
    ASSERT_EQ(store_graph_function(text.data(), GFUNC_TYPE_Y, 1), 0);
    system_state.graph_dual_screen = 3;
    ASSERT_EQ(graph_gmem_store(1), 0);
    // A memory whose last text runs to the item's end without its zero.
    char name[9];
    graph_gmem_name(name, 1);
    uint32_t size = 0;
    uint32_t data = 0;
    // Finding the item also makes it the current one, which mcs_read_current then reads from.
    ASSERT_EQ(mcs_data_in_folder("@GRAPH", name, size, data), MCS_OK);
    std::vector<uint8_t> bytes(size);
    ASSERT_EQ(mcs_read_current(0, size, bytes.data()), MCS_OK);
    // The texts start at 20 + 132 + 20 + 80 = 252. Filling from there to the end leaves no zero
    // byte that could close a text.
    const uint32_t texts = 20 + 132 + 20 + 80;
    std::memset(bytes.data() + texts, 'A', size - texts);
    ASSERT_EQ(mcs_delete_in_folder("@GRAPH", name), MCS_OK);
    ASSERT_EQ(mcs_create_in_folder("@GRAPH", name, size, bytes.data()), MCS_OK);
    // Set after the store, so a recall that applied settings before it had checked the texts would
    // change it.
    system_state.grid = 2;
    EXPECT_EQ(graph_gmem_recall(1), 43);
    EXPECT_EQ(gfunc_type_read(1), GFUNC_TYPE_Y);
    EXPECT_EQ(system_state.grid, 2);
    // A count above twenty.
    bytes.assign(size, 0);
    // Byte 16 holds the count. The rest of the item is zero and its size is unchanged.
    bytes[16] = 21;
    ASSERT_EQ(mcs_delete_in_folder("@GRAPH", name), MCS_OK);
    ASSERT_EQ(mcs_create_in_folder("@GRAPH", name, size, bytes.data()), MCS_OK);
    EXPECT_EQ(graph_gmem_recall(1), 43);
    EXPECT_EQ(gfunc_type_read(1), GFUNC_TYPE_Y);
}

}  // namespace
