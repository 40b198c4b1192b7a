// What changes between main memory and the memory files of the two older generations: the items
// an older file's reader passes over, the setup bytes it takes over, and (on writing) the copy
// of each item in the older form. Pure rules over item names and bytes; the writer and the
// reader apply them (memfile_write.h, memfile_read.h). Calculator thread only.
#pragma once

#include <cstdint>

#include "storage/memfile/memfile_format.h"

// 1 when an item of a file with type byte '1' or 'b' is passed over on reading: the clipboards
// "CLIP" and "NAT_CLIP" and the captures "CAPT..." of "@REV2", the pictures "PICT..." of
// "main", "REPLAY" and "RUN2D1" of "@RUNMAT", "D_MEMG" of "@DYNA". 0 for every other item and
// for every item of a file of another type byte.
int memfile_older_item_skipped(uint8_t type_byte, const char* folder, const char* item);
// Copies the setup bytes an older file's SETUP record holds (19, 23 to 30, 32 to 49, 66, 78 to
// 81, 83 to 87, 91 to 95) from the record of size bytes into the live setup block, and sets
// byte 88 to 2 and byte 90 to 1. Bytes past size are not taken.
void memfile_setup_from_older(const uint8_t* record, uint32_t size);

// ---- Writing an item into a generation-2 file ---------------------------------------------------

// What memfile_copy_item decided.
enum MemfileCopyResult : int {
    MEMFILE_COPY_MADE = 0,       // the copy holds the item in the older form
    MEMFILE_COPY_NO_ROOM = 1,    // the calculator heap has no room for the copy
    MEMFILE_COPY_LEFT_OUT = 2,   // the older model does not know the item
    MEMFILE_COPY_UNCHANGED = 3,  // the item goes into the file as it is
};

// A converted copy: the item's description with its own size, and its bytes on the calculator
// heap (memfile_copy_free gives them back).
struct MemfileOlderCopy {
    MemGroupItem item;
    uint8_t* data;
};

// With size_only 1: the size the item will have in a generation-2 file (0 when it is left out).
// With 0: a MemfileCopyResult, the copy in *copy for MEMFILE_COPY_MADE.
int memfile_copy_item(const MemGroupItem& source, MemfileOlderCopy* copy, int size_only);
void memfile_copy_free(MemfileOlderCopy& copy);
// The converters memfile_copy_item chooses by folder and name, each callable on its own: the
// copy in *dst in the older form. A MemfileCopyResult: MEMFILE_COPY_MADE, MEMFILE_COPY_NO_ROOM
// when the heap is full, MEMFILE_COPY_UNCHANGED when the item is too small for its conversion
// (it goes into the file as it is), MEMFILE_COPY_LEFT_OUT when its bytes cannot be reached.
// Setup (100 bytes of the setup record), programs of "system" (text from byte 10), graph
// functions and recursion formulas (byte 3: 18 becomes 2; text from byte 4), function memories
// and strings (text from byte 0), lists (the sub-name), the View Window and its memories
// (older dot values), the statistics conditions, graph memories (552 bytes fewer) and sheets
// (trailer dropped, texts of text and formula cells converted).
[[nodiscard]] int memfile_conv_setup(const MemGroupItem& source, MemfileOlderCopy* dst);
[[nodiscard]] int memfile_conv_system(const MemGroupItem& source, MemfileOlderCopy* dst);
[[nodiscard]] int memfile_conv_graph_fn(const MemGroupItem& source, MemfileOlderCopy* dst);
[[nodiscard]] int memfile_conv_fmem(const MemGroupItem& source, MemfileOlderCopy* dst);
[[nodiscard]] int memfile_conv_text(const MemGroupItem& source, MemfileOlderCopy* dst);
[[nodiscard]] int memfile_conv_list(const MemGroupItem& source, MemfileOlderCopy* dst);
[[nodiscard]] int memfile_conv_vwin(const MemGroupItem& source, MemfileOlderCopy* dst);
[[nodiscard]] int memfile_conv_vmem(const MemGroupItem& source, MemfileOlderCopy* dst);
[[nodiscard]] int memfile_conv_stat_cond(const MemGroupItem& source, MemfileOlderCopy* dst);
[[nodiscard]] int memfile_conv_gmem(const MemGroupItem& source, MemfileOlderCopy* dst);
[[nodiscard]] int memfile_conv_sheet(const MemGroupItem& source, MemfileOlderCopy* dst);

// A text of the calculator's character set in the older form: every one-byte character 0x90
// becomes 'X'. Ends at its 0 byte or after size bytes.
void memfile_text_to_older(uint8_t* text, uint32_t size);
// Recomputes the dot values of a 132-byte window record (numbers 3 and 10) from Xmax - Xmin:
// divided by 126 and 62 for the older model's screen, 378 and 186 for this model's.
void memfile_vwin_dots(uint8_t* record, int this_model);
