// The table of built-in pictures (see builtin_pictures.h).
#include "appmgr/builtin_pictures.h"

#include "apps/conversion/conv_app.h"
#include "apps/finance/fin_app.h"
#include "sysui/capture.h"
#include "sysui/filesel/filesel.h"

// Written by tools/backgen (background_data.cpp in the build tree).
extern const uint8_t background_matrix_list[];
// The arrays are declared without a bound, so sizeof cannot be taken of them in this file. The
// length of each picture therefore comes as a symbol of its own, and the two must be passed on as
// a pair.
extern const uint32_t background_matrix_list_size;
extern const uint8_t background_vector_list[];
extern const uint32_t background_vector_list_size;
extern const uint8_t background_exam_menu[];
extern const uint32_t background_exam_menu_size;
extern const uint8_t background_capture_mode[];
extern const uint32_t background_capture_mode_size;
extern const uint8_t background_equation_menu[];
extern const uint32_t background_equation_menu_size;
extern const uint8_t background_system_menu[];
extern const uint32_t background_system_menu_size;
extern const uint8_t background_os_update[];
extern const uint32_t background_os_update_size;
extern const uint8_t background_memory_menu[];
extern const uint32_t background_memory_menu_size;
extern const uint8_t background_link_menu[];
extern const uint32_t background_link_menu_size;
extern const uint8_t background_language[];
extern const uint32_t background_language_size;
extern const uint8_t background_notebook_files[];
extern const uint32_t background_notebook_files_size;
extern const uint8_t background_picture_files[];
extern const uint32_t background_picture_files_size;
extern const uint8_t background_python_files[];
extern const uint32_t background_python_files_size;
extern const uint8_t background_conversion[];
extern const uint32_t background_conversion_size;
extern const uint8_t background_finance_menu[];
extern const uint32_t background_finance_menu_size;
extern const uint8_t background_search[];
extern const uint32_t background_search_size;
extern const uint8_t background_file_name[];
extern const uint32_t background_file_name_size;

namespace {

constexpr uint16_t kWidth = 384;
constexpr uint16_t kHeight = 168;
// The vector list has the highest number, 19, which gives 20 entries with indexes 0 to 19. A
// picture with a higher number needs this line changed to name it.
constexpr int32_t kCount = BUILTIN_PICTURE_VECTOR_LIST + 1;
// Install writes to the table by these constants without a check at run time. A number at or above
// kCount stops the build here instead of writing past the end of the table.
static_assert(BUILTIN_PICTURE_EXAM_MENU < kCount && BUILTIN_PICTURE_CAPTURE_MODE < kCount);
static_assert(BUILTIN_PICTURE_EQUATION_MENU < kCount && BUILTIN_PICTURE_SYSTEM_MENU < kCount &&
              BUILTIN_PICTURE_OS_UPDATE < kCount && BUILTIN_PICTURE_MEMORY_MENU < kCount &&
              BUILTIN_PICTURE_LINK_MENU < kCount && BUILTIN_PICTURE_LANGUAGE < kCount);
// These numbers belong to the headers of the applications and can be changed there without a look
// at this table, so they are checked here as well. A new picture needs its own check, its data
// declarations and its assignment in install.
static_assert(CONV_BACKGROUND_PICTURE < kCount && FIN_MENU_PICTURE < kCount);
static_assert(FILESEL_PICTURE_NOTEBOOK < kCount && FILESEL_PICTURE_PICTURES < kCount &&
              FILESEL_PICTURE_PYTHON < kCount && FILESEL_PICTURE_SEARCH < kCount &&
              FILESEL_PICTURE_FILE_NAME < kCount);

// The table lives as long as the program. Numbers between the assigned ones still take up an
// entry, which keeps its initial record.
PictureRecord table[kCount];

// The record takes the pointer and not a copy of the bytes, so data has to stay valid as long as
// the record is used; the background arrays do, being static. Width, height and the two values
// after them are the same for all pictures built here.
PictureRecord background(const uint8_t* data, uint32_t size) {
    return {kWidth, kHeight, 16, 1, size, data};
}

}  // namespace

// Each assignment places a picture by its number, so the order of the lines does not matter as
// long as the numbers differ. If two constants were equal, the later assignment would replace the
// earlier picture, and the checks above, which only test the upper limit, would not notice. A
// second call writes the same records again.
void app_builtin_pictures_install() {
    table[BUILTIN_PICTURE_MATRIX_LIST] =
        background(background_matrix_list, background_matrix_list_size);
    table[BUILTIN_PICTURE_VECTOR_LIST] =
        background(background_vector_list, background_vector_list_size);
    table[BUILTIN_PICTURE_EXAM_MENU] = background(background_exam_menu, background_exam_menu_size);
    table[BUILTIN_PICTURE_CAPTURE_MODE] =
        background(background_capture_mode, background_capture_mode_size);
    table[BUILTIN_PICTURE_EQUATION_MENU] =
        background(background_equation_menu, background_equation_menu_size);
    table[BUILTIN_PICTURE_SYSTEM_MENU] =
        background(background_system_menu, background_system_menu_size);
    table[BUILTIN_PICTURE_OS_UPDATE] = background(background_os_update, background_os_update_size);
    table[BUILTIN_PICTURE_MEMORY_MENU] =
        background(background_memory_menu, background_memory_menu_size);
    table[BUILTIN_PICTURE_LINK_MENU] = background(background_link_menu, background_link_menu_size);
    table[BUILTIN_PICTURE_LANGUAGE] = background(background_language, background_language_size);
    table[FILESEL_PICTURE_NOTEBOOK] =
        background(background_notebook_files, background_notebook_files_size);
    table[FILESEL_PICTURE_PICTURES] =
        background(background_picture_files, background_picture_files_size);
    table[FILESEL_PICTURE_PYTHON] =
        background(background_python_files, background_python_files_size);
    table[CONV_BACKGROUND_PICTURE] = background(background_conversion, background_conversion_size);
    table[FIN_MENU_PICTURE] = background(background_finance_menu, background_finance_menu_size);
    table[FILESEL_PICTURE_SEARCH] = background(background_search, background_search_size);
    table[FILESEL_PICTURE_FILE_NAME] = background(background_file_name, background_file_name_size);
    // The table is handed over after it has been filled. The count is that of the entries, 20,
    // including numbers without a picture, and not that of the assignments above.
    capture_set_builtin_pictures(table, kCount);
}
