// The edit keys of the math input editor (see mathed_keys.h).
#include "sysui/mathedit/mathed_keys.h"

#include <algorithm>
#include <cstring>

#include "base/key_codes.h"
#include "base/system_state.h"
#include "eval/clip_text.h"
#include "eval/mathed_insert.h"
#include "eval/mathed_layout.h"
#include "storage/clip.h"
#include "sysui/busy_indicator.h"
#include "sysui/color_popup.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/mathedit/mathed_draw.h"
#include "sysui/status_bar.h"

namespace {

// Set in insert_mode to withdraw a standing wrap request.
constexpr uint8_t WRAP_NONE = 2;
constexpr int32_t COLOUR_LEVEL_MENU = 11;  // the function-key level opened while colouring
constexpr uint32_t MARKER_COLOUR_MASK = 0x8087;
constexpr uint32_t CHARACTER_COLOUR_MASK = 0x8000;

// The helpers below work on this one shared state, so mathed_edit_key must make the caller's
// record current before it uses them.
MathEditState& S() {
    return mathed_state;
}

uint8_t* text() {
    return S().text;
}

int length() {
    return mathed_text_length(S().text);
}

int cls(int pos) {
    return mathed_token_class(text() + pos);
}

// Offset of the token before pos, -1 at the start.
int before(int pos) {
    // Tokens differ in length, so the one before is searched for from the start of the text
    // instead of taking pos - 1.
    const uint8_t* p = mathed_token_before(text(), text() + pos);
    return p == nullptr ? -1 : static_cast<int>(p - text());
}

int after(int pos) {
    return pos + mathed_token_bytes(text() + pos);
}

// Accepts the -1 that before gives at the start and answers false for it. In base-n mode the same
// byte does not count as a placeholder.
bool placeholder_at(int pos) {
    return pos >= 0 && text()[pos] == MATHED_PLACEHOLDER && tok_basen_mode() == 0;
}

bool placeholder_before(int pos) {
    return placeholder_at(before(pos));
}

// The two ranges rest on the order of the MC_ constants; a class inserted between them changes the
// answer.
bool is_structure(int c) {
    return (c >= MC_SLOT_OPEN && c <= MC_BODY_CLOSE) || (c >= MC_LIST_OPEN && c <= MC_MATRIX_CLOSE);
}

// A separator counts here and in is_opener_or_separator, because it ends one slot and begins the
// next.
bool is_slot_end(int c) {
    return c == MC_SLOT_CLOSE || c == MC_SEPARATOR || c == MC_LIST_CLOSE || c == MC_MATRIX_CLOSE;
}

bool is_opener_or_separator(int c) {
    return c == MC_SLOT_OPEN || c == MC_SEPARATOR || c == MC_LIST_OPEN || c == MC_MATRIX_OPEN;
}

// A function token counts as an opening bracket, so that the CLIP keys select it together with its
// bracket group.
bool is_bracket_opener(int c) {
    return c == MC_PAREN_OPEN || c == MC_FUNCTION || c == MC_BRACE_OPEN || c == MC_SQUARE_OPEN;
}

bool is_bracket_closer(int c) {
    return c == MC_PAREN_CLOSE || c == MC_BRACE_CLOSE || c == MC_SQUARE_CLOSE;
}

// ---- Cursor movement ---------------------------------------------------------------------------

void step_right() {
    int c = S().cursor;
    const int n = length();
    // From the end the cursor wraps to the start.
    if (c >= n) {
        S().cursor = 0;
        return;
    }
    // Every pass moves at least one token on, so the guard is just an upper bound.
    for (int guard = 0; guard < MATHED_TEXT_BYTES; ++guard) {
        // Once a matrix row close has been passed, only further row brackets are skipped, so the
        // cursor lands on the next row's first token or on whatever follows the rows.
        bool row_closed = text()[c] == MATHED_MATRIX_CLOSE && tok_basen_mode() == 0;
        c = after(c);
        while (c < n && is_structure(cls(c))) {
            const int k = cls(c);
            if (row_closed) {
                if (k != MC_MATRIX_OPEN && k != MC_MATRIX_CLOSE) break;
                c = after(c);
                continue;
            }
            // The end of a slot is a place to stop, since text can be appended there. Behind a
            // placeholder it is not: the cursor stands on the placeholder instead.
            if (is_slot_end(k) && !placeholder_before(c)) break;
            row_closed = k == MC_MATRIX_CLOSE;
            c = after(c);
        }
        // A position right behind a placeholder is no stop either, so the search goes on from
        // there.
        if (c >= n || !placeholder_before(c)) break;
    }
    S().cursor = static_cast<uint16_t>(std::min(c, n));
}

void step_left() {
    int c = S().cursor;
    // Wraps to the end, the counterpart of step_right.
    if (c <= 0) {
        S().cursor = static_cast<uint16_t>(length());
        return;
    }
    c = before(c);
    // Over row closes and row opens between rows, then the other structure codes.
    for (;;) {
        const int k = cls(c);
        const int b = before(c);
        // Between two rows the close and the open are crossed in one move, without the stop at a
        // slot end that the test below would make.
        if ((k == MC_MATRIX_OPEN || k == MC_MATRIX_CLOSE) && b >= 0 &&
            (cls(b) == MC_MATRIX_OPEN || cls(b) == MC_MATRIX_CLOSE)) {
            c = b;
            continue;
        }
        if (!is_structure(k) || b < 0) break;
        // Stops at the end of the slot entered from the right, unless a placeholder fills it; then
        // the cursor goes on to the placeholder.
        if (is_slot_end(k) && !placeholder_at(b)) break;
        c = b;
    }
    // The cursor stands on a placeholder, not behind it, so that typing replaces it.
    if (placeholder_before(c)) c = before(c);
    S().cursor = static_cast<uint16_t>(c);
}

// ---- Editing helpers ---------------------------------------------------------------------------

// Removes count bytes at pos (text and, while on, colours).
void remove_bytes(int pos, int count) {
    const int n = length();
    if (count <= 0 || pos + count > n) return;
    // The + 1 takes the terminator along.
    std::memmove(text() + pos, text() + pos + count, static_cast<size_t>(n - pos - count + 1));
    // Clears what the move left behind the new terminator: with length 10 and count 3 the
    // terminator lands on 7, and bytes 8 and 9 are zeroed.
    std::memset(text() + n - count + 1, 0, static_cast<size_t>(count - 1) + 0);
    // Colours have no terminator, so the whole rest of the array moves to stay in step with the
    // text.
    if (S().colour_on != 0 && S().colour != nullptr) {
        std::memmove(S().colour + pos, S().colour + pos + count,
                     static_cast<size_t>(MATHED_TEXT_BYTES - pos - count));
    }
}

// Inserts bytes at pos (colours: null for the default colour).
bool insert_bytes(int pos, const uint8_t* bytes, const uint8_t* colours, int count) {
    const int n = length();
    // Tested before anything moves, so a refusal leaves text and colours as they were.
    if (n + count > MATHED_TEXT_MAX) return false;
    std::memmove(text() + pos + count, text() + pos, static_cast<size_t>(n - pos + 1));
    std::memcpy(text() + pos, bytes, static_cast<size_t>(count));
    if (S().colour_on != 0 && S().colour != nullptr) {
        // The colours pushed past the end of the array are dropped; they lie behind the end of the
        // text.
        std::memmove(S().colour + pos + count, S().colour + pos,
                     static_cast<size_t>(MATHED_TEXT_BYTES - pos - count));
        for (int i = 0; i < count; ++i) {
            S().colour[pos + i] = colours != nullptr ? colours[i] : MATHED_ATTR_DEFAULT;
        }
    }
    return true;
}

// After a removal at pos: a gap between a slot opener and a slot end gets a placeholder.
void fill_gap(int pos) {
    // An opener or separator directly followed by a slot end means the removal emptied the slot.
    // An empty slot would leave the cursor nothing to stand on.
    const int b = before(pos);
    if (b < 0 || !is_opener_or_separator(cls(b)) || !is_slot_end(cls(pos))) return;
    // The placeholder takes the colour of the opener or separator before it.
    const uint8_t attr = S().colour != nullptr ? S().colour[b] : MATHED_ATTR_DEFAULT;
    const uint8_t ph = MATHED_PLACEHOLDER;
    insert_bytes(pos, &ph, &attr, 1);
}

void snapshot() {
    MathEditState& s = S();
    // Text and colours are saved when there are buffers for them, the cursor and the colour switch
    // in any case. mathed_undo_swap brings back the same four.
    if (s.undo_text != nullptr) std::memcpy(s.undo_text, s.text, MATHED_TEXT_BYTES);
    if (s.undo_colours != nullptr && s.colour != nullptr) {
        std::memcpy(s.undo_colours, s.colour, MATHED_TEXT_BYTES);
    }
    s.undo_cursor = s.cursor;
    s.undo_colour_on = s.colour_on;
}

// The host keeps the anchor active while its selection lasts (the SHIFT/ALPHA byte already
// left the CLIP state when a menu command such as the colour's arrives).
bool selection_active() {
    // An inactive anchor is kept as the complement of its offset, which sets the tested bit.
    // Anchor and cursor at the same place select nothing.
    return (S().anchor & MATHED_ANCHOR_INACTIVE) == 0 && S().anchor != S().cursor;
}

// last is exclusive and the direction does not matter: anchor 7 with cursor 3 gives 3 and 7, the
// bytes 3 to 6.
void selection_range(int* first, int* last) {
    *first = std::min<int>(S().anchor, S().cursor);
    *last = std::max<int>(S().anchor, S().cursor);
}

void delete_selection() {
    int first = 0;
    int last = 0;
    selection_range(&first, &last);
    remove_bytes(first, last - first);
    // If fill_gap then puts a placeholder at first, the cursor is already standing on it.
    S().cursor = static_cast<uint16_t>(first);
    // Complemented, the anchor is inactive again and the selection is over.
    S().anchor = static_cast<uint16_t>(~first);
    fill_gap(first);
}

// ---- Templates: slots and dissolving -----------------------------------------------------------

// Offsets of the slots of the template at head (contents start and length).
struct Slots {
    // Offsets count from the start of the text, not from the head, and hold only until the text
    // changes.
    int count = 0;
    int start[4] = {};
    int len[4] = {};
};

Slots slots_of(int head) {
    Slots s;
    const uint8_t* h = text() + head;
    s.count = mathed_slot_count(h);
    // start and len have room for four slots, so the slot count may not exceed that.
    for (int i = 0; i < s.count; ++i) {
        s.start[i] = head + mathed_slot_offset(i, h);
        s.len[i] = mathed_slot_length(text() + s.start[i]);
    }
    return s;
}

bool slot_is_placeholder(const Slots& s, int i) {
    return s.len[i] == 1 && placeholder_at(s.start[i]);
}

bool all_placeholders(int head) {
    const int kind = mathed_template_kind(text() + head);
    if (kind == 6 || kind == 7) {
        // Lists and matrices: every element a placeholder.
        const int end = head + mathed_template_length(text() + head);
        // Runs from behind the head's own token to the closing token; the row and element brackets
        // in between do not count as contents.
        for (int i = head + mathed_token_bytes(text() + head); i < end; i = after(i)) {
            const int k = cls(i);
            if (!is_structure(k) && !placeholder_at(i)) return false;
        }
        return true;
    }
    // A template without slots passes this test and so counts as empty.
    const Slots s = slots_of(head);
    for (int i = 0; i < s.count; ++i) {
        if (!slot_is_placeholder(s, i)) return false;
    }
    return true;
}

// Removes the template at head and puts the contents of its kept slots in its place. The
// cursor goes to the start of the kept contents, or after the upper slot's when from_lower.
void dissolve(int head, bool from_lower) {
    const int index = mathed_template_index(text() + head);
    // end is the offset of the closing token, so its own bytes are added when the template is
    // removed.
    const int end = head + mathed_template_length(text() + head);
    const int close_bytes = mathed_token_bytes(text() + end);
    const Slots s = slots_of(head);
    bool keep[4] = {false, false, false, false};
    // A fraction, root or power keeps all its slots, so nothing typed there is lost. An integral
    // or sum keeps slot 0 and TPL_LOGAB slot 1; the contents of their other slots go.
    switch (index) {
        case TPL_SQRT:
        case TPL_ABS:
        case TPL_EXP:
        case TPL_TEN_POWER:
        case TPL_POWER:
        case TPL_XROOT:
        case TPL_FRACTION:
        case TPL_MIXED:
            for (int i = 0; i < s.count; ++i) keep[i] = true;
            break;
        case TPL_DERIV:
        case TPL_DERIV2:
        case TPL_INTEGRAL:
        case TPL_SUM:
            keep[0] = true;
            break;
        case TPL_LOGAB:
            keep[1] = true;
            break;
        default:
            break;  // a list or matrix keeps nothing
    }
    // The kept contents are copied out first, because they lie inside the range that is removed.
    uint8_t kept[MATHED_TEXT_BYTES];
    uint8_t kept_colours[MATHED_TEXT_BYTES];
    int n = 0;
    int upper_end = 0;
    for (int i = 0; i < s.count; ++i) {
        // Placeholders are left behind, so that none ends up in the middle of the joined text.
        if (keep[i] && !slot_is_placeholder(s, i)) {
            std::memcpy(kept + n, text() + s.start[i], static_cast<size_t>(s.len[i]));
            if (S().colour != nullptr) {
                std::memcpy(kept_colours + n, S().colour + s.start[i],
                            static_cast<size_t>(s.len[i]));
            }
            n += s.len[i];
        }
        // Marks where slot 0's contents end. A fraction 12 over 345 at offset 4 becomes 12345 with
        // upper_end 2, so from_lower puts the cursor at 6, between 2 and 3.
        if (i == 0) upper_end = n;
    }
    remove_bytes(head, end + close_bytes - head);
    insert_bytes(head, kept, S().colour != nullptr ? kept_colours : nullptr, n);
    S().cursor = static_cast<uint16_t>(head + (from_lower ? upper_end : 0));
    // Matters when nothing was kept: the template may have been the sole content of an outer slot,
    // which then needs a placeholder.
    fill_gap(head + n);
}

// ---- DEL ---------------------------------------------------------------------------------------

int key_delete(uint32_t last_key) {
    MathEditState& s = S();
    // A selection comes before all else; the rest of this method deletes by single tokens or
    // templates.
    if (selection_active()) {
        delete_selection();
        return MATHED_KEY_DONE_EDIT;
    }
    // In CLIP state without a selection DEL does nothing.
    if (system_state.shift_state == KEY_STATE_CLIP) return MATHED_KEY_REFUSED;
    const int n = length();
    const uint8_t* at = text() + s.cursor;
    // The cursor stands on the empty base of a power, as when a power was inserted where no
    // operand came before it.
    const bool on_base = placeholder_at(s.cursor) && mathed_template_index(at + 1) == TPL_POWER;
    // Splits the key code into token bytes so that its class can be looked up: 0x1234 gives 0x12,
    // 0x34, and a one-byte code leaves the second byte zero.
    uint8_t key_token[3] = {static_cast<uint8_t>(last_key > 0xFF ? last_key >> 8 : last_key),
                            static_cast<uint8_t>(last_key > 0xFF ? last_key & 0xFF : 0), 0};
    const bool template_key = last_key != 0 && mathed_token_class_raw(key_token) == MC_HEAD;
    // DEL right after one of these keys takes back the whole insertion by swapping in the
    // snapshot. mathed_edit_key has already zeroed s.last_key, so the value handed over counts for
    // this key press alone.
    if (last_key == MATHED_KEY_SQUARE || last_key == MATHED_KEY_CUBE_ROOT ||
        last_key == MATHED_KEY_RECIPROCAL || last_key == MATHED_HEAD_MIXED ||
        (template_key && on_base)) {
        mathed_undo_swap();
        return MATHED_KEY_DONE;
    }
    if (s.cursor >= n) {
        // With the cursor at the end and no further than 1, the text holds one byte at most and is
        // simply emptied.
        if (s.cursor <= 1) {
            remove_bytes(0, n);
            s.cursor = 0;
            return MATHED_KEY_DONE;
        }
        const int last = before(n);
        // At the end the last token goes directly. A one-byte structure code is left to the loop
        // below, which looks at the template it belongs to.
        if (!is_structure(cls(last)) || mathed_token_bytes(text() + last) == 2) {
            remove_bytes(last, n - last);
            s.cursor = static_cast<uint16_t>(last);
            fill_gap(last);
            return MATHED_KEY_DONE;
        }
    }
    // step_left moves the cursor during the search, so a refusal has to put it back.
    const uint16_t start_cursor = s.cursor;
    for (int guard = 0; guard < MATHED_TEXT_BYTES; ++guard) {
        // Tested before step_left, which would wrap from 0 to the end of the text and delete
        // there.
        if (s.cursor == 0) return MATHED_KEY_REFUSED;
        step_left();
        const int target = s.cursor;
        const int k = cls(target);
        if (k == MC_HEAD) {
            const int index = mathed_template_index(text() + target);
            // In these templates the cursor just moves out to the left while a slot other than the
            // last still holds something. A placeholder over 5 dissolves and leaves 5; 5 over a
            // placeholder stays.
            if (index == TPL_FRACTION || index == TPL_XROOT || index == TPL_MIXED) {
                const Slots sl = slots_of(target);
                bool leading_empty = true;
                for (int i = 0; i + 1 < sl.count; ++i) {
                    leading_empty = leading_empty && slot_is_placeholder(sl, i);
                }
                if (!leading_empty) return MATHED_KEY_DONE;  // only the cursor moves
            }
            dissolve(target, false);
            return MATHED_KEY_DONE;
        }
        const bool ph = placeholder_at(target);
        // The step came to a placeholder or out of a slot's start, so the template around the
        // target decides what happens.
        if (ph || k == MC_SLOT_CLOSE || k == MC_SEPARATOR || k == MC_LIST_CLOSE ||
            k == MC_MATRIX_CLOSE) {
            const uint8_t* head_p =
                mathed_locate_template(text(), text() + target + (ph ? 0 : 0), nullptr, nullptr);
            // No template around it: a lone placeholder cannot be deleted, and any other code is
            // passed over in the search for something to delete.
            if (head_p == nullptr) {
                if (ph) {
                    s.cursor = start_cursor;
                    return MATHED_KEY_REFUSED;
                }
                continue;
            }
            const int head = static_cast<int>(head_p - text());
            const int index = mathed_template_index(head_p);
            // The slot that closes here is directly followed by another, so the cursor came from
            // the start of the lower slot.
            const bool boundary = k == MC_SLOT_CLOSE && text()[after(target)] == MATHED_SLOT_OPEN;
            const bool stacked = index == TPL_FRACTION || index == TPL_XROOT;
            // An empty template goes as a whole. A fraction or TPL_XROOT also dissolves from an
            // empty slot or from the start of its lower slot, where the cursor then stays between
            // the two joined contents.
            if (all_placeholders(head) || (stacked && (ph || boundary))) {
                dissolve(head, stacked && boundary);
                return MATHED_KEY_DONE;
            }
            // Deleting this placeholder would leave its slot empty while the template still has
            // contents elsewhere, so the key is refused.
            if (ph) {
                s.cursor = start_cursor;
                return MATHED_KEY_REFUSED;
            }
            continue;  // the last token of the slot before
        }
        if (k == MC_BODY_CLOSE || k == MC_MATRIX_OPEN || k == MC_LIST_OPEN) continue;
        // An ordinary token.
        remove_bytes(target, mathed_token_bytes(text() + target));
        // If that was the slot's last token, a placeholder takes its place and the cursor stands
        // on it.
        fill_gap(target);
        return MATHED_KEY_DONE;
    }
    return MATHED_KEY_REFUSED;
}

// ---- Up and down -------------------------------------------------------------------------------

// The slot range [first, last] of the target for a move up (dir -1) or down (+1) from slot
// (and column) of the template at head; false when it gives no move.
bool target_slot(int head, int slot, int column, int dir, int* first, int* last) {
    const uint8_t* h = text() + head;
    const int index = mathed_template_index(h);
    int to = -1;
    int to_last = -1;
    switch (index) {
        // Up leads to slot 2 and down to slot 1, from whichever slot the cursor is in.
        case TPL_INTEGRAL:
            to = dir < 0 ? 2 : 1;
            break;
        case TPL_FRACTION:
            to = dir < 0 ? 0 : 1;
            break;
        case TPL_SUM:
            // Up leads to slot 3. Down covers slots 1 and 2 as one range, so the caller can take
            // the nearest position in either; from slot 2 there is nothing below.
            if (dir < 0) {
                to = 3;
            } else if (slot != 2) {
                to = 1;
                to_last = 2;
            }
            break;
        case TPL_MIXED:
            // Slot 0 stands beside the fraction, so neither direction moves from it.
            if (slot != 0) to = dir < 0 ? 1 : 2;
            break;
        case TPL_MATRIX: {
            // For a matrix slot is the row, and the column stays the same. An element offset of 0
            // means there is no such element, as below the last row.
            const int row = slot + dir;
            if (row < 0) return false;
            const int e = mathed_matrix_element_offset(h, row, column);
            if (e == 0) return false;
            *first = head + e;
            *last = *first + mathed_slot_length(text() + *first);
            return true;
        }
        default:
            return false;
    }
    // Already in the target slot counts as no move, which lets the search go on in the template
    // outside.
    if (to < 0 || to == slot) return false;
    *first = head + mathed_slot_offset(to, h);
    // For a single target slot the range ends with that slot; otherwise it runs on to the end of
    // the last one.
    const int end_slot = to_last >= 0 ? to_last : to;
    const int end_start = head + mathed_slot_offset(end_slot, h);
    *last = end_start + mathed_slot_length(text() + end_start);
    return true;
}

// The innermost template around the cursor with a slot above or below: head and the target
// slot range; -1 when none.
int template_with_target(int dir, int* first, int* last) {
    const uint8_t* p = text() + S().cursor;
    while (true) {
        int slot = 0;
        int column = 0;
        const uint8_t* head = mathed_locate_template(text(), p, &slot, &column);
        if (head == nullptr) return -1;
        const int h = static_cast<int>(head - text());
        if (target_slot(h, slot, column, dir, first, last)) return h;
        // The head lies in a slot of the outer template, so searching from it finds that one. In
        // the lower part of a fraction that itself stands above another bar, down thus reaches the
        // outer lower part.
        p = head;  // the next template outward
    }
}

int key_up_down(int dir) {
    MathEditState& s = S();
    int first = 0;
    int last = 0;
    if (template_with_target(dir, &first, &last) < 0) {
        return dir < 0 ? MATHED_KEY_UP_UNUSED : MATHED_KEY_DOWN_UNUSED;
    }
    // The cursor's drawn position, then the nearest position of the target slot.
    const uint8_t saved_mode = s.layout_mode;
    // The walks below change mode and font in the shared state, so both are put back afterwards.
    const uint8_t saved_font = s.font;
    s.font = MATHED_FONT_NORMAL;
    s.layout_mode = MATHED_LOCATE;
    LayoutBox box{};
    // Must run first: the nearest-position walk compares against the place this one finds for the
    // cursor. Both need the display's real text widths.
    mathed_measure(s.text, &box, 0, 0, mathed_display_canvas());
    s.layout_mode = MATHED_NEAREST;
    s.nearest_first = static_cast<uint16_t>(first);
    s.nearest_last = static_cast<uint16_t>(last);
    mathed_measure(s.text, &box, 0, 0, mathed_display_canvas());
    s.layout_mode = saved_mode;
    s.font = saved_font;
    // A negative position means that none was found in the range; the cursor then goes to the
    // start of the target slot.
    s.cursor = static_cast<uint16_t>(s.nearest_position >= 0 ? s.nearest_position : first);
    return MATHED_KEY_DONE;
}

// ---- CLIP selection ----------------------------------------------------------------------------

void activate_anchor() {
    // Complementing again recovers the offset: 5 is kept as 0xFFFA and becomes 5 here. An anchor
    // that is already active stays where it is.
    if ((S().anchor & MATHED_ANCHOR_INACTIVE) != 0) S().anchor = static_cast<uint16_t>(~S().anchor);
}

// Selects from the head to behind the closing token, so that copying or cutting cannot split a
// template.
void select_template(int head) {
    const int end = head + mathed_template_length(text() + head);
    S().anchor = static_cast<uint16_t>(head);
    S().cursor = static_cast<uint16_t>(end + mathed_token_bytes(text() + end));
}

int clip_up_down(int dir) {
    activate_anchor();
    int first = 0;
    int last = 0;
    const int head = template_with_target(dir, &first, &last);
    if (head < 0) return MATHED_KEY_REFUSED;
    // The target range is not used here; that a slot exists above or below only decides which
    // template is selected. The cursor ends behind it, so the next press searches from outside.
    select_template(head);
    return MATHED_KEY_DONE;
}

int clip_left() {
    MathEditState& s = S();
    activate_anchor();
    if (s.cursor == 0) return MATHED_KEY_REFUSED;
    const int b = before(s.cursor);
    const int k = cls(b);
    // The token to the left closes a template, so the cursor jumps to its head and takes the
    // template in whole.
    if (k == MC_SLOT_CLOSE || k == MC_BODY_CLOSE || k == MC_LIST_CLOSE || k == MC_MATRIX_CLOSE) {
        const uint8_t* head = mathed_template_of_close(text(), text() + b);
        if (head != nullptr) s.cursor = static_cast<uint16_t>(head - text());
        return MATHED_KEY_DONE;
    }
    // The cursor is at the start of a slot and cannot leave it alone, so the whole surrounding
    // template becomes the selection. The swap puts the cursor at its head, ready to go further
    // left.
    if (is_opener_or_separator(k)) {
        const uint8_t* head = mathed_locate_template(text(), text() + s.cursor, nullptr, nullptr);
        if (head != nullptr) {
            const int h = static_cast<int>(head - text());
            select_template(h);
            std::swap(s.anchor, s.cursor);
        }
        return MATHED_KEY_DONE;
    }
    // Jumps to the matching opening bracket, or moves by one token when there is none.
    if (is_bracket_closer(k)) {
        const uint8_t* open = mathed_find_open_bracket(text(), text() + b);
        s.cursor = static_cast<uint16_t>(open != nullptr ? open - text() : b);
        return MATHED_KEY_DONE;
    }
    // An opening bracket left of the anchor draws its closing one into the selection: in (12) with
    // anchor 2 and cursor 1 the anchor moves to 4 and the cursor to 0. max keeps an anchor that is
    // already further right.
    if (is_bracket_opener(k) && b < s.anchor) {
        bool found = false;
        const int group = mathed_bracket_group_length(text() + b, &found);
        const int end = b + group + (found ? mathed_token_bytes(text() + b + group) : 0);
        s.anchor = static_cast<uint16_t>(std::max<int>(s.anchor, end));
        s.cursor = static_cast<uint16_t>(b);
        return MATHED_KEY_DONE;
    }
    s.cursor = static_cast<uint16_t>(b);
    return MATHED_KEY_DONE;
}

int clip_right() {
    MathEditState& s = S();
    activate_anchor();
    const int n = length();
    if (s.cursor >= n) return MATHED_KEY_REFUSED;
    const int c = s.cursor;
    const int k = cls(c);
    // Passes over the whole template, closing token included.
    if (k == MC_HEAD) {
        const int end = c + mathed_template_length(text() + c);
        s.cursor = static_cast<uint16_t>(end + mathed_token_bytes(text() + end));
        return MATHED_KEY_DONE;
    }
    // At the end of a slot the selection grows to the whole surrounding template, as in clip_left,
    // but with the cursor behind it.
    if (is_slot_end(k) || k == MC_BODY_CLOSE) {
        const uint8_t* head = mathed_locate_template(text(), text() + c, nullptr, nullptr);
        if (head != nullptr) select_template(static_cast<int>(head - text()));
        return MATHED_KEY_DONE;
    }
    // Takes the bracket group with its closing bracket; without one the group's length alone
    // decides.
    if (is_bracket_opener(k)) {
        bool found = false;
        const int group = mathed_bracket_group_length(text() + c, &found);
        s.cursor =
            static_cast<uint16_t>(c + group + (found ? mathed_token_bytes(text() + c + group) : 0));
        return MATHED_KEY_DONE;
    }
    // The closing bracket belongs to an opening one that may lie before the anchor, so the anchor
    // moves back to it: in (12) with anchor 2 and cursor 3 they become 0 and 4.
    if (is_bracket_closer(k) && c >= s.anchor) {
        const uint8_t* open = mathed_find_open_bracket(text(), text() + c);
        if (open != nullptr) s.anchor = static_cast<uint16_t>(open - text());
        s.cursor = static_cast<uint16_t>(after(c));
        return MATHED_KEY_DONE;
    }
    s.cursor = static_cast<uint16_t>(after(c));
    return MATHED_KEY_DONE;
}

void enter_clip_mode() {
    status_set_shift_state(KEY_STATE_CLIP);
    system_state.insert_mode = WRAP_NONE;
    // Inactive until the first CLIP arrow key turns it into an offset, so entering the mode
    // selects nothing yet.
    S().anchor = static_cast<uint16_t>(~S().cursor);
}

int copy_or_cut(bool cut) {
    if (!selection_active()) return MATHED_KEY_DONE;
    int first = 0;
    int last = 0;
    selection_range(&first, &last);
    // A lone placeholder has no content worth storing.
    if (last - first == 1 && placeholder_at(first)) return MATHED_KEY_REFUSED;
    if (item_clip_store(text() + first, static_cast<uint32_t>(last - first), CLIP_FORM_NATURAL) !=
        0) {
        err_box(CALC_ERR_MEMORY, 1);
        return MATHED_KEY_REFUSED;
    }
    // Reached only once the clip is stored, so a failed store leaves the text uncut.
    if (cut) delete_selection();
    return MATHED_KEY_DONE_EDIT;
}

int paste() {
    const uint8_t* clip = item_clip_text_checked();
    if (clip == nullptr) return MATHED_KEY_DONE_EDIT;
    uint8_t tokens[MATHED_TEXT_BYTES + 2] = {};
    int n = 0;
    while (n < MATHED_TEXT_BYTES && clip[n] != 0) n += mathed_token_bytes(clip + n);
    // A clip too long for the text is dropped whole, not cut short. Stepping by tokens can pass
    // the limit by a byte, hence the comparison with >=.
    if (n >= MATHED_TEXT_BYTES) return MATHED_KEY_DONE_EDIT;
    std::memcpy(tokens, clip, static_cast<size_t>(n));
    mathed_insert_text(tokens, nullptr, n);
    return MATHED_KEY_DONE_EDIT;
}

// ---- Colours -----------------------------------------------------------------------------------

int pick_colour(int command, uint8_t* chosen, int* colour_mode) {
    MathEditState& s = S();
    // The popup starts from the colour of the token before the cursor, or from the default when
    // there is none or colours are off.
    const int b = before(s.cursor);
    const bool marker = command == MATHED_CMD_MARKER_COLOUR;
    uint8_t attr =
        b >= 0 && s.colour_on != 0 && s.colour != nullptr ? s.colour[b] : MATHED_ATTR_DEFAULT;
    // An attribute of 0x21 means marker colour 2 and character colour 1.
    uint8_t colour =
        marker ? static_cast<uint8_t>((attr >> 4) & 7) : static_cast<uint8_t>(attr & 0x0F);
    if (!marker && s.cursor == 0) colour = COLOR_CHOICE_CLEAR;
    popup_choose_color(0, &colour, COLOR_LIST_10,
                       marker ? MARKER_COLOUR_MASK : CHARACTER_COLOUR_MASK, 1);
    *chosen = colour;
    // Nothing was chosen: no colour mode is set and CLIP mode is not entered.
    if (colour == COLOR_CHOICE_NONE) return MATHED_KEY_DONE;
    fkey_open_level(COLOUR_LEVEL_MENU);
    *colour_mode = marker ? MATHED_COLOUR_MARKER : MATHED_COLOUR_CHARACTER;
    // The colour is only chosen so far. The range is now marked with the CLIP arrows, and
    // apply_colour then uses both.
    enter_clip_mode();
    return MATHED_KEY_DONE;
}

int apply_colour(uint8_t* chosen, int* colour_mode) {
    MathEditState& s = S();
    if (!selection_active() || s.colour == nullptr) return MATHED_KEY_REFUSED;
    // The array may hold leftovers while colours are off, so it is set to the default before they
    // are switched on.
    if (s.colour_on == 0) {
        std::memset(s.colour, MATHED_ATTR_DEFAULT, MATHED_TEXT_BYTES);
        s.colour_on = 1;
    }
    const bool marker = *colour_mode == MATHED_COLOUR_MARKER;
    uint8_t colour = *chosen;
    // Clearing means a white marker or a black character.
    if (colour == COLOR_CHOICE_CLEAR) colour = marker ? COLOR_WHITE : COLOR_BLACK;
    int first = 0;
    int last = 0;
    selection_range(&first, &last);
    // last is exclusive, so the last byte to colour is last - 1. The mode set afterwards ends the
    // pending state that blocks keys in mathed_edit_key.
    mathed_set_attr_range(last - 1, first, colour,
                          marker ? MATHED_ATTR_MARKER : MATHED_ATTR_CHARACTER, s.colour);
    *colour_mode = MATHED_COLOUR_APPLIED;
    *chosen = COLOR_CHOICE_NONE;
    return MATHED_KEY_DONE_EDIT;
}

// These keys withdraw a wrap request in mathed_edit_key. KEY_CTRL_CLIP is not among them because
// enter_clip_mode does the same itself.
bool is_edit_key(int key) {
    return key == KEY_CTRL_LEFT || key == KEY_CTRL_RIGHT || key == KEY_CTRL_UP ||
           key == KEY_CTRL_DOWN || key == KEY_CTRL_AC || key == KEY_CTRL_DEL ||
           key == KEY_CTRL_UNDO || key == KEY_CTRL_COPY || key == KEY_CTRL_CUT ||
           key == KEY_CTRL_PASTE || key == KEY_CTRL_CLIP_UP || key == KEY_CTRL_CLIP_DOWN ||
           key == KEY_CTRL_CLIP_LEFT || key == KEY_CTRL_CLIP_RIGHT;
}

}  // namespace

void mathed_undo_swap() {
    MathEditState& s = S();
    // Without an undo buffer nothing changes, not even the cursor.
    if (s.undo_text == nullptr) return;
    uint8_t swap[MATHED_TEXT_BYTES];
    std::memcpy(swap, s.text, MATHED_TEXT_BYTES);
    std::memcpy(s.text, s.undo_text, MATHED_TEXT_BYTES);
    // The present text becomes the snapshot, so a second swap brings it back.
    std::memcpy(s.undo_text, swap, MATHED_TEXT_BYTES);
    if (s.colour != nullptr && s.undo_colours != nullptr) {
        std::memcpy(swap, s.colour, MATHED_TEXT_BYTES);
        std::memcpy(s.colour, s.undo_colours, MATHED_TEXT_BYTES);
        std::memcpy(s.undo_colours, swap, MATHED_TEXT_BYTES);
    }
    std::swap(s.cursor, s.undo_cursor);
    std::swap(s.colour_on, s.undo_colour_on);
}

void mathed_cursor_step(int direction) {
    if (direction == 0) {
        step_left();
    } else {
        step_right();
    }
}

const uint8_t* mathed_cursor_prev(int direction) {
    // A non-zero direction gives the token at the cursor, zero the one before it, which is null at
    // the start of the text.
    if (direction != 0) return text() + S().cursor;
    return mathed_token_before(text(), text() + S().cursor);
}

// Answers 0 on every path, so the caller sees from the cursor, not from the result, whether
// anything went in.
int mathed_insert_text(const uint8_t* tokens, const uint8_t* colours, int length_in) {
    MathEditState& s = S();
    system_state.insert_mode = WRAP_NONE;
    busy_draw_first_frame();
    if (length_in <= 0 || length_in >= MATHED_TEXT_BYTES) return 0;
    int at = s.cursor;
    int n = length();
    const bool on_placeholder = placeholder_at(at) && is_slot_end(cls(after(at)));
    // A placeholder under the cursor is replaced by what is inserted.
    const int removed = placeholder_at(at) ? 1 : 0;
    // One byte more than the text, for the placeholder that may go in front.
    uint8_t piece[MATHED_TEXT_BYTES + 1];
    uint8_t piece_colours[MATHED_TEXT_BYTES + 1];
    int m = 0;
    const int first_class = mathed_token_class(tokens);
    const int b = before(at);
    const bool after_opener = b >= 0 && is_opener_or_separator(cls(b));
    // A power with no operand before it gets a placeholder as its base.
    const bool needs_base =
        mathed_template_index(tokens) == TPL_POWER && !mathed_ends_operand(text(), text() + at);
    // The other case is a slot end inserted right behind an opener, which would leave that slot
    // empty.
    if ((after_opener && is_slot_end(first_class)) || needs_base) {
        piece[m] = MATHED_PLACEHOLDER;
        piece_colours[m++] = MATHED_ATTR_DEFAULT;
    }
    std::memcpy(piece + m, tokens, static_cast<size_t>(length_in));
    for (int i = 0; i < length_in; ++i) {
        piece_colours[m + i] = colours != nullptr ? colours[i] : MATHED_ATTR_DEFAULT;
    }
    m += length_in;
    // Tested before the old placeholder is removed, so a refused insertion changes nothing.
    // Replacing a placeholder by 3 bytes lengthens the text by 2.
    if (n - removed + m > MATHED_TEXT_MAX) return 0;
    (void)on_placeholder;
    if (removed != 0) {
        remove_bytes(at, 1);
        n -= 1;
    }
    insert_bytes(at, piece, piece_colours, m);
    s.cursor = static_cast<uint16_t>(at + m);
    return 0;
}

int mathed_edit_key(const MathEditKeyRequest& request) {
    MathEditState& s = S();
    MathEditRecord& record = *request.record;
    // The order matters: the text is ended first, then made current, because length() in the
    // cursor's clamp reads it through the shared state.
    mathed_text_terminate(record.text);
    mathed_state_use(record);
    s.cursor = static_cast<uint16_t>(std::min<int>(*request.cursor, length()));
    const int key = *request.key;
    const uint32_t last_key = s.last_key;
    // Cleared for every key, so what DEL does after a template key depends on the key directly
    // before it.
    s.last_key = 0;
    int& colour_mode = *request.colour_mode;
    uint8_t& chosen = *request.chosen_colour;
    const bool pending =
        colour_mode == MATHED_COLOUR_MARKER || colour_mode == MATHED_COLOUR_CHARACTER;
    int result = MATHED_KEY_REFUSED;
    // While a chosen colour waits for its range, these keys are reported as done without doing
    // anything, so text and selection stay as they are. The arrow keys left out here still work.
    if (pending &&
        (key == KEY_CTRL_AC || key == KEY_CTRL_UP || key == KEY_CTRL_DOWN || key == KEY_CTRL_DEL ||
         key == KEY_CTRL_COPY || key == KEY_CTRL_UNDO || key == KEY_CTRL_CUT)) {
        result = MATHED_KEY_DONE;
    } else {
        // DEL and UNDO may swap the snapshot back in; taking a new one first would overwrite the
        // very text they are to restore.
        if (key != KEY_CTRL_DEL && key != KEY_CTRL_UNDO) snapshot();
        if (is_edit_key(key)) {
            system_state.insert_mode = WRAP_NONE;
            // An empty text may still have colours from an earlier one, which new characters must
            // not take on.
            if (length() == 0 && s.colour != nullptr) {
                std::memset(s.colour, MATHED_ATTR_DEFAULT, MATHED_TEXT_BYTES);
            }
        }
        switch (key) {
            case KEY_CTRL_RIGHT:
                step_right();
                result = MATHED_KEY_DONE;
                break;
            case KEY_CTRL_LEFT:
                step_left();
                result = MATHED_KEY_DONE;
                break;
            case KEY_CTRL_UP:
                result = key_up_down(-1);
                break;
            case KEY_CTRL_DOWN:
                result = key_up_down(1);
                break;
            case KEY_CTRL_AC:
                std::memset(s.text, 0, MATHED_TEXT_BYTES);
                if (s.colour_on != 0 && s.colour != nullptr) {
                    std::memset(s.colour, MATHED_ATTR_DEFAULT, MATHED_TEXT_BYTES);
                }
                s.cursor = 0;
                result = MATHED_KEY_DONE;
                break;
            case KEY_CTRL_DEL:
                result = key_delete(last_key);
                break;
            case KEY_CTRL_UNDO:
                mathed_undo_swap();
                result = MATHED_KEY_DONE;
                break;
            case KEY_CTRL_CLIP:
                enter_clip_mode();
                result = MATHED_KEY_DONE;
                break;
            case KEY_CTRL_CLIP_UP:
                result = clip_up_down(-1);
                break;
            case KEY_CTRL_CLIP_DOWN:
                result = clip_up_down(1);
                break;
            case KEY_CTRL_CLIP_LEFT:
                result = clip_left();
                break;
            case KEY_CTRL_CLIP_RIGHT:
                result = clip_right();
                break;
            case KEY_CTRL_COPY:
                result = copy_or_cut(false);
                break;
            case KEY_CTRL_CUT:
                result = copy_or_cut(true);
                break;
            case KEY_CTRL_PASTE:
                result = paste();
                break;
            case MATHED_CMD_MARKER_COLOUR:
            case MATHED_CMD_CHARACTER_COLOUR:
                result = pick_colour(key, &chosen, &colour_mode);
                break;
            case MATHED_CMD_APPLY_COLOUR:
                result = apply_colour(&chosen, &colour_mode);
                break;
            default:
                break;
        }
    }
    // The state is a working copy, so cursor and colour switch are handed back here, for refused
    // keys too.
    record.colour_on = s.colour_on;
    *request.cursor = s.cursor;
    s.colour_mode = static_cast<uint8_t>(colour_mode);
    s.chosen_colour = chosen;
    return result;
}

int mathed_edit_key_text(uint16_t* cursor, int key, uint8_t* text_in) {
    MathEditRecord record{};
    std::memcpy(record.text, text_in, MATHED_TEXT_BYTES);
    uint8_t undo_text[MATHED_TEXT_BYTES] = {};
    uint8_t undo_colours[MATHED_TEXT_BYTES] = {};
    // This call has its own undo buffers, so a snapshot has somewhere to go without the caller
    // supplying any. They have to outlive the call below.
    const MathedUndoBuffers undo(undo_text, undo_colours);
    int k = key;
    uint8_t chosen = COLOR_CHOICE_NONE;
    int mode = MATHED_COLOUR_NONE;
    const int result = mathed_edit_key({&record, cursor, &k, &chosen, &mode});
    std::memcpy(text_in, record.text, MATHED_TEXT_BYTES);
    return result;
}

bool mathed_type_key(int key, int kind, int xtt_char) {
    if (kind == 0 && key == KEY_CTRL_XTT) {
        key = xtt_char;
    } else if (kind == 0 && key == KEY_CTRL_MIXED_FRACTION) {
        key = MATHED_HEAD_MIXED;
    } else if (kind != 1) {
        // The key stands for no token and the caller has to handle it otherwise. With kind 1 the
        // code goes in as it is; with kind 0 just the two keys above are translated.
        return false;
    }
    // Scratch space for the insertion, needed no longer than the call.
    uint8_t work[MATHED_TEXT_BYTES];
    uint8_t work_colours[MATHED_TEXT_BYTES];
    mathed_insert_token({key, 1, work, work_colours});
    return true;
}
