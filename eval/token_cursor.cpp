// Token cursor and token classes. The classes are written as range lists over the token code
// (one-byte tokens below 0x100, two-byte tokens lead byte first), so a stale trail byte left in
// the buffer behind a one-byte token is never looked at. Base-N mode changes several classes:
// 0x1A-0x1F are hexadecimal letters and 0x84/0x94/0xA4/0xB4 literal prefixes while it is on,
// and structure codes of natural display while it is off.
#include "eval/token_cursor.h"

#include <initializer_list>

#include "base/calc_string.h"
#include "base/system_state.h"
#include "base/unit_codes.h"

namespace {

// Both ends belong to the range, so a single code is written with low equal to high. Codes are
// compared as whole 16-bit values: a range such as 0x41-0x5A cannot match a two-byte token whose
// trail byte happens to be 0x41.
struct Range {
    uint16_t low;
    uint16_t high;
};

bool in(uint16_t c, uint16_t low, uint16_t high) {
    return c >= low && c <= high;
}

// Scans linearly and stops at the first hit, so the order of the ranges does not affect the
// answer.
template <size_t N>
bool in_ranges(uint16_t c, const Range (&ranges)[N]) {
    for (const Range& r : ranges) {
        if (c >= r.low && c <= r.high) return true;
    }
    return false;
}

bool one_of(uint16_t c, std::initializer_list<uint16_t> codes) {
    for (const uint16_t x : codes) {
        if (c == x) return true;
    }
    return false;
}

bool basen_on() {
    return tok_basen_mode() != 0;
}

// frac or Xrt that opens a natural-display structure (the structure's 0x1D follows at once).
bool is_structure_prefix(uint16_t c, const uint8_t* cursor) {
    // Looks one byte ahead of the buffer, so the cursor must stand directly behind the token. The
    // Base-N test comes first because 0x1D is a hexadecimal letter in that mode, and frac or Xrt
    // before it is then an ordinary binary operator.
    return !basen_on() && (c == TOK_FRAC || c == TOK_XROOT) && *cursor == TOK_STRUCT_NEXT;
}

constexpr Range EXT_OPERANDS[] = {
    {0x7F00, 0x7F02}, {0x7F04, 0x7F06}, {0x7F08, 0x7F12}, {0x7F14, 0x7F16}, {0x7F18, 0x7F20},
    {0x7F2C, 0x7F40}, {0x7F4A, 0x7F4B}, {0x7F50, 0x7F53}, {0x7F60, 0x7F68}, {0x7F6A, 0x7F6F},
    {0x7F76, 0x7F7D}, {0x7F84, 0x7F84}, {0x7F8F, 0x7F98}, {0x7FA0, 0x7FAE}, {0x7FBE, 0x7FBE},
    {0x7FC0, 0x7FCE}, {0x7FD0, 0x7FDE}, {0x7FE0, 0x7FE4}, {0x7FE9, 0x7FF4}, {0x7FFB, 0x7FFE},
};

// Not the whole class: tok_is_paren_function adds the distribution, financial and vector functions
// through their own predicates. 0x7F85 is absent on purpose of the split with
// tok_is_paren_function_or_logab, which accepts it in addition.
constexpr Range PAREN_FUNCTIONS[] = {
    {0x80, 0x80},     {0x8D, 0x8D},     {0xA0, 0xA0},     {0x7F1B, 0x7F1C}, {0x7F26, 0x7F2C},
    {0x7F30, 0x7F30}, {0x7F3A, 0x7F3F}, {0x7F49, 0x7F49}, {0x7F4B, 0x7F4B}, {0x7F86, 0x7F8B},
    {0x7FE9, 0x7FEF}, {0xF7AF, 0xF7AF}, {0xF931, 0xF933}, {0xF938, 0xF938},
};

// The quote 0x22 is a member, so an opening quote passes the string function test too. The 0xF9
// codes skipped here, 0xF931-0xF933 and 0xF938, stand in PAREN_FUNCTIONS instead.
constexpr Range STRING_FUNCTIONS[] = {
    {0x22, 0x22},     {0xF5, 0xF5},     {0x7F47, 0x7F47}, {0xF711, 0xF712},
    {0xF7B0, 0xF7B1}, {0xF930, 0xF930}, {0xF934, 0xF937}, {0xF939, 0xF93D},
};

// 0x84 and 0xA4 lie inside these ranges and count in both modes. 0x94 and 0xB4 are left out
// because they are closing brackets with Base-N off; tok_is_prefix_function adds them only while
// it is on. The negation token 0x87 is included.
constexpr Range PREFIX_FUNCTIONS[] = {
    {0x28, 0x28},     {0x81, 0x87},     {0x91, 0x93},     {0x95, 0x97},
    {0xA1, 0xA7},     {0xB1, 0xB3},     {0xB5, 0xB7},     {0xDE, 0xDE},
    {0xFB, 0xFE},     {0x7F21, 0x7F25}, {0x7F41, 0x7F41}, {0x7F46, 0x7F46},
    {0x7F48, 0x7F48}, {0x7F4C, 0x7F4F}, {0x7F55, 0x7F56}, {0x7FB3, 0x7FB3},
};

// The relations are not listed; tok_is_binary_op tests them separately. Both implied
// multiplication codes, 0xF8 and 0xFA, are members, so a token rewritten by
// tok_implied_mul_rewrite is itself a binary operator.
constexpr Range BINARY_OPS[] = {
    {0x88, 0x8A}, {0x98, 0x9A},     {0xA8, 0xAA},     {0xB8, 0xBB},     {0xF8, 0xF8},
    {0xFA, 0xFA}, {0x7F54, 0x7F54}, {0x7FB0, 0x7FB1}, {0x7FB4, 0x7FB4}, {0x7FBC, 0x7FBD},
};

// Operand starters in both modes; digits and the mode-dependent members are tested apart.
constexpr Range OPERAND_STARTERS[] = {
    {0x14, 0x19},     {0x24, 0x24},     {0x41, 0x5B},     {0x7B, 0x7B},     {0x80, 0x80},
    {0x8D, 0x90},     {0x9E, 0xA0},     {0xAD, 0xAF},     {0xBD, 0xCA},     {0xCD, 0xD0},
    {0xDF, 0xDF},     {0x7F00, 0x7F02}, {0x7F04, 0x7F06}, {0x7F08, 0x7F12}, {0x7F14, 0x7F16},
    {0x7F18, 0x7F20}, {0x7F26, 0x7F40}, {0x7F49, 0x7F4B}, {0x7F50, 0x7F53}, {0x7F60, 0x7F68},
    {0x7F6A, 0x7F6F}, {0x7F76, 0x7F7D}, {0x7F84, 0x7F8B}, {0x7F8F, 0x7F98}, {0x7FA0, 0x7FAE},
    {0x7FBE, 0x7FBE}, {0x7FC0, 0x7FCE}, {0x7FD0, 0x7FDE}, {0x7FE0, 0x7FE4}, {0x7FE9, 0x7FF4},
    {0x7FFB, 0x7FFE}, {0xF7AF, 0xF7AF}, {0xF912, 0xF913}, {0xF915, 0xF918}, {0xF91B, 0xF91B},
    {0xF921, 0xF922}, {0xF931, 0xF933}, {0xF938, 0xF938}, {0xF94A, 0xF94B}, {0xF95B, 0xF95B},
    {0xF95E, 0xF95E}, {0xF96D, 0xF96D}, {0xF980, 0xF997}, {0xF9A0, 0xF9B4}, {0xF9B7, 0xF9B8},
    {0xF9BD, 0xF9BD}, {0xF9F0, 0xF9F2}, {0xF9FB, 0xF9FE},
};

// 0xF9 tokens that take a tight implied multiplication.
constexpr Range TIGHT_F9[] = {
    {0xF912, 0xF913}, {0xF915, 0xF918}, {0xF91B, 0xF91B},
    {0xF921, 0xF922}, {0xF9F0, 0xF9F2}, {0xF9FB, 0xF9FE},
};

constexpr uint16_t TOK_THEN = 0xF701;
constexpr uint16_t TOK_ELSE = 0xF702;
constexpr uint16_t TOK_RED = 0x7F34;
constexpr uint16_t TOK_GREEN = 0x7F36;
constexpr uint16_t TOK_TEXT = 0xF7A5;
constexpr uint16_t TOK_LOCATE = 0xF710;
constexpr uint16_t TOK_MENU = 0xF79E;

// Byte 0 is enough: in a two-byte token it holds the lead byte, so a trail byte of 0x22 is not
// taken for a quote.
bool is_quote(const uint8_t* token) {
    return token[0] == TOK_QUOTE;
}

}  // namespace

uint8_t tok_basen_mode() {
    return system_state.base_n_mode;
}

// --- Cursor steps ------------------------------------------------------------------------------

void tok_first(const uint8_t*& cursor, uint8_t* token) {
    token[0] = 1;  // anything but the end mark, so that the step loads
    tok_next(cursor, token);
}

void tok_next(const uint8_t*& cursor, uint8_t* token) {
    // The end mark is sticky. Loops that step past the end of a text therefore stay on the
    // terminator instead of reading beyond it.
    if (token[0] == TOK_END) return;
    token[0] = *cursor;
    if (*cursor == TOK_END) return;
    if (str_is_lead_byte(*cursor) != 0) {
        ++cursor;
        // The trail byte is taken without a test, because 0x00 is a valid one. With the bytes 7F
        // 00 41 the buffer gets 7F 00 and the cursor moves on to 41.
        token[1] = *cursor;
    }
    ++cursor;
}

// Moves forward exactly as tok_next does; nothing is put back.
int tok_unget(const uint8_t*& cursor, uint8_t* token) {
    tok_next(cursor, token);
    return 0;
}

void tok_peek_prev(const uint8_t*& cursor, uint8_t* token) {
    token[0] = cursor[-2];
    token[1] = cursor[-1];
    // If the byte two back is not a lead byte, the token is the single byte just before the
    // cursor. With 31 89 before the cursor, byte 0 first gets 31 and is then replaced by 89.
    if (str_is_lead_byte(token[0]) == 0) token[0] = token[1];
}

void tok_back(const uint8_t*& cursor, uint8_t* token) {
    if (token[0] == TOK_END) return;
    cursor -= 2;
    // Two bytes back is right for a two-byte token; for a one-byte token one of them is returned.
    // In the text 41 7F 51 31 with the cursor behind 31, two back is 51, no lead byte, so the
    // cursor ends on 31 and the buffer is reloaded with 7F 51.
    if (str_is_lead_byte(*cursor) == 0) ++cursor;
    tok_peek_prev(cursor, token);
}

void tok_skip_plus(const uint8_t*& cursor, uint8_t* token) {
    while (token[0] == TOK_PLUS) tok_next(cursor, token);
    // Only the buffer changes, not the text, so reading the same place again gives the binary
    // minus. A single minus is converted; signs behind it are left for the caller.
    if (token[0] == TOK_MINUS) token[0] = TOK_NEGATE;
}

int tok_skip_comma(const uint8_t*& cursor, uint8_t* token) {
    if (token[0] != TOK_COMMA) return 0;
    tok_next(cursor, token);
    return 1;
}

void tok_skip_string(const uint8_t*& cursor, uint8_t* token) {
    if (token[0] == TOK_END) return;
    // Leaves the opening quote first, since the loop below would otherwise take it for the closing
    // one.
    tok_next(cursor, token);
    while (token[0] != TOK_END && !is_quote(token)) tok_next(cursor, token);
    if (is_quote(token)) tok_next(cursor, token);
}

void tok_skip_to_statement_end(const uint8_t*& cursor, uint8_t* token) {
    // Stepping before testing means that a statement end already in the buffer is passed and the
    // next one is sought. The loop must finish, because the end of the text also counts as a
    // statement end.
    do {
        tok_next(cursor, token);
    } while (tok_is_statement_end(token) == 0);
}

// The prefixes are peeled off in order: Then or Else, a colour, then Text or Locate. Each one
// found sets the mode, and a later one overrides an earlier, so Then followed by Locate ends in
// string mode. The mode decides where the skip stops: at the token behind Then or Else, at an
// opening quote, or behind the statement's separator.
void tok_skip_statement(const uint8_t*& cursor, uint8_t* token) {
    enum class Mode { plain, give_back, string };
    Mode mode = Mode::plain;
    const uint16_t first = tok_code(token);
    if (first == TOK_THEN || first == TOK_ELSE) {
        tok_next(cursor, token);
        // A string behind Then or Else is left with its quote in the buffer, as the string mode
        // loop stops at once. Anything else is given back as a statement of its own, unless a
        // colour, Text, Locate or Menu token follows.
        mode = is_quote(token) ? Mode::string : Mode::give_back;
    }
    const uint16_t second = tok_code(token);
    if (second == TOK_RED || second == TOK_GREEN) {
        tok_next(cursor, token);
        mode = Mode::string;
    }
    const uint16_t third = tok_code(token);
    if (third == TOK_TEXT || third == TOK_LOCATE) {
        tok_next(cursor, token);
        mode = Mode::string;
    }
    if (tok_code(token) == TOK_MENU) {
        // A ':' inside one of the menu's strings does not end the statement.
        tok_next(cursor, token);
        // tok_skip_string already loads the token behind the closing quote, so that branch needs
        // no further step. An unterminated string brings the end mark, which ends this loop as
        // well.
        while (tok_is_statement_end(token) == 0) {
            if (is_quote(token)) {
                tok_skip_string(cursor, token);
            } else {
                tok_next(cursor, token);
            }
        }
        // Unlike the plain path, this leaves the statement end in the buffer without stepping over
        // it.
        return;
    }
    if (mode == Mode::give_back) return;
    if (mode == Mode::string) {
        while (tok_is_statement_end(token) == 0 && !is_quote(token)) tok_next(cursor, token);
        // The opening quote stays in the buffer, so the string is still unread. Without a quote
        // before the statement end, control goes on to the separator step below.
        if (is_quote(token)) return;
    } else {
        while (tok_is_statement_end(token) == 0) tok_next(cursor, token);
    }
    // Steps over the separator, so the buffer holds the first token of the next statement.
    if (token[0] != TOK_END) tok_next(cursor, token);
}

// --- Token classes -------------------------------------------------------------------------------

int tok_is_alpha_var(const uint8_t* token) {
    const uint16_t c = tok_code(token);
    return in(c, 0x41, 0x5A) || c == 0x90;
}

int tok_is_stat_sum(const uint8_t* token) {
    return one_of(tok_code(token), {0x8F, 0x9F, 0xAF, 0xBF, 0xCF, 0xDF});
}

int tok_is_hex_letter(const uint8_t* token) {
    return basen_on() && in(tok_code(token), 0x1A, 0x1F);
}

int tok_is_r_or_theta(const uint8_t* token) {
    return one_of(tok_code(token), {0xCD, 0xCE});
}

int tok_is_fmem(const uint8_t* token) {
    return in(tok_code(token), 0x14, 0x19);
}

int tok_is_value_token(const uint8_t* token) {
    const uint16_t c = tok_code(token);
    return in(c, 0xC0, 0xCA) || c == 0xD0 || c == 0x7F50;
}

int tok_is_relation(const uint8_t* token) {
    const uint16_t c = tok_code(token);
    return in(c, 0x10, 0x12) || in(c, 0x3C, 0x3E);
}

int tok_is_close_bracket(const uint8_t* token) {
    const uint16_t c = tok_code(token);
    if (one_of(c, {0x29, 0x5D, 0x7D})) return 1;
    // These four codes change meaning with the mode: in Base-N, 0x1B and 0x1E are hexadecimal
    // letters and 0x94 and 0xB4 are literal prefixes, none of which closes anything.
    return !basen_on() && one_of(c, {0x1B, 0x1E, 0x94, 0xB4});
}

int tok_is_stat_minmax(const uint8_t* token) {
    return one_of(tok_code(token), {0x8E, 0x9E, 0xAD, 0xAE, 0xBD, 0xBE});
}

int tok_is_statement_end(const uint8_t* token) {
    return one_of(tok_code(token), {TOK_END, TOK_DISPLAY_STOP, TOK_NEWLINE, TOK_COLON});
}

// Passing 0 to tok_is_fin_function lets 0xF9B7 and 0xF9B8 count here as well.
int tok_is_paren_function(const uint8_t* token) {
    return in_ranges(tok_code(token), PAREN_FUNCTIONS) || tok_is_dist_function(token) != 0 ||
           tok_is_fin_function(token, 0) != 0 || tok_is_vector_function(token) != 0;
}

int tok_is_paren_function_or_logab(const uint8_t* token) {
    return tok_code(token) == 0x7F85 || tok_is_paren_function(token) != 0;
}

int tok_is_ext_operand(const uint8_t* token) {
    return in_ranges(tok_code(token), EXT_OPERANDS);
}

int tok_is_digit(const uint8_t* token) {
    return in(tok_code(token), 0x30, 0x39);
}

int tok_is_base_digit(const uint8_t* token) {
    const uint8_t mode = tok_basen_mode();
    const uint16_t c = tok_code(token);
    // Mode 0 needs its own case, because as a largest digit it would admit nothing but 0.
    if (mode == 0) return in(c, 0x30, 0x39);
    if (in(c, 0x30, 0x39)) return c - 0x30 <= mode;
    // The letters 0x1A-0x1F stand for 10 to 15. In mode 15, 0x1F gives 15 and passes; in mode 9,
    // 0x1A gives 10 and fails.
    if (in(c, 0x1A, 0x1F)) return c - 0x1A + 10 <= mode;
    return 0;
}

int tok_is_number_char(const uint8_t* token) {
    const uint16_t c = tok_code(token);
    return c == TOK_EXP_MARK || c == TOK_POINT || in(c, 0x30, 0x39);
}

int tok_is_expr_end(const uint8_t* token) {
    const uint16_t c = tok_code(token);
    if (one_of(c, {0x00, 0x0C, 0x0D, 0x0E, 0x13, 0x2C, 0x3A, 0x3B, 0xCB, 0xCC, 0xF6, 0x7F9C,
                   0xF706}) ||
        in(c, 0x7F42, 0x7F45) || in(c, 0xF901, 0xF907)) {
        return 1;
    }
    // In Base-N mode 0x1C is a hexadecimal letter and must not cut a number short.
    if (!basen_on() && c == TOK_STRUCT_SEP) return 1;
    // With the setup bit clear, a relation is an ordinary binary operator inside the expression;
    // with it set, the expression stops in front of it.
    return (system_state.expression_flags & SETUP_RELATIONS_END_EXPR) != 0 &&
           tok_is_relation(token) != 0;
}

int tok_is_dist_function(const uint8_t* token) {
    return in(tok_code(token), 0xF980, 0xF997);
}

int tok_is_fin_function(const uint8_t* token, int flag) {
    const uint16_t c = tok_code(token);
    if (in(c, 0xF9A0, 0xF9B4) || c == 0xF9BD) return 1;
    return flag == 0 && (c == 0xF9B7 || c == 0xF9B8);
}

int tok_is_open_or_prob(const uint8_t* token) {
    const uint16_t c = tok_code(token);
    return c == TOK_OPEN || in(c, 0xFB, 0xFE);
}

int tok_is_list_stat_function(const uint8_t* token) {
    const uint16_t c = tok_code(token);
    return c == 0x7F20 || in(c, 0x7F2D, 0x7F2F);
}

int tok_is_vector_function(const uint8_t* token) {
    return one_of(tok_code(token), {0xF94A, 0xF94B, 0xF95B, 0xF95E, 0xF96D});
}

int tok_is_string_function(const uint8_t* token) {
    return in_ranges(tok_code(token), STRING_FUNCTIONS);
}

int tok_is_graph_func_name(const uint8_t* token) {
    return in(tok_code(token), 0x7FF0, 0x7FF4);
}

int tok_is_mat(const uint8_t* token) {
    return tok_code(token) == 0x7F40;
}

int tok_is_vct(const uint8_t* token) {
    return tok_code(token) == 0x7F84;
}

int tok_is_list(const uint8_t* token) {
    return tok_code(token) == 0x7F51;
}

int tok_is_list_name(const uint8_t* token) {
    const uint16_t c = tok_code(token);
    return c == 0x7F51 || in(c, 0x7F6A, 0x7F6F);
}

int tok_is_unit(const uint8_t* token) {
    const uint16_t c = tok_code(token);
    // The 0xE7 page alone is not enough: the trail byte must also be one that unit_token_code
    // accepts.
    return (c >> 8) == 0xE7 && unit_token_code(static_cast<uint8_t>(c & 0xFF));
}

int tok_is_prob_function(const uint8_t* token) {
    return in(tok_code(token), 0xFB, 0xFE);
}

int tok_is_prefix_function(const uint8_t* token) {
    const uint16_t c = tok_code(token);
    if (in_ranges(c, PREFIX_FUNCTIONS)) return 1;
    if (basen_on()) return one_of(c, {0x94, 0xB4});
    return one_of(c, {0x1A, 0x1D});
}

int tok_starts_prefix_op(uint8_t* token, const uint8_t* cursor, int flag) {
    if (tok_is_prefix_function(token) != 0) return 1;
    const uint16_t c = tok_code(token);
    if (is_structure_prefix(c, cursor)) return 1;
    if ((!basen_on() && c == TOK_STRUCT_FRAC) || c == TOK_STRUCT_FRAC_ALT) {
        // Byte 1 keeps its old value, which does no harm: 0xBB is not a lead byte, so tok_code
        // ignores it.
        if (flag != 0) token[0] = TOK_FRAC;
        return 1;
    }
    return 0;
}

int tok_is_binary_op(const uint8_t* token) {
    return tok_is_relation(token) != 0 || in_ranges(tok_code(token), BINARY_OPS);
}

int tok_starts_operand(const uint8_t* token) {
    const uint16_t c = tok_code(token);
    if (in_ranges(c, OPERAND_STARTERS)) return 1;
    // In Base-N a literal may begin with a digit the current base allows or with a prefix code.
    // The decimal point and exponent mark start an operand only in the other mode.
    if (basen_on()) return tok_is_base_digit(token) != 0 || one_of(c, {0x84, 0x94, 0xA4, 0xB4});
    return one_of(c, {TOK_EXP_MARK, TOK_POINT, 0xD8, 0x7F5C, 0x7F5D}) || in(c, 0x30, 0x39);
}

int tok_is_postfix_or_close(const uint8_t* token) {
    if (tok_is_unit(token) != 0 || tok_is_close_bracket(token) != 0) return 1;
    const uint16_t c = tok_code(token);
    return in(c, 0x01, 0x0B) || one_of(c, {0x8B, 0x8C, 0x9B, 0x9C, 0xAB, 0xAC, 0xBC});
}

// --- Follower tests ------------------------------------------------------------------------------

int tok_needs_implied_mul(uint8_t* token, const uint8_t* cursor) {
    // A digit, point or exponent mark directly behind a completed operand is refused, not
    // multiplied.
    if (tok_is_number_char(token) != 0) return 0;
    if (tok_is_postfix_or_close(token) != 0) return 1;
    // Frac and Xrt are in BINARY_OPS, but one that opens a structure begins a new operand. It must
    // get past this test to reach the rewrite, where it becomes a loose multiplication.
    if (!is_structure_prefix(tok_code(token), cursor) && tok_is_binary_op(token) != 0) return 1;
    if (tok_is_expr_end(token) != 0) return 1;
    return tok_implied_mul_rewrite(token, cursor);
}

int tok_implied_mul_rewrite(uint8_t* token, const uint8_t* cursor) {
    const uint16_t c = tok_code(token);
    bool loose = false;
    bool tight = false;
    // Must come before the extended operand test: 0x7F20 and 0x7F2C-0x7F2F are in EXT_OPERANDS too
    // and would otherwise become tight.
    if (c == 0x7F20 || in(c, 0x7F2C, 0x7F2F) || (c == 0x7F5D && !basen_on()) || c == 0x7B ||
        c == 0x5B) {
        loose = true;
    } else if (one_of(c, {0x24, 0xCE, 0xCD, 0x7F40, 0x7F84}) || tok_is_fmem(token) != 0 ||
               tok_is_alpha_var(token) != 0 || tok_is_ext_operand(token) != 0 ||
               tok_is_stat_sum(token) != 0 || tok_is_stat_minmax(token) != 0 ||
               tok_is_value_token(token) != 0) {
        // Codes that are both extended operands and parenthesis functions, such as 0x7F30, are
        // settled here as tight, because this branch precedes the function test.
        tight = true;
    } else if (c == TOK_NEGATE) {
        // Negation is in PREFIX_FUNCTIONS, so without this exit it would reach the last branch and
        // be read as a loose multiplication.
        return 0;
    } else if (tok_is_paren_function_or_logab(token) != 0) {
        loose = true;
    } else if (token[0] == 0xF9) {
        // The 0xF9 functions that open a parenthesis were taken by the branch above. What is left
        // is tight if listed and otherwise refused, as 0xF930 is.
        if (!in_ranges(c, TIGHT_F9)) return 0;
        tight = true;
    } else {
        if (tok_starts_prefix_op(token, cursor, 0) == 0) return 0;
        loose = true;
    }
    // Overwrites the token's first byte, so its class must be settled before this point. The text
    // is unchanged and the cursor still stands behind the token, so tok_peek_prev can load it
    // again.
    token[0] = tight ? TOK_IMPLIED_MUL_TIGHT : TOK_IMPLIED_MUL_LOOSE;
    return loose || tight;
}

int tok_ends_postfix_chain(uint8_t* token, const uint8_t* cursor) {
    // A further postfix operator or closing bracket keeps the chain going. The final rewrite also
    // answers 0, but for a token that cannot follow, such as a digit; the caller cannot tell the
    // two apart by the result alone.
    if (tok_is_postfix_or_close(token) != 0) return 0;
    if (is_structure_prefix(tok_code(token), cursor)) return 1;
    if (tok_is_binary_op(token) != 0 || tok_is_expr_end(token) != 0) return 1;
    return tok_implied_mul_rewrite(token, cursor);
}
