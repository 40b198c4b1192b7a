// The fixture of the periodic table's screen tests: a headless calculator started on the general
// model, the way into the add-in from the main menu, and readers of what the screens drew (the
// text audit) and of the add-in's items. Test-only.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/key_queue.h"
#include "base/system_state.h"
#include "storage/app_folders.h"
#include "storage/mcs_items.h"
#include "sysui/text.h"
#include "testsupport/headless_calc.h"
#include "testsupport/key_script.h"
#include "testsupport/launcher_view.h"
#include "testsupport/test_output.h"

constexpr int kMsgElemora = 1686;

struct Drawn {
    std::string text;
    TextAuditNote note;
};

class PeriodicApp : public ::testing::Test {
  protected:
    void SetUp() override {
        calc = std::make_unique<HeadlessCalculator>();
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
    }
    void TearDown() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        calc->save_png(test_output_path(std::string("periodic_") + info->name() + ".png"));
        calc.reset();
    }
    // From the main menu into the add-in (its start menu).
    void open() {
        const int index = launcher_app_index_of(kMsgElemora);
        ASSERT_GE(index, 0) << "the periodic table is in the main menu";
        std::string keys;
        for (int i = 0; i < index / 4; ++i) keys += "DOWN ";
        for (int i = 0; i < index % 4; ++i) keys += "RIGHT ";
        ASSERT_TRUE(calc->type(keys + "EXE"));
        ASSERT_EQ(launcher_app_message(), kMsgElemora);
    }
    void open_table() {
        open();
        ASSERT_TRUE(calc->type("EXE"));
    }
    void png(const std::string& name) {
        EXPECT_TRUE(calc->save_png(test_output_path("periodic_" + name + ".png")));
    }
    // Types the keys and answers what was drawn meanwhile.
    std::vector<Drawn> typed(const std::string& keys) {
        text_audit_start();
        EXPECT_TRUE(calc->type(keys)) << keys;
        text_audit_stop();
        return notes();
    }
    // Characters put straight into the key queue (lower-case letters have no key of their own).
    std::vector<Drawn> typed_chars(const std::vector<int32_t>& chars) {
        text_audit_start();
        calc->host().script_keys(key_script(std::vector<int32_t>(chars.begin() + 1, chars.end())));
        EXPECT_EQ(key_queue_host_put(KEY_INJECT_CHAR, KEY_INJECT_CHAR,
                                     static_cast<int16_t>(chars.front())),
                  1);
        EXPECT_TRUE(calc->wait_idle());
        text_audit_stop();
        return notes();
    }
    static std::vector<Drawn> notes() {
        std::vector<Drawn> out;
        for (int32_t i = 0; i < text_audit_count(); ++i) {
            const TextAuditNote* n = text_audit_note(i);
            out.push_back({reinterpret_cast<const char*>(n->text), *n});
        }
        return out;
    }
    static const Drawn* find(const std::vector<Drawn>& drawn, const std::string& text) {
        for (const Drawn& d : drawn)
            if (d.text == text) return &d;
        return nullptr;
    }
    static bool has(const std::vector<Drawn>& drawn, const std::string& text) {
        return find(drawn, text) != nullptr;
    }
    // The atomic number the table's information panel shows (drawn after "No." in the mini font
    // at y 25); 0 when it shows none.
    static int panel_number(const std::vector<Drawn>& drawn) {
        int n = 0;
        for (const Drawn& d : drawn) {
            if (d.note.font == TEXT_AUDIT_MINI && d.note.y == 25 && d.note.x > 117)
                n = std::atoi(d.text.c_str());
        }
        return n;
    }
    // The panel after a key that the table ignores (a character), which redraws it.
    int cursor_element() { return panel_number(typed("7")); }
    // True when a drawn text contains the words (error boxes pad their lines with blanks).
    static bool shows(const std::vector<Drawn>& drawn, const std::string& words) {
        for (const Drawn& d : drawn)
            if (d.text.find(words) != std::string::npos) return true;
        return false;
    }
    // From the main menu's cursor (on the application last run) to the application whose name
    // is the message, and into it.
    void goto_app(int message) {
        const int from = launcher_app_index();
        const int to = launcher_app_index_of(message);
        ASSERT_GE(to, 0);
        std::string keys;
        for (int r = from / 4; r > to / 4; --r) keys += "UP ";
        for (int r = from / 4; r < to / 4; ++r) keys += "DOWN ";
        for (int c = from % 4; c > to % 4; --c) keys += "LEFT ";
        for (int c = from % 4; c < to % 4; ++c) keys += "RIGHT ";
        ASSERT_TRUE(calc->type(keys + "EXE"));
        ASSERT_EQ(launcher_app_message(), message);
    }
    // The texts drawn a character at a time on the row y from x 0 on (the detail page's small
    // texts with a style), joined: the last such run.
    static std::string joined(const std::vector<Drawn>& drawn, int y) {
        std::string run;
        for (const Drawn& d : drawn) {
            if (d.note.y != y || d.note.font != TEXT_AUDIT_MINI) continue;
            if (d.note.x == 0) run.clear();
            run += d.text;
        }
        return run;
    }
    // The detail page's head, "26 Fe" for iron, at (0, 2).
    static std::string detail_head(const std::vector<Drawn>& drawn) { return joined(drawn, 2); }
    static uint32_t item_size(const char* name) {
        uint32_t size = 0;
        return mcs_find_in_folder(FOLDER_ELEMORA, name, size) == MCS_OK ? size : 0;
    }
    std::unique_ptr<HeadlessCalculator> calc;
};

inline bool black(uint16_t pixel) {
    return pixel == 0x0000;
}
