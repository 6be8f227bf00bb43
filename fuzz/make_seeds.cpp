// make_seeds FOLDER [SCRIPT...]: writes small files of the binary formats, in the variants that the sample game lacks,
// to FOLDER/TARGET, and the compiled forms of the scripts to FOLDER/compiled.

#include "foundation/core/byte_order.h"
#include "foundation/io/archive.h"
#include "platform/gx/texture_format.h"
#include "sound/adpcm.h"
#include "support/audio/sound_files.h"
#include "support/foundation/memory_files.h"
#include "support/picture/picture_files.h"
#include "support/platform/test_console.h"
#include "texture/tpl.h"

#include <squirrel.h>

#include <cstdio>
#include <numeric>
#include <span>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Seeds = std::vector<std::string>;

constexpr unsigned side = 8;

// The values wrap after 255. The 4 * side * side = 256 bytes used for TGA and BMP hold every byte
// value once.
Bytes Ramp(std::size_t size)
{
    Bytes bytes(size);
    std::iota(bytes.begin(), bytes.end(), 0);
    return bytes;
}

std::string AsText(const Bytes& bytes)
{
    return {bytes.begin(), bytes.end()};
}

/// 32-bit little-endian numbers.
std::string Words(std::initializer_list<std::uint32_t> words)
{
    std::string text;
    for (const std::uint32_t word : words) {
        text.append(sizeof word, '\0');
        // The position is worked out anew for each word, since the append may have moved the
        // text's memory.
        StoreLittle<std::uint32_t>(&text[text.size() - sizeof word], word);
    }
    return text;
}

// Eighteen header bytes, then the ramp as palette and pixels. The 16-bit fields are written as a
// low byte and a zero, which works while `side` and `colors` stay below 256. At a depth of 8 the
// header announces four colors of 24 bits, so the first 12 bytes of the ramp are the palette.
std::string Tga(std::uint8_t type, std::uint8_t depth)
{
    const std::uint8_t colors = depth == 8 ? 4 : 0;
    const Bytes header = {0, colors > 0, type, 0, 0, colors, 0, 24, 0, 0, 0, 0, side, 0, side, 0, depth, 0};
    // Enough for 32 bits a pixel; smaller depths leave bytes over at the end.
    return AsText(header) + AsText(Ramp(4 * side * side));
}

std::string Bmp(std::uint32_t depth)
{
    constexpr std::uint32_t header_size = 54;
    // Two 16-bit fields in one little-endian word: for a depth of 24 it is 0x00180001, stored as
    // 01 00 18 00.
    const std::uint32_t planes_and_depth = 1 | depth << 16;
    // The two letters and 13 words make up the 54 bytes that `header_size` gives as the start of
    // the pixels.
    return "BM" + Words({0, 0, header_size, 40, side, side, planes_and_depth, 0, 0, 0, 0, 0, 0}) +
           AsText(Ramp(4 * side * side));
}

std::string Jpeg(int components)
{
    return AsText(EncodeJpeg(Ramp(side * side * components), side, side, components));
}

Seeds Tpls()
{
    constexpr std::uint32_t format_numbers = 16;
    constexpr std::uint32_t mipmap_filter = 5;
    constexpr int max_lod = 3;
    Seeds seeds;
    for (std::uint32_t number = 0; number < format_numbers; ++number) {
        // Numbers that stand for no texture format come back empty and get no seed.
        if (const std::optional<GXTexFmt> format = gx::TextureFormatFromNumber(number)) {
            // A side of 8 halves to 4, 2 and 1, so a highest level of 3 means four levels of data.
            const Bytes tiles = Ramp(gx::TextureSize(*format, side, side, max_lod + 1));
            seeds.push_back(TplFile({{side, side, number, tiles, GX_REPEAT, mipmap_filter, max_lod}}));
        }
    }
    return seeds;
}

/// Without its index and with it, as the archive target takes them.
Seeds Archives()
{
    constexpr int zlib_level = 6;
    const std::string content(100, 'a');
    MemoryFiles files;
    nArchive archive;
    archive.field_alignment = 4;
    archive.CreateNew("archive");
    archive.MemoryBlockWrite("raw", content.data(), content.size(), nArchive::store_raw);
    // The same content goes in once raw and once compressed, so that a reader meets both ways of
    // storing. A hundred equal letters pack into far fewer bytes.
    archive.MemoryBlockWrite("folder/packed", content.data(), content.size(), zlib_level);
    archive.GetIndex().Save("index");
    // The archive is closed before its bytes are read back below, so that they are complete.
    archive.Close();
    return {files.Text("archive"), files.Text("index") + "<<<<" + files.Text("archive")};
}

std::string Ogg(unsigned channels, unsigned sample_rate)
{
    // A fifth of a second of sound: 1,600 samples for each channel at 8,000 Hz, 8,820 at 44,100
    // Hz.
    return EncodeOgg(Music(sample_rate / 5, channels, sample_rate), channels, 0, sample_rate);
}

// The write callback for sq_writeclosure. It has to return the size it was given, as Squirrel
// takes any other number for a failed write.
SQInteger Append(SQUserPointer text, SQUserPointer bytes, SQInteger size)
{
    static_cast<std::string*>(text)->append(static_cast<const char*>(bytes), size);
    return size;
}

/// What `writeclosuretofile` writes of each script that compiles.
Seeds Compiled(std::span<char* const> scripts)
{
    constexpr SQInteger stack_size = 1024;
    HSQUIRRELVM vm = sq_open(stack_size);
    Seeds seeds;
    for (const char* path : scripts) {
        const std::string text = ReadHostFile(path);
        std::string compiled;
        // Compiling leaves the closure on top of the stack, where sq_writeclosure looks for it. A
        // script that fails in either step is left out, and the rest go on.
        if (SQ_SUCCEEDED(sq_compilebuffer(vm, text.data(), text.size(), path, SQFalse)) &&
            SQ_SUCCEEDED(sq_writeclosure(vm, Append, &compiled)))
            seeds.push_back(compiled);
        // Clears the closure, if there is one, so that the next script starts with an empty stack.
        sq_settop(vm, 0);
    }
    sq_close(vm);
    return seeds;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs("usage: make_seeds FOLDER [SCRIPT...]\n", stderr);
        return 2;
    }

    const TestConsole console;
    const Samples tone = Sine(440, 100);
    // All seeds are made before the first file is written. With no scripts given, argv + 2 equals
    // argv + argc, and the last list is empty.
    const std::pair<const char*, Seeds> targets[] = {
        {"tga", {Tga(1, 8), Tga(2, 16), Tga(2, 24), Tga(3, 8), Tga(9, 8), Tga(10, 32)}},
        {"bmp", {Bmp(8), Bmp(24), Bmp(32)}},
        {"jpeg", {Jpeg(1), Jpeg(3)}},
        {"tpl", Tpls()},
        {"archive", Archives()},
        {"adpcm", {EncodeAdpcm(tone), EncodeAdpcm(tone, tone.size() / 2)}},
        {"ogg", {Ogg(1, 8'000), Ogg(2, 32'000), Ogg(6, 44'100)}},
        {"compiled", Compiled({argv + 2, argv + argc})},
    };
    // The files are named by their place in the list: the 24-bit BMP becomes FOLDER/bmp/1.
    for (const auto& [target, seeds] : targets)
        for (std::size_t i = 0; i < seeds.size(); ++i)
            WriteHostFile(std::filesystem::path(argv[1]) / target / std::to_string(i), seeds[i]);
}
