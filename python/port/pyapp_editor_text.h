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
// would pass 255 characters or the text 300 lines (the text is then left empty).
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
// Types a catalogue or template text: byte 13 a new line with indentation, byte 8 a deletion.
bool pyedit_type(PyEditText* text, const std::string& typed);
// Keeps the cursor inside the 7 x 21 view.
void pyedit_follow(PyEditText* text);

// The colour classes of every line (same shape as text.lines).
std::vector<std::vector<uint8_t>> pyedit_colours(const PyEditText& text);
