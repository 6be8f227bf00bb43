#pragma once

using OSButtonCallback = void (*)();

/// Sets what a press of the console's RESET or POWER button calls, as an interrupt, and returns the previous callback.
/// A callback stays until it is replaced or the console is powered off; without one a press is lost.
OSButtonCallback OSSetResetCallback(OSButtonCallback callback);
OSButtonCallback OSSetPowerCallback(OSButtonCallback callback);

namespace console {

/// The press is delivered with the next interrupts. Safe in a signal handler.
void PressReset();
void PressPower();

} // namespace console
