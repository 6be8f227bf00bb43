/*
 * Prepares the game for being interrupted, by the HOME menu for instance, and brings it back
 * afterwards. `WiiStandardInteruptionPreprocess` switches the load callback off and remembers its
 * state until `WiiRestoreLoadCallbackState`, holds the mixer and stops the rumble.
 * `RenderStateHolder` keeps the drawing state in the same way, and the remaining functions serve
 * sound and picture meanwhile.
 */
#include "shell/home/interruption.h"

#include "audio/mixer.h"
#include "engine/engine.h"
#include "platform/gx/gx.h"
#include "platform/input/wpad.h"
#include "render/gx/gx_renderer.h"
#include "shell/screen.h"
#include "shell/shell.h"

#include <utility>

namespace {

/// A gamma of 1, in tenths.
constexpr int neutral_gamma = 10;
constexpr OSTime audio_update_interval = OSMillisecondsToTicks(50);
/// Lets the decoders run.
constexpr OSTime audio_update_pause = OSMillisecondsToTicks(2);

void SaveAndDisableLoadCallback()
{
    if (!Wii::Engine)
        return;
    // Only the first interruption saves. A nested one would find the callback already off, save
    // that, and leave it off for good.
    if (!Wii::loadCallbackStateSave)
        Wii::loadCallbackStateSave = Wii::Engine->LoadCallbackIsEnabled();
    Wii::Engine->EnableLoadCallback(false);
}

} // namespace

void RenderStateHolder::SaveRenderingStates()
{
    GXGetVtxDescv(vertex_descriptors.data());
    GXGetProjectionv(projection.data());
    GXGetCullMode(&cull_mode);
}

void RenderStateHolder::RestoreRenderingStates() const
{
    GXSetCurrentMtx(GX_PNMTX0);
    GXSetCullMode(cull_mode);
    GXSetProjectionv(projection.data());
    Wii::LoadIdentity(GX_PNMTX0);
    // The descriptors are cleared first so that none of the menu's attributes survive.
    GXClearVtxDesc();
    GXSetVtxDescv(vertex_descriptors.data());
    Wii::Renderer->SetupVertexFormat();
}

void WiiStandardInteruptionPreprocess(bool black)
{
    SaveAndDisableLoadCallback();
    if (Wii::Mixer) {
        Wii::Mixer->HoldMixer();
        Wii::Mixer->Update();
    }
    if (black)
        Wii::BlackOut();
    for (int channel = 0; channel < WPAD_MAX_CONTROLLERS; ++channel)
        WPADControlMotor(channel, false);
}

std::optional<bool> WiiGetLoadCallbackSavedState()
{
    return Wii::loadCallbackStateSave;
}

void WiiRestoreLoadCallbackState()
{
    // Forgotten first: the script that this runs may read the disc, and come back here.
    if (Wii::Engine && Wii::loadCallbackStateSave)
        Wii::Engine->EnableLoadCallback(*std::exchange(Wii::loadCallbackStateSave, std::nullopt));
}

namespace Wii {

void LoadingAudioUpdate()
{
    if (DisableAudioUpdate || OSGetTick() - LastAudioUpdateTime < audio_update_interval)
        return;
    if (Mixer) {
        Mixer->Update();
        OSSleepTicks(audio_update_pause);
    }
    // Taken after the pause, so the 50 ms run from the end of an update.
    LastAudioUpdateTime = OSGetTick();
}

void BlackOut()
{
    VISetGamma(neutral_gamma);
    VISetBlack(true);
    // The black setting takes effect at the retrace after the flush, so waiting ensures that the
    // screen is dark on return.
    VIFlush();
    VIWaitForRetrace();
}

void EndInterruptedFrame()
{
    Renderer->GetEngine().EndDraw(false, false, false);
    Renderer->Refresh();
    VISetBlack(false);
}

} // namespace Wii
