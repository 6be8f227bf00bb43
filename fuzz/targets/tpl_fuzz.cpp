/*
 * Binds the input as a TPL palette and decodes each image at each level, max_lod included.
 */
#include "harness.h"
#include "platform/gx/texture_format.h"
#include "platform/tpl/tpl.h"

void Fuzz(std::string_view input)
{
    TPLPalette palette;
    TPLBind(&palette, input.data(), input.size());
    for (const TPLImage& image : palette.images) {
        for (int level = 0; level <= image.max_lod; ++level) {
            // The levels before this one take up this many bytes, so it starts here.
            const std::size_t offset = gx::TextureSize(image.format, image.width, image.height, level);
            gx::DecodeTexture(image.format, gx::LevelExtent(image.width, level), gx::LevelExtent(image.height, level),
                              &image.data[offset]);
        }
    }
}
