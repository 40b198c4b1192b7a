// The layer images of the graph screens as picture files of the storage memory: a layer stored
// as picture memory n ("\\fls0\Pict\PictNN.jq3") or under a name chosen in the file browser,
// each with the V-Window of the graph engine, and a picture file read back into a layer.
// Calculator thread only.
#pragma once

#include "apps/datalogger/screens/dlog_plot.h"

// Stores image as picture memory n: 0, 16 for n outside 1..20 (nothing touched), or the save's
// error code.
int dlog_picture_store_number(int n, const DlogLayer& image);
// Stores image under a picture file name chosen in the browser: 0 (also when cancelled), or the
// save's error code.
int dlog_picture_store_file(const DlogLayer& image);
// Lets the user choose a picture file (in the picture folder for command 121, from the root
// otherwise) and reads it into image, shown on the screen; its white is left out so that what
// lies under the layer shows through. done_out 1 only after a successful read. Answers 0 (also
// when cancelled) or the reader's error code.
int dlog_picture_recall(int& done_out, DlogLayer& image, int command);
