// The whole-item check of a sheet: what a sheet item must be before the spreadsheet takes it
// into use (it may come from a memory file or the main-memory image). The store operations
// check the head and the record they touch on every call; this check walks everything once:
// the head, the trailer and the packed parts' heads, every value record's bitmap against its
// size, every text record's entries and texts. Calculator thread only; reads nothing outside
// the bytes it is given.
#pragma once

#include <cstdint>

#include "storage/sheet/sheet_layout.h"

// 0 for a whole sheet item of size bytes at data, else non-zero (the first fault found).
int sheet_item_check(const uint8_t* data, uint32_t size);
// Every record of a store whose layout was read: value records whole, text records with their
// entries' texts inside them in row order.
bool sheet_store_records_ok(const SheetLayout& layout);
