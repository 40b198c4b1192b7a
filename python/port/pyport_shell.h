// The Python shell screen: the history of output and entered lines on seven text rows of 21
// columns, the one-line editor after ">>>", running a line (or a script through the line
// "from NAME import *"), and the line reader behind input(). The console itself (history
// records, the output line) is pyport_console.h; running is pyport_exec.h.
//
// Calculator thread only; the screen owns the key loop while it shows.
#pragma once

#include <cstdint>
#include <string>

// Results of the shell.
constexpr int PYPORT_SHELL_QUIT = -1;
constexpr int PYPORT_SHELL_EXIT = -2;

constexpr int32_t PYPORT_EDIT_MAX = 255;

// Shows the shell (the interpreter restarted), optionally running a script ("a.py") first;
// returns PYPORT_SHELL_QUIT or PYPORT_SHELL_EXIT by the key that left it.
int pyport_run_shell(const char* script);

// The line run for a script: "from " + its name without ".py" + " import *".
std::string pyport_script_line(const std::string& script);

// The texts a key code gives in a Python line: a character 32..126 itself, the function keys
// their call with the closing parenthesis after the cursor. false for other codes.
bool pyapp_key_to_text(int32_t code, std::string* before, std::string* after);

// Puts before at the cursor and after behind it in a line of the system's line editor (at most
// PYPORT_EDIT_MAX bytes and its terminator), each as the line editor pastes (by the insert
// mode, as far as the line takes it); the cursor ends behind before.
void pyapp_insert_pieces(const std::string& before, uint8_t* line, const std::string& after,
                         int32_t* cursor);

// F5: swaps the upper-case and lower-case forms of the alpha state (single and locked); other
// states are left alone.
void pyapp_toggle_case();
