#pragma once

// The four ports for wired pads. Each game controller of the host is also a pad on its port.

#include <cstdint>
#include <span>

inline constexpr int PAD_MAX_CONTROLLERS = 4;

enum PADButton : uint16_t {
    PAD_BUTTON_LEFT = 0x0001,
    PAD_BUTTON_RIGHT = 0x0002,
    PAD_BUTTON_DOWN = 0x0004,
    PAD_BUTTON_UP = 0x0008,
    PAD_BUTTON_A = 0x0100,
    PAD_BUTTON_B = 0x0200,
    PAD_BUTTON_START = 0x1000,
};

enum PADError : int8_t { PAD_ERR_NONE = 0, PAD_ERR_NO_CONTROLLER = -1 };

/// How far a stick goes in each direction.
inline constexpr int PAD_STICK_RANGE = 100;

struct PADStatus {
    uint16_t button = 0;
    int8_t stickX = 0;
    int8_t stickY = 0; ///< Upwards.
    uint8_t triggerLeft = 0;
    uint8_t triggerRight = 0;
    PADError err = PAD_ERR_NO_CONTROLLER;
};

/// Does nothing: the ports work from power-on.
inline void PADInit() {}

/// The current state of every port. An absent pad is neutral.
void PADRead(std::span<PADStatus, PAD_MAX_CONTROLLERS> pads);

/// The motor runs until it is stopped.
void PADControlMotor(int port, bool on);

/// What SIProbe finds on a port.
enum SIType : uint32_t {
    SI_ERROR_NO_RESPONSE = 0x00000008,
    SI_GC_CONTROLLER = 0x09000000,
    SI_ANY_GC_CONTROLLER = 0x8B100000, ///< A mask: every kind of pad has one of these bits.
};

SIType SIProbe(int port);
