// The Memory Manager: the top screen with the main-memory browser, the storage-memory browser
// (the file browser of sysui/filesel with the storage type) and the optimisation of the storage
// memory. The main-memory browser lists the memory groups and items with their sizes, opens a
// group, selects, searches and deletes; the Link application borrows it with its own menu.
//
// It does not own the group lister (storage/memfile/memfile_group_list.h) or the list
// mechanics (sysui/filesel/browse_list.h). Calculator thread only.
#pragma once

#include <cstdint>

#include "sysui/filesel/browse_list.h"
#include "sysui/fkey_menu.h"

// Commands of the Memory Manager's menus.
enum MemmgrCommand : int32_t {
    MEMMGR_CMD_SELECT = 55,
    MEMMGR_CMD_DELETE = 56,
    MEMMGR_CMD_SEARCH = 391,
    MEMMGR_CMD_MAIN_MEMORY = 791,
    MEMMGR_CMD_OPTIMIZE = 793,
    MEMMGR_CMD_SELECT_ALL = 920,
    MEMMGR_CMD_OPEN = 945,
    MEMMGR_CMD_STORAGE = 1000,
};

void memmgr_app_entry(int mode, uint16_t sub_index);
// The main-memory browser with the caller's menu (as menu 0) over the caller's list, which keeps
// its entries and marks on return; answers 30002, 30029, 141, 390, 947 or 948.
int32_t memmgr_main_browser(const FkeyMenu* menu, BrowseList* list);
void memmgr_top_draw();
// Two screens only the developers' message viewer draws, to show their texts in place: the SD
// card screen ("SD Card", "No Programs") and the Backup screen (title, F1 save and F2 load
// lines, the storage memory's free space). Nothing waits.
void memmgr_device_draw();
void memmgr_backup_draw();
// The Search screen of the main-memory browser.
void memmgr_search(BrowseList* list);
// Deletes the selected items after the question and rebuilds the list.
void memmgr_delete_selected(BrowseList* list);
void memmgr_optimize();
// Fills the list from main memory (reset, group lister, six rows, the free space).
void memmgr_list_fill(BrowseList* list);
