// Text output: blitters, string drawers, widths, the text grid's cursor and print states, and
// the print families of the normal and the small fonts. See text.h.
#include "sysui/text.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/calc_string.h"
#include "base/host.h"
#include "base/pixel_quads.h"
#include "sysui/glyphs.h"
#include "sysui/messages.h"

namespace {

// Without the screen flag, y counts rows from below the status bar, so these drawings end at the
// content height and DISP_STATUS_ROWS is added when Vram is written. With the flag, y is already a
// display row.
constexpr int32_t CONTENT_ROWS = DISP_CONTENT_HEIGHT;
constexpr int32_t SCREEN_ROWS = DISP_HEIGHT;

// Where the pixels of one drawing go: Vram (content or screen rows) or a row-form code image.
struct PixelTarget {
    // Null sends the pixels to Vram. When set, drawing goes into this caller-supplied image and no
    // changed area is reported to the display.
    CodeImage4* buffer;
    bool screen;
    int32_t bottom;  // first row past the drawable area
};

// Tests just the SMALL_SCREEN bit, yet font_blit_normal passes its TEXT_SCREEN bit through here,
// so the two constants must stay the same bit.
PixelTarget target_for(uint32_t flags, CodeImage4* buffer) {
    const bool screen = (flags & SMALL_SCREEN) != 0;
    return {buffer, screen, screen ? SCREEN_ROWS : CONTENT_ROWS};
}

// Pixels outside the display width or below the target's bottom are dropped, so callers may pass
// partly hidden boxes. The row test uses the caller's own coordinates, before the status rows are
// added.
inline void put_pixel(const PixelTarget& t, int32_t x, int32_t y, uint16_t colour) {
    if (x < 0 || x >= DISP_WIDTH || y < 0 || y >= t.bottom) return;
    if (t.buffer != nullptr) {
        // The image stores colour codes instead of RGB565 values, hence the conversion. Its row is
        // y as given, with no status bar offset whatever the screen flag says.
        dlog_layer_set_pixel(y, disp_pixel_code(colour), t.buffer, x);
        return;
    }
    disp_vram_put_raw(x, t.screen ? y : y + DISP_STATUS_ROWS, colour);
}

// Hands the touched box to the display's dirty tracking in display rows. Empty boxes and drawings
// into a code image are left out, since they change nothing in Vram.
inline void note_box(const PixelTarget& t, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (t.buffer != nullptr || width <= 0 || height <= 0) return;
    disp_dirty_add(x, t.screen ? y : y + DISP_STATUS_ROWS, width, height);
}

// Bit (row, column) of a 1-bit glyph whose rows are glyph_width pixels wide; a null glyph has
// no ink.
inline bool glyph_bit(const uint8_t* glyph, int32_t glyph_width, int32_t row, int32_t column) {
    if (glyph == nullptr) return false;
    // Rows are packed in whole bytes with the leftmost pixel in the highest bit. Column 10, for
    // example, is in the second byte of its row, at shift 7 - 2 = 5.
    const uint8_t byte = glyph[row * glyph_row_bytes(glyph_width) + column / 8];
    return (byte >> (7 - column % 8) & 1) != 0;
}

// The box of a small-layout glyph: columns 0..box_width-1 and rows -above..rows-1+below around
// the glyph's own glyph_width x rows pixels; pixels of the box outside the glyph are "outside".
void blit_small(int32_t x, int32_t y, const uint8_t* glyph, int32_t glyph_width, int32_t box_width,
                int32_t rows, int32_t above, uint32_t flags, uint16_t foreground,
                uint16_t background, CodeImage4* buffer) {
    // Both colours are inverted here, while font_blit_normal inverts the foreground alone. The
    // casts bring the result back to 16 bits, because ~ works on a promoted int: 0x0000 becomes
    // 0xFFFF.
    if (flags & SMALL_COMPLEMENT) {
        foreground = static_cast<uint16_t>(~foreground);
        background = static_cast<uint16_t>(~background);
    }
    const bool reverse = (flags & SMALL_REVERSE) != 0;
    const bool transparent = (flags & SMALL_TRANSPARENT) != 0;
    const PixelTarget t = target_for(flags, buffer);
    if (t.buffer == nullptr) {
        // Straight into Vram, a row at a time within the display (texts of the small fonts run
        // through every status bar and menu).
        const uint16_t clear = reverse ? foreground : background;
        const uint16_t set = reverse ? background : foreground;
        // Vram holds the high byte of a pixel first. Splitting the colour by hand keeps that order
        // whatever the byte order of the machine: 0xF800 is stored as F8 then 00.
        const uint8_t pixels[2][2] = {
            {static_cast<uint8_t>(clear >> 8), static_cast<uint8_t>(clear)},
            {static_cast<uint8_t>(set >> 8), static_cast<uint8_t>(set)}};
        // The pixels a transparent background leaves: the set ones when reversed, else the clear.
        const bool skipped = reverse;
        // Columns are clipped once for the whole box instead of per pixel. With x = -5 the walk
        // starts at glyph column 5; with x = DISP_WIDTH - 4 it ends after column 3. A box wholly
        // outside gives c0 >= c1, which the row loop tests before a Vram address is formed.
        const int32_t c0 = std::max(0, -x);
        const int32_t c1 = std::min(box_width, DISP_WIDTH - x);
        for (int32_t r = -above; r < rows && c0 < c1; ++r) {
            const int32_t py = y + r;
            if (py < 0 || py >= t.bottom) continue;
            uint8_t* p =
                Vram + static_cast<size_t>(t.screen ? py : py + DISP_STATUS_ROWS) * VRAM_ROW_BYTES +
                2 * static_cast<size_t>(x + c0);
            for (int32_t c = c0; c < c1; ++c, p += 2) {
                // The row and column tests must come before glyph_bit: rows above the glyph and
                // columns right of it have no bytes to read, and count as clear pixels of the box.
                const bool on = r >= 0 && c < glyph_width && glyph_bit(glyph, glyph_width, r, c);
                // A transparent drawing keeps what is on the screen under one kind of pixel: the
                // clear ones normally, the set ones when reversed.
                if (transparent && on == skipped) continue;
                std::memcpy(p, pixels[on ? 1 : 0], 2);
            }
        }
        note_box(t, x, y - above, box_width, rows + above);
        return;
    }
    // Drawings into a code image take this slower path, one put_pixel call per pixel, with the
    // same choice of colours as the Vram path above.
    for (int32_t r = -above; r < rows; ++r) {
        const int32_t py = y + r;
        if (py < 0 || py >= t.bottom) continue;
        for (int32_t c = 0; c < box_width; ++c) {
            const int32_t px = x + c;
            if (px < 0 || px >= DISP_WIDTH) continue;
            const bool inside = r >= 0 && c < glyph_width;
            const bool set = inside && glyph_bit(glyph, glyph_width, r, c);
            if (set) {
                if (transparent && reverse) continue;
                put_pixel(t, px, py, reverse ? background : foreground);
            } else {
                if (transparent && !reverse) continue;
                put_pixel(t, px, py, reverse ? foreground : background);
            }
        }
    }
    note_box(t, x, y - above, box_width, rows + above);
}

// One calculator character: the code and the position after it. A lead byte followed by the
// terminator ends the text like the terminator itself.
struct CharRead {
    // Zero means that the text has ended, so a walk tests the code and not the byte at its
    // position.
    uint32_t code;
    const uint8_t* next;
};

CharRead read_char(const uint8_t* p) {
    if (p[0] == 0) return {0, p};
    if (str_is_lead_byte(p[0])) {
        // next steps past the lone lead byte onto the terminator, so loops that test the byte
        // itself, such as the one in text_draw_font, stop there too.
        if (p[1] == 0) return {0, p + 1};
        // The lead byte becomes the high half of the code: 0xE5 followed by 0x41 reads as 0xE541
        // and moves on two bytes.
        return {static_cast<uint32_t>(p[0]) << 8 | p[1], p + 2};
    }
    return {p[0], p + 1};
}

// Copies the character at p (one or two bytes) into a terminated text of its own.
void copy_char(const uint8_t* p, uint8_t out[3]) {
    out[0] = p[0];
    out[1] = 0;
    out[2] = 0;
    // If the lead byte is the last byte of the text, the copied second byte is the terminator, and
    // read_char then takes the copy as an empty text.
    if (p[0] != 0 && str_is_lead_byte(p[0])) out[1] = p[1];
}

bool is_cjk_set(int set) {
    return set == FONT_SET_GB || set == FONT_SET_SJIS;
}
bool cjk_active() {
    return is_cjk_set(font_current_set());
}

void advance_cursor_row() {
    // The row moves down only while the next one is on the grid, so line breaks met on the last
    // row leave the cursor there.
    const int32_t row = lcd_cursor.row.load();
    if (row + 1 >= 0 && row + 1 < TEXT_ROWS) lcd_cursor.row.store(row + 1);
}

uint16_t palette(int code) {
    return disp_palette_color(code);
}

// Normal-font flags as the small layout of the code-page drawer reads them.
uint32_t normal_to_small_flags(uint32_t flags) {
    // The two flag sets are translated bit by bit. Note that the foreground complement of the
    // normal font turns into SMALL_COMPLEMENT, which blit_small applies to both colours.
    uint32_t out = 0;
    if (flags & TEXT_REVERSE) out |= SMALL_REVERSE;
    if (flags & TEXT_TRANSPARENT) out |= SMALL_TRANSPARENT;
    if (flags & TEXT_COMPLEMENT_FG) out |= SMALL_COMPLEMENT;
    if (flags & TEXT_SCREEN) out |= SMALL_SCREEN;
    return out;
}

// The audit of drawn texts (text.h): off unless a test switches it on.
struct TextAudit {
    bool on = false;
    // Never grows past TEXT_AUDIT_CAPACITY, the amount text_audit_start reserves. The vector
    // therefore does not move its notes while recording, and pointers from text_audit_note stay
    // valid until the next start.
    std::vector<TextAuditNote> notes;
};
TextAudit audit;

void audit_note(int set, TextAuditFont font, const uint8_t* text, int32_t x, int32_t y,
                int32_t end_x, int32_t limit, TextAuditEnd end, int32_t blank_codes) {
    // Once the capacity is reached, later texts are dropped and the earliest notes are kept.
    if (!audit.on || audit.notes.size() >= static_cast<size_t>(TEXT_AUDIT_CAPACITY)) return;
    // The zeroed note supplies the terminator: at most TEXT_AUDIT_TEXT_BYTES - 1 bytes are copied
    // into it. A long text is cut by bytes, so the cut may fall inside a two-byte character.
    TextAuditNote note{};
    const size_t length = std::min(std::strlen(reinterpret_cast<const char*>(text)),
                                   static_cast<size_t>(TEXT_AUDIT_TEXT_BYTES - 1));
    std::memcpy(note.text, text, length);
    note.set = static_cast<uint8_t>(set);
    note.font = font;
    note.end = end;
    // The count is held in one byte, so it stays at 255 instead of wrapping round to a small
    // number.
    note.blank_codes = static_cast<uint8_t>(std::min(blank_codes, 255));
    note.x = static_cast<int16_t>(x);
    note.y = static_cast<int16_t>(y);
    // A text without a limit can run far past the right edge, so its end is clamped to the 16-bit
    // range of the field.
    note.end_x = static_cast<int16_t>(std::clamp(end_x, -32768, 32767));
    // Any negative limit means no limit and is recorded as -1.
    note.limit = static_cast<int16_t>(std::max(limit, -1));
    audit.notes.push_back(note);
}

// How a calculator-font walk ended: at the terminator, else by the reason of the stop.
TextAuditEnd audit_end(const uint8_t* rest, TextAuditEnd reason) {
    // Looks at what is left to read: if that is just the terminator, the text counts as whole even
    // though the walk stopped for another reason, such as a last character that ended exactly at
    // the limit.
    return read_char(rest).code == 0 ? TEXT_AUDIT_WHOLE : reason;
}

}  // namespace

// ---- Blitters --------------------------------------------------------------------------------

void font_blit_normal(uint32_t flags, int32_t x, int32_t y, const uint8_t* glyph,
                      uint16_t foreground, uint16_t background) {
    if (flags & TEXT_COMPLEMENT_FG) foreground = static_cast<uint16_t>(~foreground);
    const bool reverse = (flags & TEXT_REVERSE) != 0;
    const bool transparent = (flags & TEXT_TRANSPARENT) != 0;
    // Reversing swaps the roles of the two colours once, so the pixel loops below need not test
    // for it on opaque glyphs.
    const uint16_t ink = reverse ? background : foreground;
    const uint16_t paper = reverse ? foreground : background;
    const PixelTarget t = target_for(flags & TEXT_SCREEN, nullptr);
    // Rows and columns of the glyph that fall on the display. With y = -10 the first row drawn is
    // row 10; with x = DISP_WIDTH - 5 only columns 0 to 4 are drawn.
    const int32_t r0 = std::max(0, -y);
    const int32_t r1 = std::min(GLYPH_NORMAL_ROWS, t.bottom - y);
    const int32_t c0 = std::max(0, -x);
    const int32_t c1 = std::min(GLYPH_NORMAL_WIDTH, DISP_WIDTH - x);
    if (r0 >= r1 || c0 >= c1) return;
    // Straight into Vram, a row at a time: the clipping above keeps every pixel on the screen,
    // and a screen of text is some 60,000 pixels.
    const int32_t row_bytes = glyph_row_bytes(GLYPH_NORMAL_WIDTH);
    // The bytes of a row are joined into one number with the first byte highest, so column c is
    // bit top_bit - c. With three bytes a row, column 0 is bit 23. The number has 32 bits, so a
    // row may take at most four bytes.
    const int32_t top_bit = row_bytes * 8 - 1;
    const int32_t first_row = t.screen ? y : y + DISP_STATUS_ROWS;
    // Paper for a 0 bit, ink for a 1 bit; an opaque glyph is written four pixels a store.
    PixelQuads q;
    // A transparent glyph uses nothing but pixels[1], so the rest of the table is left unset and
    // must not be read on that path.
    if (transparent) {
        q.pixels[1][0] = static_cast<uint8_t>(ink >> 8);
        q.pixels[1][1] = static_cast<uint8_t>(ink);
    } else {
        pixel_quads_make(q, paper, ink);
    }
    for (int32_t r = r0; r < r1; ++r) {
        uint32_t bits = 0;  // a null glyph has no ink
        if (glyph != nullptr) {
            const uint8_t* g = glyph + r * row_bytes;
            for (int32_t b = 0; b < row_bytes; ++b) bits = bits << 8 | g[b];
        }
        uint8_t* p = Vram + static_cast<size_t>(first_row + r) * VRAM_ROW_BYTES +
                     2 * static_cast<size_t>(x + c0);
        if (transparent) {
            // Only the strokes (or, reversed, only the paper) are drawn.
            for (int32_t c = c0; c < c1; ++c, p += 2) {
                if (((bits >> (top_bit - c) & 1) != 0) == reverse) continue;
                std::memcpy(p, q.pixels[1], 2);
            }
        } else {
            int32_t c = c0;
            for (; c + PIXEL_QUAD <= c1; c += PIXEL_QUAD, p += 2 * PIXEL_QUAD) {
                // Picks the four bits of columns c to c + 3 as an index. With top_bit 23 and c = 0
                // the shift is 20, which leaves bits 23 to 20. Because c starts at c0, a glyph cut
                // off on the left needs no alignment.
                std::memcpy(p, q.quads[bits >> (top_bit - c - (PIXEL_QUAD - 1)) & 0x0F],
                            2 * PIXEL_QUAD);
            }
            // Columns that do not fill a group of four are written one by one: 18 visible columns
            // make four groups and leave two.
            for (; c < c1; ++c, p += 2) std::memcpy(p, q.pixels[bits >> (top_bit - c) & 1], 2);
        }
    }
    // Unlike blit_small, which reports its whole box, this reports just the part that passed the
    // clipping.
    note_box(t, x + c0, y + r0, c1 - c0, r1 - r0);
}

void font_blit_mini(int32_t y, uint32_t flags, int32_t x, const uint8_t* glyph, int32_t width,
                    uint16_t foreground, uint16_t background, CodeImage4* buffer) {
    // The rows above come with 0x10 or 0x20 alone among the high flags: with 0x40 (screen
    // coordinates) as well no rows are added.
    const uint32_t extra = flags >> 4;
    // Values other than 1 and 2 add no rows, so 0x10 and 0x20 set together also give 0. The added
    // rows are painted as clear pixels above y, and y stays the top row of the glyph.
    const int32_t above = extra == 1 ? 3 : extra == 2 ? 6 : 0;
    blit_small(x, y, glyph, width, width, GLYPH_MINI_ROWS, above, flags, foreground, background,
               buffer);
}

void font_blit_minimini(int32_t extra, int32_t y, uint32_t flags, int32_t x, const uint8_t* glyph,
                        int32_t width, uint16_t foreground, uint16_t background,
                        CodeImage4* buffer) {
    // The box is wider than the glyph by extra columns on the right, painted as clear pixels. A
    // negative extra makes the box narrower and cuts off the glyph's right side.
    blit_small(x, y, glyph, width, width + extra, GLYPH_MINIMINI_ROWS, 0, flags, foreground,
               background, buffer);
}

void font_blit_cjk(int32_t y, int32_t x, const uint8_t* glyph, uint32_t flags, int32_t width,
                   int32_t rows, uint16_t foreground, uint16_t background, CodeImage4* buffer) {
    // No rows are added above here, whatever the flags say. A null glyph is allowed and paints a
    // box of clear pixels.
    blit_small(x, y, glyph, width, width, rows, 0, flags, foreground, background, buffer);
}

void font_blit_16(int32_t y, int32_t x, const uint8_t* glyph, int32_t width, uint16_t colour) {
    // Always in content coordinates and always in Vram: this blitter takes neither flags nor an
    // image. It sets the strokes and leaves the pixels between them as they were.
    const PixelTarget t = target_for(0, nullptr);
    for (int32_t r = 0; r < GLYPH_16_ROWS; ++r) {
        for (int32_t c = 0; c < width; ++c) {
            if (glyph_bit(glyph, width, r, c)) put_pixel(t, x + c, y + r, colour);
        }
    }
    note_box(t, x, y, width, GLYPH_16_ROWS);
}

// ---- String drawers ----------------------------------------------------------------------------

int32_t text_draw(int32_t x, int32_t y, const uint8_t* text, uint32_t flags, int32_t limit,
                  uint16_t foreground, uint16_t background, int draw) {
    // The result is the x position after the text. With draw 0 nothing is painted, but line breaks
    // in the text still move the grid cursor's row.
    if (text == nullptr) return x;
    // An active code-page set takes over the whole text. That drawer stops before a character that
    // would cross the limit and does no filling, and it returns -1 when no glyph set is in place.
    if (is_cjk_set(font_current_set())) {
        int32_t cx = x;
        int32_t cy = y;
        return text_draw_cjk(&cx, &cy, text, normal_to_small_flags(flags), limit, foreground,
                             background, draw, nullptr, 0);
    }
    const uint8_t* p = text;
    const int32_t start_x = x;
    int32_t text_end_x = -1;  // where the text ended, before a limited line's filling
    TextAuditEnd end = TEXT_AUDIT_SCREEN;
    // The walk ends below row 191 in both coordinate forms: in screen coordinates a text starts
    // no lower than the content area's height (the blitter still clips at row 215).
    while (x <= DISP_WIDTH - 1 && y < CONTENT_ROWS) {
        // The limit is compared with the start of a character, so the last one may stick out. With
        // 18-pixel characters from x = 0 and limit 40, characters are drawn at 0, 18 and 36 and
        // the result is 54.
        if (limit >= 0 && x >= limit) {
            end = TEXT_AUDIT_LIMIT;
            break;
        }
        uint32_t code = 0;
        const CharRead ch = read_char(p);
        if (ch.code == 0) {
            // At the end of the text a limited line is filled to the limit with glyph 0.
            if (limit < 0) break;
            // Kept at the first pass over the terminator: p stays there while the filling goes on,
            // and x would otherwise report the filled width to the audit as the end of the text.
            if (text_end_x < 0) text_end_x = x;
        } else {
            code = ch.code;
            p = ch.next;
        }
        switch (code) {
            case TEXT_CC_BACK:
                // x may become negative here. The loop tests just the right and bottom edges, and
                // the blitter clips the left one.
                x -= GLYPH_NORMAL_WIDTH;
                continue;
            case TEXT_CC_FORWARD:
                x += GLYPH_NORMAL_WIDTH;
                continue;
            case TEXT_CC_NEWLINE:
                // A line break moves down one row of text and keeps x. Going back to the left edge
                // takes TEXT_CC_LINE_START, which sets x to 0 and not to the x the text started
                // at.
                y += GLYPH_NORMAL_ROWS;
                advance_cursor_row();
                continue;
            case TEXT_CC_LINE_START:
                x = 0;
                continue;
            default:
                break;
        }
        int32_t width = 0;
        const uint8_t* glyph = font_glyph_normal(code, &width);
        if (glyph == nullptr) {
            end = TEXT_AUDIT_NO_GLYPH;
            break;
        }
        if (draw) font_blit_normal(flags, x, y, glyph, foreground, background);
        x += GLYPH_NORMAL_WIDTH;
    }
    if (draw) {
        // Runs after the loop, so the noted y is that of the last line of a text with line breaks.
        audit_note(FONT_SET_NONE, TEXT_AUDIT_NORMAL, text, start_x, y,
                   text_end_x >= 0 ? text_end_x : x, limit, audit_end(p, end), 0);
    }
    return x;
}

int text_draw_mini(int32_t* x, int32_t* y, const uint8_t* text, uint32_t flags, int32_t limit,
                   uint16_t foreground, uint16_t background, int draw, CodeImage4* buffer) {
    // The result tells whether the end is still within the display width, and *x carries the end
    // position. *y is read but never changed, since line breaks are not acted on at this size.
    if (text == nullptr) return *x <= DISP_WIDTH;
    if (is_cjk_set(font_current_set_small())) {
        // The mask keeps the three lowest flag bits and the screen bit. The bits that ask for rows
        // above the glyph have no meaning for the code-page drawer.
        text_draw_cjk(x, y, text, flags & (7 | SMALL_SCREEN), limit, foreground, background, draw,
                      buffer, 1);
        return *x <= DISP_WIDTH;
    }
    const uint8_t* p = text;
    const int32_t start_x = *x;
    TextAuditEnd end = TEXT_AUDIT_WHOLE;
    for (CharRead ch = read_char(p); ch.code != 0; ch = read_char(p)) {
        int32_t width = 0;
        const uint8_t* glyph = font_glyph_mini(ch.code, &width);
        if (glyph == nullptr) {
            end = TEXT_AUDIT_NO_GLYPH;
            break;
        }
        // A character without a width of its own gets a cell of 12 pixels. The null glyph has no
        // ink, so an opaque drawing paints that cell in the background colour.
        if (width <= 0) {
            width = 12;
            glyph = nullptr;  // a blank cell
        }
        // A character that would cross the limit is not drawn at all: at x = 20 with limit 30, one
        // of 12 pixels would end at 32, so the text stops with *x still 20. With draw 0 the limit
        // is ignored and the full width is measured.
        if (draw && limit >= 0 && *x + width > limit) {
            end = TEXT_AUDIT_LIMIT;
            break;
        }
        p = ch.next;
        if (draw) font_blit_mini(*y, flags, *x, glyph, width, foreground, background, buffer);
        *x += width;
    }
    // Measuring and drawing into an image leave no audit note.
    if (draw && buffer == nullptr) {
        // No check at the right edge stops the loop. A text that was walked to its end but passed
        // the edge is therefore marked here as cut by the screen.
        if (end == TEXT_AUDIT_WHOLE && *x > DISP_WIDTH) end = TEXT_AUDIT_SCREEN;
        audit_note(FONT_SET_NONE, TEXT_AUDIT_MINI, text, start_x, *y, *x, limit, end, 0);
    }
    return *x <= DISP_WIDTH;
}

int32_t text_draw_minimini(int32_t* y, int32_t* x, const uint8_t* text, uint32_t flags,
                           int32_t cell_width, uint16_t foreground, uint16_t background, int draw,
                           CodeImage4* buffer) {
    if (text == nullptr) return *x;
    // Both fonts share this walk and differ just in the glyph table.
    const GlyphCallback lookup =
        (flags & SMALL_MINIMINI_ALT) ? font_glyph_minimini_alt : font_glyph_minimini;
    const uint8_t* p = text;
    const int32_t start_x = *x;
    TextAuditEnd end = TEXT_AUDIT_WHOLE;
    for (CharRead ch = read_char(p); ch.code != 0; ch = read_char(p)) {
        p = ch.next;
        int32_t width = 0;
        const uint8_t* glyph = lookup(ch.code, &width);
        if (glyph == nullptr) {
            end = TEXT_AUDIT_NO_GLYPH;
            break;
        }
        if (width <= 0) {
            width = 8;
            glyph = nullptr;
        }
        // With a cell width, each character takes exactly that much room: a glyph of 7 pixels in a
        // cell of 10 gets 3 extra columns. A negative cell width keeps the glyphs' own widths.
        const int32_t extra = cell_width >= 0 ? cell_width - width : 0;
        if (draw) {
            font_blit_minimini(extra, *y, flags, *x, glyph, width, foreground, background, buffer);
        }
        *x += width + extra;
    }
    if (draw) audit_note(FONT_SET_NONE, TEXT_AUDIT_MINIMINI, text, start_x, *y, *x, -1, end, 0);
    return *x;
}

namespace {

// One character of a code-page text: escapes name calculator characters.
struct CjkRead {
    uint32_t code;
    bool calc;  // a calculator character (calculator fonts), else the code-page set's
    const uint8_t* next;
    // Set for a malformed or cut-off escape as well as for the terminator, and next then stays at
    // p. Callers test this flag and not the code.
    bool end;
};

CjkRead read_cjk_char(const uint8_t* p) {
    const uint8_t b = p[0];
    if (b == 0) return {0, false, p, true};
    // An escape picks a calculator character: backslash, 0xE5, backslash, 0x41 gives code 0xE541
    // and uses four bytes, while a backslash and a one-byte code use two. A doubled backslash is
    // the backslash of the code-page set itself.
    if (b == '\\') {
        const uint8_t n = p[1];
        if (n == 0) return {0, false, p, true};
        if (n == '\\') return {'\\', false, p + 2, false};
        if (str_is_lead_byte(n)) {
            // Backslash, lead byte, backslash, second byte; anything else is malformed.
            if (p[2] != '\\' || p[3] == 0) return {0, false, p, true};
            return {static_cast<uint32_t>(n) << 8 | p[3], true, p + 4, false};
        }
        return {n, true, p + 2, false};
    }
    // Any byte above 0x7E starts a two-byte character. If the text ends after it, the character is
    // dropped and the text ends.
    if (b > 0x7E) {
        if (p[1] == 0) return {0, false, p, true};
        return {static_cast<uint32_t>(b) << 8 | p[1], false, p + 2, false};
    }
    return {b, false, p + 1, false};
}

}  // namespace

int32_t text_draw_cjk(int32_t* x, int32_t* y, const uint8_t* text, uint32_t flags, int32_t limit,
                      uint16_t foreground, uint16_t background, int draw, CodeImage4* buffer,
                      int small) {
    const GlyphCallback slot = small ? font_slot_small() : font_slot_normal();
    // Without a glyph set nothing can be measured or drawn, and *x stays as it was. The -1 is the
    // result even for a null text, because this test comes first.
    if (slot == nullptr) return -1;
    if (text == nullptr) return *x;
    const int32_t cell_height = small ? GLYPH_CJK_SMALL_ROWS : GLYPH_CJK_ROWS;
    const int32_t blank_width = small ? GLYPH_GB_SMALL_WIDTH : GLYPH_GB_WIDTH;
    const uint8_t* p = text;
    const int32_t start_x = *x;
    TextAuditEnd end = TEXT_AUDIT_WHOLE;
    int32_t blank_codes = 0;
    for (CjkRead ch = read_cjk_char(p); !ch.end; ch = read_cjk_char(p)) {
        const uint8_t* here = p;
        p = ch.next;
        // Control codes move the position at the normal size alone. At the small size they go on
        // to the glyph lookup like other characters.
        if (!small) {
            switch (ch.code) {
                case TEXT_CC_BACK:
                    *x -= blank_width;
                    continue;
                case TEXT_CC_FORWARD:
                    *x += blank_width;
                    continue;
                case TEXT_CC_NEWLINE:
                    *y += cell_height;
                    advance_cursor_row();
                    continue;
                case TEXT_CC_LINE_START:
                    *x = 0;
                    continue;
                default:
                    break;
            }
        }
        int32_t width = 0;
        const uint8_t* glyph = nullptr;
        if (ch.calc) {
            // Escaped characters come from the calculator font of the matching size, so one text
            // can mix both kinds.
            glyph = small ? font_glyph_mini(ch.code, &width) : font_glyph_normal(ch.code, &width);
        } else {
            glyph = slot(ch.code, &width);
        }
        // At the normal size, a code-page glyph reported with a width of 4 ends the text just as a
        // missing one does.
        if (glyph == nullptr || (!small && !ch.calc && width == 4)) {
            end = TEXT_AUDIT_NO_GLYPH;
            p = here;
            break;
        }
        if (width <= 0) {
            width = blank_width;
            glyph = nullptr;
            // Counts two-byte code-page characters that show as an empty cell, for the audit note.
            // Calculator characters and one-byte codes are not counted.
            if (!ch.calc && ch.code > 0xFF) ++blank_codes;
        }
        // Tested when measuring too, unlike in text_draw_mini, so a limit shortens the measured
        // width as well.
        if (limit >= 0 && *x + width > limit) {
            end = TEXT_AUDIT_LIMIT;
            p = here;
            break;
        }
        if (draw) {
            const bool calc_sized = ch.calc || ch.code <= 0xFF;
            // At the small size, calculator characters and one-byte codes are as tall as the mini
            // font, while two-byte characters have the row count of the small code-page glyphs.
            // The normal size uses one height for both kinds.
            const int32_t rows =
                small ? (calc_sized ? GLYPH_MINI_ROWS : GLYPH_CJK_SMALL_ROWS) : GLYPH_CJK_ROWS;
            font_blit_cjk(*y, *x, glyph, flags, width, rows, foreground, background, buffer);
            if (rows == GLYPH_CJK_SMALL_ROWS) {
                // The null glyph paints clear pixels: rows 18 and 19 below a two-byte character
                // get the paper colour on an opaque drawing.
                font_blit_cjk(*y + 18, *x, nullptr, flags, width, 2, foreground, background,
                              buffer);
            }
        }
        *x += width;
    }
    if (draw && buffer == nullptr) {
        if (end == TEXT_AUDIT_WHOLE && *x > DISP_WIDTH) end = TEXT_AUDIT_SCREEN;
        audit_note(small ? font_current_set_small() : font_current_set(),
                   small ? TEXT_AUDIT_MINI : TEXT_AUDIT_NORMAL, text, start_x, *y, *x, limit, end,
                   blank_codes);
    }
    return *x;
}

int text_draw_16(const uint8_t* text, int32_t* x, int32_t* y, int32_t limit, uint16_t colour,
                 int draw) {
    if (text == nullptr) return *x <= DISP_WIDTH;
    const uint8_t* p = text;
    while (p[0] != 0) {
        // Compares the position before the character, so one that starts exactly at the limit is
        // still drawn and may pass it.
        if (limit >= 0 && *x > limit) break;
        uint32_t code = p[0];
        // Just these two lead bytes form two-byte codes here; other lead bytes are looked up as
        // single characters, which is why read_char is not used. A lead byte at the very end is
        // looked up alone and the terminator is not skipped.
        if ((p[0] == 0xE5 || p[0] == 0xE6) && p[1] != 0) {
            code = static_cast<uint32_t>(p[0]) << 8 | p[1];
            p += 2;
        } else {
            p += 1;
        }
        int32_t width = 0;
        const uint8_t* glyph = font_glyph_16(code, &width);
        if (glyph == nullptr) break;
        // The null glyph has no strokes, so font_blit_16 leaves the 12 pixels untouched and the
        // text just moves on.
        if (width <= 0) {
            width = 12;
            glyph = nullptr;
        }
        if (draw) font_blit_16(*y, *x, glyph, width, colour);
        *x += width;
    }
    return *x <= DISP_WIDTH;
}

void text_draw_mini_char(const uint8_t* character, int foreground_code, int32_t* x, int32_t* y,
                         uint32_t flags, int32_t limit, int background_code, CodeImage4* buffer) {
    if (character == nullptr) return;
    uint8_t one[3];
    // text_draw_mini goes on to the terminator, so the character is first cut out into a text of
    // its own. *x moves on by its width, which lets calls follow one another.
    copy_char(character, one);
    text_draw_mini(x, y, one, flags, limit, palette(foreground_code), palette(background_code), 1,
                   buffer);
}

// ---- Widths ------------------------------------------------------------------------------------

int32_t text_width_normal(const uint8_t* text) {
    if (text == nullptr) return 0;
    if (is_cjk_set(font_current_set())) {
        int32_t x = 0;
        int32_t y = 0;
        // Measured by the drawer itself with draw 0, so width and drawing cannot drift apart. A
        // missing glyph set comes back as -1.
        return text_draw_cjk(&x, &y, text, 0, -1, 0, 0, 0, nullptr, 0);
    }
    int32_t width = 0;
    const uint8_t* p = text;
    // The walk ends once the width reaches the display width, so a longer text does not report its
    // full length.
    for (CharRead ch = read_char(p); ch.code != 0 && width < DISP_WIDTH; ch = read_char(p)) {
        p = ch.next;
        switch (ch.code) {
            case TEXT_CC_BACK:
                width -= GLYPH_NORMAL_WIDTH;
                continue;
            case TEXT_CC_FORWARD:
                width += GLYPH_NORMAL_WIDTH;
                continue;
            case TEXT_CC_NEWLINE:
                // Measuring moves the grid cursor's row, as text_draw does with draw 0. The widths
                // of the lines are not kept apart: they add up until a line start code sets the
                // sum to 0.
                advance_cursor_row();
                continue;
            case TEXT_CC_LINE_START:
                width = 0;
                continue;
            default:
                break;
        }
        int32_t w = 0;
        if (font_glyph_normal(ch.code, &w) == nullptr) break;
        width += GLYPH_NORMAL_WIDTH;
    }
    return width;
}

int32_t text_width_mini(const uint8_t* text) {
    int32_t x = 0;
    int32_t y = 0;
    // No limit is given, so this is the full width, also when it is beyond the display. A null
    // text leaves x at 0.
    text_draw_mini(&x, &y, text, 0, -1, 0, 0, 0, nullptr);
    return x;
}

int32_t text_width_minimini(const uint8_t* text, uint32_t flags) {
    int32_t x = 0;
    int32_t y = 0;
    return text_draw_minimini(&y, &x, text, flags, -1, 0, 0, 0, nullptr);
}

int32_t text_width(const uint8_t* text, uint32_t font) {
    // The top bit is taken off before the font is chosen, so a font code with that bit set selects
    // the same font.
    const uint32_t kind = font & 0x7FFF;
    if (kind == FONT_NORMAL) return text_width_normal(text);
    if (kind == FONT_MINI) return text_width_mini(text);
    if (kind != FONT_MINIMINI && kind != FONT_MINIMINI_ALT) return -1;
    const GlyphCallback lookup =
        kind == FONT_MINIMINI ? font_glyph_minimini : font_glyph_minimini_alt;
    int32_t width = 0;
    if (text != nullptr) {
        const uint8_t* p = text;
        for (CharRead ch = read_char(p); ch.code != 0; ch = read_char(p)) {
            p = ch.next;
            int32_t w = 0;
            if (lookup(ch.code, &w) == nullptr) break;
            // The 8 pixels for a glyph without a width must match the blank cell in
            // text_draw_minimini, or measured and drawn widths would differ.
            width += w > 0 ? w : 8;
        }
    }
    // The extra column is added for the two minimini fonts alone; the normal and mini fonts have
    // returned by now.
    return (font & FONT_HALO) ? width + 1 : width;
}

int32_t text_char_width(const uint8_t* character, uint32_t font) {
    if (character == nullptr) return text_width(nullptr, font);
    // Room for the longest character, a four-byte escape, and its terminator.
    uint8_t one[5] = {0, 0, 0, 0, 0};
    const uint32_t kind = font & 0x7FFF;
    const bool cjk = (kind == FONT_NORMAL && is_cjk_set(font_current_set())) ||
                     (kind == FONT_MINI && is_cjk_set(font_current_set_small()));
    if (cjk) {
        // A code-page character: two bytes above 0x7E, or an escape of up to four bytes.
        const CjkRead ch = read_cjk_char(character);
        // The raw bytes are copied, backslashes included, because text_width reads the escape
        // again. An empty or malformed character leaves the copy empty.
        if (!ch.end) std::memcpy(one, character, static_cast<size_t>(ch.next - character));
    } else {
        copy_char(character, one);
    }
    return text_width(one, font);
}

int32_t text_msg_width(int32_t message, uint32_t font) {
    if (font != FONT_NORMAL && font != FONT_MINI) return 0;
    MessageText record{};
    if (msg_get_text(message, &record) == nullptr) return 0;
    // The width functions look at the set that is active, so the message's code page must be
    // selected before measuring.
    msg_select_codepage(record.code_page);
    const int32_t width =
        font == FONT_NORMAL ? text_width_normal(record.text) : text_width_mini(record.text);
    // The slots are emptied and not put back as they were, so a caller that had a code page
    // selected has to select it again.
    font_clear_slots();
    return width;
}

// ---- Grid cursor
// -----------------------------------------------------------------------------------

int32_t text_cursor_column() {
    return lcd_cursor.column.load();
}
int32_t text_cursor_row() {
    return lcd_cursor.row.load();
}

int text_locate(int32_t column, int32_t row) {
    // A negative column would put the printers left of the screen.
    if (column < 0 || column > TEXT_COLUMNS - 1 || row < 0 || row > TEXT_ROWS - 1) return 0;
    // Column and row count from 0. They are stored together or, if either is off the grid, not at
    // all, and the result 0 reports that.
    lcd_cursor.column.store(column);
    lcd_cursor.row.store(row);
    return 1;
}

void text_cursor_goto(int32_t column, int32_t line) {
    // Positions here count from 1, so (1, 1) is the top left cell. One off the grid leaves the
    // cursor where it was, and the caller is not told.
    text_locate(column - 1, line - 1);
}

namespace {

struct KindShape {
    int32_t kind;
    uint16_t shape;
};
// Read in both directions: by kind when the cursor is set and by shape when it is asked for. A
// shape listed twice would come back as the first of its kinds.
constexpr KindShape KIND_SHAPES[] = {{5, 8},   {6, 16},  {7, 17}, {9, 18},
                                     {10, 20}, {11, 24}, {12, 64}};

}  // namespace

int text_cursor_set_kind(int32_t kind) {
    // A kind missing from the table gives shape 0. The cursor is still shown, and text_cursor_kind
    // then answers 0.
    uint16_t shape = 0;
    for (const KindShape& ks : KIND_SHAPES) {
        if (ks.kind == kind) shape = ks.shape;
    }
    lcd_cursor.shape.store(shape);
    lcd_cursor.visible.store(1);
    // Setting a kind always ends pixel positioning, so a caller restoring a pixel cursor has to
    // set this field again afterwards.
    lcd_cursor.pixel_cursor.store(0);
    return shape;
}

int32_t text_cursor_kind() {
    // -1 stands for a hidden cursor. restore_state relies on this value to hide it again.
    if (lcd_cursor.visible.load() == 0) return -1;
    const uint16_t shape = lcd_cursor.shape.load();
    for (const KindShape& ks : KIND_SHAPES) {
        if (ks.shape == shape) return ks.kind;
    }
    return 0;
}

void text_cursor_hide() {
    lcd_cursor.visible.store(0);
}

void text_state_save(TextPrintState* record) {
    record->kind = text_cursor_kind();
    // Records count from 1 while the live cursor counts from 0: column 0 is saved as 1.
    // restore_state takes the 1 off again.
    record->column = lcd_cursor.column.load() + 1;
    record->row = lcd_cursor.row.load() + 1;
    record->pixel_cursor = lcd_cursor.pixel_cursor.load();
}

void text_state_save_full(TextPrintState* record) {
    text_state_save(record);
    // text_state_save leaves these two fields of the record untouched, so text_state_restore needs
    // a record filled by this function when the cursor is a pixel cursor.
    record->pixel_top = lcd_cursor.pixel_top.load();
    record->pixel_height = lcd_cursor.pixel_height.load();
}

namespace {

void restore_state(const TextPrintState* record, bool full) {
    if (record->pixel_cursor != 0) {
        // The record holds position + 1 for pixel cursors too; put back the position itself so
        // that a save and restore round trip does not move the cursor.
        const int32_t top = full ? record->pixel_top : lcd_cursor.pixel_top.load();
        // A basic restore keeps the top and height the cursor has now, as a record from
        // text_state_save does not hold them.
        const int32_t height = full ? record->pixel_height : lcd_cursor.pixel_height.load();
        lcd_set_cursor(record->column - 1, top, record->row - 1, height);
    } else if (record->column - 1 >= 0 && record->column - 1 <= TEXT_COLUMNS - 1 &&
               record->row >= 1 && record->row <= TEXT_ROWS) {
        // Reached just for a cell on the grid. With a record outside it the cursor stays in place,
        // while its kind is still restored.
        text_locate(record->column - 1, record->row - 1);
    }
    if (record->kind == -1) {
        text_cursor_hide();
    } else {
        text_cursor_set_kind(record->kind);
    }
    // Has to come last: text_cursor_set_kind clears this field, and a restored pixel cursor would
    // turn into a grid cursor.
    lcd_cursor.pixel_cursor.store(record->pixel_cursor);
}

}  // namespace

void text_state_restore_basic(const TextPrintState* record) {
    restore_state(record, false);
}
void text_state_restore(const TextPrintState* record) {
    restore_state(record, true);
}

// ---- Base printers
// -----------------------------------------------------------------------------------

namespace {

void put_string(const uint8_t* text, uint32_t flags, uint16_t foreground, uint16_t background,
                bool grid_cells_only) {
    // With grid_cells_only the cursor column is counted in normal cells even while a code-page set
    // is active.
    const bool cjk = !grid_cells_only && cjk_active();
    const int32_t cell = cjk ? TEXT_CJK_CELL_WIDTH : TEXT_CELL_WIDTH;
    // The grid cursor gives the starting pixel, text_draw gives the end, and the end is turned
    // back into a column. With 18-pixel cells, three characters from column 2 start at x = 36, end
    // at 90 and leave the cursor at column 5.
    const int32_t x = cell * lcd_cursor.column.load();
    const int32_t y = TEXT_CELL_HEIGHT * lcd_cursor.row.load();
    const int32_t end = text_draw(x, y, text, flags, -1, foreground, background, 1);
    int32_t column = 0;
    if (cjk) {
        column = end >= DISP_WIDTH ? TEXT_CJK_COLUMNS : end / TEXT_CJK_CELL_WIDTH;
    } else {
        // The column never goes past the last one, so a full row leaves the cursor on it.
        // print_run depends on this and stops by the column it printed at.
        column = end >= 378 ? TEXT_COLUMNS - 1 : end / TEXT_CELL_WIDTH;
    }
    // Back codes can end a text left of the screen; the cursor stays on the grid.
    lcd_cursor.column.store(std::max(column, 0));
}

}  // namespace

void text_put_string(const uint8_t* text) {
    put_string(text, 0, RGB565_BLACK, RGB565_WHITE, true);
}

void text_put_string_colors(const uint8_t* text, uint32_t flags, int foreground_code,
                            int background_code) {
    put_string(text, flags, palette(foreground_code), palette(background_code), false);
}

void text_put_string_rgb(const uint8_t* text, uint32_t flags, uint16_t foreground,
                         uint16_t background) {
    put_string(text, flags, foreground, background, false);
}

void text_put_char(const uint8_t* character, uint32_t flags, int foreground_code,
                   int background_code) {
    if (character == nullptr || character[0] == 0) return;
    uint8_t one[3] = {0, 0, 0};
    if (cjk_active()) {
        // Code-page grid texts keep their character one byte further on.
        one[0] = character[1];
        // The third byte is read only if the second is not the terminator, which keeps the copy
        // inside the text.
        if (one[0] != 0) one[1] = character[2];
    } else {
        copy_char(character, one);
    }
    text_put_string_colors(one, flags, foreground_code, background_code);
}

void text_put_char_rgb(const uint8_t* character, uint16_t foreground, uint32_t flags,
                       uint16_t background) {
    if (character == nullptr || character[0] == 0) return;
    uint8_t one[3] = {0, 0, 0};
    if (cjk_active()) {
        // Here the character starts at its first byte, in contrast to text_put_char. The first
        // byte is known not to be 0, so the second is at worst the terminator.
        one[0] = character[0];
        one[1] = character[1];
    } else {
        copy_char(character, one);
    }
    text_put_string_rgb(one, flags, foreground, background);
}

// ---- Print family
// ------------------------------------------------------------------------------------

namespace {

constexpr uint8_t BLANK[2] = {' ', 0};

// Prints character by character while the cursor column is at most end_column; with pad,
// blanks follow the text. Stops after printing at the end column.
template <typename Put>
void print_run(const uint8_t* text, int32_t end_column, bool pad, Put put) {
    // BLANK + 1 is an empty text, so a null text prints nothing without padding and a run of
    // blanks with it.
    const uint8_t* p = text != nullptr ? text : BLANK + 1;
    for (;;) {
        const int32_t column = lcd_cursor.column.load();
        if (column > end_column) return;
        const uint8_t* ch = nullptr;
        if (p[0] != 0) {
            ch = p;
            // Steps over one or two bytes, so put is given the start of a whole character each
            // time; the put functions cut out that character themselves.
            p = read_char(p).next;
        } else if (pad) {
            ch = BLANK;
        } else {
            return;
        }
        put(ch);
        const int32_t now = lcd_cursor.column.load();
        // The column before printing is tested as well, because the cursor stops at the last grid
        // column and would never exceed it. With end column 4 and the cursor at 3, characters are
        // printed at 3 and 4 and the run ends.
        if (column >= end_column || now > end_column) return;
        // Blanks that do not move the cursor (a code-page cell) would never reach the end.
        if (p[0] == 0 && now <= column) return;
    }
}

void print_codes(const uint8_t* text, int32_t end_column, bool pad, uint32_t flags, int fg,
                 int bg) {
    print_run(text, end_column, pad, [&](const uint8_t* ch) { text_put_char(ch, flags, fg, bg); });
}

void print_rgb(const uint8_t* text, int32_t end_column, bool pad, uint32_t flags, uint16_t fg,
               uint16_t bg) {
    print_run(text, end_column, pad,
              [&](const uint8_t* ch) { text_put_char_rgb(ch, fg, flags, bg); });
}

// The printers without a length run to the right edge of the grid and drop what does not fit,
// without going on to the next row.
constexpr int32_t LAST = TEXT_COLUMNS - 1;

}  // namespace

void text_print_black(const uint8_t* text) {
    print_codes(text, LAST, false, 0, COLOR_BLACK, COLOR_WHITE);
}
void text_print(const uint8_t* text, int code) {
    print_codes(text, LAST, false, 0, code, COLOR_WHITE);
}
void text_print_on_black(const uint8_t* text, int code) {
    print_codes(text, LAST, false, 0, code, COLOR_BLACK);
}
void text_print_transparent(const uint8_t* text, int code) {
    print_codes(text, LAST, false, TEXT_TRANSPARENT, code, COLOR_WHITE);
}
void text_print_reverse(const uint8_t* text, int code) {
    print_codes(text, LAST, false, TEXT_REVERSE, code, COLOR_WHITE);
}
void text_print_green_on_black(const uint8_t* text) {
    // The colours look swapped because TEXT_REVERSE swaps them again: the strokes take the green
    // background colour and the paper turns black.
    print_codes(text, LAST, false, TEXT_REVERSE, COLOR_BLACK, COLOR_GREEN);
}
void text_print_char(const uint8_t* character, int code) {
    text_put_char(character, 0, code, COLOR_WHITE);
}
void text_print_char_colors(const uint8_t* character, int foreground_code, int background_code) {
    text_put_char(character, 0, foreground_code, background_code);
}
void text_print_char_transparent(const uint8_t* character, int code) {
    text_put_char(character, TEXT_TRANSPARENT, code, COLOR_WHITE);
}
void text_print_char_rgb(uint16_t foreground, const uint8_t* character, uint16_t background,
                         int invert) {
    text_put_char_rgb(character, foreground, invert ? TEXT_COMPLEMENT_FG : 0, background);
}
void text_print_reverse_black(const uint8_t* text) {
    // Goes through text_put_char, so just the first character of the text is printed.
    text_put_char(text, TEXT_REVERSE, COLOR_BLACK, COLOR_WHITE);
}
void text_print_line(const uint8_t* text) {
    // Padding overwrites the rest of the row up to the last column, so what stood there before
    // does not show behind a shorter text.
    print_codes(text, LAST, true, 0, COLOR_BLACK, COLOR_WHITE);
}
void text_print_line_rgb(uint16_t foreground, const uint8_t* text, uint16_t background) {
    print_rgb(text, LAST, true, 0, foreground, background);
}
void text_print_line_rgb_reverse(uint16_t foreground, const uint8_t* text, uint16_t background) {
    print_rgb(text, LAST, true, TEXT_REVERSE, foreground, background);
}
void text_print_line_reverse(const uint8_t* text) {
    print_codes(text, LAST, true, TEXT_REVERSE, COLOR_BLACK, COLOR_WHITE);
}
void text_print_line_green_on_black(const uint8_t* text) {
    print_codes(text, LAST, true, TEXT_REVERSE, COLOR_BLACK, COLOR_GREEN);
}
void text_print_padded(const uint8_t* text, int32_t n, int code) {
    // n is a position on the row and not a count from the cursor: with n = 10 and the cursor at
    // column 3, columns 3 to 9 are filled. With n = 0 the end column is -1 and nothing is printed.
    print_codes(text, n - 1, true, 0, code, COLOR_WHITE);
}
void text_print_padded_transparent(const uint8_t* text, int32_t n, int code) {
    print_codes(text, n - 1, true, TEXT_TRANSPARENT, code, COLOR_WHITE);
}
void text_print_padded_colors(const uint8_t* text, int32_t n, int foreground_code,
                              int background_code) {
    print_codes(text, n - 1, true, 0, foreground_code, background_code);
}
void text_print_padded_ex(uint32_t flags, const uint8_t* text, int32_t n, int foreground_code,
                          int background_code) {
    print_codes(text, n - 1, true, flags, foreground_code, background_code);
}
void text_print_padded_reverse(const uint8_t* text, int32_t n, int code) {
    print_codes(text, n - 1, true, TEXT_REVERSE, code, COLOR_WHITE);
}

// ---- Printers at pixel positions
// -----------------------------------------------------------------

namespace {}  // namespace

void text_draw_at_colors(int32_t x, int foreground_code, int background_code, const uint8_t* text,
                         int32_t y, uint32_t flags) {
    if (text == nullptr) return;
    text_draw(x, y, text, flags, -1, palette(foreground_code), palette(background_code), 1);
}

int32_t text_draw_at(int32_t x, const uint8_t* text, int code, int32_t y, uint32_t flags) {
    if (text == nullptr) return x;
    return text_draw(x, y, text, flags, -1, palette(code), RGB565_WHITE, 1);
}

void text_draw_field(int code, const uint8_t* text, uint32_t flags, int32_t y, int32_t x,
                     int highlight, int32_t width) {
    const int32_t end = text_draw_at(x, text, code, y, flags);
    // The right edge is measured from the left of the screen and not from x: with 18-pixel cells
    // and a width of 10 it is column 179.
    const int32_t right = TEXT_CELL_WIDTH * width - 1;
    disp_fill_content_clipped(end, y, right, y + TEXT_CELL_HEIGHT - 1, COLOR_WHITE);
    if (highlight) {
        // A field that starts one pixel past this right edge's cell, x = 361 for a width of 20
        // with 18-pixel cells, is highlighted to the end of the display.
        const int32_t last = x == TEXT_CELL_WIDTH * width + 1 ? DISP_WIDTH - 1 : right;
        const DispArea area{x, y, last, y + TEXT_CELL_HEIGHT - 1};
        // Inverting comes after the drawing and the white fill, so that the text and the empty
        // rest of the field change together.
        disp_invert_rect(&area);
    }
}

// ---- Small fonts with a style code
// -----------------------------------------------------------------

uint32_t text_font_flags(uint32_t style) {
    const uint32_t s = style & 0x7FFF;
    const uint32_t band = s & ~3u;
    // Styles outside the three bands are drawn as plain style 16, and their two low bits are
    // dropped: style 20 gives 16.
    if (band != 0 && band != 16 && band != 32) return 16;
    // The two low bits trade places between style and flags: style 17 becomes 18 and style 18
    // becomes 17, while 19 stays 19. The band, which asks for rows above the glyph, passes through
    // unchanged.
    return band | (s & 1) << 1 | (s >> 1 & 1);
}

uint32_t text_mini_flags(uint32_t style) {
    uint32_t flags = 0;
    // The same exchange of the low bits as in text_font_flags, but without the band, so 17, 1 and
    // 33 all give 2. Style 20 has a flag of its own here, and unknown styles give plain text.
    switch (style & 0xFF) {
        case 16:
        case 0:
        case 32:
            flags = 0;
            break;
        case 17:
        case 1:
        case 33:
            flags = 2;
            break;
        case 18:
        case 2:
        case 34:
            flags = 1;
            break;
        case 19:
        case 3:
        case 35:
            flags = 3;
            break;
        case 20:
            flags = 4;
            break;
        default:
            flags = 0;
            break;
    }
    // Bits 8 to 14 choose the font: style 0x0411 has 4 there and 17 in its low byte, so it gives
    // flag 2 in the alternate font.
    if ((style & 0x7FFF) >> 8 == 4) flags |= SMALL_MINIMINI_ALT;
    return flags;
}

int32_t text_draw_font(int colour_mode, int32_t x, int32_t y, const uint8_t* text,
                       int foreground_code, int background_code, uint16_t foreground,
                       uint16_t background, uint32_t style, CodeImage4* buffer) {
    if (text == nullptr) return x;
    // Mode 0 takes the two palette codes and ignores the RGB values; other modes do the opposite.
    const uint16_t fg = colour_mode == 0 ? palette(foreground_code) : foreground;
    const uint16_t bg = colour_mode == 0 ? palette(background_code) : background;
    const uint32_t flags = text_font_flags(style);
    const uint8_t* p = text;
    while (p[0] != 0) {
        uint8_t one[3];
        copy_char(p, one);
        p = read_char(p).next;
        // The shadow is the same character in white, one pixel right and down. It has to be drawn
        // first so that the character itself lies on top.
        if (style & TEXT_STYLE_SHADOW) {
            int32_t sx = x + 1;
            int32_t sy = y + 1;
            text_draw_mini(&sx, &sy, one, flags, -1, RGB565_WHITE, bg, 1, buffer);
        }
        // A character without a glyph draws nothing and takes no room; the text goes on.
        int32_t ny = y;
        // 0 reports that the text passed the right edge. The character that crossed it has been
        // drawn by then, and the ones after it are not.
        if (!text_draw_mini(&x, &ny, one, flags, -1, fg, bg, 1, buffer)) return 0;
    }
    return x;
}

namespace {

int32_t draw_font_limited(int32_t x, int32_t y, CodeImage4* buffer, const uint8_t* text,
                          int32_t width, uint32_t style, uint16_t fg, uint16_t bg) {
    if (text == nullptr) return x;
    const uint32_t flags = text_font_flags(style);
    // The width counts from x, while text_draw_mini wants a position on the display. A negative
    // width means no limit.
    const int32_t limit = width < 0 ? -1 : x + width;
    if (style & TEXT_STYLE_SHADOW) {
        int32_t sx = x + 1;
        int32_t sy = y + 1;
        // The shadow starts one pixel further right, so its limit moves by one too. Both passes
        // then stop at the same character.
        text_draw_mini(&sx, &sy, text, flags, limit < 0 ? -1 : limit + 1, RGB565_WHITE,
                       RGB565_WHITE, 1, buffer);
    }
    int32_t nx = x;
    int32_t ny = y;
    // Returns the end of the text itself, not of its shadow, or 0 when it passed the right edge.
    return text_draw_mini(&nx, &ny, text, flags, limit, fg, bg, 1, buffer) ? nx : 0;
}

}  // namespace

int32_t text_draw_font_limited(const TextFontArgs* args, int32_t width, uint32_t style) {
    return draw_font_limited(args->x, args->y, args->buffer, args->text, width, style,
                             palette(args->code), RGB565_WHITE);
}

int32_t text_draw_font_limited_b(int32_t width, int32_t y, int32_t x, CodeImage4* buffer,
                                 const uint8_t* text, uint32_t style, int foreground_code,
                                 int background_code) {
    return draw_font_limited(x, y, buffer, text, width, style, palette(foreground_code),
                             palette(background_code));
}

int32_t text_draw_font_char(const TextFontArgs* args, uint32_t code, uint32_t style,
                            int32_t limit) {
    uint8_t one[3] = {0, 0, 0};
    // A code above 0xFF is split back into its two text bytes, high half first: 0xE541 becomes E5
    // 41.
    if (code > 0xFF) {
        one[0] = static_cast<uint8_t>(code >> 8);
        one[1] = static_cast<uint8_t>(code);
    } else {
        one[0] = static_cast<uint8_t>(code);
    }
    const uint32_t flags = text_font_flags(style);
    if (style & TEXT_STYLE_SHADOW) {
        int32_t sx = args->x + 1;
        int32_t sy = args->y + 1;
        text_draw_mini(&sx, &sy, one, flags, limit, RGB565_WHITE, RGB565_WHITE, 1, args->buffer);
    }
    int32_t nx = args->x;
    int32_t ny = args->y;
    return text_draw_mini(&nx, &ny, one, flags, limit, palette(args->code), RGB565_WHITE, 1,
                          args->buffer)
               ? nx
               : 0;
}

int32_t text_draw_minimini_style(const TextFontArgs* args, int32_t style, int background_code,
                                 const uint8_t* text) {
    if (text == nullptr) return args->x;
    const uint32_t flags = text_mini_flags(static_cast<uint32_t>(style));
    const uint16_t bg = palette(background_code);
    // Either a negative style or the shadow bit asks for the white copy, which goes down before
    // the text.
    if (style < 0 || (style & TEXT_STYLE_SHADOW) != 0) {
        int32_t sx = args->x + 1;
        int32_t sy = args->y + 1;
        text_draw_minimini(&sy, &sx, text, flags, -1, RGB565_WHITE, bg, 1, args->buffer);
    }
    // The drawer moves the position it is given, so it works on copies and the caller's args stay
    // unchanged.
    int32_t nx = args->x;
    int32_t ny = args->y;
    const int32_t end =
        text_draw_minimini(&ny, &nx, text, flags, -1, palette(args->code), bg, 1, args->buffer);
    return end > DISP_WIDTH ? 0 : end;
}

namespace {

int32_t mini_x(int32_t column) {
    return TEXT_MINI_COLUMN_WIDTH * (column - 1);
}
int32_t mini_y(int32_t line) {
    return TEXT_CELL_HEIGHT * line - 18;
}
int32_t next_mini_column(int32_t end_x) {
    // Rounds up to the next free column, counted from 1: an end exactly on a column boundary gives
    // the column starting there, one pixel more gives the one after. 0 is passed on, since it
    // means the text ran off the display.
    return end_x == 0 ? 0 : (end_x + TEXT_MINI_COLUMN_WIDTH - 1) / TEXT_MINI_COLUMN_WIDTH + 1;
}

}  // namespace

int32_t text_print_mini_at(int32_t column, int32_t line, const uint8_t* text, int code,
                           uint32_t style) {
    return next_mini_column(text_draw_font(0, mini_x(column), mini_y(line), text, code, COLOR_WHITE,
                                           0, 0, style, nullptr));
}

int32_t text_print_mini_aligned(int32_t x, int32_t y, const uint8_t* text, uint32_t style,
                                int foreground_code, int background_code, int32_t width) {
    const uint32_t s = style & 0x7FFF;
    // The gap to the left must be as tall as the text drawn beside it: 18 rows for styles 0 to 3,
    // 24 starting 6 above for 32 to 35, and 21 starting 3 above for the rest. These are the rows
    // font_blit_mini adds above the glyph.
    int32_t top = y - 3;
    int32_t rows = 21;
    if (s <= 3) {
        top = y;
        rows = 18;
    } else if (s >= 32 && s <= 35) {
        top = y - 6;
        rows = 24;
    }
    // The text is right-aligned in a field of width columns. One wider than the field starts to
    // the left of x.
    const int32_t start = x + TEXT_MINI_COLUMN_WIDTH * width - text_width_mini(text);
    // Style bit 0 leaves the gap as it is. Otherwise bit 1 picks the foreground colour for it, so
    // the gap matches a text drawn with the colours exchanged.
    if ((style & 1) == 0) {
        const int code = (style & 2) ? foreground_code : background_code;
        // The filled area includes column start, where the text begins, so it has to be painted
        // before the text.
        disp_fill_content_clipped(x, top, start, top + rows - 1, code);
    }
    return text_draw_font(0, start, y, text, foreground_code, background_code, 0, 0, style,
                          nullptr);
}

int32_t text_print_mini_at_b(int32_t column, int32_t line, const uint8_t* text, uint32_t style,
                             int foreground_code, int32_t width) {
    return next_mini_column(text_print_mini_aligned(mini_x(column), mini_y(line), text, style,
                                                    foreground_code, COLOR_WHITE, width));
}

void probsim_locate_after_text(const uint8_t* text, int32_t column, int32_t row) {
    if (text == nullptr) return;
    const bool chinese = msg_current_language() == MSG_LANG_CHINESE;
    // Selected before measuring, because text_char_width and text_width follow the active set. It
    // is undone at the end, and the null test above returns before anything is selected.
    if (chinese) font_select_gb();
    const int32_t one = text_char_width(text, FONT_NORMAL);
    // Estimates the number of characters by dividing the whole width by that of the first one. A
    // first character without a width counts as none, which also avoids dividing by zero.
    const int32_t n = one > 0 ? text_width(text, FONT_NORMAL) / one : 0;
    // Chinese characters take one and a half columns, rounded up: n = 3 gives 6 - 1 = 5 and n = 4
    // gives 8 - 2 = 6.
    column += chinese ? 2 * n - n / 2 : n;
    // Column and row count from 1 here. A place off the grid leaves the cursor where it was.
    if (column - 1 >= 0 && column - 1 <= TEXT_COLUMNS - 1 && row - 1 >= 0 &&
        row - 1 <= TEXT_ROWS - 1) {
        text_locate(column - 1, row - 1);
    }
    if (chinese) font_clear_slots();
}

void text_reset() {
    lcd_cursor_reset();
}

void text_audit_start() {
    audit.notes.clear();
    // Reserving the full capacity up front keeps the notes in place while more are added, so
    // pointers handed out during recording stay good.
    audit.notes.reserve(TEXT_AUDIT_CAPACITY);
    audit.on = true;
}

void text_audit_stop() {
    // The notes remain readable after the stop; the next start clears them.
    audit.on = false;
}

int32_t text_audit_count() {
    return static_cast<int32_t>(audit.notes.size());
}

const TextAuditNote* text_audit_note(int32_t index) {
    // An index out of range gives null, so a caller can also walk the notes until null.
    if (index < 0 || index >= text_audit_count()) return nullptr;
    return &audit.notes[static_cast<size_t>(index)];
}
