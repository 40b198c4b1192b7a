// Moving programs between main memory and the storage memory as text files: SAVE-AS writes the
// selected program into "\\fls0\@MainMem\PROGRAM\" under its escaped file name (making the
// folders, asking before overwriting, removing the folders again when the export fails), LOAD
// turns a text file into a program. A protected program is never exported, and a text file
// never replaces a protected program of the same name. Calculator thread only.
#pragma once

#include <cstdint>

#include "apps/program/items/prog_item.h"
#include "storage/files/fls_types.h"

// Exports the window's current program. 0 written; otherwise the failure was shown.
int prog_export_textfile(ProgramListWindow* window);
// Imports a text file chosen in the storage memory's file browser: 1 when a program arrived.
int prog_import_textfile(ProgramListWindow* window);
// Imports the text file at path as the program of its file name (the name input asks for a name
// when the file name is no program name). 1 when a program arrived, 0 otherwise (box shown).
int prog_import_textfile_path(ProgramListWindow* window, const FlsChar* path);
