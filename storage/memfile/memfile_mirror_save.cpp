// Saving the main-memory mirror (see memfile_mirror_save.h).
#include "storage/memfile/memfile_mirror_save.h"

#include <strings.h>

#include <cstring>
#include <vector>

#include "base/busy.h"
#include "storage/files/container_header.h"
#include "storage/files/fls_file.h"
#include "storage/files/fls_folder.h"
#include "storage/files/fls_space.h"
#include "storage/files/fls_wpath.h"
#include "storage/graph/graph_funcs.h"
#include "storage/matrix_items.h"
#include "storage/memfile/item_byte_order.h"
#include "storage/memfile/memfile_groups.h"
#include "storage/memfile/memfile_mirror_paths.h"
#include "storage/memfile/memfile_rescue.h"
#include "storage/memfile/memfile_ui.h"
#include "storage/memfile/memfile_write.h"
#include "storage/storage_hooks.h"

// Keeps a copy of the main-memory items on the storage memory, one memory file per group entry. A
// save sizes the listed entries, prunes the existing mirror of what the list no longer has, checks
// that the estimate fits into the free space plus what the mirror already takes, and then writes
// the entries whose file differs from memory. The prune has to come before the space check, which
// measures the mirror as the prune leaves it. A nonzero result at any step ends the save;
// memfile_mirror_save then clears the incomplete mirror away and sets this flag, which stays set
// until the next save starts.
uint32_t memfile_mirror_failed = 0;

namespace {

constexpr uint32_t CLUSTER = 4096;

// Rounds up to whole clusters: 0 stays 0, 1 to 4096 give 4096, and 4097 gives 8192.
uint32_t clusters(uint32_t bytes) {
    return (bytes + CLUSTER - 1) / CLUSTER * CLUSTER;
}

MemGroupRef ref_of(const MemGroupEntry& entry) {
    MemGroupRef ref{};
    memfile_entry_group(entry, ref.group);
    memfile_entry_name(entry, ref.label);
    return ref;
}

// The items of the entry that a memory file holds, their count and the file's size.
std::vector<MemGroupItem> entry_items(const MemGroupRef& ref, uint32_t& size) {
    std::vector<MemGroupItem> items;
    // Header and group record are counted even for an entry without items. The total must equal
    // the finished file's length exactly, since unchanged() compares it with the real file size.
    size = CONTAINER_HEADER_SIZE + MEMFILE_GROUP_RECORD_SIZE;
    MemGroupItem item{};
    for (int index = memfile_group_first_item(ref.label, ref.group, &item); index != -1;
         index = memfile_group_next_item(ref.label, ref.group, index, &item)) {
        // Items for which this call returns 0 are left out of both the list and the size, so the
        // two stay in step.
        if (item_is_simul_result(item.folder, item.item) != 0) {
            items.push_back(item);
            size += MEMFILE_ITEM_RECORD_SIZE + item.size;
        }
        // The item at index 0 is still taken, but the walk ends there without asking for a next
        // one.
        if (index == 0) break;
    }
    return items;
}

struct Entry {
    std::string name;
    bool folder;
    uint32_t size;
};

// Gathers all matches before the caller acts on them, so entries can be deleted or moved without
// disturbing a running search. No match at all counts as success; any other search error gives
// false, and out may then hold part of the folder.
bool list_folder(const std::string& folder, const char* pattern, std::vector<Entry>& out) {
    FlsSearch search = 0;
    FlsChar name[FLS_PATH_BUFFER];
    FlsFileInfo info{};
    int32_t result =
        fls_find_first(FlsWidePath(folder + "\\" + pattern).c_str(), &search, name, &info);
    while (result == 0) {
        const std::string text = FlsWidePath(name).narrow();
        // Without this test the recursive walks would enter the same folder again and climb into
        // its parent.
        if (text != "." && text != "..") {
            const uint16_t w = info.type_word;
            out.push_back({text, w == 0 || w == 16 || w == 32 || w == 64, info.size});
        }
        result = fls_find_next(search, name, &info);
    }
    (void)fls_find_close(search);
    return result == FLS_ERR_NO_MORE || result == FLS_ERR_NOT_FOUND;
}

// Because file starts at 1, a path passes only if it exists and the call has set file to 0.
bool is_folder(const std::string& path) {
    int file = 1;
    return memfile_path_exists(&file, path) != 0 && file == 0;
}

bool broke_off() {
    return busy_tick_check_break() != 0;
}

int write_entry(const std::string& path, const MemGroupEntry& entry) {
    const MemGroupRef ref = ref_of(entry);
    uint32_t size = 0;
    const std::vector<MemGroupItem> items = entry_items(ref, size);
    // A file that already matches memory is left alone, so a save rewrites only the entries that
    // changed.
    if (memfile_path_exists(nullptr, path) != 0 && memfile_mirror_unchanged(path, entry) != 0) {
        return 0;
    }
    // The old file stays until the new one is written whole.
    const FlsHandle handle =
        memfile_write(FlsWidePath(path).c_str(), ref, static_cast<uint16_t>(items.size()), size,
                      MEMFILE_WRITE_REPLACING);
    if (handle < 0) return MEMFILE_MIRROR_FAILED;
    return memfile_finish(handle) == 0 ? 0 : MEMFILE_MIRROR_FAILED;
}

}  // namespace

// Adds to *bytes without resetting it and leaves out the cluster of the starting folder, which the
// caller counts. A folder holding a 5000-byte file and a subfolder with a 100-byte file adds 8192
// + 4096 + 4096 = 16384.
int memfile_folder_usage(const std::string& folder, uint32_t* bytes) {
    std::vector<Entry> entries;
    if (!list_folder(folder, "*", entries)) return MEMFILE_MIRROR_FAILED;
    for (const Entry& e : entries) {
        if (e.folder) {
            *bytes += CLUSTER;
            if (memfile_folder_usage(folder + "\\" + e.name, bytes) != 0) {
                return MEMFILE_MIRROR_FAILED;
            }
        } else {
            *bytes += clusters(e.size);
        }
    }
    return 0;
}

// Adds to *estimate what the mirror takes besides the entries' own files: the root folder, a
// rescue folder if there is none yet, the group folders and the program texts. The caller puts the
// file sizes in first.
int memfile_mirror_need(int count, uint32_t* estimate, const MemGroupEntry* list) {
    const std::string root = MEMFILE_MIRROR_ROOT;
    uint32_t bytes = CLUSTER;
    if (!is_folder(MEMFILE_RESCUE_ROOT)) bytes += CLUSTER;
    std::vector<std::string> folders;
    bool program = false;
    for (int i = 0; i < count; ++i) {
        std::string path;
        if (memfile_mirror_path(root, path, list[i], 0) != 0) continue;
        const std::string folder = path.substr(0, path.rfind('\\'));
        // Entries that share a folder pay for it once; entries directly in the root pay nothing,
        // as the root is in the starting value.
        if (folder != root && std::find(folders.begin(), folders.end(), folder) == folders.end()) {
            folders.push_back(folder);
            bytes += CLUSTER;
        }
        char group[13];
        memfile_entry_group(list[i], group);
        program = program || std::strcmp(group, "PROGRAM") == 0;
    }
    const std::string programs = root + "\\PROGRAM";
    if (is_folder(programs)) {
        // With no program entry in the list the loop has not counted this folder, yet it stands
        // and takes its cluster.
        if (!program) bytes += CLUSTER;
        std::vector<Entry> texts;
        // The prune keeps these texts, so they are part of the used space the caller adds to the
        // free space. Left out of the estimate, their clusters would look available for new files.
        if (!list_folder(programs, "*.txt", texts)) return MEMFILE_MIRROR_FAILED;
        for (const Entry& e : texts) {
            if (!e.folder) bytes += clusters(e.size);
        }
    }
    *estimate += bytes;
    return 0;
}

int memfile_mirror_usage(uint32_t* bytes) {
    *bytes = 0;
    // A missing mirror is no failure; it simply takes 0 bytes.
    if (!is_folder(MEMFILE_MIRROR_ROOT)) return 0;
    *bytes = CLUSTER;
    return memfile_folder_usage(MEMFILE_MIRROR_ROOT, bytes);
}

namespace {

int unchanged(const std::string& path, const MemGroupEntry& entry);

}  // namespace

int memfile_mirror_unchanged(const std::string& path, const MemGroupEntry& entry) {
    // The recursion formulas as the writer writes them: with the recursion type stamped in.
    recur_formulas_select_by_type();
    // The comparison sits in its own function because it returns from several places, and the call
    // after it has to run in every case.
    const int result = unchanged(path, entry);
    recur_formulas_flags_fix();
    return result;
}

namespace {

// Builds in memory the file that the writer would produce and compares it byte for byte. Returns 1
// for an exact match; a file that cannot be opened gives 0, so the entry is written anew.
int unchanged(const std::string& path, const MemGroupEntry& entry) {
    const MemGroupRef ref = ref_of(entry);
    uint32_t size = 0;
    const std::vector<MemGroupItem> items = entry_items(ref, size);
    const FlsWidePath wide(path);
    const FlsHandle handle = fls_open(wide.c_str(), FLS_OPEN_READ);
    if (handle < 0) return 0;
    // A different length settles the matter before any item is converted or read.
    if (fls_size(handle) != static_cast<int32_t>(size)) {
        (void)fls_close(handle);
        return 0;
    }
    // The file as the writer would make it, item by item.
    std::vector<uint8_t> expected(CONTAINER_HEADER_SIZE);
    ContainerHeader header{};
    memfile_header_build(size, header, memfile_type_from_name(wide.c_str()),
                         static_cast<uint16_t>(items.size()));
    fls_header_invert(header);
    std::memcpy(expected.data(), header.bytes, CONTAINER_HEADER_SIZE);
    MemfileGroupRecord group{};
    // The group record carries the entry's label only for a group that has a row and is neither
    // "PROGRAM" nor "S-SHEET"; otherwise it carries the group name.
    const bool labelled = memfile_group_row(ref.group) != nullptr &&
                          std::strcmp(ref.group, "PROGRAM") != 0 &&
                          std::strcmp(ref.group, "S-SHEET") != 0;
    memfile_group_record(group, labelled ? ref.label : ref.group,
                         static_cast<uint16_t>(items.size()));
    const auto* g = reinterpret_cast<const uint8_t*>(&group);
    expected.insert(expected.end(), g, g + sizeof group);
    uint8_t scratch[MEMFILE_ALPHAMEM_SIZE];
    for (const MemGroupItem& item : items) {
        MemfileItemRecord record{};
        memfile_item_record(record, item);
        const auto* r = reinterpret_cast<const uint8_t*>(&record);
        expected.insert(expected.end(), r, r + sizeof record);
        uint8_t* data = memfile_item_bytes(item, scratch);
        if (data == nullptr) break;
        // The conversion works in place on the item's bytes, so after the copy they are turned
        // back to memory order. A refused conversion is not turned back, as that would swap bytes
        // that were never swapped.
        const uint32_t refused =
            memfile_convert_item_at(data, item.size, item.conv, ITEM_CONV_TO_FILE);
        expected.insert(expected.end(), data, data + item.size);
        if (refused == 0) {
            (void)memfile_convert_item_at(data, item.size, item.conv, ITEM_CONV_TO_MEMORY);
        }
    }
    std::vector<uint8_t> actual(expected.size());
    const int32_t got = fls_read(handle, 0, actual.data(), static_cast<int32_t>(actual.size()));
    (void)fls_close(handle);
    // A short read counts as a difference, even if the bytes that did arrive are equal.
    return got == static_cast<int32_t>(expected.size()) && actual == expected ? 1 : 0;
}

}  // namespace

// Works from the deepest folder upwards. *emptied becomes 1 when nothing in the folder was kept,
// which lets the calling level delete it; the top call passes null and so leaves the root
// standing. On a break or failure *emptied is not written, and what was removed so far stays
// removed.
int memfile_mirror_prune(const std::string& folder, const MemGroupEntry* list, int count,
                         int* emptied) {
    const std::string root = MEMFILE_MIRROR_ROOT;
    std::vector<Entry> entries;
    if (!list_folder(folder, "*", entries)) return MEMFILE_MIRROR_FAILED;
    int kept = 0;
    for (const Entry& e : entries) {
        if (broke_off()) return MEMFILE_MIRROR_BREAK;
        const std::string path = folder + "\\" + e.name;
        if (e.folder) {
            int empty = 0;
            const int result = memfile_mirror_prune(path, list, count, &empty);
            if (result != 0) return result;
            if (empty != 0) {
                if (memfile_delete_with_shadow(path) != 0) return MEMFILE_MIRROR_FAILED;
                continue;
            }
            ++kept;
            continue;
        }
        // A shadow file is judged by its owner alone: without one it is deleted, and a failure to
        // delete it does not stop the prune.
        if (memfile_is_shadow(path) != 0) {
            if (memfile_shadow_owner_exists(path) == 0) {
                (void)memfile_delete_with_shadow(path);
                continue;
            }
            ++kept;
            continue;
        }
        const size_t dot = e.name.rfind('.');
        // Program texts match no list entry, so without this exception they would be treated as
        // leftovers below.
        if (strcasecmp(folder.c_str(), (root + "\\PROGRAM").c_str()) == 0 &&
            dot != std::string::npos && strcasecmp(e.name.c_str() + dot, ".txt") == 0) {
            ++kept;
            continue;
        }
        bool listed = false;
        for (int i = 0; i < count && !listed; ++i) {
            std::string mirror;
            // Names are compared without regard to case, so a file whose name differs from the
            // entry's path only in case is still kept.
            listed = memfile_mirror_path(root, mirror, list[i], 0) == 0 &&
                     strcasecmp(mirror.c_str(), path.c_str()) == 0;
        }
        if (listed) {
            ++kept;
        } else if (memfile_mirror_name_valid(path, 1) == 0) {
            // Not one of the mirror's own names (a PC put it there): kept in the rescue folder
            // rather than deleted.
            if (memfile_rescue(path) != 0) return MEMFILE_MIRROR_FAILED;
        } else if (memfile_delete_with_shadow(path) != 0) {
            return MEMFILE_MIRROR_FAILED;
        }
    }
    if (emptied != nullptr) *emptied = kept == 0 ? 1 : 0;
    return 0;
}

// Returns 0, a MEMFILE_MIRROR_ code or the status of a failed free-space query; the caller treats
// any nonzero value as a failed save.
int memfile_mirror_write(const MemfileUi* ui) {
    const std::string root = MEMFILE_MIRROR_ROOT;
    const int capacity = memfile_group_count();
    std::vector<MemGroupEntry> list(static_cast<size_t>(capacity));
    const int n = memfile_mirror_list(capacity, list.data());
    // One step per entry in each pass; the last call after the write pass fills the bar.
    const auto popup = memfile_ui_or_none(ui).progress_usb;
    // With 3 entries the total is 6: the sizing pass reports steps 0 to 2, the write pass 3 to 5,
    // and the closing call 6.
    const int32_t total = 2 * n;
    int32_t step = 0;
    const auto progress = [&] {
        if (popup != nullptr) popup(total, step++);
    };
    // Each return after this point goes through here, so the popup receives its closing (0, 0)
    // call on success, break and failure alike.
    const auto finish = [&](int result) {
        if (popup != nullptr) popup(0, 0);
        return result;
    };

    uint32_t estimate = 0;
    for (int i = 0; i < n; ++i) {
        progress();
        if (broke_off()) return finish(MEMFILE_MIRROR_BREAK);
        uint32_t size = 0;
        (void)entry_items(ref_of(list[static_cast<size_t>(i)]), size);
        // Rounding is done per file, since two files of 100 bytes take two clusters and not one.
        estimate += clusters(size);
    }
    if (broke_off()) return finish(MEMFILE_MIRROR_BREAK);
    uint32_t used = 0;
    if (is_folder(root)) {
        const int pruned = memfile_mirror_prune(root, list.data(), n, nullptr);
        if (pruned == MEMFILE_MIRROR_BREAK) return finish(pruned);
        if (pruned != 0 || memfile_mirror_usage(&used) != 0) return finish(MEMFILE_MIRROR_FAILED);
    }
    if (memfile_mirror_need(n, &estimate, list.data()) != 0) return finish(MEMFILE_MIRROR_FAILED);
    if (broke_off()) return finish(MEMFILE_MIRROR_BREAK);
    uint32_t free_bytes = 0;
    const int32_t status = fls_free_space(FlsWidePath("\\\\fls0\\").c_str(), &free_bytes);
    if (status != 0) return finish(status);
    // The mirror's present space counts as available because the estimate covers the whole mirror,
    // including files that stay unchanged. With 10000 bytes free and 20480 used, an estimate of
    // 28672 fits. The 64-bit sum cannot wrap.
    if (static_cast<uint64_t>(free_bytes) + used < estimate) {
        return finish(MEMFILE_MIRROR_NO_ROOM);
    }
    // If the folder cannot be made, whatever holds its name is renamed aside and the creation is
    // tried once more.
    if (memfile_make_folder(root) != 0 &&
        (memfile_rename_aside(root) != 0 || memfile_make_folder(root) != 0)) {
        return finish(MEMFILE_MIRROR_FAILED);
    }
    for (int i = 0; i < n; ++i) {
        progress();
        std::string path;
        const int located = memfile_mirror_path(root, path, list[static_cast<size_t>(i)], 1);
        if (located != 0) return finish(located);
        const int written = write_entry(path, list[static_cast<size_t>(i)]);
        if (written != 0) return finish(written);
        // The break is polled between entries, so a file that has been started is finished first.
        if (broke_off()) return finish(MEMFILE_MIRROR_BREAK);
    }
    progress();
    return finish(0);
}

// Returns 1 only when the user broke off. A failed save also returns 0, so a caller learns of it
// from memfile_mirror_failed.
int memfile_mirror_save(const MemfileUi* ui) {
    memfile_mirror_failed = 0;
    (void)busy_arm_break();
    const int rc = memfile_mirror_write(ui);
    if (rc != 0) {
        // The incomplete mirror is deleted only after the program texts have been rescued from it;
        // if the rescue fails it stays, because deleting it would take the texts along.
        if (memfile_rescue_program_texts() == 0)
            (void)memfile_delete_with_shadow(MEMFILE_MIRROR_ROOT);
        // MENU stays with the box until EXIT closes it.
        const MemfileUi& hooks = memfile_ui_or_none(ui);
        // A break was the user's own choice, so it shows no box and leaves the MENU lock alone.
        const bool box = rc != MEMFILE_MIRROR_BREAK;
        const int menu =
            box && hooks.menu_lock != nullptr ? hooks.menu_lock(MEMFILE_MENU_LOCKED) : 0;
        if (rc == MEMFILE_MIRROR_NO_ROOM) {
            storage_error_box(MEMFILE_MIRROR_NO_ROOM);
        } else if (box && hooks.mirror_failed_box != nullptr) {
            hooks.mirror_failed_box();
        }
        // Hands back the value the first call returned, so a lock that was in force before the box
        // stays in force.
        if (box && hooks.menu_lock != nullptr) (void)hooks.menu_lock(menu);
        memfile_mirror_failed = 1;
    }
    return rc == MEMFILE_MIRROR_BREAK ? 1 : 0;
}
