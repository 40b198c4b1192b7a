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
#include "sysui/filesel/prog_overwrite.h"

// Exports the window's current program. 0 written; otherwise the failure was shown.
int prog_export_textfile(ProgramListWindow* window);
// LOAD: imports a text file chosen in the storage memory's file browser (the browser comes back
// when the name input is left): 1 when a program arrived, 0 otherwise.
int prog_import_textfile(ProgramListWindow* window);
// Answer of prog_import_textfile_path when the user left the name input.
constexpr int PROG_IMPORT_NAME_LEFT = 2;
// Imports the text file at path as the program of its file name. When the file name is no
// program name the name input asks for one and the file is renamed to match it first. 1 when a
// program arrived, PROG_IMPORT_NAME_LEFT, or 0 otherwise (box shown).
int prog_import_textfile_path(ProgramListWindow* window, const FlsChar* path);
// Renames the text file at path (in and out) to the file name of the program name new_name after
// the "Change file name?" question (and the overwrite question when a file of that name exists);
// a companion file "._" + old name follows it. old_name (9 bytes or more): the old name shown,
// the new program name afterwards. 0 renamed; 1 refused or declined, 2 overwrite declined,
// -14 the file in the way is protected, 4 the rename failed (its box shown); path unchanged
// then.
int prog_textfile_rename(const char* new_name, FlsChar* path, char* old_name);

// The dialogs of the conversions, each closed by itself (EXIT, AC, LEFT, RIGHT or QUIT close
// the boxes; F1 says yes, EXIT, F6 or QUIT no):
enum ProgTextconvDialog : int {
    PROG_TEXTCONV_IMPORTED = 0,     // "Complete!"                                  -> 0
    PROG_TEXTCONV_EXPORTED = 1,     // "Complete!", "@MainMem\Program\", text      -> 0
    PROG_TEXTCONV_PROTECTED = 2,    // "Remove password protection and try again." -> 0
    PROG_TEXTCONV_CHANGE_NAME = 3,  // "Change file name?" text.txt -> other_text.txt?: 0 yes, 1 no
    PROG_TEXTCONV_OVERWRITE = 4,    // "[text.txt]" "Overwrite OK?"; this for any other code: 1 yes,
                                    // 0 no
};
// Extension kinds of the overwrite question: PROG_TEXTCONV_EXT_TXT and _CSV
// (sysui/filesel/prog_overwrite.h, which asks it).
// Shows dialog code with its texts (null for none) and answers as listed above. In the
// overwrite question a name of at most 11 characters shows the extension, one of 12 to 15 none,
// a longer one is cut to 15.
int prog_textconv_dialog(int code, const char* text, const char* other_text, int extension_kind);
// The progress callback of the conversions: total 0 closes the progress popup; otherwise the
// first call opens it with the conversion display text (the file name with ".txt", 17
// characters at most) and every call fills the bar to current of total.
void prog_textconv_progress(uint32_t current, uint32_t total);
// The conversion display text of the last export or import.
const char* prog_textconv_display_text();

// The main-memory mirror's restore (MemfileUi::program_text_read): the program name of the
// file's name into name (9 bytes; *name_ok 0 when it is no program name) and the program item
// the text makes into item, without boxes or progress. → 0; 4 the file cannot be probed; 6
// reading the text failed (item then empty).
[[nodiscard]] int prog_mirror_text_read(const FlsChar* path, char* name, int* name_ok,
                                        std::vector<uint8_t>* item);
// The name input without cancelling (MemfileUi::program_name_ask). → 0 with name.
int prog_mirror_name_ask(char* name);
