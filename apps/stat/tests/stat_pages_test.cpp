// The result pages' titles: each calculation type draws its title message on line 1 in the
// language chosen, the modes page (type 19, "Mode") included, which counts one line per mode;
// and the one-variable page's number of modes, however many there are.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/display.h"
#include "base/headless_host.h"
#include "base/tests/display_dump.h"
#include "engines/sgraph/sgraph_pages.h"
#include "storage/list_items.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/text.h"
#include "testsupport/calc_state.h"
#include "testsupport/screen_fixture.h"
#include "testsupport/test_output.h"
#include "testsupport/values.h"

namespace {

// The text column where a page's values begin.
constexpr int32_t kValueColumn = 6;

// The pages are drawn without keys.
class StatPages : public ScreenKeyTest {
  protected:
    StatPages() : ScreenKeyTest({.key_sink = nullptr, .dump = false}) {}
    static std::vector<uint16_t> title_line() {
        std::vector<uint16_t> pixels;
        for (int32_t y = 0; y < TEXT_CELL_HEIGHT; ++y) {
            for (int32_t x = 0; x < DISP_WIDTH; ++x) pixels.push_back(disp_get_pixel(y, x));
        }
        return pixels;
    }
    // The pixels of the first five cells of the value column on text row row (the scroll marks
    // stand further right).
    static std::vector<uint16_t> value_cells(int row) {
        constexpr int32_t kCells = 5;
        std::vector<uint16_t> pixels;
        for (int32_t y = TEXT_CELL_HEIGHT * row; y < TEXT_CELL_HEIGHT * (row + 1); ++y) {
            for (int32_t x = TEXT_CELL_WIDTH * kValueColumn;
                 x < TEXT_CELL_WIDTH * (kValueColumn + kCells); ++x) {
                pixels.push_back(disp_get_pixel(y, x));
            }
        }
        return pixels;
    }
};

TEST_F(StatPages, TitlesAreTheirMessagesInTheLanguageChosen) {
    // The modes list of the last one-variable calculation: three modes.
    constexpr int kModesList = 254, kModesFile = 1;
    ASSERT_EQ(item_list_create_filled(valuetest::num("2"), kModesList, kModesFile, 3), 0);
    struct Case {
        int type;
        int32_t message;
        int lines;
    };
    const Case cases[] = {{19, 227, 3}, {20, 225, 16}, {10, 229, 3}, {11, 230, 6},
                          {12, 231, 7}, {18, 237, 4},  {26, 806, 5}};
    for (const int32_t language : {MSG_LANG_ENGLISH, MSG_LANG_GERMAN, MSG_LANG_CHINESE}) {
        ASSERT_EQ(msg_select_language(language), 1);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(language) + " type " + std::to_string(c.type));
            disp_fill_content(COLOR_WHITE);
            EXPECT_EQ(sgraph_result_page_title(c.type), c.lines);
            const std::vector<uint16_t> drawn = title_line();
            disp_fill_content(COLOR_WHITE);
            MessageText title{};
            ASSERT_NE(msg_get_text(c.message, &title), nullptr);
            // A Chinese title with a GB character of its own is a GB text; one of one-byte
            // characters only ("Normal", "Quartic") comes as a calculator text.
            bool own_character = false;
            for (const uint8_t* p = msg_language_text(language, c.message); p != nullptr && *p != 0;
                 ++p) {
                own_character |= *p > 0x7E;
            }
            EXPECT_EQ(title.code_page, language == MSG_LANG_CHINESE && own_character ? 936 : 0)
                << "the language has its own title";
            (void)text_draw_msg_record(&title, 0, 0);
            EXPECT_EQ(drawn, title_line());
        }
    }
}

// "Mod:n" is the number of modes as it stands, above ten too (where a conversion meant for small
// numbers would give an error value, which the page shows blank): the value column of its line
// against the count drawn on its own.
TEST_F(StatPages, TheNumberOfModesShowsAboveTen) {
    constexpr int kModesList = 254, kModesFile = 1;
    constexpr int kOneVariable = 20;
    constexpr int kLastRow = 6;
    for (const int modes : {3, 10, 11, 12, 120, 999}) {
        SCOPED_TRACE(std::to_string(modes) + " modes");
        ASSERT_EQ(item_list_create_filled(valuetest::num("2"), kModesList, kModesFile,
                                          static_cast<uint16_t>(modes)),
                  0);
        // The page's lines: 11 results, the modes, Mod:n and Mod:F; Mod:n on the last row.
        ASSERT_EQ(sgraph_result_page_title(kOneVariable), 13 + modes);
        disp_fill_content(COLOR_WHITE);
        sgraph_result_page_draw(kOneVariable, 12 + modes - (kLastRow - 1));
        const std::vector<uint16_t> drawn = value_cells(kLastRow);
        EXPECT_TRUE(
            save_display_picture(test_output_path("stat_pages_modes_" + std::to_string(modes))));
        disp_fill_content(COLOR_WHITE);
        const std::string count = std::to_string(modes);
        (void)text_draw(TEXT_CELL_WIDTH * kValueColumn, TEXT_CELL_HEIGHT * kLastRow,
                        reinterpret_cast<const uint8_t*>(count.c_str()), 0, -1, RGB565_BLACK,
                        RGB565_WHITE, 1);
        EXPECT_TRUE(drawn == value_cells(kLastRow)) << "Mod:n is not " << count;
    }
}

}  // namespace
