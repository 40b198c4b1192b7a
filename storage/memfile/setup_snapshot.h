// Set-up defaults and settings snapshots. The defaults of the 200 setup bytes are the settings
// block's own (system_state_setup_default, base/system_state.h); here is the reset that
// goes with main memory (the defaults and no background picture). A settings snapshot is a
// compact big-endian copy of chosen parts of the calculator's state (the setup bytes, the alpha
// variables and, for notebook strips, the state of the user interface) that notebook packing
// stores in notebook files, the notebook work file and the strips of a document.
//
// The snapshot is a table of 56 rows {state block, size, row word}: the row word's high byte
// holds the parts the row belongs to, its low byte the row's conversion; a row takes part when
// the mask shares a bit with its row word. Each row's data takes its size rounded up to 4 bytes,
// the rows follow one another in table order. The blocks of the 50 user-interface rows belong
// to the layers above storage, which bind them at start-up (memfile_snapshot_bind); an unbound
// row is saved as zero bytes and its data is passed over when restored.
//
// Calculator thread only. None of these operations fails; buffers are sized by the caller with
// memfile_snapshot_size or memfile_snapshot_reserve.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/system_state.h"

using SnapshotPartMask = uint16_t;

// The masks the callers use.
constexpr SnapshotPartMask SNAPSHOT_MAIN_IMAGE = 0x8000;  // the notebook work file's image
constexpr SnapshotPartMask SNAPSHOT_NOTEBOOK_FILE = 0x4000;
constexpr SnapshotPartMask SNAPSHOT_USER_INTERFACE = 0x2000;  // the user interface of a strip
constexpr SnapshotPartMask SNAPSHOT_STRIP = 0x1000;           // the state of one strip
constexpr SnapshotPartMask SNAPSHOT_EDITING = 0x0800;         // the notebook's editing state

constexpr int SNAPSHOT_SAVE = 0;
constexpr int SNAPSHOT_RESTORE = 1;

// The user-interface rows, by the state they hold, in table order.
enum SnapshotUiRow : int {
    SNAPSHOT_UI_FOLDER_NAME = 0,  // 9 bytes
    SNAPSHOT_UI_POPUP_RECTS,      // the popup save stack's five rectangles, 80 bytes
    SNAPSHOT_UI_POPUP_LEVEL,      // its level, 32-bit
    SNAPSHOT_UI_FULL_COLOUR,      // the full-colour mode byte
    SNAPSHOT_UI_LINEDOC_WORD0,    // four 32-bit words of the line-document editor, then two more
    SNAPSHOT_UI_LINEDOC_WORD5 = SNAPSHOT_UI_LINEDOC_WORD0 + 5,
    SNAPSHOT_UI_TEXT_COLUMN,        // 32-bit
    SNAPSHOT_UI_TEXT_ROW,           // 32-bit
    SNAPSHOT_UI_TEXT_SHAPE,         // 16-bit
    SNAPSHOT_UI_TEXT_VISIBLE,       // byte
    SNAPSHOT_UI_PIXEL_CURSOR_FLAG,  // 32-bit
    SNAPSHOT_UI_DISPLAY_WORD0,      // two 32-bit words and a byte of display state
    SNAPSHOT_UI_DISPLAY_WORD1,
    SNAPSHOT_UI_DISPLAY_BYTE,
    SNAPSHOT_UI_EDITOR_MODE0,  // two editor mode bytes
    SNAPSHOT_UI_EDITOR_MODE1,
    SNAPSHOT_UI_CATALOG_POSITION,  // 32-bit
    SNAPSHOT_UI_FKEY_STACK,        // the function-key menu stack, 136 bytes of 32-bit words
    SNAPSHOT_UI_FKEY_BASE,         // its base stack, 84 bytes
    SNAPSHOT_UI_FKEY_BASE_COUNT,   // 32-bit
    SNAPSHOT_UI_FKEY_APP_MENUS,    // the table of application menus, 516 bytes
    SNAPSHOT_UI_FKEY_USER_LABELS,  // the 24 user labels, 4,608 bytes
    SNAPSHOT_UI_FKEY_BAR_FLAG,     // byte
    SNAPSHOT_UI_MASK_WORD0,        // eight 16-bit mask words: the suspend mask, KeyMask, ...
    SNAPSHOT_UI_MASK_WORD7 = SNAPSHOT_UI_MASK_WORD0 + 7,
    SNAPSHOT_UI_MATHED_FIELD0,  // six fields of the math input editor (1, 4, 2, 4, 4, 4 bytes)
    SNAPSHOT_UI_MATHED_FIELD5 = SNAPSHOT_UI_MATHED_FIELD0 + 5,
    SNAPSHOT_UI_PIXEL_X,  // 32-bit
    SNAPSHOT_UI_PIXEL_Y,
    SNAPSHOT_UI_APP_BLOCK0,  // seven blocks of the application manager (4, 1, 1, 85, 12, 60, 4)
    SNAPSHOT_UI_APP_BLOCK6 = SNAPSHOT_UI_APP_BLOCK0 + 6,
    SNAPSHOT_UI_ROWS,
};
static_assert(SNAPSHOT_UI_ROWS == 50);

// Binds the state block of a user-interface row: the owner's block of exactly the row's size
// (memfile_snapshot_row_size), in host order. Null unbinds it.
void memfile_snapshot_bind(int ui_row, void* state);
// The size of a user-interface row's block; 0 for no such row.
uint32_t memfile_snapshot_row_size(int ui_row);

// The default of setup byte n (0 for n of 200 or more), as the import fix-ups and older files
// ask for it: the settings block's own table (system_state_setup_default), with its regional
// and examination exceptions.
inline uint8_t memfile_setup_default(int n) {
    return system_state_setup_default(n);
}

// Sets all 200 setup bytes to their defaults and deletes the background-picture link
// ("BACKGROU" of main; its absence is no error).
void memfile_setup_defaults();

// The bytes a snapshot of these parts takes now: the alpha part 4 + 24 per variable in use, the
// setup part 28 + the number of non-zero setup bytes rounded up to 4, every other row its size
// rounded up to 4.
uint32_t memfile_snapshot_size(SnapshotPartMask mask);
// The largest size a snapshot of these parts can take (all 29 alpha variables in use, every
// setup byte non-zero).
uint32_t memfile_snapshot_reserve(SnapshotPartMask mask);
// Saves the state into the buffer (direction SNAPSHOT_SAVE) or restores it from the buffer
// (SNAPSHOT_RESTORE). all_setup 0 marks a setup part of the first 100 setup bytes only (older
// notebook files): restoring one first resets every setup byte to its default. keep_screen
// (null: nothing) is called after a save of the user-interface part: the strip host's keeping of
// the current strip's screen in its store (app_strip_screen_keep), which a caller above passes.
// → the bytes written or read.
uint32_t memfile_snapshot(SnapshotPartMask mask, uint8_t* buffer, int direction, int all_setup,
                          void (*keep_screen)());

// Replaces every byte '+' of the text (at most 256 bytes, up to its end byte) by the
// calculator's plus character 0x89; the byte after a lead byte of a two-byte code is passed
// over.
void memfile_plus_to_calc(uint8_t* text);
