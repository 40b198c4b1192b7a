// Display texts of command tokens: the seven token tables (one-byte tokens and the pages of the
// lead bytes 0x7F, 0xF7, 0xF9, 0xE5, 0xE6, 0xE7) and the routines that turn one token, or a
// token string, into display text. Token strings are calculator-character texts in which a
// token is one byte, or a lead byte and a second byte. Drawing the texts is not done here.
#pragma once

#include <cstdint>

// One table row. The text is a host pointer into constant program data (never stored in main
// memory or in a file). Bit 7 of flags: a blank follows the text when it is displayed; bits 0-5:
// the width of the text in character cells; bit 6: set for the one-byte codes 0x0C and 0x0D only.
// The display routines read bit 7 alone.
struct TokenEntry {
    const uint8_t* text;
    uint32_t flags;
};

constexpr uint32_t TOKEN_FLAG_BLANK = 0x80;
// Longest display text in bytes (without the blank and the terminator).
constexpr int32_t TOKEN_TEXT_MAX = 15;
// An output buffer for tok_text: the text, its blank and the terminator.
constexpr int32_t TOKEN_TEXT_BUFFER = TOKEN_TEXT_MAX + 2;

// The table of a page: 0 one-byte, 0x7F, 0xF7, 0xF9, 0xE5, 0xE6, 0xE7; null for any other page.
// Each has 256 rows indexed by the token's only or second byte; a code without a token has "@".
const TokenEntry* tok_table(uint32_t page);

// Writes the token's display text (with its blank when bit 7 is set) into out and terminates it;
// "@" for a token that examination mode restricts while commands are restricted; out is left
// unchanged for a code of no page. out holds at least TOKEN_TEXT_BUFFER bytes. Answers out.
uint8_t* tok_text(uint8_t* out, uint32_t token);

// The display text of a token string exactly n characters wide: cut inside the token that
// passes n, padded with blanks when the string ends first; an empty text for n <= 0. out holds
// at least 2 * n + 1 bytes (two-byte characters). A lead byte in the string always takes the
// byte after it, even 0 (0x7F00 is a token). Answers out.
uint8_t* tok_string_to_text(uint8_t* out, const uint8_t* tokens, int32_t n);

// Appends to the text already in out the display texts of the tokens, one after another, as
// long as the number of characters appended stays below n. Answers out.
uint8_t* tok_string_to_text_fit(uint8_t* out, const uint8_t* tokens, int32_t n);
