// Worker threads on POSIX threads.
#include "platform/thread.h"

#include <chrono>

// Waits without limit, so a body that never returns blocks the destructor.
PlatformThread::~PlatformThread() {
    if (started_ && !joined_) pthread_join(thread_, nullptr);
}

bool PlatformThread::start(std::function<void()> body, size_t stack_bytes) {
    // started_ stays true after a join, so an object runs one thread at most; a failed start may
    // be tried again.
    if (started_) return false;
    body_ = std::move(body);
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return false;
    pthread_attr_setstacksize(&attr, stack_bytes);
    started_ = pthread_create(&thread_, &attr, &PlatformThread::entry, this) == 0;
    pthread_attr_destroy(&attr);
    return started_;
}

void* PlatformThread::entry(void* self) {
    auto* thread = static_cast<PlatformThread*>(self);
    thread->body_();
    {
        std::lock_guard<std::mutex> lock(thread->mutex_);
        thread->ended_ = true;
    }
    thread->ended_changed_.notify_all();
    return nullptr;
}

bool PlatformThread::join_for(uint32_t timeout_ms) {
    if (!started_ || joined_) return true;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // The predicate also covers a body that ended before this wait began, when its
        // notification found no waiter.
        if (!ended_changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                                     [this] { return ended_; })) {
            return false;
        }
    }
    // ended_ is set before entry has finished; this join waits out its notify, so the object is
    // not destroyed while ended_changed_ is in use.
    pthread_join(thread_, nullptr);
    joined_ = true;
    return true;
}

bool PlatformThread::running() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return started_ && !ended_;
}
