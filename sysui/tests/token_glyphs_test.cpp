// Every token's display text draws: each calculator character of every token of the seven token
// tables has a picture with ink in the normal and the mini font (a blank is the only character
// meant to be empty). A missing picture shows as nothing, or as a stray sign where the glyph
// table maps a code to the wrong character, so the texts are also drawn into review pictures.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "base/calc_string.h"
#include "base/display.h"
#include "base/tests/display_dump.h"
#include "base/token_text.h"
#include "sysui/catalog.h"
#include "sysui/glyphs.h"
#include "sysui/text.h"
#include "testsupport/test_output.h"

namespace {

constexpr uint32_t kPages[] = {0x00, 0x7F, 0xF7, 0xF9, 0xE5, 0xE6, 0xE7};

bool has_ink(GlyphCallback lookup, uint32_t code, int32_t rows) {
    int32_t width = 0;
    const uint8_t* glyph = lookup(code, &width);
    if (glyph == nullptr || width <= 0) return false;
    const int32_t bytes = glyph_row_bytes(width) * rows;
    for (int32_t i = 0; i < bytes; ++i) {
        if (glyph[i] != 0) return true;
    }
    return false;
}

std::string hex(uint32_t code) {
    char text[16];
    std::snprintf(text, sizeof text, code > 0xFF ? "%04X" : "%02X", code);
    return text;
}

// The line end (0x0D) is the one character of a token text without a picture: the editors
// break the line there.
constexpr uint32_t kLineEnd = 0x0D;

void check_text(const uint8_t* text, const std::string& owner, std::set<std::string>& missing) {
    for (const uint8_t* p = text; *p != 0; p = str_next_char(p)) {
        const uint32_t code = str_is_lead_byte(p[0]) && p[1] != 0 ? (p[0] << 8 | p[1]) : p[0];
        if (code == ' ' || code == kLineEnd) continue;
        if (!has_ink(font_glyph_normal, code, GLYPH_NORMAL_ROWS)) {
            missing.insert(owner + ": normal font has no picture for " + hex(code));
        }
        if (!has_ink(font_glyph_mini, code, GLYPH_MINI_ROWS)) {
            missing.insert(owner + ": mini font has no picture for " + hex(code));
        }
    }
}

// The tokens: every one of the one-byte, 0x7F, 0xF7 and 0xF9 pages ("@" marks a code without a
// token), and on the character pages the tokens whose text is not the character itself (the
// units of the 0xE7 page, 0xE5E4); the characters of those pages follow below.
TEST(TokenGlyphs, EveryCharacterOfEveryTokenTextHasAPicture) {
    std::set<std::string> missing;
    int tokens = 0;
    for (const uint32_t page : kPages) {
        const TokenEntry* table = tok_table(page);
        ASSERT_NE(table, nullptr) << page;
        const bool character_page = page == 0xE5 || page == 0xE6 || page == 0xE7;
        for (uint32_t low = 0; low < 256; ++low) {
            const uint8_t* text = table[low].text;
            if (text == nullptr || (text[0] == '@' && text[1] == 0 && low != '@')) continue;
            if (character_page && text[0] == page && text[1] == low && text[2] == 0) continue;
            ++tokens;
            check_text(text, "token " + hex(page == 0 ? low : page << 8 | low), missing);
        }
    }
    EXPECT_GT(tokens, 850);
    std::string list;
    for (const std::string& m : missing) list += m + "\n";
    EXPECT_TRUE(missing.empty()) << missing.size() << " missing:\n" << list;
}

// Every character the character-select screen offers has a picture.
TEST(TokenGlyphs, EveryCharacterOfTheCharacterListsHasAPicture) {
    std::set<std::string> missing;
    for (int32_t list = 0; list < CATALOG_CHAR_LISTS; ++list) {
        uint16_t codes[CATALOG_CHAR_LIST_MAX] = {};
        const int32_t count = catalog_char_list(list, codes);
        ASSERT_GT(count, 0) << list;
        for (int32_t i = 0; i < count; ++i) {
            const struct {
                GlyphCallback font;
                int32_t rows;
                const char* name;
            } fonts[] = {{font_glyph_normal, GLYPH_NORMAL_ROWS, "normal"},
                         {font_glyph_mini, GLYPH_MINI_ROWS, "mini"}};
            for (const auto& f : fonts) {
                if (!has_ink(f.font, codes[i], f.rows)) {
                    missing.insert("list " + std::to_string(list + 1) + ": no picture for " +
                                   hex(codes[i]) + " in the " + f.name + " font");
                }
            }
        }
    }
    std::string list;
    for (const std::string& m : missing) list += m + "\n";
    EXPECT_TRUE(missing.empty()) << missing.size() << " missing:\n" << list;
}

// Review pictures: every token text of each page on screens of 7 lines, in the normal font.
TEST(TokenGlyphs, PicturesOfTheTokenTexts) {
    for (const uint32_t page : kPages) {
        const TokenEntry* table = tok_table(page);
        int32_t line = 0;
        int screen = 0;
        disp_fill_content(COLOR_WHITE);
        int32_t x = 0;
        for (uint32_t low = 0; low < 256; ++low) {
            const uint8_t* text = table[low].text;
            if (text == nullptr || (text[0] == '@' && text[1] == 0 && low != '@')) continue;
            int32_t width = 0;
            for (const uint8_t* p = text; *p != 0; p = str_next_char(p)) ++width;
            if (x + 18 * (width + 1) > DISP_WIDTH) {
                x = 0;
                ++line;
            }
            if (line == 7) {
                EXPECT_TRUE(save_display_picture(
                    test_output_path("tokens_" + hex(page) + "_" + std::to_string(screen++))));
                disp_fill_content(COLOR_WHITE);
                line = 0;
            }
            text_draw(x, 24 * line, text, 0, -1, RGB565_BLACK, RGB565_WHITE, 1);
            x += 18 * (width + 1);
        }
        EXPECT_TRUE(save_display_picture(
            test_output_path("tokens_" + hex(page) + "_" + std::to_string(screen))));
    }
}

}  // namespace
