// The translated message tables (sysui/messages_<code>.tsv): every translation fits the field
// its English text is drawn in, draws with glyphs that exist, keeps the padding of padded
// lines, and the lookup takes the language's own text or falls back to English.
//
// Widths are measured the way the printers draw: the normal font, in the message's code page
// (18 pixels a calculator character, 24 a GB character). The field of a message is its English
// width, or the wider field that sysui/message_fields.tsv records for screens with room beyond
// the English text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/calc_string.h"
#include "base/display.h"
#include "base/png_write.h"
#include "sysui/fkey_menu.h"
#include "sysui/glyphs.h"
#include "sysui/messages.h"
#include "sysui/text.h"
#include "testsupport/test_output.h"

namespace {

const char* const LANGUAGE_NAMES[MSG_LANGUAGE_COUNT] = {"en", "es", "de", "fr", "pt", "zh", "it"};

std::string shown(const uint8_t* text) {
    std::string out;
    for (const uint8_t* p = text; *p; ++p) {
        if (*p >= 0x20 && *p < 0x7F && *p != '\\') {
            out += static_cast<char>(*p);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", *p);
            out += hex;
        }
    }
    return "\"" + out + "\"";
}

// A field from sysui/message_fields.tsv: text columns of the normal font, pixels of the main
// menu's name font, or pixels of the mini font.
struct Field {
    int32_t columns = 0;
    int32_t menu_pixels = 0;
    int32_t mini_pixels = 0;
};

std::map<int32_t, Field> read_fields() {
    std::map<int32_t, Field> fields;
    std::ifstream in(QEL_MSG_FIELDS);
    EXPECT_TRUE(in.good()) << QEL_MSG_FIELDS;
    std::string line;
    int line_number = 0;
    while (std::getline(in, line)) {
        ++line_number;
        if (line.empty() || line[0] == '#') continue;
        int32_t first = 0, last = 0;
        char dash = 0;
        std::string spec;
        std::istringstream parts(line);
        parts >> first;
        last = first;
        if (parts.peek() == '-') parts >> dash >> last;
        parts >> spec;
        Field field;
        if (!spec.empty() && spec[0] == 'm') {
            field.menu_pixels = std::atoi(spec.c_str() + 1);
        } else if (!spec.empty() && spec[0] == 's') {
            field.mini_pixels = std::atoi(spec.c_str() + 1);
        } else {
            field.columns = std::atoi(spec.c_str());
        }
        const bool good = !parts.fail() && first >= 0 && last >= first && last < MSG_COUNT &&
                          ((field.columns > 0 && field.columns <= TEXT_COLUMNS) ||
                           (field.menu_pixels > 0 && field.menu_pixels <= DISP_WIDTH) ||
                           (field.mini_pixels > 0 && field.mini_pixels <= DISP_WIDTH));
        EXPECT_TRUE(good) << "message_fields.tsv line " << line_number << ": " << line;
        if (!good) continue;
        for (int32_t n = first; n <= last; ++n) fields[n] = field;
    }
    return fields;
}

constexpr int32_t POPUP_LINE_COLUMNS = 17;

// The field of message n in pixels of the normal font, by the rules of message_fields.tsv.
int32_t field_width(const std::map<int32_t, Field>& fields, int32_t n, const uint8_t* english,
                    int32_t english_width) {
    const auto found = fields.find(n);
    if (found != fields.end()) {
        return std::max(english_width, found->second.columns * TEXT_CELL_WIDTH);
    }
    const size_t length = std::strlen(reinterpret_cast<const char*>(english));
    if (length == 0) return english_width;
    const uint8_t last = english[length - 1];
    if (last == ' ' || last == ':' || last == '=') return english_width;
    return std::max(english_width, POPUP_LINE_COLUMNS * TEXT_CELL_WIDTH);
}

// Width of message n of the language in the normal font, as the printers measure it.
int32_t width_in(int32_t language, int32_t n) {
    msg_select_language(language);
    return text_msg_width(n, FONT_NORMAL);
}

// Width of message n of the language as the main menu draws names: the 16-row font, or the
// small font for a code page.
int32_t menu_width_in(int32_t language, int32_t n) {
    msg_select_language(language);
    MessageText name{};
    if (!msg_get_text(n, &name)) return 0;
    int32_t x = 0, y = 0;
    if (name.code_page != 0) {
        msg_select_codepage(name.code_page);
        text_draw_mini(&x, &y, name.text, 0, -1, 0, 0, 0, nullptr);
        font_clear_slots();
    } else {
        text_draw_16(name.text, &x, &y, -1, 0, 0);
    }
    return x;
}

// Width of message n of the language in the mini font (the small set for a code page), as a
// line of the examination help pages draws.
int32_t mini_width_in(int32_t language, int32_t n) {
    msg_select_language(language);
    MessageText line{};
    if (!msg_get_text(n, &line)) return 0;
    int32_t x = 0, y = 0;
    msg_select_codepage(line.code_page);
    text_draw_mini(&x, &y, line.text, 0, -1, 0, 0, 0, nullptr);
    font_clear_slots();
    return x;
}

bool has_ink(const uint8_t* glyph, int32_t bytes) {
    for (int32_t i = 0; i < bytes; ++i) {
        if (glyph[i]) return true;
    }
    return false;
}

// true when the English text of the message has the calculator character too: a character
// taken over from the English text is the English table's affair.
bool english_has(const uint8_t* english, uint32_t code) {
    return english && str_find_char(english, static_cast<CalcChar>(code)) != nullptr;
}

// The first character of a code-page-0 text without a picture in the normal font, or 0.
uint32_t undrawable_calc_char(const uint8_t* text, const uint8_t* english) {
    for (const uint8_t* p = text; *p; p = str_next_char(p)) {
        const uint32_t code = str_is_lead_byte(p[0]) && p[1] ? (p[0] << 8 | p[1]) : p[0];
        if (code == ' ' || english_has(english, code)) continue;
        int32_t width = 0;
        const uint8_t* glyph = font_glyph_normal(code, &width);
        if (!glyph || !has_ink(glyph, GLYPH_NORMAL_BYTES)) return code;
    }
    return 0;
}

// The same for a code-page-936 text, read as the GB drawing reads it: GB2312 characters need a
// picture in the GB set; bytes up to 0x7E are calculator characters; a backslash introduces a
// calculator character written inside GB text (backslash and one byte; backslash, lead byte,
// backslash, second byte; two backslashes for the backslash itself).
uint32_t undrawable_gb_char(const uint8_t* text, const uint8_t* english) {
    const uint8_t* p = text;
    while (*p) {
        uint32_t code = 0;
        if (p[0] == '\\') {
            if (p[1] == 0) return '\\';
            if (p[1] == '\\') {
                code = '\\';
                p += 2;
            } else if (str_is_lead_byte(p[1])) {
                if (p[2] != '\\' || p[3] == 0) return p[1];
                code = p[1] << 8 | p[3];
                p += 4;
            } else {
                code = p[1];
                p += 2;
            }
        } else if (p[0] > 0x7E) {
            if (p[0] < 0xA1 || p[0] > 0xF7 || p[1] < 0xA1 || p[1] > 0xFE) return p[0] << 8 | p[1];
            code = p[0] << 8 | p[1];
            p += 2;
            int32_t width = 0;
            const uint8_t* glyph = font_glyph_gb24(code, &width);
            if (!glyph || width != GLYPH_GB_WIDTH ||
                (code != 0xA1A1 && !has_ink(glyph, GLYPH_GB_BYTES))) {
                return code;
            }
            continue;
        } else {
            code = *p++;
        }
        if (code == ' ' || english_has(english, code)) continue;
        const uint8_t* glyph = font_glyph_normal(code, nullptr);
        if (!glyph || !has_ink(glyph, GLYPH_NORMAL_BYTES)) return code;
    }
    return 0;
}

// True for a code-page text without a code-page character of its own: one-byte characters and
// escapes only.
bool plain_code_page_text(const uint8_t* text) {
    for (const uint8_t* p = text; *p != 0; ++p) {
        if (*p == '\\' && p[1] != 0) {
            ++p;  // the escaped byte, or the lead byte of an escaped pair
        } else if (*p > 0x7E) {
            return false;
        }
    }
    return true;
}

// The calculator text that the escapes of a plain code-page text name.
std::string unescaped(const uint8_t* text) {
    std::string out;
    for (const uint8_t* p = text; *p != 0;) {
        if (p[0] != '\\' || p[1] == 0) {
            out += static_cast<char>(*p++);
        } else if (str_is_lead_byte(p[1]) && p[2] == '\\' && p[3] != 0) {
            out += static_cast<char>(p[1]);
            out += static_cast<char>(p[3]);
            p += 4;
        } else {
            out += static_cast<char>(p[1]);
            p += 2;
        }
    }
    return out;
}

// The first two-byte character of a GB text that is a calculator character of the English text
// written without its escape (the GB set would draw another character for it), or 0.
uint32_t raw_calc_char(const uint8_t* text, const uint8_t* english) {
    for (const uint8_t* p = text; *p != 0;) {
        if (p[0] == '\\' && p[1] != 0) {
            p += str_is_lead_byte(p[1]) && p[2] == '\\' && p[3] != 0 ? 4 : 2;
        } else if (p[0] > 0x7E && p[1] != 0) {
            const uint32_t code = static_cast<uint32_t>(p[0]) << 8 | p[1];
            if (str_is_lead_byte(p[0]) && english_has(english, code)) return code;
            p += 2;
        } else {
            ++p;
        }
    }
    return 0;
}

class MessageTablesTest : public ::testing::Test {
  protected:
    void SetUp() override { msg_reset(); }
    void TearDown() override {
        msg_reset();
        font_clear_slots();
    }
};

TEST_F(MessageTablesTest, EveryTranslationFitsItsField) {
    const std::map<int32_t, Field> fields = read_fields();
    for (int32_t language = 1; language < MSG_LANGUAGE_COUNT; ++language) {
        for (int32_t n = 0; n < MSG_COUNT; ++n) {
            const uint8_t* text = msg_language_text(language, n);
            const uint8_t* english = msg_english_text(n);
            if (!text || !english) continue;
            const auto menu = fields.find(n);
            if (menu != fields.end() && menu->second.mini_pixels > 0) {
                const int32_t width = mini_width_in(language, n);
                EXPECT_LE(width, menu->second.mini_pixels)
                    << LANGUAGE_NAMES[language] << " " << n << " " << shown(text) << " is " << width
                    << " px in the mini font";
                continue;
            }
            if (menu != fields.end() && menu->second.menu_pixels > 0) {
                const int32_t width = menu_width_in(language, n);
                EXPECT_LE(width, menu->second.menu_pixels)
                    << LANGUAGE_NAMES[language] << " " << n << " " << shown(text)
                    << " is wider than its menu cell";
                continue;
            }
            const int32_t english_width = width_in(MSG_LANG_ENGLISH, n);
            const int32_t limit = field_width(fields, n, english, english_width);
            const int32_t width = width_in(language, n);
            EXPECT_LE(width, limit) << LANGUAGE_NAMES[language] << " " << n << " " << shown(text)
                                    << " is " << width << " px, its field " << limit << " px";
            // A line the English pads with blanks overwrites the whole field: the translation
            // is padded to the same width (GB characters leave at most a blank's width short).
            const size_t length = std::strlen(reinterpret_cast<const char*>(english));
            if (length > 1 && english[length - 1] == ' ') {
                EXPECT_GT(width, english_width - TEXT_CELL_WIDTH)
                    << LANGUAGE_NAMES[language] << " " << n << " " << shown(text)
                    << " is not padded like " << shown(english);
            }
        }
    }
}

TEST_F(MessageTablesTest, EveryTranslatedCharacterHasAPicture) {
    for (int32_t language = 1; language < MSG_LANGUAGE_COUNT; ++language) {
        const uint32_t code_page = msg_builtin_record(0, language)->code_page;
        for (int32_t n = 0; n < MSG_COUNT; ++n) {
            const uint8_t* text = msg_language_text(language, n);
            if (!text) continue;
            const uint8_t* english = msg_english_text(n);
            const uint32_t bad = code_page == 936 ? undrawable_gb_char(text, english)
                                                  : undrawable_calc_char(text, english);
            EXPECT_EQ(bad, 0u) << LANGUAGE_NAMES[language] << " " << n << " " << shown(text)
                               << ": no picture for 0x" << std::hex << bad;
        }
    }
}

// A calculator character inside a GB text is written as its escape: written raw, its two bytes
// read as a GB character ("a\xE5\xC2" drew a Chinese character in place of the square).
TEST_F(MessageTablesTest, ChineseTextsEscapeTheirCalculatorCharacters) {
    for (int32_t n = 0; n < MSG_COUNT; ++n) {
        const uint8_t* text = msg_language_text(MSG_LANG_CHINESE, n);
        const uint8_t* english = msg_english_text(n);
        if (text == nullptr || english == nullptr) continue;
        const uint32_t raw = raw_calc_char(text, english);
        EXPECT_EQ(raw, 0u) << n << " " << shown(text) << ": 0x" << std::hex << raw;
    }
}

TEST_F(MessageTablesTest, LookupTakesTheOwnTextElseEnglish) {
    for (int32_t language = 1; language < MSG_LANGUAGE_COUNT; ++language) {
        const uint32_t code_page = msg_builtin_record(0, language)->code_page;
        ASSERT_EQ(msg_select_language(language), 1);
        for (int32_t n = 0; n < MSG_COUNT; ++n) {
            const uint8_t* own = msg_language_text(language, n);
            const uint8_t* english = msg_english_text(n);
            MessageText out;
            const uint8_t* got = msg_get_text(n, &out);
            if (own && code_page != 0 && plain_code_page_text(own)) {
                // A code-page text without a code-page character comes as the calculator text
                // its escapes name.
                ASSERT_NE(got, nullptr) << LANGUAGE_NAMES[language] << " " << n;
                EXPECT_EQ(out.code_page, 0) << LANGUAGE_NAMES[language] << " " << n;
                EXPECT_EQ(std::string(reinterpret_cast<const char*>(got)), unescaped(own))
                    << LANGUAGE_NAMES[language] << " " << n;
            } else if (own) {
                ASSERT_NE(got, nullptr) << LANGUAGE_NAMES[language] << " " << n;
                EXPECT_STREQ(reinterpret_cast<const char*>(got),
                             reinterpret_cast<const char*>(own));
                EXPECT_EQ(out.code_page, code_page) << LANGUAGE_NAMES[language] << " " << n;
            } else if (english && n > 1) {
                ASSERT_NE(got, nullptr) << LANGUAGE_NAMES[language] << " " << n;
                EXPECT_STREQ(reinterpret_cast<const char*>(got),
                             reinterpret_cast<const char*>(english));
                EXPECT_EQ(out.code_page, 0) << LANGUAGE_NAMES[language] << " " << n;
            }
        }
    }
}

// The Chinese (1) and French (2) label sets: a translated caption belongs to a label that
// English has, draws with glyphs that exist, and fits the label where the English caption fits
// (the renderer squeezes a caption wider than the room, which only long command names may need).
TEST_F(MessageTablesTest, EveryTranslatedCaptionFitsItsLabel) {
    for (const int32_t set : {1, 2}) {
        const uint32_t code_page = set == 1 ? 936 : 0;
        for (int32_t code = 0; code <= MSG_LABEL_LAST; ++code) {
            const uint8_t* caption = msg_label_caption(set, code);
            if (!caption) continue;
            const char* english = fkey_label_caption(code);
            ASSERT_NE(english, nullptr) << "set " << set << " label " << code << " has no English";
            const auto* text = reinterpret_cast<const char*>(caption);
            const int32_t width = fkey_label_caption_width(text, code_page);
            EXPECT_LE(width, std::max(fkey_label_room(), fkey_label_caption_width(english)))
                << "set " << set << " label " << code << " " << shown(caption) << " is " << width
                << " px";
            const auto* english_text = reinterpret_cast<const uint8_t*>(english);
            const uint32_t bad = code_page == 936 ? undrawable_gb_char(caption, english_text)
                                                  : undrawable_calc_char(caption, english_text);
            EXPECT_EQ(bad, 0u) << "set " << set << " label " << code << " " << shown(caption);
        }
    }
}

// A set that translates a caption translates it on every label that reads so in English: the
// Graph list's SELECT and TYPE, the table's FORMULA, Financial's GRAPH must not stay English in
// Chinese beside a translated DELETE. Captions whose sense depends on the menu are left out.
TEST_F(MessageTablesTest, ACaptionTranslatedOnceIsTranslatedOnEveryLabelThatReadsSo) {
    const std::set<std::string> by_context = {"Norm", "VAR", "Bin", "min", "Sum", "CALC"};
    for (const int32_t set : {1, 2}) {
        std::map<std::string, int32_t> translated;  // English caption -> a code that has it
        for (int32_t code = 0; code <= MSG_LABEL_LAST; ++code) {
            const char* english = fkey_label_caption(code);
            if (english && *english && msg_label_caption(set, code)) translated[english] = code;
        }
        for (int32_t code = 0; code <= MSG_LABEL_LAST; ++code) {
            const char* english = fkey_label_caption(code);
            if (!english || !*english || by_context.count(english)) continue;
            const auto other = translated.find(english);
            if (other == translated.end()) continue;
            EXPECT_NE(msg_label_caption(set, code), nullptr)
                << "set " << set << " label " << code << " \"" << english
                << "\" stays English; label " << other->second << " is translated";
        }
    }
}

// The pictures of the built-in sets: the French and Chinese sets draw their own captions, and a
// label they do not translate looks as in English. Written as PNG strips for review.
TEST_F(MessageTablesTest, LabelSetsDrawTheirOwnCaptions) {
    msg_show_generated_label_pictures();
    msg_select_language(MSG_LANG_ENGLISH);
    const int32_t codes[] = {1, 2, 9, 16, 19, 55, 258, 389, 391, 558, 559, 560, 996, 1018, 61};
    for (const int32_t set : {1, 2}) {
        for (const int32_t code : codes) {
            msg_select_label_set(0);
            const uint8_t* english = nullptr;
            ASSERT_EQ(fkey_get_label_bitmap(code, &english), 1) << code;
            const std::vector<uint8_t> english_picture(english, english + MSG_LABEL_PICTURE_SIZE);
            msg_select_label_set(set);
            const uint8_t* own = nullptr;
            ASSERT_EQ(fkey_get_label_bitmap(code, &own), 1) << code;
            const bool same = std::equal(english_picture.begin(), english_picture.end(), own);
            EXPECT_EQ(same, msg_label_caption(set, code) == nullptr)
                << "set " << set << " label " << code;
        }
    }
    // A strip of the labels of each set, as the bar shows them.
    for (const int32_t set : {0, 1, 2}) {
        msg_select_label_set(set);
        constexpr int32_t kWidth = 6 * 64, kHeight = 3 * 24;
        std::vector<uint8_t> rgb(static_cast<size_t>(kWidth * kHeight * 3), 0xFF);
        for (size_t k = 0; k < std::size(codes) && k < 6 * 3; ++k) {
            const uint8_t* picture = nullptr;
            if (!fkey_get_label_bitmap(codes[k], &picture)) continue;
            const int32_t x0 = static_cast<int32_t>(k % 6) * 64;
            const int32_t y0 = static_cast<int32_t>(k / 6) * 24;
            for (int32_t y = 0; y < 24; ++y) {
                for (int32_t x = 0; x < 64; ++x) {
                    if (!(picture[y * 8 + x / 8] & (0x80 >> (x % 8)))) continue;
                    const size_t at = static_cast<size_t>(((y0 + y) * kWidth + x0 + x) * 3);
                    rgb[at] = rgb[at + 1] = rgb[at + 2] = 0;
                }
            }
        }
        EXPECT_TRUE(png_save_rgb(test_output_path("labels_set" + std::to_string(set) + ".png"),
                                 rgb.data(), kWidth, kHeight));
    }
}

// Coverage of the tables against the English one: a message added to the English table comes
// with its six translations (a text that reads the same in a language is written there too).
TEST_F(MessageTablesTest, EveryEnglishMessageIsTranslated) {
    for (int32_t language = 1; language < MSG_LANGUAGE_COUNT; ++language) {
        std::string missing;
        for (int32_t n = 0; n < MSG_COUNT; ++n) {
            if (msg_english_text(n) && !msg_language_text(language, n)) {
                missing += " " + std::to_string(n);
            }
        }
        EXPECT_EQ(missing, "") << LANGUAGE_NAMES[language] << " lacks";
    }
}

}  // namespace
