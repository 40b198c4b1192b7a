// PC key, letter and character tables and the decisions built on them (see pc_keys.h).
#include "shell/pc_keys.h"

// The character and key-down columns need separate searches because their numbers overlap: 0x28 is
// both '(' and PC_KEY_DOWN, and 0x2E both '.' and PC_KEY_DELETE. A position splits into its two
// hex digits, so 0x58 is column 5, row 8. Two rows may share a position, as Delete and Backspace
// do, but a code repeated within one column would only ever find its first row.
const PcKeyRow pc_key_table[PC_KEY_ROW_COUNT] = {
    {0x58, '^', 0},
    {0x56, '(', 0},
    {0x46, ')', 0},
    {0x43, '+', 0},
    {0x33, '-', 0},
    {0x44, '*', 0},
    {0x34, '/', 0},
    {0x72, '0', 0},
    {0x73, '1', 0},
    {0x63, '2', 0},
    {0x53, '3', 0},
    {0x74, '4', 0},
    {0x64, '5', 0},
    {0x54, '6', 0},
    {0x75, '7', 0},
    {0x65, '8', 0},
    {0x55, '9', 0},
    {0x62, '.', 0},
    {0x36, ',', 0},
    {0x7A, 0, PC_KEY_F1},
    {0x6A, 0, PC_KEY_F2},
    {0x5A, 0, PC_KEY_F3},
    {0x4A, 0, PC_KEY_F4},
    {0x3A, 0, PC_KEY_F5},
    {0x2A, 0, PC_KEY_F6},
    {0x79, 0, PC_KEY_INSERT},     // SHIFT
    {0x69, 0, PC_KEY_HOME},       // OPTN
    {0x59, 0, PC_KEY_PAGE_UP},    // VARS
    {0x78, 0, PC_KEY_END},        // ALPHA
    {0x49, 0, PC_KEY_PAGE_DOWN},  // MENU
    {0x48, 0, PC_KEY_ESCAPE},     // EXIT
    {0x39, 0, PC_KEY_LEFT},
    {0x29, 0, PC_KEY_UP},
    {0x28, 0, PC_KEY_RIGHT},
    {0x38, 0, PC_KEY_DOWN},
    {0x45, 0, PC_KEY_DELETE},     // DEL
    {0x45, 0, PC_KEY_BACKSPACE},  // DEL
    {0x32, 0, PC_KEY_ENTER},      // EXE
    {0x11, 0, PC_KEY_TAB},        // AC/ON
};

namespace {

struct LetterKeyRow {
    uint16_t letter;
    int32_t column;
    int32_t row;
};

// Letters share keys with other characters: 'P' at column 7, row 4 is the key that pc_key_table
// lists as 0x74 for '4'. The 0xFFFF row ends the list.
constexpr LetterKeyRow LETTERS[] = {
    {'A', 7, 7}, {'B', 6, 7}, {'C', 5, 7}, {'D', 4, 7}, {'E', 3, 7}, {'F', 2, 7},    {'G', 7, 6},
    {'H', 6, 6}, {'I', 5, 6}, {'J', 4, 6}, {'K', 3, 6}, {'L', 2, 6}, {'M', 7, 5},    {'N', 6, 5},
    {'O', 5, 5}, {'P', 7, 4}, {'Q', 6, 4}, {'R', 5, 4}, {'S', 4, 4}, {'T', 3, 4},    {'U', 7, 3},
    {'V', 6, 3}, {'W', 5, 3}, {'X', 4, 3}, {'Y', 3, 3}, {'Z', 7, 2}, {0xFFFF, 0, 0},
};

// In CHARS, code is the calculator's character code; in UNICODE_ALIASES it is another character
// value, still to be looked up in CHARS.
struct CharCodeRow {
    int32_t character;
    int32_t code;
};

// Single characters; the runs 0xC0.., 0xD8.., 0xE0.., 0xF8.. are computed below.
constexpr CharCodeRow CHARS[] = {
    {' ', ' '},     {'!', '!'},     {'"', '"'},     {'#', '#'},     {'$', '$'},     {'%', '%'},
    {'&', '&'},     {'?', '?'},     {'[', '['},     {']', ']'},     {'{', '{'},     {'}', '}'},
    {'=', '='},     {':', ':'},     {';', ';'},     {'<', '<'},     {'>', '>'},     {'\'', '\''},
    {'@', '@'},     {'~', '~'},     {'|', '|'},     {'_', '_'},     {'\\', '\\'},   {0x80, 0xE592},
    {0x83, 0xE593}, {0x85, 0xE594}, {0x8C, 0xE525}, {0x9C, 0xE625}, {0xA1, 0xE590}, {0xA2, 0xE599},
    {0xA3, 0xE59A}, {0xA4, 0xE59B}, {0xA5, 0xE59C}, {0xA7, 0xE59D}, {0xA9, 0xE59E}, {0xAA, 0xE59F},
    {0xAB, 0xE5A3}, {0xAC, 0xE5A0}, {0xAE, 0xE5A1}, {0xB1, 0xE5BE}, {0xB2, 0xE5C2}, {0xB3, 0xE5C3},
    {0xB4, 0xE6DD}, {0xB5, 0xE64B}, {0xB7, 0xE5A7}, {0xB9, 0xE5C1}, {0xBB, 0xE5A4}, {0xBF, 0xE591},
    {0xD7, 0xA9},   {0xDF, 0xE641}, {0xF7, 0xB9},   {0xFF, 0xE620}, {-1, 0},
};

// Runs of letters with accents: characters first..last map to code, code + 1, ...
struct CharRun {
    int32_t first;
    int32_t last;
    int32_t code;
};
// The values left out between the runs, 0xD7, 0xDF, 0xF7 and 0xFF, have rows of their own in
// CHARS. The codes themselves do not skip: 0xD6 maps to 0xE517 and 0xD8 to 0xE518.
constexpr CharRun RUNS[] = {
    {0xC0, 0xD6, 0xE501},
    {0xD8, 0xDE, 0xE518},
    {0xE0, 0xF6, 0xE601},
    {0xF8, 0xFE, 0xE618},
};

// The Windows-1252 signs of the table by their Unicode code points.
constexpr CharCodeRow UNICODE_ALIASES[] = {
    {0x20AC, 0x80}, {0x0192, 0x83}, {0x2026, 0x85}, {0x0152, 0x8C}, {0x0153, 0x9C},
};

}  // namespace

bool pc_map_key_to_matrix(int32_t code, bool virtual_key, uint8_t* position) {
    // A 0 in the table means "none", so without this test code 0 would match the first row with an
    // empty column, such as F1's row in a character search.
    if (code == 0) return false;
    for (const PcKeyRow& row : pc_key_table) {
        if ((virtual_key ? row.virtual_key : row.character) == code) {
            // The position pointer may be null when only the answer matters; it is left untouched
            // when nothing matches.
            if (position) *position = row.position;
            return true;
        }
    }
    return false;
}

bool pc_letter_position(int32_t letter, int32_t* column, int32_t* row) {
    for (const LetterKeyRow& entry : LETTERS) {
        // Tested before the comparison, so a search for 0xFFFF itself fails instead of finding the
        // end row.
        if (entry.letter == 0xFFFF) break;
        if (entry.letter == letter) {
            if (column) *column = entry.column;
            if (row) *row = entry.row;
            return true;
        }
    }
    return false;
}

bool pc_char_code(int32_t character, int32_t* code) {
    // An alias only replaces the character and the search goes on: 0x20AC becomes 0x80, which
    // CHARS then maps to 0xE592.
    for (const CharCodeRow& alias : UNICODE_ALIASES) {
        if (alias.character == character) character = alias.code;
    }
    for (const CharCodeRow& entry : CHARS) {
        // The end row is tested first, so a character of -1 is not reported as found with code 0.
        if (entry.character == -1) break;
        if (entry.character == character) {
            if (code) *code = entry.code;
            return true;
        }
    }
    for (const CharRun& run : RUNS) {
        if (character >= run.first && character <= run.last) {
            // The offset within the run carries over to the code: 0xE9 is 9 past 0xE0 and gives
            // 0xE601 + 9 = 0xE60A.
            if (code) *code = run.code + (character - run.first);
            return true;
        }
    }
    return false;
}

PcKeyDownAction pc_key_down_action(int32_t pc_key, bool key_log_recording) {
    uint8_t position = 0;
    // The table has priority, but F12 has no row in it, so the capture request below is never
    // hidden. Without recording, F12 falls through to NONE.
    if (pc_map_key_to_matrix(pc_key, true, &position)) return {PcKeyDownKind::PRESS, position};
    if (key_log_recording && pc_key == PC_KEY_F12) return {PcKeyDownKind::CAPTURE, 0};
    return {PcKeyDownKind::NONE, 0};
}

// The order of the tests decides the result: characters with a key of their own first, then
// letters, then the character codes. '+' therefore presses its key, while '=' has none and ends as
// CHAR_CODE.
PcCharAction pc_char_action(int32_t character, bool always_upper, bool direct_input) {
    PcCharAction action{PcCharKind::NONE, 0, 0, -1, -1};
    if (pc_map_key_to_matrix(character, false, &action.position)) {
        action.kind = PcCharKind::PRESS;
        action.code = character;
        return action;
    }
    const bool upper = character >= 'A' && character <= 'Z';
    const bool lower = character >= 'a' && character <= 'z';
    if (upper || lower) {
        // The distance between the cases is 32, so 'q' (113) becomes 'Q' (81). This comes before
        // the position search because LETTERS holds capitals only.
        if (lower && always_upper) character -= 32;
        action.code = character;
        // With direct_input off, 'Q' is sent as LETTER at column 6, row 4, but a 'q' left in lower
        // case has no position and becomes FEED. With direct_input on, both are fed.
        if (!direct_input && pc_letter_position(character, &action.column, &action.row)) {
            action.kind = PcCharKind::LETTER;
        } else {
            action.kind = PcCharKind::FEED;
            action.column = -1;
            action.row = -1;
        }
        return action;
    }
    // When this search fails too, the action keeps its initial NONE, code 0 and column and row -1.
    if (pc_char_code(character, &action.code)) action.kind = PcCharKind::CHAR_CODE;
    return action;
}
