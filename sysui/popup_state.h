// The conventions every small modal popup keeps: while it is up it saves the text print state
// and the graph cursor (hiding both), and it cancels a pending SHIFT or ALPHA state (which would
// change what the next key means) and restores it when it leaves. Calculator thread only.
#pragma once

#include <cstdint>

#include "sysui/popup.h"
#include "sysui/text.h"

// What a popup keeps while it is up; lives on the popup's stack frame.
struct PopupEntry {
    TextPrintState print;
    GraphCursorState cursor;
    uint8_t shift_state;
};

// Saves the print state and the graph cursor, and hides the graph cursor and the text cursor.
void save_print_and_cursor(PopupEntry* entry);
void restore_print_and_cursor(const PopupEntry* entry);
// Remembers the SHIFT/ALPHA state and clears it when it is set.
void cancel_shift_state(PopupEntry* entry);
// Puts the remembered SHIFT/ALPHA state back when it changed.
void restore_shift_state(const PopupEntry* entry);
