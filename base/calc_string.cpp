// Counting, stepping, comparing, searching and copying calculator-character-set texts.
#include "base/calc_string.h"

#include <cstring>

namespace {

constexpr uint8_t CARRIAGE_RETURN = 13;
constexpr int32_t NAME_MAX_CHARS = 12;
constexpr int32_t SIGN_COPY_MAX_BYTES = 255;
// A storage path's device part ("\\fls0") is never searched for the name's backslash.
constexpr int32_t NAME_SCAN_STOP = 3;

bool is_lead(uint8_t byte) {
    return str_is_lead_byte(byte) != 0;
}

// Bytes of the character at p: 2 for a lead byte followed by a second byte, else 1.
int32_t char_bytes(const uint8_t* p) {
    // A lead byte right before the terminator must count as one byte: with 2, every walk over the
    // text would step past the terminator. At the terminator itself the answer is 1, so callers
    // test for 0 before they step.
    return is_lead(p[0]) && p[1] != 0 ? 2 : 1;
}

// The copies without carriage returns: whole characters of at most 255 bytes of the source.
uint8_t* copy_filtered(const uint8_t* source, uint8_t* destination, bool calc_signs) {
    // Counts source bytes, dropped carriage returns included: ten of them among the first 255
    // bytes leave 245 in the result. The destination therefore never needs more than 256 bytes
    // with the terminator.
    int32_t used = 0;
    uint8_t* out = destination;
    const uint8_t* p = source;
    while (*p != 0) {
        const int32_t bytes = char_bytes(p);
        // With 254 bytes used, a two-byte character would make 256, so the copy ends at 254
        // instead of splitting it.
        if (used + bytes > SIGN_COPY_MAX_BYTES) break;
        used += bytes;
        // Two-byte characters are copied before the tests below, so a second byte that happens to
        // be 13, '+' or '-' stays as it is.
        if (bytes == 2) {
            *out++ = p[0];
            *out++ = p[1];
        } else if (p[0] != CARRIAGE_RETURN) {
            uint8_t c = p[0];
            if (calc_signs && c == '+') c = CALC_PLUS;
            if (calc_signs && c == '-') c = CALC_MINUS;
            *out++ = c;
        }
        p += bytes;
    }
    *out = 0;
    return destination;
}

}  // namespace

// ---- Characters ------------------------------------------------------------------------------

int str_is_lead_byte_b(uint8_t byte) {
    return str_is_lead_byte(byte);
}

int str_is_trail_byte(const uint8_t* p) {
    // Judged from two neighbouring bytes alone, without walking from the text's start. A byte with
    // a lead value therefore answers 0 whatever stands before it.
    if (is_lead(p[0])) return 0;
    return is_lead(p[-1]) ? 1 : 0;
}

int str_is_trail_byte_b(const uint8_t* p) {
    return str_is_trail_byte(p);
}

int str_char_kind_at(const uint8_t* text, int32_t position) {
    // The lead test comes first, so a byte with a lead value answers 1 even behind another lead
    // byte. The position test below keeps position 0 from reading in front of the text.
    if (is_lead(text[position])) return 1;
    if (position > 0 && is_lead(text[position - 1])) return 2;
    return 0;
}

const uint8_t* str_next_char(const uint8_t* p) {
    // The caller makes sure that p is not at the terminator; from there the step would leave the
    // text.
    return p + char_bytes(p);
}

uint8_t* str_next_char(uint8_t* p) {
    return p + char_bytes(p);
}

const uint8_t* str_prev_char(const uint8_t* p, const uint8_t* start) {
    if (p <= start) return nullptr;
    // Must come before the look at p[-2], which would lie in front of the text here.
    if (p == start + 1) return start;
    return is_lead(p[-2]) ? p - 2 : p - 1;
}

uint8_t* str_prev_char(uint8_t* p, const uint8_t* start) {
    // The cast only gives back the write access the caller already has: the answer lies in the
    // same text as p.
    return const_cast<uint8_t*>(str_prev_char(static_cast<const uint8_t*>(p), start));
}

CalcChar str_get_char(const uint8_t* p) {
    // The bytes 0xE5 0x41 give 0xE541. A lead byte right before the terminator gives its own
    // value, 0xE5, and the terminator gives 0.
    if (char_bytes(p) == 2) return static_cast<CalcChar>(p[0] << 8 | p[1]);
    return p[0];
}

void str_char_to_lower(uint8_t* p) {
    if (p != nullptr && *p >= 'A' && *p <= 'Z') *p = static_cast<uint8_t>(*p - 'A' + 'a');
}

// ---- Lengths -----------------------------------------------------------------------------------

int32_t str_length_raw(const uint8_t* text) {
    return static_cast<int32_t>(std::strlen(reinterpret_cast<const char*>(text)));
}

int32_t str_length(const uint8_t* text) {
    return text == nullptr ? 0 : str_length_raw(text);
}

int32_t str_char_count_raw(const uint8_t* text) {
    int32_t count = 0;
    // The bytes 0xE5 0x41 0x42 count as 2 characters, where str_length_raw answers 3.
    for (const uint8_t* p = text; *p != 0; p = str_next_char(p)) ++count;
    return count;
}

int32_t str_char_count(const uint8_t* text) {
    return text == nullptr ? 0 : str_char_count_raw(text);
}

// ---- Copying and appending
// -----------------------------------------------------------------------

uint8_t* str_mem_copy(uint8_t* destination, const uint8_t* source, size_t n) {
    // With n 0 neither pointer is used, so they may then be null.
    if (n != 0) std::memmove(destination, source, n);
    return destination;
}

uint8_t* str_copy_raw(const uint8_t* source, uint8_t* destination) {
    // The + 1 takes the terminator along. The length is measured before the move and memmove
    // allows overlap, so a text can be shifted within its own buffer.
    std::memmove(destination, source, static_cast<size_t>(str_length_raw(source)) + 1);
    return destination;
}

uint8_t* str_copy(const uint8_t* source, uint8_t* destination) {
    if (source == nullptr) {
        destination[0] = 0;
        return destination;
    }
    return str_copy_raw(source, destination);
}

uint8_t* str_append_raw(const uint8_t* source, uint8_t* destination) {
    // The destination must be terminated already and have room for both texts and one terminator.
    str_copy_raw(source, destination + str_length_raw(destination));
    return destination;
}

uint8_t* str_append(const uint8_t* source, uint8_t* destination) {
    if (destination == nullptr) return nullptr;
    if (source == nullptr) return destination;
    return str_append_raw(source, destination);
}

// n counts bytes, so the cut can fall inside a two-byte character; callers that need whole
// characters choose n accordingly. With n 0 or less the destination's text stays as it was.
const uint8_t* str_append_n(int32_t n, const uint8_t* source, uint8_t* destination) {
    uint8_t* end = destination + str_length_raw(destination);
    int32_t i = 0;
    for (; i < n && source[i] != 0; ++i) end[i] = source[i];
    end[i] = 0;
    return source;
}

uint8_t* str_copy_bounded(int32_t n, uint8_t* destination, const uint8_t* source) {
    if (destination == nullptr) return nullptr;
    if (source == nullptr) {
        if (n > 0) destination[0] = 0;
        return nullptr;
    }
    // For the bytes 0xE5 0x41 0x42 0xE5 0x43 and n 5, left goes 5, 3, 2, 0 and no terminator is
    // written. With n 4 it goes 4, 2, 1; the last character does not fit and the fourth byte
    // becomes 0.
    int32_t left = n;
    const uint8_t* p = source;
    uint8_t* out = destination;
    while (*p != 0 && left > 0) {
        const int32_t bytes = char_bytes(p);
        if (bytes > left) {
            *out = 0;
            return destination;
        }
        for (int32_t i = 0; i < bytes; ++i) *out++ = p[i];
        p += bytes;
        left -= bytes;
    }
    // With left at 0 all n bytes are taken and out points behind them, so a terminator here would
    // overwrite memory the caller did not offer. A caller that needs one keeps an extra byte.
    if (left > 0) *out = 0;
    return destination;
}

uint8_t* str_copy_without_cr(const uint8_t* source, uint8_t* destination) {
    return copy_filtered(source, destination, false);
}

uint8_t* str_copy_calc_signs(const uint8_t* source, uint8_t* destination) {
    return copy_filtered(source, destination, true);
}

// ---- Searching ---------------------------------------------------------------------------------

const uint8_t* str_find_byte(const uint8_t* text, uint8_t byte) {
    if (byte == 0) return nullptr;
    for (const uint8_t* p = text; *p != 0; p = str_next_char(p)) {
        // The walk goes by whole characters, so a second byte equal to the one sought is passed
        // over: in 0xE5 0x2E 0x2E a search for 0x2E finds the third byte.
        if (char_bytes(p) == 1 && *p == byte) return p;
    }
    return nullptr;
}

uint8_t* str_find_byte(uint8_t* text, uint8_t byte) {
    return const_cast<uint8_t*>(str_find_byte(static_cast<const uint8_t*>(text), byte));
}

const uint8_t* str_find_char(const uint8_t* text, CalcChar code) {
    // The loop ends at the terminator before comparing it, so code 0 is never found.
    for (const uint8_t* p = text; *p != 0; p = str_next_char(p)) {
        const bool two = char_bytes(p) == 2;
        if (two == (code > 0xFF) && str_get_char(p) == code) return p;
    }
    return nullptr;
}

uint8_t* str_find_char(uint8_t* text, CalcChar code) {
    return const_cast<uint8_t*>(str_find_char(static_cast<const uint8_t*>(text), code));
}

const uint8_t* str_find_last_dot(const uint8_t* text) {
    const uint8_t* last = nullptr;
    // Walks forward from the start although the last dot is wanted: going backwards byte by byte,
    // the second byte of a two-byte character could pass for a dot.
    for (const uint8_t* p = text; *p != 0; p = str_next_char(p)) {
        if (char_bytes(p) == 1 && *p == '.') last = p;
    }
    return last;
}

uint8_t* str_find_last_dot(uint8_t* text) {
    return const_cast<uint8_t*>(str_find_last_dot(static_cast<const uint8_t*>(text)));
}

// Tries the pattern at each character start while enough characters are left. For "CB" in "ABCB",
// chars_left falls 4, 3, 2 and the match comes at position 3.
int32_t str_find_substring(const uint8_t* text, const uint8_t* pattern) {
    const int32_t pattern_chars = str_char_count_raw(pattern);
    // An empty pattern must leave here: the loop condition would stay true with no characters
    // left, and p would run past the terminator.
    if (pattern_chars == 0) return 0;
    const int32_t pattern_bytes = str_length_raw(pattern);
    const int32_t first_bytes = char_bytes(pattern);
    int32_t chars_left = str_char_count_raw(text);
    int32_t position = 1;
    for (const uint8_t* p = text; chars_left >= pattern_chars; p = str_next_char(p)) {
        // The width is compared too, so a pattern that is a single lead byte does not match the
        // first half of a two-byte character.
        if (char_bytes(p) == first_bytes && std::memcmp(p, pattern, first_bytes) == 0) {
            // Byte by byte: the text's terminator ends a mismatch before any over-read.
            int32_t i = first_bytes;
            while (i < pattern_bytes && p[i] == pattern[i]) ++i;
            if (i == pattern_bytes) return position;
        }
        ++position;
        --chars_left;
    }
    return 0;
}

// ---- Comparing -------------------------------------------------------------------------------

int str_compare(const uint8_t* first, const uint8_t* second) {
    for (size_t i = 0;; ++i) {
        // The sign is the reverse of str_compare_n's: "A" against "B" gives 1 here and -1 there,
        // so the two cannot be exchanged in a sort or search. A text that is the beginning of the
        // other differs at its terminator.
        if (first[i] != second[i]) return second[i] > first[i] ? 1 : -1;
        if (first[i] == 0) return 0;
    }
}

int str_compare_n(int32_t n, const uint8_t* first, const uint8_t* second) {
    // With n 0 or less nothing is compared and the texts count as equal.
    for (int32_t i = 0; i < n; ++i) {
        if (first[i] != second[i]) return first[i] < second[i] ? -1 : 1;
        if (first[i] == 0) return 0;
    }
    return 0;
}

// ---- Conversions -------------------------------------------------------------------------------

uint8_t* str_from_int(uint8_t* destination, int32_t value) {
    if (destination == nullptr) return nullptr;
    uint8_t* out = destination;
    // Widened, so that the most negative value has a magnitude too.
    int64_t magnitude = value;
    if (magnitude < 0) {
        *out++ = '-';
        magnitude = -magnitude;
    }
    // Set at the first digit that is not 0, so that later zeros are written and leading ones are
    // not. For 305 the powers down to 1000 write nothing, 100 writes '3', 10 writes '0', and the
    // '5' follows after the loop.
    bool started = false;
    // Stops at 10 because the units digit is always written below; this is what makes 0 come out
    // as "0".
    for (int64_t power = 1000000000; power >= 10; power /= 10) {
        const int64_t digit = magnitude / power;
        magnitude %= power;
        if (digit != 0 || started) {
            *out++ = static_cast<uint8_t>('0' + digit);
            started = true;
        }
    }
    *out++ = static_cast<uint8_t>('0' + magnitude);
    *out = 0;
    return destination;
}

int str_csv_field(uint8_t* destination, const uint8_t* source, int32_t length, int32_t n) {
    int32_t field = 1;
    uint8_t* out = destination;
    // Only length ends the loop, not a zero byte in the source. From "12,,7", field 2 is empty and
    // field 3 is "7". The destination needs room for the field and its terminator.
    for (int32_t i = 0; i < length; ++i) {
        if (source[i] == ',') {
            ++field;
        } else if (field == n) {
            *out++ = source[i];
        }
    }
    *out = 0;
    return 1;
}

int32_t str_path16_file_name(const uint16_t* path, int32_t size, uint8_t* destination) {
    int32_t length = 0;
    while (path[length] != 0 && path[length] != 0xFFFF) ++length;
    // Stays 0 when the scan finds no backslash. For "\\fls0\AB.g3m" the backslash at index 6 gives
    // start 7 and a name of 6 characters, so the answer is 7; "\\fls0" alone is taken whole.
    int32_t start = 0;
    for (int32_t i = length - 1; i >= NAME_SCAN_STOP; --i) {
        if (path[i] == '\\') {
            start = i + 1;
            break;
        }
    }
    int32_t name_length = length - start;
    if (name_length > NAME_MAX_CHARS) name_length = NAME_MAX_CHARS;
    if (size >= 1) {
        // The answer does not depend on size, so a caller can tell a cut copy by an answer greater
        // than size: a 6-character name with size 4 stores 3 characters and still answers 7.
        const int32_t copied = name_length < size ? name_length : size - 1;
        for (int32_t i = 0; i < copied; ++i) {
            destination[i] = static_cast<uint8_t>(path[start + i] & 0xFF);
        }
        destination[copied] = 0;
    }
    return name_length + 1;
}
