// The View Window pages and the Time Setting screen driven by scripted keys: the Right page
// first and F6 between the pages, the time values refused outside their limits with Invalid
// Setting and taken inside them, the SETUP item written after a change, and the number input
// of a row. Pictures of the screens go to the test output folder.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "apps/pictplot/pictplot_items.h"
#include "apps/pictplot/pictplot_points.h"
#include "apps/pictplot/pictplot_screens.h"
#include "apps/pictplot/pictplot_setup.h"
#include "apps/pictplot/pictplot_state.h"
#include "storage/graph/graph_numbers.h"
#include "sysui/error_box.h"
#include "testsupport/screen_fixture.h"
#include "testsupport/test_output.h"

namespace {

constexpr int32_t kNeg = 0x87;  // the (-) key
constexpr int32_t kExp = 0x0F;  // the EXP key

constexpr KeyCode F(int n) {
    return static_cast<KeyCode>(KEY_CTRL_F1 + n - 1);
}

bool same(const BcdNumber& a, const BcdNumber& b) {
    return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
}

class PictPlotScreensTest : public ScreenKeyTest {
  protected:
    void SetUp() override {
        ScreenKeyTest::SetUp();
        fkey_open_level(0);
        state_ = &pictplot_state_begin();
        pictplot_defaults(*state_);
    }
    void TearDown() override {
        pictplot_state_end();
        ScreenKeyTest::TearDown();
    }
    void save(const char* name) {
        EXPECT_TRUE(save_display_picture(test_output_path(std::string("pictplot_") + name)));
    }
    // Any ink in the content rows of text line `line` (0-based), left of x 360.
    static bool ink_on_line(int line) {
        for (int32_t y = 24 * line; y < 24 * line + 24; ++y) {
            for (int32_t x = 0; x < 360; ++x) {
                if (disp_get_pixel(y, x) != RGB565_WHITE) return true;
            }
        }
        return false;
    }
    PictPlotState* state_ = nullptr;
};

TEST_F(PictPlotScreensTest, ViewWindowPagesAlternate) {
    int changed = 1;
    // The Right page has seven rows from text row 2: six are shown, down to the seventh text row.
    script({KEY_CTRL_EXIT});
    EXPECT_EQ(pictplot_vwin_pages(*state_, &changed), KEY_CTRL_EXIT);
    EXPECT_EQ(changed, 0);
    EXPECT_TRUE(ink_on_line(0)) << "the title";
    for (int line = 1; line <= 6; ++line) EXPECT_TRUE(ink_on_line(line)) << line;
    save("vwin_right");
    // F6 to the Left page and back, then EXE.
    script({F(6), F(6), F(6), KEY_CTRL_EXE});
    EXPECT_EQ(pictplot_vwin_pages(*state_, &changed), KEY_CTRL_EXE);
    EXPECT_EQ(host_.scripted_keys_left(), 0u);
    save("vwin_left");
    // Keys other than F6 do nothing on the pages.
    script({F(1), '5', KEY_CTRL_DOWN, KEY_CTRL_QUIT});
    EXPECT_EQ(pictplot_vwin_pages(*state_, &changed), KEY_CTRL_QUIT);
}

// Leaving the pages asks the status bar for the colour mode the screen had before them: full
// colour over a picture, the plain mode otherwise.
TEST_F(PictPlotScreensTest, ViewWindowPagesSetTheStatusColourWord) {
    for (const uint8_t full : {1, 0}) {
        status_full_colour_mode = full;
        status_display_mode = 0;
        int changed = 1;
        script({F(6), KEY_CTRL_EXIT});
        EXPECT_EQ(pictplot_vwin_pages(*state_, &changed), KEY_CTRL_EXIT);
        EXPECT_EQ(status_display_mode,
                  full != 0 ? STATUS_DISPLAY_MODE_PENDING | STATUS_DISPLAY_MODE_FULL_COLOUR
                            : STATUS_DISPLAY_MODE_PENDING)
            << int(full);
    }
    status_full_colour_mode = 0;
    status_display_mode = 0;
}

TEST_F(PictPlotScreensTest, TimeSettingLimits) {
    struct Case {
        std::vector<int32_t> keys;
        const char* start;
        const char* step;
        int changed;
    } cases[] = {
        // Step 0 refused (Invalid Setting, closed with EXIT), then 0.5 taken.
        {{KEY_CTRL_DOWN, '0', KEY_CTRL_EXE, KEY_CTRL_EXIT, KEY_CTRL_AC, '.', '5', KEY_CTRL_EXE,
          KEY_CTRL_EXIT},
         "0",
         "0.5",
         1},
        // Start -1E10 refused, then -9.9E9 taken; the cursor moves on to Step.
        {{kNeg, '1', kExp, '1', '0', KEY_CTRL_EXE, KEY_CTRL_EXIT, KEY_CTRL_AC, kNeg, '9', '.', '9',
          kExp, '9', KEY_CTRL_EXE, '2', KEY_CTRL_EXE, KEY_CTRL_EXIT},
         "-9.9E9",
         "2",
         1},
        // A negative step is refused too; EXIT leaves the input and nothing changes.
        {{KEY_CTRL_DOWN, kNeg, '3', KEY_CTRL_EXE, KEY_CTRL_EXIT, KEY_CTRL_EXIT, KEY_CTRL_EXIT},
         "0",
         "1",
         0},
    };
    for (const Case& c : cases) {
        state_->t_start = gnum_int(0);
        state_->t_step = gnum_int(1);
        script(c.keys);
        int changed = 0;
        EXPECT_EQ(pictplot_time_setting(*state_, &changed), KEY_CTRL_EXIT);
        EXPECT_EQ(host_.scripted_keys_left(), 0u) << c.step;
        EXPECT_TRUE(same(state_->t_start, gnum_text(c.start))) << c.start;
        EXPECT_TRUE(same(state_->t_step, gnum_text(c.step))) << c.step;
        EXPECT_EQ(changed, c.changed);
        if (c.changed != 0) {
            PictPlotState back{};
            ASSERT_EQ(pictplot_setup_item_read(back), 0);
            EXPECT_TRUE(same(back.t_step, gnum_text(c.step)));
        }
    }
    save("time_setting");
}

}  // namespace
