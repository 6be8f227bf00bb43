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
    RenderStateHolder render_states;
};
