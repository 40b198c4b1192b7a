// Conditional-format records (see sheet_cond_record.h).
#include "storage/sheet/sheet_cond_record.h"

#include <algorithm>
#include <cstring>

#include "base/calc_string.h"
#include "storage/sheet/sheet_layout.h"

namespace {

// Converts conditional-format records between their packed form and a SheetCondSet, and fetches
// and stores them in the condition store. A packed record holds its conditions in order with
// SHEET_COND_NEXT between them; each has a text, four one-byte fields and two value texts, all
// closed by SHEET_COND_FIELD_END. Reading goes from the store through record_buffer into the
// split, while writing joins the set first and hands the result to the cell writer. The buffer is
// shared, so a fetched record lasts only until the next one is fetched.
uint8_t record_buffer[SHEET_COND_TEXT_MAX];

// The position of the first byte b at or after pos that does not stand inside a two-byte
// token (texts hold tokens whose second byte may equal a separator); -1 when there is none.
int find_token_byte(const uint8_t* buf, int pos, int length, uint8_t b) {
    while (pos < length) {
        if (buf[pos] == b) return pos;
        // A lead byte takes its second byte along. If it is the last byte of the buffer, the step
        // passes the end and the search fails.
        pos += str_is_lead_byte(buf[pos]) != 0 ? 2 : 1;
    }
    return -1;
}

// The position of the next plain byte b (one-byte fields are bytes, not tokens).
int find_byte(const uint8_t* buf, int pos, int length, uint8_t b) {
    // A field's value may equal a lead byte; stepping by tokens would then jump over its
    // separator.
    const void* at = pos < length ? std::memchr(buf + pos, b, size_t(length - pos)) : nullptr;
    return at == nullptr ? -1 : static_cast<int>(static_cast<const uint8_t*>(at) - buf);
}

// Copies the text field from pos up to its separator into out (room bytes); the position
// behind the separator, or -1 when the separator is missing.
int read_text(const uint8_t* buf, int pos, int length, uint8_t* out, uint32_t room) {
    const int end = find_token_byte(buf, pos, length, SHEET_COND_FIELD_END);
    if (end < 0) return -1;
    // A text too long for its destination is shortened, but the returned position still lies
    // behind the whole field, so the fields after it stay aligned.
    const uint32_t n = std::min<uint32_t>(uint32_t(end - pos), room - 1);
    std::memcpy(out, buf + pos, n);
    out[n] = 0;
    return end + 1;
}

// Takes the first byte of the field, or 0 when the field is empty.
int read_byte_field(const uint8_t* buf, int pos, int length, uint8_t& out) {
    const int end = find_byte(buf, pos, length, SHEET_COND_FIELD_END);
    if (end < 0) return -1;
    out = end > pos ? buf[pos] : 0;
    return end + 1;
}

// One condition from pos into set slot i: the position behind its last field, or -1.
int read_condition(const uint8_t* buf, int pos, int length, SheetCondSet& set, int i) {
    // The fields are gathered in locals first, so that a condition cut short leaves slot i of the
    // set at its preset.
    uint8_t text[SHEET_COND_TEXT_ROOM] = {};
    uint8_t fields[4] = {};
    uint8_t value1[SHEET_COND_VALUE_ROOM] = {};
    uint8_t value2[SHEET_COND_VALUE_ROOM] = {};
    pos = read_text(buf, pos, length, text, sizeof text);
    for (uint8_t& f : fields) {
        if (pos >= 0) pos = read_byte_field(buf, pos, length, f);
    }
    if (pos < 0) return -1;
    // For an expression the two values are not read and stay empty.
    if (fields[2] != SHEET_COND_EXPRESSION) {
        pos = read_text(buf, pos, length, value1, sizeof value1);
        if (pos >= 0) pos = read_text(buf, pos, length, value2, sizeof value2);
        if (pos < 0) return -1;
    }
    std::memcpy(set.cond_text[i], text, sizeof text);
    set.format[i][0] = fields[0];
    // Only the low four bits are kept as the result: 0x31 is stored as 1.
    set.result[i][0] = static_cast<uint8_t>(fields[1] & 0x0F);
    set.cond_type[i][0] = fields[2];
    set.cmp_kind[i][0] = fields[3];
    std::memcpy(set.value1[i], value1, sizeof value1);
    std::memcpy(set.value2[i], value2, sizeof value2);
    return pos;
}

// A text field into the record at pos: false when it would pass the record's room.
bool put_text(uint8_t* record, uint32_t& pos, const uint8_t* text, uint32_t room) {
    const uint32_t n = static_cast<uint32_t>(strnlen(reinterpret_cast<const char*>(text), room));
    // The text and its separator must fit together; otherwise neither is written and pos stays as
    // it was.
    if (pos + n + 1 > SHEET_COND_RECORD_MAX) return false;
    std::memcpy(record + pos, text, n);
    pos += n;
    record[pos++] = SHEET_COND_FIELD_END;
    return true;
}

bool put_byte(uint8_t* record, uint32_t& pos, uint8_t b) {
    if (pos + 2 > SHEET_COND_RECORD_MAX) return false;
    record[pos++] = b;
    record[pos++] = SHEET_COND_FIELD_END;
    return true;
}

}  // namespace

// Slots that a record does not fill keep these values, since the split and the read both call this
// before anything else.
void sheet_cond_set_preset(SheetCondSet& set) {
    set = SheetCondSet{};
    for (int i = 0; i < SHEET_CONDITIONS; ++i) {
        set.format[i][0] = SHEET_COND_NO_FORMAT;
        set.result[i][0] = SHEET_COND_NOT_MET;
        set.cond_type[i][0] = SHEET_COND_VALUE_OF_CELL;
        set.cmp_kind[i][0] = 1;
    }
}

// Puts the i-th condition into slot i and returns 1 when at least one was read. A condition that
// cannot be read ends the loop, and those read before it stay in the set.
int sheet_cond_split(const uint8_t* record, SheetCondSet& set) {
    sheet_cond_set_preset(set);
    uint8_t buf[SHEET_COND_TEXT_MAX] = {};
    // The record ends at its first zero byte or at SHEET_COND_RECORD_MAX, whichever comes first.
    const uint32_t length = static_cast<uint32_t>(
        strnlen(reinterpret_cast<const char*>(record), SHEET_COND_RECORD_MAX));
    std::memcpy(buf, record, length);
    const int len = static_cast<int>(length);
    int pos = 0;
    int read = 0;
    for (int i = 0; i < SHEET_CONDITIONS && pos < len; ++i) {
        // An empty text marks an unused condition. It keeps the preset but still takes its place,
        // so the second condition lands in slot 1 even when the first is empty.
        if (buf[pos] != SHEET_COND_FIELD_END) {
            const int end = read_condition(buf, pos, len, set, i);
            if (end < 0) break;
            ++read;
            pos = end;
        }
        // The next condition starts behind the next 0xFF.
        const int next = find_token_byte(buf, pos, len, SHEET_COND_NEXT);
        // Going on from the mark also skips the value fields that sheet_cond_join writes for an
        // expression and read_condition leaves unread. Without a mark there is no further
        // condition.
        if (next < 0) break;
        pos = next + 1;
    }
    return read != 0 ? 1 : 0;
}

// Writes every slot, used or not, so that positions in the record match the slots. An empty
// condition takes 11 bytes: 1 for the text, 8 for the four byte fields and 2 for the values. A
// finished record is therefore never 0 long, and 0 can stand for one that does not fit; the buffer
// then holds an incomplete record.
uint32_t sheet_cond_join(const SheetCondSet& set, uint8_t* record) {
    uint32_t pos = 0;
    for (int i = 0; i < SHEET_CONDITIONS; ++i) {
        if (i != 0) {
            if (pos + 1 > SHEET_COND_RECORD_MAX) return 0;
            record[pos++] = SHEET_COND_NEXT;
        }
        if (!put_text(record, pos, set.cond_text[i], SHEET_COND_TEXT_ROOM) ||
            !put_byte(record, pos, set.format[i][0]) || !put_byte(record, pos, set.result[i][0]) ||
            !put_byte(record, pos, set.cond_type[i][0]) ||
            !put_byte(record, pos, set.cmp_kind[i][0]) ||
            !put_text(record, pos, set.value1[i], SHEET_COND_VALUE_ROOM) ||
            !put_text(record, pos, set.value2[i], SHEET_COND_VALUE_ROOM)) {
            return 0;
        }
    }
    // The terminator counts neither towards the limit nor in the returned length, so the buffer
    // needs one byte more than SHEET_COND_RECORD_MAX.
    record[pos] = 0;
    return pos;
}

// Finds the result byte without splitting the record; which counts from 0. In a first condition
// with a 3-byte text, the separators stand at 3 and 5 around the format at 4, so the answer is 6.
// A missing condition or separator gives -1.
int sheet_cond_result_offset(const uint8_t* record, int which) {
    const int len =
        static_cast<int>(strnlen(reinterpret_cast<const char*>(record), SHEET_COND_RECORD_MAX));
    int pos = 0;
    for (int i = 0; i < which; ++i) {
        const int next = find_token_byte(record, pos, len, SHEET_COND_NEXT);
        if (next < 0) return -1;
        pos = next + 1;
    }
    // Behind the text's separator and the format's.
    pos = find_token_byte(record, pos, len, SHEET_COND_FIELD_END);
    if (pos < 0) return -1;
    pos = find_byte(record, pos + 1, len, SHEET_COND_FIELD_END);
    return pos < 0 || pos + 1 >= len ? -1 : pos + 1;
}

int sheet_cond_read(SheetCondSet& set, const char* name, int column, int row) {
    // The set is preset even when the cell has no record, so the caller can use it whatever the
    // answer is.
    sheet_cond_set_preset(set);
    const uint8_t* record = sheet_cond_record_get(column, row, name);
    if (record == nullptr) return 0;
    return sheet_cond_split(record, set);
}

const uint8_t* sheet_cond_record_get(int column, int row, const char* name) {
    (void)name;  // the condition store serves the current sheet only
    if (!sheet_position_ok(column, row)) return nullptr;
    SheetStoreRef ref{};
    SheetLayout layout{};
    if (!sheet_layout_open(&sheet_cond_store(), name, ref, layout, false)) return nullptr;
    const uint32_t size = sheet_table_entry(layout, SHEET_KIND_TEXT, column);
    SheetTextRecord r{};
    if (size == 0 ||
        !sheet_text_record(layout.base + sheet_record_offset(layout, SHEET_KIND_TEXT, column), size,
                           r) ||
        r.count < uint32_t(row)) {
        // A column without a record, or one whose entries end above the row, holds no condition
        // for the cell.
        return nullptr;
    }
    const uint32_t entry = sheet_entry(r, row);
    if (sheet_entry_empty(entry) || (sheet_entry_flags(entry) & SHEET_FLAG_COND) == 0) {
        return nullptr;
    }
    uint8_t* at = r.record;
    uint32_t length = 0;
    if (!sheet_text_length(r, sheet_entry_offset(entry), length)) return nullptr;
    length = std::min(length, SHEET_COND_RECORD_MAX);
    std::memcpy(record_buffer, at + sheet_texts_base(r) + sheet_entry_offset(entry), length);
    // The zeros wipe what a longer earlier record left behind, which would otherwise be read as
    // part of this one.
    std::memset(record_buffer + length, 0, sizeof record_buffer - length);
    return record_buffer;
}

int sheet_cond_record_write(const SheetCondSet& set, int column, int row) {
    uint8_t record[SHEET_COND_TEXT_MAX] = {};
    // The join comes before the store is touched, so a set that is too long leaves the old record
    // in place.
    if (sheet_cond_join(set, record) == 0) return SHEET_ERR_MEMORY;
    return sheet_cell_write(&sheet_cond_store(), "", column, row, record, SHEET_FLAG_COND);
}

int sheet_cond_column_used(int column) {
    if (column < 1 || column > SHEET_COLUMNS) return 0;
    return sheet_column_locate("", column, SHEET_KIND_TEXT, &sheet_cond_store(), nullptr) != 0;
}

int sheet_cond_cell_used(int column, int row, const char* name) {
    uint32_t entry = 0;
    if (sheet_cell_find(name, column, row, nullptr, &entry, &sheet_cond_store(), nullptr) != 0) {
        return 0;
    }
    // The cell may have an entry without the condition flag, so finding it is not enough.
    return !sheet_entry_empty(entry) && (sheet_entry_flags(entry) & SHEET_FLAG_COND) != 0 ? 1 : 0;
}

// Works in the same two steps as sheet_columns_delete, but for text records only: the records go
// first, then the slots left at zero, which moves the columns to the right into the gap.
void sheet_cond_columns_delete(int count, int first_column, SheetCondStore* store) {
    if (first_column < 1) first_column = 1;
    if (count < 1) count = 1;
    // First column 25 with count 4 is cut down to 2. A first column past the sheet gives a count
    // of 0 or less and is turned away by the next test.
    if (first_column + count - 1 > SHEET_COLUMNS) count = SHEET_COLUMNS + 1 - first_column;
    if (first_column > SHEET_COLUMNS || count > SHEET_ROWS) return;
    (void)sheet_column_records_delete(store, first_column, "", count, SHEET_KIND_TEXT);
    SheetStoreRef ref{};
    SheetLayout layout{};
    if (!sheet_layout_open(store, "", ref, layout, false)) return;
    const int texts = layout.counts[SHEET_KIND_TEXT];
    // The record deletion itself cuts slots at the table's end, so there may be none left to
    // remove.
    if (texts < first_column) return;
    const int last = std::min(texts, first_column + count - 1);
    const uint32_t n = uint32_t(last - first_column + 1);
    if (sheet_ref_cut(ref, sheet_table_slot(layout, SHEET_KIND_TEXT, first_column), 4 * n) != 0) {
        return;
    }
    // The count is lowered only after the cut has succeeded, so that it matches the table. A
    // caller that holds a layout must read it again, as sheet_columns_insert does.
    sheet_count_set(ref, SHEET_KIND_TEXT, texts - static_cast<int>(n));
}
