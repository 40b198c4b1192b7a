// Glyph lookups of every font and code-page set, the code-page slots, and the generated
// bitmaps' shape (sizes, ink kept inside the glyph, characters told apart).
//
// GlyphsPicture writes one screen of text per font as fonts_<name>.png beside the test binary
// for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "base/display.h"
#include "base/tests/display_dump.h"
#include "sysui/glyphs.h"

namespace {

struct Found {
    const uint8_t* glyph;
    int32_t width;
};

Found find(GlyphCallback lookup, uint32_t code) {
    int32_t width = -99;
    const uint8_t* glyph = lookup(code, &width);
    return {glyph, width};
}

int32_t rows_of(GlyphCallback lookup) {
    if (lookup == font_glyph_normal || lookup == font_glyph_gb24 || lookup == font_glyph_sjis24)
        return 24;
    if (lookup == font_glyph_mini) return 18;
    if (lookup == font_glyph_16 || lookup == font_glyph_gb16 || lookup == font_glyph_sjis16)
        return 16;
    return 10;
}

bool pixel(const uint8_t* glyph, int32_t width, int32_t x, int32_t y) {
    return (glyph[y * glyph_row_bytes(width) + x / 8] >> (7 - x % 8)) & 1;
}

// The glyph's pixels as a string key (width and every pixel), to tell pictures apart.
std::string picture(const uint8_t* glyph, int32_t width, int32_t rows) {
    std::string key = std::to_string(width) + ":";
    for (int32_t y = 0; y < rows; ++y)
        for (int32_t x = 0; x < width; ++x) key += pixel(glyph, width, x, y) ? '#' : '.';
    return key;
}

int32_t ink_count(const uint8_t* glyph, int32_t width, int32_t rows) {
    int32_t n = 0;
    for (int32_t y = 0; y < rows; ++y)
        for (int32_t x = 0; x < width; ++x) n += pixel(glyph, width, x, y);
    return n;
}

// Padding bits right of the width in each row's last byte must be clear.
bool padding_clear(const uint8_t* glyph, int32_t width, int32_t rows) {
    const int32_t stride = glyph_row_bytes(width);
    for (int32_t y = 0; y < rows; ++y)
        for (int32_t x = width; x < stride * 8; ++x)
            if ((glyph[y * stride + x / 8] >> (7 - x % 8)) & 1) return false;
    return true;
}

// ---- Lookups: the coverage and sharing rules ----------------------------------------------

// Codes that must answer the very same glyph (the lookup rules share cells and entries).
struct SameCase {
    const char* name;
    GlyphCallback lookup;
    uint32_t code;
    uint32_t same_as;
};

TEST(GlyphsLookup, SharedCellsAndFolding) {
    const SameCase cases[] = {
        {"normal 0x7F other code uses cell 0", font_glyph_normal, 0x7F99, 0x7F00},
        {"normal 0xE7B5 uses cell 0 of 0xE7", font_glyph_normal, 0xE7B5, 0xE700},
        {"normal 0xE7FF uses cell 0 of 0xE7", font_glyph_normal, 0xE7FF, 0xE700},
        {"normal 0xF7 and 0xF9 share the blank", font_glyph_normal, 0xF7C8, 0xF901},
        {"mini 0x7F other code uses entry 0", font_glyph_mini, 0x7F20, 0x7F00},
        {"minimini folds 0xE7 digits", font_glyph_minimini, 0xE735, '5'},
        {"minimini folds 0xE7 capitals", font_glyph_minimini, 0xE741, 'A'},
        {"minimini folds 0xE7 small letters", font_glyph_minimini, 0xE77A, 'z'},
        {"minimini 0x7FC7 is entry 0", font_glyph_minimini, 0x7FC7, 0x7F00},
        {"minimini 0xE6FB is entry 0", font_glyph_minimini, 0xE6FB, 0xE600},
        {"minimini 0xE5 others entry 0", font_glyph_minimini, 0xE541, 0xE500},
        {"minimini alt folds 0xE7", font_glyph_minimini_alt, 0xE742, 'B'},
        {"minimini alt 0xE5C3 is entry 0", font_glyph_minimini_alt, 0xE5C3, 0xE500},
        {"16-row codes 0x80.. use entry 0", font_glyph_16, 0xC0, 0x00},
        {"16-row 0xE5 second byte 6 is entry 0", font_glyph_16, 0xE506, 0xE500},
        {"16-row 0xE6 second byte 167 is entry 0", font_glyph_16, 0xE6A7, 0xE600},
        {"GB one-byte is the normal glyph", font_glyph_gb24, 'A', 'A'},
        {"SJIS one-byte is the normal glyph", font_glyph_sjis24, 0x80, 0x80},
    };
    for (const SameCase& c : cases) {
        const Found a = find(c.lookup, c.code), b = find(c.lookup, c.same_as);
        EXPECT_NE(a.glyph, nullptr) << c.name;
        EXPECT_EQ(a.glyph, b.glyph) << c.name;
        EXPECT_EQ(a.width, b.width) << c.name;
    }
    // The code-page sets' one-byte characters are the calculator fonts' own glyphs.
    EXPECT_EQ(find(font_glyph_gb24, 'A').glyph, find(font_glyph_normal, 'A').glyph);
    EXPECT_EQ(find(font_glyph_gb16, 'A').glyph, find(font_glyph_mini, 'A').glyph);
    EXPECT_EQ(find(font_glyph_gb16, 'A').width, find(font_glyph_mini, 'A').width);
    EXPECT_EQ(find(font_glyph_sjis16, 0xFF).glyph, find(font_glyph_mini, 0xFF).glyph);
}

// Codes whose entries are distinct pictures in the small page tables.
TEST(GlyphsLookup, PageEntriesAreDistinct) {
    struct Distinct {
        const char* name;
        GlyphCallback lookup;
        std::vector<uint32_t> codes;
    };
    const Distinct cases[] = {
        {"normal 0x7F cells", font_glyph_normal, {0x7F00, 0x7F50, 0x7F53, 0x7F54, 0x7FC7}},
        {"mini 0x7F entries", font_glyph_mini, {0x7F00, 0x7F50, 0x7F53, 0x7F54, 0x7FC7}},
        {"minimini 0xE5 superscripts", font_glyph_minimini, {0xE5C0, 0xE5C1, 0xE5C5, 0xE5C9}},
        {"minimini 0xE6 entries 1..3", font_glyph_minimini, {0xE6FC, 0xE6FD, 0xE6FE}},
        {"16-row 0xE5 letters", font_glyph_16, {0xE501, 0xE502, 0xE525, 0xE5A7}},
        {"16-row 0xE6 letters", font_glyph_16, {0xE601, 0xE61F, 0xE620, 0xE625}},
    };
    for (const Distinct& c : cases) {
        std::set<std::string> pictures;
        for (uint32_t code : c.codes) {
            const Found f = find(c.lookup, code);
            ASSERT_NE(f.glyph, nullptr) << c.name << " " << std::hex << code;
            pictures.insert(picture(f.glyph, f.width, rows_of(c.lookup)));
        }
        EXPECT_EQ(pictures.size(), c.codes.size()) << c.name;
    }
}

// Two codes that stand for one sign draw one picture, in the normal and the mini font.
void expect_same_picture(uint32_t first, uint32_t second) {
    for (GlyphCallback lookup : {font_glyph_normal, font_glyph_mini}) {
        const Found a = find(lookup, first);
        const Found b = find(lookup, second);
        ASSERT_NE(a.glyph, nullptr);
        ASSERT_NE(b.glyph, nullptr);
        EXPECT_EQ(picture(a.glyph, a.width, rows_of(lookup)),
                  picture(b.glyph, b.width, rows_of(lookup)));
    }
}

// The Infinity token (0x7F53) is written wherever a text means infinity (a vertical line's slope,
// "(0=∞)" in prompts), so it draws the infinity sign that the readouts' 0xE5A9 draws.
TEST(GlyphsLookup, TheInfinityTokenIsTheInfinitySign) {
    expect_same_picture(0x7F53, 0xE5A9);
}

// 0xE5CA is the raised "minus one" of sin⁻¹, cos⁻¹, tan⁻¹, the hyperbolic inverses and the
// physical constants' units: it draws what the one-byte reciprocal sign 0x9B draws.
TEST(GlyphsLookup, TheRaisedMinusOneIsTheReciprocalSign) {
    expect_same_picture(0xE5CA, 0x9B);
}

// What each lookup answers: null (width 0), a blank glyph of width 0, or a glyph of a width.
constexpr int32_t NONE = -1;  // null
constexpr int32_t ANY = -2;   // some positive width
struct AnswerCase {
    const char* name;
    GlyphCallback lookup;
    uint32_t code;
    int32_t width;  // NONE, ANY, or the exact width (0: blank glyph)
};

TEST(GlyphsLookup, CoverageAndWidths) {
    const AnswerCase cases[] = {
        {"normal one-byte", font_glyph_normal, 'A', 18},
        {"normal 0xE5 page", font_glyph_normal, 0xE5FF, 18},
        {"normal 0xF9 blank cell", font_glyph_normal, 0xF9CA, 18},
        {"normal other lead byte", font_glyph_normal, 0xE800, NONE},
        {"normal 0x7E page", font_glyph_normal, 0x7E41, NONE},
        {"mini letter", font_glyph_mini, 'W', ANY},
        {"mini 0xE7 listed first", font_glyph_mini, 0xE730, ANY},
        {"mini 0xE7 listed last", font_glyph_mini, 0xE7AF, ANY},
        {"mini 0xE7 not listed: end entry", font_glyph_mini, 0xE7B5, 0},
        {"mini 0xE7 gap not listed", font_glyph_mini, 0xE740, 0},
        {"mini 0xF7 entry", font_glyph_mini, 0xF701, 0},
        {"mini 0xF9 entry", font_glyph_mini, 0xF9CA, 0},
        {"mini other lead byte", font_glyph_mini, 0xF800, NONE},
        {"minimini digit", font_glyph_minimini, '7', ANY},
        {"minimini 0xE7 other code", font_glyph_minimini, 0xE785, NONE},
        {"minimini 0xF9", font_glyph_minimini, 0xF9CA, NONE},
        {"minimini alt 0xE6", font_glyph_minimini_alt, 0xE6FC, NONE},
        {"minimini alt 0xE5 pi", font_glyph_minimini_alt, 0xE5D0, ANY},
        {"16-row letter", font_glyph_16, 'M', ANY},
        {"16-row 0xE5 167", font_glyph_16, 0xE5A7, ANY},
        {"16-row 0x7F page", font_glyph_16, 0x7F50, NONE},
        {"16-row 0xE7 page", font_glyph_16, 0xE741, NONE},
        {"GB24 hanzi", font_glyph_gb24, 0xB0A1, 24},
        {"GB16 hanzi", font_glyph_gb16, 0xD6D0, 16},
        {"GB last drawn cell", font_glyph_gb24, 0xFFFE, 24},
        {"GB second byte below 0xA0", font_glyph_gb24, 0xB050, 0},
        {"GB second byte 0xA0", font_glyph_gb24, 0xB0A0, 24},
        {"GB below 0x9000", font_glyph_gb16, 0x8FA1, 0},
        {"GB lead 0x9x", font_glyph_gb24, 0x9FA1, 0},
        {"GB first two-byte code", font_glyph_gb24, 0x8140, 0},
        {"GB second byte 0x7F", font_glyph_gb24, 0xB07F, NONE},
        {"GB second byte 0xFF", font_glyph_gb16, 0xB0FF, NONE},
        {"GB below 0x8140", font_glyph_gb24, 0x813F, NONE},
        {"GB control byte", font_glyph_gb24, 0x1F, NONE},
        {"GB one-byte above 0x7E", font_glyph_gb24, 0x80, NONE},
        {"GB 0xFFFF", font_glyph_gb24, 0xFFFF, NONE},
        {"SJIS hiragana", font_glyph_sjis24, 0x82A0, 24},
        {"SJIS kanji", font_glyph_sjis16, 0x93FA, 16},
        {"SJIS page 0xE kanji", font_glyph_sjis24, 0xE040, 24},
        {"SJIS unassigned code", font_glyph_sjis24, 0x85FF, 0},
        {"SJIS one-byte", font_glyph_sjis24, 0x41, 18},
        {"SJIS page 0xA", font_glyph_sjis24, 0xA0A0, NONE},
        {"SJIS page 0xF", font_glyph_sjis16, 0xF040, NONE},
    };
    for (const AnswerCase& c : cases) {
        const Found f = find(c.lookup, c.code);
        if (c.width == NONE) {
            EXPECT_EQ(f.glyph, nullptr) << c.name;
            EXPECT_EQ(f.width, 0) << c.name;
            continue;
        }
        ASSERT_NE(f.glyph, nullptr) << c.name;
        if (c.width == ANY) {
            EXPECT_GT(f.width, 0) << c.name;
        } else {
            EXPECT_EQ(f.width, c.width) << c.name;
        }
        // A blank glyph (width 0, or the blank cells of 0xF7/0xF9) has no ink.
        if (c.width == 0) {
            EXPECT_EQ(ink_count(f.glyph, 16, rows_of(c.lookup)), 0) << c.name;
        }
    }
    // Code 0 fills lines to their limit and the 0xF7/0xF9 pages draw empty cells: no ink.
    for (uint32_t code : {0x00u, 0xF700u, 0xF9CAu}) {
        EXPECT_EQ(ink_count(font_glyph_normal(code, nullptr), 18, 24), 0) << std::hex << code;
    }
    // The width pointer may be null.
    EXPECT_NE(font_glyph_normal('A', nullptr), nullptr);
    EXPECT_EQ(font_glyph_gb24(0x1F, nullptr), nullptr);
}

TEST(GlyphsLookup, MiniE7ListHoldsItsCodes) {
    std::vector<uint32_t> codes;
    for (uint32_t c = 0xE730; c <= 0xE739; ++c) codes.push_back(c);
    for (uint32_t c = 0xE741; c <= 0xE75A; ++c) codes.push_back(c);
    for (uint32_t c = 0xE761; c <= 0xE77A; ++c) codes.push_back(c);
    for (uint32_t c :
         {0xE785u, 0xE788u, 0xE789u, 0xE790u, 0xE795u, 0xE796u, 0xE798u, 0xE79Au, 0xE79Eu, 0xE7A2u,
          0xE7A5u, 0xE7A6u, 0xE7ABu, 0xE7ACu, 0xE7ADu, 0xE7AEu, 0xE7AFu})
        codes.push_back(c);
    ASSERT_EQ(static_cast<int32_t>(codes.size()), GLYPH_MINI_E7_COUNT);
    std::set<std::string> pictures;
    for (uint32_t code : codes) {
        const Found f = find(font_glyph_mini_e7, code);
        ASSERT_GT(f.width, 0) << std::hex << code;
        pictures.insert(picture(f.glyph, f.width, GLYPH_MINI_ROWS));
    }
    EXPECT_EQ(pictures.size(), codes.size());
    // Every other code of the page reaches the end entry.
    for (uint32_t second = 0; second < 256; ++second) {
        const uint32_t code = 0xE700 | second;
        bool listed = false;
        for (uint32_t c : codes) listed = listed || c == code;
        if (!listed) {
            EXPECT_EQ(find(font_glyph_mini, code).width, 0) << std::hex << code;
        }
    }
}

// ---- Slots -----------------------------------------------------------------------------------

TEST(GlyphsSlots, CurrentSetKinds) {
    const struct {
        void (*select)();
        GlyphCallback normal, small;
        int kind;
    } cases[] = {
        {font_clear_slots, nullptr, nullptr, FONT_SET_NONE},
        {font_select_gb, font_glyph_gb24, font_glyph_gb16, FONT_SET_GB},
        {font_select_sjis, font_glyph_sjis24, font_glyph_sjis16, FONT_SET_SJIS},
        {font_select_gb, font_glyph_gb24, font_glyph_gb16, FONT_SET_GB},  // from Shift-JIS back
    };
    for (const auto& c : cases) {
        c.select();
        EXPECT_EQ(font_slot_normal(), c.normal);
        EXPECT_EQ(font_slot_small(), c.small);
        EXPECT_EQ(font_current_set(), c.kind);
        EXPECT_EQ(font_current_set_small(), c.kind);
    }
    font_clear_slots();
    EXPECT_EQ(font_slot_normal(), nullptr);
    EXPECT_EQ(font_current_set(), FONT_SET_NONE);
}

// ---- Bitmaps ---------------------------------------------------------------------------------

struct FontCase {
    const char* name;
    GlyphCallback lookup;
    int32_t max_width;
};

const FontCase kFonts[] = {
    {"normal", font_glyph_normal, 18},     {"mini", font_glyph_mini, 16},
    {"minimini", font_glyph_minimini, 16}, {"minimini_alt", font_glyph_minimini_alt, 16},
    {"16-row", font_glyph_16, 16},
};

// Every printable ASCII character has ink (space none), its own picture, and no stray bits.
TEST(GlyphsBitmap, AsciiIsDrawnAndDistinct) {
    for (const FontCase& font : kFonts) {
        std::set<std::string> pictures;
        for (uint32_t code = 0x20; code <= 0x7E; ++code) {
            const Found f = find(font.lookup, code);
            ASSERT_NE(f.glyph, nullptr) << font.name << " " << code;
            ASSERT_GT(f.width, 0) << font.name << " " << code;
            EXPECT_LE(f.width, font.max_width) << font.name << " " << code;
            const int32_t rows = rows_of(font.lookup);
            EXPECT_TRUE(padding_clear(f.glyph, f.width, rows)) << font.name << " " << code;
            const int32_t ink = ink_count(f.glyph, f.width, rows);
            if (code == ' ') {
                EXPECT_EQ(ink, 0) << font.name;
            } else {
                EXPECT_GT(ink, 0) << font.name << " '" << char(code) << "'";
            }
            pictures.insert(picture(f.glyph, f.width, rows));
        }
        EXPECT_EQ(pictures.size(), 95u) << font.name;
    }
}

// Strokes stay one pixel wide: a vertical bar inks one pixel per row, a minus one row, and a
// glyph keeps a blank column beside the next one in the proportional fonts.
TEST(GlyphsBitmap, ThinStrokesAndSpacing) {
    for (const FontCase& font : kFonts) {
        const int32_t rows = rows_of(font.lookup);
        const Found bar = find(font.lookup, '|');
        int32_t inked_rows = 0;
        for (int32_t y = 0; y < rows; ++y) {
            int32_t n = 0;
            for (int32_t x = 0; x < bar.width; ++x) n += pixel(bar.glyph, bar.width, x, y);
            EXPECT_LE(n, 1) << font.name << " row " << y;
            inked_rows += n > 0;
        }
        EXPECT_GE(inked_rows, rows / 2) << font.name;
        if (font.lookup == font_glyph_normal) continue;
        for (uint32_t code = 0x21; code <= 0x7E; ++code) {
            const Found f = find(font.lookup, code);
            int32_t right_ink = 0;
            for (int32_t y = 0; y < rows; ++y) right_ink += pixel(f.glyph, f.width, f.width - 1, y);
            EXPECT_EQ(right_ink, 0) << font.name << " '" << char(code) << "' touches its neighbour";
        }
    }
}

// The graph marks a setting line shows: the dot mark (0xE6A6) is a small filled spot, the cross
// mark (0xE6AE) two diagonals meeting in the middle. An outlined diamond has neither shape: its
// middle is empty and its box corners are bare.
TEST(GlyphsBitmap, DotAndCrossMarks) {
    const FontCase fonts[] = {{"normal", font_glyph_normal, 18}, {"mini", font_glyph_mini, 16}};
    for (const FontCase& font : fonts) {
        const int32_t rows = rows_of(font.lookup);
        for (const uint32_t code : {0xE6A6u, 0xE6AEu}) {
            const Found f = find(font.lookup, code);
            ASSERT_NE(f.glyph, nullptr) << font.name << " " << std::hex << code;
            int32_t x0 = f.width, x1 = -1, y0 = rows, y1 = -1;
            for (int32_t y = 0; y < rows; ++y) {
                for (int32_t x = 0; x < f.width; ++x) {
                    if (!pixel(f.glyph, f.width, x, y)) continue;
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
            }
            ASSERT_GE(x1, x0) << font.name << " " << std::hex << code << " has no ink";
            const int32_t w = x1 - x0 + 1, h = y1 - y0 + 1;
            const int32_t ink = ink_count(f.glyph, f.width, rows);
            // Some ink within one pixel of (x, y), inside the box.
            auto near = [&](int32_t x, int32_t y) {
                for (int32_t dy = -1; dy <= 1; ++dy) {
                    for (int32_t dx = -1; dx <= 1; ++dx) {
                        const int32_t px = x + dx, py = y + dy;
                        if (px >= x0 && px <= x1 && py >= y0 && py <= y1 &&
                            pixel(f.glyph, f.width, px, py))
                            return true;
                    }
                }
                return false;
            };
            const int32_t cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
            bool middle = false;
            for (int32_t y = cy; y <= cy + 1 && y <= y1; ++y)
                for (int32_t x = cx; x <= cx + 1 && x <= x1; ++x)
                    middle = middle || pixel(f.glyph, f.width, x, y);
            EXPECT_TRUE(middle) << font.name << " " << std::hex << code << " middle is empty";
            if (code == 0xE6A6u) {
                EXPECT_LE(h, rows / 2) << font.name << " dot mark is too tall";
                EXPECT_LE(std::abs(w - h), 2) << font.name << " dot mark is not round";
                EXPECT_GE(ink * 10, w * h * 6) << font.name << " dot mark is not filled";
            } else {
                EXPECT_TRUE(near(x0, y0) && near(x1, y0) && near(x0, y1) && near(x1, y1))
                    << font.name << " cross mark lacks a diagonal end";
                EXPECT_LT(ink * 2, w * h) << font.name << " cross mark is a block";
            }
        }
    }
}

TEST(GlyphsBitmap, CodePageGlyphsAreDrawn) {
    // A run of common characters of each set: inked, distinct, inside the cell.
    const struct {
        const char* name;
        GlyphCallback lookup;
        std::vector<uint32_t> codes;
    } cases[] = {
        {"GB24", font_glyph_gb24, {0xB0A1, 0xD6D0, 0xCEC4, 0xCAFD, 0xD1A7, 0xA3C1, 0xB5E7}},
        {"GB16", font_glyph_gb16, {0xB0A1, 0xD6D0, 0xCEC4, 0xCAFD, 0xD1A7, 0xA3C1, 0xB5E7}},
        {"SJIS24", font_glyph_sjis24, {0x82A0, 0x82A2, 0x8341, 0x93FA, 0x967B, 0x8CEA, 0xE040}},
        {"SJIS16", font_glyph_sjis16, {0x82A0, 0x82A2, 0x8341, 0x93FA, 0x967B, 0x8CEA, 0xE040}},
    };
    for (const auto& c : cases) {
        std::set<std::string> pictures;
        for (uint32_t code : c.codes) {
            const Found f = find(c.lookup, code);
            ASSERT_GT(f.width, 0) << c.name << std::hex << code;
            EXPECT_GT(ink_count(f.glyph, f.width, rows_of(c.lookup)), 8)
                << c.name << std::hex << code;
            EXPECT_TRUE(padding_clear(f.glyph, f.width, rows_of(c.lookup)));
            pictures.insert(picture(f.glyph, f.width, rows_of(c.lookup)));
        }
        EXPECT_EQ(pictures.size(), c.codes.size()) << c.name;
    }
}

// ---- Pictures for a person ---------------------------------------------------------------------

// Paints glyphs straight into Vram (black on white), wrapping at the right edge.
struct Painter {
    int32_t x = 2, y = 2, line = 24;
    int32_t placed = 0;  // characters found and put within the screen
    void clear() {
        for (int32_t sy = 0; sy < DISP_HEIGHT; ++sy)
            for (int32_t sx = 0; sx < DISP_WIDTH; ++sx) disp_vram_put_raw(sx, sy, 0xFFFF);
    }
    // True when the character put ink on the screen.
    bool put(GlyphCallback lookup, uint32_t code, int32_t rows, int32_t blank_width) {
        int32_t width = 0;
        const uint8_t* glyph = lookup(code, &width);
        if (glyph == nullptr) return false;
        const int32_t advance = width > 0 ? width : blank_width;
        if (x + advance > DISP_WIDTH) newline();
        if (y + rows > DISP_HEIGHT) return false;
        ++placed;
        bool ink = false;
        for (int32_t gy = 0; gy < rows; ++gy)
            for (int32_t gx = 0; gx < width; ++gx)
                if (pixel(glyph, width, gx, gy)) {
                    disp_vram_put_raw(x + gx, y + gy, 0x0000);
                    ink = true;
                }
        x += advance;
        return ink;
    }
    void newline() {
        x = 2;
        y += line;
    }
};

std::filesystem::path picture_folder() {
    return std::filesystem::canonical("/proc/self/exe").parent_path();
}

void save(const char* name) {
    EXPECT_TRUE(save_display_picture(picture_folder() / (std::string("fonts_") + name))) << name;
}

TEST(GlyphsPicture, WritesOneScreenPerFont) {
    std::vector<uint32_t> calc_codes;  // a sample of the calculator character set
    for (uint32_t c = 0x21; c <= 0x7E; ++c) calc_codes.push_back(c);
    for (uint32_t c : {0x0Eu, 0x0Fu, 0x10u, 0x11u, 0x12u, 0x86u, 0x87u, 0x89u, 0x8Bu, 0x90u, 0x99u,
                       0x9Bu, 0xA9u, 0xB5u, 0xB8u, 0xB9u, 0xBBu, 0xC2u, 0xCDu, 0xCEu, 0xD0u})
        calc_codes.push_back(c);
    for (uint32_t c : {0x7F50u, 0x7F54u, 0xE547u, 0xE551u, 0xE557u, 0xE5BEu, 0xE5C2u, 0xE5D1u,
                       0xE501u, 0xE509u, 0xE640u, 0xE647u, 0xE64Fu, 0xE657u, 0xE690u, 0xE691u,
                       0xE692u, 0xE693u, 0xE69Au, 0xE69Bu, 0xE69Eu, 0xE741u, 0xE7AAu, 0xE7AEu})
        calc_codes.push_back(c);

    const struct {
        const char* name;
        GlyphCallback lookup;
        int32_t rows, line, blank;
    } calc_fonts[] = {
        {"normal", font_glyph_normal, 24, 24, 18},
        {"mini", font_glyph_mini, 18, 18, 12},
        {"minimini", font_glyph_minimini, 10, 11, 8},
        {"minimini_alt", font_glyph_minimini_alt, 10, 11, 8},
        {"16row", font_glyph_16, 16, 17, 12},
    };
    for (const auto& font : calc_fonts) {
        Painter painter;
        painter.line = font.line;
        painter.clear();
        // What the picture shows: every printable ASCII character of the sample (the first
        // line or lines) in ink.
        for (uint32_t code : calc_codes) {
            const bool ink = painter.put(font.lookup, code, font.rows, font.blank);
            if (code >= 0x21 && code <= 0x7E) {
                EXPECT_TRUE(ink) << font.name << " " << code;
            }
        }
        painter.newline();
        const char* sentence = "The quick brown fox jumps over the lazy dog. 0123456789";
        for (const char* p = sentence; *p; ++p)
            painter.put(font.lookup, static_cast<uint8_t>(*p), font.rows, font.blank);
        save(font.name);
    }

    // Code-page sets: a row of their one-byte characters, then a run of each set's characters.
    const struct {
        const char* name;
        GlyphCallback lookup;
        int32_t rows;
        std::vector<uint32_t> codes;
    } cjk[] = {
        {"gb24", font_glyph_gb24, 24, {}},
        {"gb16", font_glyph_gb16, 16, {}},
        {"sjis24", font_glyph_sjis24, 24, {}},
        {"sjis16", font_glyph_sjis16, 16, {}},
    };
    for (const auto& set : cjk) {
        const bool gb = std::strncmp(set.name, "gb", 2) == 0;
        std::vector<uint32_t> codes = {'A', 'b', '1', '=', ' '};
        if (gb) {
            for (uint32_t c = 0xB0A1; c <= 0xB0FE; ++c) codes.push_back(c);  // first hanzi
            for (uint32_t c = 0xD6D0; c <= 0xD6FE; ++c) codes.push_back(c);
            for (uint32_t c = 0xA3C1; c <= 0xA3DA; ++c) codes.push_back(c);  // full-width Latin
        } else {
            for (uint32_t c = 0x829F; c <= 0x82F1; ++c) codes.push_back(c);  // hiragana
            for (uint32_t c = 0x8340; c <= 0x8396; ++c) codes.push_back(c);  // katakana
            for (uint32_t c = 0x889F; c <= 0x88FC; ++c) codes.push_back(c);  // first kanji
        }
        Painter painter;
        painter.line = set.rows;
        painter.clear();
        int32_t inked = 0;
        for (uint32_t code : codes) {
            const int32_t rows = code < 0x100 ? (set.rows == 24 ? 24 : 18) : set.rows;
            const bool ink = painter.put(set.lookup, code, rows, set.rows);
            if (code != ' ' && code < 0x100) {
                EXPECT_TRUE(ink) << set.name << " " << code;
            }
            inked += ink ? 1 : 0;
        }
        // The set's own characters are drawn, not blank cells.
        EXPECT_GT(painter.placed, 40) << set.name;
        EXPECT_GT(inked, painter.placed * 9 / 10) << set.name;
        save(set.name);
    }
}

// The square mark of the statistical graphs' settings (0xE5A5): in the normal font an outline
// whose ink box is about as wide as high, with full edges and an empty inside.
TEST(GlyphsBitmap, SquareMarkIsAnOutline) {
    const Found f = find(font_glyph_normal, 0xE5A5);
    ASSERT_NE(f.glyph, nullptr);
    const int32_t rows = rows_of(font_glyph_normal);
    int32_t left = f.width, right = -1, top = rows, bottom = -1;
    for (int32_t y = 0; y < rows; ++y) {
        for (int32_t x = 0; x < f.width; ++x) {
            if (!pixel(f.glyph, f.width, x, y)) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    ASSERT_GE(right - left, 3);
    ASSERT_GE(bottom - top, 3);
    EXPECT_LE(std::abs((right - left) - (bottom - top)), 1);
    for (int32_t x = left; x <= right; ++x) {
        EXPECT_TRUE(pixel(f.glyph, f.width, x, top)) << "top edge at " << x;
        EXPECT_TRUE(pixel(f.glyph, f.width, x, bottom)) << "bottom edge at " << x;
    }
    for (int32_t y = top; y <= bottom; ++y) {
        EXPECT_TRUE(pixel(f.glyph, f.width, left, y)) << "left edge at " << y;
        EXPECT_TRUE(pixel(f.glyph, f.width, right, y)) << "right edge at " << y;
    }
    EXPECT_FALSE(pixel(f.glyph, f.width, (left + right) / 2, (top + bottom) / 2));
}

// The unit-conversion sign (0xE69E, the display text of the Conv token) points right: its widest
// row lies in the middle of its height, and after its tallest column none is taller than the one
// before it (a check mark's rows are widest at its top, where its long arm ends).
TEST(GlyphsBitmap, TheConversionSignPointsRight) {
    for (GlyphCallback lookup : {font_glyph_normal, font_glyph_mini}) {
        const Found f = find(lookup, 0xE69E);
        ASSERT_NE(f.glyph, nullptr);
        const int32_t rows = rows_of(lookup);
        std::vector<int32_t> column(static_cast<size_t>(f.width), 0);
        std::vector<int32_t> row(static_cast<size_t>(rows), 0);
        int32_t top = rows, bottom = -1;
        for (int32_t y = 0; y < rows; ++y) {
            for (int32_t x = 0; x < f.width; ++x) {
                if (!pixel(f.glyph, f.width, x, y)) continue;
                ++column[static_cast<size_t>(x)];
                ++row[static_cast<size_t>(y)];
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        const std::string shape = picture(f.glyph, f.width, rows);
        ASSERT_GE(bottom - top, 3) << shape;
        const auto widest_row = std::max_element(row.begin(), row.end()) - row.begin();
        const int32_t third = (bottom - top + 1) / 3;
        EXPECT_GE(widest_row, top + third) << shape;
        EXPECT_LE(widest_row, bottom - third) << shape;
        const auto tallest = std::max_element(column.begin(), column.end());
        ASSERT_GT(*tallest, 3) << shape;
        for (auto c = tallest; c + 1 != column.end(); ++c) EXPECT_GE(*c, *(c + 1)) << shape;
    }
}

}  // namespace
