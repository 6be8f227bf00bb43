#pragma once

// The connections to the four remotes. Calls ignore a channel outside 0 to 3.

#include <cstddef>
#include <cstdint>

inline constexpr int WPAD_MAX_CONTROLLERS = 4;

enum WPADResult : int {
    WPAD_ERR_NONE = 0,
    WPAD_ERR_NO_CONTROLLER = -1,
    WPAD_ERR_BUSY = -2,
    WPAD_ERR_TRANSFER = -3,
    WPAD_ERR_INVALID = -4,
    WPAD_ERR_CORRUPTED = -7,
};

/// What is plugged into a remote. Every remote of this console has a Nunchuk.
enum WPADDeviceType : uint8_t {
    WPAD_DEV_CORE = 0,
    WPAD_DEV_FREESTYLE = 1, ///< The Nunchuk.
    WPAD_DEV_CLASSIC = 2,
    WPAD_DEV_MPLS_FREESTYLE = 6, ///< The same two behind a motion sensor.
    WPAD_DEV_MPLS_CLASSIC = 7,
    WPAD_DEV_NOT_FOUND = 253,
};

enum WPADButton : uint16_t {
    WPAD_BUTTON_LEFT = 0x0001,
    WPAD_BUTTON_RIGHT = 0x0002,
    WPAD_BUTTON_DOWN = 0x0004,
    WPAD_BUTTON_UP = 0x0008,
    WPAD_BUTTON_PLUS = 0x0010,
    WPAD_BUTTON_2 = 0x0100,
    WPAD_BUTTON_1 = 0x0200,
    WPAD_BUTTON_B = 0x0400,
    WPAD_BUTTON_A = 0x0800,
    WPAD_BUTTON_MINUS = 0x1000,
    WPAD_BUTTON_Z = 0x2000,
    WPAD_BUTTON_C = 0x4000,
    WPAD_BUTTON_HOME = 0x8000,
};

enum WPADClassicButton : uint16_t {
    WPAD_CL_BUTTON_X = 0x0008,
    WPAD_CL_BUTTON_A = 0x0010,
    WPAD_CL_BUTTON_Y = 0x0020,
    WPAD_CL_BUTTON_B = 0x0040,
    WPAD_CL_TRIGGER_R = 0x0200,
    WPAD_CL_BUTTON_PLUS = 0x0400,
    WPAD_CL_TRIGGER_L = 0x2000,
};

/// These do nothing: the library allocates nothing, and its remotes neither pair nor sleep.
inline void WPADRegisterAllocator(void* (*)(size_t), void (*)(void*)) {}
inline int WPADStartSyncDevice()
{
    return 0;
}
inline void WPADSetAutoSleepTime(int /*minutes*/) {}

/// `type` may be null.
WPADResult WPADProbe(int channel, WPADDeviceType* type);

/// The motor runs until it is stopped.
void WPADControlMotor(int channel, bool on);

/// The remote is gone until one of its buttons is pressed. Remote 0 stays, since the keyboard is part of it.
void WPADDisconnect(int channel);

/// Whether the pointer camera is on. The pointer is reported either way.
bool WPADIsDpdEnabled(int channel);

/// Called from KPADRead, after the connect callback, when a remote has arrived with an extension.
using WPADExtensionCallback = void (*)(int channel, WPADDeviceType type);
void WPADSetExtensionCallback(int channel, WPADExtensionCallback callback);
