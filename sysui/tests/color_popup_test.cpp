// The colour choice popup: cursor steps through the two columns, disabled entries, hot keys.
#include "sysui/color_popup.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/display.h"

#include "testsupport/screen_fixture.h"

namespace {

// Checks the colour popup at two levels and the checker fills beside it. The cursor tests open a
// popup by hand and read the entry a step lands on from the list drawer's return value. The
// chooser tests script their keys first and then call a chooser, which takes them until one
// settles the choice. The last test uses no popup and reads filled pixels back one by one.
class ColorPopup : public ScreenKeyTest {};

TEST_F(ColorPopup, CursorStepsThroughTheColumns) {
    popup_open(4);
    // The list runs down the left column and then the right one, so a step of 1 from the last
    // entry on the left lands on the first one on the right. A step of 4 changes column and, from
    // the right, also moves a row down, which takes Cyan to Red.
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
    // Bit 0 of the mask disables Black, so '1' is ignored and the popup stays open for '4', the
    // fourth entry.
    popup_choose_color(0, &code, COLOR_LIST_10, 0x8087, 1);
    EXPECT_EQ(code, COLOR_MAGENTA);
    code = COLOR_BLUE;
    script({KEY_CTRL_EXIT});
    EXPECT_EQ(popup_choose_color(0, &code, COLOR_LIST_8, 0, 1), KEY_CTRL_EXIT);
    // Leaving with EXIT overwrites the colour passed in, so the caller's Blue does not survive a
    // cancel.
    EXPECT_EQ(code, COLOR_CHOICE_NONE);
    code = COLOR_CHOICE_NONE;
    script({KEY_CTRL_DOWN, KEY_CTRL_EXE});
    popup_choose_color(0, &code, COLOR_LIST_8, 0, 1);
    EXPECT_EQ(code, COLOR_BLUE) << "from Black (255 starts there) one down";
}

TEST_F(ColorPopup, ShorthandsPickTheirListAndMask) {
    struct Case {
        int list;  // 8, 9 (8 with a mask) or 10
        uint32_t mask;
        uint8_t code;
        std::vector<int32_t> keys;
        uint8_t chosen;
    };
    const Case cases[] = {
        {8, 0, COLOR_BLUE, {'7'}, COLOR_YELLOW},
        {8, 0, COLOR_BLUE, {'9', KEY_CTRL_EXIT}, COLOR_CHOICE_NONE},  // no ninth entry: ignored
        {9, 0x01, COLOR_CHOICE_NONE, {'1', '2'}, COLOR_BLUE},
        {9, 0x80, COLOR_RED, {KEY_CTRL_EXE}, COLOR_RED},
        {10, 0, COLOR_RED, {'9'}, COLOR_CHOICE_AUTO},
        {10, 0, COLOR_RED, {KEY_CTRL_XTT}, COLOR_CHOICE_CLEAR},
        {10, 0x4000, COLOR_RED, {KEY_CTRL_XTT, 'A', '8'}, COLOR_WHITE},
    };
    for (const Case& c : cases) {
        script(c.keys);
        const uint8_t chosen = c.list == 8   ? popup_choose_color_8(c.code)
                               : c.list == 9 ? popup_choose_color_masked(c.mask, c.code)
                                             : popup_choose_color_10(c.mask, c.code);
        EXPECT_EQ(chosen, c.chosen) << c.list << " " << c.mask;
        // What the popup covered is back and the print state restored: no popup stays open.
        EXPECT_EQ(popup_close(), 0);
    }
}

TEST_F(ColorPopup, CheckersSplitPixelsByParity) {
    disp_fill_content(COLOR_BLACK);
    // The pattern follows screen coordinates, not the rectangle's corner: pixel (0, 10) has an
    // even sum and is red although the fill starts at row -3.
    disp_checker_fill(-3, 4, 10, 13, COLOR_RED);
    const uint16_t red = disp_palette_color(COLOR_RED);
    for (int32_t y = 0; y <= 4; ++y) {
        for (int32_t x = 10; x <= 13; ++x) {
            EXPECT_EQ(disp_get_pixel(y, x), (x + y) % 2 == 0 ? red : RGB565_WHITE) << x << "," << y;
        }
    }
    EXPECT_EQ(disp_get_pixel(5, 10), RGB565_BLACK);
    disp_fill_content(COLOR_BLACK);
    // The clears whiten one parity and leave the other pixels as they were, here black.
    disp_checker_clear_even(20, 21, 0, 3);
    disp_checker_clear_odd(30, 31, 0, 3);
    for (int32_t x = 0; x <= 3; ++x) {
        EXPECT_EQ(disp_get_pixel(20, x), x % 2 == 0 ? RGB565_WHITE : RGB565_BLACK) << x;
        EXPECT_EQ(disp_get_pixel(21, x), x % 2 == 1 ? RGB565_WHITE : RGB565_BLACK) << x;
        EXPECT_EQ(disp_get_pixel(30, x), x % 2 == 1 ? RGB565_WHITE : RGB565_BLACK) << x;
        EXPECT_EQ(disp_get_pixel(31, x), x % 2 == 0 ? RGB565_WHITE : RGB565_BLACK) << x;
    }
}

}  // namespace
