// The single-instance guard on flock(2), and the knock channel on a Unix-domain socket. The lock
// descriptor is kept open on purpose for the life of the process: closing it would release the
// lock.
#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace {

struct HeldLock {
    pid_t owner;  // a forked child inherits the table but not the right to the lock
    int fd;
};

// The files locked by this process by their identity (device and inode: the same file whatever
// path reached it), with their descriptors (never closed).
std::map<std::pair<dev_t, ino_t>, HeldLock>& held_locks() {
    static std::map<std::pair<dev_t, ino_t>, HeldLock> locks;
    return locks;
}

// A folder of this user that nobody else may write into (and, when private is set, nobody else
// may enter), not a symbolic link.
bool own_folder(const std::filesystem::path& folder, bool private_folder) {
    struct stat st {};
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    if (st.st_uid != geteuid()) return false;
    const mode_t forbidden = private_folder ? 077 : 022;
    return (st.st_mode & forbidden) == 0;
}

// The socket address of path; false when the path is too long for one.
bool socket_address(const std::filesystem::path& path, sockaddr_un* address) {
    const std::string text = path.string();
    *address = sockaddr_un{};
    address->sun_family = AF_UNIX;
    if (text.empty() || text.size() >= sizeof address->sun_path) return false;
    std::memcpy(address->sun_path, text.c_str(), text.size() + 1);
    return true;
}

struct Listener {
    std::mutex mutex;  // guards everything below
    int fd = -1;
    std::filesystem::path path;
    std::function<void()> on_knock;
    std::thread thread;
};

Listener& listener() {
    static Listener l;
    return l;
}

bool same_user(int connection) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == geteuid();
}

void listen_loop(int fd) {
    for (;;) {
        const int connection = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;  // shut down by platform_instance_stop_listening
        }
        const bool heard = same_user(connection);
        close(connection);
        if (!heard) continue;
        Listener& l = listener();
        std::lock_guard<std::mutex> lock(l.mutex);
        if (l.on_knock) l.on_knock();
    }
}

}  // namespace

InstanceLockResult platform_instance_lock(const std::filesystem::path& file) {
    // Never through a link: the lock is the file at that name. A folder that may not be written
    // still has its lock file read.
    int fd = open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && (errno == EACCES || errno == EROFS)) {
        fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (fd < 0) return InstanceLockResult::UNAVAILABLE;
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        return InstanceLockResult::UNAVAILABLE;
    }
    const std::pair<dev_t, ino_t> identity{status.st_dev, status.st_ino};
    const auto held = held_locks().find(identity);
    if (held != held_locks().end() && held->second.owner == getpid()) {
        close(fd);
        return InstanceLockResult::ACQUIRED;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(fd);
        return error == EWOULDBLOCK ? InstanceLockResult::HELD_ELSEWHERE
                                    : InstanceLockResult::UNAVAILABLE;
    }
    held_locks()[identity] = HeldLock{getpid(), fd};
    return InstanceLockResult::ACQUIRED;
}

void platform_instance_release_all() {
    for (auto& [identity, lock] : held_locks()) {
        if (lock.owner == getpid()) close(lock.fd);
    }
    held_locks().clear();
}

std::filesystem::path platform_runtime_folder(std::string_view fallback_name) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/' && own_folder(runtime, false)) return runtime;
    const std::filesystem::path folder =
        std::filesystem::path("/tmp") /
        (std::string(fallback_name) + "-" + std::to_string(static_cast<unsigned long>(geteuid())));
    // An existing folder is no error; whatever is there is checked below.
    static_cast<void>(mkdir(folder.c_str(), 0700));
    if (own_folder(folder, true)) return folder;
    return {};
}

bool platform_instance_listen(const std::filesystem::path& path, std::function<void()> on_knock) {
    Listener& l = listener();
    std::lock_guard<std::mutex> lock(l.mutex);
    if (l.fd >= 0) return false;
    sockaddr_un address{};
    if (!socket_address(path, &address)) return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // The caller holds the instance lock, so a socket still there is a dead copy's.
    unlink(path.c_str());
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, 4) != 0) {
        close(fd);
        return false;
    }
    l.fd = fd;
    l.path = path;
    l.on_knock = std::move(on_knock);
    l.thread = std::thread(listen_loop, fd);
    return true;
}

void platform_instance_stop_listening() {
    Listener& l = listener();
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(l.mutex);
        if (l.fd < 0) return;
        l.on_knock = nullptr;
        // Wakes the thread out of accept; it then ends.
        shutdown(l.fd, SHUT_RDWR);
        thread = std::move(l.thread);
    }
    if (thread.joinable()) thread.join();
    std::lock_guard<std::mutex> lock(l.mutex);
    close(l.fd);
    l.fd = -1;
    unlink(l.path.c_str());
    l.path.clear();
}

bool platform_instance_knock(const std::filesystem::path& path) {
    sockaddr_un address{};
    if (!socket_address(path, &address)) return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool heard =
        connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return heard;
}
