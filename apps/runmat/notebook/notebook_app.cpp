// The notebook application: the document loop and the clean-up after the editor.
#include "apps/runmat/notebook/notebook_app.h"

#include <cstdint>
#include <cstring>

#include "apps/runmat/linedoc/linedoc_item.h"
#include "apps/runmat/notebook/notebook_editor.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

constexpr uint8_t kWorkType = 0xD3;

// Deletes every item of type 0xD3 in "@APLWORK": the editor's clipboard and colour undo items,
// so that nothing reaches into the next document.
void delete_work_items() {
    for (;;) {
        McsFolderEntry* folder = nullptr;
        if (mcs_folder_find("@APLWORK", &folder, nullptr) != 0 || folder == nullptr) return;
        bool found = false;
        for (uint32_t i = 0; i < folder->count && !found; ++i) {
            const McsDirEntry entry = mcs_dir_entry_read(mcs_dir_entry_pos(folder, i));
            if (entry.type != kWorkType) continue;
            char name[9] = {};
            std::memcpy(name, entry.key.bytes, 8);
            found = mcs_item_delete("@APLWORK", name) == 0;
        }
        if (!found) return;
    }
}

}  // namespace

void notebook_app_entry(int mode, uint16_t sub_index) {
    (void)mode;
    (void)sub_index;
    text_cursor_hide();
    linedoc_state.modified = 0;
    (void)notebook_editor_open(0);
    delete_work_items();
    mcs_current_clear();
}
