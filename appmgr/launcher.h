// The calculator's main loop: the launcher record, its five resume points and restart reasons,
// the two stack areas, the start of an application and the MENU key. Everything here runs on
// the calculator thread.
//
// Resume points are realised with two fibers of our own (restart_points.h): the main area and
// the child area each have a stack of their own; a jump to a point of the area one runs on
// unwinds upward to it (destructors run), a jump to a point of the other area switches to that
// area first. Nothing here owns the application table (app_table.h) or the main menu
// (main_menu.h).
#pragma once

#include <cstdint>

#include "base/display.h"

// Why control arrives at a resume point.
enum RestartReason : int {
    RESTART_FIRST = 0,             // the first return of a save
    RESTART_MENU_LOOP = 1,         // launcher point: back to the main-menu loop
    RESTART_START_APP = 2,         // launcher point: start the selected application
    RESTART_CHILD_START = 3,       // child point: run the selection in the child area
    RESTART_MENU_OVER_APP = 4,     // main key wait: the main menu over the application
    RESTART_CHILD_RESUME = 5,      // child key wait: the application's key wait goes on
    RESTART_STRIP_RESTORE = 6,     // main key wait: restore the notebook after a strip
    RESTART_STRIP_RESUME = 7,      // child key wait: back into the strip application
    RESTART_STRIP_MENU = 8,        // main key wait: the strip menu
    RESTART_STRIP_MENU_DONE = 9,   // child key wait: after the strip menu
    RESTART_CHILD_EXIT = 10,       // child key wait: run the child area's exit handler
    RESTART_CHILD_EXIT_DONE = 11,  // main key wait: the child exit handler has run
};

// An application's entry: mode 1 started from the main menu, 0 inside a notebook strip;
// sub-index 0 from the table, the add-in entry's sub-index for a strip. Returning ends it.
using AppEntryFunction = void (*)(int mode, uint16_t sub_index);
// Runs when the application is left for another one (app_child_launch).
using AppExitHandler = void (*)();

struct AppPosition {
    uint16_t index;
    uint16_t sub_index;  // 0xFFFF: no application to return to
};

constexpr uint16_t APP_NO_RETURN = 0xFFFF;
constexpr int APP_NOTEBOOK_INDEX = 2;

// The launcher's record (one global). Not stored anywhere, so it may hold host pointers.
struct LauncherState {
    uint8_t menu_state;    // 2 after a reset, 3 launcher or main menu, 0 an application runs
    uint8_t return_state;  // menu state put back when the menu returns to the application
    uint8_t in_menu;       // 1 while the main menu (or the examination refusal box) shows
    uint8_t child_flag;    // 1 while running on the child area
    uint8_t strip_state;   // 0 ordinary start, 1 notebook hosts, 2 started in the child area
    AppPosition current;
    AppPosition selection;  // the next to run; also the main menu's cursor
    AppPosition main_record;
    AppPosition child_record;
    AppEntryFunction entry;  // of the selection
    AppExitHandler exit;     // of the selection, stored into its area's slot when it starts
    AppExitHandler main_exit;
    AppExitHandler child_exit;
};

extern LauncherState launcher_state;
// The screen under the main menu: taken when an application starts in the child area and when
// the menu runs over an application, put back when the menu returns.
extern uint8_t app_saved_screen[VRAM_BYTES];

constexpr uint32_t APP_MAIN_AREA_BYTES = 512000;
constexpr uint32_t APP_CHILD_AREA_BYTES = 524288;

// ---- Start of the calculator side (calculator thread) ----------------------------------------

// First call of the calculator thread: messages, settings and main memory (startup.h).
void app_system_load();
// Second call: runs the calculator until app_system_request_stop; then unwinds both stack
// areas (every destructor runs) and returns. A system error restarts from app_os_main.
void app_system_start();
// Any thread: asks the calculator side to end. The next key wait (or the one running now)
// unwinds everything and app_system_start returns.
void app_system_request_stop();
// True once a stop was requested and app_system_start has not yet returned.
bool app_system_stop_requested();
// Jumps to the system point with reason 1: the calculator side restarts from app_os_main with
// main memory and settings as they are (system error 23).
[[noreturn]] void app_system_restart();

// ---- The launcher ---------------------------------------------------------------------------

// Menu state 2, return state 0, child flag 0, strip state 0, current {0, 0xFFFF}, child
// record {0xFFFF, 0xFFFF}, no exit handlers, main menu's first row and last cell 0.
void app_launcher_reset();
// The key reader's hook: 0 the key was consumed here (MENU), 1 pass it on.
int app_menu_key(int32_t* column, int32_t* row);
// Runs the main menu once over the current screen and puts everything back afterwards.
void app_menu_run();
// Runs the exit handlers of the applications being left (child area first, on its own stack).
void app_child_launch();
// Jumps to the launcher point (reasons 1 and 2).
[[noreturn]] void app_jump_launcher(RestartReason reason);
// Clears the exit handler slot of the area the caller runs on: for an application that ran its
// exit routine itself before its entry returned.
void app_clear_exit_handler();
// Frees every calculator heap block and clears the 256 temporary block slots.
void app_heap_reset();
// Bytes of room left on the stack area the caller runs on.
int app_stack_depth();
// Bytes of the area (AREA_MAIN or AREA_CHILD of restart_points.h) never used since the last
// application start, counted from its base: the "P" lines of the stack report.
uint32_t app_stack_untouched(int32_t area);
// The stack report screen; waits for EXIT or QUIT.
void app_stack_heap_report();
// 1 when the current folder name equals name.
int app_current_is(const char* name);
// Sub-index of the strip application and standalone 0 inside the notebook application;
// otherwise the current sub-index and standalone 1.
void app_current_position(uint16_t* sub_index, int* standalone);
// MENU's lock: sets the menu state and answers the one it held. While it is not 0 the key waits
// renew no resume point and MENU stays with the screen that runs (the main menu holds 3).
int app_menu_lock(int state);
// Common start: clears the screen and the per-application state, then stores the selection's
// exit routine (when it has one) into the slot of the area the caller runs on and calls the entry.
void app_clear_before_start(int mode, uint16_t sub_index);
// What app_restart_dispatch does with a reason delivered to a point; returns it unchanged.
int app_restart_dispatch(int reason);

// ---- The resume points as notebook-strip hosting uses them (strip_host.cpp) -----------------

// The child point: starts the selection on the child area.
[[noreturn]] void app_jump_child_point(RestartReason reason);
// The key-wait points of the main and the child area.
[[noreturn]] void app_jump_main_key_wait(RestartReason reason);
[[noreturn]] void app_jump_child_key_wait(RestartReason reason);
// The notebook application starts again at its file list (its entry called anew on the main
// area, where it hosts strips): for a strip switch that failed with a system error.
[[noreturn]] void app_jump_notebook_restart();
// Saves the main key-wait point here and runs body(reason, context) with 0, and again with the
// reason of every later jump to it; returns when body returns.
void app_main_key_wait_run(void (*body)(int reason, void* context), void* context);

// The key wait's hook (installed by app_system_start): runs body inside a key-wait point of the
// area the caller runs on while the menu state is 0, dispatching the reasons delivered to it.
void app_key_wait_point(void (*body)(void*), void* context);

// Tests: launcher record, saved screen and points as at start.
void app_launcher_state_reset_for_tests();
