// Storage paths and names (see fls_path.h).
#include "storage/files/fls_path.h"

#include <array>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

bool is_end(FlsChar c) {
    return c == FLS_END || c == FLS_END_FF;
}

FlsChar fold(FlsChar c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<FlsChar>(c + ('a' - 'A')) : c;
}

// Length for the matchers, which end only at 0. Strings ended by 0xFFFF alone would run on, so
// the count stops at a whole path buffer.
int32_t match_length(const FlsChar* s) {
    int32_t n = 0;
    while (n < FLS_PATH_BUFFER && s[n] != 0) ++n;
    return n;
}

// The wildcard match over pattern[p..] and name[n..], as a recursion over both positions with
// every answer remembered, so that patterns with many stars stay quick.
class WildcardMatcher {
  public:
    WildcardMatcher(const FlsChar* pattern, const FlsChar* name, bool folding)
        : pattern_(pattern),
          name_(name),
          pattern_length_(match_length(pattern)),
          name_length_(match_length(name)),
          folding_(folding),
          memo_(static_cast<size_t>(pattern_length_ + 1) * static_cast<size_t>(name_length_ + 1),
                UNKNOWN) {}

    bool match(int32_t p, int32_t n) {
        uint8_t& known = memo_[static_cast<size_t>(p) * static_cast<size_t>(name_length_ + 1) +
                               static_cast<size_t>(n)];
        if (known == UNKNOWN) known = compute(p, n) ? YES : NO;
        return known == YES;
    }

  private:
    static constexpr uint8_t UNKNOWN = 0;
    static constexpr uint8_t NO = 1;
    static constexpr uint8_t YES = 2;

    bool compute(int32_t p, int32_t n) {
        if (p == pattern_length_) return n == name_length_;
        const FlsChar c = pattern_[p];
        if (c == '*') {
            // "*.*" at the end of the pattern stands for any name, with or without a point.
            if (pattern_length_ - p == 3 && pattern_[p + 1] == '.' && pattern_[p + 2] == '*') {
                return n < name_length_;
            }
            return match(p + 1, n) || (n < name_length_ && match(p, n + 1));
        }
        if (n == name_length_) return false;
        if (c == '?') return match(p + 1, n + 1);
        const FlsChar a = folding_ ? fold(c) : c;
        const FlsChar b = folding_ ? fold(name_[n]) : name_[n];
        return a == b && match(p + 1, n + 1);
    }

    const FlsChar* pattern_;
    const FlsChar* name_;
    int32_t pattern_length_;
    int32_t name_length_;
    bool folding_;
    std::vector<uint8_t> memo_;
};

int wildcard(const FlsChar* pattern, const FlsChar* name, bool folding) {
    if (pattern == nullptr || name == nullptr) return 0;
    WildcardMatcher matcher(pattern, name, folding);
    return matcher.match(0, 0) ? 1 : 0;
}

// A 16-bit copy of an ASCII pattern, ended by 0.
struct WidePattern {
    std::array<FlsChar, 16> chars{};
    explicit WidePattern(std::string_view text) {
        for (size_t i = 0; i < text.size() && i + 1 < chars.size(); ++i) {
            chars[i] = static_cast<uint8_t>(text[i]);
        }
    }
};

bool name_matches(std::string_view pattern, const FlsChar* name) {
    const WidePattern wide(pattern);
    return fls_wildcard_match_type(wide.chars.data(), name) != 0;
}

constexpr std::string_view DEVICE_NAMES[] = {
    "AUX",  "CON",  "NUL",  "PRN",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
    "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9",
};

// The device name alone or followed by a point and anything, case-sensitive.
bool is_device_name(const FlsChar* name, std::string_view device) {
    for (size_t i = 0; i < device.size(); ++i) {
        if (name[i] != static_cast<uint8_t>(device[i])) return false;
    }
    const FlsChar after = name[device.size()];
    return after == 0 || after == '.';
}

// Whether the last name of a path (the one before a final backslash when the path ends with
// one) is one the file screens can show and search for as it stands: not empty, printable
// characters 0x20..0x7E only (0xFF would read as an end mark, other bytes are not listed), no
// wildcard ('*', '?') and none of '"', '<', '>', '|' (no name the screens make holds them),
// not made of points and blanks alone (".", "..", "...", " ") and not ending in a point or a
// blank (the PC drops those, so the name would read back as another one).
bool name_is_readable(const FlsChar* path) {
    int32_t end = fls_wstrlen(path);
    if (end > 0 && path[end - 1] == '\\') --end;
    int32_t start = end;
    while (start > 0 && path[start - 1] != '\\') --start;
    if (start == end) return false;
    bool only_points_and_blanks = true;
    for (int32_t i = start; i < end; ++i) {
        const FlsChar c = path[i];
        if (c < 0x20 || c > 0x7E) return false;
        if (c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|') return false;
        if (c != '.' && c != ' ') only_points_and_blanks = false;
    }
    return !only_points_and_blanks && path[end - 1] != '.' && path[end - 1] != ' ';
}

// The collation value of one byte of a name.
uint32_t collate_value(uint8_t byte) {
    switch (byte) {
        case ' ':
            return 1;
        case '"':
            return 2;
        case '\'':
            return 3;
        case '.':
            return 4;
        case '=':
            return 15;
        case '[':
            return 42;
        case ']':
            return 43;
        case '{':
            return 44;
        case '}':
            return 45;
        case '~':
            return 46;
        case '+':
            return 47;
        case '-':
            return 48;
        case 0xA9:
            return 49;
        case 0xB9:
            return 50;
        case 0xCD:
            return 51;  // the letter r of the calculator's character set
        case 0xCE:
            return 52;  // theta
        default:
            break;
    }
    if (byte >= '0' && byte <= '9') return 5u + (byte - '0');
    if (byte >= 'A' && byte <= 'Z') return 16u + (byte - 'A');
    if (byte >= 'a' && byte <= 'z') return 16u + (byte - 'a');
    return 53;
}

constexpr int COLLATE_BYTES = 12;
constexpr uint32_t COLLATE_WEIGHTS[4] = {140608, 2704, 52, 1};  // powers of 52

std::array<uint32_t, 3> collate_keys(const char* name) {
    std::array<uint8_t, COLLATE_BYTES> padded;
    padded.fill(' ');
    for (int i = 0; i < COLLATE_BYTES && name != nullptr && name[i] != 0; ++i) {
        padded[static_cast<size_t>(i)] = static_cast<uint8_t>(name[i]);
    }
    std::array<uint32_t, 3> keys{};
    for (size_t group = 0; group < keys.size(); ++group) {
        for (size_t i = 0; i < 4; ++i) {
            keys[group] += collate_value(padded[group * 4 + i]) * COLLATE_WEIGHTS[i];
        }
    }
    return keys;
}

}  // namespace

int32_t fls_wstrlen(const FlsChar* s) {
    int32_t n = 0;
    while (!is_end(s[n])) ++n;
    return n;
}

int32_t fls_wstrlen_bounded(const FlsChar* s, int32_t limit) {
    int32_t n = 0;
    while (n < limit && !is_end(s[n])) ++n;
    return n;
}

bool fls_path_too_long(const FlsChar* path) {
    return path == nullptr || fls_wstrlen_bounded(path, FLS_PATH_BUFFER) >= FLS_PATH_BUFFER;
}

int fls_wstr_equal(const FlsChar* a, const FlsChar* b) {
    const int32_t length = fls_wstrlen(a);
    if (length != fls_wstrlen(b)) return 0;
    for (int32_t i = 0; i < length; ++i) {
        if (a[i] != b[i]) return 0;
    }
    return 1;
}

void fls_wstr_copy(const FlsChar* source, FlsChar* target) {
    int32_t i = 0;
    for (; !is_end(source[i]); ++i) target[i] = source[i];
    target[i] = source[i];
}

void fls_wstr_copy_fill(const FlsChar* source, FlsChar* target, int32_t n) {
    int32_t i = 0;
    for (; i < n && !is_end(source[i]); ++i) target[i] = source[i];
    if (i == n) return;
    const FlsChar end = source[i];
    for (; i < n; ++i) target[i] = end;
}

int32_t fls_wstr_clear_tail(FlsChar* buffer, int32_t n) {
    int32_t i = 0;
    while (i < n && !is_end(buffer[i])) ++i;
    if (i == n) return n;
    for (; i < n; ++i) buffer[i] = 0;
    return 0;
}

int32_t fls_wstr_find_char(const FlsChar* s, FlsChar c) {
    const int32_t length = fls_wstrlen(s);
    for (int32_t i = length; i >= 1; --i) {
        if (s[i] == c) return i;
    }
    return s[0] == c ? 0 : -1;
}

void fls_wstr_to_narrow(int32_t n, char* target, const FlsChar* s) {
    int32_t i = 0;
    for (; i < n && !is_end(s[i]); ++i) target[i] = static_cast<char>(s[i] & 0xFF);
    if (i == n) return;
    const char fill = s[i] == FLS_END_FF ? static_cast<char>(0xFF) : 0;
    for (; i < n; ++i) target[i] = fill;
}

void fls_narrow_to_wstr(const char* text, FlsChar* target, int32_t n) {
    int32_t i = 0;
    for (; i < n; ++i) {
        const auto byte = static_cast<uint8_t>(text[i]);
        if (byte == 0 || byte == 0xFF) break;
        target[i] = byte;
    }
    if (i == n) return;
    const FlsChar end = static_cast<uint8_t>(text[i]) == 0xFF ? FLS_END_FF : FLS_END;
    for (; i < n; ++i) target[i] = end;
}

int fls_wildcard_match(const FlsChar* pattern, const FlsChar* name) {
    return wildcard(pattern, name, false);
}

int fls_wildcard_match_type(const FlsChar* pattern, const FlsChar* name) {
    return wildcard(pattern, name, true);
}

std::span<const std::string_view> fls_device_names() {
    return DEVICE_NAMES;
}

int fls_path_is_valid(const FlsChar* path) {
    if (fls_wstrlen_bounded(path, FLS_PATH_BUFFER) >= FLS_PATH_BUFFER) return FLS_ERR_BAD_PATH;
    const FlsChar* name = path + fls_wstr_find_char(path, '\\') + 1;
    for (const std::string_view device : DEVICE_NAMES) {
        if (is_device_name(name, device)) return 0;
    }
    return name_is_readable(path) ? 1 : 0;
}

FlsFileType fls_type_from_name(const FlsChar* text, int path_mode, int root_kinds) {
    const FlsChar* name = text;
    bool in_root = root_kinds != 0;
    if (path_mode != 0) {
        const int32_t slash = fls_wstr_find_char(text, '\\');
        name = text + slash + 1;
        static constexpr std::string_view ROOT = "\\\\fls0";
        in_root = slash == static_cast<int32_t>(ROOT.size());
        for (size_t i = 0; in_root && i < ROOT.size(); ++i) {
            in_root = text[i] == static_cast<uint8_t>(ROOT[i]);
        }
    }
    if (in_root) {
        if (name_matches("*.ja3", name)) return FLS_TYPE_ADDIN;
        if (name_matches("*.jl3", name)) return FLS_TYPE_LANGUAGE;
        if (name_matches("FOLVWORK.tmp", name)) return FLS_TYPE_WORKFILE;
    }
    if (name_matches(".", name)) return FLS_TYPE_CURRENT;
    if (name_matches("..", name)) return FLS_TYPE_PARENT;
    for (const std::string_view pattern : {"*.jm1", "*.jm2", "*.jm3", "*.jr1", "*.jr2"}) {
        if (name_matches(pattern, name)) return FLS_TYPE_MEMORY;
    }
    for (const std::string_view pattern : {"*.jn1", "*.jn2", "*.jn3"}) {
        if (name_matches(pattern, name)) return FLS_TYPE_NOTEBOOK;
    }
    if (name_matches("*.jq3", name)) return FLS_TYPE_PICTURE;
    if (name_matches("*.jb3", name)) return FLS_TYPE_OTHER_PICTURE;
    return FLS_TYPE_OTHER;
}

int fls_name_collate(const char* a, const char* b) {
    const std::array<uint32_t, 3> ka = collate_keys(a);
    const std::array<uint32_t, 3> kb = collate_keys(b);
    for (size_t i = 0; i < ka.size(); ++i) {
        if (ka[i] != kb[i]) return ka[i] > kb[i] ? 1 : -1;
    }
    return 0;
}
