// Program-text names of tokens and their underscore twins.
#include "eval/token_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <string>

namespace {

// Each code is looked up plain and with the twin flag. A two-byte token is passed as lead byte
// times 256 plus trail byte, so 0x7F03 is trail 0x03 on the 0x7F page.
TEST(TokenNames, NamesPlaceholdersAndTwins) {
    const struct {
        uint32_t code;
        const char* name;
        const char* twin;
    } cases[] = {
        {0x7F03, "@7F03", "_@7F03_"},
        {0x81, "sin ", "_sin _"},
        {0x01, "femto", "_femto_"},
        {0x41, "A", "A"},
        {0x0D, "\x0D\x0A", "\x0D\x0A"},
        {0x00, "", ""},
        {0x7F, "", ""},
        {0x7FFF, "", ""},
        {0xE501, "#E501", "_#E501_"},
        {0xE601, "#E601", "_#E601_"},
        {0x9D, "@9D", "_@9D_"},
        {0x90, "", ""},
        {0xFF, "", ""},
        {0xE500, "@E500", "_@E500_"},
        {0xE6BA, "@E6BA", "_@E6BA_"},
        {0xE6BB, "#E6BB", "_#E6BB_"},
        {0xF7F6, "@F7F6", "_@F7F6_"},
        {0xF7F7, "", ""},
        {0xE5F8, "", ""},
        {0xF700, "If ", "_If _"},
        {0xE5E4, "ExpE", "_ExpE_"},
        {0xE701, "[ns]", "_[ns]_"},
        {0x22, "\"", "\""},
        {0x5C, "\\", "\\"},
        {0xF9F6, "", ""},
        // One-character names are their own twins, the operators' included.
        {0x89, "+", "+"},
        {0x99, "-", "-"},
        {0xA8, "^", "^"},
        {0xA9, "*", "*"},
        {0xAB, "!", "!"},
        {0xB9, "/", "/"},
        {0x2B, "++", "++"},
        {0x21, "Char!", "Char!"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(tok_name(c.code), c.name) << std::hex << c.code;
        EXPECT_STREQ(tok_name(c.code, true), c.twin) << std::hex << c.code;
    }
    // Null is a different answer from the empty string that a nameless code such as 0x7FFF gets,
    // so a caller has to test for it before reading the text.
    EXPECT_EQ(tok_name(0x1234), nullptr);
}

TEST(TokenNames, TwinsAreTheNameWrappedInUnderscoresBeyondOneCharacter) {
    // The seven names of two or more characters that are their own twins.
    const std::string own[] = {"\x0D\x0A", "**", "++", "//", "^^", "Char!", "Char-"};
    for (int g = 0; g < TOKEN_NAME_GROUPS; ++g) {
        for (int c = 0; c < 256; ++c) {
            // Every table entry has to be a real string, even for a nameless code, because
            // building a std::string from a null pointer is undefined.
            const std::string name = tok_name_table(g, false)[c];
            const std::string twin = tok_name_table(g, true)[c];
            // The size test also covers empty names: their twin stays empty and does not become
            // "__". "sin " has four characters and is not in the list, so its twin is "_sin _",
            // trailing space included.
            const bool kept = name.size() <= 1 ||
                              std::find(std::begin(own), std::end(own), name) != std::end(own);
            EXPECT_EQ(twin, kept ? name : "_" + name + "_") << "group " << g << " code " << c;
        }
    }
}

TEST(TokenNames, OldTwinsOfOneCharacterNames) {
    // Files written while the operators had underscore twins still read: those twins are known.
    const struct {
        uint32_t code;
        const char* old;
    } cases[] = {{0x89, "_+_"}, {0x99, "_-_"}, {0xA8, "_^_"},
                 {0xA9, "_*_"}, {0xAB, "_!_"}, {0xB9, "_/_"}};
    for (const auto& c : cases) EXPECT_STREQ(tok_name_old_twin(c.code), c.old) << c.code;
    // Null here means no old twin, even where a current one exists: 0x81 has "_sin _" today and
    // still gives null.
    for (uint32_t code : {0x41u, 0x2Bu, 0x81u, 0x0Du, 0x7F00u, 0xE501u}) {
        EXPECT_EQ(tok_name_old_twin(code), nullptr) << code;
    }
}

TEST(TokenNames, EveryGroupHasItsNamedCodes) {
    // Named codes are those whose name is neither empty nor a placeholder.
    const int expected[TOKEN_NAME_GROUPS] = {241, 202, 192, 157, 1, 0, 106};
    for (int g = 0; g < TOKEN_NAME_GROUPS; ++g) {
        const char* const* table = tok_name_table(g, false);
        // ASSERT ends the test at once, so a null table is never indexed below.
        ASSERT_NE(table, nullptr);
        int named = 0;
        for (int c = 0; c < 256; ++c) {
            const std::string name = table[c];
            // The length test comes first and keeps name[1] in range. "@9D" and "#E501" match,
            // since a hex digit follows the sign.
            const bool placeholder = name.size() >= 3 && (name[0] == '@' || name[0] == '#') &&
                                     std::isxdigit(static_cast<unsigned char>(name[1]));
            if (!name.empty() && !(placeholder && name != "@")) ++named;
        }
        EXPECT_EQ(named, expected[g]) << "group " << g;
    }
    // Valid groups run from 0 to 6, and the first index past them gives null.
    EXPECT_EQ(tok_name_table(7, false), nullptr);
}

TEST(TokenNames, EmptyNamesUniqueNamesAndTheAsciiCharacters) {
    int empty = 0;
    std::map<std::string, int> uses;  // every non-empty name in either form
    for (int g = 0; g < TOKEN_NAME_GROUPS; ++g) {
        for (int c = 0; c < 256; ++c) {
            const std::string name = tok_name_table(g, false)[c];
            const std::string twin = tok_name_table(g, true)[c];
            // Empty names repeat across codes, so they are counted apart and kept out of the
            // uniqueness map.
            if (name.empty()) {
                ++empty;
                continue;
            }
            ++uses[name];
            // "A" is its own twin; counting it again would give 2 and look like a clash.
            if (twin != name) ++uses[twin];
        }
    }
    EXPECT_EQ(empty, 66);
    // A count of 1 means a text, plain or twin, leads back to a single token.
    for (const auto& [name, count] : uses) EXPECT_EQ(count, 1) << name;
    // Each printable ASCII character names exactly one one-byte token: itself, except the six
    // operators, whose characters name the operator tokens.
    const std::map<char, int> operators = {{'!', 0xAB}, {'*', 0xA9}, {'+', 0x89},
                                           {'-', 0x99}, {'/', 0xB9}, {'^', 0xA8}};
    for (int ch = 0x20; ch <= 0x7E; ++ch) {
        const auto op = operators.find(static_cast<char>(ch));
        // '+' is looked up at 0x89, because 0x2B holds "++"; 'A' stays at 0x41.
        const int code = op != operators.end() ? op->second : ch;
        EXPECT_EQ(std::string(tok_name_table(0, false)[code]),
                  std::string(1, static_cast<char>(ch)))
            << ch;
        // A map's count is only 0 or 1, so this shows that the name is present; the loop over uses
        // above proves it unique.
        EXPECT_EQ(uses.count(std::string(1, static_cast<char>(ch))), 1u) << ch;
    }
}

}  // namespace
