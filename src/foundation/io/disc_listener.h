#pragma once

#include "foundation/core/nstring.h"
#include "foundation/system/error_state.h"

/// What a disc read needs of the shell while it waits for the drive. Every call is made on the reading thread.
///
/// An interruption goes: `BeginInterruption`; screens, one call for each frame; `ResumeLoading`; `RepairFrame`. None of
/// these is called before `Wii::VideoInited` is set.
class nDiscListener {
public:
    virtual ~nDiscListener() = default;

    /// After every poll of the drive, healthy or not: act on POWER and RESET, and keep the sound fed.
    virtual void OnDrivePolled() = 0;

    /// Before the first screen: save and disable the load callback, hold the mixer, save the render states, end the
    /// frame that was being drawn and unblank the screen.
    virtual void BeginInterruption() = 0;
    /// Shows one frame of a no-disc, wrong-disc or retry screen. POWER and RESET work meanwhile, whatever the game has
    /// asked for, and RESET leads to the console's menu.
    virtual void ShowErrorScreen(const nString& text) = 0;
    /// Shows one frame of the text that stands between an error screen and the end of the read.
    virtual void ShowLoadingScreen(const nString& text) = 0;
    /// After each read that ends before the frame is repaired: restore the load callback. Returns whether that enabled
    /// it; the callback draws, so the frame is then repaired at once instead of at its end.
    virtual bool ResumeLoading() = 0;
    /// Once for each `BeginInterruption`: restore the render states, resume the mixer and discard the time that passed.
    virtual void RepairFrame() = 0;

    /// The message of a disc error, in the console's language.
    virtual nString GetErrorText(WiiErrorMngr::WiiError error) = 0;
    /// Stops the program with `text` on the screen. Should it return, the file system stops the console itself.
    virtual void StopProgram(const nString& text) = 0;
};
