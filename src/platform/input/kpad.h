#pragma once

// Reading the remotes.

#include "platform/input/wpad.h"
#include "platform/mtx/mtx.h"

struct Vec2 {
    float x = 0, y = 0;

    bool operator==(const Vec2&) const = default;
};

struct KPADStatus {
    uint32_t hold = 0;      ///< WPADButton bits.
    Vec acc{};              ///< In g. A remote that lies still has (0, -1, 0).
    Vec2 pos;               ///< The pointer: -1 to 1 across the picture, y downwards.
    bool dpd_valid = false; ///< Whether the remote points at the picture.
    WPADDeviceType dev_type = WPAD_DEV_NOT_FOUND;
    Vec2 stick;                ///< The Nunchuk's, or the Classic Controller's left one: -1 to 1, y upwards.
    uint32_t classic_hold = 0; ///< WPADClassicButton bits.
};

/// Forgets the callbacks and the pointer settings, and turns the pointer cameras on.
void KPADInit();

/// Stores the current state, which is neutral for an absent remote, and returns the number of samples: 1, or 0 when
/// absent. It may be called any number of times in a frame. However short a press was, it is reported for a frame.
int KPADRead(int channel, KPADStatus* status);

/// Called from KPADRead when the remote has come (WPAD_ERR_NONE) or gone (WPAD_ERR_NO_CONTROLLER).
using KPADConnectCallback = void (*)(int channel, WPADResult reason);
void KPADSetConnectCallback(int channel, KPADConnectCallback callback);

void KPADEnableDPD(int channel);
void KPADDisableDPD(int channel);

/// How a trembling hand is smoothed. The values are only kept: a mouse does not tremble.
void KPADSetPosParam(int channel, float play_radius, float sensitivity);
void KPADGetPosParam(int channel, float* play_radius, float* sensitivity);

/// These do nothing: accelerations are not smoothed, and only held buttons are reported, which do not repeat.
enum KPADPlayMode : uint8_t { KPAD_PLAY_MODE_LOOSE, KPAD_PLAY_MODE_TIGHT };
inline void KPADSetAccPlayMode(int /*channel*/, KPADPlayMode) {}
inline void KPADSetBtnRepeat(int /*channel*/, float /*delay*/, float /*interval*/) {}
