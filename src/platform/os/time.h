#pragma once

#include <cstdint>

/// Timer ticks: a span, or a moment counted from power-on.
using OSTime = int64_t;

/// The low 32 bits of the time. Wraps after about 71 s, so only unsigned differences mean anything.
using OSTick = uint32_t;

/// Ticks per second. Microseconds, audio samples and frames at 50 and 60 Hz are all whole numbers of ticks.
inline constexpr OSTime OS_TIMER_CLOCK = 60'000'000;

constexpr OSTime OSSecondsToTicks(int64_t seconds)
{
    return seconds * OS_TIMER_CLOCK;
}
constexpr OSTime OSMillisecondsToTicks(int64_t ms)
{
    return ms * (OS_TIMER_CLOCK / 1000);
}
constexpr OSTime OSMicrosecondsToTicks(int64_t us)
{
    return us * (OS_TIMER_CLOCK / 1'000'000);
}
constexpr int64_t OSTicksToMilliseconds(OSTime ticks)
{
    return ticks / OSMillisecondsToTicks(1);
}
constexpr int64_t OSTicksToMicroseconds(OSTime ticks)
{
    return ticks / OSMicrosecondsToTicks(1);
}

/// Delivers the interrupts that are due, then reads the clock. On the virtual clock this costs a microsecond, so that
/// a loop that polls the time comes to an end.
OSTime OSGetTime();
OSTick OSGetTick();

/// Lets other threads, of any priority, run until `ticks` have passed.
void OSSleepTicks(OSTime ticks);

namespace console {

/// The time, at no cost and without delivering interrupts: for the console's own libraries and for tests.
OSTime PeekTime();

} // namespace console
