// The single-instance guard on flock(2). The descriptor is kept open on purpose for the life
// of the process: closing it would release the lock.
#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <string>

namespace {

struct HeldLock {
    pid_t owner;  // a forked child inherits the table but not the right to the lock
    int fd;
};

// Files locked by this process, with their descriptors (never closed).
std::map<std::string, HeldLock>& held_locks() {
    static std::map<std::string, HeldLock> locks;
    return locks;
}

}  // namespace

InstanceLockResult platform_instance_lock(const std::filesystem::path& file) {
    const std::string key = file.string();
    const auto held = held_locks().find(key);
    if (held != held_locks().end() && held->second.owner == getpid()) {
        return InstanceLockResult::ACQUIRED;
    }
    const int fd = open(key.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return InstanceLockResult::UNAVAILABLE;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(fd);
        return error == EWOULDBLOCK ? InstanceLockResult::HELD_ELSEWHERE
                                    : InstanceLockResult::UNAVAILABLE;
    }
    held_locks()[key] = HeldLock{getpid(), fd};
    return InstanceLockResult::ACQUIRED;
}
