// Glyphs of the built-in fonts: the glyph records, the lookup from a character code to a glyph
// and its width, and the two code-page glyph-set slots. The bitmaps themselves are generated at
// build time (tools/glyphgen) into glyph_data.cpp; this module only indexes them. Drawing glyphs
// and walking texts belong to the text module (text.h).
//
// A glyph is 1 bit per pixel: rows top to bottom, each row ceil(width / 8) bytes, the most
// significant bit the leftmost pixel, a set bit ink.
//
//   font                     rows  width             lookup
//   normal                    24   18 (every glyph)  cells of 72 bytes
//   mini                      18   0..16             GlyphIndex16
//   mini-mini, second set     10   per glyph         GlyphIndex16
//   16-row                    16   per glyph         GlyphIndex16
//   GB normal / small       24/16  24 / 16           cells of 72 / 32 bytes
//   Shift-JIS normal / small 24/16 per glyph         GlyphIndex32
//
// Every lookup answers the glyph (null when the code has none) and stores its width through
// `width` (0 with no glyph); `width` may be null. A non-null glyph of width 0 is a blank glyph:
// the drawers give it their default width. Codes are CalcChar values (lead byte << 8 | second
// byte, or the one byte) or, for the code-page sets, code-page character codes.
#pragma once

#include <cstdint>

// ---- Font codes ------------------------------------------------------------------------------

constexpr uint16_t FONT_NORMAL = 0x100;
constexpr uint16_t FONT_MINI = 0x200;
constexpr uint16_t FONT_MINIMINI = 0x300;
constexpr uint16_t FONT_MINIMINI_ALT = 0x400;
constexpr uint16_t FONT_HALO = 0x8000;  // asks the printers for a white halo

// ---- Glyph geometry --------------------------------------------------------------------------

constexpr int32_t GLYPH_NORMAL_WIDTH = 18;
constexpr int32_t GLYPH_NORMAL_ROWS = 24;
constexpr int32_t GLYPH_NORMAL_BYTES = 72;  // 24 rows of 3 bytes
constexpr int32_t GLYPH_MINI_ROWS = 18;
constexpr int32_t GLYPH_MINI_MAX_WIDTH = 16;
constexpr int32_t GLYPH_MINIMINI_ROWS = 10;
constexpr int32_t GLYPH_16_ROWS = 16;
constexpr int32_t GLYPH_CJK_ROWS = 24;        // normal size of the code-page sets
constexpr int32_t GLYPH_CJK_SMALL_ROWS = 16;  // small size
constexpr int32_t GLYPH_GB_WIDTH = 24;
constexpr int32_t GLYPH_GB_SMALL_WIDTH = 16;
constexpr int32_t GLYPH_GB_BYTES = 72;        // 24 rows of 3 bytes
constexpr int32_t GLYPH_GB_SMALL_BYTES = 32;  // 16 rows of 2 bytes

// Bytes of one row of a glyph of the width.
constexpr int32_t glyph_row_bytes(int32_t width) {
    return (width + 7) / 8;
}

// ---- Index records ---------------------------------------------------------------------------

// Proportional fonts: a byte offset into the font's bitmap data and the glyph's width.
struct GlyphIndex16 {
    uint16_t offset;
    uint16_t width;
};
static_assert(sizeof(GlyphIndex16) == 4);

// Shift-JIS sets: the same with a 32-bit offset (two bytes of padding after the width).
struct GlyphIndex32 {
    uint32_t offset;
    uint16_t width;
    uint16_t reserved;
};
static_assert(sizeof(GlyphIndex32) == 8);

// The mini font's 0xE7 page: a list searched from the start until the code or the end entry
// (code 0xE700, width 0).
struct GlyphListEntry {
    uint32_t code;
    uint16_t offset;
    uint16_t width;
};
static_assert(sizeof(GlyphListEntry) == 8);

constexpr uint32_t GLYPH_MINI_E7_END = 0xE700;
constexpr int32_t GLYPH_MINI_E7_COUNT = 79;  // entries before the end entry

// ---- Lookups ---------------------------------------------------------------------------------

// (code, out width) -> glyph or null.
using GlyphCallback = const uint8_t* (*)(uint32_t code, int32_t* width);

// Normal font: one-byte codes, pages 0x7F, 0xE5, 0xE6, 0xE7 (second bytes 0xB0..0xFF give cell
// 0 of that page), blank cells for 0xF7 and 0xF9; width 18 whenever a glyph is answered.
const uint8_t* font_glyph_normal(uint32_t code, int32_t* width);

// Mini font (18 rows): one-byte codes and pages 0x7F, 0xE5, 0xE6, 0xE7; 0xF7 and 0xF9 codes
// answer a blank glyph of width 0.
const uint8_t* font_glyph_mini(uint32_t code, int32_t* width);
// Its page routines; they take the whole two-byte code and look at its second byte.
const uint8_t* font_glyph_mini_7f(uint32_t code, int32_t* width);  // 'P' 1, 'S' 2, 'T' 3, 0xC7 4
const uint8_t* font_glyph_mini_e7(uint32_t code, int32_t* width);  // the searched list

// Mini-mini fonts (10 rows). Digits and letters of the 0xE7 page fold to their one-byte codes.
const uint8_t* font_glyph_minimini(uint32_t code, int32_t* width);
const uint8_t* font_glyph_minimini_7f(uint32_t code, int32_t* width);
const uint8_t* font_glyph_minimini_e5(uint32_t code, int32_t* width);
const uint8_t* font_glyph_minimini_e6(uint32_t code, int32_t* width);
// The second set (drawing flag 0x10); it has no 0xE6 page.
const uint8_t* font_glyph_minimini_alt(uint32_t code, int32_t* width);
const uint8_t* font_glyph_minimini_alt_7f(uint32_t code, int32_t* width);
const uint8_t* font_glyph_minimini_alt_e5(uint32_t code, int32_t* width);

// 16-row font of the main menu: one-byte codes (0x80..0xFF use entry 0) and 26 codes each of
// the 0xE5 and 0xE6 pages; other pages have no glyph.
const uint8_t* font_glyph_16(uint32_t code, int32_t* width);
const uint8_t* font_glyph_16_e5(uint32_t code, int32_t* width);
const uint8_t* font_glyph_16_e6(uint32_t code, int32_t* width);

// Code-page sets. Two-byte GB codes 0x8140..0xFFFE (second byte not 0x7F or 0xFF): a blank
// glyph of width 0 outside the drawn blocks, else the 24- or 16-wide cell; one-byte 0x20..0x7E:
// the normal glyph (width 18) or the mini glyph. Shift-JIS: pages 0x8xxx, 0x9xxx, 0xExxx each
// through 4,096 entries (width 0 a blank glyph); one-byte codes as for GB, over 0x00..0xFF.
const uint8_t* font_glyph_gb24(uint32_t code, int32_t* width);
const uint8_t* font_glyph_gb16(uint32_t code, int32_t* width);
const uint8_t* font_glyph_sjis24(uint32_t code, int32_t* width);
const uint8_t* font_glyph_sjis16(uint32_t code, int32_t* width);

// ---- Code-page slots -------------------------------------------------------------------------

// The glyph set of the normal size and of the small size while a message of code page 936 or
// 932 is measured or drawn; both null otherwise.
constexpr int FONT_SET_NONE = 0;
constexpr int FONT_SET_GB = 1;
constexpr int FONT_SET_SJIS = 2;
constexpr int FONT_SET_OTHER = 16;

// Fills both slots with the GB sets.
void font_select_gb();
// Fills both slots with the Shift-JIS sets.
void font_select_sjis();
// Empties both slots (after a message is drawn); also the test reset.
void font_clear_slots();
GlyphCallback font_slot_normal();
GlyphCallback font_slot_small();
// FONT_SET_GB, FONT_SET_SJIS, FONT_SET_OTHER for another non-null function, FONT_SET_NONE.
int font_current_set();
int font_current_set_small();
