// The document file screens of the Geometry application: New, Open with the list of stored
// documents (deletion and the picture import included), Save as with its name entry and the
// overwrite question, and the current item name that decides where the document is written.
// Stored documents are the items of "@GEOM" whose names do not begin with '@'; the edited
// document always lives in the work item "@IMAGE". Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/geometry/screens/geo_app.h"

constexpr int GEO_OPEN_WORK = 0;
constexpr int GEO_OPEN_STORED = 2;
// The confirmation popup's answers.
constexpr int GEO_CONFIRM_YES = 0;
constexpr int GEO_CONFIRM_NO = 254;
constexpr int GEO_CONFIRM_QUIT = 255;
enum GeoConfirmKind : int {
    GEO_CONFIRM_DELETE = 1,
    GEO_CONFIRM_CLEAR_ALL = 2,
    GEO_CONFIRM_OVERWRITE = 3,
};
// The name entry's kinds.
constexpr int GEO_NAME_DOCUMENT = 0;
constexpr int GEO_NAME_SHEET = 1;

// 1 when opened (mode 2 a stored document, 0 the work item), 0 on failure.
int geo_open_document(int mode, const char* name);
int32_t geo_stored_count();
// Up to eight names of stored documents from the n-th (1-based) into names (9 bytes each):
// their number.
int32_t geo_stored_names(int32_t first, char names[][9], int32_t room);
int geo_confirm_popup(int kind, const char* name);
// The writer of the sheet kind: the animation table into the sheet of the name; 1 when written,
// 0 after an error.
using GeoSheetWriter = int (*)(const char* name);
// 1 when the name was taken and the action done, 0 when left. The sheet kind confirms an
// existing sheet (sheet_exists) and writes through the table screen's writer.
int geo_name_entry(int32_t row, int32_t column, int kind, int32_t length,
                   GeoSheetWriter sheet_writer = nullptr,
                   bool (*sheet_exists)(const char*) = nullptr);

// The File menu: 1 when a document was made (New, Open), Save as 1.
int geo_file_new();
int geo_file_open();
int geo_file_save_as();
// Back to the drawing screen after a file or table screen.
void geo_return_to_drawing();
