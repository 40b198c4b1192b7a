// Join, split, row delete and strip insert on the open line document.
#include "engines/linedoc/linedoc_lineops.h"

#include <algorithm>
#include <cstring>

#include "base/display.h"
#include "base/system_state.h"
#include "engines/linedoc/linedoc_host.h"
#include "engines/linedoc/linedoc_item.h"
#include "engines/linedoc/linedoc_textdraw.h"
#include "engines/linedoc/linedoc_textwrap.h"
#include "engines/linedoc/linedoc_view.h"
#include "engines/linedoc/mated/mated.h"
#include "engines/linedoc/notebook_strip_menu.h"
#include "engines/statlist/stat_list_editor.h"
#include "sysui/error_box.h"
#include "sysui/key_wait.h"
#include "sysui/status_bar.h"

namespace {

constexpr int32_t kErrOneMemo = 59;
constexpr int kStatusFlagsRead = 2;  // status_flags_op: answer the word
constexpr int32_t kMaxJoinedHeight = 360;
constexpr int32_t kMaxRows = 260;

bool is_text_line(int32_t n) {
    const uint8_t type = line_type_byte(linedoc_line_type(n));
    return type == LINE_TEXT || type == LINE_TEXT_MATH;
}

// A line whose header can't be read counts as having no memo.
bool has_memo(int32_t n) {
    LineHeader h{};
    return linedoc_line_read(0, &h, n) != 0 && (h.type & LINE_MEMO_FLAG) != 0;
}

// Absence is marked in the colour field, so a merely zero-filled memo would not carry the marker.
// Lines written without a memo are given this value.
LineMemo no_memo() {
    LineMemo m{};
    m.colour = LINEDOC_NO_MEMO;
    return m;
}

// Rounds down to a multiple of 4. The split adds 4 to its byte count first, which yields the next
// multiple strictly above the count: 6 bytes give 8, and 8 give 12.
uint32_t round4(uint32_t n) {
    return n & ~3u;
}

// The text and colours of record from byte `from` on (cut at `to`, exclusive) into out.
void slice(const MathEditRecord& record, int32_t from, int32_t to, MathEditRecord* out) {
    *out = MathEditRecord{};
    // The reset comes before the colour copy, which fills only the first n entries; run
    // afterwards, it could overwrite the copied colours.
    linedoc_attr_reset(out);
    const int32_t n = std::max(0, to - from);
    std::memcpy(out->text, record.text + from, static_cast<size_t>(n));
    out->text[n] = 0;
    std::memcpy(out->colour, record.colour + from, static_cast<size_t>(n));
    // The flag is copied whole, so both halves of a coloured line count as coloured even if one
    // holds no coloured character.
    out->colour_on = record.colour_on;
}

}  // namespace

// Merges the current line into the one above. Returns 0 only when a join does not apply here; a
// join that is refused, for two memos, length, height or memory, still returns 1. record, cursor
// and memo are rewritten only once the joined line is stored.
int linedoc_line_join(MathEditRecord* record, uint16_t* cursor, LineMemo* memo, int* memo_side) {
    const int32_t n = linedoc_state.current_line;
    // n < 1 is tested first, so the type lookup for n - 1 never gets a negative line.
    if (*cursor != 0 || n < 1 || !is_text_line(n) || !is_text_line(n - 1)) return 0;
    const bool memo_above = has_memo(n - 1);
    const bool memo_here = has_memo(n);
    // A line carries one memo, so two lines that each have one can't be merged without losing one.
    if (memo_above && memo_here) {
        (void)err_raise(kErrOneMemo);
        return 1;
    }
    LineMemo joined_memo = no_memo();
    if (memo_above) {
        linedoc_load_memo(n - 1, &joined_memo);
        *memo_side = LINEDOC_MEMO_FROM_ABOVE;
    } else if (memo_here) {
        linedoc_load_memo(n, &joined_memo);
        *memo_side = LINEDOC_MEMO_FROM_CURRENT;
    }
    MathEditRecord upper{};
    LineHeader unused{};
    linedoc_load_line(n - 1, &upper, &unused, nullptr, LINEDOC_LOAD_TEXT);
    const int32_t la = mathed_text_length(upper.text);
    const int32_t lc = mathed_text_length(record->text);
    // The extra 1 is the terminator. All the limits are checked before the document is touched.
    if (la + lc + 1 > MATHED_TEXT_BYTES) return 1;
    if (lc > 0 && linedoc_free_memory_ok(linedoc_padded_length(record->text) + 4) == 0) {
        (void)err_raise(CALC_ERR_MEMORY);
        return 1;
    }
    MathEditRecord joined = upper;
    // With "ab" above and "cde" here, la is 2 and lc is 3: four bytes go in at offset 2,
    // terminator included, and the cursor later lands on 2, the seam.
    std::memcpy(joined.text + la, record->text, static_cast<size_t>(lc) + 1);
    std::memcpy(joined.colour + la, record->colour, static_cast<size_t>(lc));
    // One coloured half is enough to make the joined line coloured.
    joined.colour_on = upper.colour_on | record->colour_on;
    LineHeader header{line_type_word(LINE_TEXT_MATH), LINEDOC_EMPTY_WIDTH, LINEDOC_ROW_HEIGHT};
    if (memo_above || memo_here) header.type |= LINE_MEMO_FLAG;
    linedoc_measure_line(joined.text, &header);
    if (header.height > kMaxJoinedHeight) return 1;
    joined_memo.changed = 1;
    // The joined text replaces line n while n - 1 still exists, and n - 1 is removed only after
    // this succeeds. In the reverse order, a failed replace would lose the upper text.
    if (linedoc_line_replace(&joined_memo, n, &header, &joined) == 0) {
        (void)err_raise(CALC_ERR_MEMORY);
        return 1;
    }
    *cursor = static_cast<uint16_t>(la);
    *record = joined;
    *memo = joined_memo;
    linedoc_line_remove(n - 1);
    linedoc_view_fit(1);
    linedoc_redraw(0);
    return 1;
}

// Cuts the current line at the cursor: the first part stays at n, the second goes in at n + 1, and
// the caller's record becomes the second part with the cursor at 0. Both parts are stored as
// LINE_TEXT_MATH, whatever the type was before. Returns 1 when done and 0 on a memory error.
int linedoc_line_split(uint16_t* cursor, MathEditRecord* record, int memo_side, int32_t key) {
    const int32_t n = linedoc_state.current_line;
    const int32_t p = *cursor;
    LineHeader header{};
    (void)linedoc_line_read(1, &header, n);
    LineMemo memo = no_memo();
    linedoc_load_memo(n, &memo);
    const bool memo_on = (header.type & LINE_MEMO_FLAG) != 0;
    const bool memo_down =
        memo_on && (p == 0 || memo_side == LINEDOC_MEMO_FROM_CURRENT ||
                    (memo_side == LINEDOC_MEMO_FROM_CURRENT && key == KEY_CTRL_UNDO));
    const int32_t length = mathed_text_length(record->text);
    const uint32_t memo_bytes = linedoc_padded_length(memo.text) + 4;
    // Sized for the part after the cursor, with a colour byte per character if colours are on. For
    // length 10 and cursor 4, plain text needs 8 + 8 = 16 bytes and coloured text 16 + 9 = 25.
    uint32_t need = record->colour_on != 0 ? round4(2 * static_cast<uint32_t>(length - p) + 4) + 9
                                           : round4(static_cast<uint32_t>(length + 4 - p)) + 8;
    if (memo_on && !memo_down) need += memo_bytes;
    if (linedoc_free_memory_ok(need) == 0) {
        (void)err_raise(CALC_ERR_MEMORY);
        return 0;
    }
    MathEditRecord first{};
    MathEditRecord second{};
    slice(*record, 0, p, &first);
    slice(*record, p, length, &second);
    LineHeader first_header{line_type_word(LINE_TEXT_MATH), LINEDOC_EMPTY_WIDTH,
                            LINEDOC_ROW_HEIGHT};
    if (memo_on && !memo_down) first_header.type |= LINE_MEMO_FLAG;
    linedoc_measure_line(first.text, &first_header);
    // Exactly one half gets the loaded memo and the other gets the empty one, matching the
    // LINE_MEMO_FLAG set in the two headers.
    LineMemo first_memo = memo_down ? no_memo() : memo;
    first_memo.changed = 1;
    if (linedoc_line_replace(&first_memo, n, &first_header, &first) == 0) {
        (void)err_raise(CALC_ERR_MEMORY);
        return 0;
    }
    LineHeader second_header{line_type_word(LINE_TEXT_MATH), LINEDOC_EMPTY_WIDTH,
                             LINEDOC_ROW_HEIGHT};
    if (memo_down) second_header.type |= LINE_MEMO_FLAG;
    linedoc_measure_line(second.text, &second_header);
    LineMemo second_memo = memo_down ? memo : no_memo();
    if (linedoc_line_insert(&second_header, &second_memo, &second, nullptr, n + 1, 1) == 0) {
        (void)err_raise(CALC_ERR_MEMORY);
        return 0;
    }
    *cursor = 0;
    *record = second;
    linedoc_view_fit(1);
    linedoc_redraw(0);
    return 1;
}

// Deletes one displayed row, as wrapped by linedoc_text_rows, from the text of the current line. A
// row outside the wrapped range changes nothing.
void linedoc_text_row_delete(MathEditRecord* record, uint16_t* cursor, int32_t row,
                             LineHeader* header, LineMemo* memo, LineMemo* memo_backup,
                             int32_t* memo_undo) {
    LinedocTextRow rows[kMaxRows];
    // The count is clamped to the array size, so indexing stays within rows even if a larger total
    // is reported.
    const int32_t count = std::min(linedoc_text_rows(record->text, rows, kMaxRows), kMaxRows);
    if (row < 0 || row >= count) return;
    const int32_t length = mathed_text_length(record->text);
    const int32_t start = rows[row].start;
    const int32_t rest = row + 1 < count ? rows[row + 1].start : length;
    const int32_t tail = length - rest;
    // With rows starting at 0, 5 and 9 and length 12, deleting row 1 moves 3 characters and the
    // terminator from 9 to 5, leaving length 8. For the last row the tail is 0 and only the
    // terminator moves. The ranges can overlap, hence memmove.
    std::memmove(record->text + start, record->text + rest, static_cast<size_t>(tail) + 1);
    std::memmove(record->colour + start, record->colour + rest, static_cast<size_t>(tail));
    // Colours past the new end return to the default, so text typed there later does not pick up
    // those of deleted characters.
    std::memset(record->colour + start + tail, LINEDOC_DEFAULT_ATTR,
                sizeof record->colour - static_cast<size_t>(start + tail));
    *cursor = static_cast<uint16_t>(start);
    const int32_t n = linedoc_state.current_line;
    if (record->text[0] == 0) record->colour_on = 0;
    linedoc_measure_line(record->text, header);
    // A line left empty gives up its memo too. The memo is copied to memo_backup and memo_undo is
    // set before the removal call receives it.
    if (record->text[0] == 0 && (header->type & LINE_MEMO_FLAG) != 0) {
        *memo_backup = *memo;
        *memo_undo = 1;
        linedoc_memo_remove(memo, header, n, record);
    } else {
        (void)linedoc_line_replace(memo, n, header, record);
    }
    linedoc_view_fit(1);
    linedoc_redraw(0);
}

int linedoc_strip_insert(LineHeader* header, const LinedocStripKind* kind) {
    int32_t n = linedoc_state.current_line;
    // A result line stays directly below the line before it: with the result at 5, the strip goes
    // in at 4 and the pair moves to 5 and 6. current_y drops by the height of the line stepped
    // over, keeping it in step with current_line.
    if (line_type_byte(linedoc_line_type(n)) == LINE_RESULT && n > 0) {
        linedoc_state.current_y -= linedoc_line_height(n - 1);
        linedoc_state.current_line = --n;
    }
    *header = LineHeader{line_type_word(LINE_STRIP), 384, 33};
    const LineMemo memo = no_memo();
    MathEditRecord title{};
    if (linedoc_line_insert(header, &memo, &title, nullptr, n, 1) == 0) return 0;
    uint8_t* record = linedoc_line_record(linedoc_state.current_line);
    if (record != nullptr) {
        // Zeroing first pads a folder name shorter than 8 bytes. A full 8-byte name is still
        // followed by a zero, because bytes 8 to 10 are not written again.
        std::memset(record, 0, 16);
        std::memcpy(record, kind->folder, std::min<size_t>(8, std::strlen(kind->folder)));
        record[11] = 1;
        std::memcpy(record + 12, &kind->index, 2);
        std::memcpy(record + 14, &kind->sub_index, 2);
    }
    system_state.shift_state = 0;
    system_state.insert_mode = 2;
    key_set_cursor_for_state();
    return 1;
}

// Runs the matrix or list editor, then puts back the shift and insert states saved on entry. An
// unknown kind returns 0 before anything changes. The matrix editor's own result is dropped and
// KEY_CTRL_EXIT returned, while the list editor's answer is passed on.
int32_t linedoc_open_editor_app(int32_t kind) {
    if (kind != LINEDOC_EDITOR_MATRIX && kind != LINEDOC_EDITOR_LIST) return 0;
    // Set before the editor opens, so the document counts as modified even if nothing is edited.
    linedoc_state.modified = 1;
    const int32_t shift = system_state.shift_state;
    const uint8_t insert = system_state.insert_mode;
    if (shift != KEY_STATE_NONE) (void)status_set_shift_state(KEY_STATE_NONE);
    system_state.insert_mode = 2;
    int32_t answer = KEY_CTRL_EXIT;
    if (kind == LINEDOC_EDITOR_MATRIX) {
        if (linedoc_is_notebook() != 0) notebook_strip_reset();
        (void)mated_open(mated_mode, 1);
    } else {
        // The list editor shows indicators of its own; the document's come back after it.
        const uint32_t indicators = status_flags_op(0, nullptr, nullptr, kStatusFlagsRead);
        answer = stat_list_editor_hosted();
        status_set_indicators(indicators);
    }
    if (system_state.shift_state != shift) (void)status_set_shift_state(shift);
    system_state.insert_mode = insert;
    return answer;
}
