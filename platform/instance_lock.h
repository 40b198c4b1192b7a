// The single-instance guard: an exclusive lock on a file, held until the process ends. A
// second process that asks for the same file is refused. The lock dies with its process, so
// a crashed copy never blocks the next start.
//
// Beside it, a knock channel: the copy that holds the lock listens on a local socket, and a
// later copy that was refused knocks there so that the running copy can come to the front.
// Only processes of the same user are heard. The socket belongs in the per-user runtime folder,
// which stays writable when the program's data folder is not.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

enum class InstanceLockResult {
    ACQUIRED,        // this process holds it now (asking again in the same process too)
    HELD_ELSEWHERE,  // another process holds it
    UNAVAILABLE,     // the file cannot be opened or locked: nobody can tell
};

// Creates the file when missing and takes the lock without waiting. The lock belongs to the
// file itself (its device and inode), whatever path names it: the same process asking through
// another path that reaches the same file holds it already. A link at the name, or anything but
// a regular file, is UNAVAILABLE; in a folder that may not be written an existing file is still
// locked.
InstanceLockResult platform_instance_lock(const std::filesystem::path& file);
// Tests and fuzz targets only: lets go of every lock this process holds.
void platform_instance_release_all();

// The per-user folder for locks and sockets: $XDG_RUNTIME_DIR when it names a folder of this
// user that nobody else can write; else /tmp/<fallback_name>-<uid>, created with mode 0700 and
// used only when it is a real folder (not a link) of this user that nobody else can reach.
// Empty when neither is usable.
std::filesystem::path platform_runtime_folder(std::string_view fallback_name);

// The lock holder: listens on the local socket at path (a stale one left by a crashed copy is
// replaced) and calls on_knock, on a thread of its own, for each knock of a process of the same
// user. false when it cannot listen (no knocks will be heard). One listener per process.
bool platform_instance_listen(const std::filesystem::path& path, std::function<void()> on_knock);
// Stops listening, waits until on_knock is no longer running and removes the socket. Call it
// before whatever on_knock uses goes away. Nothing happens when not listening.
void platform_instance_stop_listening();

// A refused copy: knocks at the running copy's socket. true when a listener took the knock.
bool platform_instance_knock(const std::filesystem::path& path);
