// The colour arguments of the statistical graph settings, rule by rule for each graph type:
// which sequences of colours, ColorAuto, the modifiers, ColorClr and ',' are taken, and which
// nibbles and flags of the extended record each one changes. Also the colour code and modifier
// tables of every colour token.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "apps/program/prog_stat.h"
#include "eval/token_cursor.h"
#include "storage/stat_conditions.h"
#include "testsupport/program_text.h"

namespace {

struct Byte {
    int at;  // byte of the 84-byte extended record
    uint8_t mask;
    uint8_t value;
};

struct ColourCase {
    uint16_t type;
    std::vector<Byte> before;  // bytes set before (mask ignored)
    const char* colours;
    int answer;
    std::vector<Byte> after;  // checked when the answer is 0
};

void expect_colour_cases(const std::vector<ColourCase>& cases) {
    for (const ColourCase& c : cases) {
        uint8_t slot[STATGRAPH_RECORD_BYTES] = {};
        std::memcpy(slot + 2, &c.type, sizeof c.type);
        uint8_t extended[STATGRAPH_EXT_RECORD_BYTES] = {};
        for (const Byte& b : c.before) extended[b.at] = b.value;
        const std::string text = program_tokens(c.colours);
        const uint8_t* cursor = reinterpret_cast<const uint8_t*>(text.data());
        uint8_t token[8] = {};
        tok_first(cursor, token);
        const int answer = prog_sgph_colours(cursor, token, slot, extended);
        EXPECT_EQ(answer, c.answer) << "type " << c.type << ": " << c.colours;
        if (answer != 0) continue;
        for (const Byte& b : c.after) {
            EXPECT_EQ(extended[b.at] & b.mask, b.value)
                << "type " << c.type << ": " << c.colours << " byte " << b.at;
        }
    }
}

constexpr int kSyntax = PROG_SGPH_SYNTAX;

// Scatter, xyLine, NPPlot and Broken: one colour or ColorAuto in the low nibble of byte 17, the
// automatic and lighter flags in its high nibble (ColorAuto sets the automatic one, Black,
// Magenta, Cyan and Yellow clear it, Red, Blue and Green leave it). The other single-colour
// types take one colour, no ColorAuto, and keep the high nibble.
TEST(ProgSgphColours, OneColourTypes) {
    expect_colour_cases({
        {1, {{17, 0, 0x2D}}, "Red ", 0, {{17, 0xFF, 0x24}}},
        {2, {{17, 0, 0x2D}}, "Black ", 0, {{17, 0xFF, 0x00}}},
        {3, {{17, 0, 0x3D}}, "Yellow ", 0, {{17, 0xFF, 0x16}}},
        {8, {{17, 0, 0x10}}, "ColorAuto ", 0, {{17, 0xFF, 0x3D}}},
        {8, {}, "Cyan ", 0, {{17, 0xFF, 0x03}}},
        {3, {}, "ColorLighter ", kSyntax, {}},
        {1, {}, "ColorClr ", kSyntax, {}},
        {1, {}, "Red ,Blue ", kSyntax, {}},
        {17, {{17, 0, 0x50}}, "Green ", 0, {{17, 0xFF, 0x52}}},
        {26, {{17, 0, 0x2D}}, "Black ", 0, {{17, 0xFF, 0x20}}},
        {7, {}, "Red ,Blue ", kSyntax, {}},
        {9, {}, "ColorNormal ", kSyntax, {}},
    });
}

// Hist (group at byte 28) and Pie (byte 20): colour 1 and one modifier in either order, then
// colour 2 after ',' or directly after a colour 1 without a modifier, or ColorClr after ','.
TEST(ProgSgphColours, HistAndPieGroups) {
    expect_colour_cases({
        {4,
         {{30, 0, 0x01}},
         "ColorLighter Blue ,Red ",
         0,
         {{28, 0xF0, 0x10}, {29, 0xF3, 0x41}, {30, 0x0F, 0x00}}},
        {4,
         {{29, 0, 0x01}},
         "ColorAuto ColorNormal ,Green ",
         0,
         {{28, 0xF0, 0xD0}, {29, 0xF3, 0x22}}},
        {4, {{29, 0, 0x02}}, "Red ", 0, {{28, 0xF0, 0x40}, {29, 0x03, 0x00}}},
        {4, {{28, 0, 0x70}}, ",Blue ", 0, {{28, 0xF0, 0x70}, {29, 0xF0, 0x10}}},
        {4, {}, "Red ,,,Blue ", 0, {{28, 0xF0, 0x40}, {29, 0xF0, 0x10}}},
        {4, {}, "Blue ColorLighter ", 0, {{28, 0xF0, 0x10}, {29, 0x01, 0x01}}},
        {4, {{29, 0, 0x50}}, "Red ,ColorClr ", 0, {{29, 0xF0, 0x50}, {30, 0x0F, 0x01}}},
        {4, {}, "ColorAuto Blue ", 0, {{28, 0xF0, 0xD0}, {29, 0xF2, 0x12}}},
        {4, {}, "Red ColorClr ", kSyntax, {}},
        {4, {}, "ColorLighter ColorNormal ", kSyntax, {}},
        {4, {}, "ColorLighter Red Blue ", kSyntax, {}},
        {4, {}, "Red ,ColorAuto ", kSyntax, {}},
        {4, {}, "Red ,Blue Green ", kSyntax, {}},
        {4, {}, "Red Blue ColorClr ", kSyntax, {}},
        {4, {}, "Red ,", kSyntax, {}},
        {30, {{20, 0, 0x50}}, "ColorAuto ", 0, {{20, 0xF0, 0x50}, {21, 0x02, 0x02}}},
        {30, {}, "Red Blue ", 0, {{20, 0xF0, 0x40}, {21, 0xF0, 0x10}}},
        {30, {}, "Red ,,Blue ", kSyntax, {}},
        {30, {{16, 0, 0x11}}, ",ColorClr ", 0, {{22, 0x0F, 0x01}}},
        {30, {{16, 0, 0x11}}, "ColorLighter ,Blue ", kSyntax, {}},
        {30, {{16, 0, 0x11}}, "ColorAuto ", kSyntax, {}},
        {30, {{16, 0, 0x10}}, "Red ", 0, {{20, 0xF0, 0x40}}},
    });
}

// Bar: three data sets at bytes 22, 24 and 26. After Red, Blue or Green as colour 1 only a token
// of page 0xF9 follows directly; a modifier before colour 1 needs the ',' before colour 2;
// ColorClr directly after colour 1 but not after a modifier; modifiers only before the first
// ','; an empty colour 2 (two ',') or ColorClr ends a data set; the third one must end the
// statement.
TEST(ProgSgphColours, BarDataSets) {
    expect_colour_cases({
        {31, {}, "Red ColorClr ", 0, {{22, 0xF0, 0x40}, {24, 0x0F, 0x01}}},
        {31, {}, "Blue Cyan ", 0, {{22, 0xF0, 0x10}, {23, 0xF0, 0x30}}},
        {31, {{22, 0, 0x70}}, "ColorAuto Red ", 0, {{22, 0xF0, 0x70}, {23, 0xF2, 0x42}}},
        {31, {{23, 0, 0x01}}, "Red ColorNormal Blue ", 0, {{23, 0xF1, 0x10}}},
        {31, {}, "ColorLighter Red ,Blue ", 0, {{22, 0xF0, 0x40}, {23, 0xF1, 0x11}}},
        {31, {}, "Red ,,Blue ,Green ", 0, {{22, 0xF0, 0x40}, {24, 0xF0, 0x10}, {25, 0xF0, 0x20}}},
        {31,
         {},
         "Red ColorClr Blue ColorClr Green ColorClr ",
         0,
         {{24, 0xFF, 0x11}, {26, 0xFF, 0x21}, {28, 0x0F, 0x01}}},
        {31, {}, "Red ColorClr ,Blue ", 0, {{24, 0xFF, 0x11}}},
        {31, {}, "Red ColorLighter ColorClr ", kSyntax, {}},
        {31, {}, "ColorLighter Red Blue ", kSyntax, {}},
        {31, {}, "Red ,ColorLighter ", kSyntax, {}},
        {31, {}, "Green ColorAuto ", kSyntax, {}},
        {31, {}, "Red ,Blue ,Green ,Cyan ,Yellow ,Magenta ,Black ", kSyntax, {}},
        {31, {}, "Red ,,Blue ,,Green ,,", kSyntax, {}},
        {31, {}, "Red ,Blue ,", kSyntax, {}},
        {31, {}, "Red ColorLighter ColorNormal ", kSyntax, {}},
    });
}

// MedBox: four positions separated by ','; the fourth alone takes ColorAuto and one modifier
// (byte 20), and its colour clears or leaves the automatic flag as for the single colours.
TEST(ProgSgphColours, MedBoxPositions) {
    expect_colour_cases({
        {5, {}, ",Red ,Blue ,Green ", 0, {{18, 0xFF, 0x40}, {19, 0xFF, 0x21}}},
        {5, {{20, 0, 0x02}}, ",,,Black ", 0, {{19, 0xF0, 0x00}, {20, 0x03, 0x00}}},
        {5, {{20, 0, 0x03}}, ",,,ColorNormal Red ", 0, {{19, 0xF0, 0x40}, {20, 0x03, 0x02}}},
        {6, {}, "Red ", 0, {{18, 0xFF, 0x04}}},
        {5, {}, "ColorClr ", kSyntax, {}},
        {5, {}, "Red ,ColorLighter ", kSyntax, {}},
        {5, {}, ",,,ColorAuto ColorLighter ColorNormal ", kSyntax, {}},
        {5, {}, ",,,Red Blue ", kSyntax, {}},
        {5, {}, "ColorAuto ", kSyntax, {}},
        {5, {}, ",,,,", kSyntax, {}},
    });
}

// Every colour token's code, ColorAuto only when not plain, and the flags each token leaves.
TEST(ProgSgphColours, ColourCodesAndModifiers) {
    struct Case {
        const char* name;
        int code_answer;  // prog_colour_code, not plain
        uint8_t code;
        int plain_answer;
        int modifier_answer;
        uint8_t from_0, from_3;  // flags after prog_colour_modifier from 0 and from 3
    };
    const Case cases[] = {
        {"Red ", 0, 4, 0, 0, 0, 3},          {"Blue ", 0, 1, 0, 0, 0, 3},
        {"Green ", 0, 2, 0, 0, 0, 3},        {"Black ", 0, 0, 0, 0, 0, 1},
        {"Magenta ", 0, 5, 0, 0, 0, 1},      {"Cyan ", 0, 3, 0, 0, 0, 1},
        {"Yellow ", 0, 6, 0, 0, 0, 1},       {"ColorAuto ", 0, 0xFD, 2, 0, 2, 3},
        {"ColorLighter ", 2, 0, 2, 0, 1, 3}, {"ColorNormal ", 2, 0, 2, 0, 0, 2},
        {"ColorClr ", 2, 0, 2, 2, 0, 3},     {"ColorLinkOn", 2, 0, 2, 2, 0, 3},
    };
    for (const Case& c : cases) {
        const std::string text = program_tokens(c.name);
        const uint8_t* cursor = reinterpret_cast<const uint8_t*>(text.data());
        uint8_t token[8] = {};
        tok_first(cursor, token);
        const uint16_t code = tok_code(token);
        uint8_t out = 0;
        EXPECT_EQ(prog_colour_code(code, out, 0), c.code_answer) << c.name;
        if (c.code_answer == 0) {
            EXPECT_EQ(out, c.code) << c.name;
        }
        EXPECT_EQ(prog_colour_code(code, out, 1), c.plain_answer) << c.name;
        uint8_t flags = 0;
        EXPECT_EQ(prog_colour_modifier(flags, code), c.modifier_answer) << c.name;
        EXPECT_EQ(flags, c.from_0) << c.name;
        flags = 3;
        (void)prog_colour_modifier(flags, code);
        EXPECT_EQ(flags, c.from_3) << c.name;
    }
}

}  // namespace
