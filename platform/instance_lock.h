// The single-instance guard: an exclusive lock on a file, held until the process ends. A
// second process that asks for the same file is refused. The lock dies with its process, so
// a crashed copy never blocks the next start.
#pragma once

#include <filesystem>

enum class InstanceLockResult {
    ACQUIRED,        // this process holds it now (asking again in the same process too)
    HELD_ELSEWHERE,  // another process holds it
    UNAVAILABLE,     // the file cannot be opened or locked: nobody can tell
};

// Creates the file when missing and takes the lock without waiting.
InstanceLockResult platform_instance_lock(const std::filesystem::path& file);
