#pragma once

#include <cstdint>

// The console has one core. Its threads are fibers on the host's main thread: the runnable one of the highest priority
// runs until it waits or is outranked, and threads of one priority never pre-empt each other.

inline constexpr int OS_PRIORITY_HIGHEST = 0;
inline constexpr int OS_PRIORITY_MAIN = 16;
inline constexpr int OS_PRIORITY_LOWEST = 31;

namespace console {
class Fiber;
} // namespace console

/// Something that threads wait for. Only its address matters.
struct OSThreadQueue {};

/// A recursive lock, which needs no setting up. A thread that ends releases the ones it holds.
struct OSMutex {
    uint64_t owner = 0; ///< A thread's serial; 0 for none.
    int depth = 0;
};

/// The record of a thread. Its fields are the scheduler's; it must stay in place until the thread has ended.
struct OSThread {
    enum class State : uint8_t { Ended, Runnable, InQueue, AwaitingMutex, Joining, Sleeping };

    State state = State::Ended;
    int priority = OS_PRIORITY_MAIN;
    int suspensions = 0;
    uint64_t serial = 0;
    uint64_t turn = 0;       ///< When it entered its state; the earliest goes first among equal priorities.
    void* awaited = nullptr; ///< The queue, mutex, thread or alarm that its state refers to.
    void* (*entry)(void*) = nullptr;
    void* argument = nullptr;
    void* result = nullptr;
    console::Fiber* fiber = nullptr; ///< Owned until the thread ends.
    OSThread* next = nullptr;        ///< In the list of threads that have not ended.
};

/// Creates a suspended thread on a roomy stack of the layer's own. False when the priority is out of range, the record
/// is in use or the host has no room for the stack.
bool OSCreateThread(OSThread* thread, void* (*entry)(void*), void* argument, int priority);

/// Suspensions are counted: a thread runs once each has been undone. Resuming one that is not suspended does nothing.
void OSSuspendThread(OSThread* thread);
void OSResumeThread(OSThread* thread);

/// False when the priority is out of range.
bool OSSetThreadPriority(OSThread* thread, int priority);

/// Waits until the thread has ended. Returns what its entry function returned, or null if it was cancelled.
void* OSJoinThread(OSThread* thread);

/// Ends a thread where it stands, without unwinding its stack. The main thread cannot be cancelled.
void OSCancelThread(OSThread* thread);

OSThread* OSGetCurrentThread();

/// Does nothing: a queue needs no setting up.
void OSInitThreadQueue(OSThreadQueue* queue);

/// Waits for the next OSWakeupThread on `queue`. Test the condition and sleep with interrupts off, or the wake-up may
/// come between the two.
void OSSleepThread(OSThreadQueue* queue);

/// Makes every thread in `queue` runnable.
void OSWakeupThread(OSThreadQueue* queue);

void OSLockMutex(OSMutex* mutex);

/// The last unlock hands the mutex to the waiting thread of the highest priority. Ignored unless the caller owns it.
void OSUnlockMutex(OSMutex* mutex);
