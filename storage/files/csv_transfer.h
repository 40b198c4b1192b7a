// CSV transfer: the export of a target (the lists 1 to 26 of a list file, a matrix, or the
// spreadsheet's columns) to a CSV file of the storage memory, the import of a CSV file into
// such a target, and the measuring of a CSV file's lines and columns before an import.
//
// Leading lines whose first field is quoted are titles and skipped. An export is counted first
// and then written through a buffered file; it can be broken off with AC/ON, and a broken or
// failed export leaves no file. An import only fills cells the target already has. The
// editors map the CsvResult codes to their error boxes. Calculator thread only.
#pragma once

#include <cstdint>

#include "number/number_forms.h"
#include "storage/files/csv_field.h"
#include "storage/files/fls_types.h"
#include "storage/files/text_file.h"

enum CsvResult : int32_t {
    CSV_DONE = 0,              // also: nothing to transfer
    CSV_MISSING_ARGUMENT = 1,  // measure without a path or a record
    CSV_OPEN_FAILED = 2,       // opening or creating the file failed (an existing file too)
    CSV_READ_FAILED = 3,
    CSV_WRITE_FAILED = 4,  // the half-written file is deleted
    CSV_NOT_NUMBERS = 5,   // fields that are no numbers, or no field at all (measure)
    CSV_STORE_FAILED = 6,  // storing a value into the target failed
    CSV_NO_SIZE = 7,       // the target's size is not available, or nothing to write
    CSV_BROKEN_OFF = 8,    // AC/ON; a half-written export is deleted
    // The storage memory had no room for the text: a write or the close was refused for room
    // (the storage memory refuses a write only so); the half-written file is deleted.
    CSV_STORAGE_FULL = 10,
};

enum CsvTargetKind : int32_t {
    CSV_TARGET_LISTS = 1,   // lists 1 to 26 of the list file `code`
    CSV_TARGET_MATRIX = 2,  // the matrix of name code `code`
    CSV_TARGET_SHEET = 3,   // the cells of the current sheet
};

constexpr int32_t CSV_MAX_CELLS = 999;  // rows and columns a transfer reaches
constexpr int32_t CSV_LIST_COLUMNS = 26;

struct CsvTargetAccess;

// The source of an export or the destination of an import. A work record, never stored.
struct CsvTarget {
    int32_t kind;          // CsvTargetKind
    uint8_t code;          // the list-file number or the matrix's name code; 0 for the sheet
    uint8_t first_column;  // the first column an import fills (1-based); exports use 1
    void* cell_store;      // the sheet's cell store (kind 3)
    int32_t lengths[CSV_MAX_CELLS];  // rows each column 1 to 999 holds
    // How the cells are reached; null: the typed items' access of the kind (csv_item_access,
    // storage/csv_item_targets.h). Tests and the fuzz target put a grid of their own.
    const CsvTargetAccess* access;
    // The number text of an export (csv_format_value); null writes only fractions.
    CsvNumberText number_text;
};

// The result of measuring a CSV file (12,008 bytes).
struct CsvMeasure {
    int32_t result;                    // CsvResult
    int32_t lines;                     // lines with content
    int32_t max_fields;                // the largest number of fields in a line
    int32_t first_other_line;          // line of the first field that is no number (1-based)
    int32_t first_other_column;        // its column (1-based)
    int32_t numbers[CSV_MAX_CELLS];    // per column: fields that are numbers
    int32_t others[CSV_MAX_CELLS];     // per column: fields that are not
    int32_t last_line[CSV_MAX_CELLS];  // per column: the last line with a field in it
};
static_assert(sizeof(CsvMeasure) == 12008);

// How the transfer reaches the cells of a target: the typed items' access of its kind
// (csv_item_access), or the one the target names. A target of a kind without access has no
// size (CSV_NO_SIZE).
struct CsvTargetAccess {
    // Fills target.lengths (columns past the last one 0): 0, or a failure.
    int32_t (*lengths)(CsvTarget& target);
    // Cell (row, column), both 1-based: 0 with the value (real and imaginary part), 1 when
    // there is none.
    int32_t (*fetch)(const CsvTarget& target, int32_t row, int32_t column, CplxPair& value);
    // Stores a real value into cell (row, column): 0, or the failure.
    int32_t (*store)(const CsvTarget& target, int32_t row, int32_t column, const BcdNumber& value);
};

// The lengths of the target, its row count (the longest column) and its column count (the last
// column that is not empty): 0, or a failure (1 for a kind without access).
[[nodiscard]] int32_t csv_target_info(CsvTarget& target, int32_t& rows, int32_t& columns);
// A cell that takes part in a transfer (1 <= row, column <= 999, and the column holds the row):
// 0 with its value, or 1 when it does not take part or is missing.
[[nodiscard]] int32_t csv_fetch_value(const CsvTarget& target, int32_t row, int32_t column,
                                      CplxPair& value);
// Stores into a cell that takes part; a cell that does not is skipped (0).
[[nodiscard]] int32_t csv_store_value(const CsvTarget& target, int32_t row, int32_t column,
                                      const BcdNumber& value);

// Writes rows 1 to rows, columns 1 to columns of the target through file (a buffered file
// without a handle only counts the bytes in its total), advancing progress by each append;
// polls the break key after each row: 0, CSV_WRITE_FAILED or CSV_BROKEN_OFF.
[[nodiscard]] int32_t csv_write_rows(const CsvTarget& target, int32_t rows, int32_t columns,
                                     BufferedFile* file, ProgressCounter* progress);

// Writes the target as CSV to the file at path, numbers by the target's number text. The text
// takes the place of an existing file (the editors ask first) only once it is complete: after
// a failure or a break the old file is as it was, and no new one appears. A path that may not
// be written (fls_replace_check) answers CSV_OPEN_FAILED; a text the storage memory has no room
// for, CSV_STORAGE_FULL. popup shows the bytes written (null: nothing is shown), here and in
// the imports below the bytes read.
[[nodiscard]] int32_t csv_export(CsvTarget& target, const FlsChar* path,
                                 ProgressCallback popup = nullptr);
// csv_export of lists 1 to 26 of list file `file`, of the matrix of name code `code`, and of
// the current sheet's columns, with number_text (the formatter's fmt_csv_number_text).
[[nodiscard]] int32_t csv_export_lists(uint8_t file, const FlsChar* path, CsvNumberText number_text,
                                       ProgressCallback popup = nullptr);
[[nodiscard]] int32_t csv_export_matrix(uint8_t code, const FlsChar* path,
                                        CsvNumberText number_text,
                                        ProgressCallback popup = nullptr);
[[nodiscard]] int32_t csv_export_sheet(const FlsChar* path, CsvNumberText number_text,
                                       ProgressCallback popup = nullptr);
// The bytes an export of the target would write into *size: CSV_NO_SIZE when the target has no
// size or the size is 0, CSV_BROKEN_OFF when broken off, else 0.
[[nodiscard]] int32_t csv_export_target_length(CsvTarget& target, uint32_t* size);
// csv_export_target_length of a target of the kind, with number_text.
[[nodiscard]] int32_t csv_export_length(int32_t kind, uint8_t code, void* cell_store,
                                        uint32_t* size, CsvNumberText number_text);
// Reads the CSV file at path into the target's existing cells, from its first column.
[[nodiscard]] int32_t csv_import(const FlsChar* path, CsvTarget& target,
                                 ProgressCallback popup = nullptr);
// csv_import into the matrix of name code `code`, from its first column.
[[nodiscard]] int32_t csv_import_matrix(const FlsChar* path, uint8_t code,
                                        ProgressCallback popup = nullptr);
// Measures the CSV file at path into record (also its result field).
int32_t csv_measure(const FlsChar* path, CsvMeasure* record);

// Mode 1: advances the busy indicator once a second and answers 1 when break checking is on
// and AC/ON was pressed; any other mode shows its first frame unless shown already; 0.
int csv_progress_poll(int mode);
