// The one-line value editor of the detail page's weight and of the constants' values: typed
// characters that the caller allows, AC, DEL, LEFT and RIGHT editing, and EXE, which evaluates
// the text as a command line. Built on the system's line buffer and its drawing (input_line.h).
// Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/periodic/screens/elem_menu.h"
#include "base/key_queue.h"
#include "number/calc_value.h"
#include "sysui/text.h"

// While an edit runs: the system keys off (KeyMask 0xF7), a menu of blank keys, and the text
// cursor kept; all three come back when the scope ends (the cursor first, the key mask last).
class ElemEditScope {
  public:
    ElemEditScope() : mask_(), menu_(&ELEM_BLANK_MENU) { text_state_save_full(&print_); }
    ~ElemEditScope() { text_state_restore(&print_); }
    ElemEditScope(const ElemEditScope&) = delete;
    ElemEditScope& operator=(const ElemEditScope&) = delete;

  private:
    struct MaskGuard {
        static constexpr KeyMask kEditMask = 0xF7;
        KeyMask saved = key_mask;
        MaskGuard() { key_mask = kEditMask; }
        ~MaskGuard() { key_mask = saved; }
    };
    MaskGuard mask_;
    ElemOwnMenu menu_;
    TextPrintState print_{};
};

struct ElemEditLine {
    uint8_t* buffer;  // the text, zero-terminated, room for limit bytes and the terminator
    int32_t limit;
    int32_t column;  // first text column of the field (1-based, as input_line_draw counts)
    int32_t row;     // text row 0..7
    bool (*allowed)(KeyCode character);
    bool xtt;  // X,theta,T types the character of the current graph mode
    // Called with an evaluated value: 0 accepts it, an error code refuses it (the code's box is
    // shown and the cursor goes to the end of the text). Null accepts every value.
    int32_t (*check)(const CalcValue& value);
};

// Runs the editor with the text already in the buffer, the cursor at its end: 0 when EXE
// evaluated the text (the value in *value), -2 for EXIT, -1 for QUIT. EXE on an empty text does
// nothing; a text that does not evaluate shows its error box and the cursor goes where the
// evaluation stopped.
int elem_edit_line_run(const ElemEditLine& line, CalcValue* value);
