// Editing a Recursion formula on its row in natural display, and converting the formulas between
// the two input forms.
#include <algorithm>
#include <cstring>

#include "apps/recur/recur_app.h"
#include "apps/recur/recur_list_draw.h"
#include "base/display.h"
#include "base/system_state.h"
#include "eval/mathed_text.h"
#include "eval/natural_convert.h"
#include "eval/paren_complete.h"
#include "storage/graph/graph_funcs.h"
#include "storage/mcs_area.h"
#include "sysui/edit_line_cursor.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/mathedit/mathed_draw.h"
#include "sysui/mathedit/mathed_keys.h"
#include "sysui/text.h"

namespace {

constexpr KeyMask kNaturalEditMask = 96;
constexpr int32_t kClipFamilyEdit = 1;

// The state of a formula before an edit, put back by EXIT and QUIT.
struct Remembered {
    // One byte more than the longest text, for the closing zero.
    uint8_t text[RECUR_TEXT_LIMIT + 1];
    bool had_text;
    bool selected;
    uint8_t style;
};

// Must run before the first key is stored, because the editor writes the item while typing goes
// on.
Remembered remember(int n) {
    Remembered r{};
    r.had_text = recur_formula_has_text(n) && recur_formula_copy(n, r.text) == 0;
    r.selected = recur_formula_selected(n) != 0;
    r.style = recur_formula_style_read(n);
    return r;
}

// Undoes the writes made key by key. A formula that had no text before the edit is deleted again
// rather than written empty. Both paths drop the table, whose rows were computed from the formulas
// as they stood.
void put_back(int n, const Remembered& r) {
    if (!r.had_text) {
        (void)recur_formula_delete(n);
        recur_table_delete();
        return;
    }
    (void)recur_formula_write(n, r.text);
    (void)recur_formula_flag_set(n, r.selected ? 1 : 0);
    // A remembered style of 0 means there is nothing to restore.
    if (r.style != 0) (void)recur_formula_style_write(n, r.style, 1);
    recur_table_delete();
}

// The text as the item keeps it: deleted when empty, else written. 0, or 4 without room.
int store_typed(int n, const uint8_t* text) {
    // An emptied line removes the item, so a formula with an empty text is never written from
    // here. Any failure of the write is reported as the memory error, whatever its own code.
    if (text[0] == 0) {
        if (recur_formula_has_text(n)) (void)recur_formula_delete(n);
        return 0;
    }
    return recur_formula_write(n, text) != 0 ? CALC_ERR_MEMORY : 0;
}

// EXE in natural display: the text in natural form with its brackets closed; the longer text is
// taken only when main memory has room for the growth.
void finish_natural_text(MathEditRecord& record) {
    // The conversion runs on a copy, so the typed line stays untouched when the room check below
    // gives up.
    uint8_t converted[MATHED_TEXT_BYTES] = {};
    std::memcpy(converted, record.text, MATHED_TEXT_BYTES);
    (void)eval_expr_to_natural(converted, 0, 0);
    recur_formula_close_brackets(converted);
    const size_t before = std::strlen(reinterpret_cast<const char*>(record.text));
    const size_t after = std::strlen(reinterpret_cast<const char*>(converted));
    // Growth is rounded up to a multiple of 4: 5 more bytes need (5 + 3) & ~3 = 8 free. A text of
    // equal or smaller length skips the check.
    if (after > before && mcs_free_room() < ((after - before + 3) & ~size_t{3})) return;
    std::memcpy(record.text, converted, MATHED_TEXT_BYTES);
    // The colours go by position in the text and no longer match after the conversion, so all of
    // them return to the default.
    std::memset(record.colour, MATHED_ATTR_DEFAULT, MATHED_TEXT_BYTES);
}

// The order matters: the list first, then the white band, the formula and its label over it. The
// title and the F-key bar come last because a row taller than the list can start above it or run
// below it.
void draw_edit_row(int n, MathEditRecord& record, uint16_t* pos, RecurListState& s) {
    const int colour = recur_formula_colour(n);
    const int32_t x = recur_row_label_width(n);
    LayoutBox box{};
    // The list around the edited row, the row itself drawn by the editor.
    recur_list_draw_math(s, false);
    const LayoutBox measured = recur_formula_layout(n, &record, x, s.top, 0);
    disp_fill_content_clipped(0, std::max<int32_t>(s.top, 0), 383,
                              std::min<int32_t>(s.top + measured.height - 1, RECUR_LIST_BOTTOM - 1),
                              COLOR_WHITE);
    mathed_draw_buffer(record, 1, x, pos, s.top, 1, 1, 1, &box);
    // The label follows the formula's depth instead of its top. With top 24, height 40 and depth
    // 12 it is drawn at 40 + 24 - 12 - 15 = 37. An empty line has no useful box, so the row's top
    // is taken.
    const int32_t y =
        record.text[0] == 0 ? s.top : std::max<int32_t>(0, box.height + s.top - box.depth - 15);
    (void)recur_row_label_draw(n, y, colour, true);
    recur_list_title_draw();
    fkey_draw_bar();
}

// Keeps the edited row inside the list area.
void fit_edit_row(int n, const MathEditRecord& record, RecurListState& s) {
    // Only the height is wanted, so the layout is measured at top 0.
    const int32_t h = recur_formula_layout(n, &record, recur_row_label_width(n), 0, 0).height;
    if (s.top + h > RECUR_LIST_BOTTOM)
        s.top = std::max<int32_t>(RECUR_LIST_BOTTOM - h, RECUR_LIST_TOP - h + RECUR_ROW_HEIGHT);
    // A row that fits whole is never left above the list. A taller one keeps its higher top, so
    // that its lower end stays in view.
    if (s.top < RECUR_LIST_TOP && h <= RECUR_LIST_BOTTOM - RECUR_LIST_TOP) s.top = RECUR_LIST_TOP;
}

// The keys that keep a selection alive. For any other key that reaches the edit call, the editor
// drops the anchor first.
bool selecting_key(KeyCode key) {
    return key == KEY_CTRL_CLIP || (key >= KEY_CTRL_CLIP_UP && key <= KEY_CTRL_CLIP_DOWN) ||
           key == KEY_CTRL_COPY || key == KEY_CTRL_CUT || key == KEY_CTRL_DEL;
}

}  // namespace

// The text (a 256-byte buffer) with its open brackets closed; a text without room for them stays
// as it is.
void recur_formula_close_brackets(uint8_t* text) {
    // Completion works on a copy, which replaces the text only on success. All 256 bytes are
    // copied both ways, so a shorter buffer must not be passed.
    uint8_t completed[MATHED_TEXT_BYTES] = {};
    std::memcpy(completed, text, MATHED_TEXT_BYTES);
    uint16_t error = 0;
    int position = 0;
    if (eval_paren_complete(&error, RECUR_TEXT_LIMIT, completed, &position) == 1 && error == 0) {
        std::memcpy(text, completed, MATHED_TEXT_BYTES);
    }
}

void recur_formulas_convert(int natural) {
    for (int n = 1; n <= RECUR_FORMULAS; ++n) {
        uint8_t text[MATHED_TEXT_BYTES] = {};
        if (!recur_formula_has_text(n) || recur_formula_copy(n, text) != 0) continue;
        if (natural != 0) {
            (void)eval_expr_to_natural(text, 0, 0);
        } else {
            uint8_t out[MATHED_TEXT_BYTES] = {};
            // The linear form is built in a second buffer and then copied back, while the natural
            // conversion works in place.
            mathed_to_linear_text(out, text);
            std::memcpy(text, out, sizeof text);
        }
        recur_formula_close_brackets(text);
        // Read before the write and set again after it, so converting does not change which
        // formulas are selected.
        const bool selected = recur_formula_selected(n) != 0;
        if (recur_formula_write(n, text) == 0) (void)recur_formula_flag_set(n, selected ? 1 : 0);
    }
}

int recur_formula_edit(KeyCode first_key, int is_char, RecurListState& s) {
    if (is_char != 0 && (first_key == 0x0D || first_key == 0x0E)) return 0;
    const EditLineCursor edit_cursor;
    const int n = s.formula;
    const FkeyScreenKeep screen_keep;
    key_mask = kNaturalEditMask;
    const FkeyMenusKept families_kept(FkeyKept::families);
    fkey_build_family(FKEY_FAMILY_CLIP, kClipFamilyEdit);
    fkey_open_level(RECUR_MENU_EDIT);

    const Remembered before = remember(n);
    MathEditRecord record{};
    uint8_t undo_text[MATHED_TEXT_BYTES] = {};
    uint8_t undo_colours[MATHED_TEXT_BYTES] = {};
    const MathedUndoBuffers undo(undo_text, undo_colours);
    uint16_t pos = 0;
    // A character or PASTE starts from an empty line and so replaces the old formula. LEFT and
    // RIGHT open the existing text, LEFT with the cursor at its end and RIGHT at its start.
    if (is_char == 0 && first_key != KEY_CTRL_PASTE) {
        if (recur_formula_has_text(n)) (void)recur_formula_copy(n, record.text);
        if (first_key == KEY_CTRL_LEFT)
            pos = static_cast<uint16_t>(mathed_text_length(record.text));
    }
    system_state.insert_mode = 2;
    std::memcpy(undo_text, record.text, MATHED_TEXT_BYTES);
    KeyCode key = first_key;
    int kind = is_char != 0 ? 1 : 0;
    uint16_t anchor = MATHED_ANCHOR_INACTIVE;
    // PASTE acts on the line at once; LEFT and RIGHT only place the cursor.
    bool have_key = is_char != 0 || first_key == KEY_CTRL_PASTE;
    int result = 0;
    for (;;) {
        // Skipped on the first pass when the opening key itself has to act. Every later pass fits,
        // draws and then waits.
        if (!have_key) {
            fit_edit_row(n, record, s);
            undo.use();
            draw_edit_row(n, record, &pos, s);
            kind = key_wait(&key);
        }
        have_key = false;
        mathed_state_use(record);
        undo.use();
        // The shared editor state is loaded from the local record and cursor on each pass, and the
        // cursor is read back after a typed key.
        mathed_state.cursor = pos;
        if (kind == 1 && (key == 0x0D || key == 0x0E)) continue;
        if (mathed_type_key(key, kind, key_xthetat_char())) {
            pos = mathed_state.cursor;
        } else if (key == KEY_CTRL_EXIT || key == KEY_CTRL_QUIT) {
            // In this mode the first EXIT or QUIT only returns to mode 2; the next one leaves the
            // editor.
            if (system_state.insert_mode == 1) {
                system_state.insert_mode = 2;
                continue;
            }
            put_back(n, before);
            result = static_cast<int>(key);
            break;
        } else if (key == KEY_CTRL_EXE) {
            // EXE on an empty line does nothing and the editing goes on.
            if (record.text[0] == 0) continue;
            // Kept so that a failed store returns the line as typed, not as converted.
            MathEditRecord typed = record;
            finish_natural_text(record);
            // A formula stored with EXE also becomes selected.
            if (recur_formula_write(n, record.text) == 0 && recur_formula_flag_set(n, 1) == 0) {
                recur_table_delete();
                result = static_cast<int>(RECUR_KEY_NEXT_FORMULA);
                break;
            }
            record = typed;
            (void)err_box(CALC_ERR_MEMORY, 1);
            continue;
        } else if (key == KEY_CTRL_SHIFT || key == KEY_CTRL_ALPHA || key == KEY_CTRL_UP ||
                   key == KEY_CTRL_DOWN) {
            // The state keys and the vertical moves change no text.
            int k = static_cast<int>(key);
            uint8_t chosen = 255;
            int colour_mode = 0;
            (void)mathed_edit_key({&record, &pos, &k, &chosen, &colour_mode});
            continue;
        } else {
            int k = static_cast<int>(key);
            uint8_t chosen = 255;
            int colour_mode = 0;
            mathed_state.anchor = selecting_key(key) ? anchor : MATHED_ANCHOR_INACTIVE;
            (void)mathed_edit_key({&record, &pos, &k, &chosen, &colour_mode});
            anchor = mathed_state.anchor;
        }
        // Reached by typed and editing keys alike, which keeps the item equal to the line.
        if (store_typed(n, record.text) != 0) {
            // No room: the last change is undone and the error shown.
            mathed_undo_swap();
            pos = mathed_state.cursor;
            (void)err_box(CALC_ERR_MEMORY, 1);
        }
        // Without rows the table screen computes the table anew, so it cannot show values of the
        // earlier text.
        recur_table_delete();
    }
    // Both ways out of the loop pass here, closing the menu level opened before it.
    fkey_close_level();
    return result;
}
