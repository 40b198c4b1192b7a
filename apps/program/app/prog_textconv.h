// Moving programs between main memory and the storage memory as text files: SAVE-AS writes the
// selected program into "\\fls0\@MainMem\PROGRAM\" under its escaped file name (making the
// folders, asking before overwriting, removing the folders again when the export fails), LOAD
// turns a text file into a program. A protected program is never exported, and a text file
// never replaces a protected program of the same name. Calculator thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "apps/program/items/prog_item.h"
#include "storage/files/fls_types.h"

// Exports the window's current program. 0 written; otherwise the failure was shown.
int prog_export_textfile(ProgramListWindow* window);
// Imports a text file chosen in the storage memory's file browser: 1 when a program arrived.
int prog_import_textfile(ProgramListWindow* window);
// Imports the text file at path as the program of its file name (the name input asks for a name
// when the file name is no program name). 1 when a program arrived, 0 otherwise (box shown).
int prog_import_textfile_path(ProgramListWindow* window, const FlsChar* path);

// The main-memory mirror's restore (MemfileHooks::program_text_read): the program name of the
// file's name into name (9 bytes; *name_ok 0 when it is no program name) and the program item
// the text makes into item, without boxes or progress. → 0; 4 the file cannot be probed; 6
// reading the text failed (item then empty).
int prog_mirror_text_read(const FlsChar* path, char* name, int* name_ok,
                          std::vector<uint8_t>* item);
// The name input without cancelling (MemfileHooks::program_name_ask). → 0 with name.
int prog_mirror_name_ask(char* name);
