/*
 * Keeps the console's time in ticks, from either a virtual counter or the host's steady clock.
 * StartClock picks the kind and starts both at start_time. The virtual counter then moves only
 * when OSGetTime charges for a read or IdleUntil jumps ahead.
 */
#include "platform/os/time.h"

#include "platform/os/interrupt.h"
#include "platform/os/kernel.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace {

using HostClock = std::chrono::steady_clock;
using Ticks = std::chrono::duration<OSTime, std::ratio<1, OS_TIMER_CLOCK>>;

/// The engine counts in 0.1 ms and takes 0 for "no reading yet", so the clock starts just past that.
constexpr OSTime start_time = OSMicrosecondsToTicks(100);
constexpr OSTime virtual_read_cost = OSMicrosecondsToTicks(1);

console::ClockKind clock_kind = console::ClockKind::Virtual;
OSTime virtual_time = start_time;
constinit HostClock::time_point host_start;

void SleepOnHost(Ticks span)
{
    const auto seconds = std::chrono::floor<std::chrono::seconds>(span);
    // Rounded up, so the host never gets a shorter span than asked: one tick of 16.67 ns becomes
    // 17 ns.
    const auto rest = std::chrono::ceil<std::chrono::nanoseconds>(span - seconds);
    const timespec request = {seconds.count(), rest.count()};
    nanosleep(&request, nullptr);
}

} // namespace

OSTime OSGetTime()
{
    virtual_time += virtual_read_cost;
    // Delivered after the charge, so that an interrupt falling due within that microsecond is not
    // left for the next read.
    console::DeliverInterrupts();
    return console::PeekTime();
}

OSTick OSGetTick()
{
    return static_cast<OSTick>(OSGetTime());
}

namespace console {

OSTime PeekTime()
{
    if (clock_kind == ClockKind::Virtual)
        return virtual_time;
    return start_time + std::chrono::duration_cast<Ticks>(HostClock::now() - host_start).count();
}

void kernel::StartClock(ClockKind kind)
{
    clock_kind = kind;
    virtual_time = start_time;
    host_start = HostClock::now();
}

void kernel::IdleUntil(OSTime time)
{
    // A moment already past leaves the clock alone, so time never runs backwards.
    if (clock_kind == ClockKind::Virtual)
        virtual_time = std::max(virtual_time, time);
    else if (const OSTime span = time - PeekTime(); span > 0)
        SleepOnHost(Ticks(span));
}

} // namespace console
