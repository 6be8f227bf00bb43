/*
 * Compares picture operations with the barest way to do the same: memcpy for conversion and
 * blitting, plain libjpeg for loading. The canvases share one size and format, so that the ratios
 * are independent of the machine's memory speed as far as possible.
 */
#include "budget.h"
#include "picture/io/picture_io.h"
#include "support/foundation/memory_files.h"
#include "support/picture/picture_files.h"

#include <cstring>

namespace {

constexpr unsigned side = 1024;

nPicture Canvas()
{
    nPicture picture;
    picture.AllocAs(side, side, nPixelFormat::RGBA8);
    // Writing the pixels also touches the memory, which keeps first-use page faults out of the
    // timed copies.
    picture.Fill({10, 20, 30, 40});
    return picture;
}

double MemcpySeconds()
{
    const nPicture from = Canvas();
    nPicture to = Canvas();
    return Seconds([&] {
        std::memcpy(to.GetData().data(), from.GetData().data(), from.GetData().size());
        // Makes the compiler treat the copied bytes as read, so that it cannot drop the copy.
        benchmark::ClobberMemory();
    });
}

void DecodeWithLibjpeg(const std::vector<std::uint8_t>& file)
{
    // Left uninitialised, as zeroing 3 MB would slow the baseline.
    const auto pixels = std::make_unique_for_overwrite<std::uint8_t[]>(side * side * 3);
    DecodeJpeg(file, pixels.get());
}

} // namespace

BUDGET(Convert, "Picture: 32-bit Convert against memcpy", AtMost(4, "x"))
{
    nPicture picture = Canvas();
    // Converting back makes each iteration start from RGBA8; the time is halved below for one
    // conversion.
    const double there_and_back = Seconds([&] {
        picture.Convert(nPixelFormat::ARGB8);
        picture.Convert(nPixelFormat::RGBA8);
    });
    return there_and_back / 2 / MemcpySeconds();
}

BUDGET(Blit, "Picture: copying Blit against memcpy", AtMost(4, "x"))
{
    const nPicture from = Canvas();
    nPicture to = Canvas();
    return Seconds([&] { nPicture::Blit(from, to); }) / MemcpySeconds();
}

BUDGET(Jpeg, "Picture: JPEG load against bare libjpeg", AtMost(1.5, "x"))
{
    std::vector<std::uint8_t> rows(side * side * 3);
    // A row has 3072 bytes. Byte 3079 is column byte 7 of row 1, in channel 1, and gets 7 / 7 + 1
    // * 1 = 2. Larger sums wrap at 256.
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<std::uint8_t>(i % (side * 3) / 7 + i / (side * 3) * (i % 3));
    const auto file = EncodeJpeg(rows, side, side, 3);
    MemoryFiles files;
    files.Put("a.jpg", file);
    // Comes before the timed loads, which rely on the registered formats.
    nPictureAddon::RegisterAll();

    const double ours = Seconds([] {
        nPicture picture;
        nPictureIO::Load(picture, "a.jpg");
    });
    return ours / Seconds([&] { DecodeWithLibjpeg(file); });
}
