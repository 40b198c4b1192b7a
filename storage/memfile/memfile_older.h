// What changes between main memory and the memory files of the two older generations: the items
// an older file's reader passes over, the setup bytes it takes over, and (on writing) the copy
// of each item in the older form. Pure rules over item names and bytes; the writer and the
// reader apply them (memfile_write.h, memfile_read.h). Calculator thread only.
#pragma once

#include <cstdint>

// 1 when an item of a file with type byte '1' or 'b' is passed over on reading: the clipboards
// "CLIP" and "NAT_CLIP" and the captures "CAPT..." of "@REV2", the pictures "PICT..." of
// "main", "REPLAY" and "RUN2D1" of "@RUNMAT", "D_MEMG" of "@DYNA". 0 for every other item and
// for every item of a file of another type byte.
int memfile_older_item_skipped(uint8_t type_byte, const char* folder, const char* item);
// Copies the setup bytes an older file's SETUP record holds (19, 23 to 30, 32 to 49, 66, 78 to
// 81, 83 to 87, 91 to 95) from the record of size bytes into the live setup block, and sets
// byte 88 to 2 and byte 90 to 1. Bytes past size are not taken.
void memfile_setup_from_older(const uint8_t* record, uint32_t size);
