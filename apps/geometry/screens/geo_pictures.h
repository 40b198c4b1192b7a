// Background pictures and picture files of the Geometry application: the document's background
// picture (a ".jq3" picture file of the storage memory) loaded into the view, its fade written
// back, the drawing area stored as a picture file (Store Picture), a picture file that carries
// the whole document (Save as while a background is set), and such a file read back (its window
// and its document).
//
// Files are written whole under a temporary name and only then put in place of an old file of
// that name, so a failed store or save never loses the old file. An imported document is read
// and checked as a document before it replaces the work item. Calculator thread only.
#pragma once

#include <cstdint>

#include "number/number_forms.h"
#include "storage/files/fls_types.h"

// The picture-file bytes besides the compressed image: container 32, picture header 152, image
// record 20 and its length word 4, the V-Window section 140.
constexpr uint32_t GEO_PICTURE_OVERHEAD = 348;
// Header flags of a picture file with a document.
constexpr uint16_t GEO_PICTURE_DOCUMENT_FLAGS = 0x0A09;

// 1 when the background was loaded (capture: the view keeps the drawn background).
int geo_background_load(int capture);
int geo_background_is_colour();
// The path as a storage path, zero-filled to FLS_PATH_BUFFER characters.
void geo_background_path_wide(FlsChar* out);
// The view's fade into the background file: 0 without a background, else the file's result.
int geo_background_fade_store();
int geo_background_read(const FlsChar* path);
FlsHandle geo_pict_open(const FlsChar* path, int* valid);
// The window (left x, right x, middle y) of a picture: 0 when it carries a document, 28 when not,
// else an error code.
int geo_pict_read_window(const FlsChar* path, BcdNumber window[3]);
int geo_pict_import_document(const FlsChar* path);
int geo_pict_store_screen(const FlsChar* path);
int geo_pict_save_with_document(const FlsChar* path);
// The V-Window record (eleven numbers) of a window and back: 0 or 28.
int geo_pict_vwin_from_window(BcdNumber vwin[11], const BcdNumber window[3]);
int geo_pict_window_from_vwin(BcdNumber window[3], const BcdNumber vwin[11]);
