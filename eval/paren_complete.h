// Implied bracket completion: before an editor stores or converts an expression, the two
// implied groupings are made explicit by inserting brackets: the divisor after a division sign
// when it holds an implied multiplication (1/2X becomes 1/(2X)), and a fraction or mixed-fraction
// template that follows an operand directly (2 followed by a fraction gets brackets around the
// fraction). Works on linear and natural text alike.
//
// Not here: the conversion between the two forms (natural_convert.h). Calculator thread only.
#pragma once

#include <cstdint>

#include "eval/mathed_text.h"

// Error of a text that is too long for the brackets (Memory ERROR).
constexpr uint16_t PAREN_ERROR_MEMORY = 4;

// Marks (256 bytes, one per text position) the brackets to insert: 1 for an opening bracket
// before the token there, 2 for each closing bracket. Answers 1 when brackets must be inserted,
// else 0; error is 0, or PAREN_ERROR_MEMORY when the text reaches 255 bytes or the brackets
// would make it longer than the smaller of limit and 255 (the answer is then 0). position
// receives the offset of the last divisor that got brackets.
int eval_implied_bracket_scan(const uint8_t* text, uint8_t* marks, int limit, int* position,
                              uint16_t* error);
// Copies the text into out with the marked brackets inserted; with_colours: each source colour
// byte follows its token into out_colours and every inserted bracket gets the default colour.
// Answers 1.
int eval_paren_insert(const uint8_t* text, const uint8_t* marks, uint8_t* out, uint8_t* out_colours,
                      const uint8_t* colours, int with_colours);
// Scans and inserts in place (a 256-byte buffer; at most limit + 1 bytes are written back).
// Answers 1 when brackets were inserted; error and position as for the scan.
int eval_paren_complete(uint16_t* error, int limit, uint8_t* text, int* position);
// The same on a record, with its colours when they are on; the limit is 255.
int eval_paren_complete_colored(int* position, MathEditRecord& record, uint16_t* error);
