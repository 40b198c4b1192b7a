// The table of built-in pictures (see builtin_pictures.h).
#include "appmgr/builtin_pictures.h"

#include "sysui/capture.h"

// Written by tools/backgen (background_data.cpp in the build tree).
extern const uint8_t background_matrix_list[];
extern const uint32_t background_matrix_list_size;
extern const uint8_t background_vector_list[];
extern const uint32_t background_vector_list_size;

namespace {

constexpr uint16_t kWidth = 384;
constexpr uint16_t kHeight = 168;
constexpr int32_t kCount = BUILTIN_PICTURE_VECTOR_LIST + 1;

PictureRecord table[kCount];

}  // namespace

void app_builtin_pictures_install() {
    table[BUILTIN_PICTURE_MATRIX_LIST] = {
        kWidth, kHeight, 16, 1, background_matrix_list_size, background_matrix_list};
    table[BUILTIN_PICTURE_VECTOR_LIST] = {
        kWidth, kHeight, 16, 1, background_vector_list_size, background_vector_list};
    capture_set_builtin_pictures(table, kCount);
}
