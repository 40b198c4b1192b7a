// The browser's path helpers.
#include "sysui/filesel/filesel_path.h"

#include <cstring>

#include "storage/files/fls_path.h"

bool filesel_wpath_append(FlsChar* path, const char* text) {
    const int32_t length = fls_wstrlen_bounded(path, FLS_PATH_BUFFER);
    const int32_t add = static_cast<int32_t>(std::strlen(text));
    if (length + add > FLS_PATH_MAX) return false;
    // Going through uint8_t keeps a byte of 0x80 or more, negative where char is signed, from
    // being sign-extended in the 16-bit path.
    for (int32_t i = 0; i < add; ++i) path[length + i] = static_cast<uint8_t>(text[i]);
    path[length + add] = FLS_END;
    return true;
}

void filesel_wpath_cut(FlsChar* path) {
    const int32_t at = fls_wstr_find_char(path, '\\');
    if (at >= 0) path[at + 1] = FLS_END;
}

// The whole folder_path is copied before the cut, so out needs room for its pattern or last name
// too.
bool filesel_wpath_in_folder(FlsChar* out, const FlsChar* folder_path, const char* name) {
    fls_wstr_copy(folder_path, out);
    filesel_wpath_cut(out);
    return filesel_wpath_append(out, name);
}

void filesel_wpath_narrow(char* out, const FlsChar* path, int32_t size) {
    int32_t i = 0;
    // One byte stays reserved for the terminator, so size must be at least 1.
    for (; i + 1 < size && path[i] != FLS_END && path[i] != FLS_END_FF; ++i)
        out[i] = static_cast<char>(path[i] & 0xFF);
    out[i] = 0;
}

// A text that is too long leaves the path empty.
void filesel_wpath_set(FlsChar* path, const char* text) {
    path[0] = FLS_END;
    (void)filesel_wpath_append(path, text);
}
