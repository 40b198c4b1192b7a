// Drawing shared by the template editors and summaries.
#include "apps/graph3d/screens/graph3d_template_draw.h"

#include <array>
#include <cstring>

#include "apps/graph3d/model/graph3d_message_tables.h"
#include "apps/graph3d/model/graph3d_messages.h"
#include "base/display.h"
#include "eval/format_cells.h"
#include "storage/graph3d/graph3d_items.h"
#include "sysui/glyphs.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/text.h"
#include "value/value.h"

namespace {

// Draws the pieces that make up a template's form and its value grid, in content coordinates. Text
// helpers answer the x behind what they drew, and the next piece of a formula starts from there.
// The vector letters are packed from 12-bit rows into bitmap bytes at compile time, and
// graph3d_glyph_draw passes them to the display. Value cells and the bracket pair share kCellWidth
// and kLineBelow, so a change to either moves both together.
constexpr int32_t kCellWidth = 72;
constexpr int32_t kLineBelow = 18;
constexpr int32_t kSerif = 4;
constexpr uint32_t kPlainStyle = 0;

// Rows of a picture: bits 11..0 of each word are its 12 pixels, left to right.
using Glyph = std::array<uint16_t, G3D_GLYPH_HEIGHT>;

// An arrow over the letter (rows 0..4), the letter in rows 7..16.
constexpr uint16_t kArrow[5] = {0x004, 0x006, 0xFFF, 0x006, 0x004};
// Rows 5 and 6 stay empty as the gap between arrow and letter. The letter ends in row 16, so
// G3D_GLYPH_HEIGHT must be at least 17.
constexpr Glyph make(std::array<uint16_t, 10> letter) {
    Glyph g{};
    for (int i = 0; i < 5; ++i) g[i] = kArrow[i];
    for (int i = 0; i < 10; ++i) g[7 + i] = letter[i];
    return g;
}
// The order is the index that graph3d_vector_glyph takes, so it has to agree with G3D_GLYPH_R,
// G3D_GLYPH_U and G3D_GLYPH_V.
constexpr Glyph kGlyphs[3] = {
    make({0x6E0, 0x7B0, 0x700, 0x600, 0x600, 0x600, 0x600, 0x600, 0x600, 0x000}),  // r
    make({0x630, 0x630, 0x630, 0x630, 0x630, 0x630, 0x630, 0x670, 0x3F0, 0x000}),  // u
    make({0xC18, 0xC18, 0x630, 0x630, 0x360, 0x360, 0x1C0, 0x1C0, 0x080, 0x000}),  // v
};

// Two bytes per row, as 12 pixels do not fit in one. The struct is there because a function cannot
// return a plain array.
struct GlyphBytes {
    uint8_t b[3][G3D_GLYPH_HEIGHT * 2];
};
constexpr GlyphBytes bytes_of() {
    GlyphBytes out{};
    for (int g = 0; g < 3; ++g) {
        for (int r = 0; r < G3D_GLYPH_HEIGHT; ++r) {
            // Moves the 12 pixels to the left end of 16 bits, high byte first: the arrow's shaft
            // 0xFFF becomes 0xFFF0, stored as 0xFF, 0xF0.
            const uint16_t row = static_cast<uint16_t>(kGlyphs[g][r] << 4);
            out.b[g][2 * r] = static_cast<uint8_t>(row >> 8);
            out.b[g][2 * r + 1] = static_cast<uint8_t>(row);
        }
    }
    return out;
}
constexpr GlyphBytes kGlyphBytes = bytes_of();

const uint8_t* u8(const char* s) {
    return reinterpret_cast<const uint8_t*>(s);
}

// A message of the add-in in the mini font at (x, y), black on white, its code page selected.
int32_t mini_message(Graph3dMessageId n, int32_t x, int32_t y) {
    MessageText record{};
    graph3d_msg_text(&record, n);
    msg_select_codepage(record.code_page);
    const int32_t end = text_draw_msg_record_font(kPlainStyle, y, &record, x, COLOR_BLACK);
    // Page 0 is selected again so that text drawn afterwards is not read in the message's code
    // page.
    msg_select_codepage(0);
    return end;
}

// "X-X₀" over "a" with its bar; answers the x behind it.
int32_t fraction(const char* numerator, const char* denominator, int32_t x, int32_t y) {
    // The numerator sets the width of the bar and of the whole fraction, so it should be the wider
    // part. The denominator is centred under it: widths 30 and 8 put it at x + 11.
    const int32_t width = text_width(u8(numerator), FONT_MINI);
    (void)graph3d_mini_text(numerator, x, y, COLOR_BLACK, kPlainStyle);
    disp_line_solid(x, y + 19, x + width, y + 19, COLOR_BLACK);
    const int32_t under = text_width(u8(denominator), FONT_MINI);
    (void)graph3d_mini_text(denominator, x + (width - under) / 2, y + 21, COLOR_BLACK, kPlainStyle);
    return x + width;
}

// r⃗ = r⃗₀ + t v⃗ or r⃗ = r⃗₀ + s u⃗ + t v⃗.
void vector_form(int32_t x, int32_t y, bool plane) {
    graph3d_glyph_draw(y, graph3d_vector_glyph(G3D_GLYPH_R), x, G3D_GLYPH_WIDTH, COLOR_BLACK);
    // From here x runs along the formula; each piece starts a pixel or two behind the one before.
    x = graph3d_mini_text("=", x + 14, y, COLOR_BLACK, kPlainStyle) + 2;
    graph3d_glyph_draw(y, graph3d_vector_glyph(G3D_GLYPH_R), x, G3D_GLYPH_WIDTH, COLOR_BLACK);
    // The index is drawn 4 pixels lower than the letters.
    x = graph3d_mini_text("\xE5\xD0", x + 12, y + 4, COLOR_BLACK, kPlainStyle);
    // The plane's second direction goes in before the t term, which both forms share.
    if (plane) {
        x = graph3d_mini_text("+s", x + 2, y, COLOR_BLACK, kPlainStyle) + 1;
        graph3d_glyph_draw(y, graph3d_vector_glyph(G3D_GLYPH_U), x, G3D_GLYPH_WIDTH, COLOR_BLACK);
        x += G3D_GLYPH_WIDTH;
    }
    x = graph3d_mini_text("+t", x + 2, y, COLOR_BLACK, kPlainStyle) + 1;
    graph3d_glyph_draw(y, graph3d_vector_glyph(G3D_GLYPH_V), x, G3D_GLYPH_WIDTH, COLOR_BLACK);
}

}  // namespace

const uint8_t* graph3d_vector_glyph(int letter) {
    // A number outside 0..2 gets the letter r. The bytes are static, so the pointer stays valid.
    return kGlyphBytes.b[letter >= 0 && letter <= 2 ? letter : 0];
}

void graph3d_glyph_draw(int32_t y, const uint8_t* bitmap, int32_t x, int32_t width, int colour) {
    BitmapRecord r{};
    r.x = x;
    // The bitmap record counts rows from the top of the display, while the callers give content
    // rows; the status bar's height is the difference.
    r.y = y + DISP_STATUS_ROWS;
    r.width = width;
    r.height = G3D_GLYPH_HEIGHT;
    r.pixel_type = BITMAP_MONO;
    r.data = bitmap;
    // The letter's colour is in the low byte. The high byte is the same key that is named
    // transparent below, so the unset pixels leave the background as it is.
    r.colour_pair = static_cast<uint16_t>((colour & 0x0F) | (COLOR_KEY_WHITE << 8));
    r.transparent = COLOR_KEY_WHITE;
    r.effect = BITMAP_EFFECT_NONE;
    r.combine = COMBINE_SET;
    disp_bitmap_draw(&r, BITMAP_TO_VRAM);
}

void graph3d_bracket_pair_draw(int32_t x, int32_t y, int cells, int rows, int32_t cell_pitch,
                               int32_t row_pitch, int colour) {
    // The brackets reach from 3 pixels above the first row to 2 below the rule of the last one,
    // with the first cell expected at x + 9. For 3 cells and 2 rows at pitches 80 and 24, bottom
    // is y + 24 + 20 = y + 44 and right is x + 9 + 160 + 74 = x + 243.
    const int32_t top = y - 3;
    const int32_t bottom = y + (rows - 1) * row_pitch + kLineBelow + 2;
    const int32_t right = x + 9 + (cells - 1) * cell_pitch + kCellWidth + 2;
    disp_line_solid(x, top, x, bottom, colour);
    disp_line_solid(x, top, x + kSerif, top, colour);
    disp_line_solid(x, bottom, x + kSerif, bottom, colour);
    disp_line_solid(right, top, right, bottom, colour);
    disp_line_solid(right - kSerif, top, right, top, colour);
    disp_line_solid(right - kSerif, bottom, right, bottom, colour);
}

int32_t graph3d_mini_text(const char* text, int32_t x, int32_t y, int colour, uint32_t style) {
    return text_draw_font(0, x, y, u8(text), colour, COLOR_WHITE, 0, 0, style, nullptr);
}

// The text is set against the right edge of the cell, with a rule below it. In a reversed cell,
// colour applies to the rule only and style is not used.
void graph3d_value_cell_draw(const CalcValue& value, int32_t x, int32_t y, int colour,
                             bool reversed, uint32_t style) {
    std::array<char, 32> text{};
    fmt_value_cell6(value, text);
    const int32_t width = text_width(u8(text.data()), FONT_MINI);
    if (reversed) {
        // The black box ends at y + 16 and the rule lies at y + 18, so one row between them keeps
        // the rule visible.
        disp_fill_content_clipped(x, y - 1, x + kCellWidth - 1, y + kLineBelow - 2, COLOR_BLACK);
        // Copies, because text_draw_mini takes the position by pointer; it also wants display
        // colours here, not palette numbers.
        int32_t tx = x + kCellWidth - width;
        int32_t ty = y;
        (void)text_draw_mini(&tx, &ty, u8(text.data()), 0, -1, disp_palette_color(COLOR_WHITE),
                             disp_palette_color(COLOR_BLACK), 1, nullptr);
    } else {
        (void)text_draw_font(0, x + kCellWidth - width, y, u8(text.data()), colour, COLOR_WHITE, 0,
                             0, style, nullptr);
    }
    disp_line_solid(x, y + kLineBelow, x + kCellWidth - 1, y + kLineBelow, colour);
}

// The number fills the leading bytes of a zeroed value, so it is formatted and placed exactly like
// any other cell.
void graph3d_number_cell_draw(const BcdNumber& number, int32_t x, int32_t y, int colour,
                              uint32_t style) {
    CalcValue v{};
    std::memcpy(v.bytes, number.bytes, sizeof number.bytes);
    graph3d_value_cell_draw(v, x, y, colour, false, style);
}

void graph3d_template_form_draw(int32_t x, int kind, int32_t y) {
    switch (static_cast<Graph3dTemplateKind>(kind)) {
        case TEMPLATE_LINE_SYMMETRIC: {
            // Fractions start 4 pixels above y and the equals signs 8 below it, which brings the
            // signs level with the bars at y + 15.
            int32_t at = fraction("X-X\xE5\xD0", "a", x, y - 4);
            at = graph3d_mini_text("=", at + 4, y + 8, COLOR_BLACK, kPlainStyle) + 4;
            at = fraction("Y-Y\xE5\xD0", "b", at, y - 4);
            at = graph3d_mini_text("=", at + 4, y + 8, COLOR_BLACK, kPlainStyle) + 4;
            (void)fraction("Z-Z\xE5\xD0", "c", at, y - 4);
            break;
        }
        case TEMPLATE_LINE_TWO_POINTS:
            (void)mini_message(G3D_MSG + 31, x, y);
            break;
        case TEMPLATE_LINE_VECTOR:
        case TEMPLATE_PLANE_VECTOR:
            vector_form(x, y, kind == TEMPLATE_PLANE_VECTOR);
            break;
        case TEMPLATE_LINE_POINT_DIRECTION: {
            // The end of the first message is kept because one language needs the point written
            // behind it; the second message goes on the next line, 18 pixels down.
            const int32_t end = mini_message(G3D_MSG + 33, x, y);
            // The Chinese text names no point: the point is written after it.
            if (graph3d_msg_table_index() == G3D_TABLE_CHINESE)
                (void)graph3d_mini_text("(X\xE5\xD0,Y\xE5\xD0,Z\xE5\xD0)", end, y, COLOR_BLACK,
                                        kPlainStyle);
            (void)mini_message(G3D_MSG + 34, x, y + 18);
            break;
        }
        case TEMPLATE_PLANE_EQUATION:
            (void)graph3d_mini_text("aX+bY+cZ+d=0", x, y, COLOR_BLACK, kPlainStyle);
            break;
        case TEMPLATE_PLANE_THREE_POINTS:
            (void)mini_message(G3D_MSG + 32, x, y);
            break;
        case TEMPLATE_SPHERE_EXPANDED:
            (void)graph3d_mini_text("X\xE5\xC2+Y\xE5\xC2+Z\xE5\xC2", x, y, COLOR_BLACK,
                                    kPlainStyle);
            (void)graph3d_mini_text("+aX+bY+cZ+d=0", x, y + 18, COLOR_BLACK, kPlainStyle);
            break;
        case TEMPLATE_SPHERE_FACTORED:
            (void)graph3d_mini_text("(X-a)\xE5\xC2+(Y-b)\xE5\xC2+(Z-c)\xE5\xC2=r\xE5\xC2", x, y,
                                    COLOR_BLACK, kPlainStyle);
            break;
        case TEMPLATE_NONE:  // kinds without a form of the grid editor
        case TEMPLATE_CYLINDER:
        case TEMPLATE_CONE:
        case TEMPLATE_ROT_X:
        case TEMPLATE_ROT_Y:
            break;
    }
}
