#include "picture/io/jpeg_codec.h"

#include "foundation/system/log.h"
#include "picture/io/file_bytes.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include <jerror.h>

namespace {

/// libjpeg reports an error by a call that must not return, so each step sets a point to jump back to. No object with a
/// destructor may live inside a step.
class Decoder {
public:
    Decoder()
    {
        info.err = jpeg_std_error(&errors);
        info.client_data = this;
        errors.error_exit = Fail;
        errors.emit_message = Warn;
    }
    ~Decoder() { jpeg_destroy_decompress(&info); }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    bool ReadHeader(std::span<const std::uint8_t> file)
    {
        if (setjmp(failure))
            return false;
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, file.data(), file.size());
        return jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK;
    }

    /// A file in several scans is taken in whole before any row is made, as the library would, but scan by scan, so
    /// that the components of each are seen.
    bool Begin()
    {
        if (setjmp(failure))
            return false;
        info.out_color_space = JCS_EXT_BGRA;
        info.buffered_image = jpeg_has_multiple_scans(&info);
        NoteScan();
        if (!jpeg_start_decompress(&info))
            return false;
        if (!info.buffered_image)
            return true;
        for (int status; (status = jpeg_consume_input(&info)) != JPEG_REACHED_EOI;) {
            if (status == JPEG_SUSPENDED)
                return false;
            if (status == JPEG_REACHED_SOS)
                NoteScan();
        }
        return jpeg_start_output(&info, info.input_scan_number);
    }

    bool ReadRows(std::uint8_t* pixels)
    {
        if (setjmp(failure))
            return false;
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = pixels + std::size_t{info.output_scanline} * info.output_width * info.output_components;
            jpeg_read_scanlines(&info, &row, 1);
        }
        return !LacksScans();
    }

    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};

private:
    [[noreturn]] static void Fail(j_common_ptr common)
    {
        std::longjmp(static_cast<Decoder*>(common->client_data)->failure, 1);
    }

    /// The library only warns when the data ends, or a marker comes, while rows still need data, and then makes up the
    /// rest of the picture: that fails here. Its other warnings come with every row decoded from the file (a read past
    /// the last byte of a file that lacks its end marker, a damaged code), and the picture loads.
    ///
    /// Arithmetic-coded data is read as zeros from a marker on, without a warning, and its coder leaves out the zeros
    /// that would end it: only the marker that follows its data in the file tells that it came whole. Such a file fails
    /// as soon as its data runs out, even where only its end marker is missing.
    static void Warn(j_common_ptr common, int /*level*/)
    {
        auto& decoder = *static_cast<Decoder*>(common->client_data);
        if (common->err->msg_code == JWRN_JPEG_EOF)
            decoder.ran_out = true;
        if (common->err->msg_code == JWRN_HIT_MARKER || (decoder.ran_out && decoder.info.arith_code))
            Fail(common);
    }

    /// Marks the components of the scan whose header was read last. In a progressive file only a component's first DC
    /// scan gives it its colour: the later scans refine it, and the library takes them even when that one never came.
    void NoteScan()
    {
        if (info.progressive_mode && (info.Ss != 0 || info.Ah != 0))
            return;
        for (int i = 0; i < info.comps_in_scan; ++i)
            scanned |= 1u << info.cur_comp_info[i]->component_index;
    }

    /// A file in several scans may have lost whole scans, which no row asks for: a component that never had a scan
    /// would be made up whole, and in a progressive file that ends without its end marker coefficients may never have
    /// arrived, or never been refined to full precision.
    bool LacksScans() const
    {
        if (scanned != (1u << info.num_components) - 1)
            return true;
        if (!ran_out || !info.progressive_mode)
            return false;
        for (int component = 0; component < info.num_components; ++component)
            for (int k = 0; k < DCTSIZE2; ++k)
                if (info.coef_bits[component][k] != 0)
                    return true;
        return false;
    }

    std::jmp_buf failure;
    bool ran_out = false;
    unsigned scanned = 0; ///< one bit for each component that had a scan that gives it its colour
};

bool JPEGSmall_Load(nStream& stream, unsigned& width, unsigned& height, nPixelBuffer& pixels)
{
    if (stream.ReadU1() != 0xFF || stream.ReadU1() != 0xD8)
        return false;
    stream.Rewind();
    const nFileBytes file(stream);

    Decoder decoder;
    if (!decoder.ReadHeader(file.Rest()))
        return false;
    if (decoder.info.num_components != 3) {
        LOG_ERROR << "Small JPEG interface only implements RGB (3 components) decoding!";
        return false;
    }
    width = decoder.info.image_width;
    height = decoder.info.image_height;
    const std::size_t size = nPicture::StorageSize(width, height, nPixelFormat::BGRA8);
    if (size == 0) {
        LOG_ERROR << "Small JPEG decoder failed to allocate output buffer!";
        return false;
    }
    if (!decoder.Begin()) {
        LOG_ERROR << "Small JPEG decoder failed (begin)! Error status: " << decoder.errors.msg_code;
        return false;
    }
    pixels = std::make_unique<std::uint8_t[]>(size);
    return decoder.ReadRows(pixels.get());
}

} // namespace

nPictureIOSmallCodec::nPictureIOSmallCodec()
{
    name = "Small";
    description = "JPEG Small read-only codec.";
    flags = FlagRead;
}

bool nPictureIOSmallCodec::Load(nStream& stream, unsigned& width, unsigned& height, nPixelBuffer& pixels)
{
    return JPEGSmall_Load(stream, width, height, pixels);
}
