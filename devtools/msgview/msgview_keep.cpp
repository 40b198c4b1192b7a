// Items kept aside while a viewer row shows them otherwise (see msgview_keep.h).
#include "devtools/msgview/msgview_keep.h"

#include <cstring>

#include "storage/app_folders.h"
#include "storage/list_items.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"

namespace {

void copy_name(char* out, const char* name) {
    std::strncpy(out, name, 8);
    out[8] = 0;
}

}  // namespace

MsgKeptItem msgview_keep(const char* folder, const char* item, const char* copy) {
    MsgKeptItem kept{};
    copy_name(kept.folder, folder);
    copy_name(kept.item, item);
    copy_name(kept.copy, copy);
    kept.existed = mcs_item_find(folder, item, nullptr, nullptr, nullptr, nullptr) == 0;
    // A copy left from before goes first: it may not be written over.
    (void)mcs_item_delete(FOLDER_APLWORK, copy);
    kept.copied = kept.existed && mcs_item_copy(folder, item, FOLDER_APLWORK, copy) == 0;
    return kept;
}

MsgKeptItem msgview_keep_list(int code, int number, const char* copy) {
    char name[16] = {};
    item_list_name(code, number, name);
    return msgview_keep(mcs_kind_folder(MCS_KIND_LIST), name, copy);
}

void msgview_put_back(const MsgKeptItem& kept) {
    // An item that could not be copied (main memory full) stays as the row left it: it is never
    // deleted without its copy at hand.
    if (kept.existed && !kept.copied) return;
    // Deleted first: most application items may not be written over by a copy.
    (void)mcs_item_delete(kept.folder, kept.item);
    if (kept.copied) {
        (void)mcs_item_copy(FOLDER_APLWORK, kept.copy, kept.folder, kept.item);
        (void)mcs_item_delete(FOLDER_APLWORK, kept.copy);
    }
}
