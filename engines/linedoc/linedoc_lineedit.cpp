// The key handling of an edited line: calculation lines, plain text lines and text lines holding
// natural-display objects. One loop serves the three kinds; each key goes by the kind the line
// has now (a text line takes a template with a key and turns back when it is deleted) either to
// the text-line commands (linedoc_textkeys.h) or to the math input editor's edit keys, and the
// line is drawn and stored after every key.
#include <algorithm>
#include <cstring>

#include "base/display.h"
#include "base/host.h"
#include "base/key_codes.h"
#include "base/system_state.h"
#include "engines/linedoc/colour_undo.h"
#include "engines/linedoc/linedoc_calc.h"
#include "engines/linedoc/linedoc_editor.h"
#include "engines/linedoc/linedoc_host.h"
#include "engines/linedoc/linedoc_item.h"
#include "engines/linedoc/linedoc_lineops.h"
#include "engines/linedoc/linedoc_textdraw.h"
#include "engines/linedoc/linedoc_textkeys.h"
#include "engines/linedoc/linedoc_textwrap.h"
#include "engines/linedoc/linedoc_view.h"
#include "eval/clip_text.h"
#include "eval/mathed_insert.h"
#include "eval/paren_complete.h"
#include "storage/clip.h"
#include "sysui/catalog.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/mathedit/mathed_draw.h"
#include "sysui/mathedit/mathed_keys.h"
#include "sysui/pick_pad.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"
#include "value/value.h"

namespace {

constexpr uint16_t kTokenAns = 0xC0;
constexpr uint16_t kTokenList = 0x7F51;
constexpr uint16_t kTokenMat = 0x7F40;
constexpr uint16_t kTokenMatrixTemplate = 0x7F5D;
constexpr uint16_t kTokenMixedFraction = 0x7F5F;
constexpr uint16_t kTokenXVariable = 0x90;
// An empty calculation line is edited as this placeholder and stored as the empty text.
constexpr uint8_t kEmptyMarker = 0xD8;
// The start of a power template (its placeholder base's head and slot opener).
constexpr uint8_t kPowerHead = 0xA8;
constexpr uint8_t kSlotOpen = 0x1A;
constexpr int32_t kCmdIgnored = 32;
// Commands 1-5 (delete a row, insert a text, calculation or stop line, a strip).
constexpr int32_t kCmdLastTextCommand = 5;
constexpr int32_t kCmdPicture = 28;
constexpr int32_t kCmdMemoInsert = 33;
constexpr int32_t kCmdMemoDelete = 34;
constexpr int32_t kCmdMemoCatalog = 35;
constexpr int32_t kCmdMemoView = 37;
// The memo card's field menu: EXIT and QUIT only close it.
constexpr int32_t kMemoFieldMenu = 16;
// The cursor row leaves the view above row 0 or below row 144.
constexpr int32_t kLastCursorRow = 144;
// Rows between the axis of a normal-font token and the top of its text row.
constexpr int32_t kAxisBelowRowTop = 9;
// The math editor's undo snapshot of the edited line.
uint8_t undo_text[MATHED_TEXT_BYTES];
uint8_t undo_colours[MATHED_TEXT_BYTES];

uint8_t type_of(int32_t n) {
    return line_type_byte(linedoc_line_type(n));
}

bool is_text_type(uint8_t type) {
    return type == LINE_TEXT || type == LINE_TEXT_MATH;
}

// The first line the cursor may rest on: a notebook's title is passed over.
int32_t first_line() {
    return type_of(0) == LINE_TITLE ? 1 : 0;
}

bool is_edit_line(uint8_t type) {
    return type == LINE_CALC || is_text_type(type);
}

// Keys that work on the math editor's selection (the others end it).
bool selection_key(int32_t key) {
    return key == KEY_CTRL_DEL || key == KEY_CTRL_COPY || key == KEY_CTRL_CUT ||
           key == KEY_CTRL_CLIP || (key >= KEY_CTRL_CLIP_UP && key <= KEY_CTRL_CLIP_DOWN) ||
           key == MATHED_CMD_APPLY_COLOUR;
}

int host_command(int32_t command, int32_t* wanted_column) {
    const auto run = linedoc_host().command;
    return run != nullptr ? run(command, wanted_column) : 0;
}

class LineEdit {
  public:
    LineEdit(int32_t* wanted_column, LinedocLineShared& shared)
        : wanted_(wanted_column), shared_(shared) {}

    int32_t run(int32_t key, int is_character);

  private:
    // What a key leaves the loop to do.
    enum class Step { kGoOn, kLeave, kRestart };

    uint8_t type() const { return line_type_byte(header_.type); }
    bool text_line() const { return is_text_type(type()); }
    bool plain() const { return type() == LINE_TEXT; }
    bool math() const { return !plain(); }
    bool has_memo() const { return (header_.type & LINE_MEMO_FLAG) != 0; }
    bool empty() const {
        return work_.text[0] == 0 || (work_.text[0] == kEmptyMarker && work_.text[1] == 0);
    }
    int32_t length() const { return mathed_text_length(work_.text); }

    void load();
    void reload_header_memo();
    void begin(const MathEditRecord& stored, uint16_t cursor);
    void mark_empty();
    void retype();
    void measure();
    bool store();
    void math_state();
    int32_t draw();
    int32_t cursor_row_y() const;
    void draw_and_follow();
    Step leave(int32_t key);
    Step leave_stored(int32_t key);
    Step restart(uint16_t cursor);

    Step handle(int32_t key, int is_character);
    Step type_char(uint16_t code);
    Step command(int32_t key);
    Step control(int32_t key);
    Step edit_key(int32_t key);
    int math_key(int32_t key);
    void math_memo_rules(int32_t key);
    Step result(int r, int32_t key);
    Step exe();
    Step leaving(int32_t key);
    Step del();
    Step join();
    Step split(int32_t key);
    void delete_before();
    LinedocTextEdit text_edit(int32_t* key);
    void after_wait(int32_t* key, int* is_character);

    int32_t* wanted_;
    LinedocLineShared& shared_;
    int32_t n_ = 0;
    MathEditRecord work_{};
    MathEditRecord loaded_{};
    uint16_t cursor_ = 0;
    LineHeader header_{};
    LineHeader loaded_header_{};
    LineMemo memo_{};
    LineMemo memo_copy_{};
    // Set when a key removed the memo of an emptied math line: the next key does not remove
    // again and clears it.
    bool memo_guard_ = false;
    int memo_side_ = LINEDOC_MEMO_FROM_ABOVE;
    // The key was taken whole (or the edit began): the whole area is drawn again.
    bool consumed_ = false;
    // The working line was given up (EXIT, QUIT on a calculation line): the line keeps its scroll.
    bool abandoned_ = false;
    // The key to hand to the editor loop, and the cursor column it goes with.
    int32_t result_key_ = 0;
    int32_t result_column_ = -1;
};

void LineEdit::load() {
    n_ = linedoc_state.current_line;
    memo_ = LineMemo{};
    memo_.colour = LINEDOC_NO_MEMO;
    linedoc_load_line(n_, &work_, &header_, &memo_,
                      LINEDOC_LOAD_HEADER | LINEDOC_LOAD_TEXT | LINEDOC_LOAD_MEMO);
}

// The line's header and memo as the document holds them now (a memo screen changed them); the
// working text and colours stay.
void LineEdit::reload_header_memo() {
    (void)linedoc_line_read(1, &header_, n_);
    memo_ = LineMemo{};
    memo_.colour = LINEDOC_NO_MEMO;
    linedoc_load_memo(n_, &memo_);
}

// The state an edit starts from: the line as stored, the memo, the undo snapshots of the working
// line.
void LineEdit::begin(const MathEditRecord& stored, uint16_t cursor) {
    loaded_ = stored;
    loaded_header_ = header_;
    memo_copy_ = memo_;
    cursor_ = cursor;
    std::memcpy(undo_text, work_.text, sizeof undo_text);
    std::memcpy(undo_colours, work_.colour, sizeof undo_colours);
    mathed_state.undo_cursor = cursor_;
    mathed_state.undo_colour_on = work_.colour_on;
    // An edit that starts in the CLIP selection state has its anchor at the cursor, not yet
    // started; any other starts without a selection.
    const bool selecting = system_state.shift_state == KEY_STATE_CLIP;
    mathed_state.anchor = selecting ? static_cast<uint16_t>(~cursor_) : MATHED_ANCHOR_INACTIVE;
    linedoc_text_undo_take(&work_, cursor_);
}

// A text line is plain or holds natural display by its text.
void LineEdit::retype() {
    if (!text_line()) return;
    const LineType t = linedoc_is_plain_text(work_.text) != 0 ? LINE_TEXT : LINE_TEXT_MATH;
    header_.type = line_type_word(t) | (header_.type & LINE_MEMO_FLAG);
}

void LineEdit::math_state() {
    mathed_state_use(work_);
    mathed_state.undo_text = undo_text;
    mathed_state.undo_colours = undo_colours;
    mathed_state.cursor = cursor_;
}

// The line's size by its kind: text rows, or the math editor's layout (which puts the text of the
// undo snapshot back when the line can no longer be laid out).
void LineEdit::measure() {
    retype();
    if (plain()) {
        linedoc_measure_line(work_.text, &header_);
        return;
    }
    math_state();
    LayoutBox box{};
    (void)mathed_draw_buffer(work_, 1, 0, &cursor_, linedoc_state.current_y, 1, 0, 1, &box);
    header_.width = static_cast<int16_t>(std::max<int32_t>(box.width, LINEDOC_EMPTY_WIDTH));
    header_.height = static_cast<int16_t>(std::max<int32_t>(box.height, LINEDOC_ROW_HEIGHT));
}

// Stores the working line; without memory the Memory ERROR box, the line read back from the
// document and the cursor at 0 (false).
bool LineEdit::store() {
    retype();
    MathEditRecord stored = work_;
    if (stored.text[0] == kEmptyMarker && stored.text[1] == 0) stored.text[0] = 0;
    if (linedoc_line_replace(&memo_, n_, &header_, &stored) != 0) return true;
    fkey_draw_bar();
    (void)err_raise(CALC_ERR_MEMORY);
    linedoc_load_line(n_, &work_, &header_, &memo_, LINEDOC_LOAD_HEADER | LINEDOC_LOAD_TEXT);
    mark_empty();
    cursor_ = 0;
    return false;
}

// Draws the line being edited at its y with the cursor; its size into the header.
int32_t LineEdit::draw() {
    retype();
    const int32_t y = linedoc_state.current_y;
    if (plain()) {
        (void)linedoc_text_line_draw(&work_, n_, y, cursor_, 1, shared_.colour_mode,
                                     shared_.colour);
        linedoc_measure_line(work_.text, &header_);
        return header_.height;
    }
    math_state();
    LayoutBox box{};
    (void)mathed_draw_buffer(work_, 1, 0, &cursor_, y, 1, 1, 1, &box);
    header_.width = static_cast<int16_t>(std::max<int32_t>(box.width, LINEDOC_EMPTY_WIDTH));
    header_.height = static_cast<int16_t>(std::max<int32_t>(box.height, LINEDOC_ROW_HEIGHT));
    return header_.height;
}

// The content y of the cursor's row as the last drawing placed it.
int32_t LineEdit::cursor_row_y() const {
    if (plain()) {
        int32_t column = 0;
        int32_t row = 0;
        (void)linedoc_text_cursor_row(work_.text, cursor_, &column, &row);
        return linedoc_state.current_y + LINEDOC_ROW_HEIGHT * row;
    }
    return mathed_state.cursor_y - mathed_state.y_scroll - kAxisBelowRowTop;
}

// Drawing after every key: the line, the view following its cursor row, the whole area again
// when the view moved, the line's height changed or the key was taken whole.
void LineEdit::draw_and_follow() {
    n_ = linedoc_state.current_line;
    mark_empty();
    const int16_t old_height = header_.height;
    (void)draw();
    const int scrolled =
        linedoc_view_follow_cursor(header_.type & ~LINE_MEMO_FLAG, cursor_row_y(), header_.height);
    if (scrolled != 0 || header_.height != old_height || consumed_) {
        linedoc_view_fit(0);
        linedoc_redraw(0);
        (void)draw();
        const int32_t row = cursor_row_y();
        if ((row < 0 || row > kLastCursorRow) &&
            linedoc_view_follow_cursor(header_.type & ~LINE_MEMO_FLAG, row, header_.height) != 0) {
            linedoc_redraw(0);
            (void)draw();
        }
    }
    consumed_ = false;
    (void)store();
    linedoc_draw_scrollbar();
    fkey_draw_bar();
    linedoc_state.key_state_copy = system_state.shift_state;
    // A colour command whose selection is no longer on, or whose colour has gone, has ended.
    const bool choosing = shared_.colour_mode == 1 || shared_.colour_mode == 2;
    if (choosing && (system_state.shift_state != KEY_STATE_CLIP || shared_.colour == 255)) {
        shared_.colour_mode = 0;
        shared_.colour = 255;
    }
}

// Leaves the edit with the key for the editor loop: the cursor's column goes with it, a
// calculation line keeps where it was scrolled to, the fresh-line state ends (but for the
// result-format keys on an empty calculation line, which act on the result above).
LineEdit::Step LineEdit::leave(int32_t key) {
    result_key_ = key;
    return Step::kLeave;
}

LineEdit::Step LineEdit::leave_stored(int32_t key) {
    (void)store();
    return leave(key);
}

// An empty calculation line is edited as the placeholder.
void LineEdit::mark_empty() {
    if (type() != LINE_CALC || work_.text[0] != 0) return;
    work_.text[0] = kEmptyMarker;
    work_.text[1] = 0;
    cursor_ = 0;
}

LineEdit::Step LineEdit::restart(uint16_t cursor) {
    load();
    mark_empty();
    begin(work_, cursor);
    consumed_ = true;
    return Step::kRestart;
}

LinedocTextEdit LineEdit::text_edit(int32_t* key) {
    return LinedocTextEdit{linedoc_state.current_y,
                           &shared_.colour,
                           &work_,
                           &cursor_,
                           key,
                           &shared_.colour_mode,
                           &memo_,
                           &header_,
                           &shared_.memo_backup,
                           &shared_.memo_undo};
}

// ---- Characters ---------------------------------------------------------------------------

LineEdit::Step LineEdit::type_char(uint16_t code) {
    // On the fresh line after a result an operator goes on from that result's answer.
    if (linedoc_state.ans_prefix != 0 && linedoc_is_operator_token(code) != 0 &&
        type_of(n_ - 1) == LINE_RESULT) {
        const CalcValue* above = linedoc_result_value(n_ - 1);
        uint16_t prefix = 0;
        if (above != nullptr && above->bytes[0] < 0xF0) {
            const int kind = value_kind(*above);
            if (kind == VALUE_KIND_LIST) prefix = kTokenList;
            if (kind == VALUE_KIND_MATRIX) prefix = kTokenMat;
        }
        uint8_t text[MATHED_TEXT_BYTES];
        uint8_t colours[MATHED_TEXT_BYTES];
        for (const uint16_t token : {prefix, kTokenAns}) {
            if (token == 0) continue;
            math_state();
            mathed_type_token({token, 1, text, colours});
            cursor_ = mathed_state.cursor;
        }
    }
    linedoc_state.ans_prefix = 0;
    linedoc_state.modified = 1;
    // Typing drops a memo that waited for UNDO.
    shared_.memo_undo = 0;
    shared_.memo_backup = LineMemo{};
    shared_.memo_backup.colour = LINEDOC_NO_MEMO;
    linedoc_last_action = 0;
    if (plain()) {
        linedoc_text_undo_take(&work_, cursor_);
        if (code == kTokenXVariable) code = 'X';
    }
    uint8_t text[MATHED_TEXT_BYTES];
    uint8_t colours[MATHED_TEXT_BYTES];
    math_state();
    mathed_type_token({code, 1, text, colours});
    cursor_ = mathed_state.cursor;
    // A colour change can no longer be undone once the text changed.
    colour_undo_delete_buffers();
    memo_guard_ = false;
    return Step::kGoOn;
}

// ---- Keys ---------------------------------------------------------------------------------

LineEdit::Step LineEdit::handle(int32_t key, int is_character) {
    if (is_character != 0) return type_char(static_cast<uint16_t>(key));
    if (key_inject_virtual(key) != 0) {
        // A unit category of the OPTN menu: its pad put the chosen unit into the key queue,
        // which the next key wait delivers as if typed.
        return Step::kGoOn;
    }
    if (key > 0 && key < KEY_CTRL_FIRST) return command(key);
    return control(key);
}

LineEdit::Step LineEdit::command(int32_t key) {
    const int template_key = linedoc_matrix_template_command(key);
    if (template_key == LINEDOC_TEMPLATE_TYPE) return type_char(kTokenMatrixTemplate);
    if (template_key == LINEDOC_TEMPLATE_NONE) {
        consumed_ = true;
        return Step::kGoOn;
    }
    switch (key) {
        case LINEDOC_CMD_CHAR_SELECT: {
            const uint16_t chosen = catalog_char_select(0);
            consumed_ = true;
            if (chosen == 0) return Step::kGoOn;
            return type_char(chosen);
        }
        case LINEDOC_CMD_MATRIX:
        case LINEDOC_CMD_LIST:
            (void)store();
            (void)linedoc_open_editor_app(key);
            consumed_ = true;
            return Step::kGoOn;
        case MATHED_CMD_MARKER_COLOUR:
        case MATHED_CMD_CHARACTER_COLOUR:
        case MATHED_CMD_APPLY_COLOUR:
            return edit_key(key);
        case kCmdIgnored:
            return Step::kGoOn;
        case kCmdMemoInsert:
        case kCmdMemoDelete:
        case kCmdMemoView: {
            // The notebook's memo screens work on the stored line.
            if (key != kCmdMemoInsert && !has_memo()) return Step::kGoOn;
            (void)store();
            int32_t column = linedoc_text_char_index(work_.text, cursor_);
            (void)host_command(key, &column);
            reload_header_memo();
            consumed_ = true;
            return Step::kGoOn;
        }
        case kCmdMemoCatalog: {
            (void)store();
            const int32_t before = linedoc_state.current_line;
            int32_t column = linedoc_text_char_index(work_.text, cursor_);
            (void)host_command(key, &column);
            if (linedoc_state.current_line == before) {
                reload_header_memo();
                consumed_ = true;
                return Step::kGoOn;
            }
            // A jump to another memo's line: a calculation line carrying it is shown, a text
            // line is edited from its start.
            const int32_t now = linedoc_state.current_line;
            if (!is_text_type(type_of(now))) return leave(0);
            return restart(0);
        }
        default:
            break;
    }
    if ((key >= LINEDOC_CMD_DELETE_LINE && key <= kCmdLastTextCommand) || key == kCmdPicture) {
        // The text-line commands; on other lines the editor loop acts.
        if (!plain()) return leave_stored(key);
        int32_t k = key;
        const int r = linedoc_text_key(text_edit(&k));
        return result(r, k);
    }
    return leave_stored(key);
}

LineEdit::Step LineEdit::control(int32_t key) {
    switch (key) {
        case KEY_CTRL_XTT: {
            uint16_t code = static_cast<uint16_t>(key_xthetat_char());
            // Outside calculation lines the key types the letter X, not the variable.
            if (code == kTokenXVariable && type() != LINE_CALC) code = 'X';
            return type_char(code);
        }
        case KEY_CTRL_MIXED_FRACTION:
            return type_char(kTokenMixedFraction);
        case KEY_CTRL_OPTN: {
            const auto run = linedoc_host().catalog_run;
            if (run == nullptr) return Step::kGoOn;
            (void)store();
            int32_t chosen = 0;
            const int taken = run(&chosen);
            consumed_ = true;
            if (taken == 1) return type_char(static_cast<uint16_t>(chosen));
            return Step::kGoOn;
        }
        case KEY_CTRL_EXE:
            return exe();
        case KEY_CTRL_EXIT:
        case KEY_CTRL_QUIT:
            return leaving(key);
        case KEY_CTRL_AC:
            linedoc_state.ans_prefix = 0;
            linedoc_state.modified = 1;
            return edit_key(key);
        case KEY_CTRL_DEL:
            return del();
        case KEY_CTRL_UNDO:
            if (linedoc_last_action == LINEDOC_ACTION_SPLIT ||
                linedoc_last_action == LINEDOC_ACTION_JOIN) {
                // The text-line commands undo a split by joining again and a join by splitting.
                int32_t k = key;
                const int r = linedoc_text_key(text_edit(&k));
                return result(r, k);
            }
            return edit_key(key);
        case KEY_CTRL_PASTE: {
            linedoc_state.ans_prefix = 0;
            linedoc_state.modified = 1;
            if (plain() && linedoc_has_template(item_clip_text()) == 0) {
                int32_t k = key;
                const int r = linedoc_text_key(text_edit(&k));
                return result(r, k);
            }
            const int r = math_key(key);
            return result(r, key);
        }
        case KEY_CTRL_UP:
        case KEY_CTRL_DOWN:
        case KEY_CTRL_LEFT:
        case KEY_CTRL_RIGHT:
        case KEY_CTRL_COPY:
        case KEY_CTRL_CUT:
        case KEY_CTRL_CLIP:
        case KEY_CTRL_CLIP_UP:
        case KEY_CTRL_CLIP_LEFT:
        case KEY_CTRL_CLIP_RIGHT:
        case KEY_CTRL_CLIP_DOWN:
            return edit_key(key);
        case KEY_CTRL_SETUP:
        case KEY_CTRL_SHIFT_UP:
        case KEY_CTRL_SHIFT_DOWN:
            return leave_stored(key);
        case KEY_CTRL_REDRAW:
            consumed_ = true;
            return Step::kGoOn;
        default:
            break;
    }
    if (linedoc_is_result_format_key(key)) {
        // On the empty line below a result the editor loop shows that result in the key's form.
        if (type() == LINE_CALC && empty()) return leave_stored(key);
        return Step::kGoOn;
    }
    return Step::kGoOn;
}

// The math editor's edit key on the working line.
int LineEdit::math_key(int32_t key) {
    if (!selection_key(key)) mathed_state.anchor = MATHED_ANCHOR_INACTIVE;
    math_state();
    int k = key;
    return mathed_edit_key({&work_, &cursor_, &k, &shared_.colour, &shared_.colour_mode});
}

LineEdit::Step LineEdit::edit_key(int32_t key) {
    if (plain()) {
        int32_t k = key;
        const int r = linedoc_text_key(text_edit(&k));
        return result(r, k);
    }
    const int r = math_key(key);
    math_memo_rules(key);
    return result(r, key);
}

// The memo of a math line: an emptied line loses it on AC, DEL or cut into the memo backup, and
// UNDO puts it back and takes it again.
void LineEdit::math_memo_rules(int32_t key) {
    int32_t& state = shared_.memo_undo;
    if (key == KEY_CTRL_UNDO && (state == 1 || state == 3)) {
        if (state == 1) {
            memo_ = shared_.memo_backup;
            memo_.changed = 1;
            header_.type |= LINE_MEMO_FLAG;
            state = 3;
        } else {
            linedoc_memo_remove(&memo_, &header_, n_, &work_);
            state = 1;
        }
        memo_guard_ = false;
        consumed_ = true;
        return;
    }
    const bool emptying = key == KEY_CTRL_AC || key == KEY_CTRL_DEL || key == KEY_CTRL_CUT;
    if (has_memo() && empty() && emptying) {
        if (memo_guard_) {
            memo_guard_ = false;
            return;
        }
        shared_.memo_backup = memo_;
        state = 1;
        linedoc_memo_remove(&memo_, &header_, n_, &work_);
        memo_guard_ = true;
        consumed_ = true;
        return;
    }
    state = 0;
    memo_guard_ = false;
}

// What the text-line commands and the math editor answered.
LineEdit::Step LineEdit::result(int r, int32_t key) {
    const int32_t last = linedoc_state.line_count - 1;
    switch (r) {
        case LINEDOC_TEXT_TO_LOOP:
            return leave(key);
        case LINEDOC_TEXT_DONE:
            if (plain() && has_memo() && empty()) {
                shared_.memo_backup = memo_;
                shared_.memo_undo = 1;
                linedoc_memo_remove(&memo_, &header_, n_, &work_);
                consumed_ = true;
            }
            return Step::kGoOn;
        case LINEDOC_TEXT_AT_END:
            if (n_ < last && plain() && type_of(n_ + 1) == LINE_TEXT) {
                return leave_stored(KEY_CTRL_RIGHT);
            }
            return Step::kGoOn;
        case LINEDOC_TEXT_AT_START:
            if (n_ > first_line() && plain() && type_of(n_ - 1) == LINE_TEXT) {
                return leave_stored(KEY_CTRL_LEFT);
            }
            return Step::kGoOn;
        case LINEDOC_TEXT_UP_OUT:
        case LINEDOC_TEXT_DOWN_OUT: {
            const bool up = r == LINEDOC_TEXT_UP_OUT;
            if (up ? n_ <= first_line() : n_ >= last) return Step::kGoOn;
            // The text-line commands left the wanted column in the cursor.
            if (plain()) result_column_ = cursor_;
            return leave_stored(up ? LINEDOC_MOVE_UP : LINEDOC_MOVE_DOWN);
        }
        case LINEDOC_TEXT_JOIN:
            return join();
        case LINEDOC_TEXT_SPLIT:
            return split(KEY_CTRL_UNDO);
        case LINEDOC_TEXT_PICTURE:
            consumed_ = true;
            return Step::kGoOn;
        default:
            return Step::kGoOn;
    }
}

// ---- EXE, the leaving keys, DEL -----------------------------------------------------------

LineEdit::Step LineEdit::split(int32_t key) {
    const int32_t before = linedoc_state.current_line;
    if (linedoc_line_split(&cursor_, &work_, memo_side_, key) == 0 ||
        linedoc_state.current_line == before) {
        return Step::kGoOn;
    }
    if (key == KEY_CTRL_EXE) linedoc_last_action = LINEDOC_ACTION_SPLIT;
    return restart(0);
}

LineEdit::Step LineEdit::join() {
    const uint16_t keep = cursor_;
    cursor_ = 0;
    const int32_t before = linedoc_state.current_line;
    if (linedoc_line_join(&work_, &cursor_, &memo_, &memo_side_) != 0 &&
        linedoc_state.current_line != before) {
        return restart(cursor_);
    }
    cursor_ = keep;
    return Step::kGoOn;
}

LineEdit::Step LineEdit::exe() {
    if (text_line()) {
        // EXE never executes a text line: it splits it, behind a template it stands in.
        const bool power_start =
            work_.text[cursor_] == kPowerHead && work_.text[cursor_ + 1] == kSlotOpen;
        if (power_start ||
            mathed_locate_template(work_.text, work_.text + cursor_, nullptr, nullptr) != nullptr) {
            cursor_ = static_cast<uint16_t>(length());
        }
        return split(KEY_CTRL_EXE);
    }
    if (empty()) {
        // EXE on the empty last line after a result repeats the calculation above.
        const bool last = n_ == linedoc_state.line_count - 1;
        if (!last || n_ < 2 || type_of(n_ - 1) != LINE_RESULT || type_of(n_ - 2) != LINE_CALC) {
            return Step::kGoOn;
        }
        LineHeader above{};
        linedoc_load_line(n_ - 2, &work_, &above, nullptr, LINEDOC_LOAD_TEXT | LINEDOC_LOAD_HEADER);
        header_.width = above.width;
        header_.height = above.height;
        cursor_ = static_cast<uint16_t>(length());
    }
    int position = 0;
    uint16_t error = 0;
    if (eval_paren_complete_colored(&position, work_, &error) != 0) measure();
    measure();
    if (!store()) return Step::kGoOn;
    return leave(LINEDOC_CMD_EXE);
}

LineEdit::Step LineEdit::leaving(int32_t key) {
    if (fkey_current_menu() == kMemoFieldMenu) {
        fkey_close_level();
        return Step::kGoOn;
    }
    if (system_state.insert_mode == 1) {
        system_state.insert_mode = 2;
        return Step::kGoOn;
    }
    if (text_line()) return leave_stored(key);
    // A calculation line gives up its changes: the line as it was when the edit began.
    LineHeader header = loaded_header_;
    MathEditRecord back = loaded_;
    LineMemo memo = memo_copy_;
    memo.changed = 1;
    (void)linedoc_line_replace(&memo, n_, &header, &back);
    abandoned_ = true;
    std::memcpy(undo_text, work_.text, sizeof undo_text);
    std::memcpy(undo_colours, work_.colour, sizeof undo_colours);
    mathed_state.undo_cursor = cursor_;
    mathed_state.undo_colour_on = work_.colour_on;
    header_ = loaded_header_;
    memo_ = memo_copy_;
    if (key == KEY_CTRL_QUIT) return leave(KEY_CTRL_QUIT);
    if (loaded_.text[0] != 0) return leave(0);
    if (empty()) return leave(KEY_CTRL_EXIT);
    // What was typed on a line that was empty goes; the edit stays on the empty line.
    work_.text[0] = 0;
    linedoc_attr_reset(&work_);
    mark_empty();
    cursor_ = 0;
    abandoned_ = false;
    consumed_ = true;
    return Step::kGoOn;
}

void LineEdit::delete_before() {
    if (cursor_ == 0) return;
    const auto from =
        static_cast<int32_t>(mathed_token_before(work_.text, work_.text + cursor_) - work_.text);
    const int32_t n = length();
    const int32_t gone = cursor_ - from;
    std::memmove(work_.text + from, work_.text + cursor_, static_cast<size_t>(n - cursor_) + 1);
    std::memmove(work_.colour + from, work_.colour + cursor_, static_cast<size_t>(n - cursor_));
    std::memset(work_.colour + n - gone, LINEDOC_DEFAULT_ATTR, static_cast<size_t>(gone));
    cursor_ = static_cast<uint16_t>(from);
}

LineEdit::Step LineEdit::del() {
    colour_undo_delete_buffers();
    if (shared_.colour_mode == 1 || shared_.colour_mode == 2) {
        // DEL cancels a colour command in progress.
        shared_.colour_mode = 0;
        shared_.colour = 255;
        lcd_cursor.colour_code.store(COLOR_BLACK);
        fkey_close_level();
        if (math() && cursor_ > 0) {
            cursor_ = static_cast<uint16_t>(mathed_token_before(work_.text, work_.text + cursor_) -
                                            work_.text);
        }
        consumed_ = true;
        return Step::kGoOn;
    }
    if (linedoc_state.key_state_copy == KEY_STATE_CLIP) {
        if (plain()) {
            if (linedoc_selection_started(cursor_) != 0) {
                int32_t k = KEY_CTRL_DEL;
                const int r = linedoc_text_key(text_edit(&k));
                return result(r, k);
            }
            // Only armed: DEL deletes before the cursor as out of CLIP mode.
            linedoc_state.anchor_offset = cursor_;
            linedoc_state.key_state_copy = KEY_STATE_NONE;
            if (system_state.shift_state == KEY_STATE_CLIP) {
                (void)status_set_shift_state(KEY_STATE_NONE);
            }
        } else if (type() == LINE_TEXT_MATH &&
                   (mathed_state.anchor & MATHED_ANCHOR_INACTIVE) == 0 &&
                   mathed_state.anchor != cursor_) {
            return edit_key(KEY_CTRL_DEL);
        }
    }
    const bool text_above = is_text_type(type_of(n_ - 1));
    if (text_line() && empty() && !text_above && n_ + 1 < linedoc_state.line_count &&
        is_text_type(type_of(n_ + 1))) {
        // An empty line under a line of another kind takes the text of the line below in its
        // place: the edit moves there and joins it up.
        linedoc_state.current_y += linedoc_line_height(n_);
        linedoc_state.current_line = n_ + 1;
        load();
        cursor_ = 0;
    }
    if (text_line() && cursor_ == 0) {
        const int32_t before = linedoc_state.current_line;
        if (linedoc_line_join(&work_, &cursor_, &memo_, &memo_side_) != 0) {
            if (linedoc_state.current_line == before) return Step::kGoOn;  // refused
            linedoc_last_action = LINEDOC_ACTION_JOIN;
            return restart(cursor_);
        }
    }
    if (has_memo() && length() == 1) {
        // The last character goes, and the memo of the emptied line waits for UNDO.
        shared_.memo_backup = memo_;
        shared_.memo_undo = 1;
        if (plain()) {
            delete_before();
        } else {
            (void)math_key(KEY_CTRL_DEL);
        }
        linedoc_memo_remove(&memo_, &header_, n_, &work_);
        status_clear_text(1);
        linedoc_state.modified = 1;
        return Step::kGoOn;
    }
    if (plain()) {
        linedoc_text_undo_take(&work_, cursor_);
        linedoc_state.modified = 1;
        delete_before();
        return Step::kGoOn;
    }
    linedoc_state.modified = 1;
    return edit_key(KEY_CTRL_DEL);
}

// ---- The key wait -------------------------------------------------------------------------

void LineEdit::after_wait(int32_t* key, int* is_character) {
    if (*is_character == 0 && *key == KEY_CTRL_EXE && text_line() &&
        system_state.shift_state != linedoc_state.key_state_copy) {
        // EXE splits a text line: the letters typed before it go on.
        (void)status_set_shift_state(linedoc_state.key_state_copy);
    }
    const bool clip_ended = linedoc_state.key_state_copy == KEY_STATE_CLIP &&
                            system_state.shift_state != KEY_STATE_CLIP;
    if (!clip_ended || *key == KEY_CTRL_COPY || *key == KEY_CTRL_CUT || *key == KEY_CTRL_DEL) {
        return;
    }
    // The key ended the CLIP selection.
    lcd_cursor.colour_code.store(COLOR_BLACK);
    if (*is_character == 0 && *key == MATHED_CMD_APPLY_COLOUR) {
        if (math()) {
            fkey_close_level();
            linedoc_redraw(0);
        }
        return;
    }
    if (shared_.colour == 255 && shared_.colour_mode == 0) {
        *key = 0;
        *is_character = 0;
    } else {
        fkey_close_level();
        shared_.colour = 255;
        shared_.colour_mode = 0;
        if (math() && cursor_ > 0) {
            cursor_ = static_cast<uint16_t>(mathed_token_before(work_.text, work_.text + cursor_) -
                                            work_.text);
        }
    }
    mathed_state.anchor = MATHED_ANCHOR_INACTIVE;
    consumed_ = true;
}

int32_t LineEdit::run(int32_t key, int is_character) {
    load();
    const uint8_t kind = type();
    if (kind != LINE_CALC && !is_text_type(kind)) return key;
    const MathEditRecord stored = work_;
    // A character or PASTE as the first key replaces what the line held.
    if (is_character != 0 || key == KEY_CTRL_PASTE) {
        work_.text[0] = 0;
        linedoc_attr_reset(&work_);
    }
    uint16_t cursor = static_cast<uint16_t>(
        linedoc_text_char_offset(work_.text, wanted_ != nullptr ? *wanted_ : 0));
    if (is_character == 0 && (key == KEY_CTRL_LEFT || key == KEY_CTRL_CLIP_LEFT)) {
        cursor = static_cast<uint16_t>(length());
        system_state.insert_mode = 2;
        key = 0;
    } else if (is_character == 0 && (key == KEY_CTRL_RIGHT || key == KEY_CTRL_CLIP_RIGHT)) {
        cursor = 0;
        system_state.insert_mode = 2;
        key = 0;
    }
    if (is_character == 0 && key == KEY_CTRL_EDIT_LINE) key = 0;
    mark_empty();
    begin(stored, cursor);
    consumed_ = true;
    for (;;) {
        {
            // The math editor's state points at this edit's undo buffers only while a key is
            // handled and the line drawn, never while a key is waited for.
            const MathedUndoBuffers buffers(undo_text, undo_colours);
            if (key != 0 || is_character != 0) {
                const Step step = handle(key, is_character);
                if (step == Step::kLeave) break;
            }
            if (!is_edit_line(type_of(linedoc_state.current_line))) {
                // A picture line took the cursor: the edit is over.
                result_key_ = key;
                break;
            }
            draw_and_follow();
        }
        KeyCode code = 0;
        is_character = key_wait(&code);
        key = code;
        if (is_character != 0 && code == 0) key = 0, is_character = 0;
        after_wait(&key, &is_character);
    }
    if (wanted_ != nullptr) {
        *wanted_ =
            result_column_ >= 0 ? result_column_ : linedoc_text_char_index(work_.text, cursor_);
    }
    if (type() == LINE_CALC && !abandoned_) {
        // The line shows where it was scrolled to while it is no longer edited.
        if (uint8_t* record = linedoc_line_record(n_);
            record != nullptr && type_of(n_) == LINE_CALC) {
            const uint16_t scroll =
                header_.width >= MATHED_TOO_WIDE ? static_cast<uint16_t>(1 + cursor_) : 0;
            std::memcpy(record + 4, &scroll, sizeof scroll);
        }
    }
    const bool on_result_above =
        linedoc_is_result_format_key(result_key_) && type() == LINE_CALC && empty();
    if (!on_result_above) linedoc_state.ans_prefix = 0;
    text_cursor_hide();
    return result_key_;
}

}  // namespace

int32_t linedoc_edit_line(int32_t key, int is_character, int32_t* wanted_column) {
    LineEdit edit(wanted_column, linedoc_line_shared());
    return edit.run(key, is_character);
}
