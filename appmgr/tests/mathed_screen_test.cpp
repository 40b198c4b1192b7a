// The math input editor on the screen, through the headless calculator: a small host screen
// (standing in for the calculation application) keeps one natural input line, passes character
// keys to the insertion and control keys to the edit keys, and redraws the line after each key.
// The tests type key scripts and read the line's bytes and the display back; every screen is
// saved as a PNG in the build folder for review.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "appmgr/app_entries.h"
#include "base/display.h"
#include "base/system_state.h"
#include "eval/mathed_insert.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/mathedit/mathed_draw.h"
#include "sysui/mathedit/mathed_keys.h"
#include "testsupport/headless_calc.h"
#include "testsupport/headless_pixels.h"
#include "testsupport/test_output.h"

namespace {

MathEditRecord g_line;
uint8_t g_undo_text[256];
uint8_t g_undo_colours[256];
uint16_t g_cursor;
uint8_t g_chosen = 255;
int g_colour_mode;

void draw_line() {
    disp_fill_content(COLOR_WHITE);
    LayoutBox box{};
    mathed_state.undo_text = g_undo_text;
    mathed_state.undo_colours = g_undo_colours;
    mathed_draw_buffer(g_line, 1, 0, &g_cursor, 0, 1, 1, 1, &box);
}

// The host screen: one input line at the top of the content area. The menu level that picking
// a colour opens offers the apply command on F1.
void editor_entry(int, uint16_t) {
    static const FkeyMenu colour_level = {{{1, FKEY_KIND_CONTROL, MATHED_CMD_APPLY_COLOUR}}};
    fkey_register_menu(11, &colour_level);
    for (;;) {
        draw_line();
        KeyCode code = 0;
        const int character = key_wait(&code);
        mathed_state_use(g_line);
        mathed_state.undo_text = g_undo_text;
        mathed_state.undo_colours = g_undo_colours;
        // F3 stands for the matrix template of a math menu: 2 rows by 2 columns.
        const bool matrix_key = code == KEY_CTRL_F1 + 2;
        if (character == 1 || matrix_key) {
            mathed_state.cursor = g_cursor;
            mathed_state.matrix_dims = 2 | 2 << 8;
            uint8_t work[256];
            uint8_t work_colours[256];
            mathed_insert_token({matrix_key ? 0x7F5D : code, 1, work, work_colours});
            g_cursor = mathed_state.cursor;
            continue;
        }
        if (code == KEY_CTRL_EXIT) return;
        // The state keys belong to the host, as every editor host keeps them.
        if (code == KEY_CTRL_SHIFT || code == KEY_CTRL_ALPHA) continue;
        // The colour commands of a notebook editor's menu: picking on F1 and F2 here; the
        // apply command comes from the menu level the pick opens.
        int key = code;
        if (code == KEY_CTRL_F1) key = MATHED_CMD_MARKER_COLOUR;
        if (code == KEY_CTRL_F1 + 1) key = MATHED_CMD_CHARACTER_COLOUR;
        // The host's selection lasts through the selection keys and the commands on it.
        const bool on_selection = key == MATHED_CMD_APPLY_COLOUR || key == KEY_CTRL_DEL ||
                                  key == KEY_CTRL_COPY || key == KEY_CTRL_CUT ||
                                  key == KEY_CTRL_CLIP ||
                                  (key >= KEY_CTRL_CLIP_UP && key <= KEY_CTRL_CLIP_DOWN);
        if (!on_selection) mathed_state.anchor = MATHED_ANCHOR_INACTIVE;
        mathed_edit_key({&g_line, &g_cursor, &key, &g_chosen, &g_colour_mode});
    }
}

class MathScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        g_line = MathEditRecord{};
        std::memset(g_undo_text, 0, sizeof g_undo_text);
        g_cursor = 0;
        g_chosen = 255;
        g_colour_mode = 0;
        calc = std::make_unique<HeadlessCalculator>();
        model_region.store(MODEL_GENERAL);
        app_entry_override("@RUNMAT", editor_entry);
        ASSERT_TRUE(calc->start());
        ASSERT_TRUE(calc->type("EXE"));  // the first application: our host screen
    }
    void TearDown() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        calc->save_png(test_output_path(std::string("mathed_") + info->name() + ".png"));
        calc.reset();
        app_entry_override("@RUNMAT", nullptr);
    }
    std::vector<uint8_t> line() const {
        return std::vector<uint8_t>(g_line.text, g_line.text + mathed_text_length(g_line.text));
    }
    int count(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t colour) const {
        return headless_count(*calc, x1, y1, x2, y2, colour);
    }
    std::unique_ptr<HeadlessCalculator> calc;
};

TEST_F(MathScreen, TypedFractionIsStoredAndDrawn) {
    ASSERT_TRUE(calc->type("1 2 FRAC 3"));
    EXPECT_EQ(line(),
              (std::vector<uint8_t>{0xBB, 0x1D, 0x1A, '1', '2', 0x1B, 0x1A, '3', 0x1B, 0x1E}));
    // The bar: two black rows across the fraction's width between numerator and denominator.
    int bar_rows = 0;
    for (int32_t y = 24; y < 120; ++y) {
        if (count(2, y, 40, y, RGB565_BLACK) == 39) ++bar_rows;
    }
    EXPECT_EQ(bar_rows, 2);
}

TEST_F(MathScreen, RootPowerAndBrackets) {
    ASSERT_TRUE(calc->type("SHIFT X2 2 RIGHT X2 + ( ( 1 ) )"));
    const std::vector<uint8_t> expected{0x86, 0x1D, 0x1A, '2', 0x1B, 0x1E, 0xA8, 0x1A,
                                        '2',  0x1B, 0x89, '(', '(',  '1',  ')',  ')'};
    EXPECT_EQ(line(), expected);
    EXPECT_GT(count(0, 24, 60, 80, RGB565_BLACK), 50) << "the root sign and radicand";
}

TEST_F(MathScreen, BracketColoursByDepth) {
    ASSERT_TRUE(calc->type("( ( 1 ) )"));
    const uint16_t blue = disp_palette_color(COLOR_BLUE);
    const uint16_t red = disp_palette_color(COLOR_RED);
    // Cells of 18 pixels on the first text row.
    EXPECT_GT(count(0, 24, 17, 47, blue), 5);
    EXPECT_GT(count(18, 24, 35, 47, red), 5);
    EXPECT_GT(count(54, 24, 71, 47, red), 5);
    EXPECT_GT(count(72, 24, 89, 47, blue), 5);
    EXPECT_EQ(count(0, 24, 17, 47, red), 0);
}

TEST_F(MathScreen, FourteenthNestedRootIsRefused) {
    for (int i = 0; i < 14; ++i) ASSERT_TRUE(calc->type("SHIFT X2"));
    const std::vector<uint8_t> t = line();
    EXPECT_EQ(std::count(t.begin(), t.end(), 0x86), 13);
}

TEST_F(MathScreen, LongLineScrollsToTheCursor) {
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(calc->type(i % 2 == 0 ? "1" : "2"));
    EXPECT_EQ(line().size(), 30u);
    // The left mark in magenta at the start of the line.
    EXPECT_GT(count(0, 24, 20, 47, disp_palette_color(COLOR_MAGENTA)), 3);
    ASSERT_TRUE(calc->type("LEFT"));
    EXPECT_EQ(g_cursor, 29);
}

TEST_F(MathScreen, DeleteAndUndoOnTheScreen) {
    ASSERT_TRUE(calc->type("5 FRAC 6 LEFT DEL"));
    EXPECT_EQ(line(), (std::vector<uint8_t>{'5', '6'}));
    ASSERT_TRUE(calc->type("ALPHA DEL"));
    EXPECT_EQ(line(), (std::vector<uint8_t>{0xBB, 0x1D, 0x1A, '5', 0x1B, 0x1A, '6', 0x1B, 0x1E}));
}

TEST_F(MathScreen, MarkerColourOnASelection) {
    ASSERT_TRUE(calc->type("1 2 3"));
    // Pick magenta (hot key 4 of the marker colours), select two digits, apply.
    ASSERT_TRUE(calc->type("F1 4"));
    EXPECT_EQ(g_colour_mode, MATHED_COLOUR_MARKER);
    EXPECT_EQ(system_state.shift_state, 2) << "the selection starts";
    ASSERT_TRUE(calc->type("LEFT LEFT F1"));
    EXPECT_EQ(g_colour_mode, MATHED_COLOUR_APPLIED);
    EXPECT_NE(g_line.colour_on, 0u);
    EXPECT_EQ(g_line.colour[0] >> 4, 7) << "the first digit keeps its white marker";
    EXPECT_EQ(g_line.colour[1] >> 4, COLOR_MAGENTA);
    EXPECT_EQ(g_line.colour[2] >> 4, COLOR_MAGENTA);
    // Drawn: the marked cells have a magenta background.
    const uint16_t magenta = disp_palette_color(COLOR_MAGENTA);
    EXPECT_GT(count(18, 24, 53, 47, magenta), 100);
    EXPECT_EQ(count(0, 24, 17, 47, magenta), 0);
}

TEST_F(MathScreen, InsertWrapKeepsTheOperandBesideAMatrix) {
    // SHIFT DEL asks for the next template to wrap the operand after the cursor; a matrix has
    // no slot for it, so the 1+2 stays after the matrix instead of being lost.
    ASSERT_TRUE(calc->type("1 + 2 LEFT LEFT LEFT SHIFT DEL"));
    EXPECT_EQ(system_state.insert_mode, 1) << "the wrap request stands";
    ASSERT_TRUE(calc->type("F3"));
    const std::vector<uint8_t> expected{0x7F, 0x5D, 0xA4, 0xA4, 0xD8, 0x1C, 0xD8, 0xB4, 0xA4,
                                        0xD8, 0x1C, 0xD8, 0xB4, 0xB4, '1',  0x89, '2'};
    EXPECT_EQ(line(), expected);
    EXPECT_EQ(g_cursor, 4) << "on the first element";
    EXPECT_EQ(system_state.insert_mode, 2) << "the request is spent";
    // The matrix is drawn in brackets taller than one text row, the sum beside it.
    EXPECT_GT(count(0, 24, 375, 100, RGB565_BLACK), 40);
}

}  // namespace
