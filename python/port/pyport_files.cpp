// Script handles over storage-memory files and "@PYTHON" items.
#include "python/port/pyport_files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "python/port/pyport_items.h"
#include "python/port/pyport_storage.h"
#include "storage/app_folders.h"
#include "storage/clip.h"
#include "storage/files/be_bytes.h"
#include "storage/files/fls_file.h"
#include "storage/files/fls_folder.h"
#include "storage/files/fls_path.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"

namespace {

// Serves one set of script calls from two stores: files in the storage memory, or items of a
// main-memory folder when pyport_items_in_use says so. The store is chosen again at each call, so
// a handle is only good in the mode that opened it. File handles are noted in a table so that a
// reset can close them, while an item handle is the number of a slot that holds a name and a
// position. Item text is found by name at each read or write, and the public wrappers turn
// negative results into errno.
constexpr char kRoot[] = "\\\\fls0\\";
constexpr size_t kRootChars = sizeof kRoot - 1;
constexpr size_t kItemNameMax = 8;
// Bounds the lower-casing, not the opening: items are opened and created with at most 8
// characters, and 12 always leaves a terminating zero in a 16-byte name.
constexpr size_t kSlotNameMax = 12;

// Storage-file handles only. Free entries must be -1, since 0 would count as a handle and be
// closed by pyport_file_close_all.
int32_t handle_table[PYPORT_HANDLE_TABLE] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                             -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                             -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
ScriptItemSlot slots[PYPORT_ITEM_SLOTS] = {};
bool slots_ready = false;

void free_slot(ScriptItemSlot* slot) {
    std::memset(slot->name, 0, sizeof slot->name);
    slot->position = -1;
}

// Slots start free (a static table cannot say -1 for each position in its initialiser).
ScriptItemSlot* slot_table() {
    // Runs once, before the first slot is looked at. Zeroed slots would have position 0 and so
    // pass for open items with empty names.
    if (!slots_ready) {
        for (ScriptItemSlot& s : slots) free_slot(&s);
        slots_ready = true;
    }
    return slots;
}

// The slot of a valid item handle, or null.
ScriptItemSlot* item_slot(int32_t handle) {
    // Bit 21 marks an item handle and the bits below it are the index: 0x200003 is slot 3, and
    // 0x200028 is index 40, one past the last slot. A closed slot has position -1 and gives null
    // too.
    if (handle < 0 || (handle & PYPORT_ITEM_HANDLE) == 0) return nullptr;
    const int32_t index = handle & (PYPORT_ITEM_HANDLE - 1);
    if (index >= PYPORT_ITEM_SLOTS) return nullptr;
    ScriptItemSlot* slot = &slot_table()[index];
    return slot->position < 0 ? nullptr : slot;
}

// The item of a slot: its text length and the main-memory position of the text; false when it
// is gone or malformed (a length word that claims more than the item holds is not believed).
// plain: the item is of the earlier form without a length word.
bool item_text(const ScriptItemSlot& slot, uint32_t* length, uint32_t* text,
               bool* plain = nullptr) {
    // The name is looked up afresh each time, so an item that was moved or deleted since the open
    // is never read at an old address. The results hold only until the item is next written.
    uint32_t size = 0;
    uint32_t data = 0;
    if (mcs_data_in_folder(FOLDER_PYTHON, slot.name, size, data) != MCS_OK) return false;
    uint32_t offset = 0;
    if (!pyport_item_text_span(mcs_at(data), size, &offset, length)) return false;
    *text = data + offset;
    // An offset of 0 means that the text starts at the item's first byte, with no length word
    // before it.
    if (plain != nullptr) *plain = offset == 0;
    return true;
}

// Every failing call sets the error number to "no such file", as the C library's would.
int32_t failed(int32_t code) {
    // Success leaves errno untouched, so callers must look at the result first and not at errno
    // alone.
    if (code < 0) errno = ENOENT;
    return code;
}

bool starts_with_root(const char* name) {
    if (std::strlen(name) < kRootChars) return false;
    for (size_t i = 0; i < kRootChars; ++i) {
        // Only the name is lowered, so kRoot itself must stay in lower case.
        if (std::tolower(static_cast<unsigned char>(name[i])) != kRoot[i]) return false;
    }
    return true;
}

// Storage-file handles carry their device in bits 24 to 27: 1 to 3 are storage devices.
bool storage_handle(int32_t handle) {
    // For example 0x01000005 has device 1 and passes, while the item handle 0x200003 has device 0
    // and is refused.
    const int32_t device = (handle >> 24) & 0x0F;
    return handle >= 0 && device >= 1 && device <= 3;
}

int32_t item_open(const char* name) {
    // Also keeps the name within what pyport_item_name_lower accepts; a longer one would come back
    // empty.
    if (std::strlen(name) > kItemNameMax) return PYPORT_FILE_BAD;
    char lower[16];
    pyport_item_name_lower(lower, name);
    uint32_t size = 0;
    if (mcs_find_in_folder(FOLDER_PYTHON, lower, size) != MCS_OK) return PYPORT_FILE_BAD;
    // An item of the earlier plain form takes the length word now, so that writes and seeks
    // have one form to work on; without room for it the item is only read.
    std::string text;
    uint32_t data = 0;
    // The first byte tells the two forms apart: a big-endian length starts with 0 for any text
    // under 16 MB, while plain text starts with a character. The text is copied out before the
    // rewrite because both use the same item.
    if (mcs_data_in_folder(FOLDER_PYTHON, lower, size, data) == MCS_OK && size > 0 &&
        mcs_at(data)[0] != 0 && pyport_item_read(lower, &text) == PYPORT_STORAGE_OK) {
        (void)pyport_item_write(lower, text);
    }
    ScriptItemSlot* table = slot_table();
    // Takes the first free slot without looking for the same name, so one item can be open several
    // times, each handle with its own position.
    for (int32_t i = 0; i < PYPORT_ITEM_SLOTS; ++i) {
        if (table[i].position >= 0) continue;
        // Copies all 16 bytes, zeros included, so the slot's name is terminated.
        std::memcpy(table[i].name, lower, sizeof table[i].name);
        table[i].position = 0;
        return i | PYPORT_ITEM_HANDLE;
    }
    return PYPORT_FILE_NO_SLOT;
}

int32_t file_open(int32_t mode, const char* name) {
    FlsChar path[FLS_PATH_BUFFER] = {};
    if (pyport_file_path(name, path) == 0) return PYPORT_FILE_PATH_LONG;
    FlsFileInfo info{};
    if (fls_info(path, &info) == FLS_OK && (info.type_word & FLS_ATTR_TYPE_MASK) == 0) {
        return PYPORT_FILE_BAD;  // a folder
    }
    FlsHandle handle = fls_open(path, mode);
    if (handle < 0) return handle;
    (void)pyport_handle_table(1, handle);
    // A handle opened only for writing cannot be probed for the mark, so it is returned at its
    // start.
    if ((mode & PYPORT_OPEN_READ) == 0) return handle;
    uint8_t mark[3] = {};
    if (fls_read(handle, -1, mark, 3) == 3 && mark[0] == 0xEF && mark[1] == 0xBB &&
        mark[2] == 0xBF) {
        return handle;  // behind the byte-order mark
    }
    // Without a mark the script is read from its start: opened afresh.
    (void)pyport_handle_table(2, handle);
    (void)fls_close(handle);
    // The second open may give another handle or fail, so the table entry of the first was removed
    // and only a valid new one is added. Files shorter than three bytes come this way too.
    handle = fls_open(path, mode);
    if (handle >= 0) (void)pyport_handle_table(1, handle);
    return handle;
}

}  // namespace

int32_t pyport_file_path(const char* name, FlsChar* out) {
    if (name == nullptr) return 0;
    // The root is dropped and the current folder still goes in front: with folder "lib", both
    // "a.py" and "\\fls0\a.py" become "\\fls0\lib\a.py".
    std::string rest = starts_with_root(name) ? std::string(name + kRootChars) : std::string(name);
    const std::string folder = pyport_folder();
    std::string joined = folder;
    if (!joined.empty() && joined.back() != '\\' && joined.back() != '/') joined += '\\';
    joined += rest;
    if (kRootChars + joined.size() + 1 > static_cast<size_t>(FLS_PATH_MAX) + 1) return 0;
    // Every component must stay inside the storage memory.
    size_t start = 0;
    // Uses <= so that the empty part after a final separator, or an empty path, is still visited
    // once; start then passes the size and the loop ends. Only a part that is exactly ".." is
    // refused, so "a..b" is allowed.
    while (start <= joined.size()) {
        size_t end = joined.find_first_of("\\/", start);
        if (end == std::string::npos) end = joined.size();
        const std::string part = joined.substr(start, end - start);
        if (part == "..") return 0;
        start = end + 1;
    }
    for (const char c : joined) {
        // The cast matters: where char is signed, bytes from 128 up would be negative and be
        // refused as control characters.
        if (static_cast<uint8_t>(c) < 32 || c == '/') return 0;
    }
    const std::string full = std::string(kRoot) + joined;
    fls_narrow_to_wstr(full.c_str(), out, FLS_PATH_BUFFER);
    return fls_path_is_valid(out) != 0 ? 1 : 0;
}

static int32_t open_call(int32_t mode, const char* name) {
    if (name == nullptr || name[0] == 0 || pyport_file_is_folder(name)) return PYPORT_FILE_BAD;
    // Items take no mode: an item handle can be both read and written.
    return pyport_items_in_use() ? item_open(name) : file_open(mode, name);
}

static int32_t close_call(int32_t handle) {
    if (pyport_items_in_use()) {
        ScriptItemSlot* slot = item_slot(handle);
        if (slot == nullptr) return PYPORT_FILE_BAD;
        // Nothing needs saving here, since each write goes straight into the item.
        free_slot(slot);
        return 0;
    }
    (void)pyport_handle_table(2, handle);
    return fls_close(handle);
}

void pyport_file_close_all() {
    // Clears both stores without asking which is in use, so handles opened before a change of mode
    // are released as well. A file handle that found the table full is not known here and must be
    // closed by its owner.
    for (int32_t& h : handle_table) {
        if (h >= 0) (void)fls_close(h);
        h = -1;
    }
    ScriptItemSlot* table = slot_table();
    for (int32_t i = 0; i < PYPORT_ITEM_SLOTS; ++i) free_slot(&table[i]);
}

static int32_t read_call(int32_t handle, void* buffer, int32_t count) {
    if (count == 0) return 0;
    if (count < 0) return FLS_ERR_INVALID;
    if (!pyport_items_in_use()) return fls_read(handle, -1, buffer, count);
    ScriptItemSlot* slot = item_slot(handle);
    uint32_t length = 0;
    uint32_t data = 0;
    if (slot == nullptr || !item_text(*slot, &length, &data)) return PYPORT_FILE_BAD;
    const auto position = static_cast<uint32_t>(slot->position);
    if (position >= length) {
        // At the end one zero byte is stored although 0 is returned, so the buffer must have room
        // for it; count is at least 1 here. Reads that return text add no terminator.
        static_cast<uint8_t*>(buffer)[0] = 0;
        return 0;
    }
    // With 10 bytes of text, position 8 and count 100, this gives 2 bytes and moves the position
    // to 10; the next read returns 0.
    const uint32_t n = std::min(static_cast<uint32_t>(count), length - position);
    std::memcpy(buffer, mcs_at(data + position), n);
    slot->position += static_cast<int32_t>(n);
    return static_cast<int32_t>(n);
}

static int32_t write_call(int32_t handle, const void* data, int32_t count) {
    if (!pyport_items_in_use()) return fls_write(handle, data, count);
    ScriptItemSlot* slot = item_slot(handle);
    uint32_t length = 0;
    uint32_t at = 0;
    bool plain = false;
    if (slot == nullptr || !item_text(*slot, &length, &at, &plain)) return PYPORT_FILE_BAD;
    if (count <= 0) return count == 0 ? 0 : FLS_ERR_INVALID;
    if (plain) return PYPORT_FILE_NOT_MADE;  // its length word could not be added at the open
    const auto position = static_cast<uint32_t>(slot->position);
    // Both values are below 2^31, so the unsigned sum cannot wrap before it is compared with the
    // limit.
    const uint32_t end = position + static_cast<uint32_t>(count);
    if (end > PYPORT_SCRIPT_MAX) return PYPORT_FILE_NOT_MADE;
    // The bytes, then zeros up to a word boundary when they end the text; written in one piece,
    // so that an item that cannot grow stays as it was. Zeros never cover text that follows.
    std::vector<uint8_t> bytes(static_cast<const uint8_t*>(data),
                               static_cast<const uint8_t*>(data) + count);
    // Example: writing 3 bytes at position 4 of a 5-byte text ends at 7, so one zero is added to
    // reach 8. If the text were 9 bytes long, that zero would overwrite its eighth byte, so none
    // is added.
    if (end >= length && end % 4 != 0) bytes.resize(bytes.size() + (4 - end % 4), 0);
    if (!mcs_write_ok(mcs_write_in_folder(static_cast<uint32_t>(bytes.size()), FOLDER_PYTHON,
                                          slot->name, bytes.data(), 4 + position))) {
        return PYPORT_FILE_NOT_MADE;
    }
    uint8_t word[4];
    // Stored after the text, so the length never covers bytes that are not there yet. The larger
    // value is kept because a write in the middle must not cut off the rest; writing a shorter
    // text over a longer one does not shorten it.
    be_put32(word, std::max(length, end));
    if (!mcs_write_ok(mcs_write_in_folder(4, FOLDER_PYTHON, slot->name, word, 0))) {
        return PYPORT_FILE_NOT_MADE;
    }
    slot->position = static_cast<int32_t>(end);
    return static_cast<int32_t>(end);
}

static int32_t tell_call(int32_t handle) {
    if (pyport_items_in_use()) {
        const ScriptItemSlot* slot = item_slot(handle);
        return slot == nullptr ? PYPORT_FILE_BAD : slot->position;
    }
    if (!storage_handle(handle)) return FLS_ERR_BAD_DEVICE;
    return fls_tell(handle);
}

static int32_t seek_call(int32_t position, int32_t handle) {
    if (pyport_items_in_use()) {
        ScriptItemSlot* slot = item_slot(handle);
        uint32_t length = 0;
        uint32_t data = 0;
        if (slot == nullptr || !item_text(*slot, &length, &data)) return PYPORT_FILE_BAD;
        // Only positions within the text: a write far past it would grow the item without end.
        if (position < 0 || static_cast<uint32_t>(position) > length) return PYPORT_FILE_BAD_SEEK;
        slot->position = position;
        return 0;
    }
    if (!storage_handle(handle)) return FLS_ERR_BAD_DEVICE;
    if (position < 0) return FLS_ERR_INVALID;
    return fls_seek(handle, position);
}

static int32_t size_call(int32_t handle) {
    if (pyport_items_in_use()) {
        const ScriptItemSlot* slot = item_slot(handle);
        uint32_t length = 0;
        uint32_t data = 0;
        if (slot == nullptr || !item_text(*slot, &length, &data)) return PYPORT_FILE_BAD;
        return static_cast<int32_t>(length);
    }
    if (!storage_handle(handle)) return FLS_ERR_BAD_DEVICE;
    const int32_t size = fls_size(handle);
    return size < 0 ? FLS_ERR_BAD_HANDLE : size;
}

static int32_t create_call(const char* name) {
    if (name == nullptr || name[0] == 0) return PYPORT_FILE_BAD;
    if (pyport_items_in_use()) {
        if (std::strlen(name) > kItemNameMax) return PYPORT_FILE_BAD;
        char lower[16];
        pyport_item_name_lower(lower, name);
        (void)mcs_folder_create(FOLDER_PYTHON, nullptr);  // the create below says what failed
        // The 4 bytes are the room for the length word of an empty script. Results of 0 to 2 count
        // as made, higher ones as failures.
        const uint8_t made = mcs_create_in_folder(FOLDER_PYTHON, lower, 4, nullptr);
        return made > 2 ? PYPORT_FILE_NOT_MADE : 0;
    }
    FlsChar path[FLS_PATH_BUFFER] = {};
    if (pyport_file_path(name, path) == 0) return PYPORT_FILE_PATH_LONG;
    const int32_t size = 0;
    return fls_create(path, &size, 1);
}

static int32_t create_new_call(const char* name) {
    // Opening for writing serves as the test for existence. The handle has to be closed again
    // before returning, or it would keep a slot or table entry in use.
    const int32_t open = pyport_file_open(PYPORT_OPEN_WRITE, name);
    if (open >= 0) {
        (void)pyport_file_close(open);
        return PYPORT_FILE_IN_USE;
    }
    return pyport_file_create(name);
}

static int32_t delete_call(const char* name) {
    if (name == nullptr || name[0] == 0) return PYPORT_FILE_BAD;
    if (pyport_items_in_use()) {
        char lower[16];
        pyport_item_name_lower(lower, name);
        // The lowered name is empty when the given one is longer than 12 characters.
        if (lower[0] == 0) return PYPORT_FILE_BAD;
        for (int32_t i = 0; i < PYPORT_ITEM_SLOTS; ++i) {
            const ScriptItemSlot& s = slot_table()[i];
            // Slots find their item by name, so deleting an open one would leave its handle
            // pointing at nothing. Both names are in lower case, so the comparison ignores the
            // case the caller typed.
            if (s.position >= 0 && std::strcmp(s.name, lower) == 0) return PYPORT_FILE_IN_USE;
        }
        return mcs_delete_in_folder(FOLDER_PYTHON, lower) == MCS_OK ? 0 : PYPORT_FILE_BAD;
    }
    FlsChar path[FLS_PATH_BUFFER] = {};
    if (pyport_file_path(name, path) == 0) return PYPORT_FILE_PATH_LONG;
    return fls_delete(path);
}

// Only keeps the list and never opens or closes a file: operation 0 forgets handles that are still
// open, so close them first.
int32_t pyport_handle_table(int32_t operation, int32_t handle) {
    switch (operation) {
        case 0:
            std::fill(std::begin(handle_table), std::end(handle_table), -1);
            return 0;
        case 1:
            if (handle < 0) return 0;
            for (int32_t& h : handle_table) {
                // Stops at the first free entry, so a handle is entered once per call; without the
                // break it would fill every free entry.
                if (h < 0) {
                    h = handle;
                    break;
                }
            }
            return 0;
        case 2:
            for (int32_t& h : handle_table) {
                if (h == handle) {
                    h = -1;
                    break;
                }
            }
            return 0;
        default:
            return handle >= 0 && handle < PYPORT_HANDLE_TABLE ? handle_table[handle] : -1;
    }
}

void pyport_item_name_lower(char* out, const char* name) {
    // Clearing all 16 bytes first gives the terminator and makes null or overlong names come out
    // empty.
    std::memset(out, 0, 16);
    if (name == nullptr || std::strlen(name) > kSlotNameMax) return;
    for (size_t i = 0; name[i] != 0; ++i) {
        const char c = name[i];
        out[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
}

void pyport_storage_reset() {
    // Must come before the table is emptied, because the table is the only list of the file
    // handles to close.
    pyport_file_close_all();
    (void)item_clip_store(nullptr, 0, CLIP_FORM_LINEAR);
    (void)pyport_handle_table(0, 0);
    pyport_folder_set("");
    if (pyport_items_in_use()) (void)mcs_folder_create(FOLDER_PYTHON, nullptr);  // 66: exists
}

// The calls of pyport_files.h: each sets the error number when it fails.
int32_t pyport_file_open(int32_t mode, const char* name) {
    return failed(open_call(mode, name));
}

int32_t pyport_file_close(int32_t handle) {
    return failed(close_call(handle));
}

int32_t pyport_file_read(int32_t handle, void* buffer, int32_t count) {
    return failed(read_call(handle, buffer, count));
}

int32_t pyport_file_write(int32_t handle, const void* data, int32_t count) {
    return failed(write_call(handle, data, count));
}

int32_t pyport_file_tell(int32_t handle) {
    return failed(tell_call(handle));
}

int32_t pyport_file_seek(int32_t position, int32_t handle) {
    return failed(seek_call(position, handle));
}

int32_t pyport_file_size(int32_t handle) {
    return failed(size_call(handle));
}

int32_t pyport_file_create(const char* name) {
    return failed(create_call(name));
}

int32_t pyport_file_create_new(const char* name) {
    return failed(create_new_call(name));
}

int32_t pyport_file_delete(const char* name) {
    return failed(delete_call(name));
}
