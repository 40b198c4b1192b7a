// The style choices and the style-and-colour settings popup: disabled line styles, cancel
// values, the settings popup's accept and cancel, the item counts it refuses; pictures of the
// lists written to the test output folder for review.
#include "sysui/style_popup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sysui/color_popup.h"
#include "testsupport/screen_fixture.h"
#include "testsupport/test_output.h"

namespace {

// Runs the popups without a user: script() lays down the keys that the popup called next will
// read, so a script has to end with a key that closes it.
class StylePopup : public ScreenKeyTest {
  protected:
    // True when any pixel of the content rectangle has the palette colour.
    static bool has_colour(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int code) {
        // The bounds are inclusive and in content coordinates. One matching pixel is enough, which
        // keeps the picture checks independent of the exact shapes.
        for (int32_t y = y1; y <= y2; ++y) {
            for (int32_t x = x1; x <= x2; ++x) {
                if (disp_get_pixel(y, x) == disp_palette_color(code)) return true;
            }
        }
        return false;
    }
};

TEST_F(StylePopup, SolidLineKindPassesBrokenAndDot) {
    // The value is both input and output: the style on which the list opens and the style taken.
    uint16_t value = LINE_STYLE_THICK;
    script({'3', '4', KEY_CTRL_DOWN, KEY_CTRL_EXE});
    EXPECT_EQ(popup_line_style_choose(0, &value, STYLE_KIND_LINE_SOLID, 1), KEY_CTRL_EXE);
    EXPECT_EQ(value, LINE_STYLE_THIN) << "3 and 4 ignored, DOWN from Thick to Thin";

    // DOWN wraps to Norm, UP wraps back to Thin, UP passes Dot and Broken to Thick.
    value = LINE_STYLE_THIN;
    script({KEY_CTRL_DOWN, KEY_CTRL_UP, KEY_CTRL_UP, KEY_CTRL_EXE});
    // The return value is the closing key and is not needed here; the wrap is judged by the value
    // alone.
    popup_line_style_choose(0, &value, STYLE_KIND_LINE_SOLID, 1);
    EXPECT_EQ(value, LINE_STYLE_THICK);

    value = LINE_STYLE_NORM;  // in the plain kind 3 is Broken
    // A number key takes its entry at once, so no EXE follows.
    script({'3'});
    popup_line_style_choose(0, &value, STYLE_KIND_LINE, 1);
    EXPECT_EQ(value, LINE_STYLE_BROKEN);
}

TEST_F(StylePopup, ChoicesStartAndCancel) {
    struct Case {
        const char* what;
        int kind;  // 0: paint style
        // A start value that the list does not offer falls back to the first entry, as with mark 0
        // and paint Mix.
        int start;
        std::vector<int32_t> keys;
        // A cancelled choice is reported in the value itself through the matching CANCELLED
        // constant, so cancelling keys and real choices share one column. Mark 0 shows the wrap:
        // it opens on 1, and UP goes to 6.
        int chosen;
    };
    const std::vector<Case> cases = {
        {"line: 0 counts as Norm",
         STYLE_KIND_LINE,
         0,
         {KEY_CTRL_DOWN, KEY_CTRL_EXE},
         LINE_STYLE_THICK},
        {"line: EXIT", STYLE_KIND_LINE, LINE_STYLE_DOT, {KEY_CTRL_EXIT}, LINE_STYLE_CANCELLED},
        {"mark: unknown starts on 1", STYLE_KIND_MARK, 0, {KEY_CTRL_UP, KEY_CTRL_EXE}, 6},
        {"mark: key 5", STYLE_KIND_MARK, 1, {'5'}, 5},
        {"mark: AC", STYLE_KIND_MARK, 3, {KEY_CTRL_AC}, MARK_STYLE_CANCELLED},
        {"paint: Mix starts on Normal",
         0,
         PAINT_STYLE_MIX,
         {KEY_CTRL_DOWN, KEY_CTRL_EXE},
         PAINT_STYLE_LIGHTER},
        {"paint: key 1", 0, PAINT_STYLE_LIGHTER, {'3', '1'}, PAINT_STYLE_NORMAL},
        {"paint: QUIT", 0, PAINT_STYLE_NORMAL, {KEY_CTRL_QUIT}, PAINT_STYLE_CANCELLED},
    };
    for (const Case& c : cases) {
        script(c.keys);
        int chosen = 0;
        // Paint styles have their own function with an int, while line and mark styles share one
        // with a 16-bit value; both results end up in chosen for the single check.
        if (c.kind == 0) {
            chosen = c.start;
            popup_style_choose(0, &chosen, 1);
        } else {
            uint16_t value = static_cast<uint16_t>(c.start);
            popup_line_style_choose(0, &value, c.kind, 1);
            chosen = value;
        }
        EXPECT_EQ(chosen, c.chosen) << c.what;
    }
}

TEST_F(StylePopup, SettingsAcceptWithExitAndDropWithAc) {
    const std::vector<StyleItem> start = {
        {STYLE_ITEM_LINE_COLOR, COLOR_BLUE, 0},
        {STYLE_ITEM_LINE_STYLE, LINE_STYLE_NORM, 0},
        {STYLE_ITEM_PAINT_STYLE, PAINT_STYLE_NORMAL, 0},
    };
    // A working copy, so that start still holds the values to compare with after the popup has
    // run.
    std::vector<StyleItem> items = start;
    script({KEY_CTRL_EXE, '3', KEY_CTRL_AC});  // Red for the line colour, then AC
    // AC drops the whole session: the result is 0 and the Red already taken for item 1 does not
    // reach the caller's items.
    EXPECT_EQ(popup_style_settings(items.data(), 3), 0);
    for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].value, start[i].value) << i;

    script({KEY_CTRL_EXE, '3', '2', '2', KEY_CTRL_DOWN, KEY_CTRL_EXE, '2', KEY_CTRL_EXIT});
    // EXIT accepts. The result 1 tells the caller that something changed; the last part of this
    // test leaves with EXIT too and gets 0, because no choice was made.
    EXPECT_EQ(popup_style_settings(items.data(), 3), 1);
    EXPECT_EQ(items[0].value, COLOR_RED);
    EXPECT_EQ(items[1].value, LINE_STYLE_THICK) << "key 2 edits item 2, key 2 takes Thick";
    EXPECT_EQ(items[2].value, PAINT_STYLE_LIGHTER) << "DOWN to item 3, EXE, key 2";

    // A choice cancelled with EXIT changes nothing, and EXIT then keeps the result 0.
    items = start;
    script({KEY_CTRL_EXE, KEY_CTRL_EXIT, KEY_CTRL_EXIT});
    EXPECT_EQ(popup_style_settings(items.data(), 3), 0);
    EXPECT_EQ(items[0].value, COLOR_BLUE);
}

TEST_F(StylePopup, SettingsKeepTheHighByteAndUseTheMask) {
    // The 10-entry list with Clear disabled: keys A and X,θ,T are ignored, 9 takes Auto.
    std::vector<StyleItem> items = {{STYLE_ITEM_AREA_COLOR + 2, 0x0100 | COLOR_BLACK, 0x4000}};
    // EXE opens the colour list of the single item. The two disabled keys must leave the list
    // open, or the 9 after them would go to the settings popup instead.
    script({KEY_CTRL_EXE, 'A', KEY_CTRL_XTT, '9', KEY_CTRL_EXIT});
    EXPECT_EQ(popup_style_settings(items.data(), 1), 1);
    // The new colour replaces the low byte and the 0x0100 above it stays. The mask in extra is an
    // input and comes back unchanged.
    EXPECT_EQ(items[0].value, 0x0100 | COLOR_CHOICE_AUTO);
    EXPECT_EQ(items[0].extra, 0x4000);
}

TEST_F(StylePopup, SettingsRefuseTooManyItems) {
    std::vector<StyleItem> items(13, StyleItem{STYLE_ITEM_CHAR_COLOR, COLOR_GREEN, 0});
    // No keys are scripted, so the refusal must come before the popup waits for one.
    EXPECT_EQ(popup_style_settings(items.data(), 13), 0);
    EXPECT_EQ(popup_style_settings(items.data(), 6), 0) << "no room for six lines";
    EXPECT_EQ(popup_style_settings(items.data(), 0), 0);
    for (const StyleItem& item : items) EXPECT_EQ(item.value, COLOR_GREEN);
    // A record without a kind has nothing to edit: the call answers EXIT as if the user had
    // cancelled, and the value 5 stays.
    StyleItemRecord unknown = {0, STYLE_KIND_NONE, 5, 0};
    EXPECT_EQ(popup_style_item_edit(6, &unknown), KEY_CTRL_EXIT);
    EXPECT_EQ(unknown.value, 5);
}

TEST_F(StylePopup, PicturesOfTheLists) {
    StyleItemRecord records[5] = {
        {942, STYLE_KIND_COLOR_8, COLOR_RED, 0},
        {941, STYLE_KIND_LINE, LINE_STYLE_BROKEN, 0},
        {941, STYLE_KIND_MARK, 4, 0},
        {944, STYLE_KIND_PAINT, PAINT_STYLE_LIGHTER, 0},
        {946, STYLE_KIND_COMMAND | STYLE_KIND_COLOR_8, 0, 0},
    };
    popup_open(6);
    // Draws the list directly, without the key loop, so the picture can be checked and saved while
    // the popup is still open.
    popup_style_list_draw(records, 5, 2);
    EXPECT_TRUE(has_colour(273, 30, 336, 46, COLOR_RED)) << "the colour sample";
    EXPECT_TRUE(has_colour(35, 149, 300, 160, COLOR_MAGENTA)) << "the OK/Cancel line";
    EXPECT_TRUE(save_display_picture(test_output_path("style_settings")));
    popup_close();

    popup_open(6);
    uint8_t text[MSG_TEXT_SIZE];
    for (int code = 1; code <= 6; ++code) {
        // The lines are 24 rows apart from row 29 on, so the sixth one starts at 29 + 24 * 5 =
        // 149.
        const int32_t y = 29 + 24 * (code - 1);
        popup_style_item_draw(text, y, code - 1, 947 + code, 1, code == 1);
        popup_style_entry_draw(y, code);
    }
    EXPECT_TRUE(has_colour(272, 29, 337, 46, COLOR_BLACK));
    // The buffer is written anew for each line, so after the loop it holds the sixth: index 5
    // shown as number 6, a colon, and the text of message 953.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text)), "6:Scatter/Cross");
    EXPECT_TRUE(save_display_picture(test_output_path("style_marks")));
    popup_close();
}

}  // namespace
