/*
 * Checks the scheduler: order by priority, sleeping, suspending, mutexes, cancelling and
 * power-off. A smaller number is a higher priority, and the test body counts as a thread of
 * priority 16: a spawned thread of 15 overtakes it, one of 16 has to wait. Threads and handlers
 * append to one trace, whose order tells who ran when.
 */
#include "platform/os/thread.h"

#include "platform/os/interrupt.h"
#include "support/platform/console_test.h"

#include <list>
#include <string>

namespace {

constexpr OSTime ms = OSMillisecondsToTicks(1);

class ThreadTest : public ConsoleTest {
protected:
    // Some threads loop for ever, and their bodies refer to locals of a test that are gone by now.
    // They must be cancelled before the records they run on are destroyed.
    ~ThreadTest() override
    {
        for (Task& task : tasks)
            OSCancelThread(&task.thread);
    }

    /// The thread's result is the address of its record.
    OSThread* Spawn(int priority, std::function<void()> body)
    {
        Task& task = tasks.emplace_back();
        task.body = std::move(body);
        const auto entry = [](void* running) -> void* {
            static_cast<Task*>(running)->body();
            return OSGetCurrentThread();
        };
        EXPECT_TRUE(OSCreateThread(&task.thread, entry, &task, priority));
        // A created thread is suspended until this call. One of higher priority than the caller
        // runs before Spawn returns.
        OSResumeThread(&task.thread);
        return &task.thread;
    }

    std::function<void()> Note(char letter)
    {
        return [this, letter] { trace += letter; };
    }

    std::string trace;

private:
    struct Task {
        OSThread thread;
        std::function<void()> body;
    };

    // A list, because threads keep pointers to their records while later spawns add more, and a
    // list never moves its elements.
    std::list<Task> tasks;
};

TEST_F(ThreadTest, ThreadsRunByPriorityThenByArrival)
{
    OSThread* last = Spawn(31, Note('e'));
    Spawn(20, Note('c'));
    Spawn(20, Note('d'));
    Spawn(16, Note('b'));
    OSThread* promoted = Spawn(25, Note('P'));
    Spawn(15, Note('H'));
    OSGetTime();
    EXPECT_EQ(trace, "H");

    // Priorities end at 31, so 32 is refused and changes nothing.
    EXPECT_FALSE(OSSetThreadPriority(promoted, 32));
    EXPECT_TRUE(OSSetThreadPriority(promoted, 0));
    EXPECT_EQ(trace, "HP");

    // Waiting for the lowest thread lets the others finish first: 16, then both of 20 in order of
    // arrival, then 31.
    EXPECT_EQ(OSJoinThread(last), last);
    EXPECT_EQ(trace, "HPbcde");
}

TEST_F(ThreadTest, ASleeperPreemptsALowerThreadThatPollsTheClock)
{
    const OSTime start = console::PeekTime();
    Spawn(8, [&] {
        for (;;) {
            OSSleepTicks(5 * ms);
            trace += std::to_string((console::PeekTime() - start) / ms) + ' ';
        }
    });
    // This loop never sleeps, so the spawned thread gets in only if a clock read can switch
    // threads. Its fourth wake-up, at 20 ms, lies beyond the end.
    while (OSGetTime() - start < 17 * ms) {
    }
    EXPECT_EQ(trace, "5 10 15 ");
}

TEST_F(ThreadTest, AThreadResumedByAnInterruptTakesOverWhenThatReturns)
{
    OSThread* worker = Spawn(1, [&] {
        for (;;) {
            OSSuspendThread(OSGetCurrentThread());
            trace += 'w';
        }
    });
    console::Alarm alarm([&] {
        OSResumeThread(worker);
        // The worker is no longer suspended here, so this second call must not be saved up as an
        // extra turn, which would show as another 'w'.
        OSResumeThread(worker);
        trace += 'i';
    });
    alarm.Raise();
    trace += 'm';
    alarm.Raise();
    EXPECT_EQ(trace, "iwmiw");

    // The worker has already suspended itself, so this makes two suspensions, and one resume
    // leaves it stopped.
    OSSuspendThread(worker);
    OSResumeThread(worker);
    EXPECT_EQ(trace, "iwmiw") << "suspensions are counted";
}

TEST_F(ThreadTest, SleepingWithInterruptsOffLetsThemInAndComesBackWithThemOff)
{
    OSThreadQueue queue, other_queue;
    for (const int priority : {9, 3})
        Spawn(priority, [&, priority] {
            OSSleepThread(&queue);
            trace += std::to_string(priority);
        });
    Spawn(2, [&] {
        OSSleepThread(&other_queue);
        trace += 'x';
    });
    console::Alarm alarm([&] { OSWakeupThread(&queue); });
    alarm.Set(4 * ms);

    const OSInterruptLock lock;
    // The alarm can end this wait only if sleeping lets interrupts in despite the lock. Both woken
    // threads outrank the test and run first, 3 before 9 although 9 queued first.
    OSSleepThread(&queue);
    EXPECT_EQ(trace, "39");
    EXPECT_EQ(console::PeekTime(), 4 * ms);
    EXPECT_FALSE(OSDisableInterrupts());
}

TEST_F(ThreadTest, AMutexIsRecursiveAndPassesToTheHighestWaiter)
{
    OSMutex mutex;
    const auto take = [&](char letter) {
        return [&, letter] {
            OSUnlockMutex(&mutex); // Not the owner.
            OSLockMutex(&mutex);
            trace += letter;
            OSUnlockMutex(&mutex);
        };
    };
    OSLockMutex(&mutex);
    OSLockMutex(&mutex);
    Spawn(20, take('c'));
    Spawn(10, take('b'));
    Spawn(5, take('a'));
    OSSleepTicks(ms);
    // The mutex was locked twice, so it stays taken after this.
    OSUnlockMutex(&mutex);
    EXPECT_EQ(trace, "");

    // 'a' and 'b' outrank the test and finish before this returns. 'c' is handed the mutex but
    // cannot run until the test waits for it.
    OSUnlockMutex(&mutex);
    EXPECT_EQ(trace, "ab");
    OSLockMutex(&mutex);
    EXPECT_EQ(trace, "abc") << "the low thread already owned it";
}

TEST_F(ThreadTest, CancellingASleeperReleasesItsMutexAndItsJoiners)
{
    OSMutex mutex;
    OSThread* sleeper = Spawn(5, [&] {
        OSLockMutex(&mutex);
        OSLockMutex(&mutex);
        OSSleepTicks(ms);
        trace += 'x';
    });
    Spawn(6, [&] { trace += OSJoinThread(sleeper) ? '?' : 'j'; });
    Spawn(7, [&] {
        OSLockMutex(&mutex);
        trace += 'l';
        OSUnlockMutex(&mutex);
        OSSleepTicks(10 * ms);
    });
    // Must free the mutex although it was locked twice, and give the joiner a null result.
    OSCancelThread(sleeper);
    OSLockMutex(&mutex);
    // Nobody waited for the sleeper's wake-up at 1 ms.
    EXPECT_LT(console::PeekTime(), ms);
    OSSleepTicks(2 * ms);
    EXPECT_EQ(trace, "jl");
}

TEST_F(ThreadTest, AnInterruptMayCancelTheThreadItInterrupts)
{
    OSThread* poller = Spawn(20, [] {
        for (;;)
            OSGetTime();
    });
    // The poller runs while the test sleeps, so the alarm fires within one of its clock reads.
    console::Alarm alarm([&] { OSCancelThread(poller); });
    alarm.Set(ms);
    OSSleepTicks(2 * ms);
    EXPECT_EQ(OSJoinThread(poller), nullptr);
}

TEST_F(ThreadTest, PowerOffRunsHooksAndEndsThreadsAndAlarms)
{
    static std::string hooks;
    hooks.clear();
    const auto first = [] { hooks += '1'; };
    console::AtPowerOff(first);
    console::AtPowerOff([] { hooks += '2'; });
    console::AtPowerOff(first);
    Spawn(20, Note('t'));
    console::Alarm alarm(Note('a'));
    alarm.Set(ms);

    PowerCycle();
    OSSleepTicks(2 * ms);
    PowerCycle();
    // Hooks run in reverse order. The repeated one counts once, at its first place, and the second
    // power cycle finds none left.
    EXPECT_EQ(hooks, "21");
    EXPECT_EQ(trace, "");
}

} // namespace
