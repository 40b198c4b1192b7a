// Inserting a typed token at the cursor of the math input editor: plain tokens, and the
// templates (fractions, roots, powers, integrals, sums, derivatives, logarithms with a base,
// matrices) built around the operands before and after the cursor.
//
// Works on mathed_state (mathed_text.h), which the caller has pointed at its record, its undo
// buffers and its cursor. Not here: the edit keys, laying out and drawing the result (a host
// redraws after each insertion, which also puts back a text that cannot be laid out).
// Calculator thread only.
#pragma once

#include <cstdint>

struct MathInsertRequest {
    // A one-byte token, or lead byte << 8 | trail byte.
    int key;
    // Non-zero when a template head may be built (natural input); ignored for other tokens.
    int template_flag;
    // Work buffers of 256 bytes each.
    uint8_t* new_text;
    uint8_t* new_colours;
};

// Inserts the request's token at mathed_state.cursor, with a template when the token is a head
// and template_flag is set. Reads and clears the wrap request (SystemState byte 21: 1 wraps the
// operand after the cursor; it is set back to 2). Takes the undo snapshot first. On success
// the text, the colours (while colour_on) and the cursor change and last_key is the key; a
// refused insertion (no room, an empty operand before a stacked template, a matrix of more
// than 6 rows or columns) changes nothing but sets last_key to 0.
void mathed_insert_token(const MathInsertRequest& request);

// A typed token by the insert-mode byte (SystemState byte 21). When it is 1 a token that builds
// no template replaces the ordinary token under the cursor (a number character, letter,
// operator, bracket or function; never a template's structure code or a placeholder, and
// nothing at the end of the text); a template head reads the 1 as its wrap request, as
// mathed_insert_token does. Either way the byte is set back to 2. The undo snapshot is the text
// before the key; a refused insertion changes nothing.
void mathed_type_token(const MathInsertRequest& request);

// The same on a plain 256-byte text without colours and with template building on; answers
// the new cursor (the old one when refused). Uses a work record of its own and no undo.
uint16_t mathed_insert_token_text(uint8_t* text, uint16_t cursor, int key);
