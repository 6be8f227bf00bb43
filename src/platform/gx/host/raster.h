#pragma once

#include "platform/gx/state.h"

namespace gx {

/// Keeps the host's fixed-function state, and changes only what differs.
class RasterUnit {
public:
    RasterUnit();

    void Apply(const Raster& raster) { Send(raster, false); }

    /// Lets clears and copies reach every pixel, in colour and in depth, until the next `Apply`.
    void OpenUp();

private:
    void Send(const Raster& raster, bool everything);

    Raster sent;
    bool scissor_enabled = false;
};

} // namespace gx
