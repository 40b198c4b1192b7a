// The CSV transfer pieces that the editors share (the matrix editor, the list editor and the
// spreadsheet): choosing the file and its name with the overwrite question and the room check,
// the error boxes and popups of a transfer, the "Complete!" popup, the checked item copy and the
// shortening of long file names. The CSV text itself is the storage layer's
// (storage/files/csv_transfer.h); the loading and saving of each editor's data are the editors'.
// Calculator thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "storage/files/csv_transfer.h"
#include "storage/files/fls_types.h"

// Kinds of mated_csv_transfer.
enum MatedCsvKind : int32_t {
    MATED_CSV_LISTS = 1,   // a list file; code is its number
    MATED_CSV_MATRIX = 2,  // a matrix list index 1..27
    MATED_CSV_SHEET = 3,   // the spreadsheet; name is the default
};
// Answers of mated_csv_file_check.
enum MatedFileCheck : int {
    MATED_FILE_KEEP = 0,       // the user declined to overwrite
    MATED_FILE_OVERWRITE = 1,  // the file exists and may be replaced
    MATED_FILE_NEW = 2,        // no such file
};
constexpr int32_t MATED_PROGRESS_NAME = 18;  // 17 characters and the terminator
constexpr int32_t MATED_SHORT_NAME = 17;
// The matrix list index of the answer matrix (its default file name is "MAT_Ans").
constexpr int32_t MATED_CSV_INDEX_ANS = 27;

// The file name shown in the progress popup of a transfer (the current CSV file name).
extern char mated_csv_progress_name[MATED_PROGRESS_NAME];

// The save step: the file browser for a folder and name (default by kind; a name of the
// spreadsheet that is a device name of the PC gives none), the typed name made a file name by
// the program-name rules (prog_filename.h: "CON" is written "_CON_.csv"), the size of the text
// computed, an existing file's overwrite confirmed (the file is left for the writer to
// replace once its new text is complete), the room checked. matrix: the
// matrix item whose text is measured for kind MATED_CSV_MATRIX (the list index code only names the
// default). 0 with path_out (FLS_PATH_BUFFER characters) ready for writing; else the browser's
// leaving key (30002, 30029, 791), 1 (refused after a box or a "no"), or a CSV result (its box
// shown).
int32_t mated_csv_transfer(int32_t code, const char* name, FlsChar* path_out, int32_t kind,
                           int32_t matrix = 0);
// The two steps of the save step for a CSV text of any maker (mated_csv_transfer runs both):
// the browser for a folder and a name (proposal, or null), answering 0 with path_out holding the
// chosen path, or the browser's leaving key; then the name made a file name with ".csv", an
// existing file's overwrite confirmed (a file that may not be replaced: the "protected" box),
// the room for size bytes checked, the progress
// name set: 0 when path_out may be written, 1 when refused (after its box or a "no").
int32_t mated_csv_browse_target(const char* proposal, FlsChar* path_out);
int32_t mated_csv_prepare_target(FlsChar* path_out, uint32_t size);
// Makes the name part of path (shortened past 17 characters) the current CSV file name.
void mated_csv_progress_name_set(const FlsChar* path);
// The popup of a file with a field that is no number (its row and column), or error box 50
// when the file is too large.
void mated_csv_error_popup(const CsvMeasure* measure);
// A line of that popup: the text of message ("in row", "or column") and the number, with a blank
// between them (into out, size bytes).
void mated_csv_error_line(int32_t message, int32_t number, uint8_t* out, size_t size);
// The error box of a CSV result code (nothing for codes without one): Invalid Type for a missing
// argument, fields that are no numbers and the wrong kind of data; Memory ERROR for a failed open,
// read or write; Invalid Setting for a failed store or no size; Break; Storage Memory Full when
// the storage memory had no room for the text.
void mated_csv_error_box(int32_t code);
// "Complete!".
void mated_complete_popup();
// Whether the file exists and may be overwritten (the question of prog_overwrite.h is asked
// with ".csv").
int mated_csv_file_check(const FlsChar* path, const char* name);
// Copies (mode 1), or moves (mode 0), an item between folders; mode 2 first checks that
// size + 40 bytes are free. 0, or 4 after the Memory ERROR box; the target is left as it was
// when there is no room.
int mated_item_copy_checked(int mode, const char* source_folder, const char* target_folder,
                            const char* source_name, const char* target_name, uint32_t size);
// A name longer than 17 characters cut to 12, '~' and the extension of path (its last '.' and
// at most 3 more characters): "a_very_long_name.csv" gives "a_very_long_~.csv". In place.
void mated_short_file_name(const FlsChar* path, char* name);
