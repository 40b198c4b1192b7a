// Python scripts kept as main-memory items of the folder "@PYTHON", which stand in for the
// storage memory's files in examination mode. Item names are at most 8 characters ("abcde.py")
// and kept in lower case; an item holds the text's length as a big-endian word, the text, and
// zero bytes up to a multiple of 4 (pyport_files.h). Items of the earlier plain form (the text
// alone, padded with zero bytes) are still read, and become the form with the length word when
// they are written or opened. Whole texts are read and written here.
//
// Calculator thread only. Results are those of pyport_storage.h.
#pragma once

#include <cstdint>
#include <string>

// Where the text of an item's bytes lies: the form with the length word gives offset 4 and the
// word's length; the plain form (told by a first byte that is not 0: a length word that long
// could not fit) offset 0 and the bytes up to the first zero. False for a length word that
// claims more than the item holds, or an item too short for one.
bool pyport_item_text_span(const uint8_t* bytes, uint32_t size, uint32_t* offset, uint32_t* length);
[[nodiscard]] int32_t pyport_item_read(const std::string& name, std::string* text);
// On any failure the old item stays as it was.
[[nodiscard]] int32_t pyport_item_write(const std::string& name, const std::string& text);
bool pyport_item_exists(const std::string& name);
// True while scripts are main-memory items (examination mode).
bool pyport_items_in_use();
