// The notebook's file commands: SAVE and SAVE-AS of the open document into its notebook file
// (".jn3"; a document opened from an older ".jn1" or ".jn2" file is saved as ".jn3" beside it),
// the SAVE-AS name screen, the storage-space warning, the capacity and strip-size popups, storage
// optimisation, and the "Save this file?" question of the strip hosting.
// Not here: packing the document into the file (storage/notebook/nbpack.h). Calculator thread
// only.
#pragma once

#include <cstdint>

// Command codes of the FILE submenu.
constexpr int32_t NOTEBOOK_CMD_SAVE = 13;
constexpr int32_t NOTEBOOK_CMD_SAVE_AS = 14;
constexpr int32_t NOTEBOOK_CMD_CAPACITY = 20;
constexpr int32_t NOTEBOOK_CMD_OPTIMIZE = 21;
constexpr int32_t NOTEBOOK_CMD_SIZE = 22;

// More free bytes of the storage memory than this are enough; this many or fewer warn.
constexpr uint32_t NOTEBOOK_STORAGE_THRESHOLD = 64047;

// true for the path of a notebook file of an earlier generation (extension ".jn1" or ".jn2").
bool notebook_older_generation(const uint16_t* path);
// 13 SAVE, 14 SAVE-AS; any other code (the leave prompts pass EXIT or QUIT) saves like SAVE but
// keeps the modified flag. 1 saved or nothing to save, 0 not saved (an error box was shown, or
// SAVE-AS was abandoned).
int notebook_save(int32_t code);
// The window is closing, so nothing can be asked or shown: a modified document is stored into
// its file like SAVE (an older ".jn1"/".jn2" one as ".jn3" beside it) without any box. 0 stored
// or nothing to store, else the packing's code (the document is then unsaved).
int notebook_store_quietly();
// The SAVE-AS name screen: 30004 when a valid new path was stored as the document path, else the
// key that left (EXIT, QUIT).
int32_t notebook_name_entry();
// 1 when that many free bytes are enough to edit without the warning.
int notebook_storage_enough(uint32_t free_bytes);
// 30004 when there is enough space (or the document is no storage-memory file); otherwise the
// warning: popup form (answers 30002) or full-screen form (30004 for F1, 30002 otherwise). Error
// box 4 and 30002 when the free space cannot be read.
int32_t notebook_storage_check(int popup_form);
// CAPACITY (20) or strip SIZE (22), shown until EXIT or QUIT.
void notebook_size_popup(int32_t command);
// OPT: optimises the storage device of the document and reports the outcome.
void notebook_optimize();
// When the document is modified: "Save this file?" with F1 (1) and F6 (0); 0 when not modified.
int notebook_save_prompt();
