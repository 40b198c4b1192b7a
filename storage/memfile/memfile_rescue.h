// The rescue folder "\\fls0\SAVE-F" of the main-memory mirror: files that must leave
// "\\fls0\@MainMem" but must not be lost (a file a PC dropped there, one whose reading failed, a
// hidden one, the program texts of a failed save) move there, keeping their place below the
// mirror's root. Clashes take "~n" names; every move carries the companion along. Nothing is
// deleted here. Calculator thread only.
#pragma once

#include <cstddef>
#include <string>

constexpr char MEMFILE_RESCUE_ROOT[] = "\\\\fls0\\SAVE-F";

// The path of the rescue folder into out.
inline void memfile_rescue_folder_path(std::string& out) {
    out = MEMFILE_RESCUE_ROOT;
}

// Moves path (below the mirror root) into the rescue folder. → 0 (also when nothing is there),
// MEMFILE_MIRROR_FAILED (22) on failure.
int memfile_rescue(const std::string& path);
// Rescues everything in the mirror root. → 0, or the last failing rescue's result.
int memfile_rescue_all();
// Rescues the program text files ("*.txt") of the mirror's folder "PROGRAM". → 0 or the last
// failing rescue's result.
int memfile_rescue_program_texts();
// 0 when the rescue folder exists or a new folder could be made in the storage memory; -1 when
// there is no room for one.
int memfile_rescue_room_ok();
// Turns the whole mirror folder into the rescue folder (an existing one is renamed aside). → 0
// or 22.
int memfile_rescue_whole_mirror();
// The "~n" form of path's last component (split at its extension when file is set), cut so that
// the longest path the move makes stays within 263 characters (2 fewer with a companion): limit
// is its length before the "~n" (the path itself when longer). → 0 with path changed, -1 when a
// cut is needed and the stem is shorter than "~n" or than the cut.
int memfile_tilde_name(std::string& path, int n, int file, int companion, size_t limit);
// The length of the longest path in the folder tree (the folder's own included); -1 when a
// search fails.
int memfile_longest_path(const std::string& folder);
