#pragma once

#include "foundation/core/nstring.h"
#include "foundation/core/weak_ref.h"

#include <array>
#include <cstdint>

/// A controller seen as numbered functions, each with a short history of values.
///
/// Buttons give 0 or 1. Axes give 0 to 65534 with the centre at 32767, and are not clamped.
class nInterfaceDevice : public nWeakTarget {
public:
    /// Scripts see the numbers of these three enums.
    enum Type : int { DeviceTypeGame = 2 };
    enum Caps : std::uint32_t { DeviceCapsNone, DeviceCapsForceFeedback };

    /// Any integer may be passed as a function; one that is not listed never has a value.
    enum Function : int {
        DeviceAxisX, ///< The pointer, or a pad's stick.
        DeviceAxisY,
        DeviceAxisZ,
        DeviceAxisU, ///< The extension's stick.
        DeviceAxisV,
        DeviceButton0, ///< A
        DeviceButton1, ///< B
        DeviceButton2, ///< Minus
        DeviceButton3, ///< Plus, or a pad's START
        DeviceButton4, ///< HOME
        DeviceButton5, ///< 1
        DeviceButton6, ///< 2
        DeviceButton7, ///< Z
        DeviceButton8, ///< C
        DeviceButton9, ///< From here the Classic Controller's A, B, X, Y, L, R and plus.
        DeviceButton10,
        DeviceButton11,
        DeviceButton12,
        DeviceButton13,
        DeviceButton14,
        DeviceButton15,
        DeviceKeyPress,
        DeviceLeft,
        DeviceRight,
        DeviceUp,
        DeviceDown,
        DeviceAxisRX, ///< The acceleration, 32767 to a g; or a pad's triggers, 0 to 65535.
        DeviceAxisRY,
        DeviceAxisRZ,
        FunctionCount,
    };

    virtual ~nInterfaceDevice() = default;

    /// With the filter on, a held button records only once. Only the numbered buttons have one.
    virtual void SetBounceFilter(Function function, bool on) = 0;
    /// True up to the last numbered button, though the functions behind it work too.
    virtual bool QueryFunctionSupport(Function function) const = 0;
    /// Records what `nInterface::Update` read last.
    virtual void Update() = 0;
    /// Stores the newest value in `*value`, if given; `remove` uncovers the one before. False when there is none.
    virtual bool PoolFunctionValue(Function function, int* value, bool remove) = 0;
    /// A device that is found absent forgets its values.
    virtual bool IsAvailable() = 0;

    /// Whether the newest value of `function` is other than 0, as a pressed button's is. That value is removed.
    bool TakePress(Function function);

    nString name; ///< Empty until the first update.
};

/// The recent values of one function.
class nInterfaceState {
public:
    /// False when the bounce filter refuses the value.
    bool RecordValue(int value);
    bool PoolValue(int* value, bool remove);
    bool SeekValue(int value) const;
    void DropValues() { count = 0; }

    bool bounce_filter = false;

private:
    static constexpr int capacity = 8;

    bool last_was_set = false;
    int head = 0; ///< Of the newest value.
    int count = 0;
    std::array<int, capacity> values{};
};

/// "WPad0" to "WPad3" for a remote, "Pad0" to "Pad3" for a wired pad.
nString GetDeviceName(bool remote, int channel);

/// What it takes to make a device.
struct nInterfaceDesc {
    nString name;
    std::uint32_t caps = nInterfaceDevice::DeviceCapsNone;
    int channel = 0;     ///< 0 to 3.
    bool remote = false; ///< Otherwise a wired pad.
};

/// A remote with its extension, or a wired pad.
class nInterfaceInstance final : public nInterfaceDevice {
public:
    explicit nInterfaceInstance(const nInterfaceDesc& desc);

    void SetBounceFilter(Function function, bool on) override;
    bool QueryFunctionSupport(Function function) const override;
    /// HOME is left out of the first 30 updates, and again after the device was found absent.
    void Update() override;
    bool PoolFunctionValue(Function function, int* value, bool remove) override;
    bool IsAvailable() override;

    /// Whether `value` is among the function's recent ones.
    bool SeekFunctionValue(Function function, int value) const;
    /// Any strength but 0 rumbles, until 0 is set.
    void SetEffect(float strength) const;

private:
    void Rename(int extension);
    void UpdatePad();
    void UpdateRemote();

    bool remote;
    int channel;
    int last_extension = -1;
    int home_warm_up = 0;
    std::array<nInterfaceState, FunctionCount> states;
};
