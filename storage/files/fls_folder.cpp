// Files and folders of the storage memory by path (see fls_folder.h).
#include "storage/files/fls_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "storage/files/fls_file.h"
#include "storage/files/fls_host_path.h"
#include "storage/files/fls_path.h"
#include "storage/files/fls_wpath.h"

// Turns storage-memory paths into host paths and carries out folder, file and search operations on
// them with POSIX calls, answering FlsError codes. Path checks and mapping come before the host is
// touched. File contents go through the write handles of fls_file.h, so a created or copied file
// appears under its name only when its handle closes. Searches list a folder once, keep the
// matching entries in a slot of a shared table and hand them out one at a time until closed. No
// lock guards that table, so calls must not overlap.
int32_t fls_keep_readonly = 1;

namespace {

// Linux lets ordinary processes set attributes only in the "user." namespace, so the prefix has to
// stay.
constexpr char HIDDEN_ATTRIBUTE[] = "user.qel.hidden";
// Serves both as the size of the zero block in fls_create and as the copy buffer on the stack in
// fls_copy_file.
constexpr int32_t COPY_PIECE = 4096;
constexpr size_t MAX_SEARCHES = 64;

constexpr std::string_view CHECK_FOLDER = "\\\\fls0\\_chkFdr";
constexpr std::string_view BACKUP_FOLDER = "\\\\fls0\\_tmpFdr";
// The parent stands first because mkdir makes one level at a time: with the list reordered, the
// subfolders would fail on a fresh storage memory.
constexpr std::string_view BACKUP_FOLDERS[] = {
    "\\\\fls0\\_tmpFdr",
    "\\\\fls0\\_tmpFdr\\1Pict",
    "\\\\fls0\\_tmpFdr\\2Txt",
    "\\\\fls0\\_tmpFdr\\3CSV",
    "\\\\fls0\\_tmpFdr\\4Memory",
    "\\\\fls0\\_tmpFdr\\5Others",
    "\\\\fls0\\_tmpFdr\\ATypePict",
    "\\\\fls0\\_tmpFdr\\BTypePict",
};

bool has_wildcard(const FlsChar* path) {
    return fls_wstr_find_char(path, '*') >= 0 || fls_wstr_find_char(path, '?') >= 0;
}

// ---- Host entries --------------------------------------------------------------------------

// One entry of a host folder as the searches report it.
struct HostEntry {
    std::string name;
    bool folder = false;
    // Stays 0 for folders; larger files are capped at UINT32_MAX.
    uint32_t size = 0;
    uint16_t attributes = 0;
};

// Asks for one byte, which is what fls_set_hidden stores; a longer value would make the call fail
// with ERANGE and count as not hidden. The l variant looks at a link itself, not at its target.
bool marked_hidden(const std::filesystem::path& path) {
    char value = 0;
    return ::lgetxattr(path.c_str(), HIDDEN_ATTRIBUTE, &value, 1) > 0;
}

// A file is hidden either by the host's leading-dot habit or by the extended attribute, and
// read-only when its owner may not write. The status comes from stat, so for a link the write bit
// is the target's, while the hidden mark is looked up on the link.
uint16_t host_attributes(const std::string& name, const std::filesystem::path& path,
                         const struct stat& status) {
    uint16_t attributes = 0;
    if ((name.starts_with('.') && name != "." && name != "..") || marked_hidden(path)) {
        attributes |= FLS_ATTR_HIDDEN;
    }
    if ((status.st_mode & S_IWUSR) == 0) attributes |= FLS_ATTR_READ_ONLY;
    return attributes;
}

// The entries of a host folder in listing order: "." and "..", then the names in byte order.
// Temporary copies of write handles, and links that lead outside the storage memory or
// nowhere, are left out. false with errno set when the folder cannot be listed.
bool list_host_folder(const std::filesystem::path& folder, std::vector<HostEntry>& entries) {
    entries.clear();
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return false;
    const std::filesystem::path root = fls_storage_root();
    std::vector<HostEntry> found;
    while (const dirent* item = ::readdir(dir)) {
        const std::string name = item->d_name;
        if (name == "." || name == ".." || fls_is_temporary_name(name)) continue;
        const std::filesystem::path path = folder / name;
        // Two status calls are needed: lstat tells whether the entry is a link that must be
        // checked for containment, and stat then gives the type and size of what it leads to.
        struct stat link_status {};
        if (::lstat(path.c_str(), &link_status) != 0) continue;
        // With no storage root there is nothing to check a link against, so links are dropped
        // then.
        if (S_ISLNK(link_status.st_mode) &&
            (root.empty() || fls_host_path_contained(root, path) != FLS_OK)) {
            continue;
        }
        struct stat status {};
        // Fails for a link whose target is missing and for an entry deleted since readdir; both
        // are left out and the listing goes on.
        if (::stat(path.c_str(), &status) != 0) continue;
        HostEntry entry;
        entry.name = name;
        entry.folder = S_ISDIR(status.st_mode);
        // The comparison is done in off_t before narrowing: a file of 4294967296 bytes reports
        // 4294967295, where a plain cast would report 0.
        entry.size =
            entry.folder ? 0 : static_cast<uint32_t>(std::min<off_t>(status.st_size, UINT32_MAX));
        entry.attributes = host_attributes(name, path, status);
        found.push_back(std::move(entry));
    }
    ::closedir(dir);
    // readdir gives no fixed order. Sorting makes repeated listings agree, which
    // fls_next_subfolder needs to find its place again. Upper case comes before lower case, so "B"
    // precedes "a".
    std::sort(found.begin(), found.end(),
              [](const HostEntry& a, const HostEntry& b) { return a.name < b.name; });
    // Added after the sort, since a name such as "!a" (0x21) would otherwise come before "."
    // (0x2E).
    entries.push_back(HostEntry{".", true, 0, 0});
    entries.push_back(HostEntry{"..", true, 0, 0});
    entries.insert(entries.end(), found.begin(), found.end());
    return true;
}

// ---- Searches --------------------------------------------------------------------------------

struct Search {
    // A snapshot taken by fls_find_first: files made, deleted or resized later do not change what
    // the search reports.
    std::vector<HostEntry> entries;
    // Index of the entry fls_find_next hands out next; equal to entries.size() when the search is
    // used up.
    size_t next = 0;
};

// Slot i belongs to search number i + 1, and an empty optional is a free slot. Closing a search
// empties its slot instead of erasing it, because erasing would shift the numbers of the searches
// behind it.
std::vector<std::optional<Search>> searches;

// Writes one entry to the caller's buffers, either of which may be null. The name buffer needs
// room for FLS_PATH_MAX characters and the FLS_END after them. Of info only the type word and the
// two sizes are set; its other fields keep what the caller had in them.
void fill_entry(const HostEntry& entry, FlsChar* name, FlsFileInfo* info) {
    const FlsWidePath wide(entry.name);
    FlsFileType type = FLS_TYPE_OTHER;
    if (entry.name == ".") {
        type = FLS_TYPE_CURRENT;
    } else if (entry.name == "..") {
        type = FLS_TYPE_PARENT;
    } else if (entry.folder) {
        type = FLS_TYPE_FOLDER;
    } else {
        type = fls_type_from_name(wide.c_str(), 0, 1);
    }
    if (info != nullptr) {
        // Type and attribute bits share this word, so a reader has to mask with FLS_ATTR_TYPE_MASK
        // before comparing types, as fls_copy does.
        info->type_word = static_cast<uint16_t>(type | entry.attributes);
        info->size = entry.size;
        info->size_again = entry.size;
    }
    if (name == nullptr) return;
    size_t length = std::min<size_t>(entry.name.size(), FLS_PATH_MAX);
    if (entry.name != "." && entry.name != "..") {
        // Names are cut before their first byte that is no printable ASCII character.
        for (size_t i = 0; i < length; ++i) {
            const auto byte = static_cast<uint8_t>(entry.name[i]);
            // The bytes of a name such as "caf\xC3\xA9.txt" are kept up to index 3, so the caller
            // sees "caf"; a name that starts with such a byte comes out empty.
            if (byte < 0x20 || byte > 0x7E) {
                length = i;
                break;
            }
        }
    }
    // Going through uint8_t keeps a byte from being sign-extended when it is widened to FlsChar.
    for (size_t i = 0; i < length; ++i) name[i] = static_cast<uint8_t>(entry.name[i]);
    name[length] = FLS_END;
}

}  // namespace

// Splits a search path at the backslash found: in "\\fls0\DIR\*.txt" with the backslash at index
// 10, the first 10 characters are mapped to the host folder and "*.txt" becomes the name pattern.
// Only the folder part is mapped, so wildcards never enter the host path. When an error is
// answered, folder and name_pattern may already have been changed.
int32_t fls_search_folder(const FlsChar* pattern, std::filesystem::path& folder,
                          FlsWidePath& name_pattern) {
    const FlsWidePath path(pattern);
    const int32_t slash = fls_wstr_find_char(pattern, '\\');
    if (slash < 0) return FLS_ERR_BAD_PATH;
    name_pattern = path.suffix(static_cast<size_t>(slash) + 1);
    const int32_t mapped = fls_host_path_under(
        fls_storage_root(), path.prefix(static_cast<size_t>(slash)).narrow(), folder);
    if (mapped != FLS_OK) return mapped;
    // The root and the whole rest of the pattern together must fit a host path.
    std::string root_text = fls_storage_root().string();
    if (!root_text.ends_with('/')) root_text.push_back('/');
    const size_t prefix = std::string_view("\\\\fls0\\").size();
    // The seven characters of "\\fls0\" are replaced by the root, so they do not count. With the
    // root "/srv/fls/" (9) and the pattern "\\fls0\DIR\*.*" (14), the sum is 9 + 14 - 7 = 16.
    if (path.size() > prefix && root_text.size() + path.size() - prefix > FLS_HOST_PATH_MAX) {
        return FLS_ERR_BAD_PATH;
    }
    return FLS_OK;
}

namespace {

// The entries of a search path that match its pattern; FlsError when the folder cannot be
// listed, FLS_ERR_NOT_FOUND when nothing matches.
int32_t matching_entries(const FlsChar* pattern, std::vector<HostEntry>& matches) {
    std::filesystem::path folder;
    FlsWidePath name_pattern;
    const int32_t split = fls_search_folder(pattern, folder, name_pattern);
    if (split != FLS_OK) return split;
    std::vector<HostEntry> entries;
    if (!list_host_folder(folder, entries)) {
        // Reads errno straight after the failed listing; a call put in between could overwrite it.
        // A path that names a file instead of a folder counts as nothing found.
        return errno == ENOTDIR ? FLS_ERR_NOT_FOUND : fls_error_from_errno();
    }
    matches.clear();
    for (HostEntry& entry : entries) {
        const FlsWidePath name(entry.name);
        if (fls_wildcard_match_type(name_pattern.c_str(), name.c_str()) != 0) {
            matches.push_back(std::move(entry));
        }
    }
    return matches.empty() ? FLS_ERR_NOT_FOUND : FLS_OK;
}

// Answers null for 0, negative numbers, numbers past the table and closed searches. The pointer
// lasts only until the table grows or is cleared, so it must not be kept across another
// fls_find_first.
Search* search_of(FlsSearch search) {
    const auto index = static_cast<size_t>(search - 1);
    // For 0 or a negative number the cast above wraps to a huge index; testing search before the
    // table is subscripted keeps that index unused.
    if (search < 1 || index >= searches.size() || !searches[index]) return nullptr;
    return &*searches[index];
}

// ---- Deleting ----------------------------------------------------------------------------------

int32_t clear_host_attributes(const std::filesystem::path& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return FLS_ERR_TOO_MANY_OPEN;
    // chmod follows links, so going on would change the permissions of the target.
    if (S_ISLNK(status.st_mode)) return FLS_OK;
    ::lremovexattr(path.c_str(), HIDDEN_ATTRIBUTE);
    const mode_t normal = S_ISDIR(status.st_mode) ? 0755 : 0644;
    // chmod is skipped when the mode is already right, so an entry this process may not change
    // still passes if nothing needs changing.
    if ((status.st_mode & 07777) != normal && ::chmod(path.c_str(), normal) != 0) {
        return FLS_ERR_TOO_MANY_OPEN;
    }
    return FLS_OK;
}

// The last step of deleting a single file. A file with open write handles is refused, since
// closing them would put their copy under the name again. unlink removes a link itself and leaves
// its target.
int32_t remove_file(const std::filesystem::path& path) {
    if (fls_host_file_busy(path)) return FLS_ERR_ACCESS;
    if (::unlink(path.c_str()) != 0) return fls_error_from_errno();
    return FLS_OK;
}

// Deletes a host folder with everything in it; links are removed, never followed.
int32_t fls_delete_tree_host(const std::filesystem::path& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return FLS_ERR_NONE_FOUND;
    // Names are collected and the folder closed before anything is deleted: entries do not vanish
    // under readdir, and the recursion holds no descriptor per level.
    std::vector<std::string> names;
    while (const dirent* item = ::readdir(dir)) {
        const std::string name = item->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    for (const std::string& name : names) {
        const std::filesystem::path path = folder / name;
        struct stat status {};
        // lstat reports a link to a folder as a link, so it is unlinked below and the recursion
        // never leaves this tree. An entry that is already gone is passed over.
        if (::lstat(path.c_str(), &status) != 0) continue;
        if (S_ISDIR(status.st_mode)) {
            // Comes before the recursion because unlinking needs write permission on the
            // containing folder; a subfolder of mode 0555 would keep its files.
            clear_host_attributes(path);
            (void)fls_delete_tree_host(path);  // as on the device, a failed subfolder does not stop
            continue;
        }
        clear_host_attributes(path);
        const int32_t removed = remove_file(path);
        // A file that cannot be removed ends the work at this level, with earlier entries already
        // deleted.
        if (removed != FLS_OK) return removed;
    }
    clear_host_attributes(folder);
    // If a subfolder was left behind above, rmdir fails because the folder is not empty, so the
    // failure still reaches the caller.
    if (::rmdir(folder.c_str()) != 0) return fls_error_from_errno();
    return FLS_OK;
}

// ---- Copying -----------------------------------------------------------------------------------

// The storage path of folder (without a final backslash) and a name.
FlsWidePath join(const FlsWidePath& folder, std::string_view name) {
    FlsWidePath path = folder;
    path.append("\\").append(name);
    return path;
}

// Copies the files of source folder matching name pattern into target folder; 0 when each
// copied or existed already, 1 on another failure, FlsError when the search cannot close.
int32_t fls_copy_files(const FlsChar* pattern, const FlsWidePath& target_folder) {
    std::vector<HostEntry> matches;
    const int32_t found = matching_entries(pattern, matches);
    if (found != FLS_OK) return 0;  // nothing to copy, or a search that never started
    const FlsWidePath whole(pattern);
    const int32_t slash = fls_wstr_find_char(pattern, '\\');
    const FlsWidePath source_folder = whole.prefix(static_cast<size_t>(slash));
    int32_t answer = 0;
    for (const HostEntry& entry : matches) {
        // Keeps "." and ".." out and makes the copy one level deep: subfolders are not copied.
        if (entry.folder) continue;
        const int32_t copied = fls_copy_file(join(source_folder, entry.name).c_str(),
                                             join(target_folder, entry.name).c_str());
        // A failure is remembered but does not stop the loop, so the remaining matches are still
        // tried.
        if (copied != FLS_OK && copied != FLS_ERR_EXISTS) answer = 1;
    }
    return answer;
}

}  // namespace

// ---- Information -----------------------------------------------------------------------------

int32_t fls_info(const FlsChar* path, FlsFileInfo* info) {
    if (fls_path_too_long(path)) return FLS_ERR_BAD_PATH;
    if (fls_device_of_path(path) != FLS_DEVICE_FLASH) return FLS_ERR_BAD_DEVICE;
    return fls_stat(path, info);
}

// The record starts out describing a folder and is corrected for files. Unlike a search result,
// its type word carries no hidden or read-only bits. The caller's info is written only on success,
// and a null info makes this a plain existence test.
int32_t fls_stat(const FlsChar* path, FlsFileInfo* info) {
    if (fls_path_too_long(path)) return FLS_ERR_BAD_PATH;
    std::filesystem::path host_path;
    const int32_t mapped = fls_host_path(path, host_path);
    if (mapped != FLS_OK) return mapped;
    struct stat status {};
    FlsFileInfo record{FLS_INFO_MARKER, FLS_TYPE_FOLDER, FLS_CLUSTER, FLS_CLUSTER, 0, FLS_INFO_TAG};
    if (::stat(host_path.c_str(), &status) != 0) return FLS_ERR_NOT_FOUND;
    if (!S_ISDIR(status.st_mode)) {
        // The size is taken from an opened handle, so a file that exists but cannot be opened
        // answers FLS_ERR_NOT_FOUND too.
        const FlsHandle handle = fls_open_raw(host_path, FLS_OPEN_READ);
        if (handle < 0) return FLS_ERR_NOT_FOUND;
        const int32_t size = fls_size(handle);
        // Closed before size is checked, so that the failure path does not leave the handle open.
        fls_close_raw(handle);
        if (size < 0) return FLS_ERR_NOT_FOUND;
        record.type_word = fls_type_from_name(path, 1, 0);
        record.size = static_cast<uint32_t>(size);
        record.size_again = record.size;
    }
    if (info != nullptr) *info = record;
    return FLS_OK;
}

// ---- Creating, deleting, renaming ----------------------------------------------------------

int32_t fls_create(const FlsChar* path, const int32_t* size, int32_t mode) {
    if (fls_path_too_long(path)) return FLS_ERR_BAD_PATH;
    if (fls_device_of_path(path) != FLS_DEVICE_FLASH) return FLS_ERR_BAD_DEVICE;
    if (fls_path_is_valid(path) == 0) return FLS_ERR_BAD_PATH;
    std::filesystem::path host_path;
    const int32_t mapped = fls_host_path(path, host_path);
    if (mapped != FLS_OK) return mapped;
    if (host_path == fls_storage_root()) return FLS_ERR_EXISTS;
    if (mode == FLS_CREATE_FOLDER) {
        if (::mkdir(host_path.c_str(), 0755) == 0) return FLS_OK;
        switch (errno) {
            case ENOENT:
                // mkdir reports ENOENT when the parent folder is missing, so here it means a bad
                // path, not a missing file.
                return FLS_ERR_BAD_PATH;
            case EACCES:
                return FLS_ERR_ACCESS;
            case EEXIST:
                return FLS_ERR_EXISTS;
            case EINVAL:
                return FLS_ERR_BAD_HANDLE;
            case EMFILE:
                return FLS_ERR_TOO_MANY_OPEN;
            default:
                return fls_error_from_errno();
        }
    }
    const int32_t bytes = size != nullptr ? std::max(*size, int32_t{0}) : 0;
    // A file appears only when all of its contents are written.
    if (static_cast<uint32_t>(bytes) > FLS_CAPACITY) return FLS_ERR_NO_SPACE;
    struct stat status {};
    // An early answer before any data is written; lstat also counts a link that leads nowhere as
    // existing. FLS_REPLACE_NEW_ONLY repeats the test at closing, for a file that appears
    // meanwhile.
    if (::lstat(host_path.c_str(), &status) == 0) return FLS_ERR_EXISTS;
    const FlsHandle handle = fls_open_replace(host_path, FLS_REPLACE_NEW_ONLY);
    if (handle < 0) return handle;
    static const uint8_t zeros[COPY_PIECE] = {};
    // For 10000 bytes the pieces are 4096, 4096 and 1808; for 0 the loop does not run and closing
    // puts an empty file in place.
    for (int32_t left = bytes; left > 0;) {
        const int32_t piece = std::min(left, COPY_PIECE);
        if (fls_write_raw(handle, zeros, piece) != piece) break;  // closing reports it
        left -= piece;
    }
    return fls_close_raw(handle);
}

namespace {

// The host path of a storage path that fls_replace_check allows; FlsError when it does not.
int32_t replace_target(const FlsChar* path, std::filesystem::path& host_path) {
    if (fls_path_too_long(path)) return FLS_ERR_BAD_PATH;
    if (fls_device_of_path(path) != FLS_DEVICE_FLASH) return FLS_ERR_BAD_DEVICE;
    if (fls_path_is_valid(path) == 0) return FLS_ERR_BAD_PATH;
    const int32_t mapped = fls_host_path(path, host_path);
    if (mapped != FLS_OK) return mapped;
    if (host_path == fls_storage_root()) return FLS_ERR_ACCESS;
    struct stat status {};
    if (::lstat(host_path.c_str(), &status) != 0) return FLS_OK;
    // What deleting the old file would refuse, replacing it refuses too.
    if (S_ISDIR(status.st_mode) || fls_host_file_busy(host_path)) return FLS_ERR_ACCESS;
    if (fls_keep_readonly != 0 && !S_ISLNK(status.st_mode) && (status.st_mode & S_IWUSR) == 0) {
        return FLS_ERR_ACCESS;
    }
    return FLS_OK;
}

}  // namespace

int32_t fls_replace_check(const FlsChar* path) {
    std::filesystem::path host_path;
    return replace_target(path, host_path);
}

// Tests the target again instead of relying on an earlier fls_replace_check, as the file may have
// become busy or read-only since.
FlsHandle fls_open_replacing(const FlsChar* path) {
    std::filesystem::path host_path;
    const int32_t allowed = replace_target(path, host_path);
    if (allowed != FLS_OK) return allowed;
    return fls_open_replace(host_path, FLS_REPLACE_ANY);
}

int32_t fls_delete(const FlsChar* path) {
    if (fls_path_too_long(path)) return FLS_ERR_BAD_PATH;
    if (fls_device_of_path(path) != FLS_DEVICE_FLASH) return FLS_ERR_BAD_DEVICE;
    std::filesystem::path host_path;
    const int32_t mapped = fls_host_path(path, host_path);
    if (mapped != FLS_OK) return mapped;
    if (host_path == fls_storage_root()) return FLS_ERR_ACCESS;  // the storage memory itself
    struct stat status {};
    // lstat makes a link to a folder take the file path below, so only the link is deleted.
    if (::lstat(host_path.c_str(), &status) != 0) return fls_error_from_errno();
    if (S_ISDIR(status.st_mode)) {
        // Gives the folder write permission first, without which its entries could not be
        // unlinked.
        clear_host_attributes(host_path);
        return fls_delete_tree_host(host_path);
    }
    // With fls_keep_readonly at 0, the read-only state is cleared and the file deleted; any other
    // value protects a file its owner may not write.
    if (fls_keep_readonly == 0) {
        clear_host_attributes(host_path);
    } else if (!S_ISLNK(status.st_mode) && (status.st_mode & S_IWUSR) == 0) {
        return FLS_ERR_ACCESS;  // a read-only file stays
    }
    return remove_file(host_path);
}

// Moves a file or folder without ever replacing one: a target name already in use answers
// FLS_ERR_EXISTS, even when it equals the old name. Only the new path has its form checked by
// fls_path_is_valid.
int32_t fls_rename(const FlsChar* old_path, const FlsChar* new_path) {
    if (fls_path_too_long(old_path) || fls_path_too_long(new_path)) return FLS_ERR_BAD_PATH;
    if (fls_device_of_path(old_path) != FLS_DEVICE_FLASH ||
        fls_device_of_path(new_path) != FLS_DEVICE_FLASH) {
        return FLS_ERR_BAD_DEVICE;
    }
    if (fls_path_is_valid(new_path) == 0) return FLS_ERR_BAD_PATH;
    std::filesystem::path old_host;
    std::filesystem::path new_host;
    int32_t mapped = fls_host_path(old_path, old_host);
    if (mapped == FLS_OK) mapped = fls_host_path(new_path, new_host);
    if (mapped != FLS_OK) return mapped;
    const std::filesystem::path root = fls_storage_root();
    if (old_host == root || new_host == root) return FLS_ERR_ACCESS;
    struct stat status {};
    if (::lstat(old_host.c_str(), &status) != 0) return FLS_ERR_NONE_FOUND;
    if (::lstat(new_host.c_str(), &status) == 0) return FLS_ERR_EXISTS;
    // An open write handle would put its copy under the old name at closing, and the file would
    // exist twice.
    if (fls_host_file_busy(old_host)) return FLS_ERR_ACCESS;
    // RENAME_NOREPLACE makes the kernel test and rename in one step, which covers a target created
    // after the lstat above.
    int result =
        ::renameat2(AT_FDCWD, old_host.c_str(), AT_FDCWD, new_host.c_str(), RENAME_NOREPLACE);
    // File systems without this flag answer EINVAL, and a plain rename replaces an existing file,
    // hence the access test first. Moving a folder into itself gives EINVAL as well; the plain
    // rename then fails the same way.
    if (result != 0 && errno == EINVAL && ::access(new_host.c_str(), F_OK) != 0) {
        result = ::rename(old_host.c_str(), new_host.c_str());  // no exclusive rename here
    }
    return result == 0 ? FLS_OK : fls_error_from_errno();
}

// ---- Copying -----------------------------------------------------------------------------------

int32_t fls_copy(const FlsChar* source, const FlsChar* target) {
    if (fls_path_too_long(source) || fls_path_too_long(target)) return FLS_ERR_BAD_PATH;
    if (has_wildcard(target)) return FLS_ERR_BAD_PATH;
    const FlsWidePath target_path(target);
    if (has_wildcard(source)) return fls_copy_files(source, target_path);
    FlsFileInfo info{};
    const int32_t stat = fls_stat(source, &info);
    if (stat != FLS_OK) return stat;
    if ((info.type_word & FLS_ATTR_TYPE_MASK) != FLS_TYPE_FOLDER) {
        // A dot in the target marks it as a file name. Without one it is taken as a folder:
        // "\\fls0\A\x.txt" copied to "\\fls0\B" goes to "\\fls0\B\x.txt".
        if (fls_wstr_find_char(target, '.') >= 0) return fls_copy_file(source, target);
        const FlsWidePath source_path(source);
        const int32_t slash = fls_wstr_find_char(source, '\\');
        const FlsWidePath name = source_path.suffix(static_cast<size_t>(slash) + 1);
        return fls_copy_file(source, FlsWidePath(target).append("\\").append(name).c_str());
    }
    const int32_t made = fls_create(target, nullptr, FLS_CREATE_FOLDER);
    if (made != FLS_OK && made != FLS_ERR_EXISTS) return made;
    FlsWidePath pattern(source);
    pattern.append("\\*.*");
    return fls_copy_files(pattern.c_str(), target_path);
}

int32_t fls_copy_file(const FlsChar* source, const FlsChar* target) {
    if (fls_device_of_path(target) != FLS_DEVICE_FLASH) return FLS_ERR_BAD_DEVICE;
    if (fls_path_is_valid(target) == 0) return FLS_ERR_BAD_PATH;
    std::filesystem::path target_host;
    const int32_t mapped = fls_host_path(target, target_host);
    if (mapped != FLS_OK) return mapped;
    struct stat status {};
    // The finished copy is renamed into place, and a rename cannot put a file over a folder.
    if (::lstat(target_host.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        const int32_t deleted = fls_delete(target);
        if (deleted != FLS_OK) return deleted;
    }
    const FlsHandle in = fls_open(source, FLS_OPEN_READ_COPY);
    if (in < 0) return in;
    const FlsHandle out = fls_open_replace(target_host, FLS_REPLACE_ANY);
    if (out < 0) {
        fls_close(in);
        return out;
    }
    int32_t result = FLS_OK;
    uint8_t piece[COPY_PIECE];
    for (;;) {
        // Position -1 reads on from where the last read ended; 0 bytes means the end of the file.
        const int32_t got = fls_read(in, -1, piece, COPY_PIECE);
        if (got < 0) {
            result = got;
            break;
        }
        if (got == 0) break;
        const int32_t written = fls_write_raw(out, piece, got);
        if (written != got) {
            result = written < 0 ? written : FLS_ERR_NO_SPACE;
            break;
        }
    }
    // Must come before the close, which would otherwise put a half-written copy in place of the
    // target.
    if (result != FLS_OK) fls_discard_on_close(out);
    const int32_t closed_in = fls_close(in);
    const int32_t closed_out = fls_close_raw(out);
    // Both handles are closed by now whatever happened; the first error of the copy loop outranks
    // those of closing.
    if (result != FLS_OK) return result;
    if (closed_in < 0) return closed_in;
    return closed_out < 0 ? closed_out : FLS_OK;
}

// ---- Searching ---------------------------------------------------------------------------------

int32_t fls_find_first(const FlsChar* pattern, FlsSearch* search, FlsChar* name,
                       FlsFileInfo* info) {
    if (search != nullptr) *search = -1;
    if (fls_path_too_long(pattern)) return FLS_ERR_BAD_PATH;
    if (fls_device_of_path(pattern) != FLS_DEVICE_FLASH) return FLS_ERR_BAD_DEVICE;
    std::vector<HostEntry> matches;
    const int32_t found = matching_entries(pattern, matches);
    if (found != FLS_OK) return found;
    size_t index = 0;
    while (index < searches.size() && searches[index]) ++index;
    if (index >= MAX_SEARCHES) return FLS_ERR_TOO_MANY_OPEN;
    if (index == searches.size()) searches.emplace_back();
    // The count starts at 1 because entry 0 is handed out right here.
    searches[index] = Search{std::move(matches), 1};
    fill_entry(searches[index]->entries.front(), name, info);
    if (search != nullptr) *search = static_cast<FlsSearch>(index + 1);
    return FLS_OK;
}

int32_t fls_find_next(FlsSearch search, FlsChar* name, FlsFileInfo* info) {
    Search* open = search_of(search);
    if (open == nullptr) return FLS_ERR_BAD_HANDLE;
    // The search stays open at its end and keeps its slot until it is closed.
    if (open->next >= open->entries.size()) return FLS_ERR_NO_MORE;
    fill_entry(open->entries[open->next++], name, info);
    return FLS_OK;
}

int32_t fls_find_close(FlsSearch search) {
    if (search_of(search) == nullptr) return FLS_ERR_OTHER;
    searches[static_cast<size_t>(search - 1)].reset();
    return FLS_OK;
}

// Forgets all searches at once; numbers given out before are unknown until new searches reuse
// them.
void fls_find_close_all() {
    searches.clear();
}

// Walks the subfolders without keeping a search open: each call lists the folder anew and answers
// the first subfolder after previous, or the first of all when previous is empty. 0 means a name
// was written, 1 that there are no more. If previous has gone from the listing, the walk ends with
// 1.
int32_t fls_next_subfolder(const FlsChar* folder, const FlsChar* previous, FlsChar* name) {
    FlsWidePath pattern(folder);
    pattern.append("\\*.*");
    std::vector<HostEntry> entries;
    const int32_t found = matching_entries(pattern.c_str(), entries);
    if (found == FLS_ERR_NOT_FOUND) return 1;
    if (found != FLS_OK) return found;
    const std::string after = FlsWidePath(previous).narrow();
    bool passed = after.empty();
    for (const HostEntry& entry : entries) {
        if (!passed) {
            passed = entry.name == after;
            continue;
        }
        if (entry.folder && entry.name != "." && entry.name != "..") {
            fill_entry(entry, name, nullptr);
            return 0;
        }
    }
    return 1;
}

// ---- Attributes and the check folder ---------------------------------------------------------

int32_t fls_set_hidden(const std::filesystem::path& host_path) {
    struct stat status {};
    if (::stat(host_path.c_str(), &status) != 0) return fls_error_from_errno();
    // Setting a "user." attribute needs write permission, so the owner's write bit is added first;
    // it stays set afterwards.
    if ((status.st_mode & S_IWUSR) == 0 &&
        ::chmod(host_path.c_str(), status.st_mode | S_IWUSR) != 0) {
        return fls_error_from_errno();
    }
    // File systems without extended attributes keep no hidden mark; that is no failure.
    ::setxattr(host_path.c_str(), HIDDEN_ATTRIBUTE, "1", 1, 0);
    return FLS_OK;
}

int32_t fls_clear_attributes(const std::filesystem::path& host_path) {
    return clear_host_attributes(host_path);
}

// Copies a file of the check folder to the same place under the backup folder:
// "\\fls0\_chkFdr\1Pict\a.txt" goes to "\\fls0\_tmpFdr\1Pict\a.txt". Results are dropped, so a
// caller does not learn of a failed copy.
void fls_check_folder_keep_copy(const FlsChar* path) {
    const FlsWidePath original(path);
    const std::string text = original.narrow();
    if (!text.starts_with(CHECK_FOLDER)) return;
    const FlsWidePath twin =
        FlsWidePath(BACKUP_FOLDER).append(original.suffix(CHECK_FOLDER.size()));
    FlsFileInfo info{};
    // An existing twin is left alone, so the backup keeps the contents from before the first
    // change and not those of a later one.
    if (fls_info(twin.c_str(), &info) == FLS_OK) return;
    for (const std::string_view folder : BACKUP_FOLDERS) {
        const FlsWidePath wide(folder);
        (void)fls_create(wide.c_str(), nullptr, FLS_CREATE_FOLDER);
        std::filesystem::path host_path;
        // Runs for folders that already existed too, so a lost hidden mark is set again.
        if (fls_host_path(wide.c_str(), host_path) == FLS_OK) (void)fls_set_hidden(host_path);
    }
    (void)fls_copy(path, twin.c_str());
}
