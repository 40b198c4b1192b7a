// The desktop's language from locale names and the environment.
#include "platform/locale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

TEST(Locale, LanguageOfLocaleNames) {
    struct Case {
        const char* name;
        const char* code;
    };
    // A code is the run of letters before the first "_", ".", "@" or ":", in lower case: "pt_BR"
    // gives "pt" and "IT" gives "it". The names "C" and "POSIX", a lone letter, a digit within the
    // run or no leading letters give an empty code.
    const Case cases[] = {
        {"fr_FR.UTF-8", "fr"}, {"de_DE@euro", "de"}, {"pt_BR", "pt"},    {"zh_CN.GB18030", "zh"},
        {"IT", "it"},          {"ast_ES", "ast"},    {"en", "en"},       {"C", ""},
        {"C.UTF-8", ""},       {"POSIX", ""},        {"", ""},           {"f", ""},
        {"fr1_FR", ""},        {"../fr", ""},        {"fr:en_GB", "fr"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform_language_of_locale(c.name), c.code) << c.name;
    }
}

// Sets the locale variables for one case and puts them back afterwards.
class LocaleEnvironment : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : NAMES) {
            const char* value = std::getenv(name);
            // nullopt keeps an unset variable apart from one set to empty text, so TearDown can
            // restore either state.
            saved_.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
    }
    void TearDown() override {
        // SetUp pushes one value per name in the order of NAMES, so the same index pairs them.
        for (size_t i = 0; i < std::size(NAMES); ++i) {
            if (saved_[i]) {
                setenv(NAMES[i], saved_[i]->c_str(), 1);
            } else {
                unsetenv(NAMES[i]);
            }
        }
    }
    static constexpr const char* NAMES[] = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};
    std::vector<std::optional<std::string>> saved_;
};

// Settings add up through the test: each step leaves the other variables in place, so a changed
// answer shows which one ranks higher.
TEST_F(LocaleEnvironment, FirstSetVariableWinsAndLanguageListGoesFirst) {
    EXPECT_EQ(platform_locale_language(), "");
    setenv("LANG", "de_DE.UTF-8", 1);
    EXPECT_EQ(platform_locale_language(), "de");
    setenv("LC_MESSAGES", "es_ES.UTF-8", 1);
    EXPECT_EQ(platform_locale_language(), "es");
    setenv("LC_ALL", "", 1);  // empty: not set
    EXPECT_EQ(platform_locale_language(), "es");
    setenv("LANGUAGE", "it:en", 1);
    EXPECT_EQ(platform_locale_language(), "it");
    // Under the C locale the language list is not read.
    setenv("LC_ALL", "C", 1);
    // LANGUAGE still holds "it:en" and LC_MESSAGES "es_ES.UTF-8" here, yet neither is used.
    EXPECT_EQ(platform_locale_language(), "");
}

}  // namespace
