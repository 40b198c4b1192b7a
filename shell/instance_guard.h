// The single-instance guard of a user folder: one running window per user folder, whatever path
// reaches it (a link, "/./", another spelling of $HOME or $XDG_DATA_HOME) and whatever runtime
// folder the copy was given. A second copy on the same folder is refused before it touches
// anything there, so that it can neither remove the first copy's unfinished copies nor write its
// main memory over the first one's when it closes.
//
// The guard is two locks held for the life of the process (platform/instance_lock.h), each on a
// file's own identity:
//   - "instance.lock" inside the user folder itself: the same folder reached any way is the same
//     file, whatever the runtime folder;
//   - "<key>.lock" in the runtime folder, the key made from the folder's resolved path (every
//     link followed, "." and ".." gone): it guards a user folder that cannot hold a file (a file
//     stands where it should be, or it may not be written).
// A copy refused by either lock knocks at the running copy's socket (in the runtime folder,
// named after the resolved path too) so that it comes to the front.
//
// Window thread, before the calculator thread starts. Not here: the folders themselves
// (shell_folders.h), the removal of stale copies (stale_files.h), which runs here once the guard
// is held.
#pragma once

#include <filesystem>

// The lock file of the guard inside the user folder.
constexpr const char* SHELL_INSTANCE_LOCK_FILE = "instance.lock";

struct ShellInstance {
    bool refused = false;  // another copy runs on this user folder (it was knocked at)
    bool held = false;     // this process holds the guard (the stale copies were removed)
};

// Takes the guard of user_folder (runtime_folder may be empty: there is then no runtime lock and
// no knock). Refused when another process holds either lock. Held when it took a lock and none
// is held elsewhere: the stale copies of a killed run are then removed from the user folder.
// Neither when no lock could be taken at all (no user folder, nothing writable): the copy
// starts unguarded, as nothing it keeps is written anyway.
ShellInstance shell_instance_begin(const std::filesystem::path& user_folder,
                                   const std::filesystem::path& runtime_folder);

// The folder's resolved path (links followed, "." and ".." gone), which names its runtime lock
// and knock socket; the path made absolute and normal when it cannot be resolved.
std::filesystem::path shell_instance_folder_identity(const std::filesystem::path& user_folder);

// The knock socket of the user folder in the runtime folder; empty when either is empty.
std::filesystem::path shell_instance_socket(const std::filesystem::path& user_folder,
                                            const std::filesystem::path& runtime_folder);
