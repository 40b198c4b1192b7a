// The folders of notebook packing (see nbpack_folders.h).
#include "storage/notebook/nbpack_folders.h"

#include <algorithm>
#include <cstring>

#include "storage/app_folders.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"
#include "storage/memfile/memfile_format.h"

// Moves whole folders between main memory and the folder records of a packed block, and decides
// which folders a mode involves. nbpack_folder_list sets the order, nbpack_collect appends one
// record per listed name, and nbpack_unpack_folders checks the records before it writes the first,
// so a malformed one is refused while main memory is still untouched. A record is a head (name at
// 0, flags at 8, reserved byte at 9, item count at 10, byte count at 12) followed by the directory
// and the item data. Clearing works from the same list and ends by creating the application
// folders again.
const char* const nbpack_app_folder_names[NBPACK_APP_FOLDERS] = {
    FOLDER_RUNMAT, FOLDER_STAT,   FOLDER_GRAPH,   FOLDER_DYNA,   FOLDER_RECUR, FOLDER_CONICS,
    FOLDER_EQUA,   FOLDER_PROG,   FOLDER_FINANCE, FOLDER_SSHEET, FOLDER_FOLV,  FOLDER_TABLE,
    FOLDER_LINK,   FOLDER_SYSTEM, FOLDER_MEMORY,  FOLDER_TRAX4,
};

namespace {

constexpr uint32_t NAME_BYTES = 8;

bool strip_or_edit(NbpackMode mode) {
    return mode == NBPACK_MODE_STRIP || mode == NBPACK_MODE_EDIT;
}

// The folder at index when it is named and holds items.
McsFolderEntry* folder_with_items(int index) {
    McsFolderEntry* folder = nullptr;
    if (mcs_folder_by_index(index, &folder) != 0) return nullptr;
    if (folder->key.bytes[0] == 0 || folder->count == 0) return nullptr;
    return folder;
}

uint16_t read16(const uint8_t* p) {
    uint16_t v = 0;
    std::memcpy(&v, p, sizeof v);
    return v;
}

uint32_t read32(const uint8_t* p) {
    uint32_t v = 0;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void append(std::vector<uint8_t>& block, const void* bytes, size_t n) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    block.insert(block.end(), p, p + n);
}

// A folder record's name as text (never splitting a two-byte character).
NbpackFolderName record_name(const uint8_t* record) {
    NbpackFolderName name{};
    memfile_name_from_field(record, NAME_BYTES, name.text);
    return name;
}

// The directory of one folder record describes exactly its n bytes.
bool folder_record_valid(const uint8_t* record, uint32_t room) {
    if (room < NBPACK_FOLDER_HEAD) return false;
    if (record_name(record).text[0] == 0) return false;
    const uint16_t count = read16(record + 10);
    const uint32_t bytes = read32(record + 12);
    // The room check above keeps this subtraction from wrapping, and comparing against the
    // remainder avoids a sum of head and bytes that could overflow.
    if (bytes > room - NBPACK_FOLDER_HEAD || count == 0) return false;
    const uint8_t* body = record + NBPACK_FOLDER_HEAD;
    const uint64_t directory = uint64_t{MCS_DIR_ENTRY_SIZE} * count;
    if (directory > bytes) return false;
    // Tracks where the next item must start. With a directory of D bytes, items of 8 and 12 bytes
    // must lie at D and D + 8, and the record must state D + 20 bytes; a gap, an overlap or a
    // leftover tail fails.
    uint64_t expected = directory;
    for (uint32_t i = 0; i < count; ++i) {
        McsDirEntry entry{};
        std::memcpy(&entry, body + uint64_t{MCS_DIR_ENTRY_SIZE} * i, sizeof entry);
        if (entry.key.bytes[0] == 0 || entry.size == 0 || entry.size % 4 != 0) return false;
        // Items lie one after the other in directory order, as main memory keeps them.
        if (entry.data_offset != expected) return false;
        expected += entry.size;
        if (expected > bytes) return false;
    }
    return expected == bytes;
}

// Writes the items of one checked record into its folder.
int unpack_folder(const uint8_t* record) {
    const NbpackFolderName name = record_name(record);
    const int created = mcs_folder_create(name.text, nullptr);
    if (created != 0 && created != MCS_CODE_FOLDER_EXISTS) return NBPACK_FAILED;
    // A folder that already existed is emptied here, so the record replaces its contents instead
    // of merging with them.
    if (nbpack_folder_clear(name.text) != 0) return NBPACK_FAILED;
    const uint16_t count = read16(record + 10);
    const uint8_t* body = record + NBPACK_FOLDER_HEAD;
    McsFolderEntry* folder = nullptr;
    if (mcs_folder_find(name.text, &folder, nullptr) != 0) return NBPACK_FAILED;
    for (uint32_t i = 0; i < count; ++i) {
        McsDirEntry entry{};
        std::memcpy(&entry, body + uint64_t{MCS_DIR_ENTRY_SIZE} * i, sizeof entry);
        // A key may use all eight bytes; the ninth stays zero and ends the text.
        char item[NAME_BYTES + 1] = {};
        std::memcpy(item, entry.key.bytes, NAME_BYTES);
        if (mcs_item_write(name.text, item, entry.type, entry.size, body + entry.data_offset) !=
            0) {
            return NBPACK_FAILED;
        }
        uint32_t dir_entry = 0;
        if (mcs_item_find(name.text, item, nullptr, &dir_entry, nullptr, nullptr) != 0) {
            return NBPACK_FAILED;
        }
        // The lock travels with the item; the in-use marks belonged to the session that packed.
        McsDirEntry stored = mcs_dir_entry_read(dir_entry);
        stored.flags = entry.flags & MCS_ITEM_LOCKED;
        mcs_dir_entry_write(dir_entry, stored);
    }
    // The folder's own bytes are set after the last item, so a failure partway leaves them as they
    // were.
    folder->flags = record[8];
    folder->reserved15 = record[9];
    return 0;
}

}  // namespace

uint16_t nbpack_folder_class(int index) {
    if (index == 1) return 0xA000;
    if (index == 2) return 0x9000;
    if (index == 0 || (index >= 3 && index <= 17)) return NBPACK_CLASS_APP;
    if (index >= 18 && index <= 101) return NBPACK_CLASS_LATER;
    // This value lacks bit 15, so a test for NBPACK_CLASS_FIXED does not match the notebook
    // folder. It does share bit 0 with NBPACK_CLASS_APP, so compare that class for equality, not
    // with a mask.
    if (index == 102) return 0x81;
    if (index >= 103 && index <= 142) return 0x8800;
    if (index >= 143 && index <= 145) return 0x8400;
    if (index == 146) return 0x8200;
    if (index == 147) return 0x8100;
    return 0;
}

int nbpack_folder_list(NbpackMode mode, NbpackFolderName* destination) {
    int count = 0;
    const auto take = [&](int index) {
        const McsFolderEntry* folder = folder_with_items(index);
        // The count test keeps the list inside the caller's array, which has room for
        // NBPACK_MAX_FOLDERS names.
        if (folder == nullptr || count >= NBPACK_MAX_FOLDERS) return;
        destination[count++] = record_name(folder->key.bytes);
    };
    take(MCS_FOLDER_SYSTEM);
    take(MCS_FOLDER_LIBRARY);
    take(MCS_FOLDER_REV3);
    if (!strip_or_edit(mode)) {
        take(MCS_FOLDER_REV1);
        take(NBPACK_NOTEBOOK_FOLDER_INDEX);
    }
    // Starting just below index 102 leaves out the local folders 103 to 142, and leaves the
    // notebook folder to the mode test above.
    for (int index = NBPACK_NOTEBOOK_FOLDER_INDEX - 1; index >= MCS_FOLDER_MAIN; --index) {
        take(index);
    }
    return count;
}

void nbpack_create_app_folders() {
    for (const char* name : nbpack_app_folder_names) {
        // An ordinary create would put this folder into a user slot, but other code here expects
        // it at index 102, so it is named there directly below.
        if (std::strcmp(name, FOLDER_FOLV) == 0) continue;
        (void)mcs_folder_create(name, nullptr);
    }
    if (mcs_folder_find(FOLDER_FOLV, nullptr, nullptr) == 0) return;
    McsFolderEntry* slot = nullptr;
    if (mcs_folder_by_index(NBPACK_NOTEBOOK_FOLDER_INDEX, &slot) != 0) return;
    // A slot that already has a name is left alone rather than renamed.
    if (slot->key.bytes[0] != 0) return;
    (void)mcs_name_key(FOLDER_FOLV, &slot->key);
}

int nbpack_folder_clear(const char* folder) {
    const uint8_t rc = mcs_clear_folder(folder);
    // An empty folder must count as success, because unpack_folder also clears folders it has only
    // just created.
    return rc == MCS_OK || rc == MCS_ERR_FOLDER_EMPTY ? 0 : NBPACK_FAILED;
}

int nbpack_clear_app_folders(NbpackMode mode) {
    NbpackFolderName list[NBPACK_MAX_FOLDERS];
    // The names are copied out before anything is deleted, so the loop does not depend on folder
    // entries that it changes.
    const int count = nbpack_folder_list(mode, list);
    int result = 0;
    for (int i = 0; i < count; ++i) {
        if (nbpack_folder_clear(list[i].text) != 0) {
            // One failure does not stop the run: this folder is kept, the others are still
            // cleared, and the caller gets the failure at the end.
            result = NBPACK_FAILED;
            continue;
        }
        // Fixed folders, protected and current folders stay (the delete refuses them).
        (void)mcs_folder_delete(list[i].text);
    }
    nbpack_create_app_folders();
    return result;
}

uint32_t nbpack_work_size(NbpackMode mode) {
    uint32_t total = 0;
    for (int index = 1; index <= MCS_FOLDER_COUNT; ++index) {
        if (index == MCS_FOLDER_APLWORK || index == MCS_FOLDER_REV2) continue;
        if (strip_or_edit(mode) &&
            (index == MCS_FOLDER_REV1 || index == NBPACK_NOTEBOOK_FOLDER_INDEX)) {
            continue;
        }
        uint32_t bytes = 0;
        // A folder that fails its check adds nothing to the estimate; nbpack_collect is where such
        // a folder makes the packing fail.
        if (mcs_folder_check(index, nullptr, &bytes) == 0) total += bytes;
    }
    return total;
}

// Because it uses the same list as nbpack_clear_app_folders, nbpack_file_load can count this room
// as free before it clears anything.
uint32_t nbpack_list_bytes(NbpackMode mode) {
    NbpackFolderName list[NBPACK_MAX_FOLDERS];
    const int count = nbpack_folder_list(mode, list);
    uint32_t total = 0;
    for (int i = 0; i < count; ++i) total += mcs_folder_extent(list[i].text);
    return total;
}

// On failure the records appended so far stay in block, so the caller must not use it.
int nbpack_collect(const NbpackFolderName* list, int count, std::vector<uint8_t>& block) {
    for (int i = 0; i < count; ++i) {
        McsFolderEntry* folder = nullptr;
        int index = 0;
        if (mcs_folder_find(list[i].text, &folder, &index) != 0) return NBPACK_FAILED;
        uint32_t bytes = 0;
        if (mcs_folder_check(index, nullptr, &bytes) != 0) return NBPACK_FAILED;
        uint8_t head[NBPACK_FOLDER_HEAD] = {};
        std::memcpy(head, folder->key.bytes, NAME_BYTES);
        head[8] = folder->flags;
        head[9] = folder->reserved15;
        std::memcpy(head + 10, &folder->count, sizeof folder->count);
        std::memcpy(head + 12, &bytes, sizeof bytes);
        append(block, head, sizeof head);
        const uint8_t* data = mcs_at(folder->dir_pos);
        // A null pointer is accepted only with zero bytes, where append adds nothing.
        if (bytes != 0 && data == nullptr) return NBPACK_FAILED;
        append(block, data, bytes);
    }
    return 0;
}

bool nbpack_folders_valid(const uint8_t* records, uint32_t size, uint32_t count) {
    uint64_t at = 0;
    for (uint32_t f = 0; f < count; ++f) {
        if (at > size || !folder_record_valid(records + at, static_cast<uint32_t>(size - at))) {
            return false;
        }
        // The record just passed its check, so this step cannot go beyond size; a record stating
        // 40 bytes moves on by the head plus 40.
        at += NBPACK_FOLDER_HEAD + uint64_t{read32(records + at + 12)};
    }
    return true;
}

int nbpack_unpack_folders(const uint8_t* records, uint32_t size, uint32_t count) {
    // unpack_folder reads counts, offsets and sizes without bounds checks of its own and relies on
    // this pass over the same records.
    if (!nbpack_folders_valid(records, size, count)) return NBPACK_FAILED;
    uint64_t at = 0;
    for (uint32_t f = 0; f < count; ++f) {
        if (unpack_folder(records + at) != 0) return NBPACK_FAILED;
        at += NBPACK_FOLDER_HEAD + uint64_t{read32(records + at + 12)};
    }
    return 0;
}
