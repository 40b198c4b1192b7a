// Text row,column,item of programs: a string expression, the sub-name of a list or a number
// written into the graph planes by the graph screen's text drawer, the one the free cursor's
// Text uses too (see graph_prog.h).
#include <array>
#include <cstring>

#include "base/calc_string.h"
#include "base/token_text.h"
#include "engines/graph/engine/graph_display.h"
#include "engines/graph/prog/graph_prog.h"
#include "engines/graph/prog/graph_prog_internal.h"
#include "engines/graph/screen/graph_texts.h"
#include "eval/eval_lists.h"
#include "eval/format_number.h"
#include "eval/token_cursor.h"
#include "storage/list_items.h"
#include "value/value.h"

namespace {

constexpr int32_t TEXT_MAX_CHARACTERS = 32;
constexpr uint32_t TEXT_TRANSPARENT = 1;  // style: only the glyphs' own pixels are drawn
constexpr size_t STRING_MAX = 256;        // a string expression's value with its terminator
constexpr uint16_t TOKEN_LIST = 0x7F51;
constexpr uint16_t TOKEN_LIST1 = 0x7F6A;  // List1 to List6: lists 1 to 6 in one token
constexpr uint16_t TOKEN_LIST6 = 0x7F6F;
constexpr int STRING_NONE = -1;

// The display text of a token string: a carriage return or a double quote ends it, and it is cut
// at TEXT_MAX_CHARACTERS (inside a token whose text does not fit).
void expand_tokens(const uint8_t* tokens, uint8_t* out) {
    uint8_t upto[STRING_MAX] = {};
    size_t n = 0;
    for (const uint8_t* p = tokens;
         *p != 0 && *p != TOK_NEWLINE && *p != TOK_QUOTE && n + 2 < sizeof upto;) {
        const bool two = str_is_lead_byte(*p) != 0 && p[1] != 0;
        upto[n++] = *p++;
        if (two) upto[n++] = *p++;
    }
    (void)tok_string_to_text(out, upto, TEXT_MAX_CHARACTERS);
    // The blanks that pad the text to its width draw nothing.
    size_t end = std::strlen(reinterpret_cast<char*>(out));
    while (end > 0 && out[end - 1] == ' ') out[--end] = 0;
}

// List n followed by the statement end: its sub-name into text. 1 when read (or 0 with the
// error in result); -1, the cursor and the buffer put back, when the list is part of a numeric
// expression.
int list_subname(const uint8_t*& cursor, uint8_t* token, CalcValue& result, uint8_t* text) {
    const uint16_t code = tok_code(token);
    if (code != TOKEN_LIST && (code < TOKEN_LIST1 || code > TOKEN_LIST6)) return STRING_NONE;
    const uint8_t* const start = cursor;
    uint8_t first[TOKEN_BUFFER_SIZE] = {};
    std::memcpy(first, token, sizeof first);
    int number = 0;
    if (code == TOKEN_LIST) {
        number = eval_parse_list_ref(token, cursor, 1, nullptr, 1);
        if (number < 0) return graph_prog_fail(result, -number);
    } else {
        number = code - TOKEN_LIST1 + 1;
        tok_next(cursor, token);
    }
    if (tok_is_statement_end(token) == 0) {
        cursor = start;
        std::memcpy(token, first, sizeof first);
        return STRING_NONE;
    }
    uint8_t name[ITEM_LIST_SUBNAME_BYTES + 1] = {};
    if (item_list_subname_get(name, ITEM_LIST_CODE_CURRENT_FILE, number) == 0 || name[0] == 0) {
        return graph_prog_fail(result, CALC_ERR_NO_DATA);
    }
    expand_tokens(name, text);
    return 1;
}

}  // namespace

int graph_prog_text_command(GraphContext& ctx, const uint8_t*& cursor, uint8_t* token,
                            CalcValue& result, uint8_t colour, GraphProgStringFn string_reader) {
    tok_next(cursor, token);
    int32_t at[2] = {};
    int code = graph_prog_pixel_args(cursor, token, at);
    if (code != 0) return graph_prog_fail(result, code);
    if (token[0] != TOK_COMMA) return graph_prog_fail(result, CALC_ERR_SYNTAX);
    tok_next(cursor, token);
    uint8_t text[2 * TEXT_MAX_CHARACTERS + 2] = {};
    int read = list_subname(cursor, token, result, text);
    if (read == 0) return 0;
    if (read == STRING_NONE && string_reader != nullptr) {
        uint8_t string[STRING_MAX] = {};
        read = string_reader(string, cursor, token, result);
        if (read == 0) return 0;
        if (read != STRING_NONE) expand_tokens(string, text);
    }
    if (read == STRING_NONE) {
        if (token[0] == TOK_QUOTE) return graph_prog_fail(result, CALC_ERR_SYNTAX);
        CalcValue value{};
        code = graph_prog_value_arg(cursor, token, value);
        if (code != 0) return graph_prog_fail(result, code);
        const uint8_t kind = value_kind(value);
        if (kind == VALUE_KIND_LIST || kind == VALUE_KIND_MATRIX) {
            return graph_prog_fail(result, CALC_ERR_INVALID_TYPE);
        }
        std::array<char, 64> shown{};
        fmt_value_text(value, shown, 0);
        std::memcpy(text, shown.data(), strnlen(shown.data(), TEXT_MAX_CHARACTERS));
    }
    if (tok_is_statement_end(token) == 0) return graph_prog_fail(result, CALC_ERR_SYNTAX);
    // Drawn over what lies below (transparent style); the drawer leaves out a row below 184 and
    // stops before a character that would pass the right edge of the area.
    (void)graph_text_draw_wrapped(text, nullptr, at[0], at[1], ctx.plane, ctx.screen_flags, colour,
                                  TEXT_TRANSPARENT);
    graph_display_flush();
    graph_prog_plain_end();
    return 1;
}
