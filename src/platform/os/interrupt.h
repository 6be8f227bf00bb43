#pragma once

#include "platform/os/time.h"

#include <functional>

// An interrupt is a callback that runs inside a console call (a clock read, a sleep, a wait, a disc poll) while
// interrupts are enabled. It runs with interrupts off, never nests and must not wait. If it makes a thread runnable
// that outranks the interrupted one, that thread takes over as soon as the interrupt returns.

/// Holds back interrupts and pre-emption, and returns whether interrupts were enabled. The state belongs to the calling
/// thread: while that waits, interrupts are delivered again.
bool OSDisableInterrupts();

/// Sets the state that OSDisableInterrupts returned. Enabling delivers whatever was held back.
void OSRestoreInterrupts(bool enabled);

/// Keeps interrupts off for its lifetime.
class OSInterruptLock {
public:
    OSInterruptLock() = default;
    OSInterruptLock(const OSInterruptLock&) = delete;
    OSInterruptLock& operator=(const OSInterruptLock&) = delete;
    ~OSInterruptLock() { OSRestoreInterrupts(were_enabled); }

private:
    const bool were_enabled = OSDisableInterrupts();
};

namespace console {

/// A source of interrupts, which is how a device keeps time. Alarms fire in the order of their times, and those of one
/// time in the order they were set. A handler may set or cancel any alarm, but not destroy its own. Main host thread
/// only, like every console call.
class Alarm {
public:
    /// What a periodic alarm does about the periods that went by while it could not be delivered.
    enum class Missed : uint8_t {
        Collapse, ///< They fire as one, and the alarm keeps its phase.
        CatchUp,  ///< Each of them fires.
    };

    explicit Alarm(std::function<void()> on_fire);
    Alarm(const Alarm&) = delete;
    Alarm& operator=(const Alarm&) = delete;
    ~Alarm();

    /// Fires once, at `time` since power-on or as soon as possible after it. Replaces any earlier setting.
    void Set(OSTime time);

    /// Fires at `first` and then every `interval`.
    void SetPeriodic(OSTime first, OSTime interval, Missed missed_periods);

    /// Fires now, after the alarms that are overdue; with interrupts off, as soon as they are enabled.
    void Raise();

    void Cancel();
    bool IsSet() const { return set; }

private:
    friend class AlarmQueue;

    std::function<void()> handler;
    OSTime due = 0;
    OSTime period = 0; ///< 0 for an alarm that fires once.
    Missed missed = Missed::Collapse;
    bool set = false;
    Alarm* next = nullptr;
};

/// Delivers the interrupts that are due, unless interrupts are off. For console calls that the runtime polls.
void DeliverInterrupts();

bool IsInInterrupt();

} // namespace console
