// Script files in the current folder of the storage memory.
#include "python/port/pyport_storage.h"

#include <cctype>
#include <cstring>
#include <filesystem>

#include "python/port/pyport_files.h"
#include "python/port/pyport_items.h"
#include "python/port/pyport_modsrc.h"
#include "storage/mcs_area.h"

#include "storage/files/fls_file.h"
#include "storage/files/fls_folder.h"
#include "storage/files/fls_host_path.h"
#include "storage/files/fls_path.h"
#include "storage/files/fls_space.h"
#include "storage/files/fls_types.h"

namespace {

constexpr char kRoot[] = "\\\\fls0\\";

// The folder below the root that the script list chose last (empty: the root).
std::string current_folder;

bool starts_with_root(const std::string& path) {
    if (path.size() < 7) return false;
    for (size_t i = 0; i < 7; ++i) {
        if (std::tolower(static_cast<unsigned char>(path[i])) != kRoot[i]) return false;
    }
    return true;
}

// The storage path of a script name in the current folder; false when it can be none.
bool root_path(const std::string& name, FlsChar* out) {
    // Script names are plain names: no separators.
    if (name.empty() || name.find_first_of("\\/") != std::string::npos) return false;
    return pyport_file_path(name.c_str(), out) != 0;
}

}  // namespace

void pyport_folder_set(const std::string& path) {
    std::string folder = starts_with_root(path) ? path.substr(7) : path;
    if (!folder.empty() && (folder[0] == '\\' || folder[0] == '/')) folder.erase(0, 1);
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    // A folder that would climb out of the storage memory is not taken.
    if (folder == ".." || folder.find("..\\") != std::string::npos ||
        folder.find("\\..") != std::string::npos || folder.find('/') != std::string::npos) {
        folder.clear();
    }
    current_folder = folder;
}

std::string pyport_folder() {
    return current_folder;
}

namespace {

// The whole text of a script of the storage memory by its path below the current folder
// (subfolders included), behind a byte-order mark.
int32_t read_whole(const std::string& name, std::string* text) {
    text->clear();
    const int32_t handle = pyport_file_open(PYPORT_OPEN_READ, name.c_str());
    if (handle < 0) return PYPORT_STORAGE_NOT_FOUND;
    const int32_t size = pyport_file_size(handle);
    const int32_t at = pyport_file_tell(handle);
    int32_t result = PYPORT_STORAGE_OK;
    if (size < 0 || at < 0 || at > size) {
        result = PYPORT_STORAGE_FAILED;
    } else if (static_cast<uint32_t>(size - at) > PYPORT_SCRIPT_MAX) {
        result = PYPORT_STORAGE_TOO_BIG;
    } else {
        text->assign(static_cast<size_t>(size - at), '\0');
        int32_t got = 0;
        while (got < size - at) {
            const int32_t n = pyport_file_read(handle, text->data() + got, size - at - got);
            if (n <= 0) break;
            got += n;
        }
        if (got != size - at) result = PYPORT_STORAGE_FAILED;
    }
    (void)pyport_file_close(handle);
    if (result != PYPORT_STORAGE_OK) text->clear();
    return result;
}

}  // namespace

int32_t pyport_script_read(const std::string& name, std::string* text) {
    text->clear();
    if (pyport_items_in_use()) return pyport_item_read(name, text);
    FlsChar path[FLS_PATH_BUFFER] = {};
    if (!root_path(name, path)) return PYPORT_STORAGE_BAD_NAME;
    return read_whole(name, text);
}

int32_t pyport_script_write(const std::string& name, const std::string& text) {
    if (pyport_items_in_use()) return pyport_item_write(name, text);
    FlsChar path[FLS_PATH_BUFFER] = {};
    std::filesystem::path host;
    if (!root_path(name, path) || fls_host_path(path, host) != FLS_OK) {
        return PYPORT_STORAGE_BAD_NAME;
    }
    if (text.size() > PYPORT_SCRIPT_MAX) return PYPORT_STORAGE_TOO_BIG;
    // The new text goes to a copy that takes the script's place only when closed after a
    // complete write; any failure leaves the old script as it was. What the storage memory
    // would not delete (a folder, a read-only file, a file open for writing) is not replaced.
    const FlsHandle handle = fls_open_replacing(path);
    if (handle < 0) return PYPORT_STORAGE_PROTECTED;
    const auto size = static_cast<int32_t>(text.size());
    const int32_t written = size == 0 ? 0 : fls_write_raw(handle, text.data(), size);
    if (written != size) fls_discard_on_close(handle);
    const int32_t closed = fls_close_raw(handle);
    return written == size && closed == FLS_OK ? PYPORT_STORAGE_OK : PYPORT_STORAGE_FAILED;
}

bool pyport_script_exists(const std::string& name) {
    if (pyport_items_in_use()) return pyport_item_exists(name);
    FlsChar path[FLS_PATH_BUFFER] = {};
    if (!root_path(name, path)) return false;
    FlsFileInfo info{};
    return fls_info(path, &info) == FLS_OK;
}

bool pyport_file_is_folder(const std::string& name) {
    if (pyport_items_in_use()) return false;
    FlsChar path[FLS_PATH_BUFFER] = {};
    FlsFileInfo info{};
    return root_path(name, path) && fls_info(path, &info) == FLS_OK &&
           (info.type_word & FLS_ATTR_TYPE_MASK) == 0;
}

uint32_t pyport_file_free_space() {
    if (pyport_items_in_use()) return mcs_free_room();
    return fls_fls0_free();
}

uint32_t pyport_import_stat(const char* path) {
    // The French model's built-in modules come before any file of the same name.
    const uint32_t builtin = pyport_builtin_source_stat(path);
    if (builtin != 0) return builtin;
    if (path == nullptr || path[0] == 0) return 0;
    const int32_t handle = pyport_file_open(PYPORT_OPEN_READ, path);
    if (handle >= 0) {
        (void)pyport_file_close(handle);
        return 2;
    }
    return pyport_file_is_folder(path) ? 1 : 0;
}

bool pyport_import_open(const char* path, PyVmReader* reader) {
    if (path == nullptr) return false;
    const char* text = nullptr;
    uint32_t len = 0;
    if (pyport_builtin_source(path, &text, &len)) {
        *reader = pyvm_reader_mem_new(text, len);
        return true;
    }
    // Modules of packages are read from subfolders too.
    const int32_t handle = pyport_file_open(PYPORT_OPEN_READ, path);
    if (handle < 0) return false;
    *reader = pyvm_reader_file_new(handle, pyport_file_read, pyport_file_close);
    return true;
}
