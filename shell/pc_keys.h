// The PC keyboard: which PC key presses which calculator key, which letter stands for which
// key position, and which typed character becomes which calculator character code. Pure
// tables and decisions; the view carries them out (presses the face key, feeds the key log or
// the key queue).
//
// The window side maps its toolkit's key events into these neutral identifiers: PcKey for
// key-down events of non-character keys, and the typed character as a Unicode code point for
// character events.
#pragma once

#include <cstdint>

// Non-character PC keys, for key-down events. The values are the usual PC virtual-key numbers,
// so the table below reads as the keyboard's own codes; the window side maps its key codes to
// them (anything else to PC_KEY_NONE).
enum PcKey : int32_t {
    PC_KEY_NONE = 0,
    PC_KEY_BACKSPACE = 0x08,
    PC_KEY_TAB = 0x09,
    PC_KEY_ENTER = 0x0D,  // both Enter keys
    PC_KEY_ESCAPE = 0x1B,
    PC_KEY_PAGE_UP = 0x21,
    PC_KEY_PAGE_DOWN = 0x22,
    PC_KEY_END = 0x23,
    PC_KEY_HOME = 0x24,
    PC_KEY_LEFT = 0x25,
    PC_KEY_UP = 0x26,
    PC_KEY_RIGHT = 0x27,
    PC_KEY_DOWN = 0x28,
    PC_KEY_INSERT = 0x2D,
    PC_KEY_DELETE = 0x2E,
    PC_KEY_F1 = 0x70,
    PC_KEY_F2 = 0x71,
    PC_KEY_F3 = 0x72,
    PC_KEY_F4 = 0x73,
    PC_KEY_F5 = 0x74,
    PC_KEY_F6 = 0x75,
    PC_KEY_F12 = 0x7B,
};

// One row of the PC key table: the calculator key's position byte (column << 4 | row), the
// character that presses it in character events and the PcKey that presses it in key-down
// events (0 where a row has none).
struct PcKeyRow {
    uint8_t position;
    int32_t character;
    int32_t virtual_key;
};

constexpr int PC_KEY_ROW_COUNT = 39;
extern const PcKeyRow pc_key_table[PC_KEY_ROW_COUNT];

// Searches the PC key table, first match wins: in the key-down column when virtual_key is set,
// else in the character column. Answers true with the row's position byte. Code 0 matches
// nothing.
bool pc_map_key_to_matrix(int32_t code, bool virtual_key, uint8_t* position);

// The key position that carries letter 'A'..'Z' in the letter table; false for anything else
// (lower-case letters included).
bool pc_letter_position(int32_t letter, int32_t* column, int32_t* row);

// The calculator character code of a typed character (a one-byte code, or a two-byte code with
// its lead byte 0xE5 or 0xE6 in the high byte); false when the character is in no table. The
// character is a Latin-1 value; the five Windows-1252 signs the table lists at 0x80..0x9F are
// also found by their Unicode code points (euro sign, florin, ellipsis, OE and oe ligatures).
bool pc_char_code(int32_t character, int32_t* code);

// What the view does for a key-down event.
enum class PcKeyDownKind {
    NONE,     // default handling only
    PRESS,    // press the face key at position (highlight and send, as a click)
    CAPTURE,  // the key log's capture request (F12 while the key log records)
};
struct PcKeyDownAction {
    PcKeyDownKind kind;
    uint8_t position;
};
PcKeyDownAction pc_key_down_action(int32_t pc_key, bool key_log_recording);

// What the view does for a typed character.
enum class PcCharKind {
    NONE,       // the character is in no table: nothing
    PRESS,      // press the face key at position; code: the character typed on it
    FEED,       // feed code as a character code (column -1, row -1) through the key log
    LETTER,     // send the letter key: code = the letter, at column, row, no highlight
    CHAR_CODE,  // send code with column -1, row -1 (straight into the key queue when no key
                // log is active, not recorded as the last key pressed)
};
struct PcCharAction {
    PcCharKind kind;
    uint8_t position;  // PRESS
    int32_t code;      // PRESS, FEED, LETTER, CHAR_CODE
    int32_t column;    // LETTER
    int32_t row;       // LETTER
};
// always_upper and direct_input are the view's two switches (off and on at start).
PcCharAction pc_char_action(int32_t character, bool always_upper, bool direct_input);
