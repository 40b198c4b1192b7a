// The Recursion formula list on the screen: labels, rows in both input modes, cursor moves.
#include "apps/recur/recur_list_draw.h"

#include <algorithm>

#include "apps/recur/recur_settings.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "base/system_state.h"
#include "base/token_text.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_work.h"
#include "storage/mcs_items.h"
#include "sysui/glyphs.h"
#include "sysui/key_wait.h"
#include "sysui/mathedit/mathed_draw.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/style_popup.h"
#include "sysui/text.h"

namespace {

enum : int32_t { MSG_RECURSION = 305, MSG_ROW_LABEL = 3424 };
// The line-style glyph's text column on the right of a row.
constexpr int32_t kStyleColumn = 16;
constexpr int32_t kStyleX = kStyleColumn * TEXT_CELL_WIDTH;

// One row of the natural list with its top at y; highlight: the row's white turned into its
// colour. Answers its height.
int32_t row_draw_math(int n, int32_t y, bool highlight) {
    const int colour = recur_formula_colour(n);
    const int32_t x = recur_row_label_width(n);
    // In the CLIP state the cursor row's whole formula stands selected, in the editor's
    // selection colours, in place of the row highlight.
    const bool selection =
        highlight && system_state.shift_state == KEY_STATE_CLIP && recur_formula_has_text(n);
    if (selection) highlight = false;
    const LayoutBox box = recur_formula_layout(n, nullptr, x, y, selection ? 2 : 1);
    const bool empty = !recur_formula_has_text(n);
    const int32_t label_y = empty ? y : std::max<int32_t>(0, box.height + y - box.depth - 15);
    (void)recur_row_label_draw(n, label_y, colour, false);
    recur_style_glyph_draw(n, label_y);
    if (highlight) {
        const uint8_t from[2] = {COLOR_WHITE, static_cast<uint8_t>(colour)};
        const uint8_t to[2] = {static_cast<uint8_t>(colour), COLOR_WHITE};
        disp_recolor_area(std::min<int32_t>(y + box.height - 1, RECUR_LIST_BOTTOM - 1),
                          std::max<int32_t>(y, 0), 0, 383, from, to, 2);
    }
    return box.height;
}

}  // namespace

uint8_t recur_formula_colour(int n) {
    return graph_colour_record_read(n, MCS_KIND_GRAPH_FUNC, "GRECUR");
}

bool recur_formula_has_text(int n) {
    const uint8_t* text = recur_formula_ptr(n);
    return text != nullptr && text[0] != 0;
}

// The row label ("an+1" by formula and form) and its mark at (x, y): ":" for an empty formula,
// "=" for one with text, the "=" in white on a box of the formula's colour when it is selected.
// editing always shows "=". Answers the x behind the mark.
int32_t recur_row_label_draw(int n, int32_t y, int colour, bool editing) {
    int32_t x =
        text_draw_msg(-1, MSG_ROW_LABEL + 3 * (n - 1) + recur_current_form(), 0, y, 0, colour);
    x = std::max<int32_t>(x, 0);
    const bool text = recur_formula_has_text(n);
    const bool selected = text && !editing && recur_formula_selected(n) != 0;
    const uint8_t mark[2] = {static_cast<uint8_t>(text || editing ? '=' : ':'), 0};
    if (selected) {
        text_draw_at_colors(x, COLOR_WHITE, colour, mark, y, 0);
    } else {
        text_draw_at_colors(x, colour, COLOR_WHITE, mark, y, 0);
    }
    return x + TEXT_CELL_WIDTH;
}

// The width of a row's label with its mark.
int32_t recur_row_label_width(int n) {
    // Measured in the label's own code page, as text_draw_msg draws it.
    return text_msg_width(MSG_ROW_LABEL + 3 * (n - 1) + recur_current_form(), FONT_NORMAL) +
           TEXT_CELL_WIDTH;
}

void recur_list_title_draw() {
    disp_fill_content_clipped(0, 0, 383, RECUR_LIST_TOP - 1, COLOR_WHITE);
    text_draw_msg(-1, MSG_RECURSION, 0, 0, 0, COLOR_BLACK);
}

void recur_style_glyph_draw(int n, int32_t y) {
    if (!recur_formula_has_text(n)) return;
    uint8_t style = recur_formula_style_read(n);
    if (style == 0) style = 2;
    popup_line_style_sample_draw(kStyleX + 18, y + 3, style);
}

// ---- Natural display ---------------------------------------------------------------------------

// Lays a formula's text out at (x, top); draws it when draw is 1. Answers its box (an empty row is
// RECUR_ROW_HEIGHT high).
LayoutBox recur_formula_layout(int n, const MathEditRecord* editing, int32_t x, int32_t top,
                               int draw) {
    MathEditRecord record{};
    LayoutBox box{18, RECUR_ROW_HEIGHT, 0};
    if (editing != nullptr) {
        record = *editing;
    } else if (!recur_formula_has_text(n) || recur_formula_copy(n, record.text) != 0) {
        return box;
    }
    const int colour = recur_formula_colour(n);
    const int length = mathed_text_length(record.text);
    if (editing == nullptr) mathed_colour_all(record, colour);
    const bool selection = draw == RECUR_DRAW_SELECTED;
    uint16_t cursor = selection ? static_cast<uint16_t>(length) : 0;
    uint8_t* const saved_undo = mathed_state.undo_text;
    const uint16_t saved_anchor = mathed_state.anchor;
    mathed_state.undo_text = nullptr;
    mathed_state.anchor = selection ? 0 : saved_anchor;
    mathed_draw_buffer(record, 1, x, &cursor, top, selection ? 1 : 0, draw != 0 ? 1 : 0, 0, &box);
    mathed_state.undo_text = saved_undo;
    mathed_state.anchor = saved_anchor;
    box.height = std::max<uint16_t>(box.height, RECUR_ROW_HEIGHT);
    return box;
}

int32_t recur_row_height(int n) {
    return recur_formula_layout(n, nullptr, recur_row_label_width(n), 0, 0).height;
}

// The whole natural list around the cursor row (highlighted unless it is being edited).
void recur_list_draw_math(const RecurListState& s, bool highlight) {
    disp_fill_content_clipped(0, 0, 383, RECUR_LIST_BOTTOM - 1, COLOR_WHITE);
    int32_t y = s.top;
    for (int n = s.formula; n <= RECUR_FORMULAS && y < RECUR_LIST_BOTTOM; ++n) {
        const int32_t h = row_draw_math(n, y, highlight && n == s.formula);
        y += h;
    }
    y = s.top;
    for (int n = s.formula - 1; n >= 1 && y > RECUR_LIST_TOP; --n) {
        y -= recur_row_height(n);
        (void)row_draw_math(n, y, false);
    }
    disp_fill_content_clipped(0, RECUR_LIST_BOTTOM, 383, RECUR_LIST_BOTTOM, COLOR_WHITE);
    recur_list_title_draw();
}

// Moves the natural list's cursor by a key.
void recur_list_cursor_move(RecurListState& s, KeyCode key) {
    constexpr int32_t kPage = RECUR_LIST_BOTTOM - RECUR_LIST_TOP;
    const int32_t height = recur_row_height(s.formula);
    if (key == KEY_CTRL_UP) {
        if (s.top < RECUR_LIST_TOP) {
            // A row hidden above comes down by one text row.
            s.top = std::min(s.top + RECUR_ROW_HEIGHT, RECUR_LIST_TOP);
        } else if (s.formula > 1) {
            --s.formula;
            const int32_t h = recur_row_height(s.formula);
            s.top = h > kPage ? RECUR_LIST_BOTTOM - h : s.top - h;
        }
    } else if (key == KEY_CTRL_DOWN || key == RECUR_KEY_NEXT_FORMULA) {
        if (s.top + height > RECUR_LIST_BOTTOM) {
            // A row hidden below goes up by one text row, or by what is left of it.
            s.top -= std::min(s.top + height - RECUR_LIST_BOTTOM, RECUR_ROW_HEIGHT);
        } else if (s.formula < RECUR_FORMULAS) {
            s.top += height;  // the next row starts where this one ends
            ++s.formula;
        }
    } else if (key == KEY_CTRL_SHIFT_UP) {
        // As many formulas up as fit on the page; the new cursor row's bottom at the list end.
        int32_t room = kPage;
        while (s.formula > 1 && recur_row_height(s.formula - 1) <= room) {
            room -= recur_row_height(s.formula - 1);
            --s.formula;
        }
        s.top = RECUR_LIST_BOTTOM - recur_row_height(s.formula);
    } else if (key == KEY_CTRL_SHIFT_DOWN) {
        // As many formulas down as fit on the page; the new cursor row at the list top.
        int32_t room = kPage - height;
        while (s.formula < RECUR_FORMULAS && recur_row_height(s.formula + 1) <= room) {
            room -= recur_row_height(s.formula + 1);
            ++s.formula;
        }
        s.top = RECUR_LIST_TOP;
    }
    // The cursor row stays in sight: its top in the list area, and a row that fits the page
    // wholly on it.
    const int32_t h = recur_row_height(s.formula);
    if (h <= kPage) {
        s.top = std::clamp(s.top, RECUR_LIST_TOP, RECUR_LIST_BOTTOM - h);
    } else {
        s.top = std::clamp(s.top, RECUR_LIST_BOTTOM - h, RECUR_LIST_TOP);
    }
}

int32_t recur_list_draw_linear(int cursor, bool editing) {
    disp_fill_content_clipped(0, 0, 383, RECUR_LIST_BOTTOM - 1, COLOR_WHITE);
    recur_list_title_draw();
    int32_t edit_column = 0;
    for (int n = 1; n <= RECUR_FORMULAS; ++n) {
        const int colour = recur_formula_colour(n);
        const int32_t y = TEXT_CELL_HEIGHT * n;
        const int32_t x = recur_row_label_draw(n, y, colour, editing && n == cursor);
        const int32_t column = x / TEXT_CELL_WIDTH;
        if (editing && n == cursor) {
            edit_column = column + 1;  // the line editor counts columns from 1
            continue;
        }
        uint8_t tokens[RECUR_TEXT_LIMIT + 1] = {};
        if (recur_formula_has_text(n)) (void)recur_formula_copy(n, tokens);
        uint8_t shown[2 * 21 + 2] = {};
        const int32_t width = kStyleColumn - column;
        tok_string_to_text(shown, tokens, std::max<int32_t>(width, 0));
        text_locate(column, n);
        if (n == cursor) {
            text_print_padded_reverse(shown, width, colour);
        } else {
            text_print_padded(shown, width, colour);
        }
        recur_style_glyph_draw(n, y);
    }
    return edit_column;
}
