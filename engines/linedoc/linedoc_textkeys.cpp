// Commands of plain text lines: cursor rows, row deletion, insertion preparation, colours,
// selection copy/cut/delete, paste and UNDO.
#include "engines/linedoc/linedoc_textkeys.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/system_state.h"
#include "engines/linedoc/colour_undo.h"
#include "engines/linedoc/linedoc_lineops.h"
#include "engines/linedoc/linedoc_textdraw.h"
#include "engines/linedoc/linedoc_textwrap.h"
#include "engines/linedoc/linedoc_view.h"
#include "engines/linedoc/notebook_prompts.h"
#include "engines/linedoc/notebook_strip_menu.h"
#include "eval/clip_text.h"
#include "storage/clip.h"
#include "sysui/color_popup.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/status_bar.h"

// Tells UNDO whether the last edit was a line join or split; 0 makes it use the snapshot below.
// Each key other than UNDO clears it in linedoc_text_key.
int32_t linedoc_last_action = 0;

namespace {

// Raised when a deletion would join two lines that both carry a memo, since the joined line can
// hold only one.
constexpr int32_t kErrOneMemo = 59;
// Menu command codes. They arrive in the same key value as the KEY_CTRL_ codes and share one
// switch, so they must differ from those.
constexpr int32_t kCmdDeleteLine = 1;
constexpr int32_t kCmdInsertText = 2;
constexpr int32_t kCmdInsertCalc = 3;
constexpr int32_t kCmdInsertStop = 4;
constexpr int32_t kCmdInsertStrip = 5;
constexpr int32_t kCmdInsertPicture = 28;
constexpr int32_t kCmdMarker = 29;
constexpr int32_t kCmdCharColour = 30;
constexpr int32_t kCmdSetColour = 31;
// Opened by colour_choose and closed again by colour_set.
constexpr int32_t kColourMenuLevel = 11;
constexpr uint32_t kMarkerMask = 0x8087;
constexpr uint32_t kCharMask = 0x8000;
constexpr int32_t kMaxRows = 260;

// One level of undo: the working record and cursor as they stood before the last key. undo()
// exchanges them with the current state, so a second UNDO brings the edit back.
MathEditRecord undo_snapshot{};
uint16_t undo_cursor = 0;

int32_t length_of(const MathEditRecord& r) {
    return mathed_text_length(r.text);
}

// Steps back by a whole token, so the result is not the second byte of a two-byte character.
int32_t prev_offset(const uint8_t* text, int32_t offset) {
    return static_cast<int32_t>(mathed_token_before(text, text + offset) - text);
}

bool text_line_at(int32_t n) {
    // The range is tested before the type is read, so callers may pass -1 or line_count when
    // looking for a neighbour.
    return n >= 0 && n < linedoc_state.line_count &&
           line_type_byte(linedoc_line_type(n)) == LINE_TEXT;
}

// The record starts zeroed, so a load that leaves it untouched gives an empty text.
MathEditRecord load_record(int32_t n) {
    MathEditRecord r{};
    LineHeader h{};
    linedoc_load_line(n, &r, &h, nullptr, LINEDOC_LOAD_TEXT);
    return r;
}

LineMemo load_memo(int32_t n) {
    LineMemo m{};
    // Set before the load, so that a line for which nothing is filled in reads as having no memo.
    m.colour = LINEDOC_NO_MEMO;
    linedoc_load_memo(n, &m);
    return m;
}

LineHeader header_of(int32_t n) {
    LineHeader h{};
    (void)linedoc_line_read(1, &h, n);
    return h;
}

// Stores record as line n with the header re-measured; false when memory is short.
bool store_line(int32_t n, MathEditRecord& record, LineMemo& memo) {
    // The header comes from the document, not from the caller, so a type flag changed only in a
    // local header is lost here. Code that changes the memo flag calls linedoc_line_replace
    // itself.
    LineHeader h = header_of(n);
    linedoc_measure_line(record.text, &h);
    // memo is a reference: the caller's copy is marked as changed too.
    memo.changed = 1;
    return linedoc_line_replace(&memo, n, &h, &record) != 0;
}

// Arms a selection started with CLIP at the position where it was pressed.
void start_armed_selection() {
    // An armed anchor is stored as -1 - offset, so that offset 0 can be told from a started
    // selection: 0 is held as -1 and 5 as -6. The same formula turns it back: -1 - (-6) = 5. A
    // non-negative anchor is already started and stays.
    if (linedoc_state.anchor_offset < 0) {
        linedoc_state.anchor_offset = -1 - linedoc_state.anchor_offset;
    }
}

int cursor_left(const LinedocTextEdit& e) {
    system_state.insert_mode = 2;
    int32_t c = *e.cursor;
    if (c == 0) return LINEDOC_TEXT_AT_START;
    c = prev_offset(e.work->text, c);
    // A space swallowed at the wrap has no cell of its own, so the cursor goes on to the character
    // before it. The test for c > 0 keeps the second step from going before the text.
    if (c > 0 && linedoc_text_is_wrap_space(e.work->text, c) != 0) {
        c = prev_offset(e.work->text, c);
    }
    *e.cursor = static_cast<uint16_t>(c);
    return LINEDOC_TEXT_DONE;
}

int cursor_right(const LinedocTextEdit& e) {
    system_state.insert_mode = 2;
    int32_t c = *e.cursor;
    if (c >= length_of(*e.work)) return LINEDOC_TEXT_AT_END;
    c += mathed_token_bytes(e.work->text + c);
    // The mirror of the step in cursor_left: the wrap space is one byte, so the cursor lands on
    // the first character of the next row.
    if (linedoc_text_is_wrap_space(e.work->text, c) != 0) ++c;
    *e.cursor = static_cast<uint16_t>(c);
    return LINEDOC_TEXT_DONE;
}

// Tries three things in order: another row of this line, the nearest row of a neighbouring text
// line, then the edge cases. It does not change current_line; the UP_OUT and DOWN_OUT answers
// leave that to the caller, with the cursor already set for the line being entered.
int cursor_vertical(const LinedocTextEdit& e, bool up, bool clip) {
    system_state.insert_mode = 2;
    const uint8_t* text = e.work->text;
    const int32_t n = linedoc_state.current_line;
    int32_t column = 0;
    int32_t row = 0;
    const int32_t rows = linedoc_text_cursor_row(text, *e.cursor, &column, &row);
    int32_t offset = 0;
    // Going down needs a further row below: with 3 rows, row 1 can move to row 2, but row 2 leaves
    // the line.
    if (up ? row > 0 : row + 1 < rows) {
        (void)linedoc_text_offset_at(text, &offset, column, up ? row - 1 : row + 1);
        *e.cursor = static_cast<uint16_t>(offset);
        return LINEDOC_TEXT_DONE;
    }
    const int32_t next = up ? n - 1 : n + 1;
    if (text_line_at(next)) {
        // Going up enters the neighbour on its last row, going down on its first, at the same
        // column. The cursor then leaves as the result of linedoc_text_char_index, not as the byte
        // offset stored for moves within the line.
        const MathEditRecord other = load_record(next);
        const int32_t other_rows = linedoc_text_row_count(other.text);
        (void)linedoc_text_offset_at(other.text, &offset, column, up ? other_rows - 1 : 0);
        *e.cursor = static_cast<uint16_t>(linedoc_text_char_index(other.text, offset));
        return up ? LINEDOC_TEXT_UP_OUT : LINEDOC_TEXT_DOWN_OUT;
    }
    // With no text line next to this one, a selection stays in the line and grows to its start or
    // end.
    if (clip) {
        *e.cursor = static_cast<uint16_t>(up ? 0 : length_of(*e.work));
        return LINEDOC_TEXT_DONE;
    }
    // At the first or last line of the document the cursor keeps its byte offset; next to a line
    // of another type it is converted as for a text neighbour.
    const bool edge = up ? n == 0 : n + 1 >= linedoc_state.line_count;
    if (!edge) *e.cursor = static_cast<uint16_t>(linedoc_text_char_index(text, *e.cursor));
    return up ? LINEDOC_TEXT_UP_OUT : LINEDOC_TEXT_DOWN_OUT;
}

int32_t cursor_row_of(const LinedocTextEdit& e) {
    int32_t column = 0;
    int32_t row = 0;
    (void)linedoc_text_cursor_row(e.work->text, *e.cursor, &column, &row);
    return row;
}

// Prepares the place for a new line and leaves the insertion to the editor loop, which finds the
// command still in *e.key. Only the strip is inserted here.
int insert_command(const LinedocTextEdit& e, int32_t command) {
    if (line_type_byte(e.header->type) != LINE_TEXT) return LINEDOC_TEXT_TO_LOOP;
    const int32_t extra = command == kCmdInsertText   ? 20
                          : command == kCmdInsertCalc ? 24
                          : command == kCmdInsertStop ? 16
                                                      : 36;
    // Bytes after the cursor with room for a terminator, rounded to a multiple of four: 5 bytes
    // give 9 & ~3 = 8, and 4 bytes give 8 as well. The check precedes the split, so a shortage
    // leaves the line whole.
    const uint32_t rest = static_cast<uint32_t>(length_of(*e.work) - *e.cursor + 4) & ~3u;
    if (linedoc_free_memory_ok(rest + static_cast<uint32_t>(extra)) == 0) {
        (void)err_raise(CALC_ERR_MEMORY);
        return LINEDOC_TEXT_DONE;
    }
    LinedocStripKind kind{};
    // The menu is asked before the split, so leaving it changes nothing.
    if (command == kCmdInsertStrip && notebook_strip_menu(&kind) == 0) return LINEDOC_TEXT_DONE;
    // The new line comes between the rows: the line is split at the start of the cursor's row.
    LinedocTextRow rows[kMaxRows];
    // The count is limited to the array, so that the row index taken from it stays inside rows.
    const int32_t count = std::min(linedoc_text_rows(e.work->text, rows, kMaxRows), kMaxRows);
    const int32_t row = std::min(cursor_row_of(e), count - 1);
    *e.cursor = static_cast<uint16_t>(rows[std::max(row, 0)].start);
    // On row 0 there is nothing to split off: the cursor goes to the line's start. After a split
    // the header is read again, because the line now holds other text.
    if (row > 0 && *e.cursor > 0) {
        (void)linedoc_line_split(e.cursor, e.work, LINEDOC_MEMO_FROM_ABOVE, *e.key);
        *e.header = header_of(linedoc_state.current_line);
    }
    if (command == kCmdInsertStrip) {
        if (linedoc_strip_insert(e.header, &kind) == 0) (void)err_raise(CALC_ERR_MEMORY);
        *e.key = 0;
    }
    return LINEDOC_TEXT_TO_LOOP;
}

uint8_t colour_before_cursor(const LinedocTextEdit& e, bool marker) {
    // With no character before the cursor, or no colours switched on when a marker is asked for,
    // there is no colour to offer as the preset.
    if (*e.cursor == 0 || (marker && e.work->colour_on == 0)) return COLOR_CHOICE_CLEAR;
    // The attribute belongs to the character left of the cursor. Bits 4 to 6 hold the marker and
    // the low four bits the text colour: 0x21 gives marker 2 and text colour 1.
    const uint8_t attr = e.work->colour[prev_offset(e.work->text, *e.cursor)];
    return marker ? static_cast<uint8_t>((attr >> 4) & 7) : static_cast<uint8_t>(attr & 0x0F);
}

// Picks a colour first and the characters afterwards: the choice is kept in *e.colour and
// *e.colour_mode, and a selection is armed at the cursor. colour_set later applies the choice to
// that selection.
int colour_choose(const LinedocTextEdit& e, bool marker) {
    if (line_type_byte(e.header->type) != LINE_TEXT) return LINEDOC_TEXT_TO_LOOP;
    uint8_t code = colour_before_cursor(e, marker);
    (void)popup_choose_color(5, &code, COLOR_LIST_10, marker ? kMarkerMask : kCharMask, 1);
    // Leaving the popup returns before the menu level, shift state or anchor is touched. The clear
    // choice stands for the plain look: white marker or black text.
    if (code == COLOR_CHOICE_NONE) return LINEDOC_TEXT_DONE;
    if (code == COLOR_CHOICE_CLEAR) code = marker ? COLOR_WHITE : COLOR_BLACK;
    *e.colour = code;
    fkey_open_level(kColourMenuLevel);
    *e.colour_mode = marker ? 1 : 2;
    (void)status_set_shift_state(KEY_STATE_CLIP);
    system_state.insert_mode = 2;
    linedoc_state.anchor_line = linedoc_state.current_line;
    // Armed only, in the -1 - offset form; the CLIP cursor keys start the selection through
    // start_armed_selection.
    linedoc_state.anchor_offset = -1 - *e.cursor;
    return LINEDOC_TEXT_DONE;
}

int colour_set(const LinedocTextEdit& e) {
    fkey_close_level();
    const int mode = *e.colour_mode;
    // An armed or empty selection has nothing to colour, so the pending choice is dropped.
    if (linedoc_selection_started(*e.cursor) == 0) {
        *e.colour_mode = 0;
        *e.colour = COLOR_CHOICE_NONE;
        return LINEDOC_TEXT_DONE;
    }
    // The first buffer must be captured before the colours change and the second after it, so that
    // undo() can exchange the two states. If the first capture fails, the colouring is given up.
    if (colour_undo_capture(*e.cursor, COLOUR_UNDO_BUF1, e.work) != 0) {
        *e.colour_mode = 0;
        *e.colour = COLOR_CHOICE_NONE;
        colour_undo_delete_buffers();
        linedoc_redraw(0);
        return LINEDOC_TEXT_DONE;
    }
    linedoc_selection_colour(e.work, *e.cursor, *e.colour, mode);
    *e.colour_mode = 3;
    *e.colour = COLOR_CHOICE_NONE;
    linedoc_state.modified = 1;
    linedoc_view_fit(0);
    linedoc_redraw(0);
    (void)colour_undo_capture(*e.cursor, COLOUR_UNDO_BUF2, e.work);
    return 0;
}

// Restores the snapshot and keeps the replaced state as the new snapshot, so repeated UNDO keys
// switch between the two. Text, colours and memo are handled separately, and the line is written
// back only once all of them are ready.
int undo(const LinedocTextEdit& e) {
    // A join or split concerns two lines, so the caller is asked for the opposite operation. The
    // stored action is flipped at the same time, so that the next UNDO reverses this one.
    if (linedoc_last_action == LINEDOC_ACTION_JOIN) {
        linedoc_last_action = LINEDOC_ACTION_SPLIT;
        return LINEDOC_TEXT_SPLIT;
    }
    if (linedoc_last_action == LINEDOC_ACTION_SPLIT) {
        linedoc_last_action = LINEDOC_ACTION_JOIN;
        return LINEDOC_TEXT_JOIN;
    }
    // Kept because the next lines overwrite the working record; it becomes the snapshot once the
    // undo has succeeded.
    const MathEditRecord saved = *e.work;
    const uint16_t saved_cursor = *e.cursor;
    std::memcpy(e.work->text, undo_snapshot.text, sizeof e.work->text);
    std::memset(e.work->colour, LINEDOC_DEFAULT_ATTR, sizeof e.work->colour);
    // The answer steers the rest: 0 means captured colours were applied and the buffers must be
    // swapped for the next UNDO, 1 means the colours come from the snapshot, and 2 is a failure.
    const int applied = colour_undo_apply(e.work, undo_cursor, LINEDOC_TEXT_MAX);
    bool failed = applied == 2;
    if (applied == 0 && colour_undo_swap() == 0) failed = true;
    if (failed) {
        // On failure the working record is read back from the document, because its text and
        // colours have already been overwritten.
        colour_undo_delete_buffers();
        *e.work = load_record(linedoc_state.current_line);
        // A line that could not be rewritten leaves the cursor at the line start.
        if (applied == 2) *e.cursor = 0;
        std::memcpy(undo_snapshot.colour, saved.colour, sizeof undo_snapshot.colour);
        return LINEDOC_TEXT_DONE;
    }
    if (applied == 1) {
        std::memcpy(e.work->colour, undo_snapshot.colour, sizeof e.work->colour);
        e.work->colour_on = undo_snapshot.colour_on;
    }
    *e.cursor = undo_cursor;
    // 1 means an edit removed the memo and memo_backup holds it: it is put back and the state
    // becomes 3. At 3 the next UNDO removes it again and returns to 1. Other values leave the memo
    // alone.
    if (*e.memo_undo == 1) {
        *e.memo = *e.memo_backup;
        e.memo->changed = 1;
        e.header->type |= LINE_MEMO_FLAG;
        *e.memo_undo = 3;
    } else if (*e.memo_undo == 3) {
        e.header->type &= ~LINE_MEMO_FLAG;
        *e.memo_undo = 1;
        linedoc_memo_remove(e.memo, e.header, linedoc_state.current_line, e.work);
        e.header->type &= ~LINE_MEMO_FLAG;
    }
    undo_snapshot = saved;
    undo_cursor = saved_cursor;
    // The restored text may wrap to another number of rows, so the header is measured again before
    // the line is written.
    linedoc_measure_line(e.work->text, e.header);
    e.memo->changed = 1;
    (void)linedoc_line_replace(e.memo, linedoc_state.current_line, e.header, e.work);
    linedoc_redraw(0);
    linedoc_last_action = 0;
    return LINEDOC_TEXT_DONE;
}

// Whether the text holds a full stop and a blank from `from` on, and where the last break is.
struct CutMarks {
    // Both offsets point behind the mark, so a found mark is at least 1 and -1 means none was
    // seen.
    int32_t sentence = -1;  // offset after the last ". "
    int32_t brk = -1;       // offset after the last break character
};

void note_marks(const uint8_t* text, int32_t from, int32_t to, CutMarks* marks) {
    *marks = CutMarks{};
    // Walks by whole tokens, so the second byte of a two-byte character is not mistaken for a full
    // stop. Later marks overwrite earlier ones, which leaves the last of each kind.
    for (int32_t p = from; p < to; p += mathed_token_bytes(text + p)) {
        // A two-byte code is put together with its first byte high, the form the break test is
        // given.
        const uint16_t code = mathed_token_bytes(text + p) == 2
                                  ? static_cast<uint16_t>(text[p] << 8 | text[p + 1])
                                  : text[p];
        if (linedoc_text_is_break_char(code) != 0) marks->brk = p + mathed_token_bytes(text + p);
        // The blank must lie inside the range too, because the offset behind it may not pass `to`.
        if (text[p] == '.' && p + 1 < to && text[p + 1] == ' ') marks->sentence = p + 2;
    }
}

// A sentence end wins even over a later break: in "One. two three" the cut is at 5, after "One. ".
// Without any mark the text is cut at its full length.
int32_t cut_point(const CutMarks& marks, int32_t end) {
    if (marks.sentence > 0) return marks.sentence;
    if (marks.brk > 0) return marks.brk;
    return end;
}

}  // namespace

// Takes a full copy, so later edits of the working record do not reach the snapshot.
void linedoc_text_undo_take(const MathEditRecord* work, uint16_t cursor) {
    undo_snapshot = *work;
    undo_cursor = cursor;
}

void linedoc_selection_range(int32_t cursor, LinedocSelRange* range) {
    int32_t al = linedoc_state.anchor_line;
    int32_t ao = linedoc_state.anchor_offset;
    if (ao < 0) ao = -1 - ao;
    int32_t cl = linedoc_state.current_line;
    int32_t co = cursor;
    if (al > cl || (al == cl && ao > co)) {
        std::swap(al, cl);
        std::swap(ao, co);
    }
    *range = LinedocSelRange{al, ao, cl, co - 1, co};
}

int linedoc_selection_started(int32_t cursor) {
    // An armed anchor does not count as a selection, nor does one that has come back to the
    // cursor.
    if (linedoc_state.anchor_offset < 0) return 0;
    return linedoc_state.anchor_line != linedoc_state.current_line ||
                   linedoc_state.anchor_offset != cursor
               ? 1
               : 0;
}

// Builds one text from all selected lines and stores it in the clip. Selecting from offset 1 of
// "abc" to offset 2 of "def" gives "bc", a byte 13 and "de". Answers 0, or -2 when the clip could
// not be stored.
int linedoc_selection_copy(int32_t cursor, const MathEditRecord* work) {
    LinedocSelRange r{};
    linedoc_selection_range(cursor, &r);
    std::string text;
    for (int32_t n = r.first_line; n <= r.last_line; ++n) {
        // The current line is taken from the working record, which may be ahead of the stored
        // line.
        const MathEditRecord line = n == linedoc_state.current_line ? *work : load_record(n);
        const int32_t length = length_of(line);
        const int32_t from = n == r.first_line ? std::min(r.first_offset, length) : 0;
        const int32_t to = n == r.last_line ? std::clamp(r.end_offset, from, length) : length;
        // Byte 13 separates lines; linedoc_text_paste starts a new line at it.
        if (n != r.first_line) text.push_back(13);
        text.append(reinterpret_cast<const char*>(line.text) + from,
                    static_cast<size_t>(to - from));
    }
    if (item_clip_store(reinterpret_cast<const uint8_t*>(text.c_str()),
                        static_cast<uint32_t>(text.size()) + 1, CLIP_FORM_LINEAR) != 0) {
        (void)err_raise(CALC_ERR_MEMORY);
        return -2;
    }
    return 0;
}

// counter advances in step with p but has its own origin, so end is measured from counter_start
// and not from the text's start. A zero byte ends the run early.
void linedoc_colour_range(int32_t start, int32_t counter_start, MathEditRecord* record,
                          uint8_t colour, int32_t end, int mode) {
    int32_t counter = counter_start;
    for (int32_t p = start; record->text[p] != 0 && counter < end;) {
        const int bytes = mathed_token_bytes(record->text + p);
        // Attributes go by byte, so both bytes of a two-byte character get the colour.
        for (int b = 0; b < bytes; ++b) {
            uint8_t& attr = record->colour[p + b];
            // Mode 1 replaces bits 4 to 6 only: 0x01 with colour 5 becomes 0x51. Other modes
            // replace the low four bits: 0x51 with colour 2 becomes 0x52.
            attr = mode == 1 ? static_cast<uint8_t>((attr & 0x8F) | ((colour & 7) << 4))
                             : static_cast<uint8_t>((attr & 0xF0) | (colour & 0x0F));
        }
        counter += bytes;
        p += bytes;
    }
    record->colour_on = 1;
}

// Each line touched is stored at once, and the working record is then reloaded, so that it matches
// the document.
void linedoc_selection_colour(MathEditRecord* work, int32_t cursor, uint8_t colour, int mode) {
    LinedocSelRange r{};
    linedoc_selection_range(cursor, &r);
    for (int32_t n = r.first_line; n <= r.last_line; ++n) {
        MathEditRecord line = n == linedoc_state.current_line ? *work : load_record(n);
        // Switching colours on makes every attribute byte count, so they are set to the default
        // before a part of them is changed.
        if (line.colour_on == 0) std::memset(line.colour, LINEDOC_DEFAULT_ATTR, sizeof line.colour);
        const int32_t length = length_of(line);
        const int32_t from = n == r.first_line ? std::min(r.first_offset, length) : 0;
        const int32_t to = n == r.last_line ? std::clamp(r.end_offset, from, length) : length;
        linedoc_colour_range(from, from, &line, colour, to, mode);
        LineMemo memo = load_memo(n);
        (void)store_line(n, line, memo);
    }
    *work = load_record(linedoc_state.current_line);
}

// Removes the selected text. Within one line the gap is closed; across lines the last line is
// trimmed, the lines between are deleted and the two remaining ends are joined as far as
// max_length allows. Answers 0 when done, -1 when two memos would meet, and -2 when neither the
// first nor the last line kept any text.
int linedoc_selection_delete(const LinedocTextEdit& e, int32_t max_length) {
    system_state.insert_mode = 2;
    LinedocSelRange r{};
    linedoc_selection_range(*e.cursor, &r);
    const int32_t current_before = linedoc_state.current_line;
    const auto remove_memo_if_emptied = [&](int32_t n, MathEditRecord& line, LineMemo& memo) {
        LineHeader h = header_of(n);
        // Only a line emptied by the deletion loses its memo. The memo goes to memo_backup and
        // memo_undo becomes 1, from which undo() can restore it.
        if (line.text[0] != 0 || (h.type & LINE_MEMO_FLAG) == 0) return;
        *e.memo_backup = memo;
        *e.memo_undo = 1;
        linedoc_state.modified = 1;
        memo = LineMemo{};
        memo.colour = LINEDOC_NO_MEMO;
        LineHeader plain = h;
        linedoc_memo_remove(&memo, &plain, n, &line);
    };
    // The current line's latest text is the working record.
    LineMemo here = *e.memo;
    // Stored first because the code below reads lines from the document, where the current line
    // may be older than the working record.
    here.changed = 1;
    (void)store_line(current_before, *e.work, here);
    if (r.first_line == r.last_line) {
        MathEditRecord line = *e.work;
        const int32_t length = length_of(line);
        const int32_t a = std::min(r.first_offset, length);
        const int32_t b = std::clamp(r.end_offset, a, length);
        // The extra byte moves the terminator along. With "abcdef", a = 2 and b = 4, "ef" moves to
        // offset 2 and gives "abef"; the two attributes freed at offsets 4 and 5 return to the
        // default.
        std::memmove(line.text + a, line.text + b, static_cast<size_t>(length - b) + 1);
        std::memmove(line.colour + a, line.colour + b, static_cast<size_t>(length - b));
        std::memset(line.colour + length - (b - a), LINEDOC_DEFAULT_ATTR,
                    static_cast<size_t>(b - a));
        LineMemo memo = *e.memo;
        // Must come before store_line, which reads the header and its memo flag from the document.
        remove_memo_if_emptied(r.first_line, line, memo);
        (void)store_line(r.first_line, line, memo);
        *e.work = load_record(r.first_line);
        *e.memo = load_memo(r.first_line);
        *e.header = header_of(r.first_line);
        *e.cursor = static_cast<uint16_t>(a);
        // Replaces the snapshot taken before the key, so UNDO now starts from the shortened line.
        linedoc_text_undo_take(e.work, *e.cursor);
        linedoc_view_fit(1);
        linedoc_redraw(0);
        return 0;
    }
    const bool first_memo = (header_of(r.first_line).type & LINE_MEMO_FLAG) != 0;
    const bool last_memo = (header_of(r.last_line).type & LINE_MEMO_FLAG) != 0;
    const MathEditRecord last_line = load_record(r.last_line);
    const bool last_keeps_text = r.end_offset < length_of(last_line);
    // Refused only if both ends survive with a memo: a selection from offset 0 removes the first
    // line, and a last line without remaining text has nothing to join.
    if (r.first_offset > 0 && first_memo && last_memo && last_keeps_text) {
        (void)err_raise(kErrOneMemo);
        linedoc_redraw(0);
        return -1;
    }
    // The removed height above the current line moves the view.
    int32_t y = linedoc_state.current_y;
    // Heights must be read before lines are deleted. If the cursor is at the upper end of the
    // selection the loop does not run and the view position stays.
    for (int32_t n = r.first_line; n < current_before; ++n) y -= linedoc_line_height(n);
    // Last line: its bytes before the end offset go.
    MathEditRecord last = last_line;
    const int32_t last_length = length_of(last);
    const int32_t cut = std::clamp(r.end_offset, 0, last_length);
    std::memmove(last.text, last.text + cut, static_cast<size_t>(last_length - cut) + 1);
    std::memmove(last.colour, last.colour + cut, static_cast<size_t>(last_length - cut));
    LineMemo last_memo_record = load_memo(r.last_line);
    remove_memo_if_emptied(r.last_line, last, last_memo_record);
    (void)store_line(r.last_line, last, last_memo_record);
    // Lines between go, from the bottom up.
    for (int32_t n = r.last_line - 1; n > r.first_line; --n) linedoc_line_delete(n);
    // When the first line goes as well, the trimmed last line moves up to its index and no join is
    // needed.
    const bool first_removed = r.first_offset == 0;
    if (first_removed) {
        linedoc_line_delete(r.first_line);
    } else {
        MathEditRecord first = load_record(r.first_line);
        first.text[r.first_offset] = 0;
        LineMemo memo = load_memo(r.first_line);
        (void)store_line(r.first_line, first, memo);
    }
    linedoc_state.current_line = r.first_line;
    linedoc_state.current_y = y;
    *e.cursor = static_cast<uint16_t>(r.first_offset);
    // The lines between are gone, so the trimmed last line now directly follows the first.
    if (!first_removed && r.first_line + 1 < linedoc_state.line_count) {
        // Join what is left of the last line, as much as fits.
        MathEditRecord top = load_record(r.first_line);
        MathEditRecord below = load_record(r.first_line + 1);
        LineMemo top_memo = load_memo(r.first_line);
        LineMemo below_memo = load_memo(r.first_line + 1);
        LineHeader top_header = header_of(r.first_line);
        // The joined line takes over the lower line's memo if it has none itself.
        if ((top_header.type & LINE_MEMO_FLAG) == 0 &&
            (header_of(r.first_line + 1).type & LINE_MEMO_FLAG) != 0) {
            top_memo = below_memo;
            top_header.type |= LINE_MEMO_FLAG;
        }
        const int32_t start = length_of(top);
        const int32_t below_length = length_of(below);
        int32_t taken = 0;
        CutMarks marks{};
        // Counts whole characters only, so a two-byte character is not torn apart at the limit.
        while (taken < below_length) {
            const int bytes = mathed_token_bytes(below.text + taken);
            if (start + taken + bytes > max_length) break;
            taken += bytes;
        }
        std::memcpy(top.text + start, below.text, static_cast<size_t>(taken));
        std::memcpy(top.colour + start, below.colour, static_cast<size_t>(taken));
        top.text[start + taken] = 0;
        top.colour_on |= below.colour_on;
        if (taken < below_length) {
            // The search covers the joined text from its start, so the cut can fall before the
            // join and move words of the upper line down. With max_length 20, 15 bytes above and
            // 10 below, 5 are taken; a cut at 17 sends 3 back, and the lower line holds 3 + 5 = 8
            // bytes.
            note_marks(top.text, 0, start + taken, &marks);
            const int32_t at = cut_point(marks, start + taken);
            const int32_t back = start + taken - at;
            MathEditRecord rest{};
            std::memcpy(rest.text, top.text + at, static_cast<size_t>(back));
            std::memcpy(rest.text + back, below.text + taken,
                        static_cast<size_t>(below_length - taken) + 1);
            std::memset(rest.colour, LINEDOC_DEFAULT_ATTR, sizeof rest.colour);
            std::memcpy(rest.colour, top.colour + at, static_cast<size_t>(back));
            std::memcpy(rest.colour + back, below.colour + taken,
                        static_cast<size_t>(below_length - taken));
            rest.colour_on = below.colour_on;
            top.text[at] = 0;
            LineMemo rest_memo = load_memo(r.first_line + 1);
            (void)store_line(r.first_line + 1, rest, rest_memo);
        } else {
            linedoc_line_delete(r.first_line + 1);
        }
        // Written directly and not through store_line, which would read the header again and lose
        // a memo flag added above.
        top_memo.changed = 1;
        linedoc_measure_line(top.text, &top_header);
        (void)linedoc_line_replace(&top_memo, r.first_line, &top_header, &top);
    }
    if (linedoc_state.current_line >= linedoc_state.line_count) {
        linedoc_state.current_line = linedoc_state.line_count - 1;
    }
    *e.work = load_record(linedoc_state.current_line);
    *e.memo = load_memo(linedoc_state.current_line);
    *e.header = header_of(linedoc_state.current_line);
    *e.cursor = static_cast<uint16_t>(std::min<int32_t>(*e.cursor, length_of(*e.work)));
    linedoc_state.modified = 1;
    linedoc_text_undo_take(e.work, *e.cursor);
    linedoc_view_fit(1);
    linedoc_redraw(0);
    // An emptied last line stays in the document, so on -2 the caller decides how to go on with
    // the line now current.
    return first_removed && !last_keeps_text ? -2 : 0;
}

// Collects text in head: first the part before the cursor, then the clip, then the old rest of the
// line. Whenever head is full or a line break comes, it is inserted as a line above the current
// one; what remains at the end replaces the current line. Answers -2 when the clip has no text,
// else 0, even after a memory error.
int linedoc_text_paste(const LinedocTextEdit& e, int32_t max_length) {
    const uint8_t* clip = item_clip_text();
    if (clip == nullptr) return -2;
    // A private copy, so the loop does not depend on the clip's buffer while lines are inserted.
    const std::string pasted(reinterpret_cast<const char*>(clip));
    system_state.insert_mode = 2;
    const MathEditRecord backup = *e.work;
    const int32_t cursor = *e.cursor;
    const int32_t length = length_of(backup);
    const bool memo_on = (e.header->type & LINE_MEMO_FLAG) != 0;
    bool memo_moved = false;
    MathEditRecord head{};
    std::memset(head.colour, LINEDOC_DEFAULT_ATTR, sizeof head.colour);
    std::memcpy(head.text, backup.text, static_cast<size_t>(cursor));
    std::memcpy(head.colour, backup.colour, static_cast<size_t>(cursor));
    head.colour_on = backup.colour_on;
    int32_t head_length = cursor;
    // Where the search for a cut begins. At first it skips the text before the cursor, so the old
    // text is not divided; after a flush all of head may be searched.
    int32_t appended_from = cursor;
    bool inserted = false;
    bool failed = false;
    // Inserts the head cut at `at` as a new line above the current one; the rest starts the next
    // head.
    const auto flush = [&](int32_t at) {
        MathEditRecord line = head;
        line.text[at] = 0;
        std::memset(line.colour + at, LINEDOC_DEFAULT_ATTR, sizeof line.colour - at);
        LineHeader h{line_type_word(LINE_TEXT), LINEDOC_EMPTY_WIDTH, LINEDOC_ROW_HEIGHT};
        LineMemo memo{};
        memo.colour = LINEDOC_NO_MEMO;
        // The memo goes with the first inserted line, which holds the text from before the cursor.
        // With the cursor at 0 no old text precedes the paste, so the memo stays with the current
        // line.
        if (memo_on && cursor != 0 && !memo_moved) {
            memo = *e.memo;
            h.type |= LINE_MEMO_FLAG;
            memo_moved = true;
        }
        linedoc_measure_line(line.text, &h);
        const int32_t n = linedoc_state.current_line;
        if (linedoc_line_insert(&h, &memo, &line, nullptr, n, 0) == 0) {
            failed = true;
            return;
        }
        inserted = true;
        // The insertion pushes the current line down by one, so its index and its y position
        // follow.
        linedoc_state.current_line = n + 1;
        linedoc_state.current_y += h.height;
        const int32_t rest = head_length - at;
        MathEditRecord next{};
        std::memset(next.colour, LINEDOC_DEFAULT_ATTR, sizeof next.colour);
        std::memcpy(next.text, head.text + at, static_cast<size_t>(rest));
        std::memcpy(next.colour, head.colour + at, static_cast<size_t>(rest));
        next.colour_on = head.colour_on;
        head = next;
        head_length = rest;
        appended_from = 0;
    };
    const auto append = [&](const uint8_t* bytes, int count, const uint8_t* colours) {
        // Tested before copying, so head does not grow past max_length unnoticed. With a limit of
        // 10 and "Go. On and" all appended, the next character flushes "Go. " and head goes on
        // with the 6 bytes "On and".
        if (head_length + count > max_length) {
            CutMarks marks{};
            note_marks(head.text, appended_from, head_length, &marks);
            flush(cut_point(marks, head_length));
            if (failed) return;
        }
        std::memcpy(head.text + head_length, bytes, static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            // Pasted text comes without attributes and gets the default; the old rest of the line
            // brings its own.
            head.colour[head_length + i] = colours != nullptr ? colours[i] : LINEDOC_DEFAULT_ATTR;
        }
        head_length += count;
        head.text[head_length] = 0;
    };
    const uint8_t* t = reinterpret_cast<const uint8_t*>(pasted.c_str());
    for (size_t i = 0; t[i] != 0 && !failed;) {
        if (t[i] == 13) {
            flush(head_length);
            // A 13 followed by 10 is one line break. Reading t[i + 1] stays within the copy,
            // because at worst it is the terminator.
            i += t[i + 1] == 10 ? 2 : 1;
            continue;
        }
        // A last byte that looks like the start of a two-byte character is taken as one byte;
        // otherwise the step would jump over the terminator.
        const int bytes = t[i + 1] == 0 ? 1 : mathed_token_bytes(t + i);
        append(t + i, bytes, nullptr);
        i += static_cast<size_t>(bytes);
    }
    // Noted before the old rest is appended, so the cursor ends up behind the pasted text. If that
    // rest causes another flush, the value is limited to the length of the final head.
    const uint16_t new_cursor = static_cast<uint16_t>(head_length);
    for (int32_t p = cursor; p < length && !failed;) {
        const int bytes = mathed_token_bytes(backup.text + p);
        append(backup.text + p, bytes, backup.colour + p);
        p += bytes;
    }
    if (!failed) {
        // If the memo has moved to an inserted line, the current line is written without memo and
        // without its flag.
        LineMemo memo = memo_moved ? LineMemo{} : *e.memo;
        if (memo_moved) memo.colour = LINEDOC_NO_MEMO;
        LineHeader h = header_of(linedoc_state.current_line);
        if (memo_moved) h.type &= ~LINE_MEMO_FLAG;
        linedoc_measure_line(head.text, &h);
        memo.changed = 1;
        if (linedoc_line_replace(&memo, linedoc_state.current_line, &h, &head) == 0) failed = true;
    }
    if (failed) {
        (void)err_raise(CALC_ERR_MEMORY);
        MathEditRecord rest{};
        std::memset(rest.colour, LINEDOC_DEFAULT_ATTR, sizeof rest.colour);
        // Inserted lines already hold the text before the cursor, so only the part after it is
        // kept; if none went in, the whole old line is restored.
        const int32_t from = inserted ? cursor : 0;
        std::memcpy(rest.text, backup.text + from, static_cast<size_t>(length - from));
        std::memcpy(rest.colour, backup.colour + from, static_cast<size_t>(length - from));
        rest.colour_on = backup.colour_on;
        *e.work = rest;
        *e.cursor = 0;
    } else {
        *e.cursor = std::min<uint16_t>(new_cursor, static_cast<uint16_t>(length_of(head)));
    }
    if (inserted) linedoc_text_undo_take(e.work, *e.cursor);
    linedoc_view_fit(1);
    linedoc_redraw(0);
    if (!failed) {
        *e.work = load_record(linedoc_state.current_line);
        *e.memo = load_memo(linedoc_state.current_line);
        *e.header = header_of(linedoc_state.current_line);
    }
    return 0;
}

// Runs one key on the current text line. The answer tells the editor loop how to go on: with
// LINEDOC_TEXT_TO_LOOP it handles *e.key itself, and that key may have been changed here.
int linedoc_text_key(const LinedocTextEdit& e) {
    const int32_t key = *e.key;
    // The state is saved before the key acts, and older colour and memo undo data is dropped with
    // it. UNDO is left out because it needs exactly that data.
    if (key != KEY_CTRL_UNDO) {
        linedoc_text_undo_take(e.work, *e.cursor);
        linedoc_last_action = 0;
        *e.memo_undo = 0;
        colour_undo_delete_buffers();
    }
    // Done before the cursor moves, so that the selection begins where CLIP was pressed.
    if (key >= KEY_CTRL_CLIP_UP && key <= KEY_CTRL_CLIP_DOWN) start_armed_selection();
    switch (key) {
        case KEY_CTRL_LEFT:
        case KEY_CTRL_CLIP_LEFT:
            return cursor_left(e);
        case KEY_CTRL_RIGHT:
        case KEY_CTRL_CLIP_RIGHT:
            return cursor_right(e);
        case KEY_CTRL_UP:
        case KEY_CTRL_CLIP_UP:
            return cursor_vertical(e, true, key == KEY_CTRL_CLIP_UP);
        case KEY_CTRL_DOWN:
        case KEY_CTRL_CLIP_DOWN:
            return cursor_vertical(e, false, key == KEY_CTRL_CLIP_DOWN);
        // Deletes the cursor's row without asking, unlike the menu command below.
        case KEY_CTRL_AC:
            linedoc_text_row_delete(e.work, e.cursor, cursor_row_of(e), e.header, e.memo,
                                    e.memo_backup, e.memo_undo);
            return LINEDOC_TEXT_DONE;
        case kCmdDeleteLine:
            // Only one row of a longer text is deleted here; a line with a single row, or of
            // another type, is left to the loop.
            if (line_type_byte(e.header->type) != LINE_TEXT ||
                linedoc_text_row_count(e.work->text) <= 1) {
                return LINEDOC_TEXT_TO_LOOP;
            }
            if (linedoc_confirm_popup(LINEDOC_CONFIRM_DELETE_LINE) == KEY_CTRL_EXE) {
                linedoc_text_row_delete(e.work, e.cursor, cursor_row_of(e), e.header, e.memo,
                                        e.memo_backup, e.memo_undo);
            }
            return LINEDOC_TEXT_DONE;
        case kCmdInsertText:
        case kCmdInsertCalc:
        case kCmdInsertStop:
        case kCmdInsertStrip:
            return insert_command(e, key);
        case kCmdInsertPicture:
            // The notebook's picture insertion, run by the editor loop.
            return LINEDOC_TEXT_TO_LOOP;
        case kCmdMarker:
        case kCmdCharColour:
            return colour_choose(e, key == kCmdMarker);
        case kCmdSetColour:
            return colour_set(e);
        case KEY_CTRL_DEL: {
            const int r = linedoc_selection_delete(e, LINEDOC_TEXT_MAX);
            // Only -2 needs the loop: the line now current is opened for editing if it is a text
            // line, otherwise the key is cleared. A refused deletion ends here like a finished
            // one.
            if (r != -2) return 0;
            *e.key = text_line_at(linedoc_state.current_line) ? KEY_CTRL_EDIT_LINE : 0;
            return LINEDOC_TEXT_TO_LOOP;
        }
        case KEY_CTRL_COPY:
        case KEY_CTRL_CUT: {
            if (linedoc_selection_started(*e.cursor) == 0) return LINEDOC_TEXT_DONE;
            // Cutting goes on only after the clip was stored, so a failed copy leaves the text in
            // place.
            if (linedoc_selection_copy(*e.cursor, e.work) != 0) return LINEDOC_TEXT_DONE;
            if (key == KEY_CTRL_COPY) {
                linedoc_view_fit(1);
                linedoc_redraw(0);
                return 0;
            }
            const int r = linedoc_selection_delete(e, LINEDOC_TEXT_MAX);
            if (r != -2) return 0;
            *e.key = text_line_at(linedoc_state.current_line) ? KEY_CTRL_EDIT_LINE : 0;
            return LINEDOC_TEXT_TO_LOOP;
        }
        case KEY_CTRL_PASTE:
            (void)linedoc_text_paste(e, LINEDOC_TEXT_MAX);
            return 0;
        case KEY_CTRL_CLIP:
            if (line_type_byte(e.header->type) != LINE_TEXT) return LINEDOC_TEXT_TO_LOOP;
            system_state.insert_mode = 2;
            linedoc_state.anchor_line = linedoc_state.current_line;
            // Only arms the selection; pressing CLIP again moves the starting point to the present
            // cursor.
            linedoc_state.anchor_offset = -1 - *e.cursor;
            return LINEDOC_TEXT_DONE;
        case KEY_CTRL_UNDO:
            return undo(e);
        default:
            return LINEDOC_TEXT_DONE;
    }
}
