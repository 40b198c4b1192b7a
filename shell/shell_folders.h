// The user folders on the PC: the per-user folder of the product under the XDG data folder,
// its two subfolders "FLASH_Folder" (the storage memory, the calculator's "\\fls0\" drive) and
// "BackupUserData" (main-memory image and settings files), the switch that says which of the
// two stands for "\\fls0\" at the moment, the checked mapping of a storage path to a PC path,
// and the removal of the notebook work file at start.
//
// It does not read or write any file's contents (settings_files.h). There is no folder-browse
// dialog for the calculator side: no screen of it asks for a PC folder (its file screens browse
// the storage memory only).
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// The folder names below the data folder: <data>/Qel/FLASH_Folder and <data>/Qel/BackupUserData.
constexpr std::string_view SHELL_PRODUCT_FOLDER = "Qel";
constexpr std::string_view SHELL_FLASH_FOLDER = "FLASH_Folder";
constexpr std::string_view SHELL_BACKUP_FOLDER = "BackupUserData";
// The notebook work file in the flash folder (the calculator's "\\fls0\FOLVWORK.tmp").
constexpr std::string_view SHELL_FOLV_WORK_FILE = "FOLVWORK.tmp";

// Storage-root switch: 1 (at start) maps "\\fls0\" onto FLASH_Folder, 0 onto BackupUserData.
// Nothing in the program sets it to 0: the main-memory image names its own file, OFF.jm3 in
// BackupUserData (appmgr/startup.h), rather than the storage path "\\fls0\OFF.jm3" read while
// the root stands there, so no storage operation ever meets the other root.
extern std::atomic<int32_t> shell_storage_root_switch;

// The data folder the user folder lives in: $XDG_DATA_HOME when it is set to an absolute path,
// else $HOME/.local/share; empty when neither can be found (then there are no user folders).
std::filesystem::path shell_data_home();

// The per-user folder, <data home>/Qel. Mode 0 forgets the cached path and answers an empty
// path; mode 1 rebuilds it from the environment, creating the folder (a creation failure is
// not reported); any other mode answers the cached path, building it first when there is none.
// Safe on any thread; the calculator thread builds it at start.
std::filesystem::path shell_user_folder(int mode);

// Creates FLASH_Folder and BackupUserData under the user folder (existing ones are no error).
// Answers false when either is not a folder afterwards.
bool shell_make_user_subfolders();

// Whether the program can keep its data: the user folder exists, its two subfolders exist (they
// are created when missing) and a file can be created in each. Answers false, and names the
// first folder that failed in *folder (when not null), otherwise.
bool shell_user_folders_writable(std::filesystem::path* folder);

// The name of the runtime folder's single-instance lock and knock socket of a user folder:
// "qel-" and 16 hexadecimal digits of an FNV-1a hash of the path given, the same in every build
// (the guard gives the folder's resolved path, shell/instance_guard.h), so that copies over
// different folders do not hinder each other.
std::string shell_instance_key(const std::filesystem::path& user_folder);

// The user folder's subfolders (built from the cache; empty when there is no user folder).
std::filesystem::path shell_flash_folder();
std::filesystem::path shell_backup_folder();

// The folder that stands for "\\fls0\" now: FLASH_Folder or BackupUserData by the switch.
// Built at every call, so a change of the switch takes effect on the next storage operation.
std::filesystem::path shell_storage_root();

// The PC path of a calculator storage path "\\fls0\" followed by components separated by
// backslashes ("\\fls0\" or "\\fls0" alone is the root), under shell_storage_root(). The
// storage layer's one path checker decides (fls_host_path_under, storage/files/fls_host_path.h),
// so the result always lies inside the root. Empty path when the text is refused or there is
// no root.
std::filesystem::path shell_storage_path(std::string_view calc_path);

// Deletes the notebook work file in FLASH_Folder; a missing file is no error. Called when the
// calculator thread starts, so that no work file survives a restart of the program.
void shell_delete_folv_worktmp();
