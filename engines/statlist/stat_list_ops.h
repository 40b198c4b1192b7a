// Whole-list operations of the statistics list editor and the small list services that other
// statistics code shares with it: the delete-list question, the sort dialog with its list-number
// prompt, and the lookup of a list item by name code and number. Lists are list items of
// folder main (storage/list_items.h). Calculator thread only.
#pragma once

#include <cstdint>

// A list found by stat_item_find. data is the main-memory offset (mcs_at) of element 1: the
// real parts, then in a complex list the imaginary parts. On failure kind and reserved hold the
// error value of Memory ERROR (0xF0, 4) and the rest is zero.
struct StatListDesc {
    uint8_t kind;  // STAT_LIST_REAL or STAT_LIST_COMPLEX
    uint8_t reserved;
    uint16_t count;
    uint32_t data;
};
static_assert(sizeof(StatListDesc) == 8);

constexpr uint8_t STAT_LIST_REAL = 0x20;
constexpr uint8_t STAT_LIST_COMPLEX = 0xA0;

// The list of name code and number (storage/list_items.h, item_list_name) in folder main:
// 1 found (it becomes the current item), 0 not (code or number 1000 and above, or no item).
int stat_item_find(StatListDesc& out, int code, int number);

// "Delete List?": F1 deletes the list and its companion (0), F6 or EXIT -2, QUIT -1.
int stat_list_delete_confirm(int32_t list);

// Sort commands of the tool menu.
constexpr int32_t STAT_CMD_SORT_ASCENDING = 32;
constexpr int32_t STAT_CMD_SORT_DESCENDING = 33;
// The sort dialog: how many lists (1..6, else Out of Domain), then each list number (a list
// chosen before: " Data is in use"; another length than the base list: Dimension ERROR); the
// lists are then sorted by the base list. 0 done (a failed sort shows its error box), or the
// input's -1 (QUIT) or -2 (EXIT).
int stat_list_sort_dialog(int32_t command);
// The list-number line of a popup of the given size on its last line: 1..26 (else Out of
// Domain) with data (else No Data). 0 with number set, or the input's -1 or -2.
int stat_list_number_prompt(int32_t popup_size, int32_t& number);
