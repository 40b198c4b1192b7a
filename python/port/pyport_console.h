// The shell's console: the history of output and entered lines (200 records, the oldest dropped
// first), the current output line that scripts print into, and the writer behind standard output
// and standard error. Drawing the history belongs to the shell screen (pyport_shell.h).
//
// Calculator thread only. The writer raises MemoryError (a Python exception) when one output line
// would pass 510 characters, so it is called only while the interpreter runs or under a frame.
#pragma once

#include <cstdint>
#include <string>

constexpr int32_t PYPORT_HISTORY_MAX = 200;
constexpr int32_t PYPORT_OUTPUT_MAX = 510;
constexpr int32_t PYPORT_EXTEND_MAX = 510;

// Kinds of console output.
enum PyPortOutputKind : int32_t {
    PYPORT_OUT_NORMAL = 1,  // print, the echo of expression values, sys.stdout
    PYPORT_OUT_ERROR = 2,   // uncaught exceptions, sys.stderr: drawn in red
};

struct ShellHistoryLine {
    std::string text;
    int32_t prompt;  // 1: drawn after ">>>"
    int32_t error;   // 1: drawn in red
};

// The history and the shell's view of it (first visible record and cursor row, both 1-based).
struct PyPortHistory {
    ShellHistoryLine lines[PYPORT_HISTORY_MAX];
    int32_t count;
    int32_t first;
    int32_t cursor_row;
};
extern PyPortHistory pyport_history;

// The console writer: kind PYPORT_OUT_NORMAL or PYPORT_OUT_ERROR. New line commits the output
// line, carriage return writes over it from its start, backspace steps back, tab moves to the
// next even column, bell and form feeds are dropped, other control and non-ASCII bytes become
// spaces. A first byte 0 commits the line as it stands.
void pyport_stdout_write(int32_t kind, const char* bytes, uint32_t count);
// The output line not yet committed.
std::string pyport_output_line();
void pyport_output_clear();
// Commits a non-empty output line to the history (no flags) and clears it.
void pyport_output_flush();

// Appends a history record; at 200 records the oldest is dropped.
void pyport_history_append(const std::string& text, int32_t prompt, int32_t error);
// Joins typed text to record index (0-based), at most 510 bytes in all.
void pyport_history_extend(const std::string& text, int32_t index);
// Empties the history (application exit).
void pyport_history_free();
// Application start: empty history, view at the top, output line cleared, the random generator
// seeded from the tick count.
void pyport_shell_reset();
