// The console's two buttons, and leaving the game.

#include "engine/device/mixer.h"
#include "foundation/system/log.h"
#include "platform/dvd/dvd.h"
#include "platform/os/exit.h"
#include "shell/home/home_menu.h"
#include "shell/shell.h"

#include <utility>

void WIIHome::HandlePowerAndReset()
{
    // Both requests are flags that stay set until a handler clears them, so a press that is
    // postponed comes up again at the next call.
    if (reset_called)
        HandleReset();
    if (power_called)
        HandlePower();
}

void WIIHome::HandleReset()
{
    LOG_INFO << "*** RESET ASKED";
    // The disabled bit is tested before the menu's state, so a forbidden reset does not even start
    // the HOME menu's blackout.
    if (enableFlags & ResetDisabled) {
        reset_called = enableFlags & ResetPostponed;
        LOG_INFO << (reset_called ? "*** RESET POSTPONED" : "*** RESET CANCELED");
    } else if (active) {
        // With the HOME menu open, its own blackout is started and the request is cleared here;
        // PerformReset is not called on this path.
        HBMStartBlackOut();
        reset_called = false;
    } else {
        PerformReset();
    }
}

void WIIHome::HandlePower()
{
    LOG_INFO << "*** POWER ASKED";
    if (enableFlags & PowerDisabled) {
        power_called = enableFlags & PowerPostponed;
        if (!power_called)
            LOG_INFO << "*** POWER CANCELED";
        return;
    }

    PowerAndResetPreprocess();
    LOG_INFO << "*** POWERING DOWN";
    power_called = false;
    // BlackOut waits until the black picture shows, so the menu is released behind a dark screen.
    Wii::BlackOut();
    Wii::HomeMenu.Release();
    OSShutdownSystem();
}

void WIIHome::PerformReset()
{
    PowerAndResetPreprocess();
    reset_called = false;
    Wii::HomeMenu.Release();
    if (forceReturnToMenuInsteadOfReset)
        OSReturnToMenu();
    OSRestart();
}

void WIIHome::PowerAndResetPreprocess()
{
    // Marked at once: disabling the load callback runs a script, which may come back here.
    if (std::exchange(resetPreprocessDone, true))
        return;

    DVDCancelAllAsync();
    WiiStandardInteruptionPreprocess(true);
    // The mixer may not exist yet when a button is pressed.
    if (Wii::Mixer) {
        Wii::Mixer->Mute();
        Wii::Mixer->CloseAudio();
    }
}

namespace Wii {

bool EnableResetAndPowerButtons(bool enable, bool postpone)
{
    constexpr std::uint32_t disabled = WIIHome::PowerDisabled | WIIHome::ResetDisabled;
    constexpr std::uint32_t postponed = WIIHome::PowerPostponed | WIIHome::ResetPostponed;

    // True only when both disabled bits were clear; a single one is enough for false.
    const bool were_enabled = (WIIHome::enableFlags & disabled) == 0;
    // Enabling clears the postponed bits as well, but not reset_called or power_called. A press
    // that was postponed is therefore carried out by the next HandlePowerAndReset.
    if (enable)
        WIIHome::enableFlags &= ~(disabled | postponed);
    else
        WIIHome::enableFlags |= postpone ? disabled | postponed : disabled;
    return were_enabled;
}

void ForceReturnToMenuInsteadOfReset(bool force)
{
    WIIHome::forceReturnToMenuInsteadOfReset = force;
}

} // namespace Wii
