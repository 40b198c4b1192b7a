// Drawing the graph-function list in natural display and in linear input, and the cursor's
// moves with the list's scroll.
#include "engines/flist/gfunc_list_draw.h"

#include <algorithm>
#include <cstring>

#include "base/display.h"
#include "base/key_codes.h"
#include "base/system_state.h"
#include "base/token_text.h"
#include "eval/mathed_text.h"
#include "storage/clip.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_work.h"
#include "storage/mcs_items.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/glyphs.h"
#include "sysui/mathedit/mathed_draw.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// Pixel positions of natural display. The linear list places its style glyph and mark by text
// columns instead.
constexpr int32_t kStyleX = 288;
constexpr int32_t kStyleXRecur = 306;
constexpr int32_t kMarkX = 360;
constexpr int32_t kHighlightRight = 377;
constexpr int kLinearRows = 6;
// The editor's cursor is kept above this row, and off the last rows of a row running below the
// list.
constexpr int32_t kKeepCursorLowest = 144;
constexpr int32_t kKeepCursorLowMark = 118;
constexpr int32_t kKeepCursorMargin = 25;
constexpr int32_t kKeepCursorOverflow = 27;
constexpr uint8_t kStyleNormal = 2;
// The style codes that have a glyph; gfunc_draw_style_glyph_math blanks the place for other codes.
constexpr uint8_t kStyleCodes[] = {2, 3, 5, 8, 18};  // Normal, Thick, Broken, Dot, Thin
constexpr int32_t kGlyphWidth = 66;
constexpr int32_t kGlyphHeight = 18;
constexpr int32_t kGlyphPlacedHeight = 33;  // the highlight of a glyph placed at (x, y)

// A stored colour above COLOR_ORANGE is shown as black.
int row_colour(int n) {
    const uint8_t c = graph_func_colour(n);
    return c <= COLOR_ORANGE ? static_cast<int>(c) : static_cast<int>(COLOR_BLACK);
}

// Lays a text out in natural display at (x, top) in the colour (draw 0 measures only); the
// box of the layout, height 24 and width 18 for an empty or absent text. keep_undo: the math
// editor's saved undo text survives the layout.
LayoutBox layout_text(const uint8_t* text, int colour, int32_t x, int32_t top, int draw,
                      int keep_undo) {
    return mathed_layout_coloured(text, colour, x, top, draw, keep_undo, GFUNC_EMPTY_ROW_HEIGHT);
}

// The row's text laid out (draw 0 measures only).
LayoutBox layout_row(int n, int first_part, int32_t x, int32_t top, int draw) {
    // The fields are filled by position: function, parametric, first_part, top. first_part matters
    // only when the function is parametric.
    GfuncListCursor c{n, gfunc_effective_type(n) == GFUNC_TYPE_PARAM ? 1 : 0, first_part, top};
    uint8_t text[GFUNC_TEXT_MAX] = {};
    // An empty row is still laid out, with no text, so that it gets the height of an empty row and
    // the list can stack it like the others.
    if (gfunc_cursor_text(c, text) == 0) return layout_text(nullptr, 0, x, top, draw, 1);
    return layout_text(text, row_colour(n), x, top, draw, 1);
}

int32_t label_top(const LayoutBox& box, int32_t top, bool empty) {
    if (empty) return top;
    // Puts the label level with the expression's main line rather than its top. A box 40 high with
    // depth 10 at top 24 gives 40 + 24 - 10 - 15 = 39. The limit at 0 keeps the label's y from
    // going negative when the row begins above the screen.
    return std::max<int32_t>(0, box.height + top - box.depth - 15);
}

// Highlights an area by exchanging white and the row's colour, so it must run after the row is
// drawn. An area that ends above its start is skipped. disp_recolor_area takes the bottom before
// the top.
void recolour(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int colour) {
    if (y2 < y1) return;
    const uint8_t from[2] = {COLOR_WHITE, static_cast<uint8_t>(colour)};
    const uint8_t to[2] = {static_cast<uint8_t>(colour), COLOR_WHITE};
    disp_recolor_area(y2, y1, x1, x2, from, to, 2);
}

void fill(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int colour) {
    disp_fill_content_clipped(x1, y1, x2, y2, colour);
}

// Draws a row label: the selected (reversed) relation signs 0xE5B8..0xE5BC as the plain sign
// in white on a box of the row's colour. reverse: the whole label in reverse. Answers the end x.
int32_t label_draw(int32_t x, int32_t y, const uint8_t* label, int colour, bool reverse) {
    // Indexed by trail byte minus 0xB8, in the order reversed_sign in gfunc_list.cpp assigns: 0xBA
    // gives index 2, '>'.
    static constexpr uint8_t kPlain[5] = {'=', '<', '>', 0x10, 0x12};
    const uint8_t* p = label;
    while (*p != 0) {
        uint8_t one[3] = {p[0], 0, 0};
        int step = 1;
        bool sign = false;
        if (p[0] == 0xE5 && p[1] >= 0xB8 && p[1] <= 0xBC) {
            one[0] = kPlain[p[1] - 0xB8];
            sign = true;
            step = 2;
        } else if (p[0] == 0xE5 && p[1] != 0) {
            one[1] = p[1];
            step = 2;
        }
        // White on colour when exactly one of the two holds. In a label drawn in reverse, a
        // selected sign therefore comes out in normal colours and still stands apart from the
        // rest.
        if (sign != reverse) {
            text_draw_at_colors(x, COLOR_WHITE, colour, one, y, 0);
        } else {
            text_draw_at_colors(x, colour, COLOR_WHITE, one, y, 0);
        }
        // One cell per character whether it took one byte or two, which keeps the end x in step
        // with the label's column count.
        x += TEXT_CELL_WIDTH;
        p += step;
    }
    return x;
}

struct RowPos {
    int32_t function;
    int32_t first_part;
};

// Steps a bare row position by way of the list cursor, so drawing and key handling walk the rows
// by the same rules. At the last row r is left unchanged.
bool next_row(RowPos& r) {
    GfuncListCursor c{r.function, gfunc_effective_type(r.function) == GFUNC_TYPE_PARAM ? 1 : 0,
                      r.first_part, 0};
    if (gfunc_cursor_next_line(c) != 0) return false;
    // A function that is not parametric is stored with first_part 1, the value the page
    // comparisons in gfunc_list_move_cursor count on.
    r = {c.function, c.parametric != 0 ? c.first_part : 1};
    return true;
}

bool prev_row(RowPos& r) {
    GfuncListCursor c{r.function, gfunc_effective_type(r.function) == GFUNC_TYPE_PARAM ? 1 : 0,
                      r.first_part, 0};
    if (gfunc_cursor_prev_line(c) != 0) return false;
    r = {c.function, c.parametric != 0 ? c.first_part : 1};
    return true;
}

// Draws one natural row at top; answers its height.
int32_t draw_row_math(const GraphProfile& profile, int n, int first_part, int32_t top,
                      int highlight) {
    uint8_t label[16] = {};
    int mark = 0;
    const int columns = gfunc_row_label(profile, n, first_part, 0, label, &mark);
    const int32_t x = columns * TEXT_CELL_WIDTH;
    const int colour = row_colour(n);
    // The expression is drawn before the label because its box tells where the main line lies, and
    // with it the label's height on the screen.
    const LayoutBox box = layout_row(n, first_part, x, top, 1);
    const int32_t height = box.height;
    const bool empty = gfunc_has_text(n) == 0;
    if (empty && top >= 0)
        fill(0, top, kHighlightRight, std::min(top + height - 1, 191), COLOR_WHITE);
    const int32_t bottom = std::min<int32_t>(top + height - 1, GFUNC_LIST_BOTTOM - 1);
    label_draw(0, label_top(box, top, empty), label, colour, false);
    if (gfunc_style_column_shown(profile) != 0) {
        // The style column is cleared after the expression is drawn, since a long one can run into
        // it, and before the glyph and the mark go in.
        if (top <= bottom) fill(kStyleX, std::max(top, 0), 383, bottom, COLOR_WHITE);
        const bool param = gfunc_effective_type(n) == GFUNC_TYPE_PARAM;
        // A function has one line style, so a parametric one shows it on the Xt row only.
        if (!param || first_part != 0) {
            const uint8_t style = gfunc_style_read(n);
            gfunc_draw_style_glyph_math(profile, style == 0 ? kStyleNormal : style, top, colour);
        }
        if (mark != 0) {
            const uint8_t glyph[3] = {0xE5, static_cast<uint8_t>(mark == 1 ? 0xB5 : 0xB6), 0};
            text_draw_at(kMarkX, glyph, colour, top, 0);
        }
    }
    if (highlight != 0) {
        // Comes last so that label, expression and glyph are reversed together. The area is
        // clipped to the screen, and a row wholly outside it gives an inverted range that recolour
        // ignores.
        recolour(0, std::max(top, 0), kHighlightRight, std::min(top + height - 1, 191), colour);
    }
    // The height lets gfunc_list_draw_math place the next row directly below this one.
    return height;
}

void draw_label_linear(const GraphProfile& profile, int n, int first_part, int reverse, int colour,
                       int row) {
    uint8_t label[16] = {};
    const int columns = gfunc_row_label(profile, n, first_part, 0, label, nullptr);
    label_draw(0, row * TEXT_CELL_HEIGHT, label, colour, reverse != 0);
    // Leaves the text cursor right behind the label; gfunc_list_draw_linear reads its column to
    // find how many cells remain for the expression.
    text_locate(columns, row);
}

}  // namespace

int gfunc_style_column_shown(const GraphProfile& profile) {
    return profile.list_shows_styles ? 1 : 0;
}

int gfunc_list_title_draw(const GraphProfile& profile) {
    int32_t colon = 13;
    const int32_t message = gfunc_list_title_msg(profile, &colon);
    // Without a title nothing is cleared either, so what stands in the title line stays.
    if (message < 0) return 0;
    fill(0, 0, 383, 23, COLOR_WHITE);
    MessageText title{};
    msg_get_text(message, &title);
    text_draw_msg_record_field(0, 0, 377, &title, 0, COLOR_BLACK, 0);
    // The recursion list shows its title without a colon and default type.
    if (profile.list_title == GraphListTitle::Recursion) return 1;
    // ":" stands at its column, or right behind a title that reaches it (a translation longer
    // than the English one), so that it never covers the title's last character.
    const int32_t title_cells =
        (text_msg_width(message, FONT_NORMAL) + TEXT_CELL_WIDTH - 1) / TEXT_CELL_WIDTH;
    // The title's width is rounded up to whole cells. With 18-pixel cells a title of 240 pixels
    // takes (240 + 17) / 18 = 14 cells, so for colon column 13 the ':' moves from cell 12 to cell
    // 14.
    const int32_t colon_x = std::max(colon - 1, title_cells) * TEXT_CELL_WIDTH;
    text_draw_at(colon_x, reinterpret_cast<const uint8_t*>(":"), COLOR_BLACK, 0, 0);
    const int32_t type_x = colon_x + TEXT_CELL_WIDTH;
    uint8_t type_text[8] = {};
    const int32_t type_message = gfunc_default_type_text(type_text);
    // A nonzero message means the type has no short text (Param) and is shown from the message
    // table instead.
    if (type_message != 0) {
        MessageText param{};
        msg_get_text(type_message, &param);
        text_draw_msg_record_field(type_x, 0, 377, &param, 0, COLOR_BLACK, 0);
    } else {
        text_draw_at(type_x, type_text, COLOR_BLACK, 0, 0);
    }
    return 1;
}

int32_t gfunc_label_draw(const GraphProfile& profile, int n, int first_part, int editing, int32_t x,
                         int32_t y, int colour) {
    uint8_t label[16] = {};
    gfunc_row_label(profile, n, first_part, editing, label, nullptr);
    return label_draw(x, y, label, colour, false);
}

// Measures without drawing. The expression is laid out at the x that draw_row_math uses, so the
// measured and drawn heights agree; both scroll and page steps depend on that.
int32_t gfunc_row_height(int n, int first_part) {
    const int columns = gfunc_row_label_columns(n);
    return layout_row(n, first_part, columns * TEXT_CELL_WIDTH, 0, 0).height;
}

int32_t gfunc_row_width(int n, int first_part) {
    const int columns = gfunc_row_label_columns(n);
    return layout_row(n, first_part, columns * TEXT_CELL_WIDTH, 0, 0).width;
}

// Either pointer may be null when the caller needs only one of the sizes.
void gfunc_expr_layout_size(int32_t* height, const uint8_t* text, int32_t* width) {
    const LayoutBox box = layout_text(text, COLOR_BLACK, 0, 0, 0, 1);
    if (height != nullptr) *height = box.height;
    if (width != nullptr) *width = box.width;
}

// Gives the y of the main line, as label_top does, but without the limit at 0: a line above the
// screen keeps its negative position. An empty text answers top unchanged.
int32_t gfunc_expr_layout_top(const uint8_t* text, int keep_undo, int32_t top) {
    if (text == nullptr || text[0] == 0) return top;
    const LayoutBox box = layout_text(text, COLOR_BLACK, 0, top, 0, keep_undo);
    return box.height + top - box.depth - 15;
}

int32_t gfunc_list_draw_row(const GraphProfile& profile, int n, int first_part, int32_t top,
                            int highlight) {
    return draw_row_math(profile, n, first_part, top, highlight);
}

void gfunc_list_layout(const GraphProfile& profile, const GfuncListCursor& cursor) {
    gfunc_list_draw_math(profile, cursor, 1);
}

// The text state is saved and restored around the title, so the caller's own printing goes on
// where it was.
void gfunc_list_title_redraw(const GraphProfile& profile) {
    TextPrintState saved{};
    text_state_save_full(&saved);
    (void)gfunc_list_title_draw(profile);
    text_state_restore(&saved);
}

void gfunc_list_draw_cursor_line(const GraphProfile& profile, const GfuncListCursor& cursor) {
    // The SHIFT/ALPHA state is off while the row is drawn, so that no state cursor shows in it.
    const uint8_t state = system_state.shift_state;
    if (state != 0) (void)status_set_shift_state(0);
    (void)draw_row_math(profile, cursor.function, cursor.parametric != 0 ? cursor.first_part : 1,
                        cursor.top, 1);
    if (state != 0) (void)status_set_shift_state(state);
    // A cursor row that begins above the list area has just been drawn into the title line, so the
    // title is put back over it.
    gfunc_list_title_redraw(profile);
}

// Copies what the cursor row shows: for a parametric function only the Xt or Yt part, without the
// separator. If the clipboard store fails, the memory error is raised and 0 returned.
int gfunc_cursor_copy(const GfuncListCursor& cursor) {
    uint8_t text[GFUNC_TEXT_MAX] = {};
    (void)gfunc_cursor_text(cursor, text);
    const auto length = static_cast<uint32_t>(std::strlen(reinterpret_cast<char*>(text)));
    if (item_clip_store(text, length, CLIP_FORM_NATURAL) != MCS_OK) {
        (void)err_raise(CALC_ERR_MEMORY);
        return 0;
    }
    return 1;
}

void gfunc_list_draw(const GraphProfile& profile, int function, int part, int cursor_function,
                     int cursor_part) {
    // part and cursor_part count the other way round from first_part: 0 is the Xt row here, and
    // first_part 1.
    const int first = part == 0 ? 1 : 0;
    GfuncListCursor cursor{cursor_function, 0, cursor_part == 0 ? 1 : 0, 0};
    gfunc_cursor_from_type(cursor);
    // gfunc_cursor_from_type has just put a parametric cursor on its Xt row, so the requested part
    // has to be set again after it.
    if (cursor.parametric != 0) cursor.first_part = cursor_part == 0 ? 1 : 0;
    gfunc_list_draw_linear(profile, {function, first}, cursor);
}

void gfunc_draw_style_glyph(uint8_t style, int mode, int32_t x, int32_t y, int highlight,
                            int colour) {
    int32_t gx = x;
    int32_t gy = y;
    if (mode == 0) {
        // The text line is first padded with blanks three columns past the text cursor.
        const int32_t from = text_cursor_column();
        // Stops at column 21: from column 19 the padding ends at 21 instead of 22, and from 21 on
        // nothing is printed.
        const int32_t to = std::min<int32_t>(from + 3, 21);
        if (to > from) {
            const uint8_t blank[] = "";
            if (highlight != 0) {
                text_print_padded_reverse(blank, to, colour);
            } else {
                text_print_padded(blank, to, colour);
            }
        }
        gx = x - 18;
        gy = y + 3;
    }
    gfunc_draw_style_glyph_at(style, gx, gy, colour);
    // The highlight follows the glyph, because the glyph first clears its own box to white and
    // would wipe out a highlight made earlier.
    if (highlight != 0) {
        recolour(gx, gy, gx + kGlyphWidth - 1,
                 gy + (mode == 0 ? kGlyphHeight : kGlyphPlacedHeight) - 1, colour);
    }
}

void gfunc_draw_style_glyph_math(const GraphProfile& profile, uint8_t style, int32_t top,
                                 int colour) {
    // The recursion list's glyphs stand further right.
    const int32_t x = profile.list_title == GraphListTitle::Recursion ? kStyleXRecur : kStyleX;
    const uint8_t shown = style == 0 ? kStyleNormal : style;
    // An unknown style leaves a blank here, without brackets. gfunc_draw_style_glyph_at, called
    // directly, would draw it as the normal line.
    if (std::find(std::begin(kStyleCodes), std::end(kStyleCodes), shown) == std::end(kStyleCodes)) {
        fill(x, top + 3, x + kGlyphWidth - 1, top + 3 + kGlyphHeight - 1, COLOR_WHITE);
        return;
    }
    gfunc_draw_style_glyph_at(shown, x, top + 3, colour);
}

void gfunc_list_draw_math(const GraphProfile& profile, const GfuncListCursor& cursor,
                          int highlight) {
    fill(0, 0, 383, 191, COLOR_WHITE);
    const int part = cursor.parametric != 0 ? cursor.first_part : 1;
    RowPos row{cursor.function, part};
    int32_t top = cursor.top;
    // The cursor row anchors the page: it stands at cursor.top, and the rows below and above are
    // stacked from it. Without highlight it is only measured, so its place stays blank.
    int32_t height = highlight != 0 ? draw_row_math(profile, row.function, row.first_part, top, 1)
                                    : gfunc_row_height(row.function, row.first_part);
    int32_t next = top + height;
    RowPos down = row;
    while (next < GFUNC_LIST_BOTTOM && next_row(down)) {
        next += draw_row_math(profile, down.function, down.first_part, next, 0);
    }
    RowPos up = row;
    int32_t above = top;
    // Upwards a row's height must be known before its top, so each row is measured and then drawn.
    // The walk ends once a row reaches the list's top edge or the first function has been drawn.
    while (above >= GFUNC_LIST_TOP + 1 && prev_row(up)) {
        const int32_t h = gfunc_row_height(up.function, up.first_part);
        above -= h;
        draw_row_math(profile, up.function, up.first_part, above, 0);
    }
    // Rows above the list area run into the title; the title is drawn over them.
    fill(0, 0, 383, 23, COLOR_WHITE);
    gfunc_list_title_draw(profile);
    // Clears what the lowest row drew past the list's bottom, where the function key bar goes;
    // gfunc_list_show draws the bar afterwards.
    fill(0, GFUNC_LIST_BOTTOM, 383, 191, COLOR_WHITE);
}

void gfunc_list_fit_cursor(GfuncListCursor& cursor) {
    const int part = cursor.parametric != 0 ? cursor.first_part : 1;
    const int32_t h = gfunc_row_height(cursor.function, part);
    int32_t& t = cursor.top;
    const int32_t area = GFUNC_LIST_BOTTOM - GFUNC_LIST_TOP;
    // A row taller than the list area that already covers its top edge keeps its position,
    // otherwise the user could not scroll within it.
    if (!(h > area && t < GFUNC_LIST_TOP + 1 && t + h > GFUNC_LIST_TOP)) {
        // A row running past the bottom is moved to end on it, or to start at the top if it is too
        // tall. For bounds of 24 and 168, say, a row 40 high at 140 moves to 128.
        if (t + h > GFUNC_LIST_BOTTOM) t = h > area ? GFUNC_LIST_TOP : GFUNC_LIST_BOTTOM - h;
        if (t < GFUNC_LIST_TOP && h <= area) t = GFUNC_LIST_TOP;
    }
    // No empty space at the bottom while rows are hidden above.
    int32_t end = t + h;
    RowPos down{cursor.function, part};
    while (end < GFUNC_LIST_BOTTOM && next_row(down))
        end += gfunc_row_height(down.function, down.first_part);
    // The rows below were added up to the bottom or the last function; if they fall short, the
    // list moves down by the gap.
    if (end < GFUNC_LIST_BOTTOM) t += GFUNC_LIST_BOTTOM - end;
    // Never start below the title.
    int32_t start = t;
    RowPos up{cursor.function, part};
    while (start > GFUNC_LIST_TOP && prev_row(up))
        start -= gfunc_row_height(up.function, up.first_part);
    // Runs after the bottom correction and so has the last word. For bounds of 24 and 168, a whole
    // list only 100 high was pushed down to start at 68 and now returns by 44 to 24.
    if (start > GFUNC_LIST_TOP) t -= start - GFUNC_LIST_TOP;
}

// Changes only the cursor; drawing is left to the caller. Scrolling within a tall row returns
// early, since the final fit is meant for a cursor that has changed rows.
void gfunc_list_scroll_key(GfuncListCursor& cursor, int key, int no_wrap) {
    constexpr int kTop = 7, kBottom = 8, kDownPlain = 12297;
    const auto height = [&cursor] {
        return gfunc_row_height(cursor.function, cursor.parametric != 0 ? cursor.first_part : 1);
    };
    const auto to_bottom = [&cursor, &height] {
        cursor.function = GFUNC_COUNT;
        gfunc_cursor_from_type(cursor);
        if (cursor.parametric != 0) cursor.first_part = 0;
        // The height is taken after the function and part are set, so that it belongs to the new
        // row.
        cursor.top = GFUNC_LIST_BOTTOM - height();
    };
    const auto to_top = [&cursor] {
        cursor.function = 1;
        gfunc_cursor_from_type(cursor);
        cursor.top = GFUNC_LIST_TOP;
    };
    switch (key) {
        case KEY_CTRL_UP: {
            // While the row begins above the list, Up reveals more of it, 24 pixels at a time and
            // no further than the list's top. The cursor changes rows only once the row's start is
            // in view.
            if (cursor.top <= GFUNC_LIST_TOP - 1) {
                cursor.top = std::min(cursor.top + 24, GFUNC_LIST_TOP);
                return;
            }
            if (gfunc_cursor_prev_line(cursor) != 0) {
                if (no_wrap == 0) to_bottom();
                break;
            }
            const int32_t h = height();
            // cursor.top was the top of the row just left, so subtracting the new row's height
            // puts it directly above. A row taller than the area is shown by its end, as it is
            // entered from below.
            cursor.top -= h;
            if (h > GFUNC_LIST_BOTTOM - GFUNC_LIST_TOP) cursor.top = GFUNC_LIST_BOTTOM - h;
            break;
        }
        case KEY_CTRL_DOWN:
        case kDownPlain: {
            // Measured before the cursor moves: the next row starts below the row being left, so
            // its height is the one added further down.
            const int32_t h = height();
            // KEY_CTRL_DOWN first scrolls through a row that runs past the bottom. One ending at
            // 200 moves up 24 to end at 176; one ending before 192 is set to end exactly on the
            // bottom. kDownPlain skips this and goes straight to the next row.
            if (key == KEY_CTRL_DOWN && cursor.top + h > GFUNC_LIST_BOTTOM) {
                if (cursor.top + h >= 192) {
                    cursor.top -= 24;
                } else {
                    cursor.top = GFUNC_LIST_BOTTOM - h;
                }
                return;
            }
            if (gfunc_cursor_next_line(cursor) != 0) {
                if (no_wrap == 0) to_top();
                break;
            }
            cursor.top += h;
            break;
        }
        case kTop:
            to_top();
            break;
        case kBottom:
            to_bottom();
            break;
        case KEY_CTRL_SHIFT_UP: {
            const GfuncListCursor start = cursor;
            // Walks up to the first row that begins above the list area, or to the first row of
            // the list. The tops kept on the way only steer this loop and are replaced below.
            while (cursor.top > GFUNC_LIST_TOP - 1 && gfunc_cursor_prev_line(cursor) == 0) {
                cursor.top -= height();
            }
            // The cursor row already began above the area, so the walk made no step; one row is
            // taken so that the key still moves.
            if (cursor.function == start.function && cursor.first_part == start.first_part &&
                gfunc_cursor_prev_line(cursor) == 0) {
                cursor.top -= height();
            }
            // The row reached becomes the lowest on the new page; the fit at the end corrects this
            // where too few rows lie above it.
            cursor.top = GFUNC_LIST_BOTTOM - height();
            break;
        }
        case KEY_CTRL_SHIFT_DOWN: {
            // Down to the first row below the list's bottom: from the cursor row's top, the
            // heights of the rows passed are added until they pass the bottom (back one row
            // unless they end exactly on it).
            const GfuncListCursor start = cursor;
            int32_t end = cursor.top;
            while (end < GFUNC_LIST_BOTTOM) {
                const int32_t h = height();
                GfuncListCursor before = cursor;
                if (gfunc_cursor_next_line(cursor) != 0) break;
                end += h;
                if (end > GFUNC_LIST_BOTTOM) {
                    cursor = before;
                    break;
                }
            }
            // A row that fills the area by itself leaves the walk where it began, so one step is
            // forced here.
            if (cursor.function == start.function && cursor.first_part == start.first_part) {
                gfunc_cursor_next_line(cursor);
            }
            cursor.top = GFUNC_LIST_TOP;
            break;
        }
        default:
            return;
    }
    // Each key that changed rows or wrapped ends here, so the tops set above may be rough: the fit
    // closes gaps at either end of the list.
    gfunc_list_fit_cursor(cursor);
}

// Takes one branch at most and moves the list, not the cursor: list_top changes by the amount that
// the line at cursor_y should shift. The caller's cursor_y is stale once 1 is returned.
int gfunc_scroll_keep_cursor(int32_t area_top, int32_t& list_top, int32_t line_height,
                             int32_t cursor_y) {
    const int32_t before = list_top;
    if (cursor_y < area_top) {
        list_top += area_top - cursor_y;
    } else if (cursor_y > kKeepCursorLowest) {
        // A cursor at 160 moves the list up by 160 - 144 = 16.
        list_top -= cursor_y - kKeepCursorLowest;
    } else if (cursor_y < area_top + kKeepCursorMargin && list_top < area_top) {
        // Near the top edge with part of the row hidden above, up to 25 more pixels are revealed,
        // stopping at the edge. With area_top 24 a list_top of 10 becomes 24, and one of -20
        // becomes 5.
        list_top =
            area_top - list_top > kKeepCursorMargin ? list_top + kKeepCursorMargin : area_top;
    } else if (cursor_y > kKeepCursorLowMark && list_top + line_height > GFUNC_LIST_BOTTOM) {
        const int32_t overflow = list_top + line_height - GFUNC_LIST_BOTTOM;
        // The list moves up by what is hidden below, at most 26 pixels: an overflow of 10 gives
        // 10, one of 40 gives 26.
        list_top -= overflow < kKeepCursorOverflow ? overflow : kKeepCursorOverflow - 1;
    }
    return list_top != before ? 1 : 0;
}

// Measures the row without drawing it and changes only cursor.top, so that the main line is in
// view when editing begins.
void gfunc_cursor_edit_layout(GfuncListCursor& cursor) {
    const int part = cursor.parametric != 0 ? cursor.first_part : 1;
    const int columns = gfunc_row_label_columns(cursor.function);
    const LayoutBox box =
        layout_row(cursor.function, part, columns * TEXT_CELL_WIDTH, cursor.top, 0);
    // The editor's cursor at the line's start stands on the main line's cell (where the label
    // sits), also when that lies above the screen.
    const int32_t cursor_y = gfunc_has_text(cursor.function) == 0
                                 ? cursor.top
                                 : box.height + cursor.top - box.depth - 15;
    (void)gfunc_scroll_keep_cursor(GFUNC_LIST_TOP, cursor.top, box.height, cursor_y);
}

void gfunc_list_draw_linear(const GraphProfile& profile, const GfuncLinearPage& page,
                            const GfuncListCursor& cursor) {
    fill(0, 0, 383, 191, COLOR_WHITE);
    gfunc_list_title_draw(profile);
    const bool styles = gfunc_style_column_shown(profile) != 0;
    RowPos row{page.function, page.first_part};
    bool more = true;
    for (int r = 1; r <= kLinearRows; ++r) {
        if (!more) {
            text_locate(0, r);
            text_print_padded(reinterpret_cast<const uint8_t*>(""), 21, COLOR_BLACK);
            continue;
        }
        const int n = row.function;
        const bool param = gfunc_effective_type(n) == GFUNC_TYPE_PARAM;
        // first_part is compared only for a parametric function, where two rows share the number.
        const bool on_cursor =
            n == cursor.function && (!param || (row.first_part != 0) == (cursor.first_part != 0));
        const int colour = row_colour(n);
        text_locate(0, r);
        draw_label_linear(profile, n, row.first_part, on_cursor ? 1 : 0, colour, r);
        GfuncListCursor c{n, param ? 1 : 0, row.first_part, 0};
        uint8_t tokens[GFUNC_TEXT_MAX] = {};
        gfunc_cursor_text(c, tokens);
        // The text through column 15 beside the style column, else through column 19.
        const int32_t end = styles ? 16 : 20;
        // The label has left the text cursor behind it: after a 3-column label 16 - 3 = 13 cells
        // remain beside the style column, or 20 - 3 = 17 without it.
        const int32_t width = end - text_cursor_column();
        uint8_t shown[2 * 21 + 2] = {};
        tok_string_to_text(shown, tokens, std::max<int32_t>(width, 0));
        if (on_cursor) {
            text_print_padded_reverse(shown, end, colour);
        } else {
            text_print_padded(shown, end, colour);
        }
        if (styles) {
            if (!param || row.first_part != 0) {
                gfunc_draw_style_glyph_at(gfunc_style_read(n), 16 * TEXT_CELL_WIDTH - 18 + 18,
                                          24 * r + 3, colour);
                // The glyph clears its own box to white, so on the cursor row columns 16 to 19 are
                // inverted after it is drawn.
                if (on_cursor) {
                    DispArea frame{16 * TEXT_CELL_WIDTH, 24 * r + 1, 20 * TEXT_CELL_WIDTH - 1,
                                   24 * r + 22};
                    disp_invert_rect(&frame);
                }
            } else {
                // Four blanks in the style column (columns 16..19).
                text_locate(16, r);
                if (on_cursor) {
                    text_print_padded_reverse(reinterpret_cast<const uint8_t*>(""), 20, colour);
                } else {
                    text_print_padded(reinterpret_cast<const uint8_t*>(""), 20, colour);
                }
            }
            // The label is built a second time only for its mark, which draw_label_linear does not
            // ask for; the text itself is not used.
            int mark = 0;
            uint8_t label[16] = {};
            gfunc_row_label(profile, n, row.first_part, 0, label, &mark);
            text_locate(20, r);
            if (mark != 0) {
                const uint8_t glyph[3] = {0xE5, static_cast<uint8_t>(mark == 1 ? 0xB5 : 0xB6), 0};
                text_print(glyph, colour);
            } else {
                text_print(reinterpret_cast<const uint8_t*>(" "), colour);
            }
        }
        more = next_row(row);
    }
}

int gfunc_list_bottom_page(GfuncLinearPage& page) {
    const bool param = gfunc_effective_type(GFUNC_COUNT) == GFUNC_TYPE_PARAM;
    const RowPos last{GFUNC_COUNT, param ? 0 : 1};
    RowPos first = last;
    for (int r = 1; r < kLinearRows; ++r) {
        if (!prev_row(first)) break;
    }
    page = {first.function, first.first_part};
    return last.first_part;
}

// Walks the page just as gfunc_list_draw_linear does and answers the text line, 1 to 6, on which
// the cursor is drawn; 0 means it is off the page.
int gfunc_linear_row_of(const GfuncLinearPage& page, const GfuncListCursor& cursor) {
    RowPos row{page.function, page.first_part};
    for (int r = 1; r <= kLinearRows; ++r) {
        const bool param = gfunc_effective_type(row.function) == GFUNC_TYPE_PARAM;
        if (row.function == cursor.function &&
            (!param || (row.first_part != 0) == (cursor.first_part != 0)))
            return r;
        if (!next_row(row)) break;
    }
    return 0;
}

void gfunc_list_move_cursor(GfuncListCursor& cursor, GfuncLinearPage& page, int key, int no_wrap) {
    // Other keys, such as the 0 passed by gfunc_list_relayout_function, move nothing and only
    // bring the page to the cursor.
    if (key == KEY_CTRL_UP) {
        if (gfunc_cursor_prev_line(cursor) != 0) {
            if (no_wrap != 0) return;
            cursor.function = GFUNC_COUNT;
            gfunc_cursor_from_type(cursor);
            if (cursor.parametric != 0) cursor.first_part = 0;
        }
    } else if (key == KEY_CTRL_DOWN) {
        if (gfunc_cursor_next_line(cursor) != 0) {
            if (no_wrap != 0) return;
            cursor.function = 1;
            gfunc_cursor_from_type(cursor);
        }
    }
    // Keep the cursor on the page: a cursor above it starts the page, one below ends it.
    RowPos at{cursor.function, cursor.parametric != 0 ? cursor.first_part : 1};
    RowPos start{page.function, page.first_part};
    const auto before = [](const RowPos& a, const RowPos& b) {
        // Within one function the Xt row (first_part 1) comes before the Yt row (0), hence the
        // greater-than for the parts.
        return a.function < b.function || (a.function == b.function && a.first_part > b.first_part);
    };
    if (before(at, start) || gfunc_effective_type(page.function) != GFUNC_TYPE_PARAM) {
        // The page may have begun on a Yt row of a function that has since lost its parametric
        // type; such a function has just one row, with first_part 1.
        if (gfunc_effective_type(page.function) != GFUNC_TYPE_PARAM) page.first_part = 1;
    }
    if (before(at, {page.function, page.first_part})) {
        page = {at.function, at.first_part};
        return;
    }
    // The page advances row by row until the cursor shows, which leaves the cursor on the last
    // line. Wrapping from the first row to the last therefore ends with a full page.
    while (gfunc_linear_row_of(page, cursor) == 0) {
        RowPos p{page.function, page.first_part};
        if (!next_row(p)) break;
        page = {p.function, p.first_part};
    }
}

// For use after the function's type or text has changed. The cursor's flag is read again, which
// also puts a parametric cursor back on its Xt row.
void gfunc_list_relayout_function(GfuncListCursor& cursor, GfuncLinearPage& page, int function,
                                  int linear) {
    gfunc_cursor_from_type(cursor);
    if (linear == 0) return;
    // A page that began on the changed function starts at its first row again, since its old part
    // may no longer exist.
    if (page.function == function) page = {function, 1};
    gfunc_list_move_cursor(cursor, page, 0, 1);
}

void gfunc_draw_style_glyph_at(uint8_t style, int32_t x, int32_t y, int colour) {
    fill(x, y, x + 65, y + 17, COLOR_WHITE);
    // The brackets.
    fill(x + 2, y + 2, x + 3, y + 15, colour);
    fill(x + 2, y + 2, x + 6, y + 3, colour);
    fill(x + 2, y + 14, x + 6, y + 15, colour);
    fill(x + 62, y + 2, x + 63, y + 15, colour);
    fill(x + 59, y + 2, x + 63, y + 3, colour);
    fill(x + 59, y + 14, x + 63, y + 15, colour);
    // The sample line runs 46 pixels between the brackets, from x + 10 to x + 55, around y + 8.
    const int32_t left = x + 10, right = x + 55, mid = y + 8;
    switch (style) {
        case 3:
            fill(left, mid - 2, right, mid + 2, colour);
            break;
        case 5:
            // Dashes six pixels long start every 10 pixels; the fifth, from x + 50 to x + 55, ends
            // exactly at the right limit.
            for (int32_t s = left; s <= right; s += 10)
                fill(s, mid - 1, std::min(s + 5, right), mid + 1, colour);
            break;
        case 8:
            // Dots two pixels square, every 5 pixels.
            for (int32_t s = left; s <= right; s += 5) fill(s, mid - 1, s + 1, mid, colour);
            break;
        case 18:
            fill(left, mid, right, mid, colour);
            break;
        // The normal line, three pixels thick. The linear list passes the stored style as it is,
        // so a style of 0 is also drawn this way.
        default:
            fill(left, mid - 1, right, mid + 1, colour);
            break;
    }
}

void gfunc_list_show(const GraphProfile& profile, GfuncListCursor& cursor,
                     const GfuncLinearPage& page, bool linear) {
    if (linear) {
        gfunc_list_draw_linear(profile, page, cursor);
    } else {
        // gfunc_list_draw_math takes cursor.top as given, so the fit comes first. The linear page
        // is drawn unchanged, and must already contain the cursor for it to show.
        gfunc_list_fit_cursor(cursor);
        gfunc_list_draw_math(profile, cursor, 1);
    }
    fkey_draw_bar();
}

// Moves the cursor, and in linear input the page, with wrapping at both ends. Nothing is drawn;
// gfunc_list_show does that afterwards.
void gfunc_list_cursor_key(GfuncListCursor& cursor, GfuncLinearPage& page, int key, bool linear) {
    if (linear) {
        gfunc_list_move_cursor(cursor, page, key, 0);
    } else {
        gfunc_list_scroll_key(cursor, key, 0);
    }
}
