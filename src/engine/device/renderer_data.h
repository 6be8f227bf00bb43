#pragma once

/// The base of what a renderer hangs on a texture, a geometry or a material when it sets it up.
class nRendererData {
public:
    virtual ~nRendererData() = default;
};
