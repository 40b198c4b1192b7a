// The Notes strip end to end through the headless calculator: the line-document editor on its
// own document of text lines, with its menus (new text line, letter case) and the add-in list's
// entry that starts it. Screens are saved as PNGs in the build folder for review.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "appmgr/addin_list.h"
#include "appmgr/app_entries.h"
#include "base/system_state.h"
#include "engines/linedoc/linedoc_item.h"
#include "testsupport/headless_calc.h"
#include "testsupport/test_output.h"

namespace {

// The add-in list's entry 10 stands in for the first application of the menu.
void notes_strip(int mode, uint16_t sub_index) {
    AddinEntry notes{};
    if (app_addin_entry(10, &notes) == 1 && notes.entry != nullptr) notes.entry(mode, sub_index);
}

class NotesStrip : public ::testing::Test {
  protected:
    void SetUp() override {
        app_entry_override("@RUNMAT", notes_strip);
        calc = std::make_unique<HeadlessCalculator>();
        model_region.store(MODEL_GENERAL);
        ASSERT_TRUE(calc->start());
        ASSERT_TRUE(calc->type("EXE"));
        ASSERT_STREQ(linedoc_state.item, "TEXT1");
    }
    void TearDown() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        calc->save_png(test_output_path(std::string("notes_") + info->name() + ".png"));
        calc.reset();
        app_entry_override("@RUNMAT", nullptr);
    }
    static std::string text(int32_t n) {
        const uint8_t* t = linedoc_line_text(n);
        return t != nullptr ? std::string(reinterpret_cast<const char*>(t)) : std::string("<none>");
    }
    static uint8_t type(int32_t n) { return line_type_byte(linedoc_line_type(n)); }
    std::unique_ptr<HeadlessCalculator> calc;
};

TEST_F(NotesStrip, OpensOnOneTextLineAndTypesIntoIt) {
    EXPECT_EQ(linedoc_state.line_count, 1);
    EXPECT_EQ(type(0), LINE_TEXT);
    EXPECT_STREQ(linedoc_state.folder, "@RUNMAT");
    ASSERT_TRUE(calc->type("SHIFT ALPHA XTT LOG ALPHA EXE 1 + 2"));
    ASSERT_EQ(linedoc_state.line_count, 2);
    EXPECT_EQ(text(0), "AB");
    EXPECT_EQ(text(1),
              "1\x89"
              "2")
        << "EXE splits a text line; nothing is calculated";
    EXPECT_EQ(type(1), LINE_TEXT);
}

TEST_F(NotesStrip, MenuInsertsATextLineAndChangesTheLetterCase) {
    ASSERT_TRUE(calc->type("SHIFT ALPHA XTT F6 XTT ALPHA"));
    EXPECT_EQ(text(0), "Aa") << "F6 A<->a: the locked letters become lower case";
    ASSERT_TRUE(calc->type("F3"));
    ASSERT_EQ(linedoc_state.line_count, 2);
    EXPECT_EQ(type(0), LINE_TEXT);
    EXPECT_EQ(text(0), "") << "the new text line goes in at the current line";
    EXPECT_EQ(text(1), "Aa");
}

// The matrix page of the Notes strip types a matrix template into the text line, which then
// holds natural display.
TEST_F(NotesStrip, MatrixPageTypesATemplate) {
    ASSERT_TRUE(calc->type("F4 F1 F1"));  // MATH, MAT/VCT, 2x2
    calc->save_png(test_output_path("notes_matrix_template.png"));
    EXPECT_EQ(type(0), LINE_TEXT_MATH);
    EXPECT_EQ(linedoc_has_template(linedoc_line_text(0)) != 0 ||
                  text(0).find("\x7F\x5D") != std::string::npos,
              true)
        << text(0).size();
}

// QUIT in the Notes strip goes back to its first line (the history goes to its newest).
TEST_F(NotesStrip, QuitGoesBackToTheFirstLine) {
    ASSERT_TRUE(calc->type("1 EXE 2 EXE 3"));
    ASSERT_EQ(linedoc_state.line_count, 3);
    EXPECT_EQ(linedoc_state.current_line, 2);
    ASSERT_TRUE(calc->type("SHIFT EXIT"));
    EXPECT_EQ(linedoc_state.current_line, 0);
    EXPECT_EQ(text(0), "1");
    EXPECT_EQ(text(2), "3");
}

}  // namespace
