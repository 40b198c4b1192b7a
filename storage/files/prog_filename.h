// Program names and the file names of their text files. A program name may hold characters a
// file name cannot (r, theta, the operators, a quote, a blank or point at either end); each is
// written as a three-character escape ("_r_", "_p_" ...). Names that are device names of the PC
// ("AUX", "CON", "COM1" ...) are written wrapped in underscores ("_AUX_"), so that every program
// gets a file the storage memory can hold, and read back to the device name.
// The program application's text files, the CSV files of the editors (mated_csv_files.h) and
// the main-memory mirror's files of programs, sheets and geometry files take their names by
// these rules. Not here: paths, folders and dialogs (the program application's prog_textconv.h),
// and the Invalid file name box of a refused name (prog_filename_to_name, sysui/filesel/
// prog_filename.h). Any thread: no state.
#pragma once

#include <cstdint>

constexpr int PROG_FILENAME_MAX = 24;  // eight escaped characters of three

// Results of prog_name_to_filename.
constexpr int PROG_FILENAME_PLAIN = 0;     // nothing escaped
constexpr int PROG_FILENAME_RESERVED = 1;  // a device name, written in its wrapped form
constexpr int PROG_FILENAME_ESCAPED = 2;   // at least one escape

// The file name (without ".txt") of a program name (up to 8 bytes, NUL-ended) into out (room for
// PROG_FILENAME_MAX + 1 bytes).
int prog_name_to_filename(const char* name, char* out);
// The same rules for a name of up to max_chars bytes (NUL-ended when shorter): the file names
// the CSV transfer builds from a typed name of twelve characters. out has room for
// 3 * max_chars + 1 bytes. Answers as prog_name_to_filename.
int prog_filename_escape(const char* text, int max_chars, char* out);
// The program name of a file name without its extension into out (room for 25 bytes), without
// a box: 0, or 1 when the file name is no valid program name (a refused character, an unknown
// escape, more than eight characters); then out holds the file name, or the decoded name when
// only the length was wrong.
int prog_filename_decode(const char* file_name, char* out);
// Device names and their wrapped forms: direction 1 answers 1 when text is a device name
// (exact, case-sensitive) and writes the wrapped form into out; direction 0 answers 1 when text
// is a wrapped form and writes the device name. 0 otherwise (out untouched).
int prog_name_aux_check(const char* text, char* out, int direction);
