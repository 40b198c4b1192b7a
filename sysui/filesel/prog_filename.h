// Program names and the file names of their text files: the name rules themselves are the
// storage layer's (storage/files/prog_filename.h); here is the reading of a file name back into
// a program name with the Invalid file name box. Calculator thread only (the box).
#pragma once

#include "storage/files/prog_filename.h"

// The program name of a file name without its extension into out (room for 25 bytes). 0, or 1
// when the file name is no valid program name (a refused character, an unknown escape, more
// than eight characters); then out holds the file name, or the decoded name when only the
// length was wrong, and with show_error the Invalid file name box is shown.
int prog_filename_to_name(const char* file_name, char* out, int show_error);
