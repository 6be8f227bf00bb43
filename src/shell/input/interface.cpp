/*
 * Starts the controller libraries and reads all channels into `pads` and `kpads`, from which the
 * devices take their values. HoldBackHeldButtons notes the buttons that are down in `held_back`,
 * and each Update strips them from the new reading until they are released. The device list is
 * made from channel numbers alone, without asking the hardware.
 */
#include "shell/input/interface.h"

#include "foundation/memory/memory.h"
#include "foundation/system/log.h"

namespace {

constexpr int auto_sleep_minutes = 5;

/// The buttons of one channel that are kept out of its readings.
struct HeldBack {
    std::uint32_t remote = 0;
    std::uint32_t classic = 0;
    std::uint16_t pad = 0;
};

std::array<HeldBack, WPAD_MAX_CONTROLLERS> held_back;

/// Drops from `kept` what is no longer held, and the rest from `held`.
template <typename Bits>
void Withhold(Bits& held, Bits& kept)
{
    // The order matters: were `held` stripped first, `kept` would become 0 and the button would
    // come through at the next update. With `kept` 3 and `held` 1, `kept` becomes 1 and `held` 0.
    // Once `held` is read as 0, `kept` is 0 too, and the next press passes.
    kept &= held;
    held &= static_cast<Bits>(~kept);
}

void HoldBack(KPADStatus& remote, PADStatus& pad, HeldBack& buttons)
{
    Withhold(remote.hold, buttons.remote);
    Withhold(remote.classic_hold, buttons.classic);
    Withhold(pad.button, buttons.pad);
}

} // namespace

bool nInterface::Initialize()
{
    LOG_HEADING << "Starting Wii WPAD/PAD library...";
    held_back = {};
    // WPAD takes its memory through these two functions, so they are registered before KPADInit
    // starts it.
    WPADRegisterAllocator(WiiMEM2_malloc, WiiMEM2_free);
    PADInit();
    KPADInit();
    for (int channel = 0; channel < WPAD_MAX_CONTROLLERS; ++channel)
        KPADSetAccPlayMode(channel, KPAD_PLAY_MODE_TIGHT);
    if (WPADStartSyncDevice() != 0)
        LOG_ERROR << "Failed to start WPAD registration process.";
    return true;
}

int nInterface::Update()
{
    PADRead(pads);
    int samples = 0;
    for (int channel = 0; channel < WPAD_MAX_CONTROLLERS; ++channel) {
        if (WPADIsDpdEnabled(channel)) {
            KPADDisableDPD(channel);
            WPADSetAutoSleepTime(auto_sleep_minutes);
        }
        samples = KPADRead(channel, &kpads[channel]);
        HoldBack(kpads[channel], pads[channel], held_back[channel]);
    }
    return samples;
}

void nInterface::HoldBackHeldButtons()
{
    // Reads into locals, so that the devices still see the reading of the last Update.
    std::array<PADStatus, PAD_MAX_CONTROLLERS> pads_now;
    PADRead(pads_now);
    for (int channel = 0; channel < WPAD_MAX_CONTROLLERS; ++channel) {
        KPADStatus remote_now;
        KPADRead(channel, &remote_now);
        // Replaces the earlier masks. A button held back before and still down is not lost, since
        // this reading has not been stripped.
        held_back[channel] = {remote_now.hold, remote_now.classic_hold, pads_now[channel].button};
    }
}

std::vector<nInterfaceDesc> nInterface::GetSystemDeviceType(nInterfaceDevice::Type /*type*/)
{
    LOG_HEADING << "Starting input device enumeration.";
    std::vector<nInterfaceDesc> list;
    for (const bool remote : {true, false})
        for (int channel = 0; channel < WPAD_MAX_CONTROLLERS; ++channel)
            list.push_back({.name = GetDeviceName(remote, channel), .channel = channel, .remote = remote});

    for (const nInterfaceDesc& desc : list)
        LOG_PLAIN << "    Device '" << desc.name
                  << "': FF = " << (desc.caps & nInterfaceDevice::DeviceCapsForceFeedback) << ".";
    return list;
}

std::vector<std::unique_ptr<nInterfaceInstance>> nInterface::MakeRemotes()
{
    std::vector<std::unique_ptr<nInterfaceInstance>> remotes;
    for (const nInterfaceDesc& desc : GetSystemDeviceType(nInterfaceDevice::DeviceTypeGame))
        if (desc.remote)
            remotes.push_back(std::make_unique<nInterfaceInstance>(desc));
    return remotes;
}
