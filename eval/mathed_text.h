// The natural text of the math input editor and the operations every other part of the editor
// builds on: the structure codes and templates of the text, the edit record a host keeps per
// line, the editor's one global state, the layout classes of tokens, walking templates and their
// slots, finding operands before and after a position, and colouring attribute ranges.
//
// Not here: inserting tokens (mathed_insert.h), laying out and drawing (mathed_layout.h and the
// display side), the edit keys, the conversion to and from linear text (natural_convert.h).
//
// Natural text: a token text of at most 255 bytes and a 0 byte in a 256-byte buffer. Outside
// Base-N mode the bytes 0x1A-0x1F, 0x84/0x94 and 0xA4/0xB4 are structure codes and 0xD8 is the
// placeholder of an empty slot; in Base-N mode they are ordinary tokens and the text holds no
// templates. A lead byte always takes the byte after it (0x7F00 is a token), so lengths are
// counted token by token, never with a byte search for 0.
//
// Positions are pointers into a text. Operations that look backwards take the start of the
// text as their first argument; token boundaries are then found by walking forward from it.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "eval/token_cursor.h"

// ---- Natural text ------------------------------------------------------------------------------

constexpr int MATHED_TEXT_BYTES = 256;  // the buffer
constexpr int MATHED_TEXT_MAX = 255;    // bytes of text before the terminator

constexpr uint8_t MATHED_SLOT_OPEN = TOK_STRUCT_OPEN;    // 0x1A
constexpr uint8_t MATHED_SLOT_CLOSE = TOK_STRUCT_CLOSE;  // 0x1B
constexpr uint8_t MATHED_SLOT_SEP = TOK_STRUCT_SEP;      // 0x1C
constexpr uint8_t MATHED_BODY_OPEN = TOK_STRUCT_NEXT;    // 0x1D
constexpr uint8_t MATHED_BODY_CLOSE = TOK_STRUCT_END;    // 0x1E
constexpr uint8_t MATHED_MIXED_MARK = TOK_STRUCT_FRAC;   // 0x1F
constexpr uint8_t MATHED_LIST_OPEN = 0x84;
constexpr uint8_t MATHED_LIST_CLOSE = 0x94;
constexpr uint8_t MATHED_MATRIX_OPEN = 0xA4;
constexpr uint8_t MATHED_MATRIX_CLOSE = 0xB4;
constexpr uint8_t MATHED_PLACEHOLDER = 0xD8;

// Template heads and the keys that build templates.
constexpr uint16_t MATHED_HEAD_SQRT = 0x86;
constexpr uint16_t MATHED_HEAD_INTEGRAL = 0x8D;
constexpr uint16_t MATHED_HEAD_ABS = 0x97;
constexpr uint16_t MATHED_HEAD_EXP = 0xA5;
constexpr uint16_t MATHED_HEAD_POWER = 0xA8;
constexpr uint16_t MATHED_HEAD_TEN_POWER = 0xB5;
constexpr uint16_t MATHED_HEAD_XROOT = 0xB8;
constexpr uint16_t MATHED_HEAD_FRACTION = 0xBB;
constexpr uint16_t MATHED_HEAD_DERIV = 0x7F26;
constexpr uint16_t MATHED_HEAD_DERIV2 = 0x7F27;
constexpr uint16_t MATHED_HEAD_SUM = 0x7F29;
constexpr uint16_t MATHED_HEAD_LIST = 0x7F5C;
constexpr uint16_t MATHED_HEAD_MATRIX = 0x7F5D;
constexpr uint16_t MATHED_HEAD_MIXED = 0x7F5F;
constexpr uint16_t MATHED_HEAD_LOGAB = 0x7F85;
constexpr uint16_t MATHED_KEY_SQUARE = 0x8B;
constexpr uint16_t MATHED_KEY_CUBE_ROOT = 0x96;
constexpr uint16_t MATHED_KEY_RECIPROCAL = 0x9B;

// Template indexes (0-14) in the order of the heads above; MATHED_NO_TEMPLATE for none.
enum MathTemplate : uint8_t {
    TPL_SQRT = 0,
    TPL_INTEGRAL = 1,
    TPL_ABS = 2,
    TPL_EXP = 3,
    TPL_POWER = 4,
    TPL_TEN_POWER = 5,
    TPL_XROOT = 6,
    TPL_FRACTION = 7,
    TPL_DERIV = 8,
    TPL_DERIV2 = 9,
    TPL_SUM = 10,
    TPL_LIST = 11,
    TPL_MATRIX = 12,
    TPL_MIXED = 13,
    TPL_LOGAB = 14,
    MATHED_NO_TEMPLATE = 255,
};

// How the editor builds and walks a template. Kind 0: a prefix template with one body; 1 and 3:
// function-like, slots separated by 0x1C; 2 and 4: stacked slots separated by 0x1B 0x1A; 5: the
// power, whose base is the operand before it; 6 and 7: the list and the matrix. 8: not a
// verified head.
constexpr int MATHED_KIND_NONE = 8;

// Attribute byte of a text byte: bits 0-3 the character colour (ColorCode), bits 4-6 the marker
// colour. The default is black on white.
constexpr uint8_t MATHED_ATTR_DEFAULT = 'p';  // 0x70

// One edited line, owned by its host (an expression line of a screen, a notebook line).
struct MathEditRecord {
    uint8_t text[MATHED_TEXT_BYTES];
    uint8_t colour[MATHED_TEXT_BYTES];  // one attribute per text byte, used while colour_on
    uint32_t colour_on;
};
static_assert(sizeof(MathEditRecord) == 516);

// Layout mode of the walk (mathed_layout.h).
enum MathLayoutMode : uint8_t {
    MATHED_MEASURE = 0,
    MATHED_DRAW = 1,
    MATHED_LOCATE = 2,   // record the cursor's pixel position
    MATHED_NEAREST = 3,  // find the position of a slot nearest to the recorded cursor
};

// Bit 15 of the anchor: no selection is active (the anchor then holds the complement of a
// position).
constexpr uint16_t MATHED_ANCHOR_INACTIVE = 0x8000;

// The editor's one global state, valid for the line being edited or drawn; every operation first
// points it at its caller's record. Host pointers, never stored.
struct MathEditState {
    uint8_t* text;
    uint8_t* colour;
    uint32_t colour_on;
    uint16_t cursor;  // byte offset into text, always on a token boundary
    uint16_t anchor;  // selection anchor (MATHED_ANCHOR_INACTIVE)
    int16_t origin_x;
    int16_t origin_y;
    uint8_t edit_mode;        // the line is being edited: cursor, bracket colours possible
    uint8_t cursor_scroll;    // cursor shown, vertical scroll marks wanted
    uint8_t bracket_colours;  // opening and closing brackets coloured by depth
    uint8_t top_reserve;      // rows at the top that the cursor must not enter
    uint32_t last_key;        // the key of the last successful insertion, else 0
    uint8_t* undo_text;
    uint8_t* undo_colours;
    uint16_t undo_cursor;
    uint32_t undo_colour_on;
    uint16_t matrix_dims;  // low byte rows, high byte columns of the next matrix template

    // Layout and drawing.
    uint8_t layout_mode;  // MathLayoutMode
    uint8_t font;         // 24 the normal font, 18 the small font
    uint16_t x_scroll;
    uint16_t y_scroll;
    int32_t cursor_x;  // pixel position of the cursor's token in the line's coordinates
    int32_t cursor_y;  // its axis
    uint8_t template_depth;
    uint8_t bracket_depth;
    uint8_t list_matrix;  // inside a list or matrix template
    uint8_t mixed_whole;  // inside the whole part of a mixed fraction
    uint8_t current_attr;
    uint8_t colour_mode;     // 0 none, 1 marker colour pending, 2 character colour, 3 applied
    uint8_t chosen_colour;   // 255 none, 254 the default
    uint16_t nearest_first;  // the slot searched in MATHED_NEAREST, [first, last]
    uint16_t nearest_last;
    int32_t nearest_position;  // the best position found, -1 none
    int32_t nearest_dy;
    int32_t nearest_dx;
};

extern MathEditState mathed_state;

// Points the state at a record (text, colours and colour flag); nothing else changes.
void mathed_state_use(MathEditRecord& record);

// An editor's own undo buffers in the state for the life of the guard (null pointers: no undo
// snapshot is taken). The buffers the state held before come back on every way out of the
// editor's frame, a restart jump unwinding it included: an editor whose buffers live on its
// stack never leaves the state pointing into a frame that has gone, where a later edit would
// write its 256-byte snapshots over whatever stack lies there then. use() points the state at
// the guard's buffers again after something else took it.
class MathedUndoBuffers {
  public:
    MathedUndoBuffers(uint8_t* text, uint8_t* colours)
        : text_(text),
          colours_(colours),
          saved_text_(mathed_state.undo_text),
          saved_colours_(mathed_state.undo_colours) {
        use();
    }
    ~MathedUndoBuffers() {
        mathed_state.undo_text = saved_text_;
        mathed_state.undo_colours = saved_colours_;
    }
    MathedUndoBuffers(const MathedUndoBuffers&) = delete;
    MathedUndoBuffers& operator=(const MathedUndoBuffers&) = delete;
    void use() const {
        mathed_state.undo_text = text_;
        mathed_state.undo_colours = colours_;
    }

  private:
    uint8_t* text_;
    uint8_t* colours_;
    uint8_t* saved_text_;
    uint8_t* saved_colours_;
};

// ---- Tokens ------------------------------------------------------------------------------------

// Bytes of the token at p: 2 after a lead byte, else 1.
int mathed_token_bytes(const uint8_t* p);
// The token code at p (lead byte << 8 | trail byte, or the byte).
uint16_t mathed_token_code(const uint8_t* p);
// Bytes of the text before its terminator, counted token by token and never beyond 255 (a text
// without terminator within 255 bytes counts 255).
int mathed_text_length(const uint8_t* text);
// Makes a 256-byte buffer a well-formed natural text: a token that would run past byte 254 is
// cut off and byte 255 is 0.
void mathed_text_terminate(uint8_t* text);
// The start of the token that ends at p; null when p is the start.
const uint8_t* mathed_token_before(const uint8_t* start, const uint8_t* p);

// ---- Templates ---------------------------------------------------------------------------------

// The template index of the token at p when it is a verified head (followed by its byte), else
// MATHED_NO_TEMPLATE.
int mathed_template_index(const uint8_t* p);
// The template index of a head code whatever follows it, else MATHED_NO_TEMPLATE.
int mathed_template_of_code(uint16_t code);
// The kind 0-7 of a verified head at p, else MATHED_KIND_NONE.
int mathed_template_kind(const uint8_t* p);
// The kind of a template index.
int mathed_kind_of_index(int index);
// Head width in character cells of a template index, for the cursor.
int mathed_head_cells(int index);

// ---- Layout classes ----------------------------------------------------------------------------

enum MathClass : int {
    MC_PLAIN = 0,
    MC_HEAD = 1,
    MC_SLOT_OPEN = 2,
    MC_SLOT_CLOSE = 3,
    MC_MIXED_MARK = 4,
    MC_SEPARATOR = 5,
    MC_BODY_OPEN = 6,
    MC_BODY_CLOSE = 7,
    MC_PAREN_OPEN = 8,
    MC_PAREN_CLOSE = 9,
    MC_FUNCTION = 10,  // opens its own bracket
    MC_BRACE_OPEN = 11,
    MC_BRACE_CLOSE = 12,
    MC_SQUARE_OPEN = 13,
    MC_SQUARE_CLOSE = 14,
    MC_LIST_OPEN = 15,
    MC_LIST_CLOSE = 16,
    MC_MATRIX_OPEN = 17,
    MC_MATRIX_CLOSE = 18,
    MC_END = 19,
    MC_STATEMENT = 20,  // separators and statement ends
    MC_OPERATOR = 21,
    MC_PREFIX = 22,
    MC_INDEXED = 23,   // ext: a token that takes an index number after it
    MC_POSTFIX = 24,   // ext: postfix operators and closing brackets
    MC_LINEAR_OP = 25  // ext: linear power, x-th root and fraction signs
};

// The layout class of the token at p, heads verified by the byte after them.
int mathed_token_class(const uint8_t* p);
// The class of the tables alone, heads not verified (the square, cube-root and reciprocal keys
// are heads here).
int mathed_token_class_raw(const uint8_t* p);
// mathed_token_class with class 0 refined for the operand scans (23, 24, 25).
int mathed_token_class_ext(const uint8_t* p);

// ---- Walking templates -------------------------------------------------------------------------

// The head of the innermost template around p, or null; slot receives the slot index (0-3; the
// element index of a list, the row of a matrix) and column the matrix column. Either may be null.
const uint8_t* mathed_locate_template(const uint8_t* start, const uint8_t* p, int* slot,
                                      int* column);
// The head of the template that the closing code at close (its 0x1E, final 0x1B, 0x94 or final
// 0xB4) ends; null when there is none.
const uint8_t* mathed_template_of_close(const uint8_t* start, const uint8_t* close);
// Offset from the head of the contents of slot n (0 when the template has no slot n).
int mathed_slot_offset(int n, const uint8_t* head);
// Bytes from p to the slot close, separator, list close or matrix close that ends its slot (to
// the terminator when none does).
int mathed_slot_length(const uint8_t* p);
// Offset from a list head of element i (0-19); 0 when the list has no element i.
int mathed_list_element_offset(const uint8_t* head, int i);
// Offset from a matrix head of the element in row, column (0-5); 0 when there is none.
int mathed_matrix_element_offset(const uint8_t* head, int row, int column);
// The element offset by kind: list elements (slot), matrix elements (slot, column), other slots.
int mathed_element_offset(const uint8_t* head, int slot, int column);
// Offset from the head of the code that closes the template (its 0x1E, final 0x1B, 0x94 or
// final 0xB4); the offset of the terminator for a template that is not closed.
int mathed_template_length(const uint8_t* head);
// Length from an opening bracket (class 8, 10, 11, 13, 15 or 17) to its matching closer, and
// whether one was found (the length then reaches the terminator or the end of the slot).
int mathed_bracket_group_length(const uint8_t* p, bool* found);
// The opener of the closing bracket at p within its slot, or null when it has none.
const uint8_t* mathed_find_open_bracket(const uint8_t* start, const uint8_t* p);
// The stacked slot list of a template: number of slots it has.
int mathed_slot_count(const uint8_t* head);

// ---- Operands ----------------------------------------------------------------------------------

// True when the token before p ends an operand.
bool mathed_ends_operand(const uint8_t* start, const uint8_t* p);
// True when no operand precedes p (the start, or after a class 2, 5, 8, 10, 11, 13, 15, 17 or a
// class of 20 and above).
bool mathed_prev_token_open(const uint8_t* start, const uint8_t* p);
// Byte length of the operand that begins at p. stop_after_one: only the first operand;
// with_signs: a leading run of signs is taken; check_binding: report an implied multiplication
// inside it through *binds (may be null otherwise).
int mathed_operand_length(const uint8_t* p, bool stop_after_one, bool with_signs,
                          bool check_binding, bool* binds = nullptr);
// The start of the operand that ends at p (p itself when none does).
const uint8_t* mathed_operand_before(const uint8_t* start, const uint8_t* p);

// ---- Attributes --------------------------------------------------------------------------------

enum MathAttrMode : int {
    MATHED_ATTR_MARKER = 1,     // bits 4-6
    MATHED_ATTR_CHARACTER = 2,  // bits 0-3
};
// Sets, for every byte from first to last (both included), the marker or the character colour.
void mathed_set_attr_range(int last, int first, uint8_t colour, int mode, uint8_t* colours);

// ---- Cursor stops ------------------------------------------------------------------------------

// True when the cursor may stand at p: not on an opening structure code, body close or mixed
// mark, not right after a placeholder, and at a slot end only when the slot holds more than a
// placeholder.
bool mathed_is_cursor_stop(const uint8_t* start, const uint8_t* p);

// The tests' reset: the state zeroed, anchor inactive, font normal.
void mathed_state_reset();
