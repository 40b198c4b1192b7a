// Examination mode: the entering dialogue run at start-up when the state is 3, the guarded
// "Examination Mode" box behind err_raise (95) and exam_stack_check, and the elapsed-time box of
// the key-wait loop. The state words themselves live in sysui/base/system_state.h; what each
// application refuses is decided where the state is tested. Calculator thread only.
#pragma once

#include <cstdint>

// The guard word: bit 0 the entering dialogue runs, bit 2 the guarded "Examination Mode" box
// is shown, bit 3 any examination box is shown. A box refuses to open while its bit is set.
constexpr uint32_t EXAM_GUARD_ENTERING = 0x1;
constexpr uint32_t EXAM_GUARD_MODE_BOX = 0x4;
constexpr uint32_t EXAM_GUARD_ANY_BOX = 0x8;
extern uint32_t exam_guard;

// The calendar second at which the examination began, kept with the application manager's
// settings and installed at start-up; without a source the elapsed time is 0.
using ExamStartSource = int64_t (*)();
void exam_set_start_source(ExamStartSource source);
// Now - start, as a 32-bit signed difference.
int32_t exam_elapsed_seconds();

// The elapsed time as the box shows it: hours right-aligned in two characters, minutes and
// seconds of two digits (3909 s: " 1:05:09"). From 12 hours on "11:59:59", and 1 is answered
// (the box adds "or more"); otherwise 0. out takes 9 bytes.
int exam_elapsed_text(int32_t seconds, char* out);

// The guarded "Examination Mode" box (installed behind err_raise (95) and exam_stack_check):
// no capture runs while it is shown; refused while one is shown already. Always 0.
int exam_mode_box_guarded(int force);

// The elapsed-time box: "Elapsed Time", the time, "OS" and the version; closes on EXIT or AC in
// the key queue, or by itself after the fourth refresh (about 3 s). Refused while an
// examination box is shown or the function keys are suspended.
void exam_elapsed_time_screen();

// The entering dialogue (state 3): the question of the type, how to exit, for the UK, NL and
// Texas types the attention box, then state 1 and the "Entering Examination Mode" box. Any No
// leaves the state 0.
void exam_request();

// What the application manager does as the examination mode is entered (a notebook hosting
// strips stores its document and gives main memory back; a pending script is offered for
// saving), installed at start-up; called after the user agreed, before the state becomes 1.
using ExamEnterHook = void (*)();
void exam_set_enter_hook(ExamEnterHook hook);

// Installs the guarded box behind the error raiser.
void exam_install();
// Puts the module's state back as at program start.
void exam_reset();
