#pragma once

#include "platform/gx/gx_types.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

/// One image of a texture file, with its fields as the file numbers them.
struct TplImage {
    unsigned width = 4;
    unsigned height = 4;
    std::uint32_t format = GX_TF_RGBA8;
    std::vector<std::uint8_t> tiles;
    std::uint32_t wrap = GX_CLAMP;
    std::uint32_t min_filter = 1;
    std::uint8_t max_lod = 0;
};

/// An image whose texel at (x, y) is `paint(x, y)`. The format is `GX_TF_RGBA8` or `GX_TF_RGB5A3`.
TplImage PaintTplImage(unsigned width, unsigned height, const std::function<GXColor(unsigned, unsigned)>& paint,
                       GXTexFmt format = GX_TF_RGBA8);

/// The bytes of a file: the header, the table, all image headers, then all texels.
std::string TplFile(const std::vector<TplImage>& images);

/// A file with one image in one colour.
std::string SolidTplFile(GXColor color, unsigned width = 4, unsigned height = 4);
