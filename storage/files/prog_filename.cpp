// Program names and text-file names (see prog_filename.h).
#include "storage/files/prog_filename.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "storage/files/fls_path.h"

namespace {

// One row of the table that serves both directions: prog_filename_escape looks up the character,
// prog_filename_decode the text. Each text must be exactly three characters, since both copy or
// compare three bytes and never look for a NUL.
struct Escape {
    uint8_t character;
    const char* text;
    bool only_at_ends;  // blank and point are escaped at either end of the name only
};

constexpr Escape ESCAPES[] = {
    {0xCD, "_r_", false}, {0xCE, "_t_", false}, {0x20, "_s_", true},
    {0x22, "_q_", false}, {0x2E, "_p_", true},  {0x89, "_+_", false},
    {0x99, "_-_", false}, {0xA9, "_x_", false}, {0xB9, "_d_", false},
};

// Characters a file name may hold that a program name may not.
constexpr char REFUSED[] = "\\,;*?\"<>|)(^`@=!#$%&";

constexpr int PROGRAM_NAME_MAX = 8;

}  // namespace

int prog_name_aux_check(const char* text, char* out, int direction) {
    for (const std::string_view device : fls_device_names()) {
        char plain[8];
        char wrapped[sizeof plain + 2];
        // A string_view need not end in NUL, so the precision bounds the copy. plain holds up to
        // seven characters, and wrapped those seven plus two underscores and the NUL.
        std::snprintf(plain, sizeof plain, "%.*s", static_cast<int>(device.size()), device.data());
        std::snprintf(wrapped, sizeof wrapped, "_%s_", plain);
        const char* from = direction == 1 ? plain : wrapped;
        const char* to = direction == 1 ? wrapped : plain;
        if (std::strcmp(text, from) == 0) {
            std::strcpy(out, to);
            return 1;
        }
    }
    return 0;
}

int prog_name_to_filename(const char* name, char* out) {
    return prog_filename_escape(name, PROGRAM_NAME_MAX, out);
}

// out must not overlap text: an escape writes three bytes for one read, so it would overwrite
// characters not yet read.
int prog_filename_escape(const char* text, int max_chars, char* out) {
    const size_t length = strnlen(text, static_cast<size_t>(max_chars));
    // A device name is compared whole, also when text is not NUL-ended within max_chars.
    char name[3 * PROGRAM_NAME_MAX + 1] = {};
    if (length < sizeof name) {
        std::memcpy(name, text, length);
        if (prog_name_aux_check(name, out, 1) != 0) return PROG_FILENAME_RESERVED;
    }
    int result = PROG_FILENAME_PLAIN;
    size_t o = 0;
    for (size_t i = 0; i < length; ++i) {
        const auto c = static_cast<uint8_t>(text[i]);
        // " A.B." becomes "_s_A.B_p_": the inner point stays. A name of one character is at both
        // ends at once.
        const bool at_end = i == 0 || i + 1 == length;
        const Escape* escape = nullptr;
        for (const Escape& e : ESCAPES) {
            if (e.character == c && (!e.only_at_ends || at_end)) escape = &e;
        }
        if (escape != nullptr) {
            std::memcpy(out + o, escape->text, 3);
            o += 3;
            result = PROG_FILENAME_ESCAPED;
        } else {
            out[o++] = static_cast<char>(c);
        }
    }
    out[o] = 0;
    return result;
}

int prog_filename_decode(const char* file_name, char* out) {
    // Lets file_name and out be the same buffer, as strcpy onto itself is undefined.
    const auto refuse = [&](const char* shown) {
        if (shown != out) std::strcpy(out, shown);
        return 1;
    };
    const size_t length = std::strlen(file_name);
    if (length > 3 * PROGRAM_NAME_MAX) return refuse(file_name);
    // Must come before the escape loop, which would refuse "_AUX_" because "_AU" is no escape.
    if (prog_name_aux_check(file_name, out, 0) != 0) return 0;
    if (std::strpbrk(file_name, REFUSED) != nullptr) return refuse(file_name);
    char decoded[3 * PROGRAM_NAME_MAX + 1] = {};
    size_t o = 0;
    for (size_t i = 0; i < length;) {
        if (file_name[i] != '_') {
            decoded[o++] = file_name[i++];
            continue;
        }
        const Escape* escape = nullptr;
        for (const Escape& e : ESCAPES) {
            if (i + 3 > length || std::memcmp(file_name + i, e.text, 3) != 0) continue;
            // "_p_AB" decodes to ".AB", but "A_p_B" is refused, because an inner point is never
            // written as an escape.
            if (e.only_at_ends && i != 0 && i + 3 != length) continue;
            escape = &e;
        }
        if (escape == nullptr) return refuse(file_name);
        decoded[o++] = static_cast<char>(escape->character);
        i += 3;
    }
    decoded[o] = 0;
    // Counts decoded characters, not file-name bytes: "_x_" eight times is 24 bytes and passes,
    // "ABCDEFGHI" is nine and fails.
    if (o > PROGRAM_NAME_MAX) {
        std::strcpy(out, decoded);
        return refuse(out);
    }
    for (size_t i = 0; i < o; ++i) {
        if (decoded[i] >= 'a' && decoded[i] <= 'z') decoded[i] = static_cast<char>(decoded[i] - 32);
    }
    std::strcpy(out, decoded);
    return 0;
}
