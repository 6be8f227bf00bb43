#pragma once

#include "engine/engine.h"
#include "foundation/io/file_data.h"
#include "platform/hbm/hbm.h"
#include "platform/vi/vi.h"
#include "shell/home/interruption.h"
#include "shell/input/device.h"

#include <memory>
#include <vector>

/// The HOME menu, and the console's RESET and POWER buttons.
class WIIHome : public RenderStateHolder {
public:
    /// A press of a disabled button is dropped, unless it is postponed until the button is enabled again.
    enum EnableFlag : std::uint32_t {
        HomeDisabled = 1,
        PowerDisabled = 2,
        ResetDisabled = 4,
        PowerPostponed = 8,
        ResetPostponed = 16,
    };

    /// Opens the menu, which also enables all three buttons. Nothing when it is open.
    void Init(bool wide, VITvFormat format);
    /// Loads the menu for good, so that it opens even while the disc is out. Nothing the second time.
    void Preload();
    /// Once for each frame of the game: opens the menu when a remote asks for it.
    void CheckForHomeButton();
    /// One frame of the open menu, which may close it or leave the game.
    void Update();
    void Draw() const;
    /// Whether the game shows through the menu.
    static bool IsTransparent() { return false; }

    /// Acts on the presses since the last call, and then does not return if one is accepted.
    static void HandlePowerAndReset();
    [[noreturn]] static void PerformReset();
    /// Quiets the disc, the sound, the picture and the remotes before the game is left. Only the first call does.
    static void PowerAndResetPreprocess();

    /// The console calls these as interrupts.
    static void ResetCallback() { reset_called = true; }
    static void PowerCallback() { power_called = true; }

    static constexpr bool& active = nEngine::home_menu_open;
    static inline std::uint32_t enableFlags = 0; ///< `EnableFlag` bits.
    static inline bool reset_called = false;
    static inline bool power_called = false;
    static inline bool resetPreprocessDone = false;
    static inline bool forceReturnToMenuInsteadOfReset = false;

private:
    struct Files {
        nFileData layout, speaker_sounds, messages, config, sounds;
    };

    struct Remote {
        WPADResult connection = WPAD_ERR_NO_CONTROLLER;
        KPADStatus status; ///< The newest good one.
        float saved_play_radius = 0;
        float saved_sensitivity = 0;
    };

    static void HandleReset();
    static void HandlePower();
    static void ControllerConnectCallback(int channel, WPADResult reason);

    void Create(bool wide);
    void Release();
    void InitControllerData();
    void ReadRemote(int channel);
    void LeaveIfChosen(HBMSelectBtnNum choice);
    void Close();
    void SetupHomeMenuRenderStates() const;
    void SetProjection() const;

    bool preloaded = false;
    bool opening = false; ///< Opening runs a script, which may ask for the menu again.
    bool wide_screen = false;
    VITvFormat tv_format = VI_NTSC;
    Files files;
    std::array<Remote, WPAD_MAX_CONTROLLERS> remotes;
    HBMControllerData controller_data;
    std::vector<std::unique_ptr<nInterfaceInstance>> devices; ///< Watched for HOME.
};

namespace Wii {

inline WIIHome HomeMenu;

/// Returns whether both buttons were enabled. Only enabling ends a postponement.
bool EnableResetAndPowerButtons(bool enable, bool postpone);
/// While forced, an accepted RESET returns to the console's menu instead of restarting the game.
void ForceReturnToMenuInsteadOfReset(bool force);

} // namespace Wii
