/*
 * Turns bytes into text and back in two ways, with the public functions pulling from an Input and
 * pushing to an Output. Input yields zeros past its end, which pads the last UU group. Output
 * stores or merely counts, so a caller can run the same function first for the size and then for
 * the data. The decoders check that enough input remains before each group or escaped character,
 * and return the count so far when it does not.
 */
#include "foundation/nml/encoding.h"

#include "foundation/system/log.h"

#include <algorithm>

namespace {

constexpr std::uint32_t uu_zero = ' ';
constexpr std::uint32_t uu_group_bytes = 3;
constexpr std::uint32_t uu_group_characters = 4;
constexpr std::uint32_t uu_line_groups = 15;
constexpr int sextet_bits = 6;
constexpr std::uint32_t sextet_mask = 0x3F;

constexpr std::uint32_t y_offset = 42;
constexpr std::uint32_t y_escape_offset = 64;
constexpr std::uint8_t y_escape = '=';

class Input {
public:
    Input(const std::uint8_t* from, std::uint32_t size) : next(from), end(from + size) {}

    std::uint32_t Remaining() const { return static_cast<std::uint32_t>(end - next); }
    /// 0 past the end.
    std::uint32_t Take() { return next < end ? *next++ : 0; }

    /// False, with a warning, when fewer than `count` bytes remain.
    bool Require(std::uint32_t count) const
    {
        if (Remaining() < count)
            LOG_WARNING << "input buffer underflow.";
        return Remaining() >= count;
    }

private:
    const std::uint8_t* next;
    const std::uint8_t* end;
};

/// Fills a buffer and drops what does not fit; without a buffer it only counts.
class Output {
public:
    Output(std::uint8_t* buffer, std::uint32_t buffer_size) : to(buffer), capacity(buffer_size) {}

    std::uint32_t GetCount() const { return count; }

    /// Only the low eight bits count.
    void Put(std::uint32_t byte)
    {
        // Counting ignores the capacity; with a buffer, the count stops at the capacity.
        if (!to)
            ++count;
        else if (count < capacity)
            to[count++] = static_cast<std::uint8_t>(byte);
    }

private:
    std::uint8_t* to;
    std::uint32_t capacity;
    std::uint32_t count = 0;
};

// Packs three bytes into 24 bits and writes them as four characters, highest sextet first: 0x43
// 0x61 0x74 gives 16, 54, 5, 52, written as "0V%T".
void EncodeUUGroup(Input& in, Output& out)
{
    std::uint32_t bits = 0;
    for (std::uint32_t i = 0; i < uu_group_bytes; ++i)
        bits = bits << 8 | in.Take();
    for (const int sextet : {3, 2, 1, 0})
        out.Put(uu_zero + (bits >> sextet * sextet_bits & sextet_mask));
}

void DecodeUUGroup(Input& in, Output& out)
{
    std::uint32_t bits = 0;
    // The space is taken off after each addition, so "0V%T" builds up 0x436174 again.
    for (std::uint32_t i = 0; i < uu_group_characters; ++i)
        bits = (bits << sextet_bits) + in.Take() - uu_zero;
    for (const int byte : {2, 1, 0})
        out.Put(bits >> byte * 8);
}

// Tests a character after the offset was added, since these four values must not appear as data in
// the text: the line feed and '=' have meanings of their own there.
bool NeedsEscape(std::uint8_t character)
{
    return character == '\0' || character == '\n' || character == '\r' || character == y_escape;
}

} // namespace

std::uint32_t nAsciiEncoder::UUEncode(const std::uint8_t* from, std::uint32_t size, std::uint8_t* to,
                                      std::uint32_t capacity)
{
    Input in(from, size);
    Output out(to, capacity);
    while (in.Remaining() > 0) {
        // Rounds up without adding to the full size, which could overflow: 4 bytes need (4 - 1) /
        // 3 + 1 = 2 groups. Remaining is not 0 here, so the subtraction cannot wrap.
        const std::uint32_t groups = std::min((in.Remaining() - 1) / uu_group_bytes + 1, uu_line_groups);
        // A full line of 15 groups starts with 32 + 45 = 77, the letter 'M'.
        out.Put(uu_zero + groups * uu_group_bytes);
        for (std::uint32_t i = 0; i < groups; ++i)
            EncodeUUGroup(in, out);
        out.Put('\n');
    }
    return out.GetCount();
}

std::uint32_t nAsciiEncoder::UUDecode(const std::uint8_t* from, std::uint32_t size, std::uint8_t* to,
                                      std::uint32_t capacity)
{
    Input in(from, size);
    Output out(to, capacity);
    // One leftover byte cannot hold a length and a group, so it is ignored without a warning.
    while (in.Remaining() > 1) {
        // Raising the character to at least a space keeps the unsigned subtraction from wrapping
        // to a huge group count. An 'M' gives 45 / 3 = 15 groups.
        const std::uint32_t groups = (std::max(in.Take(), uu_zero) - uu_zero) / uu_group_bytes;
        for (std::uint32_t i = 0; i < groups; ++i) {
            if (!in.Require(uu_group_characters))
                return out.GetCount();
            DecodeUUGroup(in, out);
        }
        in.Take(); // The line feed.
    }
    return out.GetCount();
}

std::uint32_t nAsciiEncoder::yEncode(const std::uint8_t* from, std::uint32_t size, std::uint8_t* to,
                                     std::uint32_t capacity, std::uint32_t line_length)
{
    // With a length of 0 the test in the loop would put a line feed before each character.
    if (line_length == 0) {
        LOG_ERROR << "invalid line-feed size for yEncoding.";
        return 0;
    }

    Input in(from, size);
    Output out(to, capacity);
    for (std::uint32_t column = 0; in.Remaining() > 0; ++column) {
        // Breaking before a character rather than after one means that the text does not end in a
        // line feed and that an escape pair is never split.
        if (column >= line_length) {
            out.Put('\n');
            column = 0;
        }

        // The sum wraps at 256: byte 214 becomes 0, which is then escaped as '=' and 64.
        const auto character = static_cast<std::uint8_t>(in.Take() + y_offset);
        if (NeedsEscape(character)) {
            out.Put(y_escape);
            ++column;
        }
        out.Put(NeedsEscape(character) ? character + y_escape_offset : character);
    }
    return out.GetCount();
}

std::uint32_t nAsciiEncoder::yDecode(const std::uint8_t* from, std::uint32_t size, std::uint8_t* to,
                                     std::uint32_t capacity)
{
    Input in(from, size);
    Output out(to, capacity);
    while (in.Remaining() > 0) {
        std::uint32_t character = in.Take();
        if (character == '\n') {
            // The character after the line feed is taken in the same pass, so text that ends in a
            // line feed ends with the warning.
            if (!in.Require(1))
                break;
            character = in.Take();
        }
        if (character == y_escape) {
            if (!in.Require(1))
                break;
            character = in.Take() - y_escape_offset;
        }
        // May wrap below zero, but Put keeps the low eight bits: the pair '=' and 64 gives 0 - 42,
        // stored as 214.
        out.Put(character - y_offset);
    }
    return out.GetCount();
}
