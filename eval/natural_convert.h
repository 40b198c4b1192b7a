// Conversion between the two forms of an expression: the linear form (a plain token text as
// typed in linear input, stored in programs, sent to linear editors) and the natural form of
// the math input editor, in which templates carry fractions, roots, powers and the rest. Also
// the stripping of redundant brackets and the string stack the converter keeps its pending
// operands on.
//
// Not here: the token argument counts (token_arg_counts.h), whether a text fits natural display
// (mathed_layout.h), the editor. Calculator thread only.
#pragma once

#include <cstdint>

#include "eval/eval_core.h"

// ---- Work strings and the string stack ---------------------------------------------------------

constexpr int CONVERT_STRING_BYTES = 256;
constexpr int STRSTACK_DEPTH = 11;
// A work string that would pass 255 bytes is filled with 255 of these and ended: overflowed.
constexpr uint8_t CONVERT_OVERFLOW = 0xFF;

struct StringStack {
    uint8_t count;
    uint8_t strings[STRSTACK_DEPTH][CONVERT_STRING_BYTES];
};
static_assert(sizeof(StringStack) == 1 + STRSTACK_DEPTH * CONVERT_STRING_BYTES);

// Copies the string onto the stack and empties the source: 1; 0 when 11 are held (the source
// is left as it was).
int eval_strstack_push(uint8_t* string, StringStack& stack);
// Copies the top string out and drops it: 1; 0 when the stack is empty.
int eval_strstack_pop(StringStack& stack, uint8_t* out);

// ---- Conversion context ------------------------------------------------------------------------

// Flags of a conversion.
constexpr uint32_t CONVERT_GRAPH_X = 0x01;  // the caller's graph variable: X
constexpr uint32_t CONVERT_GRAPH_Y = 0x02;
constexpr uint32_t CONVERT_GRAPH_THETA = 0x04;
constexpr uint32_t CONVERT_GRAPH_T = 0x08;
constexpr uint32_t CONVERT_IN_STRING = 0x10;
constexpr uint32_t CONVERT_LIST_NAME = 0x40;
constexpr uint32_t CONVERT_CASH_FLOW = 0x80;
constexpr uint32_t CONVERT_SUBSTITUTE = 0x100;  // alpha variables become their values
constexpr uint32_t CONVERT_NEEDS_BRACKETS = 0x200;

// One conversion's work record, zeroed at its start.
struct NaturalConvertContext {
    OperatorString operators;
    StringStack strings;
    int32_t in_string;
    int32_t list_length;  // the common length of the lists met, -1 on a mismatch
    uint32_t flags;
};

// ---- Natural to linear -------------------------------------------------------------------------

// Writes the linear form of a natural text (at most 255 bytes and the terminator) into out;
// a text that is exactly one placeholder becomes empty.
void mathed_to_linear_text(uint8_t* out, const uint8_t* natural);
// True when any token has layout class 1-7 or 15-18.
bool mathed_has_templates(const uint8_t* text);
// True when the text holds any of 0x1A-0x1F, 0x84, 0x94, 0xA4, 0xB4 outside two-byte tokens.
bool eval_text_has_struct_codes(const uint8_t* text);

// ---- Linear to natural -------------------------------------------------------------------------

// Converts the linear text (a 256-byte buffer) in place to natural text. single = 1 converts
// the first expression only; flags as above. Answers the number of input bytes converted (not
// counting a final ending token), 0 when nothing was converted: Base-N mode, an empty text,
// a conversion that fails (string stack or operator string full, more than 6 matrix rows or
// columns, unequal matrix rows, a third fraction sign in a row), or a result that does not fit
// natural display. The text is unchanged when the answer is 0.
int eval_expr_to_natural(uint8_t* text, int single, uint32_t flags);
// Converts from the cursor up to an expression end into out (256 bytes). token holds the first
// token and the cursor points behind it; on return token holds the token that ended the
// expression. nested = 1 for the contents of a bracket or an argument (a closing bracket or
// structure code ends them too); mode 2 marks a template slot. 1 on success, 0 on failure.
int eval_convert_expr(const uint8_t*& cursor, uint8_t* token, uint8_t* out,
                      NaturalConvertContext& context, int nested, int mode);
// Strips redundant outer brackets from a text that begins with '(' (in place); a text that
// begins with ProbP( .. Probt( and leaves a bracket open gets one ')'. A text emptied by the
// stripping becomes "()" for type 1; an empty text becomes the placeholder for type 2; type 0
// leaves it empty. Answers text.
uint8_t* eval_normalize_tokens(uint8_t* text, int type);
// Puts '(' before and ')' after a text (256-byte buffer).
void eval_wrap_parens(uint8_t* text);
// A template already present in the input, head in token: each slot converted again, into out.
int eval_rewrite_call_args(uint8_t* out, const uint8_t*& cursor, uint8_t* token,
                           NaturalConvertContext& context);
