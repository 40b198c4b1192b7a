// Script files in the root folder of the storage memory.
#include "python/port/pyport_storage.h"

#include <cstring>

#include "python/port/pyport_items.h"
#include "python/port/pyport_modsrc.h"

#include "storage/files/fls_file.h"
#include "storage/files/fls_folder.h"
#include "storage/files/fls_path.h"
#include "storage/files/fls_types.h"

namespace {

constexpr char kRoot[] = "\\\\fls0\\";
// The temporary file a new text is written to before it replaces the script.
constexpr char kTemporary[] = "~pyedit.tmp";

// The storage path of a name in the root folder; false for a name that cannot be one.
bool root_path(const std::string& name, FlsChar* out) {
    if (name.empty() || name.size() + sizeof kRoot >= static_cast<size_t>(FLS_PATH_MAX)) {
        return false;
    }
    for (const char c : name) {
        // Subfolders are not reached from here: no separators, no climbing.
        if (c == '\\' || c == '/' || static_cast<uint8_t>(c) < 32) return false;
    }
    if (name == "." || name == ".." || name.find("..") != std::string::npos) return false;
    const std::string full = std::string(kRoot) + name;
    fls_narrow_to_wstr(full.c_str(), out, FLS_PATH_BUFFER);
    return fls_path_is_valid(out) != 0;
}

std::string import_buffer;

}  // namespace

int32_t pyport_script_read(const std::string& name, std::string* text) {
    if (pyport_items_in_use()) return pyport_item_read(name, text);
    FlsChar path[FLS_PATH_BUFFER] = {};
    if (!root_path(name, path)) return PYPORT_STORAGE_BAD_NAME;
    const FlsHandle handle = fls_open(path, FLS_OPEN_READ);
    if (handle < 0) return PYPORT_STORAGE_NOT_FOUND;
    const int32_t size = fls_size(handle);
    int32_t result = PYPORT_STORAGE_OK;
    if (size < 0) {
        result = PYPORT_STORAGE_FAILED;
    } else if (static_cast<uint32_t>(size) > PYPORT_SCRIPT_MAX) {
        result = PYPORT_STORAGE_TOO_BIG;
    } else {
        text->assign(static_cast<size_t>(size), '\0');
        const int32_t got = size == 0 ? 0 : fls_read(handle, 0, text->data(), size);
        if (got != size) result = PYPORT_STORAGE_FAILED;
    }
    (void)fls_close(handle);
    if (result != PYPORT_STORAGE_OK) text->clear();
    return result;
}

int32_t pyport_script_write(const std::string& name, const std::string& text) {
    if (pyport_items_in_use()) return pyport_item_write(name, text);
    FlsChar path[FLS_PATH_BUFFER] = {};
    FlsChar temporary[FLS_PATH_BUFFER] = {};
    if (!root_path(name, path) || !root_path(kTemporary, temporary)) {
        return PYPORT_STORAGE_BAD_NAME;
    }
    if (text.size() > PYPORT_SCRIPT_MAX) return PYPORT_STORAGE_TOO_BIG;
    (void)fls_delete(temporary);  // a leftover of an interrupted save
    if (fls_create(temporary, nullptr, 1) != FLS_OK) return PYPORT_STORAGE_FAILED;
    const FlsHandle handle = fls_open(temporary, FLS_OPEN_WRITE);
    if (handle < 0) {
        (void)fls_delete(temporary);
        return PYPORT_STORAGE_FAILED;
    }
    const auto size = static_cast<int32_t>(text.size());
    const int32_t written = size == 0 ? 0 : fls_write(handle, text.data(), size);
    const int32_t closed = fls_close(handle);
    if (written != size || closed != FLS_OK) {
        (void)fls_delete(temporary);
        return PYPORT_STORAGE_FAILED;
    }
    // Only a completely written text replaces the script.
    FlsFileInfo info{};
    if (fls_info(path, &info) == FLS_OK && fls_delete(path) != FLS_OK) {
        (void)fls_delete(temporary);
        return PYPORT_STORAGE_FAILED;
    }
    if (fls_rename(temporary, path) != FLS_OK) return PYPORT_STORAGE_FAILED;
    return PYPORT_STORAGE_OK;
}

bool pyport_script_exists(const std::string& name) {
    if (pyport_items_in_use()) return pyport_item_exists(name);
    FlsChar path[FLS_PATH_BUFFER] = {};
    if (!root_path(name, path)) return false;
    FlsFileInfo info{};
    return fls_info(path, &info) == FLS_OK;
}

uint32_t pyport_import_stat(const char* path) {
    // The French model's built-in modules come before any file of the same name.
    const uint32_t builtin = pyport_builtin_source_stat(path);
    if (builtin != 0) return builtin;
    if (pyport_items_in_use()) return path != nullptr && pyport_item_exists(path) ? 2 : 0;
    FlsChar full[FLS_PATH_BUFFER] = {};
    if (path == nullptr || !root_path(path, full)) return 0;
    FlsFileInfo info{};
    if (fls_info(full, &info) != FLS_OK) return 0;
    return (info.type_word & FLS_ATTR_TYPE_MASK) == 0 ? 1 : 2;
}

bool pyport_import_read(const char* path, const char** text, uint32_t* len) {
    if (path == nullptr) return false;
    if (pyport_builtin_source(path, text, len)) return true;
    if (pyport_script_read(path, &import_buffer) != PYPORT_STORAGE_OK) return false;
    *text = import_buffer.data();
    *len = static_cast<uint32_t>(import_buffer.size());
    return true;
}
