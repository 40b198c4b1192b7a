// The colour choice popup: cursor steps through the two columns, disabled entries, hot keys.
#include "sysui/color_popup.h"

#include <gtest/gtest.h>

#include "testsupport/screen_fixture.h"

namespace {

class ColorPopup : public ScreenKeyTest {};

TEST_F(ColorPopup, CursorStepsThroughTheColumns) {
    popup_open(4);
    EXPECT_EQ(popup_color_list_draw(5, 1, COLOR_LIST_8, 0), 2) << "Magenta, DOWN: Green";
    EXPECT_EQ(popup_color_list_draw(1, 4, COLOR_LIST_8, 0), 3) << "Blue, RIGHT: Cyan";
    EXPECT_EQ(popup_color_list_draw(3, 4, COLOR_LIST_8, 0), 4) << "Cyan, RIGHT: Red";
    EXPECT_EQ(popup_color_list_draw(0, -4, COLOR_LIST_8, 0), 7) << "Black, LEFT: White";
    popup_close();
}

TEST_F(ColorPopup, DisabledEntriesArePassed) {
    popup_open(5);
    EXPECT_EQ(popup_color_list_draw(COLOR_CHOICE_AUTO, 1, COLOR_LIST_10, 0x4000), 0)
        << "DOWN from Auto passes the disabled Clear to Black";
    popup_close();
}

TEST_F(ColorPopup, HotKeysChooseEnabledEntriesOnly) {
    uint8_t code = COLOR_CHOICE_NONE;
    script({'1', '4'});  // Black is disabled in the marker list, Magenta is not
    popup_choose_color(0, &code, COLOR_LIST_10, 0x8087, 1);
    EXPECT_EQ(code, COLOR_MAGENTA);
    code = COLOR_BLUE;
    script({KEY_CTRL_EXIT});
    EXPECT_EQ(popup_choose_color(0, &code, COLOR_LIST_8, 0, 1), KEY_CTRL_EXIT);
    EXPECT_EQ(code, COLOR_CHOICE_NONE);
    code = COLOR_CHOICE_NONE;
    script({KEY_CTRL_DOWN, KEY_CTRL_EXE});
    popup_choose_color(0, &code, COLOR_LIST_8, 0, 1);
    EXPECT_EQ(code, COLOR_BLUE) << "from Black (255 starts there) one down";
}

}  // namespace
