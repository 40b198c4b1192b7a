// The picture store of the line document: a picture line's record made or brought up to date.
#include <cstring>

#include "engines/linedoc/linedoc_item.h"
#include "number/number_forms.h"

namespace {

constexpr uint16_t kPictureWidth = 384;

bool size_supported(int32_t width, int32_t height) {
    return width == kPictureWidth && (height == 216 || height == 192);
}

}  // namespace

int linedoc_picture_insert_line(int32_t n, const LinePictureRecord* record, int adjust) {
    LineHeader header{line_type_word(LINE_PICTURE), static_cast<int16_t>(record->width),
                      static_cast<int16_t>(record->height)};
    if (linedoc_line_insert(&header, nullptr, nullptr, nullptr, n, adjust) == 0) return 0;
    uint8_t* stored = linedoc_line_record(n);
    if (stored != nullptr) std::memcpy(stored, record, sizeof *record);
    return 1;
}

int linedoc_picture_store(int32_t width, LinePictureRecord* record, int32_t n, LineHeader* header,
                          const uint16_t* path, int32_t height, int32_t data_size, int depth,
                          int is_new) {
    if (is_new == 0 && record->width == width && record->height == height &&
        record->depth16 == depth && record->data_size == data_size) {
        return 0;
    }
    if (!size_supported(width, height)) return CALC_ERR_DATA;
    const LinePictureRecord before = *record;
    if (is_new != 0) {
        *record = LinePictureRecord{};
        // The path up to its end (the caller's buffer may be shorter than the record's).
        for (int32_t i = 0; i < LINEDOC_PATH_UNITS - 1 && path[i] != 0 && path[i] != 0xFFFF; ++i) {
            record->path[i] = path[i];
        }
        record->one = 1;
    }
    record->width = static_cast<uint16_t>(width);
    record->height = static_cast<uint16_t>(height);
    record->data_size = data_size;
    record->depth16 = static_cast<uint8_t>(depth);
    *header = LineHeader{line_type_word(LINE_PICTURE), static_cast<int16_t>(width),
                         static_cast<int16_t>(height)};
    if (is_new != 0) {
        return linedoc_picture_insert_line(n, record, 1) != 0 ? 0 : CALC_ERR_MEMORY;
    }
    // An update: the line is written anew; it stays as it was when that fails.
    const int32_t current = linedoc_state.current_line;
    const int32_t y = linedoc_state.current_y;
    linedoc_line_delete(n);
    if (linedoc_picture_insert_line(n, record, 0) == 0) {
        (void)linedoc_picture_insert_line(n, &before, 0);
        linedoc_state.current_line = current;
        linedoc_state.current_y = y;
        return CALC_ERR_MEMORY;
    }
    linedoc_state.current_line = current;
    linedoc_state.current_y = y;
    return 0;
}
