// The program editor: one program's token text shown as wrapped display text on six rows of 21
// columns and changed in place in its program item: every key that changes the text changes the
// item at once (there is nothing to save on leaving). Here: the editor record, the layout of the
// rows around the cursor, cursor keys, inserting, overwriting and deleting tokens, the rules of
// Base-N programs, the key loop and its commands (TOP, BOTTOM, SEARCH, A<->a, CHAR, the menus).
//
// Work per key stays local: the screen is laid out from the logical line (up to a new-line or
// Disps token) that holds its top row, never from the start of the program, and the count of
// display rows for the scroll bar is kept up to date from the line that changed.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/program/items/prog_item.h"

constexpr int PROG_EDIT_ROWS = 6;
constexpr int PROG_EDIT_COLUMNS = 21;

// A place in the layout: the logical line's first token, the display row inside that line
// (from 0), and a column 1..22 (22: the next character goes to the next row).
struct ProgEditPlace {
    int32_t line;
    int32_t row;
    int32_t column;
};

struct ProgEditRecord {
    char name[9];
    uint8_t basen;  // 1 for a Base-N program
    uint8_t reserved[2];
    int32_t cursor;        // 1-based index of the token at the cursor
    int32_t end;           // text length + 1
    ProgEditPlace top;     // the text on screen row 1 (column unused)
    int32_t column;        // the cursor's screen place: 1..21
    int32_t row;           // 1..6
    int32_t top_row;       // display row of screen row 1, from 1 (the scroll bar)
    int32_t total_rows;    // display rows of the whole text
    int32_t memory_error;  // the last insertion failed for want of memory
    int32_t paste;         // text is being pasted or recalled
    int32_t selecting;     // a selection is active
    int32_t anchor;        // the index where the selection started
    uint8_t cells[PROG_EDIT_ROWS][2 * PROG_EDIT_COLUMNS];   // display text, two bytes a cell
    uint8_t colours[PROG_EDIT_ROWS][PROG_EDIT_COLUMNS];     // ColorCode per cell, 0 default
    int32_t cell_index[PROG_EDIT_ROWS][PROG_EDIT_COLUMNS];  // the token of each cell, 0 none
};

// Edits the window's current program with the cursor at start (1-based; 0 or 1: the start).
// Returns when the user leaves with EXIT (the program stays current and becomes the top node)
// or QUIT (the window reloaded at the first program).
void prog_editor_loop(int32_t start, ProgramListWindow* window);

// The pieces of the loop, for tests and for the commands.
// Loads the program of name into the record with the cursor at start; 0, or 1 when the program
// is missing.
int prog_editor_open(ProgEditRecord* record, const char* name, int32_t start);
// Inserts or overwrites one code (one byte, or lead byte << 8 | trail byte) at the cursor by the
// insert mode; 0, or -1 after a memory failure (Memory ERROR shown, the text unchanged). The
// window's node (may be null) takes the new size.
int prog_editor_insert(int32_t code, ProgEditRecord* record, ProgramListWindow* window);
// DEL: the token before the cursor (at the end or in insert mode) or at it; the bytes removed.
int prog_editor_delete(ProgEditRecord* record, ProgramListWindow* window);
// The cursor keys 30018 (up), 30020 (left), 30021 (right), 30023 (down).
void prog_editor_move(int32_t key, ProgEditRecord* record);
// Opens the window's current program into the record with the cursor at start (as
// prog_editor_open); 0, or 1 when there is no program.
int prog_editor_init(ProgEditRecord* record, int32_t start, ProgramListWindow* window);
// The text of program name (it becomes the current item), with its length + 11 in *size (may be
// null); null after the Memory ERROR box when the program is missing.
const uint8_t* prog_editor_item_text(const char* name, uint32_t* size);
// One step of the cursor over the token at (right) or before (left) it, the view scrolled and
// laid out as needed; the cells passed (a new-line or Disps token passes the rest of its row
// too), 0 at the end (right) or at the start (left).
int32_t prog_editor_right(ProgEditRecord* record);
int32_t prog_editor_left(ProgEditRecord* record);
// Makes the screen cells, the colours and the cursor's screen place agree with the text.
void prog_editor_layout(ProgEditRecord* record);
// The bracket colours of the six rows: '(' takes the colour of its depth (blue, red, green,
// magenta, black, then again) and goes one deeper, ')' comes back one and takes that colour,
// ':' and each new line start again at blue; other cells are 0.
void prog_editor_bracket_colours(ProgEditRecord* record);
// Draws the title, the rows, the scroll bar and places the text cursor.
void prog_editor_draw(ProgEditRecord* record);
// Draws the six rows, each cell in its colour on white; during a selection the cells of the
// selected tokens in reverse colours.
void prog_editor_draw_rows(const ProgEditRecord* record);
// The rows with the selection shown, and the text cursor placed.
void prog_editor_select_draw(const ProgEditRecord* record);
// After a cancelled search or a break: the rows laid out from the text again and drawn, the
// cursor placed. (The rows are always made from the text, so no saved copy of the screen is
// kept.)
void prog_editor_restore_screen(ProgEditRecord* record);
// The display rows of the text beyond the six shown (the scroll bar's range).
int32_t prog_editor_extra_rows(const ProgEditRecord* record);
// The text of the edited program (valid until main memory next changes); null when missing.
const uint8_t* prog_editor_text(const ProgEditRecord* record);
// Finds text (length bytes) from the 0-based position from; the index of the match, or 0 when
// there is none. A match never starts inside a two-byte token.
int32_t prog_editor_find(const ProgEditRecord* record, const uint8_t* text, int32_t length,
                         int32_t from);
// Moves the cursor to index (clamped to the text).
void prog_editor_goto(ProgEditRecord* record, int32_t index);

// The selection of a RUN program (the CLIP cursor keys): the text between the anchor and the
// cursor. Starts one at the cursor when none is active.
void prog_editor_select_start(ProgEditRecord* record);
// COPY: the selected bytes become the clipboard text; 0, or -1 after a memory failure (Memory
// ERROR shown). The selection ends.
int prog_editor_copy_selection(ProgEditRecord* record);
// DEL on a selection and the second half of CUT: exactly the selected bytes are removed.
void prog_editor_cut_selection(ProgEditRecord* record, ProgramListWindow* window);
void prog_editor_end_selection(ProgEditRecord* record);
// A CLIP cursor key (30041-30044, or the plain cursor key 30018, 30020, 30021, 30023): starts a
// selection at the cursor when none is active, then moves the cursor as the cursor key does;
// the selection reaches from its anchor to the cursor. Nothing in a Base-N program.
void prog_editor_select_move(ProgEditRecord* record, int32_t key);
// The X,θ,T key: the hexadecimal digit A in a Base-N program, else by the X,θ,T mode θ, T or X.
void prog_editor_xthetat(ProgEditRecord* record, ProgramListWindow* window);
// PASTE (from_clipboard 1): the clipboard's text inserted at the cursor token by token; 0
// pastes nothing. Nothing in a Base-N program.
void prog_editor_paste(ProgEditRecord* record, ProgramListWindow* window, int from_clipboard);

// The search input (title: its message number, 0 for "Search For Text") and the first search;
// then search-next until a key leaves it. Answers the key that left (30002 EXIT, 30029 QUIT
// after the window was reloaded, or the key the editor is to run next, with *kind its key
// kind: 1 a character).
int32_t prog_editor_search(ProgramListWindow* window, ProgEditRecord* record, int32_t title,
                           int* kind);
// Search-next from the cursor for text (length bytes): F1 or EXE find the next place, A<->a,
// the colour key and SETUP stay; any other key leaves and is answered (its kind in *kind).
int32_t prog_editor_search_next(ProgEditRecord* record, const uint8_t* text, int32_t length,
                                ProgramListWindow* window, int* kind);
// OPEN: a picture file chosen in the storage memory's browser; with paste its quoted path goes
// into the program at the cursor. 1 when a file was chosen, 0 otherwise (also in the
// examination mode, after its box).
int prog_editor_open_picture(ProgramListWindow* window, ProgEditRecord* record, int paste);

// The colour key's dialog of a RUN program ("Color Command", "Paint Command"): PROG_COLOUR_CHOSEN
// with the colour code in *value, PROG_COLOUR_PAINT with the paint style, PROG_COLOUR_NOTHING.
constexpr int PROG_COLOUR_CHOSEN = 5;
constexpr int PROG_COLOUR_PAINT = 3;
constexpr int PROG_COLOUR_NOTHING = 1;
int prog_color_command_dialog(int32_t* value);
// The colour key: the token it puts in (the colour choice popup in a Base-N program, the dialog
// above otherwise), 0 for none.
int32_t prog_editor_colour_token(int basen);
// OPEN: a picture file chosen in the storage memory's browser, its path below the storage root
// between two quotes into buffer (size bytes, terminated); the length, 0 when none was chosen.
int32_t prog_editor_picture_name(uint8_t* buffer, int32_t size);
// Inserts length bytes of a token text through the insertion, fetching the text with
// source(which) before every token (main memory moves with each one); a NUL goes in as a blank,
// a lead byte takes the next byte. Stops after a memory failure, or on AC with the Break box.
void prog_editor_insert_text(ProgEditRecord* record, ProgramListWindow* window,
                             const uint8_t* (*source)(int32_t), int32_t which, int32_t length);

// The editor's menu commands and menu ids (application menus 20 to 107).
enum ProgEditCommand : int32_t {
    PROG_EDIT_CMD_SEARCH = 1,
    PROG_EDIT_CMD_TOP = 3,
    PROG_EDIT_CMD_BOTTOM = 4,
    PROG_EDIT_CMD_SEARCH_NEXT = 25,
    PROG_EDIT_CMD_CASE = 30,
    PROG_EDIT_CMD_CHAR = 34,
};
constexpr int32_t PROG_MENU_RUN_BASE = 20;
constexpr int32_t PROG_MENU_SYMBOL = 21;
constexpr int32_t PROG_MENU_BASEN_BASE = 52;
constexpr int32_t PROG_MENU_SETUP_RUN = 57;
constexpr int32_t PROG_MENU_SETUP_BASEN = 80;
constexpr int32_t PROG_MENU_SEARCH_RUN = 81;
constexpr int32_t PROG_MENU_SEARCH_NEXT = 87;
constexpr int32_t PROG_MENU_SEARCH_BASEN = 88;
// Registers the editor's menus (each time the editor starts: other screens reuse the ids).
void prog_editor_register_menus();
