/*
 * Makes image files in memory for tests, decodes JPEG bytes without the program's own picture
 * code, and dumps pictures for a person to see. The JPEG functions drive libjpeg with its standard
 * error manager, which exits the process on a fatal error, so neither has a failure path.
 */
#include "support/picture/picture_files.h"

#include "foundation/core/byte_order.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <stb_image_write.h>

std::vector<std::uint8_t> FlatTga(unsigned width, unsigned height, nPixel color)
{
    std::vector<std::uint8_t> file{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 32, 0x28};
    // Each side is stored in two bytes, so one above 65535 would lose its high bits.
    StoreLittle<std::uint16_t>(&file[12], width);
    StoreLittle<std::uint16_t>(&file[14], height);
    for (unsigned i = 0; i < width * height; ++i)
        file.insert(file.end(), {color.b, color.g, color.r, color.a});
    return file;
}

std::vector<std::uint8_t> EncodeJpeg(std::span<const std::uint8_t> rows, unsigned width, unsigned height,
                                     int components, JpegScans scans, JpegCoding coding)
{
    jpeg_error_mgr errors;
    jpeg_compress_struct info{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    // With a null buffer libjpeg allocates its own and grows it; `bytes` and `size` are final only
    // after jpeg_finish_compress, and the caller frees the buffer.
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &bytes, &size);

    info.image_width = width;
    info.image_height = height;
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // Needs the input colour space, and resets coding and scan settings, so the choices below must
    // come after it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    info.arith_code = coding == JpegCoding::Arithmetic;
    constexpr int last_coefficient = DCTSIZE2 - 1;
    // libjpeg keeps a pointer to this script, so it has to live until compression finishes.
    jpeg_scan_info by_component[MAX_COMPONENTS];
    if (scans == JpegScans::Progressive)
        jpeg_simple_progression(&info);
    if (scans == JpegScans::OnePerComponent) {
        for (int component = 0; component < components; ++component)
            by_component[component] = {1, {component}, 0, last_coefficient, 0, 0};
        info.scan_info = by_component;
        info.num_scans = components;
    }
    jpeg_start_compress(&info, TRUE);
    for (unsigned y = 0; y < height; ++y) {
        auto* row = const_cast<std::uint8_t*>(&rows[y * width * components]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);

    std::vector<std::uint8_t> file(bytes, bytes + size);
    std::free(bytes);
    return file;
}

void DecodeJpeg(std::span<const std::uint8_t> file, std::uint8_t* rows)
{
    jpeg_error_mgr errors;
    jpeg_decompress_struct info{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), file.size());
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
        // libjpeg advances output_scanline as it reads. In a colour picture 4 pixels wide, row 2
        // starts at byte 2 * 4 * 3 = 24.
        JSAMPROW row = rows + std::size_t{info.output_scanline} * info.output_width * info.output_components;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_destroy_decompress(&info);
}

void KeepForViewing(const nPicture& picture, const std::string& name)
{
    const char* folder = std::getenv("KESTROVA_TEST_PICTURES");
    // Convert works in place, so the caller's picture is left alone.
    nPicture copy(picture);
    if (!folder || !copy.Convert(nPixelFormat::RGBA8))
        return;
    const std::string path = std::string(folder) + '/' + name + ".png";
    stbi_write_png(path.c_str(), copy.GetWidth(), copy.GetHeight(), 4, copy.GetData().data(), 0);
}

std::ostream& operator<<(std::ostream& out, nPixel pixel)
{
    // The unary plus makes the byte channels print as numbers instead of characters.
    return out << "rgba(" << +pixel.r << ", " << +pixel.g << ", " << +pixel.b << ", " << +pixel.a << ')';
}
