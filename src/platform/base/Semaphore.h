// A counting semaphore (the HTTP worker sleeps on one).
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace fw {

class Semaphore {
public:
    explicit Semaphore(int initial = 0) : count_(initial) {}
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // Adds one and wakes one waiter.
    void post() {
        {
            std::lock_guard lock(mutex_);
            ++count_;
        }
        cv_.notify_one();
    }
    // Waits until the count is above zero, then takes one.
    void wait() {
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [this] { return count_ > 0; });
        --count_;
    }
    // Takes one if there is one, without waiting.
    [[nodiscard]] bool tryWait() {
        std::lock_guard lock(mutex_);
        if (count_ <= 0) return false;
        --count_;
        return true;
    }
    // Waits at most `timeout`; whether one was taken.
    [[nodiscard]] bool waitFor(std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        if (!cv_.wait_for(lock, timeout, [this] { return count_ > 0; })) return false;
        --count_;
        return true;
    }
    [[nodiscard]] int value() const {
        std::lock_guard lock(mutex_);
        return count_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    int count_ = 0;
};

}  // namespace fw
