// The item interface by kind and by folder name, the current item, the code map and the store of
// a temporary block as an item. Owns mcs_current; every structural change goes through the
// main-memory core (mcs_area.h, mcs_folders.h), which keeps directories, folders and data
// references right. Bytes inside one item are copied here directly.
#include "storage/mcs_items.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "storage/alpha.h"
#include "storage/app_folders.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"
#include "storage/notebook/nbpack_folders.h"

McsCurrentItem mcs_current{{}, {}, MCS_KIND_NONE, 0};

namespace {

constexpr uint8_t TYPE_IN_FOLDER = 0xD4;
// Text items: a 10-byte head, then a text ended by a zero byte, then slack up to the size.
constexpr uint32_t TEXT_HEAD = 10;

const char FOLDER_MAIN[] = "main";

struct TypeRow {
    McsKind kind;
    uint8_t type_byte;
};
constexpr TypeRow kTypes[] = {
    {MCS_KIND_ALPHA, 0x82},      {MCS_KIND_PROGRAM, 0xC7},   {MCS_KIND_GRAPH_FUNC, 0xC8},
    {MCS_KIND_SYSTEM_APP, 0xD5}, {MCS_KIND_TEXT, 0x85},      {MCS_KIND_LIST, 0x8A},
    {MCS_KIND_MATRIX, 0x8C},     {MCS_KIND_MAIN_CE, 0xCE},   {MCS_KIND_REV2, 0xCD},
    {MCS_KIND_IN_FOLDER, 0xD4},  {MCS_KIND_APPL_WORK, 0xD3},
};

struct CodeRow {
    int core;
    uint8_t api;
};
constexpr CodeRow kCodes[] = {
    {0, MCS_OK},
    {MCS_CODE_SIZE_ALIGN, MCS_ERR_SIZE},
    {MCS_CODE_NO_ROOM_GROW, MCS_ERR_NO_ROOM_GROW},
    {MCS_CODE_INSERT_OFFSET, MCS_ERR_INSERT_OFFSET},
    {MCS_CODE_OVERWRITE_SHORT, MCS_ERR_ITEM_SHORT},
    {MCS_CODE_OVERWRITE_RANGE, MCS_ERR_WRITE_RANGE},
    {MCS_CODE_OVERWRITE_OFFSET, MCS_ERR_WRITE_OFFSET},
    {MCS_CODE_CUT_ALIGN, MCS_ERR_CUT_LENGTH},
    {MCS_CODE_CUT_OFFSET, MCS_ERR_CUT_OFFSET},
    {65, MCS_ERR_NO_ITEM_NAME},
    {MCS_CODE_NO_ROOM_CREATE, MCS_ERR_NO_ROOM_CREATE},
    {81, 0x32},
    {82, 0x52},
    {MCS_CODE_INTERNAL, MCS_ERR_INTERNAL},
};

McsKind norm(int kind) {
    return static_cast<McsKind>(kind & 0xFF);
}

// n rounded up to a multiple of 4, kept below 2^32 (such sizes are refused for room anyway).
uint32_t round_up4(uint32_t n) {
    return n > 0xFFFFFFFCu ? 0xFFFFFFFCu : (n + 3u) & ~3u;
}

// Records the core code of a core call and answers its interface code.
uint8_t core(int code) {
    mcs_current.last_core_code = static_cast<uint8_t>(code);
    return mcs_error_to_api(code);
}

bool empty_name(const char* name) {
    return name == nullptr || name[0] == '\0';
}

// The text of a name as its key keeps it (at most 8 bytes, no split two-byte character).
void key_text(const char* name, char (&out)[9]) {
    McsKey key{};
    // A missing name gives the all-zero key: the empty text wanted.
    (void)mcs_name_key(name, &key);
    std::memcpy(out, key.bytes, MCS_KEY_SIZE);
    out[8] = '\0';
}

void key_to_text(const McsKey& key, char (&out)[9]) {
    std::memcpy(out, key.bytes, MCS_KEY_SIZE);
    out[8] = '\0';
}

void set_current(const char* folder, const char* name, McsKind kind) {
    key_text(folder, mcs_current.folder);
    key_text(name, mcs_current.name);
    mcs_current.kind = kind;
}

bool current_is_alpha() {
    return mcs_current.kind == MCS_KIND_ALPHA && mcs_current.name[0] != '\0';
}

bool current_is_item() {
    return mcs_current.kind != MCS_KIND_ALPHA && mcs_current.kind != MCS_KIND_NONE &&
           mcs_current.name[0] != '\0';
}

struct Item {
    uint32_t size = 0;
    uint32_t dir = 0;
    uint32_t data = 0;
    uint8_t type = 0;
};

// Looks an item up, recording the core code; answers the core code.
int lookup(const char* folder, const char* name, Item& item) {
    const int code = mcs_item_find(folder, name, &item.size, &item.dir, &item.type, &item.data);
    mcs_current.last_core_code = static_cast<uint8_t>(code);
    return code;
}

bool is_text_kind(McsKind kind) {
    return kind == MCS_KIND_PROGRAM || kind == MCS_KIND_TEXT;
}

// Length of the text behind the head, or -1 when the item holds no ended text.
int64_t text_length(const Item& item) {
    if (item.size <= TEXT_HEAD) {
        return -1;
    }
    const uint8_t* text = mcs_at(item.data + TEXT_HEAD);
    const void* end = std::memchr(text, 0, item.size - TEXT_HEAD);
    return end == nullptr ? -1 : static_cast<const uint8_t*>(end) - text;
}

void mark_changed() {
    for (uint32_t& w : mcs_area().header.change_words) {
        w = 0xFFFFFFFFu;
    }
}

// Opens n bytes (exactly) at offset p of an existing item, copies source (zeros without one)
// into them and leaves the padding at the item's end. The core opens whole multiples of 4 and
// would read that many source bytes, so it opens zero bytes and the exact source follows.
// The caller has checked p and the room.
uint8_t insert_exact(const char* folder, const char* name, uint32_t p, uint32_t n,
                     const void* source) {
    const uint32_t room = round_up4(n);
    const uint8_t rc = core(mcs_item_insert_bytes(folder, name, p, room, nullptr));
    if (rc != MCS_OK) {
        return rc;
    }
    Item item;
    if (lookup(folder, name, item) != 0) {
        return core(MCS_CODE_INTERNAL);
    }
    uint8_t* data = mcs_at(item.data);
    const uint32_t pad = room - n;
    if (pad != 0) {
        std::memmove(data + p + n, data + p + room, item.size - p - room);
        std::memset(data + item.size - pad, 0, pad);
    }
    if (source != nullptr) {
        std::memcpy(data + p, source, n);
    }
    return MCS_OK;
}

// Text items keep slack after their text: an insert that fits into it moves the text up in
// place instead of moving main memory. Answers whether it did.
bool insert_into_slack(const Item& item, uint32_t p, uint32_t n, const void* source) {
    const int64_t length = text_length(item);
    if (length < 0) {
        return false;
    }
    const uint32_t end_byte = TEXT_HEAD + static_cast<uint32_t>(length);  // the text's zero
    const uint32_t slack = item.size - end_byte - 1;
    if (slack < n || p > end_byte + 1) {
        return false;
    }
    uint8_t* data = mcs_at(item.data);
    if (p <= end_byte) {
        std::memmove(data + p + n, data + p, end_byte + 1 - p);
    }
    if (source != nullptr) {
        std::memcpy(data + p, source, n);
    } else {
        std::memset(data + p, 0, n);
    }
    mark_changed();
    return true;
}

uint8_t insert_item(const char* folder, const char* name, McsKind current_kind, bool text,
                    uint32_t p, uint32_t n, const void* source) {
    Item item;
    if (lookup(folder, name, item) != 0) {
        return core(mcs_current.last_core_code);
    }
    if (p > item.size) {
        return core(MCS_CODE_INSERT_OFFSET);
    }
    if (n != 0 && !(text && insert_into_slack(item, p, n, source))) {
        if (round_up4(n) > mcs_free_room()) {
            return core(MCS_CODE_NO_ROOM_GROW);
        }
        const uint8_t rc = insert_exact(folder, name, p, n, source);
        if (rc != MCS_OK) {
            return rc;
        }
    }
    set_current(folder, name, current_kind);
    return MCS_OK;
}

// Overwrites and grows as the three writes share it.
uint8_t write_item(const char* folder, const char* name, McsKind current_kind, uint32_t n,
                   const void* source, uint32_t b) {
    Item item;
    if (lookup(folder, name, item) != 0) {
        return core(mcs_current.last_core_code);
    }
    if (b > item.size) {
        return MCS_ERR_ITEM_SHORT;
    }
    const uint32_t r = item.size - b;
    const uint8_t answer = r == n ? MCS_WRITE_AT_END : (r < n ? MCS_WRITE_GREW : MCS_OK);
    const uint32_t inside = std::min(n, r);
    const uint32_t grow = n - inside;
    // The room is checked before anything is written, so a refused write changes nothing.
    if (grow != 0 && round_up4(grow) > mcs_free_room()) {
        return core(MCS_CODE_NO_ROOM_GROW);
    }
    if (inside != 0 && source != nullptr) {
        const uint8_t rc = core(mcs_item_overwrite_bytes(folder, name, b, inside, source));
        if (rc != MCS_OK) {
            return rc;
        }
    }
    if (grow != 0) {
        const uint8_t* rest =
            source != nullptr ? static_cast<const uint8_t*>(source) + inside : nullptr;
        const uint8_t rc = insert_exact(folder, name, item.size, grow, rest);
        if (rc != MCS_OK) {
            return rc;
        }
    }
    set_current(folder, name, current_kind);
    return answer;
}

// Writes a whole item of size bytes (room rounded up to 4) from source, zeros without one, and
// the padding zero.
uint8_t put_item(const char* folder, const char* name, uint8_t type, uint32_t size,
                 const void* source) {
    const uint32_t room = round_up4(size);
    const bool direct = source != nullptr && room == size;
    const uint8_t rc = core(mcs_item_write(folder, name, type, room, direct ? source : nullptr));
    if (rc != MCS_OK || direct) {
        return rc;
    }
    Item item;
    if (lookup(folder, name, item) != 0) {
        return core(MCS_CODE_INTERNAL);
    }
    uint8_t* data = mcs_at(item.data);
    std::memset(data, 0, room);
    if (source != nullptr) {
        std::memcpy(data, source, size);
    }
    return MCS_OK;
}

uint8_t create_item(const char* folder, const char* name, uint8_t type, McsKind current_kind,
                    uint32_t size, const void* source, uint8_t exists_code) {
    Item item;
    const int found = lookup(folder, name, item);
    if (found == 0) {
        return exists_code;
    }
    if (found != MCS_CODE_ITEM_NOT_FOUND) {
        return core(found);
    }
    const uint8_t rc = put_item(folder, name, type, size, source);
    if (rc == MCS_OK) {
        set_current(folder, name, current_kind);
    }
    return rc;
}

// The answer of a call by kind that names an alpha slot or no item; MCS_OK when it may go on.
uint8_t kind_call_refused(McsKind kind, const char* name) {
    if (kind == MCS_KIND_ALPHA) {
        return MCS_ERR_ALPHA_KIND;
    }
    return empty_name(name) ? MCS_ERR_NO_ITEM_NAME : MCS_OK;
}

// The answer of a call in a named folder that names no folder or no item; MCS_OK when it may go
// on.
uint8_t folder_call_refused(const char* folder, const char* name) {
    if (empty_name(folder)) {
        return MCS_ERR_NO_FOLDER_NAME;
    }
    return empty_name(name) ? MCS_ERR_NO_ITEM_NAME : MCS_OK;
}

// The whole item anew, as a delete and a create would make it, but with the room checked first:
// the old item (of the kind current_kind unless any_kind) goes only once free room and the room
// it gives back are known to hold the new one, so a refused replace changes nothing.
uint8_t replace_item(const char* folder, const char* name, uint8_t type, McsKind current_kind,
                     bool any_kind, uint32_t size, const void* source) {
    Item old;
    const int found = lookup(folder, name, old);
    if (found != 0 && found != MCS_CODE_ITEM_NOT_FOUND) {
        return core(found);
    }
    const bool exists = found == 0;
    if (exists && !any_kind && mcs_type_byte_to_kind(old.type) != current_kind) {
        return MCS_ERR_KIND_EXISTS;
    }
    if (size == 0) {
        return core(MCS_CODE_SIZE_ALIGN);  // refused before the old item goes
    }
    const uint64_t freed = exists ? uint64_t{old.size} + MCS_DIR_ENTRY_SIZE : 0;
    if (mcs_free_room() + freed < uint64_t{round_up4(size)} + MCS_DIR_ENTRY_SIZE) {
        return core(MCS_CODE_NO_ROOM_CREATE);
    }
    // Bytes inside main memory would move with the delete: they are taken along first.
    std::vector<uint8_t> taken;
    const auto at = reinterpret_cast<uintptr_t>(source);
    const auto area = reinterpret_cast<uintptr_t>(&mcs_area());
    if (exists && source != nullptr && at < area + MCS_AREA_SIZE && at + size > area) {
        const auto* bytes = static_cast<const uint8_t*>(source);
        taken.assign(bytes, bytes + size);
        source = taken.data();
    }
    if (exists) {
        const uint8_t deleted = core(mcs_item_delete(folder, name));
        if (deleted != MCS_OK) {
            return deleted;
        }
    }
    const uint8_t rc = put_item(folder, name, type, size, source);
    if (rc == MCS_OK) {
        set_current(folder, name, current_kind);
    }
    return rc;
}

// Cuts exactly n bytes at offset p. Non-text items cut whole come back with 4 zero bytes;
// text items give back slack of 4 bytes or more.
uint8_t cut_item(const char* folder, const char* name, McsKind current_kind, bool text, uint32_t n,
                 uint32_t p) {
    Item item;
    if (lookup(folder, name, item) != 0) {
        return core(mcs_current.last_core_code);
    }
    if (p > item.size) {
        return core(MCS_CODE_CUT_OFFSET);
    }
    if (static_cast<uint64_t>(p) + n > item.size) {
        return core(MCS_CODE_CUT_RANGE);
    }
    const uint32_t whole = n & ~3u;
    const uint32_t rest = n - whole;
    if (whole != 0) {
        const uint8_t rc = core(mcs_item_cut_bytes(folder, name, p, whole));
        if (rc != MCS_OK) {
            return rc;
        }
    }
    if (p == 0 && n == item.size) {
        // The core deleted the item with its last bytes.
        if (text) {
            mcs_current_clear();
            return MCS_OK;
        }
        // It comes back as it was made, with its own type byte.
        const uint8_t rc = put_item(folder, name, item.type, 4, nullptr);
        if (rc != MCS_OK) {
            return rc;
        }
        set_current(folder, name, current_kind);
        return MCS_OK;
    }
    if (rest != 0) {
        Item now;
        if (lookup(folder, name, now) != 0) {
            return core(MCS_CODE_INTERNAL);
        }
        uint8_t* data = mcs_at(now.data);
        std::memmove(data + p, data + p + rest, now.size - p - rest);
        mark_changed();
    }
    if (text) {
        Item now;
        if (lookup(folder, name, now) != 0) {
            return core(MCS_CODE_INTERNAL);
        }
        const int64_t length = text_length(now);
        if (length >= 0) {
            const uint32_t slack = now.size - TEXT_HEAD - static_cast<uint32_t>(length) - 1;
            const uint32_t give = slack & ~3u;
            if (give != 0) {
                const uint8_t rc = core(mcs_item_cut_bytes(folder, name, now.size - give, give));
                if (rc != MCS_OK) {
                    return rc;
                }
            }
        }
    }
    set_current(folder, name, current_kind);
    return MCS_OK;
}

McsDirEntry dir_entry(const McsFolderEntry* folder, uint32_t index) {
    return mcs_dir_entry_read(mcs_dir_entry_pos(folder, index));
}

// Index of the first entry of the kind (any kind for MCS_KIND_NONE) from index `from` on;
// count when there is none.
uint32_t next_of_kind(const McsFolderEntry* folder, uint32_t from, McsKind kind) {
    for (uint32_t i = from; i < folder->count; ++i) {
        if (kind == MCS_KIND_NONE || mcs_type_byte_to_kind(dir_entry(folder, i).type) == kind) {
            return i;
        }
    }
    return folder->count;
}

// Walks the folder forward or backward for the first entry of the kind (any kind when
// any_kind) whose key begins with the prefix; it becomes current.
uint8_t find_first(const char* folder, McsKind kind, bool any_kind, const char* prefix,
                   int direction) {
    McsFolderEntry* entry = nullptr;
    const uint8_t rc = core(mcs_folder_find(folder, &entry, nullptr));
    if (rc != MCS_OK) {
        return rc;
    }
    const uint32_t count = entry->count;
    if (count == 0) {
        return MCS_ERR_FIRST_EMPTY;
    }
    const size_t length = prefix == nullptr ? 0 : std::min(std::strlen(prefix), MCS_KEY_SIZE);
    for (uint32_t step = 0; step < count; ++step) {
        const uint32_t i = direction > 0 ? step : count - 1 - step;
        const McsDirEntry e = dir_entry(entry, i);
        if (!any_kind && mcs_type_byte_to_kind(e.type) != kind) {
            continue;
        }
        if (length != 0 && std::memcmp(e.key.bytes, prefix, length) != 0) {
            continue;
        }
        char name[9];
        key_to_text(e.key, name);
        set_current(folder, name, kind);
        return MCS_OK;
    }
    return MCS_NOT_FOUND;
}

}  // namespace

// --- Kinds and codes ---------------------------------------------------------------------------

uint8_t mcs_kind_to_type_byte(int kind) {
    const McsKind k = norm(kind);
    for (const TypeRow& row : kTypes) {
        if (row.kind == k) {
            return row.type_byte;
        }
    }
    return 0;
}

McsKind mcs_type_byte_to_kind(uint8_t type_byte) {
    for (const TypeRow& row : kTypes) {
        if (row.type_byte == type_byte) {
            return row.kind;
        }
    }
    return MCS_KIND_NONE;
}

const char* mcs_kind_folder(int kind) {
    switch (norm(kind)) {
        case MCS_KIND_ALPHA:
            return nullptr;
        case MCS_KIND_PROGRAM:
            return "system";
        case MCS_KIND_REV2:
            return FOLDER_REV2;
        case MCS_KIND_APPL_WORK:
            return FOLDER_APLWORK;
        default:
            return FOLDER_MAIN;
    }
}

uint8_t mcs_error_to_api(int core_code) {
    for (const CodeRow& row : kCodes) {
        if (row.core == core_code) {
            return row.api;
        }
    }
    return MCS_NOT_FOUND;
}

// --- Current item -------------------------------------------------------------------------------

void mcs_current_set_alpha(uint8_t code) {
    // Every read and store of a variable comes here: the main folder's key text is made once.
    static const McsCurrentItem alpha_current = [] {
        McsCurrentItem c{};
        key_text(FOLDER_MAIN, c.folder);
        return c;
    }();
    std::memcpy(mcs_current.folder, alpha_current.folder, sizeof mcs_current.folder);
    std::memset(mcs_current.name, 0, sizeof mcs_current.name);
    mcs_current.name[0] = static_cast<char>(code);
    mcs_current.kind = MCS_KIND_ALPHA;
}

void mcs_current_clear() {
    std::memset(mcs_current.folder, 0, sizeof mcs_current.folder);
    std::memset(mcs_current.name, 0, sizeof mcs_current.name);
    mcs_current.kind = MCS_KIND_NONE;
}

void mcs_current_clear_as_missed() {
    mcs_current.last_core_code = 0;
    mcs_current_clear();
}

void mcs_items_reset() {
    mcs_current_clear();
    mcs_current.last_core_code = 0;
}

// --- Finding ------------------------------------------------------------------------------------

uint8_t mcs_data_by_kind(int kind, const char* name, uint32_t& size, uint32_t& data) {
    size = 0;
    data = 0;
    const McsKind k = norm(kind);
    if (k == MCS_KIND_ALPHA) {
        return MCS_ERR_ALPHA_KIND;
    }
    const char* folder = mcs_kind_folder(k);
    Item item;
    if (lookup(folder, name, item) != 0) {
        return core(mcs_current.last_core_code);
    }
    set_current(folder, name, k);
    size = item.size;
    data = item.data;
    return MCS_OK;
}

namespace {

// Whether name is the kept name: a kept name has at most eight bytes and its end, so texts equal
// up to its end are equal names. By hand: names are short and this runs on every kept find.
bool same_kept_name(const char (&kept)[9], const char* name) {
    for (size_t i = 0; i < sizeof kept; ++i) {
        if (kept[i] != name[i]) return false;
        if (name[i] == 0) return true;
    }
    return false;
}

}  // namespace

uint8_t mcs_data_by_kind_kept(int kind, const char* name, uint32_t& size, uint32_t& data,
                              McsKeptFind& keep) {
    const McsKind k = norm(kind);
    if (k == MCS_KIND_ALPHA) return mcs_data_by_kind(kind, name, size, data);
    const uint32_t generation = mcs_main_refs_generation();
    if (!keep.valid || keep.kind != k || keep.generation != generation ||
        !same_kept_name(keep.name, name)) {
        keep.valid = false;
        if (std::strlen(name) >= sizeof keep.name) return mcs_data_by_kind(kind, name, size, data);
        const char* folder = mcs_kind_folder(k);
        Item item;
        const int code = lookup(folder, name, item);
        if (code == 0) set_current(folder, name, k);
        keep.valid = true;
        keep.kind = k;
        keep.answer = code != 0 ? core(code) : MCS_OK;
        keep.core_code = static_cast<uint8_t>(code);
        keep.generation = generation;
        keep.size = item.size;
        keep.data = item.data;
        keep.entry = item.dir;
        std::strcpy(keep.name, name);
        keep.current = mcs_current;
    }
    size = 0;
    data = 0;
    if (keep.answer != MCS_OK) {
        mcs_current.last_core_code = keep.core_code;
        return keep.answer;
    }
    mcs_current = keep.current;
    size = keep.size;
    data = keep.data;
    return MCS_OK;
}

uint8_t mcs_find_by_kind(int kind, const char* name, uint32_t& size) {
    uint32_t data = 0;
    return mcs_data_by_kind(kind, name, size, data);
}

uint8_t mcs_data_in_folder(const char* folder, const char* name, uint32_t& size, uint32_t& data) {
    size = 0;
    data = 0;
    Item item;
    if (lookup(folder, name, item) != 0) {
        return core(mcs_current.last_core_code);
    }
    set_current(folder, name, MCS_KIND_IN_FOLDER);
    size = item.size;
    data = item.data;
    return MCS_OK;
}

uint8_t mcs_find_in_folder(const char* folder, const char* name, uint32_t& size) {
    uint32_t data = 0;
    return mcs_data_in_folder(folder, name, size, data);
}

uint8_t mcs_current_data(uint32_t& size, uint32_t& data) {
    size = 0;
    data = 0;
    if (!current_is_item()) {
        return MCS_ERR_NO_CURRENT;
    }
    Item item;
    if (lookup(mcs_current.folder, mcs_current.name, item) != 0) {
        return core(mcs_current.last_core_code);
    }
    size = item.size;
    data = item.data;
    return MCS_OK;
}

uint8_t mcs_current_type(McsKind& kind, uint32_t& size) {
    kind = MCS_KIND_NONE;
    size = 0;
    if (current_is_alpha()) {
        kind = MCS_KIND_ALPHA;
        size = sizeof(CalcValue);
        return MCS_OK;
    }
    if (!current_is_item()) {
        return MCS_ERR_NO_CURRENT;
    }
    Item item;
    if (lookup(mcs_current.folder, mcs_current.name, item) != 0) {
        return core(mcs_current.last_core_code);
    }
    kind = mcs_type_byte_to_kind(item.type);
    size = item.size;
    return MCS_OK;
}

uint8_t mcs_current_name(char* destination) {
    if (mcs_current.name[0] == '\0') {
        mcs_current.last_core_code = MCS_CODE_ITEM_NOT_FOUND;
        return MCS_ERR_NO_CURRENT;
    }
    std::memcpy(destination, mcs_current.name, sizeof mcs_current.name);
    return MCS_OK;
}

uint8_t mcs_find_first_by_kind(int kind, const char* prefix, int direction) {
    const McsKind k = norm(kind);
    if (k == MCS_KIND_ALPHA) {
        return MCS_ERR_ALPHA_KIND;
    }
    return find_first(mcs_kind_folder(k), k, false, prefix, direction);
}

uint8_t mcs_find_first_in_folder(const char* folder, const char* prefix, int direction) {
    return find_first(folder, MCS_KIND_IN_FOLDER, true, prefix, direction);
}

bool mcs_has_numbered_any(const char* folder, const char* const* prefixes, size_t count) {
    McsFolderEntry* entry = nullptr;
    if (mcs_folder_find(folder, &entry, nullptr) != 0) return true;
    for (size_t i = 0; i < count; ++i) {
        const size_t length = std::strlen(prefixes[i]);
        if (length == 0 || length >= MCS_KEY_SIZE) return true;
        // From the prefix and "0" padded with zero bytes to the prefix and "9" padded with 0xFF.
        McsKey low{};
        McsKey high{};
        std::memcpy(low.bytes, prefixes[i], length);
        std::memcpy(high.bytes, prefixes[i], length);
        low.bytes[length] = '0';
        high.bytes[length] = '9';
        std::memset(high.bytes + length + 1, 0xFF, MCS_KEY_SIZE - length - 1);
        if (mcs_dir_has_key_between(entry, low, high)) return true;
    }
    return false;
}

bool mcs_has_numbered(const char* folder, const char* prefix) {
    return mcs_has_numbered_any(folder, &prefix, 1);
}

uint8_t mcs_step_current(int direction) {
    if (!current_is_item()) {
        return MCS_ERR_STEP_NONE;
    }
    McsFolderEntry* entry = nullptr;
    const uint8_t rc = core(mcs_folder_find(mcs_current.folder, &entry, nullptr));
    if (rc != MCS_OK) {
        return rc;
    }
    McsKey key{};
    // The current item's name is never empty.
    (void)mcs_name_key(mcs_current.name, &key);
    const McsKind kind = mcs_current.kind;
    const uint32_t count = entry->count;
    bool passed = false;
    for (uint32_t step = 0; step < count; ++step) {
        const uint32_t i = direction > 0 ? step : count - 1 - step;
        const McsDirEntry e = dir_entry(entry, i);
        if (mcs_type_byte_to_kind(e.type) != kind) {
            continue;
        }
        if (!passed) {
            passed = mcs_key_compare(e.key, key) == 0;
            continue;
        }
        key_to_text(e.key, mcs_current.name);
        return MCS_OK;
    }
    return MCS_NOT_FOUND;
}

// --- Reading and writing ------------------------------------------------------------------------

uint8_t mcs_read_current(uint32_t offset, uint32_t length, void* destination) {
    CalcValue slot;
    const uint8_t* bytes = nullptr;
    uint32_t size = 0;
    if (current_is_alpha()) {
        const uint8_t code = static_cast<uint8_t>(mcs_current.name[0]);
        if (mcs_alpha_fetch(slot, code) != MCS_OK) {
            return MCS_NOT_FOUND;
        }
        bytes = slot.bytes;
        size = sizeof slot.bytes;
    } else if (current_is_item()) {
        Item item;
        if (lookup(mcs_current.folder, mcs_current.name, item) != 0) {
            return core(mcs_current.last_core_code);
        }
        bytes = mcs_at(item.data);
        size = item.size;
    } else {
        return MCS_ERR_NO_CURRENT;
    }
    if (offset == 0) {
        std::memcpy(destination, bytes, size);
        return MCS_OK;
    }
    if (static_cast<uint64_t>(offset) + length - 1 > size) {
        return MCS_ERR_READ_RANGE;
    }
    std::memcpy(destination, bytes + offset - 1, length);
    return MCS_OK;
}

uint8_t mcs_write_current(uint32_t length, const void* source, uint32_t offset) {
    if (current_is_alpha()) {
        return MCS_NOT_FOUND;  // alpha slots are written with mcs_alpha_store
    }
    if (!current_is_item()) {
        return MCS_ERR_NO_CURRENT;
    }
    const McsCurrentItem now = mcs_current;
    return write_item(now.folder, now.name, now.kind, length, source, offset);
}

uint8_t mcs_write_by_kind(uint32_t length, int kind, const char* name, const void* source,
                          uint32_t offset) {
    const McsKind k = norm(kind);
    if (k == MCS_KIND_ALPHA) {
        return MCS_ERR_ALPHA_KIND;
    }
    return write_item(mcs_kind_folder(k), name, k, length, source, offset);
}

uint8_t mcs_write_in_folder(uint32_t length, const char* folder, const char* name,
                            const void* source, uint32_t offset) {
    return write_item(folder, name, MCS_KIND_IN_FOLDER, length, source, offset);
}

// --- Creating, inserting, cutting, deleting -----------------------------------------------------

uint8_t mcs_create_by_kind(int kind, const char* name, uint32_t size, const void* source) {
    const McsKind k = norm(kind);
    if (const uint8_t refused = kind_call_refused(k, name)) return refused;
    return create_item(mcs_kind_folder(k), name, mcs_kind_to_type_byte(k), k, size, source,
                       MCS_ERR_KIND_EXISTS);
}

uint8_t mcs_create_in_folder(const char* folder, const char* name, uint32_t size,
                             const void* source) {
    if (const uint8_t refused = folder_call_refused(folder, name)) return refused;
    return create_item(folder, name, TYPE_IN_FOLDER, MCS_KIND_IN_FOLDER, size, source,
                       MCS_ERR_FOLDER_EXISTS);
}

uint8_t mcs_replace_by_kind(int kind, const char* name, uint32_t size, const void* source) {
    const McsKind k = norm(kind);
    if (const uint8_t refused = kind_call_refused(k, name)) return refused;
    return replace_item(mcs_kind_folder(k), name, mcs_kind_to_type_byte(k), k, false, size, source);
}

uint8_t mcs_replace_in_folder(const char* folder, const char* name, uint32_t size,
                              const void* source) {
    if (const uint8_t refused = folder_call_refused(folder, name)) return refused;
    return replace_item(folder, name, TYPE_IN_FOLDER, MCS_KIND_IN_FOLDER, true, size, source);
}

uint8_t mcs_insert_system(uint32_t offset, const char* name, uint32_t length, const void* source) {
    return insert_item(mcs_kind_folder(MCS_KIND_PROGRAM), name, MCS_KIND_PROGRAM, true, offset,
                       length, source);
}

uint8_t mcs_insert_in_folder(const void* source, uint32_t offset, const char* folder,
                             const char* name, uint32_t length) {
    return insert_item(folder, name, MCS_KIND_IN_FOLDER, false, offset, length, source);
}

uint8_t mcs_insert_current(uint32_t offset, uint32_t length, const void* source) {
    if (!current_is_item()) {
        return MCS_ERR_INSERT_ALPHA;
    }
    const McsCurrentItem now = mcs_current;
    return insert_item(now.folder, now.name, now.kind, is_text_kind(now.kind), offset, length,
                       source);
}

uint8_t mcs_cut_by_kind(int kind, const char* name, uint32_t length, uint32_t offset) {
    const McsKind k = norm(kind);
    if (k == MCS_KIND_ALPHA) {
        return MCS_ERR_CUT_ALPHA;
    }
    return cut_item(mcs_kind_folder(k), name, k, is_text_kind(k), length, offset);
}

uint8_t mcs_cut_in_folder(const char* folder, const char* name, uint32_t length) {
    return cut_item(folder, name, MCS_KIND_IN_FOLDER, false, length, 0);
}

uint8_t mcs_cut_current(uint32_t length, uint32_t offset) {
    if (!current_is_item()) {
        return MCS_ERR_CUT_ALPHA;
    }
    const McsCurrentItem now = mcs_current;
    return cut_item(now.folder, now.name, now.kind, is_text_kind(now.kind), length, offset);
}

uint8_t mcs_delete_by_kind(int kind, const char* name) {
    const McsKind k = norm(kind);
    if (k == MCS_KIND_ALPHA) {
        return MCS_ERR_ALPHA_KIND;
    }
    const char* folder = mcs_kind_folder(k);
    McsFolderEntry* entry = nullptr;
    const uint8_t rc = core(mcs_folder_find(folder, &entry, nullptr));
    if (rc != MCS_OK) {
        return rc;
    }
    McsKey key{};
    if (mcs_name_key(name, &key) == 0) {
        for (uint32_t i = next_of_kind(entry, 0, k); i < entry->count;
             i = next_of_kind(entry, i + 1, k)) {
            if (mcs_key_compare(dir_entry(entry, i).key, key) != 0) {
                continue;
            }
            char text[9];
            key_to_text(key, text);
            const uint8_t deleted = core(mcs_item_delete(folder, text));
            if (deleted != MCS_OK) {
                return deleted;
            }
            // The walk goes on past the entry that took the deleted one's place: only when
            // another entry of the kind follows does the deleted name stay current.
            if (next_of_kind(entry, i + 1, k) < entry->count) {
                set_current(folder, text, k);
            } else {
                mcs_current_clear();
            }
            return MCS_OK;
        }
    }
    mcs_current_clear();
    return MCS_NOT_FOUND;
}

uint8_t mcs_delete_in_folder(const char* folder, const char* name) {
    McsFolderEntry* entry = nullptr;
    uint8_t rc = core(mcs_folder_find(folder, &entry, nullptr));
    if (rc != MCS_OK) {
        return rc;
    }
    McsKey key{};
    uint32_t index = 0;
    if (mcs_name_key(name, &key) != 0 || mcs_dir_search(entry, key, &index) != 0) {
        mcs_current.last_core_code = MCS_CODE_ITEM_NOT_FOUND;
        return MCS_NOT_FOUND;
    }
    const bool last = index + 1 == entry->count;
    rc = core(mcs_item_delete(folder, name));
    if (rc != MCS_OK) {
        return rc;
    }
    if (last) {
        mcs_current_clear();
    } else {
        set_current(folder, name, MCS_KIND_IN_FOLDER);
    }
    return MCS_OK;
}

uint8_t mcs_clear_folder(const char* folder) {
    McsFolderEntry* entry = nullptr;
    const uint8_t rc = core(mcs_folder_find(folder, &entry, nullptr));
    if (rc != MCS_OK) {
        return rc;
    }
    const uint32_t count = entry->count;
    if (count == 0) {
        return MCS_ERR_FOLDER_EMPTY;
    }
    mcs_current_clear();
    for (uint32_t n = 0; n < count; ++n) {
        char first[9];
        key_to_text(dir_entry(entry, 0).key, first);
        const uint8_t deleted = core(mcs_item_delete(folder, first));
        if (deleted != MCS_OK) {
            return deleted;
        }
    }
    return MCS_OK;
}

// --- Main memory as a whole and blocks ----------------------------------------------------------

void mcs_usage(uint32_t& total, uint32_t& used, uint32_t& free_room) {
    total = MCS_AREA_SIZE;
    free_room = mcs_free_room();
    used = total - free_room;
}

void mcs_reset() {
    // Nothing can reach the blocks once their slots are cleared, so they go back to the heap.
    // Data references into the area are left to mcs_init, which orphans them: their holders
    // still release them.
    mcs_block_free_all();
    mcs_current_clear();
    mcs_alpha_reset();
    mcs_current.last_core_code = static_cast<uint8_t>(mcs_init());
    // The application folders take their fixed slots now, before any application runs: the
    // memory listing and the notebook packing classify folders by slot index.
    nbpack_create_app_folders();
}

uint8_t mcs_store_block(uint32_t head_length, int kind, const char* name, McsHandle handle,
                        const void* head_source) {
    const McsKind k = norm(kind);
    const bool block = mcs_pointer_where(handle) == MCS_WHERE_BLOCK;
    const uint8_t* bytes = block ? mcs_handle_data(handle) : nullptr;
    const uint64_t block_size = block ? mcs_handle_size(handle) : 0;
    uint8_t rc = MCS_OK;
    if (!block) {
        rc = MCS_NOT_FOUND;
    } else if (k == MCS_KIND_ALPHA) {
        rc = MCS_ERR_ALPHA_KIND;
    } else if (head_length + block_size > MCS_AREA_SIZE) {
        rc = core(MCS_CODE_NO_ROOM_CREATE);
    } else {
        // One write of the whole item: the head, the block's bytes and zero padding.
        const char* folder = mcs_kind_folder(k);
        const uint32_t size = static_cast<uint32_t>(head_length + block_size);
        rc = put_item(folder, name, mcs_kind_to_type_byte(k), size, nullptr);
        if (rc == MCS_OK) {
            Item item;
            if (lookup(folder, name, item) != 0) {
                rc = core(MCS_CODE_INTERNAL);
            } else {
                uint8_t* data = mcs_at(item.data);
                if (head_length != 0 && head_source != nullptr) {
                    std::memcpy(data, head_source, head_length);
                }
                std::memcpy(data + head_length, bytes, block_size);
                set_current(folder, name, k);
            }
        }
    }
    mcs_block_free(handle);
    return rc;
}

uint8_t mcs_delete_unknown_kinds(const char* folder) {
    McsFolderEntry* entry = nullptr;
    const uint8_t rc = core(mcs_folder_find(folder, &entry, nullptr));
    if (rc != MCS_OK) {
        return rc;
    }
    if (entry->count == 0) {
        return MCS_OK;
    }
    uint32_t index = 0;
    while (index < entry->count) {
        const McsDirEntry& item = dir_entry(entry, index);
        if (mcs_type_byte_to_kind(item.type) != MCS_KIND_NONE) {
            ++index;
            continue;
        }
        char name[9];
        key_to_text(item.key, name);
        if (core(mcs_item_delete(folder, name)) != MCS_OK) {
            ++index;  // locked or in use: it stays
        }
    }
    mcs_current_clear();
    return MCS_OK;
}
