#pragma once

#include "platform/gx/gx_types.h"
#include "platform/gx/host/gl_object.h"
#include "platform/gx/host/memory_cache.h"

#include <array>

namespace gx {

/// The host's copies of textures, made when they are first drawn, and what is bound to each texture map.
class TextureCache {
public:
    TextureCache();

    /// A texture without texels is white.
    void Bind(int map, const GXTexObj& texture);

    bool Overlaps(const void* start, std::size_t size) const { return copies.Overlaps(start, size); }
    void Forget(const void* start, std::size_t size) { copies.Erase(start, size); }

private:
    struct Copy {
        GXTexObj source;
        GlTexture texture;
    };
    struct Binding {
        GLuint texture = 0;
        GLuint sampler = 0;
    };
    static constexpr int wrap_mode_count = GX_MIRROR + 1;

    GLuint FindOrUpload(const GXTexObj& texture);

    MemoryCache<Copy> copies;
    GlTexture blank;
    GlSampler samplers[wrap_mode_count][wrap_mode_count][2]; ///< By wrap s, wrap t and whether there are mipmaps.
    std::array<Binding, GX_MAX_TEXMAP> bindings;
    GLint largest_extent = 0;
};

} // namespace gx
