// The memory-file writer: items go out as an item record followed by their data in file byte
// order, converted in place by their kind and converted back at once, so that main memory is
// left as it was. Calculator thread only.
#pragma once

#include <cstdint>

#include "storage/files/fls_types.h"
#include "storage/memfile/memfile_format.h"
#include "storage/memfile/memfile_ui.h"

// Writes the item record and the item's data at the handle's position. → 0, or an FlsError
// (FLS_ERR_NOT_FOUND when the item's bytes cannot be reached, the failure of the write).
// data, when given, is written in place of the item's own bytes (an older-generation copy).
[[nodiscard]] int32_t memfile_write_item(FlsHandle handle, const MemGroupItem& item,
                                         uint8_t* data = nullptr);
// Writes the group record of name with its item count. → 0 or an FlsError.
[[nodiscard]] int32_t memfile_write_group_record(FlsHandle handle, const char* name,
                                                 uint16_t count);
// Writes the sealed, inverted header of a memory file at offset 0. → 0 or an FlsError.
[[nodiscard]] int32_t memfile_write_header(FlsHandle handle, uint32_t file_size, MemfileType type,
                                           uint16_t item_count);

// ---- Memory files of groups ---------------------------------------------------------------------

// The group chosen for writing: the group name and the label of the entry within it (for a
// folder group the folder's name and an item name).
struct MemGroupRef {
    char group[13];
    char label[13];
};

// How memfile_write makes its file: MEMFILE_WRITE_NEW creates it (an existing one answers
// FLS_ERR_EXISTS); MEMFILE_WRITE_REPLACING writes a copy (fls_open_replacing) that takes the
// place of an existing file only when memfile_finish closes it whole, so the old file survives a
// failed write.
enum MemfileWriteMode : uint8_t { MEMFILE_WRITE_NEW, MEMFILE_WRITE_REPLACING };
// Creates the file at path as mode says, writes the header for item_count items and file_size
// bytes (those of the finished file) and the group of ref. A path ending in a backslash gets
// the group's first item's file name. The generation comes from the path's extension and holds
// for the appends that follow. → the open handle, or an FlsError (a new file partly written
// stays, closed; a replacing copy is discarded). When a generation-2 copy finds no room, the
// file is closed and FLS_ERR_NO_SPACE answered (no handle).
[[nodiscard]] FlsHandle memfile_write(const FlsChar* path, const MemGroupRef& ref,
                                      uint16_t item_count, uint32_t file_size,
                                      MemfileWriteMode mode = MEMFILE_WRITE_NEW);
// Appends the group record and the items of one more group at the end of the file's data.
// → 0 or an FlsError.
[[nodiscard]] int32_t memfile_append_group(FlsHandle handle, const MemGroupRef& ref);
// Closes the file. → the result of closing (a failed write or rename of the file's copy is
// answered here), or an FlsError.
int32_t memfile_finish(FlsHandle handle);
// The offset at which the data of an open memory file ends (the file is positioned there); -1
// for a file that is no memory file or cannot be read.
int32_t memfile_reopen(FlsHandle handle);
// Writes one group record of ref with the number of items the file will hold of it, and adds 20
// to *running_size. → 0 or an FlsError.
[[nodiscard]] int32_t memfile_group_records(FlsHandle handle, const MemGroupRef& ref,
                                            uint32_t* running_size);
// All of main memory as one memory file at path: one group per entry of the flat group list
// (SETUP, ALPHA MEM, then every listed item). → the result of closing; MEMFILE_WRITE_NO_HEAP
// when the list cannot be held; FLS_ERR_NO_SPACE when the storage memory lacks room (nothing is
// created); another FlsError of the writer (the file is removed unless it existed already).
// ui: its progress_file popup shows the file's name while the entries are sized (i of 2n) and
// written (n + i of 2n); null shows nothing.
[[nodiscard]] int32_t memfile_save_backup(const FlsChar* path, const MemfileUi* ui = nullptr);

constexpr int32_t MEMFILE_WRITE_NO_HEAP = 4;
