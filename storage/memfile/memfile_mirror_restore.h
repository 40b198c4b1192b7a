// Restoring main memory from its mirror "\\fls0\@MainMem" after the PC had the storage memory:
// every item the memory groups hold is deleted, then the mirror's files are read back in a fixed
// order (the setup, the list files, the other valid files, then the files a PC dropped there).
// What must not stay in the mirror (a file whose reading failed, a hidden one, a memory file a
// PC dropped there, a folder the scheme does not know) moves to the rescue folder; add-in and
// language files move to the storage root, program texts in "PROGRAM" become programs (read
// through the program interpreter's hook; an identical program is left alone, a different one
// is replaced after the overwrite question, a protected one never). Nothing is deleted.
// Calculator thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "storage/memfile/memfile_ui.h"

// → 0 success; 13 main memory ran full (error box 13 shown); 22 any other failure (the mirror's
// failure box shown), also when the mirror folder is not there (main memory stays as it is). After
// a failed save only the rescue runs and the answer is 0. ui: the questions, popups, boxes, MENU
// lock and program texts of the screen that starts the restore (memfile_ui.h; null: none of them,
// and program texts stay in the mirror).
int memfile_mirror_restore(const MemfileUi* ui);
// Deletes every main-memory item the memory-group list holds; the alpha variables are cleared
// and the setup takes its defaults.
void memfile_mirror_clear_items();

// ---- The steps of the restore, in the order it runs them ------------------------------------

// The counters the phases of one restore share.
struct MemfileRestoreState {
    int error = 0;      // 13 when a reading ran out of main memory, else 22 for a failed reading
    int32_t done = 0;   // files handled so far (the progress value)
    int32_t total = 0;  // files the counting walk found (the progress total)
    const MemfileUi* ui = nullptr;  // the restore's caller's services (memfile_ui.h)
};

// Adds to *count the files the restore will handle below folder: a companion whose owner is
// gone, every file and every hidden entry; subfolders are walked while depth is below
// depth_limit. → 0 or 22 when a folder cannot be listed (or is not there).
int memfile_mirror_count_files(const std::string& folder, int depth_limit, int depth,
                               int32_t* count);
// Phase 1, "SETUP.jm3" of the root unless it is hidden; phase 2, the list files and then the lists
// whose files a PC changed; phase 5, the program texts of "PROGRAM". A file whose reading fails
// moves to the rescue folder. → 0, or 22 when a folder cannot be listed or a rescue fails.
int memfile_mirror_restore_setup(MemfileRestoreState& state);
int memfile_mirror_restore_lists(MemfileRestoreState& state);
int memfile_mirror_restore_programs(MemfileRestoreState& state);
// Phase 3, the valid files below folder (other than the setup, the lists and the program
// texts); phase 4, what does not belong below folder: hidden entries and orphaned companions
// go to the rescue folder, add-ins and languages to the storage root, other files are read and,
// while in_valid (folder has a mirror name), moved to the rescue folder. → 0 or 22.
int memfile_mirror_restore_files(const std::string& folder, int depth_limit, int depth,
                                 MemfileRestoreState& state);
int memfile_mirror_restore_strays(const std::string& folder, int depth_limit, int depth,
                                  int in_valid, MemfileRestoreState& state);
// What the program text file at path is against main memory: 0 the same program is there; 1
// the file name is no program name; 2 no program of that name; 4 to 6 the file cannot be read;
// 7 or 8 the texts differ. name and item receive what the file holds; protected_program is set
// for a stored program with a password.
int memfile_program_text_differs(const std::string& path, char* name, std::vector<uint8_t>& item,
                                 bool& protected_program, const MemfileUi* ui);
// Imports the program text file at path as the program of its name. → 0 done or nothing to do;
// 44 done after the user named the program; 13 main memory too full (also into state.error);
// 4 no memory; 22 any other failure.
int memfile_import_program_text(const std::string& path, MemfileRestoreState& state);
// Moves an add-in or language file to target in the storage root, or to the rescue folder when
// target is a folder. → the result of the move.
int memfile_move_addin(const std::string& target, const std::string& source);
