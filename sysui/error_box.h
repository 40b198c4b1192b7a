// Error codes and error boxes: the common error vocabulary of the calculator side (positive
// codes), the table that maps a code to the three message lines of its box, the error box itself
// ("   Press:[EXIT]  " on its last line), the red-titled WARNING box for warnings and yes/no
// questions, the ATTENTION box of examination mode, and a plain text box.
//
// Every box is modal: it saves the print state and the graph cursor state, runs its own key
// wait (key_wait.h) and puts both back before it returns. Boxes open through the popup save
// stack (popup.h); when the stack is full they draw over the screen and restore nothing.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "number/number_forms.h"
#include "sysui/messages.h"

// ---- Error codes --------------------------------------------------------------------------------
// The codes are CalcErrorCode (number/number_forms.h). Three take a box of their own:
// CALC_ERR_CANT_SOLVE the five-line box of a size-5 popup, CALC_WARN_MORE_SOLUTIONS and
// CALC_WARN_FILE_VERSION a WARNING (err_warning_box_code), CALC_ERR_EXAM_MODE the
// examination-mode box, never the error box.

// Message numbers the boxes use themselves.
constexpr int32_t ERR_MSG_PRESS_EXIT = 2;    // "   Press:[EXIT]  "
constexpr int32_t ERR_MSG_YES_NO = 2175;     // "Yes:[F1] No:[F6]"
constexpr int32_t ERR_MSG_WARNING = 814;     // "      WARNING!      "
constexpr int32_t ERR_MSG_ATTENTION = 3151;  // "     ATTENTION"
constexpr int32_t ERR_MSG_CANT_SOLVE = 148;  // 148..151: the four lines of code 27

// ---- The error-code table ---------------------------------------------------------------------

// One code and the message numbers of box lines 1, 2 and 3.
struct ErrorCodeEntry {
    int32_t code;
    int32_t messages[3];
};
static_assert(sizeof(ErrorCodeEntry) == 16);

constexpr int ERR_TABLE_COUNT = 87;

// The table (ERR_TABLE_COUNT entries, distinct codes, no meaning in the order).
const ErrorCodeEntry* err_code_table();
// The entry of the code, or null when the table has none.
const ErrorCodeEntry* err_find_code(int32_t code);

// The fallback lines of a code absent from the table: line 1 "Undefinition    ", line 2
// "         Error  ", line 3 "Error No[<code>]". out takes at most 48 bytes with the terminator.
// Answers out.
uint8_t* err_fallback_line(int32_t line, int32_t code, uint8_t* out);

// ---- Error box ---------------------------------------------------------------------------------

// Code 95 shows the "Examination Mode" box as exam_stack_check (0) does; every other code goes
// to err_box (code, 1). Always 0.
int err_raise(int32_t code);
// Code 0 shows nothing. save 1: a popup opened and closed again; save 0: only the frame of the
// same size is drawn and nothing is restored (the caller redraws). Always 0.
int err_box(int32_t code, int save);
// Prints the three table lines and "   Press:[EXIT]  " into a size-4 popup: 1, or 0 when the
// code is absent (nothing printed).
int err_print_table_lines(int32_t code);
// Waits for EXIT, AC, LEFT, RIGHT or QUIT (anything else is ignored); answers the key code
// minus 30002: 0, 13, 18, 19 or 27.
int err_wait_exit_key();

// The "Examination Mode" box: message 2270 on line 2 and "   Press:[EXIT]  " on line 4 of a
// size-4 popup, closed by EXIT, AC or QUIT. own_popup 1 opens and closes the popup (the save
// stack keeps the screen beneath); 0 draws only the frame and the caller restores the screen.
// Always 0.
int exam_mode_box(int own_popup);
// The refusal box of examination mode: the examination-mode module's box with the flag
// (exam_refusal_box). Always 0.
int exam_stack_check(int force);

// ---- WARNING and ATTENTION boxes ---------------------------------------------------------------

// kind for err_warning_box.
constexpr int ERR_LINES_STRINGS = 0;   // calculator-character strings
constexpr int ERR_LINES_MESSAGES = 1;  // message numbers, 0 = empty line
constexpr int ERR_LINES_RECORDS = 2;   // MessageText records

// size 3..5 (else 0 at once, nothing drawn); size - 1 text lines taken from numbers, records or
// strings by kind (null entries leave their line empty). exit_mode nonzero: "   Press:[EXIT]  "
// and 0 on EXIT, AC, LEFT, RIGHT or QUIT; exit_mode 0: "Yes:[F1] No:[F6]", 1 on F1, 0 on EXIT,
// F6 or QUIT.
int err_warning_box(int32_t size, const uint8_t* const* strings, int kind, int exit_mode,
                    const int32_t* numbers, const MessageText* const* records);
// Size-4 WARNING in exit mode: 47 and 53 their warnings, any other code the fallback lines.
int err_warning_box_code(int32_t code);
// Size-4 WARNING in exit mode with message numbers (a size-4 box has three lines: m4 unshown).
int err_warning_box4(int32_t m1, int32_t m2, int32_t m3, int32_t m4);
// WARNING question of the size with message numbers; 1 for F1, else 0.
int err_warning_box_n(int32_t size, int32_t m1, int32_t m2, int32_t m3, int32_t m4);
// The frames alone (content rows top..bottom, x 11..372).
void err_warning_frame_draw(int32_t top, int32_t bottom);
void exam_attention_frame_draw(int32_t top, int32_t bottom);
// The ATTENTION question of entering examination mode (n = 5; above 5 answers 0 at once). Drawn
// straight over the screen: the caller redraws. 1 for F1, 0 for EXIT, F6 or QUIT.
int exam_ib_attention_box(int32_t n);

// The WARNING rectangle of a size (1..5; tops 62, 38, 38, 13, 13, bottoms 130, 130, 154, 153,
// 177); false outside.
[[nodiscard]] bool err_warning_rect(int32_t size, int32_t* top, int32_t* bottom);

// ---- Text box ----------------------------------------------------------------------------------

// A popup of size n showing the calculator text from its first text line (control characters
// move inside the frame); ends as the error box does. Always 0.
int err_text_box(int32_t n, const uint8_t* text);
