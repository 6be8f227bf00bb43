/*
 * Delivers interrupts by polling: alarms wait in a list sorted by time, and RunHandlers fires the
 * due ones along with the button callbacks. A running thread gets there through DeliverInterrupts,
 * which reschedules afterwards because a handler may have made another thread runnable;
 * AwaitInterrupt serves when no thread can run. One flag holds interrupts off, and a second one,
 * set while handlers run, keeps them from nesting.
 */
#include "platform/os/interrupt.h"

#include "platform/os/exit.h"
#include "platform/os/kernel.h"

#include <utility>

namespace console {

/// The alarms that are set, earliest first.
class AlarmQueue {
public:
    bool IsEmpty() const { return !head; }
    OSTime GetNextTime() const { return head->due; }

    void Insert(Alarm& alarm)
    {
        Alarm** link = &head;
        // Going past equal times keeps the order of setting: a new 20 in 10, 20, 30 lands before
        // 30.
        while (*link && (*link)->due <= alarm.due)
            link = &(*link)->next;
        alarm.next = std::exchange(*link, &alarm);
        alarm.set = true;
    }

    void Remove(Alarm& alarm)
    {
        // The alarm must be in the list, since the walk has no other end; Cancel checks `set`
        // first.
        Alarm** link = &head;
        while (*link != &alarm)
            link = &(*link)->next;
        *link = alarm.next;
        alarm.set = false;
    }

    void Clear()
    {
        while (head)
            Remove(*head);
    }

    /// False when no alarm is due at `now`.
    bool FireNext(OSTime now)
    {
        if (!head || head->due > now)
            return false;
        Alarm& alarm = *head;
        // The alarm leaves the list, and a periodic one is back in it, before the handler runs, so
        // the handler may cancel or set it again.
        Remove(alarm);
        // Due at 100 with period 10 and delivered at 135, Collapse skips 3 periods and sets 140,
        // while CatchUp sets 110, which the same round fires again.
        if (alarm.period > 0) {
            const OSTime skipped = alarm.missed == Alarm::Missed::Collapse ? (now - alarm.due) / alarm.period : 0;
            alarm.due += (skipped + 1) * alarm.period;
            Insert(alarm);
        }
        alarm.handler();
        return true;
    }

private:
    Alarm* head = nullptr;
};

namespace {

constinit AlarmQueue alarms;
bool interrupts_enabled = true;
bool in_interrupt = false;

/// What counts as due while handlers run. It stands still meanwhile, or a handler slower than its period would keep
/// the threads from ever running again.
OSTime delivery_time = 0;

/// False when nothing was due.
bool RunHandlers()
{
    const bool were_enabled = std::exchange(interrupts_enabled, false);
    in_interrupt = true;
    delivery_time = PeekTime();

    bool any = false;
    while (kernel::DeliverButtons() || alarms.FireNext(delivery_time))
        any = true;

    in_interrupt = false;
    interrupts_enabled = were_enabled;
    return any;
}

} // namespace

Alarm::Alarm(std::function<void()> on_fire) : handler(std::move(on_fire)) {}

Alarm::~Alarm()
{
    Cancel();
}

void Alarm::Set(OSTime time)
{
    SetPeriodic(time, 0, Missed::Collapse);
}

void Alarm::SetPeriodic(OSTime first, OSTime interval, Missed missed_periods)
{
    Cancel();
    due = first;
    period = interval;
    missed = missed_periods;
    alarms.Insert(*this);
}

void Alarm::Raise()
{
    // A handler uses the round's frozen time, so that the alarm still fires in this round; the
    // clock may already be past it.
    Set(in_interrupt ? delivery_time : PeekTime());
    DeliverInterrupts();
}

void Alarm::Cancel()
{
    if (set)
        alarms.Remove(*this);
}

void DeliverInterrupts()
{
    if (!interrupts_enabled || in_interrupt)
        return;
    RunHandlers();
    kernel::Reschedule();
}

bool IsInInterrupt()
{
    return in_interrupt;
}

bool kernel::ExchangeInterruptsEnabled(bool enabled)
{
    return std::exchange(interrupts_enabled, enabled);
}

void kernel::AwaitInterrupt()
{
    if (RunHandlers())
        return;
    if (alarms.IsEmpty())
        OSPanic(__FILE__, __LINE__, "Deadlock: every thread waits and no alarm is set.");
    // Fires nothing itself: the caller finds still no thread to run and calls again, and then the
    // alarm is due.
    IdleUntil(alarms.GetNextTime());
}

void kernel::AbandonInterrupt()
{
    in_interrupt = false;
}

void kernel::CancelAllAlarms()
{
    alarms.Clear();
}

} // namespace console

bool OSDisableInterrupts()
{
    return console::kernel::ExchangeInterruptsEnabled(false);
}

void OSRestoreInterrupts(bool enabled)
{
    console::kernel::ExchangeInterruptsEnabled(enabled);
    console::DeliverInterrupts();
}
