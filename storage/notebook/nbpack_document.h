// What notebook packing reads of the notebook document "FOLV1" of "@FOLV": the line table (a
// 32-bit line count n, n entry words with the line type in bits 24 to 31 and the record offset in
// bits 0 to 23, then the end word), the picture lines' records (a 266-character storage path at
// 0, the carried-by-file flag at 544) and the end word, which holds the item's size while the
// document is packed. The line-document accessors themselves belong to the line-document layer;
// this is only the packer's view of the stored layout. Calculator thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "storage/files/fls_types.h"

constexpr const char* NBPACK_DOCUMENT_ITEM = "FOLV1";

// A picture file that a picture line of the document reads from the storage memory.
struct NbpackPicture {
    FlsChar path[FLS_PATH_BUFFER];
    uint32_t size;
};

// The picture files of the document's picture lines, in line order: each line whose record reads
// its picture from a file that exists (lines whose pixels the notebook file carries, and files
// that are gone, are passed over).
std::vector<NbpackPicture> nbpack_document_pictures();
// Sets the document's end word to the item's size (set) or to 0. Nothing happens when the
// document is missing or its line table does not fit the item.
void nbpack_document_end_word(bool set);
// The record offset of the line whose record holds offset (the line with the greatest record
// offset not past it); -1 when the document is missing or no line's record starts at or before it.
int64_t nbpack_document_record_of(uint32_t offset);
