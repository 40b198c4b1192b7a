// The question asked before a program text file or a CSV file is written over an existing file
// of the same name: the file name in brackets, "Overwrite OK?" and the Yes/No lines. The
// Program application's text-file export and rename and the CSV transfers of the editors
// (mated_csv_files.h) ask it. Calculator thread only.
#pragma once

// Extension kinds of the question.
constexpr int PROG_TEXTCONV_EXT_TXT = 0;
constexpr int PROG_TEXTCONV_EXT_CSV = 1;

// Shows the question for file_name (without its extension) and waits: 1 for F1 (yes), 0 for
// EXIT, F6 or QUIT. A name of at most 11 characters is shown with the extension of the kind
// (".txt" or ".csv"), one of 12 to 15 without, a longer one cut to 15.
int prog_overwrite_question(const char* file_name, int extension_kind);
// The bracketed name line of the question into out (room for PROG_OVERWRITE_NAME_BYTES).
constexpr int PROG_OVERWRITE_NAME_BYTES = 18;
void prog_overwrite_name(const char* file_name, int extension_kind, char* out);
