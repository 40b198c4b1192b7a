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
};

// Rescans the current folder keeping open_name; the cursor goes to entry at (at most count-1).
void filesel_rescan(FileselSession* s, int at);
// Draws the list or the empty-folder screen, with the status line and the menus for the depth.
void filesel_redraw(FileselSession* s);
// Registers the session's menus as application menus 0 and 1 (the depth's variant for type 8).
void filesel_register_menus(FileselSession* s);
// The header line: the title and the current path.
void filesel_header_draw(const FileselSession* s);
