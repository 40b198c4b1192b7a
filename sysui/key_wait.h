// The key-wait loop: the one place where every screen gets its keys. key_wait_ex takes a key
// position from the queue (key_queue.h), turns it into a KeyCode by the SHIFT/ALPHA state,
// keeps that state, the insert mode and the SHIFT-OPTN sequence, injects the capture request,
// and hands the function-key menus, the catalogue and the status bar their share before the
// caller sees the code. Calculator thread only.
//
// It does not own the menus (fkey_menu), the status bar, its dirty mark and the writer of the
// state byte (status_bar), the text cursor (text), the catalogue or capture; it calls them.
#pragma once

#include <cstdint>
#include <span>

#include "base/key_codes.h"
#include "base/key_queue.h"

// Setup bytes this module reads and writes: shift_state, insert_mode and func_type of the
// settings record. The state byte is written through status_set_shift_state (status_bar.h),
// which marks the bar for redraw on a change.

// Values of the SHIFT/ALPHA state byte.
enum KeyShiftState : uint8_t {
    KEY_STATE_NONE = 0,
    KEY_STATE_SHIFT = 1,
    KEY_STATE_CLIP = 2,
    KEY_STATE_ALPHA = 4,
    KEY_STATE_ALPHA_LOWER = 8,
    KEY_STATE_ALPHA_LOCK = 0x84,
    KEY_STATE_ALPHA_LOWER_LOCK = 0x88,
};

// Number of key indices (0..60).
constexpr int KEY_INDEX_COUNT = 61;

// The key index of position (column, row), or -1 when no key is there (also outside 1..7,
// 1..12).
int key_index_at(int32_t column, int32_t row);

// Waits for a key and answers its kind: 1 character code, 0 control code (0 included); the
// code goes to *code. options bit 2 (4): math input, passed on to the catalogue. *flag, when
// given, is set to 0. reserved is not read. alpha_mode bit 0: in an ALPHA lock EXIT, EXE, AC/ON
// and ALPHA + EXE keep the lock; bit 1: ALPHA gives lower-case ALPHA.
int key_wait_ex(KeyCode* code, int options, uint8_t* flag, int reserved, int alpha_mode);
int key_wait(KeyCode* code);
// Waits until one of the control keys in keys is pressed and answers it: characters and every
// other key are passed over (each still goes through key_wait, so menus, the status bar and the
// capture key keep their share). The one wait of every yes/no question and "press a key" box.
KeyCode key_wait_one_of(std::span<const KeyCode> keys);

// The developer TEST MODE, which lives above this layer: menu runs it when the hidden key reaches
// a key wait outside the examination state. ALPHA + EXE in an ALPHA lock gives KEY_CTRL_HIDDEN
// while its access condition holds (storage/graph/testmode_access.h). Installed at start-up;
// null leaves the hidden key without a menu.
void key_wait_set_testmode_menu(void (*menu)());
int key_wait_opt2(KeyCode* code, int options, uint8_t* flag);
int key_wait_opt3(KeyCode* code, int options, uint8_t* flag, int reserved);

// The display work at the start of every wait: status-bar redraw when marked, a pending
// display-mode request, and the display shown with the examination icon over it (the icon's
// pixels are put back into Vram afterwards).
void key_refresh_display_before_wait();
// Applies a pending display-mode request (status_display_mode) at once, as the wait does: the
// full-colour flag takes its bit, the state colour becomes code 0 when asked, else 2 in the
// examination state and 7 otherwise; the request is cleared. Nothing without a pending request.
void key_apply_display_mode_request();

// The character of key index k in the current state; 0 none.
int key_char_by_state(int key_index);
// The control code of key index k in the given state; 0 none.
int key_code_by_state(int key_index, int state);
// What the MENU key does, for a screen that leaves its application on another key: the main
// menu over the running application (through the key-wait hooks; nothing while none are
// installed). Returns when the menu comes back to the application.
void key_open_main_menu();

// What X,θ,T stands for under the current function type: 0xCE (θ) for 1, 'T' for 2, else 0x90.
int key_xthetat_char();
// For screens that choose by the letter printed on a key (the main menu, numbered lists): the
// character code with 'a'..'z' taken as 'A'..'Z', since those screens have no lower case and
// a PC keyboard types lower case. Any other code is answered unchanged.
KeyCode key_selection_letter(KeyCode code);

// The text cursor kind for a state byte and insert byte (the table the two functions below
// apply).
int key_cursor_kind(int state, int insert);
void key_set_cursor_for_state();
void key_set_cursor_for_state_keep();

// The SHIFT-OPTN sequence counter (0..4), kept across waits.
extern uint8_t key_shift_optn_count;

// Tests: the SHIFT-OPTN counter 0. (The queue has key_queue_reset; the state bytes live in
// SystemState.)
void key_wait_reset();
