// Editing a Recursion formula on its row in natural display, and converting the formulas between
// the two input forms. The keys of an edit are the function list's natural edit
// (gfunc_edit_math_row); here are the formula list's menus, drawing and items it works over.
#include <algorithm>
#include <cstring>

#include "apps/recur/recur_app.h"
#include "apps/recur/recur_list_draw.h"
#include "base/display.h"
#include "engines/flist/gfunc_edit.h"
#include "eval/mathed_text.h"
#include "eval/natural_convert.h"
#include "eval/paren_complete.h"
#include "storage/graph/graph_funcs.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/mathedit/mathed_draw.h"
#include "sysui/text.h"

namespace {

constexpr int32_t kClipFamilyEdit = 1;
static_assert(RECUR_KEY_NEXT_FORMULA == GFUNC_EDIT_STORED_DOWN,
              "a stored formula moves the list's cursor to the next formula");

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

// The text as the item keeps it: deleted when empty, else written; the table computed from the
// formulas goes. 0, or 4 without room.
int store_typed(int n, const uint8_t* text) {
    int result = 0;
    if (text[0] == 0) {
        if (recur_formula_has_text(n)) (void)recur_formula_delete(n);
    } else if (recur_formula_write(n, text) != 0) {
        result = CALC_ERR_MEMORY;
    }
    recur_table_delete();
    return result;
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

// A natural edit of a formula's row: what is Recursion's own.
struct FormulaEdit {
    RecurListState& list;
    int n;  // the formula edited
    Remembered before;
};

void formula_open_menus(void*) {
    fkey_build_family(FKEY_FAMILY_CLIP, kClipFamilyEdit);
    fkey_open_level(RECUR_MENU_EDIT);
}

void formula_read_text(void* context, uint8_t* text) {
    const int n = static_cast<FormulaEdit*>(context)->n;
    if (recur_formula_has_text(n)) (void)recur_formula_copy(n, text);
}

void formula_draw(void* context, MathEditRecord& record, uint16_t* pos) {
    auto& e = *static_cast<FormulaEdit*>(context);
    fit_edit_row(e.n, record, e.list);
    draw_edit_row(e.n, record, pos, e.list);
}

int formula_store_typed(void* context, const uint8_t* text) {
    return store_typed(static_cast<FormulaEdit*>(context)->n, text);
}

// EXE: the formula stored and selected; 0, else nonzero without room.
int formula_store_final(void* context, const uint8_t* text) {
    const int n = static_cast<FormulaEdit*>(context)->n;
    if (recur_formula_write(n, text) != 0 || recur_formula_flag_set(n, 1) != 0) {
        return CALC_ERR_MEMORY;
    }
    recur_table_delete();
    return 0;
}

void formula_put_back(void* context) {
    const auto& e = *static_cast<FormulaEdit*>(context);
    put_back(e.n, e.before);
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
    FormulaEdit formula{s, s.formula, remember(s.formula)};
    // The formulas are converted without variable flags, and the newline and -> characters are
    // no part of a formula.
    const GfuncMathRowEdit edit{.context = &formula,
                                .kept_menus = 0,
                                .open_menus = formula_open_menus,
                                .read_text = formula_read_text,
                                .draw = formula_draw,
                                .store_typed = formula_store_typed,
                                .store_final = formula_store_final,
                                .put_back = formula_put_back,
                                .xtt_char = key_xthetat_char(),
                                .natural_flags = 0,
                                .drops_newline_and_assign = true};
    return gfunc_edit_math_row(edit, first_key, is_char);
}
