#pragma once

#include <memory>

class nMetaFile;
class nMetaTag;

/// What a material needs of the shading graph it owns. The graph itself, `nShaderMap`, belongs to the render layer.
class nShaderMapBase {
public:
    virtual ~nShaderMapBase() = default;

    /// A `<ShaderMap>` tag. Nothing reads one back.
    virtual std::unique_ptr<nMetaTag> AsMetaTag(nMetaFile& file) const = 0;
};
