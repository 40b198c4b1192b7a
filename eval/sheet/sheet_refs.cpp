// Reading and rewriting cell references in token texts (see sheet_refs.h).
#include "eval/sheet/sheet_refs.h"

#include <cstring>
#include <utility>

#include "base/busy.h"
#include "base/calc_string.h"
#include "storage/sheet/sheet_items.h"
#include "storage/sheet/sheet_store.h"

namespace {

// Rewrites the cell references in a token text when cells are copied, moved, inserted or deleted.
// Two rewriters slide a window of a previous and a current token over the source, recognise a
// column followed by a row, let a Shift change the parts and write the result through Out. The row
// and column commands use a third rewriter, which reads whole references with sheet_ref_read. Text
// in quotes is left alone, and the formula of a cell holding the Syntax ERROR value is copied
// unchanged. Success is 1 from the first two rewriters but 0 from the third.
constexpr uint8_t DOLLAR = '$';
constexpr uint8_t QUOTE = '"';
constexpr uint8_t OUTSIDE = '?';
constexpr int NO_COLUMN = 91;  // the column of a '?' part: never valid
constexpr int NO_ROW = 0;

// The test on the second byte keeps a two-byte token whose lead byte happens to fall in the range
// from passing as a letter.
bool is_letter(const uint8_t* t) {
    return t[1] == 0 && t[0] >= 'A' && t[0] <= 'Z';
}
bool is_digit(const uint8_t* t) {
    return t[1] == 0 && t[0] >= '0' && t[0] <= '9';
}
bool is_token(const uint8_t* t, uint8_t b) {
    return t[0] == b && t[1] == 0;
}
bool column_ok(int c) {
    return c >= 1 && c <= SHEET_COLUMNS;
}
bool row_ok(int r) {
    return r >= 1 && r <= SHEET_ROWS;
}
// Covers at most three digits; growth calls it only after row_ok.
int digits_of(int n) {
    return n >= 100 ? 3 : (n >= 10 ? 2 : 1);
}

// Reads one token (one or two bytes) at the cursor into t; an empty token at the end.
void read_token(const uint8_t*& cursor, uint8_t* t) {
    t[0] = t[1] = t[2] = 0;
    if (*cursor == 0) return;
    t[0] = *cursor++;
    // A lead byte directly before the terminator stays a one-byte token, so the cursor never steps
    // past the end.
    if (str_is_lead_byte(t[0]) != 0 && *cursor != 0) t[1] = *cursor++;
}

// The text being built, bounded by the buffer.
struct Out {
    uint8_t* bytes;
    uint32_t length = 0;
    bool overflow = false;
    void put(uint8_t b) {
        // Bytes beyond the limit are dropped and only noted, so callers must test overflow before
        // using the text. The buffer needs SHEET_FORMULA_MAX + 1 bytes, since finish writes the
        // terminator behind a full text.
        if (length >= SHEET_FORMULA_MAX) {
            overflow = true;
            return;
        }
        bytes[length++] = b;
    }
    void token(const uint8_t* t) {
        for (int i = 0; i < 2 && t[i] != 0; ++i) put(t[i]);
    }
    void text(const char* s) {
        while (*s != 0) put(static_cast<uint8_t>(*s++));
    }
    void finish() { bytes[length] = 0; }
};

// One reference as read: its parts and marks.
struct Ref {
    // Either part can leave the sheet's range after a shift; it is checked only when written,
    // where an invalid part becomes '?'.
    int column;
    int row;
    bool column_absolute;
    bool row_absolute;
    int width;  // digit tokens of the row as written
    bool deleted = false;
};

// What a rewrite does to a reference.
struct Shift {
    int mode;
    SheetCell first;
    SheetCell last;
    int dcol;
    int drow;
    int fill_new;
    bool rows_insert_variant;  // sheet_refs_shift_rows_insert

    // A '?' part never comes back into the sheet.
    void apply(Ref& r) const {
        const bool column_known = r.column != NO_COLUMN;
        const bool row_known = r.row != NO_ROW;
        switch (mode) {
            case SHEET_SHIFT_COPY:
                // Only relative parts follow a copy: with dcol 1 and drow 1, A9 becomes B10, $A9
                // becomes $A10 and $A$9 stays.
                if (!r.column_absolute && column_known) r.column += dcol;
                if (!r.row_absolute && row_known) r.row += drow;
                return;
            case SHEET_SHIFT_MOVE:
                // A moved cell takes its references along whether they are absolute or not, so the
                // marks are not looked at. The rectangle includes both corners and needs them in
                // ascending order.
                if (column_known && row_known && r.column >= first.column &&
                    r.column <= last.column && r.row >= first.row && r.row <= last.row) {
                    r.column += dcol;
                    r.row += drow;
                }
                return;
            default:
                insdel(r);
        }
    }

    // One part under an insertion or deletion: the part, whether it is absolute, the run's
    // first place and the shift.
    static int part(int value, bool absolute, int first, int shift, int fill, bool variant,
                    bool& deleted) {
        // For a deletion, first is the place just behind the deleted run. With first 5 and shift
        // -2, places 3 and 4 are deleted, 2 stays and 5 becomes 3.
        if (shift < 0) {
            if (value < first + shift) return value;
            if (value < first) {
                deleted = true;
                return value;
            }
            return value + shift;
        }
        // With fill set, relative parts shift wherever they point and absolute ones stay, as in a
        // copy; the place of the insertion plays no part.
        if (fill != 0) return absolute ? value : value + shift;
        // In the row-insert variant an absolute row moves only when the insertion is at row 1;
        // relative rows follow the ordinary rule below.
        if (variant && absolute) return first == 1 ? value + shift : value;
        return value >= first ? value + shift : value;
    }

    void insdel(Ref& r) const {
        if (r.column != NO_COLUMN && dcol != 0) {
            // Columns always pass false for the variant, so only rows get the special treatment of
            // absolute parts.
            r.column =
                part(r.column, r.column_absolute, first.column, dcol, fill_new, false, r.deleted);
        }
        if (r.row != NO_ROW && drow != 0) {
            r.row = part(r.row, r.row_absolute, first.row, drow, fill_new, rows_insert_variant,
                         r.deleted);
        }
    }
};

// The stored value of the formula's own cell is the Syntax ERROR value: the text is kept.
bool syntax_error_cell(SheetCell cell) {
    BcdNumber v{};
    // A cell without a stored value cannot be a Syntax ERROR cell, so its text is rewritten
    // normally.
    if (sheet_cell_value_get(sheet_current.name, cell.row, v, cell.column) == 0) return false;
    return number_is_error(v) && v.bytes[1] == CALC_ERR_SYNTAX;
}

bool copy_whole(const uint8_t* source, uint8_t* out) {
    // The copy is cut at SHEET_FORMULA_MAX bytes and always terminated.
    const size_t n = strnlen(reinterpret_cast<const char*>(source), SHEET_FORMULA_MAX);
    std::memcpy(out, source, n);
    out[n] = 0;
    return true;
}

// The row's digits into the text.
void put_row(Out& out, int row) {
    char digits[4];
    out.text(sheet_row_text(row, digits));
}

// Digits added by a rewritten row.
int growth(const Ref& before_width, int row) {
    if (!row_ok(row)) return 0;
    // The width is that of the row as written, so 9 to 10 adds one digit. A row that gets shorter
    // counts as 0 and does not offset growth elsewhere, which keeps the length estimate on the
    // high side.
    const int added = digits_of(row) - before_width.width;
    return added > 0 ? added : 0;
}

int rewrite_formula(const uint8_t* source, uint8_t* result, const Shift& shift, SheetCell cell) {
    if (syntax_error_cell(cell)) return copy_whole(source, result) ? 1 : 0;
    const uint32_t length =
        static_cast<uint32_t>(strnlen(reinterpret_cast<const char*>(source), SHEET_FORMULA_MAX));
    Out out{result};
    int added = 0;
    const uint8_t* cursor = source;
    // The seed must not be empty, because sheet_tok_fetch does nothing once current is empty.
    // After two fetches the "=" is in previous, the first real token is in current and the seed
    // has left the window.
    uint8_t current[3] = {'1', 0, 0};
    uint8_t previous[3] = {};
    (void)sheet_tok_fetch(cursor, current, previous);  // the leading "=": its mark is ignored
    int current_mark = sheet_tok_fetch(cursor, current, previous);
    int previous_mark = 0;
    bool inside = false;
    bool ended_in_number = false;
    while (current[0] != 0) {
        // The column is still unwritten in previous while the row's first digit is in current. The
        // '$' of the column, if any, was already written when its letter was in current, so only
        // the row's '$' is written in this branch.
        if (is_letter(previous) && is_digit(current) && !inside) {
            Ref r{previous[0] - 64, 0, previous_mark != 0, current_mark != 0, 0};
            while (is_digit(current)) {
                r.row = r.row * 10 + (current[0] - '0');
                ++r.width;
                current_mark = sheet_tok_fetch(cursor, current, previous);
            }
            // When the digits end the text, previous still holds the last digit, which put_row has
            // already covered; the flag stops the final token write from repeating it.
            ended_in_number = current[0] == 0;
            const int old_width = r.width;
            shift.apply(r);
            r.width = old_width;
            added += growth(r, r.row);
            out.put(column_ok(r.column) ? static_cast<uint8_t>(r.column + 64) : OUTSIDE);
            if (row_ok(r.row)) {
                if (r.row_absolute) out.put(DOLLAR);
                put_row(out, r.row);
            } else {
                out.put(OUTSIDE);
            }
            // This mark belongs to the token behind the reference, which the window has already
            // read; it is written here because that token's '$' would otherwise be lost.
            if (current_mark != 0) out.put(DOLLAR);
            // Stops as soon as the source length plus the added digits passes the limit. On a 0
            // result the buffer holds an unterminated part and must not be used.
            if (length + static_cast<uint32_t>(added) > SHEET_FORMULA_MAX) return 0;
        } else {
            out.token(previous);
            // The flip happens as the quote leaves the window, so the letter behind an opening
            // quote is already tested as string text.
            if (is_token(previous, QUOTE)) inside = !inside;
            // A '$' in front of a digit that continues no reference is dropped (inside a string
            // every character stays).
            if (current_mark != 0 && (!is_digit(current) || inside)) out.put(DOLLAR);
        }
        previous_mark = current_mark;
        current_mark = sheet_tok_fetch(cursor, current, previous);
    }
    if (!ended_in_number) out.token(previous);
    if (out.overflow) return 0;
    out.finish();
    return 1;
}

int rewrite_text(const uint8_t* source, uint8_t* result, const Shift& shift, SheetCell cell) {
    if (syntax_error_cell(cell)) return copy_whole(source, result) ? 1 : 0;
    const uint32_t length =
        static_cast<uint32_t>(strnlen(reinterpret_cast<const char*>(source), SHEET_FORMULA_MAX));
    Out out{result};
    const uint8_t* cursor = source;
    // Leading tokens up to the first letter, digit, '$', '?' or quote are copied as they stand.
    for (;;) {
        const uint8_t* at = cursor;
        uint8_t t[3];
        read_token(at, t);
        if (t[0] == 0 || is_letter(t) || is_digit(t) || is_token(t, DOLLAR) ||
            is_token(t, OUTSIDE) || is_token(t, QUOTE)) {
            break;
        }
        // Copying these tokens first lets the window start on a possible column letter, so a
        // reference at the very start of the text is recognised too.
        out.token(t);
        cursor = at;
    }
    if (*cursor == 0) {
        out.finish();
        return out.overflow ? 0 : 1;
    }
    int added = 0;
    int outside = 1;
    uint8_t current[3] = {'1', 0, 0};
    uint8_t previous[3] = {};
    // Two fetches fill the window as in rewrite_formula, but the first mark is kept: it is the '$'
    // of a column that opens the text, as in $A1.
    int current_mark = sheet_tok_fetch_q(cursor, current, previous, outside);
    int previous_mark = 0;
    previous_mark = current_mark;
    current_mark = sheet_tok_fetch_q(cursor, current, previous, outside);
    bool ended_in_number = false;
    while (current[0] != 0) {
        const bool column_part = is_letter(previous) || is_token(previous, OUTSIDE);
        const bool row_part = is_digit(current) || is_token(current, OUTSIDE);
        // A quote in previous has already flipped outside; the reference test looks at the
        // state in front of it.
        if (column_part && row_part && outside != 0) {
            Ref r{is_letter(previous) ? previous[0] - 64 : NO_COLUMN, 0, previous_mark != 0,
                  current_mark != 0, 0};
            if (is_token(current, OUTSIDE)) {
                r.row = NO_ROW;
                // A '?' row is a single token, so one fetch moves past it where a number needs one
                // for each digit.
                current_mark = sheet_tok_fetch_q(cursor, current, previous, outside);
            } else {
                while (is_digit(current)) {
                    r.row = r.row * 10 + (current[0] - '0');
                    ++r.width;
                    current_mark = sheet_tok_fetch_q(cursor, current, previous, outside);
                }
            }
            ended_in_number = current[0] == 0;
            const int old_width = r.width;
            shift.apply(r);
            r.width = old_width;
            if (r.deleted) {
                out.text("??");
            } else {
                added += growth(r, r.row);
                // Unlike rewrite_formula, this branch writes the column's '$' itself, since the
                // branch for ordinary tokens does not write marks.
                if (r.column_absolute) out.put(DOLLAR);
                out.put(column_ok(r.column) ? static_cast<uint8_t>(r.column + 64) : OUTSIDE);
                if (r.row_absolute) out.put(DOLLAR);
                if (row_ok(r.row)) {
                    put_row(out, r.row);
                } else {
                    out.put(OUTSIDE);
                }
            }
            if (length + static_cast<uint32_t>(added) > SHEET_FORMULA_MAX) return 0;
        } else {
            out.token(previous);
        }
        previous_mark = current_mark;
        current_mark = sheet_tok_fetch_q(cursor, current, previous, outside);
    }
    if (!ended_in_number) out.token(previous);
    if (out.overflow) return 0;
    out.finish();
    return 1;
}

// Rewrites for the row and column commands: every reference read with sheet_ref_read.
int rewrite_rows_or_columns(const uint8_t* source, uint8_t* destination, bool rows, int first,
                            int mode, int count, int column, int row) {
    // Polled once for each text, so a command over many cells can be stopped between two of them;
    // the destination is then untouched.
    if (busy_tick_check_break() != 0) return CALC_ERR_BREAK;
    if (syntax_error_cell(SheetCell{static_cast<int16_t>(column), static_cast<int16_t>(row)})) {
        copy_whole(source, destination);
        return 0;
    }
    Out out{destination};
    const uint8_t* cursor = source;
    bool inside = false;
    while (*cursor != 0) {
        int flags = 0;
        SheetCell cell{};
        const uint8_t* at = cursor;
        // The read works on a copy of the cursor, so a failed attempt consumes nothing and the
        // same place is read again as an ordinary token.
        if (!inside && sheet_ref_read(flags, at, cell) != 0) {
            cursor = at;
            int value = rows ? cell.row : cell.column;
            bool gone = false;
            if (mode == SHEET_REFS_INSERT) {
                if (value >= first) value += count;
                gone = rows ? value > SHEET_ROWS : value > SHEET_COLUMNS;
            } else if (value >= first && value < first + count) {
                gone = true;
            } else if (value >= first + count) {
                value -= count;
            }
            if (gone) {
                out.text("??");
                continue;
            }
            if ((flags & SHEET_REF_COLUMN_ABSOLUTE) != 0) out.put(DOLLAR);
            // Only the part on the command's axis takes the new value; the other is written as
            // read.
            out.put(static_cast<uint8_t>((rows ? cell.column : value) + 64));
            if ((flags & SHEET_REF_ROW_ABSOLUTE) != 0) out.put(DOLLAR);
            put_row(out, rows ? value : cell.row);
            continue;
        }
        uint8_t t[3];
        read_token(cursor, t);
        if (is_token(t, QUOTE)) inside = !inside;
        out.token(t);
    }
    if (out.overflow) {
        // Only rows can grow a text.
        return CALC_ERR_MEMORY;
    }
    out.finish();
    return 0;
}

}  // namespace

int sheet_tok_fetch(const uint8_t*& cursor, uint8_t* current, uint8_t* previous) {
    // At the end both tokens stay as they are, so the rewriters can fetch once more after a
    // reference that closes the text. Elsewhere a '$' is taken off and reported as the mark of the
    // new current token, even inside a string, which is why rewrite_formula puts it back.
    if (current[0] == 0) return 0;
    std::memcpy(previous, current, 3);
    int mark = 0;
    if (*cursor == DOLLAR) {
        ++cursor;
        mark = 1;
    }
    read_token(cursor, current);
    return mark;
}

int sheet_tok_fetch_q(const uint8_t*& cursor, uint8_t* current, uint8_t* previous, int& outside) {
    if (current[0] == 0) return 0;
    std::memcpy(previous, current, 3);
    // The state flips before the '$' is looked at, so a '$' right behind an opening quote stays an
    // ordinary character, while one behind a closing quote is a mark again.
    if (is_token(previous, QUOTE)) outside = outside != 0 ? 0 : 1;
    int mark = 0;
    if (outside != 0 && *cursor == DOLLAR) {
        ++cursor;
        mark = 1;
    }
    read_token(cursor, current);
    return mark;
}

// Writes one to three digits without leading zeros, for rows up to 999, so out needs four bytes.
// Row 105 gives 1, then 105 / 10 % 10 = 0, then 5.
char* sheet_row_text(int row, char* out) {
    int n = 0;
    if (row >= 100) out[n++] = static_cast<char>('0' + row / 100);
    if (row >= 10) out[n++] = static_cast<char>('0' + row / 10 % 10);
    out[n++] = static_cast<char>('0' + row % 10);
    out[n] = 0;
    return out;
}

// Column 3 and row 12 give C12; with a three-digit row the text takes five bytes including the
// terminator.
char* sheet_cell_name(int row, char* out, int column) {
    out[0] = static_cast<char>(column + 64);
    sheet_row_text(row, out + 1);
    return out;
}

// The outputs are set only after a letter and a digit have been found, so a 0 result leaves flags,
// cursor and cell untouched. For $B$12+ both flags are set, the cell is column 2, row 12, and the
// cursor stops at the plus.
int sheet_ref_read(int& flags, const uint8_t*& cursor, SheetCell& cell) {
    const uint8_t* at = cursor;
    int marks = 0;
    if (*at == DOLLAR) {
        marks |= SHEET_REF_COLUMN_ABSOLUTE;
        ++at;
    }
    if (*at < 'A' || *at > 'Z') return 0;
    const int column = *at++ - 64;
    if (*at == DOLLAR) {
        marks |= SHEET_REF_ROW_ABSOLUTE;
        ++at;
    }
    if (*at < '0' || *at > '9') return 0;
    const int row = sheet_ref_digits(at);
    flags = marks;
    cell = SheetCell{static_cast<int16_t>(column), static_cast<int16_t>(row)};
    cursor = at;
    return 1;
}

int sheet_ref_digits(const uint8_t*& cursor) {
    int n = 0;
    while (*cursor >= '0' && *cursor <= '9') {
        // The number stops growing once it reaches 100000, so it stays below a million and cannot
        // overflow however many digits follow; the remaining digits are still consumed.
        if (n < 100000) n = n * 10 + (*cursor - '0');
        ++cursor;
    }
    return n;
}

int sheet_refs_shift_rows(const uint8_t* source, uint8_t* destination, int first_row, int mode,
                          int count, int column, int row) {
    return rewrite_rows_or_columns(source, destination, true, first_row, mode, count, column, row);
}

int sheet_refs_shift_columns(const uint8_t* source, uint8_t* destination, int first_column,
                             int mode, int count, int column, int row) {
    return rewrite_rows_or_columns(source, destination, false, first_column, mode, count, column,
                                   row);
}

int sheet_refs_shift_formula(const uint8_t* source, uint8_t* out, SheetCell first, SheetCell last,
                             int mode, int dcol, int drow, SheetCell cell) {
    return rewrite_formula(source, out, Shift{mode, first, last, dcol, drow, 0, false}, cell);
}

int sheet_refs_shift_text(const uint8_t* source, uint8_t* out, SheetCell first, SheetCell last,
                          int mode, int dcol, int drow, SheetCell cell, int fill_new) {
    return rewrite_text(source, out, Shift{mode, first, last, dcol, drow, fill_new, false}, cell);
}

int sheet_refs_shift_rows_insert(const uint8_t* source, uint8_t* out, SheetCell first,
                                 SheetCell last, int drow, SheetCell cell) {
    // The column shift is 0, so insdel leaves every column alone and only the row rules, with the
    // variant for absolute rows, apply.
    return rewrite_text(source, out, Shift{SHEET_SHIFT_INSDEL, first, last, 0, drow, 0, true},
                        cell);
}

namespace {

// Columns and rows are ordered separately, so any two opposite corners work: D2 and B5 become B2
// and D5.
void order(SheetCell& a, SheetCell& b) {
    if (a.column > b.column) std::swap(a.column, b.column);
    if (a.row > b.row) std::swap(a.row, b.row);
}

}  // namespace

int sheet_refs_move_formula(const uint8_t* source, uint8_t* out, SheetCell a, SheetCell b, int dcol,
                            int drow, SheetCell cell) {
    // The rectangle test in Shift::apply would match nothing with the corners reversed. They are
    // passed by value, so the caller's stay as they were.
    order(a, b);
    return sheet_refs_shift_formula(source, out, a, b, SHEET_SHIFT_MOVE, dcol, drow, cell);
}

int sheet_refs_move_text(const uint8_t* source, uint8_t* out, SheetCell a, SheetCell b, int dcol,
                         int drow, SheetCell cell) {
    order(a, b);
    return sheet_refs_shift_text(source, out, a, b, SHEET_SHIFT_MOVE, dcol, drow, cell, 0);
}

int sheet_refs_insdel_text(const uint8_t* source, uint8_t* out, SheetCell a, SheetCell b, int dcol,
                           int drow, SheetCell cell, int fill_new) {
    // Insertion and deletion use only the first corner, so ordering decides which place the shift
    // starts from.
    order(a, b);
    return sheet_refs_shift_text(source, out, a, b, SHEET_SHIFT_INSDEL, dcol, drow, cell, fill_new);
}
