// Virtual keys and pick pads: the pages of each unit category, the pad driven by scripted keys
// (choice by digit, by the ALPHA letter of a key, by EXE; pages and their memory; the keys that
// end it), what the injection leaves in the key queue, the screen put back afterwards, and the
// list-cursor step and choice letters shared with the numbered lists.
#include "sysui/pick_pad.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <iterator>
#include <map>
#include <vector>

#include "base/display.h"
#include "base/headless_host.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "base/tests/display_dump.h"
#include "base/unit_codes.h"
#include "sysui/choice_popup.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "testsupport/calc_state.h"
#include "testsupport/key_script.h"
#include "testsupport/screen.h"
#include "testsupport/screen_fixture.h"

namespace {

class PickPad : public ScreenKeyTest {
  protected:
    void SetUp() override {
        ScreenKeyTest::SetUp();
        key_virtual_pad_reset();
        fkey_open_level(0);  // the application's own level
        paint_background();
    }
    KeyCode pad(KeyCode key, std::initializer_list<int32_t> keys, int* result) {
        script(keys);
        KeyCode chosen = -1;
        *result = key_virtual_pad(key, &chosen);
        EXPECT_EQ(host_.scripted_keys_left(), 0u);
        return chosen;
    }
};

TEST_F(PickPad, ListCursorStepsWithWrapAround) {
    struct Case {
        int32_t cursor, top;
        KeyCode code;
        int32_t new_cursor, new_top;
    };
    const Case cases[] = {
        {1, 1, KEY_CTRL_UP, 10, 6}, {10, 6, KEY_CTRL_DOWN, 1, 1}, {5, 1, KEY_CTRL_DOWN, 6, 2},
        {6, 2, KEY_CTRL_UP, 5, 2},  {2, 2, KEY_CTRL_UP, 1, 1},    {4, 2, KEY_CTRL_LEFT, 4, 2},
    };
    for (const Case& c : cases) {
        int32_t cursor = c.cursor, top = c.top;
        key_step_list_cursor(10, &cursor, &top, 5, c.code);
        EXPECT_EQ(cursor, c.new_cursor) << c.cursor << " " << c.code;
        EXPECT_EQ(top, c.new_top) << c.cursor << " " << c.code;
    }
    int32_t cursor = 1, top = 1;
    key_step_list_cursor(3, &cursor, &top, 5, KEY_CTRL_UP);  // fewer rows than lines
    EXPECT_EQ(cursor, 3);
    EXPECT_EQ(top, 1);
}

TEST_F(PickPad, ChoiceLettersFollowTheKeys) {
    const std::pair<KeyCode, int32_t> cases[] = {
        {'1', 1}, {'9', 9},  {'0', 0},  {'U', 1}, {'O', 9}, {'M', 7},
        {'m', 7}, {'A', 10}, {'L', 21}, {'X', 0}, {'Z', 0}, {0xE7B0, 0},
    };
    for (const auto& [code, n] : cases) EXPECT_EQ(key_choice_number(code), n) << code;
}

TEST_F(PickPad, PagesOfEveryCategory) {
    struct Case {
        KeyCode key;
        int pages;
        int32_t first_title, first_count, second_count;
    };
    const Case cases[] = {
        {31071, 2, 1594, 10, 8}, {31072, 2, 1596, 4, 5}, {31073, 2, 1598, 10, 5},
        {31074, 2, 1600, 8, 3},  {31075, 1, 1602, 4, 0}, {31076, 1, 1603, 5, 0},
        {31077, 1, 1604, 10, 0}, {31078, 1, 1605, 5, 0}, {31079, 1, 1606, 10, 0},
        {31070, 2, 1607, 10, 4}, {31081, 1, 1609, 5, 0},
    };
    for (const Case& c : cases) {
        PadList first{}, second{};
        EXPECT_EQ(key_virtual_pad_items(c.key, &first, &second), c.pages) << c.key;
        EXPECT_EQ(first.title, c.first_title);
        EXPECT_EQ(first.count, c.first_count);
        EXPECT_EQ(second.count, c.second_count);
        for (int32_t i = 0; i < first.count; ++i) EXPECT_EQ(first.items[i] >> 8, 0xE7);
    }
    PadList first{1, 1, nullptr}, second{};
    EXPECT_EQ(key_virtual_pad_items(31080, &first, &second), 0);
    EXPECT_EQ(first.title, 1) << "left alone";
}

// The pads offer every code of the one list of units once, and no other code: a unit added to
// the list without its place on a page is missing here.
TEST_F(PickPad, EveryUnitIsOnOnePage) {
    std::map<int, int> pages_of;  // unit code: the pages that list it
    for (KeyCode key = 31070; key <= 31081; ++key) {
        PadList first{}, second{};
        const int pages = key_virtual_pad_items(key, &first, &second);
        for (const PadList* page : {&first, &second}) {
            if (page == &second && pages < 2) continue;
            for (int32_t i = 0; i < page->count; ++i) {
                EXPECT_EQ(page->items[i] >> 8, 0xE7) << key;
                ++pages_of[page->items[i] & 0xFF];
            }
        }
    }
    for (const uint8_t code : UNIT_CODES) EXPECT_EQ(pages_of[code], 1) << std::hex << int{code};
    EXPECT_EQ(pages_of.size(), std::size(UNIT_CODES));
}

TEST_F(PickPad, ChoosesByDigitLetterAndCursor) {
    int result = 0;
    EXPECT_EQ(pad(31075, {'2'}, &result), 0xE70D);
    EXPECT_EQ(result, 1);
    // Key 7 reads 'M' in the ALPHA state the pad keeps: item 7 of a page of ten.
    EXPECT_EQ(pad(31077, {'M'}, &result), 0xE713);
    // On a page of four, 7 does not exist and is ignored.
    EXPECT_EQ(pad(31072, {'M', KEY_CTRL_EXIT}, &result), 0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(pad(31079, {KEY_CTRL_DOWN, KEY_CTRL_DOWN, KEY_CTRL_EXE}, &result), 0xE724);
    EXPECT_EQ(pad(31079, {KEY_CTRL_UP, KEY_CTRL_EXE}, &result), 0xE729);
}

TEST_F(PickPad, TheDigitKeyGivesItsAlphaLetter) {
    // A real key position: key 7 (column 7, row 5) in the ALPHA state types 'M'.
    host_.script_keys({{7, 5, 0}});
    KeyCode chosen = 0;
    EXPECT_EQ(key_virtual_pad(31071, &chosen), 1);
    EXPECT_EQ(chosen, 0xE7B5);
}

TEST_F(PickPad, PagesAndTheirMemory) {
    int result = 0;
    // One page: LEFT and RIGHT change nothing.
    EXPECT_EQ(pad(31075, {KEY_CTRL_RIGHT, KEY_CTRL_LEFT, KEY_CTRL_RIGHT, '1'}, &result), 0xE70C);
    // Page 2 of Length, left with EXIT; the same key opens on page 2 again.
    EXPECT_EQ(pad(31071, {KEY_CTRL_RIGHT, KEY_CTRL_EXIT}, &result), 0);
    EXPECT_EQ(pad(31071, {'1'}, &result), 0xE7B6);
    // Another key starts on page 1.
    EXPECT_EQ(pad(31072, {'1'}, &result), 0xE7C3);
    EXPECT_EQ(pad(31071, {'1'}, &result), 0xE7B0);
}

TEST_F(PickPad, EndingKeysAreHandedOn) {
    int result = 0;
    EXPECT_EQ(pad(31073, {KEY_CTRL_F1 + 2}, &result), KEY_CTRL_F1 + 2);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(pad(31073, {KEY_CTRL_QUIT}, &result), KEY_CTRL_QUIT);
    EXPECT_EQ(pad(31073, {KEY_CTRL_EXIT}, &result), 0);
}

// Content pixels that differ (the status bar is redrawn by the key waits, so it is left out).
int count_content_diffs(const Screen& expected) {
    int n = 0;
    for (int32_t y = 0; y < DISP_CONTENT_HEIGHT; ++y) {
        for (int32_t x = 0; x < DISP_WIDTH; ++x)
            n += disp_get_pixel(y, x) != screen_px(expected, x, y);
    }
    return n;
}

TEST_F(PickPad, InjectionQueuesTheChoiceAndRestoresEverything) {
    // The strip above the save area is kept as colour codes: stripes of basic colours there.
    for (int32_t x = 0; x < DISP_WIDTH; x += 4)
        disp_fill_content_clipped(x, 0, x + 3, 9, (x / 4) % 8);
    const Screen before = snapshot();
    system_state.shift_state = KEY_STATE_NONE;
    key_mask = 0x10;
    const int32_t depth = fkey_menu_stack_depth();
    script({'1'});
    EXPECT_EQ(key_inject_virtual(31081), 1);
    EXPECT_EQ(count_content_diffs(before), 0) << "the screen beneath is put back";
    EXPECT_EQ(system_state.shift_state, KEY_STATE_NONE);
    EXPECT_EQ(key_mask, 0x10);
    EXPECT_EQ(fkey_menu_stack_depth(), depth);
    EXPECT_EQ(popup_stack.level, -1);
    // The unit waits in the queue as a typed character.
    KeyCode code = 0;
    EXPECT_EQ(key_wait(&code), 1);
    EXPECT_EQ(code, 0xE7EF);

    script({KEY_CTRL_F1 + 2});
    EXPECT_EQ(key_inject_virtual(31081), 1);
    EXPECT_EQ(key_wait(&code), 0);
    EXPECT_EQ(code, KEY_CTRL_F1 + 2);

    script({KEY_CTRL_EXIT});
    EXPECT_EQ(key_inject_virtual(31081), 1);
    const KeyQueue q = key_queue_snapshot();
    ASSERT_EQ(q.count, 1);
    EXPECT_EQ(q.code[0], 0);
    EXPECT_EQ(q.row[0], KEY_INJECT_CODE);
}

TEST_F(PickPad, RefusedCodesAndExaminationMode) {
    EXPECT_EQ(key_inject_virtual(31080), 0);
    EXPECT_EQ(key_inject_virtual('A'), 0);
    exam_state.store(1);
    exam_variant.store(2);
    EXPECT_EQ(key_inject_virtual(31071), 0);
    EXPECT_EQ(key_queue_count(), 0);
    exam_variant.store(1);
    script({'1'});
    EXPECT_EQ(key_inject_virtual(31071), 1);
}

TEST_F(PickPad, FullColourScreensAreAskedToRedraw) {
    status_full_colour_mode = 1;
    script({KEY_CTRL_EXIT});
    EXPECT_EQ(key_inject_virtual(31074), 1);
    const KeyQueue q = key_queue_snapshot();
    ASSERT_EQ(q.count, 2);
    EXPECT_EQ(q.code[0], KEY_CTRL_REDRAW);
    EXPECT_EQ(q.code[1], 0);
}

TEST_F(PickPad, PadOnScreenForReview) {
    // Left on screen for the review picture: page 2 of Length with the cursor on line 3.
    disp_fill_content(COLOR_WHITE);
    PadList first{}, second{};
    key_virtual_pad_items(31071, &first, &second);
    popup_frame_draw(38, 27, 345, 166);
    key_virtual_pad_draw_choices(second.title, 2, 2, first.title);
    const PopupRect rect = {46, 35, 321, 158};
    popup_numbered_list_draw(&rect, second.items, second.count, nullptr, 1, 3, 5);
    // The selected tab's inside is white down into the pad, the other's top band is drawn.
    EXPECT_EQ(disp_get_pixel(30, 250), RGB565_WHITE);
    EXPECT_EQ(disp_get_pixel(0, 100), RGB565_BLACK);
}

}  // namespace
