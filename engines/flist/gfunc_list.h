// The model of the graph-function list shared by the applications that work on the twenty graph
// functions: the type a row shows (an empty function shows the default type of the setup), the
// labels and the title of the list, the cursor's walk over the rows (a parametric function
// takes two rows, Xt and Yt), and the operations the list screens run on a function: storing a
// typed text with the type, select bits and line style of the application, deleting a row,
// converting the type within its class, and setting the default type. What differs between the
// applications comes with each call in the application's profile (engines/flist/graph_profile.h).
//
// Not here: the items themselves (store/graph_funcs.h), drawing (gfunc_list_draw.h), editing
// (gfunc_edit.h), the list screens' key loops. Calculator thread only.
#pragma once

#include <cstdint>

#include "engines/flist/graph_profile.h"
#include "storage/graph_items.h"

// Classes of the type words (storage/graph_items.h).
constexpr uint16_t GFUNC_CLASS_Y = 0x100;
constexpr uint16_t GFUNC_CLASS_X = 0x200;

// Longest stored text without its zero.
constexpr int GFUNC_STORE_MAX = 254;

// The type of setup value v (byte 24): 0..11, any other value Y=.
uint16_t gfunc_type_of_setting(int v);
// The default type of the setup.
uint16_t gfunc_default_type();
// The stored type of function n when it holds a text, else the default type.
uint16_t gfunc_effective_type(int n);
// 1 when function n holds a non-empty text.
int gfunc_has_text(int n);

// The list cursor: the function number, whether it is parametric, and (for a parametric
// function) whether the cursor stands on the Xt row. top: the cursor row's top in content
// pixels (natural display), the scroll position of the whole list.
struct GfuncListCursor {
    int32_t function;
    int32_t parametric;
    int32_t first_part;
    int32_t top;
};

// Parametric flag from the function's type; a parametric function starts on its Xt row.
void gfunc_cursor_from_type(GfuncListCursor& cursor);
// Function 1, top 24.
void gfunc_cursor_init(GfuncListCursor& cursor);
// Next (previous) row; 1 with the cursor unchanged at the last (first) row.
int gfunc_cursor_next_line(GfuncListCursor& cursor);
int gfunc_cursor_prev_line(GfuncListCursor& cursor);
// The text of the cursor's row (whole text, or its Xt or Yt part) into out (room for 256
// bytes); 0 when the row is empty.
int gfunc_cursor_text(const GfuncListCursor& cursor, uint8_t* out);

// The variable character of function n: 'T' parametric, θ (0xCE) polar, 'Y' the X group, X
// (0x90) otherwise; and its class for the converters: 8, 4, 2, 1.
int gfunc_variable_char(int n);
int gfunc_variable_kind(int character);

// The row label of function n (part 1 the Xt row, 0 the Yt row) in calculator characters:
// the bold letters, the number and the sign: the plain sign while editing, ':' for an empty
// function, the reversed sign when the profile's application selects it. mark receives 0, 1
// (both screens) or 2 (right screen) where the profile marks the halves. Answers the label's
// width in columns.
int gfunc_row_label(const GraphProfile& profile, int n, int first_part, int editing, uint8_t* out,
                    int* mark);
// The width in columns of function n's row label (the same for every application and row).
int gfunc_row_label_columns(int n);

// The title message of the profile's list (-1: none) and its colon column.
int32_t gfunc_list_title_msg(const GraphProfile& profile, int32_t* colon_column);
// The default type's text ("Y=", "r=", "X<" ...), 968 for Param (then the text is empty).
int32_t gfunc_default_type_text(uint8_t* out);

// Stores text as the row's expression (join: keep the other part of a parametric text, where the
// profile joins the parts) and sets type, flags and line style for the profile's application;
// keep: only the stored points are discarded. 0, or 4 when it does not fit.
[[nodiscard]] int gfunc_store_text(const GraphProfile& profile, const uint8_t* text, int n,
                                   int yt_part, int keep, int join);
// Deletes the cursor's row: only its part when the other part of a parametric text is not
// empty (0), else the function (1 when it no longer shows as parametric, else 0).
int gfunc_delete_cursor(const GraphProfile& profile, const GfuncListCursor& cursor);
// "Delete Formula?": 0 after F1 (function n deleted), -2 otherwise.
int gfunc_delete_confirm(int n);
// Converts function n to type within its class (Y or X): 1, or 0 when refused (empty text or
// another class). A type other than Y= clears the inequality bits and the profile's
// type_change_clears select bit.
int gfunc_change_type(const GraphProfile& profile, int n, uint16_t type);
// 1 while the examination variant that forbids the inequality types is active.
int gfunc_exam_refuses_inequalities();
// Stores setup value t as the default type and discards the table and the work records.
void gfunc_set_default_type(int t);
