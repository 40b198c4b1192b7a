// Drawing natural-display lines (see mathed_draw.h).
#include "sysui/mathedit/mathed_draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/calc_string.h"
#include "base/display.h"
#include "base/host.h"
#include "base/system_state.h"
#include "eval/format_math.h"
#include "sysui/glyphs.h"
#include "sysui/key_wait.h"
#include "sysui/text.h"

namespace {

// Two-byte character codes, drawn by put_char. The side marks also have an inner glyph for the
// form without an outline; up and down are drawn outlined.
constexpr uint16_t MARK_LEFT = 0xE69A;
constexpr uint16_t MARK_RIGHT = 0xE69B;
constexpr uint16_t MARK_UP = 0xE69C;
constexpr uint16_t MARK_DOWN = 0xE69D;
constexpr uint16_t MARK_LEFT_INNER = 0xE6AF;
constexpr uint16_t MARK_RIGHT_INNER = 0xE69F;
constexpr int MARK_COLOUR = COLOR_MAGENTA;
constexpr int CURSOR_WRAP_KIND = 12;  // text-cursor kind of shape 64
// Values of system_state.insert_mode, as mathed_cursor_shape reads and sets them.
constexpr uint8_t WRAP_REQUESTED = 1;
constexpr uint8_t WRAP_NONE = 2;

// ---- The canvas --------------------------------------------------------------------------------

int32_t canvas_text_width(const uint8_t* text, int small) {
    return text_width(text, small != 0 ? FONT_MINI : FONT_NORMAL);
}

// Character by character: those left of x 0 are skipped (their widths still count), the text
// ends with the last character that ends by x 376.
void canvas_draw_text(int32_t x, int32_t y, const uint8_t* text, int small, uint8_t attr) {
    // The low nibble of attr is the character colour and bits 4 to 6 the colour behind it: 0x21
    // draws palette colour 1 on colour 2. Bit 7 is masked off.
    const uint16_t fg = disp_palette_color(attr & 0x0F);
    const uint16_t bg = disp_palette_color((attr >> 4) & 0x07);
    const uint32_t font = small != 0 ? FONT_MINI : FONT_NORMAL;
    const uint8_t* p = text;
    while (*p != 0) {
        const uint8_t* next = str_next_char(p);
        // Each character goes out as a terminated string of its own, so that it can be skipped or
        // can end the text by itself.
        uint8_t one[3] = {p[0], next - p == 2 ? p[1] : uint8_t{0}, 0};
        const int32_t w = text_char_width(one, font);
        // x + w - 1 is the last column covered: an 18-wide character still fits at x 359 (359 + 17
        // = 376) but not at 360.
        if (x + w - 1 > MATHED_WINDOW_RIGHT) return;
        if (x >= 0) {
            if (small != 0) {
                // The mini font takes its position through pointers, so it gets copies and x
                // advances by w alone.
                int32_t cx = x;
                int32_t cy = y;
                text_draw_mini(&cx, &cy, one, 0, -1, fg, bg, 1, nullptr);
            } else {
                text_draw(x, y, one, 0, -1, fg, bg, 1);
            }
        }
        x += w;
        p = next;
    }
}

// Both corners are inclusive. A rectangle wholly outside the window has its corners crossed by the
// clipping and draws nothing.
void canvas_fill(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int colour) {
    x1 = std::max<int32_t>(x1, 0);
    x2 = std::min<int32_t>(x2, MATHED_WINDOW_RIGHT);
    y1 = std::max<int32_t>(y1, 0);
    y2 = std::min<int32_t>(y2, MATHED_WINDOW_BOTTOM);
    if (x1 > x2 || y1 > y2) return;
    disp_fill_content_clipped(x1, y1, x2, y2, colour);
}

// A line clipped to the window (Liang-Barsky), then drawn by the display's line.
void canvas_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int colour) {
    // A point of the line is the start plus t times (dx, dy), t from 0 to 1. Each window edge
    // gives a pair p, q, and the part inside that edge has t * p <= q.
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    double t0 = 0.0;
    double t1 = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {static_cast<double>(x1), MATHED_WINDOW_RIGHT - static_cast<double>(x1),
                         static_cast<double>(y1), MATHED_WINDOW_BOTTOM - static_cast<double>(y1)};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return;  // parallel to this edge and outside it
            continue;
        }
        // With p negative the line enters across this edge and t raises the start; with p positive
        // it leaves and t lowers the end. From x -10 to x 10 the left edge has p -20 and q -10, so
        // t0 becomes 0.5 and drawing starts at x 0.
        const double t = q[i] / p[i];
        if (p[i] < 0.0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        if (t0 > t1) return;
    }
    disp_line_solid(static_cast<int32_t>(std::lround(x1 + t0 * dx)),
                    static_cast<int32_t>(std::lround(y1 + t0 * dy)),
                    static_cast<int32_t>(std::lround(x1 + t1 * dx)),
                    static_cast<int32_t>(std::lround(y1 + t1 * dy)), colour);
}

// The shape is worked out again at every placement, since it depends on the token now at the
// cursor and on the wrap request.
void canvas_cursor(int32_t x, int32_t top, int32_t row, int32_t height) {
    mathed_cursor_shape();
    lcd_set_cursor(x, top, row, height);
}

// The initialisers are positional, so their order must follow the fields of MathCanvas.
const MathCanvas CANVAS = {canvas_text_width, canvas_draw_text, canvas_fill, canvas_line,
                           canvas_cursor};

// ---- Marks -------------------------------------------------------------------------------------

void put_char(int32_t x, int32_t y, uint16_t code, uint16_t colour) {
    const uint8_t text[3] = {static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code), 0};
    text_draw(x, y, text, TEXT_TRANSPARENT, -1, colour, RGB565_WHITE, 1);
}

// A mark in magenta over a one-pixel white outline (while the cursor is shown).
void outlined_mark(int32_t x, int32_t y, uint16_t code) {
    // The four shifted white copies must come first; the coloured mark then covers the middle
    // where they overlap.
    const int32_t d[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& o : d) put_char(x + o[0], y + o[1], code, RGB565_WHITE);
    put_char(x, y, code, disp_palette_color(MARK_COLOUR));
}

// Without cursor scrolling the mark is black with a magenta glyph laid over it, so the inner glyph
// has to be drawn second.
void side_mark(int32_t x, int32_t y, uint16_t mark, uint16_t inner) {
    if (mathed_state.cursor_scroll != 0) {
        outlined_mark(x, y, mark);
        return;
    }
    put_char(x, y, mark, RGB565_BLACK);
    put_char(x, y, inner, disp_palette_color(MARK_COLOUR));
}

// Measures the current text the way a line is measured: normal font, edit cursor tracked.
const uint8_t* measure_line(LayoutBox* box) {
    // The layout reads its mode, font and scrolls from the shared state. mathed_draw_line leaves
    // its last scrolls there, so they are zeroed to measure from the line's start.
    MathEditState& s = mathed_state;
    s.layout_mode = MATHED_MEASURE;
    s.font = MATHED_FONT_NORMAL;
    s.x_scroll = 0;
    s.y_scroll = 0;
    const uint8_t* stop = mathed_measure(s.text, box, 0, 0, &CANVAS);
    if (stop != nullptr) {
        const bool list_first = mathed_template_index(s.text) == TPL_LIST ||
                                mathed_template_index(s.text) == TPL_MATRIX;
        bool root = false;
        // Stepping by whole tokens keeps the second byte of a two-byte token from being taken for
        // a root.
        for (int i = 0; i < MATHED_TEXT_MAX && s.text[i] != 0;
             i += mathed_token_bytes(s.text + i)) {
            root = root || mathed_template_index(s.text + i) == TPL_SQRT;
        }
        // One row is added at most, however many of the conditions hold: an input line of height
        // 30 with a root becomes 31, not 32.
        if ((box->height > 24 && s.edit_mode != 0) || list_first || root) ++box->height;
    }
    return stop;
}

}  // namespace

const MathCanvas* mathed_display_canvas() {
    return &CANVAS;
}

void mathed_cursor_shape() {
    MathEditState& s = mathed_state;
    const uint8_t* at = s.text + s.cursor;
    const int c = mathed_token_class(at);
    // The request is withdrawn before the shape is chosen below, so the wrap shape does not appear
    // at these tokens.
    if (c == MC_SLOT_CLOSE || c == MC_SEPARATOR || c == MC_PAREN_CLOSE || c == MC_BRACE_CLOSE ||
        c == MC_SQUARE_CLOSE || c == MC_LIST_CLOSE || c == MC_MATRIX_CLOSE || c == MC_END ||
        c == MC_STATEMENT) {
        system_state.insert_mode = WRAP_NONE;
    }
    if (system_state.insert_mode == WRAP_REQUESTED) {
        text_cursor_set_kind(CURSOR_WRAP_KIND);
    } else {
        key_set_cursor_for_state();
    }
}

void mathed_draw_scroll_left(int32_t y) {
    // At origin 0 the mark moves to x 1, which leaves column 0 for the left side of its outline.
    const int32_t x = mathed_state.origin_x == 0 ? 1 : mathed_state.origin_x;
    side_mark(x, y, MARK_LEFT, MARK_LEFT_INNER);
}

void mathed_draw_scroll_right(int32_t y) {
    side_mark(359, y, MARK_RIGHT, MARK_RIGHT_INNER);
}

void mathed_draw_scroll_up() {
    outlined_mark(182, mathed_state.top_reserve, MARK_UP);
}

void mathed_draw_scroll_down() {
    outlined_mark(182, 148, MARK_DOWN);
}

// Works in two walks over the same text: the first measures, the placement is derived from its
// box, and the second draws. The answer also drops to 0 when a side mark was drawn, because part
// of the line is then out of view.
int mathed_draw_line(int draw, LayoutBox* out) {
    MathEditState& s = mathed_state;
    LayoutBox box{};
    const uint8_t* stop = measure_line(&box);
    if (stop == nullptr || box.height > MATHED_MAX_HEIGHT) {
        // The edit cannot be shown: the text before it comes back.
        s.last_key = 0;
        // undo_text is null while mathed_draw_text runs, and in mathed_layout_coloured with
        // keep_undo, so that the editor's text does not take the place of theirs.
        if (s.undo_text != nullptr) {
            std::memcpy(s.text, s.undo_text, MATHED_TEXT_BYTES);
            if (s.colour_on != 0 && s.colour != nullptr && s.undo_colours != nullptr) {
                std::memcpy(s.colour, s.undo_colours, MATHED_TEXT_BYTES);
            }
            s.cursor = s.undo_cursor;
        }
        // The placement below needs the box of the text now in the state, so a restored text is
        // measured afresh. If that fails too, the box is empty and the answer 0.
        stop = measure_line(&box);
        if (stop == nullptr) box = LayoutBox{0, 0, 0};
    }
    int result = stop != nullptr ? 1 : 0;
    if (out != nullptr) {
        *out = box;
        // Only the caller's copy is capped at 377; box keeps the real width, which the scrolling
        // below needs.
        if (box.width > MATHED_WINDOW_RIGHT) out->width = MATHED_TOO_WIDE;
    }
    if (box.width > MATHED_WINDOW_RIGHT) result = 0;
    if (stop == nullptr) return 0;

    // Horizontal placement.
    int32_t x0 = s.origin_x;
    const int32_t room = 359 - s.origin_x;
    uint16_t x_scroll = 0;
    // Scrolls by 24 until the cursor is in view or the rest of the line fits. With origin 0, a
    // cursor at 400 and a width of 500, 24 leaves it at 376, still beyond 359, and 48 brings it to
    // 352.
    if (s.edit_mode != 0) {
        while (s.cursor_x - x_scroll > room && box.width - x_scroll > room) x_scroll += 24;
        fmt_math_context = 0;
    } else if (box.width > MATHED_TOO_WIDE - s.origin_x) {
        // Here the cursor is a scroll step. A step that goes too far is taken back by one and
        // returned through s.cursor: with origin 0 and width 400, step 2 leaves 400 - 48 = 352,
        // not over 353, so it becomes step 1 with scroll 24.
        int step = s.cursor;
        x_scroll = static_cast<uint16_t>(step * 24);
        if (box.width - x_scroll <= 353 - s.origin_x && step > 0) {
            --step;
            x_scroll = static_cast<uint16_t>(x_scroll - 24);
        }
        s.cursor = static_cast<uint16_t>(step);
    } else {
        // Right-aligned: a width of 100 starts at 277 and ends in column 376.
        x0 = MATHED_TOO_WIDE - box.width;
    }

    // Vertical placement.
    const int32_t top = s.origin_y < 0 ? 0 : s.origin_y;
    // A negative origin becomes a vertical scroll: -30 gives top 0 and y_scroll 30.
    const uint16_t y_scroll = s.origin_y < 0 ? static_cast<uint16_t>(-s.origin_y) : 0;
    // Measuring ends here, before the display is touched; a clamped scroll step is already in
    // s.cursor.
    if (draw == 0) return result;

    const int32_t first_row = std::max<int32_t>(s.origin_y, 0);
    const int32_t last_row = std::min<int32_t>(s.origin_y + box.height - 1, MATHED_WINDOW_BOTTOM);
    if (last_row >= first_row) {
        // The 24 added turns a window row into a row of the fill: window row 168 becomes 192.
        FillRect rows = {
            0,          first_row + 24, MATHED_WINDOW_RIGHT, std::min(last_row + 24, 192),
            FILL_WHITE, {0, 0, 0}};
        disp_area_fill(&rows, RGB565_WHITE);
    }
    const int32_t axis = top + (box.height - box.depth) - 6;
    // measure_line left measuring mode and zero scrolls behind, so mode and scrolls must be set
    // before the drawing walk.
    s.layout_mode = MATHED_DRAW;
    s.font = MATHED_FONT_NORMAL;
    s.x_scroll = x_scroll;
    s.y_scroll = y_scroll;
    LayoutBox drawn{};
    mathed_measure(s.text, &drawn, x0, axis, &CANVAS);
    // Comes after the walk, so that it wipes whatever the walk drew from display row 192 down.
    FillRect below = {0, 192, DISP_WIDTH - 1, DISP_HEIGHT - 1, FILL_WHITE, {0, 0, 0}};
    disp_area_fill(&below, RGB565_WHITE);

    // Scroll marks on the line's top text row.
    const int32_t mark_row = first_row;
    if (x_scroll > 0) {
        mathed_draw_scroll_left(mark_row);
        result = 0;
    }
    // With origin 0 a width of 400 scrolled by 24 leaves 376, which is not over 377, so no right
    // mark is drawn.
    if (box.width - x_scroll > MATHED_TOO_WIDE - s.origin_x) {
        mathed_draw_scroll_right(mark_row);
        result = 0;
    }
    if (s.cursor_scroll != 0 && box.height > MATHED_WINDOW_BOTTOM - s.top_reserve) {
        if (y_scroll > 0 || s.origin_y < s.top_reserve) mathed_draw_scroll_up();
        if (y_scroll + MATHED_WINDOW_BOTTOM < box.height) mathed_draw_scroll_down();
    }
    s.x_scroll = x_scroll;
    s.y_scroll = y_scroll;
    return result;
}

int mathed_draw_buffer(MathEditRecord& record, int edit_mode, int32_t origin_x, uint16_t* cursor,
                       int32_t origin_y, int cursor_scroll, int draw, int bracket_colours,
                       LayoutBox* box) {
    MathEditState& s = mathed_state;
    // The text is ended before anything walks it, and the record is made current before the fields
    // below are set for this line.
    mathed_text_terminate(record.text);
    mathed_state_use(record);
    if (edit_mode == 0) {
        s.colour_on = 0;
        bracket_colours = 0;
    }
    s.edit_mode = static_cast<uint8_t>(edit_mode);
    s.origin_x = static_cast<int16_t>(origin_x);
    s.origin_y = static_cast<int16_t>(origin_y);
    s.cursor_scroll = static_cast<uint8_t>(cursor_scroll);
    s.bracket_colours = static_cast<uint8_t>(bracket_colours);
    s.cursor = *cursor;
    const int result = mathed_draw_line(draw, box);
    *cursor = s.cursor;
    // For a result line the colours were turned off just for this drawing, so the record keeps its
    // own setting.
    if (edit_mode != 0) record.colour_on = s.colour_on;
    return result;
}

int mathed_draw_text(uint16_t* cursor, LayoutBox* box, const uint8_t* text, int32_t origin_x,
                     int32_t origin_y, int edit_mode, int cursor_scroll, int draw) {
    MathEditRecord work{};
    // Copies the full MATHED_TEXT_BYTES, so text must point to a buffer of that size and not
    // merely to a short string.
    std::memcpy(work.text, text, MATHED_TEXT_BYTES);
    uint8_t* const saved_undo = mathed_state.undo_text;
    mathed_state.undo_text = nullptr;
    const int result = mathed_draw_buffer(work, edit_mode, origin_x, cursor, origin_y,
                                          cursor_scroll, draw, 0, box);
    mathed_state.undo_text = saved_undo;
    return result;
}

void mathed_colour_all(MathEditRecord& record, int colour) {
    // The high nibble marks the byte as carrying a colour of its own.
    constexpr uint8_t kColourMark = 0x70;
    const int length = mathed_text_length(record.text);
    // One colour byte goes with each text byte. colour must fit the low nibble, or it would spill
    // into the mark: 2 gives 0x72.
    for (int i = 0; i < length; ++i) record.colour[i] = static_cast<uint8_t>(kColourMark | colour);
    record.colour_on = 1;
}

LayoutBox mathed_layout_coloured(const uint8_t* text, int colour, int32_t x, int32_t top, int draw,
                                 int keep_undo, uint16_t empty_height) {
    constexpr uint16_t kEmptyWidth = 18;
    LayoutBox box{kEmptyWidth, empty_height, 0};
    if (text == nullptr || text[0] == 0) return box;
    MathEditRecord record{};
    // Stops at the terminator, so a short string is enough here, unlike in mathed_draw_text.
    const size_t copied = strnlen(reinterpret_cast<const char*>(text), sizeof record.text - 1);
    std::memcpy(record.text, text, copied);  // the record is zeroed: the text stays ended
    mathed_colour_all(record, colour);
    uint16_t cursor = 0;
    uint8_t* const saved_undo = mathed_state.undo_text;
    if (keep_undo != 0) mathed_state.undo_text = nullptr;
    (void)mathed_draw_buffer(record, 1, x, &cursor, top, 0, draw, 0, &box);
    if (keep_undo != 0) mathed_state.undo_text = saved_undo;
    if (box.height == 0) box.height = empty_height;
    return box;
}
