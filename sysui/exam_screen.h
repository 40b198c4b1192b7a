// What the examination boxes keep while they are drawn over any screen: a bundle of user-
// interface state (ExamUiContext) and the screen beneath, either in a buffer of the caller's or
// on the popup save stack. The boxes themselves are in exam_mode.h. Calculator thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/key_queue.h"
#include "sysui/popup.h"
#include "sysui/text.h"

// The areas of exam_screen_save.
constexpr int EXAM_AREA_WHOLE = 0;  // the whole screen
constexpr int EXAM_AREA_POPUP = 1;  // the popup area: content rows 9..177, x 11..372

// Bytes each form takes: the popup area as RGB565 (169 rows of 724) or packed colour codes (169
// rows of 181); the whole screen as the display memory or the 192 content rows packed.
constexpr size_t EXAM_POPUP_FULL_BYTES = POPUP_SAVE_FULL_BYTES;      // 122,356
constexpr size_t EXAM_POPUP_PACKED_BYTES = POPUP_SAVE_PACKED_BYTES;  // 30,589
constexpr size_t EXAM_WHOLE_PACKED_BYTES = 384 * 192 / 2;            // 36,864
// The local buffers of the boxes' stack variants.
constexpr size_t EXAM_SMALL_BUFFER_BYTES = 30596;
constexpr size_t EXAM_LARGE_BUFFER_BYTES = 122364;

// Saves the area: into buffer in full colour (RGB565) or as packed colour codes; without a
// buffer the popup area is pushed as a level of the popup save stack (answered 1, or 0 when the
// stack is full) and the whole screen is not saved (0). 1 when something was saved.
int exam_screen_save(int area, int full_colour, uint8_t* buffer);
// Puts back what exam_screen_save kept with the same three arguments. For the popup area
// without a buffer the top level of the popup save stack is copied back and stays on the stack
// (its owner drops it).
void exam_screen_restore(int area, int full_colour, const uint8_t* buffer);

// Drops the popup level that exam_screen_save pushed for the popup area (the screen beneath is
// written back once more).
void exam_screen_drop_level();

// The screen piece of a context: where and how exam_screen_save keeps the screen (set by the
// caller), the full-colour flag of the display at that moment and whether a popup level was
// pushed for it (set by the save; the restore drops that level).
struct ExamScreenPiece {
    int area;
    int full_colour;
    uint8_t* buffer;
    uint8_t saved_full_colour_mode;
    uint8_t pushed_level;
};

// Where each piece of state is kept; a null pointer skips that piece. Host-side record, never
// stored.
struct ExamUiContext {
    KeyMask* key_mask;         // then set to EXAM_KEY_MASK
    uint8_t* shift_alpha;      // then cleared
    TextPrintState* print;     // the print state and pixel cursor; the cursor is then hidden
    uint16_t* suspend_mask;    // then EXAM_FKEY_SUSPEND is set
    ExamScreenPiece* screen;   // area, form and buffer given by the caller
    int32_t* capture_counter;  // then EXAM_CAPTURE_HELD, so that no capture starts
};

constexpr KeyMask EXAM_KEY_MASK = 0xE7;
constexpr uint16_t EXAM_FKEY_SUSPEND = 0x800;
constexpr int32_t EXAM_CAPTURE_HELD = 99;

// Saves the pieces in the order key mask, SHIFT/ALPHA, print state, suspend mask, screen,
// capture counter, and sets each as above.
void exam_ui_context_save(ExamUiContext* context);
// Puts them back in the order capture counter, screen, suspend mask, print state, SHIFT/ALPHA
// (the status bar redrawn when it changes) and key mask.
void exam_ui_context_restore(ExamUiContext* context);
