// The mapping of storage paths onto the PC and its containment checks (see fls_host_path.h).
#include "storage/files/fls_host_path.h"

#include <string>
#include <system_error>

#include "base/host.h"
#include "storage/files/fls_path.h"

namespace {

constexpr std::string_view FLASH_PREFIX = "\\\\fls0\\";
constexpr std::string_view FLASH_ROOT = "\\\\fls0";
constexpr size_t NAME_MAX_BYTES = 255;

bool low_bytes_equal(const FlsChar* s, std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if ((s[i] & 0xFF) != static_cast<uint8_t>(text[i])) return false;
    }
    return true;
}

bool component_ok(std::string_view name) {
    if (name.empty() || name.size() > NAME_MAX_BYTES || name == "." || name == "..") return false;
    for (const char c : name) {
        const auto byte = static_cast<uint8_t>(c);
        if (byte < 0x20 || byte == 0x7F || c == '/' || c == ':') return false;
    }
    return true;
}

// true when path equals root or lies below it (both canonical).
bool is_within(const std::filesystem::path& root, const std::filesystem::path& path) {
    auto r = root.begin();
    auto p = path.begin();
    for (; r != root.end(); ++r, ++p) {
        if (r->empty()) continue;  // the empty last element of a root ending with a separator
        if (p == path.end() || *r != *p) return false;
    }
    return true;
}

}  // namespace

FlsDevice fls_device_of_path(const FlsChar* path) {
    if (path == nullptr) return FLS_DEVICE_NONE;
    const int32_t length = fls_wstrlen_bounded(path, FLS_PATH_BUFFER);
    if (length < 3) return FLS_DEVICE_NONE;
    const bool backslashes = path[0] == '\\' && path[1] == '\\';
    const FlsChar* four = backslashes ? path + 2 : path;
    const int32_t available = length - (backslashes ? 2 : 0);
    if (available >= 4 && low_bytes_equal(four, "fls0")) return FLS_DEVICE_FLASH;
    if (available >= 4 && low_bytes_equal(four, "crd0")) return FLS_DEVICE_CARD;
    if (available >= 3 && (four[1] & 0xFF) == ':' && (four[2] & 0xFF) == '\\') {
        return FLS_DEVICE_HOST;
    }
    return backslashes ? FLS_DEVICE_HOST : FLS_DEVICE_NONE;
}

int32_t fls_host_path_under(const std::filesystem::path& root, std::string_view text,
                            std::filesystem::path& out) {
    out.clear();
    std::string_view rest;
    if (text.starts_with(FLASH_PREFIX)) {
        rest = text.substr(FLASH_PREFIX.size());
    } else if (text != FLASH_ROOT) {
        // Only "\\fls0\" paths reach the storage memory; a "fls0" path without its leading
        // backslashes would be a relative PC path.
        const bool flash = text.starts_with("fls0") || text.starts_with("\\\\fls0");
        return flash ? FLS_ERR_BAD_PATH : FLS_ERR_BAD_DEVICE;
    }
    if (root.empty()) return FLS_ERR_BAD_DEVICE;
    std::string root_text = root.string();
    if (!root_text.ends_with('/')) root_text.push_back('/');
    if (root_text.size() + rest.size() > static_cast<size_t>(FLS_HOST_PATH_MAX)) {
        return FLS_ERR_BAD_PATH;
    }
    std::filesystem::path result = root;
    while (!rest.empty()) {
        const size_t slash = rest.find('\\');
        const std::string_view name = rest.substr(0, slash);
        if (slash == std::string_view::npos) {
            if (!component_ok(name)) return FLS_ERR_BAD_PATH;
            result /= std::string(name);
            break;
        }
        // An empty component is allowed only as the final backslash of a folder path.
        if (!component_ok(name)) return FLS_ERR_BAD_PATH;
        result /= std::string(name);
        rest.remove_prefix(slash + 1);
    }
    const int32_t contained = fls_host_path_contained(root, result);
    if (contained != FLS_OK) return contained;
    out = std::move(result);
    return FLS_OK;
}

int32_t fls_host_path(const FlsChar* path, std::filesystem::path& out) {
    out.clear();
    if (path == nullptr) return FLS_ERR_BAD_PATH;
    const int32_t length = fls_wstrlen_bounded(path, FLS_PATH_BUFFER);
    if (length >= FLS_PATH_BUFFER) return FLS_ERR_BAD_PATH;
    std::string text(static_cast<size_t>(length), '\0');
    for (int32_t i = 0; i < length; ++i) text[static_cast<size_t>(i)] = static_cast<char>(path[i]);
    return fls_host_path_under(fls_storage_root(), text, out);
}

std::filesystem::path fls_storage_root() {
    return host_storage_root();
}

int32_t fls_host_path_contained(const std::filesystem::path& root,
                                const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::path real_root = std::filesystem::weakly_canonical(root, error);
    if (error) return FLS_ERR_NOT_FOUND;
    if (path == root) return FLS_OK;
    // The folders on the way: whatever exists of them is resolved, links included.
    const std::filesystem::path parent =
        std::filesystem::weakly_canonical(path.parent_path(), error);
    if (error || !is_within(real_root, parent)) return FLS_ERR_ACCESS;
    // The last component itself, when it is a link (a dangling one cannot be followed).
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    if (!error && std::filesystem::is_symlink(status)) {
        const std::filesystem::path target = std::filesystem::canonical(path, error);
        if (error || !is_within(real_root, target)) return FLS_ERR_ACCESS;
    }
    return FLS_OK;
}
