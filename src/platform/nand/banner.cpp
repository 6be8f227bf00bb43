/*
 * Lays out a banner's header: the buffer is zeroed first, then the fields go in at fixed offsets,
 * so that what they leave out, such as the rest of a short line, stays zero.
 */
#include "platform/nand/banner.h"

#include <algorithm>

namespace {

constexpr std::string_view magic = "WIBN";
constexpr size_t title_offset = 32;
constexpr size_t comment_offset = 96;
// Each line has 64 bytes, or 32 units, so the longest still ends in a zero unit.
constexpr size_t max_line_units = 31;

/// Returns the position behind the value.
template <typename T>
uint8_t* PutBigEndian(uint8_t* to, T value)
{
    for (int shift = 8 * (sizeof(T) - 1); shift >= 0; shift -= 8)
        *to++ = static_cast<uint8_t>(value >> shift);
    return to;
}

void PutLine(uint8_t* to, std::u16string_view line)
{
    for (const char16_t unit : line.empty() ? u" " : line.substr(0, max_line_units))
        to = PutBigEndian(to, unit);
}

} // namespace

void NANDInitBanner(std::span<uint8_t> banner, uint32_t flags, std::u16string_view title, std::u16string_view comment)
{
    std::fill(banner.begin(), banner.end(), 0);
    std::copy(magic.begin(), magic.end(), banner.begin());
    PutBigEndian(&banner[nand_banner_flags_offset], flags);
    PutLine(&banner[title_offset], title);
    PutLine(&banner[comment_offset], comment);
}
