// The blinking text cursor belongs to the screen that shows it: after a screen is left or an
// edit is stored, the window's cursor timer (the same steps as the window's, lcd_blink_step)
// draws no cursor where the new screen has none, and where it has one nothing of the cursor
// stays at its old place. An edit line's cursor is drawn only while the line is edited: every
// list editor shows none once the edit has ended with EXE or EXIT. Screens are saved as PNGs
// after a blink step.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "base/display.h"
#include "base/host.h"
#include "base/system_state.h"
#include "testsupport/headless_calc.h"
#include "testsupport/test_output.h"

namespace {

struct Case {
    const char* name;
    const char* keys;  // from the general model's main menu
    bool cursor;       // the screen reached shows a text cursor
};

// The display copy against Vram: equal when no cursor is drawn into the copy.
bool copy_is_vram(const HeadlessCalculator& calc) {
    for (int32_t y = 0; y < DISP_HEIGHT; ++y) {
        for (int32_t x = 0; x < DISP_WIDTH; ++x) {
            if (calc.pixel(x, y) != disp_vram_get(x, y)) return false;
        }
    }
    return true;
}

TEST(StaleCursor, NoScreenKeepsAnotherScreensCursor) {
    const Case cases[] = {
        {"calculation", "EXE 1 +", true},
        {"calculation_then_menu", "EXE 1 + MENU", false},
        {"graph_list_after_exe", "5 XTT EXE", false},
        {"graph_list_editing", "5 XTT", true},
        {"graph_list_after_exit", "5 XTT EXIT", false},
        {"graph_list_after_exe_exit", "5 XTT EXE XTT EXIT", false},
        {"graph_drawn", "5 XTT EXE F6", false},
        {"graph_drawn_then_menu", "5 XTT EXE F6 MENU", false},
        {"table_list_after_exe", "7 XTT EXE", false},
        {"table_list_editing", "7 XTT", true},
        {"dyna_list_after_exe", "6 XTT EXE", false},
        {"dyna_list_after_exit", "6 XTT EXIT", false},
        {"dyna_list_editing", "6 XTT", true},
        {"dyna_frame", "6 ALPHA XTT XTT EXE F4 F3 F1 EXE F6", false},
        {"dyna_frame_next", "6 ALPHA XTT XTT EXE F4 F3 F1 EXE F6 EXE", false},
        {"recur_list_after_exe", "8 2 EXE", false},
        {"recur_list_after_exit", "8 2 EXIT", false},
        {"solver_after_exe", "XTT F3 XTT X2 EXE", false},
        {"solver_editing", "XTT F3 XTT", true},
        {"solver_after_exit", "XTT F3 XTT EXIT", false},
        {"conics_list", "9", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto calc = std::make_unique<HeadlessCalculator>();
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
        ASSERT_TRUE(calc->type(c.keys));
        // A cursor shown on the way is still drawn into the copy: the timer's next steps take
        // it away, and put one back only where this screen has its own.
        (void)calc->host().blink_step();
        (void)calc->host().blink_step();
        const bool drawn = calc->host().blink_step();
        EXPECT_TRUE(calc->save_png(test_output_path(std::string("cursor_") + c.name + ".png")));
        EXPECT_EQ(drawn, c.cursor);
        EXPECT_EQ(lcd_cursor.visible.load() != 0, c.cursor);
        if (!c.cursor) {
            EXPECT_TRUE(copy_is_vram(*calc)) << "no cursor left in the copy";
        } else {
            // Only the cursor's own place differs from what the calculator drew.
            const bool pixel = lcd_cursor.pixel_cursor.load() != 0;
            const int32_t x0 = pixel ? lcd_cursor.column.load() : lcd_cursor.column.load() * 18;
            const int32_t top = pixel ? std::min(lcd_cursor.row.load(), lcd_cursor.pixel_top.load())
                                      : lcd_cursor.row.load() * 24;
            const int32_t y0 = 24 + top - 2;
            const int32_t y1 = 24 + top + 28;
            for (int32_t y = 0; y < DISP_HEIGHT; ++y) {
                for (int32_t x = 0; x < DISP_WIDTH; ++x) {
                    const bool in_cell = x >= x0 && x < x0 + 18 && y >= y0 && y < y1;
                    if (!in_cell && calc->pixel(x, y) != disp_vram_get(x, y)) {
                        ADD_FAILURE() << "a cursor pixel at " << x << "," << y;
                        y = DISP_HEIGHT;
                        break;
                    }
                }
            }
        }
    }
}

}  // namespace
