// The result pages' titles: each calculation type draws its title message on line 1 in the
// language chosen, the modes page (type 19, "Mode") included, which counts one line per mode.
#include <gtest/gtest.h>

#include <vector>

#include "base/display.h"
#include "base/headless_host.h"
#include "engines/sgraph/sgraph_pages.h"
#include "storage/list_items.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/text.h"
#include "testsupport/calc_state.h"
#include "testsupport/screen_fixture.h"
#include "testsupport/values.h"

namespace {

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

}  // namespace
