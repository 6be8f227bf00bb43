#pragma once

#include "foundation/io/disc_listener.h"
#include "shell/home/interruption.h"

/// What the player sees while a read waits for the disc.
class WiiDiscScreens final : public nDiscListener {
public:
    void OnDrivePolled() override;
    void BeginInterruption() override;
    void ShowErrorScreen(const nString& text) override;
    void ShowLoadingScreen(const nString& text) override;
    bool ResumeLoading() override;
    void RepairFrame() override;
    nString GetErrorText(WiiErrorMngr::WiiError error) override;
    void StopProgram(const nString& text) override;

private:
    /// Before anything is drawn over the game. One frame's reads may lose the disc more than once.
    void CoverGame();
    /// The rest of the interrupted frame is drawn, and the clock advanced, before the frame is repaired.
    void UncoverGame();

    RenderStateHolder render_states;
    bool covering = false;
};
