// Messages on screen, title banners and scroll bars. See message_screen.h.
#include "sysui/message_screen.h"

#include "sysui/popup.h"

#include <algorithm>
#include <cstring>

#include "sysui/color_popup.h"
#include "sysui/glyphs.h"
#include "sysui/text.h"

namespace {

// Text drawing takes RGB565 values, while the fill and line calls in this code take the colour
// code itself. Only codes meant for text go through here.
uint16_t palette(int code) {
    return disp_palette_color(code);
}

// Columns count from 1, so column 1 starts at pixel 0. The result is also the first pixel after
// column - 1, which the right-aligned functions use as their edge.
int32_t grid_x(int32_t column) {
    return TEXT_CELL_WIDTH * (column - 1);
}
// Lines count from 1 and the result is relative to the content area. Code that touches Vram
// directly has to add DISP_STATUS_ROWS.
int32_t grid_y(int32_t line) {
    return TEXT_CELL_HEIGHT * (line - 1);
}

// Draws a record in the normal font in its code page and empties the glyph slots afterwards.
int32_t draw_record(const MessageText* record, int32_t x, int32_t y, uint32_t flags, int32_t limit,
                    uint16_t foreground, uint16_t background) {
    // A null record draws nothing and leaves the pen where it was, so a caller can go on from the
    // returned x.
    if (record == nullptr) return x;
    // The code page has to be selected before the text is drawn, because it decides how the
    // record's bytes are read as characters.
    msg_select_codepage(record->code_page);
    const int32_t end = text_draw(x, y, record->text, flags, limit, foreground, background, 1);
    font_clear_slots();
    return end;
}

// The record's width in the normal font, measured in its code page.
int32_t record_width(const MessageText* record) {
    // There is no null check here; the callers test the record or look it up successfully first.
    msg_select_codepage(record->code_page);
    const int32_t width = text_width_normal(record->text);
    font_clear_slots();
    return width;
}

// Looks a message up; false when the current language and English both lack it.
bool lookup(int32_t message, MessageText* out) {
    return msg_get_text(message, out) != nullptr;
}

// A strip of Vram kept across a drawing that may spill into it (no destructor: restore is
// called explicitly).
struct SavedStrip {
    // Inclusive corners in content coordinates, already clipped by strip_save. When x2 < x1 or y2
    // < y1 the strip is empty.
    int32_t x1, y1, x2, y2;
    // Room for exactly one text cell, which is why strip_save limits the size as well as the
    // position.
    uint16_t pixels[TEXT_CELL_WIDTH * TEXT_CELL_HEIGHT];
};

// Copies the pixels of the rectangle into the strip, clipped to the content area and to one cell.
// A strip that begins past the right edge, with x1 equal to DISP_WIDTH, gets x2 = DISP_WIDTH - 1;
// both loops over x then run zero times and nothing is saved or restored.
void strip_save(SavedStrip* s, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    s->x1 = std::max(x1, 0);
    s->y1 = std::max(y1, 0);
    // The third bound keeps the width within one cell, and the next line does the same for the
    // height. Without them a larger rectangle would write past the end of pixels.
    s->x2 = std::min({x2, DISP_WIDTH - 1, s->x1 + TEXT_CELL_WIDTH - 1});
    s->y2 = std::min({y2, DISP_CONTENT_HEIGHT - 1, s->y1 + TEXT_CELL_HEIGHT - 1});
    int32_t i = 0;
    for (int32_t y = s->y1; y <= s->y2; ++y) {
        for (int32_t x = s->x1; x <= s->x2; ++x)
            s->pixels[i++] = disp_vram_get(x, y + DISP_STATUS_ROWS);
    }
}

// Walks the stored corners row by row in the same order as strip_save. The running index is the
// only link between a pixel and its place, so both loops must change together.
void strip_restore(const SavedStrip* s) {
    int32_t i = 0;
    for (int32_t y = s->y1; y <= s->y2; ++y) {
        for (int32_t x = s->x1; x <= s->x2; ++x) {
            disp_vram_put_raw(x, y + DISP_STATUS_ROWS, s->pixels[i++]);
        }
    }
}

// The last column of a popup field, counted on the normal text grid from the left edge of the
// screen and not from the popup's own first column.
constexpr int32_t POPUP_FIELD_COLUMNS = 19;

}  // namespace

// ---- Grid and pixels
// -----------------------------------------------------------------------------

int32_t text_print_msg(int32_t line, int code, int32_t column, int32_t message) {
    return text_print_msg_flags(line, code, column, message, 0);
}

// Returns the x after the text. When the message is missing it returns the start of the column, so
// text that follows simply takes its place.
int32_t text_print_msg_flags(int32_t line, int code, int32_t column, int32_t message,
                             uint32_t flags) {
    MessageText record{};
    if (!lookup(message, &record)) return grid_x(column);
    return draw_record(&record, grid_x(column), grid_y(line), flags, -1, palette(code),
                       RGB565_WHITE);
}

// The limit is a screen column and not a length: 3 stops the text at the last pixel of column 3,
// wherever x is. Zero draws nothing and a negative value means no limit.
int32_t text_draw_msg(int32_t limit_columns, int32_t message, int32_t x, int32_t y, uint32_t flags,
                      int code) {
    if (limit_columns == 0) return x;
    MessageText record{};
    if (!lookup(message, &record)) return x;
    const int32_t limit = limit_columns < 0 ? -1 : TEXT_CELL_WIDTH * limit_columns - 1;
    return draw_record(&record, x, y, flags, limit, palette(code), RGB565_WHITE);
}

void text_print_msg_right(int32_t message, int32_t column, int32_t line, uint32_t flags) {
    MessageText record{};
    if (!lookup(message, &record)) return;
    // The text ends just before the left edge of the column, so column itself stays free.
    const int32_t x = grid_x(column) - record_width(&record);
    draw_record(&record, x, grid_y(line), flags, -1, RGB565_BLACK, RGB565_WHITE);
}

int32_t text_print_msg_field(int32_t message, int32_t right_column, int32_t line, int32_t column,
                             int code) {
    return text_print_msg_field_ex(message, right_column, line, column, 0, code, 0);
}

int32_t text_print_msg_field_hl(int32_t message, int32_t right_column, int32_t line, int32_t column,
                                int code, int highlight) {
    return text_print_msg_field_ex(message, right_column, line, column, 0, code, highlight);
}

// Draws a message in a field that runs from the start of column through the last pixel of
// right_column. A missing message gives 0 and leaves the field as it is, unlike
// text_print_msg_flags, which returns the start position.
int32_t text_print_msg_field_ex(int32_t message, int32_t right_column, int32_t line, int32_t column,
                                uint32_t flags, int code, int highlight) {
    MessageText record{};
    if (!lookup(message, &record)) return 0;
    return text_draw_msg_record_field(grid_x(column), grid_y(line),
                                      TEXT_CELL_WIDTH * right_column - 1, &record, flags, code,
                                      highlight);
}

int32_t text_draw_msg_record(const MessageText* record, int32_t x, int32_t y) {
    return draw_record(record, x, y, 0, -1, RGB565_BLACK, RGB565_WHITE);
}

int32_t text_print_msg_record(const MessageText* record, int32_t column, int32_t line, int code) {
    return text_print_msg_record_flags(record, column, line, 0, code);
}

int32_t text_print_msg_record_flags(const MessageText* record, int32_t column, int32_t line,
                                    uint32_t flags, int code) {
    return draw_record(record, grid_x(column), grid_y(line), flags, -1, palette(code),
                       RGB565_WHITE);
}

int32_t text_print_msg_record_clip(int32_t right_column, int32_t column, int32_t line,
                                   const MessageText* record, int code) {
    return text_print_msg_record_clip_hl(right_column, column, line, record, code, 0);
}

int32_t text_print_msg_record_clip_hl(int32_t right_column, int32_t column, int32_t line,
                                      const MessageText* record, int code, int highlight) {
    return text_draw_msg_record_field(grid_x(column), grid_y(line),
                                      TEXT_CELL_WIDTH * right_column - 1, record, 0, code,
                                      highlight);
}

// Draws a record in a field from x through right, both inclusive, and is the common end of the
// field and clip functions. Text that fits returns the x after it; text that had to be cut returns
// 0, as does a null record, so 0 must not be taken as a pen position.
int32_t text_draw_msg_record_field(int32_t x, int32_t y, int32_t right, const MessageText* record,
                                   uint32_t flags, int code, int highlight) {
    if (record == nullptr) return 0;
    uint16_t foreground = palette(code);
    // A highlighted field is a bar in the text's colour with white text on it. The text is drawn
    // transparent, since an opaque background would paint white cells over the bar.
    if (highlight) {
        disp_fill_content_clipped(x, y, right, y + TEXT_CELL_HEIGHT - 1, code);
        foreground = RGB565_WHITE;
        flags |= TEXT_TRANSPARENT;
    }
    const int32_t width = record_width(record);
    // Both edges belong to the field, hence the + 1: with x = 0 and right = 99 a text 100 pixels
    // wide fits and one of 101 is cut.
    if (right - x + 1 < width) {
        // The drawer stops before a glyph that starts at the edge but lets the last one spill
        // over it; the strip behind the edge is kept as it was, so the text is cut there.
        SavedStrip keep;
        // The strip starts at the first pixel outside the field and must be saved before the text
        // is drawn and put back after it.
        strip_save(&keep, right + 1, y, right + TEXT_CELL_WIDTH, y + TEXT_CELL_HEIGHT - 1);
        draw_record(record, x, y, flags, right, foreground, RGB565_WHITE);
        strip_restore(&keep);
        return 0;
    }
    const int32_t end = draw_record(record, x, y, flags, -1, foreground, RGB565_WHITE);
    // Clears the rest of the field, so a shorter text leaves nothing of a longer one drawn before
    // it. A highlighted field was filled completely above, and for transparent text the background
    // has to stay.
    if (!highlight && (flags & TEXT_TRANSPARENT) == 0 && end < right) {
        disp_fill_content_clipped(end, y, right, y + TEXT_CELL_HEIGHT - 1, COLOR_WHITE);
    }
    return end;
}

// With right equal to -1 the record is drawn without a field and the flags go through as they are.
// Otherwise bit 0 of the flags asks for the highlight and is removed before drawing: flags of 5
// become 4 with the highlight on.
int32_t text_draw_msg_record_ex(int32_t right, uint32_t flags, int code, int32_t x, int32_t y,
                                const MessageText* record) {
    if (right == -1) return draw_record(record, x, y, flags, -1, palette(code), RGB565_WHITE);
    return text_draw_msg_record_field(x, y, right, record, flags & ~1u, code,
                                      static_cast<int>(flags & 1));
}

void text_draw_msg_record_right(const MessageText* record, int32_t column) {
    if (record == nullptr) return;
    const int32_t x = grid_x(column) - record_width(record);
    // The line is fixed at 5, and the text ends just before column as in text_print_msg_right.
    draw_record(record, x, grid_y(5), 0, -1, RGB565_BLACK, RGB565_WHITE);
}

// ---- Popups
// ------------------------------------------------------------------------------------------

int32_t popup_text_x(int32_t column) {
    // The cell width follows the font set selected at the moment of the call. A caller that draws
    // a record must select its code page first, or the column may land at the wrong x.
    const bool cjk = font_current_set() == FONT_SET_GB || font_current_set() == FONT_SET_SJIS;
    // Column 1 starts 36 pixels from the left edge of the screen.
    return 36 + (cjk ? TEXT_CJK_CELL_WIDTH : TEXT_CELL_WIDTH) * (column - 1);
}

// Turns a line inside a popup into a content y. The table gives the screen line of the popup's
// first text line, also counted from 1, which is why 2 is subtracted: with first = 3 and line = 1
// the result is two cells, the same as grid_y(3). Sizes outside 1..6 are clamped before they index
// the table.
int32_t popup_text_y(int32_t size, int32_t line) {
    const int32_t first = popup_first_text_line_print[std::clamp(size, 1, 6)];
    return TEXT_CELL_HEIGHT * (first + line - 2);
}

// Draws raw text in whatever code page is selected, since plain bytes carry none of their own.
// Null text returns the start of the column.
int32_t popup_print_text(int32_t size, const uint8_t* text, int32_t column, int32_t line,
                         uint32_t flags, int foreground_code, int background_code) {
    const int32_t x = popup_text_x(column);
    if (text == nullptr) return x;
    return text_draw(x, popup_text_y(size, line), text, flags, -1, palette(foreground_code),
                     palette(background_code), 1);
}

void popup_print_field(int32_t size, int32_t line, int32_t column, int highlight,
                       const uint8_t* text, int code) {
    text_draw_field(code, text, 0, popup_text_y(size, line), popup_text_x(column), highlight,
                    POPUP_FIELD_COLUMNS);
}

int32_t popup_print_msg(int32_t message, int32_t size, int32_t column, int32_t line) {
    MessageText record{};
    if (!lookup(message, &record)) return 0;
    return popup_print_msg_record(&record, size, column, line);
}

// Returns the x after the text, or 0 for a null record.
int32_t popup_print_msg_record(const MessageText* record, int32_t size, int32_t column,
                               int32_t line) {
    if (record == nullptr) return 0;
    // The column's cell width depends on the record's code page.
    msg_select_codepage(record->code_page);
    // This has to come after the code page is selected and before drawing; draw_record selects the
    // page again for itself.
    const int32_t x = popup_text_x(column);
    font_clear_slots();
    return draw_record(record, x, popup_text_y(size, line), 0, -1, RGB565_BLACK, RGB565_WHITE);
}

void popup_print_msg_field(int32_t message, int32_t size, int32_t column, int32_t line) {
    MessageText record{};
    if (!lookup(message, &record)) return;
    popup_print_msg_record_field(&record, size, column, line);
}

void popup_print_msg_record_field(const MessageText* record, int32_t size, int32_t column,
                                  int32_t line) {
    if (record == nullptr) return;
    msg_select_codepage(record->code_page);
    const int32_t x = popup_text_x(column);
    font_clear_slots();
    // The left edge uses the popup's margin and cell width, but the right edge is fixed on the
    // normal grid. A higher column therefore makes the field narrower and does not move its end.
    text_draw_msg_record_field(x, popup_text_y(size, line),
                               TEXT_CELL_WIDTH * POPUP_FIELD_COLUMNS - 1, record, 0, COLOR_BLACK,
                               0);
}

// ---- Small fonts
// -------------------------------------------------------------------------------------

int32_t text_draw_msg_record_mini(const MessageText* record, int32_t x, int32_t y, int code) {
    if (record == nullptr) return 0;
    msg_select_codepage(record->code_page);
    // text_draw_mini takes the position by pointer and moves it on, so it works on copies; nx
    // afterwards holds the end of the text.
    int32_t nx = x;
    int32_t ny = y;
    const int ok =
        text_draw_mini(&nx, &ny, record->text, 0, -1, palette(code), RGB565_WHITE, 1, nullptr);
    font_clear_slots();
    // Zero reports that drawing failed and is not a position.
    return ok ? nx : 0;
}

// Draws a record in the small font that the style selects, with an optional shadow, and returns
// the x after the text or 0 on failure.
int32_t text_draw_msg_record_font(uint32_t style, int32_t y, const MessageText* record, int32_t x,
                                  int code) {
    if (record == nullptr) return 0;
    const uint32_t flags = text_font_flags(style);
    msg_select_codepage(record->code_page);
    // The shadow is a white copy one pixel to the right and below. It is drawn first so that the
    // text itself lies on top, and it has its own position variables because the call moves them.
    if (style & TEXT_STYLE_SHADOW) {
        int32_t sx = x + 1;
        int32_t sy = y + 1;
        text_draw_mini(&sx, &sy, record->text, flags, -1, RGB565_WHITE, RGB565_WHITE, 1, nullptr);
    }
    int32_t nx = x;
    int32_t ny = y;
    const int ok =
        text_draw_mini(&nx, &ny, record->text, flags, -1, palette(code), RGB565_WHITE, 1, nullptr);
    font_clear_slots();
    return ok ? nx : 0;
}

int32_t text_draw_msg_record_font_b(const MessageText* record, int32_t x, int32_t y, int32_t width,
                                    uint32_t style, int code) {
    if (record == nullptr) return 0;
    msg_select_codepage(record->code_page);
    // This call takes the style bits untranslated and colour codes in place of RGB565 values, so
    // neither text_font_flags nor palette is applied.
    const int32_t end =
        text_draw_font_limited_b(width, y, x, nullptr, record->text, style, code, COLOR_WHITE);
    font_clear_slots();
    return end;
}

int32_t text_draw_msg_font(int32_t message, int32_t x, int32_t y, int code) {
    return text_draw_msg_font_flags(message, x, y, 0, code);
}

int32_t text_draw_msg_font_flags(int32_t message, int32_t x, int32_t y, uint32_t style, int code) {
    MessageText record{};
    // A missing message returns x, whereas a failed drawing returns 0 from the call below.
    if (!lookup(message, &record)) return x;
    return text_draw_msg_record_font(style, y, &record, x, code);
}

// ---- Title banner
// ------------------------------------------------------------------------------------

int32_t text_draw_title_banner(const DispArea* rectangle, int32_t y, const uint8_t* text) {
    // The rectangle is optional and its corners may come in any order. It is cleared first,
    // because the stripes leave their white rows undrawn and rely on this background.
    if (rectangle != nullptr) {
        disp_fill_content_clipped(std::min(rectangle->x1, rectangle->x2),
                                  std::min(rectangle->y1, rectangle->y2),
                                  std::max(rectangle->x1, rectangle->x2),
                                  std::max(rectangle->y1, rectangle->y2), COLOR_WHITE);
    }
    // The two stripe blocks leave pixels 119..264 free for the title. The function expects y
    // negated.
    text_draw_banner_stripes(-y, 1, 118);
    text_draw_banner_stripes(-y, 265, DISP_WIDTH - 1);
    // Without a title the stripes still appear, and the middle of the screen is returned in place
    // of a text end.
    if (text == nullptr) return DISP_WIDTH / 2;
    // Centres the title by its width in the normal font. It is drawn after the stripes, so a title
    // wider than the gap covers their inner ends.
    const int32_t x = DISP_WIDTH / 2 - text_width_normal(text) / 2;
    return text_draw(x, y, text, 0, -1, BANNER_BLUE, RGB565_WHITE, 1);
}

// Draws the stripes of a banner between two x positions, which may come in either order and are
// clipped to the screen. The y arrives negated: a banner at y = 10 is passed as -10.
void text_draw_banner_stripes(int32_t negative_y, int32_t x1, int32_t x2) {
    const int32_t top = -negative_y;
    const int32_t left = std::max(std::min(x1, x2), 0);
    const int32_t right = std::min(std::max(x1, x2), DISP_WIDTH - 1);
    if (left > right) return;
    // Rows 3..19 below the banner's top repeat blue, cyan, white: 3 is blue, 4 cyan, 5 stays
    // white, 6 is blue again, and 19 ends the pattern in cyan.
    for (int32_t r = 3; r <= 19; ++r) {
        const int32_t y = top + r;
        // The top three content rows are left alone even when the banner is shifted up. With top =
        // -2 the rows r = 3 and 4 fall on y = 1 and 2 and are skipped, and drawing starts with r =
        // 5.
        if (y < 3 || y >= DISP_CONTENT_HEIGHT) continue;
        if (r % 3 == 2) continue;  // white rows stay as the banner's background
        const uint16_t colour = r % 3 == 0 ? BANNER_BLUE : BANNER_CYAN;
        for (int32_t x = left; x <= right; ++x) disp_vram_put_raw(x, y + DISP_STATUS_ROWS, colour);
        // The pixels were written straight to Vram, so each finished row is reported as changed
        // here, as an area one pixel high.
        disp_dirty_add(left, y + DISP_STATUS_ROWS, right - left + 1, 1);
    }
}

// ---- Scroll bar
// --------------------------------------------------------------------------------------

int disp_scrollbar_draw(const ScrollBarRecord* record) {
    // Draws a vertical scroll bar, track first and thumb over it. The result is 1 when the thumb
    // shows the record's values unclamped, and 0 when the size is not positive, the thumb is left
    // out or one of its ends had to be moved back into the track.
    const int32_t height = record->height;
    const int32_t width = record->width;
    if (height <= 0 || width <= 0) return 0;
    const int32_t x = record->x;
    const int32_t y = record->y;
    const int32_t right = x + width - 1;
    const int32_t bottom = y + height - 1;
    // An empty range would divide by zero; one position then spans the whole track.
    const int64_t range = std::max<int64_t>(int64_t{record->last} - record->first, 1);
    const int64_t position = record->position;
    const int64_t visible = record->visible;

    int result = 1;
    bool thumb = true;
    // The visible part lies wholly before or after the range, so only the empty track is drawn.
    if (position + visible < record->first || position > record->last) {
        result = 0;
        thumb = false;
    }
    // Scales the position to the track. With y = 0, height = 101, first = 0, last = 200, position
    // = 50 and visible = 100, the thumb starts at 100 * 50 / 200 = 25 and ends at 100 * 150 / 200
    // = 75. The 64-bit product keeps large positions from overflowing.
    int64_t t = y + (int64_t{height} - 1) * position / range;
    const uint32_t span = static_cast<uint32_t>((int64_t{height} - 1) * (position + visible));
    int64_t b = y + int64_t{span / static_cast<uint32_t>(range)};
    // A start above the track is pinned just below its top line. With the numbers above and
    // position = -10, t would be -5 and becomes 1, while b stays at 45.
    if (t < y) {
        result = 0;
        t = y + 1;
        if (b <= y) b = y + 1;
    }
    // An end below the track is pulled up to its last row: position = 150 gives b = 125, which
    // becomes 100.
    if (b >= int64_t{y} + height) {
        b = bottom;
        result = 0;
    }
    // Nothing is left to draw, for example when visible is 0 and both ends fall on the same row.
    if (b <= t) {
        thumb = false;
        result = 0;
    }
    // The thumb needs four different rows: the outline at t and b, and the bevel at t + 1 and b -
    // 1. A thumb that is too small grows downwards, from 10..11 to 10..13, or upwards near the
    // bottom, from 99..100 to 97..100. This does not change the result.
    if (thumb && b - t < 3) {
        if (t + 3 < bottom) {
            b = t + 3;
        } else {
            t = b - 3;
        }
    }
    disp_scrollbar_track(y, x, right, bottom);
    if (thumb) {
        // A wide track gives up its last column to a white line, so the thumb has to end one pixel
        // earlier to meet the track's right border. The test must match the one in
        // disp_scrollbar_track.
        const int32_t thumb_right = width > 15 ? right - 1 : right;
        disp_scrollbar_thumb_box(y, x, static_cast<int32_t>(t), thumb_right,
                                 static_cast<int32_t>(b), bottom);
    }
    return result;
}

void disp_scrollbar_track(int32_t top, int32_t left, int32_t right, int32_t bottom) {
    const bool wide = right - left + 1 > 15;
    if (wide) {
        // The outermost column of a wide bar is white, and the black frame moves in by one pixel.
        disp_line_solid(right, top, right, bottom, COLOR_WHITE);
        right -= 1;
    }
    // The horizontal lines stop at the screen edge. The right border is drawn only if it lies on
    // the screen, so a bar that runs off it stays open on that side.
    const int32_t edge = std::min(right, DISP_WIDTH - 1);
    disp_line_solid(left, top, edge, top, COLOR_BLACK);
    disp_line_solid(left, bottom, edge, bottom, COLOR_BLACK);
    disp_line_solid(left, top, left, bottom, COLOR_BLACK);
    if (right < DISP_WIDTH) disp_line_solid(right, top, right, bottom, COLOR_BLACK);
    // Inside: cyan with every odd pixel white, a light checker.
    disp_fill_content_clipped(left + 1, top + 1, right - 1, bottom - 1, COLOR_CYAN);
    disp_checker_clear_odd(top + 1, bottom - 1, left + 1, right - 1);
    if (wide) {
        // Gives a wide track a sunken look with two dark lines at the top and left and one at the
        // bottom and right. These come after the checker, which would otherwise punch white pixels
        // into them.
        disp_line_solid(left + 1, top + 1, right - 1, top + 1, COLOR_BLACK);
        disp_line_solid(left + 1, top + 2, right - 1, top + 2, COLOR_BLACK);
        disp_line_solid(left + 1, top + 1, left + 1, bottom - 1, COLOR_BLACK);
        disp_line_solid(left + 2, top + 1, left + 2, bottom - 1, COLOR_BLACK);
        disp_line_solid(left + 1, bottom - 1, right - 1, bottom - 1, COLOR_BLACK);
        disp_line_solid(right - 1, top + 1, right - 1, bottom - 1, COLOR_BLACK);
    } else {
        // A narrow track has room for a single blue line along its left side.
        disp_line_solid(left + 1, top + 1, left + 1, bottom - 1, COLOR_BLUE);
    }
}

// Draws the thumb as a raised box. Each line goes through disp_scrollbar_clip_line, so no part of
// the box leaves the track's rows.
void disp_scrollbar_thumb_box(int32_t track_top, int32_t left, int32_t thumb_top, int32_t right,
                              int32_t thumb_bottom, int32_t track_bottom) {
    // The width is measured on the edges as passed, after disp_scrollbar_draw has taken off the
    // extra column: a bar of 17 pixels arrives here as 16 and gets the white light edge.
    const bool narrow = right - left + 1 < 16;
    const int light = narrow ? COLOR_CYAN : COLOR_WHITE;
    const int32_t t = thumb_top;
    const int32_t b = thumb_bottom;
    // Blue centre first, then the bevel lines over its edges.
    for (int32_t y = t + 1; y <= b - 1; ++y) {
        disp_scrollbar_clip_line(y, track_top, track_bottom, right - 1, left + 1, y, COLOR_BLUE);
    }
    // Light falls on the top and left inner edges, and black on the bottom and right ones follows.
    // The order decides the corners: where a light and a dark line meet, the dark one stays.
    disp_scrollbar_clip_line(t + 1, track_top, track_bottom, right - 1, left + 1, t + 1, light);
    disp_scrollbar_clip_line(b - 1, track_top, track_bottom, left + 1, left + 1, t + 1, light);
    disp_scrollbar_clip_line(b - 1, track_top, track_bottom, right - 1, left + 1, b - 1,
                             COLOR_BLACK);
    disp_scrollbar_clip_line(b - 1, track_top, track_bottom, right - 1, right - 1, t + 1,
                             COLOR_BLACK);
    // The black outline comes last and encloses the bevel, using the full width from left to
    // right.
    disp_scrollbar_clip_line(t, track_top, track_bottom, right, left, t, COLOR_BLACK);
    disp_scrollbar_clip_line(b, track_top, track_bottom, right, left, b, COLOR_BLACK);
    disp_scrollbar_clip_line(b, track_top, track_bottom, left, left, t, COLOR_BLACK);
    disp_scrollbar_clip_line(b, track_top, track_bottom, right, right, t, COLOR_BLACK);
}

// Draws a horizontal or vertical line limited to the rows of the track. The arguments run from the
// second point to the first, with the track's rows between y2 and x2, so calls need care.
void disp_scrollbar_clip_line(int32_t y2, int32_t track_top, int32_t track_end, int32_t x2,
                              int32_t x1, int32_t y1, int code) {
    if (y1 == y2) {
        // A horizontal line cannot be shortened by rows, so it is drawn whole or dropped.
        if (y1 < track_top || y1 > track_end) return;
        disp_line_solid(x1, y1, x2, y2, code);
        return;
    }
    // Only the y values are clamped and x stays as given, which is right for vertical lines but
    // would bend a slanted one. The ends may come in either order.
    const int32_t ya = std::max(std::min(y1, y2), track_top);
    const int32_t yb = std::min(std::max(y1, y2), track_end);
    // The line lies completely above or below the track.
    if (ya > yb) return;
    disp_line_solid(x1, ya, x2, yb, code);
}
