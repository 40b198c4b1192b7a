#include "base/token_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/system_state.h"

namespace {

std::string text_of(uint32_t token) {
    uint8_t out[TOKEN_TEXT_BUFFER + 8];
    std::memset(out, 0x55, sizeof(out));
    tok_text(out, token);
    return reinterpret_cast<const char*>(out);
}

std::string exact(const std::string& tokens, int32_t n) {
    uint8_t out[128];
    std::memset(out, 0x55, sizeof(out));
    tok_string_to_text(out, reinterpret_cast<const uint8_t*>(tokens.c_str()), n);
    return reinterpret_cast<const char*>(out);
}

std::string fit(const std::string& start, const std::string& tokens, int32_t n) {
    uint8_t out[128] = {0};
    std::memcpy(out, start.c_str(), start.size() + 1);
    tok_string_to_text_fit(out, reinterpret_cast<const uint8_t*>(tokens.c_str()), n);
    return reinterpret_cast<const char*>(out);
}

class TokenText : public ::testing::Test {
  protected:
    void SetUp() override { exam_state_reset(); }
    void TearDown() override { exam_state_reset(); }
};

TEST_F(TokenText, KnownTokensShowTheirTextAndBlank) {
    struct Case {
        uint32_t token;
        const char* text;
    };
    const Case cases[] = {
        {0x41, "A"},           {0x89, "+"},
        {0x97, "Abs "},        {0xC0, "Ans"},
        {0x7F00, "Xmin"},      {0x7F20, "Max("},
        {0x7F41, "Trn "},      {0x7F86, "RndFix("},
        {0xF700, "If "},       {0xF720, "DrawGraph"},
        {0xF797, "StoV-Win "}, {0xF920, "ZoomAuto"},
        {0xF986, "ChiPD("},    {0xF997, "InvHypergeoCD("},
        {0xE7C0, "[acre]"},    {0xE741, "\xE7\x41"},
        {0xE5C0, "\xE5\xC0"},  {0xE6A1, "\xE6\xA1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text_of(c.token), c.text) << std::hex << c.token;
    }
}

TEST_F(TokenText, CodesWithoutTokenShowAtAndOtherPagesLeaveOutAlone) {
    EXPECT_EQ(text_of(0x00), "@");
    EXPECT_EQ(text_of(0x7F03), "@");
    EXPECT_EQ(text_of(0xE500), "@");
    for (uint32_t code : {0x1234u, 0x8000u, 0xFFFFu, 0x17F00u}) {
        uint8_t out[TOKEN_TEXT_BUFFER] = {'k', 'e', 'p', 't', 0};
        EXPECT_EQ(tok_text(out, code), out);
        EXPECT_STREQ(reinterpret_cast<const char*>(out), "kept") << std::hex << code;
    }
}

// The character pages: 209 codes of the 0xE5 page and 193 of the 0xE6 page are characters that
// show themselves, and on the 0xE7 page the 106 units and the 52 bold letters have a token; every
// other code of these pages is unused and shows "@", below 0x40 as above it.
TEST_F(TokenText, CharacterPagesShowTheirCharactersAndAtForUnusedCodes) {
    struct Case {
        uint32_t page;
        int with_token;
    };
    for (const Case c : {Case{0xE5, 209}, Case{0xE6, 193}, Case{0xE7, 158}}) {
        int with_token = 0;
        for (uint32_t low = 0; low < 256; ++low) {
            if (text_of(c.page << 8 | low) != "@") ++with_token;
        }
        EXPECT_EQ(with_token, c.with_token) << std::hex << c.page;
    }
    const struct {
        uint32_t token;
        const char* text;
    } cases[] = {
        {0xE509, "\xE5\x09"},  // a capital with an accent, offered by the character list
        {0xE540, "\xE5\x40"},  // Greek capital alpha
        {0xE601, "\xE6\x01"},  // a small letter with an accent
        {0xE61F, "\xE6\x1F"}, {0xE741, "\xE7\x41"}, {0xE77A, "\xE7\x7A"}, {0xE536, "@"},
        {0xE552, "@"},        {0xE5FF, "@"},        {0xE640, "\xE6\x40"}, {0xE6FF, "@"},
        {0xE730, "@"},        {0xE740, "@"},        {0xE785, "@"},        {0xE7B1, "@"},
    };
    for (const auto& c : cases) EXPECT_EQ(text_of(c.token), c.text) << std::hex << c.token;
}

TEST_F(TokenText, TablesHaveTheirFormAndOnlyKnownPages) {
    for (uint32_t page : {0u, 0x7Fu, 0xF7u, 0xF9u, 0xE5u, 0xE6u, 0xE7u}) {
        const TokenEntry* table = tok_table(page);
        ASSERT_NE(table, nullptr) << page;
        for (int i = 0; i < 256; ++i) {
            ASSERT_NE(table[i].text, nullptr);
            EXPECT_LE(std::strlen(reinterpret_cast<const char*>(table[i].text)),
                      static_cast<size_t>(TOKEN_TEXT_MAX));
        }
    }
    // The character pages never carry a blank.
    for (uint32_t page : {0xE5u, 0xE6u, 0xE7u}) {
        for (int i = 0; i < 256; ++i) EXPECT_EQ(tok_table(page)[i].flags & TOKEN_FLAG_BLANK, 0u);
    }
    EXPECT_EQ(tok_table(0xF8), nullptr);
}

TEST_F(TokenText, ExaminationModeHidesRestrictedTokens) {
    const uint32_t restricted[] = {0x7F57, 0xE701, 0xE717, 0xE719, 0xE72F, 0xE7B0,
                                   0xE7C0, 0xE7D5, 0xE7E2, 0xE7F5, 0xE7FB};
    const uint32_t allowed[] = {0x7F20, 0xE741, 0xE75A, 0xE761, 0xE77A};
    exam_state = 1;
    exam_variant = 2;  // a type that restricts commands
    for (uint32_t t : restricted) EXPECT_EQ(text_of(t), "@") << std::hex << t;
    for (uint32_t t : allowed) EXPECT_NE(text_of(t), "@") << std::hex << t;
    EXPECT_EQ(text_of(0xE7C2), "@");
    // Types 0, 1 and 3 leave commands alone.
    exam_variant = 1;
    EXPECT_EQ(text_of(0x7F57), "\xE6\x9E");  // Conv, the conversion arrow
    EXPECT_EQ(text_of(0xE7C0), "[acre]");
    exam_state = 0;
    exam_variant = 2;
    EXPECT_EQ(text_of(0xE7C0), "[acre]");
}

TEST_F(TokenText, ExactWidthCutsOrPads) {
    struct Case {
        std::string tokens;
        int32_t n;
        std::string text;
    };
    const Case cases[] = {
        {"\x97", 6, "Abs   "},  // the blank counts as text, two more pad it
        {std::string("\x7F\x00", 2), 2, "Xm"},
        {std::string("\x7F\x00", 2), 4, "Xmin"},  // ends with no column left
        {"A\x89"
         "B",
         3, "A+B"},
        {"A\x89"
         "B",
         2, "A+"},
        {"", 3, "   "},
        {"\x97", 0, ""},
        {"\x97", -4, ""},
        {"\xE5\xC0"
         "A",
         1, "\xE5\xC0"},  // a two-byte character is one column
        {"\xE5\xC0"
         "A",
         3,
         "\xE5\xC0"
         "A "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(exact(c.tokens, c.n), c.text) << c.n;
    }
}

TEST_F(TokenText, FitAppendsWholeTokensBelowTheWidth) {
    struct Case {
        std::string start;
        std::string tokens;
        int32_t n;
        std::string text;
    };
    const Case cases[] = {
        {"", std::string("\x7F\x00", 2), 4, ""},  // four characters reach n: nothing
        {"", std::string("\x7F\x00", 2), 5, "Xmin"},
        {"1:",
         "A\x89"
         "B",
         3, "1:A+"},  // the text already there stays
        {"",
         "\x97"
         "A",
         5, "Abs "},  // "Abs " + "A" would reach 5
        {"",
         "\x97"
         "A",
         6, "Abs A"},
        {"x", "", 9, "x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fit(c.start, c.tokens, c.n), c.text) << c.n;
    }
}

TEST_F(TokenText, EveryGroupHasItsNamedCodesAndBlanks) {
    // Codes with a display text of their own, and those whose text is followed by a blank. On
    // the one-byte page the code 0x40 is the "@" sign itself, and 0x90, the variable X, shows its
    // own character; on the 0xE7 page the named codes are the ones that do not show their
    // two-byte character.
    struct Case {
        uint32_t page;
        int named;
        int blanks;
    };
    const Case cases[] = {
        {0x00, 242, 31}, {0x7F, 202, 32}, {0xF7, 192, 72}, {0xF9, 157, 33}, {0xE7, 106, 0},
    };
    for (const Case& c : cases) {
        const TokenEntry* table = tok_table(c.page);
        int named = 0;
        int blanks = 0;
        for (int i = 0; i < 256; ++i) {
            const std::string text = reinterpret_cast<const char*>(table[i].text);
            const std::string character = {static_cast<char>(c.page), static_cast<char>(i)};
            const bool filler = text == "@" && !(c.page == 0 && i == 0x40);
            if (!filler && (c.page != 0xE7 || text != character)) ++named;
            if ((table[i].flags & TOKEN_FLAG_BLANK) != 0) ++blanks;
        }
        EXPECT_EQ(named, c.named) << std::hex << c.page;
        EXPECT_EQ(blanks, c.blanks) << std::hex << c.page;
    }
}

TEST_F(TokenText, GroupsShowTheirDisplayTexts) {
    struct Case {
        uint32_t token;
        const char* text;  // with the blank that bit 7 adds
    };
    const Case cases[] = {
        {0x81, "sin "},
        {0x04, "\xE6K"},
        {0x0E, "\xE6\x91"},
        {0x14, "f\xE5\xD1"},
        {0x20, " "},      // the blank character itself, no blank added
        {0x40, "@"},      // the at sign is a character of its own
        {0xC1, "Ran# "},  // a text that holds its blank
        {0xFE, "t("},
        {0x7F08, "T\xE6Gmin"},
        {0x7F1C, "Variance_\xE6Q\xE5\xC2("},
        {0x7F29, "\xE5Q("},
        {0x7F2C, "Seq("},
        {0x7F52,
         "\xE5"
         "CList "},
        {0xF705, " To "},
        {0xF71A, "ClrList "},
        {0xF748,
         "ExpReg(a\xE6\xAA"
         "e^bx) "},
        {0xF901,
         "\xE6\x9E"
         "Dec"},
        {0xF92E, "Graph X\x12"},
        {0xF9FE, "tUp"},
        {0xE5E4, "\xE5\xE4"},
        {0xE70C,
         "[\x9C"
         "C]"},
        {0xE7BF, "[n mile]"},
        {0xE7D1, "[L]"},
        {0xE7FB, "[kcal\xE7I\xE7T]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text_of(c.token), c.text) << std::hex << c.token;
    }
}

TEST_F(TokenText, FlagsHoldTheWidthInCells) {
    struct Case {
        uint32_t token;
        uint32_t width;
    };
    // The width is the character count, apart from the codes whose cells differ from it.
    const Case cases[] = {
        {0x81, 3},    {0x7F00, 4}, {0xF901, 4}, {0xE7C0, 6}, {0x8D, 3},   {0x7F1B, 10}, {0x7F57, 2},
        {0xF748, 15}, {0xF937, 9}, {0xE5E4, 2}, {0xE701, 5}, {0xE70C, 5}, {0xE7FB, 10},
    };
    for (const Case& c : cases) {
        const uint32_t page = c.token > 0xFF ? c.token >> 8 : 0;
        EXPECT_EQ(tok_table(page)[c.token & 0xFF].flags & 0x3F, c.width) << std::hex << c.token;
    }
    // Bit 6 marks the two codes 0x0C and 0x0D alone.
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ((tok_table(0)[i].flags & 0x40) != 0, i == 0x0C || i == 0x0D) << i;
    }
}

}  // namespace
