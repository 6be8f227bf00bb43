#include "shell/input/interface.h"

#include "foundation/memory/memory.h"
#include "foundation/system/log.h"

namespace {

constexpr int auto_sleep_minutes = 5;

} // namespace

bool nInterface::Initialize()
{
    LOG_HEADING << "Starting Wii WPAD/PAD library...";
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
    }
    return samples;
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
