// The memory screens: the setup memory, the custom probe memory (and its assign form) and the
// sample memory, on which the user saves, renames, deletes, loads and assigns them.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "storage/dlog/dlog_records.h"

// Screen kinds: 1 and 4 setup memory, 2 and 5 custom probes, 3 assign a custom probe, 11 sample
// memory.
int dlog_memory_count(int kind);
int dlog_memory_screen(int kind, int context);
int dlog_setup_memory_store(const char* name, int mode, int kind);
int dlog_sample_memory_store(const char* name, int mode);
int dlog_sample_room_check(const DlogSampleHeader& header);
int dlog_item_copy_data(DlogItemId source, DlogItemId target, uint32_t length,
                        uint32_t source_offset, uint32_t target_offset);
// Opens and draws the information popup of sample data (closed by the caller): false when the
// popup could not be opened.
bool dlog_sample_preview(const DlogSampleHeader& header);
// The number form of the items of a kind in folder order: count of names written (at most 99).
int dlog_memory_names(int kind, char (*names)[9], int room);
