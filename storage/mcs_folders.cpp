// Folders of main memory: the fixed 147-entry folder table, lookup, and the user folders'
// create, delete and rename. A folder's slot never moves; only its name and its directory
// position change, and the directory positions belong to the shifting core (mcs_area.cpp).
#include "storage/mcs_folders.h"

#include <cassert>

namespace {

// Folders are fixed slots in one table, and a slot is free when its key's first byte is zero.
// Lookups by name first turn the name into a key, then scan the slots from index 1 upward. Create,
// delete and rename build on that lookup and change a slot's key (delete also its flags) without
// moving any memory. They make their checks before the first write, so a refused call leaves the
// table as it was.
bool slot_free(const McsFolderEntry& f) {
    return f.key.bytes[0] == 0;
}

bool user_index(int index) {
    return index >= MCS_FOLDER_USER_FIRST && index <= MCS_FOLDER_USER_LAST;
}

}  // namespace

int mcs_folder_by_index(int index, McsFolderEntry** entry) {
    if (index < 1 || index > MCS_FOLDER_COUNT) {
        // *entry is left untouched here, so callers must test the code before using it.
        return MCS_CODE_FOLDER_INDEX;
    }
    *entry = &mcs_area().folders[MCS_FOLDER_COUNT - index];
    return 0;
}

McsFolderEntry* mcs_folder_at(int index) {
    assert(index >= 1 && index <= MCS_FOLDER_COUNT);
    return &mcs_area().folders[MCS_FOLDER_COUNT - index];
}

uint32_t mcs_folder_entry_pos(int index) {
    return MCS_FOLDERS_START - MCS_FOLDER_ENTRY_SIZE * static_cast<uint32_t>(index);
}

int mcs_folder_index_at(uint32_t pos) {
    // The upper bound also keeps the unsigned subtraction from wrapping. Position 2,592 gives 16 /
    // 16 = index 1, while 2,600 leaves a remainder of 8 and is refused.
    if (pos < MCS_HEADER_SIZE || pos >= MCS_FOLDERS_START ||
        (MCS_FOLDERS_START - pos) % MCS_FOLDER_ENTRY_SIZE != 0) {
        return 0;
    }
    return static_cast<int>((MCS_FOLDERS_START - pos) / MCS_FOLDER_ENTRY_SIZE);
}

int mcs_folder_find(const char* folder, McsFolderEntry** entry, int* index) {
    McsKey key{};
    if (mcs_name_key(folder, &key) != 0) {
        return MCS_CODE_NO_NAME;
    }
    return mcs_folder_find_key(key, entry, index);
}

int mcs_folder_find_key(const McsKey& key, McsFolderEntry** entry, int* index) {
    for (int i = 1; i <= MCS_FOLDER_COUNT; ++i) {
        McsFolderEntry* f = mcs_folder_at(i);
        // An all-zero key would match the first free slot, which is why the lookup by name stops
        // when no key can be made.
        if (mcs_key_compare(f->key, key) == 0) {
            if (entry != nullptr) *entry = f;
            if (index != nullptr) *index = i;
            return 0;
        }
    }
    return MCS_CODE_FOLDER_NOT_FOUND;
}

int mcs_folder_create(const char* folder, int* index) {
    McsKey key{};
    if (mcs_name_key(folder, &key) != 0) {
        return MCS_CODE_NO_NAME;
    }
    if (mcs_folder_find(folder, nullptr, nullptr) == 0) {
        return MCS_CODE_FOLDER_EXISTS;
    }
    // Index 147 ("system") is never offered, even when it were free.
    for (int i = 1; i < MCS_FOLDER_COUNT; ++i) {
        McsFolderEntry* f = mcs_folder_at(i);
        if (slot_free(*f)) {
            // A free slot already sits at the right directory position with no items.
            f->key = key;
            if (index != nullptr) *index = i;
            return 0;
        }
    }
    return MCS_CODE_FOLDER_TABLE_FULL;
}

int mcs_folder_delete(const char* folder) {
    McsFolderEntry* f = nullptr;
    int index = 0;
    const int code = mcs_folder_find(folder, &f, &index);
    if (code != 0) {
        return code;
    }
    if (!user_index(index)) return MCS_CODE_NOT_USER_FOLDER;
    if ((f->flags & MCS_FOLDER_PROTECTED) != 0) return MCS_CODE_FOLDER_PROTECTED;
    if (f->count != 0) return MCS_CODE_FOLDER_NOT_EMPTY;
    // The header holds the current folder as a position, not an index, so the index is converted
    // before comparing.
    if (mcs_area().header.current_folder == mcs_folder_entry_pos(index)) {
        return MCS_CODE_FOLDER_CURRENT;
    }
    // User folders start above index 1, so this neighbour exists. An empty folder spans no
    // directory entries, so both must share one directory position.
    McsFolderEntry* next = mcs_folder_at(index - 1);
    if (next->dir_pos != f->dir_pos) {
        return MCS_CODE_INTERNAL;
    }
    f->key = McsKey{};
    // Create sets only the key, so flags left here would pass to the slot's next folder.
    f->flags = 0;
    return 0;
}

int mcs_folder_rename(const char* old_folder, const char* new_folder) {
    McsKey old_key{};
    McsKey new_key{};
    if (mcs_name_key(old_folder, &old_key) != 0 || mcs_name_key(new_folder, &new_key) != 0) {
        return MCS_CODE_NO_NAME;
    }
    McsFolderEntry* f = nullptr;
    int index = 0;
    const int code = mcs_folder_find(old_folder, &f, &index);
    if (code != 0) {
        return code;
    }
    if (!user_index(index)) return MCS_CODE_NOT_USER_FOLDER;
    if ((f->flags & MCS_FOLDER_PROTECTED) != 0) return MCS_CODE_FOLDER_PROTECTED;
    // This also refuses renaming a folder to its own name, since the lookup finds the folder
    // itself.
    if (mcs_folder_find(new_folder, nullptr, nullptr) == 0) return MCS_CODE_FOLDER_EXISTS;
    // One item in use blocks the rename; an empty folder skips the loop.
    for (uint32_t i = 0; i < f->count; ++i) {
        if ((mcs_dir_entry_read(mcs_dir_entry_pos(f, i)).flags & MCS_ITEM_IN_USE) != 0) {
            return MCS_CODE_FOLDER_ITEM_IN_USE;
        }
    }
    f->key = new_key;
    return 0;
}

uint32_t mcs_folder_extent(const char* folder) {
    int index = 0;
    uint32_t bytes = 0;
    if (mcs_folder_find(folder, nullptr, &index) != 0) return 0;
    // The byte total counts only when the check succeeds; otherwise it is dropped for 0.
    return mcs_folder_check(index, nullptr, &bytes) == 0 ? bytes : 0;
}
