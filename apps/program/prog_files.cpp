// File names in program commands (see prog_files.h).
#include "apps/program/prog_files.h"

#include <cctype>
#include <cstring>

#include "eval/token_cursor.h"
#include "number/number_forms.h"
#include "number/number_utils.h"
#include "storage/files/fls_folder.h"
#include "storage/files/fls_path.h"

namespace {

// Reads quoted picture-file names from the token stream, turns them into storage paths and makes
// the folders such a path needs. The name reader checks characters, separators and extension; the
// path builder calls it, adds a missing extension, puts the root in front and widens the text. The
// folder maker works on a finished path by itself and has its own checks of root, length and
// depth.
constexpr char SEPARATOR = '\\';
constexpr char EXTENSION[] = ".jq3";
constexpr size_t EXTENSION_LENGTH = sizeof EXTENSION - 1;
constexpr int PATH_MIN = 7;
constexpr int PATH_MAX_CHARS = 266;
constexpr FlsChar PATH_END = 0xFFFF;
constexpr char ROOT[] = "\\\\fls0\\";
constexpr int32_t FLS_ERR_FULL = -12;
// A name this long or longer leaves no room for the extension.
constexpr size_t NAME_MAX_WITHOUT_EXTENSION = 252;

bool strict_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '\'' || c == '{' || c == '}' ||
           c == '~';
}

}  // namespace

int prog_parse_picture_name(const uint8_t*& cursor, uint8_t* token, char* name, int strict) {
    int length = 0;
    int separators = 0;
    bool bad = false;
    for (;;) {
        tok_next(cursor, token);
        if (token[0] == TOK_END) return CALC_ERR_SYNTAX;
        if (token[0] == TOK_QUOTE) break;
        const uint8_t c = token[0];
        if (c < 0x20 || c > 0x7E) {  // a two-byte character or a control token
            // A bad character is only noted, so reading goes on to the closing quote and the token
            // behind it is in the buffer before the error is returned.
            bad = true;
            continue;
        }
        if (c == SEPARATOR) {
            if (length == 0 || name[length - 1] == SEPARATOR) bad = true;
            ++separators;
        }
        if (length < PROG_FILE_NAME_MAX) name[length++] = static_cast<char>(c);
    }
    name[length] = 0;
    tok_next(cursor, token);
    if (length == 0 || bad) return CALC_ERR_BAD_NAME;
    if (separators > PROG_FILE_LEVELS_MAX) return CALC_ERR_TOO_MANY_LEVELS;
    char lower[PROG_FILE_NAME_MAX + 1];
    for (int i = 0; i <= length; ++i) {
        lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    }
    const char* extension = std::strstr(lower, EXTENSION);
    int stem = length;
    if (extension != nullptr) {
        stem = static_cast<int>(extension - lower);
        // The first match must end the name: "a.jq3" has stem 1 and 1 + 4 = 5, its length, while
        // "a.jq3x" has length 6 and is refused.
        if (stem == 0 ||
            static_cast<size_t>(stem) + EXTENSION_LENGTH != static_cast<size_t>(length)) {
            return CALC_ERR_BAD_NAME;
        }
    }
    if (strict != 0) {
        for (int i = 0; i < stem; ++i) {
            if (!strict_char(name[i])) return CALC_ERR_BAD_NAME;
        }
    }
    return 0;
}

int prog_picture_file_path(const uint8_t*& cursor, uint8_t* token, FlsChar* path) {
    // Room for 255 characters, the final 0 and an appended extension.
    char name[PROG_FILE_NAME_MAX + 1 + EXTENSION_LENGTH] = {};
    const int code = prog_parse_picture_name(cursor, token, name, 0);
    if (code != 0) return code;
    char lower[sizeof name] = {};
    for (size_t i = 0; name[i] != 0; ++i) {
        lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    }
    if (std::strstr(lower, EXTENSION) == nullptr) {
        // With the 4 characters of the extension, 251 still gives 255, the longest name; 252 would
        // give 256.
        if (std::strlen(name) >= NAME_MAX_WITHOUT_EXTENSION) return CALC_ERR_BAD_NAME;
        std::strcat(name, EXTENSION);
    }
    char full[FLS_PATH_BUFFER] = {};
    number_text_append(ROOT, full);
    number_text_append(name, full);
    fls_narrow_to_wstr(full, path, FLS_PATH_BUFFER);
    return 0;
}

int prog_make_fls_path(const FlsChar* path) {
    int n = 0;
    while (n <= PATH_MAX_CHARS && path[n] != 0 && path[n] != PATH_END) ++n;
    // The minimum equals the root's length, so the comparison below stays inside the text.
    if (n < PATH_MIN || n > PATH_MAX_CHARS) return CALC_ERR_BAD_NAME;
    const size_t root = sizeof ROOT - 1;
    for (size_t i = 0; i < root; ++i) {
        if (path[i] != static_cast<FlsChar>(ROOT[i])) return CALC_ERR_BAD_NAME;
    }
    FlsChar folder[PATH_MAX_CHARS + 1] = {};
    int levels = 0;
    // The scan starts behind the root, and each separator ends one folder; the last part is not
    // made, so \\fls0\a\b.jq3 makes only \\fls0\a.
    for (int i = static_cast<int>(root); i < n; ++i) {
        if (path[i] != static_cast<FlsChar>(SEPARATOR)) continue;
        if (++levels > PROG_FILE_LEVELS_MAX) return CALC_ERR_TOO_MANY_LEVELS;
        std::memcpy(folder, path, static_cast<size_t>(i) * sizeof(FlsChar));
        folder[i] = 0;
        const int32_t made = fls_create(folder, nullptr, FLS_CREATE_FOLDER);
        // An access error is passed over like an existing folder; after other failures the levels
        // already made stay.
        if (made == 0 || made == FLS_ERR_EXISTS || made == FLS_ERR_ACCESS) continue;
        if (made == FLS_ERR_NO_SPACE || made == FLS_ERR_FULL) return CALC_ERR_STORAGE_FULL;
        return CALC_ERR_MEMORY;
    }
    return 0;
}
