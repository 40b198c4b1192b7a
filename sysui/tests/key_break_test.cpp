// The break key and the busy indicator: the AC/ON request while armed, the polls that empty the
// queue, the indicator's phases drawn to the shell and not to VRAM.

#include "sysui/tests/key_queue_fixture.h"

namespace {

TEST_F(BreakTest, AcOnSetsTheRequestOnlyWhileArmed) {
    struct Case {
        bool armed;
        Pos key;
        uint8_t requested;
        uint8_t key_class;
    };
    const Case cases[] = {
        {false, K_AC, 0, 16},
        {true, K_AC, 1, 16},
        {true, Pos{1, 2}, 0, 77},  // the rest of column 1 leaves both alone
        {true, K_EXE, 0, 14},
    };
    for (const Case& c : cases) {
        busy_state_reset();
        if (c.armed) busy_arm_break();
        key_log_class.store(77);
        put(c.key);
        EXPECT_EQ(break_requested.load(), c.requested) << c.armed << c.key.row;
        EXPECT_EQ(key_log_class.load(), c.key_class) << c.armed << c.key.row;
        EXPECT_EQ(busy_tick_check_break(), c.requested);
        // Every poll throws the typed keys away.
        EXPECT_EQ(key_queue_count(), 0);
    }
}

TEST_F(BreakTest, AcOnIntoAFullQueueStillBreaks) {
    // The key itself is lost like any other, but the request is recorded; unarmed nothing is.
    for (bool armed : {false, true}) {
        busy_state_reset();
        key_queue_clear();
        if (armed) busy_arm_break();
        for (int i = 0; i < KEY_QUEUE_SIZE; ++i) put(K_7);
        EXPECT_EQ(put(K_AC), 0);
        EXPECT_EQ(key_queue_count(), KEY_QUEUE_SIZE);
        EXPECT_EQ(break_requested.load(), armed ? 1 : 0);
        EXPECT_EQ(key_log_class.load(), armed ? KEY_CLASS_AC_ON : 18);
    }
}

TEST_F(BreakTest, ArmTwiceKeepsARequestMadeInBetween) {
    busy_arm_break();
    put(K_AC);
    busy_arm_break();
    EXPECT_EQ(busy_poll_break(), 1);
    EXPECT_EQ(busy_tick_check_break(), 1);
}

TEST_F(BreakTest, PollBreakEmptiesTheQueueAndAnswers) {
    // Off: 0, queue emptied, nothing drawn.
    put(K_7);
    EXPECT_EQ(busy_poll_break(), 0);
    EXPECT_EQ(key_queue_count(), 0);
    EXPECT_EQ(busy_state.draw_count, 0u);
    // Armed, no request: ticks, and a new frame advances the phase.
    busy_arm_break();
    host_.advance_clock(1000);
    EXPECT_EQ(busy_poll_break(), 0);
    EXPECT_EQ(busy_state.frame, 2);
    EXPECT_EQ(busy_phase, 1);
    EXPECT_EQ(busy_poll_break(), 0);  // same second
    EXPECT_EQ(busy_phase, 1);
    // A request answers 1 at once, without a tick.
    put(K_AC);
    host_.advance_clock(1000);
    EXPECT_EQ(busy_poll_break(), 1);
    EXPECT_EQ(busy_state.frame, 2);
    EXPECT_EQ(key_queue_count(), 0);
}

// Keys typed while the calculator works on the key it took stay queued as long as the work is
// short, so fast typing loses none; after KEY_TYPE_AHEAD_MS of work the polls throw them away,
// and a break spends the queue at once, its AC/ON included.
TEST_F(BreakTest, PollsKeepKeysTypedAheadOfShortWork) {
    struct Case {
        uint32_t worked_ms;  // since the key was taken
        bool armed;
        bool ac;  // AC/ON typed among the keys
        int32_t left;
    };
    const Case cases[] = {
        {0, false, false, 2},
        {KEY_TYPE_AHEAD_MS - 1, false, false, 2},
        {KEY_TYPE_AHEAD_MS - 1, true, false, 2},
        {KEY_TYPE_AHEAD_MS - 1, false, true, 3},  // unarmed, AC/ON is a key like the others
        {KEY_TYPE_AHEAD_MS, false, false, 0},
        {KEY_TYPE_AHEAD_MS + 2000, true, false, 0},
        {0, true, true, 0},  // the break spends them
    };
    for (const Case& c : cases) {
        busy_state_reset();
        key_queue_clear();
        put(K_7);
        (void)take();  // the work on K_7 begins
        if (c.armed) busy_arm_break();
        put(K_8);
        put(K_EXE);
        if (c.ac) put(K_AC);
        host_.advance_clock(c.worked_ms);
        for (int poll = 0; poll < 2; ++poll) {
            const int broke = poll == 0 ? busy_tick_check_break() : busy_poll_break();
            EXPECT_EQ(broke, c.armed && c.ac ? 1 : 0) << c.worked_ms << poll;
            EXPECT_EQ(key_queue_count(), c.left) << c.worked_ms << " " << c.armed << c.ac;
        }
        if (c.left >= 2) {
            EXPECT_EQ(take().row, K_8.row);
            EXPECT_EQ(take().row, K_EXE.row);
        }
    }
    // Before any key was taken there is no short work to keep keys for.
    busy_state_reset();
    key_queue_reset();
    put(K_7);
    EXPECT_EQ(busy_tick_check_break(), 0);
    EXPECT_EQ(key_queue_count(), 0);
}

TEST_F(BreakTest, PhaseWrapsAfterFifteen) {
    busy_arm_break();
    for (int i = 1; i <= 17; ++i) {
        host_.advance_clock(1000);
        EXPECT_EQ(busy_poll_break(), 0);
        EXPECT_EQ(busy_phase, i % 16) << i;
    }
}

TEST_F(BreakTest, FrameZeroStillEmptiesAndReportsButNeverDraws) {
    busy_arm_break();
    busy_state.frame = 0;
    put(K_7);
    host_.advance_clock(5000);
    EXPECT_EQ(busy_poll_break(), 0);
    EXPECT_EQ(busy_tick_check_break(), 0);
    EXPECT_EQ(key_queue_count(), 0);
    put(K_AC);
    EXPECT_EQ(busy_tick_check_break(), 1);
    EXPECT_EQ(busy_state.draw_count, 0u);
    EXPECT_EQ(busy_state.frame, 0);
    // The next key wait disarms, clears the request and class, and brings frame 1 back; the
    // first tick of a new second then gives frame 2.
    put(K_7);
    KeyCode code = 0;
    wait(&code);
    EXPECT_EQ(break_check_enabled.load(), 0);
    EXPECT_EQ(break_requested.load(), 0);
    EXPECT_EQ(key_log_class.load(), 0);
    EXPECT_EQ(busy_state.frame, 1);
    EXPECT_EQ(busy_state.second_mark, 61);
    EXPECT_EQ(busy_tick(), 2);
}

TEST_F(BreakTest, IndicatorGoesToTheShellNotToVram) {
    // Each picture reaches the shell's copy at (360, 0), 22 x 22, with the transparent yellow
    // leaving what the shell showed; Vram stays untouched.
    for (int frame : {1, 2, 3, 4, 7}) {
        HeadlessHost shell;  // a fresh copy of the display for each picture
        shell.attach();
        EXPECT_EQ(busy_draw_frame(frame), 0);
        const uint8_t* picture = busy_picture(frame);
        int ink = 0;
        for (int32_t y = 0; y < BUSY_ICON_SIZE; ++y) {
            for (int32_t x = 0; x < BUSY_ICON_SIZE; ++x) {
                const uint8_t byte = picture[static_cast<size_t>(y) * BUSY_ICON_ROW_BYTES +
                                             static_cast<size_t>(x / 2)];
                const int c = (x & 1) == 0 ? byte >> 4 : byte & 15;
                const uint16_t expected = c == COLOR_YELLOW ? 0 : disp_palette_color(c);
                ASSERT_EQ(shell.pixel(BUSY_ICON_X + x, y), expected)
                    << frame << ": " << x << "," << y;
                if (c != COLOR_YELLOW) ++ink;
                ASSERT_EQ(disp_vram_get(BUSY_ICON_X + x, y), 0) << x << "," << y;
            }
        }
        EXPECT_GT(ink, 0) << frame;
        shell.detach();
    }
    host_.attach();
    // The four pictures differ, and 7 draws the fourth.
    for (int a = 1; a <= 4; ++a) {
        for (int b = a + 1; b <= 4; ++b) {
            EXPECT_NE(0, std::memcmp(busy_picture(a), busy_picture(b),
                                     BUSY_ICON_SIZE * BUSY_ICON_ROW_BYTES))
                << a << " " << b;
        }
    }
    EXPECT_EQ(busy_picture(7), busy_picture(4));
    status_dirty = 0;
    EXPECT_EQ(busy_draw_frame(0), 1);
    EXPECT_EQ(status_dirty, 1);  // even frame 0 marks the bar
}

TEST_F(BreakTest, FirstFrameDrawnWhenWorkStarts) {
    busy_draw_first_frame();
    EXPECT_EQ(busy_state.shown_frame, 1);
    EXPECT_EQ(busy_state.draw_count, 1u);
    EXPECT_EQ(host_.pixel(BUSY_ICON_X + 19, 11), disp_palette_color(COLOR_BLUE));
}

// For a person to look at (QEL_DISPLAY_DUMP=<folder>): the status bar in the ALPHA lock with the
// busy indicator over it, as the shell shows it.
TEST_F(BreakTest, DumpIndicatorOverTheStatusBar) {
    const char* folder = std::getenv("QEL_DISPLAY_DUMP");
    script({K_SHIFT, K_ALPHA});
    KeyCode code = 0;
    wait(&code);
    wait(&code);
    status_redraw();
    lcd_request_full_update();
    busy_draw_frame(3);
    EXPECT_EQ(busy_state.shown_frame, 3);
    if (folder == nullptr) return;
    // The picture helper reads Vram; show it the shell's copy.
    for (int32_t y = 0; y < DISP_HEIGHT; ++y) {
        for (int32_t x = 0; x < DISP_WIDTH; ++x) disp_vram_put(x, y, host_.pixel(x, y));
    }
    EXPECT_TRUE(save_display_picture(std::filesystem::path(folder) / "busy_over_status_bar"));
}

}  // namespace
