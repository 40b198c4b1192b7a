// The function-memory popups driven by scripted keys: storing an edit line (the list then opens
// on it), recalling into the line, typing the function-memory token from the list, the list's
// wrap-around, and the number popup's range.
#include "sysui/fmem_popup.h"
#include "base/key_codes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/display.h"
#include "base/headless_host.h"
#include "base/system_state.h"
#include "base/tests/display_dump.h"
#include "storage/fmem.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/messages.h"
#include "testsupport/calc_state.h"
#include "testsupport/key_script.h"
#include "testsupport/screen_fixture.h"

namespace {

class FmemPopup : public ScreenKeyTest {
  protected:
    void SetUp() override {
        ScreenKeyTest::SetUp();
        system_state.insert_mode = 2;
        fkey_open_level(0);
    }
    void save(const char* name) {
        const auto folder = std::filesystem::canonical("/proc/self/exe").parent_path();
        EXPECT_TRUE(save_display_picture(folder / (std::string("fmem_") + name)));
    }
};

std::string memory(int n) {
    const uint8_t* text = item_fmem_text(n);
    return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text));
}

TEST_F(FmemPopup, StoreThenTheListOpensOnTheMemory) {
    uint8_t line[32] =
        "X\xA8"
        "2\x89"
        "1";
    int32_t cursor = 5;
    // Store In 3; the list opens; EXIT ends the dialog.
    script({'3', KEY_CTRL_EXE, KEY_CTRL_EXIT});
    EXPECT_EQ(popup_fmem(KEY_CMD_FMEM_STORE, line, &cursor, 31), INPUT_EXIT);
    EXPECT_EQ(memory(3),
              "X\xA8"
              "2\x89"
              "1");
    EXPECT_EQ(host_.scripted_keys_left(), 0u);
    save("list_after_store");
    // Store In 18 and then F3 in the list types the token at the cursor.
    script({'1', '8', KEY_CTRL_EXE, KEY_CTRL_F1 + 2});
    EXPECT_EQ(popup_fmem(FMEM_STORE, line, &cursor, 31), FMEM_LIST_INSERT);
    EXPECT_EQ(memory(18),
              "X\xA8"
              "2\x89"
              "1");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(line)),
              "X\xA8"
              "2\x89"
              "1\xF9\x1B");
    EXPECT_EQ(cursor, 7);
}

TEST_F(FmemPopup, RecallPastesAtTheCursor) {
    ASSERT_EQ(item_fmem_write(reinterpret_cast<const uint8_t*>("AB"), 5), 0);
    uint8_t line[32] = "12";
    int32_t cursor = 1;
    script({'5', KEY_CTRL_EXE});
    EXPECT_EQ(popup_fmem(FMEM_RECALL, line, &cursor, 31), INPUT_ACCEPTED);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(line)), "1AB2");
    EXPECT_EQ(cursor, 3);
    // An empty memory leaves the line as it was; a number outside 1..20 asks again.
    script({'2', '1', KEY_CTRL_EXE, KEY_CTRL_EXIT, KEY_CTRL_DEL, KEY_CTRL_DEL, '6', KEY_CTRL_EXE});
    EXPECT_EQ(popup_fmem(KEY_CMD_FMEM_RECALL, line, &cursor, 31), INPUT_ACCEPTED);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(line)), "1AB2");
    EXPECT_EQ(host_.scripted_keys_left(), 0u);
    script({KEY_CTRL_QUIT});
    EXPECT_EQ(popup_fmem(FMEM_RECALL, line, &cursor, 31), INPUT_QUIT);
    EXPECT_EQ(popup_fmem(0, line, &cursor, 31), INPUT_EXIT);
}

TEST_F(FmemPopup, ListWrapsAroundAndHandsOnItsKeys) {
    ASSERT_EQ(item_fmem_write(reinterpret_cast<const uint8_t*>("\x81"
                                                               "X"),
                              15),
              0);
    // UP from the first line shows f15..f20: f15's text on row 1.
    script({KEY_CTRL_UP, KEY_CTRL_F1 + 1});
    EXPECT_EQ(popup_fmem_list(1), FMEM_LIST_RECALL);
    save("list_wrapped");
    auto ink_in_row = [](int32_t row, int32_t from_column) {
        for (int32_t y = 24 * row; y < 24 * row + 24; ++y) {
            for (int32_t x = 18 * from_column; x < 18 * 21; ++x) {
                if (disp_get_pixel(y, x) != RGB565_WHITE) return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(ink_in_row(1, 6)) << "f15 holds sin X";
    EXPECT_FALSE(ink_in_row(2, 6)) << "f16 is empty";
    script({KEY_CTRL_DOWN, KEY_CTRL_F1});
    EXPECT_EQ(popup_fmem_list(15), FMEM_LIST_STORE);
    EXPECT_FALSE(ink_in_row(1, 6)) << "DOWN from 15 wraps to f1";
    script({KEY_CTRL_QUIT});
    EXPECT_EQ(popup_fmem_list_choose(), INPUT_QUIT);
}

}  // namespace
