// The conversion notice through the headless calculator: reached from the main menu when its
// switch is on, the six lines where they belong (in English and in Spanish), a pink picture that
// brightens to the left, and a screen that no key but MENU changes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "apps/conversion/conv_app.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "sysui/messages.h"
#include "sysui/text.h"
#include "testsupport/headless_calc.h"
#include "testsupport/headless_pixels.h"
#include "testsupport/launcher_view.h"
#include "testsupport/test_output.h"

extern std::atomic<int32_t> app_switch_conversion;

namespace {

constexpr int kMsgConversionName = 1688;

class ConversionNotice : public ::testing::Test {
  protected:
    void SetUp() override {
        calc = std::make_unique<HeadlessCalculator>();
        model_region.store(MODEL_GENERAL);
        app_switch_conversion.store(1);
        ASSERT_TRUE(calc->start());
    }
    void TearDown() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        calc->save_png(test_output_path(std::string("conversion_") + info->name() + ".png"));
        calc.reset();
    }
    // Moves the main menu's cursor onto the add-in and opens it.
    void open() {
        const int index = launcher_app_index_of(kMsgConversionName);
        ASSERT_GE(index, 0) << "the add-in is in the main menu while its switch is on";
        std::string keys;
        for (int i = 0; i < index / 4; ++i) keys += "DOWN ";
        for (int i = 0; i < index % 4; ++i) keys += "RIGHT ";
        ASSERT_TRUE(calc->type(keys + "EXE"));
        ASSERT_EQ(launcher_app_message(), kMsgConversionName);
    }
    std::unique_ptr<HeadlessCalculator> calc;
};

// Where each of the six messages began, from the audit of what was drawn.
struct Placed {
    std::string text;
    int x;
    int y;
};
std::vector<Placed> drawn_texts() {
    std::vector<Placed> out;
    for (int32_t i = 0; i < text_audit_count(); ++i) {
        const TextAuditNote* note = text_audit_note(i);
        out.push_back({reinterpret_cast<const char*>(note->text), note->x, note->y});
    }
    return out;
}

bool dark(uint16_t pixel) {
    return (pixel >> 11) < 8 && ((pixel >> 5) & 0x3F) < 16 && (pixel & 0x1F) < 8;
}

void expect_lines_at_their_places(const std::vector<Placed>& drawn, int language) {
    // The audit notes the line a text ends on: message 912 starts at y 120 and its line break
    // takes its second half to y 144.
    const int ys[] = {0, 24, 48, 72, 96, 144};
    for (int k = 0; k < 6; ++k) {
        const uint8_t* text = msg_language_text(language, 907 + k);
        ASSERT_NE(text, nullptr) << 907 + k;
        bool found = false;
        for (const Placed& p : drawn) {
            found = found ||
                    (p.text == reinterpret_cast<const char*>(text) && p.x == 0 && p.y == ys[k]);
        }
        EXPECT_TRUE(found) << "message " << 907 + k << " ending on y " << ys[k];
    }
}

TEST_F(ConversionNotice, SixLinesOverThePinkPicture) {
    text_audit_start();
    open();
    text_audit_stop();
    expect_lines_at_their_places(drawn_texts(), MSG_LANG_ENGLISH);
    // The last message breaks its line: "F6, then F1." stands at the start of the next text line.
    int ink = 0;
    for (int y = 24 + 144; y < 24 + 168; ++y) {
        for (int x = 0; x < 18 * 12; ++x) ink += dark(calc->pixel(x, y)) ? 1 : 0;
    }
    EXPECT_GT(ink, 40);
    // The picture: pink at full red, paler (more green) on the left than on the right, in a
    // spot of row 160 that no text or outline covers.
    const uint16_t left = calc->pixel(10, 24 + 160);
    const uint16_t right = calc->pixel(370, 24 + 160);
    EXPECT_GE(left >> 11, 30);
    EXPECT_GE(right >> 11, 30);
    EXPECT_GT((left >> 5) & 0x3F, ((right >> 5) & 0x3F) + 2);
    EXPECT_LT((right >> 5) & 0x3F, 60) << "the right side is plainly pink, not white";
    EXPECT_EQ(key_mask, 0xE7) << "OPTN, VARS, PRGM, SHIFT and ALPHA menus, CATALOG off; CLIP on";
}

TEST_F(ConversionNotice, NoKeyButMenuChangesTheScreen) {
    open();
    const std::vector<uint16_t> before = headless_snapshot(*calc);
    for (const char* keys : {"EXE", "EXIT", "AC", "7", "ALPHA 7", "LEFT", "UP", "F1", "F6", "OPTN",
                             "VARS", "SHIFT VARS", "SHIFT 4", "SHIFT MENU", "DEL"}) {
        ASSERT_TRUE(calc->type(keys)) << keys;
        EXPECT_TRUE(headless_snapshot(*calc) == before) << "after " << keys;
        EXPECT_EQ(launcher_app_message(), kMsgConversionName) << keys;
    }
    ASSERT_TRUE(calc->type("MENU"));
    EXPECT_EQ(launcher_in_menu(), 1);
}

TEST_F(ConversionNotice, SpanishLines) {
    ASSERT_EQ(msg_select_language(MSG_LANG_SPANISH), 1);
    text_audit_start();
    open();
    text_audit_stop();
    expect_lines_at_their_places(drawn_texts(), MSG_LANG_SPANISH);
}

}  // namespace
