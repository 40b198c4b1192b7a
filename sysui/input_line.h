// The one-line editor: the line in which the system asks for one value, a name or a digit string.
// Three layers: the buffer operations (type a key, cursor keys, DEL, paste), the line drawing
// (visible part of a longer text, cursor, parenthesis colours), and the input loops built on
// them (input_value_line evaluates what was typed, input_digits_line collects digits), with
// thin wrappers for the usual placements. Applications with their own key loops call the buffer
// operations and the drawing directly.
//
// A line is a buffer of calculator characters and tokens (one byte, or a lead byte 0x7F, 0xE5,
// 0xE6, 0xE7, 0xF7 or 0xF9 and a trail byte) ended by 0, with a limit in bytes set by the
// caller; the cursor and the scroll are byte indices at character starts. The byte 0xD8 is a
// fixed marker the cursor passes as one character and backspace never removes. The insert
// mode is the settings record's insert_mode (1 overwrite, 2 insert; other values type
// nothing).
//
// Not here: the evaluation itself (the program interpreter's command runner, installed at
// start-up), the clipboard item, the key wait. Content coordinates. Calculator thread only.
#pragma once

#include <cstdint>

#include "base/key_queue.h"
#include "number/calc_value.h"
#include "number/number_forms.h"

constexpr uint8_t INPUT_MARKER = 0xD8;

// Results of the input loops.
enum InputResult : int {
    INPUT_ACCEPTED = 0,
    INPUT_QUIT = -1,
    INPUT_EXIT = -2,
    INPUT_CHAR_KEY = -3,     // input_select_range: a character key ended it (left in key)
    INPUT_CONTROL_KEY = -4,  // input_select_range: another control key ended it (left in key)
    INPUT_REFUSED = -6,      // the first key was refused
    INPUT_NOTHING = -7,      // input_select_range: nothing to select, or the copy failed
    INPUT_EMPTY = -8,        // EXE on an empty line, with INPUT_EMPTY_EXE
    INPUT_EXIT_KEY = -15,    // a key of the caller's exit list ended the input (left in key)
};

// Flags of input_value_line.
constexpr uint32_t INPUT_NARROW = 0x01;        // columns 3..18, the cell at x 324 blanked
constexpr uint32_t INPUT_CLASS_DIGITS = 0x00;  // digits only
constexpr uint32_t INPUT_CLASS_NUMBER = 0x02;  // input_char_allowed
constexpr uint32_t INPUT_CLASS_EXPR = 0x04;    // input_char_allowed, 0x0E and 0xC0, not 0x7F50
constexpr uint32_t INPUT_CLASS_ANY = 0x06;     // any character
constexpr uint32_t INPUT_CLASS_MASK = 0x06;
constexpr uint32_t INPUT_NO_EVAL = 0x10;     // EXE accepts the text as it stands
constexpr uint32_t INPUT_COMPLEX = 0x80;     // a complex result is accepted
constexpr uint32_t INPUT_VIEW_ONLY = 0x100;  // characters, EXE, AC, DEL and X,θ,T ignored
constexpr uint32_t INPUT_EMPTY_EXE = 0x200;  // EXE on an empty line ends it (INPUT_EMPTY)
constexpr uint32_t INPUT_FMEM = 0x400;       // the function-memory commands work on the line
constexpr uint32_t INPUT_CLIP = 0x800;       // PASTE and the CLIP selection work on the line
// With INPUT_CLASS_ANY: EXE evaluates the line as a number (mode 2), not as an expression.
constexpr uint32_t INPUT_RUN_AS_NUMBER = 0x1000;

// Modes of the command runner: digits and numbers evaluate in mode 2, expressions in mode 3.
constexpr int INPUT_RUN_NUMBER = 2;
constexpr int INPUT_RUN_EXPR = 3;
constexpr int INPUT_RUN_STORE = 4;  // any value with an optional store (the math history)

// EXE evaluates the line through the evaluator's command runner (eval_run_command,
// eval/eval_hooks.h), in the modes above; without one EXE reports System ERROR.

// ---- Buffer operations ----------------------------------------------------------------------

// Puts the one- or two-byte character key at the cursor by the insert mode (see the header
// comment): insert moves the tail right, overwrite replaces the character at the cursor (a
// two-byte key over a one-byte character widens the text, a one-byte key over a two-byte one
// narrows it); in insert mode a marker under the cursor is overwritten. Answers the new cursor;
// without room (limit bytes at most, terminator not counted), with a cursor outside the text,
// or for a token whose second byte is 0 (Xmin, 0x7F00, which a line ended by 0 cannot hold)
// nothing changes.
int32_t input_insert_char(int32_t cursor, uint8_t* buffer, int32_t limit, KeyCode key);

// AC (empty line, cursor and scroll 0), LEFT, RIGHT or DEL on the buffer and its indices.
// narrow: RIGHT counts the limit one less. Other keys change nothing, and so does every key but
// AC with a cursor outside the text.
void input_cursor_key(KeyCode key, int32_t limit, uint8_t* buffer, int32_t* cursor, int32_t* scroll,
                      int narrow);

// Puts length bytes of text at the cursor character by character by the rules of
// input_insert_char, stopping at the first character that does not fit; the cursor ends after
// the last one put. busy not 0 shows the busy indicator's first frame first. Always 0.
int input_paste(uint8_t* buffer, int32_t* cursor, int32_t limit, const uint8_t* text,
                int32_t length, int busy);

// The selection started by the CLIP-mode LEFT or RIGHT key in *key: the anchor stays at the
// cursor, CLIP LEFT and RIGHT move the cursor and redraw the line with [anchor, cursor)
// reversed, waiting for keys in between. COPY stores the selection as the linear clipboard,
// CUT stores it and deletes it, DEL deletes it (the cursor then at its start): INPUT_ACCEPTED
// (0). A failed clipboard store shows "Memory ERROR" and answers INPUT_NOTHING, the text
// unchanged. CLIP-mode UP or DOWN (the CLIP state left and its menu level popped) and EXIT:
// INPUT_EXIT. A character key INPUT_CHAR_KEY, another control key INPUT_CONTROL_KEY, the key
// left in *key. An empty line, a cursor outside the text, or CLIP RIGHT at the end of the text:
// INPUT_NOTHING at once. The
// cursor shape is that of the state again when it ends; the caller redraws the line.
int input_select_range(int32_t* scroll, uint8_t* buffer, int32_t* cursor, int32_t limit,
                       KeyCode* key, int32_t c, int32_t y, int cursor_mode, int colours,
                       int32_t last_column = 21, int32_t margin = 0);

// One editing key: AC, LEFT, RIGHT and DEL through input_cursor_key, then one character of
// context kept before a non-zero scroll and the line redrawn (input_line_draw with last_column,
// margin 1 when narrow, cursor_mode and colours); answers 1. PASTE puts the clipboard's linear
// text at the cursor (input_paste) and redraws: 0. CLIP-mode LEFT and RIGHT run
// input_select_range and redraw: its answer. Any other key: 1, nothing done.
int input_edit_key(uint8_t* buffer, KeyCode* key, int32_t* cursor, int32_t* scroll, int32_t limit,
                   int32_t c, int32_t y, int narrow, int32_t last_column, int cursor_mode,
                   int colours);

// The first byte to show so that the text up to the cursor fits the w = last_column - c
// columns: 0 when it all fits, else the earliest character from which the display widths up to
// the cursor are at most w.
int32_t input_scroll_start(int32_t last_column, int32_t c, const uint8_t* buffer, int32_t cursor);

// The characters of a numeric entry: digits, A-Z, X (0x90), 0x7F50 (i), 0x7F54 (angle), the
// exponent 0x0F, "(", ")", ".", and the function and operator tokens of a number.
bool input_char_allowed(KeyCode code);

// The display width in columns of the character at p (at least 1).
int32_t input_char_columns(const uint8_t* p);

// A name a line starts with as a proposal (a default file name, the old name of a rename) gives
// way to the first character typed, as in every name field: the caller marks it standing when it
// puts the proposal in, calls before_char before a typed character goes in, and edited for an
// editing key (LEFT, RIGHT, DEL, AC), after which typing goes where the cursor stands.
struct InputProposal {
    bool standing = false;
    // A standing proposal is cleared away (buffer empty, *cursor 0 when given) and ends.
    void before_char(uint8_t* buffer, int32_t* cursor);
    void edited() { standing = false; }
};

// ---- Drawing --------------------------------------------------------------------------------

// Draws the part of the buffer that the window (columns c..last_column - margin, pixel row y)
// shows and places the cursor: modes 2 and 3 the pixel cursor at the cursor column (height 22),
// 4 the text-grid cursor, others none. selecting not 0 reverses the text between anchor and
// cursor. colours not 0 draws parentheses by nesting depth. Answers the scroll used (recomputed
// when the cursor would fall outside the window).
int32_t input_line_draw(int selecting, const uint8_t* buffer, int32_t scroll, int32_t cursor,
                        int32_t anchor, int32_t c, int32_t y, int32_t last_column, int32_t margin,
                        int cursor_mode, int colours);

// Draws display text character by character from x while x < 382 and x < 18 columns; with
// colours, "(" and ")" in the colour of their depth *depth (blue, red, green, magenta, black).
// Answers the x reached.
int32_t input_draw_paren_colors(int32_t x, int32_t y, const uint8_t* text, int reverse,
                                int32_t columns, int colours, int32_t* depth);

// The usual placements (no selection). A text line L is pixel row 24 (L - 1).
int32_t input_line_draw21(int colours, int32_t c, int32_t y, const uint8_t* buffer, int32_t scroll,
                          int32_t cursor);
int32_t input_line_draw19(int colours, int32_t c, int32_t y, const uint8_t* buffer, int32_t scroll,
                          int32_t cursor);
int32_t input_line_draw_style4(int32_t line, int32_t c, const uint8_t* buffer, int32_t scroll,
                               int32_t cursor);
int32_t input_line_draw_at(int32_t line, int colours, const uint8_t* buffer, int32_t scroll,
                           int32_t cursor, int32_t c);
int32_t input_line_draw_prompt(int32_t line, int32_t width, int colours, const uint8_t* buffer,
                               int32_t scroll, int32_t cursor, int32_t c);

// ---- Input loops ----------------------------------------------------------------------------

// Reads one value on pixel row y (Algorithms of the one-line editor): the prompt (or null) at
// column c (-1: the default, 3 when narrow, else 1), then the field. first_is_char: *key is a
// character to type first (refused by the class: INPUT_REFUSED); else *key decides: EXIT, QUIT,
// AC (empty line), RIGHT (the current value as text), anything else INPUT_REFUSED. EXE
// evaluates through the command runner (mode 2 for digits and numbers, 3 for expressions) and
// stores the result in *value; an evaluation error shows its box and editing goes on with the
// cursor at the error. EXE on an empty line is ignored, or answers INPUT_EMPTY with
// INPUT_EMPTY_EXE. With INPUT_FMEM the function-memory commands (store, recall, list) run their
// popups on the line (popup_fmem_guarded) and redraw it. With INPUT_CLIP the CLIP key stays on,
// PASTE puts the clipboard at the cursor and CLIP LEFT and RIGHT select (input_edit_key); these
// three also open the line on the text in buffer as a first key. exit_keys: a 0-terminated list of
// keys that end the input (INPUT_EXIT_KEY, the key in *key), or null. Restores the key mask and the
// print state.
int input_value_line(const uint8_t* prompt, KeyCode* key, uint8_t* buffer, int first_is_char,
                     int32_t c, int32_t y, CalcValue* value, int32_t limit, uint32_t flags,
                     const KeyCode* exit_keys, int colours);

// At most length digits edited on text line `line` from column c, starting with the caller's
// digits and the cursor at byte `cursor`. INPUT_ACCEPTED (EXE on a non-empty string, copied
// back into buffer), INPUT_QUIT or INPUT_EXIT. The _b form draws with parenthesis colours.
int input_digits_line(int32_t line, uint8_t* buffer, int32_t c, int32_t length, int32_t cursor);
int input_digits_line_b(int32_t line, uint8_t* buffer, int32_t c, int32_t length, int32_t cursor);

// The number that the leading decimal digits of text spell (0 when it starts with none), held at
// INPUT_DIGITS_VALUE_MAX for a longer string so that any range a caller asks for refuses it. The
// one reading of what input_digits_line accepted.
constexpr int32_t INPUT_DIGITS_VALUE_MAX = 999999999;
int32_t input_digits_value(const uint8_t* text);

// At most two digits on text line `line` from column c until the number lies in low..high (a
// number outside shows "Out of Domain" and asks again with the digits kept). INPUT_ACCEPTED with
// the number in *value, INPUT_QUIT or INPUT_EXIT. The _b form is on text line 5.
int input_integer_range(int32_t line, int32_t c, int32_t low, int32_t* value, int32_t high);
int input_integer_range_b(int32_t low, int32_t* value, int32_t high, int32_t c);

// input_value_line with a 256-byte buffer (limit 255) on a 12-byte number, no exit keys; the
// real part of the accepted value is written back into number.
int input_number_centre_line(BcdNumber* number, int first_is_char, KeyCode* key);
int input_number_at_line(const uint8_t* prompt, BcdNumber* number, int first_is_char, KeyCode* key,
                         int32_t line, int colours);
int input_number_at_pixel(const uint8_t* prompt, BcdNumber* number, int first_is_char, KeyCode* key,
                          int32_t y);
// Placement of input_number_at and input_expr_at.
struct InputPlace {
    int first_is_char;
    KeyCode key;
    int32_t c;
    int32_t line;
};
int input_number_at(InputPlace* place, const uint8_t* prompt, BcdNumber* number);
int input_expr_at(InputPlace* place, const uint8_t* prompt, BcdNumber* number);
int input_expr_at_line(const uint8_t* prompt, BcdNumber* number, int first_is_char, KeyCode* key,
                       int32_t line);

// input_number_at_pixel (pixel not 0, line_or_y a pixel row) or input_number_at_line (a text
// line) under an empty function-key bar of its own, with the system keys off meanwhile.
int input_number_with_menu(BcdNumber* number, int32_t line_or_y, const uint8_t* prompt,
                           int first_is_char, KeyCode* key, int pixel);
// input_number_at under the same empty bar of its own.
int input_number_at_with_menu(InputPlace* place, const uint8_t* prompt, BcdNumber* number);
