/*
 * Presses are latched in atomic flags and turned into callback calls later, when DeliverButtons
 * polls them, so pressing runs no callback itself. Presses that come before a delivery merge into
 * one.
 */
#include "platform/os/buttons.h"

#include "platform/os/kernel.h"

#include <atomic>
#include <utility>

namespace {

struct Button {
    std::atomic<bool> pressed = false;
    OSButtonCallback callback = nullptr;

    bool Deliver()
    {
        // This runs at every clock read, where a plain load is much cheaper than an exchange.
        if (!pressed)
            return false;
        // Cleared before the call, so that a press made while the callback runs stays pending for
        // a later delivery.
        pressed = false;
        if (callback)
            callback();
        return true;
    }

    void Reset()
    {
        pressed = false;
        callback = nullptr;
    }
};

constinit Button reset_button;
constinit Button power_button;

} // namespace

OSButtonCallback OSSetResetCallback(OSButtonCallback callback)
{
    return std::exchange(reset_button.callback, callback);
}

OSButtonCallback OSSetPowerCallback(OSButtonCallback callback)
{
    return std::exchange(power_button.callback, callback);
}

namespace console {

void PressReset()
{
    reset_button.pressed = true;
}

void PressPower()
{
    power_button.pressed = true;
}

bool kernel::DeliverButtons()
{
    // A delivered reset ends the expression: with both pressed, power waits for the next call.
    return reset_button.Deliver() || power_button.Deliver();
}

void kernel::ResetButtons()
{
    reset_button.Reset();
    power_button.Reset();
}

} // namespace console
