/*
 * Draws the error and loading screens over a game whose disc read is held up, then puts its
 * rendering states back. The first screen saves the states and sets `covering`; `ResumeLoading`
 * restores them and clears it, and `RepairFrame` restores them again from the same holder.
 */
#include "shell/error/disc_screens.h"

#include "engine/device/mixer.h"
#include "shell/error/error_manager.h"
#include "shell/home/home_menu.h"
#include "shell/shell.h"

#include <utility>

void WiiDiscScreens::OnDrivePolled()
{
    WIIHome::HandlePowerAndReset();
    Wii::LoadingAudioUpdate();
}

void WiiDiscScreens::BeginInterruption()
{
    WiiStandardInteruptionPreprocess(true);
    CoverGame();
    Wii::EndInterruptedFrame();
}

void WiiDiscScreens::ShowErrorScreen(const nString& text)
{
    CoverGame();
    // Without its disc the game could not start again.
    Wii::ForceReturnToMenuInsteadOfReset(true);
    Wii::EnableResetAndPowerButtons(true, false);
    WiiErrorMngr::DisplayMessageWithRomFont(text);
    // Must come before the flag is cleared, so that a reset handled here still returns to the
    // menu.
    WIIHome::HandlePowerAndReset();
    Wii::ForceReturnToMenuInsteadOfReset(false);
}

void WiiDiscScreens::ShowLoadingScreen(const nString& text)
{
    CoverGame();
    WiiErrorMngr::DisplayMessageWithRomFont(text);
}

bool WiiDiscScreens::ResumeLoading()
{
    UncoverGame();
    // Read before the restore, so the answer does not depend on what that leaves of the saved
    // state. With nothing saved it is false.
    const bool was_enabled = WiiGetLoadCallbackSavedState().value_or(false);
    WiiRestoreLoadCallbackState();
    return was_enabled;
}

void WiiDiscScreens::RepairFrame()
{
    render_states.RestoreRenderingStates();
    // The HOME menu holds the mixer too, and resumes it when it closes.
    if (Wii::Mixer && !WIIHome::active)
        Wii::Mixer->ResumeMixer();
    nEngine::EatDeltaClock();
}

nString WiiDiscScreens::GetErrorText(WiiErrorMngr::WiiError error)
{
    return WiiErrorMngr::GetErrorText(error, false, WiiErrorMngr::console_locale, false);
}

void WiiDiscScreens::StopProgram(const nString& text)
{
    WiiErrorMngr::StopProgram(text);
}

void WiiDiscScreens::CoverGame()
{
    // Only the first cover saves: a second would overwrite the game's states with those of the
    // screen.
    if (!std::exchange(covering, true))
        render_states.SaveRenderingStates();
}

void WiiDiscScreens::UncoverGame()
{
    if (!std::exchange(covering, false))
        return;
    render_states.RestoreRenderingStates();
    nEngine::EatDeltaClock();
}
