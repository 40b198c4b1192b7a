// Token display tables and the conversions of tokens and token strings into display text.
// The tables are built once from the embedded token_texts.tsv; a code without a row shows "@",
// except the two-byte characters of the 0xE5, 0xE6 and 0xE7 pages (kCharPages), which show
// themselves.
#include "base/token_text.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <iterator>

#include "base/calc_string.h"
#include "base/system_state.h"
#include "base/unit_codes.h"

// The token text file, embedded by the build, and the pool its texts are decoded into.
extern const uint8_t tok_texts_tsv[];
extern const uint32_t tok_texts_tsv_size;
extern uint8_t tok_texts_pool[];

namespace {

// "@" stands for every code without a token.
constexpr uint8_t kAt[] = "@";
// Bits 0-5 of the flags: the width of the text in character cells.
constexpr uint32_t kWidthMask = 0x3F;
// Bit 6 of the flags, set for the one-byte codes 0x0C and 0x0D only.
constexpr uint32_t kFlagLineEnd = 0x40;

struct Tables {
    std::array<TokenEntry, 256> pages[7];
    // The two-byte characters that the 0xE5, 0xE6 and 0xE7 pages show as themselves.
    uint8_t character[3][256][3];
};

// The second bytes of the characters of the 0xE5, 0xE6 and 0xE7 pages, which are tokens that
// show themselves: the 209 capitals, Greek, Cyrillic and signs of the 0xE5 page, the 193 small
// letters and signs of the 0xE6 page (the character set of the glyphs), and the 52 bold letters
// of the 0xE7 page, whose other codes are units or unused. Every other code of these pages
// without a named token is unused and shows "@".
struct CharRange {
    uint8_t first;
    uint8_t last;
};
constexpr CharRange kE5Chars[] = {{0x01, 0x1E}, {0x20, 0x35}, {0x40, 0x51}, {0x53, 0x58},
                                  {0x60, 0x7E}, {0x80, 0x82}, {0x90, 0xA7}, {0xA9, 0xB6},
                                  {0xB8, 0xBC}, {0xBE, 0xE4}, {0xE8, 0xF5}, {0xFB, 0xFD}};
constexpr CharRange kE6Chars[] = {{0x01, 0x35}, {0x40, 0x58}, {0x60, 0x7E}, {0x80, 0x82},
                                  {0x90, 0xAA}, {0xAC, 0xB9}, {0xBB, 0xDE}, {0xFB, 0xFE}};
constexpr CharRange kE7Chars[] = {{0x41, 0x5A}, {0x61, 0x7A}};

struct CharPage {
    const CharRange* ranges;
    size_t count;
};
constexpr CharPage kCharPages[3] = {{kE5Chars, std::size(kE5Chars)},
                                    {kE6Chars, std::size(kE6Chars)},
                                    {kE7Chars, std::size(kE7Chars)}};

int page_index(uint32_t page) {
    switch (page) {
        case 0:
            return 0;
        case 0x7F:
            return 1;
        case 0xF7:
            return 2;
        case 0xF9:
            return 3;
        case 0xE5:
            return 4;
        case 0xE6:
            return 5;
        case 0xE7:
            return 6;
        default:
            return -1;
    }
}

int hex_digit(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reads a hexadecimal or decimal number of a field that ends at a tab, a line end or the end.
uint32_t read_number(const uint8_t*& p, const uint8_t* end, uint32_t base) {
    uint32_t value = 0;
    while (p < end && *p != '\t' && *p != '\n' && *p != '\r') {
        const int digit = hex_digit(*p);
        if (digit >= 0 && static_cast<uint32_t>(digit) < base) {
            value = value * base + static_cast<uint32_t>(digit);
        }
        ++p;
    }
    return value;
}

// Enters the rows of the token text file into the tables: "code<TAB>text<TAB>blank<TAB>width"
// per line, the text with \xHH escapes; lines starting with '#' are comments. Each text is
// decoded into the pool with its terminator.
void enter_rows(Tables& t) {
    const uint8_t* p = tok_texts_tsv;
    const uint8_t* const end = tok_texts_tsv + tok_texts_tsv_size;
    uint8_t* pool = tok_texts_pool;
    while (p < end) {
        const uint8_t* line_end =
            static_cast<const uint8_t*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        if (line_end == nullptr) line_end = end;
        if (*p != '#' && *p != '\n' && *p != '\r') {
            const uint32_t code = read_number(p, line_end, 16);
            uint8_t* const text = pool;
            if (p < line_end) ++p;  // the tab after the code
            while (p < line_end && *p != '\t') {
                if (p[0] == '\\' && line_end - p >= 4 && p[1] == 'x' && hex_digit(p[2]) >= 0 &&
                    hex_digit(p[3]) >= 0) {
                    *pool++ = static_cast<uint8_t>(hex_digit(p[2]) << 4 | hex_digit(p[3]));
                    p += 4;
                } else {
                    *pool++ = *p++;
                }
            }
            *pool++ = 0;
            if (p < line_end) ++p;
            const uint32_t blank = read_number(p, line_end, 10);
            if (p < line_end) ++p;
            const uint32_t width = read_number(p, line_end, 10);
            const int page = page_index(code > 0xFF ? code >> 8 : 0);
            if (page >= 0 && code <= 0xFFFF) {
                uint32_t flags = width & kWidthMask;
                if (blank != 0) flags |= TOKEN_FLAG_BLANK;
                if (code == 0x0C || code == 0x0D) flags |= kFlagLineEnd;
                t.pages[page][code & 0xFF] = {text, flags};
            }
        }
        p = line_end + 1;
    }
}

const Tables& tables() {
    static const Tables built = [] {
        Tables t{};
        for (auto& page : t.pages) {
            page.fill({kAt, 1});
        }
        const uint8_t leads[3] = {0xE5, 0xE6, 0xE7};
        for (int p = 0; p < 3; ++p) {
            for (size_t r = 0; r < kCharPages[p].count; ++r) {
                const CharRange& range = kCharPages[p].ranges[r];
                for (int c = range.first; c <= range.last; ++c) {
                    t.character[p][c][0] = leads[p];
                    t.character[p][c][1] = static_cast<uint8_t>(c);
                    t.pages[4 + p][c] = {t.character[p][c], 1};
                }
            }
        }
        // The named tokens, entered last, take the place of the characters at their codes.
        enter_rows(t);
        return t;
    }();
    return built;
}

// Reads one token of a token string: its code, and the position after it. A lead byte always
// takes the byte after it, even 0 (0x7F00 is Xmin), so token strings never end after a lead
// byte.
const uint8_t* next_token(const uint8_t* p, uint32_t* code) {
    if (str_is_lead_byte(p[0])) {
        *code = static_cast<uint32_t>(p[0]) << 8 | p[1];
        return p + 2;
    }
    *code = p[0];
    return p + 1;
}

}  // namespace

const TokenEntry* tok_table(uint32_t page) {
    const int index = page_index(page);
    return index < 0 ? nullptr : tables().pages[index].data();
}

uint8_t* tok_text(uint8_t* out, uint32_t token) {
    const TokenEntry* table = tok_table(token > 0xFF ? token >> 8 : 0);
    if (table == nullptr || token > 0xFFFF) {
        return out;
    }
    const uint8_t low = static_cast<uint8_t>(token & 0xFF);
    // Examination mode hides the conversion arrow and every unit.
    const bool restricted = token == 0x7F57 || ((token >> 8) == 0xE7 && unit_code_named(low));
    if (restricted && exam_commands_unrestricted() == 0) {
        str_copy_raw(kAt, out);
        return out;
    }
    const TokenEntry& entry = table[low];
    str_copy_raw(entry.text, out);
    if ((entry.flags & TOKEN_FLAG_BLANK) != 0) {
        str_append_raw(reinterpret_cast<const uint8_t*>(" "), out);
    }
    return out;
}

uint8_t* tok_string_to_text(uint8_t* out, const uint8_t* tokens, int32_t n) {
    out[0] = 0;
    if (n <= 0) {
        return out;
    }
    int32_t left = n;
    size_t length = 0;
    const uint8_t* p = tokens;
    while (*p != 0) {
        uint32_t code = 0;
        p = next_token(p, &code);
        uint8_t text[TOKEN_TEXT_BUFFER] = {0};
        tok_text(text, code);
        const int32_t count = str_char_count(text);
        if (count > left) {
            // Cut inside the token on whole characters, so a two-byte character is never split.
            const uint8_t* q = text;
            for (int32_t i = 0; i < left; ++i) {
                q = str_next_char(q);
            }
            const size_t cut = static_cast<size_t>(q - text);
            std::memcpy(out + length, text, cut);
            out[length + cut] = 0;
            return out;
        }
        const size_t bytes = static_cast<size_t>(str_length(text));
        std::memcpy(out + length, text, bytes + 1);
        length += bytes;
        left -= count;
        if (left == 0) {
            return out;
        }
    }
    std::memset(out + length, ' ', static_cast<size_t>(left));
    out[length + static_cast<size_t>(left)] = 0;
    return out;
}

uint8_t* tok_string_to_text_fit(uint8_t* out, const uint8_t* tokens, int32_t n) {
    int32_t appended = 0;
    const uint8_t* p = tokens;
    while (*p != 0) {
        uint32_t code = 0;
        p = next_token(p, &code);
        uint8_t text[TOKEN_TEXT_BUFFER] = {0};
        tok_text(text, code);
        const int32_t count = str_char_count(text);
        if (appended + count >= n) {
            break;
        }
        str_append_raw(text, out);
        appended += count;
    }
    return out;
}
