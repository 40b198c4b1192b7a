// Picking and the hover highlight: the blink of the object under the cursor on calculator timer
// 9, a click on an empty place, the frame of a selected horizontal segment; and the two timer
// handlers, which only set their bytes and queue their codes while the calculator works.
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "apps/geometry/model/gobject.h"
#include "apps/geometry/screens/geo_hover.h"
#include "apps/geometry/screens/tests/geo_screen_fixture.h"
#include "base/key_queue.h"
#include "base/timers.h"

namespace geoscreen {
namespace {

constexpr int32_t kBlinkWindowTimer = 1009;

// A timer's code reaches the calculator thread on its own: wait until its effect shows.
bool comes_to_be(const std::function<bool()>& state) {
    for (int i = 0; i < 5000 && !state(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return state();
}

TEST_F(GeoScreen, TheObjectUnderTheCursorBlinks) {
    open();
    ASSERT_TRUE(type("F3 EXE 7 EXE"));  // a point at (66, 36), the cursor on it
    ASSERT_TRUE(type("EXIT"));          // the select mode: the point is hovered
    EXPECT_NE(geo_app_state->hovered, nullptr);
    EXPECT_EQ(geo_app_state->blinking, 1);
    EXPECT_TRUE(calc->host().timer_active(kBlinkWindowTimer));
    const uint8_t phase = geo_app_state->blink_phase;
    calc->host().advance_clock(1000);
    EXPECT_TRUE(comes_to_be([&] { return geo_app_state->blink_phase != phase; }))
        << "one blink step";
    png("blink");
    // Away from the point the blink stops.
    ASSERT_TRUE(type("5"));
    EXPECT_EQ(geo_app_state->hovered, nullptr);
    calc->host().advance_clock(1000);
    EXPECT_TRUE(comes_to_be([&] { return geo_app_state->blinking == 0; }));
    EXPECT_FALSE(calc->host().timer_active(kBlinkWindowTimer));
}

TEST_F(GeoScreen, AClickOnAnEmptyPlaceChangesNothing) {
    open();
    ASSERT_TRUE(type("F3 EXE 7 EXE EXIT 5 EXE"));
    EXPECT_EQ(geo_document->selection, nullptr);
    EXPECT_EQ(geo_app_state->blinking, 0);
    EXPECT_FALSE(calc->host().timer_active(kBlinkWindowTimer));
}

TEST_F(GeoScreen, TheFrameOfAHorizontalSegmentIsSixPixelsHigh) {
    open();
    ASSERT_TRUE(type("F3 2 7 EXE 9 EXE EXIT 8 EXE"));  // select the segment at its middle
    ASSERT_NE(geo_document->selection, nullptr);
    const ZRRect frame = geo_figure_screen_rect();
    EXPECT_EQ(frame.bottom - frame.top, 6);
    EXPECT_EQ(frame.top, 33);
    EXPECT_EQ(frame.left, 66);
    EXPECT_EQ(frame.right, 316);
}

TEST_F(GeoScreen, TheTimerHandlersOnlySetTheirBytesAndQueueTheirCodes) {
    open();
    ASSERT_TRUE(type("F3 EXE 7 EXE EXIT"));
    // The window thread's handlers run while the calculator thread handles keys.
    std::atomic<bool> stop{false};
    std::thread handlers([&] {
        while (!stop.load()) {
            geo_anim_timer_callback();
            geo_blink_timer_callback();
            std::this_thread::yield();
        }
    });
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(type(i % 2 == 0 ? "RIGHT" : "LEFT"));
    stop.store(true);
    handlers.join();
    // A key behind the queued codes: when it is handled, so are they.
    ASSERT_TRUE(type("RIGHT"));
    // Without an animation the ticks were dropped; the blink ticks drew or were dropped.
    EXPECT_EQ(geo_timer_bytes.animation_tick.load(), 0);
    EXPECT_EQ(geo_mode_state.mode, GEO_MODE_SELECT);
}

}  // namespace
}  // namespace geoscreen
