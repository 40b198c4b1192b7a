// Picking and the hover highlight: the blink of the object under the cursor on calculator timer
// 9, a click on an empty place, the frame of a selected horizontal segment; and the two timer
// handlers, which only set their bytes and queue their codes while the calculator works.
#include <atomic>
#include <thread>
#include <vector>

#include "apps/geometry/document/geo_anim_record.h"
#include "apps/geometry/document/geo_view.h"
#include "apps/geometry/draw/geo_plane.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/model/gobject.h"
#include "apps/geometry/screens/geo_hover.h"
#include "apps/geometry/screens/geo_modes.h"
#include "apps/geometry/screens/tests/geo_screen_fixture.h"
#include "base/key_queue.h"
#include "base/timers.h"

namespace geoscreen {
namespace {

constexpr int32_t kBlinkWindowTimer = 1009;
constexpr int32_t kAnimationWindowTimer = 1005;
constexpr int kHandlerRuns = 400;

TEST_F(GeoScreen, TheObjectUnderTheCursorBlinks) {
    open();
    ASSERT_TRUE(type("F3 EXE 7 EXE"));  // a point at (66, 36), the cursor on it
    ASSERT_TRUE(type("EXIT"));          // the select mode: the point is hovered
    EXPECT_NE(geo_app_state->hovered, nullptr);
    EXPECT_EQ(geo_app_state->blinking, 1);
    EXPECT_TRUE(calc->host().timer_active(kBlinkWindowTimer));
    const uint8_t phase = geo_app_state->blink_phase;
    // The timer's code is queued on this thread; the calculator is idle again once it has
    // handled it (the state is read only then, never while the calculator writes it).
    calc->host().advance_clock(1000);
    ASSERT_TRUE(calc->wait_idle());
    EXPECT_NE(geo_app_state->blink_phase, phase) << "one blink step";
    png("blink");
    // Away from the point the blink stops.
    ASSERT_TRUE(type("5"));
    EXPECT_EQ(geo_app_state->hovered, nullptr);
    EXPECT_EQ(geo_app_state->blinking, 0);
    EXPECT_FALSE(calc->host().timer_active(kBlinkWindowTimer));
    // Its timer is gone: a second later no code has been queued.
    calc->host().advance_clock(1000);
    EXPECT_EQ(key_queue_count(), 0);
    EXPECT_EQ(geo_app_state->blinking, 0);
}

// The pick box lies around the pixel of the arrow's tip in the coordinates the points are drawn
// in: with the tip up to 2 pixels from where a point is drawn (3 is the pick radius, and a point
// between pixels is drawn at the nearer one), the point is hovered and not the two lines through
// it, in the start view and zoomed out, where the points lie between pixels.
TEST_F(GeoScreen, TheTipWithinTwoPixelsOfAPointHoversThePointNotItsLines) {
    open();
    ASSERT_TRUE(type("F3 3 7 EXE 3 EXE EXIT F3 3 1 EXE 9 EXE EXIT"));  // two lines through 5
    ASSERT_TRUE(type("F3 EXE 5 EXE EXIT"));                            // their crossing point
    gobject* crossing = nullptr;
    gob_list& figures = geo_document->model.figures;
    for (gobject* o = figures.first(); o != nullptr; o = figures.next()) {
        if (o->class_id() == GEO_CLASS_POINT) crossing = o;
    }
    ASSERT_NE(crossing, nullptr);
    for (const char* zoom : {"", "-"}) {
        ASSERT_TRUE(type(zoom));
        const GeoPixel drawn =
            GeoGraph::world_to_screen(*geo_app_state->holder->plane, crossing->point());
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                // The tip placed a step to the left, then moved there with RIGHT.
                geo_cursor.x = static_cast<int16_t>(drawn.x + dx - GEO_CURSOR_STEP);
                geo_cursor.y = static_cast<int16_t>(drawn.y + dy);
                ASSERT_TRUE(type("RIGHT"));
                EXPECT_EQ(geo_app_state->hovered, crossing)
                    << "zoom '" << zoom << "', tip at " << dx << "," << dy << " from the point";
            }
        }
    }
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
    // The window thread's handlers run while the calculator thread handles keys: a bounded
    // number of times and never more than half a queue ahead of the calculator, so that the
    // queue runs empty in the end and the typed keys get through however fast either side is.
    std::atomic<bool> stop{false};
    std::thread handlers([&] {
        for (int fired = 0; fired < kHandlerRuns && !stop.load();) {
            if (key_queue_count() >= KEY_QUEUE_SIZE / 2) {
                std::this_thread::yield();
                continue;
            }
            geo_anim_timer_callback();
            geo_blink_timer_callback();
            ++fired;
        }
    });
    bool typed = true;
    for (int i = 0; i < 20 && typed; ++i) typed = type(i % 2 == 0 ? "RIGHT" : "LEFT");
    stop.store(true);
    handlers.join();
    ASSERT_TRUE(typed);
    // A key behind the queued codes: when it is handled, so are they.
    ASSERT_TRUE(type("RIGHT"));
    // Without an animation the ticks were dropped; the blink ticks drew or were dropped.
    EXPECT_EQ(geo_timer_bytes.animation_tick.load(), 0);
    EXPECT_EQ(geo_mode_state.mode, GEO_MODE_SELECT);
}

// A point animated along a segment from the keys: Go starts the timer, a tick moves the point, AC
// stops the run although the loop never waits for it to end; a tick that comes after the stop
// is dropped without any drawing.
TEST_F(GeoScreen, AcStopsAnAnimationAndALateTickDrawsNothing) {
    open();
    ASSERT_TRUE(type("F3 2 4 EXE 6 EXE F3 1 5 EXE EXIT F2 3"));            // a point on a segment
    ASSERT_TRUE(type("5 EXE 4 RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT EXE"));  // the point, the side
    ASSERT_TRUE(type("F6 1"));                                             // Add Animation
    ASSERT_EQ(geo_anim_count(geo_document->animation), 1);
    ASSERT_TRUE(type("F6 5"));  // Go (once)
    ASSERT_EQ(geo_app_state->animation_running, 1);
    // The third point made, the one on the segment.
    const auto x_of_point = [] {
        gob_list& figures = geo_document->model.figures;
        int points = 0;
        for (gobject* o = figures.first(); o != nullptr; o = figures.next()) {
            if (o->class_id() == GEO_CLASS_POINT && ++points == 3) {
                return geo_num_to_double(o->point().x);
            }
        }
        return 0.0;
    };
    const double start = x_of_point();
    calc->host().advance_clock(GEO_ANIMATION_INTERVAL_MS);
    ASSERT_TRUE(calc->wait_idle());
    EXPECT_NE(x_of_point(), start) << "one tick's step";
    png("animation_step");
    ASSERT_TRUE(type("AC"));
    EXPECT_EQ(geo_app_state->animation_running, 0);
    EXPECT_FALSE(calc->host().timer_active(kAnimationWindowTimer));
    // A late tick: its code is handled, the screen stays as it is.
    std::vector<uint16_t> before;
    for (int y = 0; y < 216; ++y) {
        for (int x = 0; x < 384; ++x) before.push_back(calc->pixel(x, y));
    }
    geo_anim_timer_callback();
    ASSERT_TRUE(calc->wait_idle());
    ASSERT_TRUE(type("RIGHT LEFT"));  // the cursor there and back
    int changed = 0;
    for (int y = 0, i = 0; y < 216; ++y) {
        for (int x = 0; x < 384; ++x, ++i) changed += calc->pixel(x, y) != before[i] ? 1 : 0;
    }
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(geo_timer_bytes.animation_tick.load(), 0);
}

}  // namespace
}  // namespace geoscreen
