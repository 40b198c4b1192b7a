// The add-in's own message tables: every language has all 650 texts, each drawn whole within the
// field its screen gives it and with a picture for every character, the lookup by the system's
// language (English for a missing text, nothing without a language), and the plain-Latin search
// forms.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "apps/periodic/model/elem_texts.h"
#include "sysui/glyphs.h"
#include "sysui/messages.h"
#include "sysui/text.h"

namespace {

const char* const kLanguage[] = {"en", "es", "de", "fr", "pt", "zh", "it"};

struct Field {
    int32_t first;
    int32_t last;
    bool mini;
    int32_t x;
    int32_t limit;  // the first pixel column the text must not reach
};
// Where the screens draw each range (content x from, up to the right edge given).
constexpr Field kFields[] = {
    {2, 5, false, 36, 342},              // popups: x 36..341
    {6, 10, false, 0, 378},              // the version notice's text rows
    {11, 11, false, 0, 378},             // the export screen's title
    {12, 13, false, 36, 342},            // the weight reset's question
    {14, 17, false, 0, 378},             // start menu lines, centred within x 0..377
    {18, 18, false, 36, 342},            // "Search"
    {22, 22, false, 36, 342 - 3 * 18},   // "Atomic No.:" and its three digits
    {23, 23, false, 36, 342},            // " Nothing"
    {25, 142, false, 36, 342 - 2 * 18},  // names in the search list, " *" after them
    {25, 142, true, 0, 192 - 12},        // names on the detail page, "*" after them, photo at 192
    {143, 378, true, 0, 384},            // usage notes, the whole width
    {379, 386, true, 12, 192},           // classification lines, left of the photo
    {399, 411, false, 0, 378},           // constants titles and category lines
    {412, 528, false, 36, 342},          // constant names in the detail popup
};

struct Drawn {
    uint8_t end;
    uint8_t blanks;
    int32_t end_x;
};
Drawn draw(const MessageText& m, const Field& f) {
    (void)msg_select_codepage(m.code_page);
    text_audit_start();
    int32_t x = f.x;
    int32_t y = 0;
    if (f.mini) {
        (void)text_draw_mini(&x, &y, m.text, 0, f.limit, 0, 0xFFFF, 1, nullptr);
    } else {
        (void)text_draw(f.x, 0, m.text, 0, f.limit, 0, 0xFFFF, 1);
    }
    text_audit_stop();
    (void)msg_select_codepage(0);
    Drawn d{TEXT_AUDIT_WHOLE, 0, f.x};
    for (int32_t i = 0; i < text_audit_count(); ++i) {
        const TextAuditNote* note = text_audit_note(i);
        if (note->end != TEXT_AUDIT_WHOLE) d.end = note->end;
        d.blanks = static_cast<uint8_t>(d.blanks + note->blank_codes);
        d.end_x = note->end_x;
    }
    return d;
}

TEST(ElemTexts, EveryLanguageHasEveryMessage) {
    for (int32_t language = 0; language < MSG_LANGUAGE_COUNT; ++language) {
        for (int32_t n = 0; n < ELEM_MSG_COUNT; ++n) {
            EXPECT_NE(elem_msg_language_text(language, n), nullptr)
                << kLanguage[language] << " " << n;
        }
    }
}

TEST(ElemTexts, EveryTextFitsItsFieldWithAPictureForEachCharacter) {
    // The check itself: a note too long for a narrow field is reported as cut.
    ASSERT_EQ(msg_select_language(MSG_LANG_ENGLISH), 1);
    MessageText probe{};
    elem_msg_text(143, &probe);
    EXPECT_EQ(draw(probe, Field{143, 143, true, 0, 100}).end, TEXT_AUDIT_LIMIT);
    for (int32_t language = 0; language < MSG_LANGUAGE_COUNT; ++language) {
        ASSERT_EQ(msg_select_language(language), 1);
        for (const Field& f : kFields) {
            for (int32_t n = f.first; n <= f.last; ++n) {
                // The Chinese names of 104-114 and 116-118 are pictures on both screens.
                if (language == MSG_LANG_CHINESE && n >= 24 + 104 && n <= 24 + 118 && n != 24 + 115)
                    continue;
                MessageText m{};
                elem_msg_text(n, &m);
                ASSERT_LT(std::strlen(reinterpret_cast<const char*>(m.text)), 85u);
                const Drawn d = draw(m, f);
                EXPECT_EQ(d.end, TEXT_AUDIT_WHOLE)
                    << kLanguage[language] << " " << n << " \"" << m.text << "\" ends at x "
                    << d.end_x << ", field up to " << f.limit - 1 << (f.mini ? " (mini)" : "");
                EXPECT_EQ(d.blanks, 0) << kLanguage[language] << " " << n;
            }
        }
    }
}

TEST(ElemTexts, LookupByTheSystemLanguage) {
    MessageText m{};
    msg_reset();  // no language selected: every text is empty
    EXPECT_EQ(elem_msg_text(14, &m), m.text);
    EXPECT_STREQ(reinterpret_cast<const char*>(m.text), "");
    ASSERT_EQ(msg_select_language(MSG_LANG_ENGLISH), 1);
    elem_msg_text(14, &m);
    EXPECT_STREQ(reinterpret_cast<const char*>(m.text), "Periodic Table");
    elem_msg_text(24 + 79, &m);
    EXPECT_STREQ(reinterpret_cast<const char*>(m.text), "Gold");
    for (int32_t n : {-1, ELEM_MSG_COUNT}) {
        m.code_page = 7;
        elem_msg_text(n, &m);
        EXPECT_STREQ(reinterpret_cast<const char*>(m.text), "") << n;
        EXPECT_EQ(m.code_page, 0) << n;
    }
    ASSERT_EQ(msg_select_language(MSG_LANG_CHINESE), 1);
    elem_msg_text(24 + 1, &m);
    EXPECT_EQ(m.code_page, 936);
    EXPECT_STREQ(reinterpret_cast<const char*>(m.text), "\xC7\xE2");  // 氢 in GB2312
    ASSERT_EQ(msg_select_language(MSG_LANG_SPANISH), 1);
    elem_msg_text(24 + 1, &m);
    EXPECT_EQ(m.code_page, 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(m.text), "Hidr\xE6\x14geno");  // with its accent
    elem_msg_text(530 + 1, &m);
    EXPECT_STREQ(reinterpret_cast<const char*>(m.text), "Hidrogeno");
    msg_reset();
}

// The search forms are plain letters (Chinese: pinyin with its tone digit and a blank), so that
// typed capitals can match them.
TEST(ElemTexts, PlainNamesAreLettersOnly) {
    for (int32_t language = 0; language < MSG_LANGUAGE_COUNT; ++language) {
        for (int32_t n = 1; n <= 118; ++n) {
            const std::string plain(
                reinterpret_cast<const char*>(elem_msg_language_text(language, 530 + n)));
            ASSERT_FALSE(plain.empty());
            for (char c : plain) {
                const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
                const bool pinyin =
                    language == MSG_LANG_CHINESE && ((c >= '1' && c <= '4') || c == ' ');
                EXPECT_TRUE(letter || pinyin) << kLanguage[language] << " " << n << " " << plain;
            }
        }
    }
}

// A handful of texts every language words its own way: a translated table that kept the English
// text would show it here.
TEST(ElemTexts, TranslationsAreTheirOwn) {
    for (int32_t language = 1; language < MSG_LANGUAGE_COUNT; ++language) {
        for (int32_t n : {2, 11, 14, 16, 18, 23, 24 + 1, 24 + 26, 143, 399, 400, 412, 472}) {
            EXPECT_STRNE(reinterpret_cast<const char*>(elem_msg_language_text(language, n)),
                         reinterpret_cast<const char*>(elem_msg_language_text(0, n)))
                << kLanguage[language] << " " << n;
        }
    }
}

}  // namespace
