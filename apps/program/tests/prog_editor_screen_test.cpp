// The program editor's screen through the headless calculator: the scroll bar over the content
// area, the status bar of a Base-N program, the text cursor of a CLIP selection and the keys
// that end a selection; each step saved as a PNG in the build folder for review.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "apps/program/items/prog_item.h"
#include "apps/program/tests/program_a_fixture.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "storage/fmem.h"
#include "sysui/fmem_popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"
#include "testsupport/headless_pixels.h"
#include "testsupport/key_script.h"
#include "testsupport/program_text.h"
#include "testsupport/test_output.h"

namespace {

constexpr uint16_t RGB_BLUE = 0x001F;
constexpr int32_t STATUS_ROWS = 24;
// The middle column of the scroll bar's thumb (x 378..383): blue inside the thumb, the light
// checker of the track elsewhere.
constexpr int32_t THUMB_X = 380;

std::string text_of(const char* name) {
    uint32_t length = 0;
    const uint8_t* text = prog_item_text(name, length);
    return text == nullptr ? std::string("<none>") : std::string(text, text + length);
}

class ProgEditorScreen : public ProgramAFixture {
  protected:
    ProgEditorScreen() : ProgramAFixture("qel_prog_editor_screen_") {}
    void shot(const std::string& step) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        calc->save_png(test_output_path(std::string("prog_editor_screen_") + info->name() + "_" +
                                        step + ".png"));
    }
    bool command(int16_t code) {
        EXPECT_TRUE(host_put_code(code));
        return calc->wait_idle();
    }
    bool in_thumb(int32_t content_y) const {
        return calc->pixel(THUMB_X, STATUS_ROWS + content_y) == RGB_BLUE;
    }
};

// Twelve display rows: the thumb covers 168 of 168 + 6 x 24 pixel rows of the content area
// (the title row included), at the top when the text starts on screen and at the bottom after
// BOTTOM.
TEST_F(ProgEditorScreen, ScrollBarSpansTheContentAreaInPixelRows) {
    ASSERT_TRUE(store_program("A", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12"));
    ASSERT_TRUE(calc->type("F2"));  // EDIT
    shot("top");
    // Thumb rows 0..89 (167 x 168 / 312), then the track.
    EXPECT_TRUE(in_thumb(11));
    EXPECT_TRUE(in_thumb(80));
    EXPECT_FALSE(in_thumb(100));
    EXPECT_FALSE(in_thumb(150));
    ASSERT_TRUE(calc->type("F2"));  // BOTTOM
    shot("bottom");
    // Thumb rows 77..167 (167 x 144 / 312 to the end).
    EXPECT_FALSE(in_thumb(11));
    EXPECT_FALSE(in_thumb(70));
    EXPECT_TRUE(in_thumb(90));
    EXPECT_TRUE(in_thumb(150));
}

// A Base-N program's editor shows the status text and the application icons, the first icon a
// white box of 36 x 22 pixels ending one pixel left of the bar's right edge; a RUN program's
// shows neither, and the list takes the box away again.
TEST_F(ProgEditorScreen, BaseNProgramBlanksTheStatusBarsRightEnd) {
    constexpr uint32_t TEXT_AND_ICONS = 0x0300;
    for (const bool base_n : {true, false}) {
        ASSERT_TRUE(store_program("A", "1", base_n));
        ASSERT_TRUE(calc->type("F2"));
        shot(base_n ? "basen" : "run");
        const uint32_t flags = status_flags_op(0, nullptr, nullptr, 2);
        const StatusUserIcon& icon = status_user_icons[0];
        if (base_n) {
            EXPECT_EQ(flags & 0xFFFF, 0x0303u);
            ASSERT_NE(icon.picture, nullptr);
            EXPECT_EQ(icon.width, 36);
            EXPECT_EQ(icon.height, 22);
            EXPECT_EQ(icon.mode, 2);  // ending x left of the right edge
            EXPECT_EQ(icon.x, 1);
            // Every pixel of the box is white (code 7), two a byte.
            EXPECT_EQ(std::count(icon.picture, icon.picture + 18 * 22, 0x77), 18 * 22);
        } else {
            EXPECT_EQ(flags & 0xFFFF, 0x0003u);
            EXPECT_EQ(icon.picture, nullptr);
        }
        ASSERT_TRUE(calc->type("EXIT"));
        EXPECT_EQ(status_user_icons[0].picture, nullptr);
        EXPECT_EQ(status_flags_op(0, nullptr, nullptr, 2) & TEXT_AND_ICONS, 0u);
    }
}

// CLIP and a cursor key start a selection with the selection cursor; the selecting code only
// changes the cursor's shape.
TEST_F(ProgEditorScreen, SelectionTakesItsCursorShapes) {
    ASSERT_TRUE(store_program("A", "1234"));
    ASSERT_TRUE(calc->type("F2 SHIFT 8 RIGHT RIGHT"));
    shot("selecting");
    EXPECT_EQ(text_cursor_kind(), 5);
    ASSERT_TRUE(command(30040));
    EXPECT_EQ(text_cursor_kind(), 11);
    ASSERT_TRUE(calc->type("DEL"));  // the selection goes
    EXPECT_EQ(text_of("A"), "34");
}

// During a selection the function-memory keys only end it; STORE afterwards, straight or from
// the function-memory list, keeps the whole program text, not the part that was selected.
TEST_F(ProgEditorScreen, StoringAfterASelectionKeepsTheWholeText) {
    ASSERT_TRUE(store_program("A", "1+2+3"));
    const std::string whole = text_of("A");
    struct Case {
        int16_t first;  // the key pressed during the selection
        const char* then;
        uint8_t memory;
    };
    const Case cases[] = {
        {KEY_CMD_FMEM_STORE, nullptr, 1},
        {KEY_CMD_FMEM_LIST, "F1", 2},
    };
    ASSERT_TRUE(calc->type("F2"));
    for (const Case& c : cases) {
        ASSERT_TRUE(calc->type("SHIFT 8 RIGHT RIGHT"));
        shot("selected_" + std::to_string(c.memory));
        ASSERT_TRUE(command(c.first));  // ends the selection, nothing opens
        shot("selection_ended_" + std::to_string(c.memory));
        ASSERT_TRUE(command(c.first));
        if (c.then != nullptr) {
            ASSERT_TRUE(calc->type(c.then));
        }
        shot("store_in_" + std::to_string(c.memory));
        ASSERT_TRUE(calc->type(std::to_string(c.memory) + " EXE EXIT"));
        const uint8_t* stored = item_fmem_text(c.memory);
        ASSERT_NE(stored, nullptr) << int(c.memory);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(stored)), whole) << int(c.memory);
        ASSERT_TRUE(calc->type("LEFT LEFT"));
    }
    EXPECT_EQ(text_of("A"), whole);
}

}  // namespace
