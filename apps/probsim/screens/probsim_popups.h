// The probability simulation's popups, which every screen of it shares: the question before
// the simulation data is cleared, the notices, and the popup that asks for one number. Each
// opens a popup over the screen (the save stack keeps what lies beneath), prints its lines,
// waits with the system keys of the application off (key mask 0xD7) and closes again.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "base/key_queue.h"

// What the screens of the application answer.
enum ProbScreenAnswer : int {
    PROB_ANSWER_QUIT = 2,       // QUIT: back to the experiment menu
    PROB_ANSWER_EXIT = 3,       // EXIT, or nothing changed
    PROB_ANSWER_CONFIRMED = 4,  // a change was confirmed
};

// The system keys the application leaves off while it runs and while a popup waits: OPTN,
// VARS, PRGM, CLIP, the ALPHA menu and CATALOG (the SHIFT menu stays).
inline constexpr KeyMask PROB_KEY_MASK = 0xD7;

// "Simulation data", "is cleared.", "Continue?" and the Yes and No lines: 1 for F1 (Yes), 0 for
// F6 (No), PROB_ANSWER_EXIT for EXIT, PROB_ANSWER_QUIT for QUIT.
int probsim_confirm_clear();

// Notices, left with EXIT or QUIT; each answers PROB_ANSWER_EXIT.
int probsim_notice_too_many();       // "Too Many Attempts", "Max:9999"
int probsim_notice_no_data();        // "No data", "to export."
int probsim_notice_no_memory();      // "Not enough memory", "at target to", "export data."
int probsim_notice_out_of_domain();  // " Out of Domain"
int probsim_notice_no_marbles();     // "No More Marbles"
int probsim_notice_no_cards();       // "No More Cards"

// What probsim_number_popup asks for.
struct ProbNumberSpec {
    int32_t title;  // message code of line 1
    int32_t range;  // message code of line 3, or 0 for range_text
    const char* range_text;
    int32_t colon_column;  // popup column of the ":" after the range text; 0: the range text
                           // ends with its own colon
    int32_t low;
    int32_t high;
};

// Asks for a number in spec.low..spec.high on line 3 of a three-line popup. The field starts
// with *value, or with the digit first_key when that is a digit key. A number outside the range
// shows the Out-of-Domain notice and asks again. PROB_ANSWER_CONFIRMED with the number in
// *value, PROB_ANSWER_EXIT or PROB_ANSWER_QUIT.
int probsim_number_popup(int32_t* value, const ProbNumberSpec& spec, KeyCode first_key = 0);

// The digits of a number popup edited at 1-based (line, column), at most length of them: the
// field shows digits until the first key, a digit starting a new number and DEL or AC editing
// what shows; EXE takes the digits. INPUT_ACCEPTED with the digits in place, INPUT_EXIT or
// INPUT_QUIT (sysui/input_line.h).
int probsim_edit_number_field(int32_t line, int32_t column, uint8_t* digits, int32_t length);

// The number popup for Attempts: "Attempts", "[1~999]". 1 with the number in *out, otherwise
// what the popup answered (PROB_ANSWER_EXIT or PROB_ANSWER_QUIT).
int probsim_ask_attempts(int32_t* out, KeyCode first_key = 0);
