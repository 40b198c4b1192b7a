// The zoom-factor popup driven by scripted keys: typing and accepting both factors, a refused
// factor with its error box and the input opened again, cancelling, and the keys that close the
// popup. Pictures of the popup go beside the test program.
#include "engines/graph/screen/zoom_factor_popup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/display.h"
#include "base/headless_host.h"
#include "base/system_state.h"
#include "base/tests/display_dump.h"
#include "storage/graph/graph_numbers.h"
#include "storage/graph/graph_vwin.h"
#include "sysui/key_wait.h"
#include "sysui/messages.h"
#include "testsupport/calc_state.h"
#include "testsupport/key_script.h"
#include "testsupport/screen.h"
#include "testsupport/screen_fixture.h"

namespace {

class ZoomFactorPopup : public ScreenKeyTest {
  protected:
    ZoomFactorPopup() : ScreenKeyTest({.dump = false}) {}
    int run(std::initializer_list<int32_t> keys) {
        host_.script_keys(key_script(keys));
        const int r = popup_zoom_factor();
        EXPECT_EQ(host_.scripted_keys_left(), 0u);
        return r;
    }
    // The factor's value compared with a decimal text.
    static bool factor_is(int which, const char* text) {
        BcdNumber f{};
        graph_factor_read(which, f);
        return gnum_eq(f, gnum_text(text));
    }
};

TEST_F(ZoomFactorPopup, TypedFactorsAreStoredAndTheSelectionMovesDown) {
    system_state.manual_simplify = 1;
    // 3 on line 1 moves to line 2; 2.5 there; EXE closes.
    EXPECT_EQ(run({'3', KEY_CTRL_EXE, '2', '.', '5', KEY_CTRL_EXE, KEY_CTRL_EXE}), ZOOM_FACTOR_EXE);
    EXPECT_TRUE(factor_is(0, "3"));
    EXPECT_TRUE(factor_is(1, "2.5"));
    EXPECT_EQ(system_state.manual_simplify, 0);
    // DOWN then a value edits only y; UP goes back to x.
    EXPECT_EQ(
        run({KEY_CTRL_DOWN, '4', KEY_CTRL_EXE, KEY_CTRL_UP, '6', KEY_CTRL_EXE, KEY_CTRL_EXIT}),
        ZOOM_FACTOR_EXIT);
    EXPECT_TRUE(factor_is(0, "6"));
    EXPECT_TRUE(factor_is(1, "4"));
}

TEST_F(ZoomFactorPopup, ARefusedFactorShowsItsErrorAndOpensTheInputAgain) {
    // 0 is refused with Out of Domain; the box goes with EXIT and the input opens again on the
    // typed text; EXIT there cancels and the factor stays.
    EXPECT_EQ(run({'0', KEY_CTRL_EXE, KEY_CTRL_EXIT, KEY_CTRL_EXIT, KEY_CTRL_EXE}),
              ZOOM_FACTOR_EXE);
    EXPECT_TRUE(factor_is(0, "2"));
    // The reopened input takes a good value.
    EXPECT_EQ(run({'0', KEY_CTRL_EXE, KEY_CTRL_EXIT, KEY_CTRL_AC, '5', KEY_CTRL_EXE, KEY_CTRL_EXE}),
              ZOOM_FACTOR_EXE);
    EXPECT_TRUE(factor_is(0, "5"));
    EXPECT_TRUE(factor_is(1, "2"));
}

TEST_F(ZoomFactorPopup, KeysThatCloseThePopup) {
    const struct {
        std::initializer_list<int32_t> keys;
        int result;
    } cases[] = {
        {{KEY_CTRL_EXE}, ZOOM_FACTOR_EXE},
        {{KEY_CTRL_EXIT}, ZOOM_FACTOR_EXIT},
        {{KEY_CTRL_QUIT}, ZOOM_FACTOR_QUIT},
        // QUIT inside an input closes the popup too; what was typed is not stored.
        {{'7', KEY_CTRL_QUIT}, ZOOM_FACTOR_QUIT},
        // Keys the popup does not use change nothing.
        {{KEY_CTRL_LEFT, KEY_CTRL_F1, KEY_CTRL_EXE}, ZOOM_FACTOR_EXE},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.keys), c.result);
    EXPECT_TRUE(factor_is(0, "2"));
    EXPECT_TRUE(factor_is(1, "2"));
}

// Puts the key into the queue, first saving the display when it is EXE: the popup is still
// open then, waiting for the key that closes it.
int save_before_exe(int32_t column, int32_t row, int16_t code) {
    if (code == KEY_CTRL_EXE) {
        const auto folder = std::filesystem::canonical("/proc/self/exe").parent_path();
        EXPECT_TRUE(save_display_picture(folder / "zoom_factor_second_line"));
    }
    return key_queue_host_put(column, row, code);
}

TEST_F(ZoomFactorPopup, PictureWithTheSecondLineSelected) {
    ASSERT_EQ(graph_factor_write(gnum_text("1.5"), 1), 0);
    paint_background();
    const Screen before = snapshot();
    host_.set_key_sink(save_before_exe);
    EXPECT_EQ(run({KEY_CTRL_DOWN, KEY_CTRL_EXE}), ZOOM_FACTOR_EXE);
    // The popup puts back what it covered.
    EXPECT_EQ(count_diffs(before), 0);
}

}  // namespace
