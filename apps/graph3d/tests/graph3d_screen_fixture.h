// The fixture of the 3D graph's screen tests: a headless calculator over a user folder of its
// own, the add-in opened from the main menu, PNGs of the screens into the build folder, and the
// checks on what the screen shows.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "apps/graph3d/tests/graph3d_test_templates.h"
#include "base/system_state.h"
#include "storage/app_folders.h"
#include "sysui/glyphs.h"
#include "sysui/text.h"
#include "testsupport/headless_calc.h"
#include "testsupport/launcher_view.h"
#include "testsupport/test_output.h"

namespace graph3d_test {

namespace fs = std::filesystem;

constexpr int kMsg3dGraph = 3083;

class Graph3dScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        user_ = fs::path(test_output_path("graph3d_user_" + std::string(name())));
        fs::remove_all(user_);
        fs::create_directories(user_ / "FLASH_Folder");
        calc = std::make_unique<HeadlessCalculator>(user_);
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
    }
    void TearDown() override {
        png("end");
        calc.reset();
        fs::remove_all(user_);
    }
    static const char* name() {
        return ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }
    void png(const std::string& what) {
        EXPECT_TRUE(calc->save_png(
            test_output_path("graph3d_" + std::string(name()) + "_" + what + ".png")));
    }
    void open() {
        const int index = launcher_app_index_of(kMsg3dGraph);
        ASSERT_GE(index, 0);
        std::string keys;
        for (int i = 0; i < index / 4; ++i) keys += "DOWN ";
        for (int i = 0; i < index % 4; ++i) keys += "RIGHT ";
        ASSERT_TRUE(calc->type(keys + "EXE"));
        ASSERT_EQ(launcher_app_message(), kMsg3dGraph);
    }
    // Z1 = X² - Y² typed through the chooser and the math editor.
    void type_saddle() {
        ASSERT_TRUE(calc->type("RIGHT F2"));  // the chooser, then Z=
        ASSERT_TRUE(calc->type("XTT SQUARE - F2 SQUARE EXE EXE"));
    }
    // Content pixels that are neither white nor grey nor black: the shaded surface.
    int coloured(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const uint16_t p = calc->pixel(x, 24 + y);
                const int r = p >> 11, g = (p >> 5) & 0x3F, b = p & 0x1F;
                n += !(r * 2 == g && g == b * 2) && !(r == g / 2 && r == b) ? 1 : 0;
            }
        }
        return n;
    }
    // Graph n made a template graph of the kind with the slots (decimal texts), as the editors
    // store it; the list is shown again when the calculator next waits.
    static void store_template(int n, int kind, std::initializer_list<const char*> slots) {
        graph3d_test_store(n, graph3d_test_template(kind, slots));
    }
    // The one text drawn at the top left since text_audit_start(): the title, which must be
    // drawn whole by its two-byte characters with the GB glyphs (none blank), not byte by byte
    // as calculator codes. The screen is saved as a PNG first.
    void expect_gb_title(const char* title, const std::string& picture) {
        text_audit_stop();
        png(picture);
        int whole = 0;
        for (int32_t i = 0; i < text_audit_count(); ++i) {
            const TextAuditNote* n = text_audit_note(i);
            if (n->y != 0 || n->x != 0 || n->text[0] == 0) continue;
            EXPECT_STREQ(reinterpret_cast<const char*>(n->text), title) << picture;
            EXPECT_EQ(n->set, FONT_SET_GB) << picture;
            EXPECT_EQ(n->blank_codes, 0) << picture;
            ++whole;
        }
        EXPECT_EQ(whole, 1) << picture << ": one text at the top left";
    }
    bool drawn_text(const char* text) const {
        for (int32_t i = 0; i < text_audit_count(); ++i) {
            if (std::string(reinterpret_cast<const char*>(text_audit_note(i)->text)).find(text) !=
                std::string::npos)
                return true;
        }
        return false;
    }
    fs::path user_;
    std::unique_ptr<HeadlessCalculator> calc;
};

}  // namespace graph3d_test
