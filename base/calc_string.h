// Texts in the calculator's character set: zero-terminated byte strings whose characters are one
// byte, or two bytes when the first is one of the lead bytes 0x7F, 0xE5, 0xE6, 0xE7, 0xF7 and
// 0xF9 (the second byte is never 0). This module counts, steps, compares, searches, copies and
// appends such texts without splitting a two-byte character, and makes a few small conversions.
// It does not draw or translate texts.
//
// Every routine treats a lead byte and the byte after it as one character; a lead byte right
// before the terminator counts as a one-byte character and the text ends after it. Lengths say
// whether they count bytes or characters; search positions count characters from 1. Null
// pointers are accepted only where a comment says so.
#pragma once

#include <cstddef>
#include <cstdint>

// A character as a 16-bit code: lead byte << 8 | second byte, or the one byte.
using CalcChar = uint16_t;

constexpr uint8_t CALC_PLUS = 0x89;   // the calculator's own plus sign
constexpr uint8_t CALC_MINUS = 0x99;  // and minus sign

// ---- Characters ----------------------------------------------------------------------------

// 1 for the six lead bytes, else 0. The _b twin behaves identically. Inline: every token step
// of the evaluator asks it.
inline int str_is_lead_byte(uint8_t byte) {
    switch (byte) {
        case 0x7F:
        case 0xE5:
        case 0xE6:
        case 0xE7:
        case 0xF7:
        case 0xF9:
            return 1;
        default:
            return 0;
    }
}
int str_is_lead_byte_b(uint8_t byte);
// 0 when *p is a lead byte; else 1 when p[-1] is one, else 0. p must not be the first byte of
// its buffer. The _b twin behaves identically.
int str_is_trail_byte(const uint8_t* p);
int str_is_trail_byte_b(const uint8_t* p);
// 1 when the byte at the position is a lead byte; 2 when the byte before it is one; else 0.
// Position 0 has no byte before it.
int str_char_kind_at(const uint8_t* text, int32_t position);
// The next character: p + 2 at a two-byte character, else p + 1.
const uint8_t* str_next_char(const uint8_t* p);
uint8_t* str_next_char(uint8_t* p);
// The previous character: null when p is at or before start; start when p is one byte after
// it; p - 2 when p[-2] is a lead byte; else p - 1.
const uint8_t* str_prev_char(const uint8_t* p, const uint8_t* start);
uint8_t* str_prev_char(uint8_t* p, const uint8_t* start);
// The character at p.
CalcChar str_get_char(const uint8_t* p);
// 'A'..'Z' become 'a'..'z' in place; null is accepted.
void str_char_to_lower(uint8_t* p);

// ---- Lengths -------------------------------------------------------------------------------

// Bytes before the terminator (a two-byte character counts 2). str_length takes null (0).
int32_t str_length_raw(const uint8_t* text);
int32_t str_length(const uint8_t* text);
// Characters before the terminator. str_char_count takes null (0).
int32_t str_char_count_raw(const uint8_t* text);
int32_t str_char_count(const uint8_t* text);

// ---- Copying and appending ------------------------------------------------------------------

// Copies n bytes (the areas may overlap); answers the destination.
uint8_t* str_mem_copy(uint8_t* destination, const uint8_t* source, size_t n);
// Copies the text with its terminator; answers the destination. str_copy takes a null source
// (an empty text).
uint8_t* str_copy_raw(const uint8_t* source, uint8_t* destination);
uint8_t* str_copy(const uint8_t* source, uint8_t* destination);
// Appends the source behind the destination's text; answers the destination. str_append
// takes a null source (nothing appended) and a null destination (nothing written, null).
uint8_t* str_append_raw(const uint8_t* source, uint8_t* destination);
uint8_t* str_append(const uint8_t* source, uint8_t* destination);
// Appends the first n bytes of the source (fewer when its text is shorter) and a terminator;
// answers the source.
const uint8_t* str_append_n(int32_t n, const uint8_t* source, uint8_t* destination);
// Copies whole characters while they fit in n bytes. When the source ends first the
// terminator is written; when the characters fill n exactly no terminator is written; when
// only one byte is left for a two-byte character a 0 takes its place and the copy ends.
// Answers the destination; null when the destination is null, or when the source is null
// (an empty text is then written, when n > 0).
uint8_t* str_copy_bounded(int32_t n, uint8_t* destination, const uint8_t* source);
// Copies the text without its carriage returns (13) and terminates it. These serve texts of
// at most 255 bytes: a longer source is cut to its first 255 bytes (whole characters).
uint8_t* str_copy_without_cr(const uint8_t* source, uint8_t* destination);
// The same, and '+' and '-' become CALC_PLUS and CALC_MINUS.
uint8_t* str_copy_calc_signs(const uint8_t* source, uint8_t* destination);

// ---- Searching -----------------------------------------------------------------------------

// The first one-byte character equal to the byte; null when there is none (and for 0).
const uint8_t* str_find_byte(const uint8_t* text, uint8_t byte);
uint8_t* str_find_byte(uint8_t* text, uint8_t byte);
// The first character equal to the code: a code above 255 matches a two-byte character, one
// below 256 a one-byte character; null when none.
const uint8_t* str_find_char(const uint8_t* text, CalcChar code);
uint8_t* str_find_char(uint8_t* text, CalcChar code);
// The last one-byte '.'; null when none.
const uint8_t* str_find_last_dot(const uint8_t* text);
uint8_t* str_find_last_dot(uint8_t* text);
// The character position (from 1) of the first occurrence of the pattern, starting on a
// character boundary of the text; 0 when absent or when the pattern is empty.
int32_t str_find_substring(const uint8_t* text, const uint8_t* pattern);

// ---- Comparing (bytes as unsigned values) ------------------------------------------------------

// Compares up to and including the shorter text's terminator. 0 equal; otherwise 1 when the
// SECOND text's byte is the greater at the first difference, -1 when it is the smaller.
int str_compare(const uint8_t* first, const uint8_t* second);
// Compares at most n bytes, stopping after a terminator both share. 0 equal; otherwise -1 when
// the FIRST text's byte is the smaller at the first difference, 1 when it is the greater.
int str_compare_n(int32_t n, const uint8_t* first, const uint8_t* second);

// ---- Conversions ---------------------------------------------------------------------------

// Writes the value in decimal ('-' first when negative, no leading zeros, at least one digit,
// then the terminator); answers the destination, null for a null destination. At most 12 bytes.
uint8_t* str_from_int(uint8_t* destination, int32_t value);
// Copies field n (from 1) of the first length bytes of the source, fields being separated by
// commas, without the commas, and terminates it (an empty text when there is no such field).
// Two-byte characters are not treated specially. Answers 1.
int str_csv_field(uint8_t* destination, const uint8_t* source, int32_t length, int32_t n);
// The file name of a 16-bit storage path (ended by 0 or 0xFFFF) as 8-bit text made of the low
// byte of each character: the text after the last backslash at the fourth character or later
// (the whole path when there is none), cut to 12 characters. The destination takes the name
// when it is shorter than size, else its first size - 1 bytes; it is always terminated (nothing
// is written when size < 1). Answers the name's length (at most 12) + 1.
int32_t str_path16_file_name(const uint16_t* path, int32_t size, uint8_t* destination);
