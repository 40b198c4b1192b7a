// Text row,column,item of programs: a string literal or a number written into the drawing plane
// in the mini font (see graph_prog.h).
#include <array>
#include <cstring>

#include "apps/graph/engine/graph_plane.h"
#include "apps/graph/prog/graph_prog.h"
#include "apps/graph/prog/graph_prog_internal.h"
#include "eval/format_number.h"
#include "eval/token_cursor.h"
#include "sysui/base/calc_string.h"
#include "sysui/base/token_text.h"
#include "sysui/glyphs.h"
#include "value/value.h"

namespace {

constexpr int32_t TEXT_MAX_CHARACTERS = 32;
constexpr int32_t LAST_TEXT_ROW = 184;  // plane rows below it leave no room for a line of text
constexpr int32_t BLANK_WIDTH = 12;
constexpr size_t LITERAL_MAX = 256;

int fail(CalcValue& result, int code) {
    value_set_error(result, static_cast<uint16_t>(code));
    return 0;
}

// The literal after its opening quote up to the closing quote or the statement end; the token
// buffer then holds the token after it.
void read_literal(const uint8_t*& cursor, uint8_t* token, uint8_t* out) {
    size_t n = 0;
    for (;;) {
        tok_next(cursor, token);
        if (token[0] == TOK_QUOTE) {
            tok_next(cursor, token);
            break;
        }
        if (token[0] == TOK_END || token[0] == TOK_NEWLINE || token[0] == TOK_DISPLAY_STOP) break;
        const bool two = str_is_lead_byte(token[0]) != 0;
        if (n + (two ? 2 : 1) >= LITERAL_MAX - 1) continue;
        out[n++] = token[0];
        if (two) out[n++] = token[1];
    }
    out[n] = 0;
    out[n + 1] = 0;
}

// The display text in the mini font from plane pixel (column, row) on, each glyph cut at the
// right edge of the area.
void draw_text(const GraphContext& ctx, const uint8_t* text, int32_t column, int32_t row,
               uint8_t colour) {
    const int32_t right =
        (ctx.screen_flags & GRAPH_SCREEN_SPLIT) != 0 ? GRAPH_LAST_COLUMN_SPLIT : GRAPH_LAST_COLUMN;
    for (const uint8_t* p = text; *p != 0;) {
        uint32_t code = *p++;
        if (str_is_lead_byte(static_cast<uint8_t>(code)) != 0 && *p != 0) code = code << 8 | *p++;
        int32_t width = 0;
        const uint8_t* glyph = font_glyph_mini(code, &width);
        if (glyph == nullptr) break;
        if (width <= 0) {
            column += BLANK_WIDTH;
            continue;
        }
        const int32_t bytes = glyph_row_bytes(width);
        for (int32_t r = 0; r < GLYPH_MINI_ROWS; ++r) {
            for (int32_t c = 0; c < width && column + c <= right; ++c) {
                if ((glyph[r * bytes + c / 8] & (0x80 >> (c % 8))) == 0) continue;
                (void)graph_plane_set_pixel(row + r, column + c, ctx.plane, GRAPH_PIXEL_FIRST,
                                            ctx.screen_flags, colour);
            }
        }
        column += width;
        if (column > right) break;
    }
}

}  // namespace

int graph_prog_text_command(GraphContext& ctx, const uint8_t*& cursor, uint8_t* token,
                            CalcValue& result, uint8_t colour) {
    tok_next(cursor, token);
    int32_t at[2] = {};
    int code = graph_prog_pixel_args(cursor, token, at);
    if (code != 0) return fail(result, code);
    if (token[0] != TOK_COMMA) return fail(result, CALC_ERR_SYNTAX);
    tok_next(cursor, token);
    uint8_t text[2 * TEXT_MAX_CHARACTERS + 2] = {};
    if (token[0] == TOK_QUOTE) {
        uint8_t literal[LITERAL_MAX] = {};
        read_literal(cursor, token, literal);
        (void)tok_string_to_text_fit(text, literal, TEXT_MAX_CHARACTERS);
    } else {
        CalcValue value{};
        code = graph_prog_value_arg(cursor, token, value);
        if (code != 0) return fail(result, code);
        const uint8_t kind = value_kind(value);
        if (kind == VALUE_KIND_LIST || kind == VALUE_KIND_MATRIX) {
            return fail(result, CALC_ERR_INVALID_TYPE);
        }
        std::array<char, 64> shown{};
        fmt_value_text(value, shown, 0);
        std::memcpy(text, shown.data(), strnlen(shown.data(), TEXT_MAX_CHARACTERS));
    }
    if (tok_is_statement_end(token) == 0) return fail(result, CALC_ERR_SYNTAX);
    if (at[1] <= LAST_TEXT_ROW) draw_text(ctx, text, at[0], at[1], colour);
    graph_prog_plain_end();
    return 1;
}
