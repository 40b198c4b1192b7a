// Drawing the Recursion application's formula list and moving its cursor: the row labels with
// their marks, the formulas in natural display (rows as high as their layout, the list scrolled
// by pixels between the title and the function-key bar) or as one text row each in linear input,
// and the line-style glyphs. Shared by the list screens and the formula editor (recur_app.h).
//
// The formulas themselves are the items "AN", "BN", "CN" (storage/graph/graph_funcs.h), their
// colours the entries of "GRECUR". Content coordinates; calculator thread only.
#pragma once

#include <cstdint>

#include "apps/recur/recur_app.h"
#include "base/key_codes.h"
#include "base/key_queue.h"
#include "eval/mathed_layout.h"
#include "eval/mathed_text.h"

constexpr int RECUR_FORMULAS = 3;
// The list area of the natural list: content rows 24..167.
constexpr int32_t RECUR_LIST_TOP = 24;
constexpr int32_t RECUR_LIST_BOTTOM = 168;
constexpr int32_t RECUR_ROW_HEIGHT = 24;
// The longest formula text in bytes.
constexpr int32_t RECUR_TEXT_LIMIT = 255;
// The key with which the list moves on to the next formula after a stored EXE.
constexpr KeyCode RECUR_KEY_NEXT_FORMULA = 12297;
// The key that editors enter as the mixed-fraction template, and that token.
constexpr uint16_t RECUR_TOKEN_MIXED_FRACTION = 0x7F5F;

// The formula's colour (GRECUR entry n) and whether it has text.
uint8_t recur_formula_colour(int n);
bool recur_formula_has_text(int n);

// The row label of formula n for the current form ("an+1") at (0, y) and its mark: ":" for an
// empty formula, "=" for one with text, the "=" in white on a box of the colour when it is
// selected; editing always shows "=". Answers the x behind the mark.
int32_t recur_row_label_draw(int n, int32_t y, int colour, bool editing);
// The width of that label with its mark.
int32_t recur_row_label_width(int n);
// The title "Recursion" on the top text row.
void recur_list_title_draw();
// The line-style glyph of a formula with text, on the right of its row at y.
void recur_style_glyph_draw(int n, int32_t y);

// Natural display: formula n's text (or the record being edited) laid out at (x, top), drawn
// when draw is 1, drawn wholly selected (the editor's selection colours, the cursor at its end)
// when draw is RECUR_DRAW_SELECTED; the box is at least RECUR_ROW_HEIGHT high.
constexpr int RECUR_DRAW_SELECTED = 2;
LayoutBox recur_formula_layout(int n, const MathEditRecord* editing, int32_t x, int32_t top,
                               int draw);
int32_t recur_row_height(int n);
// The whole natural list around the cursor row, highlighted unless it is being edited.
void recur_list_draw_math(const RecurListState& s, bool highlight);
// Moves the natural list's cursor by UP, DOWN, RECUR_KEY_NEXT_FORMULA or the page keys, keeping
// the cursor row visible.
void recur_list_cursor_move(RecurListState& s, KeyCode key);

// Linear input: formula k on text row k + 1 with its label, mark, text cut to the line (the
// cursor's in reverse) and style glyph; text rows 5..7 blank. With editing the cursor's row is
// left to the line editor after its label. Answers the editor's first column (counted from 1).
int32_t recur_list_draw_linear(int cursor, bool editing);
