// The single-instance guard of a user folder (see instance_guard.h).
#include "shell/instance_guard.h"

#include <string>
#include <system_error>

#include "platform/instance_lock.h"
#include "shell/shell_folders.h"
#include "shell/stale_files.h"

// Lets one copy at a time work on a user folder by means of two locks, one on a file in the folder
// and one in the runtime folder. The runtime lock and the knock socket are both named by a key
// made from the folder's resolved path, so a link and its target lead to the same names. A start
// that is refused knocks and goes no further; one that gains the guard cleans up.
std::filesystem::path shell_instance_folder_identity(const std::filesystem::path& user_folder) {
    std::error_code error;
    std::filesystem::path resolved = std::filesystem::canonical(user_folder, error);
    if (!error) return resolved;
    resolved = std::filesystem::absolute(user_folder, error);
    return error ? user_folder.lexically_normal() : resolved.lexically_normal();
}

std::filesystem::path shell_instance_socket(const std::filesystem::path& user_folder,
                                            const std::filesystem::path& runtime_folder) {
    if (user_folder.empty() || runtime_folder.empty()) return {};
    return runtime_folder /
           (shell_instance_key(shell_instance_folder_identity(user_folder)) + ".sock");
}

ShellInstance shell_instance_begin(const std::filesystem::path& user_folder,
                                   const std::filesystem::path& runtime_folder) {
    ShellInstance instance;
    if (user_folder.empty()) return instance;
    // The folder's own lock first: it holds across links and runtime folders alike.
    const InstanceLockResult own = platform_instance_lock(user_folder / SHELL_INSTANCE_LOCK_FILE);
    InstanceLockResult runtime = InstanceLockResult::UNAVAILABLE;
    // The runtime lock is not tried once the folder's own lock is held elsewhere, as the copy is
    // refused anyway.
    if (own != InstanceLockResult::HELD_ELSEWHERE && !runtime_folder.empty()) {
        const std::string key = shell_instance_key(shell_instance_folder_identity(user_folder));
        runtime = platform_instance_lock(runtime_folder / (key + ".lock"));
    }
    if (own == InstanceLockResult::HELD_ELSEWHERE ||
        runtime == InstanceLockResult::HELD_ELSEWHERE) {
        // This also covers a copy that gained the folder's own lock but met the runtime lock held:
        // held stays false and nothing is removed.
        instance.refused = true;
        const std::filesystem::path socket = shell_instance_socket(user_folder, runtime_folder);
        if (!socket.empty()) (void)platform_instance_knock(socket);
        return instance;
    }
    // One lock is enough, so a folder that cannot hold the lock file is still guarded by the
    // runtime lock.
    instance.held = own == InstanceLockResult::ACQUIRED || runtime == InstanceLockResult::ACQUIRED;
    // What a killed run left half-written goes, now that no other copy can be writing it.
    if (instance.held) (void)shell_remove_stale_temporaries(user_folder);
    return instance;
}
