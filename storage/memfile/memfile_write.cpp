// The memory-file writer (see memfile_write.h).
#include "storage/memfile/memfile_write.h"

#include <cstring>
#include <vector>

#include "storage/files/be_bytes.h"
#include "storage/files/fls_file.h"
#include "storage/files/fls_folder.h"
#include "storage/files/fls_space.h"
#include "storage/files/fls_wpath.h"
#include "storage/graph/graph_funcs.h"
#include "storage/matrix_items.h"
#include "storage/memfile/item_byte_order.h"
#include "storage/memfile/memfile_group_list.h"
#include "storage/memfile/memfile_groups.h"
#include "storage/memfile/memfile_older.h"

namespace {

// Turns a short write into an error: when fewer bytes than count go out, FLS_ERR_NO_SPACE is
// answered, so callers need only test for non-zero. A negative answer of fls_write passes through
// unchanged.
int32_t write_all(FlsHandle handle, const void* bytes, uint32_t count) {
    const int32_t written = fls_write(handle, bytes, static_cast<int32_t>(count));
    if (written < 0) return written;
    return written == static_cast<int32_t>(count) ? 0 : FLS_ERR_NO_SPACE;
}

}  // namespace

// The header goes out before the data it describes, so the caller must know the finished file's
// size and item count beforehand. On success the position is left right behind the header, where
// memfile_write puts its first group record.
int32_t memfile_write_header(FlsHandle handle, uint32_t file_size, MemfileType type,
                             uint16_t item_count) {
    ContainerHeader header{};
    memfile_header_build(file_size, header, type, item_count);
    fls_header_invert(header);
    if (fls_seek(handle, 0) < 0) return FLS_ERR_BAD_HANDLE;
    return write_all(handle, header.bytes, CONTAINER_HEADER_SIZE);
}

int32_t memfile_write_group_record(FlsHandle handle, const char* name, uint16_t count) {
    MemfileGroupRecord record{};
    memfile_group_record(record, name, count);
    return write_all(handle, &record, sizeof record);
}

// item.size goes into the record and also sets how many bytes are written, so data passed by the
// caller must hold that many bytes. The buffer is changed in place while it is written and must
// therefore be writable.
int32_t memfile_write_item(FlsHandle handle, const MemGroupItem& item, uint8_t* data) {
    uint8_t scratch[MEMFILE_ALPHAMEM_SIZE];
    if (data == nullptr) data = memfile_item_bytes(item, scratch);
    if (data == nullptr) return FLS_ERR_NOT_FOUND;
    MemfileItemRecord record{};
    memfile_item_record(record, item);
    int32_t result = write_all(handle, &record, sizeof record);
    if (result != 0) return result;
    // A non-zero answer is taken as a conversion that did not happen: the bytes then go out as
    // they are and the step back is skipped, since it would reverse bytes still in memory order.
    // The step back does not depend on the write's result, so a failed write leaves the item in
    // memory order too.
    const uint32_t refused = memfile_convert_item_at(data, item.size, item.conv, ITEM_CONV_TO_FILE);
    result = write_all(handle, data, item.size);
    if (refused == 0)
        (void)memfile_convert_item_at(data, item.size, item.conv, ITEM_CONV_TO_MEMORY);
    return result;
}

// ---- Memory files of groups ---------------------------------------------------------------------

namespace {

// The generation of the file being written, for the appends that follow its memfile_write.
MemfileType writing_type = MEMFILE_GEN3;

bool is(const char* a, const char* b) {
    return std::strcmp(a, b) == 0;
}

// Runs before a group is counted and written, with recur_unstamp after it; memfile_write and
// memfile_append_group keep the two paired on their failure paths as well.
void recur_stamp() {
    recur_formulas_select_by_type();
}

void recur_unstamp() {
    recur_formulas_flags_fix();
}

// The name of a group record: the group name for "PROGRAM", "S-SHEET" and folder groups, the
// label for the other groups of the table.
const char* record_name(const MemGroupRef& ref) {
    // Tested before the table is asked, so these two groups carry their own name in the record
    // whether or not they have a row there.
    if (is(ref.group, "PROGRAM") || is(ref.group, "S-SHEET")) return ref.group;
    return memfile_group_row(ref.group) != nullptr ? ref.label : ref.group;
}

// Calls visit(item) for each item of the group that goes into a file of the generation.
template <typename Visit>
int32_t for_each_item(const MemGroupRef& ref, Visit visit) {
    // The one walk behind counting, sizing and writing, so that the three see the same items in
    // the same order. A non-zero answer of visit stops it and becomes the result.
    MemGroupItem item{};
    for (int index = memfile_group_first_item(ref.label, ref.group, &item); index != -1;
         index = memfile_group_next_item(ref.label, ref.group, index, &item)) {
        if (item_is_simul_result(item.folder, item.item) != 0) {
            const int32_t result = visit(item);
            if (result != 0) return result;
        }
        // Index 0 ends the walk after its item was visited, while -1 ends it before a visit;
        // memfile_group_next_item is not asked to go on from 0.
        if (index == 0) break;
    }
    return 0;
}

// Counts the items of the group that the file will hold.
uint16_t count_items(const MemGroupRef& ref) {
    uint32_t count = 0;
    (void)for_each_item(ref, [&](MemGroupItem& item) -> int32_t {
        // For generation 2 this is a trial run without a copy: the answer is the older copy's
        // size, and an item without one is not counted. The group record precedes its items, so
        // the number must match what write_items will really write.
        if (writing_type != MEMFILE_GEN2 || memfile_copy_item(item, nullptr, 1) > 0) ++count;
        return 0;
    });
    return static_cast<uint16_t>(count);
}

// Writes the items of the group; a generation-2 file gets each item's older copy.
int32_t write_items(FlsHandle handle, const MemGroupRef& ref) {
    return for_each_item(ref, [&](MemGroupItem& item) -> int32_t {
        // Other generations write the item straight from main memory. Only generation 2 goes
        // through memfile_copy_item, whose decision picks one of the four roads below.
        if (writing_type != MEMFILE_GEN2) return memfile_write_item(handle, item);
        MemfileOlderCopy copy{};
        const int decision = memfile_copy_item(item, &copy, 0);
        // Ends the whole walk, because the group record already written has counted this item. An
        // item left out answers 0 instead, and the walk goes on with the next one.
        if (decision == MEMFILE_COPY_NO_ROOM) return FLS_ERR_NO_SPACE;
        if (decision == MEMFILE_COPY_LEFT_OUT) return 0;
        if (decision == MEMFILE_COPY_UNCHANGED) return memfile_write_item(handle, item);
        const int32_t result = memfile_write_item(handle, copy.item, copy.data);
        // The copy belongs to this function once it is made, so it is freed before the result is
        // looked at, after a failed write too.
        memfile_copy_free(copy);
        return result;
    });
}

// The size gathered here is dropped: the header already holds the size of the finished file.
int32_t write_group(FlsHandle handle, const MemGroupRef& ref) {
    uint32_t size = 0;
    int32_t result = memfile_group_records(handle, ref, &size);
    if (result == 0) result = write_items(handle, ref);
    return result;
}

}  // namespace

// The count depends on writing_type, so it fits the file whose memfile_write ran last. Only the
// group record is added to the running size, not the items, and only when it was written.
int32_t memfile_group_records(FlsHandle handle, const MemGroupRef& ref, uint32_t* running_size) {
    const int32_t result = memfile_write_group_record(handle, record_name(ref), count_items(ref));
    if (result == 0 && running_size != nullptr) *running_size += MEMFILE_GROUP_RECORD_SIZE;
    return result;
}

FlsHandle memfile_write(const FlsChar* path, const MemGroupRef& ref, uint16_t item_count,
                        uint32_t file_size, MemfileWriteMode mode) {
    FlsWidePath target(path);
    // Set before anything is written, since the header, the count and the items all depend on it.
    // It stays set for memfile_append_group, so files of two generations must be written one after
    // the other, not in turns.
    writing_type = memfile_type_from_name(target.c_str());
    if (target.size() > 0 && (target.c_str()[target.size() - 1] & 0xFF) == '\\') {
        MemGroupItem first{};
        // A group without items adds nothing, and the path stays the folder's.
        if (memfile_group_first_item(ref.label, ref.group, &first) != -1) {
            target.append(first.file_name);
        }
    }
    const bool replacing = mode == MEMFILE_WRITE_REPLACING;
    // A new file must be created before it can be opened; when that fails, as for an existing
    // file, the answer goes back before anything was opened or changed.
    if (!replacing) {
        const int32_t created = fls_create(target.c_str(), nullptr, 0);
        if (created < 0) return created;
    }
    const FlsHandle handle = replacing ? fls_open_replacing(target.c_str())
                                       : fls_open(target.c_str(), FLS_OPEN_READ_WRITE);
    if (handle < 0) return handle;
    recur_stamp();
    int32_t result = memfile_write_header(handle, file_size, writing_type, item_count);
    if (result == 0) result = write_group(handle, ref);
    recur_unstamp();
    if (result != 0) {
        // The mark must come before the close, which would otherwise put the unfinished copy in
        // the place of the old file.
        if (replacing) fls_discard_on_close(handle);
        (void)fls_close(handle);
        return result;
    }
    return handle;
}

int32_t memfile_append_group(FlsHandle handle, const MemGroupRef& ref) {
    // Finds the end of the data by walking the records and leaves the file positioned there, so
    // write_group can start at once. Whatever stopped the walk is answered as the same error.
    if (memfile_reopen(handle) < 0) return FLS_ERR_NOT_STORED_FILE;
    recur_stamp();
    const int32_t result = write_group(handle, ref);
    recur_unstamp();
    return result;
}

int32_t memfile_finish(FlsHandle handle) {
    // Only a file of a drive of the PC would have its header set to its real size here; those
    // are not opened (the storage memory keeps to its folder), so every file is only closed.
    return fls_close(handle);
}

int32_t memfile_reopen(FlsHandle handle) {
    ContainerHeader header{};
    if (fls_read(handle, 0, header.bytes, CONTAINER_HEADER_SIZE) !=
        static_cast<int32_t>(CONTAINER_HEADER_SIZE)) {
        return -1;
    }
    // The header is stored inverted; the call that inverted it for writing turns it back before
    // its fields are read.
    fls_header_invert(header);
    const uint8_t type = header.bytes[CONTAINER_TYPE];
    // The two newer types must also carry 0x10 in the fixed byte at CONTAINER_FIXED_12; the older
    // type is taken without that test.
    const bool newer = type == CONTAINER_TYPE_MEMORY_B || type == CONTAINER_TYPE_MEMORY_U;
    if (fls_header_has_magic(header) == 0 || (!newer && type != CONTAINER_TYPE_MEMORY_1) ||
        (newer && header.bytes[CONTAINER_FIXED_12] != 0x10)) {
        return -1;
    }
    const uint32_t count = be_get16(header.bytes + CONTAINER_ITEM_COUNT);
    int32_t offset = static_cast<int32_t>(CONTAINER_HEADER_SIZE);
    uint32_t seen = 0;
    // Walks the records up to the count, or to a record that is missing or empty.
    for (;;) {
        // A first group without items (a second-generation file leaves all of some groups
        // out) is walked over, not taken for the end and written over.
        if (seen + 1 >= count && seen > 0) break;
        MemfileGroupRecord group{};
        const int32_t got = fls_read(handle, offset, &group, sizeof group);
        if (got < 0) return -1;
        // The normal end while a file is still being built: the header already gives the final
        // item count, but the next group is not there yet. The offset stays where that group's
        // record belongs.
        if (got != static_cast<int32_t>(sizeof group) || group.name[0] == 0) break;
        offset += static_cast<int32_t>(sizeof group);
        bool ended = false;
        for (uint16_t k = be_get16(group.count_be); k > 0; --k) {
            if (++seen > count) {
                ended = true;
                break;
            }
            MemfileItemRecord record{};
            const int32_t read = fls_read(handle, offset, &record, sizeof record);
            if (read < 0) return -1;
            if (read != static_cast<int32_t>(sizeof record) || record.folder[0] == 0) {
                ended = true;
                break;
            }
            // The next record follows the data directly, without padding, so a wrong size in one
            // record would misplace all that come after it.
            offset += static_cast<int32_t>(sizeof record + be_get32(record.size_be));
        }
        if (ended) break;
    }
    return fls_seek(handle, offset) < 0 ? -1 : offset;
}

// Works in two passes over the same groups: the first adds up size and item count, which the
// header and the room check need, the second writes. Main memory must not change in between, or
// the header would not fit the data.
int32_t memfile_save_backup(const FlsChar* path, const MemfileUi* ui) {
    const int capacity = memfile_group_count();
    std::vector<MemGroupEntry> list(static_cast<size_t>(capacity));
    const int n = memfile_group_list_items(capacity, list.data(), 1);
    std::vector<MemGroupRef> refs(static_cast<size_t>(n));
    uint32_t size = CONTAINER_HEADER_SIZE;
    uint32_t count = 0;
    const bool older = memfile_type_from_name(path) == MEMFILE_GEN2;
    const auto popup = memfile_ui_or_none(ui).progress_file;
    const auto progress = [&](int32_t current, int32_t total) {
        if (popup != nullptr) popup(path, total, current);
    };
    for (int i = 0; i < n; ++i) {
        // Each pass is one half of the bar. With 10 entries the sizing shows 0 to 9 of 20, the
        // step between the passes 10, and the writing 11 to 19.
        progress(i, 2 * n);
        MemGroupRef& ref = refs[static_cast<size_t>(i)];
        memfile_entry_group(list[static_cast<size_t>(i)], ref.group);
        memfile_entry_name(list[static_cast<size_t>(i)], ref.label);
        size += MEMFILE_GROUP_RECORD_SIZE;
        // Counted as the writer will write them: an older file holds the older copies.
        (void)for_each_item(ref, [&](MemGroupItem& item) -> int32_t {
            const uint32_t written =
                older ? static_cast<uint32_t>(memfile_copy_item(item, nullptr, 1)) : item.size;
            if (older && written == 0) return 0;
            ++count;
            size += MEMFILE_ITEM_RECORD_SIZE + written;
            return 0;
        });
    }
    progress(n, 2 * n);
    // Asked before the file is created, so a lack of room found here leaves nothing to remove.
    if (fls_free_space_ok(path, static_cast<int32_t>(size)) == 0) {
        progress(0, 0);
        return FLS_ERR_NO_SPACE;
    }
    // The first group goes out together with the header, which carries the totals of the whole
    // backup; the loop below therefore starts at entry 1.
    const FlsHandle handle = memfile_write(path, refs[0], static_cast<uint16_t>(count), size);
    int32_t result = handle < 0 ? handle : 0;
    for (int i = 1; i < n && result == 0; ++i) {
        progress(n + i, 2 * n);
        result = memfile_append_group(handle, refs[static_cast<size_t>(i)]);
    }
    progress(0, 0);
    if (handle >= 0) {
        if (result != 0) fls_discard_on_close(handle);
        const int32_t closed = memfile_finish(handle);
        if (result == 0) return closed;
    }
    // FLS_ERR_EXISTS means that the file was there before this call and is not ours to delete.
    // After other failures what was written is removed, once the handle is closed.
    if (result != FLS_ERR_EXISTS) (void)fls_delete(path);
    return result;
}
