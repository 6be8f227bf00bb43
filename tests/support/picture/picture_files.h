#pragma once

#include "picture/picture.h"

#include <ostream>
#include <string>
#include <vector>

/// The bytes of a 32-bit TGA file in one colour.
std::vector<std::uint8_t> FlatTga(unsigned width, unsigned height, nPixel color);

/// A JPEG file made by libjpeg from rows of grey (1 component) or R, G, B (3) bytes, in one scan or, progressive, in
/// several that refine the whole picture in turn.
std::vector<std::uint8_t> EncodeJpeg(std::span<const std::uint8_t> rows, unsigned width, unsigned height,
                                     int components, bool progressive = false);

/// Writes the picture to `NAME.png` in the folder that KESTROVA_TEST_PICTURES names, if any, for a person to look at.
void KeepForViewing(const nPicture& picture, const std::string& name);

std::ostream& operator<<(std::ostream& out, nPixel pixel);
