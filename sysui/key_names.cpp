// The table of key names (see key_names.h).
#include "sysui/key_names.h"

#include <cctype>
#include <iterator>

namespace {

// Both lookups scan these rows from the top and stop at the first match, so row order matters for
// positions that appear twice. Position {3, 6} reads back as "," because that row stands before
// "COMMA", while either name finds {3, 6}. A new second name therefore belongs below the key's
// main row.
constexpr KeyName kKeys[] = {
    {"UP", {2, 9}},
    {"DOWN", {3, 8}},
    {"LEFT", {3, 9}},
    {"RIGHT", {2, 8}},
    {"F1", {7, 10}},
    {"F2", {6, 10}},
    {"F3", {5, 10}},
    {"F4", {4, 10}},
    {"F5", {3, 10}},
    {"F6", {2, 10}},
    {"SHIFT", {7, 9}},
    {"OPTN", {6, 9}},
    {"VARS", {5, 9}},
    {"MENU", {4, 9}},
    {"ALPHA", {7, 8}},
    {"SQUARE", {6, 8}},
    {"POWER", {5, 8}},
    {"EXIT", {4, 8}},
    {"XTT", {7, 7}},
    {"LOG", {6, 7}},
    {"LN", {5, 7}},
    {"SIN", {4, 7}},
    {"COS", {3, 7}},
    {"TAN", {2, 7}},
    {"FRAC", {7, 6}},
    {"FD", {6, 6}},
    {"(", {5, 6}},
    {")", {4, 6}},
    {",", {3, 6}},
    {"STORE", {2, 6}},
    {"7", {7, 5}},
    {"8", {6, 5}},
    {"9", {5, 5}},
    {"DEL", {4, 5}},
    {"AC", {1, 1}},
    {"4", {7, 4}},
    {"5", {6, 4}},
    {"6", {5, 4}},
    {"*", {4, 4}},
    {"/", {3, 4}},
    {"1", {7, 3}},
    {"2", {6, 3}},
    {"3", {5, 3}},
    {"+", {4, 3}},
    {"-", {3, 3}},
    {"0", {7, 2}},
    {".", {6, 2}},
    {"EXP", {5, 2}},
    {"NEG", {4, 2}},
    {"EXE", {3, 2}},
    // Second names.
    {"^", {5, 8}},
    {"X2", {6, 8}},
    {"->", {2, 6}},
    {"COMMA", {3, 6}},
    {"TIMES", {4, 4}},
    {"DIVIDE", {3, 4}},
    {"PLUS", {4, 3}},
    {"MINUS", {3, 3}},
    {"POINT", {6, 2}},
    {"(-)", {4, 2}},
    {"ACON", {1, 1}},
    {"LPAREN", {5, 6}},
    {"RPAREN", {4, 6}},
};

bool same_name(std::string_view a, const char* b) {
    std::string_view other(b);
    // Without equal lengths "F" would match "F1", and the loop could index past the end of the
    // shorter name.
    if (a.size() != other.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The cast matters because toupper is undefined for negative values other than EOF, which
        // a plain char can hold.
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(other[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<KeyMatrixPos> key_position_by_name(std::string_view name) {
    for (const KeyName& key : kKeys) {
        if (same_name(name, key.name)) return key.position;
    }
    // An empty name ends here too. key_open_main_menu dereferences the result for "MENU"
    // unchecked, so that row must stay.
    return std::nullopt;
}

const char* key_name_at(int32_t column, int32_t row) {
    for (const KeyName& key : kKeys) {
        if (key.position.column == column && key.position.row == row) return key.name;
    }
    return nullptr;
}

// The count takes in the second names, and count must not be null. The rows are static, so the
// caller frees nothing.
const KeyName* key_name_table(size_t* count) {
    *count = std::size(kKeys);
    return kKeys;
}
