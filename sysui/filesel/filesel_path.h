// Small operations on the browser's 16-bit paths: appending 8-bit text, cutting after the last
// backslash, measuring. Shared by the browser and its file operations; calculator thread only.
#pragma once

#include <cstdint>

#include "storage/files/fls_types.h"

// Appends the 8-bit text; false (path unchanged) when the result would pass FLS_PATH_MAX.
[[nodiscard]] bool filesel_wpath_append(FlsChar* path, const char* text);
// Cuts the path after its last backslash (the folder with its backslash stays).
void filesel_wpath_cut(FlsChar* path);
// The current folder (cut after its last backslash) followed by name into out; false when the
// result would pass FLS_PATH_MAX (out then holds the folder only).
[[nodiscard]] bool filesel_wpath_in_folder(FlsChar* out, const FlsChar* folder_path,
                                           const char* name);
// 8-bit copy of a 16-bit path (low bytes) into out of size bytes.
void filesel_wpath_narrow(char* out, const FlsChar* path, int32_t size);
void filesel_wpath_set(FlsChar* path, const char* text);
