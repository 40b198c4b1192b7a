// The layout of the main-memory mirror "\\fls0\@MainMem": where each entry of the memory-group
// list goes and under which name, which names belong to the scheme, the companion files ("._"
// in front of the last component) that every delete and rename carries along, and the small path
// services the mirror's save, restore and rescue folder share. Paths are 8-bit texts of at most
// 265 characters, widened for the storage-file interface.
//
// Every name made here is a valid file name of the storage memory: programs, sheets and
// geometry files take the names of their text files (prog_name_to_filename); in the other
// names the blank and the characters that a name of the PC may not hold are written as '%' and
// two hexadecimal digits.
//
// Calculator thread only.
#pragma once

#include <cstdint>
#include <string>

#include "storage/memfile/memfile_group_list.h"

constexpr char MEMFILE_MIRROR_ROOT[] = "\\\\fls0\\@MainMem";
constexpr size_t MEMFILE_MIRROR_PATH_MAX = 265;
constexpr size_t MEMFILE_SHADOW_PATH_MAX = 263;

// Results of the mirror operations besides 0 (error-table codes).
constexpr int MEMFILE_MIRROR_FAILED = 22;

// The mirror path of a list entry under root; with create set, its folder is made first. → 0,
// or MEMFILE_MIRROR_FAILED when the folder cannot be made.
int memfile_mirror_path(const std::string& root, std::string& out, const MemGroupEntry& entry,
                        int create);
// 1 when path is a folder (file 0) or a file (file 1) that the mirror scheme makes, else 0.
int memfile_mirror_name_valid(const std::string& path, int file);
// The part of name behind prefix: between shortest and longest characters; with digits 0 all
// upper-case letters, with digits 1 decimal digits whose value lies in low..high (no leading
// zero when no_leading_zero is set). → 1 or 0.
int memfile_name_suffix_valid(const char* prefix, const char* name, int low, int high, int shortest,
                              int longest, int no_leading_zero, int digits);

// 1 when the path exists; *file (may be null) 0 for a folder, 1 for anything else.
int memfile_path_exists(int* file, const std::string& path);
// 0 when path is a folder afterwards; -1 when it exists as a file or only its companion
// exists; else the failure of making it.
int memfile_make_folder(const std::string& path);
// Renames path and its companion to path + n (n the first number free for both). → 0 or the
// failure of renaming.
int memfile_rename_aside(const std::string& path);
// Deletes path (read-only files too). → 0 or the FlsError.
int memfile_delete(const std::string& path);
// Deletes path when it exists, then its companion unless path is one. → 0 or the path's FlsError.
int memfile_delete_with_shadow(const std::string& path);
// Deletes destination, renames source to it, and the source's companion to the destination's.
// → 0 or an FlsError.
int memfile_move_with_shadow(const std::string& destination, const std::string& source);

// Companions.
int memfile_is_shadow(const std::string& path);
// The companion of path; 0 (out empty) when path is longer than 263 characters.
int memfile_shadow_name(std::string& out, const std::string& path);
// The owner of a companion path.
void memfile_shadow_owner(std::string& out, const std::string& shadow);
int memfile_shadow_exists(const std::string& path);
int memfile_shadow_owner_exists(const std::string& shadow);
void memfile_shadow_delete(const std::string& path);
