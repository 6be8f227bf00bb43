#pragma once

#include "picture/picture.h"

#include <ostream>
#include <string>
#include <vector>

/// The bytes of a 32-bit TGA file in one colour.
std::vector<std::uint8_t> FlatTga(unsigned width, unsigned height, nPixel color);

/// How a JPEG file lays out its coded data in scans.
enum class JpegScans {
    One,             ///< every component in one scan
    Progressive,     ///< several scans that refine the whole picture in turn
    OnePerComponent, ///< sequential, each component whole in a scan of its own
};

/// How a JPEG file codes its data.
enum class JpegCoding {
    Huffman,
    Arithmetic,
};

/// A JPEG file made by libjpeg from rows of grey (1 component) or R, G, B (3) bytes.
std::vector<std::uint8_t> EncodeJpeg(std::span<const std::uint8_t> rows, unsigned width, unsigned height,
                                     int components, JpegScans scans = JpegScans::One,
                                     JpegCoding coding = JpegCoding::Huffman);

/// Decodes a whole colour JPEG file with libjpeg alone into R, G, B bytes, rows top to bottom, as many as the file's
/// pixels hold; an error ends the program.
void DecodeJpeg(std::span<const std::uint8_t> file, std::uint8_t* rows);

/// Writes the picture to `NAME.png` in the folder that KESTROVA_TEST_PICTURES names, if any, for a person to look at.
void KeepForViewing(const nPicture& picture, const std::string& name);

std::ostream& operator<<(std::ostream& out, nPixel pixel);
