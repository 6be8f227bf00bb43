/*
 * Turns the big-endian header of a sound file into what a voice needs to decode it. Read checks
 * length, format and addresses before it fills in coefficients and histories, so a result has its
 * addresses within its data. That data stays a view of the caller's file, which has to outlive the
 * result.
 */
#include "audio/adpcm_sound.h"

#include "foundation/core/byte_order.h"

namespace {

AXAdpcmHistory ReadHistory(const std::byte* from)
{
    return {LoadBig<int16_t>(from), LoadBig<int16_t>(from + sizeof(int16_t))};
}

bool StaysInsideData(const AXVoiceAddr& addresses)
{
    // A byte holds two nibbles: 8 bytes of data allow addresses 0 to 15, and 16 is refused.
    const size_t nibbles = addresses.data.size() * 2;
    return addresses.current_address < nibbles && addresses.end_address < nibbles &&
           (!addresses.loop || addresses.loop_address < nibbles);
}

} // namespace

std::optional<AdpcmSound> AdpcmSound::Read(std::span<const std::byte> file)
{
    if (file.size() < adpcm_header::size)
        return std::nullopt;

    AdpcmSound sound;
    sound.addresses = {
        .data = file.subspan(adpcm_header::size),
        .format = AXFormat{LoadBig<uint16_t>(&file[adpcm_header::format])},
        .loop = LoadBig<uint16_t>(&file[adpcm_header::loop_flag]) != 0,
        .loop_address = LoadBig<uint32_t>(&file[adpcm_header::loop_address]),
        .end_address = LoadBig<uint32_t>(&file[adpcm_header::end_address]),
        .current_address = LoadBig<uint32_t>(&file[adpcm_header::start_address]),
    };
    if (sound.addresses.format != AXFormat::Adpcm || !StaysInsideData(sound.addresses))
        return std::nullopt;

    for (size_t i = 0; i < sound.adpcm.coefficients.size(); ++i)
        sound.adpcm.coefficients[i] = LoadBig<int16_t>(&file[adpcm_header::coefficients + i * sizeof(int16_t)]);
    sound.adpcm.history = ReadHistory(&file[adpcm_header::start_history]);
    sound.loop_history = ReadHistory(&file[adpcm_header::loop_history]);
    return sound;
}
