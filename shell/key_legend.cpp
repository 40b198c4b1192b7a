// The PC keys of the face keys in words (see key_legend.h).
#include "shell/key_legend.h"

#include <iterator>
#include <string>
#include <vector>

#include "shell/keyboard.h"
#include "shell/pc_keys.h"
#include "shell/shell_texts.h"

namespace {

// Puts the calculator's face keys and the PC keys that press them into words for the tooltip and
// the keyboard page. The position byte links the tables: it finds the face name here and selects
// the rows of pc_key_table, whose characters and key codes become texts that are joined into one
// phrase. The tooltip adds the ALPHA letter, while the page goes through chosen positions and then
// the whole face table. Nothing is kept between calls.
struct FaceName {
    uint8_t position;
    const char* name;
};

// In the face's order, top to bottom (keyboard.h).
constexpr FaceName kFaceNames[] = {
    {0x29, "\u25B2"},  // up
    {0x38, "\u25BC"},  // down
    {0x39, "\u25C0"},  // left
    {0x28, "\u25B6"},  // right
    {0x7A, "F1"},       {0x6A, "F2"},       {0x5A, "F3"},         {0x4A, "F4"},
    {0x3A, "F5"},       {0x2A, "F6"},       {0x79, "SHIFT"},      {0x69, "OPTN"},
    {0x59, "VARS"},     {0x49, "MENU"},     {0x78, "ALPHA"},      {0x68, "x\u00B2"},
    {0x58, "^"},        {0x48, "EXIT"},     {0x77, "X,\u03B8,T"}, {0x67, "log"},
    {0x57, "ln"},       {0x47, "sin"},      {0x37, "cos"},        {0x27, "tan"},
    {0x76, "a b/c"},    {0x66, "F\u21D4D"}, {0x56, "("},          {0x46, ")"},
    {0x36, ","},        {0x26, "\u2192"},   {0x75, "7"},          {0x65, "8"},
    {0x55, "9"},        {0x45, "DEL"},      {0x11, "AC/ON"},      {0x74, "4"},
    {0x64, "5"},        {0x54, "6"},        {0x44, "\u00D7"},     {0x34, "\u00F7"},
    {0x73, "1"},        {0x63, "2"},        {0x53, "3"},          {0x43, "+"},
    {0x33, "\u2212"},   {0x72, "0"},        {0x62, "."},          {0x52, "\u00D710\u02E3"},
    {0x42, "(\u2212)"}, {0x32, "EXE"},
};
// Stops the build when an entry is added or lost, but not when two entries share a position; the
// name lookup would then return the first.
static_assert(std::size(kFaceNames) == FACE_KEY_COUNT);

struct PcKeyName {
    int32_t key;
    ShellTextId name;
};

constexpr PcKeyName kPcKeyNames[] = {
    {PC_KEY_BACKSPACE, SHELL_TEXT_KEY_BACKSPACE},
    {PC_KEY_TAB, SHELL_TEXT_KEY_TAB},
    {PC_KEY_ENTER, SHELL_TEXT_KEY_ENTER},
    {PC_KEY_ESCAPE, SHELL_TEXT_KEY_ESCAPE},
    {PC_KEY_PAGE_UP, SHELL_TEXT_KEY_PAGE_UP},
    {PC_KEY_PAGE_DOWN, SHELL_TEXT_KEY_PAGE_DOWN},
    {PC_KEY_END, SHELL_TEXT_KEY_END},
    {PC_KEY_HOME, SHELL_TEXT_KEY_HOME},
    {PC_KEY_LEFT, SHELL_TEXT_KEY_LEFT},
    {PC_KEY_UP, SHELL_TEXT_KEY_UP},
    {PC_KEY_RIGHT, SHELL_TEXT_KEY_RIGHT},
    {PC_KEY_DOWN, SHELL_TEXT_KEY_DOWN},
    {PC_KEY_INSERT, SHELL_TEXT_KEY_INSERT},
    {PC_KEY_DELETE, SHELL_TEXT_KEY_DELETE},
};

// F1..F6 are called so on every keyboard.
constexpr int32_t kPcFunctionKeys[] = {PC_KEY_F1, PC_KEY_F2, PC_KEY_F3,
                                       PC_KEY_F4, PC_KEY_F5, PC_KEY_F6};

// The translated names are searched first, then F1 to F6, whose number is the index plus one:
// PC_KEY_F3 at index 2 gives "F3". A key in neither table gives an empty string.
std::string pc_key_name(int32_t key, int32_t language) {
    for (const PcKeyName& k : kPcKeyNames) {
        if (k.key == key) return shell_text(k.name, language);
    }
    for (size_t i = 0; i < std::size(kPcFunctionKeys); ++i) {
        if (kPcFunctionKeys[i] == key) return "F" + std::to_string(i + 1);
    }
    return {};
}

// The PC keys of a position, in the table's order: typed characters first, then named keys.
std::vector<std::string> pc_keys_of(uint8_t position, int32_t language) {
    std::vector<std::string> keys;
    for (const PcKeyRow& row : pc_key_table) {
        if (row.position != position) continue;
        // A zero means that the row has no such key, and a row with both fields set adds two
        // entries.
        if (row.character != 0) keys.emplace_back(1, static_cast<char>(row.character));
        if (row.virtual_key != 0) keys.push_back(pc_key_name(row.virtual_key, language));
    }
    return keys;
}

// The letter the key carries in the ALPHA state; 0 for none.
char alpha_letter(uint8_t position) {
    // Runs pc_letter_position backwards by trying the letters in turn and packing each answer into
    // a position byte: column 7 and row 6 give 7 << 4 | 6 = 0x76. The first letter that matches
    // wins.
    for (int32_t letter = 'A'; letter <= 'Z'; ++letter) {
        int32_t column = 0, row = 0;
        if (pc_letter_position(letter, &column, &row) && (column << 4 | row) == position) {
            return static_cast<char>(letter);
        }
    }
    return 0;
}

// The separator goes before each entry but the first, so one key stands alone and an empty list
// gives an empty text.
std::string joined(const std::vector<std::string>& keys, int32_t language) {
    std::string text;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i > 0) text += shell_text(SHELL_TEXT_KEYS_OR, language);
        text += keys[i];
    }
    return text;
}

}  // namespace

std::string shell_face_key_name(uint8_t position) {
    for (const FaceName& f : kFaceNames) {
        if (f.position == position) return f.name;
    }
    return {};
}

// Only the PC key table is searched, so an empty result does not tell a face key without a PC key
// from a position that is no face key.
std::string shell_face_key_pc_keys(uint8_t position, int32_t language) {
    return joined(pc_keys_of(position, language), language);
}

// The name is looked up first because it tells whether the position is a face key at all. A face
// key without a PC key still gets a tooltip, with the text that says so.
std::string shell_face_key_tooltip(uint8_t position, int32_t language) {
    const std::string name = shell_face_key_name(position);
    if (name.empty()) return {};
    const std::string keys = shell_face_key_pc_keys(position, language);
    std::string text =
        shell_text(SHELL_TEXT_TOOLTIP_PC_KEY, language, name,
                   keys.empty() ? shell_text(SHELL_TEXT_TOOLTIP_NO_PC_KEY, language) : keys);
    if (const char letter = alpha_letter(position); letter != 0) {
        text +=
            "\n" + shell_text(SHELL_TEXT_TOOLTIP_ALPHA_LETTER, language, std::string(1, letter));
    }
    return text;
}

std::string shell_keyboard_page(int32_t language) {
    std::string page = shell_text(SHELL_TEXT_KEYBOARD_HEADING, language) + "\n\n";
    // The system keys one by one, in the order a new user looks for them.
    for (const uint8_t position : {0x79, 0x78, 0x69, 0x59, 0x49, 0x48, 0x11, 0x45, 0x32}) {
        const std::string keys = shell_face_key_pc_keys(position, language);
        if (!keys.empty()) page += "  " + shell_face_key_name(position) + ": " + keys + "\n";
    }
    // Keys that a PC key of their own name presses (F1..F6), the cursor keys, and the keys
    // whose PC key is the character they type.
    std::string same;
    for (const FaceName& f : kFaceNames) {
        const std::vector<std::string> keys = pc_keys_of(f.position, language);
        // Takes the keys whose only PC key is a single character. "F1" is two characters long and
        // drops out, and so does a face key with two PC keys. The list shows the character typed
        // on the PC, not the name on the face.
        if (keys.size() == 1 && keys[0].size() == 1) same += (same.empty() ? "" : " ") + keys[0];
    }
    page += "  F1..F6: F1..F6\n";
    page += "  " + shell_text(SHELL_TEXT_KEYBOARD_ARROWS, language, "\u25B2 \u25BC \u25C0 \u25B6") +
            "\n";
    page += "  " + shell_text(SHELL_TEXT_KEYBOARD_SAME_KEYS, language, same) + "\n\n";
    page += shell_text(SHELL_TEXT_KEYBOARD_NOTES, language) + "\n";
    return page;
}
