// Typing over a line after INS, through the headless calculator: on the calculation screen and
// on a notebook text line the character typed after INS (SHIFT DEL) takes the place of the one
// under the cursor, and the next one is inserted again; without INS, after INS twice or at the
// end of the line the character is inserted. Every screen is saved as a PNG in the build folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "base/system_state.h"
#include "engines/linedoc/linedoc_item.h"
#include "testsupport/headless_calc.h"
#include "testsupport/test_output.h"

namespace {

struct Case {
    const char* name;
    const char* keys;
    const char* line;
};

// The minus typed over the plus is the token 0x99.
const Case kCases[] = {
    {"over_middle", "1 2 3 LEFT LEFT SHIFT DEL 9", "193"},
    {"over_then_insert", "1 2 3 LEFT LEFT SHIFT DEL 9 8", "1983"},
    {"over_first", "1 2 3 LEFT LEFT LEFT SHIFT DEL 7", "723"},
    {"over_operator", "1 + 2 LEFT LEFT SHIFT DEL -",
     "1\x99"
     "2"},
    {"insert_without_ins", "1 2 3 LEFT LEFT 9", "1923"},
    {"ins_twice_inserts", "1 2 3 LEFT LEFT SHIFT DEL SHIFT DEL 9", "1923"},
    {"at_end_appends", "1 2 SHIFT DEL 3", "123"},
};

std::string current_line() {
    const uint8_t* t = linedoc_line_text(linedoc_state.current_line);
    return t != nullptr ? std::string(reinterpret_cast<const char*>(t)) : std::string("<none>");
}

class TypingOver : public ::testing::Test {
  protected:
    void SetUp() override {
        user = std::filesystem::temp_directory_path() /
               ("qel_typing_over_" + std::to_string(::getpid()));
    }
    void TearDown() override { std::filesystem::remove_all(user); }
    // A fresh calculator on the given screen: "EXE" opens the calculation screen from the main
    // menu, "3 F2 XTT EXE" a new notebook "A" with its first text line.
    void run(const char* screen, const char* prefix, bool notebook) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(screen) + " " + c.keys);
            std::filesystem::remove_all(user);
            auto calc = std::make_unique<HeadlessCalculator>(user);
            model_region.store(MODEL_GENERAL);
            ASSERT_TRUE(calc->start());
            ASSERT_TRUE(calc->type(screen));
            if (notebook) {
                ASSERT_STREQ(linedoc_state.item, "FOLV1");
            }
            ASSERT_TRUE(calc->type(c.keys));
            calc->save_png(test_output_path(std::string(prefix) + c.name + ".png"));
            EXPECT_EQ(current_line(), c.line);
            EXPECT_EQ(system_state.insert_mode, 2) << "the next character is inserted again";
        }
    }
    std::filesystem::path user;
};

TEST_F(TypingOver, CalculationScreen) {
    run("EXE", "typing_over_calc_", false);
}

TEST_F(TypingOver, NotebookTextLine) {
    run("3 F2 XTT EXE", "typing_over_notebook_", true);
}

}  // namespace
