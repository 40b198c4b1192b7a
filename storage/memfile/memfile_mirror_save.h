// Saving the main-memory mirror: brings "\\fls0\@MainMem" up to date with main memory before the
// PC reaches the storage memory. Room is judged first (the old mirror's space counting as
// free), files that no longer match an entry are pruned, unchanged files are left alone and the
// others rewritten. A failure moves the program texts of the mirror's "PROGRAM" folder to the
// rescue folder, removes the mirror only once that has succeeded, shows a box and leaves
// memfile_mirror_failed for the restore. Layout and names: memfile_mirror_paths.h.
//
// Calculator thread only.
#pragma once

#include "storage/memfile/memfile_ui.h"

#include <cstdint>
#include <string>

#include "storage/memfile/memfile_group_list.h"

// 1 after a save that failed, until the restore reads it.
extern uint32_t memfile_mirror_failed;

// Results besides 0: 1 break (AC), 4 no heap, 22 a storage operation failed, 42 no room.
constexpr int MEMFILE_MIRROR_BREAK = 1;
constexpr int MEMFILE_MIRROR_NO_HEAP = 4;
constexpr int MEMFILE_MIRROR_NO_ROOM = 42;

// The Link application's entry: → 0, or 1 when the user broke off (other failures are shown by
// their box and remembered in memfile_mirror_failed). ui: the MENU lock and the failure box of
// the screen that starts the save (memfile_ui.h; null: neither).
int memfile_mirror_save(const MemfileUi* ui);
// The work of the save, without boxes: 0 or one of the results above (or the FlsError of
// reading the free space). ui: its progress_usb popup follows both passes (null: none).
int memfile_mirror_write(const MemfileUi* ui = nullptr);
// 1 when the file at path holds exactly what the writer would write for the entry.
int memfile_mirror_unchanged(const std::string& path, const MemGroupEntry& entry);
// Removes what matches no entry of list below folder (program texts of "PROGRAM" stay; empty
// folders go). → 0, 1 break, or 22.
int memfile_mirror_prune(const std::string& folder, const MemGroupEntry* list, int count,
                         int* emptied);
// The bytes the mirror takes (4096 for the root and for each folder, files rounded up to 4096).
int memfile_mirror_usage(uint32_t* bytes);
// Adds to *bytes what folder holds: 4096 for each subfolder, each file rounded up to 4096, the
// subfolders' contents too. → 0, or 22 when a folder cannot be listed.
int memfile_folder_usage(const std::string& folder, uint32_t* bytes);
// Adds to *estimate the room a save of the count entries of list needs beyond their files: 4096
// for the root, 4096 unless the rescue folder exists, 4096 for each folder of the mirror the
// entries lead to, and, while the mirror's PROGRAM folder exists, 4096 for it unless an entry
// is a PROGRAM group and every program text in it rounded up to 4096. → 0, or 22 when the
// program texts cannot be listed.
int memfile_mirror_need(int count, uint32_t* estimate, const MemGroupEntry* list);
