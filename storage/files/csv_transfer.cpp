// CSV transfer (see csv_transfer.h).
#include "storage/files/csv_transfer.h"

#include <algorithm>
#include <cstring>

#include "base/busy.h"
#include "storage/csv_item_targets.h"
#include "storage/files/csv_field.h"
#include "storage/files/fls_file.h"
#include "storage/files/fls_folder.h"
#include "storage/files/text_file.h"

namespace {

// An access the target brings itself wins over the one of its kind. The answer may be null, so
// each caller tests it, and the function pointer it needs, before calling.
const CsvTargetAccess* access_of(const CsvTarget& target) {
    return target.access != nullptr ? target.access : csv_item_access(target.kind);
}

// The range tests come first because they guard the index into lengths. The lengths must have been
// filled by csv_target_info before; in a zeroed target no cell takes part.
bool takes_part(const CsvTarget& target, int32_t row, int32_t column) {
    return row >= 1 && row <= CSV_MAX_CELLS && column >= 1 && column <= CSV_MAX_CELLS &&
           target.lengths[column - 1] >= row;
}

bool is_quote(char c) {
    return c == '"' || c == '\'';
}

// The value stored for a field that is no number: 0xF0 and eleven zero bytes.
BcdNumber no_number() {
    BcdNumber value{};
    value.bytes[0] = 0xF0;
    return value;
}

// An empty text counts as success without a write, so a cell without text leaves just its
// separators. Progress advances by the bytes asked for, even when the write fails.
int32_t append(BufferedFile* file, ProgressCounter* progress, const char* bytes, int32_t n) {
    if (n <= 0) return 0;
    const int32_t written = csv_file_write(file, bytes, n);
    csv_progress_advance(progress, static_cast<uint32_t>(n));
    return written < 0 ? -1 : 0;
}

// The bytes an export of the target writes, or CSV_BROKEN_OFF.
int32_t count_bytes(const CsvTarget& target, int32_t rows, int32_t columns, uint32_t* size) {
    BufferedFile counter;
    // Handle 0 makes this a counting file: the same csv_write_rows runs as in the real export, so
    // the count follows the same rules for separators, empty cells and line ends.
    csv_file_init(&counter, 0, 1);
    ProgressCounter quiet;
    csv_progress_start(&quiet, nullptr, 0);
    const int32_t result = csv_write_rows(target, rows, columns, &counter, &quiet);
    *size = counter.total;
    return result;
}

// The fields of a CSV file one by one, with title lines skipped while no data has come yet and
// fields of code 3 that are no number turned into code 4. A field with a NUL byte, in a title
// line too, is no number (code 4): the file is refused as damaged.
struct FieldReader {
    BufferedFile file;
    // Set by anything other than a title, a read failure or the end of the file. An empty line or
    // an empty field sets it too, so a quoted field after that is data and no longer a title.
    bool data_seen = false;
    char field[CSV_FIELD_BUFFER];
    BcdNumber value;  // the value of a field of code 3; the no-number value otherwise

    explicit FieldReader(FlsHandle handle) { csv_file_init(&file, handle, 0); }

    // The code of the next field; column is the index of the field in its line.
    int32_t next(int32_t column) {
        // Reset for each field, so code 4 always comes with the no-number value and never with the
        // number of the field before.
        value = no_number();
        for (;;) {
            const int32_t code = csv_read_field(&file, field);
            // Only the first field of a line can start a title, and only with codes 3 and 4, where
            // the buffer holds the field's text. An apostrophe marks a title as well as a double
            // quote.
            const bool title = !data_seen && column == 0 &&
                               (code == CSV_FIELD_TEXT || code == CSV_FIELD_LONG) &&
                               is_quote(field[0]);
            if (!title) {
                if (code != CSV_FIELD_FAILED && code != CSV_FIELD_END) data_seen = true;
                // The callers have no case for CSV_FIELD_NUL; mapping it here leaves the end of
                // the file as the one code that reaches their default branch.
                if (code == CSV_FIELD_NUL) return CSV_FIELD_LONG;
                if (code == CSV_FIELD_TEXT && csv_parse_value(field, value) == 0) {
                    return CSV_FIELD_LONG;
                }
                return code;
            }
            // The rest of the title line is dropped and the loop reads on without reporting a line
            // end. Callers therefore count lines from the first one after the titles.
            bool nul = false;
            const int32_t skipped = csv_skip_line_end(&file, &nul);
            if (nul) return CSV_FIELD_LONG;
            // The answers of csv_skip_line_end have the same numbers as the field codes (1 line
            // end, 5 failed, 6 end of file), so a failure or the end can be handed on unchanged.
            if (skipped != CSV_FIELD_LINE_END) return skipped;
        }
    }
};

}  // namespace

// Every row gets all its separators, whether its cells have text or not, so the columns stay
// aligned: with lengths 3, 0 and 5 and a comma, row 4 is ",," followed by the third column's text.
int32_t csv_write_rows(const CsvTarget& target, int32_t rows, int32_t columns, BufferedFile* file,
                       ProgressCounter* progress) {
    const char separator[1] = {csv_settings.separator_char};
    for (int32_t row = 1; row <= rows; ++row) {
        for (int32_t column = 1; column <= columns; ++column) {
            CplxPair value{};
            if (csv_fetch_value(target, row, column, value) == 0) {
                char text[CSV_TEXT_BUFFER];
                // Only the real part goes into the file; the imaginary part of the fetched pair is
                // not used.
                const int32_t length = csv_format_value(value.re, text, target.number_text);
                if (append(file, progress, text, length) != 0) return CSV_WRITE_FAILED;
            }
            if (column < columns && append(file, progress, separator, 1) != 0) {
                return CSV_WRITE_FAILED;
            }
        }
        if (append(file, progress, "\r\n", 2) != 0) return CSV_WRITE_FAILED;
        // Polled after the row is complete, the last row included, so a break can still be
        // reported once all rows are written.
        if (csv_progress_poll(1) != 0) return CSV_BROKEN_OFF;
    }
    return CSV_DONE;
}

// Must run before cells are fetched or stored, because takes_part relies on the lengths it fills.
// They are cleared first, so a failure leaves a target without cells.
int32_t csv_target_info(CsvTarget& target, int32_t& rows, int32_t& columns) {
    std::fill(std::begin(target.lengths), std::end(target.lengths), 0);
    rows = 0;
    columns = 0;
    const CsvTargetAccess* access = access_of(target);
    if (access == nullptr || access->lengths == nullptr) return 1;
    const int32_t result = access->lengths(target);
    if (result != 0) return result;
    for (int32_t column = 1; column <= CSV_MAX_CELLS; ++column) {
        // Clamping to 0..999 keeps a length from the access functions within what a transfer
        // reaches. Lengths 3, 0, 5 and then zeros give rows = 5 and columns = 3; the empty column
        // 2 still counts because a later one is filled.
        const int32_t length = std::clamp(target.lengths[column - 1], 0, CSV_MAX_CELLS);
        target.lengths[column - 1] = length;
        rows = std::max(rows, length);
        if (length > 0) columns = column;
    }
    return 0;
}

int32_t csv_fetch_value(const CsvTarget& target, int32_t row, int32_t column, CplxPair& value) {
    const CsvTargetAccess* access = access_of(target);
    if (!takes_part(target, row, column) || access == nullptr || access->fetch == nullptr) {
        return 1;
    }
    // Any failure of the access is folded into 1, so the export writes such a cell as an empty
    // field and goes on.
    return access->fetch(target, row, column, value) == 0 ? 0 : 1;
}

int32_t csv_store_value(const CsvTarget& target, int32_t row, int32_t column,
                        const BcdNumber& value) {
    const CsvTargetAccess* access = access_of(target);
    // Answering 0 here lets an import pass over fields outside the target without stopping; only a
    // failure of the store function itself comes back as non-zero.
    if (!takes_part(target, row, column) || access == nullptr || access->store == nullptr) {
        return 0;
    }
    return access->store(target, row, column, value);
}

int csv_progress_poll(int mode) {
    if (mode == 1) return busy_tick_check_break();
    busy_show_first_frame();
    return 0;
}

// Runs in two passes: the first counts the bytes for the progress display, the second writes them.
// The file is opened only after the count, so a break during counting never touches the storage.
int32_t csv_export(CsvTarget& target, const FlsChar* path, ProgressCallback popup) {
    int32_t rows = 0;
    int32_t columns = 0;
    if (csv_target_info(target, rows, columns) != 0) return CSV_NO_SIZE;
    if (rows == 0 || columns == 0) return CSV_DONE;
    // busy_tick_check_break reports AC/ON only while break checking is on, so it is armed before
    // the count, the first pass that polls it.
    if (break_check_enabled.load() == 0) busy_arm_break();
    uint32_t size = 0;
    const int32_t counted = count_bytes(target, rows, columns, &size);
    if (counted != CSV_DONE) return counted;
    if (size == 0) return CSV_DONE;
    // The text goes to a copy that takes the place of the file (an old one included) only when
    // complete: a failure or a break leaves what was there before.
    const FlsHandle handle = fls_open_replacing(path);
    if (handle < 0) return CSV_OPEN_FAILED;
    BufferedFile file;
    csv_file_init(&file, handle, 1);
    ProgressCounter progress;
    csv_progress_start(&progress, popup, size);
    int32_t result = csv_write_rows(target, rows, columns, &file, &progress);
    // Bytes may still be waiting in the buffer after the last row; they must be written out before
    // the handle is closed, and a failure here counts as a failed write.
    if (result == CSV_DONE && csv_file_flush(&file) != 0) result = CSV_WRITE_FAILED;
    csv_progress_end(&progress);
    // The discard has to be marked before fls_close, since the close is what puts the new text in
    // the place of the old file.
    if (result != CSV_DONE) fls_discard_on_close(handle);
    const int32_t closed = fls_close(handle);
    // A close that fails turns a finished export into a failed one. An earlier failure or a break
    // keeps its own code.
    if (closed != FLS_OK && result == CSV_DONE) result = CSV_WRITE_FAILED;
    // Bytes the storage memory had no room for: a full storage, not a failed write.
    if (result == CSV_WRITE_FAILED && closed == FLS_ERR_NO_SPACE) result = CSV_STORAGE_FULL;
    return result;
}

namespace {

// The zeroed target has a null access, so the typed items' access of the kind is used.
// csv_target_info fills the lengths later.
CsvTarget export_target(int32_t kind, uint8_t code, CsvNumberText number_text) {
    CsvTarget target{};
    target.kind = kind;
    target.code = code;
    target.first_column = 1;
    target.number_text = number_text;
    return target;
}

int32_t export_kind(int32_t kind, uint8_t code, const FlsChar* path, CsvNumberText number_text,
                    ProgressCallback popup) {
    CsvTarget target = export_target(kind, code, number_text);
    return csv_export(target, path, popup);
}

}  // namespace

int32_t csv_export_lists(uint8_t file, const FlsChar* path, CsvNumberText number_text,
                         ProgressCallback popup) {
    return export_kind(CSV_TARGET_LISTS, file, path, number_text, popup);
}

int32_t csv_export_matrix(uint8_t code, const FlsChar* path, CsvNumberText number_text,
                          ProgressCallback popup) {
    return export_kind(CSV_TARGET_MATRIX, code, path, number_text, popup);
}

int32_t csv_export_sheet(const FlsChar* path, CsvNumberText number_text, ProgressCallback popup) {
    return export_kind(CSV_TARGET_SHEET, 0, path, number_text, popup);
}

// number_text should be the one the export itself will use, since the length of the number texts
// depends on it.
int32_t csv_export_length(int32_t kind, uint8_t code, void* cell_store, uint32_t* size,
                          CsvNumberText number_text) {
    CsvTarget target = export_target(kind, code, number_text);
    target.cell_store = cell_store;
    return csv_export_target_length(target, size);
}

int32_t csv_export_target_length(CsvTarget& target, uint32_t* size) {
    int32_t rows = 0;
    int32_t columns = 0;
    if (csv_target_info(target, rows, columns) != 0) return CSV_NO_SIZE;
    if (rows == 0 || columns == 0) return CSV_DONE;
    uint32_t bytes = 0;
    const int32_t counted = count_bytes(target, rows, columns, &bytes);
    if (counted != CSV_DONE) return counted;
    if (size != nullptr) *size = bytes;
    return bytes == 0 ? CSV_NO_SIZE : CSV_DONE;
}

// Values are stored as they are read, so a failure in the middle leaves the cells before it
// already changed. The size is looked up first: a target without cells answers CSV_DONE and the
// file is never opened.
int32_t csv_import(const FlsChar* path, CsvTarget& target, ProgressCallback popup) {
    int32_t rows = 0;
    int32_t columns = 0;
    if (csv_target_info(target, rows, columns) != 0) return CSV_NO_SIZE;
    if (rows == 0 || columns == 0) return CSV_DONE;
    const FlsHandle handle = fls_open(path, FLS_OPEN_READ);
    if (handle < 0) return CSV_OPEN_FAILED;
    FieldReader reader(handle);
    ProgressCounter progress;
    const int32_t size = fls_size(handle);
    csv_progress_start(&progress, popup, size > 0 ? static_cast<uint32_t>(size) : 0);
    // row and column count from 0 within the file. With first_column 3, the second field of a line
    // (column 1) goes to column 3 + 1 = 4 of the target; a first_column of 0 is taken as 1.
    const int32_t first = std::max<int32_t>(target.first_column, 1);
    int32_t row = 0;
    int32_t column = 0;
    int32_t result = CSV_DONE;
    for (bool going = true; going;) {
        const uint32_t before = reader.file.total;
        switch (reader.next(column)) {
            case CSV_FIELD_LINE_END:
                ++row;
                column = 0;
                // Stops once the target's last row is done, without reading the rest: with rows =
                // 3 the third line end makes row 3, and 3 + 1 > 3 ends the loop.
                if (row + 1 > rows) going = false;
                break;
            case CSV_FIELD_EMPTY:
                // An empty field moves on without storing, so the cell keeps its old value.
                ++column;
                break;
            case CSV_FIELD_TEXT:
            // A field that is no number is stored too, as the no-number value in reader.value, and
            // does not stop the import. csv_measure is the way to find such fields beforehand.
            case CSV_FIELD_LONG:
                if (row + 1 < 1000 && first + column < 1000 &&
                    csv_store_value(target, row + 1, first + column, reader.value) != 0) {
                    result = CSV_STORE_FAILED;
                    going = false;
                }
                ++column;
                break;
            case CSV_FIELD_FAILED:
                result = CSV_READ_FAILED;
                going = false;
                break;
            default:  // the end of the file
                going = false;
                break;
        }
        csv_progress_advance(&progress, reader.file.total - before);
        // Mode 0 shows the busy indicator and always answers 0, so an import is not broken off
        // here.
        csv_progress_poll(0);
    }
    csv_progress_end(&progress);
    fls_close(handle);
    return result;
}

int32_t csv_import_matrix(const FlsChar* path, uint8_t code, ProgressCallback popup) {
    CsvTarget target{};
    target.kind = CSV_TARGET_MATRIX;
    target.code = code;
    target.first_column = 1;
    return csv_import(path, target, popup);
}

int32_t csv_measure(const FlsChar* path, CsvMeasure* record) {
    if (path == nullptr || record == nullptr) return CSV_MISSING_ARGUMENT;
    std::memset(record, 0, sizeof *record);
    // lines is the number of the line being read, starting at 1. first_other_line can therefore
    // use 0 for "none found yet".
    record->lines = 1;
    const FlsHandle handle = fls_open(path, FLS_OPEN_READ);
    if (handle < 0) return record->result = CSV_OPEN_FAILED;
    FieldReader reader(handle);
    int32_t column = 0;
    bool any_field = false;
    bool any_other = false;
    for (bool going = true; going;) {
        const int32_t code = reader.next(column);
        switch (code) {
            case CSV_FIELD_LINE_END:
                ++record->lines;
                // A line end without a field before it still counts as a line of one field. For
                // "1,2" column is 2 at the line end.
                record->max_fields = std::max({record->max_fields, column, int32_t{1}});
                column = 0;
                break;
            case CSV_FIELD_EMPTY:
                ++column;
                break;
            case CSV_FIELD_TEXT:
            case CSV_FIELD_LONG:
                any_field = true;
                if (code == CSV_FIELD_LONG) any_other = true;
                // Fields past column 999 have no place in the per-column tables, but one that is
                // no number still sets any_other and makes the result CSV_NOT_NUMBERS, possibly
                // with first_other_line left at 0.
                if (column + 1 <= CSV_MAX_CELLS) {
                    int32_t* counts = code == CSV_FIELD_TEXT ? record->numbers : record->others;
                    ++counts[column];
                    record->last_line[column] = record->lines;
                    if (code == CSV_FIELD_LONG && record->first_other_line == 0) {
                        record->first_other_line = record->lines;
                        record->first_other_column = column + 1;
                    }
                }
                ++column;
                break;
            case CSV_FIELD_FAILED:
                record->result = CSV_READ_FAILED;
                going = false;
                break;
            default:  // the end of the file
                // With column 0 the last line end had nothing after it, so the line begun there is
                // taken back: "1,2" with a line end gives 1 line. Without that line end column is
                // 2, the line stays, and its fields enter max_fields here.
                if (column == 0) {
                    record->lines = std::max(record->lines - 1, int32_t{0});
                } else {
                    record->max_fields = std::max(record->max_fields, column);
                }
                // Empty fields set neither flag, so a file of nothing but separators and line ends
                // answers CSV_NOT_NUMBERS.
                record->result = any_field && !any_other ? CSV_DONE : CSV_NOT_NUMBERS;
                going = false;
                break;
        }
        csv_progress_poll(0);
    }
    fls_close(handle);
    return record->result;
}
