#pragma once
// A worker thread with a running flag that its body polls. Subclasses put the
// body in threadedFunction and loop while isThreadRunning() holds.
#include <atomic>
#include <mutex>
#include <thread>

class ofThread {
public:
    ofThread() = default;
    ofThread(const ofThread&) = delete;
    ofThread& operator=(const ofThread&) = delete;
    // Stops and joins a thread still running. A subclass whose body uses its own
    // fields must stop it in its own destructor, before those fields go.
    virtual ~ofThread();

    // Sets the running flag and starts threadedFunction on a new thread. A thread
    // that still runs is left running and a warning is logged. A body that has
    // ended on its own is joined first. `blocking` and `verbose` are accepted for
    // the toolkit's signature: lock() always blocks, and nothing extra is logged.
    void startThread(bool blocking = true, bool verbose = false);
    // Clears the running flag; the body ends at its next check. Safe from the
    // body itself.
    void stopThread();
    // Waits until the body has ended (clearing the flag first when `stop`). Never
    // call it from the body.
    void waitForThread(bool stop = true);
    bool isThreadRunning() const { return threadRunning.load(); }

    // The thread's own lock, for data shared between the body and its owner.
    void lock() { threadMutex.lock(); }
    void unlock() { threadMutex.unlock(); }

protected:
    virtual void threadedFunction() = 0;

    std::atomic<bool> threadRunning{false};
    std::mutex threadMutex;

private:
    void joinIfDone();
    std::thread worker;
    std::mutex controlLock;  // start and wait from different threads
};
