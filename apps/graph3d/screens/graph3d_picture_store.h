// Storing the 3D graph screen as a picture (PICTURE, STORE of the graph screen's OPTN menu):
// as picture memory Pict 1..20 or as a picture file under a name the user picks, both in the
// system's picture-file layout; and the background picture under the graphs, read from the
// picture memory that the Background setting names. Calculator thread only.
#pragma once

#include <cstdint>

#include "storage/files/fls_types.h"

// Asks for a picture number 1..20 and stores the display; frame, when given, is the picture put
// back on the display before storing. Always 0 (errors are shown).
int graph3d_ask_picture(const uint8_t* frame);
// Asks for a file name in the browser and stores the display under it. Always 0.
int graph3d_picture_file_name(const uint8_t* frame);
// Writes the display as a picture file: by_name non-zero takes path, else picture memory
// `number`'s path is built. confirm goes to the overwrite check. 0 (stored, or given up without
// error), 4, 42 or 72.
int graph3d_store_picture(const FlsChar* path, int by_name, int number, int confirm);
// The contents of the number popup.
void graph3d_pict_popup_draw();

// The Background setting's picture memory (1..20) read into a frame of the calculator heap and
// handed to the picture composition; 0 clears it. 0, or the error code of a picture that could
// not be read (43 for a damaged file; no background then).
int graph3d_background_load(int number);
// Gives the background's block back.
void graph3d_background_free();
