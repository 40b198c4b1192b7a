// The Geometry messages: the look-up with its English fallback and its limits, the texts the
// application names, and the seven tables against each other.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "apps/geometry/document/geo_messages.h"
#include "sysui/messages.h"

namespace {

std::string Text(int32_t n, uint16_t* code_page = nullptr) {
    MessageText out{};
    const uint8_t* text = geo_msg_text(n, &out);
    if (code_page != nullptr) *code_page = out.code_page;
    return reinterpret_cast<const char*>(text);
}

// The numbers a language's table has no text for (they fall back to English).
std::set<int32_t> Missing(int32_t language) {
    std::set<int32_t> none;
    for (int32_t n = 25; n <= 29; ++n) none.insert(n);
    if (language == MSG_LANG_ENGLISH) return none;
    if (language == MSG_LANG_CHINESE) {
        for (int32_t n = 132; n <= 140; ++n) none.insert(n);
        for (const int32_t n : {154, 155, 168, 169}) none.insert(n);
        return none;
    }
    for (const int32_t n : {78, 79, 217, 218, 346, 347}) none.insert(n);
    for (int32_t n = 122; n <= 128; ++n) none.insert(n);
    for (int32_t n = 131; n <= 140; ++n) none.insert(n);
    for (int32_t n = 379; n <= 382; ++n) none.insert(n);
    if (language == MSG_LANG_GERMAN) none.insert(348);
    return none;
}

TEST(GeoMessages, TheEnglishTextsAndTheFallback) {
    ASSERT_EQ(msg_select_language(MSG_LANG_ENGLISH), 1);
    EXPECT_EQ(Text(2), "   Press:[EXIT]  ");
    EXPECT_EQ(Text(172), "Point");
    EXPECT_EQ(Text(277), "Too Many Objects!");
    EXPECT_EQ(Text(9), std::string(17, ' '));
    EXPECT_EQ(Text(378), "");
    // The arrows are two-byte calculator characters: 24 bytes in all.
    EXPECT_EQ(Text(129), "[\xE6\x90][\xE6\x91]: Select Figure ");
    EXPECT_EQ(Text(129).size(), 24u);
    for (int32_t language = 0; language < MSG_LANGUAGE_COUNT; ++language) {
        ASSERT_EQ(msg_select_language(language), 1);
        EXPECT_EQ(Text(26), "") << language;
        EXPECT_EQ(Text(383), "") << language;
        EXPECT_EQ(Text(-1), "") << language;
    }
    ASSERT_EQ(msg_select_language(MSG_LANG_SPANISH), 1);
    uint16_t code_page = 99;
    EXPECT_EQ(Text(78, &code_page), "Length Unit  :");
    EXPECT_EQ(code_page, 0);
    EXPECT_EQ(Text(0), "Espa\xE6\x12ol");
    ASSERT_EQ(msg_select_language(MSG_LANG_CHINESE), 1);
    EXPECT_EQ(Text(2, &code_page), "   \xB0\xB4:[EXIT]     ");
    EXPECT_EQ(code_page, 936);
    EXPECT_EQ(Text(132, &code_page), std::string(17, ' '));
    EXPECT_EQ(code_page, 0);
    EXPECT_EQ(Text(1), "\xD6\xD0\xCE\xC4");
    // Without a language nothing is looked up.
    msg_reset();
    EXPECT_EQ(Text(2, &code_page), "");
    EXPECT_EQ(code_page, 0);
}

// Every table has a text where its language has one and none where it falls back; no text is
// longer than a look-up copies; and the translations are the language's own, not English.
TEST(GeoMessages, EveryLanguageHasItsOwnTable) {
    const LanguageRecord& english = *geo_msg_record(MSG_LANG_ENGLISH);
    for (int32_t language = 0; language < MSG_LANGUAGE_COUNT; ++language) {
        const LanguageRecord& r = *geo_msg_record(language);
        EXPECT_STREQ(r.model, "KM304");
        EXPECT_EQ(r.first, 0);
        EXPECT_EQ(r.last, 382);
        EXPECT_EQ(r.code_page, language == MSG_LANG_CHINESE ? 936u : 0u);
        const std::set<int32_t> missing = Missing(language);
        int same = 0;
        int translated = 0;
        for (int32_t n = 0; n <= GEO_MSG_LAST; ++n) {
            const uint8_t* text = r.text(n);
            EXPECT_EQ(text == nullptr, missing.count(n) == 1) << language << " " << n;
            if (text == nullptr) continue;
            const std::string s(reinterpret_cast<const char*>(text));
            EXPECT_LE(s.size(), static_cast<size_t>(GEO_MSG_TEXT_LIMIT)) << language << " " << n;
            if (language == MSG_LANG_ENGLISH || s.find_first_not_of(' ') == std::string::npos) {
                continue;
            }
            ++translated;
            if (s == reinterpret_cast<const char*>(english.text(n))) ++same;
        }
        // Words that read the same in both languages (Option, Rotation, Ellipse ...) are few.
        if (language != MSG_LANG_ENGLISH) {
            EXPECT_LT(same * 10, translated) << language << ": " << same << " of " << translated;
        }
    }
}

}  // namespace
