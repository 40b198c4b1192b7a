// The calculator in each message language through the headless calculator: the language is
// chosen on the System application's language screen, then the System menu, the main menu, the
// SETUP screen and an error box are shown and saved as PNGs for review. The System application
// stands in for the first application of the main menu until the language is chosen; then the
// calculation application takes its place again.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "appmgr/app_entries.h"
#include "appmgr/app_table.h"
#include "appmgr/sysapps/system/system_app.h"
#include "base/system_state.h"
#include "sysui/messages.h"
#include "testsupport/headless_calc.h"
#include "testsupport/test_output.h"

namespace fs = std::filesystem;

namespace {

struct Language {
    int32_t index;  // also its place in the language list
    const char* code;
    int32_t label_set;
};
const Language kLanguages[] = {
    {MSG_LANG_ENGLISH, "en", 0}, {MSG_LANG_SPANISH, "es", 0},    {MSG_LANG_GERMAN, "de", 0},
    {MSG_LANG_FRENCH, "fr", 2},  {MSG_LANG_PORTUGUESE, "pt", 0}, {MSG_LANG_CHINESE, "zh", 1},
    {MSG_LANG_ITALIAN, "it", 0},
};

std::vector<uint16_t> screen_of(const HeadlessCalculator& calc) {
    std::vector<uint16_t> pixels;
    for (int32_t y = 0; y < 216; ++y)
        for (int32_t x = 0; x < 384; ++x) pixels.push_back(calc.pixel(x, y));
    return pixels;
}

// The screens of one language; the English ones come back for comparison.
struct Screens {
    std::vector<uint16_t> system_menu, main_menu, setup, error_box;
};

class LanguageScreens : public ::testing::Test {
  protected:
    void SetUp() override {
        user = fs::temp_directory_path() / ("qel_langscreens_" + std::to_string(::getpid()));
        fs::remove_all(user);
        fs::create_directories(user / "FLASH_Folder");
    }
    void TearDown() override {
        app_entry_override("@RUNMAT", nullptr);
        fs::remove_all(user);
    }

    Screens visit(const Language& language) {
        Screens out;
        // The System application in place of the first application: its language screen.
        auto calc = std::make_unique<HeadlessCalculator>(user);
        model_region.store(MODEL_GENERAL);  // the constructor sets the desktop's start-up model
        app_entry_override("@RUNMAT", system_app_entry);
        EXPECT_TRUE(calc->start());
        EXPECT_TRUE(calc->type("EXE F3"));
        // The list starts on the language in use and wraps around.
        const int32_t moves =
            (language.index - msg_current_language() + MSG_LANGUAGE_COUNT) % MSG_LANGUAGE_COUNT;
        for (int32_t k = 0; k < moves; ++k) EXPECT_TRUE(calc->type("DOWN"));
        EXPECT_TRUE(calc->type("F1"));
        EXPECT_EQ(msg_current_language(), language.index) << language.code;
        EXPECT_EQ(msg_current_label_set(), language.label_set) << language.code;
        save(*calc, language, "language");
        EXPECT_TRUE(calc->type("EXIT EXIT"));
        out.system_menu = screen_of(*calc);
        save(*calc, language, "system_menu");
        calc.reset();
        app_entry_override("@RUNMAT", nullptr);

        // The calculation application with the same choice: main menu, SETUP, an error box.
        calc = std::make_unique<HeadlessCalculator>(user);
        model_region.store(MODEL_GENERAL);
        EXPECT_TRUE(calc->start());
        (void)msg_select_language(language.index);  // as the language screen chose above
        (void)msg_select_label_set(language.label_set);
        EXPECT_TRUE(calc->type("RIGHT LEFT"));  // the main menu draws itself again
        out.main_menu = screen_of(*calc);
        save(*calc, language, "main_menu");
        EXPECT_TRUE(calc->type("EXE SHIFT MENU"));
        out.setup = screen_of(*calc);
        save(*calc, language, "setup");
        EXPECT_TRUE(calc->type("EXIT 1 DIVIDE 0 EXE"));
        out.error_box = screen_of(*calc);
        save(*calc, language, "error_box");
        EXPECT_TRUE(calc->type("EXIT"));
        calc.reset();
        return out;
    }
    static void save(const HeadlessCalculator& calc, const Language& language,
                     const std::string& screen) {
        calc.save_png(
            test_output_path("lang_" + std::string(language.code) + "_" + screen + ".png"));
    }

    fs::path user;
};

// Every language shows its own texts on these screens; a language whose table is not there
// yet looks like English, which the comparison lets pass only for the tables merged later.
TEST_F(LanguageScreens, EachLanguageShowsItsOwnTexts) {
    const Screens english = visit(kLanguages[0]);
    for (size_t i = 1; i < std::size(kLanguages); ++i) {
        const Language& language = kLanguages[i];
        const Screens own = visit(language);
        if (!msg_language_text(language.index, 2)) continue;  // no table for it yet
        EXPECT_NE(own.system_menu, english.system_menu) << language.code;
        EXPECT_NE(own.main_menu, english.main_menu) << language.code;
        EXPECT_NE(own.setup, english.setup) << language.code;
        EXPECT_NE(own.error_box, english.error_box) << language.code;
    }
}

}  // namespace
