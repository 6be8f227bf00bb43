/*
 * Runs the HOME menu from the press that opens it to the choice that ends it. `CheckForHomeButton`
 * watches the remotes and calls `Init`, which halts the game's sound and rumble, loads the menu
 * unless `Preload` already did, and saves the drawing and pointer settings. While `active` is set,
 * `Update` feeds the remotes to the HBM library and `Draw` shows the result. A choice either
 * leaves the game in `LeaveIfChosen` or reaches `Close`, which puts the saved settings back.
 */
#include "shell/home/home_menu.h"

#include "engine/device/mixer.h"
#include "foundation/core/scope.h"
#include "foundation/io/stream.h"
#include "platform/gx/gx.h"
#include "platform/os/exit.h"
#include "render/gx/gx_renderer.h"
#include "shell/input/interface.h"
#include "shell/screen.h"
#include "shell/shell.h"

#include <string>

namespace {

/// A 50 Hz frame, in sixtieths of a second.
constexpr float pal_frame_delta = 60.0f / 50;

constexpr float pointer_play_radius = 0.05f;
constexpr float pointer_sensitivity = 1.0f;
// In seconds.
constexpr float repeat_delay = 0.5f;
// A held button repeats ten times a second once the delay is over; `Close` sets both values to 0.
constexpr float repeat_interval = 0.1f;

/// By `SCLanguage`.
constexpr const char* layout_files[] = {"homeBtn.arc",     "homeBtn_ENG.arc", "homeBtn_GER.arc", "homeBtn_FRA.arc",
                                        "homeBtn_SPA.arc", "homeBtn_ITA.arc", "homeBtn_NED.arc"};

nFileData LoadMenuFile(const char* name)
{
    // The allocator is swapped only for the length of this call, so the menu's files go to MEM2.
    const ntScopedValue<nAllocator*> in_mem2(System::system_allocator, &Wii::MEM2_allocator);
    return nStream::FileLoad((std::string("res/hbm/HomeButton2/") + name).c_str());
}

SCLanguage GetMenuLanguage()
{
    // A language past the seven layouts falls back to Japanese, which keeps the index inside the
    // table.
    return SCGetLanguage() < std::size(layout_files) ? SCGetLanguage() : SC_LANG_JAPANESE;
}

/// Whether the remote is there, though its last transfer may have failed.
bool IsConnected(WPADResult result)
{
    switch (result) {
    case WPAD_ERR_NONE:
    case WPAD_ERR_BUSY:
    case WPAD_ERR_TRANSFER:
    case WPAD_ERR_INVALID:
    case WPAD_ERR_CORRUPTED: return true;
    default: return false;
    }
}

bool AsksForHome(nInterfaceDevice& device)
{
    if (!device.IsAvailable())
        return false;
    device.Update();
    return device.TakePress(nInterfaceDevice::DeviceButton4);
}

} // namespace

void WIIHome::Init(bool wide, VITvFormat format)
{
    // `opening` stops a nested call that arrives before `active` is set; without it the menu would
    // be created twice.
    if (active || std::exchange(opening, true))
        return;

    WiiStandardInteruptionPreprocess(false);
    wide_screen = wide;
    // Has to be set before `Create`, which derives the frame time from it.
    tv_format = format;
    if (!preloaded)
        Create(wide);
    opening = false;
    active = true;
    enableFlags = 0;

    // Must come before the projection and cull mode are changed below, or `Close` would restore
    // the menu's own values.
    SaveRenderingStates();
    InitControllerData();
    HBMInit();
    HBMSetAdjustFlag(true);

    Wii::LoadIdentity(GX_PNMTX1);
    SetProjection();
    GXSetCullMode(GX_CULL_NONE);
}

void WIIHome::Preload()
{
    if (preloaded)
        return;
    tv_format = VIGetTvFormat();
    Create(Wii::IsWidescreen());
    preloaded = true;
}

void WIIHome::CheckForHomeButton()
{
    if (enableFlags & HomeDisabled)
        return;
    // The first call only creates the devices; presses count from the next call on.
    if (devices.empty()) {
        devices = nInterface::MakeRemotes();
        return;
    }

    for (const auto& device : devices) {
        if (AsksForHome(*device)) {
            OSReport("launching home menu !!!\n");
            Init(Wii::IsWidescreen(), VIGetTvFormat());
            return;
        }
    }
}

void WIIHome::Update()
{
    if (!active)
        return;
    for (int channel = 0; channel < WPAD_MAX_CONTROLLERS; ++channel)
        ReadRemote(channel);

    HBMUpdateSound();
    // Null means that nothing has been chosen yet, so the menu stays open.
    if (HBMCalc(&controller_data) == HBM_SELECT_NULL)
        return;
    // Returns only if the choice keeps the game running, and then the menu just closes.
    LeaveIfChosen(HBMGetSelectBtnNum());
    Close();
}

void WIIHome::Draw() const
{
    if (!active)
        return;
    SetupHomeMenuRenderStates();
    Wii::Renderer->Clear(0, 0, 0, 0, false);
    HBMDraw();
}

void WIIHome::ControllerConnectCallback(int channel, WPADResult reason)
{
    // A plain callback has no object, so it reaches the remotes through the global menu.
    Wii::HomeMenu.remotes[channel].connection = reason;
}

void WIIHome::Create(bool wide)
{
    const SCLanguage language = GetMenuLanguage();
    // Kept in a member because the library is given pointers into these bytes.
    files = {LoadMenuFile(layout_files[language]), LoadMenuFile("SpeakerSe.arc"), LoadMenuFile("home_nosave.csv"),
             LoadMenuFile("config.txt"), LoadMenuFile("HomeButtonSe.arc")};

    const HBMDataInfo info{
        .region = language,
        .layout = files.layout.Bytes(),
        .speaker_sounds = files.speaker_sounds.Bytes(),
        .messages = files.messages.Bytes(),
        .config = files.config.Bytes(),
        .adjust = {static_cast<float>(Wii::GetScreenWidth(wide)) / Wii::standard_screen_width, 1},
        .frame_delta = tv_format == VI_PAL ? pal_frame_delta : 1,
    };
    HBMCreate(&info);
    HBMCreateSound(files.sounds.Bytes());
}

void WIIHome::Release()
{
    // The library goes first, since it was given pointers into the files freed below.
    HBMDelete();
    HBMDeleteSound();
    files = {};
}

void WIIHome::InitControllerData()
{
    controller_data = {};
    for (int channel = 0; channel < WPAD_MAX_CONTROLLERS; ++channel) {
        Remote& remote = remotes[channel];
        // The callback reports later changes, so the present state has to be asked for once.
        remote = {.connection = WPADProbe(channel, nullptr)};
        KPADSetConnectCallback(channel, ControllerConnectCallback);
        KPADSetAccPlayMode(channel, KPAD_PLAY_MODE_LOOSE);
        // Read before the next line overwrites them; `Close` needs the game's own values.
        KPADGetPosParam(channel, &remote.saved_play_radius, &remote.saved_sensitivity);
        KPADSetPosParam(channel, pointer_play_radius, pointer_sensitivity);
        KPADSetBtnRepeat(channel, repeat_delay, repeat_interval);
        KPADEnableDPD(channel);
    }
}

void WIIHome::ReadRemote(int channel)
{
    Remote& remote = remotes[channel];
    // A read without new samples leaves the previous status in place, so the menu does not see an
    // empty one.
    if (KPADStatus fresh; KPADRead(channel, &fresh) > 0)
        remote.status = fresh;

    HBMController& controller = controller_data[channel];
    // Null marks a remote that is not there. The pointer refers to a member, so it remains valid
    // between frames.
    controller.kpad = IsConnected(remote.connection) ? &remote.status : nullptr;
    // While the remote points away from the screen, the cursor keeps its last good position.
    if (controller.kpad && remote.status.dpd_valid)
        controller.pos = remote.status.pos;
}

void WIIHome::LeaveIfChosen(HBMSelectBtnNum choice)
{
    if (choice != HBM_SELECT_QUIT && choice != HBM_SELECT_RESET && choice != HBM_SELECT_MANUAL)
        return;
    // Releases even a preloaded menu, because the game does not continue from here.
    Release();
    Wii::BlackOut();

    if (choice == HBM_SELECT_QUIT)
        OSReturnToMenu();
    if (choice == HBM_SELECT_MANUAL)
        OSLaunchManualViewer();
    // If POWER was pressed while the menu was open, a reset becomes a shutdown.
    if (power_called)
        OSShutdownSystem();
    OSRestart();
}

void WIIHome::Close()
{
    // A preloaded menu stays in memory for the next opening.
    if (!preloaded)
        Release();
    active = false;
    for (int channel = 0; channel < WPAD_MAX_CONTROLLERS; ++channel) {
        KPADSetConnectCallback(channel, nullptr);
        KPADSetAccPlayMode(channel, KPAD_PLAY_MODE_TIGHT);
        KPADSetPosParam(channel, remotes[channel].saved_play_radius, remotes[channel].saved_sensitivity);
        KPADSetBtnRepeat(channel, 0, 0);
    }
    // The menu ends at a press, while that button, or another, may still be held.
    nInterface::HoldBackHeldButtons();

    RestoreRenderingStates();
    if (Wii::Mixer)
        Wii::Mixer->ResumeMixer();
    // Comes after `active` is cleared, because this may run a script, and `Init` ignores requests
    // while the menu counts as open.
    WiiRestoreLoadCallbackState();
    nEngine::EatDeltaClock();
    nEngine::UpdateClock();
}

void WIIHome::SetupHomeMenuRenderStates() const
{
    GXClearVtxDesc();
    GXSetVtxAttrFmt(GX_VTXFMT4, GX_VA_POS, GX_POS_XY, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT4, GX_VA_CLR0, GX_CLR_RGBA, GX_RGB8, 0);
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);

    GXSetNumChans(1);
    GXSetNumTexGens(0);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
    GXSetBlendMode(GX_BM_NONE, GX_BL_ZERO, GX_BL_ZERO);
    GXSetZMode(true, GX_LEQUAL, true);

    // `Init` loaded this matrix with the identity.
    GXSetCurrentMtx(GX_PNMTX1);
    Wii::UseWholeScreen();
    SetProjection();
}

void WIIHome::SetProjection() const
{
    const bool pal = tv_format == VI_PAL;
    const GXRenderModeObj& mode = *Wii::Renderer->render_mode;
    // Scales the units by the share of the signal that the video mode fills. With 600 units, a
    // mode 660 wide and a signal of 720, half the extent is 600 * 660 / 1440 = 275, not 300.
    const auto half_extent = [](int units, int signal, int square_signal) {
        return static_cast<float>(units * signal) / static_cast<float>(2 * square_signal);
    };
    const float right =
        half_extent(Wii::GetScreenWidth(wide_screen), mode.viWidth, Wii::GetSignalWidth(wide_screen, pal));
    const float top = half_extent(Wii::screen_height, mode.viHeight, Wii::GetSignalHeight(pal));

    Mtx44 projection;
    C_MTXOrtho(projection, top, -top, -right, right, 0, Wii::screen_depth);
    GXSetProjection(projection, GX_ORTHOGRAPHIC);
}
