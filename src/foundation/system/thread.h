#pragma once

#include "platform/os/thread.h"

/// A recursive lock between console threads.
class nMutex {
public:
    nMutex() = default;
    nMutex(const nMutex&) = delete;
    nMutex& operator=(const nMutex&) = delete;

    void Lock() { OSLockMutex(&mutex); }
    void Unlock() { OSUnlockMutex(&mutex); }

private:
    OSMutex mutex;
};

/// Holds a mutex for its lifetime.
class nMutexLock {
public:
    explicit nMutexLock(nMutex& to_hold) : mutex(to_hold) { mutex.Lock(); }
    nMutexLock(const nMutexLock&) = delete;
    nMutexLock& operator=(const nMutexLock&) = delete;
    ~nMutexLock() { mutex.Unlock(); }

private:
    nMutex& mutex;
};

/// A console thread that runs Execute. Before Create and after Join, its operations do nothing.
class nThread {
public:
    static constexpr int default_priority = 20;

    nThread() = default;
    nThread(const nThread&) = delete;
    nThread& operator=(const nThread&) = delete;

    /// Cancels a thread that was not joined, without unwinding its stack.
    virtual ~nThread();

    /// Creates the thread, suspended: the first Resume starts it. False while an earlier one still runs.
    bool Create();

    void Resume();

    /// Stops the thread, which may be the calling one, until the next Resume.
    void Suspend();

    /// 0 is the highest priority and 31 the lowest; the main thread has 16.
    bool SetPriority(int priority);

    /// Waits until Execute has returned.
    void Join();

    /// The body of the thread.
    virtual void Execute() = 0;

private:
    OSThread thread;
    bool created = false;
};
