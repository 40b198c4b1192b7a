// The paths of the numbered capture and picture files.
#include "storage/files/capture_path.h"

#include <algorithm>

namespace {

// Builds the 16-bit paths by appending plain texts at an index that each append advances; the path
// functions write FLS_END last.
void put_text(FlsChar* out, int32_t* at, const char* text) {
    for (const char* p = text; *p != 0; ++p) out[(*at)++] = static_cast<uint8_t>(*p);
}

}  // namespace

void capture_file_path(int32_t n, int32_t kind, FlsChar* path_out, int picture_file) {
    std::fill(path_out, path_out + FLS_PATH_BUFFER, FlsChar{0});
    int32_t at = 0;
    const bool capture = kind == CAPTURE_KIND_CAPTURE;
    put_text(path_out, &at, capture ? "\\\\fls0\\Capt\\Capt" : "\\\\fls0\\Pict\\Pict");
    char digits[3];
    if (n >= 1) {
        // Only the last two digits survive: 7 gives "07" and 123 gives "23".
        digits[0] = static_cast<char>('0' + n / 10 % 10);
        digits[1] = static_cast<char>('0' + n % 10);
    } else {
        digits[0] = '_';
        // 0 gives "_0" and -3 gives "_3".
        digits[1] = static_cast<char>('0' + (0 - n) % 10);
    }
    digits[2] = 0;
    put_text(path_out, &at, digits);
    put_text(path_out, &at, picture_file == 1 ? ".jq3" : ".bmp");
    path_out[at] = FLS_END;
}

// Writes the path and its end mark only, whereas capture_file_path clears the whole buffer first.
void capture_folder_path(int32_t kind, FlsChar* path_out) {
    int32_t at = 0;
    put_text(path_out, &at, kind == CAPTURE_KIND_CAPTURE ? "\\\\fls0\\Capt" : "\\\\fls0\\Pict");
    path_out[at] = FLS_END;
}
