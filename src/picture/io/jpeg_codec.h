#pragma once

#include "picture/io/picture_io.h"

/// Reads colour JPEG files; grey ones are refused.
class nPictureIOSmallCodec : public nPictureIOCodec {
public:
    nPictureIOSmallCodec();

    bool Load(nStream& stream, unsigned& width, unsigned& height, nPixelBuffer& pixels) override;
};
