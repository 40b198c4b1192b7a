// The file operations of the file browser: the File Name screen (with the output-mode choice
// for memory files), the Search screen, the Folder Name and Rename screens, deleting, loading
// memory files into main memory, and the file information screen. Each works on the browser's
// list and current path, shows its own screen or popups, and tells the browser how to go on.
//
// Storage failures are always shown (through memmgr_file_error, the copy report or a popup),
// never taken for success, and nothing ends the browser. Calculator thread only.
#pragma once

#include <cstdint>

#include "storage/files/fls_types.h"
#include "sysui/filesel/browse_list.h"
#include "sysui/fkey_menu.h"

struct FileselSession;

// The output form of memory files written from the File Name screen; global for the run.
enum FileselOutputMode : uint8_t {
    FILESEL_OUTPUT_NORMAL = 0,      // ".jm3"
    FILESEL_OUTPUT_COMPATIBLE = 1,  // ".jm2"
};
extern uint8_t filesel_output_mode;

// Longest name typed on the input screens.
constexpr int FILESEL_NAME_CHARS = 8;

// The File Name screen: 1 with out = the folder of folder_path + the name (and for type 8 the
// output mode's extension), 0 when cancelled.
int filesel_save_items(FlsChar* out, const char* default_name, const FlsChar* folder_path,
                       BrowseList* list, BrowseList* items, int type, int mode);
// The screen's fixed lines; the extension ".jm3" or ".jm2" into extension (5 bytes).
void filesel_output_mode_draw(char* extension, int output_mode, int type);
// 0 when the save may go on; -1 when, in the compatible output mode, no selected main-memory
// item can be written in the older form.
int filesel_compat_check(const BrowseList* items, int type);
// The Search screen: 30004 after a match (the cursor is on it), else 30002 or 30029. With
// xtt_types_x the X,θ,T key (outside the alpha lock) types "X", as the Memory Manager's
// search wants.
int filesel_search_screen(BrowseList* list, int xtt_types_x = 0);
// The Folder Name screen (type 8): the key that ended it; 30029 sends the browser to its start.
int filesel_new_folder(FkeyMenu* menus, const FlsChar* folder_path, BrowseList* list, int type,
                       int depth, int mode, FileselSession* session);
// The Rename screen for the folder under the cursor; as above.
int filesel_rename(BrowseList* list, const FlsChar* folder_path, int type, int depth, int mode,
                   FileselSession* session);
// Deletes the selected entries (type 8) or the cursor entry, after the question; rescans.
void filesel_delete(BrowseList* list, const FlsChar* folder_path, int type, int depth, int mode,
                    FileselSession* session);
// Loads the selected memory files (folders with their trees) into main memory: 0, or the
// storage error that stopped it.
[[nodiscard]] int32_t filesel_copy(BrowseList* list, const FlsChar* folder_path, int depth);
// The same for the tree of one folder (no backslash at its end): nothing above depth 3; every
// entry that is not hidden and qualifies (filesel_entry_qualifies, looked at again just before
// its turn) is loaded or, a folder, copied with depth + 1. 0, -3 for too long a path, -46
// after AC, or the storage error that stopped it.
int32_t filesel_copy_tree(const FlsChar* folder_path, int copy_mode, int depth);
// Shows the outcome of one copy step: 0 retry the same file, 1 stop quietly, else the result.
int32_t memmgr_file_copy_report(int copy_mode, const FlsChar* source, const FlsChar* target,
                                int32_t result);
// The file information screen of the cursor entry, with UP and DOWN through the files.
void filesel_info_loop(BrowseList* list, const FlsChar* folder_path);
// 0 information shown, 1 picture shown, -1 the file cannot be shown.
int filesel_file_info(BrowseList* list, const FlsChar* folder_path, int picture_requested,
                      int32_t key);
// Draws the picture of a picture file (".jq3", ".jb3") centred in the content area; with_info
// adds its dimension and image count. kind_message (may be null) receives the file's kind
// message. 0, CALC_ERR_BAD_NAME (44) when the file cannot be opened, CALC_ERR_DATA (43) when
// its container header is wrong (nothing drawn then).
int filesel_picture_preview(const FlsChar* path, int with_info, int32_t* kind_message);
// Opens a storage file for reading: its size with the handle in *handle (the caller closes
// it), or the negative storage error and no handle.
int32_t memmgr_file_open_size(const FlsChar* path, FlsHandle* handle);

// The browser's start folder again (depth 0, rescan, cursor on the first entry).
void filesel_go_start(FileselSession* session);
