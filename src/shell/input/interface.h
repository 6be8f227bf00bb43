#pragma once

#include "platform/input/kpad.h"
#include "platform/input/pad.h"
#include "shell/input/device.h"

#include <memory>
#include <vector>

/// The controllers as a whole. They are read once a frame, and each device takes its values from that reading.
class nInterface {
public:
    /// Always true.
    static bool Initialize();
    /// Returns the number of samples that the last remote gave.
    static int Update();
    /// Keeps every button that is held now out of the readings until it is let go, so that a button held when the
    /// game resumes does not reach it as a new press.
    static void HoldBackHeldButtons();
    /// "WPad0" to "WPad3", then "Pad0" to "Pad3": whatever is connected, and whatever the type.
    static std::vector<nInterfaceDesc> GetSystemDeviceType(nInterfaceDevice::Type type);
    /// A new device for each remote.
    static std::vector<std::unique_ptr<nInterfaceInstance>> MakeRemotes();

    static inline std::array<PADStatus, PAD_MAX_CONTROLLERS> pads;
    static inline std::array<KPADStatus, WPAD_MAX_CONTROLLERS> kpads;
};
