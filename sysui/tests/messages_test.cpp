// Messages and languages: the English table, language selection and fallback, label sets and
// language files read from the storage memory.
#include "sysui/messages.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/headless_host.h"
#include "sysui/glyphs.h"

namespace {

// Checks the message layer through its public calls: text lookup by number, language and label-set
// selection, use counters, label pictures, text appending and language files. The layer keeps its
// selection, file choices and counts in shared state, so a base fixture resets it before and after
// each test, and a lookup test then selects the language or set it needs. The file tests add a
// headless host over a temporary folder. They build language files byte by byte, write them where
// the layer looks for them, and read them back through the listing, header, label and name calls.
std::string text_of(const uint8_t* text) {
    return text ? std::string(reinterpret_cast<const char*>(text)) : std::string("<null>");
}

class MessagesTest : public ::testing::Test {
  protected:
    // Tests depend on this reset: one expects lookups to fail because no language is selected yet,
    // and the counter test counts from zero without clearing first.
    void SetUp() override { msg_reset(); }
    void TearDown() override {
        msg_reset();
        // The code page test fills the glyph slots, which are state outside the message layer, so
        // they are emptied separately.
        font_clear_slots();
    }
};

// ---- The English table ----------------------------------------------------------------------

TEST_F(MessagesTest, EnglishTextsAsQuoted) {
    // Padding is part of each text, so blanks must match exactly. The text of 3080 is split into
    // two literals because a hex escape takes in every hex digit after it: written in one piece,
    // the 1 of "1.5" would join \xBE.
    const struct {
        int32_t n;
        const char* text;
    } cases[] = {
        {0, "English"},
        {1, "English"},
        {2, "   Press:[EXIT]  "},
        {3, "   Yes:[F1]      "},
        {4, "   No :[F6]      "},
        {56, ""},
        {57, "      Break      "},
        {58, ""},
        {77, " Memory ERROR    "},
        {80, " Syntax ERROR    "},
        {143, "         In List "},
        {807, "More solutions "},
        {808, "may exist.           "},
        {372, "    Complete!    "},
        // The size lines of the coefficient screens, right-aligned before their ":".
        {190, "          Unknowns"},
        {194, "            Degree"},
        // The colour names of the graph settings, by message number.
        {2154, "White"},
        {2155, "Yellow"},
        {2156, "Cyan"},
        {2157, "Green"},
        {2158, "Magenta"},
        {2159, "Red"},
        {2160, "Blue"},
        {2161, "Black"},
        {3080,
         "Y-Range:\xE5\xBE"
         "1.5"},
    };
    ASSERT_TRUE(msg_select_language(MSG_LANG_ENGLISH));
    for (const auto& c : cases) {
        MessageText out;
        // text_of turns a null answer into "<null>", so a missing text shows up as a mismatch
        // instead of a crash. It also keeps null apart from empty: messages 56 and 58 must exist
        // and hold an empty text.
        EXPECT_EQ(text_of(msg_get_text(c.n, &out)), c.text) << "message " << c.n;
        EXPECT_EQ(out.code_page, 0) << "message " << c.n;
    }
}

TEST_F(MessagesTest, EnglishTextsFitTheLongestMessage) {
    // The longest English message has 34 bytes; anything longer would be a collecting error.
    int count = 0;
    // Numbers without an English text are gaps and are skipped. The count after the loop is needed
    // because a table of nothing but gaps would pass the length check without testing anything.
    for (int32_t n = 0; n < MSG_COUNT; ++n) {
        const uint8_t* text = msg_english_text(n);
        if (!text) continue;
        ++count;
        EXPECT_LE(std::strlen(reinterpret_cast<const char*>(text)), 34u) << "message " << n;
    }
    EXPECT_GT(count, 1000);
}

TEST_F(MessagesTest, NumbersOutsideEveryRangeOrNoLanguageGiveNull) {
    MessageText out;
    // A nonzero code page is stored first, so the 0 expected below proves that a failed lookup
    // clears the field rather than leaving it alone.
    out.code_page = 936;
    EXPECT_EQ(msg_get_text(2, &out), nullptr);  // no language selected yet
    EXPECT_EQ(out.code_page, 0);
    uint32_t code_page = 0;
    const uint8_t* entry = nullptr;
    // The last argument picks the kind of entry, 0 for messages and 1 for labels. Both kinds must
    // be refused while nothing is selected.
    EXPECT_EQ(msg_lookup_entry(&code_page, &entry, 2, 0), 0);
    EXPECT_EQ(msg_lookup_entry(&code_page, &entry, 1, 1), 0);

    msg_select_language(MSG_LANG_GERMAN);
    uint8_t plain[MSG_TEXT_SIZE];
    // The expected text is worked out from the German table itself, so the check holds whether or
    // not message 4 is translated there; without a translation the English text must come back.
    const uint8_t* german = msg_language_text(MSG_LANG_GERMAN, 4);
    EXPECT_EQ(text_of(msg_copy_text(plain, 4)), german ? text_of(german) : "   No :[F6]      ");
    // MSG_COUNT is the first number past the end. 40000 does not fit a signed 16-bit integer, so
    // it would turn negative if the number were narrowed on the way.
    for (const int32_t n : {-1, MSG_COUNT, 40000}) {
        EXPECT_EQ(msg_get_text(n, &out), nullptr) << n;
        EXPECT_EQ(msg_copy_text(out.text, n), nullptr) << n;
    }
}

// ---- Selection ----------------------------------------------------------------------------------

TEST_F(MessagesTest, DefaultsFollowTheRegionalModel) {
    // Label sets have their own numbering, separate from the languages: model 2 gives French with
    // set 2, model 3 gives Chinese with set 1. A model without an entry of its own, such as 7,
    // ends up with English and set 0.
    const struct {
        int32_t model;
        int32_t language;
        int32_t label_set;
    } cases[] = {{0, MSG_LANG_ENGLISH, 0},
                 {1, MSG_LANG_ENGLISH, 0},
                 {2, MSG_LANG_FRENCH, 2},
                 {3, MSG_LANG_CHINESE, 1},
                 {7, MSG_LANG_ENGLISH, 0}};
    for (const auto& c : cases) {
        msg_set_regional_model(c.model);
        // Both file choices are filled with an old name and index first. Choosing the defaults
        // must wipe them, or a file chosen earlier would stay in force beside the built-in
        // language.
        std::strcpy(msg_language_file_choice().name, "OLDFILE");
        msg_language_file_choice().index = 4;
        std::strcpy(msg_label_file_choice().name, "OLDFILE");
        msg_label_file_choice().index = 4;
        msg_init_default_language();
        msg_init_default_label_set();
        EXPECT_EQ(msg_current_language(), c.language) << "model " << c.model;
        EXPECT_EQ(msg_current_label_set(), c.label_set) << "model " << c.model;
        EXPECT_EQ(msg_current_label_record(), msg_builtin_record(1, c.label_set));
        EXPECT_STREQ(msg_language_file_choice().name, "");
        EXPECT_EQ(msg_language_file_choice().index, MSG_NO_FILE);
        EXPECT_STREQ(msg_label_file_choice().name, "");
        EXPECT_EQ(msg_label_file_choice().index, MSG_NO_FILE);
    }
}

TEST_F(MessagesTest, SelectionRefusesUnknownIndexes) {
    // Italian is selected first so that a refused index can be seen to leave it in place; an index
    // that was stored or reset to English would show at once.
    ASSERT_EQ(msg_select_language(MSG_LANG_ITALIAN), 1);
    for (const int32_t index : {7, -1, 100}) {
        EXPECT_EQ(msg_select_language(index), 0);
        EXPECT_EQ(msg_current_language(), MSG_LANG_ITALIAN);
    }
    // Label sets store any index; only the built-in ones have a record.
    EXPECT_EQ(msg_select_label_set(2), 1);
    // The result tells whether the index has a built-in record, not whether it was stored. Index 3
    // returns 0 and is still the current set afterwards, which is how the file tests select a
    // language file.
    EXPECT_EQ(msg_select_label_set(3), 0);
    EXPECT_EQ(msg_current_label_set(), 3);
    EXPECT_EQ(msg_current_label_record(), nullptr);
}

TEST_F(MessagesTest, LanguagesGiveTheirNamesAndFallBackToEnglish) {
    // Messages 0 and 1 both name the language, but Chinese has a one-byte name in 0 and a two-byte
    // name in 1, so only the second carries code page 936. "Fran...ais" is split because the a
    // after \x08 would be read as another hex digit.
    const struct {
        int32_t language;
        const char* name0;
        const char* name1;
        uint16_t code_page;
    } cases[] = {
        {MSG_LANG_ENGLISH, "English", "English", 0},
        {MSG_LANG_SPANISH, "Espa\xE6\x12ol", "Espa\xE6\x12ol", 0},
        {MSG_LANG_GERMAN, "Deutsch", "Deutsch", 0},
        {MSG_LANG_FRENCH,
         "Fran\xE6\x08"
         "ais",
         "Fran\xE6\x08"
         "ais",
         0},
        {MSG_LANG_PORTUGUESE, "Portugu\xE6\x0Bs", "Portugu\xE6\x0Bs", 0},
        {MSG_LANG_CHINESE, "Chinese", "\xD6\xD0\xCE\xC4", 936},
        {MSG_LANG_ITALIAN, "Italiano", "Italiano", 0},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(msg_select_language(c.language), 1);
        MessageText out;
        // A text of one-byte characters only is a calculator text in every language.
        EXPECT_EQ(text_of(msg_get_text(0, &out)), c.name0);
        EXPECT_EQ(out.code_page, 0);
        EXPECT_EQ(text_of(msg_get_text(1, &out)), c.name1);
        EXPECT_EQ(out.code_page, c.code_page);
        // The language's own text in its code page when it holds a character of its own;
        // untranslated, the English text in the English code page.
        const uint8_t* own = msg_language_text(c.language, 3);
        EXPECT_EQ(text_of(msg_get_text(3, &out)), own ? text_of(own) : "   Yes:[F1]      ");
        // A byte above 0x7E marks a character outside the one-byte range, and only then is the
        // language's code page expected. With no own text the loop does not run and 0 is expected.
        // In the other languages such a byte changes nothing, since their code page is 0 as well.
        bool own_character = false;
        for (const uint8_t* p = own; p != nullptr && *p != 0; ++p) own_character |= *p > 0x7E;
        EXPECT_EQ(out.code_page, own_character ? c.code_page : 0);
        // Bit 16 is set for every language and the low 16 bits hold the code page: Chinese gives
        // 0x103A8, as 936 is 0x3A8, and the others give 0x10000.
        EXPECT_EQ(msg_language_flags(), 0x10000u | c.code_page);
    }
}

TEST_F(MessagesTest, LanguageAndLabelSetInformation) {
    LanguageInfo info;
    for (int32_t index = 0; index < MSG_LANGUAGE_COUNT; ++index) {
        ASSERT_EQ(msg_language_info(0, &info, index), 1);
        EXPECT_EQ(info.first, 0);
        EXPECT_EQ(info.last, 3469);
        EXPECT_EQ(info.version, 0x0380);
        EXPECT_EQ(info.code_page, index == MSG_LANG_CHINESE ? 936 : 0);
    }
    // Index 7 is one past the last language. A first argument of 1 is refused even with index 3,
    // which the loop above accepted with 0.
    EXPECT_EQ(msg_language_info(0, &info, 7), 0);
    EXPECT_EQ(msg_language_info(1, &info, 3), 0);
    LabelSetInfo labels;
    for (int32_t index = 0; index < MSG_LABEL_SET_COUNT; ++index) {
        ASSERT_EQ(msg_label_set_info(index, &labels), 1);
        EXPECT_EQ(labels.first, 0);
        EXPECT_EQ(labels.last, 1408);
        EXPECT_EQ(labels.version, 0x0370);
        EXPECT_STREQ(labels.model, "Km304");
    }
}

// ---- Lookup, counters and labels ------------------------------------------------------------

TEST_F(MessagesTest, UseCountersCountSuccessfulLookupsAndLabelCodesBelowLimits) {
    msg_select_language(MSG_LANG_ENGLISH);
    msg_select_label_set(0);
    MessageText out;
    // Two successful lookups must count as 2. Number 3470 lies just above the last message number,
    // 3469, and its count must stay 0.
    msg_get_text(2, &out);
    msg_get_text(2, &out);
    msg_get_text(3470, &out);  // no text: not counted
    EXPECT_EQ(msg_use_count(2), 2u);
    EXPECT_EQ(msg_use_count(3470), 0u);

    const uint8_t* picture = nullptr;
    // Label codes are counted by range alone, unlike messages. Code 1499 lies beyond the last
    // label number, 1408, and has no picture, yet it counts. Codes 1500 and -1 fall outside the
    // counter array and must not be counted.
    fkey_get_label_bitmap(1499, &picture);
    fkey_get_label_bitmap(1500, &picture);
    fkey_get_label_bitmap(-1, &picture);
    EXPECT_EQ(msg_label_use_count(1499), 1u);
    EXPECT_EQ(msg_label_use_count(1500), 0u);
    msg_use_counts_clear();
    EXPECT_EQ(msg_use_count(2), 0u);
    EXPECT_EQ(msg_label_use_count(1499), 0u);
}

// The developer tools' counter form: modes 0 (clear the array), 1 (count), others (read); -1
// outside the range, with nothing changed.
TEST_F(MessagesTest, DeveloperCounterFormsClearCountAndRefuseOutOfRange) {
    struct Case {
        int32_t (*counter)(int, int32_t);
        int mode;
        int32_t number;
        int32_t answer;
    };
    msg_use_counts_clear();
    // The rows build on each other and must keep their order. Two counts bring message 3499 to 2;
    // the refused clear with 3500 must leave that, as the next row with mode 7 reads 2. Clearing
    // the label counters with number 0 also empties 1499 but leaves the message count at 2.
    // Clearing messages with number 12 then brings 3499 to 0, so a clear covers the whole array
    // and not just the given number.
    const Case cases[] = {
        {msgchk_message_use_counter, 1, 3499, 1},  {msgchk_message_use_counter, 1, 3499, 2},
        {msgchk_message_use_counter, 2, 3499, 2},  {msgchk_message_use_counter, 1, 3500, -1},
        {msgchk_message_use_counter, 0, 3500, -1}, {msgchk_message_use_counter, 7, 3499, 2},
        {msgchk_message_use_counter, 1, -1, -1},   {msgchk_label_use_counter, 1, 0, 1},
        {msgchk_label_use_counter, 1, 1499, 1},    {msgchk_label_use_counter, 1, 1500, -1},
        {msgchk_label_use_counter, 1, -1, -1},     {msgchk_label_use_counter, 0, 0, 0},
        {msgchk_label_use_counter, 2, 1499, 0},    {msgchk_message_use_counter, 2, 3499, 2},
        {msgchk_message_use_counter, 0, 12, 0},    {msgchk_message_use_counter, 2, 3499, 0},
    };
    // The same mode and number occur in several rows with different answers, so a failure is
    // reported by row.
    int row = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(c.counter(c.mode, c.number), c.answer) << "row " << row;
        ++row;
    }
    // The arrays are the lookups' own counts.
    EXPECT_EQ(msgchk_message_use_counter(1, 2), 1);
    EXPECT_EQ(msg_use_count(2), 1u);
}

// Pictures of the built-in sets for the fallback tests: English has labels 0 and 5 (numbers 1
// and 6), Chinese label 7 (number 8) only; French none.
uint8_t picture_english_0[MSG_LABEL_PICTURE_SIZE] = {1};
// The tests compare addresses, not contents, so a fallback must hand out these very arrays. They
// have static lifetime, which keeps the pointers in the table below valid.
uint8_t picture_english_5[MSG_LABEL_PICTURE_SIZE] = {2};
uint8_t picture_chinese_7[MSG_LABEL_PICTURE_SIZE] = {3};
const MsgLabelPicture test_pictures[] = {
    {0, 0, picture_english_0},
    {0, 5, picture_english_5},
    {1, 7, picture_chinese_7},
};

TEST_F(MessagesTest, LabelPicturesFallBackToEnglishThenToLabelOne) {
    msg_use_label_pictures(test_pictures, std::size(test_pictures));
    msg_select_language(MSG_LANG_CHINESE);
    msg_select_label_set(1);
    const struct {
        int32_t code;
        int result;
        const uint8_t* picture;
        uint32_t code_page;
    } cases[] = {
        {7, 1, picture_chinese_7, 936},  // the set's own picture
        {5, 1, picture_english_5, 0},    // missing in Chinese: English
        {9, 1, picture_english_0, 0},    // missing in both: English label number 1
        {1408, 0, nullptr, 0},           // number 1409 lies outside every set
    };
    for (const auto& c : cases) {
        const uint8_t* picture = nullptr;
        // 77 is expected by no case, so a lookup that succeeds without writing the code page fails
        // the check.
        uint32_t code_page = 77;
        // Lookup numbers are one above label codes because entry 0 is the set's name. Code 5
        // becomes number 6, which Chinese lacks, so the English picture comes back with code page
        // 0 instead of 936.
        EXPECT_EQ(msg_lookup_entry(&code_page, &picture, c.code + 1, 1), c.result) << c.code;
        if (c.result) {
            EXPECT_EQ(picture, c.picture) << c.code;
            EXPECT_EQ(code_page, c.code_page) << c.code;
        }
        picture = nullptr;
        EXPECT_EQ(fkey_get_label_bitmap(c.code, &picture), c.result) << c.code;
    }
    // The set's name is entry 0.
    const uint8_t* name = nullptr;
    uint32_t code_page = 0;
    // French has no pictures in the test table, yet its name is found: entry 0 does not depend on
    // the picture table.
    ASSERT_EQ(msg_lookup_in_record(msg_builtin_record(1, 2), 0, &code_page, &name), 1);
    EXPECT_EQ(text_of(name),
              "Fran\xE6\x08"
              "ais");
}

TEST_F(MessagesTest, LabelWithoutAnyPictureIsNotFound) {
    // Without pictures there is nothing to hand out: not found rather than a null picture.
    msg_select_language(MSG_LANG_ENGLISH);
    // No picture table is handed over here, so the test relies on the fixture's reset to drop one
    // left by an earlier test.
    msg_select_label_set(0);
    const uint8_t* picture = nullptr;
    EXPECT_EQ(fkey_get_label_bitmap(10, &picture), 0);
}

// ---- Drawing aids ---------------------------------------------------------------------------

TEST_F(MessagesTest, AppendNumberKeepsTheLowByteAndWidensForCodePages) {
    // Only the low byte is printed: 300 is 256 + 44 and gives 44, and -1 gives 255. Under code
    // page 936 each digit becomes two bytes, 0xA3 and the digit plus 0x80, so 12 gives A3 B1 A3
    // B2. Zero still prints one digit.
    const struct {
        int32_t n;
        uint16_t code_page;
        const char* start;
        const char* expected;
    } cases[] = {
        {300, 0, "Page ", "Page 44"},
        {12, 936, "", "\xA3\xB1\xA3\xB2"},
        {0, 0, "x", "x0"},
        {-1, 0, "", "255"},
    };
    for (const auto& c : cases) {
        MessageText record{};
        record.code_page = c.code_page;
        std::strcpy(reinterpret_cast<char*>(record.text), c.start);
        EXPECT_EQ(text_of(msg_append_number(c.n, &record)), c.expected) << c.n;
    }
}

TEST_F(MessagesTest, AppendTextStopsAtTheRecordSize) {
    // The zeroed record supplies the terminator after the 80 letters, as memset writes none. Four
    // of the seven appended characters fit, which makes 84 bytes of text before the terminator.
    MessageText record{};
    MessageText other{};
    std::memset(record.text, 'a', 80);
    std::strcpy(reinterpret_cast<char*>(other.text), "bcdefgh");
    msg_append_text(&record, &other);
    EXPECT_EQ(text_of(record.text), std::string(80, 'a') + "bcde");
}

TEST_F(MessagesTest, FullWidthDigits) {
    // Each character doubles in size, so the buffer has room to spare. The second byte is the
    // ASCII code plus 0x80: 9 is 0x39 and gives 0xB9, A is 0x41 and gives 0xC1.
    uint8_t text[16] = "9A";
    EXPECT_EQ(text_of(msg_to_fullwidth_gb2312(text)), "\xA3\xB9\xA3\xC1");
}

TEST_F(MessagesTest, CodePageSelectionFillsTheGlyphSlots) {
    const struct {
        uint32_t code_page;
        int result;
        int set;
    } cases[] = {{936, 1, FONT_SET_GB}, {932, 1, FONT_SET_SJIS}, {0, 1, FONT_SET_NONE}};
    for (const auto& c : cases) {
        EXPECT_EQ(msg_select_codepage(c.code_page), c.result);
        EXPECT_EQ(font_current_set(), c.set) << c.code_page;
        EXPECT_EQ(msg_is_known_codepage(c.code_page), 1);
    }
    // The loop ends with no set selected. Selecting GB first makes the next check meaningful,
    // since an unknown code page that emptied the slots would otherwise look like one that changed
    // nothing.
    font_select_gb();
    EXPECT_EQ(msg_select_codepage(1252), 0);
    EXPECT_EQ(font_current_set(), FONT_SET_GB);  // unchanged
    EXPECT_EQ(msg_is_known_codepage(1252), 0);
}

// ---- Language files
// ------------------------------------------------------------------------------

// A language file image: version text, name, information, code page, model, labels.
struct FileImage {
    // 4112 bytes cover the fixed header up to its last 16-bit field at 4110; the offset table
    // starts right after it. Bytes that are not written stay zero and so end the texts.
    std::vector<uint8_t> bytes = std::vector<uint8_t>(4112, 0);
    // Grows the image when a write passes its end and otherwise overwrites in place. The tests use
    // this to damage a valid image with a second write to the same offset.
    void put(size_t offset, const void* data, size_t size) {
        if (bytes.size() < offset + size) bytes.resize(offset + size);
        std::memcpy(bytes.data() + offset, data, size);
    }
    // Numbers are stored high byte first whatever the host's byte order, so 0x1234 becomes 12 34.
    void put16(size_t offset, uint16_t v) {
        const uint8_t b[2] = {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
        put(offset, b, 2);
    }
    void put32(size_t offset, uint32_t v) {
        const uint8_t b[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                              static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
        put(offset, b, 4);
    }
};

// first..last labels; label k (k in first..last) has a picture filled with byte k unless
// listed in missing; label 0's picture starts with the text "Label0Name".
FileImage make_file(uint16_t code_page, uint16_t first, uint16_t last,
                    std::vector<uint16_t> missing = {}) {
    FileImage f;
    f.put(304, "12.34", 5);
    f.put(3740, "Dansk", 5);
    const uint8_t info[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    f.put(3756, info, sizeof info);
    f.put32(3768, code_page);
    f.put(4096, "Km304", 5);
    f.put16(4106, first);
    f.put16(4108, last);
    f.put16(4110, code_page == 936 ? 936 : 0);
    // The pictures follow the table, which has last - first + 1 entries of four bytes: 4112 + 4 *
    // (last - first + 1). For labels 0 to 3 that is 4128. The offsets in the table count from
    // here, not from the start of the file.
    const size_t pictures = 4116 + 4 * static_cast<size_t>(last - first);
    uint32_t offset = 0;
    // last must stay below 65535, because the 16-bit counter would wrap to 0 and the loop would
    // not end.
    for (uint16_t k = first; k <= last; ++k) {
        const bool absent = std::find(missing.begin(), missing.end(), k) != missing.end();
        // A missing label gets the all-ones mark and takes no room in the picture area, since
        // offset advances only for labels that are present. With 6 missing, label 7 sits where 6
        // would have been.
        f.put32(4112 + 4 * static_cast<size_t>(k - first), absent ? 0xFFFFFFFFu : offset);
        if (absent) continue;
        std::vector<uint8_t> picture(MSG_LABEL_PICTURE_SIZE, static_cast<uint8_t>(k));
        // The 11 bytes are ten letters and the terminator, so the name ends there although a
        // picture follows in the same block.
        if (k == 0) std::memcpy(picture.data(), "Label0Name", 11);
        f.put(pictures + offset, picture.data(), picture.size());
        offset += MSG_LABEL_PICTURE_SIZE;
    }
    return f;
}

class MessagesFileTest : public MessagesTest {
  protected:
    void SetUp() override {
        MessagesTest::SetUp();
        // The process id keeps test processes running at the same time out of each other's folder.
        // Anything left under that name is deleted before the host opens it.
        folder_ =
            std::filesystem::temp_directory_path() / ("qel_msg_test_" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        host_ = std::make_unique<HeadlessHost>(folder_);
        host_->attach();
        // The root is asked for only once the host is attached. The folder itself is not created
        // here, because the listing test first needs it to be absent; write() creates it on
        // demand.
        chk_ = host_storage_root() / "_chkFdr";
    }
    void TearDown() override {
        host_->detach();
        host_.reset();
        std::filesystem::remove_all(folder_);
        MessagesTest::TearDown();
    }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::filesystem::create_directories(chk_);
        // The stream is a temporary, so the file is closed at the end of the statement and
        // complete before the next call reads it.
        std::ofstream(chk_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    // Widens each byte to one 16-bit unit and pads with zeros to the full MSG_PATH_CHARS. A text
    // of that length or more would lose its terminator.
    static std::vector<uint16_t> path16(const std::string& text) {
        std::vector<uint16_t> path(text.begin(), text.end());
        path.resize(MSG_PATH_CHARS, 0);
        return path;
    }

    std::filesystem::path folder_;
    std::filesystem::path chk_;
    std::unique_ptr<HeadlessHost> host_;
};

TEST_F(MessagesFileTest, ListingCountsLanguageFilesOnly) {
    uint16_t path[MSG_PATH_CHARS];
    EXPECT_EQ(msg_list_language_files(0, 0, path), -1);  // no folder
    std::filesystem::create_directories(chk_);
    EXPECT_EQ(msg_list_language_files(0, 0, path), -1);  // empty folder
    LabelSetInfo info;
    EXPECT_EQ(msg_label_set_info(3, &info), 0);  // only the built-in sets exist

    write("Dansk.jl3", make_file(0, 0, 3).bytes);
    write("notes.txt", {1, 2, 3});
    // The result is the index of the last file reached, not a count: -1 means none, 0 means one
    // file. With 1 as the second argument the walk stops at the wanted index and the path is
    // filled in.
    EXPECT_EQ(msg_list_language_files(0, 0, path), 0);
    EXPECT_EQ(msg_list_language_files(0, 1, path), 0);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(path)),
              u"\\\\fls0\\_chkFdr\\Dansk.jl3");
    // The array starts uninitialised, so a zero in its last place has to come from the call.
    EXPECT_EQ(path[MSG_PATH_CHARS - 1], 0);

    // The upper-case extension must be recognised too, which raises the last index to 1.
    write("Basque.JL3", make_file(0, 0, 3).bytes);
    EXPECT_EQ(msg_list_language_files(0, 0, path), 1);
    EXPECT_EQ(msg_list_language_files(5, 1, path), 1);  // walked to the last one only
}

TEST_F(MessagesFileTest, HeaderIsReadFromItsOffsets) {
    write("Dansk.jl3", make_file(936, 2, 40).bytes);
    LabelSetInfo info;
    uint32_t code_page = 0;
    ASSERT_EQ(msg_read_language_file_info(&info, path16("\\\\fls0\\_chkFdr\\Dansk.jl3").data(),
                                          &code_page),
              0);
    EXPECT_STREQ(info.model, "Km304");
    // The version is stored as the text "12.34"; its digits are packed one per hex digit, giving
    // 0x1234.
    EXPECT_EQ(info.version, 0x1234);
    EXPECT_EQ(info.first, 2);
    EXPECT_EQ(info.last, 40);
    EXPECT_EQ(code_page, 936u);
    // Set 3 is the first index after the built-in sets and leads to the first file in the folder,
    // so the same header is reached by index.
    ASSERT_EQ(msg_label_set_info(3, &info), 1);
    EXPECT_EQ(info.last, 40);
}

TEST_F(MessagesFileTest, MalformedOrMissingFilesAreRefused) {
    FileImage short_file = make_file(0, 0, 3);
    short_file.bytes.resize(4000);  // ends before the model text
    FileImage reversed = make_file(0, 0, 3);
    reversed.put16(4106, 9);  // first above last
    write("Short.jl3", short_file.bytes);
    write("Reversed.jl3", reversed.bytes);
    const struct {
        const char* path;
        int result;
    } cases[] = {
        {"\\\\fls0\\_chkFdr\\Short.jl3", MSG_ERR_READ},
        {"\\\\fls0\\_chkFdr\\Reversed.jl3", MSG_ERR_READ},
        {"\\\\fls0\\_chkFdr\\Absent.jl3", MSG_ERR_OPEN},
        {"\\\\fls0\\_chkFdr\\..\\Short.jl3", MSG_ERR_OPEN},  // never leaves the folder
        {"\\\\fls0\\Short.jl3", MSG_ERR_OPEN},
    };
    for (const auto& c : cases) {
        LabelSetInfo info;
        uint32_t code_page = 0;
        EXPECT_EQ(msg_read_language_file_info(&info, path16(c.path).data(), &code_page), c.result)
            << c.path;
    }
    // An offset table that claims more labels than the file holds.
    FileImage long_table = make_file(0, 0, 3);
    long_table.put16(4108, 60000);
    write("Long.jl3", long_table.bytes);
    uint32_t code_page = 0;
    const auto path = path16("\\\\fls0\\_chkFdr\\Long.jl3");
    // Label 50000 lies inside the claimed range, but its table entry would sit at 4112 + 200000,
    // so it must be refused by the size of the file. Label 60001 is already refused by the range.
    EXPECT_EQ(msg_read_label_from_file(50000, path.data(), &code_page), nullptr);
    EXPECT_EQ(msg_read_label_from_file(60001, path.data(), &code_page), nullptr);
}

TEST_F(MessagesFileTest, LabelsComeFromTheFileAndFallBackToEnglish) {
    FileImage file = make_file(0, 0, 12, {6});
    FileImage damaged = make_file(0, 0, 12);
    // The offset is still positive as a signed 32-bit number, so a test for negative values would
    // not catch it, and adding the start of the picture area would pass the signed limit.
    damaged.put32(4112 + 4 * 9, 0x7FFFFFF0u);  // picture of label 9 far past the end
    write("A.jl3", file.bytes);
    write("B.jl3", damaged.bytes);
    msg_use_label_pictures(test_pictures, std::size(test_pictures));
    msg_select_language(MSG_LANG_ENGLISH);

    ASSERT_EQ(msg_select_label_set(3), 0);  // A.jl3
    const uint8_t* picture = nullptr;
    ASSERT_EQ(fkey_get_label_bitmap(4, &picture), 1);  // number 5 from the file
    EXPECT_EQ(picture[0], 5);
    // The last byte is compared as well, to show that the whole picture was read and not only its
    // beginning.
    EXPECT_EQ(picture[MSG_LABEL_PICTURE_SIZE - 1], 5);
    ASSERT_EQ(fkey_get_label_bitmap(5, &picture), 1);  // number 6 has none: English label 5
    EXPECT_EQ(picture, picture_english_5);
    ASSERT_EQ(fkey_get_label_bitmap(20, &picture), 1);  // beyond the file: English label 1
    EXPECT_EQ(picture, picture_english_0);

    ASSERT_EQ(msg_select_label_set(4), 0);  // B.jl3
    uint32_t code_page = 0;
    EXPECT_EQ(msg_read_label_from_file(9, path16("\\\\fls0\\_chkFdr\\B.jl3").data(), &code_page),
              nullptr);
    // Number 9 is damaged in the file and the English set has no number 9 either, so the search
    // ends at English label number 1.
    ASSERT_EQ(fkey_get_label_bitmap(8, &picture), 1);
    EXPECT_EQ(picture, picture_english_0);
    const uint8_t* own = nullptr;
    // A null record stands for the selected file, here B.jl3. Its label 3 is still readable, so
    // one damaged entry does not spoil the others.
    EXPECT_EQ(msg_lookup_in_record(nullptr, 3, &code_page, &own), 1);  // the file in use
    EXPECT_EQ(own[0], 3);
}

TEST_F(MessagesFileTest, FileNameInAnUnknownCodePageIsLabelZero) {
    write("A.jl3", make_file(0, 0, 3).bytes);
    write("B.jl3", make_file(1252, 0, 3).bytes);
    uint8_t name[32];
    uint32_t code_page = 99;
    ASSERT_EQ(msg_language_file_name(&code_page, 3, name), 1);
    EXPECT_EQ(text_of(name), "Dansk");
    EXPECT_EQ(code_page, 0u);

    const uint8_t* info = nullptr;
    ASSERT_NE(msg_read_language_file_name(&code_page, 3, &info), nullptr);
    EXPECT_EQ(info[0], 1);
    // The reading call reports 1252 as stored and still returns a name. The cleared first word is
    // the sign of an unknown code page, while the byte at index 4, just behind it, keeps its
    // value.
    ASSERT_NE(msg_read_language_file_name(&code_page, 4, &info), nullptr);
    EXPECT_EQ(code_page, 1252u);
    EXPECT_EQ(info[0], 0);  // first word cleared for an unknown code page
    EXPECT_EQ(info[4], 5);

    code_page = 99;
    // For the unknown code page the name comes from the start of label 0's picture and the code
    // page is reported as 0, where file 3 above gave its own name "Dansk".
    ASSERT_EQ(msg_language_file_name(&code_page, 4, name), 1);
    EXPECT_EQ(text_of(name), "Label0Name");
    EXPECT_EQ(code_page, 0u);
    EXPECT_EQ(msg_language_file_name(&code_page, 5, name), 0);
}

}  // namespace
