// The data logger's item names: the four-digit numbers (DlogItemId) by which the application
// names its items, and the mnemonic names under which they are stored in folder "@T-RAX4".
// dlog_item_name_swap turns one form into the other in place, so every access is written as:
// convert, access the folder, convert back. Plain text work; no item is touched here except by
// dlog_item_delete.
#pragma once

#include <cstdint>

#include "storage/dlog/dlog_records.h"

// Room a name buffer needs: the stored forms have 5 characters, the number forms 4; a name the
// rules leave alone keeps its own length (at most 8 characters).
inline constexpr int DLOG_NAME_BUFFER = 9;

// Turns a number form ("3901") into its stored form ("SDCH1") or a stored form back into its
// number form, in place; anything the rules do not name is left unchanged. Answers name.
char* dlog_item_name_swap(char* name);
// The decimal text of id into name (room for DLOG_NAME_BUFFER bytes).
void dlog_item_number_text(DlogItemId id, char* name);
// The stored name of id into name (room for DLOG_NAME_BUFFER bytes).
void dlog_item_stored_name(DlogItemId id, char* name);
// The number of a number form ("3901" gives 3901); -1 when the text is not four digits.
DlogItemId dlog_item_number(const char* name);
// Converts, deletes the item from the folder, converts back; answers the deletion's result
// (MCS_NOT_FOUND when there was none).
[[nodiscard]] uint8_t dlog_item_delete(char* name, const char* folder);
