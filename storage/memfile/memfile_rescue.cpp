// The rescue folder of the main-memory mirror (see memfile_rescue.h).
#include "storage/memfile/memfile_rescue.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "storage/files/fls_folder.h"
#include "storage/files/fls_wpath.h"
#include "storage/memfile/memfile_mirror_paths.h"

namespace {

// The entries of a folder matching pattern (without "." and ".."): names and whether folders.
struct Listed {
    // The bare entry name; callers put the folder and a backslash before it to get a path.
    std::string name;
    bool folder;
};

// Collects the whole list and closes the search before returning, so callers can recurse into
// folders or move entries without disturbing a running search. On failure, out keeps what was read
// up to then.
bool list_folder(const std::string& pattern, std::vector<Listed>& out) {
    FlsSearch search = 0;
    FlsChar name[FLS_PATH_BUFFER];
    FlsFileInfo info{};
    int32_t result = fls_find_first(FlsWidePath(pattern).c_str(), &search, name, &info);
    while (result == 0) {
        const std::string text = FlsWidePath(name).narrow();
        if (text != "." && text != "..") {
            const uint16_t w = info.type_word;
            out.push_back({text, w == 0 || w == 16 || w == 32 || w == 64});
        }
        result = fls_find_next(search, name, &info);
    }
    (void)fls_find_close(search);
    // Running out of entries is the normal end, and a pattern that matches nothing is an empty
    // list; any other code is a failure.
    return result == FLS_ERR_NO_MORE || result == FLS_ERR_NOT_FOUND;
}

// Splits at each backslash: "A\B\C" gives A, B, C. An empty string still gives one empty part, so
// the result has a last element in every case.
std::vector<std::string> components(const std::string& relative) {
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= relative.size()) {
        const size_t end = std::min(relative.find('\\', at), relative.size());
        parts.push_back(relative.substr(at, end - at));
        at = end + 1;
    }
    return parts;
}

// A name counts as taken when only its companion exists, since an entry moved there would meet
// that companion.
bool taken(const std::string& path) {
    return memfile_path_exists(nullptr, path) != 0 || memfile_shadow_exists(path) != 0;
}

// The first "~n" form of target that nothing takes; false when none fits.
bool free_form(std::string& target, int file, int companion, size_t limit) {
    const std::string base = target;
    for (int n = 1; taken(target); ++n) {
        // Each try starts from the original name, so the forms run "A~1", "A~2" and not "A~1~2".
        target = base;
        if (memfile_tilde_name(target, n, file, companion, limit) != 0) return false;
    }
    return target.size() <= MEMFILE_SHADOW_PATH_MAX;
}

// Makes every folder of target below the rescue root.
bool make_folders(const std::string& target) {
    const std::string root = MEMFILE_RESCUE_ROOT;
    // Starts behind the root and cuts at each later backslash, parents first: root\A\B\C makes
    // root\A, then root\A\B. The last component is left to the move.
    for (size_t at = target.find('\\', root.size() + 1); at != std::string::npos;
         at = target.find('\\', at + 1)) {
        if (memfile_make_folder(target.substr(0, at)) != 0) return false;
    }
    return true;
}

}  // namespace

// Puts "~n" behind the stem of the last component, before the extension when file is nonzero:
// "NOTE.txt" becomes "NOTE~1.txt", while a folder "A.B" becomes "A.B~1". Returns -1 with path
// unchanged when the stem is too short for the needed cut.
int memfile_tilde_name(std::string& path, int n, int file, int companion, size_t limit) {
    const size_t slash = path.rfind('\\');
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    size_t stem_end = path.size();
    if (file != 0) {
        const size_t dot = path.rfind('.');
        // A dot that begins the name is no extension: ".txt" becomes ".txt~1".
        if (dot != std::string::npos && dot > start) stem_end = dot;
    }
    std::string t(1, '~');
    t += std::to_string(n);
    const size_t stem = stem_end - start;
    // Measures the longest path affected, not only this one: a suffix on a folder lengthens
    // everything below it. With limit 20, a path of 10, "~1" and a companion, total is 24; if the
    // maximum were 22, two stem characters would go and "ABCDE" would become "ABC~1".
    const size_t total = std::max(limit, path.size()) + t.size() + (companion != 0 ? 2 : 0);
    const size_t excess = total > MEMFILE_SHADOW_PATH_MAX ? total - MEMFILE_SHADOW_PATH_MAX : 0;
    // A short stem takes "~n" whole; only a cut needs a stem at least as long as "~n".
    if (excess > 0 && (stem < t.size() || excess > stem)) return -1;
    std::string renamed;
    renamed.reserve(total - excess);
    renamed.append(path, 0, stem_end - excess).append(t).append(path, stem_end);
    path = std::move(renamed);
    return 0;
}

// Length of the deepest path in the folder, by recursion; an empty folder gives its own length.
// One unreadable subfolder makes the whole result -1.
int memfile_longest_path(const std::string& folder) {
    std::vector<Listed> entries;
    if (!list_folder(folder + "\\*", entries)) return -1;
    int longest = static_cast<int>(folder.size());
    for (const Listed& e : entries) {
        const std::string path = folder + "\\" + e.name;
        const int length = e.folder ? memfile_longest_path(path) : static_cast<int>(path.size());
        if (length < 0) return length;
        longest = std::max(longest, length);
    }
    return longest;
}

// Moves one mirror entry to the same relative place below the rescue root, choosing a free name
// instead of overwriting or merging. A path that does not exist is a success with nothing to do.
int memfile_rescue(const std::string& path) {
    int file = 1;
    if (memfile_path_exists(&file, path) == 0) return 0;
    const int companion = memfile_is_shadow(path) == 0 && memfile_shadow_exists(path) != 0 ? 1 : 0;
    const std::string root = MEMFILE_RESCUE_ROOT;
    const std::string mirror = std::string(MEMFILE_MIRROR_ROOT) + "\\";
    // The subtraction for limit and the substr below rely on this prefix being there.
    if (path.compare(0, mirror.size(), mirror) != 0) return MEMFILE_MIRROR_FAILED;
    // The longest path the move makes: the target itself, or for a folder the deepest path in
    // it, which the "~n" forms keep within the limit too.
    const int longest = file == 0 ? memfile_longest_path(path) : static_cast<int>(path.size());
    if (longest < 0) return MEMFILE_MIRROR_FAILED;
    // The length of the longest path once the mirror prefix is replaced by the rescue root and its
    // backslash.
    const size_t limit = root.size() + 1 + (static_cast<size_t>(longest) - mirror.size());
    if (memfile_make_folder(root) != 0 &&
        (memfile_rename_aside(root) != 0 || memfile_make_folder(root) != 0)) {
        return MEMFILE_MIRROR_FAILED;
    }

    const std::vector<std::string> parts = components(path.substr(mirror.size()));
    std::string target = root;
    size_t i = 0;
    bool fallback = false;
    // The folders on the way: existing ones are entered; one in the way gets a "~n" twin.
    for (; i + 1 < parts.size(); ++i) {
        std::string candidate = target + "\\" + parts[i];
        int candidate_file = 0;
        const bool exists = memfile_path_exists(&candidate_file, candidate) != 0;
        if (exists && candidate_file == 0) {
            target = candidate;
            continue;
        }
        // Nothing uses this name, so no deeper folder can exist either; this part and the rest are
        // appended unchanged by the loop below.
        if (!exists && memfile_shadow_exists(candidate) == 0) break;
        bool entered = false;
        for (int n = 1;; ++n) {
            std::string form = candidate;
            if (memfile_tilde_name(form, n, 0, 0, limit) != 0) {
                fallback = true;
                break;
            }
            int form_file = 0;
            if (memfile_path_exists(&form_file, form) != 0) {
                // A file holds this form too, so the next number is tried; an existing folder is
                // entered and the walk goes on inside it.
                if (form_file != 0) continue;
                target = form;
                entered = true;
                break;
            }
            if (memfile_shadow_exists(form) != 0) continue;
            target = form;  // a new folder of that name
            // The twin already stands for this part, so the appending loop must start at the next
            // one.
            ++i;
            break;
        }
        if (fallback || !entered) break;
    }
    for (; !fallback && i < parts.size(); ++i) {
        target += "\\" + parts[i];
        // The companion's path is two characters longer and has to fit as well.
        if (target.size() + (companion != 0 ? 2 : 0) > MEMFILE_SHADOW_PATH_MAX) fallback = true;
    }
    if (!fallback && !free_form(target, file, companion, limit)) fallback = true;
    if (fallback) {
        // When the full path cannot be kept, the folders on the way are dropped and the entry goes
        // directly below the root under its last name.
        target = root + "\\" + parts.back();
        if (!free_form(target, file, companion, limit)) return MEMFILE_MIRROR_FAILED;
    }
    if (!make_folders(target) || memfile_move_with_shadow(target, path) != 0) {
        return MEMFILE_MIRROR_FAILED;
    }
    return 0;
}

// Moves the top-level entries, folders with all their contents. If the rescue folder already holds
// MAIN, the mirror's MAIN arrives as MAIN~1. A failure does not end the loop; the last one is
// returned.
int memfile_rescue_all() {
    std::vector<Listed> entries;
    const std::string root = MEMFILE_MIRROR_ROOT;
    if (!list_folder(root + "\\*", entries)) return MEMFILE_MIRROR_FAILED;
    int result = 0;
    for (const Listed& e : entries) {
        if (memfile_is_shadow(e.name) != 0) continue;  // companions move with their owners
        const int rescued = memfile_rescue(root + "\\" + e.name);
        if (rescued != 0) result = rescued;
    }
    return result;
}

int memfile_rescue_program_texts() {
    const std::string folder = std::string(MEMFILE_MIRROR_ROOT) + "\\PROGRAM";
    int is_file = 1;
    // Without a PROGRAM folder, or with a file of that name, there are no texts to move.
    if (memfile_path_exists(&is_file, folder) == 0 || is_file != 0) return 0;
    std::vector<Listed> entries;
    if (!list_folder(folder + "\\*.txt", entries)) return MEMFILE_MIRROR_FAILED;
    int result = 0;
    for (const Listed& e : entries) {
        if (e.folder || memfile_is_shadow(e.name) != 0) continue;
        const int rescued = memfile_rescue(folder + "\\" + e.name);
        if (rescued != 0) result = rescued;
    }
    return result;
}

// Tells whether the rescue folder exists or a folder could be made at the top level: 0 yes, -1 no.
int memfile_rescue_room_ok() {
    int is_file = 1;
    if (memfile_path_exists(&is_file, MEMFILE_RESCUE_ROOT) != 0 && is_file == 0) return 0;
    for (int n = 0; n <= 510; ++n) {
        const FlsWidePath probe("\\\\fls0\\" + std::to_string(n));
        // Creating a folder is the test itself, undone at once. A failure such as a name in use
        // leads to the next number; lack of space ends the tries, as another name would not help.
        const int32_t made = fls_create(probe.c_str(), nullptr, FLS_CREATE_FOLDER);
        if (made == 0) {
            (void)fls_delete(probe.c_str());
            return 0;
        }
        if (made == FLS_ERR_NO_SPACE) break;
    }
    return -1;
}

// Moves the mirror as one rename instead of entry by entry, so whatever holds the rescue name must
// be put aside first.
int memfile_rescue_whole_mirror() {
    if (memfile_path_exists(nullptr, MEMFILE_RESCUE_ROOT) != 0 &&
        memfile_rename_aside(MEMFILE_RESCUE_ROOT) != 0) {
        return MEMFILE_MIRROR_FAILED;
    }
    return fls_rename(FlsWidePath(MEMFILE_MIRROR_ROOT).c_str(),
                      FlsWidePath(MEMFILE_RESCUE_ROOT).c_str()) == 0
               ? 0
               : MEMFILE_MIRROR_FAILED;
}
