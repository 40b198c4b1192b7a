// The layout walk of natural display (see mathed_layout.h).
//
// A top-level call first measures the whole text once; every slot box is then kept in a cache
// indexed by the slot's offset, stamped with the call's number. Placing (drawing, locating the
// cursor, searching the nearest position) walks the text again at the final positions and
// takes every slot box from the cache, so each node is measured once and placed once.
//
// Coordinates: x is a left edge, y the axis of the walk. A box {w, h, d} covers the rows from
// y - (h - d) up to y + d. A token's text cell is drawn with its top row 9 (small font 7) above
// the axis, so the ink of a box lies INK_OFFSET rows below its box rows.
#include "eval/mathed_layout.h"

#include <algorithm>
#include <cstring>

#include "base/calc_string.h"
#include "base/stack_room.h"
#include "base/system_state.h"
#include "base/token_text.h"
#include "eval/eval_hooks.h"

namespace {

// The canvas of the top-level call that is running (null: none).
const MathCanvas* g_canvas = nullptr;

// ---- Fonts -------------------------------------------------------------------------------------

bool small_font() {
    // Read afresh at each use, so a font switch through with_font changes all the metrics below at
    // once.
    return mathed_state.font == MATHED_FONT_SMALL;
}
int cell_width() {
    return small_font() ? 12 : 18;
}
int bracket_width() {
    return small_font() ? 12 : 18;
}
int font_height() {
    // Height and depth here are the same figures that mathed_empty_box returns; change both
    // together, or plain text and the brackets around it stop agreeing.
    return small_font() ? 17 : 24;
}
int font_depth() {
    return small_font() ? 5 : 9;
}
// Rows between the axis and the top of a text cell.
int text_top() {
    // Equals font height less depth less ink offset: 24 - 9 - 6 = 9 and 17 - 5 - 5 = 7. This ties
    // a text cell to the ink rows of a one-line box, so these figures must change together.
    return small_font() ? 7 : 9;
}
// Rows between a box row and the ink drawn for it.
int ink_offset() {
    return small_font() ? 5 : 6;
}

// The canvas measures real glyph widths when it can; otherwise every character counts as one cell.
// Measuring and placing inside one call use the same canvas, so their widths agree.
int32_t text_width(const uint8_t* text) {
    if (g_canvas != nullptr && g_canvas->text_width != nullptr) {
        return g_canvas->text_width(text, small_font() ? 1 : 0);
    }
    return str_char_count(text) * cell_width();
}

// Box fields are 16 bits wide: a negative size becomes 0 and one beyond 65535 stays at 65535, so
// no size wraps around.
LayoutBox make_box(int32_t w, int32_t h, int32_t d) {
    return {static_cast<uint16_t>(std::clamp(w, 0, 0xFFFF)),
            static_cast<uint16_t>(std::clamp(h, 0, 0xFFFF)),
            static_cast<uint16_t>(std::clamp(d, 0, 0xFFFF))};
}

// Rows of the box over its axis. The subtraction is done in int, so a depth greater than the
// height gives a negative number and not a huge one.
int above(const LayoutBox& b) {
    return b.height - b.depth;
}

// ---- The cache of one top-level call -----------------------------------------------------------

struct SlotEntry {
    // The entry counts only while this equals the running call's stamp, so nothing has to be
    // cleared between calls.
    uint32_t stamp;
    // A failure is kept as well, so a slot that cannot be laid out is not walked again in the same
    // call.
    int16_t stop;  // offset where the slot's walk stopped, -1 when it failed
    LayoutBox box;
};

// The offset from base is the whole key; the font is not part of it. That holds because a slot is
// reached through its enclosing templates, which choose the same font for it each time. Measuring
// one slot in two fonts within a call would return the first font's box for both.
struct Cache {
    uint32_t stamp = 0;
    const uint8_t* base = nullptr;
    SlotEntry slot[MATHED_TEXT_BYTES + 1];
};
Cache g_cache;

// ---- Painting ----------------------------------------------------------------------------------

enum Paint : uint8_t {
    PAINT_NONE = 0,  // place only (locate, nearest, the cursor of a measure)
    PAINT_FILL = 1,  // the marker backgrounds only
    PAINT_DRAW = 2,
};

// The default value means measuring: no hook runs, nothing is painted and no bracket depth is
// counted. measure_slot relies on this when it resets the pass.
struct Pass {
    bool placing = false;
    Paint paint = PAINT_NONE;
    bool selecting = false;  // a selection is drawn
    bool brackets = false;   // brackets coloured by depth
};
Pass g_pass;
// The bracket depth when the enclosing template slot began: closing brackets do not lower the
// depth below it.
uint8_t g_bracket_floor = 0;

// False during the fill pass too, so the shapes and text below stay silent there; token_hook
// paints the backgrounds by calling the canvas directly.
bool drawing() {
    return g_pass.placing && g_pass.paint == PAINT_DRAW && g_canvas != nullptr;
}

// Scrolling is subtracted at the canvas call and nowhere earlier. Layout positions, cursor_x and
// cursor_y among them, remain unscrolled.
int sx(int32_t x) {
    return x - mathed_state.x_scroll;
}
int sy(int32_t y) {
    return y - mathed_state.y_scroll;
}

void line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int colour) {
    if (drawing() && g_canvas->line != nullptr)
        g_canvas->line(sx(x1), sy(y1), sx(x2), sy(y2), colour);
}

// Both corners are meant as inclusive: the placeholder draws single dots by passing the same point
// twice.
void rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int colour) {
    if (drawing() && g_canvas->fill != nullptr)
        g_canvas->fill(sx(x1), sy(y1), sx(x2), sy(y2), colour);
}

// The low four bits of an attribute are the character colour; bits 4 to 6 are the marker colour
// behind it.
int char_colour() {
    return mathed_state.current_attr & 0x0F;
}

// The ink rows of a box standing on axis y: [top, bottom].
void ink_rows(int32_t y, const LayoutBox& b, int32_t* top, int32_t* bottom) {
    *top = y - above(b) + ink_offset();
    *bottom = y + b.depth + ink_offset() - 1;
}

// y is the axis, not the top of the text. A caller that knows the top row it wants must add
// text_top() first, as the derivative does for its two labels.
void draw_text(int32_t x, int32_t y, const uint8_t* text) {
    if (!drawing() || g_canvas->draw_text == nullptr) return;
    g_canvas->draw_text(sx(x), sy(y - text_top()), text, small_font() ? 1 : 0,
                        mathed_state.current_attr);
}

// The placeholder: a dotted square in one cell.
void draw_placeholder(int32_t x, int32_t y) {
    if (!drawing()) return;
    const int w = cell_width();
    const int size = small_font() ? 8 : 12;
    const int32_t left = x + (w - size) / 2;
    const int32_t top = y - text_top() + (small_font() ? 5 : 6);
    const int colour = char_colour();
    // Steps of two leave every other pixel blank. In the normal font a 12-pixel square starts 3
    // pixels into the 18-pixel cell and covers rows y - 3 to y + 8.
    for (int i = 0; i < size; i += 2) {
        rect(left + i, top, left + i, top, colour);
        rect(left + i, top + size - 1, left + i, top + size - 1, colour);
        rect(left, top + i, left, top + i, colour);
        rect(left + size - 1, top + i, left + size - 1, top + i, colour);
    }
}

// A bracket of the class at x, sized to a box on axis y: the font's character up to the font
// height, lines spanning the box beyond it.
void draw_bracket(int c, int32_t x, int32_t y, const LayoutBox& b, int colour) {
    if (!drawing()) return;
    // draw_text takes its colour from current_attr, so the bracket's colour is put there for the
    // duration, with the marker bits kept. Both ways out have to restore it, or the tokens that
    // follow take the bracket's colour.
    const uint8_t saved = mathed_state.current_attr;
    mathed_state.current_attr = static_cast<uint8_t>((saved & 0xF0) | (colour & 0x0F));
    const bool open = c == MC_PAREN_OPEN || c == MC_FUNCTION || c == MC_BRACE_OPEN ||
                      c == MC_SQUARE_OPEN || c == MC_LIST_OPEN || c == MC_MATRIX_OPEN;
    // The round opener is the default and also serves a function, whose own '(' was cut from its
    // text by the walk.
    uint8_t ch = '(';
    if (c == MC_PAREN_CLOSE) ch = ')';
    if (c == MC_BRACE_OPEN || c == MC_LIST_OPEN) ch = '{';
    if (c == MC_BRACE_CLOSE || c == MC_LIST_CLOSE) ch = '}';
    if (c == MC_SQUARE_OPEN || c == MC_MATRIX_OPEN) ch = '[';
    if (c == MC_SQUARE_CLOSE || c == MC_MATRIX_CLOSE) ch = ']';
    // Contents no taller than one text line get the font's own character. Anything taller, such as
    // a fraction of 53 rows, gets a bracket made of lines.
    if (b.height <= font_height()) {
        const uint8_t text[2] = {ch, 0};
        draw_text(x, y, text);
        mathed_state.current_attr = saved;
        return;
    }
    int32_t top = 0;
    int32_t bottom = 0;
    ink_rows(y, b, &top, &bottom);
    // One ink row is left free at each end. A box of height 40 and depth 20 has ink from y - 14 to
    // y + 25, so the bracket runs from y - 13 to y + 24.
    top += 1;
    bottom -= 1;
    const int w = bracket_width();
    const int32_t mid = x + w / 2;
    // One set of strokes serves both sides: dir mirrors them. With an 18-pixel bracket the
    // two-pixel stem stands at x + 7 for an opener, with its ends reaching right to x + 11, and at
    // x + 9 for a closer, with its ends reaching left to x + 5.
    const int dir = open ? 1 : -1;  // where the end strokes point
    const int32_t stem = open ? mid - 2 : mid;
    if (ch == '(' || ch == ')') {
        rect(stem, top + 4, stem + 1, bottom - 4, colour);
        line(stem + dir * 1, top + 3, stem + dir * 2, top + 2, colour);
        line(stem + dir * 3, top + 1, stem + dir * 4, top, colour);
        line(stem + dir * 1, bottom - 3, stem + dir * 2, bottom - 2, colour);
        line(stem + dir * 3, bottom - 1, stem + dir * 4, bottom, colour);
        if (!open) {
            rect(stem + 1, top + 4, stem + 1, bottom - 4, colour);
        }
    } else if (ch == '[' || ch == ']') {
        rect(stem, top, stem + 1, bottom, colour);
        rect(open ? stem : stem - 4, top, open ? stem + 5 : stem + 1, top + 1, colour);
        rect(open ? stem : stem - 4, bottom - 1, open ? stem + 5 : stem + 1, bottom, colour);
    } else {
        // A brace is two stems with a gap at the middle, where its point goes. The point uses -dir
        // because it faces away from the contents while the ends face them.
        const int32_t middle = (top + bottom) / 2;
        rect(stem, top + 2, stem + 1, middle - 2, colour);
        rect(stem, middle + 2, stem + 1, bottom - 2, colour);
        line(stem + dir * 2, top, stem + dir * 3, top, colour);
        line(stem + dir * 1, top + 1, stem + dir * 1, top + 1, colour);
        line(stem + dir * 2, bottom, stem + dir * 3, bottom, colour);
        line(stem + dir * 1, bottom - 1, stem + dir * 1, bottom - 1, colour);
        line(stem - dir * 1, middle - 1, stem - dir * 2, middle, colour);
        line(stem - dir * 1, middle + 1, stem - dir * 1, middle + 1, colour);
    }
    mathed_state.current_attr = saved;
}

// ---- The per-token hook ------------------------------------------------------------------------

constexpr uint8_t BRACKET_COLOURS[5] = {1, 4, 2, 5, 0};  // blue, red, green, magenta, black

// Measured from the editor's text, not from the cache's base, because the cursor, the anchor and
// the colours are indexed that way.
int offset_of(const uint8_t* p) {
    return static_cast<int>(p - mathed_state.text);
}

bool selected(int offset) {
    if (!g_pass.selecting) return false;
    const int anchor = mathed_state.anchor;
    const int cursor = mathed_state.cursor;
    // Half open and independent of direction: anchor 9 with cursor 4 selects offsets 4 to 8, and
    // an anchor equal to the cursor selects nothing.
    return offset >= std::min(anchor, cursor) && offset < std::max(anchor, cursor);
}

// The attribute of the token at p for this pass.
uint8_t token_attr(const uint8_t* p) {
    const int offset = offset_of(p);
    uint8_t attr = MATHED_ATTR_DEFAULT;
    if (mathed_state.colour_on != 0 && mathed_state.colour != nullptr && offset >= 0 &&
        offset < MATHED_TEXT_BYTES) {
        attr = mathed_state.colour[offset];
    }
    if (selected(offset)) {
        // While a colour is being picked, the selection previews it instead of being inverted. The
        // value 254 stands for marker 7 or character 0, depending on the mode.
        const uint8_t chosen = mathed_state.chosen_colour;
        if (mathed_state.colour_mode == 1) {
            const uint8_t marker = chosen == 254 ? 7 : chosen & 0x07;
            // Replaces the marker bits and keeps the rest: attribute 0x72 with marker 3 becomes
            // 0x32.
            attr = static_cast<uint8_t>((attr & 0x8F) | marker << 4);
        } else if (mathed_state.colour_mode == 2) {
            const uint8_t character = chosen == 254 ? 0 : chosen & 0x0F;
            attr = static_cast<uint8_t>((attr & 0xF0) | character);
        } else {
            // Complements both three-bit colours: 0x71 becomes 0x06. Masking with 0x77 first keeps
            // each half at 7 or less, so the subtraction cannot borrow from one half to the other.
            // Bits 3 and 7 are dropped.
            attr = static_cast<uint8_t>(0x77 - (attr & 0x77));
        }
    }
    return attr;
}

// Runs before each token of a placing walk: its attribute, its marker background, the cursor,
// the nearest-position search. cells: the token's width in character cells for the cursor.
void token_hook(const uint8_t* p, int32_t x, int32_t y, const LayoutBox& b, int cells) {
    MathEditState& s = mathed_state;
    // Set before anything else, because the token's text, shapes and brackets are drawn after the
    // hook and read their colour from here.
    s.current_attr = token_attr(p);
    const int offset = offset_of(p);
    // Terminators come with a width of 0 and so get no background.
    if (g_pass.paint == PAINT_FILL && g_canvas != nullptr && g_canvas->fill != nullptr &&
        b.width > 0) {
        int32_t top = 0;
        int32_t bottom = 0;
        ink_rows(y, b, &top, &bottom);
        g_canvas->fill(sx(x), sy(top), sx(x + b.width - 1), sy(bottom), (s.current_attr >> 4) & 7);
    }
    // The walk also calls the hook at the code that ends a slot or the text, which is how a cursor
    // standing behind the last token is found.
    if (offset == s.cursor && s.layout_mode != MATHED_NEAREST) {
        const int32_t width = cells * cell_width();
        // Measuring and drawing report the position behind the token, locating reports its left
        // edge. For a three-cell token at x = 36 in the normal font that is 90 against 36. The
        // cursor painted below uses the left edge in either case.
        s.cursor_x =
            (s.layout_mode == MATHED_MEASURE || s.layout_mode == MATHED_DRAW) ? x + width : x;
        s.cursor_y = y;
        if (g_pass.paint == PAINT_DRAW && s.edit_mode != 0 && s.cursor_scroll != 0 &&
            g_canvas != nullptr && g_canvas->cursor != nullptr) {
            const int32_t row = sy(y) - text_top();
            // The cursor stretches with the element's box but must stay on the screen: its bottom
            // stops at row 168 and its top at the reserved rows. With the axis on screen row 50
            // and a plain 24-row box, the bottom is 63 and the top 40, then 39 after the one-row
            // extension.
            int32_t bottom = std::min<int32_t>(sy(y) + b.depth + 4, 168);
            int32_t top = bottom - (b.height - 1);
            if (!small_font() && b.height == 24) --top;
            top = std::max<int32_t>(top, s.top_reserve);
            // After the two limits the top may lie below the bottom; this keeps the length handed
            // to the canvas from going negative.
            bottom = std::max(bottom, top);
            g_canvas->cursor(sx(x), top, row, bottom - top);
        }
    }
    if (s.layout_mode == MATHED_NEAREST && offset >= s.nearest_first && offset <= s.nearest_last &&
        mathed_is_cursor_stop(s.text, p)) {
        // Rows decide first and columns break the tie, so a stop on the right line wins over a
        // closer one on another line. On a full tie the earlier offset stays, since both
        // comparisons are strict.
        const int32_t dy = std::abs(y - s.cursor_y);
        const int32_t dx = std::abs(x - s.cursor_x);
        // The negative position means that nothing has been found yet. It has to be tested first,
        // because the distances start at 0 and no candidate could beat them.
        if (s.nearest_position < 0 || dy < s.nearest_dy ||
            (dy == s.nearest_dy && dx < s.nearest_dx)) {
            s.nearest_position = offset;
            s.nearest_dy = dy;
            s.nearest_dx = dx;
        }
    }
}

// ---- The walk ----------------------------------------------------------------------------------

// Brackets of one slot, for deciding whether a closing bracket belongs to an opener before it
// in its slot: per kind, the count of openers less closers so far and its smallest value.
struct SlotBrackets {
    // Openers raise the count and closers lower it; a count above its lowest value so far means an
    // opener is still waiting.
    int count[3] = {0, 0, 0};
    int lowest[3] = {0, 0, 0};
};

// A function counts as a round opener because a ')' closes it. The default takes whatever is left,
// so callers must pass bracket classes only; the square ones land there.
int bracket_kind(int c) {
    switch (c) {
        case MC_PAREN_OPEN:
        case MC_FUNCTION:
        case MC_PAREN_CLOSE:
            return 0;
        case MC_BRACE_OPEN:
        case MC_BRACE_CLOSE:
            return 1;
        default:
            return 2;
    }
}

struct Result {
    // Points at the code that ended the walk, not behind it. The caller checks which code it is
    // and steps over it.
    const uint8_t* stop;  // null: failed
    LayoutBox box;
};

const Result FAILED = {nullptr, {0, 0, 0}};

Result walk(const uint8_t* p, int32_t x, int32_t y, SlotBrackets& brackets);
Result layout_template(const uint8_t* head, int32_t x, int32_t y, const LayoutBox* base);

// A slot (or the whole text) measured once per call: the walk from p with brackets of its own.
Result measure_slot(const uint8_t* p) {
    const int offset = static_cast<int>(p - g_cache.base);
    if (offset >= 0 && offset <= MATHED_TEXT_BYTES) {
        const SlotEntry& e = g_cache.slot[offset];
        // A hit returns the stored box without walking, which keeps nested templates from being
        // measured again at each level during placing.
        if (e.stamp == g_cache.stamp) {
            return e.stop < 0 ? FAILED : Result{g_cache.base + e.stop, e.box};
        }
    }
    // Measuring may be asked for in the middle of a placing walk. Clearing the pass keeps hooks,
    // painting and bracket depths out of it, and the saved pass is put back afterwards.
    const Pass saved = g_pass;
    g_pass = Pass{};
    // Fresh counts for each slot: a closing bracket inside a slot cannot pair with an opener
    // outside it.
    SlotBrackets brackets;
    const Result r = walk(p, 0, 0, brackets);
    g_pass = saved;
    // A position outside the cache's range is still measured; its result just isn't kept.
    if (offset >= 0 && offset <= MATHED_TEXT_BYTES) {
        SlotEntry& e = g_cache.slot[offset];
        e.stamp = g_cache.stamp;
        e.stop = r.stop == nullptr ? -1 : static_cast<int16_t>(r.stop - g_cache.base);
        e.box = r.box;
    }
    return r;
}

// A slot at its final position (placing), or its measure.
Result place_slot(const uint8_t* p, int32_t x, int32_t y) {
    if (!g_pass.placing) return measure_slot(p);
    // The measure comes first so that a slot which cannot be laid out fails before any of it is
    // drawn.
    const Result measured = measure_slot(p);
    if (measured.stop == nullptr) return FAILED;
    SlotBrackets brackets;
    const uint8_t saved_depth = mathed_state.bracket_depth;
    const uint8_t saved_floor = g_bracket_floor;
    // With the floor at the present depth, surplus closers in the slot cannot use up the depth of
    // brackets around the template. Restoring the depth afterwards does the same for openers left
    // unclosed in the slot.
    g_bracket_floor = saved_depth;
    const Result r = walk(p, x, y, brackets);
    g_bracket_floor = saved_floor;
    mathed_state.bracket_depth = saved_depth;
    return r;
}

// Runs body with the font set to font.
template <typename F>
auto with_font(uint8_t font, F body) {
    // The body must return a value, which is why the drawing lambdas further down end with return
    // 0. It must also come back normally for the font to be restored.
    const uint8_t saved = mathed_state.font;
    mathed_state.font = font;
    auto r = body();
    mathed_state.font = saved;
    return r;
}

bool stack_low() {
    // Templates and brackets both recurse, so each walk asks this first and reports a failed
    // layout instead of running out of stack.
    return stack_room() < MATHED_STACK_GUARD;
}

// The colour of an opening bracket: raises the depth when bracket colours are on.
int open_bracket_colour(const uint8_t* p) {
    if (!g_pass.brackets) return char_colour();
    // Raised before the colour is picked: the first bracket has depth 1 and takes entry 0, and the
    // sixth takes entry 0 again.
    ++mathed_state.bracket_depth;
    int colour = BRACKET_COLOURS[(mathed_state.bracket_depth - 1) % 5];
    // Complemented like the rest of a selection: blue 1 becomes 6.
    if (selected(offset_of(p))) colour = 7 - colour;
    return colour;
}

// The colour of a closing bracket: the current depth's, then the depth is lowered (not below
// the floor saved when the enclosing slot began).
int close_bracket_colour(const uint8_t* p, uint8_t floor) {
    // A closer with no open partner in its slot takes the character colour and leaves the depth
    // alone.
    if (!g_pass.brackets || mathed_state.bracket_depth <= floor) return char_colour();
    // Picked before the depth is lowered, so a pair matches: the opener that raised the depth to 2
    // used entry 1, and so does its closer.
    int colour = BRACKET_COLOURS[(mathed_state.bracket_depth - 1) % 5];
    if (selected(offset_of(p))) colour = 7 - colour;
    --mathed_state.bracket_depth;
    return colour;
}

// Lays out tokens from left to right, adding each width to x and merging each box into one on a
// common axis. It ends at a code that closes the slot or at a closer that belongs to an opener
// before it, and returns a pointer to that code. Brackets recurse into walk with the same counts;
// templates go through layout_template.
Result walk(const uint8_t* p, int32_t x, int32_t y, SlotBrackets& brackets) {
    if (stack_low()) return FAILED;
    MathEditState& s = mathed_state;
    LayoutBox box = mathed_empty_box();
    LayoutBox previous = mathed_empty_box();  // the element before, for a power's base
    bool have_previous = false;
    // Two power templates in a row have no base between them and are refused; the insertion code
    // puts a placeholder there.
    bool previous_power = false;
    const int32_t x0 = x;
    const uint8_t* q = p;
    for (;;) {
        // Stops the walk when no end code turns up within the longest text.
        if (q - g_cache.base > MATHED_TEXT_MAX) return FAILED;
        const int c = mathed_token_class(q);
        const int bytes = mathed_token_bytes(q);
        LayoutBox font_box = mathed_empty_box();
        switch (c) {
            case MC_END:
            case MC_SLOT_CLOSE:
            case MC_SEPARATOR:
                // No width is added, but the cursor and the nearest-position search need to see
                // this place.
                if (g_pass.placing) token_hook(q, x, y, font_box, 1);
                box.width = static_cast<uint16_t>(x - x0);
                return {q, box};
            case MC_PLAIN:
            case MC_STATEMENT:
            case MC_OPERATOR:
            case MC_PREFIX: {
                int32_t w = 0;
                int cells = 1;
                uint8_t text[TOKEN_TEXT_BUFFER] = {0};
                // In a Base-N mode the same byte is treated as an ordinary token and shown by its
                // text.
                const bool placeholder = q[0] == MATHED_PLACEHOLDER && tok_basen_mode() == 0;
                if (placeholder) {
                    w = cell_width();
                } else {
                    tok_text(text, mathed_token_code(q));
                    w = text_width(text);
                    // At least one cell, so that a token without visible characters still moves
                    // the cursor position on.
                    cells = std::max<int>(1, str_char_count(text));
                }
                font_box.width = static_cast<uint16_t>(w);
                if (g_pass.placing) {
                    // The hook goes first because it sets the attribute with which the token is
                    // then drawn.
                    token_hook(q, x, y, font_box, cells);
                    if (placeholder) {
                        draw_placeholder(x, y);
                    } else {
                        draw_text(x, y, text);
                    }
                }
                mathed_box_merge(&box, w, font_box.height, font_box.depth);
                x += w;
                // The base of a following power is this token alone: in 12 with an exponent, just
                // the 2.
                previous = font_box;
                have_previous = true;
                previous_power = false;
                q += bytes;
                break;
            }
            case MC_HEAD: {
                // No template may stand in the whole part of a mixed fraction.
                if (s.mixed_whole != 0) return FAILED;
                const int index = mathed_template_index(q);
                if (index == TPL_POWER && previous_power) return FAILED;
                // Limits the nesting. The counter is raised once for both the measuring and the
                // placing run below and lowered again on each way out.
                if (s.template_depth >= MATHED_MAX_DEPTH) return FAILED;
                ++s.template_depth;
                const LayoutBox* base = have_previous ? &previous : nullptr;
                Result r{};
                if (g_pass.placing) {
                    // The template's box for the cursor hook comes from the kept slot boxes.
                    const Pass saved = g_pass;
                    // With placing off this call only adds up slot boxes already in the cache;
                    // nothing is drawn and no hook runs.
                    g_pass.placing = false;
                    const Result measured = layout_template(q, x, y, base);
                    g_pass = saved;
                    if (measured.stop == nullptr) {
                        --s.template_depth;
                        return FAILED;
                    }
                    // Must run between the two calls. It needs the finished box, and in the fill
                    // pass it paints the whole template's background, over which the slots then
                    // paint theirs.
                    token_hook(q, x, y, measured.box, mathed_head_cells(index));
                    r = layout_template(q, x, y, base);
                } else {
                    r = layout_template(q, x, y, base);
                }
                --s.template_depth;
                // One template that is too tall makes the layout of the whole text fail.
                if (r.stop == nullptr || r.box.height > MATHED_MAX_HEIGHT) return FAILED;
                mathed_box_merge(&box, r.box.width, r.box.height, r.box.depth);
                x += r.box.width;
                previous = r.box;
                have_previous = true;
                // Remembered so that a power head coming directly after this one is refused.
                previous_power = index == TPL_POWER;
                // The template's result points at its closing code, which is skipped here.
                q = r.stop + mathed_token_bytes(r.stop);
                break;
            }
            case MC_PAREN_OPEN:
            case MC_FUNCTION:
            case MC_BRACE_OPEN:
            case MC_SQUARE_OPEN: {
                // The elements of a list or matrix may hold round brackets and functions, but no
                // braces or square brackets of their own.
                if (s.list_matrix != 0 && (c == MC_BRACE_OPEN || c == MC_SQUARE_OPEN))
                    return FAILED;
                uint8_t text[TOKEN_TEXT_BUFFER] = {0};
                int32_t fw = 0;
                if (c == MC_FUNCTION) {
                    tok_text(text, mathed_token_code(q));
                    const int32_t n = str_length(text);
                    // The function's text without its final '(' (and its blank).
                    int32_t cut = n;
                    while (cut > 0 && text[cut - 1] == ' ') --cut;
                    // For sin( this leaves sin; the bracket is drawn separately so that it can
                    // grow with its contents.
                    if (cut > 0 && text[cut - 1] == '(') --cut;
                    text[cut] = 0;
                    fw = text_width(text);
                }
                if (g_pass.placing) {
                    font_box.width = static_cast<uint16_t>(fw + bracket_width());
                    token_hook(q, x, y, font_box, std::max<int>(1, str_char_count(text) + 1));
                    if (fw > 0) draw_text(x, y, text);
                }
                // Taken before the contents are walked, so that nested brackets get the next
                // colour.
                const int colour = g_pass.placing ? open_bracket_colour(q) : char_colour();
                // The opener can be drawn only once the height of its contents is known, and by
                // then the hooks inside have changed current_attr. Its own attribute is kept here
                // for that moment.
                const uint8_t attr = s.current_attr;
                const int kind = bracket_kind(c);
                ++brackets.count[kind];
                // The contents are walked by the same function with the same counts, and the walk
                // comes back at the closer. The closer's width is already in the returned box,
                // since it was laid out at the end of the contents.
                const Result contents = walk(q + bytes, x + fw + bracket_width(), y, brackets);
                if (contents.stop == nullptr) return FAILED;
                const uint8_t saved_attr = s.current_attr;
                s.current_attr = attr;
                draw_bracket(c, x + fw, y, contents.box, colour);
                s.current_attr = saved_attr;
                const int32_t w = fw + bracket_width() + contents.box.width;
                mathed_box_merge(&box, w, contents.box.height, contents.box.depth);
                x += w;
                // The whole bracketed group becomes the base of a following power, so the exponent
                // rises above the group's full height.
                previous = make_box(w, contents.box.height, contents.box.depth);
                have_previous = true;
                previous_power = false;
                const int closer = mathed_token_class(contents.stop);
                const bool matched = (closer == MC_PAREN_CLOSE && kind == 0) ||
                                     (closer == MC_BRACE_CLOSE && kind == 1) ||
                                     (closer == MC_SQUARE_CLOSE && kind == 2);
                // An unclosed opener ends where the contents ended, and the stop is handed
                // outwards for an outer level to judge. In {(} the inner walk stops at }, the (
                // level finds no match and passes it on, and the { level accepts it.
                if (!matched) {
                    box.width = static_cast<uint16_t>(x - x0);
                    return {contents.stop, box};
                }
                q = contents.stop + mathed_token_bytes(contents.stop);
                break;
            }
            case MC_PAREN_CLOSE:
            case MC_BRACE_CLOSE:
            case MC_SQUARE_CLOSE: {
                if (s.list_matrix != 0 && c != MC_PAREN_CLOSE) return FAILED;
                const int kind = bracket_kind(c);
                // True when an opener of this kind is still waiting. In )() the first closer sees
                // 0 > 0 and is a stray that moves count and lowest to -1; the opener raises the
                // count to 0, and the last closer sees 0 > -1 and belongs.
                const bool belongs = brackets.count[kind] > brackets.lowest[kind];
                --brackets.count[kind];
                brackets.lowest[kind] = std::min(brackets.lowest[kind], brackets.count[kind]);
                if (g_pass.placing) {
                    font_box.width = static_cast<uint16_t>(bracket_width());
                    token_hook(q, x, y, font_box, 1);
                    const int colour = close_bracket_colour(q, g_bracket_floor);
                    // At this point box holds what stands before the closer in this walk. For a
                    // matched pair that is the contents, so both brackets come out equally tall.
                    draw_bracket(c, x, y, box, colour);
                }
                x += bracket_width();
                box.width = static_cast<uint16_t>(x - x0);
                previous = make_box(bracket_width(), box.height, box.depth);
                have_previous = true;
                previous_power = false;
                // Returned without stepping over it, so that the opener's level can compare the
                // kinds. A stray closer is treated as an ordinary sign and the walk goes on.
                if (belongs) return {q, box};
                q += bytes;
                break;
            }
            case MC_LIST_CLOSE:
            case MC_MATRIX_CLOSE:
                // These codes end an element only while a list or matrix is being laid out.
                if (s.list_matrix == 0) return FAILED;
                if (g_pass.placing) token_hook(q, x, y, font_box, 1);
                box.width = static_cast<uint16_t>(x - x0);
                return {q, box};
            default:
                return FAILED;
        }
    }
}

// ---- Template layouts --------------------------------------------------------------------------

// Slot contents in the small font.
Result small_slot(const uint8_t* p, int32_t x, int32_t y) {
    // Has to be paired with small_measure: the cache does not notice when a slot is measured in
    // one font and placed in the other.
    return with_font(MATHED_FONT_SMALL, [&] { return place_slot(p, x, y); });
}

// The measure of a slot in the small font.
Result small_measure(const uint8_t* p) {
    return with_font(MATHED_FONT_SMALL, [&] { return measure_slot(p); });
}

// The null test comes first, so a failed result can be passed in directly.
bool stopped_at(const Result& r, uint8_t code) {
    return r.stop != nullptr && r.stop[0] == code;
}

// The body close that must follow a template's last slot close; null when it is missing.
const uint8_t* body_close_after(const uint8_t* slot_close) {
    return slot_close != nullptr && slot_close[1] == MATHED_BODY_CLOSE ? slot_close + 1 : nullptr;
}

// A template's result: its closing code and box, or a failure when the code is missing.
Result closed_at(const uint8_t* close, const LayoutBox& box) {
    return close != nullptr ? Result{close, box} : FAILED;
}

int bar_rows_top(int32_t y) {
    // The bar is two rows thick: y + 1 and y + 2 in the normal font, y and y + 1 in the small one.
    return small_font() ? y : y + 1;
}

// The radical sign whose radicand box (axis y) starts at rx; the sign's box top lies 4 above.
void draw_radical(int32_t rx, int32_t y, const LayoutBox& radicand) {
    if (!drawing()) return;
    const int colour = char_colour();
    int32_t top = 0;
    int32_t bottom = 0;
    ink_rows(y, radicand, &top, &bottom);
    top -= 4;
    // The sign fits the box that tpl_root computes. A radicand 36 wide at rx = 15 gets a bar
    // ending at column 56, the last one of a box 57 wide.
    const int32_t bar_end = rx + radicand.width + 5;
    rect(rx - 2, top + 1, bar_end, top + 2, colour);  // the bar, 2 pixels thick
    line(rx - 2, top + 1, rx - 7, bottom, colour);    // the long stroke
    line(rx - 3, top + 1, rx - 8, bottom, colour);
    line(rx - 8, bottom, rx - 11, bottom - 7, colour);  // the short stroke
    line(rx - 12, bottom - 6, rx - 14, bottom - 5, colour);
}

Result tpl_root(const uint8_t* head, int32_t x, int32_t y) {
    const uint8_t* slot = head + mathed_slot_offset(0, head);
    const Result rad = measure_slot(slot);
    if (!stopped_at(rad, MATHED_SLOT_CLOSE)) return FAILED;
    // 15 columns for the sign on the left, 6 on the right and 4 rows above for the bar.
    const LayoutBox b = make_box(rad.box.width + 21, rad.box.height + 4, rad.box.depth);
    if (g_pass.placing) {
        // Drawn before the slot, while current_attr still belongs to the template's head; the
        // tokens in the slot change it.
        draw_radical(x + 15, y, rad.box);
        if (place_slot(slot, x + 15, y).stop == nullptr) return FAILED;
    }
    return closed_at(body_close_after(rad.stop), b);
}

Result tpl_abs(const uint8_t* head, int32_t x, int32_t y) {
    const uint8_t* slot = head + mathed_slot_offset(0, head);
    const Result arg = measure_slot(slot);
    if (!stopped_at(arg, MATHED_SLOT_CLOSE)) return FAILED;
    // Seven columns on each side hold a three-pixel bar and its gaps, and the contents start at x
    // + 7.
    const LayoutBox b = make_box(arg.box.width + 14, arg.box.height + 3, arg.box.depth);
    if (g_pass.placing) {
        int32_t top = 0;
        int32_t bottom = 0;
        ink_rows(y, b, &top, &bottom);
        rect(x + 2, top, x + 4, bottom, char_colour());
        rect(x + b.width - 5, top, x + b.width - 3, bottom, char_colour());
        if (place_slot(slot, x + 7, y).stop == nullptr) return FAILED;
    }
    return closed_at(body_close_after(arg.stop), b);
}

// A raised exponent at ex against a base box standing on axis y.
Result raised(const uint8_t* slot, int32_t ex, int32_t y, const LayoutBox& base, int32_t* width) {
    const Result e = small_measure(slot);
    if (!stopped_at(e, MATHED_SLOT_CLOSE)) return FAILED;
    const int32_t base_top = y - above(base);
    // The exponent's box ends 12 rows below the top of the base. With a plain base (24, depth 9)
    // and exponent (17, depth 5) at y = 100, the base's top is 85 and the exponent's axis 92, so
    // it covers 80 to 96.
    const int32_t exp_axis = base_top + 12 - e.box.depth;
    if (g_pass.placing && small_slot(slot, ex, exp_axis).stop == nullptr) return FAILED;
    *width = e.box.width;
    // The 12 shared rows are subtracted once: 17 + 24 - 12 = 29 rows with depth 9, which puts the
    // top at 80 for an axis of 100. The depth stays the base's.
    return {e.stop, make_box(e.box.width, e.box.height + base.height - 12, base.depth)};
}

Result tpl_power(const uint8_t* head, int32_t x, int32_t y, const LayoutBox* base) {
    // Without an element before it the power is raised as if over a plain line of text.
    const LayoutBox b = base != nullptr ? *base : mathed_empty_box();
    int32_t w = 0;
    const Result r = raised(head + mathed_slot_offset(0, head), x + 1, y, b, &w);
    if (r.stop == nullptr) return FAILED;
    // One column before the exponent and two behind it. A power has no body codes, so its slot
    // close is also its last code.
    return closed_at(r.stop, make_box(w + 3, r.box.height, r.box.depth));
}

Result tpl_exp(const uint8_t* head, int32_t x, int32_t y) {
    const uint8_t e[2] = {'e', 0};
    const uint8_t ten[2] = {0xB5, 0};
    const uint8_t* ch = mathed_token_code(head) == MATHED_HEAD_EXP ? e : ten;
    const int32_t cw = text_width(ch);
    if (g_pass.placing) draw_text(x, y, ch);
    int32_t w = 0;
    // The base is the letter just drawn, so the empty one-line box gives its height.
    const Result r =
        raised(head + mathed_slot_offset(0, head), x + cw + 1, y, mathed_empty_box(), &w);
    if (r.stop == nullptr) return FAILED;
    return closed_at(body_close_after(r.stop), make_box(cw + w + 3, r.box.height, r.box.depth));
}

Result tpl_xroot(const uint8_t* head, int32_t x, int32_t y) {
    const uint8_t* index_slot = head + mathed_slot_offset(0, head);
    const uint8_t* rad_slot = head + mathed_slot_offset(1, head);
    const Result index = small_measure(index_slot);
    const Result rad = measure_slot(rad_slot);
    if (!stopped_at(index, MATHED_SLOT_CLOSE) || !stopped_at(rad, MATHED_SLOT_CLOSE)) return FAILED;
    const int32_t iw = index.box.width;
    // The index overlaps the root by 9 rows. A plain radicand and index give 24 + 4 + 17 - 9 = 36
    // rows with depth 9.
    const LayoutBox b =
        make_box(rad.box.width + iw + 18, rad.box.height + 4 + index.box.height - 9, rad.box.depth);
    if (g_pass.placing) {
        const int32_t root_top = y - above(rad.box) - 4;
        // Puts the bottom of the index box 9 rows below the top of the root, matching the overlap
        // counted in the height. With plain slots the root's top is y - 19 and the index's axis y
        // - 15.
        const int32_t index_axis = root_top + 9 - index.box.depth;
        if (small_slot(index_slot, x + 3, index_axis).stop == nullptr) return FAILED;
        draw_radical(x + iw + 9, y, rad.box);
        if (place_slot(rad_slot, x + iw + 9, y).stop == nullptr) return FAILED;
    }
    return closed_at(body_close_after(rad.stop), b);
}

// A fraction of two slots at x: its width in *width.
Result fraction_at(const uint8_t* num_slot, const uint8_t* den_slot, int32_t x, int32_t y) {
    const Result num = measure_slot(num_slot);
    const Result den = measure_slot(den_slot);
    if (!stopped_at(num, MATHED_SLOT_CLOSE) || !stopped_at(den, MATHED_SLOT_CLOSE)) return FAILED;
    // The wider slot sets the width, with 4 columns beyond it on each side; the narrower one is
    // centred.
    const int32_t W = std::max(num.box.width, den.box.width) + 8;
    if (g_pass.placing) {
        // Between the slots' ink: with plain slots in the normal font the numerator's ink ends on
        // row y, the bar takes y + 1 and y + 2, and the denominator's ink begins on y + 6.
        const int32_t bar = bar_rows_top(y);
        rect(x + 1, bar, x + W - 1, bar + 1, char_colour());
        if (place_slot(num_slot, x + (W - num.box.width) / 2, y - 5 - num.box.depth).stop ==
            nullptr) {
            return FAILED;
        }
        if (place_slot(den_slot, x + (W - den.box.width) / 2, y + above(den.box)).stop == nullptr) {
            return FAILED;
        }
    }
    // The denominator's box begins at the axis, so its height is the depth; the numerator's box
    // ends 5 rows above. Two plain lines give 24 + 5 + 24 = 53 rows with depth 24.
    return {den.stop, make_box(W, num.box.height + 5 + den.box.height, den.box.height)};
}

Result tpl_fraction(const uint8_t* head, int32_t x, int32_t y) {
    const Result r =
        fraction_at(head + mathed_slot_offset(0, head), head + mathed_slot_offset(1, head), x, y);
    if (r.stop == nullptr) return FAILED;
    return closed_at(body_close_after(r.stop), r.box);
}

// The whole part of a mixed fraction: a digit, sign or placeholder, then digits only.
bool plain_whole(const uint8_t* p) {
    // Accepts an empty slot, 12 or a sign followed by digits; 1-2 is refused at its second
    // character. Any byte that is neither a digit nor the slot close ends the scan, the end of the
    // text included.
    const uint8_t* q = p;
    if (q[0] == MATHED_SLOT_CLOSE) return true;
    if (!(tok_is_digit(q) != 0 || q[0] == TOK_NEGATE || q[0] == TOK_MINUS || q[0] == TOK_PLUS ||
          q[0] == MATHED_PLACEHOLDER)) {
        return false;
    }
    ++q;
    while (q[0] != MATHED_SLOT_CLOSE) {
        if (tok_is_digit(q) == 0) return false;
        ++q;
    }
    return true;
}

Result tpl_mixed(const uint8_t* head, int32_t x, int32_t y) {
    const uint8_t* whole_slot = head + mathed_slot_offset(0, head);
    if (!plain_whole(whole_slot)) return FAILED;
    MathEditState& s = mathed_state;
    const uint8_t saved = s.mixed_whole;
    // Makes the walk refuse templates in this slot. It is restored before the fraction is laid
    // out, whose two slots may hold templates.
    s.mixed_whole = 1;
    const Result whole = measure_slot(whole_slot);
    // When only measuring, the measure stands in for the placed result, so that one test covers
    // both cases.
    Result placed = whole;
    if (g_pass.placing && whole.stop != nullptr) placed = place_slot(whole_slot, x, y);
    s.mixed_whole = saved;
    if (!stopped_at(whole, MATHED_SLOT_CLOSE) || placed.stop == nullptr) return FAILED;
    const int32_t fx = x + whole.box.width + 3;
    const Result f =
        fraction_at(head + mathed_slot_offset(1, head), head + mathed_slot_offset(2, head), fx, y);
    if (f.stop == nullptr) return FAILED;
    LayoutBox b = make_box(whole.box.width + 3, whole.box.height, whole.box.depth);
    // Merged on the common axis, so the whole number stands level with the bar.
    mathed_box_merge(&b, f.box.width, f.box.height, f.box.depth);
    return closed_at(body_close_after(f.stop), b);
}

// Brackets sized to a box, placed around contents drawn by the caller: the opener at x.
void sized_brackets(int32_t x, int32_t y, const LayoutBox& contents) {
    // These brackets belong to the template and not to the text: they take the character colour
    // and do not count in the bracket depth.
    const int colour = char_colour();
    draw_bracket(MC_PAREN_OPEN, x, y, contents, colour);
    draw_bracket(MC_PAREN_CLOSE, x + bracket_width() + contents.width, y, contents, colour);
}

Result tpl_derivative(const uint8_t* head, int32_t x, int32_t y) {
    const bool second = mathed_token_code(head) == MATHED_HEAD_DERIV2;
    const uint8_t* expr_slot = head + mathed_slot_offset(0, head);
    const uint8_t* point_slot = head + mathed_slot_offset(1, head);
    const uint8_t top_text[4] = {'d', 0xE5, 0xC2, 0};
    const uint8_t bottom_text[5] = {'d', 0x90, 0xE5, 0xC2, 0};
    uint8_t upper[4];
    uint8_t lower[5];
    std::memcpy(upper, top_text, sizeof upper);
    std::memcpy(lower, bottom_text, sizeof lower);
    // Both labels are built in their longer form for the second derivative and cut short here for
    // the first.
    if (!second) {
        upper[1] = 0;
        lower[2] = 0;
    }
    const int32_t lower_w = text_width(lower);
    const int32_t stack_w = lower_w + 7;
    // Rows from the axis up to the top of the upper label, and down to the top of the lower one.
    // In the normal font this gives a box of 23 + 6 + 24 = 53 rows with depth 24, the same as a
    // fraction of two plain lines.
    const int up = small_font() ? 17 : 23;
    const int down = small_font() ? 4 : 6;
    // The stack's box: the d's text cell above, dX's below, in box rows.
    const LayoutBox stack =
        make_box(stack_w, up + ink_offset() + down + font_height() - ink_offset(),
                 down + font_height() - ink_offset());
    const Result expr = measure_slot(expr_slot);
    if (!stopped_at(expr, MATHED_SLOT_SEP)) return FAILED;
    const Result point = small_measure(point_slot);
    if (!stopped_at(point, MATHED_SLOT_CLOSE)) return FAILED;
    const uint8_t eq_text[3] = {0x90, '=', 0};
    // Measured in the small font because it is drawn in it; the normal font's width would push the
    // point away from it.
    const int32_t eq_w = with_font(MATHED_FONT_SMALL, [&] { return text_width(eq_text); });
    const int32_t bw = bracket_width();
    const int32_t ex = x + stack_w;
    const int32_t bar_x = ex + bw * 2 + expr.box.width;
    const int32_t sub_x = bar_x + 3 + 2;
    // The point is lowered like a subscript: its box top 3 pixels above the axis.
    const int32_t sub_top = y - (small_font() ? 7 : 3);
    const LayoutBox eq_box = make_box(eq_w, 17, 5);
    LayoutBox sub = make_box(0, 0, 0);
    mathed_box_merge(&sub, eq_w, eq_box.height, eq_box.depth);
    mathed_box_merge(&sub, point.box.width, point.box.height, point.box.depth);
    // The two parts share one axis, low enough for the taller one to start at sub_top. A plain
    // point in the normal font gives y - 3 + 12 = y + 9.
    const int32_t sub_axis = sub_top + above(sub);
    if (g_pass.placing) {
        const int32_t upper_w = text_width(upper);
        // Adding text_top() cancels what draw_text subtracts, so the cell's top lands exactly on y
        // - up.
        draw_text(x + (stack_w - upper_w) / 2, y - up + text_top(), upper);
        draw_text(x + 3, y + down + text_top(), lower);
        const int32_t bar = bar_rows_top(y);
        rect(x + 1, bar, x + stack_w - 2, bar + 1, char_colour());
        sized_brackets(ex, y, expr.box);
        if (place_slot(expr_slot, ex + bw, y).stop == nullptr) return FAILED;
        int32_t top = 0;
        int32_t bottom = 0;
        ink_rows(y, mathed_empty_box(), &top, &bottom);
        rect(bar_x + 1, top, bar_x + 3, bottom, char_colour());
        with_font(MATHED_FONT_SMALL, [&] {
            draw_text(sub_x, sub_axis, eq_text);
            return 0;
        });
        if (small_slot(point_slot, sub_x + eq_w, sub_axis).stop == nullptr) return FAILED;
    }
    LayoutBox b = stack;
    mathed_box_merge(&b, bw * 2 + expr.box.width, expr.box.height, expr.box.depth);
    mathed_box_merge(&b, 5, font_height(), font_depth());
    // The depth is the distance from the axis to the bottom of the lowered point: for 17 rows
    // starting at y - 3 that is 14.
    mathed_box_merge(&b, sub.width, sub.height, sub_top + sub.height - y);
    return closed_at(point.stop, b);
}

Result tpl_integral(const uint8_t* head, int32_t x, int32_t y) {
    const uint8_t* f_slot = head + mathed_slot_offset(0, head);
    const uint8_t* lo_slot = head + mathed_slot_offset(1, head);
    const uint8_t* hi_slot = head + mathed_slot_offset(2, head);
    const Result f = measure_slot(f_slot);
    const Result lo = small_measure(lo_slot);
    const Result hi = small_measure(hi_slot);
    if (!stopped_at(f, MATHED_SLOT_SEP) || !stopped_at(lo, MATHED_SLOT_SEP) ||
        !stopped_at(hi, MATHED_SLOT_CLOSE)) {
        return FAILED;
    }
    // Both limits start at the same column, and the integrand begins behind the wider one.
    const int32_t G = std::max(lo.box.width, hi.box.width);
    const uint8_t dx[3] = {'d', 0x90, 0};
    const int32_t dxw = text_width(dx);
    // The upper limit's box ends 12 rows above the axis and the lower one's begins 6 rows below
    // it, whatever their heights.
    const int32_t hi_axis = y - 12 - hi.box.depth;
    const int32_t lo_axis = y + 6 + above(lo.box);
    LayoutBox b = make_box(0, 0, 0);
    mathed_box_merge(&b, 0, font_height(), font_depth());
    // A depth of 0 makes the merge raise only the part over the axis; the next merge, with height
    // equal to depth, extends only the part below. Plain limits reach from y - 29 to y + 23,
    // giving 52 rows with depth 23.
    mathed_box_merge(&b, 0, (y - (hi_axis - above(hi.box))), 0);
    mathed_box_merge(&b, 0, lo_axis + lo.box.depth - y, lo_axis + lo.box.depth - y);
    mathed_box_merge(&b, G + 21 + f.box.width + dxw, f.box.height, f.box.depth);
    if (g_pass.placing) {
        int32_t top = 0;
        int32_t bottom = 0;
        // The sign is drawn over the whole box, so it grows with a tall integrand or tall limits.
        ink_rows(y, b, &top, &bottom);
        const int colour = char_colour();
        const int32_t sx0 = x + 3;
        rect(sx0 + 5, top + 3, sx0 + 6, bottom - 3, colour);  // the stem
        line(sx0 + 7, top + 2, sx0 + 8, top + 1, colour);
        line(sx0 + 9, top, sx0 + 10, top, colour);
        line(sx0 + 4, bottom - 2, sx0 + 3, bottom - 1, colour);
        line(sx0 + 2, bottom, sx0 + 1, bottom, colour);
        if (small_slot(lo_slot, x + 18, lo_axis).stop == nullptr) return FAILED;
        if (small_slot(hi_slot, x + 18, hi_axis).stop == nullptr) return FAILED;
        if (place_slot(f_slot, x + G + 21, y).stop == nullptr) return FAILED;
        draw_text(x + G + 21 + f.box.width, y, dx);
    }
    return closed_at(hi.stop, b);
}

Result tpl_sum(const uint8_t* head, int32_t x, int32_t y) {
    // The slots are stored as term, variable, start and end, but the variable and start are drawn
    // below the sign and the end above it.
    const uint8_t* f_slot = head + mathed_slot_offset(0, head);
    const uint8_t* var_slot = head + mathed_slot_offset(1, head);
    const uint8_t* start_slot = head + mathed_slot_offset(2, head);
    const uint8_t* end_slot = head + mathed_slot_offset(3, head);
    const Result f = measure_slot(f_slot);
    const Result var = small_measure(var_slot);
    const Result start = small_measure(start_slot);
    const Result end = small_measure(end_slot);
    if (!stopped_at(f, MATHED_SLOT_SEP) || !stopped_at(var, MATHED_SLOT_SEP) ||
        !stopped_at(start, MATHED_SLOT_SEP) || !stopped_at(end, MATHED_SLOT_CLOSE)) {
        return FAILED;
    }
    const uint8_t eq[2] = {'=', 0};
    const int32_t eqw = with_font(MATHED_FONT_SMALL, [&] { return text_width(eq); });
    LayoutBox lower = make_box(0, 0, 0);
    mathed_box_merge(&lower, var.box.width, var.box.height, var.box.depth);
    mathed_box_merge(&lower, eqw, 17, 5);
    mathed_box_merge(&lower, start.box.width, start.box.height, start.box.depth);
    // At least 27 columns, room for the 24-pixel sign; wider limits widen the column and the sign
    // is centred in it.
    const int32_t C = std::max<int32_t>({lower.width, end.box.width, 27});
    // The line under the sign starts 13 rows below the axis and the end value finishes 19 rows
    // above it. With plain limits the axes are y + 25 and y - 24, and the whole box has 66 rows
    // with depth 30.
    const int32_t lower_axis = y + 13 + above(lower);
    const int32_t upper_axis = y - 19 - end.box.depth;
    const int32_t bw = bracket_width();
    LayoutBox b = make_box(0, 0, 0);
    mathed_box_merge(&b, C, 13 + 14, 14);
    mathed_box_merge(&b, 0, y - (upper_axis - above(end.box)), 0);
    mathed_box_merge(&b, 0, lower_axis + lower.depth - y, lower_axis + lower.depth - y);
    // One column less because the opening bracket starts on the last column of the sign's part.
    mathed_box_merge(&b, bw * 2 + f.box.width - 1, f.box.height, f.box.depth);
    if (g_pass.placing) {
        const int colour = char_colour();
        const int32_t left = x + (C - 24) / 2;
        const int32_t top = y - 13 + ink_offset();
        const int32_t bottom = y + 14 + ink_offset();
        const int32_t mid = (top + bottom) / 2;
        rect(left, top, left + 23, top + 1, colour);
        rect(left, bottom - 1, left + 23, bottom, colour);
        line(left + 1, top + 2, left + 11, mid, colour);
        line(left + 2, top + 2, left + 12, mid, colour);
        line(left + 11, mid, left + 1, bottom - 2, colour);
        int32_t lx = x + (C - lower.width) / 2;
        if (small_slot(var_slot, lx, lower_axis).stop == nullptr) return FAILED;
        // The variable, the equals sign and the start value follow one another on a single axis,
        // each placed by the measured width of the one before.
        lx += var.box.width;
        with_font(MATHED_FONT_SMALL, [&] {
            draw_text(lx, lower_axis, eq);
            return 0;
        });
        lx += eqw;
        if (small_slot(start_slot, lx, lower_axis).stop == nullptr) return FAILED;
        if (small_slot(end_slot, x + (C - end.box.width) / 2, upper_axis).stop == nullptr) {
            return FAILED;
        }
        sized_brackets(x + C - 1, y, f.box);
        if (place_slot(f_slot, x + C - 1 + bw, y).stop == nullptr) return FAILED;
    }
    return closed_at(end.stop, b);
}

Result tpl_logab(const uint8_t* head, int32_t x, int32_t y) {
    const uint8_t* base_slot = head + mathed_slot_offset(0, head);
    const uint8_t* arg_slot = head + mathed_slot_offset(1, head);
    const Result base = small_measure(base_slot);
    const Result arg = measure_slot(arg_slot);
    if (!stopped_at(base, MATHED_SLOT_SEP) || !stopped_at(arg, MATHED_SLOT_CLOSE)) return FAILED;
    const uint8_t log[4] = {'l', 'o', 'g', 0};
    const int32_t lw = text_width(log);
    const int32_t base_top = y - (small_font() ? 7 : 3);
    // The base hangs from a fixed top row near the axis, so a tall base grows downwards and does
    // not climb into the text line.
    const int32_t base_axis = base_top + above(base.box);
    const int32_t bw = bracket_width();
    LayoutBox b = make_box(lw, font_height(), font_depth());
    const int32_t base_bottom = base_axis + base.box.depth;
    mathed_box_merge(&b, base.box.width, base_bottom - base_top, base_bottom - y);
    mathed_box_merge(&b, 2 * bw + arg.box.width, arg.box.height, arg.box.depth);
    if (g_pass.placing) {
        draw_text(x, y, log);
        if (small_slot(base_slot, x + lw, base_axis).stop == nullptr) return FAILED;
        const int32_t ax = x + lw + base.box.width;
        sized_brackets(ax, y, arg.box);
        if (place_slot(arg_slot, ax + bw, y).stop == nullptr) return FAILED;
    }
    return closed_at(arg.stop, b);
}

// Elements of a list (separated by 0x1C, ended by 0x94) from first.
Result tpl_list(const uint8_t* head, int32_t x, int32_t y) {
    MathEditState& s = mathed_state;
    // A list or matrix within another is refused, even inside a template in an element, as the
    // flag stays set until the outer one is done. Since it was 0 on entry, each exit sets it back
    // to 0.
    if (s.list_matrix != 0) return FAILED;
    s.list_matrix = 1;
    const int32_t bw = bracket_width();
    const uint8_t* element = head + mathed_slot_offset(0, head);
    // Measure every element first.
    LayoutBox contents = make_box(0, font_height(), font_depth());
    const uint8_t* q = element;
    int count = 0;
    Result r = FAILED;
    for (;;) {
        r = measure_slot(q);
        // Twenty elements are the limit; the 21st makes the layout fail.
        if (r.stop == nullptr || ++count > 20) {
            s.list_matrix = 0;
            return FAILED;
        }
        mathed_box_merge(&contents, r.box.width, r.box.height, r.box.depth);
        if (r.stop[0] != MATHED_SLOT_SEP) break;
        // The room for the comma. The placing loop below must advance by the same amount, or the
        // closing bracket misses the measured width.
        mathed_box_merge(&contents, bw, 0, 0);
        q = r.stop + 1;
    }
    if (r.stop[0] != MATHED_LIST_CLOSE) {
        s.list_matrix = 0;
        return FAILED;
    }
    const uint8_t* close = r.stop;
    if (g_pass.placing) {
        const int colour = char_colour();
        draw_bracket(MC_BRACE_OPEN, x, y, contents, colour);
        int32_t ex = x + bw;
        q = element;
        const uint8_t comma[2] = {',', 0};
        for (;;) {
            // Comes from the cache, so asking again for the width and the stop costs no second
            // walk.
            const Result m = measure_slot(q);
            if (place_slot(q, ex, y).stop == nullptr) {
                s.list_matrix = 0;
                return FAILED;
            }
            ex += m.box.width;
            if (m.stop[0] != MATHED_SLOT_SEP) break;
            draw_text(ex, y, comma);
            ex += bw;
            q = m.stop + 1;
        }
        draw_bracket(MC_BRACE_CLOSE, ex, y, contents, colour);
    }
    s.list_matrix = 0;
    return {close, make_box(contents.width + 2 * bw, contents.height, contents.depth)};
}

Result tpl_matrix(const uint8_t* head, int32_t x, int32_t y) {
    MathEditState& s = mathed_state;
    if (s.list_matrix != 0) return FAILED;
    s.list_matrix = 1;
    struct Cell {
        const uint8_t* at;
        LayoutBox box;
    };
    Cell cells[6][6] = {};
    int columns_in[6] = {};
    int rows = 0;
    int columns = 0;
    // Steps over the head and the outer opening code.
    const uint8_t* q = head + mathed_token_bytes(head) + 1;  // the first row open
    // Every failure after the flag is set has to go through here; a flag left at 1 would make the
    // next list or matrix fail.
    auto fail = [&] {
        s.list_matrix = 0;
        return FAILED;
    };
    while (q[0] == MATHED_MATRIX_OPEN) {
        if (rows >= 6) return fail();
        ++q;
        int c = 0;
        for (;;) {
            // Checked before the cell is stored, so the table of 6 by 6 cannot be overrun.
            if (c >= 6) return fail();
            const Result r = measure_slot(q);
            if (r.stop == nullptr) return fail();
            cells[rows][c] = {q, r.box};
            ++c;
            if (r.stop[0] == MATHED_SLOT_SEP) {
                q = r.stop + 1;
                continue;
            }
            if (r.stop[0] != MATHED_MATRIX_CLOSE) return fail();
            q = r.stop + 1;
            break;
        }
        // Rows may have different lengths: the longest one sets the number of columns, and a
        // shorter row leaves its last places blank.
        columns_in[rows] = c;
        columns = std::max(columns, c);
        ++rows;
    }
    if (rows == 0 || q[0] != MATHED_MATRIX_CLOSE) return fail();
    const uint8_t* close = q;
    int32_t col_w[6] = {};
    int row_above[6] = {};
    int row_depth[6] = {};
    for (int r = 0; r < rows; ++r) {
        // Each row is at least as tall as a line of text, even when its cells are not.
        row_above[r] = font_height() - font_depth();
        row_depth[r] = font_depth();
        for (int c = 0; c < columns_in[r]; ++c) {
            col_w[c] = std::max<int32_t>(col_w[c], cells[r][c].box.width);
            row_above[r] = std::max(row_above[r], above(cells[r][c].box));
            row_depth[r] = std::max<int>(row_depth[r], cells[r][c].box.depth);
        }
    }
    int32_t width = 0;
    for (int c = 0; c < columns; ++c) width += col_w[c];
    // Gaps of 21 pixels between the columns. Each accepted row has at least one cell, so columns
    // is 1 or more here.
    width += 21 * (columns - 1);
    // Row axes relative to the first row's axis.
    int32_t axis[6] = {};
    for (int r = 1; r < rows; ++r) {
        // Rows are 3 apart, box to box. Three plain rows in the normal font have their axes at 0,
        // 27 and 54.
        axis[r] = axis[r - 1] + row_depth[r - 1] + 3 + row_above[r];
    }
    int32_t centre = 0;
    if (rows % 2 == 1) {
        // An odd number of rows puts the middle row on the text's axis: 27 for three plain rows.
        centre = axis[rows / 2];
    } else {
        // Between the two middle rows, the gap standing where a fraction's gap would.
        const int r = rows / 2 - 1;
        // For two plain rows this is 0 + 9 + 4 = 13, so the rows stand at y - 13 and y + 14 and
        // the box runs from y - 28 to y + 23, 51 rows with depth 23.
        centre = axis[r] + row_depth[r] + 4;
    }
    const int32_t top = -row_above[0] - centre;  // box top relative to y
    const int32_t bottom = axis[rows - 1] + row_depth[rows - 1] - centre;
    const LayoutBox contents = make_box(width, bottom - top, bottom);
    const int32_t bw = bracket_width();
    if (g_pass.placing) {
        const int colour = char_colour();
        draw_bracket(MC_MATRIX_OPEN, x, y, contents, colour);
        for (int r = 0; r < rows; ++r) {
            int32_t cx = x + bw;
            for (int c = 0; c < columns_in[r]; ++c) {
                // Each cell is centred in its column, which is as wide as its widest cell.
                const int32_t ex = cx + (col_w[c] - cells[r][c].box.width) / 2;
                if (place_slot(cells[r][c].at, ex, y + axis[r] - centre).stop == nullptr) {
                    return fail();
                }
                cx += col_w[c] + 21;
            }
        }
        draw_bracket(MC_MATRIX_CLOSE, x + bw + width, y, contents, colour);
    }
    s.list_matrix = 0;
    return {close, make_box(width + 2 * bw, contents.height, contents.depth)};
}

Result layout_template(const uint8_t* head, int32_t x, int32_t y, const LayoutBox* base) {
    // Each layout measures its slots, computes its box and, when placing, draws its signs and
    // places the slots. Only the power needs the element before it. An index with no layout here
    // fails.
    switch (mathed_template_index(head)) {
        case TPL_SQRT:
            return tpl_root(head, x, y);
        case TPL_ABS:
            return tpl_abs(head, x, y);
        case TPL_EXP:
        case TPL_TEN_POWER:
            return tpl_exp(head, x, y);
        case TPL_POWER:
            return tpl_power(head, x, y, base);
        case TPL_XROOT:
            return tpl_xroot(head, x, y);
        case TPL_FRACTION:
            return tpl_fraction(head, x, y);
        case TPL_MIXED:
            return tpl_mixed(head, x, y);
        case TPL_DERIV:
        case TPL_DERIV2:
            return tpl_derivative(head, x, y);
        case TPL_INTEGRAL:
            return tpl_integral(head, x, y);
        case TPL_SUM:
            return tpl_sum(head, x, y);
        case TPL_LIST:
            return tpl_list(head, x, y);
        case TPL_MATRIX:
            return tpl_matrix(head, x, y);
        case TPL_LOGAB:
            return tpl_logab(head, x, y);
        default:
            return FAILED;
    }
}

// Depths and flags of a walk back to their start values.
void reset_walk_state() {
    // Needed before every walk from the top: a failed walk can leave the nesting count raised, and
    // unclosed brackets leave the depth raised. Without it the drawing pass would start from the
    // depths of the fill pass.
    MathEditState& s = mathed_state;
    g_bracket_floor = 0;
    s.template_depth = 0;
    s.bracket_depth = 0;
    s.list_matrix = 0;
    s.mixed_whole = 0;
}

}  // namespace

LayoutBox mathed_empty_box() {
    return small_font() ? LayoutBox{0, 17, 5} : LayoutBox{0, 24, 9};
}

void mathed_box_merge(LayoutBox* box, int32_t width, int32_t height, int32_t depth) {
    // Rows over and under the axis are compared separately, so the result can be taller than
    // either part. A box of 24 rows with depth 9 merged with one of 53 and 24 takes 29 above and
    // 24 below.
    const int32_t up = std::max<int32_t>(above(*box), height - depth);
    const int32_t down = std::max<int32_t>(box->depth, depth);
    *box = make_box(box->width + width, up + down, down);
}

const uint8_t* mathed_measure(const uint8_t* p, LayoutBox* box, int32_t x, int32_t y,
                              const MathCanvas* canvas) {
    MathEditState& s = mathed_state;
    // A call made while another lasts keeps the other's cache, canvas and walk state.
    const MathCanvas* const saved_canvas = g_canvas;
    // Set before measuring, because text widths come from the canvas.
    g_canvas = canvas;
    const uint32_t saved_stamp = g_cache.stamp;
    const uint8_t* const saved_base = g_cache.base;
    const Pass saved_pass = g_pass;
    const uint8_t saved_depths[5] = {s.template_depth, s.bracket_depth, s.list_matrix,
                                     s.mixed_whole, g_bracket_floor};
    // Counted apart from the cache's stamp, which is put back at the end. A call nested in another
    // therefore gets a number of its own, and entries it overwrote are simply measured again by
    // the outer call.
    static uint32_t next_stamp = 0;
    // Zero is skipped when the counter wraps, since entries that were never filled carry stamp 0.
    if (++next_stamp == 0) ++next_stamp;
    g_cache.stamp = next_stamp;
    // Offsets count from the start of the editor's text when p lies inside it, so a walk from the
    // middle indexes the same entries as one from the beginning.
    g_cache.base = s.text != nullptr && p >= s.text && p < s.text + MATHED_TEXT_BYTES ? s.text : p;
    reset_walk_state();
    g_pass = Pass{};
    // The whole text is measured before anything is painted, so a text that cannot be laid out
    // leaves the screen as it was.
    const Result measured = measure_slot(p);
    Result r = measured;
    if (measured.stop != nullptr) {
        const bool draw = s.layout_mode == MATHED_DRAW;
        // A plain measure places the text too while editing, without painting, because the
        // cursor's position is found by the hook.
        const bool place = draw || s.layout_mode == MATHED_LOCATE ||
                           s.layout_mode == MATHED_NEAREST || s.edit_mode != 0;
        if (s.layout_mode == MATHED_NEAREST) {
            // Stays -1 when no cursor stop lies in the range searched, which tells the caller that
            // there is no answer.
            s.nearest_position = -1;
            s.nearest_dx = 0;
            s.nearest_dy = 0;
        }
        if (place) {
            Pass pass;
            pass.placing = true;
            // The selection is shown only in a drawing pass of an active editor, with the shift
            // state at 2 and an anchor whose inactive bit is clear.
            pass.selecting = draw && s.edit_mode != 0 && s.cursor_scroll != 0 &&
                             system_state.shift_state == 2 &&
                             (s.anchor & MATHED_ANCHOR_INACTIVE) == 0;
            pass.brackets =
                draw && s.bracket_colours != 0 && s.edit_mode != 0 && s.cursor_scroll != 0;
            if (draw && (pass.selecting || s.colour_on != 0)) {
                // Backgrounds first, so that no fill covers text drawn before it.
                pass.paint = PAINT_FILL;
                g_pass = pass;
                // The fill pass counts bracket depths like the drawing pass, so each starts from
                // zero.
                reset_walk_state();
                SlotBrackets brackets;
                walk(p, x, y, brackets);
            }
            pass.paint = draw ? PAINT_DRAW : PAINT_NONE;
            g_pass = pass;
            reset_walk_state();
            SlotBrackets brackets;
            r = walk(p, x, y, brackets);
        }
    }
    // Restored on success and failure alike, so that an outer call continues with its own pass,
    // canvas and depths.
    g_pass = saved_pass;
    g_canvas = saved_canvas;
    g_cache.stamp = saved_stamp;
    g_cache.base = saved_base;
    s.template_depth = saved_depths[0];
    s.bracket_depth = saved_depths[1];
    s.list_matrix = saved_depths[2];
    s.mixed_whole = saved_depths[3];
    g_bracket_floor = saved_depths[4];
    // The box is the one from the measuring walk; a failure in either walk gives an empty box and
    // a null result.
    if (box != nullptr) *box = r.stop != nullptr ? measured.box : LayoutBox{0, 0, 0};
    return r.stop;
}

bool eval_fits_natural(const uint8_t* text, LayoutBox* box, const MathCanvas* canvas) {
    // Borrows the shared editor state to measure a text that need not be the editor's own, then
    // puts back every field it changed. Measure mode with edit_mode 0 means no placing walk, so
    // the cursor's position is left untouched.
    MathEditState& s = mathed_state;
    uint8_t* const saved_text = s.text;
    uint8_t* const saved_colour = s.colour;
    const uint8_t saved_mode = s.layout_mode;
    const uint8_t saved_font = s.font;
    const uint8_t saved_edit = s.edit_mode;
    s.text = const_cast<uint8_t*>(text);
    s.colour = nullptr;
    s.layout_mode = MATHED_MEASURE;
    // The answer is for the normal font, whatever font the editor is using at the time.
    s.font = MATHED_FONT_NORMAL;
    s.edit_mode = 0;
    LayoutBox measured{0, 0, 0};
    const uint8_t* stop = mathed_measure(text, &measured, 0, 0, canvas);
    s.text = saved_text;
    s.colour = saved_colour;
    s.layout_mode = saved_mode;
    s.font = saved_font;
    s.edit_mode = saved_edit;
    if (box != nullptr) *box = measured;
    // The walk limits each template by itself; the merged line can still be taller, when one
    // template reaches far up and another far down, so the total is tested here.
    return stop != nullptr && measured.height <= MATHED_MAX_HEIGHT;
}
