// The edit keys of the math input editor: cursor movement through templates and slots,
// deletion with its template rules, clearing, a one-level undo, the CLIP selection with copy,
// cut and paste through the clipboard item, and the colour commands of notebook lines.
//
// A host calls mathed_edit_key for each control key it does not handle itself and redraws the
// line afterwards (mathed_draw.h). Works on mathed_state, whose undo buffers the host has set.
// Not here: inserting typed tokens (eval/mathed_insert.h). Calculator thread only.
#pragma once

#include <cstdint>

#include "base/key_codes.h"
#include "eval/mathed_text.h"

// Colour commands of the notebook editor's menu.
constexpr int MATHED_CMD_MARKER_COLOUR = 29;
constexpr int MATHED_CMD_CHARACTER_COLOUR = 30;
constexpr int MATHED_CMD_APPLY_COLOUR = 31;

// Colour modes.
constexpr int MATHED_COLOUR_NONE = 0;
constexpr int MATHED_COLOUR_MARKER = 1;     // a marker colour waits for its selection
constexpr int MATHED_COLOUR_CHARACTER = 2;  // a character colour waits for its selection
constexpr int MATHED_COLOUR_APPLIED = 3;

// Results of mathed_edit_key.
constexpr int MATHED_KEY_DONE = 1;
constexpr int MATHED_KEY_DONE_EDIT = 0;  // paste, cut, copy, applied colour, deleted selection
constexpr int MATHED_KEY_REFUSED = -2;   // refused or nothing to do
constexpr int MATHED_KEY_UP_UNUSED = 4;  // no slot above: the host may go to the line above
constexpr int MATHED_KEY_DOWN_UNUSED = 5;

struct MathEditKeyRequest {
    MathEditRecord* record;
    uint16_t* cursor;        // read and written back
    int* key;                // a KeyCode or a colour command
    uint8_t* chosen_colour;  // 255 none, 254 the default
    int* colour_mode;
};

// A key of a one-row math editor's loop: a character key (kind 1) is inserted at the cursor of
// mathed_state with template building on, and so are X,θ,T (as the character xtt_char, the
// row's variable) and the mixed-fraction key (as its template head). Answers true when the key
// was typed that way (inserted or refused), false for every other key, which the host handles.
bool mathed_type_key(int key, int kind, int xtt_char);

// One edit key on the request's record (see the results above).
int mathed_edit_key(const MathEditKeyRequest& request);
// The same on a plain 256-byte text without colours (its own work record and undo).
int mathed_edit_key_text(uint16_t* cursor, int key, uint8_t* text);
// Inserts length bytes of tokens (with their colours, or none: the default colour) at the
// cursor, replacing a placeholder under it; nothing when it would pass 255 bytes. Answers 0.
int mathed_insert_text(const uint8_t* tokens, const uint8_t* colours, int length);
// Exchanges text, cursor, colours and colour flag with the undo snapshot.
void mathed_undo_swap();
// One cursor step left (0) or right (1) by the cursor-stop rules.
void mathed_cursor_step(int direction);
// The token just before the cursor (direction 0), or the one at it (1); null at the start.
const uint8_t* mathed_cursor_prev(int direction);
