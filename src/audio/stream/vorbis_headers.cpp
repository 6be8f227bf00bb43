#include "audio/stream/vorbis_headers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <optional>
#include <vector>

namespace {

using Bytes = std::span<const std::uint8_t>;
using Packet = std::vector<std::uint8_t>;

constexpr std::size_t header_count = 3;
/// Each header starts with its type and "vorbis".
constexpr std::uint64_t signature_bits = 7 * 8;

// A code book's size is its entries times their dimensions. Encoders stay far below these.
constexpr std::uint64_t max_book_size = 1 << 18;
constexpr std::uint64_t max_total_book_size = 1 << 21;
constexpr unsigned max_code_length = 31;

/// Reads a packet's numbers, lowest bit first. Past the end it gives zeros, and remembers that.
class BitReader {
public:
    explicit BitReader(Bytes packet) : bytes(packet) {}

    std::uint64_t Read(unsigned count)
    {
        std::uint64_t value = 0;
        for (unsigned i = 0; i < count; ++i, ++position)
            if (position / 8 < bytes.size())
                value |= static_cast<std::uint64_t>(bytes[position / 8] >> position % 8 & 1) << i;
        return value;
    }
    void Skip(std::uint64_t count) { position += count; }
    bool RanOut() const { return position > 8 * bytes.size(); }

private:
    Bytes bytes;
    std::uint64_t position = 0;
};

/// Adds the segments of the page at the front of `rest` to `packets`, whose last one is unfinished, and moves behind
/// them. Stops once the headers are whole. False when the page is damaged or cut short.
bool ReadPage(Bytes& rest, std::vector<Packet>& packets)
{
    constexpr std::array<std::uint8_t, 5> magic = {'O', 'g', 'g', 'S', 0};
    constexpr std::size_t flags_field = 5;
    constexpr std::uint8_t continued_flag = 1;
    constexpr std::size_t header_size = 27; // Its last byte counts the segments, whose sizes follow.
    constexpr std::uint8_t full_segment = 255;

    if (rest.size() < header_size || !std::equal(magic.begin(), magic.end(), rest.begin()))
        return false;
    const bool continued = rest[flags_field] & continued_flag;
    const std::size_t segment_count = rest[header_size - 1];
    if (continued == packets.back().empty() || segment_count == 0 || rest.size() < header_size + segment_count)
        return false;

    const Bytes sizes = rest.subspan(header_size, segment_count);
    rest = rest.subspan(header_size + segment_count);
    for (const std::uint8_t size : sizes) {
        if (packets.size() > header_count)
            break;
        if (size > rest.size())
            return false;
        packets.back().insert(packets.back().end(), rest.begin(), rest.begin() + size);
        rest = rest.subspan(size);
        if (size < full_segment)
            packets.emplace_back();
    }
    return true;
}

bool AreCommentsWhole(BitReader bits)
{
    const auto skip_text = [&bits] { bits.Skip(8 * bits.Read(32)); };
    bits.Skip(signature_bits);
    skip_text(); // The encoder's name.
    for (std::uint64_t left = bits.Read(32); left > 0 && !bits.RanOut(); --left)
        skip_text();
    return !bits.RanOut();
}

/// Whether there are enough codes of the lengths that a book gives its entries.
bool DoCodesFit(BitReader& bits, std::uint64_t entries)
{
    constexpr unsigned length_bits = 5;
    std::int64_t room = std::int64_t{1} << max_code_length;
    const auto take = [&](std::uint64_t length, std::uint64_t count) {
        room = length <= max_code_length ? room - static_cast<std::int64_t>(count << (max_code_length - length)) : -1;
    };

    if (const bool ordered = bits.Read(1); ordered) {
        for (std::uint64_t length = bits.Read(length_bits) + 1; entries > 0 && room >= 0; ++length) {
            const std::uint64_t count = bits.Read(std::bit_width(entries));
            if (count > entries)
                return false;
            take(length, count);
            entries -= count;
        }
    } else {
        for (const bool sparse = bits.Read(1); entries > 0 && !bits.RanOut(); --entries)
            if (!sparse || bits.Read(1))
                take(bits.Read(length_bits) + 1, 1);
    }
    return room >= 0;
}

/// The most values for each dimension whose combinations are no more than the entries.
std::uint64_t CountLatticeValues(std::uint64_t entries, std::uint64_t dimensions)
{
    constexpr double rounding_slack = 1e-9;
    return static_cast<std::uint64_t>(std::pow(entries, 1.0 / static_cast<double>(dimensions)) + rounding_slack);
}

void SkipLookupTable(BitReader& bits, std::uint64_t entries, std::uint64_t dimensions)
{
    constexpr std::uint64_t no_table = 0;
    constexpr std::uint64_t lattice = 1;
    const std::uint64_t type = bits.Read(4);
    if (type == no_table)
        return;
    bits.Skip(32 + 32); // The least value and the step.
    const std::uint64_t value_bits = bits.Read(4) + 1;
    bits.Skip(1); // Whether values add up.
    bits.Skip(value_bits * (type == lattice ? CountLatticeValues(entries, dimensions) : entries * dimensions));
}

/// Returns the book's size; nothing when it is not sound.
std::optional<std::uint64_t> ReadCodeBook(BitReader& bits)
{
    bits.Skip(24); // Its magic number.
    const std::uint64_t dimensions = bits.Read(16);
    const std::uint64_t entries = bits.Read(24);
    const std::uint64_t size = entries * dimensions;
    if (size == 0 || size > max_book_size || !DoCodesFit(bits, entries))
        return std::nullopt;
    SkipLookupTable(bits, entries, dimensions);
    return size;
}

bool AreCodeBooksSound(BitReader bits)
{
    bits.Skip(signature_bits);
    std::uint64_t total_size = 0;
    for (std::uint64_t left = bits.Read(8) + 1; left > 0; --left) {
        const std::optional<std::uint64_t> size = ReadCodeBook(bits);
        if (!size)
            return false;
        total_size += *size;
    }
    return !bits.RanOut() && total_size <= max_total_book_size;
}

} // namespace

bool AreVorbisHeadersSafe(std::span<const std::uint8_t> start)
{
    std::vector<Packet> packets(1);
    while (packets.size() <= header_count)
        if (!ReadPage(start, packets))
            return false;
    return AreCommentsWhole(BitReader(packets[1])) && AreCodeBooksSound(BitReader(packets[2]));
}
