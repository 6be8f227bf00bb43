/*
 * Schedules cooperative threads, each on its own fiber, by priority and then by turn. A call
 * changes the state of some thread, and Reschedule then picks the first that can run and switches
 * to it, or waits for interrupts while there is none. What a blocked thread waits for is only an
 * address in its record, so waking means searching the list for that address. A thread that ends
 * cannot free the stack it stands on; it leaves its fiber in retired_fiber for the next one to
 * delete.
 */
#include "platform/os/thread.h"

#include "platform/os/exit.h"
#include "platform/os/fiber.h"
#include "platform/os/interrupt.h"
#include "platform/os/kernel.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <tuple>
#include <utility>

// There are only ever a handful of threads, so one list serves as the run queue and as every wait queue. Each call
// changes states under an OSInterruptLock, whose end delivers interrupts and lets a higher priority take over.

using console::Alarm;
using console::Fiber;
using State = OSThread::State;
namespace kernel = console::kernel;

namespace {

constinit Fiber main_fiber;
constinit OSThread main_thread = {.state = State::Runnable, .serial = 1, .fiber = &main_fiber};

/// Is current from the end of the running thread, whose record may go away, until the switch to another.
constinit OSThread ended_thread;

OSThread* current = &main_thread;
OSThread* threads = &main_thread;
uint64_t last_serial = 1;
uint64_t last_turn = 0;

/// The fiber of a thread that ended while running on it. The next thread deletes it.
Fiber* retired_fiber = nullptr;

bool IsValidPriority(int priority)
{
    return priority >= OS_PRIORITY_HIGHEST && priority <= OS_PRIORITY_LOWEST;
}

bool CanRun(const OSThread& thread)
{
    return thread.state == State::Runnable && thread.suspensions == 0;
}

/// The first in line among the threads that match, or null.
template <typename Predicate>
OSThread* FindFirst(Predicate matches)
{
    // A lower number outranks a higher one, and the older turn wins a tie: of (16, turn 9), (16,
    // turn 5) and (20, turn 1), the second is first.
    OSThread* best = nullptr;
    for (OSThread* thread = threads; thread; thread = thread->next) {
        if (matches(*thread) &&
            (!best || std::tie(thread->priority, thread->turn) < std::tie(best->priority, best->turn)))
            best = thread;
    }
    return best;
}

void SetState(OSThread& thread, State state, void* awaited = nullptr)
{
    thread.state = state;
    thread.awaited = awaited;
    // A new turn puts the thread behind the others of its priority.
    thread.turn = ++last_turn;
}

template <typename Predicate>
void WakeAll(Predicate matches)
{
    // The predicate must not match a runnable thread, or this would never end. Waking in line
    // order hands out rising turns, so equals keep their order.
    while (OSThread* thread = FindFirst(matches))
        SetState(*thread, State::Runnable);
}

auto IsWaitingFor(State state, const void* awaited)
{
    return [=](const OSThread& thread) { return thread.state == state && thread.awaited == awaited; };
}

void SwitchTo(OSThread& next)
{
    // Set before the jump, since a new fiber learns from `current` which thread it runs.
    OSThread& previous = *std::exchange(current, &next);
    if (&previous == &ended_thread)
        retired_fiber->ExitTo(*next.fiber);
    // Returns when another thread switches back here, perhaps much later. If that thread ended,
    // its fiber can now go, as nothing runs on it any more.
    previous.fiber->SwitchTo(*next.fiber);
    delete std::exchange(retired_fiber, nullptr);
}

void RequireThreadContext()
{
    // A handler runs on the stack of the thread it interrupted, so waiting would stop that thread
    // instead.
    if (console::IsInInterrupt())
        OSPanic(__FILE__, __LINE__, "An interrupt handler tried to wait.");
}

void Wait(State state, void* awaited)
{
    RequireThreadContext();
    SetState(*current, state, awaited);
    kernel::Reschedule();
}

/// A thread that may no longer run has to stop even with interrupts off.
void StopIfNotRunnable()
{
    // In a handler this can wait, because a look for the next thread follows the handlers.
    if (!CanRun(*current) && !console::IsInInterrupt())
        kernel::Reschedule();
}

void Unlist(OSThread& thread)
{
    OSThread** link = &threads;
    while (*link != &thread)
        link = &(*link)->next;
    *link = thread.next;
}

void End(OSThread& thread)
{
    // The alarm lies on the sleeper's stack, so it has to leave the queue before the stack goes.
    // SetState clears `awaited`, so this comes first.
    if (thread.state == State::Sleeping)
        static_cast<Alarm*>(thread.awaited)->Cancel();
    SetState(thread, State::Ended);
    Unlist(thread);

    WakeAll(IsWaitingFor(State::Joining, &thread));
    // These try again in OSLockMutex, where an owner that is no longer listed does not count.
    WakeAll([&](const OSThread& other) {
        return other.state == State::AwaitingMutex && static_cast<OSMutex*>(other.awaited)->owner == thread.serial;
    });

    Fiber* fiber = std::exchange(thread.fiber, nullptr);
    if (&thread == current) {
        // From here `current` is a record that can never run, so the next Reschedule leaves this
        // stack for good.
        retired_fiber = fiber;
        current = &ended_thread;
    } else {
        delete fiber;
    }
}

void RunCurrentThread()
{
    // A first switch to a thread arrives here and not behind the jump in SwitchTo, so the clean-up
    // is needed here too.
    delete std::exchange(retired_fiber, nullptr);
    OSThread& thread = *current;
    // Reschedule switched here with interrupts off, and a new thread has no saved state to
    // restore.
    OSRestoreInterrupts(true);
    thread.result = thread.entry(thread.argument);
    // Does not return, as the thread ends itself. The result is stored before that, for those who
    // join.
    OSCancelThread(&thread);
}

bool IsHeldByAnother(const OSMutex& mutex)
{
    // Serials are not reused as a record may be, so a mutex whose owner has ended counts as free.
    return mutex.owner != current->serial &&
           FindFirst([&](const OSThread& thread) { return thread.serial == mutex.owner; });
}

} // namespace

bool OSCreateThread(OSThread* thread, void* (*entry)(void*), void* argument, int priority)
{
    // A record in use is refused, since it is still linked into the list. The new thread starts
    // suspended once and needs OSResumeThread to run.
    if (thread->state != State::Ended || !IsValidPriority(priority))
        return false;
    auto fiber = std::make_unique<Fiber>();
    if (!fiber->Start(RunCurrentThread))
        return false;

    *thread = {.state = State::Runnable,
               .priority = priority,
               .suspensions = 1,
               .serial = ++last_serial,
               .entry = entry,
               .argument = argument,
               .fiber = fiber.release(),
               .next = threads};
    threads = thread;
    return true;
}

void OSSuspendThread(OSThread* thread)
{
    const OSInterruptLock lock;
    ++thread->suspensions;
    StopIfNotRunnable();
}

void OSResumeThread(OSThread* thread)
{
    const OSInterruptLock lock;
    // Suspensions nest: after two, only the second resume puts the thread back in line. A resume
    // too many does nothing.
    if (thread->suspensions > 0 && --thread->suspensions == 0)
        thread->turn = ++last_turn;
}

bool OSSetThreadPriority(OSThread* thread, int priority)
{
    if (!IsValidPriority(priority))
        return false;
    const OSInterruptLock lock;
    // A real change sends the thread to the back of its new priority; setting the same one keeps
    // its place.
    if (std::exchange(thread->priority, priority) != priority)
        thread->turn = ++last_turn;
    return true;
}

void* OSJoinThread(OSThread* thread)
{
    const OSInterruptLock lock;
    if (thread->state != State::Ended)
        Wait(State::Joining, thread);
    return thread->result;
}

void OSCancelThread(OSThread* thread)
{
    if (thread->state == State::Ended || thread == &main_thread)
        return;
    const OSInterruptLock lock;
    End(*thread);
    // A thread that cancels itself stops here, and its lock never ends; the next thread brings
    // back its own interrupt state.
    StopIfNotRunnable();
}

OSThread* OSGetCurrentThread()
{
    return current;
}

void OSSleepTicks(OSTime ticks)
{
    RequireThreadContext();
    const OSInterruptLock lock;
    // Goes before the lock does, being declared after it, and stays on this stack for the whole
    // sleep.
    Alarm alarm([sleeper = current] { SetState(*sleeper, State::Runnable); });
    alarm.Set(console::PeekTime() + std::max<OSTime>(ticks, 0));
    Wait(State::Sleeping, &alarm);
}

// Nothing to set up: the waiting threads hold the queue's address, not the queue them.
void OSInitThreadQueue(OSThreadQueue*) {}

void OSSleepThread(OSThreadQueue* queue)
{
    const OSInterruptLock lock;
    Wait(State::InQueue, queue);
}

void OSWakeupThread(OSThreadQueue* queue)
{
    const OSInterruptLock lock;
    WakeAll(IsWaitingFor(State::InQueue, queue));
}

void OSLockMutex(OSMutex* mutex)
{
    const OSInterruptLock lock;
    // A loop, because all who waited for an ended owner wake together and only the first gets the
    // mutex.
    while (IsHeldByAnother(*mutex))
        Wait(State::AwaitingMutex, mutex);
    // An heir of OSUnlockMutex already owns it with depth 0. Otherwise this also clears the depth
    // that an ended owner left.
    if (mutex->owner != current->serial)
        *mutex = {.owner = current->serial};
    ++mutex->depth;
}

void OSUnlockMutex(OSMutex* mutex)
{
    const OSInterruptLock lock;
    if (mutex->owner != current->serial || --mutex->depth > 0)
        return;
    *mutex = {};
    // Handed over directly, so the unlocking thread cannot take it again before the heir has run.
    if (OSThread* heir = FindFirst(IsWaitingFor(State::AwaitingMutex, mutex))) {
        mutex->owner = heir->serial;
        SetState(*heir, State::Runnable);
    }
}

void kernel::Reschedule()
{
    // Kept on the caller's own stack, so each thread gets its own state back however the others
    // left the flag.
    const bool interrupts_were_enabled = ExchangeInterruptsEnabled(false);
    OSThread* next = nullptr;
    while (!(next = FindFirst(CanRun)))
        AwaitInterrupt();
    // A waiting thread may be the one that wakes; it then returns without any switch.
    if (next != current)
        SwitchTo(*next);
    ExchangeInterruptsEnabled(interrupts_were_enabled);
}

bool kernel::IsOnMainThread()
{
    return current == &main_thread;
}

void kernel::AbandonThreads(OSThread* thread)
{
    // Both pointers are copied before the loop, since End changes `current`. If they are the same
    // thread, the second round finds it ended.
    for (OSThread* abandoned : {thread, current}) {
        if (abandoned->state != State::Ended) {
            abandoned->fiber->KeepStack();
            End(*abandoned);
        }
    }
    // The thread may have left from inside a handler; with the flag still set, no interrupt would
    // be delivered again.
    AbandonInterrupt();
    Reschedule();
    std::abort();
}

void kernel::ResetThreads()
{
    // Searches anew each time, because End takes the thread out of the list.
    while (OSThread* thread = FindFirst([](const OSThread& other) { return &other != &main_thread; }))
        End(*thread);
    main_thread.priority = OS_PRIORITY_MAIN;
}
