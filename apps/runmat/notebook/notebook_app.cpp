// The notebook application: the browser loop over the notebook files of the storage memory,
// the loading of the chosen file, the editor run and the clean-up after it.
#include "apps/runmat/notebook/notebook_app.h"

#include <cstdint>
#include <cstring>

#include "apps/runmat/notebook/notebook_editor.h"
#include "apps/runmat/notebook/notebook_files.h"
#include "base/host.h"
#include "base/system_state.h"
#include "engines/linedoc/linedoc_host.h"
#include "engines/linedoc/linedoc_item.h"
#include "engines/linedoc/linedoc_remeasure.h"
#include "engines/linedoc/notebook_strip_menu.h"
#include "storage/app_folders.h"
#include "storage/files/fls_file.h"
#include "storage/files/fls_folder.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"
#include "storage/memfile/item_byte_order.h"
#include "storage/memfile/item_conv_kind.h"
#include "storage/notebook/nbpack.h"
#include "storage/notebook/nbpack_folders.h"
#include "sysui/error_box.h"
#include "sysui/filesel/filesel.h"
#include "sysui/filesel/filesel_path.h"
#include "sysui/key_wait.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// The status bar of the file list: the battery and the SHIFT/ALPHA state, and its text line
// and icons, where the file list shows the storage memory's free space (without the text line
// that number would not be seen); none of the settings indicators.
constexpr uint32_t kBrowserStatusWord =
    STATUS_LEADING_ICON | STATUS_SHIFT_ICON | STATUS_TEXT | STATUS_USER_ICONS;

constexpr uint8_t kWorkType = 0xD3;

// Deletes every item of type 0xD3 in "@APLWORK": the editor's clipboard and colour undo items,
// so that nothing reaches into the next document.
void delete_work_items() {
    for (;;) {
        McsFolderEntry* folder = nullptr;
        if (mcs_folder_find(FOLDER_APLWORK, &folder, nullptr) != 0 || folder == nullptr) return;
        bool found = false;
        for (uint32_t i = 0; i < folder->count && !found; ++i) {
            const McsDirEntry entry = mcs_dir_entry_read(mcs_dir_entry_pos(folder, i));
            if (entry.type != kWorkType) continue;
            char name[9] = {};
            std::memcpy(name, entry.key.bytes, 8);
            found = mcs_item_delete(FOLDER_APLWORK, name) == 0;
        }
        if (!found) return;
    }
}

// The status bar of the browser: no text, no picture, its own indicators (the document's
// settings indicators stayed in the bar after the document was closed).
void status_clear() {
    status_clear_text(1);
    status_set_indicators(kBrowserStatusWord);
}

// The error of a failed step: its box and a full-screen update. 23 starts the loop afresh with
// the strip state reset, which is what the next pass does anyway.
void show_error(int code) {
    (void)err_raise(code);
    lcd_request_full_update();
    if (code == CALC_ERR_SYSTEM) notebook_strip_reset();
}

// A new file: the chosen name with ".jn3"; an existing file of that name refuses. → 0 or the
// error code.
int new_file(FlsChar* path) {
    if (!filesel_wpath_append(path, ".jn3")) return CALC_ERR_BAD_NAME;
    FlsFileInfo info{};
    if (fls_stat(path, &info) == 0 && (info.type_word & FLS_ATTR_TYPE_MASK) != FLS_TYPE_FOLDER) {
        return CALC_ERR_DATA;
    }
    return 0;
}

// An existing file: it must open. → 0 or the error code.
int existing_file(const FlsChar* path) {
    const FlsHandle handle = fls_open(path, FLS_OPEN_READ);
    if (handle < 0) return handle == FLS_ERR_NOT_FOUND ? CALC_ERR_BAD_NAME : CALC_ERR_MEMORY;
    (void)fls_close(handle);
    return 0;
}

// The browser's memo check: a file that cannot be read is let through, so that opening it
// shows its own error.
int file_has_memo(const FlsChar* path) {
    return notebook_has_memo(path) == -1 ? 0 : 1;
}

// One pass of the browser loop: choose, load, edit, clean up. The document runs with host.
void browse_once(const LinedocHost* host) {
    linedoc_state.host = host;
    status_clear();
    notebook_strip_reset();
    linedoc_state.modified = 0;
    std::memset(linedoc_state.path, 0, sizeof linedoc_state.path);

    FlsChar path[FLS_PATH_BUFFER] = {};
    const int chosen = filesel_browse_notebooks(path, file_has_memo);
    int error = 0;
    if (chosen == FILESEL_CMD_NEW) {
        error = new_file(path);
    } else if (chosen == FILESEL_CMD_OPEN || chosen == KEY_CTRL_EXE || chosen == FILESEL_CMD_MEMO) {
        error = existing_file(path);
    } else {
        return;
    }
    if (error == 0) error = nbpack_restore(path, NBPACK_MODE_FILE, 0);
    if (error != 0) {
        show_error(error);
        return;
    }
    std::memcpy(linedoc_state.path, path, sizeof linedoc_state.path);
    linedoc_state.path[LINEDOC_PATH_UNITS - 1] = 0;
    notebook_convert_old_items();
    if (notebook_storage_check(0) == KEY_CTRL_EXIT) return;
    (void)notebook_editor_open(chosen == FILESEL_CMD_MEMO ? 1 : 0, host);
    delete_work_items();
    mcs_current_clear();
}

// The end word of a notebook document's item (null for other items, or one too short for it).
uint8_t* notebook_end_word(uint8_t* data, uint32_t size, ItemConvKind kind) {
    if (kind != CONV_FOLV || size < 8) return nullptr;
    uint32_t lines = 0;
    std::memcpy(&lines, data, 4);
    if (lines > (size - 8) / 4) return nullptr;
    return data + 4 + 4 * lines;
}

}  // namespace

void notebook_convert_old_items() {
    if (!notebook_older_generation(linedoc_state.path)) return;
    NbpackFolderName folders[NBPACK_MAX_FOLDERS];
    const int count = nbpack_folder_list(NBPACK_MODE_FILE, folders);
    // The earlier generation laid its natural-display lines out with other fonts: their stored
    // sizes are made again by this layout (no byte order changes here; the file's was converted
    // as it was read).
    ItemConvContext context;
    context.flags = ITEM_CONV_MEASURE;
    context.measure = &linedoc_measure_services();
    for (int f = 0; f < count; ++f) {
        const char* name = folders[f].text;
        McsFolderEntry* folder = nullptr;
        if (mcs_folder_find(name, &folder, nullptr) != 0 || folder == nullptr) continue;
        for (uint32_t i = 0; i < folder->count; ++i) {
            const McsDirEntry entry = mcs_dir_entry_read(mcs_dir_entry_pos(folder, i));
            char item[9] = {};
            std::memcpy(item, entry.key.bytes, 8);
            uint8_t* data = mcs_at(folder->dir_pos + entry.data_offset);
            const ItemConvKind kind = memfile_item_kind(item, name, entry.type);
            // The walk of a notebook document ends its last record at the end word, which holds
            // the item's size while the document is walked, as while it is packed.
            uint8_t* end_word = notebook_end_word(data, entry.size, kind);
            if (end_word != nullptr) std::memcpy(end_word, &entry.size, 4);
            (void)memfile_convert_item(data, entry.size, kind, ITEM_CONV_TO_MEMORY, context);
            if (end_word != nullptr) std::memset(end_word, 0, 4);
        }
    }
}

void notebook_exit() {
    system_state.manual_simplify = 0;
}

void notebook_app_entry(int mode, uint16_t sub_index, const LinedocHost* host) {
    (void)mode;
    (void)sub_index;
    text_cursor_hide();
    // Left only through MENU.
    for (;;) browse_once(host);
}
