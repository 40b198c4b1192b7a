// String expressions, string statements and the string store (see prog_strings.h).
#include "apps/program/prog_strings.h"

#include <cstring>

#include "apps/program/prog_args.h"
#include "apps/program/prog_graph_text.h"
#include "apps/program/prog_input.h"
#include "apps/program/prog_run.h"
#include "base/calc_string.h"
#include "eval/eval_lists.h"
#include "eval/token_cursor.h"
#include "storage/fmem.h"
#include "storage/list_items.h"
#include "storage/mcs_items.h"
#include "storage/strings.h"
#include "value/value.h"

namespace {

// Evaluates string expressions in a running program and carries out the statements that begin with
// one. Statements enter through prog_exec_string_cmd, which has the text built by prog_eval_string
// and then shows it, stores it or prompts with it. Expression, operand and string function call
// each other in turn, sharing one StringStack that holds the waiting left operands and the pending
// operators. The buffered token is the contract between the steps: each reads its own part and
// leaves the token that follows it for its caller. A failing step answers 0 with the error in
// value, and callers pass that straight up.
enum : uint16_t {
    TOKEN_STR_JOIN = 0xF930,
    // prog_is_string_token tests the codes from here to TOKEN_EXP_TO_STR, and from TOKEN_STR_UPR
    // to TOKEN_STR_ROTATE, as two ranges. A code added inside either range also needs a case in
    // apply_function.
    TOKEN_STR_LEFT = 0xF934,
    TOKEN_STR_RIGHT = 0xF935,
    TOKEN_STR_MID = 0xF936,
    TOKEN_EXP_TO_STR = 0xF937,
    TOKEN_STR_UPR = 0xF939,
    TOKEN_STR_LWR = 0xF93A,
    TOKEN_STR_INV = 0xF93B,
    TOKEN_STR_SHIFT = 0xF93C,
    TOKEN_STR_ROTATE = 0xF93D,
    TOKEN_STR = 0xF93F,
    TOKEN_FN = 0xF91B,
    TOKEN_LIST = 0x7F51,
    // The codes up to TOKEN_LIST6 must stay consecutive, because prog_store_string takes the list
    // number from the distance to this one: 0x7F6C gives 0x7F6C - 0x7F6A + 1 = 3.
    TOKEN_LIST1 = 0x7F6A,
    TOKEN_LIST6 = 0x7F6F,
};
constexpr uint8_t TOKEN_BACKSLASH = 0x5C;
// The codes up to TOKEN_F6 are consecutive and prog_store_string relies on it: 0x16 gives function
// memory 0x16 - 0x14 + 1 = 3.
constexpr uint8_t TOKEN_F1 = 0x14;
constexpr uint8_t TOKEN_F6 = 0x19;
constexpr uint8_t TOKEN_INPUT = 0x3F;

// A string as its tokens, for the functions that count characters.
struct Chars {
    // One entry for each character. A two-byte token is kept as lead byte * 256 + second byte, so
    // a value above 0xFF marks a character that takes two bytes again when written out.
    uint16_t code[PROG_STRING_BYTES];
    int count;
};

// Splits the text so that the functions never cut a two-byte token in half: the bytes F9 3F become
// the single code F93F. A lead byte directly before the NUL counts as a character of its own,
// which keeps the loop from stepping over the terminator.
void to_chars(const uint8_t* text, Chars& out) {
    out.count = 0;
    for (const uint8_t* p = text; *p != 0 && out.count < PROG_STRING_BYTES;) {
        if (str_is_lead_byte(*p) != 0 && p[1] != 0) {
            out.code[out.count++] = static_cast<uint16_t>(p[0] << 8 | p[1]);
            p += 2;
        } else {
            out.code[out.count++] = *p++;
        }
    }
}

// Writes chars [first, first + n) to out; answers 0 when they need 256 bytes or more.
int from_chars(const Chars& in, int first, int n, uint8_t* out) {
    size_t used = 0;
    for (int i = first; i < first + n && i < in.count; ++i) {
        const uint16_t c = in.code[i];
        const size_t width = c > 0xFF ? 2 : 1;
        // The test keeps one byte free for the NUL: with 254 bytes used a one-byte character still
        // fits, a two-byte one does not. On this exit out has no terminator and must not be used
        // as a string.
        if (used + width >= PROG_STRING_BYTES) return 0;
        if (width == 2) out[used++] = static_cast<uint8_t>(c >> 8);
        out[used++] = static_cast<uint8_t>(c);
    }
    out[used] = 0;
    return 1;
}

int append_string(uint8_t* destination, const uint8_t* source, CalcValue& value) {
    if (prog_str_append(destination, source) == 0) return prog_set_error(value, CALC_ERR_MEMORY);
    return 1;
}

// After a string function's arguments: its ')' when present; without one the function must be
// followed by '->' or end its statement.
int close_function(const uint8_t*& cursor, uint8_t* token, CalcValue& value) {
    // The ')' is optional at the end of a statement or before '->', so both StrInv("AB") and
    // StrInv("AB" are accepted. A '+' or ',' in its place is a syntax error.
    if (token[0] == TOK_CLOSE) {
        tok_next(cursor, token);
    } else if (token[0] != TOK_ASSIGN && tok_is_statement_end(token) == 0) {
        return prog_set_error(value, CALC_ERR_SYNTAX);
    }
    return 1;
}

// An integer argument after ','.
int int_argument(const uint8_t*& cursor, uint8_t* token, CalcValue& value, int32_t& n) {
    if (token[0] != TOK_COMMA) return prog_set_error(value, CALC_ERR_SYNTAX);
    tok_next(cursor, token);
    return prog_eval_int_arg(token, cursor, value, n);
}

// Exp>Str(f [, Str m]): the text of the function, also stored into Str m when asked.
int expression_text(uint8_t* out, const uint8_t*& cursor, uint8_t* token, CalcValue& value) {
    tok_next(cursor, token);
    if (prog_function_text(out, cursor, token, value) == 0) return 0;
    if (token[0] != TOK_COMMA) return 1;
    tok_next(cursor, token);
    // The second argument must be a string variable; no other target is taken here.
    if (tok_code(token) != TOKEN_STR) return prog_set_error(value, CALC_ERR_SYNTAX);
    tok_next(cursor, token);
    int m = 0;
    if (prog_eval_argument(token, cursor, value, m) == 0) return 0;
    if (item_str_write(out, m) != MCS_OK) return prog_set_error(value, CALC_ERR_MEMORY);
    // The write changed main memory, so the cursor is renewed before close_function reads the next
    // token through it.
    prog_sync_cursor(cursor);
    return 1;
}

// Runs one string function whose token is in the buffer. Exp>Str( takes a function as its argument
// and is handled apart; the others first evaluate a string, which may itself contain joins and
// functions on the same stack, and then read their own further arguments. The result is built in
// out while the argument stays in local buffers, so each nesting level costs several hundred bytes
// of the thread's stack.
int apply_function(uint16_t function, uint8_t* out, StringStack& state, const uint8_t*& cursor,
                   uint8_t* token, CalcValue& value) {
    if (function == TOKEN_EXP_TO_STR) {
        if (expression_text(out, cursor, token, value) == 0) return 0;
        return close_function(cursor, token, value);
    }
    uint8_t first[PROG_STRING_BYTES] = {};
    tok_next(cursor, token);
    if (prog_eval_string_expr(first, state, cursor, token, value) == 0) return 0;
    Chars s;
    to_chars(first, s);
    switch (function) {
        case TOKEN_STR_JOIN: {
            if (token[0] != TOK_COMMA) return prog_set_error(value, CALC_ERR_SYNTAX);
            tok_next(cursor, token);
            uint8_t second[PROG_STRING_BYTES] = {};
            if (prog_eval_string_expr(second, state, cursor, token, value) == 0) return 0;
            // StrJoin's result stays below 255 bytes (a join with '+' may reach 255).
            if (std::strlen(reinterpret_cast<char*>(first)) +
                    std::strlen(reinterpret_cast<char*>(second)) >=
                PROG_STRING_BYTES - 1) {
                return prog_set_error(value, CALC_ERR_MEMORY);
            }
            std::memcpy(out, first, PROG_STRING_BYTES);
            if (append_string(out, second, value) == 0) return 0;
            break;
        }
        case TOKEN_STR_LEFT:
        case TOKEN_STR_RIGHT: {
            int32_t n = 0;
            if (int_argument(cursor, token, value, n) == 0) return 0;
            if (n < 0) return prog_set_error(value, CALC_ERR_DOMAIN);
            // Asking for more characters than there are gives the whole string. For
            // StrRight("ABC",2) take is 2 and the copy starts at 3 - 2 = 1, giving "BC".
            const int take = n < s.count ? n : s.count;
            from_chars(s, function == TOKEN_STR_LEFT ? 0 : s.count - take, take, out);
            break;
        }
        case TOKEN_STR_MID: {
            int32_t p = 0;
            if (int_argument(cursor, token, value, p) == 0) return 0;
            // Without a third argument the count is the full length, which is more than can remain
            // after p; from_chars stops at the last character.
            int32_t n = s.count;
            if (token[0] == TOK_COMMA && int_argument(cursor, token, value, n) == 0) return 0;
            if (p < 1 || n < 0) return prog_set_error(value, CALC_ERR_DOMAIN);
            // Positions count from 1, so StrMid("ABCDE",2,3) copies from index 1 and gives "BCD".
            // A start beyond the last character is no error and gives an empty string.
            if (p > s.count) {
                out[0] = 0;
            } else {
                from_chars(s, p - 1, n, out);
            }
            break;
        }
        case TOKEN_STR_UPR:
        case TOKEN_STR_LWR:
            for (int i = 0; i < s.count; ++i) {
                // Only the ASCII letters change. The comparison uses the whole 16-bit code, so a
                // two-byte token whose second byte happens to be a letter is left alone.
                const uint16_t c = s.code[i];
                if (function == TOKEN_STR_UPR && c >= 'a' && c <= 'z') s.code[i] = c - 0x20;
                if (function == TOKEN_STR_LWR && c >= 'A' && c <= 'Z') s.code[i] = c + 0x20;
            }
            from_chars(s, 0, s.count, out);
            break;
        case TOKEN_STR_INV: {
            Chars r = s;
            // The order of characters is reversed, not that of bytes, so a two-byte token comes
            // out intact.
            for (int i = 0; i < s.count; ++i) r.code[i] = s.code[s.count - 1 - i];
            from_chars(r, 0, r.count, out);
            break;
        }
        case TOKEN_STR_SHIFT:
        case TOKEN_STR_ROTATE: {
            // A missing count means one place. Positive counts move the text to the left and
            // negative ones to the right.
            int32_t n = 1;
            if (token[0] == TOK_COMMA && int_argument(cursor, token, value, n) == 0) return 0;
            Chars r = s;
            for (int i = 0; i < s.count; ++i) {
                if (function == TOKEN_STR_ROTATE) {
                    // The remainder of a negative n is negative in C++, so the length is added
                    // before the second remainder. For "ABC", n = 1 gives "BCA", and n = -1 gives
                    // a shift of 2 and so "CAB". An empty string never gets here, which also keeps
                    // the division from having a zero divisor.
                    const int shift = ((n % s.count) + s.count) % s.count;
                    r.code[i] = s.code[(i + shift) % s.count];
                } else {
                    const int from = i + n;
                    // Places with no source character are filled with spaces and the length in
                    // characters stays the same: "ABC" becomes "BC " for n = 1 and " AB" for n =
                    // -1.
                    r.code[i] = from >= 0 && from < s.count ? s.code[from] : ' ';
                }
            }
            from_chars(r, 0, r.count, out);
            break;
        }
        default:
            return prog_set_error(value, CALC_ERR_SYNTAX);
    }
    return close_function(cursor, token, value);
}

// The statement end in the buffer is the program's end (new lines skipped) or a Disps.
bool ends_program_or_waits(const uint8_t* cursor, const uint8_t* token) {
    if (token[0] == TOK_END || token[0] == TOK_DISPLAY_STOP) return true;
    if (token[0] != TOK_NEWLINE) return false;
    while (*cursor == TOK_NEWLINE) ++cursor;
    return *cursor == 0;
}

// The tokens of the text's next row, and the row's width in columns.
const uint8_t* next_row(const uint8_t* p, int& columns) {
    uint8_t fitted[2 * PROG_SCREEN_COLUMNS + 2];
    columns = prog_text_fit_row(fitted, p);
    int used = 0;
    // The fitted width is counted off again in the source text, one column for each token, because
    // the caller needs to know where the row ended there.
    while (*p != 0 && *p != TOK_NEWLINE && *p != TOK_DISPLAY_STOP && used < columns) {
        p += str_is_lead_byte(*p) != 0 ? 2 : 1;
        ++used;
    }
    // The separator that ends a row belongs to that row. Without this step the next call would
    // stop on it at once and count an extra empty row.
    if (*p == TOK_NEWLINE || *p == TOK_DISPLAY_STOP) ++p;
    return p;
}

// Marks plane A for the cells the text will take from the output row; when the text does not
// fit below the output row the rows scroll up first (at most 7 rows are marked).
void mark_colours(const uint8_t* text, ProgTextScreen& screen, int colour) {
    int rows = 0;
    int columns = 0;
    for (const uint8_t* p = text; rows < PROG_SCREEN_ROWS;) {
        const uint8_t* after = next_row(p, columns);
        ++rows;
        // The text is finished when its last row did not end in a separator. After a final new
        // line the loop runs once more, so "AB" with a new line behind it counts as two rows.
        // Testing after == p first keeps an empty text from reading the byte before its start.
        if (*after == 0 &&
            (after == p || (after[-1] != TOK_NEWLINE && after[-1] != TOK_DISPLAY_STOP))) {
            break;
        }
        p = after;
    }
    // The rows are counted before anything is marked, because making room may scroll the screen
    // and change the row where the text begins. The row answered counts from 1, hence the first -
    // 1 in the plane index.
    const int first = prog_textscreen_make_room(screen, rows, 1);
    screen.output_row = first;
    const uint8_t* p = text;
    for (int r = 0; r < rows; ++r) {
        p = next_row(p, columns);
        std::memset(screen.colour_a[first - 1 + r], colour, static_cast<size_t>(columns));
    }
}

}  // namespace

// Tells whether an operand can begin here. The two ranges are tested separately because 0xF938,
// which lies between them, is not a string function.
int prog_is_string_token(const uint8_t* token) {
    const uint16_t code = tok_code(token);
    return token[0] == TOK_QUOTE || code == TOKEN_STR_JOIN ||
           (code >= TOKEN_STR_LEFT && code <= TOKEN_EXP_TO_STR) ||
           (code >= TOKEN_STR_UPR && code <= TOKEN_STR_ROTATE) || code == TOKEN_STR;
}

// On entry the opening quote is still in the buffer, so the loop starts by reading on. Without
// line_end_closes a new line is an ordinary character of the literal, and only the end of the text
// makes an unterminated one fail.
int prog_read_string_literal(uint8_t* token, const uint8_t*& cursor, CalcValue& value, uint8_t* out,
                             int line_end_closes) {
    size_t used = 0;
    for (;;) {
        tok_next(cursor, token);
        if (token[0] == TOK_END) {
            if (line_end_closes != 0) break;
            return prog_set_error(value, CALC_ERR_SYNTAX);
        }
        if (token[0] == TOK_NEWLINE && line_end_closes != 0) {
            --cursor;  // the line end stays for the statement
            break;
        }
        if (token[0] == TOK_QUOTE) {
            tok_next(cursor, token);
            out[used] = 0;
            return 1;
        }
        // A backslash is dropped and the token after it is stored whatever it is, which is how a
        // quote or another backslash gets into a literal. It cannot escape the end of the text,
        // nor a new line that would close the literal.
        if (token[0] == TOKEN_BACKSLASH) {
            tok_next(cursor, token);
            if (token[0] == TOK_END || (token[0] == TOK_NEWLINE && line_end_closes != 0)) {
                return prog_set_error(value, CALC_ERR_SYNTAX);
            }
        }
        const size_t width = str_is_lead_byte(token[0]) != 0 ? 2 : 1;
        // At most 255 bytes are kept, leaving one for the NUL. With 254 used a two-byte token is
        // refused whole rather than cut.
        if (used + width > PROG_STRING_BYTES - 1) {
            return prog_set_error(value, CALC_ERR_OUT_OF_RANGE);
        }
        out[used++] = token[0];
        if (width == 2) out[used++] = token[1];
    }
    out[used] = 0;
    // The unterminated literal ended at its line: its end is the statement's end.
    tok_next(cursor, token);
    return 1;
}

int prog_str_fetch(int n, CalcValue& value, uint8_t* out) {
    uint32_t length = 0;
    const uint8_t* text = item_str_text(n, length);
    if (text == nullptr) return prog_set_error(value, CALC_ERR_NO_DATA);
    // A longer item is cut to 255 bytes without an error, so that out can hold it together with
    // its NUL.
    if (length >= PROG_STRING_BYTES) length = PROG_STRING_BYTES - 1;
    std::memcpy(out, text, length);
    out[length] = 0;
    return 1;
}

int prog_str_append(uint8_t* end, const uint8_t* buffer) {
    const size_t a = std::strlen(reinterpret_cast<char*>(end));
    const size_t b = std::strlen(reinterpret_cast<const char*>(buffer));
    // 200 and 55 bytes make 255 and fit with the NUL in 256; 200 and 56 are refused before
    // anything is written.
    if (a + b >= PROG_STRING_BYTES) return 0;
    std::memcpy(end + a, buffer, b + 1);
    return 1;
}

int prog_strstack_pop_join(StringStack& stack, uint8_t* buffer) {
    if (stack.count == 0) return 0;
    uint8_t* left = stack.slots[stack.count - 1];
    // The slot is given up before the join is tried, so a refused join also uses up its left
    // operand. Its bytes stay readable below, since nothing is pushed in between.
    --stack.count;
    if (prog_str_append(left, buffer) == 0) return 0;
    std::memcpy(buffer, left, std::strlen(reinterpret_cast<char*>(left)) + 1);
    return 1;
}

// out is emptied first, then the token decides: a literal is read directly, Str n is copied from
// its item, and the rest must be a string function, which is run by apply_function with its
// nesting counted in the stack.
int prog_eval_string_operand(uint8_t* out, StringStack& stack, const uint8_t*& cursor,
                             uint8_t* token, CalcValue& value) {
    out[0] = 0;
    if (token[0] == TOK_QUOTE) {
        return prog_read_string_literal(token, cursor, value, out,
                                        stack.line_end_closes != 0 ? 1 : 0);
    }
    const uint16_t code = tok_code(token);
    if (code == TOKEN_STR) {
        tok_next(cursor, token);
        int n = 0;
        if (prog_eval_argument(token, cursor, value, n) == 0) return 0;
        return prog_str_fetch(n, value, out);
    }
    if (prog_is_string_token(token) == 0) return prog_set_error(value, CALC_ERR_SYNTAX);
    // The count is raised before the test, so the fourth nested function finds 4 > 3 and is
    // refused. The second test keeps the '(' below from being written past the operator string.
    if (++stack.functions > PROG_STRING_FUNCTION_DEPTH ||
        stack.operator_length >= stack.operator_capacity) {
        return prog_set_error(value, CALC_ERR_STACK);
    }
    // The function's arguments are joins of their own: a '(' on the operator string keeps their
    // '+' from ending at an enclosing join.
    stack.operators[stack.operator_length++] = TOK_OPEN;
    const int ok = apply_function(code, out, stack, cursor, token, value);
    // The '(' and the nesting count come off on failure as well, keeping both in step with the
    // calls that are open.
    --stack.operator_length;
    --stack.functions;
    return ok;
}

// For "A"+"B"+"C" the buffer first holds "A". At the '+' it is pushed and the function calls
// itself for "B", which returns at the second '+' because one is already pending. The pop joins
// them to "AB", and the loop then repeats with "C" to give "ABC".
int prog_eval_string_expr(uint8_t* buffer, StringStack& stack, const uint8_t*& cursor,
                          uint8_t* token, CalcValue& value) {
    if (prog_eval_string_operand(buffer, stack, cursor, token, value) == 0) return 0;
    while (token[0] == TOK_PLUS) {
        // A '+' of the caller's join: this right operand ends here and goes back to it, so that
        // joins go from left to right.
        if (stack.operator_length > 0 && stack.operators[stack.operator_length - 1] == TOK_PLUS) {
            return 1;
        }
        // No room for the left operand or the operator: refused rather than joining the wrong
        // strings.
        if (stack.count == PROG_STRING_STACK_SLOTS ||
            stack.operator_length >= stack.operator_capacity) {
            return prog_set_error(value, CALC_ERR_STACK);
        }
        // The operator and the left operand are pushed together and both come off after the right
        // operand. Since that operand returns at the next '+', a level of function nesting has one
        // join waiting at a time.
        stack.operators[stack.operator_length++] = TOK_PLUS;
        std::memcpy(stack.slots[stack.count++], buffer,
                    std::strlen(reinterpret_cast<char*>(buffer)) + 1);
        tok_next(cursor, token);
        const int ok = prog_eval_string_expr(buffer, stack, cursor, token, value);
        --stack.operator_length;
        ++stack.joins;
        if (ok == 0) return 0;
        if (prog_strstack_pop_join(stack, buffer) == 0) {
            return prog_set_error(value, CALC_ERR_MEMORY);
        }
    }
    // This accepts every token that may follow a string anywhere, without knowing whether a
    // function is open. A stray ',' or ')' after a whole expression is therefore left for the
    // caller to refuse.
    if (token[0] == TOK_COMMA || token[0] == TOK_CLOSE || token[0] == TOK_ASSIGN ||
        token[0] == TOKEN_INPUT || tok_is_statement_end(token) != 0) {
        return 1;
    }
    return prog_set_error(value, CALC_ERR_SYNTAX);
}

int prog_eval_string(uint8_t* out, const uint8_t*& cursor, uint8_t* token, CalcValue& value) {
    StringStack stack{};
    stack.operator_capacity = PROG_STRING_OPERATORS;
    stack.line_end_closes = 1;
    // Noted before evaluation, because the buffer moves on. The answer 2 also needs a join count
    // of 0: "A"+"B" begins with a quote as well but answers 1.
    const bool literal = token[0] == TOK_QUOTE;
    if (prog_eval_string_expr(out, stack, cursor, token, value) == 0) return 0;
    // A lone literal: nothing but the literal before the statement end.
    return literal && stack.joins == 0 && tok_is_statement_end(token) != 0 ? 2 : 1;
}

int prog_is_formula_target(const uint8_t* token) {
    const uint16_t code = tok_code(token);
    return (code >= 0x7FF0 && code <= 0x7FF4) || (code >= 0x7FA0 && code <= 0x7FA2) ||
           (code >= 0x7FA7 && code <= 0x7FA9) || (code >= 0xF912 && code <= 0xF914);
}

// A list answers 0 here, although prog_store_string takes one as the target for a sub-name.
int prog_is_text_target(const uint8_t* token) {
    const uint16_t code = tok_code(token);
    return (token[0] >= TOKEN_F1 && token[0] <= TOKEN_F6) || code == TOKEN_FN ||
           code == TOKEN_STR || prog_is_formula_target(token) != 0;
}

// Tries the kinds of target in turn. For list names, function memories and strings the target is
// read completely before the item is written, and the cursor is renewed after the write, so no
// token is read through an outdated pointer.
int prog_store_string(ProgTextScreen& screen, const uint8_t* text, const uint8_t*& cursor,
                      uint8_t* token, CalcValue& value) {
    screen.output_kind = OUTPUT_TEXT;
    tok_next(cursor, token);
    const uint16_t code = tok_code(token);
    if (code == TOKEN_LIST || (code >= TOKEN_LIST1 && code <= TOKEN_LIST6)) {
        int number = 0;
        if (code == TOKEN_LIST) {
            number = eval_parse_list_ref(token, cursor, 1, nullptr, 1);
            // A negative answer is the error number with its sign changed.
            if (number < 0) return prog_set_error(value, static_cast<uint16_t>(-number));
        } else {
            number = code - TOKEN_LIST1 + 1;
            tok_next(cursor, token);
        }
        if (token[0] == '[') {  // an optional [0]
            tok_next(cursor, token);
            if (token[0] != '0') return prog_set_error(value, CALC_ERR_SYNTAX);
            tok_next(cursor, token);
            if (token[0] != ']') return prog_set_error(value, CALC_ERR_SYNTAX);
            tok_next(cursor, token);
        }
        // Checked before the name is written, so a statement with something left over leaves the
        // list's name as it was.
        if (tok_is_statement_end(token) == 0) return prog_set_error(value, CALC_ERR_SYNTAX);
        // List number 0 is accepted but nothing is written for it.
        if (number == 0) return 1;
        // The name is cut to the size of the field and padded with zeros, which lets the memcmp
        // below compare the whole field.
        uint8_t name[ITEM_LIST_SUBNAME_BYTES] = {};
        for (size_t i = 0; i < ITEM_LIST_SUBNAME_BYTES && text[i] != 0; ++i) name[i] = text[i];
        uint8_t present[ITEM_LIST_SUBNAME_BYTES] = {};
        item_list_subname_get(present, ITEM_LIST_CODE_CURRENT_FILE, number);
        // A name may belong to one list only. Giving a list the name it already has is not a
        // clash, so its present name is compared first.
        if (std::memcmp(present, name, sizeof name) != 0 && item_list_find_by_subname(name) != 0) {
            return prog_set_error(value, CALC_ERR_ALREADY_EXISTS);
        }
        if (item_list_subname_set(ITEM_LIST_CODE_CURRENT_FILE, number, name) != 0) {
            return prog_set_error(value, CALC_ERR_MEMORY);
        }
        prog_sync_cursor(cursor);
        return 1;
    }
    if (token[0] >= TOKEN_F1 && token[0] <= TOKEN_F6) {
        const int n = token[0] - TOKEN_F1 + 1;
        tok_next(cursor, token);
        if (item_fmem_write(text, n) != MCS_OK) return prog_set_error(value, CALC_ERR_MEMORY);
        prog_sync_cursor(cursor);
        return 1;
    }
    if (code == TOKEN_FN || code == TOKEN_STR) {
        tok_next(cursor, token);
        int n = 0;
        if (prog_eval_argument(token, cursor, value, n) == 0) return 0;
        const uint8_t written =
            code == TOKEN_FN ? item_fmem_write(text, n) : item_str_write(text, n);
        if (written != MCS_OK) return prog_set_error(value, CALC_ERR_MEMORY);
        prog_sync_cursor(cursor);
        return 1;
    }
    if (prog_is_formula_target(token) != 0) {
        return prog_store_formula_text(text, cursor, token, value);
    }
    if (token[0] != 0x7F && token[0] != 0xF9) return prog_set_error(value, CALC_ERR_SYNTAX);
    tok_next(cursor, token);
    return 1;
}

// The string is evaluated first, and the token behind it then selects the action: a statement end
// shows it, '->' stores it and '?' uses it as the prompt of an input.
int prog_exec_string_cmd(const uint8_t*& cursor, uint8_t* token, CalcValue& value,
                         ProgTextScreen& screen, int colour) {
    // Remembered before output_kind is overwritten, so that a statement which displays nothing can
    // put the graph back.
    const bool graph_showing = screen.output_kind == OUTPUT_GRAPH;
    screen.output_kind = OUTPUT_OWN_TEXT;
    uint8_t text[PROG_STRING_BYTES] = {};
    const int kind = prog_eval_string(text, cursor, token, value);
    if (kind == 0) return 0;
    const bool ends = tok_is_statement_end(token) != 0;
    // In the Program application only a lone literal is shown; a computed string that ends its
    // statement shows nothing, and "Done" when it ends the program or a Disps follows.
    if (ends && kind != 2 && prog_graph_profile().names_running_program) {
        if (graph_showing) {
            // Nothing was printed, so a graph that was on the screen stays the current output.
            screen.output_kind = OUTPUT_GRAPH;
        } else if (ends_program_or_waits(cursor, token)) {
            screen.output_kind = OUTPUT_TEXT;
        }
        return 1;
    }
    // Text shown without a colour prefix is marked with colour 0, which replaces the marks that
    // earlier text left in those cells. This comes before the print because it also makes room and
    // sets the output row.
    if (colour >= 0 || ends) mark_colours(text, screen, colour >= 0 ? colour : 0);
    if (ends) {
        prog_textscreen_print(text, nullptr, screen, 1, 1);
        return 1;
    }
    // A colour prefix goes only with text that is shown; before '->' or '?' it is a syntax error.
    if (colour >= 0) return prog_set_error(value, CALC_ERR_SYNTAX);
    if (token[0] == TOK_ASSIGN) {
        const int stored = prog_store_string(screen, text, cursor, token, value);
        // prog_store_string sets the output kind to text, so the graph is put back afterwards,
        // whether or not the store succeeded.
        if (graph_showing) screen.output_kind = OUTPUT_GRAPH;
        return stored;
    }
    if (token[0] == TOKEN_INPUT) {
        int index = 0;
        return prog_exec_input(text, index, cursor, token, value, screen);
    }
    return prog_set_error(value, CALC_ERR_SYNTAX);
}
