// Virtual keys and pick pads: the unit-conversion items of the OPTN menus give virtual keys
// (31070..31079, 31081, one per category of units) instead of tokens. An application hands
// such a code to key_inject_virtual, which shows a pad of the category's units on one or two
// tabbed pages over the screen, lets the user pick one, and puts the chosen unit token back into
// the key queue as if it had been typed; the application's next key wait delivers it. Also the
// list-cursor step and the choice letters that the pad shares with the numbered lists.
//
// Not here: the unit conversions themselves (the evaluator's), the OPTN menus that carry the
// virtual keys (menu_families.h). Content coordinates. Calculator thread only.
#pragma once

#include <cstdint>

#include "base/key_codes.h"
#include "base/key_queue.h"

// One page of a pad: the title message and the unit tokens (lead byte 0xE7). Constant tables
// of this module; never stored.
struct PadList {
    int32_t title;
    int32_t count;
    const uint16_t* items;
};

// 1 when the code was a virtual key and its pad ran (the choice, or the key that ended the pad,
// is then waiting in the queue: a unit as a character code, else a control code; 0 after
// EXIT). 0, doing nothing, for any other code and in examination mode of a kind that restricts
// commands (exam_commands_unrestricted answers 0).
int key_inject_virtual(KeyCode code);

// Runs the pad of a virtual key: 1 with *chosen the unit token picked (digit or choice letter,
// or EXE on the cursor line); 0 with *chosen 0 after EXIT, or the code of F1..F6 or QUIT
// (SHIFT + EXIT) that ended the pad. The pad opens on the page it was left on when the same key
// opened it last, else on page 1. It restores the print state, the SHIFT/ALPHA state, the
// KeyMask and the screen beneath it.
int key_virtual_pad(KeyCode code, KeyCode* chosen);

// The pages of a virtual key: 2 with both, 1 with only the first (*second then the empty list),
// 0 for a code that is no virtual key (both outputs left alone).
int key_virtual_pad_items(KeyCode code, PadList* first, PadList* second);

// The page tabs: tab i (0-based) has its right edge at x 181 + 144 i and its left edge 123
// pixels further left; the selected page's tab opens into the pad, the others are closed.
void key_virtual_pad_draw_choices(int32_t second_title, int32_t selected_page, int32_t pages,
                                  int32_t first_title);
void key_virtual_pad_draw_selected(int32_t right, int32_t left);
void key_virtual_pad_draw_frame(int32_t right, int32_t left);
// A vertical edge eight pixels wide from x, content rows 8..26.
void key_virtual_pad_draw_edge(int32_t x);
// A horizontal border eight rows deep over left..right, content rows 0..7.
void key_virtual_pad_draw_border(int32_t left, int32_t right);

// The strip above the popup save area that the tabs cover: content rows 0..9, x 11..372 as
// packed colour codes (181 bytes a row).
constexpr int32_t KEY_PAD_STRIP_BYTES = 10 * 181;
void key_virtual_pad_save_strip(uint8_t* buffer);
void key_virtual_pad_restore_strip(uint8_t* buffer);

// Moves a 1-based list cursor for UP (30018) and DOWN (30023) with wrap-around and keeps the
// first visible line top so that the cursor stays among the rows visible lines: UP from 1 goes
// to count with top count + 1 - rows (at least 1); DOWN from count goes to 1 with top 1. Other
// codes change nothing.
void key_step_list_cursor(int32_t count, int32_t* cursor, int32_t* top, int32_t rows, KeyCode code);

// The entry 1..21 a character chooses in a numbered list: '1'..'9', or the letter on the same
// key in the ALPHA state ('U', 'V', 'W', 'P', 'Q', 'R', 'M', 'N', 'O' for 1..9) and 'A'..'L' for
// 10..21 (lower case as upper case); 0 for any other character.
int32_t key_choice_number(KeyCode code);

// Tests: forget the last pad's key and page.
void key_virtual_pad_reset();
