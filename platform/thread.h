// A worker thread with a chosen stack size that can be joined with a time limit. Standard
// threads offer neither. The thread object must outlive the thread: its destructor joins.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

#include <pthread.h>

class PlatformThread {
  public:
    PlatformThread() = default;
    ~PlatformThread();  // joins a thread that was started and not joined yet
    PlatformThread(const PlatformThread&) = delete;
    PlatformThread& operator=(const PlatformThread&) = delete;

    // Starts body on a new thread with at least stack_bytes of stack. false when it could
    // not be started or was started before.
    bool start(std::function<void()> body, size_t stack_bytes);
    // Waits up to timeout_ms for the body to return, then joins it: true when it has ended
    // (or never started), false when it is still running.
    bool join_for(uint32_t timeout_ms);
    bool started() const { return started_; }
    // True from start until the body has returned.
    bool running() const;

  private:
    static void* entry(void* self);

    std::function<void()> body_;
    pthread_t thread_{};
    bool started_ = false;
    bool joined_ = false;
    mutable std::mutex mutex_;
    std::condition_variable ended_changed_;
    bool ended_ = false;
};
