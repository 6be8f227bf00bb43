#pragma once

#include "platform/console.h"
#include "platform/os/time.h"

// How the parts of the OS library reach each other. Nothing outside the console core includes this.

struct OSThread;

namespace console::kernel {

void StartClock(ClockKind kind);

/// Jumps to `time`, or sleeps until then. A signal ends the sleep early.
void IdleUntil(OSTime time);

/// Sets the flag alone, delivering nothing, and returns what it was.
bool ExchangeInterruptsEnabled(bool enabled);

/// For when no thread can run: runs the interrupts that are due, or else waits for the next alarm.
void AwaitInterrupt();

/// Forgets that a handler is running, because it will never return.
void AbandonInterrupt();

void CancelAllAlarms();

/// Calls back for the buttons that were pressed; false when none was.
bool DeliverButtons();
void ResetButtons();

/// Runs whichever thread should run, and returns when that is the caller again.
void Reschedule();

bool IsOnMainThread();

/// Ends `thread` and the running one. Their stacks are kept, since live objects may point into them.
[[noreturn]] void AbandonThreads(OSThread* thread);

/// Leaves only the main thread, at its usual priority.
void ResetThreads();

/// Turns interrupts off and leaves them so.
void RunPowerOffHooks();

} // namespace console::kernel
