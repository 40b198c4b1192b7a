// Calculator tokens as the evaluator and the program interpreter read them: the token buffer,
// the cursor steps that walk a token text forwards and backwards, the skips over strings and
// statements, and the token classes on which the evaluator's grammar rests (including the three
// follower tests that decide implied multiplication). Holds no state; reads only the Base-N
// mode (SystemState byte 23) and the relations-end-an-expression bit of byte 59. Not here:
// display texts of tokens (base/token_text.h), the evaluator itself, number literals.
//
// Token text: tokens of one byte, or two bytes when the first is a lead byte (0x7F, 0xE5,
// 0xE6, 0xE7, 0xF7, 0xF9, as str_is_lead_byte), ended by 0x00. Any byte may be a trail byte,
// 0x00 included (0x7F00 is a token), so a lead byte that stands right before the terminator
// takes it as its trail byte. Texts that did not come from the editor (memory files, fuzzed
// bytes) are therefore ended with two 0x00 bytes; the cursor then never passes the text.
//
// Token buffer: TOKEN_BUFFER_SIZE bytes. Byte 0 holds the one-byte token or the lead byte,
// byte 1 the trail byte of a two-byte token (left as it was after a one-byte token), byte 2 the
// second unit of a unit conversion. Byte 0 equal to 0x00: the end of the text was reached, and
// from then on the forward step does nothing.
//
// Cursor: points just behind the token held in the buffer. Every operation takes the cursor by
// reference and the buffer by pointer. The backward steps read the two bytes before the cursor,
// so they are only used directly behind a token that was just passed with at least two bytes
// of text before the cursor.
//
// Predicates answer 1 or 0. Calculator thread only.
#pragma once

#include <cstdint>

#include "base/calc_string.h"

constexpr int TOKEN_BUFFER_SIZE = 3;

// Tokens the grammar names.
constexpr uint8_t TOK_END = 0x00;
constexpr uint8_t TOK_EXP_MARK = 0x0F;  // the exponent mark of a number literal
constexpr uint8_t TOK_DISPLAY_STOP = 0x0C;
constexpr uint8_t TOK_NEWLINE = 0x0D;
constexpr uint8_t TOK_ASSIGN = 0x0E;  // ->
constexpr uint8_t TOK_QUOTE = 0x22;
constexpr uint8_t TOK_OPEN = 0x28;
constexpr uint8_t TOK_CLOSE = 0x29;
constexpr uint8_t TOK_COMMA = 0x2C;
constexpr uint8_t TOK_POINT = 0x2E;
constexpr uint8_t TOK_COLON = 0x3A;
constexpr uint8_t TOK_BARRIER = 0x20;  // bottom of a nested evaluation's operators
constexpr uint8_t TOK_NEGATE = 0x87;
constexpr uint8_t TOK_PLUS = 0x89;
constexpr uint8_t TOK_DMS = 0x8C;
constexpr uint8_t TOK_MINUS = 0x99;
constexpr uint8_t TOK_POWER = 0xA8;
constexpr uint8_t TOK_XROOT = 0xB8;
constexpr uint8_t TOK_FRAC = 0xBB;
constexpr uint8_t TOK_IMPLIED_MUL_TIGHT = 0xF8;
constexpr uint8_t TOK_IMPLIED_MUL_LOOSE = 0xFA;
// Natural-display structure codes (Base-N off only).
constexpr uint8_t TOK_STRUCT_OPEN = 0x1A;
constexpr uint8_t TOK_STRUCT_CLOSE = 0x1B;
constexpr uint8_t TOK_STRUCT_SEP = 0x1C;
constexpr uint8_t TOK_STRUCT_NEXT = 0x1D;
constexpr uint8_t TOK_STRUCT_END = 0x1E;
constexpr uint8_t TOK_STRUCT_FRAC = 0x1F;
// Base-N literal prefixes (Base-N on only).
constexpr uint8_t TOK_PREFIX_HEX = 0x84;
constexpr uint8_t TOK_PREFIX_DEC = 0x94;
constexpr uint8_t TOK_PREFIX_OCT = 0xA4;
constexpr uint8_t TOK_PREFIX_BIN = 0xB4;
// Two-byte tokens by their code, lead byte first.
constexpr uint16_t TOK_OPERAND_PUSH = 0x7FFF;
constexpr uint16_t TOK_CONV = 0x7F57;
constexpr uint16_t TOK_STRUCT_FRAC_ALT = 0x7F5F;

// Base-N mode: 0 off, else the largest digit of the base (1, 7, 9 or 15).
uint8_t tok_basen_mode();
// The token in the buffer as a code: lead byte << 8 | trail byte, or the one byte.
inline uint16_t tok_code(const uint8_t* token) {
    if (str_is_lead_byte(token[0]) != 0) return static_cast<uint16_t>(token[0] << 8 | token[1]);
    return token[0];
}

// --- Cursor steps ------------------------------------------------------------------------------

// Loads the token at the cursor into the buffer whatever the buffer held (the start of a walk).
void tok_first(const uint8_t*& cursor, uint8_t* token);
// One token forward into the buffer; nothing once byte 0 is 0x00. At the terminator the cursor
// stays on it.
void tok_next(const uint8_t*& cursor, uint8_t* token);
// The same step, answering 0.
int tok_unget(const uint8_t*& cursor, uint8_t* token);
// Reloads the buffer with the token that ends at the cursor, without moving; a one-byte token
// is then held in both bytes.
void tok_peek_prev(const uint8_t*& cursor, uint8_t* token);
// One token back (nothing once byte 0 is 0x00); the buffer then holds the token before the new
// cursor position.
void tok_back(const uint8_t*& cursor, uint8_t* token);
// Steps over '+' tokens, starting from the token in the buffer; a binary minus met then becomes
// the negation token.
void tok_skip_plus(const uint8_t*& cursor, uint8_t* token);
// Steps over a ',' in the buffer and answers 1; 0 otherwise.
int tok_skip_comma(const uint8_t*& cursor, uint8_t* token);
// Steps over a string whose opening quote is in the buffer, closing quote included; the buffer
// then holds the token behind it (0x00 for an unterminated string).
void tok_skip_string(const uint8_t*& cursor, uint8_t* token);
// Steps at least once, then until a statement end is in the buffer (not stepped over).
void tok_skip_to_statement_end(const uint8_t*& cursor, uint8_t* token);
// Skips the rest of a program statement for the program interpreter (Then/Else, colour, Text,
// Locate and Menu statements keep their string arguments whole).
void tok_skip_statement(const uint8_t*& cursor, uint8_t* token);

// --- Token classes -------------------------------------------------------------------------------

int tok_is_alpha_var(const uint8_t* token);
int tok_is_stat_sum(const uint8_t* token);
int tok_is_hex_letter(const uint8_t* token);
int tok_is_r_or_theta(const uint8_t* token);
int tok_is_fmem(const uint8_t* token);
int tok_is_value_token(const uint8_t* token);
int tok_is_relation(const uint8_t* token);
int tok_is_close_bracket(const uint8_t* token);
int tok_is_stat_minmax(const uint8_t* token);
int tok_is_statement_end(const uint8_t* token);
// Functions that open their own parenthesis.
int tok_is_paren_function(const uint8_t* token);
int tok_is_paren_function_or_logab(const uint8_t* token);
int tok_is_ext_operand(const uint8_t* token);
int tok_is_digit(const uint8_t* token);
// A digit of the current base (any decimal digit with Base-N off).
int tok_is_base_digit(const uint8_t* token);
int tok_is_number_char(const uint8_t* token);
int tok_is_expr_end(const uint8_t* token);
int tok_is_dist_function(const uint8_t* token);
// 0xF9B7 and 0xF9B8 belong only when flag is 0.
int tok_is_fin_function(const uint8_t* token, int flag);
int tok_is_open_or_prob(const uint8_t* token);
int tok_is_list_stat_function(const uint8_t* token);
int tok_is_vector_function(const uint8_t* token);
int tok_is_string_function(const uint8_t* token);
int tok_is_graph_func_name(const uint8_t* token);
int tok_is_mat(const uint8_t* token);
int tok_is_vct(const uint8_t* token);
int tok_is_list(const uint8_t* token);
int tok_is_list_name(const uint8_t* token);
int tok_is_unit(const uint8_t* token);
int tok_is_prob_function(const uint8_t* token);
int tok_is_prefix_function(const uint8_t* token);
// A prefix operator: a prefix function, frac or Xrt opening a structure (the byte at the cursor
// is 0x1D, Base-N off), the fraction structure 0x1F (Base-N off) or 0x7F5F. With flag nonzero
// the last two are rewritten to frac (0xBB) in the buffer.
int tok_starts_prefix_op(uint8_t* token, const uint8_t* cursor, int flag);
int tok_is_binary_op(const uint8_t* token);
int tok_starts_operand(const uint8_t* token);
int tok_is_postfix_or_close(const uint8_t* token);

// --- Follower tests (the token after an operand; cursor behind it) -------------------------------

// 1 when the token may follow a completed operand; an implied multiplication is then written
// into buffer byte 0 (by tok_implied_mul_rewrite).
int tok_needs_implied_mul(uint8_t* token, const uint8_t* cursor);
// 1 with byte 0 rewritten to TOK_IMPLIED_MUL_LOOSE or TOK_IMPLIED_MUL_TIGHT when the token
// starts an implicitly multiplied operand; 0 otherwise. The rest of the buffer and the cursor
// are not touched.
int tok_implied_mul_rewrite(uint8_t* token, const uint8_t* cursor);
// The token after a postfix operator or a closing bracket: 1 when the postfix chain ends there
// (possibly with an implied multiplication written into the buffer), 0 when it goes on or the
// token cannot follow.
int tok_ends_postfix_chain(uint8_t* token, const uint8_t* cursor);
