// The working record of one run of the file browser, shared by the browser (filesel.cpp) and
// its file operations (filesel_ops.cpp). Lives on the browser's stack; never stored.
#pragma once

#include <cstdint>

#include "storage/files/fls_types.h"
#include "sysui/filesel/browse_list.h"
#include "sysui/fkey_menu.h"

struct FileselSession {
    BrowseList* list;
    FlsChar current[FLS_PATH_BUFFER];  // folder, backslash and the type's pattern
    FlsChar start[FLS_PATH_BUFFER];
    FlsChar* out;  // the caller's path buffer
    char* default_name;
    BrowseList* items;  // main-memory items to save (type 8, mode 1), or null
    int type;
    int mode;
    int depth;
    int depth_budget;
    int stay_at_start;
    int32_t title;
    FkeyMenu menus[2];
    // The notebook browser's memo check (filesel_browse_notebooks); null elsewhere.
    int (*memo_check)(const FlsChar* path);
};

// Rescans the current folder keeping open_name; the cursor goes to entry at (at most count-1).
void filesel_rescan(FileselSession* s, int at);
// Draws the list or the empty-folder screen, with the status line and the menus for the depth.
void filesel_redraw(FileselSession* s);
// Registers the session's menus as application menus 0 and 1 (the depth's variant for type 8).
void filesel_register_menus(FileselSession* s);
// The list screen of a folder with entries: the header, six rows (mark cell, icon, name and
// size; the cursor row reversed), the free space in the status line and the scroll bar.
void filesel_list_draw(FileselSession* s);
// The screen of an empty folder: the header, "No Data", the free space and the scroll bar.
void filesel_empty_screen(FileselSession* s);
// The scroll bar of the list: one 24-pixel step an entry (one more while the window does not
// reach the end of a list longer than six), the window at the top row.
void filesel_scrollbar(const FileselSession* s);
// In the folder choice (mode 1): F1 saves on the current-folder row and opens a sub-folder.
void filesel_save_menu_by_entry(FileselSession* s);
// Opens the folder under the cursor: the path grows by its name and the type's pattern (the
// "Invalid Name" popup when it would not fit), the depth by one, and the folder is scanned with
// the cursor on its first entry.
void filesel_open_folder(FileselSession* s);
// The cursor on the first entry whose short name is name (first 12 characters), else on entry
// 0; that entry becomes the top row.
void filesel_rows_by_name(const char* name, BrowseList* list);
// The entry name of folder_path (a path whose last part is a pattern or a name) has a name of
// the characters 32..126 only, still exists with that kind (folder or file) and is not among
// the first used entries of the list (a null list: no entries to compare).
bool filesel_entry_qualifies(const FlsChar* folder_path, const char* name, bool folder,
                             const BrowseList* list, int used);
// The header line: the title and the current path.
void filesel_header_draw(const FileselSession* s);
