// The bounded text builder that every number and result formatter writes through, and the few
// helpers they share for reading texts back. Not here: anything that decides what a text says.
//
// A FmtText grows a zero-terminated calculator text in a caller's buffer. Once a piece does not
// fit, nothing more is written, so a cut text never ends in half a two-byte character and never
// skips a piece to put a later one; full() tells the caller that it was cut.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "base/calc_string.h"

class FmtText {
  public:
    explicit FmtText(std::span<char> buffer) : buffer_(buffer) {
        if (!buffer_.empty()) buffer_[0] = 0;
    }
    // A one-byte character.
    void put(uint8_t c) {
        if (full_ || length_ + 1 >= buffer_.size()) {
            full_ = true;
            return;
        }
        buffer_[length_++] = static_cast<char>(c);
        buffer_[length_] = 0;
    }
    // A two-byte character, lead byte in the high byte.
    void put2(uint16_t c) {
        if (full_ || length_ + 2 >= buffer_.size()) {
            full_ = true;
            return;
        }
        buffer_[length_++] = static_cast<char>(c >> 8);
        buffer_[length_++] = static_cast<char>(c & 0xFF);
        buffer_[length_] = 0;
    }
    // A calculator character given as its 16-bit code (one byte when below 0x100).
    void put_char(uint16_t c) {
        if (c > 0xFF) {
            put2(c);
        } else {
            put(static_cast<uint8_t>(c));
        }
    }
    // A text, character by character.
    void append(std::string_view s) {
        for (size_t i = 0; i < s.size(); ++i) {
            const auto b = static_cast<uint8_t>(s[i]);
            if (str_is_lead_byte(b) != 0 && i + 1 < s.size()) {
                put2(static_cast<uint16_t>(b << 8 | static_cast<uint8_t>(s[i + 1])));
                ++i;
            } else {
                put(b);
            }
        }
    }
    void zeros(int n) {
        for (int i = 0; i < n; ++i) put('0');
    }
    // Bytes written so far.
    size_t length() const { return length_; }
    bool full() const { return full_; }
    std::string_view view() const { return {buffer_.data(), length_}; }

  private:
    std::span<char> buffer_;
    size_t length_ = 0;
    bool full_ = false;
};

// The text in a zero-terminated buffer (the whole buffer when it holds no terminator).
inline std::string_view fmt_text_view(const char* buffer, size_t size) {
    return {buffer, strnlen(buffer, size)};
}
inline std::string_view fmt_text_view(std::span<const char> buffer) {
    return fmt_text_view(buffer.data(), buffer.size());
}

// out = text, cut between whole characters to what fits with the terminator. text may lie in
// out.
inline void fmt_copy_text(std::span<char> out, std::string_view text) {
    if (out.empty()) return;
    size_t n = 0;
    while (n < text.size()) {
        const size_t width =
            str_is_lead_byte(static_cast<uint8_t>(text[n])) != 0 && n + 1 < text.size() ? 2 : 1;
        if (n + width > out.size() - 1) break;
        n += width;
    }
    // An empty view may have no data at all, which memmove must not be given.
    if (n > 0) std::memmove(out.data(), text.data(), n);
    out[n] = 0;
}

// The text every formatter answers for what it cannot write.
inline void fmt_write_error(std::span<char> out) {
    fmt_copy_text(out, "ERROR");
}

// Removes the new-line characters 0x0D of a text in place (a two-byte character is kept
// whole, whatever its second byte).
inline void fmt_remove_newlines(std::span<char> text) {
    const std::string_view s = fmt_text_view(text.data(), text.size());
    size_t w = 0;
    for (size_t r = 0; r < s.size(); ++r) {
        const auto b = static_cast<uint8_t>(s[r]);
        if (str_is_lead_byte(b) != 0 && r + 1 < s.size()) {
            text[w++] = s[r];
            text[w++] = s[++r];
        } else if (b != 0x0D) {
            text[w++] = s[r];
        }
    }
    if (w < text.size()) text[w] = 0;
}

// Characters of a text (a two-byte character counts one).
inline int fmt_char_count(std::string_view s) {
    int n = 0;
    for (size_t i = 0; i < s.size(); ++i, ++n) {
        if (str_is_lead_byte(static_cast<uint8_t>(s[i])) != 0 && i + 1 < s.size()) ++i;
    }
    return n;
}
