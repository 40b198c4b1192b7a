// The platform's view in a real (virtual) X window, as the simulator uses it: what the view asks
// to be shown reaches the window system without a paint event of the toolkit (whose passage
// through the widget tree costs a blink or a key several times its drawing), and the view's
// timers tick by id until stopped, also when a handler stops or restarts its own timer. Part of
// the window services program (window_services_test.cpp runs these inside its event loop).
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "platform/app.h"
#include "platform/window.h"

namespace {

// Generous: only a machine that has stopped would take this long; nothing waits it out.
constexpr uint32_t WAIT_MS = 20000;

bool same(PlatformRgb a, PlatformRgb b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// Every pixel of the window's part r shows colour.
bool shows(const PlatformView& view, const PlatformRect& r, PlatformRgb colour) {
    const PlatformImage shown = view.shown_picture(r);
    if (shown.width() != r.width || shown.height() != r.height) return false;
    for (int32_t y = 0; y < r.height; ++y) {
        for (int32_t x = 0; x < r.width; ++x) {
            if (!same(shown.pixel(x, y), colour)) return false;
        }
    }
    return true;
}

class DrawingView final : public PlatformView {
  public:
    bool painted_once = false;
    std::map<int32_t, int> ticks;

  protected:
    void on_first_paint() override { painted_once = true; }
    void on_timer(int32_t id) override {
        const int n = ++ticks[id];
        // Timer 1 stops itself at its third tick; timer 2 restarts itself at its first.
        if (id == 1 && n == 3) stop_timer(1);
        if (id == 2 && n == 1) start_timer(2, 1);
    }
};

// A shown window of its own for each test, its first paint done and everything it asked for
// drawn, and closed after the test. The toolkit deletes a closed window only once the tests
// have run (they run inside its loop's idle work), so the views and frames live as long as the
// program.
struct ShownView {
    DrawingView view;
    PlatformFrame frame{view, "view window", PlatformSize{160, 90}};
};

class ViewWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        static std::vector<std::unique_ptr<ShownView>> shown;
        shown_ = shown.emplace_back(std::make_unique<ShownView>()).get();
        view_ = &shown_->view;
        shown_->frame.show();
        ASSERT_TRUE(platform_run_loop_until([this] { return view_->painted_once; }, WAIT_MS));
        view_->invalidate_all();
        view_->paint_pending_now();
        ASSERT_TRUE(platform_run_loop_until(
            [this] {
                return shows(*view_, PlatformRect{0, 0, 160, 90}, {255, 255, 255});
            },
            WAIT_MS));
    }
    void TearDown() override { shown_->frame.request_close(); }

    ShownView* shown_ = nullptr;
    DrawingView* view_ = nullptr;
};

TEST_F(ViewWindow, AskedPartsReachTheWindowWithoutTheToolkitsPaint) {
    const uint64_t paints = view_->toolkit_paints();
    // Drawn at once, two parts in one go.
    const PlatformRect red{10, 5, 30, 20};
    const PlatformRect green{100, 60, 7, 9};
    view_->surface().fill_rect(red, {255, 0, 0});
    view_->surface().fill_rect(green, {0, 255, 0});
    view_->invalidate(red);
    view_->invalidate(green);
    view_->paint_pending_now();
    EXPECT_TRUE(platform_run_loop_until([&] { return shows(*view_, red, {255, 0, 0}); }, 0));
    EXPECT_TRUE(shows(*view_, green, {0, 255, 0}));
    // Beside them the window still shows the white picture.
    EXPECT_TRUE(shows(*view_, PlatformRect{40, 5, 60, 20}, {255, 255, 255}));
    // Drawn by the loop when nobody forces it; a part reaching past the picture is clipped.
    const PlatformRect blue{150, 80, 10, 10};
    view_->surface().fill_rect(blue, {0, 0, 255});
    view_->invalidate(PlatformRect{150, 80, 40, 40});
    EXPECT_TRUE(platform_run_loop_until([&] { return shows(*view_, blue, {0, 0, 255}); }, WAIT_MS));
    EXPECT_EQ(view_->toolkit_paints(), paints);
}

TEST_F(ViewWindow, TimersTickByIdUntilStopped) {
    view_->start_timer(1, 1);
    view_->start_timer(2, 1);
    view_->start_timer(3, 1);
    view_->stop_timer(3);
    ASSERT_TRUE(platform_run_loop_until([this] { return view_->ticks[2] >= 6; }, WAIT_MS));
    EXPECT_EQ(view_->ticks[1], 3);
    EXPECT_EQ(view_->ticks[3], 0);
    view_->stop_all_timers();
    const int ticks = view_->ticks[2];
    // Nothing ticks once stopped (a tenth of a second is dozens of ticks of a 1 ms timer).
    (void)platform_run_loop_until([] { return false; }, 100);
    EXPECT_EQ(view_->ticks[2], ticks);
    EXPECT_EQ(view_->ticks[1], 3);
}

}  // namespace
