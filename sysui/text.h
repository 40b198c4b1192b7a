// Text output: the glyph blitters, the string drawers that walk calculator texts (with their
// control codes and the code-page escapes), the width measures, the 21 x 8 text grid of 18 x 24
// cells with its cursor, the print states that save and restore that cursor, the print family
// at the cursor, and the small-font printers with style codes.
//
// This module owns drawing glyphs into Vram (or into a row-form CodeImage4). It does not own the
// glyph tables or the code-page slots (glyphs.h), the messages (messages.h), or the cursor state
// itself: the grid cursor is lcd_cursor of host.h, which the host's blinking painter reads, so
// there is exactly one copy of it. Calculator thread only.
//
// Coordinates are content coordinates (row 0 is screen row 24) unless a routine says otherwise
// or flag 0x40 is given. Colours are RGB565 where a parameter says "rgb" or the routine belongs
// to the drawers; palette codes (ColorCode) elsewhere.
#pragma once

#include <cstdint>

#include "base/display.h"
#include "base/host.h"

// ---- Drawing flags ---------------------------------------------------------------------------

// Normal-font layout (font_blit_normal, text_draw, the grid printers).
constexpr uint32_t TEXT_REVERSE = 0x01;
constexpr uint32_t TEXT_COMPLEMENT_FG = 0x02;
constexpr uint32_t TEXT_TRANSPARENT = 0x20;
constexpr uint32_t TEXT_SCREEN = 0x40;  // screen coordinates

// Small layout (mini, mini-mini and code-page glyphs).
constexpr uint32_t SMALL_REVERSE = 0x01;
constexpr uint32_t SMALL_TRANSPARENT = 0x02;
constexpr uint32_t SMALL_COMPLEMENT = 0x04;
constexpr uint32_t SMALL_MINIMINI_ALT = 0x10;  // mini-mini only: the second set
constexpr uint32_t SMALL_EXTRA_3 = 0x10;       // mini only: 3 background rows above
constexpr uint32_t SMALL_EXTRA_6 = 0x20;       // mini only: 6 background rows above
constexpr uint32_t SMALL_SCREEN = 0x40;

// Control codes of texts, honoured by the normal-size drawers and widths.
constexpr uint32_t TEXT_CC_BACK = 0xF9C8;
constexpr uint32_t TEXT_CC_FORWARD = 0xF9C9;
constexpr uint32_t TEXT_CC_NEWLINE = 0xF9CA;
constexpr uint32_t TEXT_CC_LINE_START = 0xF9CD;

// ---- Blitters (one glyph) ----------------------------------------------------------------------
// A null glyph draws as a glyph without ink (blank glyphs of width 0 are drawn that way).

// 18 x 24 glyph, normal-font flags; clipped to x 0..383 and rows 0..191 (content) or 0..215.
void font_blit_normal(uint32_t flags, int32_t x, int32_t y, const uint8_t* glyph,
                      uint16_t foreground, uint16_t background);
// 18-row mini glyph of the width, small flags; flags >> 4 = 1 or 2 (0x10 or 0x20 with no flag
// above them) adds 3 or 6 background rows above. A non-null buffer takes the pixel codes instead
// of Vram (rows without the 24-row offset).
void font_blit_mini(int32_t y, uint32_t flags, int32_t x, const uint8_t* glyph, int32_t width,
                    uint16_t foreground, uint16_t background, CodeImage4* buffer);
// 10-row mini-mini glyph followed by extra background columns (a negative extra trims it).
void font_blit_minimini(int32_t extra, int32_t y, uint32_t flags, int32_t x, const uint8_t* glyph,
                        int32_t width, uint16_t foreground, uint16_t background,
                        CodeImage4* buffer);
// A code-page (or calculator) glyph of the width and rows, small flags.
void font_blit_cjk(int32_t y, int32_t x, const uint8_t* glyph, uint32_t flags, int32_t width,
                   int32_t rows, uint16_t foreground, uint16_t background, CodeImage4* buffer);
// 16-row glyph: set pixels only, content coordinates.
void font_blit_16(int32_t y, int32_t x, const uint8_t* glyph, int32_t width, uint16_t colour);

// ---- String drawers
// ------------------------------------------------------------------------------ limit: right limit
// in pixels, -1 (any negative) for none. draw 0 only measures.

// Normal font. Hands the text to text_draw_cjk while the normal-size slot holds a code-page set.
// Answers the end x.
int32_t text_draw(int32_t x, int32_t y, const uint8_t* text, uint32_t flags, int32_t limit,
                  uint16_t foreground, uint16_t background, int draw);
// Mini font; *x advanced in place. Answers 1 when the end x is at most 384, else 0.
int text_draw_mini(int32_t* x, int32_t* y, const uint8_t* text, uint32_t flags, int32_t limit,
                   uint16_t foreground, uint16_t background, int draw, CodeImage4* buffer);
// Mini-mini font (second set with flag 0x10); cell_width -1 proportional. Answers the end x,
// also stored in *x.
int32_t text_draw_minimini(int32_t* y, int32_t* x, const uint8_t* text, uint32_t flags,
                           int32_t cell_width, uint16_t foreground, uint16_t background, int draw,
                           CodeImage4* buffer);
// Code-page text through the slot of the size (small non-zero: 16 rows). Answers the end x
// (also in *x), or -1 when that slot is empty.
int32_t text_draw_cjk(int32_t* x, int32_t* y, const uint8_t* text, uint32_t flags, int32_t limit,
                      uint16_t foreground, uint16_t background, int draw, CodeImage4* buffer,
                      int small);
// 16-row font of the main menu. Answers 1 when the end x is at most 384.
int text_draw_16(const uint8_t* text, int32_t* x, int32_t* y, int32_t limit, uint16_t colour,
                 int draw);
// One character in the mini font with palette colours.
void text_draw_mini_char(const uint8_t* character, int foreground_code, int32_t* x, int32_t* y,
                         uint32_t flags, int32_t limit, int background_code, CodeImage4* buffer);

// ---- Widths
// --------------------------------------------------------------------------------------

int32_t text_width_normal(const uint8_t* text);
int32_t text_width_mini(const uint8_t* text);
int32_t text_width_minimini(const uint8_t* text, uint32_t flags);

// By FontCode (glyphs.h): 0x100 normal, 0x200 mini, 0x300 / 0x400 the mini-mini sets (plus 1 with
// bit 15); -1 for any other code.
int32_t text_width(const uint8_t* text, uint32_t font);
// The width of the first character alone.
int32_t text_char_width(const uint8_t* character, uint32_t font);
// Width of message n of the current language in font 0x100 or 0x200, measured in its code page;
// 0 for other fonts or a missing message. The glyph slots are empty afterwards.
int32_t text_msg_width(int32_t message, uint32_t font);

// ---- Text grid and cursor ----------------------------------------------------------------------

constexpr int32_t TEXT_COLUMNS = 21;
constexpr int32_t TEXT_ROWS = 8;
constexpr int32_t TEXT_CELL_WIDTH = 18;
constexpr int32_t TEXT_CELL_HEIGHT = 24;
constexpr int32_t TEXT_CJK_CELL_WIDTH = 24;  // while a code-page set is active
constexpr int32_t TEXT_CJK_COLUMNS = 15;

// The grid cursor is lcd_cursor (host.h): column 0..20, row 0..7, shape, visible flag, pixel-
// cursor flag with the pixel cursor's top and height. Cell (column, row) has its top-left pixel
// at content (18 column, 24 row).
using TextCursor = LcdCursorState;
int32_t text_cursor_column();
int32_t text_cursor_row();

// 1, or 0 (nothing changed) when the column is outside 0..20 or the row outside 0..7.
int text_locate(int32_t column, int32_t row);
// 1-based text_locate; out of range is ignored.
void text_cursor_goto(int32_t column, int32_t line);
// Kinds 5, 6, 7, 9, 10, 11, 12 select shapes 8, 16, 17, 18, 20, 24, 64; any other kind shape 0.
// Makes the cursor visible and clears the pixel-cursor flag. Answers the shape.
int text_cursor_set_kind(int32_t kind);
// The kind of the current shape (0 for shape 0), or -1 while the cursor is hidden.
int32_t text_cursor_kind();
void text_cursor_hide();

// Saved cursor: kind (-1 hidden), column + 1, row + 1, pixel-cursor flag, pixel top and height.
// The short form holds the first four fields. For a pixel cursor column and row hold pixel x + 1
// and content y + 1. Lives on callers' stacks and in their saved-screen records.
struct TextPrintState {
    int32_t kind;
    int32_t column;
    int32_t row;
    int32_t pixel_cursor;
    int32_t pixel_top;
    int32_t pixel_height;
};
static_assert(sizeof(TextPrintState) == 24);

void text_state_save(TextPrintState* record);       // the first four fields
void text_state_save_full(TextPrintState* record);  // all six
// Put a saved cursor back; the basic form keeps the pixel cursor's current top and height.
void text_state_restore_basic(const TextPrintState* record);
void text_state_restore(const TextPrintState* record);

// ---- Base printers at the cursor (normal font; the column moves behind the text) ---------------

void text_put_string(const uint8_t* text);  // black on white, flags 0, 18-pixel cells
void text_put_string_colors(const uint8_t* text, uint32_t flags, int foreground_code,
                            int background_code);
void text_put_char(const uint8_t* character, uint32_t flags, int foreground_code,
                   int background_code);
void text_put_string_rgb(const uint8_t* text, uint32_t flags, uint16_t foreground,
                         uint16_t background);
void text_put_char_rgb(const uint8_t* character, uint16_t foreground, uint32_t flags,
                       uint16_t background);

// ---- Print family at the cursor
// ------------------------------------------------------------------ Character by character. "Up to
// column 20": the text, never past column 20. "Line end": the text, then blanks through column 20.
// "Padded to n": the text, then blanks through 1-based column n. Nothing when the cursor already
// lies past the end column.

void text_print_black(const uint8_t* text);
void text_print(const uint8_t* text, int code);
void text_print_on_black(const uint8_t* text, int code);
void text_print_transparent(const uint8_t* text, int code);
void text_print_reverse(const uint8_t* text, int code);  // white characters on the colour
void text_print_green_on_black(const uint8_t* text);
void text_print_char(const uint8_t* character, int code);
void text_print_char_colors(const uint8_t* character, int foreground_code, int background_code);
void text_print_char_transparent(const uint8_t* character, int code);
void text_print_char_rgb(uint16_t foreground, const uint8_t* character, uint16_t background,
                         int invert);
void text_print_reverse_black(const uint8_t* text);  // its first character only
void text_print_line(const uint8_t* text);
void text_print_line_rgb(uint16_t foreground, const uint8_t* text, uint16_t background);
void text_print_line_rgb_reverse(uint16_t foreground, const uint8_t* text, uint16_t background);
void text_print_line_reverse(const uint8_t* text);
void text_print_line_green_on_black(const uint8_t* text);
void text_print_padded(const uint8_t* text, int32_t n, int code);
void text_print_padded_transparent(const uint8_t* text, int32_t n, int code);
void text_print_padded_colors(const uint8_t* text, int32_t n, int foreground_code,
                              int background_code);
void text_print_padded_ex(uint32_t flags, const uint8_t* text, int32_t n, int foreground_code,
                          int background_code);
void text_print_padded_reverse(const uint8_t* text, int32_t n, int code);

// ---- Printers at pixel positions (normal font)
// ----------------------------------------------------

// A null text draws nothing.
void text_draw_at_colors(int32_t x, int foreground_code, int background_code, const uint8_t* text,
                         int32_t y, uint32_t flags);
// White background. Answers the end x (x for a null text).
int32_t text_draw_at(int32_t x, const uint8_t* text, int code, int32_t y, uint32_t flags);
// The text at (x, y) in the colour on white; the rest of the field up to x 18 width - 1 cleared
// white over rows y..y + 23; with highlight the field from x is inverted.
void text_draw_field(int code, const uint8_t* text, uint32_t flags, int32_t y, int32_t x,
                     int highlight, int32_t width);

// ---- Small fonts with a style code -------------------------------------------------------------
// Style: bit 0 transparent, bit 1 reverse, 16 / 32 add 3 / 6 background rows above, bit 15 a
// white shadow first. The routines answer the end x, or 0 when the text ran past x 384.

constexpr uint16_t TEXT_STYLE_SHADOW = 0x8000;

// Small drawing flags of a style (bits 0 and 1 exchanged); 16 for codes outside 0..3, 16..19,
// 32..35 (bit 15 ignored).
uint32_t text_font_flags(uint32_t style);
// Mini-mini drawing flags of a style, with 0x10 when the high byte (bit 15 aside) is 4.
uint32_t text_mini_flags(uint32_t style);

// Colour mode 0 takes the codes, any other the RGB colours.
int32_t text_draw_font(int colour_mode, int32_t x, int32_t y, const uint8_t* text,
                       int foreground_code, int background_code, uint16_t foreground,
                       uint16_t background, uint32_t style, CodeImage4* buffer);

// Argument block of the limited small-font printers (a call's work record; never stored).
struct TextFontArgs {
    CodeImage4* buffer;
    int32_t x;
    int32_t y;
    const uint8_t* text;
    int32_t code;
};
// White background; width -1 for no limit.
int32_t text_draw_font_limited(const TextFontArgs* args, int32_t width, uint32_t style);
int32_t text_draw_font_limited_b(int32_t width, int32_t y, int32_t x, CodeImage4* buffer,
                                 const uint8_t* text, uint32_t style, int foreground_code,
                                 int background_code);
// One character (one- or two-byte code), white background; args->text is not read.
int32_t text_draw_font_char(const TextFontArgs* args, uint32_t code, uint32_t style, int32_t limit);
// Mini-mini font; a negative style draws the shadow (white on the background) first.
int32_t text_draw_minimini_style(const TextFontArgs* args, int32_t style, int background_code,
                                 const uint8_t* text);

// Mini grid: column c (from 1) at x 12 (c - 1), line l (from 1) at content y 24 l - 18.
constexpr int32_t TEXT_MINI_COLUMN_WIDTH = 12;
// White background. Answers the next 1-based mini column, or 0.
int32_t text_print_mini_at(int32_t column, int32_t line, const uint8_t* text, int code,
                           uint32_t style);
// Right-aligned in 12 x width pixels from x, with the bar left of the text filled. Answers the
// end x or 0.
int32_t text_print_mini_aligned(int32_t x, int32_t y, const uint8_t* text, uint32_t style,
                                int foreground_code, int background_code, int32_t width);
int32_t text_print_mini_at_b(int32_t column, int32_t line, const uint8_t* text, uint32_t style,
                             int foreground_code, int32_t width);

// Puts the text cursor after a text printed at 1-based (column, row).
void probsim_locate_after_text(const uint8_t* text, int32_t column, int32_t row);

// ---- Tests
// ---------------------------------------------------------------------------------------

// The grid cursor back to column 0, row 0, shape 0, hidden, no pixel cursor.
void text_reset();

// The audit of drawn texts: while it is on, every text that a string drawer draws (measuring
// notes nothing) leaves a note of the glyph set it was read in, its first bytes, where it began
// and ended, and how it ended. A screen test reads the notes to find a text read in the wrong
// code page, a character without a glyph, or a text cut by its field or the screen's edge.
enum TextAuditEnd : uint8_t {
    TEXT_AUDIT_WHOLE = 0,     // every character drawn
    TEXT_AUDIT_LIMIT = 1,     // characters left when the next one would pass the limit
    TEXT_AUDIT_SCREEN = 2,    // characters left at the screen's right or bottom edge
    TEXT_AUDIT_NO_GLYPH = 3,  // a character without a glyph ended the text
};
enum TextAuditFont : uint8_t {
    TEXT_AUDIT_NORMAL = 0,
    TEXT_AUDIT_MINI = 1,
    TEXT_AUDIT_MINIMINI = 2,
    TEXT_AUDIT_16 = 3,
};
constexpr int32_t TEXT_AUDIT_TEXT_BYTES = 96;
struct TextAuditNote {
    uint8_t text[TEXT_AUDIT_TEXT_BYTES];  // the text's first bytes, terminated
    uint8_t set;          // FONT_SET_NONE (calculator fonts), FONT_SET_GB or FONT_SET_SJIS
    uint8_t font;         // TextAuditFont
    uint8_t end;          // TextAuditEnd
    uint8_t blank_codes;  // two-byte code-page characters drawn blank (no glyph in the set)
    int16_t x;            // where the text began
    int16_t y;
    int16_t end_x;  // the x after its last character drawn
    int16_t limit;  // the right limit given, -1 for none
};
// Clears the notes and starts noting (at most TEXT_AUDIT_CAPACITY notes, the later ones lost).
constexpr int32_t TEXT_AUDIT_CAPACITY = 4096;
void text_audit_start();
void text_audit_stop();
// The notes taken since the start (read while the calculator waits for a key).
int32_t text_audit_count();
const TextAuditNote* text_audit_note(int32_t index);
