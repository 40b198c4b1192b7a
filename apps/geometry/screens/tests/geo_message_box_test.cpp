// The message box: its line counts, the keys that close each kind, blank lines; and the boxes the
// commands show from the main loop (Clear All asked and refused, the Perpendicular notice).
#include <atomic>
#include <vector>

#include "apps/geometry/model/gobject.h"
#include "apps/geometry/screens/geo_message_box.h"
#include "apps/geometry/screens/tests/geo_screen_fixture.h"
#include "base/key_codes.h"
#include "sysui/key_wait.h"
#include "sysui/text.h"

namespace geoscreen {
namespace {

// A small application put in Geometry's place shows one message box over and over, so that the box
// can be tried without Geometry's own loop. The fixture's show() stores the lines and the kind,
// then starts that application from the launcher with keys; the closing key and the number of
// closed boxes come back through the two atomics. The lines and kind are plain variables and must
// be set before the start. The count test calls the box with no calculator at all, and the last
// tests reach real boxes through Geometry's function keys.
std::vector<GeoBoxLine> box_lines;
int box_kind = GEO_BOX_INFO;
std::atomic<int> box_result{0};
std::atomic<int> box_runs{0};

// An application that shows the box, notes the key that closed it and waits.
void box_application(int, uint16_t) {
    for (;;) {
        box_result.store(
            geo_message_box(static_cast<int32_t>(box_lines.size()), box_lines.data(), box_kind));
        // Counted after the key is stored, so a test that sees the new count also finds the key
        // that belongs to it.
        box_runs.fetch_add(1);
        KeyCode code = 0;
        // EXIT leaves the application; another key shows the box again, so a test should type
        // nothing more between the closing key and its checks.
        if (key_wait(&code) == 0 && code == KEY_CTRL_EXIT) return;
    }
}

class GeoBox : public GeoScreen {
  protected:
    void SetUp() override {
        box_runs.store(0);
        // Set before the base fixture is set up and taken back after it is torn down, so the
        // replacement covers the calculator's whole life.
        launcher_entry_override(FOLDER_GEOM, box_application);
        GeoScreen::SetUp();
    }
    void TearDown() override {
        GeoScreen::TearDown();
        launcher_entry_override(FOLDER_GEOM, nullptr);
    }
    void show(std::vector<GeoBoxLine> lines, int kind) {
        box_lines = std::move(lines);
        box_kind = kind;
        const int index = launcher_app_index_of(kMsgGeometry);
        ASSERT_GE(index, 0);
        std::string keys;
        // The launcher has four icons to a row, counted from its first: index 6 takes one DOWN and
        // two RIGHT. This holds only while the launcher's cursor is still at its start.
        for (int i = 0; i < index / 4; ++i) keys += "DOWN ";
        for (int i = 0; i < index % 4; ++i) keys += "RIGHT ";
        ASSERT_TRUE(calc->type(keys + "EXE"));
    }
};

TEST_F(GeoBox, EachKindClosesOnItsKeys) {
    struct Case {
        int kind;
        const char* ignored;
        const char* closing;
        KeyCode key;
    };
    // The kinds differ in their keys: LEFT closes an information box but neither of the others,
    // and AC closes a notice but not a question.
    const Case cases[] = {
        {GEO_BOX_INFO, "F1 EXE", "LEFT", KEY_CTRL_LEFT},
        {GEO_BOX_INFO, "UP", "RIGHT", KEY_CTRL_RIGHT},
        {GEO_BOX_QUESTION, "AC LEFT", "F6", KEY_CTRL_F6},
        {GEO_BOX_NOTICE, "LEFT RIGHT F1", "AC", KEY_CTRL_AC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.closing);
        box_runs.store(0);
        // Each case needs a new calculator, because show() counts its steps from the launcher's
        // first icon. The old one is destroyed before the next is built, and the application
        // override stays in force across the change.
        calc.reset();
        calc = std::make_unique<HeadlessCalculator>(user_);
        ASSERT_TRUE(calc->start());
        show({{1, 291}, {1, 292}, {0, 2}}, c.kind);
        ASSERT_TRUE(type(c.ignored));
        EXPECT_EQ(box_runs.load(), 0) << "still open";
        ASSERT_TRUE(type(c.closing));
        EXPECT_EQ(box_runs.load(), 1);
        EXPECT_EQ(box_result.load(), c.key);
    }
}

TEST_F(GeoBox, ANegativeNumberLeavesItsLineBlank) {
    text_audit_start();
    show({{1, 291}, {1, -1}, {1, 292}, {0, 2}}, GEO_BOX_INFO);
    png("blank_line");
    // Lines 2, 3, 4, 5 of a four-line box: the blank keeps "a line and point." on line 4.
    bool found = false;
    for (int32_t i = 0; i < text_audit_count(); ++i) {
        const TextAuditNote* note = text_audit_note(i);
        if (std::string(reinterpret_cast<const char*>(note->text)) == "a line and point.") {
            EXPECT_EQ(note->y, 24 * 3);
            found = true;
        }
    }
    text_audit_stop();
    // Without this the test would pass when the text is not drawn at all, since the check of its y
    // would never run.
    EXPECT_TRUE(found);
    ASSERT_TRUE(type("EXIT"));
    EXPECT_EQ(box_result.load(), KEY_CTRL_EXIT);
}

TEST(GeoBoxCount, NoneOrEightLinesAnswerExeWithoutABox) {
    const GeoBoxLine lines[8] = {};
    // A marker byte at the start of row 100 shows whether a box was painted over it. No calculator
    // runs here to supply a key, so these calls must return without waiting.
    Vram[VRAM_ROW_BYTES * 100] = 0x12;
    EXPECT_EQ(geo_message_box(0, lines, GEO_BOX_INFO), KEY_CTRL_EXE);
    EXPECT_EQ(geo_message_box(8, lines, GEO_BOX_QUESTION), KEY_CTRL_EXE);
    EXPECT_EQ(geo_message_box(-1, lines, GEO_BOX_INFO), KEY_CTRL_EXE);
    EXPECT_EQ(Vram[VRAM_ROW_BYTES * 100], 0x12) << "nothing drawn";
}

}  // namespace

// The boxes of the commands, from the main loop.
namespace {

TEST_F(GeoScreen, ClearAllAnsweredOtherwiseChangesNothing) {
    open();
    ASSERT_TRUE(type("F3 EXE 7 EXE 3 EXE"));
    ASSERT_EQ(count_of(GEO_CLASS_POINT), 2);
    ASSERT_TRUE(type("F2 6"));  // Clear All
    png("clear_all_box");
    ASSERT_TRUE(type("AC"));  // a question box ignores AC
    // F6 answers the box that AC left open; EXIT is tried below as a second way to decline.
    ASSERT_TRUE(type("F6"));
    EXPECT_EQ(count_of(GEO_CLASS_POINT), 2);
    ASSERT_TRUE(type("F2 6 EXIT"));
    EXPECT_EQ(count_of(GEO_CLASS_POINT), 2);
}

TEST_F(GeoScreen, PerpendicularWithoutALineAndAPointShowsItsBox) {
    open();
    text_audit_start();
    // Nothing is drawn or selected after opening, so the command has neither the line nor the
    // point it needs.
    ASSERT_TRUE(type("F4 2"));
    png("perpendicular_box");
    bool found = false;
    for (int32_t i = 0; i < text_audit_count(); ++i) {
        const auto* text = reinterpret_cast<const char*>(text_audit_note(i)->text);
        if (std::string(text) == "a line and point.") found = true;
    }
    text_audit_stop();
    EXPECT_TRUE(found);
    ASSERT_TRUE(type("RIGHT"));  // an information box closes on RIGHT
    EXPECT_EQ(geo_screen_ready, 1);
}

}  // namespace
}  // namespace geoscreen
