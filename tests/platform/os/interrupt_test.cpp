/*
 * Checks the clock, the alarms, the interrupt lock and the console's two buttons. Except in the
 * last test the clock is virtual, so handlers run at known points, such as a clock read, a sleep,
 * a Raise or the release of the last lock. Handlers append letters or times to a record, and the
 * tests compare its exact order.
 */
#include "platform/os/interrupt.h"

#include "platform/os/buttons.h"
#include "support/platform/console_test.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

using console::Alarm;
using testing::ElementsAre;

constexpr OSTime ms = OSMillisecondsToTicks(1);

class InterruptTest : public ConsoleTest {
protected:
    std::function<void()> Note(char letter)
    {
        return [this, letter] { trace += letter; };
    }

    std::string trace;
};

TEST_F(InterruptTest, VirtualTimeMovesOnlyByReadsAndSleeps)
{
    const OSTime start = console::PeekTime();
    EXPECT_GT(start, 0);
    // A read moves the clock by one microsecond and PeekTime does not, which explains the final 1
    // in 3'600'000'001 below.
    EXPECT_EQ(OSGetTime() - start, OSMicrosecondsToTicks(1));

    OSSleepTicks(OSSecondsToTicks(3600));
    EXPECT_EQ(OSTicksToMicroseconds(console::PeekTime() - start), 3'600'000'001);

    PowerCycle();
    EXPECT_EQ(console::PeekTime(), start);
}

TEST_F(InterruptTest, AlarmsFireByTimeThenByOrderOfSetting)
{
    Alarm a(Note('a')), b(Note('b')), c(Note('c')), moved(Note('m')), cancelled(Note('x'));
    moved.Set(1 * ms);
    b.Set(5 * ms);
    c.Set(5 * ms);
    a.Set(2 * ms);
    cancelled.Set(3 * ms);
    cancelled.Cancel();
    // Setting an alarm again replaces its time: it fires once at 6 ms and not at 1 ms.
    moved.Set(6 * ms);
    // The temporary dies at the end of this statement and takes its setting with it, so no 'y'
    // appears.
    Alarm(Note('y')).Set(4 * ms);

    while (OSGetTime() < 5 * ms) {
    }
    EXPECT_EQ(trace, "abc");
    OSSleepTicks(10 * ms);
    EXPECT_EQ(trace, "abcm");
}

TEST_F(InterruptTest, InterruptsWaitForTheOutermostLockAndNeverNest)
{
    Alarm inner(Note('i'));
    Alarm outer([&] {
        trace += '(';
        OSGetTime();
        // Raised inside a handler, this one stays pending until the outer handler returns: "()i"
        // and not "(i)".
        inner.Raise();
        trace += ')';
    });
    {
        const OSInterruptLock lock;
        {
            const OSInterruptLock nested;
            outer.Raise();
        }
        // Only the nested lock is gone, so this read must not deliver the interrupt yet.
        OSGetTime();
        EXPECT_EQ(trace, "");
    }
    EXPECT_EQ(trace, "()i");
}

TEST_F(InterruptTest, MissedPeriodsCollapseOrCatchUp)
{
    std::vector<int64_t> collapsed, caught_up;
    Alarm first([&] { collapsed.push_back(console::PeekTime() / ms); });
    Alarm second([&] { caught_up.push_back(console::PeekTime() / ms); });
    first.SetPeriodic(10 * ms, 10 * ms, Alarm::Missed::Collapse);
    second.SetPeriodic(10 * ms, 10 * ms, Alarm::Missed::CatchUp);
    {
        // The periods at 10, 20 and 30 ms pass under the lock. On release at 35 ms one alarm makes
        // a single call and the other three, and both then keep to the original grid with 40 ms,
        // not 45.
        const OSInterruptLock lock;
        while (OSGetTime() < 35 * ms) {
        }
    }
    OSSleepTicks(10 * ms);
    EXPECT_THAT(collapsed, ElementsAre(35, 40));
    EXPECT_THAT(caught_up, ElementsAre(35, 35, 35, 40));
}

TEST_F(InterruptTest, AHandlerSlowerThanItsPeriodDoesNotStarveThreads)
{
    int fired = 0;
    Alarm slow([&] {
        for (const OSTime end = OSGetTime() + 2 * ms; OSGetTime() < end;) {
        }
        // Ends the test even if the sleeping thread never gets its turn. Calls of 2 ms leave room
        // for about five in the 10 ms sleep.
        if (++fired == 100)
            slow.Cancel();
    });
    slow.SetPeriodic(ms, ms, Alarm::Missed::Collapse);
    OSSleepTicks(10 * ms);
    EXPECT_LT(fired, 10);
}

TEST_F(InterruptTest, ButtonsCallBackAsInterrupts)
{
    // The callbacks capture nothing, so their record is static and has to be cleared first.
    static std::string presses;
    presses.clear();
    OSSetResetCallback([] { presses += console::IsInInterrupt() ? 'R' : '?'; });
    OSSetPowerCallback([] { presses += 'P'; });

    console::PressReset();
    EXPECT_EQ(presses, "");
    OSGetTick();
    console::PressPower();
    OSSleepTicks(ms);
    console::PressReset();
    OSGetTick();
    EXPECT_EQ(presses, "RPR");
}

TEST_F(InterruptTest, TheHostClockSleepsAndFiresAlarms)
{
    // Real time passes here, so the final time has just a lower bound.
    PowerCycle({.clock = console::ClockKind::Host});
    const OSTime start = OSGetTime();
    Alarm alarm(Note('a'));
    alarm.Set(start + ms);
    OSSleepTicks(3 * ms);
    EXPECT_EQ(trace, "a");
    EXPECT_GE(OSGetTime(), start + 3 * ms);
}

} // namespace
