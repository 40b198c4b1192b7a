// Test helper: turns readable text into calculator token bytes, so that tests can write
// "2^3^2", "(-)2^2", "5k", "&d2147483648" or "GraphY1(3)". Not a parser of the calculator: it
// only maps names to token codes by longest match.
//
// Names, tried longest first:
// - the display texts of the token tables (base/token_text.h) that are plain ASCII, with and
//   without their blank and leading space: "sin ", "sin", "Ans", "Pol(", "List1", "and", "k";
// - readable names for tokens whose display text is no ASCII: "(-)" negation, "->" or "→"
//   assignment, "+" and "-" the operators (0x89, 0x99), "^", "!", the SI prefixes "f" "p" "m"
//   "k" and "r" (rather than the lowercase letters of the same display text), "*" "×" "/" "÷", "ᴇ"
//   the exponent mark, "⌟" or "frac", "xrt", "√", "π" or "pi", "θ", "i", "²", "⁻¹", "!", "dms",
//   "deg", "rad", "gra", "<="
//   "<>" ">=" "=>", "nPr", "nCr", "&h" "&d" "&o" "&b", "GraphY" "Graphr" "GraphXt" "GraphYt"
//   "GraphX", "f1".."f6", "fn", "x" (the X variable token 0x90), "Conv", "d/dx(", "d2/dx2(",
//   "Integral(" or "∫(", "Sigma(" or "Σ(", "Angle" (the binary angle operator);
// - "\xHH" (backslash, x, two hex digits) for one raw byte, such as a structure code.
// Blanks that are not part of a name are ignored. The bytes end with two 0x00 bytes, as every
// text from outside the editor does, so that a lead byte at the end cannot carry a cursor
// past the text. An unknown name throws std::invalid_argument.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/token_text.h"

namespace token_builder {

using NameTable = std::map<std::string, uint16_t, std::less<>>;

inline void add_name(NameTable& names, const std::string& name, uint16_t code) {
    if (!name.empty()) names.emplace(name, code);  // the first owner of a name keeps it
}

inline bool is_plain_ascii(const uint8_t* text) {
    if (text == nullptr || text[0] == 0) return false;
    for (const uint8_t* p = text; *p != 0; ++p) {
        if (*p < 0x20 || *p > 0x7E) return false;
    }
    return true;
}

inline const NameTable& names() {
    static const NameTable table = [] {
        NameTable t;
        const std::pair<const char*, uint16_t> aliases[] = {
            {"^", 0xA8},         {"!", 0xAB},         {"f", 0x01},        {"p", 0x02},
            {"m", 0x05},         {"k", 0x06},         {"r", 0xCD},        {"+", 0x89},
            {"-", 0x99},         {"(-)", 0x87},       {"->", 0x0E},       {"→", 0x0E},
            {"*", 0xA9},         {"×", 0xA9},         {"/", 0xB9},        {"÷", 0xB9},
            {"ᴇ", 0x0F},         {"⌟", 0xBB},         {"frac", 0xBB},     {"xrt", 0xB8},
            {"√", 0x86},         {"π", 0xD0},         {"pi", 0xD0},       {"θ", 0xCE},
            {"i", 0x7F50},       {"²", 0x8B},         {"⁻¹", 0x9B},       {"dms", 0x8C},
            {"deg", 0x9C},       {"rad", 0xAC},       {"gra", 0xBC},      {"<=", 0x10},
            {"<>", 0x11},        {">=", 0x12},        {"=>", 0x13},       {"nPr", 0x88},
            {"nCr", 0x98},       {"&h", 0x84},        {"&d", 0x94},       {"&o", 0xA4},
            {"&b", 0xB4},        {"GraphY", 0x7FF0},  {"Graphr", 0x7FF1}, {"GraphXt", 0x7FF2},
            {"GraphYt", 0x7FF3}, {"GraphX", 0x7FF4},  {"f1", 0x14},       {"f2", 0x15},
            {"f3", 0x16},        {"f4", 0x17},        {"f5", 0x18},       {"f6", 0x19},
            {"fn", 0xF91B},      {"x", 0x90},         {"Conv", 0x7F57},   {"d/dx(", 0x7F26},
            {"d2/dx2(", 0x7F27}, {"Integral(", 0x8D}, {"∫(", 0x8D},       {"Sigma(", 0x7F29},
            {"Σ(", 0x7F29},      {"Angle", 0x7F54},
        };
        for (const auto& [name, code] : aliases) add_name(t, name, code);
        const uint32_t pages[] = {0, 0x7F, 0xF7, 0xF9, 0xE7};
        for (const uint32_t page : pages) {
            const TokenEntry* rows = tok_table(page);
            for (uint32_t i = 0; i < 256 && rows != nullptr; ++i) {
                const uint8_t* text = rows[i].text;
                if (!is_plain_ascii(text)) continue;
                const std::string s(reinterpret_cast<const char*>(text));
                if (s == "@" || s == " ") continue;  // blanks between names are ignored
                const auto code = static_cast<uint16_t>(page == 0 ? i : page << 8 | i);
                std::string trimmed = s;
                while (!trimmed.empty() && trimmed.front() == ' ') trimmed.erase(0, 1);
                while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
                if ((rows[i].flags & TOKEN_FLAG_BLANK) != 0) add_name(t, s + " ", code);
                add_name(t, s, code);
                add_name(t, trimmed, code);
            }
        }
        return t;
    }();
    return table;
}

inline int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace token_builder

// The token bytes of readable text, ended by two 0x00 bytes.
inline std::vector<uint8_t> tokens(std::string_view readable) {
    const auto& table = token_builder::names();
    std::vector<uint8_t> out;
    size_t at = 0;
    while (at < readable.size()) {
        if (readable[at] == '\\' && at + 3 < readable.size() && readable[at + 1] == 'x') {
            const int high = token_builder::hex_value(readable[at + 2]);
            const int low = token_builder::hex_value(readable[at + 3]);
            if (high < 0 || low < 0) throw std::invalid_argument(std::string(readable));
            out.push_back(static_cast<uint8_t>(high << 4 | low));
            at += 4;
            continue;
        }
        size_t best = 0;
        uint16_t code = 0;
        for (size_t n = std::min<size_t>(readable.size() - at, 24); n > 0 && best == 0; --n) {
            const auto found = table.find(readable.substr(at, n));
            if (found != table.end()) {
                best = n;
                code = found->second;
            }
        }
        if (best == 0) {
            if (readable[at] == ' ') {
                ++at;
                continue;
            }
            throw std::invalid_argument("no token for: " + std::string(readable.substr(at)));
        }
        if (code > 0xFF) out.push_back(static_cast<uint8_t>(code >> 8));
        out.push_back(static_cast<uint8_t>(code & 0xFF));
        at += best;
    }
    out.push_back(0);
    out.push_back(0);
    return out;
}
