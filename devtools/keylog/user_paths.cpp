// The user-folder check of the developer tools (see user_paths.h).
#include "devtools/keylog/user_paths.h"

#include <system_error>

bool devtools_path_inside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    if (path.empty() || folder.empty()) return false;
    std::error_code error;
    const std::filesystem::path inner = std::filesystem::weakly_canonical(path, error);
    if (error) return false;
    const std::filesystem::path outer = std::filesystem::weakly_canonical(folder, error);
    if (error) return false;
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        // weakly_canonical leaves a trailing empty element for a folder written with a slash.
        if (o->empty() && std::next(o) == outer.end()) break;
        if (i == inner.end() || *i != *o) return false;
    }
    return i != inner.end() && !i->empty();
}
