// The Program application (folder "@PROG"): its entry from the main menu, the list of programs
// with its function-key menus and keys, and the screens it opens: the program editor
// (prog_editor.h), the name and password screens, running a program from the list, and the
// text-file commands (prog_textconv.h). Every screen works on the list window of
// apps/program/items/prog_item.h, which the list loop owns.
//
// Passwords are compared and stored as the program item keeps them (eight bytes); no screen
// shows one: the password input draws a mark for each character typed.
// Calculator thread only; the entry never returns (MENU leaves through the launcher).
#pragma once

#include <cstdint>

#include "apps/program/items/prog_item.h"
#include "base/key_codes.h"
#include "storage/files/fls_types.h"

// Menu commands of the list (control codes of its function keys).
enum ProgListCommand : int32_t {
    PROG_CMD_EXE = 1,
    PROG_CMD_EDIT = 2,
    PROG_CMD_NEW = 3,
    PROG_CMD_DELETE = 4,
    PROG_CMD_DELETE_ALL = 5,
    PROG_CMD_SEARCH = 6,
    PROG_CMD_RENAME = 7,
    PROG_CMD_SAVE_AS = 8,
    PROG_CMD_LOAD = 9,
    PROG_CMD_PASSWORD = 10,
};

// Commands of the script list (the Python application's list of "@PYTHON" in examination
// mode); each but DELETE and SEARCH ends the list.
enum ProgScriptCommand : int32_t {
    PROG_SCRIPT_DELETE = 56,
    PROG_SCRIPT_NEW = 390,
    PROG_SCRIPT_SEARCH = 391,
    PROG_SCRIPT_OPEN = 945,
    PROG_SCRIPT_RUN = 947,
    PROG_SCRIPT_SHELL = 948,
};

// What the list shows.
enum ProgListMode : int {
    PROG_LIST_PROGRAMS = 0,
    PROG_LIST_SCRIPTS = 1,  // the scripts of "@PYTHON"
};

// Answers of the screens.
constexpr int32_t PROG_LEFT = 80;  // a name screen left without a result

// The entry of the application table.
void prog_app_entry(int mode, uint16_t sub_index);

// The exit routine the application manager registers for the list: leaving the application ends
// manual simplification.
void prog_exit();
// The list screen; mode 0 (programs) never returns. The script list returns the command that
// ended it (30004 EXE, PROG_SCRIPT_NEW, _OPEN, _RUN or _SHELL) with its window in result, whose
// nodes the caller frees (prog_list_free); it deletes scripts itself after a question.
int32_t prog_list_loop(int mode, ProgramListWindow* result);
// Draws the list (title, rows, the function-key bar); the current node's row into *row.
// programs: 1 for the programs, 0 for the scripts.
void prog_list_draw(ProgramListWindow* window, int32_t* row, int programs);
// One list row (line 1..6) of the node, reversed when selected.
void prog_list_row_text(const ProgramListNode* node, int line, int selected);
// The Yes/No popup of DELETE (kind 1) and DEL-ALL (kind 2): 30004 yes, 30002 no.
int32_t prog_delete_confirm(int kind);

// The name and password screens. Each answers 30002 (EXIT), 30029 (QUIT), 0 when done or
// PROG_LEFT when left without a result, as stated.
int32_t prog_new_program(ProgramListWindow* window);
// The name input: with text_file it names the program of that text file and renames the file
// to match (prog_textfile_rename), else with rename set it renames the window's program, else it
// only answers the typed name in new_name (9 bytes).
int32_t prog_name_input(ProgramListWindow* window, FlsChar* text_file, int rename,
                        int cancel_allowed, const char* old_name, char* new_name);
int32_t prog_search(ProgramListWindow* window, int source);
// kind 0 "Password?", 1 "Set Password", 2 "Unlock Password". With an entry the typed password
// must equal the entry's; without one any text is taken. out: 12 bytes (8 characters, the rest
// zero). 0 accepted, 30002 or 30029 (out cleared).
int32_t prog_password_input(uint8_t* out, const ProgramListNode* entry, int kind);
int32_t prog_password_edit(ProgramListWindow* window);
// The list's RENAME.
void prog_list_rename(ProgramListWindow* window);

// Runs the window's current program as Prog "name", shows its result or "Done", and on an error
// opens the editor at the failing token (unless that program is protected).
void prog_run_from_list(ProgramListWindow* window);

// The display text of an 8-byte item name (each byte's token text, cut to 8 characters) into
// out (room for 2 * 8 + 1 bytes).
void prog_name_to_display(const char* name, uint8_t* out);
// Puts the SHIFT/ALPHA state back after an error box: for ALPHA lock (132) the lock is switched
// on again and the cursor takes its shape; any other state is left as it is.
void prog_key_state_set(int state);
// Waits for the answer of a dialog. mode 1: F1 answers 1; EXIT, F6, AC and QUIT answer 0.
// mode 0: waits for EXIT, AC, LEFT, RIGHT or QUIT and answers 0. Other keys are ignored.
int prog_wait_yes_no(int mode);
