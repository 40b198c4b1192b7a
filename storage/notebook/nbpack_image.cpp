// The notebook work file's image of main memory (see nbpack.h): main memory parked while a strip
// of a notebook document hosts an application, and brought back afterwards.
//
// Work file: 32 bytes of mode text, the area's bytes from its start up to its top of used, then
// the image snapshot in its full reserved size.
#include <cstring>
#include <vector>

#include "base/system_state.h"
#include "storage/app_folders.h"
#include "storage/files/fls_workfile.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"
#include "storage/memfile/setup_snapshot.h"
#include "storage/notebook/nbpack.h"
#include "storage/notebook/nbpack_folders.h"

namespace {

constexpr int32_t MODE_TEXT_SIZE = 32;
constexpr int32_t MODE_COMPARED = 11;  // the text and its end byte
constexpr char PARKED[] = "InFoLvMode";
constexpr char NORMAL[] = "NormalMode";
constexpr SnapshotPartMask IMAGE_SNAPSHOT = SNAPSHOT_MAIN_IMAGE;

int32_t write_mode_text(const char* text) {
    char field[MODE_TEXT_SIZE] = {};
    std::strncpy(field, text, sizeof field);
    return fls_workfile_write(field, MODE_TEXT_SIZE, 0);
}

bool write_whole(const void* bytes, uint32_t n, uint32_t offset) {
    return fls_workfile_write(bytes, static_cast<int32_t>(n), static_cast<int32_t>(offset)) ==
           static_cast<int32_t>(n);
}

bool read_whole(void* bytes, uint32_t n, uint32_t offset) {
    return fls_workfile_read(static_cast<int32_t>(offset), bytes, static_cast<int32_t>(n)) ==
           static_cast<int32_t>(n);
}

// Main memory after an image that could not be brought back.
int restore_failed() {
    mcs_reset();  // with its application folders
    return NBPACK_FAILED;
}

}  // namespace

int nbpack_save_image() {
    if (fls_workfile_reset() < 0) return NBPACK_NO_ROOM;
    const uint32_t used = mcs_area().header.top_of_used;
    const uint32_t reserve = memfile_snapshot_reserve(IMAGE_SNAPSHOT);
    std::vector<uint8_t> snapshot(reserve, 0);
    (void)memfile_snapshot(IMAGE_SNAPSHOT, snapshot.data(), SNAPSHOT_SAVE, 1, nullptr);
    if (used > MCS_AREA_SIZE || !write_whole(mcs_at(0), used, MODE_TEXT_SIZE) ||
        !write_whole(snapshot.data(), reserve, MODE_TEXT_SIZE + used)) {
        return NBPACK_STORAGE_FULL;
    }
    return write_mode_text(PARKED) == MODE_TEXT_SIZE ? NBPACK_OK : NBPACK_STORAGE_FULL;
}

int nbpack_restore_image() {
    // The present @REV2 stays: it is collected now and put back into the restored memory.
    std::vector<uint8_t> rev2;
    NbpackFolderName rev2_name{};
    std::memcpy(rev2_name.text, FOLDER_REV2, sizeof FOLDER_REV2);
    McsFolderEntry* rev2_entry = nullptr;
    const bool keep_rev2 = mcs_folder_find(FOLDER_REV2, &rev2_entry, nullptr) == 0 &&
                           rev2_entry->count != 0 && nbpack_collect(&rev2_name, 1, rev2) == 0;

    uint32_t used = 0;
    if (!read_whole(&used, sizeof used, MODE_TEXT_SIZE) || used < MCS_FOLDERS_START ||
        used > MCS_AREA_SIZE || used % 4 != 0) {
        return restore_failed();
    }
    const uint32_t reserve = memfile_snapshot_reserve(IMAGE_SNAPSHOT);
    std::vector<uint8_t> image(used, 0);
    std::vector<uint8_t> snapshot(reserve, 0);
    if (!read_whole(image.data(), used, MODE_TEXT_SIZE) ||
        !read_whole(snapshot.data(), reserve, MODE_TEXT_SIZE + used)) {
        return restore_failed();
    }
    mcs_current_clear();
    (void)mcs_init();
    std::memcpy(mcs_at(0), image.data(), used);
    // The work pages of the session that parked are not in the image.
    mcs_page_release_all();
    if (mcs_area().header.top_of_used != used || mcs_check(nullptr) != 0) return restore_failed();
    (void)memfile_snapshot(IMAGE_SNAPSHOT, snapshot.data(), SNAPSHOT_RESTORE, 1, nullptr);

    if (nbpack_folder_clear(FOLDER_REV2) != 0) return restore_failed();
    if (keep_rev2 &&
        nbpack_unpack_folders(rev2.data(), static_cast<uint32_t>(rev2.size()), 1) != 0) {
        return restore_failed();
    }
    (void)write_mode_text(NORMAL);
    return NBPACK_OK;
}

int nbpack_mode_pending() {
    if (exam_state.load() == 1) return 0;
    char text[MODE_COMPARED] = {};
    if (fls_workfile_read(0, text, MODE_COMPARED) != MODE_COMPARED) return 0;
    if (std::memcmp(text, PARKED, MODE_COMPARED) == 0) return 1;
    return 0;
}
