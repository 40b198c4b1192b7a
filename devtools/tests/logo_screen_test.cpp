// The logo screen: the picture on white at (51, 79), the registered user's name and
// organisation right-aligned at x 376 under it only with a password, and the colour mode put
// back at the next key wait.
#include "devtools/keylog/logo_screen.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/display.h"
#include "base/tests/display_dump.h"
#include "devtools/tests/devtools_fixture.h"
#include "sysui/key_wait.h"
#include "sysui/messages.h"
#include "sysui/status_bar.h"
#include "sysui/user_name.h"
#include "testsupport/test_output.h"

namespace {

uint16_t logo_pixel(int32_t x, int32_t y) {
    const uint8_t* p = testmode_logo_picture() + (static_cast<size_t>(y) * LOGO_WIDTH + x) * 2;
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

// Non-white pixels of screen rows top..bottom.
int ink(int32_t top, int32_t bottom, int32_t* rightmost) {
    int n = 0;
    *rightmost = -1;
    for (int32_t y = top; y <= bottom; ++y) {
        for (int32_t x = 0; x < DISP_WIDTH; ++x) {
            if (disp_get_pixel_screen(y, x) != 0xFFFF) {
                ++n;
                *rightmost = std::max(*rightmost, x);
            }
        }
    }
    return n;
}

class LogoScreen : public UserFolderTest {
  protected:
    void SetUp() override {
        UserFolderTest::SetUp();
        msg_select_language(MSG_LANG_ENGLISH);
        user_name_record = UserNameRecord{};
    }
    void TearDown() override {
        user_name_record = UserNameRecord{};
        UserFolderTest::TearDown();
    }
};

TEST_F(LogoScreen, PictureAloneOnWhiteWithoutAPassword) {
    std::memcpy(user_name_record.name, "NOBODY", 7);
    status_full_colour_mode = 0;
    testmode_show_logo_screen();
    EXPECT_TRUE(save_display_picture(test_output_path("logo_screen")));
    for (int32_t y = 0; y < LOGO_HEIGHT; ++y) {
        for (int32_t x = 0; x < LOGO_WIDTH; ++x) {
            const uint16_t want = logo_pixel(x, y) == 0xFFDF ? 0xFFFF : logo_pixel(x, y);
            ASSERT_EQ(disp_get_pixel_screen(LOGO_Y + y, LOGO_X + x), want) << x << "," << y;
        }
    }
    int32_t right = 0;
    EXPECT_EQ(ink(0, LOGO_Y - 1, &right), 0);
    EXPECT_EQ(ink(LOGO_Y + LOGO_HEIGHT, DISP_HEIGHT - 1, &right), 0);
    // Full colour while the logo shows; the colour mode before comes back at the next wait.
    EXPECT_EQ(status_full_colour_mode, 1);
    EXPECT_EQ(status_display_mode & STATUS_DISPLAY_MODE_PENDING, STATUS_DISPLAY_MODE_PENDING);
    key_apply_display_mode_request();
    EXPECT_EQ(status_full_colour_mode, 0);
}

TEST_F(LogoScreen, NameAndOrganisationRightAlignedWithAPassword) {
    std::memcpy(user_name_record.name, "ADA", 4);
    std::memcpy(user_name_record.organisation, "LAB", 4);
    std::memcpy(user_name_record.password, "PW", 3);
    status_full_colour_mode = 1;
    testmode_show_logo_screen();
    EXPECT_TRUE(save_display_picture(test_output_path("logo_screen_user")));
    int32_t right = 0;
    // Content rows 155 and 174 are screen rows 179 and 198; the mini font is 18 rows high.
    EXPECT_GT(ink(179, 179 + 17, &right), 0);
    EXPECT_LE(right, 376);
    EXPECT_GE(right, 360);
    EXPECT_GT(ink(198, 198 + 17, &right), 0);
    EXPECT_LE(right, 376);
    key_apply_display_mode_request();
    EXPECT_EQ(status_full_colour_mode, 1);
}

}  // namespace
