// Python scripts kept as main-memory items of the folder "@PYTHON", which stand in for the
// storage memory's files in examination mode. Item names are at most 8 characters ("abcde.py")
// and kept in lower case; an item holds the text's length as a big-endian word, the text, and
// zero bytes up to a multiple of 4 (pyport_files.h). Whole texts are read and written here.
//
// Calculator thread only. Results are those of pyport_storage.h.
#pragma once

#include <cstdint>
#include <string>

[[nodiscard]] int32_t pyport_item_read(const std::string& name, std::string* text);
// On any failure the old item stays as it was.
[[nodiscard]] int32_t pyport_item_write(const std::string& name, const std::string& text);
bool pyport_item_exists(const std::string& name);
// True while scripts are main-memory items (examination mode).
bool pyport_items_in_use();
