// The key log: the calculator side's half of recording a key sequence for the evaluation tool.
// While a log file is open, every key the calculator takes from its key queue is written into it
// as one line with the key's name (from a key-name file), an application started from the main
// menu is written as a line with its folder name in square brackets in place of the key that
// started it, and the shell's captures for the evaluation tool write numbered checkpoint lines.
//
// Key-name file: one name a line, "CR<TAB>NAME" with C the column and R the row as one
// hexadecimal digit each (rows 10..12 as A..C, either case), the name running to the first white
// space; at most 119 names. Key-log file: one line a key, application or checkpoint, each ending
// in CR LF, no header: the key's name; "[@RUNMAT]" for an application; "[Cap.Ans.0001]",
// "[Cap.Other.0001]", "[Cap.Screen.0001]" for the checkpoints, each kind numbered from 1 with at
// least four digits.
//
// Threads: keys are logged on the calculator thread (through the key queue's taken-key hook);
// the shell opens, closes and asks on the window thread and writes the checkpoint lines there. A
// lock of this module keeps every line whole and the file alive while a line is written.
//
// Paths: a log or key-name file outside the user folder (host_user_folder) is refused. The log is
// written through the checked opener (platform/file_write.h) with the user folder as its root:
// a link at its name or on the way is refused (no log is written then), and the lines go into a
// copy beside the name that closing the log renames over it, so that a full disk leaves an old
// log as it was and the close answers the failure.
// Not here: what the evaluation tool reads from these files (devtools/evaltool), the captures
// themselves (eval_capture.h).
#pragma once

#include <cstdint>

// One key name: key-matrix column and row, the name (at most 31 characters). The table's end
// entry is {-1, -1, ""}.
struct KeyNameEntry {
    int32_t column;
    int32_t row;
    char name[32];
};
static_assert(sizeof(KeyNameEntry) == 40);

constexpr int KEYLOG_NAME_TABLE_SIZE = 120;  // 119 names and the end entry
constexpr int KEYLOG_PATH_MAX = 1019;        // characters of a log or key-name path
constexpr int KEYLOG_CONTROL_BUFFER = 1024;  // the caller's buffer of mode 0

enum KeyLogControlMode : int {
    KEYLOG_GET_PATH = 0,     // copies the log path into text (a 1,024-byte buffer); 0
    KEYLOG_OPEN = 1,         // closes an open log; opens text as the new log (replacing it)
    KEYLOG_IS_WRITING = 2,   // 1 while a log file is being written, else 0
    KEYLOG_CLOSE = 3,        // closes the log and forgets its path; 0, or -1 when not written
    KEYLOG_READ_NAMES = 10,  // reads text as the key-name file: 1 read, 0 not
};

// The shell's control of the log, by mode (KeyLogControlMode). KEYLOG_OPEN resets the checkpoint
// counters and the held key and answers 0; when the file cannot be created the path stays set
// with no file (every write is skipped); a path longer than 1,019 characters or outside the user
// folder is refused: no log afterwards, answer -1. KEYLOG_CLOSE puts the log in place: -1 when a
// line could not be written or the log could not be put in place (an old log of the name then
// stays as it was, the new lines are lost), else 0. KEYLOG_READ_NAMES: keylog_read_key_names on
// text (a path refused as above answers 0 and resets the counters too). Other modes: 0.
int keylog_control(char* text, int mode);

// Resets the three checkpoint counters, then reads the named key-name file into the table.
// 1 when it was read; 0 (table unchanged) when it cannot be opened. Lines that break the layout,
// names of 32 characters or more, lines of 64 characters or more and names past the 119th are
// skipped.
int keylog_read_key_names(const char* path);

// The name of the first table entry at (column, row) into name (32 bytes): 1; else an empty
// name and 0.
int keylog_key_name_entry(int32_t column, int32_t row, char* name);

// Writes the line of one key. 0 without writing for a row of -1 or a column or row of -2 (keys
// queued as codes); otherwise 1, with the key's line written when a log is being written and
// the table names the position.
int keylog_write_key(int32_t column, int32_t row);

// Kind 0 sets the three counters to 1. Kinds 1 (answer), 2 (other), 3 (screen) write the
// kind's next numbered checkpoint line, after the line of a held key (or the application line
// that replaces it). Call only while a log is being written (KEYLOG_IS_WRITING).
void keylog_write_checkpoint(int kind);

// Logs one key taken from the key queue (the main-menu rule: keys taken in the main menu are
// written one key late, and the key that starts an application is replaced by the application's
// line, written before its first key or checkpoint). Always 0.
int keylog_log_key(int32_t column, int32_t row);

// The key queue's taken-key hook (key_queue_set_taken_hook): keylog_log_key while a log is
// being written, nothing otherwise.
void keylog_taken_key(int32_t column, int32_t row);

// Tests and the calculator's reset: log closed and forgotten, empty table and key-name path,
// counters 1, no held key.
void keylog_reset();
