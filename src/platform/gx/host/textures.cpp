/*
 * Turns console textures into host ones and binds them, with a matching sampler, to the texture
 * maps. `Bind` gets a name from `FindOrUpload`, which reuses a stored copy or decodes the tiles to
 * RGBA and uploads them. Wrapping and filtering live in samplers set up once by the constructor,
 * so one copy serves any wrap mode. `bindings` remembers what each map has so that repeated GL
 * calls are spared, which works only while no other code changes the bindings of those units.
 */
#include "platform/gx/host/textures.h"

#include "platform/gx/state.h"
#include "platform/gx/texture_format.h"

#include <algorithm>

namespace gx {
namespace {

/// Past the texture maps, so that an upload disturbs none of them.
constexpr GLenum upload_unit = GL_TEXTURE0 + GX_MAX_TEXMAP;

// The wrap arguments index the table directly, so its order has to follow the values of the
// console's wrap modes.
void SetUpSampler(GLuint sampler, int wrap_s, int wrap_t, bool mipmaps)
{
    constexpr GLint wrap_modes[] = {GL_CLAMP_TO_EDGE, GL_REPEAT, GL_MIRRORED_REPEAT};
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, wrap_modes[wrap_s]);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, wrap_modes[wrap_t]);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

// Leaves out the wrap modes, which belong to the sampler, and the address, by which the copy was
// looked up.
bool HaveSameTexels(const GXTexObj& a, const GXTexObj& b)
{
    return a.width == b.width && a.height == b.height && a.levels == b.levels && a.format == b.format;
}

void UploadLevel(int level, int width, int height, const GXColor* texels)
{
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    // GL's default limit is level 1000, with which a short chain counts as incomplete; following
    // the level just uploaded keeps the texture usable.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, level);
}

void UploadLevels(const GXTexObj& texture)
{
    const auto* tiles = static_cast<const std::uint8_t*>(texture.data);
    for (int level = 0; level < texture.levels; ++level) {
        const int width = LevelExtent(texture.width, level);
        const int height = LevelExtent(texture.height, level);
        UploadLevel(level, width, height, DecodeTexture(texture.format, width, height, tiles).data());
        // The levels lie one after another, each as large as its own extents require.
        tiles += TextureSize(texture.format, width, height);
    }
}

/// For a texture too large for the host: keeps as many of its rows and columns as fit.
void UploadThinned(const GXTexObj& texture, int largest_extent)
{
    const std::vector<GXColor> all =
        DecodeTexture(texture.format, texture.width, texture.height, static_cast<const std::uint8_t*>(texture.data));
    const int width = std::min(texture.width, largest_extent);
    const int height = std::min(texture.height, largest_extent);
    std::vector<GXColor> kept;
    // Column x comes from x * width / kept width, rounded down: of 3000 columns cut to 2048,
    // column 2047 is number 2998. The 64-bit counters keep the products from overflowing.
    for (std::int64_t y = 0; y < height; ++y)
        for (std::int64_t x = 0; x < width; ++x)
            kept.push_back(all[y * texture.height / height * texture.width + x * texture.width / width]);
    // With level 0 alone the maximum level is 0, so a mipmapping sampler still works on it.
    UploadLevel(0, width, height, kept.data());
}

} // namespace

TextureCache::TextureCache()
{
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest_extent);
    glBindTexture(GL_TEXTURE_2D, blank);
    UploadLevel(0, 1, 1, &white);
    for (int s = 0; s < wrap_mode_count; ++s)
        for (int t = 0; t < wrap_mode_count; ++t)
            for (const bool mipmaps : {false, true})
                SetUpSampler(samplers[s][t][mipmaps], s, t, mipmaps);
}

void TextureCache::Bind(int map, const GXTexObj& texture)
{
    const Binding wanted{FindOrUpload(texture), samplers[texture.wrap_s][texture.wrap_t][texture.levels > 1]};
    if (wanted.texture != bindings[map].texture) {
        // A texture is bound to the active unit, whereas `glBindSampler` takes the unit's number
        // and needs no switch.
        glActiveTexture(GL_TEXTURE0 + map);
        glBindTexture(GL_TEXTURE_2D, wanted.texture);
    }
    if (wanted.sampler != bindings[map].sampler)
        glBindSampler(map, wanted.sampler);
    bindings[map] = wanted;
}

GLuint TextureCache::FindOrUpload(const GXTexObj& texture)
{
    if (!texture.data || texture.width <= 0 || texture.height <= 0)
        return blank;
    // Changed texels at the same address go unnoticed here; `Forget` has to drop the copy first.
    if (const auto* known = copies.Find(texture.data); known && HaveSameTexels(known->value.source, texture))
        return known->value.texture;

    // The new texture may have the name of a deleted one that `bindings` still holds.
    for (Binding& binding : bindings)
        binding.texture = 0;

    // Covers all levels, so that `Overlaps` and `Forget` also react to a change in a smaller one.
    const std::size_t size = TextureSize(texture.format, texture.width, texture.height, texture.levels);
    const GLuint name = copies.Insert(texture.data, size, {texture, GlTexture()}).value.texture;
    glActiveTexture(upload_unit);
    glBindTexture(GL_TEXTURE_2D, name);
    if (std::max(texture.width, texture.height) <= largest_extent)
        UploadLevels(texture);
    else
        UploadThinned(texture, largest_extent);
    return name;
}

} // namespace gx
