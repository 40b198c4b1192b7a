// Editing a row of the graph-function list in place: in natural display through the math input
// editor, in linear input through the one-line editor's buffer operations. While a natural
// edit runs, the function item always holds the text on the screen (the keep kind of writer
// after every key, so that only the stored points are discarded); EXE stores it with the full
// kind, EXIT and QUIT put the function back as it was. Also the conversion of all twenty texts
// between the two input forms.
//
// The natural edit's key loop also edits the rows of another list whose rows are texts in
// natural display (Recursion's formulas): that list passes what is its own in a
// GfuncMathRowEdit.
//
// Content coordinates. Calculator thread only.
#pragma once

#include <cstdint>

#include "base/key_queue.h"
#include "engines/flist/gfunc_list.h"
#include "engines/flist/gfunc_list_draw.h"
#include "eval/mathed_text.h"

// The code with which a natural edit asks its caller to move one row down after EXE.
constexpr int GFUNC_EDIT_STORED_DOWN = 12297;

// What a natural edit of one row leaves to the list that owns the row: its menus, its screen
// and its item. Each function is called with context. The edit keeps the F-key families, the
// key mask and the screen's menus, and gives them back on every way out.
struct GfuncMathRowEdit {
    void* context;
    // The application menus 0 .. kept_menus - 1, which open_menus registers anew, kept too.
    int32_t kept_menus;
    // Registers the edit's menus (CLIP's copy and cut among them) and opens its menu level.
    void (*open_menus)(void* context);
    // The row's text as the edit opens it (a 256-byte buffer).
    void (*read_text)(void* context, uint8_t* text);
    // Keeps the edited row inside the list area and draws the list with the row being edited.
    void (*draw)(void* context, MathEditRecord& record, uint16_t* cursor);
    // After a key: the item holds the text on the screen (deleted when the text is empty).
    // Nonzero when main memory has no room for it.
    int (*store_typed)(void* context, const uint8_t* text);
    // EXE: the finished text stored; 0 when it is.
    int (*store_final)(void* context, const uint8_t* text);
    // EXIT and QUIT: the item as it was before the edit.
    void (*put_back)(void* context);
    // The character the X,θ,T key types.
    int xtt_char;
    // The flags of the conversion to natural form that EXE applies (eval_expr_to_natural).
    uint32_t natural_flags;
    // A newline or -> character typed inside the edit is dropped rather than typed.
    bool drops_newline_and_assign;
};

// The natural edit of one row, starting with first_key (a character when is_char, else RIGHT,
// LEFT, PASTE or another control key that opens the existing text). EXE converts the text to
// natural form with its brackets closed (the converted text taken only when main memory has
// room for its growth) and stores it: GFUNC_EDIT_STORED_DOWN; without room the error box is
// shown and the edit goes on. EXIT or QUIT, unless it only ends the insert state, puts the item
// back and is answered. 0 when the first character was a newline or -> (nothing edited).
int gfunc_edit_math_row(const GfuncMathRowEdit& edit, KeyCode first_key, int is_char);

// Natural display: edits the cursor's row, starting with first_key (a character when
// is_char, else RIGHT, LEFT, PASTE or another control key that opens the existing text).
// Answers 12297 after a stored EXE, 30002 or 30029 after EXIT or QUIT, 0 when the first
// character was a newline or -> (nothing edited).
int gfunc_edit_math(const GraphProfile& profile, KeyCode first_key, int is_char,
                    GfuncListCursor& cursor);
// Linear input: 0 after a stored EXE, -2 EXIT, -1 QUIT, -6 when the first character was a
// newline or ->. RIGHT as first key opens the existing text; any other key starts an empty one.
int gfunc_edit_linear(const GraphProfile& profile, KeyCode first_key, int is_char,
                      const GfuncLinearPage& page, GfuncListCursor& cursor);
// gfunc_edit_linear, and after a stored EXE the cursor moves down one row (wrapping to the top,
// the page following), except from the last row of function 20. Answers gfunc_edit_linear's.
int gfunc_edit_linear_next(const GraphProfile& profile, KeyCode first_key, int is_char,
                           GfuncLinearPage& page, GfuncListCursor& cursor);
// Converts the texts of functions 1..20 to natural (to_natural 1) or linear form, then
// discards the stored points and the table matrix.
void gfunc_convert_all(int to_natural);
