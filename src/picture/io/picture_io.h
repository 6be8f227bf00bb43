#pragma once

#include "foundation/core/linked_list.h"
#include "picture/picture.h"

class nStream;

/// A reader for a further picture format. Codecs are known by their list entry's name.
class nPictureIOCodec : public nLinkedListEntryId {
public:
    enum Flag : std::uint32_t {
        FlagRead = 0x1,
        FlagReal = 0x40, ///< `Load` gives `RGBF` pixels instead of `BGRA8`.
    };

    /// Decodes a stream that stands at its start. False for a file that is not the codec's own, or damaged.
    virtual bool Load(nStream& stream, unsigned& width, unsigned& height, nPixelBuffer& pixels) = 0;
    /// No codec of the runtime's own writes.
    virtual bool Save(const char* /*path*/, unsigned /*width*/, unsigned /*height*/, const std::uint8_t* /*pixels*/)
    {
        return false;
    }

    nString description;
    std::uint32_t flags = 0;
};

class nPictureIO {
public:
    /// Reads a TGA, a BMP or a file of a registered codec, told apart by content, into `BGRA8` (or a real codec's
    /// `RGBF`). Once the file opens, both of the picture's names are set, even if nothing can read it.
    static bool Load(nPicture& picture, const char* path);

    /// False when a codec of that name is there already.
    static bool RegisterIOCodec(std::unique_ptr<nPictureIOCodec> codec, bool verbose = false);

    /// In the order in which they are tried.
    static nLinkedListId codec_list;
};

class nPictureAddon {
public:
    /// Registers the runtime's own codecs: JPEG.
    static void RegisterAll(bool verbose = false);
};

/// These read a stream that stands at its start, and leave the picture alone when the file is not theirs. Pixels that a
/// short file lacks are zero.
bool lowlevel_tga_load(nStream& stream, nPicture& picture);
bool lowlevel_bmp_load(nStream& stream, nPicture& picture);

/// Writes an uncompressed TGA from `RGBA8`, `BGRA8`, `BGR8`, `RGB8` or `RGB555`; false for any other format.
bool lowlevel_tga_save(const char* path, const nPicture& picture);
