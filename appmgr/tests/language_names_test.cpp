// The language lookups of the start-up and the Language screen's list drawing: records and names
// of the message languages and label sets, the current one, and the menu-language match that a
// redraw after a choice on the message list performs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "appmgr/sysapps/system/system_app.h"
#include "base/display.h"
#include "sysui/language_choice.h"
#include "sysui/messages.h"
#include "testsupport/calc_state.h"

namespace {

// The pointer must be non-null and the text zero-terminated. Bytes are copied as they are, with no
// code page conversion.
std::string str(const uint8_t* text) {
    return std::string(reinterpret_cast<const char*>(text));
}

// The chosen language and label set are state shared beyond one test, so each test begins from
// English and set 0, and they are put back afterwards.
class LanguageNames : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_calculator_state();
        ASSERT_EQ(msg_select_language(MSG_LANG_ENGLISH), 1);
        ASSERT_EQ(msg_select_label_set(0), 1);
    }
    void TearDown() override {
        (void)msg_select_language(MSG_LANG_ENGLISH);
        (void)msg_select_label_set(0);
    }
};

TEST_F(LanguageNames, RecordsExistForTheSevenLanguagesAndThreeBuiltInSets) {
    struct Case {
        int32_t index;
        int flag;
        bool present;
    };
    // Flag 0 looks up message languages and flag 1 label sets. Each kind is tried at its last
    // valid index and one past it (6 and 7, 2 and 3), and at -1.
    const Case cases[] = {{0, 0, true}, {6, 0, true}, {7, 0, false}, {-1, 0, false},
                          {0, 1, true}, {2, 1, true}, {3, 1, false}, {-1, 1, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(app_language_table(c.index, c.flag) != nullptr, c.present)
            << c.index << " " << c.flag;
    }
    // The two functions take their arguments in opposite order: index then flag here, flag then
    // index in the built-in lookup. Pointers are compared, so it must be the very same record.
    EXPECT_EQ(app_language_table(3, 0), msg_builtin_record(0, 3));
    EXPECT_EQ(app_language_table(1, 1), msg_builtin_record(1, 1));
}

TEST_F(LanguageNames, NamesAsTheLanguageScreenShowsThem) {
    struct Case {
        int32_t index;
        int flag;
        const char* prefix;  // the name starts with it ("" for an empty name)
        uint16_t code_page;
    };
    const Case cases[] = {
        {MSG_LANG_ENGLISH, 0, "English", 0},
        {MSG_LANG_GERMAN, 0, "Deutsch", 0},
        {MSG_LANG_FRENCH, 0, "Fran", 0},
        {MSG_LANG_ITALIAN, 0, "Italiano", 0},
        {MSG_LANG_CHINESE, 0, "", 936},
        {7, 0, "", 0},
        {0, 1, "English", 0},
        {2, 1, "Fran", 0},
        {1, 1, "", 936},
        {3, 1, "", 0},
    };
    for (const Case& c : cases) {
        // No row expects 0xFFFF, so a lookup that leaves the code page unwritten fails, even for
        // an absent record, which must report 0.
        uint16_t code_page = 0xFFFF;
        const std::string name = str(app_language_name(c.index, c.flag, &code_page));
        EXPECT_EQ(name.rfind(c.prefix, 0), 0u) << c.index << " " << c.flag << ": " << name;
        EXPECT_EQ(code_page, c.code_page) << c.index << " " << c.flag;
        const bool present = app_language_table(c.index, c.flag) != nullptr;
        // An empty prefix matches every name, so this check separates Chinese, whose name must not
        // be empty, from index 7, whose name must be.
        EXPECT_EQ(!name.empty(), present) << c.index << " " << c.flag;
    }
}

TEST_F(LanguageNames, CurrentLanguageAndLabelSet) {
    // German messages with label set 2 give the two selections different names, so a call that
    // mixed up the flag would show.
    ASSERT_EQ(msg_select_language(MSG_LANG_GERMAN), 1);
    ASSERT_EQ(msg_select_label_set(2), 1);
    int32_t index = -1;
    uint8_t text[MSG_TEXT_SIZE] = {};
    uint16_t code_page = 0xFFFF;
    app_language_current(&index, text, &code_page, 0);
    EXPECT_EQ(index, MSG_LANG_GERMAN);
    EXPECT_EQ(str(text), "Deutsch");
    EXPECT_EQ(code_page, 0);
    app_language_current(&index, text, &code_page, 1);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(str(text).rfind("Fran", 0), 0u);
}

TEST_F(LanguageNames, RedrawAfterAChoiceMatchesTheMenuLanguage) {
    struct Case {
        int32_t language;
        int reload;
        int32_t label_set;  // after the redraw
    };
    const Case cases[] = {
        {MSG_LANG_FRENCH, 0, 2},   // a choice: French labels follow
        {MSG_LANG_CHINESE, 0, 1},  // Chinese labels
        {MSG_LANG_GERMAN, 0, 0},   // no German set: English
        {MSG_LANG_FRENCH, 1, 0},   // opening the list (reload) leaves the labels alone
    };
    for (const Case& c : cases) {
        // Starting each row from set 0 means a 1 or 2 must come from this redraw, and the reload
        // row's 0 means the labels were left alone.
        ASSERT_EQ(msg_select_label_set(0), 1);
        ASSERT_EQ(msg_select_language(c.language), 1);
        LanguageWindow window{0, c.language < 5 ? c.language : 0};
        int reload = c.reload;
        // Starts at 1 so that the check for 0 below proves the redraw cleared it.
        int name_flag = 1;
        system_app_language_redraw(&window, 0, MSG_LANGUAGE_COUNT, &reload, &name_flag);
        EXPECT_EQ(msg_current_label_set(), c.label_set) << c.language << " " << c.reload;
        EXPECT_EQ(reload, 0);
        EXPECT_EQ(name_flag, 0);
    }
}

}  // namespace
