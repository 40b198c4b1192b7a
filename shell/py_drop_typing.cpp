// The key sequences of the bytes and the walk through the dropped files.
#include "shell/py_drop_typing.h"

#include <cctype>
#include <string>

namespace {

// The row must stay below 16 to fit the low four bits: key(4, 10) is 0x4A. py_drop_next_key splits
// the value the same way.
constexpr PyDropKey key(int column, int row) {
    return static_cast<PyDropKey>(column << 4 | row);
}

constexpr PyDropKey POINT = key(6, 2), ALPHA = key(7, 8), SHIFT = key(7, 9), EXE = key(3, 2),
                    F4 = key(4, 10), F5 = key(3, 10), LEFT = key(3, 9), RIGHT = key(2, 8),
                    DOWN = key(3, 8), MULTIPLY = key(4, 4), DIVIDE = key(3, 4), ADD = key(4, 3),
                    SUBTRACT = key(3, 3), OPEN = key(5, 6), CLOSE = key(4, 6), COMMA = key(3, 6);

// The letter keys a..z.
constexpr PyDropKey kLetters[26] = {
    key(7, 7), key(6, 7), key(5, 7), key(4, 7), key(3, 7), key(2, 7), key(7, 6),
    key(6, 6), key(5, 6), key(4, 6), key(3, 6), key(2, 6), key(7, 5), key(6, 5),
    key(5, 5), key(7, 4), key(6, 4), key(5, 4), key(4, 4), key(3, 4), key(7, 3),
    key(6, 3), key(5, 3), key(4, 3), key(3, 3), key(7, 2),
};
// Digits lie on letter keys: '0' is the key of 'z' and '4' that of 'p'. That is why a digit needs
// ALPHA in front of it.
constexpr PyDropKey kDigits[10] = {key(7, 2), key(7, 3), key(6, 3), key(5, 3), key(7, 4),
                                   key(6, 4), key(5, 4), key(7, 5), key(6, 5), key(5, 5)};

// Back to lower-case letters: SHIFT, ALPHA, then the case toggle.
void restore(std::vector<PyDropKey>& keys) {
    // Every sequence that starts with ALPHA or SHIFT must end with this, or the next byte would be
    // typed in the wrong mode.
    keys.insert(keys.end(), {SHIFT, ALPHA, F5});
}

// The character list: F4, then moves, then EXE.
std::vector<PyDropKey> from_list(int down, int right, int left = 0) {
    // The moves are counted from where the list opens, so the counts used below depend on the
    // layout of the calculator's list.
    std::vector<PyDropKey> keys{F4};
    keys.insert(keys.end(), static_cast<size_t>(down), DOWN);
    keys.insert(keys.end(), static_cast<size_t>(right), RIGHT);
    keys.insert(keys.end(), static_cast<size_t>(left), LEFT);
    keys.push_back(EXE);
    return keys;
}

}  // namespace

// Bytes are translated independently of each other, so each sequence assumes that the editor is
// taking lower-case letters and has to leave it that way.
std::vector<PyDropKey> py_drop_keys_of(uint8_t byte) {
    const char c = static_cast<char>(byte);
    if (c == ' ') return {POINT};
    if (c == '\t') return {POINT, POINT};
    if (c == '\n') {
        std::vector<PyDropKey> keys{SHIFT, EXE};
        restore(keys);
        return keys;
    }
    if (c >= 'a' && c <= 'z') return {kLetters[c - 'a']};
    std::vector<PyDropKey> keys;
    if (c >= 'A' && c <= 'Z') {
        // 'B' becomes six keys: ALPHA, ALPHA, the key of 'b', then the three of restore.
        keys = {ALPHA, ALPHA, kLetters[c - 'A']};
        restore(keys);
        return keys;
    }
    if (c >= '0' && c <= '9') {
        keys = {ALPHA, kDigits[c - '0']};
        restore(keys);
        return keys;
    }
    // The string and the array run in parallel, so both must change together: '*' is at index 2
    // and takes MULTIPLY.
    const std::string alpha_keys = "()*+,-./";
    const PyDropKey alpha_codes[] = {OPEN, CLOSE, MULTIPLY, ADD, COMMA, SUBTRACT, POINT, DIVIDE};
    if (const size_t at = alpha_keys.find(c); c != 0 && at != std::string::npos) {
        keys = {ALPHA, alpha_codes[at]};
        restore(keys);
        return keys;
    }
    if (c == '=') {
        keys = {ALPHA, SHIFT, POINT};
        restore(keys);
        return keys;
    }
    if (c == '{' || c == '}') {
        keys = {SHIFT, c == '{' ? MULTIPLY : DIVIDE};
        restore(keys);
        return keys;
    }
    const std::string row1 = "!\"#$%&'";
    if (const size_t at = row1.find(c); c != 0 && at != std::string::npos) {
        // The index is the number of moves to the right: '#' at index 2 gives F4, RIGHT, RIGHT,
        // EXE.
        return from_list(0, static_cast<int>(at));
    }
    // The comparisons add 0 or 1, so ':', ';' and '<' lie 6, 7 and 8 to the right in the second
    // row; the next line gives 10, 11 and 12 in the same way.
    if (c == ':' || c == ';' || c == '<') return from_list(1, 6 + (c == ';') + 2 * (c == '<'));
    if (c == '>' || c == '?' || c == '@') return from_list(1, 10 + (c == '?') + 2 * (c == '@'));
    const std::string row4 = "[\\]^_`";
    if (const size_t at = row4.find(c); c != 0 && at != std::string::npos) {
        // This row's first entry is not one of these characters, hence the extra step: '[' takes
        // one move right and '`' six.
        return from_list(3, static_cast<int>(at) + 1);
    }
    // The last entries of the list, reached backwards: "~" the last, "|" two before it.
    if (c == '~') return from_list(0, 0, 1);
    if (c == '|') return from_list(0, 0, 3);
    return {};
}

bool py_drop_add(PyDropTyping* typing, const std::filesystem::path& file) {
    // The end of the name, whatever its case: Notes.PY is typed like notes.py.
    std::string name = file.filename().string();
    // Keeps size() - 3 below from wrapping around on a short name.
    if (name.size() < 3) return false;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // non-ASCII bytes can be.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name.compare(name.size() - 3, 3, ".py") != 0) return false;
    typing->files.push_back(file);
    return true;
}

int py_drop_next_byte(PyDropTyping* typing, uint8_t* byte) {
    // An empty list also answers 0, so the caller has to look at files to tell the end of one file
    // from the end of all.
    if (typing->index >= typing->files.size()) return 0;
    if (!typing->file_open) {
        // Binary mode delivers the bytes unchanged on every platform, carriage returns included.
        typing->file.open(typing->files[typing->index], std::ios::binary);
        if (!typing->file) {
            // index is not advanced, so another call tries the same file again.
            typing->file.clear();
            return -1;
        }
        typing->file_open = true;
    }
    char c = 0;
    if (typing->file.get(c)) {
        *byte = static_cast<uint8_t>(c);
        return 1;
    }
    typing->file.close();
    // The end-of-file state is cleared so that the same stream can serve the next file.
    typing->file.clear();
    typing->file_open = false;
    ++typing->index;
    // The list is emptied only after its last file, so a file added during typing is simply read
    // after the others.
    if (typing->index >= typing->files.size()) {
        typing->files.clear();
        typing->index = 0;
    }
    return 0;
}

bool py_drop_next_key(PyDropTyping* typing, int32_t* column, int32_t* row) {
    // The keys are worked out anew from byte on each call and only position is remembered, so
    // whoever stores a new byte must also set position back to 0. A byte without keys answers
    // false at once.
    const std::vector<PyDropKey> keys = py_drop_keys_of(typing->byte);
    if (typing->position >= keys.size()) return false;
    const PyDropKey k = keys[typing->position++];
    *column = k >> 4;
    *row = k & 0x0F;
    return true;
}
