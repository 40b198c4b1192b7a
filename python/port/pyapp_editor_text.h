// The script editor's text: up to 300 lines of at most 255 characters, loaded from a script's
// bytes and turned back into them (CR LF line ends, no byte-order mark), the editing operations
// (insert, new line with indentation, delete, moves, block templates) and the colour class of
// every character. No drawing and no keys here (pyapp_editor.h).
//
// Calculator thread only; plain data, so tests drive it directly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t PYEDIT_MAX_LINES = 300;
constexpr int32_t PYEDIT_MAX_COLUMNS = 255;
constexpr int32_t PYEDIT_VIEW_ROWS = 7;
constexpr int32_t PYEDIT_VIEW_COLUMNS = 21;

// Colour classes of characters.
enum PyEditColour : uint8_t {
    PYEDIT_PLAIN = 0,
    PYEDIT_COMMENT = 1,
    PYEDIT_STRING = 2,
    PYEDIT_NUMBER = 3,
    PYEDIT_OPERATOR = 4,
    PYEDIT_KEYWORD = 5,
    PYEDIT_DOC_STRING = 6,
    PYEDIT_CLASS_NAME = 7,
    PYEDIT_DEF_NAME = 9,
    PYEDIT_BAD_NUMBER = 10,
};
// The RGB565 foreground of a class (black for classes without a colour of their own).
uint16_t pyedit_colour_rgb(uint8_t colour);

struct PyEditText {
    std::vector<std::string> lines;  // never empty
    int32_t line;                    // cursor, 1-based
    int32_t column;                  // cursor, 1-based (length + 1 behind the last character)
    int32_t first_line;              // view, 1-based
    int32_t first_column;
    bool modified;
};

// An empty text with the cursor at line 1, column 1.
PyEditText pyedit_empty();
// Loads script bytes: CR, LF, CR LF and LF CR each end one line; a tab becomes two spaces and
// other control or non-ASCII bytes one space (each marks the text modified). false when a line
// would pass 255 characters or the text 300 lines (the text is then left empty); a break that
// ends line 300 and the file starts no line 301.
bool pyedit_load(const std::string& bytes, PyEditText* text);
// The script bytes: lines joined with CR LF.
std::string pyedit_bytes(const PyEditText& text);

// Inserts before and after at the cursor (the cursor ends between them); false, nothing
// changed, when the line would pass 255 characters.
bool pyedit_insert(PyEditText* text, const std::string& before, const std::string& after);
// Splits the line at the cursor; with indent the new line starts with the leading spaces of the
// current line (before the cursor), two more after a ":" just before the cursor.
bool pyedit_new_line(PyEditText* text, bool indent);
// Removes the character before the cursor; at column 1 joins the line to the previous one.
void pyedit_delete(PyEditText* text);
// Cursor keys: up/down keep the column (clipped), left/right wrap between lines.
void pyedit_move(PyEditText* text, int32_t dline, int32_t dcolumn);
// The block templates by command (10 to 15): false when they do not fit.
bool pyedit_template(PyEditText* text, int32_t command);
// A template text (a block template's, or a catalogue entry's whose after text holds byte 13):
// the text after the cursor moves to a new indented line, then before and after are typed
// (byte 13 a new line with indentation, byte 8 a deletion) and the cursor ends behind before.
// Refused, nothing changed, when the column plus before reaches 256, when the line count plus
// lines reaches 300, or when any of it does not fit.
bool pyedit_insert_template(PyEditText* text, const std::string& before, const std::string& after,
                            int32_t lines);
// Types a catalogue or template text: byte 13 a new line with indentation, byte 8 a deletion.
bool pyedit_type(PyEditText* text, const std::string& typed);
// Keeps the cursor inside the 7 x 21 view.
void pyedit_follow(PyEditText* text);

// Overwrite mode: before and after replace the characters from the cursor on (the line grows
// when they run past its end, cut at 255 characters); the cursor ends behind before. false,
// nothing changed, when the cursor stands at column 256.
bool pyedit_overwrite(PyEditText* text, const std::string& before, const std::string& after);
// Types clipboard text in insert mode: byte 13 a new line without indentation, every other
// byte inserted; the first refusal stops it. false when something was refused.
bool pyedit_paste(PyEditText* text, const std::string& clip);

// Looks for word from line `line`, 0-based index `index` of that line on (an index past the
// line's end starts at the next line); found: the cursor goes behind the match and the view
// shows it (at most 6 lines below the view's first line). false, nothing moved, otherwise.
bool pyedit_find(PyEditText* text, const std::string& word, int32_t line, int32_t index);
// The cursor to column 1 of line n (clipped to 1..line count) and the view's first column to
// 1; the view moves as little as shows the line (line 1 at the top, the last line on the bottom
// row).
void pyedit_go_to_line(PyEditText* text, int32_t n);

// A range of the text from (line a, column a) to (line b, column b), in either order, 1-based
// cursor positions: its characters with a line break as byte 13.
std::string pyedit_range_text(const PyEditText& text, int32_t line_a, int32_t column_a,
                              int32_t line_b, int32_t column_b);
// Removes that range; the cursor goes to its start.
void pyedit_delete_range(PyEditText* text, int32_t line_a, int32_t column_a, int32_t line_b,
                         int32_t column_b);

// The colour classes of every line (same shape as text.lines).
std::vector<std::vector<uint8_t>> pyedit_colours(const PyEditText& text);
