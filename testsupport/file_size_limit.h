// A storage that refuses writes: while a FileSizeLimit lives, the host lets no file of the
// process grow past the given size (writes beyond it fail as on a full disk, SIGXFSZ ignored).
// The limit is the whole process's, so a test keeps it around the one save it checks.
// Header-only; test-only.
#pragma once

#include <sys/resource.h>

#include <csignal>

class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ok_ = ::getrlimit(RLIMIT_FSIZE, &old_limit_) == 0;
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old_limit_;
        small.rlim_cur = bytes;
        ok_ = ok_ && ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit() {
        (void)::setrlimit(RLIMIT_FSIZE, &old_limit_);
        std::signal(SIGXFSZ, old_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    // false when the limit could not be set (the test then checks nothing).
    bool ok() const { return ok_; }

  private:
    rlimit old_limit_{};
    void (*old_handler_)(int) = nullptr;
    bool ok_ = false;
};
