// Messages on screen: numbered messages (messages.h) and MessageText records drawn on the text
// grid, at pixel positions, inside popups, as clipped fields with an optional highlight bar,
// right-aligned, or in the small fonts with a style code; and two ornaments, the title banner and
// the vertical scroll bar of lists.
//
// A message of code page 932 or 936 is drawn with that code page's glyph sets; every routine
// empties both glyph slots after drawing, also when it stops early. A message number without a
// text in the current language (or its English fallback) draws nothing.
//
// This module does not own the messages, the glyphs or the text cursor. Content coordinates
// throughout; "code" is a ColorCode. Calculator thread only.
#pragma once

#include <cstdint>

#include "base/display.h"
#include "sysui/messages.h"

// ---- On the text grid and at pixels (normal font, white background) ---------------------------

// Message at 1-based (column, line): pixel (18 (column - 1), 24 (line - 1)). Answer the end x (the
// x of the position when the message does not exist).
int32_t text_print_msg(int32_t line, int code, int32_t column, int32_t message);
int32_t text_print_msg_flags(int32_t line, int code, int32_t column, int32_t message,
                             uint32_t flags);
// Limit in columns: -1 none, 0 draws nothing, n > 0 stops the text at x 18 n - 1. Answers the
// end x, or x when nothing was drawn.
int32_t text_draw_msg(int32_t limit_columns, int32_t message, int32_t x, int32_t y, uint32_t flags,
                      int code);
// Right-aligned to end at x 18 (column - 1) on 1-based line.
void text_print_msg_right(int32_t message, int32_t column, int32_t line, uint32_t flags);
// The field from 1-based column to right column (right edge x 18 right_column - 1) on a line.
// Answer what text_draw_msg_record_field answers (0 for a missing message).
int32_t text_print_msg_field(int32_t message, int32_t right_column, int32_t line, int32_t column,
                             int code);
int32_t text_print_msg_field_hl(int32_t message, int32_t right_column, int32_t line, int32_t column,
                                int code, int highlight);
int32_t text_print_msg_field_ex(int32_t message, int32_t right_column, int32_t line, int32_t column,
                                uint32_t flags, int code, int highlight);

// Black on white at pixel (x, y). Answers the end x.
int32_t text_draw_msg_record(const MessageText* record, int32_t x, int32_t y);
// At 1-based grid position, in the colour on white. Answer the end x.
int32_t text_print_msg_record(const MessageText* record, int32_t column, int32_t line, int code);
int32_t text_print_msg_record_flags(const MessageText* record, int32_t column, int32_t line,
                                    uint32_t flags, int code);
// The field drawer on grid positions (right edge x 18 right_column - 1).
int32_t text_print_msg_record_clip(int32_t right_column, int32_t column, int32_t line,
                                   const MessageText* record, int code);
int32_t text_print_msg_record_clip_hl(int32_t right_column, int32_t column, int32_t line,
                                      const MessageText* record, int code, int highlight);
// The record in the field x..right over rows y..y + 23. Highlighted: the field filled with the
// colour and the text white over it. A text wider than the field is cut at its edge and 0 is
// answered; otherwise the rest of the field is cleared white (unless highlighted, transparent
// or already at the edge) and the end x is answered.
int32_t text_draw_msg_record_field(int32_t x, int32_t y, int32_t right, const MessageText* record,
                                   uint32_t flags, int code, int highlight);
// right -1: a plain draw with the flags, answering the end x; otherwise the field drawer with
// bit 0 of the flags as the highlight and the other bits as the flags.
int32_t text_draw_msg_record_ex(int32_t right, uint32_t flags, int code, int32_t x, int32_t y,
                                const MessageText* record);
// Right-aligned to end at x 18 (column - 1), on content row 96 (grid line 5).
void text_draw_msg_record_right(const MessageText* record, int32_t column);

// ---- Inside popups (normal font) ----------------------------------------------------------------
// A popup of size 1..6 has its first text line on grid line 4, 3, 3, 2, 2, 2. Popup line l lies at
// content y 24 (first + l - 2), popup column c at x 36 + 18 (c - 1), or 36 + 24 (c - 1) while a
// code-page set is active.

int32_t popup_text_x(int32_t column);
int32_t popup_text_y(int32_t size, int32_t line);

// Answers the end x; a null text draws nothing and answers the x of the position.
int32_t popup_print_text(int32_t size, const uint8_t* text, int32_t column, int32_t line,
                         uint32_t flags, int foreground_code, int background_code);
// A field 19 columns wide (text_draw_field, white background, flags 0).
void popup_print_field(int32_t size, int32_t line, int32_t column, int highlight,
                       const uint8_t* text, int code);
// Black on white. Answer the end x (0 for a missing message).
int32_t popup_print_msg(int32_t message, int32_t size, int32_t column, int32_t line);
int32_t popup_print_msg_record(const MessageText* record, int32_t size, int32_t column,
                               int32_t line);
// As fields to the popup's right edge, black.
void popup_print_msg_field(int32_t message, int32_t size, int32_t column, int32_t line);
void popup_print_msg_record_field(const MessageText* record, int32_t size, int32_t column,
                                  int32_t line);

// ---- Small fonts (colour on white)
// ----------------------------------------------------------------

// Mini font, flags 0. Answers the end x, or 0 when the text ran past x 384.
int32_t text_draw_msg_record_mini(const MessageText* record, int32_t x, int32_t y, int code);
// Mini font with a style code (bit 15: a white shadow at (x + 1, y + 1) first).
int32_t text_draw_msg_record_font(uint32_t style, int32_t y, const MessageText* record, int32_t x,
                                  int code);
// text_draw_font_limited_b with a white background.
int32_t text_draw_msg_record_font_b(const MessageText* record, int32_t x, int32_t y, int32_t width,
                                    uint32_t style, int code);
// Answer the end x, or x when the message does not exist.
int32_t text_draw_msg_font(int32_t message, int32_t x, int32_t y, int code);
int32_t text_draw_msg_font_flags(int32_t message, int32_t x, int32_t y, uint32_t style, int code);

// ---- Title banner
// --------------------------------------------------------------------------------

constexpr uint16_t BANNER_BLUE = 0x001F;
constexpr uint16_t BANNER_CYAN = 0x07FF;

// Fills the rectangle white, draws the stripes at x 1..118 and 265..383 and the title in blue,
// centred on x 192 at content row y. Answers the title's end x (192 - width / 2 for a null text,
// that is 192).
int32_t text_draw_title_banner(const DispArea* rectangle, int32_t y, const uint8_t* text);
// The stripes of a banner whose top is content row y, given as its negation: banner rows 3..19,
// blue where the row mod 3 is 0, cyan where 1, white where 2; only content rows 3 and below.
void text_draw_banner_stripes(int32_t negative_y, int32_t x1, int32_t x2);

// ---- Scroll bar
// ----------------------------------------------------------------------------------

struct ScrollBarRecord {
    int32_t first;  // the list's range of positions
    int32_t last;
    int32_t visible;   // entries visible at once
    int32_t position;  // first visible entry
    int16_t x;         // left
    int16_t y;         // top, content coordinates
    int16_t height;
    int16_t width;
};
static_assert(sizeof(ScrollBarRecord) == 24);

// Draws the track and the thumb. Answers 1 when the thumb shows the position without adjustment,
// else 0 (also when nothing is drawn for a height or width of 0 or less).
int disp_scrollbar_draw(const ScrollBarRecord* record);
// The track box (content coordinates, corners included).
void disp_scrollbar_track(int32_t top, int32_t left, int32_t right, int32_t bottom);
// The raised thumb between thumb_top and thumb_bottom, clipped to the track's rows.
void disp_scrollbar_thumb_box(int32_t track_top, int32_t left, int32_t thumb_top, int32_t right,
                              int32_t thumb_bottom, int32_t track_bottom);
// A horizontal or vertical line in a palette colour, only within rows track_top..track_end.
void disp_scrollbar_clip_line(int32_t y2, int32_t track_top, int32_t track_end, int32_t x2,
                              int32_t x1, int32_t y1, int code);
