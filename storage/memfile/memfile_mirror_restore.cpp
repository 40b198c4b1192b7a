// Restoring main memory from its mirror (see memfile_mirror_restore.h).
#include "storage/memfile/memfile_mirror_restore.h"

#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

#include "storage/alpha.h"
#include "storage/files/fls_folder.h"
#include "storage/files/fls_wpath.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "storage/memfile/memfile_group_list.h"
#include "storage/memfile/memfile_groups.h"
#include "storage/memfile/memfile_mirror_paths.h"
#include "storage/memfile/memfile_mirror_save.h"
#include "storage/memfile/memfile_read.h"
#include "storage/memfile/memfile_rescue.h"
#include "storage/memfile/memfile_ui.h"
#include "storage/memfile/memfile_write.h"
#include "storage/memfile/setup_snapshot.h"
#include "storage/storage_hooks.h"

namespace {

constexpr int MEMORY_FULL = 13;
// The root is depth 0 and a folder is entered while the current depth is below 2, so files are
// reached in the root and in two levels of folders beneath it.
constexpr int DEPTH_LIMIT = 2;
// The value 16 among the folder words is this bit alone: a hidden folder. The low four bits hold
// the file type.
constexpr uint16_t HIDDEN = 0x10;

struct Entry {
    std::string name;
    uint16_t word;
    bool folder() const { return word == 0 || word == 16 || word == 32 || word == 64; }
    // A leading dot hides an entry too, which includes companions. The phases therefore ask
    // memfile_is_shadow before they ask this.
    bool hidden() const { return (word & HIDDEN) != 0 || name[0] == '.'; }
};

// Takes the complete listing before returning, so the phases can move files out of the folder
// while they walk through it. The names are without their path. A folder with no match is a
// success with an empty list; false means that the search broke off and the list may be
// incomplete.
bool list_folder(const std::string& folder, const char* pattern, std::vector<Entry>& out) {
    FlsSearch search = 0;
    FlsChar name[FLS_PATH_BUFFER];
    FlsFileInfo info{};
    int32_t result =
        fls_find_first(FlsWidePath(folder + "\\" + pattern).c_str(), &search, name, &info);
    while (result == 0) {
        const std::string text = FlsWidePath(name).narrow();
        if (text != "." && text != "..") out.push_back({text, info.type_word});
        result = fls_find_next(search, name, &info);
    }
    (void)fls_find_close(search);
    return result == FLS_ERR_NO_MORE || result == FLS_ERR_NOT_FOUND;
}

bool ends_with(const std::string& text, const char* end) {
    const size_t n = std::strlen(end);
    return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, end) == 0;
}

bool starts_with(const std::string& text, const std::string& start) {
    return text.size() >= start.size() &&
           strncasecmp(text.c_str(), start.c_str(), start.size()) == 0;
}

bool is_folder(const std::string& path) {
    int file = 1;
    return memfile_path_exists(&file, path) != 0 && file == 0;
}

// One more file handled: the progress popup follows.
void advance(MemfileRestoreState& r) {
    // done is measured against the total of memfile_mirror_count_files. A change to what a phase
    // handles or skips has to be matched there, or the popup ends early or runs past its end.
    ++r.done;
    const auto progress = memfile_ui_or_none(r.ui).progress_mirror;
    if (progress != nullptr) progress(r.total, r.done);
}

// Reads a memory file with the overwrite question on. → true when it was read.
bool read_file(MemfileRestoreState& r, const std::string& path) {
    const int32_t result = memfile_read(FlsWidePath(path).c_str(), 1, nullptr, 0, r.ui);
    // FLS_ERR_EXISTS counts as read, so such a file stays in the mirror and is not moved to the
    // rescue folder.
    if (result == 0 || result == FLS_ERR_EXISTS) return true;
    // A full memory replaces an earlier general failure, and a general failure never replaces an
    // error already noted. After one file fails with 22 and another for lack of room, the user is
    // told about the memory.
    if (result == FLS_ERR_NO_SPACE) {
        r.error = MEMORY_FULL;
    } else if (r.error == 0) {
        r.error = MEMFILE_MIRROR_FAILED;
    }
    return false;
}

// Reads; a failure moves the file to the rescue folder. Either way the file is handled.
// → 0 or 22 (the rescue failed).
int read_or_rescue(MemfileRestoreState& r, const std::string& path) {
    // A file that could not be read is still a success here once it is in the rescue folder;
    // read_file has noted the error in r. A result other than 0 makes the calling phase stop.
    const int result = read_file(r, path) ? 0 : memfile_rescue(path);
    advance(r);
    return result;
}

// Moves the entry to the rescue folder as handled. → 0 or 22.
int rescue_entry(MemfileRestoreState& r, const std::string& path) {
    if (memfile_rescue(path) != 0) return MEMFILE_MIRROR_FAILED;
    advance(r);
    return 0;
}

bool companion_gone(const std::string& path) {
    // True for a companion whose owner is missing. A path that is no companion gives false, so
    // callers may ask this about any entry.
    return memfile_is_shadow(path) != 0 && memfile_shadow_owner_exists(path) == 0;
}

}  // namespace

int memfile_mirror_count_files(const std::string& folder, int depth_limit, int depth,
                               int32_t* count) {
    // A folder that is not there cannot be listed (a mirror the PC removed as a whole).
    std::vector<Entry> entries;
    // count is added to and not set, since the recursion shares it; the first caller must start it
    // at zero.
    if (!is_folder(folder) || !list_folder(folder, "*", entries)) return MEMFILE_MIRROR_FAILED;
    for (const Entry& e : entries) {
        const std::string path = folder + "\\" + e.name;
        // A companion travels with its owner and is not counted, unless the owner is missing.
        // SETUP.jm3 with its companion and a lone "._OLD.jm3" make 2.
        if (memfile_is_shadow(path) != 0) {
            if (companion_gone(path)) ++*count;
        } else if (e.folder() && !e.hidden()) {
            if (depth < depth_limit &&
                memfile_mirror_count_files(path, depth_limit, depth + 1, count) != 0) {
                return MEMFILE_MIRROR_FAILED;
            }
        } else {
            ++*count;
        }
    }
    return 0;
}

int memfile_mirror_restore_setup(MemfileRestoreState& r) {
    const std::string path = std::string(MEMFILE_MIRROR_ROOT) + "\\SETUP.jm3";
    int file = 0;
    // A mirror without a setup file, or with a folder of that name, is no failure: the phase has
    // nothing to do.
    if (memfile_path_exists(&file, path) == 0 || file == 0) return 0;
    // A hidden setup file is not read here: the files phase moves it to the rescue folder.
    std::vector<Entry> found;
    // memfile_path_exists tells only a folder from a file, so the name is searched for again to
    // get the word that holds the hidden bit.
    if (!list_folder(MEMFILE_MIRROR_ROOT, "SETUP.jm3", found)) return MEMFILE_MIRROR_FAILED;
    for (const Entry& e : found) {
        if (e.hidden()) return 0;
    }
    return read_or_rescue(r, path);
}

int memfile_mirror_restore_lists(MemfileRestoreState& r) {
    const std::string folder = std::string(MEMFILE_MIRROR_ROOT) + "\\LISTFILE";
    if (!is_folder(folder)) return 0;
    std::vector<Entry> files;
    if (!list_folder(folder, "FILE*", files)) return MEMFILE_MIRROR_FAILED;
    for (const Entry& e : files) {
        const std::string path = folder + "\\" + e.name;
        // What is skipped here is left for later: the files phase takes hidden entries and the
        // strays phase takes invalid names.
        if (e.folder() || e.hidden() || memfile_mirror_name_valid(path, 1) == 0) continue;
        if (read_or_rescue(r, path) != 0) return MEMFILE_MIRROR_FAILED;
    }
    // A list file brought back its lists: a list's own file is read only when a PC changed it.
    const int capacity = memfile_group_count();
    std::vector<MemGroupEntry> list(static_cast<size_t>(capacity));
    const int n = memfile_mirror_list(capacity, list.data());
    std::vector<Entry> lists;
    if (!list_folder(folder, "LIST*", lists)) return MEMFILE_MIRROR_FAILED;
    for (const Entry& e : lists) {
        const std::string path = folder + "\\" + e.name;
        if (e.folder() || e.hidden() || memfile_mirror_name_valid(path, 1) == 0) continue;
        bool unchanged = false;
        for (int i = 0; i < n && !unchanged; ++i) {
            std::string mirror;
            // Finds the entry behind a file by making the mirror path of each list entry and
            // comparing. The 0 keeps this from creating folders.
            if (memfile_mirror_path(MEMFILE_MIRROR_ROOT, mirror, list[static_cast<size_t>(i)], 0) ==
                    0 &&
                mirror == path) {
                unchanged = memfile_mirror_unchanged(path, list[static_cast<size_t>(i)]) != 0;
            }
        }
        if (unchanged) {
            // A file that need not be read was still counted in the total, so the progress moves
            // on.
            advance(r);
        } else if (read_or_rescue(r, path) != 0) {
            return MEMFILE_MIRROR_FAILED;
        }
    }
    return 0;
}

// Reads the files that bear a name of the scheme, going into valid folders. The order of the tests
// matters: companions and hidden entries are dealt with before the skips further down, so those in
// PROGRAM and LISTFILE are moved to the rescue folder here although the other files there belong
// to other phases.
int memfile_mirror_restore_files(const std::string& folder, int depth_limit, int depth,
                                 MemfileRestoreState& r) {
    const std::string root = MEMFILE_MIRROR_ROOT;
    std::vector<Entry> entries;
    if (!list_folder(folder, "*", entries)) return MEMFILE_MIRROR_FAILED;
    for (const Entry& e : entries) {
        const std::string path = folder + "\\" + e.name;
        if (memfile_is_shadow(path) != 0) {
            // A companion with its owner present is passed over, as it goes wherever the owner
            // goes.
            if (companion_gone(path) && rescue_entry(r, path) != 0) return MEMFILE_MIRROR_FAILED;
            continue;
        }
        if (e.hidden()) {
            if (rescue_entry(r, path) != 0) return MEMFILE_MIRROR_FAILED;
            continue;
        }
        if (e.folder()) {
            // A folder outside the scheme is left untouched for the strays phase.
            if (depth < depth_limit && memfile_mirror_name_valid(path, 0) != 0) {
                const int result = memfile_mirror_restore_files(path, depth_limit, depth + 1, r);
                if (result != 0) return result;
            }
            continue;
        }
        if (memfile_mirror_name_valid(path, 1) == 0) continue;  // a stray
        // Setup and lists were read by the phases before this one. Program texts wait for the last
        // phase: by then the memory files of PROGRAM are in main memory, and a text can be
        // compared with the program already there.
        if ((starts_with(path, root + "\\PROGRAM") && ends_with(path, ".txt")) ||
            starts_with(path, root + "\\LISTFILE") ||
            strcasecmp(path.c_str(), (root + "\\SETUP.jm3").c_str()) == 0) {
            continue;
        }
        if (read_or_rescue(r, path) != 0) return MEMFILE_MIRROR_FAILED;
    }
    return 0;
}

// Handles what the scheme does not know. in_valid says whether the folder being walked belongs to
// the scheme. If it does, a stray leaves it one by one; if not, the strays stay put and the folder
// is moved whole by the caller. For a file NOTE in a root folder MYDIR, NOTE is tried with the
// reader, then MYDIR goes to the rescue folder with NOTE inside.
int memfile_mirror_restore_strays(const std::string& folder, int depth_limit, int depth,
                                  int in_valid, MemfileRestoreState& r) {
    std::vector<Entry> entries;
    if (!list_folder(folder, "*", entries)) return MEMFILE_MIRROR_FAILED;
    for (const Entry& e : entries) {
        const std::string path = folder + "\\" + e.name;
        if (memfile_is_shadow(path) != 0 && !companion_gone(path)) continue;
        if (companion_gone(path) || e.hidden()) {
            // The entry may have gone since the listing was made: moving an add-in below takes its
            // companion along, and that companion can still follow in this list. Without the test
            // it would be rescued a second time, and the failure would end the restore.
            if (memfile_path_exists(nullptr, path) != 0 && rescue_entry(r, path) != 0) {
                return MEMFILE_MIRROR_FAILED;
            }
            continue;
        }
        if (e.folder()) {
            if (depth < depth_limit) {
                const int valid = memfile_mirror_name_valid(path, 0) != 0 ? 1 : 0;
                const int result =
                    memfile_mirror_restore_strays(path, depth_limit, depth + 1, valid, r);
                if (result != 0) return result;
                // Comes after the recursion, so that the files inside have been offered to the
                // reader before their paths change. Inside a folder that is itself a stray nothing
                // is moved, since the outermost one takes everything with it.
                if (!valid && in_valid && memfile_rescue(path) != 0) return MEMFILE_MIRROR_FAILED;
            } else if (in_valid && memfile_rescue(path) != 0) {
                return MEMFILE_MIRROR_FAILED;
            }
            continue;
        }
        // Files of the scheme were handled by the earlier phases, or are program texts still to
        // come.
        if (memfile_mirror_name_valid(path, 1) != 0) continue;
        if (ends_with(e.name, ".ja3") || ends_with(e.name, ".jl3")) {
            // Add-ins and languages belong in the storage root; a folder of that name there
            // sends the file to the rescue folder instead.
            if (memfile_move_addin("\\\\fls0\\" + e.name, path) == 0) {
                advance(r);
                continue;
            }
        }
        const uint16_t type = e.word & 0x0F;
        // Kept so that a failed attempt on a notebook or picture can be undone in r. Putting back
        // the old value, and not 0, preserves an error that an earlier file caused.
        const int error = r.error;
        if (!read_file(r, path) && (type == FLS_TYPE_NOTEBOOK || type == FLS_TYPE_PICTURE ||
                                    type == FLS_TYPE_OTHER_PICTURE)) {
            r.error = error;  // files the reader does not take fail quietly
        }
        // The file leaves a valid folder even when it was read: its items are in main memory now,
        // and the name has no place in the scheme.
        if (in_valid && memfile_rescue(path) != 0) return MEMFILE_MIRROR_FAILED;
        advance(r);
    }
    return 0;
}

// ---- Phase 5: program texts ----------------------------------------------------------------

namespace {

constexpr const char* PROGRAM_FOLDER = "system";
constexpr uint8_t PROGRAM_TYPE = 0xC7;
constexpr uint32_t PROGRAM_HEAD = 10;
constexpr uint32_t PASSWORD_BYTES = 8;
constexpr uint32_t DIR_ENTRY = 20;
constexpr int IMPORT_NAMED = 44;

// The program's text length (up to its end byte, inside size).
uint32_t program_text_length(const uint8_t* item, uint32_t size) {
    // Counts from behind the 10-byte head to the first zero byte. For an item of 20 bytes with
    // that zero at offset 15 the length is 5; with no zero it is 10, the rest of the item.
    uint32_t n = 0;
    while (PROGRAM_HEAD + n < size && item[PROGRAM_HEAD + n] != 0) ++n;
    return n;
}

}  // namespace

// What a program text file is against main memory: 0 the same program is there; 1 the file
// name is no program name; 2 no program of that name; 4-6 the file cannot be read (the hook's
// codes); 7 or 8 the texts differ. name and item receive what the file holds.
int memfile_program_text_differs(const std::string& path, char* name, std::vector<uint8_t>& item,
                                 bool& protected_program, const MemfileUi* ui) {
    protected_program = false;
    int name_ok = 0;
    // The hook is called without a null test. memfile_mirror_restore_programs leaves before
    // reaching this when the hook is absent, and any other caller must check as well.
    const int read =
        memfile_ui_or_none(ui).program_text_read(FlsWidePath(path).c_str(), name, &name_ok, &item);
    if (name_ok == 0) return 1;
    uint32_t size = 0;
    uint32_t data = 0;
    uint8_t type = 0;
    if (mcs_item_find(PROGRAM_FOLDER, name, &size, nullptr, &type, &data) != 0 ||
        type != PROGRAM_TYPE) {
        return 2;
    }
    const uint8_t* stored = mcs_at(data);
    // One byte other than zero among the first eight marks the stored program as protected. This
    // is settled before a read failure is returned, so the caller knows it in that case too.
    for (uint32_t i = 0; i < PASSWORD_BYTES && i < size; ++i) {
        if (stored[i] != 0) protected_program = true;
    }
    if (read != 0) return read;
    // The text is measured up to its end byte on both sides, so whatever lies behind it in either
    // item does not count as a difference.
    const uint32_t length = program_text_length(item.data(), static_cast<uint32_t>(item.size()));
    if (program_text_length(stored, size) != length) return 7;
    // The 10-byte head is compared along with the text. Two programs with equal texts but
    // different password bytes therefore differ, with the answer 8.
    return std::memcmp(stored, item.data(), PROGRAM_HEAD + length) == 0 ? 0 : 8;
}

// Imports a program text file as the program of its file name. → 0 done or nothing to do; 44
// done after the user named the program; 13 main memory too full (also into error); 4 no
// memory; 22 any other failure.
int memfile_import_program_text(const std::string& path, MemfileRestoreState& r) {
    char name[9] = {};
    std::vector<uint8_t> item;
    bool protected_program = false;
    int differs = memfile_program_text_differs(path, name, item, protected_program, r.ui);
    if (differs == 0) return 0;
    // Stays 0 unless the user names the program. The 44 tells the caller that the popup was taken
    // away and must be shown again.
    int answer = 0;
    if (differs == 1) {
        // The progress popup makes way for the name input.
        const auto progress = memfile_ui_or_none(r.ui).progress_mirror;
        if (progress != nullptr) progress(0, 0);
        answer = IMPORT_NAMED;
        const auto ask = memfile_ui_or_none(r.ui).program_name_ask;
        if (ask == nullptr || ask(name) != 0) return MEMFILE_MIRROR_FAILED;
        // The name is new, so the earlier comparison says nothing about it. It is taken as free
        // until the search finds a program of that name, and then 8 leads to the overwrite
        // question below.
        differs = 2;
        uint32_t size = 0;
        uint8_t type = 0;
        if (mcs_item_find(PROGRAM_FOLDER, name, &size, nullptr, &type, nullptr) == 0 &&
            type == PROGRAM_TYPE) {
            differs = 8;
        }
    }
    if (item.empty()) return differs == 5 ? 4 : MEMFILE_MIRROR_FAILED;
    const auto size = static_cast<uint32_t>(item.size());
    // Tested before the old program is deleted, so that a lack of room cannot cost the user that
    // program. Its space is not counted as available: a 100-byte item needs 120 free bytes even
    // when it replaces one of the same size.
    if (mcs_free_room() < size + DIR_ENTRY) {
        r.error = MEMORY_FULL;
        return MEMORY_FULL;
    }
    if (differs != 2) {
        // A protected program is never replaced by a text file.
        if (protected_program) return answer;
        // Declining is no failure. The file counts as handled and stays in the mirror, and main
        // memory keeps its program.
        if (memfile_overwrite_ask(name, r.ui) != MEMFILE_STORE) return answer;
        if (mcs_item_delete(PROGRAM_FOLDER, name) != 0) return MEMFILE_MIRROR_FAILED;
        mcs_current_clear();
    }
    if (mcs_item_write(PROGRAM_FOLDER, name, PROGRAM_TYPE, size, item.data()) != 0) {
        return MEMFILE_MIRROR_FAILED;
    }
    return answer;
}

int memfile_mirror_restore_programs(MemfileRestoreState& r) {
    const std::string folder = std::string(MEMFILE_MIRROR_ROOT) + "\\PROGRAM";
    // Without the hook no text can be read, so the phase ends as a success and the texts remain
    // where they are.
    if (!is_folder(folder) || memfile_ui_or_none(r.ui).program_text_read == nullptr) return 0;
    std::vector<Entry> entries;
    if (!list_folder(folder, "*", entries)) return MEMFILE_MIRROR_FAILED;
    for (const Entry& e : entries) {
        const std::string path = folder + "\\" + e.name;
        if (memfile_is_shadow(path) != 0 && !companion_gone(path)) continue;
        if (companion_gone(path) || e.hidden()) {
            if (rescue_entry(r, path) != 0) return MEMFILE_MIRROR_FAILED;
            continue;
        }
        // The memory files of this folder were read in the files phase.
        if (e.folder() || !ends_with(e.name, ".txt")) continue;
        const int imported = memfile_import_program_text(path, r);
        if (imported == 0) {
            advance(r);
        } else if (imported == IMPORT_NAMED) {
            const auto progress = memfile_ui_or_none(r.ui).progress_mirror;
            // The name input removed the popup, so it is set up anew with the total before advance
            // shows the true position.
            if (progress != nullptr) progress(r.total, 0);
            advance(r);
        } else if (imported == MEMORY_FULL) {
            // The import has already put the full memory into r.error, so the file is just set
            // aside and the phase goes on: a smaller program may still fit.
            if (memfile_rescue(path) != 0) return MEMFILE_MIRROR_FAILED;
        } else {
            (void)read_file(r, path);
            // The file is moved whether or not the general reader above could take it, since it
            // failed as a program text.
            if (rescue_entry(r, path) != 0) return MEMFILE_MIRROR_FAILED;
        }
    }
    return 0;
}

int memfile_move_addin(const std::string& target, const std::string& source) {
    // memfile_move_with_shadow begins by deleting its target, which must not happen to a folder of
    // that name.
    return is_folder(target) ? memfile_rescue(source) : memfile_move_with_shadow(target, source);
}

namespace {

void failure_box(const MemfileUi* ui) {
    const auto box = memfile_ui_or_none(ui).mirror_failed_box;
    if (box != nullptr) box();
}

// The restore once MENU is locked.
int restore_locked(const MemfileUi* ui) {
    // This check and the count below come before main memory is cleared. If either fails, the
    // items in memory are still as they were.
    if (memfile_rescue_room_ok() != 0) {
        (void)memfile_rescue_whole_mirror();
        failure_box(ui);
        return MEMFILE_MIRROR_FAILED;
    }
    const std::string root = MEMFILE_MIRROR_ROOT;
    MemfileRestoreState r;
    r.ui = ui;
    if (memfile_mirror_count_files(root, DEPTH_LIMIT, 0, &r.total) != 0) {
        (void)memfile_rescue_all();
        failure_box(ui);
        return MEMFILE_MIRROR_FAILED;
    }
    const auto progress = memfile_ui_or_none(ui).progress_mirror;
    if (progress != nullptr) progress(r.total, 0);
    // From here on main memory depends on the mirror. It is emptied only now that the mirror has
    // proved readable down to the depth limit.
    memfile_mirror_clear_items();
    // The order is fixed. The strays phase takes the files phase's work as done, and the program
    // texts need the programs from their memory files. A phase that fails stops those after it.
    int result = memfile_mirror_restore_setup(r);
    if (result == 0) result = memfile_mirror_restore_lists(r);
    if (result == 0) result = memfile_mirror_restore_files(root, DEPTH_LIMIT, 0, r);
    if (result == 0) result = memfile_mirror_restore_strays(root, DEPTH_LIMIT, 0, 1, r);
    if (result == 0) result = memfile_mirror_restore_programs(r);
    // Takes the popup away before any box appears, after success and failure alike.
    if (progress != nullptr) progress(0, 0);
    // A phase result other than 0 means that a folder could not be listed or a file not rescued,
    // so the restore broke off. A nonzero r.error below is milder: the phases ran to their end,
    // but at least one file was not restored.
    if (result != 0) {
        (void)memfile_rescue_all();
        failure_box(ui);
        return MEMFILE_MIRROR_FAILED;
    }
    if (r.error == MEMORY_FULL) {
        storage_error_box(MEMORY_FULL);
        return MEMORY_FULL;
    }
    if (r.error != 0) {
        failure_box(ui);
        return MEMFILE_MIRROR_FAILED;
    }
    return 0;
}

}  // namespace

void memfile_mirror_clear_items() {
    // Works through the same list as the mirror, so what is cleared is what the mirror has entries
    // for. Two kinds are reset instead of deleted: the alpha memory, and the setup, which goes
    // back to its defaults.
    const int capacity = memfile_group_count();
    std::vector<MemGroupEntry> list(static_cast<size_t>(capacity));
    const int n = memfile_mirror_list(capacity, list.data());
    for (int i = 0; i < n; ++i) {
        MemGroupRef ref{};
        memfile_entry_group(list[static_cast<size_t>(i)], ref.group);
        memfile_entry_name(list[static_cast<size_t>(i)], ref.label);
        if (std::strcmp(ref.group, "ALPHA MEM") == 0) {
            item_alpha_clear();
            continue;
        }
        MemGroupItem item{};
        for (int index = memfile_group_first_item(ref.label, ref.group, &item); index != -1;
             index = memfile_group_next_item(ref.label, ref.group, index, &item)) {
            if (std::strcmp(item.folder, MEMFILE_GLOBAL_FOLDER) == 0) {
                memfile_setup_defaults();
            } else {
                (void)mcs_item_delete(item.folder, item.item);
            }
            // An index of 0 still came with an item, the group's last. That is why the loop
            // condition lets it through and it is tested after the item has been dealt with.
            if (index == 0) break;
        }
    }
}

int memfile_mirror_restore(const MemfileUi* ui) {
    // With the flag set the mirror is not read back. It goes to the rescue folder and main memory
    // stays as it is. The flag is cleared first, so the next call restores normally.
    if (memfile_mirror_failed != 0) {
        memfile_mirror_failed = 0;
        (void)memfile_rescue_all();
        return 0;
    }
    // MENU stays with the restore, and with its boxes, until the end.
    const MemfileUi& hooks = memfile_ui_or_none(ui);
    // menu_lock returns the state it replaces, which is handed back at the end. The work sits in
    // restore_locked so that each of its early returns still passes through that step.
    const int menu = hooks.menu_lock != nullptr ? hooks.menu_lock(MEMFILE_MENU_LOCKED) : 0;
    const int result = restore_locked(ui);
    if (hooks.menu_lock != nullptr) (void)hooks.menu_lock(menu);
    return result;
}
