// The services of the layers above storage that memory files use: the overwrite question of the
// memory manager, the progress popup of file reading, the mirror's boxes, the MENU lock and the
// program application's text files. The screen that starts the work knows them and passes the
// record with the call (memfile_read, memfile_mirror_save, memfile_mirror_restore): the file
// browser its questions and popups (memmgr_memfile_ui, sysui/memmgr_popups.h), the application
// manager the whole record (app_memfile_ui, appmgr/app_memfile_ui.h). A null record, or a
// missing member, takes the quiet road its field names. Calculator thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "storage/files/fls_types.h"

struct MemfileUi {
    // "Already Exists" / "Overwrite OK?" with the item's name: 1 yes, 3 no, 4 stop (AC).
    // Missing: every question is answered yes.
    int (*overwrite_ask)(const char* name);
    // The progress popup of reading a file: the file name of path with current of total; a
    // total of 0 closes it. Missing: nothing is shown.
    void (*progress_file)(const FlsChar* path, int32_t total, int32_t current);
    // The "Data conversion failed." box of the main-memory mirror, waiting for EXIT. Missing:
    // nothing is shown (the failure is still remembered in memfile_mirror_failed).
    void (*mirror_failed_box)();
    // The progress popup of the mirror's restore, " Updating" / " Main Memory ": current 0
    // opens it for total files, a later call fills the bar, total 0 closes it. Missing: nothing
    // is shown.
    void (*progress_mirror)(int32_t total, int32_t current);
    // Sets the MENU key's lock (MEMFILE_MENU_LOCKED: MENU does not leave the running
    // application) and answers the level it had, which the caller puts back. Missing: MENU is
    // not locked.
    int (*menu_lock)(int level);
    // Reads a program text file of the mirror: the program name its file name gives into name
    // (9 bytes; *name_ok 0 when the file name is no program name) and the program item the text
    // makes into item (10-byte head with the mode at byte 8, the tokens, the end byte, padded to
    // 4 bytes). → 0; 4 the file cannot be probed; 5 no memory; 6 reading the text failed.
    // Missing: program texts stay in the mirror's folder, unread.
    int (*program_text_read)(const FlsChar* path, char* name, int* name_ok,
                             std::vector<uint8_t>* item);
    // Asks for the name of a program (the program application's name input, without
    // cancelling) into name (9 bytes). → 0 with a name, non-zero without.
    int (*program_name_ask)(char* name);
    // The progress popup of the mirror's save, "Preparing USB": current 0 opens it for total
    // steps, a later call fills the bar, total 0 closes it. Missing: nothing is shown.
    void (*progress_usb)(int32_t total, int32_t current);
};

constexpr int MEMFILE_MENU_LOCKED = 3;

// The record, or an empty one (every member missing) for null.
inline const MemfileUi& memfile_ui_or_none(const MemfileUi* ui) {
    static const MemfileUi none{};
    return ui != nullptr ? *ui : none;
}
