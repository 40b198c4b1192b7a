// The picture-memory popup driven by scripted keys: the number it answers, the range it keeps,
// its ways out, and the display given back whole.
#include "sysui/pict_memory_popup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/display.h"
#include "base/key_codes.h"
#include "base/tests/display_dump.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/popup.h"
#include "testsupport/screen_fixture.h"

namespace {

class PictMemoryPopup : public ScreenKeyTest {
  protected:
    void SetUp() override {
        ScreenKeyTest::SetUp();
        fkey_open_level(0);
    }
    // Writes the picture next to the running test program: canonical() resolves the /proc/self/exe
    // link, so the folder does not depend on the working directory, but the lookup needs Linux.
    void save(const char* name) {
        const auto folder = std::filesystem::canonical("/proc/self/exe").parent_path();
        EXPECT_TRUE(save_display_picture(folder / (std::string("pict_memory_") + name)));
    }
};

// The number goes in as 7 so that a way out can be told from an answer: EXIT and QUIT must leave
// the 7, even after a digit was typed, while an accepted EXE replaces it.
TEST_F(PictMemoryPopup, AnswersANumberInsideTheMemoriesOrAWayOut) {
    struct Case {
        const char* what;
        std::vector<int32_t> keys;
        int result;
        int32_t number;  // as left by the popup (7 going in)
    };
    // In "past the last", 2 1 EXE is refused, EXIT closes the message and not the popup, DEL takes
    // off the 1, and the second EXE answers 2.
    const Case kCases[] = {
        {"one digit", {'3', KEY_CTRL_EXE}, INPUT_ACCEPTED, 3},
        {"the last memory", {'2', '0', KEY_CTRL_EXE}, INPUT_ACCEPTED, 20},
        // 21 and 0 lie outside: "Out of Domain", then the digits are edited.
        {"past the last",
         {'2', '1', KEY_CTRL_EXE, KEY_CTRL_EXIT, KEY_CTRL_DEL, KEY_CTRL_EXE},
         INPUT_ACCEPTED,
         2},
        {"zero",
         {'0', KEY_CTRL_EXE, KEY_CTRL_EXIT, KEY_CTRL_DEL, '9', KEY_CTRL_EXE},
         INPUT_ACCEPTED,
         9},
        {"EXIT", {KEY_CTRL_EXIT}, INPUT_EXIT, 7},
        {"QUIT", {'5', KEY_CTRL_QUIT}, INPUT_QUIT, 7},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        disp_fill_content(COLOR_WHITE);
        // Copied before the popup opens, and beyond its rectangle, so that stray drawing elsewhere
        // is found too.
        std::vector<uint8_t> before(Vram, Vram + VRAM_BYTES);
        script(c.keys);
        int32_t number = 7;
        EXPECT_EQ(pict_memory_ask(PICT_MEMORY_MSG_STORE_IN, &number), c.result);
        EXPECT_EQ(number, c.number);
        // No key left over means that the popup did not end before the script did.
        EXPECT_EQ(host_.scripted_keys_left(), 0u);
        EXPECT_EQ(popup_stack.level, -1);
        EXPECT_EQ(std::memcmp(before.data(), Vram, VRAM_BYTES), 0) << "display not given back";
    }
}

TEST_F(PictMemoryPopup, PrintsItsLinesIntoThePopup) {
    for (const int32_t title : {PICT_MEMORY_MSG_STORE_IN, PICT_MEMORY_MSG_RECALL_FROM}) {
        disp_fill_content(COLOR_WHITE);
        ASSERT_NE(popup_open(4), 0);
        // Taken once the frame is drawn, so that a difference found later comes from the printed
        // lines alone.
        std::vector<uint8_t> frame(Vram, Vram + VRAM_BYTES);
        pict_memory_popup_print(title);
        EXPECT_NE(std::memcmp(frame.data(), Vram, VRAM_BYTES), 0) << "no text drawn";
        save(title == PICT_MEMORY_MSG_STORE_IN ? "store_in" : "recall_from");
        (void)popup_close();
    }
}

}  // namespace
