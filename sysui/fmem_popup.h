// The function-memory popups: asking for a memory number ("Store In", "Recall From"), the list
// of the twenty memories, and the store, recall or insertion of the function-memory token for
// an editor that hands over its edit line (buffer, cursor, limit as in input_line.h).
//
// Not here: the memory items themselves (storage/fmem.h), evaluating them. Content
// coordinates. Calculator thread only.
#pragma once

#include <cstdint>

#include "base/key_codes.h"
#include "base/key_queue.h"

// Request types; the function-key commands 31001, 31007 and 31000 ask for the same.
constexpr int FMEM_STORE = 1;
constexpr int FMEM_RECALL = 2;
constexpr int FMEM_LIST = 3;
// The function-memory token that F3 of the list types.
constexpr uint16_t FMEM_TOKEN = 0xF91B;

// Results of the list screen beside INPUT_QUIT and INPUT_EXIT.
constexpr int FMEM_LIST_STORE = -3;
constexpr int FMEM_LIST_RECALL = -4;
constexpr int FMEM_LIST_INSERT = -5;

// The dialog for an edit line: store the line into a memory (then the list), recall a memory
// into the line at the cursor, or the list (from which F1 stores, F2 recalls and F3 types the
// function-memory token). type 0 does nothing. Answers the last result of the number input or
// the list (0 done, INPUT_QUIT, INPUT_EXIT, ...). A memory that cannot be written shows
// "Memory ERROR" and ends the dialog with the line unchanged.
int popup_fmem(int type, uint8_t* buffer, int32_t* cursor, int32_t limit);
// popup_fmem with the print state kept and the display-mode request set while it runs.
int popup_fmem_guarded(int type, uint8_t* buffer, int32_t* cursor, int32_t limit);
// The editing keys of an editor's cell input on the 21-column line at content row y: AC, LEFT,
// RIGHT, DEL, PASTE and the CLIP selection keys edit the line (input_edit_key), the
// function-memory keys (list 31000, store 31001, recall 31007) open popup_fmem_guarded. 1 when
// key was one of them, else 0 and nothing done.
int popup_fmem_cell_key(KeyCode key, uint8_t* buffer, int32_t* cursor, int32_t* scroll,
                        int32_t limit, int32_t y);

// The list screen from memory `first` (1..15 on the first line): UP and DOWN scroll with
// wrap-around; FMEM_LIST_STORE (F1), FMEM_LIST_RECALL (F2), FMEM_LIST_INSERT (F3), INPUT_EXIT or
// INPUT_QUIT.
int popup_fmem_list(int32_t first);
int popup_fmem_list_choose();
// Six memory lines from memory `first` on text rows 1..6.
void popup_fmem_list_draw(int32_t first);

// The number popups: a memory number 1..20 into *number; 0, INPUT_QUIT or INPUT_EXIT.
int popup_fmem_store_in(uint8_t* number);
int popup_fmem_recall_from(uint8_t* number);
int popup_fmem_number_input(uint8_t* number);
