// The main menu's names through the headless calculator, in every language, every application
// on: each name, selected (with its halo) and not, stays inside its cell's frame with a pixel to
// spare, so that the frame's sides are drawn whole beside it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "appmgr/app_table.h"
#include "appmgr/launcher.h"
#include "appmgr/main_menu.h"
#include "base/display.h"
#include "base/system_state.h"
#include "sysui/messages.h"
#include "testsupport/headless_calc.h"
#include "testsupport/test_output.h"

namespace {

// The columns at each side of a cell that the name leaves to the frame: the selected frame is
// three pixels wide, one pixel in from the cell's edge.
constexpr int32_t kFrameSide = 4;
// The name's rows with the halo above and below it.
constexpr int32_t kNameTop = MENU_NAME_OFFSET_Y - 1;
constexpr int32_t kNameRows = 19;

uint16_t picture_pixel(const uint8_t* picture, int32_t x, int32_t y) {
    const uint8_t* p = picture + 2 * (static_cast<size_t>(y) * MENU_CELL_WIDTH + x);
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

// Pixels of the frame's sides in the name's rows that the name changed.
int frame_pixels_covered(const HeadlessCalculator& calc, int32_t index, bool selected) {
    const int32_t cell = index - MENU_COLUMNS * main_menu_state.first_row;
    if (cell < 0 || cell >= MENU_VISIBLE_CELLS) return 0;
    const uint8_t* icon = selected ? app_table[index].selected_icon : app_table[index].normal_icon;
    if (icon == nullptr) return 0;
    const int32_t x0 = (cell % MENU_COLUMNS) * MENU_CELL_WIDTH;
    const int32_t y0 = MENU_GRID_Y + (cell / MENU_COLUMNS) * MENU_CELL_HEIGHT;
    int n = 0;
    for (int32_t y = kNameTop; y < kNameTop + kNameRows; ++y) {
        for (int32_t x = 0; x < MENU_CELL_WIDTH; ++x) {
            if (x >= kFrameSide && x < MENU_CELL_WIDTH - kFrameSide) continue;
            n += calc.pixel(x0 + x, y0 + y) != picture_pixel(icon, x, y) ? 1 : 0;
        }
    }
    return n;
}

TEST(MainMenuNames, EveryNameStaysInsideItsFrameInEveryLanguage) {
    for (auto* s : {&app_switch_python, &app_switch_distribution, &app_switch_conversion,
                    &app_switch_3dgraph, &app_switch_elemora, &app_switch_probsim}) {
        s->store(1);
    }
    HeadlessCalculator calc;
    model_region.store(MODEL_GENERAL);
    ASSERT_TRUE(calc.start());
    for (int language = MSG_LANG_ENGLISH; language <= MSG_LANG_ITALIAN; ++language) {
        msg_select_language(language);
        // RIGHT walks the cursor through every application; each cell is drawn selected when the
        // cursor comes and normal when it leaves.
        for (int32_t step = 0; step < app_count(); ++step) {
            const int32_t previous = launcher_state.selection.index;
            ASSERT_TRUE(calc.type("RIGHT"));
            const int32_t index = launcher_state.selection.index;
            ASSERT_NE(index, previous);
            EXPECT_EQ(frame_pixels_covered(calc, index, true), 0)
                << "language " << language << ", selected "
                << reinterpret_cast<const char*>(msg_english_text(app_table_message[index]));
            EXPECT_EQ(frame_pixels_covered(calc, previous, false), 0)
                << "language " << language << ", "
                << reinterpret_cast<const char*>(msg_english_text(app_table_message[previous]));
            if (index == app_count() - 1) {
                calc.save_png(
                    test_output_path("main_menu_names_" + std::to_string(language) + ".png"));
            }
        }
    }
    msg_select_language(MSG_LANG_ENGLISH);
}

}  // namespace
