#pragma once

// What every screen that interrupts the game has to do before and after.

#include "platform/gx/gx_types.h"
#include "platform/os/time.h"

#include <array>
#include <optional>

/// The part of the graphics state that the renderer counts on, and the shell's screens overwrite.
class RenderStateHolder {
public:
    void SaveRenderingStates();
    void RestoreRenderingStates() const;

private:
    std::array<GXVtxDescList, GX_MAX_VTXDESCLIST_SZ> vertex_descriptors;
    std::array<float, GX_PROJECTION_SZ> projection{};
    GXCullMode cull_mode = GX_CULL_BACK;
};

/// Saves and disables the engine's load callback, holds the mixer and stops the rumble; `black` also blanks the TV.
void WiiStandardInteruptionPreprocess(bool black);

/// Whether the load callback was on before the first interruption; nothing once that was restored.
std::optional<bool> WiiGetLoadCallbackSavedState();
/// Sets the load callback back to that, once.
void WiiRestoreLoadCallbackState();

namespace Wii {

inline OSTick LastAudioUpdateTime = 0;
inline std::optional<bool> loadCallbackStateSave;

/// Keeps the mixer fed while a load holds the frame up. Cheap enough to call at every step.
void LoadingAudioUpdate();

/// Blanks the TV, and waits until that shows.
void BlackOut();

/// Closes the frame that the game was drawing, and unblanks the TV.
void EndInterruptedFrame();

} // namespace Wii
