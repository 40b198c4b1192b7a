// Every message of every language in its context: the viewer walks over every number of its
// ranges in ascending order, as TEST MODE's lists do, and each screen must draw without an
// error (a sanitizer report, a screen that never lets go) and show the text of its message: the
// text audit of the string drawers must hold a text that begins with the message's text, on the
// screen of the number or, for a number its group skips, on the screen of its group.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "devtools/msgview/msgview.h"
#include "devtools/tests/msgview_fixture.h"
#include "sysui/messages.h"
#include "sysui/text.h"

namespace {

// Numbers whose screens do not draw their own text, each for its reason. The numbers 2259..2400
// have no row (the red line of stars), 3141 and 3149 no screen.
bool not_drawn_by_its_row(int32_t n) {
    switch (n) {
        case 345:   // its row shows the main-memory reset dialog, which names the main memory
        case 1424:  // its group's readouts are those of 1419, 1422 and 1425
        case 1441:  // "Read Error" stands only for a result that cannot be read
        case 1589:  // "Semi-Colon": the CSV screen of the current setting (comma) does not name it
        case 2144:  // its progress popup shows 1868 and 1869
        // The graph commands' titles come from the graph engine's own table of names.
        case 1093:
        case 1964:
        case 1973:
        case 1953:
        case 1954:
        case 2027:
        case 3141:
        case 3149:
            return true;
        default:
            // The main menu's cells draw the names with the menu's own 16-row drawer, which
            // leaves no note in the audit (the cells are checked by their pictures elsewhere).
            return (n >= 1670 && n <= 1689) || (n >= 2259 && n <= 2400);
    }
}

// The numbers the viewer has screens for.
std::vector<int32_t> walked_numbers() {
    std::vector<int32_t> numbers;
    for (int32_t n = 1; n <= 2400; ++n) numbers.push_back(n);
    for (int32_t n = 3131; n <= 3149; ++n) numbers.push_back(n);
    return numbers;
}

// The text of message n in the language as the viewer draws it (its own table, else English),
// or empty when it has none or nothing but blanks.
std::string text_of(int32_t language, int32_t n) {
    const uint8_t* text = msg_language_text(language, n);
    if (text == nullptr) text = msg_english_text(n);
    if (text == nullptr) return {};
    const std::string s(reinterpret_cast<const char*>(text));
    return s.find_first_not_of(' ') == std::string::npos ? std::string() : s;
}

// Whether a note of the audit shows the text: a drawn text that begins with it (its first bytes
// when it is longer than a note keeps), or one that it begins with when the drawer was handed a
// part of it.
bool shown_as(const std::vector<std::string>& notes, const std::string& text) {
    const std::string key = text.substr(0, TEXT_AUDIT_TEXT_BYTES - 1);
    for (const std::string& note : notes) {
        if (note.compare(0, key.size(), key) == 0) return true;
        // A text trimmed of its leading blanks by the screen that draws it.
        const size_t first = key.find_first_not_of(' ');
        if (first != std::string::npos && note.find(key.substr(first)) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// The same, also for a code-page text whose calculator characters are escaped with a backslash
// in the table, which the message printers draw unescaped.
bool shown(const std::vector<std::string>& notes, const std::string& text) {
    if (shown_as(notes, text)) return true;
    std::string unescaped;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) ++i;
        unescaped += text[i];
    }
    return unescaped != text && shown_as(notes, unescaped);
}

// The texts the string drawers drew, and all of them joined in order as one more, for screens
// that draw a text a character at a time.
std::vector<std::string> audit_notes() {
    std::vector<std::string> notes;
    std::string joined;
    for (int32_t i = 0; i < text_audit_count(); ++i) {
        notes.emplace_back(reinterpret_cast<const char*>(text_audit_note(i)->text));
        joined += notes.back();
    }
    notes.push_back(joined);
    return notes;
}

class MsgViewWalk : public FedScreenTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(MsgViewWalk, EveryMessageIsShownInItsContext) {
    const int32_t language = GetParam();
    ASSERT_EQ(msg_select_language(language), 1);
    std::vector<std::string> group_notes;
    std::vector<int32_t> not_shown;
    // QEL_MSGVIEW_PNG="n1 n2 ..." keeps a PNG of those numbers' first screens for review.
    std::vector<int32_t> pictured;
    if (const char* list = std::getenv("QEL_MSGVIEW_PNG"); list != nullptr) {
        for (const char* p = list; *p != 0;) {
            char* end = nullptr;
            const long v = std::strtol(p, &end, 10);
            if (end == p) break;
            pictured.push_back(static_cast<int32_t>(v));
            p = end;
        }
    }
    for (const int32_t n : walked_numbers()) {
        if (std::find(pictured.begin(), pictured.end(), n) != pictured.end()) {
            on_wait([this, n, language](int key) {
                if (key == 1) {
                    (void)png("msgview_walk_" + std::to_string(language) + "_" + std::to_string(n));
                }
            });
        } else {
            on_wait(nullptr);
        }
        name_screen("language " + std::to_string(language) + " message " + std::to_string(n));
        clear_fed();
        text_audit_start();
        const int32_t result = msgchk_show_message(n, apps_);
        text_audit_stop();
        if (result == 1) group_notes = audit_notes();
        const std::string text = text_of(language, n);
        if (!text.empty() && !not_drawn_by_its_row(n) && !shown(group_notes, text)) {
            not_shown.push_back(n);
        }
    }
    std::string list;
    for (const int32_t n : not_shown) list += " " + std::to_string(n);
    EXPECT_TRUE(not_shown.empty()) << not_shown.size() << " messages not shown:" << list;
}

INSTANTIATE_TEST_SUITE_P(Languages, MsgViewWalk,
                         ::testing::Values(MSG_LANG_ENGLISH, MSG_LANG_SPANISH, MSG_LANG_GERMAN,
                                           MSG_LANG_FRENCH, MSG_LANG_PORTUGUESE, MSG_LANG_CHINESE,
                                           MSG_LANG_ITALIAN));

}  // namespace

namespace {

// Every message the viewer shows has a text of its own in every language's table: none falls
// back to English.
TEST(MsgViewTables, NoShownMessageIsMissingFromALanguage) {
    for (int32_t language = MSG_LANG_SPANISH; language < MSG_LANGUAGE_COUNT; ++language) {
        std::string missing;
        for (const int32_t n : walked_numbers()) {
            if (msg_english_text(n) != nullptr && msg_language_text(language, n) == nullptr) {
                missing += " " + std::to_string(n);
            }
        }
        EXPECT_TRUE(missing.empty()) << "language " << language << ":" << missing;
    }
}

}  // namespace
