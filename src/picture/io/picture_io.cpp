/*
 * Opens a picture file and offers it to the TGA reader, the BMP reader and then the registered
 * codecs, until one accepts it. The stream is rewound after each refusal, because each reader
 * expects to begin at the start. Registration hands a codec over to the shared list that `Load`
 * walks.
 */
#include "picture/io/picture_io.h"

#include "foundation/io/stream.h"
#include "foundation/system/log.h"
#include "picture/io/jpeg_codec.h"

namespace {

bool LoadThrough(nPictureIOCodec& codec, nStream& stream, nPicture& picture)
{
    unsigned width = 0, height = 0;
    nPixelBuffer pixels;
    const bool real = codec.flags & nPictureIOCodec::FlagReal;
    // The codec's flag decides how its buffer is described, so the buffer must hold `width` by
    // `height` pixels of that format. The picture then owns it.
    return codec.Load(stream, width, height, pixels) &&
           picture.AllocAs(width, height, real ? nPixelFormat::RGBF : nPixelFormat::BGRA8, std::move(pixels));
}

} // namespace

nLinkedListId nPictureIO::codec_list;

bool nPictureIO::Load(nPicture& picture, const char* path)
{
    nStream stream;
    if (!stream.OpenRead(path))
        return false;
    picture.name = path;
    picture.source = picture.name;

    for (const auto load : {lowlevel_tga_load, lowlevel_bmp_load}) {
        if (load(stream, picture))
            return true;
        stream.Rewind();
    }
    for (nPictureIOCodec* codec : codec_list.Each<nPictureIOCodec>()) {
        if (LoadThrough(*codec, stream, picture))
            return true;
        stream.Rewind();
    }
    return false;
}

bool nPictureIO::RegisterIOCodec(std::unique_ptr<nPictureIOCodec> codec, bool verbose)
{
    if (!codec || codec_list.Find(codec->name))
        return false;
    // Logged before the move below, which leaves `codec` null.
    if (verbose)
        LOG_INFO << "Codec ('" << codec->name << "') registered successfully.";
    codec_list.Add(std::move(codec));
    return true;
}

void nPictureAddon::RegisterAll(bool verbose)
{
    if (verbose)
        LOG_INFO << "Beginning picture I/O codec registration sequence...";
    nPictureIO::RegisterIOCodec(std::make_unique<nPictureIOSmallCodec>(), verbose);
    if (verbose)
        LOG_INFO << "All codec registered.\n";
}
