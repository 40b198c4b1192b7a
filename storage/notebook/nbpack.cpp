// Notebook packing's entry points: the choice of mode, the path checks of notebook files and the
// small services (see nbpack.h). The modes' own work is in the files beside this one.
#include "storage/notebook/nbpack.h"

#include "base/busy.h"
#include "storage/alpha.h"
#include "storage/files/fls_host_path.h"
#include "storage/files/fls_space.h"
#include "storage/notebook/nbpack_folders.h"
#include "storage/notebook/nbpack_modes.h"

namespace {

// The access bits of card paths that refuse notebook files.
constexpr int32_t CARD_RIGHTS_LOCKED = 0x200;
constexpr int32_t CARD_RIGHTS_FORMAT = 0x400;
// The PC's "not enough memory" (its error number 12, negated) as a caller may hand it on: for a
// notebook file it means the same as a full storage memory.
constexpr int32_t HOST_OUT_OF_MEMORY = -12;

// The checks of a notebook file's path before it is written (store) or read.
int path_check(const FlsChar* path, bool store) {
    if (path == nullptr) return NBPACK_CANNOT_CREATE;
    const int32_t rights = fls_access_rights(path);
    if (fls_device_of_path(path) == FLS_DEVICE_CARD) {
        if ((rights & CARD_RIGHTS_FORMAT) != 0) return NBPACK_CARD_FORMAT;
        if ((rights & CARD_RIGHTS_LOCKED) != 0) return NBPACK_CARD_LOCKED;
    }
    if (store && (rights & FLS_ACCESS_NEW_FILE) == 0) return NBPACK_NOT_WRITABLE;
    if (!store && (rights & FLS_ACCESS_READ) != 0 && (rights & FLS_ACCESS_CHECKED) == 0) {
        return NBPACK_NOT_NOTEBOOK;
    }
    return NBPACK_OK;
}

}  // namespace

int32_t nbpack_save(const FlsChar* document, NbpackMode mode, const FlsChar* target, int size_only,
                    int low_memory, ProgressCallback popup) {
    // Picture files are always carried in pieces, so the low-memory flag changes nothing; the
    // document is always the one in main memory.
    (void)document;
    (void)low_memory;
    switch (mode) {
        case NBPACK_MODE_FILE:
            return nbpack_file_save(target, size_only, popup);
        case NBPACK_MODE_STRIP:
        case NBPACK_MODE_EDIT:
            return nbpack_item_save(mode, size_only);
        case NBPACK_MODE_IMAGE:
            return size_only != 0 ? NBPACK_FAILED : nbpack_save_image();
        default:
            return NBPACK_FAILED;
    }
}

int nbpack_load(const FlsChar* source, NbpackMode mode, int low_memory) {
    (void)low_memory;
    switch (mode) {
        case NBPACK_MODE_FILE:
            return nbpack_file_load(source, false);
        case NBPACK_MODE_STRIP:
        case NBPACK_MODE_EDIT:
            return nbpack_item_load(mode, false);
        case NBPACK_MODE_IMAGE:
            return nbpack_restore_image();
        default:
            return NBPACK_FAILED;
    }
}

int nbpack_store(const FlsChar* target, NbpackMode mode, const FlsChar* document, int low_memory,
                 ProgressCallback popup) {
    // Packing takes a while: the busy indicator shows from its start (unless it shows already).
    busy_show_first_frame();
    if (mode == NBPACK_MODE_FILE) {
        const int checked = path_check(target, true);
        if (checked != NBPACK_OK) return checked;
    }
    return nbpack_save(document, mode, target, 0, low_memory, popup);
}

int nbpack_store_default(NbpackMode mode) {
    static const FlsChar root[] = {'\\', '\\', 'f', 'l', 's', '0', '\\', FLS_END};
    return nbpack_store(root, mode, nullptr, 0);
}

int nbpack_restore(const FlsChar* source, NbpackMode mode, int low_memory) {
    (void)low_memory;
    busy_show_first_frame();
    switch (mode) {
        case NBPACK_MODE_FILE: {
            const int checked = path_check(source, false);
            if (checked != NBPACK_OK) return checked;
            return nbpack_file_load(source, true);
        }
        case NBPACK_MODE_STRIP:
        case NBPACK_MODE_EDIT:
            return nbpack_item_load(mode, true);
        case NBPACK_MODE_IMAGE:
            return nbpack_restore_image();
        default:
            return NBPACK_FAILED;
    }
}

int nbpack_error_map(int32_t fls_code) {
    if (fls_code == 0 || fls_code == FLS_ERR_EXISTS) return NBPACK_OK;
    if (fls_code == FLS_ERR_NO_SPACE || fls_code == HOST_OUT_OF_MEMORY) return NBPACK_STORAGE_FULL;
    return NBPACK_NO_ROOM;
}

void nbpack_clear_alpha() {
    item_alpha_clear();
    mcs_alpha_slot_set(mcs_alpha_slot(ALPHA_CODE_ANS), CalcValue{});
}
