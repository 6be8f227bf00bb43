#pragma once

#include "platform/ax/voice.h"

namespace console {

/// The host's sound device.
class Speaker {
public:
    /// From here on the device's own host thread calls `source` for each frame it needs. False when there is no device.
    bool Open(AudioFrame (*source)());
    /// Returns after the last call of the source, so never call it under an AXUpdateLock.
    void Close();
    bool IsOpen() const { return device != 0; }

private:
    void Fill(std::span<uint8_t> bytes);

    uint32_t device = 0;
    AudioFrame (*next_frame)() = nullptr;
    AudioFrame frame = {};
    size_t bytes_left = 0; ///< Of `frame`: the device does not ask for whole ones.
};

} // namespace console
