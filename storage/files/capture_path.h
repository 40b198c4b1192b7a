// The paths of the numbered capture and picture files: the screen capture writes them and
// loading a capture onto the screen reads them. Names only; the files themselves are the
// capture's (sysui/capture.h) and the picture format's (storage/files/picture_file.h).
#pragma once

#include <cstdint>

#include "storage/files/fls_types.h"

// Kinds of capture_file_path and capture_make_folder.
constexpr int32_t CAPTURE_KIND_CAPTURE = 1;
constexpr int32_t CAPTURE_KIND_PICTURE = 2;

// The 16-bit path (FLS_PATH_BUFFER characters) of file n: kind 1 "\\fls0\Capt\CaptNN", any other
// kind "\\fls0\Pict\PictNN"; picture_file 1 ".jq3", 0 ".bmp". NN: the two digits of n for
// n >= 1 (the tens 0 below ten), "_" and the digit 0 - n for n <= 0.
void capture_file_path(int32_t n, int32_t kind, FlsChar* path_out, int picture_file);

// The folder of a kind as a 16-bit path: "\\fls0\Capt" for kind 1, else "\\fls0\Pict".
void capture_folder_path(int32_t kind, FlsChar* path_out);
