// Main-memory core: the area, its header and directories, the item operations, work pages and
// the consistency check. Folder lookup and the folder operations are in mcs_folders.cpp; what
// items hold is the item interface's business.
//
// Every size change is one "gap" operation on the bytes above the changed place (open_gap,
// close_gap), which also moves the directory positions of the folders above and the top of
// used; the operation itself then repairs the data offsets inside the changed folder. All tests
// are made before anything moves, so a refused operation leaves the area as it was.
#include "storage/mcs_area.h"

#include <cassert>
#include <cstring>

#include "base/calc_string.h"
#include "storage/app_folders.h"
#include "storage/block_slots.h"
#include "storage/mcs_folders.h"

namespace {

alignas(16) McsArea area;
// Sources that lie inside the area would move with the bytes they are written over; they are
// bounced through here first. No item is larger than the area's body.
alignas(4) uint8_t scratch[MCS_AREA_SIZE - MCS_FOLDERS_START];

constexpr uint32_t kNoPage = MCS_AREA_SIZE;
constexpr char kRenameTemp[] = "val_ren";

uint8_t* base() {
    return reinterpret_cast<uint8_t*>(&area);
}

McsHeader& hdr() {
    return area.header;
}

uint32_t read32(uint32_t pos) {
    uint32_t v;
    std::memcpy(&v, base() + pos, sizeof v);
    return v;
}

void write32(uint32_t pos, uint32_t v) {
    std::memcpy(base() + pos, &v, sizeof v);
}

const void* stable_source(const void* source, uint32_t n) {
    const auto at = reinterpret_cast<uintptr_t>(source);
    const auto start = reinterpret_cast<uintptr_t>(base());
    if (source == nullptr || n > sizeof scratch || at >= start + MCS_AREA_SIZE || at + n <= start) {
        return source;
    }
    std::memmove(scratch, source, n);
    return scratch;
}

// Callers of the shifting operations set these before anything moves.
void mark_changed() {
    for (uint32_t& w : hdr().change_words) {
        w = 0xFFFFFFFFu;
    }
}

// The header's bounds as every shift relies on them.
bool header_sane() {
    const McsHeader& h = hdr();
    return h.top_of_used >= MCS_FOLDERS_START && h.top_of_used <= h.page_zone_bottom &&
           h.page_zone_bottom <= h.page_table_start && h.page_table_start <= MCS_AREA_SIZE;
}

// The folder's directory lies inside the used part, so entries can be read safely.
bool folder_sane(const McsFolderEntry* f) {
    return header_sane() && f->dir_pos >= MCS_FOLDERS_START && f->dir_pos % 4 == 0 &&
           static_cast<uint64_t>(f->dir_pos) + uint64_t{MCS_DIR_ENTRY_SIZE} * f->count <=
               hdr().top_of_used;
}

// Folders after `index` in memory (every lower index) move with the bytes above a change.
void move_later_folders(int index, int64_t delta) {
    for (int i = 1; i < index; ++i) {
        McsFolderEntry* f = mcs_folder_at(i);
        f->dir_pos = static_cast<uint32_t>(f->dir_pos + delta);
    }
}

// Opens n bytes at place inside folder `index`: the bytes from place up to the top of used move
// up by n. Room and bounds are the caller's tests.
void open_gap(uint32_t place, uint32_t n, int index) {
    McsHeader& h = hdr();
    assert(place <= h.top_of_used && n <= mcs_free_room());
    mcs_move_bytes(place + n, place, h.top_of_used - place);
    mcs_main_refs_opened(place, n);
    move_later_folders(index, n);
    h.top_of_used += n;
}

// Removes the n bytes at place inside folder `index`; what lies above moves down by n.
void close_gap(uint32_t place, uint32_t n, int index) {
    McsHeader& h = hdr();
    assert(place <= h.top_of_used && n <= h.top_of_used - place);
    mcs_move_bytes(place, place + n, h.top_of_used - place - n);
    mcs_main_refs_closed(place, n);
    move_later_folders(index, -static_cast<int64_t>(n));
    h.top_of_used -= n;
}

// Adds delta to the data offsets of entries [from, to) of a directory at dir.
void shift_offsets(uint32_t dir, uint32_t from, uint32_t to, int64_t delta) {
    for (uint32_t i = from; i < to; ++i) {
        const uint32_t pos = dir + i * MCS_DIR_ENTRY_SIZE + 8;
        write32(pos, static_cast<uint32_t>(read32(pos) + delta));
    }
}

// An item resolved by name; positions are valid until the next change.
struct Found {
    McsFolderEntry* folder = nullptr;
    int index = 0;      // folder index
    uint32_t k = 0;     // entry index (or insertion index when absent)
    uint32_t epos = 0;  // entry position
    McsDirEntry entry{};
    uint32_t data() const { return folder->dir_pos + entry.data_offset; }
};

// Keys, folder and directory search. → 0 when found; the codes of the lookups otherwise
// (MCS_CODE_ITEM_NOT_FOUND with folder and insertion index filled in), 255 for a directory or
// entry that reaches outside the used part.
int resolve(const char* folder, const char* item, McsKey* key, Found* out) {
    McsKey fkey{};
    if (mcs_name_key(folder, &fkey) != 0 || mcs_name_key(item, key) != 0) {
        return MCS_CODE_NO_NAME;
    }
    const int code = mcs_folder_find_key(fkey, &out->folder, &out->index);
    if (code != 0) {
        return code;
    }
    if (!folder_sane(out->folder)) {
        return MCS_CODE_INTERNAL;
    }
    const int found = mcs_dir_search(out->folder, *key, &out->k);
    out->epos = mcs_dir_entry_pos(out->folder, out->k);
    if (found != 0) {
        return found;
    }
    out->entry = mcs_dir_entry_read(out->epos);
    if (static_cast<uint64_t>(out->folder->dir_pos) + out->entry.data_offset + out->entry.size >
        hdr().top_of_used) {
        return MCS_CODE_INTERNAL;
    }
    return 0;
}

int resolve(const char* folder, const char* item, Found* out) {
    McsKey key{};
    return resolve(folder, item, &key, out);
}

int usage_code(const McsDirEntry& e) {
    if ((e.flags & MCS_ITEM_LOCKED) != 0) return MCS_CODE_ITEM_LOCKED;
    if ((e.flags & MCS_ITEM_IN_USE) != 0) return MCS_CODE_ITEM_IN_USE;
    return 0;
}

// An item resolved by name that may be changed: the codes of resolve, else those of a locked or
// in-use item.
int resolve_unused(const char* folder, const char* item, McsKey* key, Found* out) {
    const int code = resolve(folder, item, key, out);
    return code != 0 ? code : usage_code(out->entry);
}

int resolve_unused(const char* folder, const char* item, Found* out) {
    McsKey key{};
    return resolve_unused(folder, item, &key, out);
}

// The walk over the entries before entry k must land exactly on it: the chain of offsets and
// sizes from the end of the directory is what every shift relies on.
bool walk_reaches(const Found& f) {
    uint64_t expected = uint64_t{MCS_DIR_ENTRY_SIZE} * f.folder->count;
    for (uint32_t i = 0; i < f.k; ++i) {
        const McsDirEntry e = mcs_dir_entry_read(mcs_dir_entry_pos(f.folder, i));
        if (e.data_offset != expected) return false;
        expected += e.size;
    }
    return f.entry.data_offset == expected;
}

// Inserts n bytes at the offset of a found item: copied from source, or zero without one.
int insert_at(Found& f, uint32_t offset, uint32_t n, const void* source) {
    if (!walk_reaches(f)) return MCS_CODE_INTERNAL;
    if (n == 0) return 0;
    mark_changed();
    const uint32_t place = f.data() + offset;
    open_gap(place, n, f.index);
    f.entry.size += n;
    mcs_dir_entry_write(f.epos, f.entry);
    shift_offsets(f.folder->dir_pos, f.k + 1, f.folder->count, n);
    if (source != nullptr) {
        std::memcpy(base() + place, source, n);
    } else {
        std::memset(base() + place, 0, n);
    }
    return 0;
}

int delete_found(Found& f) {
    if (!walk_reaches(f)) return MCS_CODE_INTERNAL;
    mark_changed();
    const uint32_t dir = f.folder->dir_pos;
    const uint32_t count = f.folder->count;
    close_gap(f.data(), f.entry.size, f.index);
    shift_offsets(dir, f.k + 1, count, -static_cast<int64_t>(f.entry.size));
    close_gap(f.epos, MCS_DIR_ENTRY_SIZE, f.index);
    f.folder->count = static_cast<uint16_t>(count - 1);
    shift_offsets(dir, 0, count - 1, -static_cast<int64_t>(MCS_DIR_ENTRY_SIZE));
    return 0;
}

// Removes n bytes at the offset of a found item; the item keeps at least one byte.
int cut_at(Found& f, uint32_t offset, uint32_t n) {
    if (!walk_reaches(f)) return MCS_CODE_INTERNAL;
    mark_changed();
    close_gap(f.data() + offset, n, f.index);
    f.entry.size -= n;
    mcs_dir_entry_write(f.epos, f.entry);
    shift_offsets(f.folder->dir_pos, f.k + 1, f.folder->count, -static_cast<int64_t>(n));
    return 0;
}

// End of folder `index`'s bytes: the next folder's directory position, or the top of used.
uint32_t folder_end(int index) {
    McsFolderEntry* next = nullptr;
    return mcs_folder_by_index(index - 1, &next) == 0 ? next->dir_pos : hdr().top_of_used;
}

// A new entry at the insertion index of an absent item (room, count and size already tested).
int create_at(Found& f, const McsKey& key, uint8_t type, uint32_t size, const void* source) {
    const uint32_t dir = f.folder->dir_pos;
    const uint32_t count = f.folder->count;
    const uint32_t k = f.k;
    // The walk up to the insertion place must land where entry k's data (or the folder) ends.
    uint64_t walk = uint64_t{MCS_DIR_ENTRY_SIZE} * count;
    for (uint32_t i = 0; i < k; ++i) {
        const McsDirEntry e = mcs_dir_entry_read(mcs_dir_entry_pos(f.folder, i));
        if (e.data_offset != walk) return MCS_CODE_INTERNAL;
        walk += e.size;
    }
    const uint64_t landing =
        k < count ? mcs_dir_entry_read(f.epos).data_offset : uint64_t{folder_end(f.index)} - dir;
    if (walk != landing || dir + walk > hdr().top_of_used) {
        return MCS_CODE_INTERNAL;
    }
    mark_changed();
    // One more directory entry: everything from entry k on moves up by 20, and with it the
    // data of every item.
    open_gap(f.epos, MCS_DIR_ENTRY_SIZE, f.index);
    shift_offsets(dir, 0, k, MCS_DIR_ENTRY_SIZE);
    shift_offsets(dir, k + 1, count + 1, MCS_DIR_ENTRY_SIZE);
    uint32_t offset = MCS_DIR_ENTRY_SIZE * (count + 1);
    if (k > 0) {
        const McsDirEntry prev = mcs_dir_entry_read(mcs_dir_entry_pos(f.folder, k - 1));
        offset = prev.data_offset + prev.size;
    }
    // The new item's data goes where entry k's data was.
    open_gap(dir + offset, size, f.index);
    shift_offsets(dir, k + 1, count + 1, size);
    McsDirEntry e{};
    e.key = key;
    e.data_offset = offset;
    e.size = size;
    e.type = type;
    e.folder = static_cast<uint8_t>(f.index);
    mcs_dir_entry_write(f.epos, e);
    f.folder->count = static_cast<uint16_t>(count + 1);
    if (source != nullptr) {
        std::memcpy(base() + dir + offset, source, size);
    }
    return 0;
}

bool same_key(const McsKey& a, const McsKey& b) {
    return mcs_key_compare(a, b) == 0;
}

}  // namespace

// --- The area ---------------------------------------------------------------------------------

McsArea& mcs_area() {
    return area;
}

uint8_t* mcs_at(uint32_t pos) {
    return pos <= MCS_AREA_SIZE ? base() + pos : nullptr;
}

uint32_t mcs_free_room() {
    const McsHeader& h = hdr();
    return h.page_zone_bottom >= h.top_of_used ? h.page_zone_bottom - h.top_of_used : 0;
}

int mcs_init() {
    std::memset(&area, 0, sizeof area);
    mcs_main_refs_orphan_all();
    // Table order, lowest address first: index 147 down to index 1.
    const char* const fixed_low[] = {"system", "library", FOLDER_REV3, FOLDER_REV2, FOLDER_REV1};
    int index = MCS_FOLDER_SYSTEM;
    for (const char* name : fixed_low) {
        // The fixed folder names are never empty.
        (void)mcs_name_key(name, &area.folders[MCS_FOLDER_COUNT - index].key);
        --index;
    }
    for (int n = 40; n >= 1; --n) {
        char name[16] = {};
        std::memcpy(name, FOLDER_LOCAL_PREFIX, sizeof FOLDER_LOCAL_PREFIX - 1);
        str_from_int(reinterpret_cast<uint8_t*>(name + sizeof FOLDER_LOCAL_PREFIX - 1), n);
        (void)mcs_name_key(name, &area.folders[MCS_FOLDER_COUNT - index].key);
        --index;
    }
    (void)mcs_name_key("main", &area.folders[MCS_FOLDER_COUNT - MCS_FOLDER_MAIN].key);
    (void)mcs_name_key(FOLDER_APLWORK, &area.folders[MCS_FOLDER_COUNT - MCS_FOLDER_APLWORK].key);
    for (McsFolderEntry& f : area.folders) {
        f.dir_pos = MCS_FOLDERS_START;
    }
    McsHeader& h = hdr();
    h.top_of_used = MCS_FOLDERS_START;
    int main_index = 0;
    if (mcs_folder_find("main", nullptr, &main_index) != 0 || main_index == MCS_FOLDER_APLWORK ||
        main_index > MCS_FOLDER_USER_LAST) {
        return MCS_CODE_NOT_USER_FOLDER;
    }
    h.current_folder = mcs_folder_entry_pos(main_index);
    h.page_zone_bottom = kNoPage;
    h.page_table_start = kNoPage;
    return 0;
}

int mcs_name_key(const char* name, McsKey* key) {
    *key = McsKey{};
    if (name == nullptr || name[0] == '\0') {
        return MCS_CODE_NO_NAME;
    }
    // Names are mostly plain ASCII, below every lead byte of a two-byte character: copied as
    // they stand. The key holds no terminator when the name fills all eight bytes.
    size_t i = 0;
    while (i < MCS_KEY_SIZE && name[i] != '\0' && static_cast<uint8_t>(name[i]) < 0x7F) {
        key->bytes[i] = static_cast<uint8_t>(name[i]);
        ++i;
    }
    if (i == MCS_KEY_SIZE || name[i] == '\0') return 0;
    *key = McsKey{};
    str_copy_bounded(static_cast<int32_t>(MCS_KEY_SIZE), key->bytes,
                     reinterpret_cast<const uint8_t*>(name));
    return 0;
}

McsDirEntry mcs_dir_entry_read(uint32_t pos) {
    McsDirEntry e{};
    if (static_cast<uint64_t>(pos) + sizeof e <= MCS_AREA_SIZE) {
        std::memcpy(&e, base() + pos, sizeof e);
    }
    return e;
}

void mcs_dir_entry_write(uint32_t pos, const McsDirEntry& entry) {
    if (static_cast<uint64_t>(pos) + sizeof entry <= MCS_AREA_SIZE) {
        std::memcpy(base() + pos, &entry, sizeof entry);
    }
}

uint32_t mcs_dir_entry_pos(const McsFolderEntry* folder, uint32_t index) {
    return folder->dir_pos + index * MCS_DIR_ENTRY_SIZE;
}

int mcs_dir_search(const McsFolderEntry* folder, const McsKey& key, uint32_t* index) {
    *index = 0;
    if (folder->count == 0 || !folder_sane(folder)) {
        return MCS_CODE_ITEM_NOT_FOUND;
    }
    int64_t low = 0;
    int64_t high = folder->count - 1;
    while (high >= low) {
        const int64_t middle = (low + high) / 2;
        const McsDirEntry e = mcs_dir_entry_read(mcs_dir_entry_pos(folder, middle));
        const int c = mcs_key_compare(key, e.key);
        if (c == 0) {
            *index = static_cast<uint32_t>(middle);
            return 0;
        }
        if (c < 0) {
            high = middle - 1;
        } else {
            low = middle + 1;
        }
    }
    *index = static_cast<uint32_t>(low);
    return MCS_CODE_ITEM_NOT_FOUND;
}

bool mcs_dir_has_key_between(const McsFolderEntry* folder, const McsKey& low, const McsKey& high) {
    if (folder->count == 0) return false;
    if (!folder_sane(folder)) return true;
    uint32_t index = 0;
    if (mcs_dir_search(folder, low, &index) == 0) return true;
    if (index >= folder->count) return false;
    // The first key after low.
    return mcs_key_compare(mcs_dir_entry_read(mcs_dir_entry_pos(folder, index)).key, high) <= 0;
}

// --- Items ------------------------------------------------------------------------------------

int mcs_item_find(const char* folder, const char* item, uint32_t* size, uint32_t* dir_entry,
                  uint8_t* type, uint32_t* data) {
    Found f;
    const int code = resolve(folder, item, &f);
    if (code != 0) {
        return code;
    }
    if (size != nullptr) *size = f.entry.size;
    if (dir_entry != nullptr) *dir_entry = f.epos;
    if (type != nullptr) *type = f.entry.type;
    if (data != nullptr) *data = f.data();
    return 0;
}

int mcs_item_write(const char* folder, const char* item, uint8_t type, uint32_t size,
                   const void* source) {
    if (size == 0 || size % 4 != 0) {
        return MCS_CODE_SIZE_ALIGN;
    }
    source = stable_source(source, size);
    McsKey key{};
    Found f;
    int code = resolve(folder, item, &key, &f);
    // An item that is not there is made, and making one tests the room before the names and the
    // folder: with main memory full, a write to a missing folder or of no name is refused for
    // room.
    const bool absent = code == MCS_CODE_ITEM_NOT_FOUND || code == MCS_CODE_NO_NAME ||
                        code == MCS_CODE_FOLDER_NOT_FOUND;
    if (absent && mcs_free_room() < uint64_t{size} + MCS_DIR_ENTRY_SIZE) {
        return MCS_CODE_NO_ROOM_CREATE;
    }
    if (code == MCS_CODE_ITEM_NOT_FOUND) {
        if (f.folder->count >= MCS_MAX_ITEMS) {
            return MCS_CODE_DIR_FULL;
        }
        return create_at(f, key, type, size, source);
    }
    if (code != 0) {
        return code;
    }
    if ((code = usage_code(f.entry)) != 0) {
        return code;
    }
    if ((f.entry.type & MCS_TYPE_NO_OVERWRITE) != 0) {
        return MCS_CODE_NO_OVERWRITE;
    }
    if (size > f.entry.size) {
        const uint32_t n = size - f.entry.size;
        if (mcs_free_room() < n) {
            return MCS_CODE_NO_ROOM_GROW;
        }
        code = insert_at(f, 0, n, nullptr);
    } else if (size < f.entry.size) {
        code = cut_at(f, 0, f.entry.size - size);
    } else if (walk_reaches(f)) {
        mark_changed();
    } else {
        code = MCS_CODE_INTERNAL;
    }
    if (code != 0) {
        return code;
    }
    if (source != nullptr) {
        std::memcpy(base() + f.data(), source, size);
    }
    f.entry.type = type;
    mcs_dir_entry_write(f.epos, f.entry);
    return 0;
}

int mcs_item_copy(const char* src_folder, const char* src_item, const char* dst_folder,
                  const char* dst_item) {
    Found src;
    int code = resolve(src_folder, src_item, &src);
    if (code != 0) {
        return code;
    }
    if ((src.entry.flags & MCS_ITEM_IN_USE) != 0) {
        return MCS_CODE_ITEM_IN_USE;
    }
    code = mcs_item_write(dst_folder, dst_item, src.entry.type, src.entry.size, nullptr);
    if (code != 0) {
        return code;
    }
    // Creating the destination may have moved the source.
    Found again;
    Found dst;
    if (resolve(src_folder, src_item, &again) != 0 || again.entry.size != src.entry.size ||
        resolve(dst_folder, dst_item, &dst) != 0) {
        return MCS_CODE_INTERNAL;
    }
    mcs_move_bytes(dst.data(), again.data(), again.entry.size);
    return 0;
}

int mcs_item_move(const char* src_folder, const char* item, const char* dst_folder,
                  const char* dst_item) {
    McsKey src_key{};
    Found src;
    int code = resolve_unused(src_folder, item, &src_key, &src);
    if (code != 0) {
        return code;
    }
    McsKey dst_key{};
    int dst_index = 0;
    if ((code = mcs_name_key(dst_item, &dst_key)) != 0 ||
        (code = mcs_folder_find(dst_folder, nullptr, &dst_index)) != 0) {
        return code;
    }
    if (mcs_free_room() < uint64_t{src.entry.size} + MCS_DIR_ENTRY_SIZE) {
        return MCS_CODE_NO_ROOM_MOVE;
    }
    // Copying an item onto itself and then deleting the source would lose it.
    if (dst_index == src.index && same_key(dst_key, src_key)) {
        return 0;
    }
    if ((code = mcs_item_copy(src_folder, item, dst_folder, dst_item)) != 0) {
        return code;
    }
    return mcs_item_delete(src_folder, item);
}

int mcs_item_delete(const char* folder, const char* item) {
    Found f;
    int code = resolve_unused(folder, item, &f);
    if (code != 0) {
        return code;
    }
    return delete_found(f);
}

int mcs_item_rename(const char* folder, const char* old_item, const char* new_item) {
    Found f;
    int code = resolve_unused(folder, old_item, &f);
    if (code != 0) {
        return code;
    }
    McsKey new_key{};
    if ((code = mcs_name_key(new_item, &new_key)) != 0) {
        return code;
    }
    uint32_t at = 0;
    if (mcs_dir_search(f.folder, new_key, &at) == 0) {
        return MCS_CODE_ITEM_EXISTS;
    }
    if ((code = mcs_item_move(folder, old_item, FOLDER_APLWORK, kRenameTemp)) != 0) {
        return code;
    }
    return mcs_item_move(FOLDER_APLWORK, kRenameTemp, folder, new_item);
}

int mcs_item_grow(const char* folder, const char* item, uint32_t n) {
    if (n % 4 != 0) {
        return MCS_CODE_SIZE_ALIGN;
    }
    if (n == 0) {
        return 0;
    }
    Found f;
    int code = resolve_unused(folder, item, &f);
    if (code != 0) {
        return code;
    }
    if (mcs_free_room() < n) {
        return MCS_CODE_NO_ROOM_GROW;
    }
    return insert_at(f, 0, n, nullptr);
}

int mcs_item_insert_bytes(const char* folder, const char* item, uint32_t offset, uint32_t n,
                          const void* source) {
    if (n % 4 != 0) {
        return MCS_CODE_SIZE_ALIGN;
    }
    if (n == 0) {
        return 0;
    }
    Found f;
    int code = resolve_unused(folder, item, &f);
    if (code != 0) {
        return code;
    }
    if (offset > f.entry.size) {
        return MCS_CODE_INSERT_OFFSET;
    }
    if (mcs_free_room() < n) {
        return MCS_CODE_NO_ROOM_GROW;
    }
    return insert_at(f, offset, n, stable_source(source, n));
}

namespace {

// The overwrite of an item found at data with its directory entry.
int overwrite_at(uint32_t data, const McsDirEntry& entry, uint32_t offset, uint32_t n,
                 const void* source) {
    if (const int code = usage_code(entry); code != 0) return code;
    if (entry.size < n) return MCS_CODE_OVERWRITE_SHORT;
    if (offset >= entry.size) return MCS_CODE_OVERWRITE_OFFSET;
    if (uint64_t{offset} + n > entry.size) return MCS_CODE_OVERWRITE_RANGE;
    mark_changed();
    if (source != nullptr && n != 0) {
        std::memmove(base() + data + offset, source, n);
    }
    return 0;
}

}  // namespace

int mcs_item_overwrite_bytes(const char* folder, const char* item, uint32_t offset, uint32_t n,
                             const void* source) {
    Found f;
    const int code = resolve(folder, item, &f);
    return code != 0 ? code : overwrite_at(f.data(), f.entry, offset, n, source);
}

int mcs_entry_overwrite_bytes(uint32_t entry, uint32_t data, uint32_t offset, uint32_t n,
                              const void* source) {
    assert(entry >= MCS_FOLDERS_START && entry + MCS_DIR_ENTRY_SIZE <= hdr().top_of_used);
    return overwrite_at(data, mcs_dir_entry_read(entry), offset, n, source);
}

int mcs_item_cut_bytes(const char* folder, const char* item, uint32_t offset, uint32_t n) {
    if (n % 4 != 0) {
        return MCS_CODE_CUT_ALIGN;
    }
    if (n == 0) {
        return 0;
    }
    Found f;
    int code = resolve_unused(folder, item, &f);
    if (code != 0) {
        return code;
    }
    if (offset == 0 && n == f.entry.size) {
        return delete_found(f);
    }
    if (offset > f.entry.size) return MCS_CODE_CUT_OFFSET;
    if (uint64_t{offset} + n > f.entry.size) return MCS_CODE_CUT_RANGE;
    return cut_at(f, offset, n);
}

int mcs_notebook_read_bytes(const char* item, uint32_t offset, uint32_t n, void* destination) {
    Found f;
    const int code = resolve(FOLDER_FOLV, item, &f);
    if (code != 0) {
        return code;
    }
    if ((f.entry.flags & 0x02) != 0) return MCS_CODE_ITEM_IN_USE;
    if (f.entry.size < n) return MCS_CODE_READ_SHORT;
    if (offset >= f.entry.size) return MCS_CODE_READ_OFFSET;
    if (uint64_t{offset} + n > f.entry.size) return MCS_CODE_READ_RANGE;
    if (n != 0) {
        std::memmove(destination, base() + f.data() + offset, n);
    }
    return 0;
}

void mcs_move_bytes(uint32_t destination, uint32_t source, uint32_t count) {
    if (static_cast<uint64_t>(destination) + count > MCS_AREA_SIZE ||
        static_cast<uint64_t>(source) + count > MCS_AREA_SIZE || count == 0) {
        return;
    }
    std::memmove(base() + destination, base() + source, count);
}

// --- Work pages -------------------------------------------------------------------------------

uint32_t mcs_page_alloc() {
    McsHeader& h = hdr();
    if (!header_sane() || mcs_free_room() < MCS_PAGE_SIZE + MCS_PAGE_ENTRY_SIZE) {
        return 0;
    }
    if (h.page_table_start == kNoPage) {
        h.page_table_start = kNoPage - MCS_PAGE_ENTRY_SIZE;
        h.page_zone_bottom = h.page_table_start - MCS_PAGE_SIZE;
    } else {
        // Pages move down by one entry to open a table entry below the lowest one.
        const uint32_t zone = h.page_zone_bottom;
        const uint32_t table = h.page_table_start;
        mcs_move_bytes(zone - MCS_PAGE_ENTRY_SIZE, zone, table - zone);
        mcs_main_refs_moved(zone, table, -static_cast<int64_t>(MCS_PAGE_ENTRY_SIZE));
        for (uint32_t pos = table; pos < MCS_AREA_SIZE; pos += MCS_PAGE_ENTRY_SIZE) {
            const uint32_t page = read32(pos);
            if (page != 0) {
                write32(pos, page - MCS_PAGE_ENTRY_SIZE);
            }
        }
        h.page_table_start = table - MCS_PAGE_ENTRY_SIZE;
        h.page_zone_bottom = zone - MCS_PAGE_ENTRY_SIZE - MCS_PAGE_SIZE;
    }
    const McsPageEntry entry{h.page_zone_bottom, MCS_PAGE_SIZE};
    std::memcpy(base() + h.page_table_start, &entry, sizeof entry);
    std::memset(base() + h.page_zone_bottom, 0, MCS_PAGE_SIZE);
    return h.page_table_start;
}

void mcs_page_release_all() {
    McsHeader& h = hdr();
    if (header_sane()) {
        std::memset(base() + h.page_zone_bottom, 0, MCS_AREA_SIZE - h.page_zone_bottom);
    }
    h.page_zone_bottom = kNoPage;
    h.page_table_start = kNoPage;
}

// --- Consistency check ------------------------------------------------------------------------

int mcs_folder_check(int index, uint32_t* item_count, uint32_t* byte_count) {
    McsFolderEntry* f = nullptr;
    if (mcs_folder_by_index(index, &f) != 0) {
        return MCS_CODE_FOLDER_INDEX;
    }
    uint32_t end = hdr().top_of_used;
    if (index > 1) {
        McsFolderEntry* next = mcs_folder_at(index - 1);
        end = next->dir_pos;
    }
    if (item_count != nullptr) *item_count = f->count;
    if (byte_count != nullptr) *byte_count = end >= f->dir_pos ? end - f->dir_pos : 0;
    if (f->dir_pos % 4 != 0) return MCS_CHECK_START_ALIGN;
    if (end % 4 != 0) return MCS_CHECK_END_ALIGN;
    if (f->count == 0) {
        return end == f->dir_pos ? 0 : MCS_CHECK_EMPTY_FOLDER;
    }
    // Entries are read only where the folder's bytes lie inside the area.
    const uint64_t dir_end = uint64_t{f->dir_pos} + uint64_t{MCS_DIR_ENTRY_SIZE} * f->count;
    if (end < f->dir_pos || end > MCS_AREA_SIZE || f->dir_pos < MCS_FOLDERS_START ||
        dir_end > end) {
        return MCS_CHECK_FOLDER_BYTES;
    }
    uint64_t sum = 0;
    McsDirEntry prev{};
    for (uint32_t i = 0; i < f->count; ++i) {
        const McsDirEntry e = mcs_dir_entry_read(mcs_dir_entry_pos(f, i));
        if (i > 0 && uint64_t{e.data_offset} != uint64_t{prev.data_offset} + prev.size) {
            return MCS_CHECK_OFFSET_CHAIN;
        }
        if (e.size == 0) return MCS_CHECK_ZERO_SIZE;
        if (e.size % 4 != 0) return MCS_CHECK_SIZE_ALIGN;
        if (e.data_offset % 4 != 0) return MCS_CHECK_OFFSET_ALIGN;
        if (i > 0 && e.data_offset < prev.data_offset) return MCS_CHECK_OFFSET_ORDER;
        sum += uint64_t{e.size} + MCS_DIR_ENTRY_SIZE;
        prev = e;
    }
    if (sum != end - f->dir_pos) return MCS_CHECK_FOLDER_BYTES;
    if (uint64_t{prev.data_offset} + prev.size != end - f->dir_pos) {
        return MCS_CHECK_LAST_ITEM_END;
    }
    return 0;
}

int mcs_check(int* failed_folder) {
    if (failed_folder != nullptr) *failed_folder = 0;
    uint64_t folder_bytes = 0;
    uint32_t used_end = 0;  // end of the last item of the lowest-indexed folder with items
    for (int i = 1; i <= MCS_FOLDER_COUNT; ++i) {
        uint32_t count = 0;
        uint32_t bytes = 0;
        const int code = mcs_folder_check(i, &count, &bytes);
        if (code != 0) {
            if (failed_folder != nullptr) *failed_folder = i;
            return code;
        }
        folder_bytes += bytes;
        if (count != 0 && used_end == 0) {
            McsFolderEntry* f = mcs_folder_at(i);
            const McsDirEntry last = mcs_dir_entry_read(mcs_dir_entry_pos(f, count - 1));
            used_end = f->dir_pos + last.data_offset + last.size;
        }
    }
    const McsHeader& h = hdr();
    if ((used_end == 0 ? MCS_FOLDERS_START : used_end) != h.top_of_used) {
        return MCS_CHECK_TOP_OF_USED;
    }
    for (int i = MCS_FOLDER_COUNT; i > 1; --i) {
        const uint32_t here = area.folders[MCS_FOLDER_COUNT - i].dir_pos;
        const uint32_t next = area.folders[MCS_FOLDER_COUNT - i + 1].dir_pos;
        if (next < here) return MCS_CHECK_FOLDER_ORDER;
        if ((next - here) % 4 != 0) return MCS_CHECK_FOLDER_ALIGN;
    }
    // Page table, read only while it lies inside the area.
    if (h.page_table_start > MCS_AREA_SIZE ||
        (MCS_AREA_SIZE - h.page_table_start) % MCS_PAGE_ENTRY_SIZE != 0) {
        return MCS_CHECK_PAGE_PLACE;
    }
    if (h.page_zone_bottom > h.page_table_start) {
        return MCS_CHECK_PAGE_ZONE_SIZE;
    }
    uint64_t page_bytes = 0;
    uint32_t entries = 0;
    for (uint32_t pos = MCS_AREA_SIZE; pos > h.page_table_start;) {
        pos -= MCS_PAGE_ENTRY_SIZE;
        McsPageEntry e{};
        std::memcpy(&e, base() + pos, sizeof e);
        ++entries;
        if (e.size == 0) return MCS_CHECK_PAGE_SIZE_ZERO;
        if (e.size % 4 != 0) return MCS_CHECK_PAGE_SIZE_ALIGN;
        if (e.pos != 0) page_bytes += e.size;
    }
    if (page_bytes != h.page_table_start - h.page_zone_bottom) {
        return MCS_CHECK_PAGE_ZONE_SIZE;
    }
    uint64_t expected_end = h.page_table_start;
    for (uint32_t pos = MCS_AREA_SIZE; pos > h.page_table_start;) {
        pos -= MCS_PAGE_ENTRY_SIZE;
        McsPageEntry e{};
        std::memcpy(&e, base() + pos, sizeof e);
        if (e.pos == 0) continue;
        if (uint64_t{e.pos} + e.size != expected_end) return MCS_CHECK_PAGE_PLACE;
        expected_end = e.pos;
    }
    const uint64_t accounted = MCS_FOLDERS_START + folder_bytes +
                               uint64_t{MCS_PAGE_ENTRY_SIZE} * entries +
                               (h.page_table_start - h.page_zone_bottom);
    if (h.page_zone_bottom < h.top_of_used ||
        accounted != MCS_AREA_SIZE - uint64_t{mcs_free_room()}) {
        return MCS_CHECK_FREE_ROOM;
    }
    return 0;
}
