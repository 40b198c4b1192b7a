// Glyph lookups over the generated bitmap tables (glyph_data.cpp, made by tools/glyphgen) and
// the two code-page slots. Lookups are plain table indexings; only the mini font's 0xE7 page is
// a short search. This module draws nothing.
#include "sysui/glyphs.h"

// ---- Generated tables ------------------------------------------------------------------------

// Normal font: 256 one-byte cells, 5 of the 0x7F page, 256 each of 0xE5 and 0xE6, 0xB0 of
// 0xE7, then one blank cell.
extern const uint8_t g_font_normal_cells[];
// An index entry holds an offset into the font's data table and a width, so these glyphs can
// differ in width, unlike the fixed cells of the normal font.
extern const uint8_t g_font_mini_data[];
extern const GlyphIndex16 g_font_mini_index[];
extern const GlyphIndex16 g_font_mini_7f_index[];
extern const GlyphIndex16 g_font_mini_e5_index[];
extern const GlyphIndex16 g_font_mini_e6_index[];
extern const GlyphListEntry g_font_mini_e7[];
extern const uint8_t g_font_minimini_data[];
extern const GlyphIndex16 g_font_minimini_index[];
extern const GlyphIndex16 g_font_minimini_7f_index[];
extern const GlyphIndex16 g_font_minimini_e5_index[];
extern const GlyphIndex16 g_font_minimini_e6_index[];
extern const uint8_t g_font_minimini_alt_data[];
extern const GlyphIndex16 g_font_minimini_alt_index[];
extern const GlyphIndex16 g_font_minimini_alt_7f_index[];
extern const GlyphIndex16 g_font_minimini_alt_e5_index[];
extern const uint8_t g_font_16_data[];
extern const GlyphIndex16 g_font_16_index[];
extern const GlyphIndex16 g_font_16_e5_index[];
extern const GlyphIndex16 g_font_16_e6_index[];
extern const uint8_t g_font_gb24_cells[];
extern const uint8_t g_font_gb16_cells[];
extern const uint8_t g_font_sjis24_data[];
extern const uint8_t g_font_sjis16_data[];
// Three runs of 0x1000 entries laid end to end, for the codes from 0x8000, 0x9000 and 0xE000;
// sjis_lookup does the mapping.
extern const GlyphIndex32 g_font_sjis24_index[];
extern const GlyphIndex32 g_font_sjis16_index[];

namespace {

// Cell numbers where the pages begin: 0x7F at 256, 0xE5 at 261, 0xE6 at 517, 0xE7 at 773, and the
// blank at 949. They must follow the layout of the generated table.
constexpr int32_t NORMAL_7F = 256;
constexpr int32_t NORMAL_E5 = NORMAL_7F + 5;
constexpr int32_t NORMAL_E6 = NORMAL_E5 + 256;
constexpr int32_t NORMAL_E7 = NORMAL_E6 + 256;
constexpr int32_t NORMAL_BLANK = NORMAL_E7 + 0xB0;

// Blank glyph of the code-page sets, wide enough for their default cell (24 x 24).
constexpr uint8_t kBlank[GLYPH_GB_BYTES] = {};

GlyphCallback g_slot_normal = nullptr;
GlyphCallback g_slot_small = nullptr;

// The lookups answer through this, so width may be null and a null glyph has width 0. Null means
// the font rejects the code; a blank in the code-page sets is a non-null glyph of width 0.
const uint8_t* answer(const uint8_t* glyph, int32_t glyph_width, int32_t* width) {
    if (width) *width = glyph ? glyph_width : 0;
    return glyph;
}

// Does no range check: cell has to be 0 to NORMAL_BLANK.
const uint8_t* normal_cell(int32_t cell, int32_t* width) {
    return answer(g_font_normal_cells + cell * GLYPH_NORMAL_BYTES, GLYPH_NORMAL_WIDTH, width);
}

const uint8_t* indexed(const uint8_t* data, const GlyphIndex16& entry, int32_t* width) {
    return answer(data + entry.offset, entry.width, width);
}

// Small tables of the 0x7F page: 'P' 1, 'S' 2, 'T' 3 (and 0xC7 4 in the mini font), else 0.
int32_t page_7f_entry(uint32_t code, bool with_c7) {
    // Only the low byte counts. With with_c7 false, entry 4 is never answered, so such a font's
    // table needs just entries 0 to 3.
    switch (code & 0xFF) {
        case 'P':
            return 1;
        case 'S':
            return 2;
        case 'T':
            return 3;
        case 0xC7:
            return with_c7 ? 4 : 0;
        default:
            return 0;
    }
}

// The mini-mini fonts draw the 0xE7 page's digits and letters with the one-byte glyphs.
uint32_t fold_e7(uint32_t code) {
    const uint32_t low = code & 0xFF;
    if ((code & 0xFF00) != 0xE700) return code;
    // 0xE741 becomes 0x41 and is drawn as the plain A, while 0xE73A comes back unchanged and ends
    // as null in the mini-mini fonts.
    if ((low >= 0x30 && low <= 0x39) || (low >= 0x41 && low <= 0x5A) ||
        (low >= 0x61 && low <= 0x7A))
        return low;
    return code;
}

// Entries 1..26 of the 16-row font's 0xE5 and 0xE6 pages, by second byte; 0 for the others.
int32_t page_16_entry(uint32_t second, const uint8_t (&codes)[26]) {
    // One is added because entry 0 is kept for bytes not in the list. In both lists byte 7 sits at
    // position 5 and gives entry 6; byte 6 is absent and gives 0.
    for (int32_t i = 0; i < 26; ++i)
        if (codes[i] == second) return i + 1;
    return 0;
}
// A byte's position decides its index entry, so the order must match the generated index. Byte 32
// is entry 24 here but entry 25 in k16E6.
constexpr uint8_t k16E5[26] = {1,  2,  3,  4,  5,  7,  8,  9,  10, 11, 12, 14, 15,
                               16, 18, 20, 21, 22, 23, 25, 26, 27, 28, 32, 37, 167};
constexpr uint8_t k16E6[26] = {1,  2,  3,  4,  5,  7,  8,  9,  10, 11, 12, 14, 15,
                               16, 18, 20, 21, 22, 23, 25, 26, 27, 28, 31, 32, 37};

const uint8_t* gb_lookup(uint32_t code, int32_t* width, const uint8_t* cells, int32_t cell_bytes,
                         int32_t cell_width, bool small) {
    // Printable ASCII comes from the calculator fonts, in the size that small asks for. Other
    // codes below 0x8140 get null.
    if (code >= 0x20 && code <= 0x7E)
        return small ? font_glyph_mini(code, width) : font_glyph_normal(code, width);
    const uint32_t lead = code >> 8, second = code & 0xFF;
    if (code < 0x8140 || code > 0xFFFE || second == 0x7F || second == 0xFF)
        return answer(nullptr, 0, width);
    // Codes in range but without a stored cell are blank. This also keeps lead and second bytes
    // below 0xA0 away from the subtractions that follow, which are unsigned and would wrap.
    if (code < 0x9000 || (lead >> 4) == 0x9 || second < 0xA0) return answer(kBlank, 0, width);
    // Each lead byte has 95 cells, for second bytes 0xA0 to 0xFE, and sixteen leads make a block.
    // 0xB0A1 gives 1 * 16 * 95 + 0 * 95 + 1 = 1521; the last code, 0xFEFE, gives 9024.
    const int32_t cell =
        static_cast<int32_t>(((lead >> 4) - 0xA) * 16 * 95 + (lead & 0x0F) * 95 + (second - 0xA0));
    return answer(cells + cell * cell_bytes, cell_width, width);
}

const uint8_t* sjis_lookup(uint32_t code, int32_t* width, const uint8_t* data,
                           const GlyphIndex32* index, bool small) {
    // All one-byte codes go to the calculator fonts, not just the printable ones as in gb_lookup.
    if (code <= 0xFF) return small ? font_glyph_mini(code, width) : font_glyph_normal(code, width);
    if (code > 0xFFFF) return answer(nullptr, 0, width);
    int32_t page;
    // The top four bits pick the page. 0xE maps to 2, so the index spends no room on the ranges in
    // between.
    switch (code >> 12) {
        case 0x8:
            page = 0;
            break;
        case 0x9:
            page = 1;
            break;
        case 0xE:
            page = 2;
            break;
        default:
            return answer(nullptr, 0, width);
    }
    // 0xE040 gives entry 2 * 0x1000 + 0x040 = 0x2040. Width 0 there marks a code without a
    // picture.
    const GlyphIndex32& entry = index[page * 0x1000 + (code & 0xFFF)];
    if (entry.width == 0) return answer(kBlank, 0, width);
    return answer(data + entry.offset, entry.width, width);
}

}  // namespace

// ---- Calculator fonts ------------------------------------------------------------------------

const uint8_t* font_glyph_normal(uint32_t code, int32_t* width) {
    if (code <= 0xFF) return normal_cell(static_cast<int32_t>(code), width);
    const uint32_t second = code & 0xFF;
    // A code above 0xFFFF matches no case, as the shift keeps its upper bits, and so gets null.
    switch (code >> 8) {
        case 0x7F:
            return normal_cell(NORMAL_7F + page_7f_entry(code, true), width);
        case 0xE5:
            return normal_cell(NORMAL_E5 + static_cast<int32_t>(second), width);
        case 0xE6:
            return normal_cell(NORMAL_E6 + static_cast<int32_t>(second), width);
        case 0xE7:
            // The page has 0xB0 cells, so a higher second byte falls back to its first cell.
            // Otherwise 0xE7B0 would land on the blank and later codes past the table.
            return normal_cell(NORMAL_E7 + static_cast<int32_t>(second < 0xB0 ? second : 0), width);
        case 0xF7:
        case 0xF9:
            // Blank at full cell width, whereas font_glyph_mini answers these two pages with width
            // 0.
            return normal_cell(NORMAL_BLANK, width);
        default:
            return answer(nullptr, 0, width);
    }
}

const uint8_t* font_glyph_mini_7f(uint32_t code, int32_t* width) {
    return indexed(g_font_mini_data, g_font_mini_7f_index[page_7f_entry(code, true)], width);
}

const uint8_t* font_glyph_mini_e7(uint32_t code, int32_t* width) {
    // The whole code is compared, not just its second byte. An unlisted code stops at the end
    // entry, whose offset and width are then answered, so the table needs that entry and it must
    // point at a drawable glyph.
    const GlyphListEntry* entry = g_font_mini_e7;
    while (entry->code != code && entry->code != GLYPH_MINI_E7_END) ++entry;
    return answer(g_font_mini_data + entry->offset, entry->width, width);
}

const uint8_t* font_glyph_mini(uint32_t code, int32_t* width) {
    if (code <= 0xFF) return indexed(g_font_mini_data, g_font_mini_index[code], width);
    const uint32_t second = code & 0xFF;
    switch (code >> 8) {
        case 0x7F:
            return font_glyph_mini_7f(code, width);
        case 0xE5:
            return indexed(g_font_mini_data, g_font_mini_e5_index[second], width);
        case 0xE6:
            return indexed(g_font_mini_data, g_font_mini_e6_index[second], width);
        case 0xE7:
            return font_glyph_mini_e7(code, width);
        case 0xF7:
        case 0xF9:
            return answer(g_font_mini_data, 0, width);  // offset 0 is blank
        default:
            return answer(nullptr, 0, width);
    }
}

const uint8_t* font_glyph_minimini_7f(uint32_t code, int32_t* width) {
    return indexed(g_font_minimini_data, g_font_minimini_7f_index[page_7f_entry(code, false)],
                   width);
}

const uint8_t* font_glyph_minimini_e5(uint32_t code, int32_t* width) {
    // The index is packed to the few second bytes named here: 0xE5C3 gives 4 + 3 = 7, and an
    // unnamed byte gives entry 0.
    const uint32_t second = code & 0xFF;
    int32_t entry = 0;
    if (second == 0xA9)
        entry = 1;
    else if (second == 0xAA)
        entry = 2;
    else if (second == 0xD0)
        entry = 3;
    else if (second >= 0xC0 && second <= 0xC9)
        entry = 4 + static_cast<int32_t>(second - 0xC0);
    else if (second == 0xE4)
        entry = 14;
    return indexed(g_font_minimini_data, g_font_minimini_e5_index[entry], width);
}

const uint8_t* font_glyph_minimini_e6(uint32_t code, int32_t* width) {
    const uint32_t second = code & 0xFF;
    // 0xFB shares entry 0 with every code without a picture of its own.
    const int32_t entry =
        second >= 0xFC && second <= 0xFE ? static_cast<int32_t>(second - 0xFB) : 0;
    return indexed(g_font_minimini_data, g_font_minimini_e6_index[entry], width);
}

const uint8_t* font_glyph_minimini(uint32_t code, int32_t* width) {
    // Folding comes before the range test, so that a folded digit or letter is looked up in the
    // one-byte table.
    code = fold_e7(code);
    if (code <= 0xFF) return indexed(g_font_minimini_data, g_font_minimini_index[code], width);
    switch (code >> 8) {
        case 0x7F:
            return font_glyph_minimini_7f(code, width);
        case 0xE5:
            return font_glyph_minimini_e5(code, width);
        case 0xE6:
            return font_glyph_minimini_e6(code, width);
        default:
            return answer(nullptr, 0, width);
    }
}

const uint8_t* font_glyph_minimini_alt_7f(uint32_t code, int32_t* width) {
    return indexed(g_font_minimini_alt_data,
                   g_font_minimini_alt_7f_index[page_7f_entry(code, false)], width);
}

const uint8_t* font_glyph_minimini_alt_e5(uint32_t code, int32_t* width) {
    const uint32_t second = code & 0xFF;
    // The bytes 0xC0 to 0xC9 and 0xE4, which have entries in font_glyph_minimini_e5, fall to entry
    // 0 here.
    const int32_t entry = second == 0xA9 ? 1 : second == 0xAA ? 2 : second == 0xD0 ? 3 : 0;
    return indexed(g_font_minimini_alt_data, g_font_minimini_alt_e5_index[entry], width);
}

const uint8_t* font_glyph_minimini_alt(uint32_t code, int32_t* width) {
    code = fold_e7(code);
    if (code <= 0xFF)
        return indexed(g_font_minimini_alt_data, g_font_minimini_alt_index[code], width);
    switch (code >> 8) {
        case 0x7F:
            return font_glyph_minimini_alt_7f(code, width);
        case 0xE5:
            return font_glyph_minimini_alt_e5(code, width);
        default:
            // Codes of the 0xE6 page end here too and get null, though font_glyph_minimini has
            // glyphs for them.
            return answer(nullptr, 0, width);
    }
}

const uint8_t* font_glyph_16_e5(uint32_t code, int32_t* width) {
    return indexed(g_font_16_data, g_font_16_e5_index[page_16_entry(code & 0xFF, k16E5)], width);
}

const uint8_t* font_glyph_16_e6(uint32_t code, int32_t* width) {
    return indexed(g_font_16_data, g_font_16_e6_index[page_16_entry(code & 0xFF, k16E6)], width);
}

const uint8_t* font_glyph_16(uint32_t code, int32_t* width) {
    // One-byte codes from 0x80 on share entry 0, so the index is read only up to 0x7F and these
    // codes do not get null.
    if (code <= 0xFF)
        return indexed(g_font_16_data, g_font_16_index[code < 0x80 ? code : 0], width);
    switch (code >> 8) {
        case 0xE5:
            return font_glyph_16_e5(code, width);
        case 0xE6:
            return font_glyph_16_e6(code, width);
        default:
            return answer(nullptr, 0, width);
    }
}

// ---- Code-page sets --------------------------------------------------------------------------

const uint8_t* font_glyph_gb24(uint32_t code, int32_t* width) {
    // The false sends ASCII to the normal font; font_glyph_gb16 passes true and gets the mini font
    // beside its smaller cells.
    return gb_lookup(code, width, g_font_gb24_cells, GLYPH_GB_BYTES, GLYPH_GB_WIDTH, false);
}

const uint8_t* font_glyph_gb16(uint32_t code, int32_t* width) {
    return gb_lookup(code, width, g_font_gb16_cells, GLYPH_GB_SMALL_BYTES, GLYPH_GB_SMALL_WIDTH,
                     true);
}

const uint8_t* font_glyph_sjis24(uint32_t code, int32_t* width) {
    return sjis_lookup(code, width, g_font_sjis24_data, g_font_sjis24_index, false);
}

const uint8_t* font_glyph_sjis16(uint32_t code, int32_t* width) {
    return sjis_lookup(code, width, g_font_sjis16_data, g_font_sjis16_index, true);
}

// ---- Slots -----------------------------------------------------------------------------------

namespace {
// The slots hold one of the two code-page sets, or nothing.
void fill_slots(GlyphCallback normal, GlyphCallback small) {
    // The two slots always hold a matching pair, because nothing else writes them.
    g_slot_normal = normal;
    g_slot_small = small;
}
}  // namespace

void font_select_gb() {
    fill_slots(font_glyph_gb24, font_glyph_gb16);
}
void font_select_sjis() {
    fill_slots(font_glyph_sjis24, font_glyph_sjis16);
}

void font_clear_slots() {
    fill_slots(nullptr, nullptr);
}
// Null before the first selection and after font_clear_slots, so test the answer before calling
// it.
GlyphCallback font_slot_normal() {
    return g_slot_normal;
}
GlyphCallback font_slot_small() {
    return g_slot_small;
}

namespace {
int set_kind(GlyphCallback slot, GlyphCallback gb, GlyphCallback sjis) {
    // Sets are told apart by function address, so gb and sjis must be the functions that
    // fill_slots puts into that same slot.
    if (slot == nullptr) return FONT_SET_NONE;
    if (slot == gb) return FONT_SET_GB;
    if (slot == sjis) return FONT_SET_SJIS;
    return FONT_SET_OTHER;
}
}  // namespace

int font_current_set() {
    return set_kind(g_slot_normal, font_glyph_gb24, font_glyph_sjis24);
}
// The small slot has to be compared with the 16 functions; the 24 ones would never match and a
// filled slot would count as FONT_SET_OTHER.
int font_current_set_small() {
    return set_kind(g_slot_small, font_glyph_gb16, font_glyph_sjis16);
}
