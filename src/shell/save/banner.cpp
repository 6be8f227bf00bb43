/*
 * Builds the save's banner in memory: a header with title, comment and icon speeds, then the
 * banner picture, then the icon's frames. CopyPictures fills the picture areas in place, and if it
 * fails BuildBanner returns an empty vector, so a half-filled banner does not get out.
 */
#include "shell/save/banner.h"

#include "foundation/core/byte_order.h"
#include "foundation/io/stream.h"
#include "foundation/system/log.h"
#include "platform/nand/banner.h"
#include "platform/tpl/tpl.h"
#include "shell/error/error_manager.h"

#include <string>

namespace WiiSaveMngr {
namespace {

constexpr std::uint32_t banner_flags = 0x10;
constexpr int bits_per_speed = 2;

std::u16string WidenLatin1(std::string_view text)
{
    std::u16string wide;
    // Where `char` is signed, a direct conversion would turn byte 0xE9 into 0xFFE9; by way of
    // `unsigned char` it becomes 0x00E9, the same letter in UTF-16.
    for (const char character : text)
        wide += static_cast<unsigned char>(character);
    return wide;
}

/// Fills `to` with the first `picture_size` bytes of each of the file's first images, as they are tiled.
bool CopyPictures(const char* name, std::span<std::uint8_t> to, std::size_t picture_size)
{
    const nFileData file = nStream::FileLoad((std::string("res/saveBanner/") + name).c_str());
    TPLPalette palette;
    if (file.empty() || !TPLBind(&palette, file.data(), file.size())) {
        LOG_INFO << "Cannot find " << name;
        return false;
    }

    // The number of images follows from the room in `to`: space for three icons takes images 0 to
    // 2.
    for (std::size_t i = 0; i < to.size() / picture_size; ++i) {
        const TPLImage* image = TPLGet(&palette, i);
        if (!image || image->data.size() < picture_size) {
            LOG_INFO << "Picture " << i << " of " << name << " is missing or too small";
            return false;
        }
        std::copy_n(image->data.begin(), picture_size, &to[i * picture_size]);
    }
    return true;
}

} // namespace

std::vector<std::uint8_t> BuildBanner(int icon_frames)
{
    std::vector<std::uint8_t> banner(NANDBannerSize(icon_frames));
    NANDInitBanner(banner, banner_flags, WidenLatin1(WiiErrorMngr::GameTitle), WidenLatin1(WiiErrorMngr::GameComment));

    // Every frame at the slowest speed, which has both bits set.
    const auto speeds = static_cast<std::uint16_t>((1 << bits_per_speed * icon_frames) - 1);
    // Three frames give (1 << 6) - 1 = 0x3F. Eight frames fill all 16 bits, so more would not fit.
    StoreBig<std::uint16_t>(&banner[nand_banner_speeds_offset], speeds);

    const std::span pictures = std::span(banner).subspan(nand_banner_header_size);
    if (!CopyPictures("saveBanner.tpl", pictures.first(nand_banner_picture_size), nand_banner_picture_size) ||
        !CopyPictures("saveIcon.tpl", pictures.subspan(nand_banner_picture_size), nand_banner_icon_size))
        return {};
    return banner;
}

} // namespace WiiSaveMngr
