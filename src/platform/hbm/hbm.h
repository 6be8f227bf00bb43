#pragma once

// The HOME menu. It is drawn in the ROM font and makes no sound, so it needs none of the files it is offered.

#include "platform/input/kpad.h"
#include "platform/sc/settings.h"

#include <array>
#include <span>

struct HBMDataInfo {
    SCLanguage region = SC_LANG_ENGLISH; ///< The menu speaks English for a language that it lacks.
    std::span<const uint8_t> layout;
    std::span<const uint8_t> speaker_sounds;
    std::span<const uint8_t> messages;
    std::span<const uint8_t> config;
    Vec2 adjust{1, 1};     ///< How much wider and taller the screen is than a 4:3 one.
    float frame_delta = 1; ///< The length of a frame in sixtieths of a second.
};

struct HBMController {
    const KPADStatus* kpad = nullptr; ///< Null for an absent remote.
    Vec2 pos;                         ///< Where it last pointed at the picture.
};

using HBMControllerData = std::array<HBMController, WPAD_MAX_CONTROLLERS>;

enum HBMSelectBtnNum : int {
    HBM_SELECT_NULL = -1, ///< Still open.
    HBM_SELECT_RESUME = 0,
    HBM_SELECT_QUIT = 1,
    HBM_SELECT_RESET = 2,
    HBM_SELECT_MANUAL = 4, ///< This menu has no manual to offer.
};

void HBMCreate(const HBMDataInfo* info);
void HBMDelete();

/// Opens the menu afresh. Buttons that are held now do nothing until they are pressed again.
void HBMInit();

/// Whether HBMDataInfo::adjust is heeded.
void HBMSetAdjustFlag(bool adjust);

/// Runs one frame. The menu ends at the press that chooses, whatever else is held: keeping what is still held from the
/// game is the caller's part.
HBMSelectBtnNum HBMCalc(const HBMControllerData* controllers);

/// What the last HBMCalc returned.
HBMSelectBtnNum HBMGetSelectBtnNum();

/// Fades the menu out and ends it with HBM_SELECT_RESET, whatever was chosen and whatever is held.
void HBMStartBlackOut();

/// Covers the whole frame, and leaves the graphics state as it was.
void HBMDraw();

/// The menu has no screen for pairing remotes anew.
inline bool HBMIsReassignedControllers()
{
    return false;
}

inline void HBMCreateSound(std::span<const uint8_t> /*archive*/) {}
inline void HBMUpdateSound() {}
inline void HBMDeleteSound() {}
