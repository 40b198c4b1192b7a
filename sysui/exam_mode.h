// Examination mode: the entering dialogue run at start-up when the state is 3, the guarded
// "Examination Mode" box behind err_raise (95) and exam_stack_check, and the elapsed-time box of
// the key-wait loop. What they keep while shown is in exam_screen.h. The state words themselves
// live in base/system_state.h; what each application refuses is decided where the state is
// tested. Calculator thread only.
#pragma once

#include <cstdint>

// The guard word: bit 0 the entering dialogue runs, bit 2 the guarded "Examination Mode" box
// is shown, bit 3 any examination box is shown. A box refuses to open while its bit is set.
constexpr uint32_t EXAM_GUARD_ENTERING = 0x1;
constexpr uint32_t EXAM_GUARD_MODE_BOX = 0x4;
constexpr uint32_t EXAM_GUARD_ANY_BOX = 0x8;
extern uint32_t exam_guard;

// Now - the calendar second at which the examination began (app_settings.exam_start_time), as a
// 32-bit signed difference.
int32_t exam_elapsed_seconds();

// The elapsed time as the box shows it: hours right-aligned in two characters, minutes and
// seconds of two digits (3909 s: " 1:05:09"). From 12 hours on "11:59:59", and 1 is answered
// (the box adds "or more"); otherwise 0. out takes 9 bytes.
int exam_elapsed_text(int32_t seconds, char* out);

// The guarded "Examination Mode" box: exam_mode_box (0) inside a saved ExamUiContext
// (exam_screen.h) whose screen piece keeps the popup area in buffer (RGB565 with full_colour,
// else packed; without a buffer on the popup save stack). No capture runs while it is shown;
// refused while one is shown already. Always 0.
int exam_mode_box_guarded(uint8_t* buffer, int full_colour);
// The guarded box with a local buffer: packed (EXAM_SMALL_BUFFER_BYTES) or full colour
// (EXAM_LARGE_BUFFER_BYTES).
int exam_mode_box_small_stack();
int exam_mode_box_large_stack();
// The refusal box of examination mode as exam_stack_check and err_raise (95) show it:
// exam_mode_box (1) unless the main menu is on screen or force is set; otherwise in full-colour
// mode the large variant while the stack room (stack_room, base/stack_room.h) exceeds
// EXAM_POPUP_FULL_BYTES, in the other mode the small one while it exceeds EXAM_POPUP_PACKED_BYTES,
// and with less room nothing: no box is drawn over a screen that cannot be saved. Always 0.
int exam_refusal_box(int force);

// The elapsed-time box: "Elapsed Time", the time, "OS" and the version; closes when the newest
// key of the queue is EXIT or AC (taken from it; the keys left are thrown away when the box
// closes), or by itself after the fourth refresh (about 3 s). The screen beneath is kept
// as exam_mode_box_guarded keeps it. Refused while an examination box is shown or the function
// keys are suspended.
void exam_elapsed_time_screen(uint8_t* buffer, int full_colour);
void exam_elapsed_small_stack();
void exam_elapsed_large_stack();
// The key wait's form, by the stack room as exam_refusal_box chooses: the large variant in
// full-colour mode, the small one in the other mode, or nothing.
void exam_elapsed_time_box();

// The boxes of the entering dialogue, drawn over the current screen (exam_enter keeps it).
// exam_notice_box: the question of entering (kind 3), in the words of the examination type
// or of the French model; 1 for F1, 0 for EXIT, F6 or QUIT.
int exam_notice_box(int kind);
// "How to exit Examination Mode is explained in Link App": 1 for F2, 0 for EXIT, F6 or QUIT.
int exam_how_to_exit_box();
// "Entering Examination Mode" ("Re-entering" when re_entering is 1) with the OS version and
// "Press:[EXIT]"; returns when the newest key of the queue is EXIT (taken from it) or after ten
// seconds of the examination clock.
void exam_entering_box(int re_entering);

// The entering dialogue (state 3): the question of the type, how to exit, for the UK, NL and
// Texas types the attention box, then state 1 and the "Entering Examination Mode" box. Any No
// leaves the state 0. The screen is kept by exam_screen_save (area, full_colour, buffer) and put
// back after every box; a popup level pushed for it is dropped at the end. on_enter (may be
// null): what the caller does as the mode is entered, after the user agreed (the busy indicator
// then shows its first frame and break checking is armed, until the next key wait) and before the
// state becomes 1 (the application manager's: a notebook hosting strips stores its document and
// gives main memory back, a pending script is offered for saving).
using ExamEnterHook = void (*)();
void exam_enter(int area, int full_colour, uint8_t* buffer, ExamEnterHook on_enter);
// exam_enter on the popup area with a local buffer, packed or full colour.
void exam_enter_small_stack(ExamEnterHook on_enter);
void exam_enter_large_stack(ExamEnterHook on_enter);
// The start-up's call when the state is 3: exam_enter where the stack room allows it. More
// than EXAM_REQUEST_LARGE_ROOM (full colour) or EXAM_REQUEST_SMALL_ROOM: a local buffer; else,
// above EXAM_REQUEST_MIN_ROOM and with no function-key suspend bit set, the popup save stack;
// else the whole screen into the module's buffer. on_enter as for exam_enter.
constexpr int EXAM_REQUEST_LARGE_ROOM = 171508;
constexpr int EXAM_REQUEST_SMALL_ROOM = 79741;
constexpr int EXAM_REQUEST_MIN_ROOM = 40960;
void exam_request(ExamEnterHook on_enter);

// Puts the module's state back as at program start.
void exam_reset();
