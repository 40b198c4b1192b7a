// Folders of main memory: lookup by name and by index, and the user folders' create, delete and
// rename. Folder entries lie in the fixed folder table, so the pointers answered here stay valid
// for the life of the area (their fields change; the entries never move).
//
// Calculator thread only.
#pragma once

#include <cstdint>

#include "storage/mcs_area.h"

// Linear search from index 1 to 147 for an equal key. Both result pointers may be null.
// → 0; MCS_CODE_NO_NAME or MCS_CODE_FOLDER_NOT_FOUND.
[[nodiscard]] int mcs_folder_find(const char* folder, McsFolderEntry** entry, int* index);
// The same by the folder name's key (never the all-zero key of no name: that is a free slot's).
[[nodiscard]] int mcs_folder_find_key(const McsKey& key, McsFolderEntry** entry, int* index);
// → 0 with *entry the folder's entry; MCS_CODE_FOLDER_INDEX unless 1 to 147.
[[nodiscard]] int mcs_folder_by_index(int index, McsFolderEntry** entry);
// The entry of folder index 1 to 147, for callers whose index is in range by construction (a
// walk of the table, the neighbour of a folder already found); asserted in debug builds.
McsFolderEntry* mcs_folder_at(int index);
// Index (1 to 147) of a folder entry given by its position in the area; 0 for any other
// position. The header's current folder is such a position.
int mcs_folder_index_at(uint32_t pos);
// Position of folder index i's entry: 2,608 - 16 x i.
uint32_t mcs_folder_entry_pos(int index);

// Names the first free slot (a user slot 3 to 102 in practice). → 0 with *index (may be null);
// MCS_CODE_NO_NAME, MCS_CODE_FOLDER_EXISTS or MCS_CODE_FOLDER_TABLE_FULL.
[[nodiscard]] int mcs_folder_create(const char* folder, int* index);
// Frees an empty user folder that is neither protected nor current.
[[nodiscard]] int mcs_folder_delete(const char* folder);
// Renames a user folder; only its key changes.
[[nodiscard]] int mcs_folder_rename(const char* old_folder, const char* new_folder);

// The bytes a folder takes in main memory: its items and their 20-byte directory entries. 0 for
// a folder that does not exist or whose bytes fail their check.
uint32_t mcs_folder_extent(const char* folder);
